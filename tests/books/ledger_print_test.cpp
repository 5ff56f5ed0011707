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

namespace fs = std::filesystem;

namespace {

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
    for (const char* f : {"QMPRT#93.TXT", "QMPRT#96.TXT"})
      fs::copy_file(SourceTree() / "data/sys" / f, dir.path() / "sys" / f, fs::copy_options::overwrite_existing);
  }
  void TearDown() override { SetPrintSetupDialog(previousDialog); }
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
  for (const auto& l : printed())
    if (l.find("2024.05.0") != std::string::npos) rows.push_back(l);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("국민은행"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("우리은행"), std::string::npos) << rows[1];
}

}  // namespace
