// The annual events and the day planner over QMMS.DBF of 20,000 rows, 2,000 of them active (half lunar):
// opening the register with its count, copying the active events into an empty planner year and copying
// them again (nothing added), and the lunar recomputation of a 366-day year. Prints "BENCH <figure>
// ours_ns=<ns> ours_cpu_ns=<ns>"; --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchClock.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "books/AnnualEventRecord.h"
#include "books/AnnualEvents.h"
#include "books/DayPlanner.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rows = quick ? 2000 : 20000;
  const int active = rows / 10;

  const fs::path dir = fs::temp_directory_path() / ("planner-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  {
    xb::Table t;
    OpenAnnualEventTable(dir, t, false);
    for (int i = 0; i < rows; ++i) {
      const bool on = i % (rows / active) == 0;
      char md[8];
      std::snprintf(md, sizeof md, "%02d.%02d", 1 + i % 12, 1 + (i / 12) % 28);
      books::AnnualEventRecord e{md, (i / 10) % 2 ? "음" : "양", "행사 " + std::to_string(i), on ? "Y" : "N",
                                 i % 3 ? "" : "홍길동", ""};
      t.append();
      e.write(t);
      t.post();
    }
    t.commit();
  }

  Stopwatch open;
  xb::Table events;
  books::OpenActiveEvents(dir, events);
  const int count = books::CountActiveEvents(events);
  const Timed openNs = open.elapsed();

  xb::Table all, planner;
  OpenAnnualEventTable(dir, all, true);
  books::OpenPlannerDays(dir, planner, 2024);
  Stopwatch first;
  const books::CopyResult copied = books::CopyAnnualEvents(all, planner, 2024);
  const Timed firstNs = first.elapsed();
  Stopwatch again;
  books::CopyAnnualEvents(all, planner, 2024);
  const Timed againNs = again.elapsed();

  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 31; ++d) books::AddPlannerDay(planner, 2024, std::to_string(m), std::to_string(d));
  Stopwatch lunar;
  books::RecomputeLunarDates(planner);
  const Timed lunarNs = lunar.elapsed();

  std::printf("%-40s %12s %10s\n", "figure", "ms", "cpu ms");
  std::printf("%-40s %12.1f %10.1f  (%d active of %d)\n", "register open with count", wallMs(openNs), cpuMs(openNs),
              count, rows);
  std::printf("%-40s %12.1f %10.1f  (%d events, %d passed over)\n", "copy into an empty year", wallMs(firstNs),
              cpuMs(firstNs), copied.copied, copied.passedOver);
  std::printf("%-40s %12.1f %10.1f\n", "copy again, nothing added", wallMs(againNs), cpuMs(againNs));
  std::printf("%-40s %12.1f %10.1f  (%u days)\n", "lunar recomputation of a year", wallMs(lunarNs), cpuMs(lunarNs),
              planner.count());
  printBench("register_open", openNs);
  printBench("copy_empty_year", firstNs);
  printBench("copy_again", againNs);
  printBench("lunar_recompute_year", lunarNs);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
