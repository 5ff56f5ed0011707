// The call history over 200,000 older calls (QMCID.DBF) and 50,000 recent ones (QMCIDT.DBF): the history's
// load of the newest 200,000, the yearly count over both tables, the deletion of 20,000 recent calls by
// date range, and the serial repair over the recent calls with a duplicate every tenth row. --quick runs on a
// tenth of the rows.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "base/openers.h"
#include "base/textnumber.h"
#include "callerid/CallHistory.h"
#include "app/setup/DataFolderSetup.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

// `n` calls from 2020 on, twenty a day, a number that repeats now and then, every tenth serial a duplicate
// of the one before it.
void fill(xb::Table& t, int n, int firstDay) {
  for (int i = 0; i < n; ++i) {
    const int day = firstDay + i / 20;
    const int year = 2020 + day / 372, month = 1 + day / 31 % 12, dom = 1 + day % 31;
    t.append();
    t.setString("CIDDATE", IntToStrPad(year, 4, '0') + "." + IntToStrPad(month, 2, '0') + "." +
                               IntToStrPad(std::min(dom, 28), 2, '0'));
    t.setString("CIDTIME", IntToStrPad(8 + i % 20 / 2, 2, '0') + ":" + IntToStrPad(i % 60, 2, '0'));
    t.setString("CIDTELE", "02-" + IntToStrPad(1000 + i % 97, 4, '0') + "-" + IntToStrPad(i % 13, 4, '0'));
    t.setString("CIDDATA", "02" + std::to_string(i % 97));
    t.setString("CIDSTAT", "T");
    t.setString("CIDSNUM", "c" + std::to_string(firstDay) + "-" + std::to_string(i - (i % 10 == 9 ? 1 : 0)));
    t.post();
  }
  t.commit();
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int older = quick ? 20000 : 200000, recent = quick ? 5000 : 50000, deleted = quick ? 2000 : 20000;
  RegisterAllTables();
  const fs::path dir = fs::temp_directory_path() / ("callhistory_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  CreateDataFolder(dir);
  {
    xb::Table a, r;
    OpenCallArchiveTable(dir, a, false);
    OpenCallLogTable(dir, r, false);
    fill(a, older, 0);
    fill(r, recent, older / 20 + 1);
  }
  xb::Table a, r;
  OpenCallArchiveTable(dir, a, false);
  OpenCallLogTable(dir, r, false);

  std::size_t rows = 0;
  figures.time("load_call_history", 0, 3, [&](int) { rows = callerid::LoadCallHistory(a, r).size(); });
  figures.expect("load_call_history", static_cast<long long>(rows), std::min(older + recent, 200000),
                 "calls loaded");

  int total = 0;
  const int lastYear = 2020 + (older + recent) / 20 / 372;
  figures.time("count_year_calls", 0, 3, [&](int) {
    total = 0;
    for (int year = 2020; year <= lastYear; ++year)
      total += callerid::YearTotal(callerid::CountYearCalls(year, callerid::ReadYearCalls(a, r, year)));
  });
  figures.expect("count_year_calls", total, older + recent, "calls counted");

  // Every tenth recent serial repeats the one before it: the repair renumbers those.
  int changed = 0;
  figures.time("serial_repair", 0, 1, [&](int) { changed = callerid::RepairCallSerials(r); });
  figures.atLeast("serial_repair", changed, recent / 20, "serials repaired");

  // The first `deleted` recent calls are the days from the recent table's first day on.
  r.setIndexOrder("CIDDATE");
  r.first();
  const std::string from = r.getString("CIDDATE");
  r.go(static_cast<std::uint32_t>(deleted));
  const std::string to = r.getString("CIDDATE");
  callerid::RangeDeletion gone;
  figures.time("delete_call_range", 0, 1, [&](int) { gone = callerid::DeleteCallRange(r, from, to); });
  figures.atLeast("delete_call_range", gone.deleted, deleted, "calls deleted");

  a.close();
  r.close();
  fs::remove_all(dir);
  return figures.finish();
}
