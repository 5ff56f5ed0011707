// The issue lists of the tax documents on a real data folder: titles and filters of the chosen range, the
// three lists read back from the preview file with the shipped templates, subtotals per buyer and counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "base/textwidth.h"
#include "print/TxPrtOn.h"
#include "support/PreviewLines.h"
#include "support/SourceTree.h"
#include "tax/TaxIssueLists.h"
#include "tax/TaxPrintFixture.h"
#include "xbase/Table.h"

using namespace tax;
namespace fs = std::filesystem;

namespace {

class IssueLists : public tax_print_test::TaxPrintFixture {
protected:
  void SetUp() override {
    TaxPrintFixture::SetUp();
    installListTemplates();
    previous = SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
      p.Target = "SCR";
      p.RangeChoice = "처음부터";
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 6, 12));
    });
  }
  void TearDown() override { SetPrintSetupDialog(previous); }

  void document(const std::string& number, const std::string& date, const std::string& biz,
                const std::string& firm, std::int64_t supply) {
    bizNo = biz;
    addDocument(number, {{"운송", 1, supply, supply, supply / 10}});
    headers.edit();
    headers.setString(qmtax::issueDate, date);
    headers.setString(qmtax::firm, firm);
    headers.post();
    headers.commit();
  }
  PrintSetupDialog previous;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(IssueListRange, TitlesAndFiltersFollowTheDateBuyerAndKind) {
  IssueListRange r;
  r.dateMode = 2;
  r.first = "2024.05";
  EXPECT_EQ(IssueListTitle(r, false), "기간별 발행내역서 ( 월별: 2024.05 )");
  EXPECT_EQ(IssueListFilter(r), "QMTAX02 > \"2024.05.00\" .and. QMTAX02 < \"2024.05.32\"");
  r.dateMode = 3;
  r.second = "2024.06.30";
  r.first = "2024.05.01";
  r.buyerMode = 3;
  r.buyerText = " 123-45-67890 ";
  r.issueChoice = 3;
  EXPECT_EQ(IssueListTitle(r, true), "업체별 세금계산서 발행내역 ( 기간: 2024.05.01 ~ 2024.06.30 )");
  EXPECT_EQ(IssueListFilter(r), "QMTAX02 >= \"2024.05.01\" .and. QMTAX02 <= \"2024.06.30\" .and. ( QMTAX04 = "
                                "\"123-45-67890\") .and. ( QMTAX21 <> \"제외\" )");
  r.dateMode = 1;
  r.buyerMode = 2;
  r.buyerText = "O'Neil \"상사\"";  // both quotes: still one constant of the whole padded field
  r.issueChoice = 2;
  const std::string f = IssueListFilter(r);
  EXPECT_NE(f.find("QMTAX05 = "), std::string::npos);
  EXPECT_NE(f.find(std::string("O'Neil \"상사\"") + std::string(26 - 16, ' ')), std::string::npos) << f;
  EXPECT_NE(f.find("( QMTAX21 = \"제외\" )"), std::string::npos);
}

TEST_F(IssueLists, AMonthListsItsFirstAndLastDayOnlyAndAFirmMatchesWhole) {
  document("1000-00001", "2024.04.30", "111-11-11111", "사월상사", 1000);
  document("1000-00002", "2024.05.01", "111-11-11111", "오월상사", 2000);
  document("1000-00003", "2024.05.31", "222-22-22222", "오월상사지점", 3000);
  document("1000-00004", "2024.06.01", "222-22-22222", "유월상사", 4000);
  IssueListRange r;
  r.dateMode = 2;
  r.first = "2024.05";
  TQMPrt51 list;
  list.DataFolder = dir.path();
  list.Filter = IssueListFilter(r);
  list.Run(IssueListTitle(r, false));
  std::string all = joined(PreviewLines());
  EXPECT_NE(all.find("기간별 발행내역서 ( 월별: 2024.05 )"), std::string::npos);
  EXPECT_NE(all.find("2024.05.01"), std::string::npos);
  EXPECT_NE(all.find("2024.05.31"), std::string::npos);
  EXPECT_EQ(all.find("2024.04.30"), std::string::npos);
  EXPECT_EQ(all.find("2024.06.01"), std::string::npos);
  EXPECT_NE(all.find("5,000"), std::string::npos) << all;  // the total of the two

  r.buyerMode = 2;
  r.buyerText = "오월상사";
  list.Filter = IssueListFilter(r);
  list.Run("업체");
  all = joined(PreviewLines());
  EXPECT_NE(all.find("1000-00002"), std::string::npos);
  EXPECT_EQ(all.find("1000-00003"), std::string::npos);  // "오월상사지점" is not "오월상사"
}

TEST_F(IssueLists, ByBuyerEveryBuyerEndsWithItsSubtotalAndTheCountsRestart) {
  document("1000-00001", "2024.05.02", "111-11-11111", "가상사", 1000);
  document("1000-00002", "2024.05.03", "111-11-11111", "가상사", 2000);
  document("1000-00003", "2024.05.04", "222-22-22222", "나상사", 4000);
  TQMPrt52 list;
  list.DataFolder = dir.path();
  list.Filter = "QMTAX02 > \"2024.05.00\"";
  list.Run("업체별");
  const auto lines = PreviewLines();
  const std::string all = joined(lines);
  EXPECT_EQ(occurrences(all, "소 계"), 2) << all;
  EXPECT_NE(all.find("소 계    2 "), std::string::npos) << all;
  EXPECT_NE(all.find("소 계    1 "), std::string::npos) << all;
  EXPECT_NE(all.find("총 계    3 "), std::string::npos) << all;
  // The last buyer's subtotal stands after its record, before the grand total.
  EXPECT_LT(all.find("1000-00003"), all.rfind("소 계"));
  EXPECT_LT(all.rfind("소 계"), all.find("총 계"));
  // ".SEQ" restarts per buyer: "   1" shows twice.
  EXPECT_EQ(occurrences(all, "\n    1 "), 2) << all;
  // The second document of a buyer leaves the business number blank.
  EXPECT_EQ(occurrences(all, "111-11-11111"), 1);
}

TEST_F(IssueLists, ShippedTemplatesLeaveNoMarker) {
  document("1000-00001", "2024.05.02", "111-11-11111", "가상사", 1000);
  document("1000-00002", "2024.05.03", "111-11-11111", "가상사", 0);
  headers.edit();
  headers.setString(qmtax::number, "1000-00009");  // a document without lines
  headers.post();
  headers.commit();
  const std::regex marker(R"(\.(SEQ|TAX\d\d|B\d\d|Tot|Sum|TITLE|DATE|PG))");
  TQMPrt51 a;
  TQMPrt52 b;
  TQMPrt53 c;
  for (IssueListPrint* list : std::initializer_list<IssueListPrint*>{&a, &b, &c}) {
    list->DataFolder = dir.path();
    list->Filter = "";
  }
  a.Run("목록");
  EXPECT_FALSE(std::regex_search(joined(PreviewLines()), marker)) << joined(PreviewLines());
  b.Run("목록");
  EXPECT_FALSE(std::regex_search(joined(PreviewLines()), marker)) << joined(PreviewLines());
  c.Run("목록");
  const std::string all = joined(PreviewLines());
  EXPECT_FALSE(std::regex_search(all, marker)) << all;
  EXPECT_NE(all.find("1000-00009"), std::string::npos) << all;  // printed through its closing lines alone
}

TEST_F(IssueLists, WithLinesADocumentCrossingThePageBottomGoesOnUnderTheNextPageHead) {
  // Three documents of twenty lines: the second one's lines reach the bottom of the first page.
  const std::vector<tax_print_test::Line> twenty(kMaxLines, {"운송", 1, 1000, 1000, 100});
  for (const char* number : {"1000-00001", "1000-00002", "1000-00003"}) addDocument(number, twenty);
  TQMPrt53 list;
  list.DataFolder = dir.path();
  list.Filter = "";
  list.Run("목록");

  preview::Reader reader;
  ASSERT_TRUE(reader.open(preview::OutputFilePath()));
  ASSERT_GE(reader.pages(), 2);
  int items = 0;
  for (int n = 1; n <= reader.pages(); ++n) {
    const std::vector<std::string> page = reader.pageLines(n);
    const std::string all = joined(page);
    // Every page opens with the head and its own number, the page that carries on a document too.
    ASSERT_GE(page.size(), 3u) << n;
    EXPECT_NE(page[2].find("Page: " + PadLeft(std::to_string(n), 3)), std::string::npos) << n << "\n" << all;
    items += occurrences(all, "운송");
  }
  EXPECT_EQ(items, 3 * kMaxLines);
}

