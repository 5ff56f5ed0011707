// The cash book over twelve month tables of 5,000 entries: opening a month (table, last entry, count), a
// save on day 01 with its balance walk, the full recomputation, the period report over the year and the
// description summary of one month, both written to a text file. Prints "BENCH <figure> ours_ns=<ns>
// ours_cpu_ns=<ns>"; --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchClock.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/paths.h"
#include "books/AnnualEventRecord.h"
#include "books/CashBook.h"
#include "books/uQMPrt91.h"
#include "books/uQMPrt92.h"
#include "print/TxPrtOn.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {
}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rows = quick ? 500 : 5000;

  const fs::path dir = fs::temp_directory_path() / ("cashbook-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  for (const char* t : {"QMPRT#91.txt", "qmprt#92.txt"})
    fs::copy_file(fs::path(ORV_TEMPLATES) / t, dir / "sys" / t, fs::copy_options::overwrite_existing);
  SetPrintSetupDialog([&dir](TxPrtOn& p, const std::string&) {
    p.Target = "TXT";
    p.RangeChoice = "처음부터";
    p.TextFileName = (dir / "out.txt").string();
    p.ApplyGeometry(ComputePageGeometry(4676, 6744, 600, 600, 10, 12));
  });
  for (int m = 1; m <= 12; ++m) {
    xb::Table t;
    books::OpenCashMonth(dir, t, {2024, m});
    for (int i = 0; i < rows; ++i) {
      books::CashEntryRecord e;
      e.day = books::PadCashDay(std::to_string(1 + i % 28));
      e.description = "적요" + std::to_string(i % 40);
      e.remark = "비고" + std::to_string(i % 70);
      (i % 3 ? e.expense : e.income) = 1000 + i % 997;
      e.vatIncluded = i % 2;
      t.append();
      e.write(t);
      t.post();
    }
    t.commit();
    books::CashBookWriter(t).recalcAll();
  }

  Stopwatch open;
  xb::Table month;
  books::OpenCashMonth(dir, month, {2024, 5});
  month.last();
  const std::uint32_t count = month.count();
  const Timed openNs = open.elapsed();

  books::CashEntryRecord e;
  e.day = "01";
  e.description = "식대";
  e.expense = 12'000;
  Stopwatch save;
  books::CashBookWriter(month).save(e, true, 0, {2024, 5});
  const Timed saveNs = save.elapsed();

  Stopwatch recalc;
  books::CashBookWriter(month).recalcAll();
  const Timed recalcNs = recalc.elapsed();

  TQMPrt91 period;
  period.Scope.start = "2024.01.01";
  period.Scope.end = "2024.12.31";
  period.Scope.vatMode = "3";
  period.DataFolder = dir;
  Stopwatch year;
  period.Run();
  const Timed periodNs = year.elapsed();

  TQMPrt92 summary;
  summary.Table = &month;
  summary.DataFolder = dir;
  Stopwatch sums;
  summary.Run("해당년월: 2024년 5월");
  const Timed summaryNs = sums.elapsed();

  std::printf("%-44s %12s %10s\n", "figure", "ms", "cpu ms");
  std::printf("%-44s %12.1f %10.1f  (%u entries)\n", "month open (table, last entry, count)", wallMs(openNs),
              cpuMs(openNs), count);
  std::printf("%-44s %12.1f %10.1f\n", "save on day 01 with the balance walk", wallMs(saveNs), cpuMs(saveNs));
  std::printf("%-44s %12.1f %10.1f\n", "full recomputation (F7)", wallMs(recalcNs), cpuMs(recalcNs));
  std::printf("%-44s %12.1f %10.1f  (%d entries)\n", "period report over the year to a text file", wallMs(periodNs),
              cpuMs(periodNs), 12 * rows);
  std::printf("%-44s %12.1f %10.1f\n", "description summary of a month to a text file", wallMs(summaryNs),
              cpuMs(summaryNs));
  printBench("month_open", openNs);
  printBench("save_day01_walk", saveNs);
  printBench("recalc_month", recalcNs);
  printBench("period_report_year", periodNs);
  printBench("description_summary_month", summaryNs);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
