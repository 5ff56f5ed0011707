// The annual events and the day planner over QMMS.DBF of 20,000 rows, 2,000 of them active (half lunar):
// opening the register with its count, copying the active events into an empty planner year and copying
// them again (nothing added), and the lunar recomputation of a 366-day year. --quick runs on a tenth of the
// rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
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
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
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

  xb::Table events;
  int count = 0;
  figures.time("register_open", 0, 5, [&](int) {
    if (events.isOpen()) events.close();
    books::OpenActiveEvents(dir, events);
    count = books::CountActiveEvents(events);
  });
  figures.expect("register_open", count, active, "active events");

  xb::Table all, planner;
  OpenAnnualEventTable(dir, all, true);
  books::OpenPlannerDays(dir, planner, 2024);
  books::CopyResult copied, again;
  figures.time("copy_empty_year", 0, 1, [&](int) { copied = books::CopyAnnualEvents(all, planner, 2024); });
  figures.atLeast("copy_empty_year", copied.copied, active / 2, "events copied");
  const std::uint32_t days = planner.recordCount();
  figures.time("copy_again", 0, 3, [&](int) { again = books::CopyAnnualEvents(all, planner, 2024); });
  figures.expect("copy_again", planner.recordCount(), days, "planner rows (nothing added)");
  figures.atLeast("copy_again", again.copied + again.passedOver, active / 2, "events gone through");

  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 31; ++d) books::AddPlannerDay(planner, 2024, std::to_string(m), std::to_string(d));
  figures.time("lunar_recompute_year", 0, 3, [&](int) { books::RecomputeLunarDates(planner); });
  figures.atLeast("lunar_recompute_year", planner.count(), 366, "planner days");
  std::error_code ec;
  fs::remove_all(dir, ec);
  return figures.finish();
}
