// The annual events' rules: the month and day an event may have, the register's save and search, the line
// an event writes into a planner day, and the copy of the active events into one planner year.
#pragma once

#include "books/AnnualEventRecord.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace xb {
class Table;
}

namespace books {

// Opens QMMS.DBF as the register shows it: the active events in month-and-day order. Throws when the data
// folder has no QMMS.DBF (see AnnualEventTableMissing).
void OpenActiveEvents(const std::filesystem::path& dataFolder, xb::Table& events);
bool AnnualEventTableExists(const std::filesystem::path& dataFolder);
// What both windows say when the data folder holds no QMMS.DBF.
std::string AnnualEventTableMissing();
// The number of active events the register counts.
int CountActiveEvents(xb::Table& events);

// Empty when "MM.DD" is a month and day of some year (a solar 02.29, a lunar 02.30 included); otherwise the
// Korean message.
std::string CheckEventMonthDay(std::string_view monthDay, bool lunar = false);

// Saves the register's fields as an active event: appended when `isNew`, else over the current row. The
// message when the month and day are refused (nothing is written), empty when saved. With `asRead` (the row as
// the register showed it) a change writes only what its operator changed over the row as stored now, asks where
// another workstation changed the same field, and refuses a row removed meanwhile (RowGoneError, naming it).
std::string SaveAnnualEvent(xb::Table& events, AnnualEventRecord event, bool isNew, const RowAsRead* asRead = nullptr);
std::string DeleteEventQuestion(const AnnualEventRecord& event);
// How the messages about one event name it: its month and day, calendar and text, with the name and note that
// tell apart the events of one day and text ("01.01 음력 생일 - 홍길동, 큰아들").
std::string EventRowName(const AnnualEventRecord& event);

// The register's search from the first row or the row after the current one; true when it stands on a
// match.
struct EventSearch {
  std::string text;
  bool caseSensitive = false;
  bool anywhere = true;
  bool fromStart = true;
};
bool FindAnnualEvent(xb::Table& events, const EventSearch& search);
// The search's result line for the current row: "05.05 (어린이날)".
std::string FoundEventLine(const AnnualEventRecord& event);
inline constexpr std::string_view kEventNotFound = "해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다.";

// The memo line of an event: its text, "(text)name", or "(text/note)name".
std::string EventLine(const AnnualEventRecord& event);

// The solar and lunar dates one event falls on in `year` (one or two days; none when the month and day do
// not exist that year or cannot be converted).
struct EventDay {
  std::string solar;
  std::string lunar;
};
std::vector<EventDay> EventDaysInYear(const AnnualEventRecord& event, int year);

// Copies every active event into the planner year `year` as the last memo line of its days; the table is
// left on the last day written.
struct CopyResult {
  int copied = 0;      // events written on at least one day
  int passedOver = 0;  // active events with no day in the year
  int withoutDate = 0; // active events with no month and day at all
};
CopyResult CopyAnnualEvents(xb::Table& events, xb::Table& planner, int year);
std::string CopyResultMessage(const CopyResult& result);

}  // namespace books
