// One day of a planner year TIME/QM<yyyy>.DBF: its field names and the day as a typed record, with the one
// read and write through the table engine.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/rowsave.h"

namespace xb {
class Table;
}

namespace books {

inline constexpr int kSlotCount = 30;
// What an empty slot's time holds on disk: the time box's mask without digits.
inline constexpr std::string_view kEmptySlotTime = "  :  ";
// STR1's width: the memo summary is cut there.
inline constexpr int kMemoSummaryWidth = 46;

struct PlannerSlot {
  std::string time;  // "HH:MM", or kEmptySlotTime
  std::string text;
  bool operator==(const PlannerSlot&) const = default;
};

struct PlannerDayRecord {
  static constexpr const char* kDate = "DATE";
  static constexpr const char* kLunar = "LUNAR";
  static constexpr const char* kSummary = "STR1";
  static constexpr const char* kMemo = "MEMO1";
  static std::string timeField(int slot);  // "H01".."H30", slot 1-based
  static std::string textField(int slot);  // "T01".."T30"

  std::string date;     // "YYYY.MM.DD"
  std::string lunar;    // "YYYY.MM.DD"
  std::string summary;  // STR1
  std::string memo;     // MEMO1
  std::array<PlannerSlot, kSlotCount> daySlots;

  // A slot time without any digit reads as kEmptySlotTime, however many of its blanks the field kept.
  static PlannerDayRecord read(const xb::Table& planner);
  // Every field into the row being edited or appended; the caller posts.
  void write(xb::Table& planner) const;
  void writeSlots(xb::Table& planner) const;
  void writeSlotTexts(xb::Table& planner) const;
  // How a day's save writes over the stored row: the date says which day it is, the summary follows the memo.
  static const RowSaveRule& saveRule();
};

// A day as a window shows it, from the moment it shows it: the row a save is written over, and the record a
// slot or memo is compared with to know whether its operator changed it.
struct PlannerDayAsRead {
  RowAsRead row;
  PlannerDayRecord day;

  bool empty() const { return row.empty(); }
  // The data set's current day (empty when it has none).
  static PlannerDayAsRead of(const xb::Table& planner);
};

// Whether a slot on the screen is the slot as read: times alike when both are empty, texts without their
// surrounding blanks.
bool SameSlot(const PlannerSlot& shown, const PlannerSlot& read);

bool IsEmptySlotTime(std::string_view time);

}  // namespace books
