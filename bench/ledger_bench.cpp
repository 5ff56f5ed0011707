// The bank ledger over 100,000 rows of ten accounts spread over ten years: opening it (last row, count), a
// save dated a year back with its balance walk per account and over the whole table, the whole-table F7
// walk, and the bank list over the last year (about a tenth of the rows) written to a text file. Prints
// "BENCH <figure> ours_ns=<ns> ours_cpu_ns=<ns>"; --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchClock.h"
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
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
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

  Stopwatch open;
  xb::Table ledger;
  books::OpenLedger(books::LedgerKind::Bank, dir, ledger, true);
  ledger.setIndexOrder(1);
  ledger.last();
  const std::uint32_t count = ledger.count();
  const Timed openNs = open.elapsed();
  ledger.close();

  // The last row is dated in the final year's December; a year back walks about a tenth of the rows.
  const std::string yearBack = std::to_string(kFirstYear + kYears - 2) + ".12.01";
  Stopwatch saveAccount;
  books::SaveBankRow(dir, 0, row(yearBack, 1), {true, true});
  const Timed saveAccountNs = saveAccount.elapsed();

  // Switching to the whole-table setting: every balance changes.
  Stopwatch recalc;
  books::RecomputeBankBalances(dir, false, "");
  const Timed recalcNs = recalc.elapsed();

  Stopwatch saveOverall;
  books::SaveBankRow(dir, 0, row(yearBack, 2), {false, true});
  const Timed saveOverallNs = saveOverall.elapsed();

  books::ReportScope scope{3, std::to_string(kFirstYear + kYears - 1) + ".01.01",
                           std::to_string(kFirstYear + kYears - 1) + ".12.31", ""};
  TQMPrt93 list;
  list.PrintFilter = books::ReportFilter(books::LedgerReport::Bank93, scope, "");
  list.PrintOrder = 1;
  list.DataFolder = dir;
  Stopwatch year;
  list.Run(books::ReportTitle(books::LedgerReport::Bank93, scope));
  const Timed reportNs = year.elapsed();
  const int printed = list.Sequence;
  const bool written = fs::exists(dir / "out.txt") && fs::file_size(dir / "out.txt") > 0;

  std::printf("%-50s %12s %10s %8s\n", "figure", "ms", "cpu ms", "aim ms");
  const auto line = [](const char* what, const Timed& f, int aim) {
    std::printf("%-50s %12.1f %10.1f %8d", what, wallMs(f), cpuMs(f), aim);
  };
  line("ledger open (date order, last row, count)", openNs, 100);
  std::printf("  (%u rows)\n", count);
  line("save a year back, walk per account", saveAccountNs, 300);
  std::printf("\n");
  line("F7 over the whole table", recalcNs, 2000);
  std::printf("\n");
  line("save a year back, walk over the whole table", saveOverallNs, 300);
  std::printf("\n");
  line("bank list over a year to a text file", reportNs, 2000);
  std::printf("  (%d rows%s)\n", printed, written ? "" : ", NO FILE WRITTEN");
  printBench("ledger_open", openNs);
  printBench("save_year_back_per_account", saveAccountNs);
  printBench("recalc_whole_table", recalcNs);
  printBench("save_year_back_whole_table", saveOverallNs);
  printBench("bank_list_year", reportNs);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
