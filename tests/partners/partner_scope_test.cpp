// The partner register's multi-condition filter: the exact clause texts, the sixteen keys written on every
// close and read back, and the filter applied to a partner table with typed quotes.
#include "partners/PartnerScope.h"

#include "PartnerFixture.h"
#include "base/ini.h"
#include "base/paths.h"

#include <fstream>

using namespace partners;

namespace {

class PartnerScopeTest : public PartnerFixture {};

TEST_F(PartnerScopeTest, ClausesAreBuiltExactlyInTheWindowsOrder) {
  struct Case {
    const char* what;
    PartnerScope scope;
    std::string filter;
  };
  PartnerScope none;
  PartnerScope name;
  // The blanks around the name are expected to go before the clause is built: " 가나 " and "가나" both
  // give ( "가나" $ QMM01 ).
  name.useName = true;
  name.name = " 가나 ";
  PartnerScope numbers;
  numbers.useNumber = true;
  numbers.numberFrom = "5";
  numbers.numberTo = "20";
  PartnerScope all = numbers;
  all.useName = true;
  all.name = "가나";
  all.useCategory = true;
  all.category = "거래처";
  all.useGroup = true;
  all.group = "A1";
  all.useDate = true;
  all.dateFrom = "2024.01.01";
  all.dateTo = "2024.12.31";
  all.useSiteAddress = true;
  all.siteAddress = "강남";
  all.useHeadAddress = true;
  all.headAddress = "해운대";
  // Keeps each value but clears the seven ticks, so the ticks alone decide whether a clause
  // appears; the result is .T., the same as for an empty scope.
  PartnerScope unused = all;
  unused.useNumber = unused.useName = unused.useCategory = unused.useGroup = false;
  unused.useDate = unused.useSiteAddress = unused.useHeadAddress = false;
  // Numbers are padded on the left to ten characters, "5" becoming nine blanks and 5. The texts
  // are compared character for character, so the leading blank and the missing blank before the
  // range's closing bracket count too.
  const Case cases[] = {
      {"none", none, ".T."},
      {"values without ticks", unused, ".T."},
      {"name", name, " ( \"가나\" $ QMM01 )"},
      {"numbers", numbers, " ( QMM05 >= \"         5\" ) .and. ( QMM05 <= \"        20\")"},
      {"all", all,
       " ( QMM05 >= \"         5\" ) .and. ( QMM05 <= \"        20\") .and. ( \"가나\" $ QMM01 ) .and. "
       "( QMM04 = \"거래처\" ) .and. ( QMC06 = \"A1\" ) .and. ( QMM07 >= \"2024.01.01\" ) .and. "
       "( QMM07 <= \"2024.12.31\") .and. ( \"강남\" $ QMM22 ) .and. ( \"해운대\" $ QMM32 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BuildScopeFilter(c.scope), c.filter);
  }
}

TEST_F(PartnerScopeTest, NumberRangeSelectsInNumericOrderAndQuotesAreData) {
  // 3 and 100 lie outside the range 5 to 20. Unpadded text would sort "12" before "5" and lose it;
  // right-aligned, the text order is the numeric order.
  for (const char* n : {"3", "5", "12", "20", "100"}) add(n, "업체");
  add("7", "12\"가");
  PartnerScope s;
  s.useNumber = true;
  s.numberFrom = "5";
  s.numberTo = "20";
  partners.setFilter(BuildScopeFilter(s));
  EXPECT_EQ(partners.count(), 4u);  // 5, 7, 12, 20
  PartnerScope q;
  q.useName = true;
  // Matches partner 7, whose name holds the quote; a quote that ended the literal early would
  // spoil the filter expression.
  q.name = "12\"가";
  EXPECT_NO_THROW(partners.setFilter(BuildScopeFilter(q)));
  EXPECT_EQ(partners.count(), 1u);
}

TEST_F(PartnerScopeTest, AllSixteenKeysAreWrittenAndReadBack) {
  // Read before the first write, so these are the defaults, with "_" as the last of ten characters
  // in the number.
  const PartnerScope fresh = ReadPartnerScope();
  EXPECT_FALSE(fresh.useName);
  EXPECT_EQ(fresh.name, "_");
  EXPECT_EQ(fresh.numberFrom, "         _");
  PartnerScope s;
  s.useNumber = true;
  s.numberFrom = "         5";
  s.numberTo = "        20";
  s.useName = true;
  s.name = " 가나 ";
  s.category = "거래처";
  s.useDate = true;
  s.dateFrom = "2024.01.01";
  s.dateTo = "2024.12.31";
  s.siteAddress = " 강남 ";
  WritePartnerScope(s);
  // Counting lines with '=' leaves out section headers. The sixteen are seven ticks and nine
  // values, so unticked and untouched fields must be written as well.
  std::ifstream in(paths::logFile("QMSCOPE.INI"));
  int keys = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find('=') != std::string::npos) ++keys;
  EXPECT_EQ(keys, 16);
  // Apart from the two trimmed texts, the scope must come back equal, including the group, which
  // was left at its default.
  PartnerScope expected = s;
  expected.name = "가나";
  expected.siteAddress = "강남";
  EXPECT_EQ(ReadPartnerScope(), expected);
}

TEST_F(PartnerScopeTest, ListLayoutDefaultsToTheFirst) {
  EXPECT_EQ(ReadPartnerListForm(), "0");
  WritePartnerListForm("2");
  EXPECT_EQ(ReadPartnerListForm(), "2");
  // Reads the raw key to pin file, section and name; the empty fallback makes a missing key fail.
  EXPECT_EQ(ini::readString(paths::logFile("QMFORM.INI"), "CORPREP", "REP_FORM", ""), "2");
}

}  // namespace
