// Who holds each open data set: the tag of the scope a data set was opened in, kept while it is open, found
// by the file however it is named, after a pack put the table in a new file, and gone once it is closed.
#include "support/TempDir.h"
#include "xbase/Holders.h"
#include "xbase/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace xb;

namespace {

std::vector<const void*> sorted(std::vector<const void*> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(DataSetHolders, EachOpenDataSetKeepsTheHolderOfItsScopeUntilItCloses) {
  TempDir dir;
  const std::string path = (dir / "KWM.DBF").string();
  const std::string other = (dir / "KWA.DBF").string();
  Table::create(path, {{"TEXT", 'C', 10}});
  Table::create(other, {{"TEXT", 'C', 10}});
  int windowA = 0, windowB = 0;  // two windows, as far as the engine knows them
  Table a, b, unowned, elsewhere;
  {
    HolderScope outer(&windowA);
    a.open(path);
    {
      HolderScope inner(&windowB);
      EXPECT_EQ(CurrentHolder(), &windowB);
      b.open(path);
    }
    EXPECT_EQ(CurrentHolder(), &windowA) << "the outer scope's holder comes back";
    elsewhere.open(other);
  }
  EXPECT_EQ(CurrentHolder(), nullptr);
  unowned.open(path);
  EXPECT_EQ(sorted(HoldersOf(path)), sorted({&windowA, &windowB})) << "a data set of no holder is left out";
  // The same file named another way.
  EXPECT_EQ(HoldersOf((dir / "." / "KWM.DBF").string()).size(), 2u);
  EXPECT_EQ(HoldersOf(other), std::vector<const void*>{&windowA});
  b.close();
  EXPECT_EQ(HoldersOf(path), std::vector<const void*>{&windowA});
  EXPECT_TRUE(HoldersOf((dir / "NONE.DBF").string()).empty());

  // A pack writes the table into a new file: the holder goes with it.
  a.close();
  unowned.close();
  {
    HolderScope scope(&windowA);
    a.open(path, OpenMode::Exclusive);
  }
  a.append();
  a.setString("TEXT", "x");
  a.post();
  a.remove();
  a.pack();
  EXPECT_EQ(HoldersOf(path), std::vector<const void*>{&windowA});
  a.close();
  EXPECT_TRUE(HoldersOf(path).empty());
}
