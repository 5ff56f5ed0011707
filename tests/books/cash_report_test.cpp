// The cash-book reports: which entries the period report lists across month files and its numbering, the
// VAT title, the summaries' 64-bit sums, and the shipped layouts written to the text file.
#include "books/CashReports.h"
#include "books/uQMPrt91.h"
#include "books/uQMPrt92.h"
#include "books/uQMPrt97.h"

#include "CashBookFixture.h"

#include "base/textwidth.h"
#include "codec/codec.h"
#include "print/TxPrtOn.h"
#include "support/SourceTree.h"

#include <fstream>

namespace fs = std::filesystem;
using books::CashEntryRecord;

namespace {

// The fixture lets a report run from start to finish without a user. It copies the three layouts
// into the test folder's sys directory and swaps the print setup dialog for one that sends the
// output to out.txt. A test then calls Run and reads the result back through printed().
class CashReports : public CashBookFixture {
protected:
  void SetUp() override {
    CashBookFixture::SetUp();
    for (const char* t : {"QMPRT#91.txt", "qmprt#92.txt", "QMPRT#97.txt"})
      fs::copy_file(SourceTree() / "data/sys" / t, dir / "sys" / t);
    // The lambda captures this, so it must not outlive the fixture. The handler returned here is
    // kept so that TearDown can put it back.
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
      p.Target = "TXT";
      p.RangeChoice = "처음부터";
      p.TextFileName = (dir / "out.txt").string();
      p.ApplyGeometry(ComputePageGeometry(4676, 6744, 600, 600, 10, 12));
    });
  }
  void TearDown() override { SetPrintSetupDialog(previousDialog); }
  // The file is read as bytes, so carriage returns are stripped by hand and each line is converted
  // to UTF-8 to compare with the literals below. A missing file gives an empty list, which
  // satisfies any check for absent text, so pair such a check with one for text that must be
  // present.
  std::vector<std::string> printed() {
    std::vector<std::string> out;
    std::ifstream in(dir / "out.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(codec::toUtf8(line));
    }
    return out;
  }
  // This is a plain substring search: "5,000" would also be found inside "15,000", so choose
  // amounts that cannot occur within another printed figure.
  static bool has(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  void addVat(const std::string& day, const std::string& description, std::int64_t income) {
    auto e = entry(day, description, income, 0);
    e.vatIncluded = true;
    e.vat = books::CashEntryVat(true, 0, income);
    add(e);
  }
  PrintSetupDialog previousDialog;
};

// Both ends of the range belong to it, and a description or remark left unset filters nothing.
TEST(CashReportRules, ScopeFiltersByDateVatDescriptionAndRemark) {
  books::CashScope s;
  s.start = "2024.05.15";
  s.end = "2024.06.10";
  s.vatMode = "3";
  CashEntryRecord e;
  e.description = "식대";
  e.remark = "점심";
  EXPECT_TRUE(books::CashEntryInScope(s, "2024.05.15", e));
  EXPECT_TRUE(books::CashEntryInScope(s, "2024.06.10", e));
  EXPECT_FALSE(books::CashEntryInScope(s, "2024.05.14", e));
  EXPECT_FALSE(books::CashEntryInScope(s, "2024.06.11", e));
  // Mode "1" takes only entries with VAT included, "2" turns those away and "3" takes both kinds.
  s.vatMode = "1";
  EXPECT_FALSE(books::CashEntryInScope(s, "2024.05.20", e));
  e.vatIncluded = true;
  EXPECT_TRUE(books::CashEntryInScope(s, "2024.05.20", e));
  s.vatMode = "2";
  EXPECT_FALSE(books::CashEntryInScope(s, "2024.05.20", e));
  s.vatMode = "3";
  s.description = "식대";
  EXPECT_TRUE(books::CashEntryInScope(s, "2024.05.20", e));
  // The description still matches here, so the remark alone excludes the entry: all the filters
  // must hold together.
  s.remark = "저녁";
  EXPECT_FALSE(books::CashEntryInScope(s, "2024.05.20", e));
  EXPECT_EQ(books::CashEntryDate({2024, 5}, "07"), "2024.05.07");
  EXPECT_EQ(books::CashPeriodTitle("1"), "금  전  관  리 ( 기간별 / 부가세가 포함된 자료만 )");
  EXPECT_EQ(books::CashPeriodTitle("3"), "금  전  관  리 ( 기간별  )");
}

TEST(CashReportRules, GroupsKeepTheirOrderAndCaseAndNeverWrap) {
  books::CashGroups g;
  // These 3000 distinct texts fill indexes 0 to 2999, so "Fuel" lands at 3000 and "fuel", kept
  // apart by its case, at 3001. The second "Fuel" joins the first group, giving 3002 groups but
  // 3003 counted entries.
  for (int i = 0; i < 3000; ++i) g.add("적요" + std::to_string(i), 1, 0);
  g.add("Fuel", 999'999'999, 0);
  g.add("fuel", 0, 5);
  g.add("Fuel", 999'999'999, 0);
  ASSERT_EQ(g.groups().size(), 3002u);
  EXPECT_EQ(g.groups()[1999].text, "적요1999");
  EXPECT_EQ(g.groups()[3000].income, 1'999'999'998);
  EXPECT_EQ(g.groups()[3001].text, "fuel");
  EXPECT_EQ(g.total().count, 3003);
  // 2,999,999,997 is above the signed 32-bit limit of 2,147,483,647.
  EXPECT_EQ(books::CashReportAmount(2'999'999'997, "9,999,999,999"), "2,999,999,997");
  // The amount has more digits than the mask has places; it must come out whole rather than cut to
  // fit.
  EXPECT_EQ(books::CashReportAmount(12'345'678'901, "999,999,999"), "12,345,678,901");
}

TEST_F(CashReports, ThePeriodReportNumbersTheRangesEntriesAcrossMonths) {
  addVat("10", "입금", 1'000);
  addVat("20", "식대", 2'000);
  // Entries added from here on go into June's file, so the range below spans two files.
  open({2024, 6});
  addVat("05", "유류대", 3'000);
  addVat("15", "택배", 4'000);
  TQMPrt91 report;
  report.Scope.start = "2024.05.15";
  report.Scope.end = "2024.06.10";
  report.Scope.vatMode = "1";
  report.DataFolder = dir.path();
  report.Run();
  const auto lines = printed();
  EXPECT_TRUE(has(lines, "금  전  관  리 ( 기간별 / 부가세가 포함된 자료만 )"));
  // The entry of May 10 lies before the range and takes no number, and the count runs on into June
  // instead of starting again.
  EXPECT_TRUE(has(lines, "  1  2024.05.20")) << testing::PrintToString(lines);
  EXPECT_TRUE(has(lines, "  2  2024.06.05"));
  EXPECT_FALSE(has(lines, "2024.05.10"));
  EXPECT_FALSE(has(lines, "2024.06.15"));
  // 2,000 from May 20 and 3,000 from June 5; counting the two entries outside the range would give
  // 10,000.
  EXPECT_TRUE(has(lines, "5,000"));  // the income total
  EXPECT_FALSE(has(lines, ".HLB"));
}

TEST_F(CashReports, APeriodWithoutMonthFilesPrintsZeroTotals) {
  TQMPrt91 report;
  report.Scope.start = "2023.01.01";
  report.Scope.end = "2023.02.28";
  report.DataFolder = dir.path();
  report.Run();
  const auto lines = printed();
  EXPECT_TRUE(has(lines, "기간: 2023.01.01 ~ 2023.02.28"));
  EXPECT_FALSE(has(lines, ".HCNT"));
}

TEST_F(CashReports, TheDescriptionSummarySumsWithoutWrapping) {
  // Written as an import would, before any balance walk.
  for (const auto& e : {entry("01", "입금", 999'999'999, 0), entry("01", "입금", 999'999'999, 0),
                        entry("01", "입금", 999'999'999, 0), entry("02", "식대", 0, 7'000)}) {
    table.append();
    e.write(table);
    table.post();
  }
  // The table is set to the remark order and its last record on purpose, so that a report failing
  // to restore either the order or the position shows up after Run.
  table.setIndexOrder(CashEntryRecord::kRemarkTag);
  table.last();
  const std::uint32_t here = table.recNo();
  TQMPrt92 report;
  report.Table = &table;
  report.DataFolder = dir.path();
  report.Run("해당년월: 2024년 5월");
  EXPECT_EQ(table.indexOrder(), CashEntryRecord::kRemarkTag);
  EXPECT_EQ(table.recNo(), here);
  const auto lines = printed();
  EXPECT_TRUE(has(lines, "해당년월: 2024년 5월"));
  // Three times 999,999,999, which a signed 32-bit sum could not hold.
  EXPECT_TRUE(has(lines, "2,999,999,997"));
  EXPECT_TRUE(has(lines, "7,000"));
}

// No description is a marker: one that reads "XX" is a group like any other, in its lines and the totals.
TEST_F(CashReports, TheDescriptionSummaryKeepsADescriptionReadingXX) {
  add(entry("01", "XX", 0, 1'234));
  add(entry("02", "식대", 0, 7'000));
  TQMPrt92 report;
  report.Table = &table;
  report.DataFolder = dir.path();
  report.Run("해당년월: 2024년 5월");
  const auto lines = printed();
  EXPECT_TRUE(has(lines, "1,234"));
  // 1,234 + 7,000: the total includes the XX group.
  EXPECT_TRUE(has(lines, "8,234"));
}

TEST_F(CashReports, TheDescriptionDetailNamesEachGroupOnceWithItsSubtotal) {
  add(entry("01", "식대", 0, 1'000, "점심"));
  add(entry("02", "식대", 0, 2'000, "저녁"));
  add(entry("03", "입금", 50'000, 0));
  TQMPrt97 report;
  report.Table = &table;
  report.DataFolder = dir.path();
  report.Run("해당년월: 2024년 5월");
  const auto lines = printed();
  // Two entries share this description and their remarks do not contain it, so a count of one
  // means the name is not repeated on the second entry or the subtotal line.
  int named = 0;
  for (const auto& l : lines)
    if (l.find("식대") != std::string::npos) ++named;
  EXPECT_EQ(named, 1);
  EXPECT_TRUE(has(lines, "3,000"));   // the 식대 subtotal
  // 50,000 - (1,000 + 2,000) = 47,000.
  EXPECT_TRUE(has(lines, "47,000"));  // income less expense
  // Grouping by description must not leave the table in another order.
  EXPECT_EQ(table.indexOrder(), CashEntryRecord::kDayTag);
}

}  // namespace
