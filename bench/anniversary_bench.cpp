// The anniversary list over 200,000 customers and 20,000 events linked to them: showing the base list
// (opening both tables, the base condition and its count), a range with its count, a name search, and the
// birthday run that recomputes every row and copies each customer's data. --quick runs on a tenth of the rows.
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
#include "callerid/AnniversaryList.h"
#include "callerid/AnniversaryRecord.h"
#include "dispatch/CustomerRecord.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using callerid::AnniversaryRecord;

namespace {

// Right-aligns n in ten characters, so 7 becomes nine spaces and a 7. The customer rows and the
// event links both take their numbers from here, which keeps the two texts equal character for
// character.
std::string Number(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%10d", n);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int customers = quick ? 20000 : 200000;
  // One event per ten customers at either size, 20,000 or 2,000.
  const int events = customers / 10;

  // The process id keeps runs at the same time in separate folders.
  const fs::path dir = fs::temp_directory_path() / ("anniversary-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  {
    xb::Table t;
    OpenHBCustomerTable(dir, t, false);
    for (int i = 1; i <= customers; ++i) {
      t.append();
      t.setString(dispatch::kwm::number, Number(i));
      t.setString(dispatch::kwm::name, "고객" + std::to_string(i));
      t.setString(dispatch::kwm::mobile, "010-1234-" + std::to_string(1000 + i % 9000));
      t.setString(dispatch::kwm::address, "서울 중구 " + std::to_string(i));
      t.post();
    }
    t.commit();
    xb::Table e;
    OpenAnnualEventTable(dir, e, false);
    for (int i = 0; i < events; ++i) {
      char date[16];
      // The day moves on once every twelve events and stays within 1 to 28, so every date exists
      // in every month: event 13 gets 1953.02.02.
      std::snprintf(date, sizeof date, "%04d.%02d.%02d", 1940 + i % 60, 1 + i % 12, 1 + (i / 12) % 28);
      e.append();
      // A link is M and the padded customer number. Since i * 7 stays below the customer count, no
      // two events share a customer; event 1111 links to customer 7778.
      e.setString(AnniversaryRecord::kLink, "M" + Number(1 + (i * 7) % customers));
      e.setString(AnniversaryRecord::kDate, date);
      e.setString(AnniversaryRecord::kCalendar, i % 3 ? "양" : "음");
      e.setString(AnniversaryRecord::kText, i % 5 ? "생일" : "결혼기념일");
      e.setString(AnniversaryRecord::kYearly, "Y");
      e.post();
    }
    e.commit();
  }

  // The birthday run first: it writes the dates and names the other figures look at.
  xb::Table list, master;
  OpenHBCustomerTable(dir, master, false);
  master.setIndexOrder(dispatch::kwm::number);
  OpenAnnualEventTable(dir, list, false);
  list.setFilter(std::string(callerid::kAnniversaryBaseCondition));
  int written = 0;
  // Timed as a single call, so the mean, the median and the first call are the same figure.
  figures.time("birthday_run", 0, 1, [&](int) {
    written = callerid::RunBirthdays(
        list, 2026, [&](const std::string& n) { return callerid::ReadCustomerMailing(master, n); },
        callerid::CalendarConversion);
  });
  figures.atLeast("birthday_run", written, 1, "rows written");
  figures.note("birthday_run", std::to_string(written) + " rows, " + std::to_string(customers) + " customers");
  list.close();
  master.close();

  const std::string base(callerid::kAnniversaryBaseCondition);
  std::uint32_t shown = 0;
  figures.time("show_base_list", 0, 3, [&](int) {
    // The first call finds both tables closed by the code above; the second and third also carry
    // the cost of closing them.
    if (list.isOpen()) list.close();
    if (master.isOpen()) master.close();
    OpenHBCustomerTable(dir, master, false);
    master.setIndexOrder(dispatch::kwm::number);
    OpenAnnualEventTable(dir, list, false);
    list.setIndexOrder(1);
    list.setFilter(base);
    shown = list.count();
    list.last();
  });
  figures.atLeast("show_base_list", shown, 1, "rows in the base list");

  std::uint32_t inRange = 0;
  figures.time("range", 0, 3, [&](int) {
    // Each call narrows the base condition afresh, not the filter left by the call before, so all
    // three apply the same one.
    list.setFilter(callerid::NarrowCondition(base, {"2026.05.01", "2026.05.31", "생일", ""}));
    inRange = list.count();
    list.first();
  });
  figures.atLeast("range", inRange, 1, "rows in the month");

  // Opened outside the timed stretch, so the figure covers the searches alone.
  xb::Table seek;
  OpenAnnualEventTable(dir, seek, false);
  int found = 0;
  figures.time("name_search", 0, 3, [&](int) {
    // The name is 고객7778, the customer of event 1111. That event exists at the quick size too, so
    // both sizes search for the same name.
    found = callerid::RunAnniversarySearch(seek, callerid::AnniversarySearch::Name,
                                           "고객" + std::to_string(1 + (1111 * 7) % customers))
                .count;
  });
  figures.atLeast("name_search", found, 1, "rows found");
  // With an error code a failed removal does not throw, and the figures are still printed.
  std::error_code ec;
  fs::remove_all(dir, ec);
  return figures.finish();
}
