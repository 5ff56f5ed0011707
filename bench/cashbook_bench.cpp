// The cash book over twelve month tables of 5,000 entries: opening a month (table, last entry, count), a
// save on day 01 with its balance walk, the full recomputation, the period report over the year and the
// description summary of one month, both written to a text file. --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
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

// The month tables are filled first. One of them then stays open through the save, recalculation
// and summary figures, so the order of the blocks matters: each figure works on the rows the
// earlier ones left.
int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int rows = quick ? 500 : 5000;

  const fs::path dir = fs::temp_directory_path() / ("cashbook-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  for (const char* t : {"QMPRT#91.txt", "qmprt#92.txt"})
    fs::copy_file(fs::path(ORV_TEMPLATES) / t, dir / "sys" / t, fs::copy_options::overwrite_existing);
  // Stands in for the set-up window, so both reports run without an operator and write to the
  // out.txt that is counted below.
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
      // Days run from 1 to 28, which exist in every month, February included.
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
    // The rows were appended directly, not through save(), so the balances are worked out here
    // once per month.
    books::CashBookWriter(t).recalcAll();
  }

  xb::Table month;
  std::uint32_t count = 0;
  figures.time("month_open", 0, 5, [&](int) {
    // Every round after the first finds the table still open from the one before; the last round
    // leaves it open for the figures below.
    if (month.isOpen()) month.close();
    books::OpenCashMonth(dir, month, {2024, 5});
    month.last();
    count = month.count();
  });
  figures.expect("month_open", count, rows, "entries in the month");

  figures.time("save_day01_walk", 0, 5, [&](int i) {
    books::CashEntryRecord e;
    e.day = "01";
    e.description = "식대";
    e.expense = 12'000 + i;
    books::CashBookWriter(month).save(e, true, 0, {2024, 5});
  });
  // Each of the five rounds adds one entry: 5,000 becomes 5,005, or 505 with --quick.
  figures.expect("save_day01_walk", month.count(), rows + 5, "entries in the month");

  figures.time("recalc_month", 0, 3, [&](int) { books::CashBookWriter(month).recalcAll(); });

  const fs::path out = dir / "out.txt";
  figures.time("period_report_year", 0, 3, [&](int) {
    // Removed before each run, so the lines counted afterwards can only come from the last one.
    fs::remove(out);
    TQMPrt91 period;
    period.Scope.start = "2024.01.01";
    period.Scope.end = "2024.12.31";
    period.Scope.vatMode = "3";
    period.DataFolder = dir;
    period.Run();
  });
  // A floor of one line per ten entries: 6,000 lines for 60,000 entries.
  figures.atLeast("period_report_year", fileLines(out), 12 * rows / 10, "lines printed");
  figures.note("period_report_year", std::to_string(12 * rows) + " entries");

  figures.time("description_summary_month", 0, 3, [&](int) {
    fs::remove(out);
    TQMPrt92 summary;
    summary.Table = &month;
    summary.DataFolder = dir;
    summary.Run("해당년월: 2024년 5월");
  });
  // The fill cycles through 40 descriptions, even with --quick, so a summary by description needs
  // at least 40 lines.
  figures.atLeast("description_summary_month", fileLines(out), 40, "lines printed");
  std::error_code ec;
  // With the error code, a failed removal doesn't throw, and the exit status still comes from the
  // figures.
  fs::remove_all(dir, ec);
  return figures.finish();
}
