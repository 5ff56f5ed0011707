// Index pages freed and taken again within one change: editing the key of a table's only row empties
// its leaf (the page is freed) and the new key needs a page at once.
#include "xbase/Table.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(IndexPageReuse, ChangingTheKeyOfTheOnlyRowKeepsTheIndexWhole) {
  for (int rows : {1, 2, 40}) {
    SCOPED_TRACE(rows);
    TempDir dir;
    const std::string path = (dir / "T.DBF").string();
    xb::Table::create(path, {{"A", 'C', 10, 0}, {"B", 'C', 10, 0}});
    xb::TagSpec a, b;
    a.name = a.expression = "A";
    b.name = b.expression = "B";
    xb::Table::ensureIndex(path, {a, b});
    xb::Table t;
    t.open(path);
    t.setIndexOrder("A");
    for (int i = 0; i < rows; ++i) {
      t.append();
      t.setString("A", "k" + std::to_string(i));
      t.post();
    }
    ASSERT_TRUE(t.seek("k0"));
    t.edit();
    t.setString("A", "z");
    t.setString("B", "y");
    t.post();
    t.commit();

    xb::Table again;
    again.open(path);
    again.setIndexOrder("A");
    EXPECT_TRUE(again.seek("z"));
    EXPECT_EQ(again.count(), static_cast<std::uint32_t>(rows));
    again.setIndexOrder("B");
    EXPECT_TRUE(again.seek("y"));
  }
}
