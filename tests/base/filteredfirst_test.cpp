// A search's count and first row on a filtered data set: the same rows, in the data set's order, whether the
// table is read in one piece for the walk or row by row.
#include "base/filteredfirst.h"
#include "partner_rows.h"

#include <gtest/gtest.h>

#include "xbase/Expr.h"

namespace {

class FilteredFirst : public PartnerRowsFixture {
protected:
  void SetUp() override {
    PartnerRowsFixture::SetUp();
    // Record order differs from the number order the table is walked in.
    addPartners({{"40", "가나상사"}, {"7", "다라-물류"}, {"300", "가나운송"}, {"12", "마바산업"}, {"5", "사아 상사"}});
  }
};

TEST_F(FilteredFirst, CountsAndStandsOnTheFirstInTheOrderOrOnNoRow) {
  struct Case {
    std::string filter;
    std::uint32_t count;
    std::string first;  // trimmed number; empty: on no row
  } cases[] = {
      {"\"가나\" $ QMM01", 2, "40"},
      {"\"상사\" $ QMM01", 2, "5"},
      {"\"다라-물류\" $ QMM01", 1, "7"},
      {"\"-\" $ QMM01", 1, "7"},
      {"\"사아 \" $ QMM01", 1, "5"},
      {"\"없음\" $ QMM01", 0, ""},
      {xb::quote("12\"가") + " $ QMM01", 0, ""},
      {"", 5, "5"},
  };
  for (const std::uint64_t span : {kFirstFoundSpanBytes, std::uint64_t(0)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.filter + (span ? " (in one piece)" : " (row by row)"));
      partners.clearFilter();
      partners.first();
      partners.setFilter(c.filter);
      EXPECT_EQ(CountAndGoFirst(partners, span), c.count);
      EXPECT_EQ(partners.eof(), c.first.empty());
      std::string at = partners.recNo() == 0 ? "" : partners.getString("QMM05");
      EXPECT_EQ(at.erase(0, at.find_first_not_of(' ')), c.first);
      // The walk from there goes on in the order through the rows found.
      std::uint32_t walked = 0;
      for (; !partners.eof(); partners.next()) ++walked;
      EXPECT_EQ(walked, c.count);
    }
  }
}

TEST_F(FilteredFirst, RecordOrderAndARowChangedSinceAreSeen) {
  partners.setIndexOrder(0);
  partners.setFilter("\"가나\" $ QMM01");
  EXPECT_EQ(CountAndGoFirst(partners), 2u);
  EXPECT_EQ(partners.recNo(), 1u);
  // Another data set renames the fifth row: the next search of the number order finds it first.
  xb::Table other;
  OpenPartnerTable(dir.path(), other, false);
  other.go(5);
  other.edit();
  other.setString("QMM01", "가나물산");
  other.post();
  other.commit();
  partners.setIndexOrder("QMM05");
  partners.refresh();
  EXPECT_EQ(CountAndGoFirst(partners), 3u);
  EXPECT_EQ(partners.recNo(), 5u);
  other.close();
}

}  // namespace
