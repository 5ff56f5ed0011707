// The period reports' dialog frame on a busy office (1,000,000 runs over about three years, KWH77 = KWH04, 90%
// of them completed; 200,000 customers): the time from F12 until the preview file is complete for report 31
// over one day, and reports 34 and 37 over one month, with peak memory; each print checked by the lines of its
// preview file. --quick runs on a tenth of the rows.
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "BenchFigures.h"
#include "BenchPreview.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "print/TxPrtOn.h"
#include "base/openers.h"
#include "base/paths.h"
#include "print/previewfile.h"
#include "print/printtemplates.h"
#include "base/ui/TxEdit.h"
#include "customers/ui/PeriodReportDialog.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Table.h"

#include <QRadioButton>

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

template <class... Args>
std::string printed(const char* pattern, Args... args) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, args...);
  return text;
}

std::string dayText(int dayIndex) {
  const year_month_day d{sys_days{2022y / January / 1} + days{dayIndex}};
  return printed("%04d.%02u.%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

// `count` rows written by `fill` straight into the table file without its index, which `opener` then builds
// in one pass.
void writeRows(const fs::path& dir, const char* table, int count, const std::function<void(xb::Table&, int)>& fill,
               void (*opener)(const fs::path&, xb::Table&, bool, bool, std::string_view)) {
  fs::remove(dir / (std::string(table) + ".NSX"));
  {
    xb::Table t;
    t.open((dir / (std::string(table) + ".DBF")).string(), xb::OpenMode::Exclusive);
    for (int i = 0; i < count; ++i) {
      t.append();
      fill(t, i);
      t.post();
    }
  }
  xb::Table indexed;
  opener(dir, indexed, true, false, std::string(table) + ".DBF");
}

void writeCustomers(const fs::path& dir, int count) {
  writeRows(dir, "KWM", count, [](xb::Table& t, int i) {
    t.setString("QMM05", dispatch::RightAlignNumber(std::to_string(i + 1)));
    t.setString("QMM01", "한빛상사" + std::to_string(i));
    t.setString("QMM27", printed("02-555-%04d", i % 10000));
  }, OpenHBCustomerTable);
}

void writeRuns(const fs::path& dir, int count, int customers, int days) {
  static const char* const drivers[] = {"김철수", "이영희", "박민수", "최지훈", "정수빈", "강동원", "윤서연", "임재현"};
  writeRows(dir, "KWH", count, [&](xb::Table& t, int i) {
    const std::string date = dayText(int(std::int64_t(i) * days / count));
    t.setString("KWH01", dispatch::RightAlignNumber(std::to_string(1 + std::int64_t(i) * 7919 % (customers + 500))));
    t.setString("KWH02", "고객" + std::to_string(i % 9973));
    t.setString("KWH04", date);
    t.setString("KWH05", printed("%02d:%02d", i % 24, i % 60));
    t.setString("KWH06", "서울 강남구");
    t.setString("KWH08", "부산 해운대구");
    t.setString("KWH10", std::string(drivers[i % 8]) + std::to_string(i % 40));
    t.setInt("KWH11", 50'000 + i % 300'000);
    t.setString("KWH19", i % 10 == 9 ? "" : "완료");
    t.setString("KWH77", date);
  }, OpenHBRunHistoryTable);
}

// F12 on the report's dialog, as `choose` left it, with the set-up dialog answering the preview; three prints.
void timePrint(Figures& figures, const char* name, int number, long long leastLines,
               const std::function<void(PeriodReportDialog&)>& choose) {
  PeriodPrint print;
  for (const auto& row : PeriodReportRows())
    if (row.number == number) print = row.print;
  PeriodReportDialog dialog(*customers::FindPeriodReport(number), print);
  choose(dialog);
  resetPeak();
  figures.time(name, 0, 3, [&](int) {
    fs::remove(preview::OutputFilePath());
    dialog.print();
  });
  figures.atLeast(name, previewRecords(), leastLines, "lines printed");
  figures.note(name, "peak " + std::to_string(peakMb()) + " MB, " +
                         std::to_string(previewRecords()) + " lines");
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int rows = quick ? 100'000 : 1'000'000;
  const int customers = quick ? 20'000 : 200'000;
  const int days = 1000;  // about 1,000 runs a day and 30,000 a month
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  message_box::install({[](const std::string&) {}, [](const std::string&) { return false; }});

  const fs::path dir = fs::temp_directory_path() / ("period_frame_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  InstallPrintTemplates(fs::path(ORV_SOURCE_DIR) / "data/sys", dir);
  const auto fill = Clock::now();
  writeCustomers(dir, customers);
  writeRuns(dir, rows, customers, days);
  std::printf("%d runs and %d customers written in %.1f s\n", rows, customers, since(fill) / 1e9);
  // The set-up dialog's answer on a machine without printers: the preview, and the page of the report's own
  // lines per inch and characters per inch (8 and 12 where the report sets none). Without a page each run
  // would print on a page of its own under its own header.
  SetPrintSetupDialog([&](TxPrtOn& p, const std::string&) {
    p.Target = "SCR";
    p.RangeChoice = "처음부터";
    const double cpi = std::atof(p.CPI.c_str());
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, p.LPI > 0 ? p.LPI : 8, cpi > 0 ? cpi : 12));
  });

  const std::string day = dayText(days / 2), month = day.substr(0, 7);
  const auto text = [](const std::string& s) { return QString::fromStdString(s); };
  // About 1,000 runs a day, 30,000 a month (a tenth of them with --quick).
  const int runsADay = rows / days;
  timePrint(figures, "period31_one_day", 31, runsADay / 2, [&](PeriodReportDialog& d) {
    d.fromEdit()->setText(text(day));
    d.toEdit()->setText(text(day));
  });
  timePrint(figures, "period34_one_month", 34, 20, [&](PeriodReportDialog& d) {
    d.modeButton(customers::PeriodMode::Month)->setChecked(true);
    d.monthEdit()->setText(text(month));
  });
  timePrint(figures, "period37_one_month", 37, 20, [&](PeriodReportDialog& d) {
    d.modeButton(customers::PeriodMode::Month)->setChecked(true);
    d.monthEdit()->setText(text(month));
  });
  SetPrintSetupDialog({});
  fs::remove_all(dir);
  return figures.finish();
}
