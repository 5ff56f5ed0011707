// The demo data set's older calls: see DemoCallArchive.h.
#include "app/setup/DemoCallArchive.h"

#include <chrono>
#include <vector>

#include "base/dates.h"
#include "base/openers.h"
#include "callerid/CallLogRows.h"
#include "callerid/CallRegistration.h"
#include "xbase/Table.h"

int WriteDemoCallArchive(const std::filesystem::path& dir) {
  xb::Table recent, archive;
  OpenCallLogTable(dir, recent, false);
  OpenCallArchiveTable(dir, archive, false);
  std::vector<callerid::CallLogRow> calls;
  recent.setIndexOrder("CIDDATE");
  for (recent.first(); !recent.eof() && recent.recNo() != 0; recent.next())
    calls.push_back(callerid::ReadCallLogRow(recent));
  // Each recent day's calls stand for a month of the last eleven: the same callers called then as now.
  int written = 0;
  for (int month = 11; month >= 1; --month) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if ((i + static_cast<std::size_t>(month)) % 3 == 0) continue;  // not every caller every month
      callerid::CallLogRow older = calls[i];
      older.date = DateToText(StrToDateSafe(older.date) - std::chrono::days(30 * month));
      older.snum = "a" + std::to_string(month) + "-" + older.snum;
      older.buff = i % 7 == 0 ? "B" : "";
      callerid::AppendCallLogRow(archive, older);
      ++written;
    }
  }
  return written;
}
