// Writing and restoring change-log rows, and the date filters of its export.
#include "base/eventlog.h"

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/textwidth.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <cstdio>

namespace {

std::string NowHourMinute() {
  const clock_::Civil c = clock_::toCivil(clock_::now());
  // Zero padding gives a fixed five characters, so 9:05 is stored as "09:05" and times sort
  // correctly as text.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", c.hour, c.minute);
  return buf;
}

}  // namespace

void WriteEventLog(std::string_view kind, std::string_view action, std::string_view before,
                   std::string_view after, xb::Table& eventTable) {
  eventTable.append();
  // If a field write or the post fails, the appended row is cancelled before the exception goes
  // on, so no half-filled row stays pending.
  try {
    eventTable.setString("QMEVENT01", DateToText(clock_::now()));
    eventTable.setString("QMEVENT02", NowHourMinute());
    eventTable.setString("QMEVENT03", kind);
    eventTable.setString("QMEVENT04", action);
    eventTable.setString("QMEVENT05", before);
    eventTable.setString("QMEVENT06", after);
    eventTable.setString("QMEVENT07", GetCurrentUserId());
    eventTable.post();
  } catch (...) {
    eventTable.cancel();
    throw;
  }
  eventTable.commit();
}

void LogSettingChange(const std::filesystem::path& dataFolder, std::string_view kind, std::string_view before,
                      std::string_view after) {
  xb::Table events;
  OpenEventLogTable(dataFolder, events, true);
  WriteEventLog(kind, "변경", before, after, events);
}

std::string EventLogRangeFilter(int mode, std::string_view first, std::string_view to) {
  switch (mode) {
    case 1:
      return "( " + xb::quote(first) + " = QMEVENT01 )";
    case 2: {
      const std::string month(first);
      // Dates are compared as text with both bounds excluded: "2026.02" gives "2026.02.00" and
      // "2026.02.32", which enclose days 01 to 31 whatever the month's length.
      return "( " + xb::quote(month + ".00") + " < QMEVENT01 ) .and. ( " + xb::quote(month + ".32") +
             " > QMEVENT01 )";
    }
    default:
      // A period includes its first and last day, as the day and the month choices include theirs.
      return "( " + xb::quote(first) + " <= QMEVENT01 ) .and. ( " + xb::quote(to) + " >= QMEVENT01 )";
  }
}

bool IsRestorableEvent(const xb::Table& eventTable) {
  // Record number 0 means no current row, so this test comes before the field is read.
  if (!eventTable.isOpen() || eventTable.recNo() == 0) return false;
  return TrimBlanks(eventTable.getString("QMEVENT04")) == "삭제";
}

bool RestoreLoggedDeletion(xb::Table& eventTable, const EventRestoreHandler& handler) {
  // Tested before edit(), so that a refused row is never put into edit state. Whether the row is a
  // deletion is not checked here; IsRestorableEvent answers that.
  if (TrimBlanks(eventTable.getString("QMEVENT03")) == "CRD") {
    ShowMessageBox("주차관리에서는 지원되지 않는 기능입니다");
    return false;
  }
  eventTable.edit();
  // The number goes to the handler with its blanks intact, while the kind is trimmed so that it
  // can be compared directly.
  const std::string number = eventTable.getString("QMEVENT05");
  const std::string kind = TrimBlanks(eventTable.getString("QMEVENT03"));
  bool restored = false;
  // Holds the handler's exception until the outcome has been written. If that write fails too, the
  // table's exception is the one the caller sees.
  std::exception_ptr failure;
  if (handler) {
    try {
      restored = handler(number, kind);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Whatever happened above, the row is written and unlocked, or given up and unlocked: never left held.
  try {
    eventTable.setString("QMEVENT06", restored ? "복구성공" : "복구실패");
    eventTable.post();
  } catch (...) {
    eventTable.cancel();
    throw;
  }
  eventTable.commit();
  // Rethrowing here skips next(), so after a handler exception the data set is still on the row
  // just marked as failed.
  if (failure) std::rethrow_exception(failure);
  eventTable.next();
  return restored;
}
