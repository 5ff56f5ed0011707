// Reusing an index page within the update that freed it: the last entry of a tag moved to a new key
// (remove, then insert) must find the freed page as the cache holds it, not as the file still has it.
#include "xbase/Index.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

using namespace xb;

TEST(IndexFile, PageFreedAndTakenAgainInOneUpdate) {
  TempDir dir;
  auto f = IndexFile::create((dir / "R.NSX").string(), {{"K", "K", "", 4, false, false}});
  f->insert(1, "AAAA", 1);
  f->beginUpdate();
  EXPECT_TRUE(f->remove(1, "AAAA", 1));  // the tag's only leaf is freed
  f->insert(1, "BBBB", 1);               // and taken again for the new key
  f->commitUpdate();
  EXPECT_EQ(f->count(1), 1u);
  IndexCursor c(*f, 1);
  ASSERT_TRUE(c.first());
  EXPECT_EQ(c.key(), "BBBB");
  f->verify();
}
