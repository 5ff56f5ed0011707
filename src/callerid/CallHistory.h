// The call history beyond the recent-call grid: the newest calls of the older-call table QMCID.DBF and the
// recent-call table QMCIDT.DBF together, the yearly totals, deletion of a date range, the repair of
// duplicate call serials, the check that a row still is the call a window shows, and the re-check of
// callers that were not registered when they called.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "callerid/CallRegistration.h"
#include "callerid/CarrierReception.h"

namespace xb {
class Table;
}

namespace callerid {

// The history lists at most this many calls: the newest ones, older calls first.
inline constexpr std::size_t kHistoryRows = 200000;

// A call of the history and the table it comes from: 'D' QMCID.DBF, 'T' QMCIDT.DBF.
struct HistoryCall {
  CallLogRow row;  // without its memo
  char source = 'T';
};

// The newest `limit` visible calls of both tables, the older-call table's first, each in CIDDATE order.
std::vector<HistoryCall> LoadCallHistory(xb::Table& archive, xb::Table& recent, std::size_t limit = kHistoryRows);

// Counts per month (index 0-11) and slot: 0-30 the days, 31 the month's total.
using YearCounts = std::array<std::array<int, 32>, 12>;
inline constexpr std::size_t kMonthTotal = 31;

struct DatedNumber {
  std::string date;  // "YYYY.MM.DD"
  std::string tele;
};
// The calls of `year` counted from rows in call order: a number that called last as well is not counted
// again; a row of another year, or whose date gives no month 1-12 and day 1-31, counts nowhere.
YearCounts CountYearCalls(int year, const std::vector<DatedNumber>& rows);
int YearTotal(const YearCounts& counts);

// Date and number of the calls of `year`, QMCID.DBF's then QMCIDT.DBF's, each in CIDDATE order.
// `progress` hears the rows read so far and stops the reading when it answers false.
std::vector<DatedNumber> ReadYearCalls(xb::Table& archive, xb::Table& recent, int year,
                                       const std::function<bool(std::size_t read)>& progress = {});

// The report's title of a year and its placeholders: CELL + month + slot (1-9, A-Z) valued "999,999",
// ".HEAD" the title and ".SUM" the year's total.
std::string YearReportTitle(int year);
std::vector<std::pair<std::string, std::string>> YearReportFields(const YearCounts& counts, std::string_view title);

// Empty for a real date "YYYY.MM.DD"; else the message telling what is wrong with it.
std::string CallDateError(std::string_view date, std::string_view label);

struct RangeDeletion {
  int deleted = 0;
  std::string error;  // a date that is not one: nothing deleted
};
// Deletes (each row locked) the visible rows whose CIDDATE lies from `from` to `to`, starting at the first
// row not before `from`, and commits. From after To deletes nothing.
RangeDeletion DeleteCallRange(xb::Table& log, std::string_view from, std::string_view to);

// Serial `serial` with the repair's counter: appended, or replacing the last characters when appending
// would not fit `width`.
std::string RepairedSerial(std::string_view serial, int counter, std::size_t width = 24);
// Gives every row whose CIDSNUM equals its date-time neighbour's before it a serial no row carries yet
// (the counter running over the whole table); the number of rows changed. `letThrough` runs after each row.
int RepairCallSerials(xb::Table& log, const std::function<void()>& letThrough = {});

// Whether record `position` is still there and still carries `serial`: a pack or a deletion elsewhere may
// have given the number to another call. Leaves the table on that record when it is.
bool CallRowHolds(xb::Table& log, std::uint32_t position, std::string_view serial);
inline constexpr const char* kCallRowMovedText =
    "자료의 위치가 바뀌었습니다. 목록을 다시 읽어옵니다.\r\n\r\n다시 한번 선택하여 주십시오.";

// The question before one call is deleted, made of the current row's fields as stored.
std::string CallDeleteQuestion(const xb::Table& log);

// The question before the re-check of unregistered callers.
inline constexpr const char* kRecheckQuestion =
    "고객정보 재확인\r\n\r\n등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다\r\n"
    "처음부터가 아닌 현재위치부터 마지막위치까지 처리됩니다\r\n확실히 진행하겠습니까 ?\r\n\r\n";

// For a row of an unregistered caller (`row.seri` blank) whose number the lookup now finds: the table's
// current record gets the caller, and `row` the texts as stored. False when nothing changed.
bool RecheckCallRow(xb::Table& log, CallLogRow& row, const CallerFinder& find);

// One item of the call-log grid's pop-up menu.
struct CallLogMenuItem {
  const char* name;
  const char* caption;
  const char* shortcut;  // "" for none
  bool separatorAfter;
  bool pausesPoll;  // the network poll is off while the item runs
};
const std::vector<CallLogMenuItem>& CallLogMenuItems();

// The export files' names for a date ("-YY-MM-DD" of it).
std::string HistoryExportName(int year, int month, int day);
std::string CallLogExportName(int year, int month, int day);

}  // namespace callerid
