// The weekday and aggregate period reports on a busy office: 1,000,000 runs over 1,000 business days (90%
// completed), 200,000 customers. Reports 35 and 36 over one month, 38 and 42 over one year, each from
// setting the period filter until the preview file is complete, with the peak memory of each.
// A call is one print, three of each; --quick runs on a tenth of the rows.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "BenchFigures.h"
#include "BenchPreview.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/paths.h"
#include "print/previewfile.h"
#include "print/printsetup.h"
#include "customers/uKWPrt35.h"
#include "customers/uKWPrt36.h"
#include "customers/uKWPrt38.h"
#include "customers/uKWPrt42.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

std::string numbered(const char* pattern, int value) {
  char b[48];
  std::snprintf(b, sizeof b, pattern, value);
  return b;
}

// Customers written straight into the table; the opener then builds the index in one pass.
void writeCustomers(const fs::path& dir, int count) {
  fs::remove(dir / "KWM.NSX");
  xb::Table t;
  t.open((dir / "KWM.DBF").string(), xb::OpenMode::Exclusive);
  for (int i = 0; i < count; ++i) {
    t.append();
    t.setString("QMM05", dispatch::RightAlignNumber(std::to_string(i + 1)));
    t.setString("QMM01", "한빛상사" + std::to_string(i));
    t.setString("QMM07", "2021.06.01");
    t.post();
  }
  t.close();
  xb::Table indexed;
  OpenKWCustomerTable(dir, indexed, true);
}

// `perDay` runs a day from 2022.01.01 on, KWH77 the departure date, nine in ten completed. Origins and
// destinations of 200 and 100 names make 20,000 routes; 5,000 drivers.
void writeRuns(const fs::path& dir, int count, int perDay) {
  fs::remove(dir / "KWH.NSX");
  xb::Table t;
  t.open((dir / "KWH.DBF").string(), xb::OpenMode::Exclusive);
  std::string date;
  for (int i = 0; i < count; ++i) {
    if (i % perDay == 0) date = DateToText(clock_::fromCivil(2022, 1, 1 + i / perDay));
    t.append();
    t.setString("KWH01", dispatch::RightAlignNumber(std::to_string(1 + (i * 7) % 200000)));
    t.setString("KWH04", date);
    t.setString("KWH05", numbered("%02d:30", (i % perDay) * 24 / perDay));
    t.setString("KWH06", "출발" + numbered("%03d", i % 200));
    t.setString("KWH08", "도착" + numbered("%03d", (i / 200) % 100));
    t.setString("KWH10", "기사" + numbered("%04d", (i * 13) % 5000));
    t.setInt("KWH11", 50'000 + (i % 300) * 1'000);
    if (i % 10 != 0) t.setString("KWH19", "완료");
    t.setString("KWH77", date);
    t.post();
  }
  t.close();
  xb::Table indexed;
  OpenKWRunHistoryTable(dir, indexed, true);
}

// The process's anonymous resident memory (heap and stacks) in kB: the table files are mapped, so the
// resident total also counts the file pages a walk touches, which the kernel drops whenever it needs to.
long anonKb() {
  long kb = -1;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) break;
    std::fclose(f);
  }
  return kb;
}

// From the print key to a complete preview: the period filter on KWH77, then the print; three prints, the
// runs they counted checked against the runs in the period.
template <class Print>
void measure(Figures& figures, const char* name, xb::Table& runs, const std::string& from, const std::string& to,
             const std::function<void(Print&)>& prepare = {}) {
  resetPeak();
  const long anonBefore = anonKb();
  int counted = 0;
  figures.time(name, 0, 3, [&](int) {
    runs.setFilter("KWH77 >= " + xb::quote(from) + " .and. KWH77 <= " + xb::quote(to));
    runs.first();
    Print report;
    report.Runs = &runs;
    if (prepare) prepare(report);
    report.Run(name);
    counted = report.RowCount;
  });
  const long mb = peakMb();
  figures.atLeast(name, counted, 1, "runs counted");
  figures.atLeast(name, previewRecords(), 10, "lines printed");
  runs.clearFilter();
  figures.note(name, std::to_string(counted) + " runs counted, peak " + std::to_string(mb) + " MB, heap growth " +
                         std::to_string(anonKb() - anonBefore) + " kB");
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int rows = quick ? 100'000 : 1'000'000;
  const int customers = quick ? 20'000 : 200'000;
  const int perDay = rows / 1000;

  const fs::path dir = fs::temp_directory_path() / ("report_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({[](const std::string&) {}, [](const std::string&) { return false; }});

  const auto fill = Clock::now();
  writeCustomers(dir, customers);
  writeRuns(dir, rows, perDay);
  std::printf("%d runs and %d customers written in %.1f s, peak %ld MB\n", rows, customers, since(fill) / 1e9,
              peakMb());

  SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
    p.Target = "SCR";
    p.RangeChoice = "처음부터";
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
  });
  xb::Table runs;
  OpenKWRunHistoryTable(dir, runs, false);
  runs.setIndexOrder("KWH04");

  measure<TKWPrt35>(figures, "report35_month", runs, "2023.03.01", "2023.03.31");
  measure<TKWPrt36>(figures, "report36_month", runs, "2023.03.01", "2023.03.31");
  measure<TKWPrt38>(figures, "report38_year", runs, "2023.01.01", "2023.12.31");
  measure<TKWPrt42>(figures, "report42_year", runs, "2023.01.01", "2023.12.31",
                    [](TKWPrt42& r) { r.Order = kSumByCount; });
  SetPrintSetupDialog({});
  fs::remove_all(dir);
  return figures.finish();
}
