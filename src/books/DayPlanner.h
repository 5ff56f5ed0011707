// The day planner's rules over one planner year (TIME/QM<yyyy>.DBF): slot order, the memo and its summary,
// adding and deleting days, the monthly event, the lunar recomputation, and the event line that the monthly
// event and the copy of the annual events write into a day's memo.
#pragma once

#include "books/PlannerRecord.h"
#include "sheets/sheettable.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xb {
class Table;
}

namespace books {

// For a walk that writes many days: the table commits at the normal level meanwhile and syncs what was
// written once, at its own level, when the walk ends (however it ends).
class BulkWrites {
public:
  explicit BulkWrites(xb::Table& table);
  ~BulkWrites();
  BulkWrites(const BulkWrites&) = delete;
  BulkWrites& operator=(const BulkWrites&) = delete;

private:
  xb::Table& table_;
  int level_;
};

// Opens the year's table (creating TIME\ and the table when missing) in DATE order.
void OpenPlannerDays(const std::filesystem::path& dataFolder, xb::Table& planner, int year);

// "YYYY.MM.DD" for a real day, std::nullopt for any other numbers.
std::optional<std::string> DayText(int year, int month, int day);
bool IsRealDate(std::string_view dateText);
// The lunar date of a solar "YYYY.MM.DD" as the planner stores it ("0000.00.00" outside the calendar).
std::string LunarDateOf(std::string_view solarDate);

// Filled daySlots in ascending time order, the empty ones after them; equal times keep their order.
void OrderSlots(std::array<PlannerSlot, kSlotCount>& daySlots);
// The slot (1-based) whose time is `time` after ordering, 0 when none is.
int SlotOfTime(const std::array<PlannerSlot, kSlotCount>& daySlots, std::string_view time);

// STR1 for a memo: its trimmed non-empty lines joined with ",", cut to the field's width at a character
// boundary.
std::string MemoSummary(std::string_view memo);

// The memo with `line` as its last line: every memo line equal to it (blanks trimmed, ASCII case ignored)
// goes, every other line stays as it was.
std::string MergeEventLine(std::string_view memo, std::string_view line);

// Writes the current day's daySlots (ordered first) or only their texts, the memo with its summary.
// With `asRead` (the day as the window shows it) only the slots and the memo that differ from it are written,
// over the day as stored now: a slot or memo another workstation changed too is asked about, and a day removed
// meanwhile is refused (RowGoneError, naming it).
void SaveSlots(xb::Table& planner, std::array<PlannerSlot, kSlotCount> daySlots,
               const PlannerDayAsRead* asRead = nullptr);
void SaveSlotTexts(xb::Table& planner, const std::array<PlannerSlot, kSlotCount>& daySlots,
                   const PlannerDayAsRead* asRead = nullptr);
void SaveMemo(xb::Table& planner, std::string_view memo, const PlannerDayAsRead* asRead = nullptr);

// Adding a day: month and day as typed. A day already in the year is not added again: the table stands on
// it. An impossible date is refused with `message`.
struct AddDayResult {
  enum class Kind { Added, Existing, Refused } kind;
  std::string date;
  std::string message;
};
AddDayResult AddPlannerDay(xb::Table& planner, int year, std::string_view monthText, std::string_view dayText);
// Why the year has no such day (the message AddPlannerDay refuses with), and whether the month is at fault
// rather than the day; empty for a day of the year.
std::string AddDayRefusal(int year, std::string_view monthText, std::string_view dayText, bool& monthAtFault);

// Stands on the day `date`, appending it with its lunar date when the year does not hold it yet (true then).
// The look and the append are one step under the year's lock (numbering::NumberingLockError when another
// workstation keeps it beyond the table's lock wait), so a day is stored once however many add it at once.
bool GotoOrAppendDay(xb::Table& planner, std::string_view date, std::string_view lunar);

// The current day removed (with its daySlots and memo). False in an empty year.
bool DeletePlannerDay(xb::Table& planner);
// The question asked before a day is removed.
std::string DeleteDayQuestion(std::string_view date);

// The days of `year` a monthly event with the day as typed falls on: 1-31 that day of each month that has
// it, 32 and above the last day of each month. 0 or a blank is refused: `message` says why.
struct MonthlyDays {
  std::vector<std::string> dates;
  std::string message;
};
MonthlyDays MonthlyEventDays(int year, std::string_view dayText);
// Writes the event text as the last memo line of each of those days (adding the days missing); the
// message when refused, empty when done.
std::string AddMonthlyEvent(xb::Table& planner, int year, std::string_view dayText, std::string_view eventText);

// Writes `line` as the last memo line of the day `date` (appended with `lunar` when missing). The memo is read
// and written under the row's lock: lines other workstations add to the day at the same time all stay.
void AddEventLine(xb::Table& planner, std::string_view date, std::string_view lunar, std::string_view line);

// Every day's lunar date computed again from its solar date.
void RecomputeLunarDates(xb::Table& planner);

// The planner year's 64 (field, caption) pairs for the spreadsheet export.
std::vector<sheet::TableColumn> PlannerExportColumns();
// The export's slot times ("UDF-01" .. "UDF-30"): the slot's time, an empty slot an empty cell.
sheet::UserCell PlannerExportCell();

}  // namespace books
