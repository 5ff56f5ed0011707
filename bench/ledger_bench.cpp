// The bank ledger over 100,000 rows of ten accounts spread over ten years: opening it (last row, count), a
// save dated a year back with its balance walk per account and over the whole table, the whole-table F7
// walk, and the bank list over the last year (about a tenth of the rows) written to a text file. --quick runs
// on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/paths.h"
#include "books/BankLedger.h"
#include "books/LedgerPrints.h"
#include "books/LedgerRecord.h"
#include "print/TxPrtOn.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

constexpr int kYears = 10;
constexpr int kFirstYear = 2015;
const char* const kBanks[] = {"국민은행", "신한은행", "우리은행", "하나은행", "농협은행",
                              "기업은행", "우체국",   "새마을금고", "대구은행", "부산은행"};

// Row i of n, in date order over the ten years (28 days a month keeps every date valid).
std::string dateOf(int i, int n) {
  const int perYear = n / kYears;
  const int year = kFirstYear + i / perYear;
  const int dayOfYear = (i % perYear) * (12 * 28) / perYear;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", year, 1 + dayOfYear / 28, 1 + dayOfYear % 28);
  return buf;
}

books::LedgerRecord row(const std::string& date, int i) {
  books::LedgerRecord r;
  r.date = date;
  r.text = i % 50 == 0 ? "급여" : "거래" + std::to_string(i % 30);
  r.name = kBanks[i % 10];
  r.remark = "비고" + std::to_string(i % 70);
  (i % 3 ? r.amounts[1] : r.amounts[0]) = 10'000 + (i % 997) * 100;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int rows = quick ? 10'000 : 100'000;

  const fs::path dir = fs::temp_directory_path() / ("ledger-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  fs::copy_file(fs::path(ORV_TEMPLATES) / "QMPRT#93.TXT", dir / "sys" / "QMPRT#93.TXT",
                fs::copy_options::overwrite_existing);
  SetPrintSetupDialog([&dir](TxPrtOn& p, const std::string&) {
    p.Target = "TXT";
    p.RangeChoice = "처음부터";
    p.TextFileName = (dir / "out.txt").string();
    p.ApplyGeometry(ComputePageGeometry(4676, 6744, 600, 600, 10, 12));
  });
  {
    xb::Table t;
    books::OpenLedger(books::LedgerKind::Bank, dir, t, false);
    for (int i = 0; i < rows; ++i) {
      t.append();
      row(dateOf(i, rows), i).write(t);
      t.post();
    }
    t.commit();
  }
  for (const char* bank : kBanks) books::RecomputeBankBalances(dir, true, bank);

  xb::Table ledger;
  std::uint32_t count = 0;
  figures.time("ledger_open", 100, 5, [&](int) {
    if (ledger.isOpen()) ledger.close();
    books::OpenLedger(books::LedgerKind::Bank, dir, ledger, true);
    ledger.setIndexOrder(1);
    ledger.last();
    count = ledger.count();
  });
  figures.expect("ledger_open", count, rows, "rows in the ledger");
  ledger.close();

  // The last row is dated in the final year's December; a year back walks about a tenth of the rows.
  const std::string yearBack = std::to_string(kFirstYear + kYears - 2) + ".12.01";
  const auto rowsNow = [&] {
    xb::Table t;
    books::OpenLedger(books::LedgerKind::Bank, dir, t, true);
    return t.recordCount();
  };
  figures.time("save_year_back_per_account", 300, 3,
               [&](int i) { books::SaveBankRow(dir, 0, row(yearBack, 1 + i), {true, true}); });
  figures.expect("save_year_back_per_account", rowsNow(), rows + 3, "rows in the ledger");

  // Switching to the whole-table setting: every balance changes.
  figures.time("recalc_whole_table", 2000, 1, [&](int) { books::RecomputeBankBalances(dir, false, ""); });

  figures.time("save_year_back_whole_table", 300, 3,
               [&](int i) { books::SaveBankRow(dir, 0, row(yearBack, 4 + i), {false, true}); });
  figures.expect("save_year_back_whole_table", rowsNow(), rows + 6, "rows in the ledger");

  books::ReportScope scope{3, std::to_string(kFirstYear + kYears - 1) + ".01.01",
                           std::to_string(kFirstYear + kYears - 1) + ".12.31", ""};
  int printed = 0;
  figures.time("bank_list_year", 2000, 3, [&](int) {
    fs::remove(dir / "out.txt");
    TQMPrt93 list;
    list.PrintFilter = books::ReportFilter(books::LedgerReport::Bank93, scope, "");
    list.PrintOrder = 1;
    list.DataFolder = dir;
    list.Run(books::ReportTitle(books::LedgerReport::Bank93, scope));
    printed = list.Sequence;
  });
  figures.atLeast("bank_list_year", printed, rows / 20, "rows listed");
  figures.atLeast("bank_list_year", fileLines(dir / "out.txt"), printed, "lines printed");
  std::error_code ec;
  fs::remove_all(dir, ec);
  return figures.finish();
}
