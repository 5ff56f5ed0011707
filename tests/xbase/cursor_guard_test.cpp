// The cursor guard: what each choice puts back, and the scopes it must survive quietly (a closed table, a
// row deleted or hidden meanwhile, a tag gone, a pending edit, guards inside guards).
#include "support/TempDir.h"
#include "xbase/CursorGuard.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

#include <gtest/gtest.h>

using namespace xb;

namespace {

constexpr std::uint32_t kRows = 5;

// Five rows: CODE runs 1..5 with the record number, NAME the other way round, so the two tags walk in
// opposite directions; N is the record number.
class CursorGuardTest : public ::testing::Test {
protected:
  TempDir dir;
  std::string path = (dir / "G.DBF").string();
  Table t;

  void SetUp() override {
    Table::create(path, {{"CODE", 'C', 4}, {"NAME", 'C', 4}, {"N", 'N', 3}});
    t.open(path, OpenMode::Exclusive);
    for (std::uint32_t i = 1; i <= kRows; ++i) {
      t.append();
      t.setString("CODE", std::string(1, char('0' + i)));
      t.setString("NAME", std::string(1, char('F' - i)));
      t.setInt("N", i);
      t.post();
    }
    t.createIndex({{"CODE", "CODE", ""}, {"NAME", "NAME", ""}});
    t.close();
    t.open(path);
  }

  // The place a scope starts from: walking NAME, on row 3, row 1 filtered out.
  void startPlace() {
    t.setFilter("N > 1");
    t.setIndexOrder("NAME");
    ASSERT_TRUE(t.go(3));
  }
  // What a scope does: another filter, another tag, another row.
  void wander(const char* filter = "N < 5") {
    t.setFilter(filter);
    t.setIndexOrder("CODE");
    t.first();
  }
};

}  // namespace

TEST_F(CursorGuardTest, PutsBackWhatTheCallerChose) {
  struct Case {
    const char* name;
    unsigned parts;
    int order;
    std::uint32_t row;
    const char* filter;
  };
  using G = CursorGuard;
  // The scope leaves CODE, row 1 and "N < 5"; the start was NAME, row 3 and "N > 1".
  const Case cases[] = {
      {"nothing", 0, 1, 1, "N < 5"},
      {"order", G::Order, 2, 1, "N < 5"},
      {"row", G::Row, 1, 3, "N < 5"},
      {"filter", G::Filter, 1, 1, "N > 1"},
      {"order and row", G::Order | G::Row, 2, 3, "N < 5"},
      {"all", G::Order | G::Row | G::Filter, 2, 3, "N > 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startPlace();
    {
      CursorGuard guard(t, c.parts);
      wander();
    }
    EXPECT_EQ(t.indexOrder(), c.order);
    EXPECT_EQ(t.recNo(), c.row);
    EXPECT_EQ(t.filter(), c.filter);
    // The order walks on from the row it is on: CODE forward to the next record, NAME backward to it.
    if (c.order == 2) t.prior();
    else t.next();
    EXPECT_EQ(t.recNo(), c.row + 1);
  }
}

TEST_F(CursorGuardTest, DismissedKeepsTheNewPlace) {
  startPlace();
  {
    CursorGuard guard(t, CursorGuard::Order | CursorGuard::Row | CursorGuard::Filter);
    wander();
    guard.dismiss();
  }
  EXPECT_EQ(t.indexOrderName(), "CODE");
  EXPECT_EQ(t.recNo(), 1u);
  EXPECT_EQ(t.filter(), "N < 5");
}

// The row comes back under the filter in effect when the guard ends: the restored one where the filter is
// restored too, else the scope's, which may hide it.
TEST_F(CursorGuardTest, RowIsLookedForUnderTheFilterInEffect) {
  startPlace();
  {
    CursorGuard guard(t, CursorGuard::Row);
    wander("N <> 3");
  }
  EXPECT_EQ(t.recNo(), 0u);
  EXPECT_TRUE(t.eof() && t.bof());

  startPlace();
  {
    CursorGuard guard(t, CursorGuard::Row | CursorGuard::Filter);
    wander("N <> 3");
  }
  EXPECT_EQ(t.recNo(), 3u);
  EXPECT_FALSE(t.eof() || t.bof());
}

TEST_F(CursorGuardTest, RowDeletedMeanwhileLeavesNoCurrentRow) {
  startPlace();
  {
    CursorGuard guard(t, CursorGuard::Order | CursorGuard::Row);
    // Another data set deletes the row the guard would go back to.
    Table other;
    other.open(path);
    ASSERT_TRUE(other.go(3));
    other.remove();
    wander();
  }
  EXPECT_EQ(t.indexOrderName(), "NAME");
  EXPECT_EQ(t.recNo(), 0u);
  EXPECT_TRUE(t.eof() && t.bof());
}

TEST_F(CursorGuardTest, ClosedTableIsLeftAlone) {
  startPlace();
  {
    CursorGuard guard(t, CursorGuard::Order | CursorGuard::Row | CursorGuard::Filter);
    t.close();
  }
  EXPECT_FALSE(t.isOpen());
  Table never;
  { CursorGuard guard(never, CursorGuard::Order | CursorGuard::Row | CursorGuard::Filter); }
  EXPECT_FALSE(never.isOpen());
}

// A part that cannot come back (its tag is gone) neither throws nor keeps the other parts from coming back.
TEST_F(CursorGuardTest, FailedPartIsSwallowedAndTheRestComesBack) {
  t.close();
  t.open(path, OpenMode::Exclusive);
  startPlace();
  {
    CursorGuard guard(t, CursorGuard::Order | CursorGuard::Row | CursorGuard::Filter);
    t.createIndex({{"CODE", "CODE", ""}});
    wander();
    EXPECT_THROW(t.setIndexOrder(2), Error);
  }
  EXPECT_EQ(t.indexOrderName(), "CODE");
  EXPECT_EQ(t.recNo(), 3u);
  EXPECT_EQ(t.filter(), "N > 1");
}

TEST_F(CursorGuardTest, PendingEditIsNotMovedUnder) {
  startPlace();
  {
    CursorGuard guard(t, CursorGuard::Order | CursorGuard::Row);
    wander();
    t.edit();
    t.setString("NAME", "Z");
  }
  EXPECT_EQ(t.state(), Table::State::Edit);
  EXPECT_EQ(t.recNo(), 1u);
  t.post();
  EXPECT_EQ(t.getString("NAME"), "Z");
}

// An inner guard puts back the place its scope began with; the outer one then the place before it.
TEST_F(CursorGuardTest, NestedGuardsUnwindInTurn) {
  startPlace();
  {
    CursorGuard outer(t, CursorGuard::Order | CursorGuard::Row | CursorGuard::Filter);
    t.setIndexOrder("CODE");
    ASSERT_TRUE(t.go(4));
    {
      CursorGuard inner(t, CursorGuard::Order | CursorGuard::Row);
      wander();
    }
    EXPECT_EQ(t.indexOrderName(), "CODE");
    EXPECT_EQ(t.recNo(), 4u);
    EXPECT_EQ(t.filter(), "N < 5");
    {
      CursorGuard inner(t, CursorGuard::Row);
      ASSERT_TRUE(t.go(2));
      inner.dismiss();
    }
    EXPECT_EQ(t.recNo(), 2u);
  }
  EXPECT_EQ(t.indexOrderName(), "NAME");
  EXPECT_EQ(t.recNo(), 3u);
  EXPECT_EQ(t.filter(), "N > 1");
}

// Order comes back only where it changed: a range on a tag the scope kept stays, one set on another tag
// ends with it.
TEST_F(CursorGuardTest, RangeOnAnUnchangedTagStays) {
  t.setIndexOrder("CODE");
  t.setRangeKeys(std::string("2   "), std::string("3   "));
  {
    CursorGuard guard(t, CursorGuard::Order);
    t.first();
  }
  EXPECT_EQ(t.count(), 2u);
  {
    CursorGuard guard(t, CursorGuard::Order);
    t.setIndexOrder("NAME");
    t.setRangeKeys(std::string("A   "), std::string("A   "));
  }
  EXPECT_EQ(t.indexOrderName(), "CODE");
  EXPECT_EQ(t.count(), kRows);
}
