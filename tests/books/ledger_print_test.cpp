// The ledgers' period lists written to the text file from the shipped layouts: the bank list in the order
// and filter it is given, and the card list's column sums printed once, at the end, without wrapping.
#include "books/LedgerPrints.h"

#include "base/textwidth.h"
#include "books/AnnualEventRecord.h"
#include "codec/codec.h"
#include "print/TxPrtOn.h"
#include "support/DataFolderFixture.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <iterator>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Drives three ledger reports from stored rows to the text file and checks the lines read back.
// SetUp registers the tables before the data folder is made, swaps the setup dialog for a function
// that selects text output, and copies the layouts in. Each test stores rows, builds a filter and
// a title from one scope, runs the print and reads out.txt. The description summary has its own
// reader, printSummary, which turns the lines into pages of groups and sums for two of the tests.
class LedgerPrint : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string& key) {
      keys.push_back(key);
      p.Target = "TXT";
      p.RangeChoice = "처음부터";
      p.TextFileName = (dir.path() / "out.txt").string();
      p.ApplyGeometry(ComputePageGeometry(4676, 6744, 600, 600, 10, 12));
    });
    for (const char* f : {"QMPRT#93.TXT", "QMPRT#94.TXT", "QMPRT#96.TXT"})
      fs::copy_file(SourceTree() / "data/sys" / f, dir.path() / "sys" / f, fs::copy_options::overwrite_existing);
  }
  // The installed function writes to this fixture's keys, so it must not stay in place after the
  // test.
  void TearDown() override { SetPrintSetupDialog(previousDialog); }
  // Record number 0 stores a new row. Only the first amount is set, which is the deposit for the
  // bank ledger.
  void add(books::LedgerKind kind, const std::string& date, const std::string& name, std::int64_t a) {
    xb::Table t;
    books::OpenLedger(kind, dir.path(), t, true);
    books::LedgerRecord r;
    r.date = date;
    r.text = kind == books::LedgerKind::Card ? "2024.05" : "급여";
    r.name = name;
    r.amounts = {a, 0, 0, 0};
    books::SaveLedgerRow(t, 0, r);
  }
  void addBank(const std::string& date, const std::string& text, std::int64_t deposit, std::int64_t withdrawal) {
    xb::Table t;
    books::OpenLedger(books::LedgerKind::Bank, dir.path(), t, true);
    books::LedgerRecord r;
    r.date = date;
    r.text = text;
    r.name = "국민은행";
    r.amounts = {deposit, withdrawal, 0, 0};
    books::SaveLedgerRow(t, 0, r);
  }
  // Report 94 over May 2024: the group lines and the page sums, page by page, as their words.
  struct SummaryPage {
    std::vector<std::vector<std::string>> groups;  // seq, description, count, deposits, withdrawals
    std::vector<std::string> sums;                 // count, deposits, withdrawals
  };
  // Runs the report and sorts its lines by shape: one with "Page:" opens a page, four words
  // starting with 합계 are that page's sums, and five words starting with a digit are a group.
  // Anything before the first page line is ignored. Call it once per test, because keys must hold
  // exactly one entry afterwards.
  std::vector<SummaryPage> printSummary() {
    TQMPrt94 print;
    print.DataFolder = dir.path();
    const books::ReportScope scope{2, "2024.05", "", ""};
    print.PrintFilter = books::ReportFilter(books::LedgerReport::Bank94, scope, "");
    print.Run(books::ReportTitle(books::LedgerReport::Bank94, scope));
    EXPECT_EQ(keys, std::vector<std::string>{"QMPRT#94"});
    std::vector<SummaryPage> pages;
    for (const auto& l : printed()) {
      // A dot followed by a capital letter is a layout marker that was not replaced; dates such as
      // 2024.05 have a digit there and do not match.
      EXPECT_FALSE(std::regex_search(l, std::regex("\\.[A-Z]"))) << "marker left: " << l;
      std::istringstream in(l);
      // Splitting at blanks means a description must be a single word, or its group line would
      // have more than five words and be skipped.
      std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
      if (l.find("Page:") != std::string::npos) pages.emplace_back();
      else if (!pages.empty() && words.size() == 4 && words[0] == "합계") pages.back().sums = {words.begin() + 1, words.end()};
      else if (!pages.empty() && words.size() == 5 && std::isdigit(static_cast<unsigned char>(words[0][0])))
        pages.back().groups.push_back(words);
    }
    return pages;
  }
  std::vector<std::string> printed() {
    std::vector<std::string> out;
    std::ifstream in(dir.path() / "out.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(codec::toUtf8(line));
    }
    return out;
  }
  PrintSetupDialog previousDialog;
  std::vector<std::string> keys;
};

TEST_F(LedgerPrint, CardSumsArePrintedOnceAtTheEndWithoutWrapping) {
  // Three times 999,999,999 is 2,999,999,997, above the signed 32-bit limit of 2,147,483,647, so a
  // 32-bit sum would show a different number.
  for (int i = 0; i < 3; ++i) add(books::LedgerKind::Card, "2024.05.0" + std::to_string(i + 1), "국민카드", 999999999);
  TQMPrt96 print;
  print.DataFolder = dir.path();
  const books::ReportScope scope{3, "2024.05.01", "2024.05.31", ""};
  print.PrintFilter = books::ReportFilter(books::LedgerReport::Card96, scope, "");
  print.Run(books::ReportTitle(books::LedgerReport::Card96, scope));
  EXPECT_EQ(keys, std::vector<std::string>{"QMPRT#96"});
  const auto lines = printed();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(TrimBlanks(lines[0]), "기간별 카드내역 ( 2024.05.01 ~ 2024.05.31 )");
  const auto sums = std::count_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find("2,999,999,997") != std::string::npos; });
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_EQ(sums, 1) << all;
  for (const auto& l : lines) EXPECT_EQ(l.find(".SUM"), std::string::npos) << l;
}

TEST_F(LedgerPrint, BankListFollowsItsFilterAndOrder) {
  // The rows are added with the later date first, so printing them in stored order would fail the
  // checks below.
  add(books::LedgerKind::Bank, "2024.05.02", "우리은행", 100);
  add(books::LedgerKind::Bank, "2024.05.01", "국민은행", 200);
  add(books::LedgerKind::Bank, "2024.04.30", "가나은행", 300);
  TQMPrt93 print;
  print.DataFolder = dir.path();
  print.PrintOrder = 3;
  const books::ReportScope scope{2, "2024.05", "", ""};
  print.PrintFilter = books::ReportFilter(books::LedgerReport::Bank93, scope, "");
  print.Run(books::ReportTitle(books::LedgerReport::Bank93, scope));
  std::vector<std::string> rows;
  // The digit after the second dot asks for a full date, so a line that names only the month
  // 2024.05 is not taken for a row.
  for (const auto& l : printed())
    if (l.find("2024.05.0") != std::string::npos) rows.push_back(l);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("국민은행"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("우리은행"), std::string::npos) << rows[1];
}

TEST_F(LedgerPrint, DescriptionSummaryGroupsTheRowsOfThePeriodInDescriptionOrder) {
  addBank("2024.05.03", "식대", 0, 12000);
  addBank("2024.05.20", "급여", 999999999, 0);
  addBank("2024.04.30", "급여", 500, 0);
  addBank("2024.05.01", "급여", 999999999, 7);
  addBank("2024.05.31", "식대", 0, 8000);
  const auto pages = printSummary();
  ASSERT_EQ(pages.size(), 1u);
  using W = std::vector<std::string>;
  // 급여 has two May rows: 999,999,999 twice gives 1,999,999,998, and withdrawals are 0 + 7. The 500
  // from April stays out. 식대 adds 12,000 and 8,000, and comes second although it was stored first.
  EXPECT_EQ(pages[0].groups, (std::vector<W>{{"1", "급여", "2", "1,999,999,998", "7"}, {"2", "식대", "2", "0", "20,000"}}));
  EXPECT_EQ(pages[0].sums, (W{"4", "1,999,999,998", "20,007"}));
}

TEST_F(LedgerPrint, DescriptionSummarySumsEachPageOnItsOwn) {
  // Enough descriptions to fill several pages; every one of three rows.
  constexpr int kTexts = 60;
  {
    // The inner block closes this table before the report runs.
    xb::Table t;
    books::OpenLedger(books::LedgerKind::Bank, dir.path(), t, true);
    for (int d = 1; d <= kTexts; ++d)
      for (int day = 1; day <= 3; ++day) {
        books::LedgerRecord r;
        r.date = "2024.05.0" + std::to_string(day);
        // Adding 100 keeps the descriptions at equal length, D101 to D160, so text order is also
        // number order.
        r.text = "D" + std::to_string(100 + d);
        r.amounts = {1000, 1, 0, 0};
        books::SaveLedgerRow(t, 0, r);
      }
  }
  const auto pages = printSummary();
  ASSERT_GE(pages.size(), 2u);
  // Counts are added up over all pages, so a description split as 2 rows and 1 row still reaches
  // 3.
  std::map<std::string, long> rowsOf;
  int seq = 0;
  bool split = false;
  for (const auto& page : pages) {
    long count = 0, deposits = 0;
    for (const auto& g : page.groups) {
      // Numbering runs on across pages, and the continued part of a split description takes a new
      // number.
      EXPECT_EQ(std::stoi(g[0]), ++seq);
      // Has to come before the next line, which would itself enter the description in the map.
      split = split || rowsOf.count(g[1]) > 0;
      rowsOf[g[1]] += std::stol(g[2]);
      count += std::stol(g[2]);
      // Amounts are printed with commas, and std::stol would stop at the first one, reading
      // "3,000" as 3.
      deposits += std::stol(std::regex_replace(g[3], std::regex(","), ""));
    }
    // Stops the test here when a page has no sums line, since the checks below index into it.
    ASSERT_EQ(page.sums.size(), 3u);
    EXPECT_EQ(std::stol(page.sums[0]), count);
    EXPECT_EQ(std::stol(std::regex_replace(page.sums[1], std::regex(","), "")), deposits);
  }
  EXPECT_EQ(rowsOf.size(), static_cast<std::size_t>(kTexts));
  for (const auto& [text, rows] : rowsOf) EXPECT_EQ(rows, 3) << text;
  // Makes sure the 180 rows really produced a group cut by a page break; otherwise that case would
  // pass untested.
  EXPECT_TRUE(split) << "no description ran over a page break";
}

}  // namespace
