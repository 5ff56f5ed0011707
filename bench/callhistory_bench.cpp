// The call history over 200,000 older calls (QMCID.DBF) and 50,000 recent ones (QMCIDT.DBF): the history's
// load of the newest 200,000, the yearly count over both tables, the deletion of 20,000 recent calls by
// date range, and the serial repair over the recent calls with a duplicate every tenth row. Prints a table
// and then "BENCH <figure> ours_ns=<ns> ours_cpu_ns=<ns>" per figure (the ns of one whole operation, and
// the process's CPU time of the same); --quick runs on a tenth of the rows.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchClock.h"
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
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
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

  Stopwatch t0;
  const auto rows = callerid::LoadCallHistory(a, r);
  const Timed load = t0.elapsed();

  t0 = Stopwatch();
  int total = 0;
  for (int year = 2020; year <= 2020 + (older + recent) / 20 / 372; ++year)
    total += callerid::YearTotal(callerid::CountYearCalls(year, callerid::ReadYearCalls(a, r, year)));
  const Timed count = t0.elapsed();

  t0 = Stopwatch();
  const int changed = callerid::RepairCallSerials(r);
  const Timed repair = t0.elapsed();

  // The first `deleted` recent calls are the days from the recent table's first day on.
  r.setIndexOrder("CIDDATE");
  r.first();
  const std::string from = r.getString("CIDDATE");
  r.go(static_cast<std::uint32_t>(deleted));
  const std::string to = r.getString("CIDDATE");
  t0 = Stopwatch();
  const callerid::RangeDeletion gone = callerid::DeleteCallRange(r, from, to);
  const Timed deletion = t0.elapsed();

  std::printf("%-22s %12s %12s %12s\n", "figure", "rows", "ms", "cpu ms");
  std::printf("%-22s %12zu %12.1f %12.1f\n", "load_call_history", rows.size(), wallMs(load), cpuMs(load));
  std::printf("%-22s %12d %12.1f %12.1f\n", "count_year_calls", total, wallMs(count), cpuMs(count));
  std::printf("%-22s %12d %12.1f %12.1f\n", "serial_repair", changed, wallMs(repair), cpuMs(repair));
  std::printf("%-22s %12d %12.1f %12.1f\n", "delete_call_range", gone.deleted, wallMs(deletion), cpuMs(deletion));
  printBench("load_call_history", load);
  printBench("count_year_calls", count);
  printBench("serial_repair", repair);
  printBench("delete_call_range", deletion);
  a.close();
  r.close();
  fs::remove_all(dir);
  return 0;
}
