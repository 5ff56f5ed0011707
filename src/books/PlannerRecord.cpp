// The planner day's row as a record: see PlannerRecord.h.
#include "books/PlannerRecord.h"

#include "base/textwidth.h"
#include "books/DayPlanner.h"
#include "xbase/Table.h"

#include <cstdio>

namespace books {

namespace {
// Moves one planner day between a table row and a typed record: read fills the record, write puts
// all its fields back, and writeSlots and writeSlotTexts do parts of that. Slot fields are reached
// by names built here from a letter and a two-digit number, so slot 7 is H07 and T07 and sits at
// daySlots[6]. saveRule describes the same fields for the merge on save, and PlannerDayAsRead
// pairs the raw row with its record for later comparison.
std::string slotField(char letter, int slot) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%c%02d", letter, slot);
  return buf;
}
}  // namespace

std::string PlannerDayRecord::timeField(int slot) { return slotField('H', slot); }
std::string PlannerDayRecord::textField(int slot) { return slotField('T', slot); }

// Only digits count: "", ":" and "  :  " are empty, while "9 :  " is not.
bool IsEmptySlotTime(std::string_view time) { return time.find_first_of("0123456789") == std::string_view::npos; }

PlannerDayRecord PlannerDayRecord::read(const xb::Table& t) {
  PlannerDayRecord r;
  r.date = t.getString(kDate);
  r.lunar = t.getString(kLunar);
  r.summary = t.getString(kSummary);
  r.memo = t.getMemo(kMemo);
  for (int i = 1; i <= kSlotCount; ++i) {
    PlannerSlot& s = r.daySlots[i - 1];
    s.time = t.getString(timeField(i));
    // One form for all empty times, since PlannerSlot's == compares the strings exactly and would
    // see differing blanks as a change.
    if (IsEmptySlotTime(s.time)) s.time = std::string(kEmptySlotTime);
    s.text = t.getString(textField(i));
  }
  return r;
}

void PlannerDayRecord::writeSlots(xb::Table& t) const {
  for (int i = 1; i <= kSlotCount; ++i) {
    const PlannerSlot& s = daySlots[i - 1];
    t.setString(timeField(i), IsEmptySlotTime(s.time) ? kEmptySlotTime : std::string_view(s.time));
  }
  writeSlotTexts(t);
}

void PlannerDayRecord::writeSlotTexts(xb::Table& t) const {
  for (int i = 1; i <= kSlotCount; ++i) t.setString(textField(i), daySlots[i - 1].text);
}

void PlannerDayRecord::write(xb::Table& t) const {
  t.setString(kDate, date);
  t.setString(kLunar, lunar);
  t.setString(kSummary, summary);
  t.setMemo(kMemo, memo);
  writeSlots(t);
}

const RowSaveRule& PlannerDayRecord::saveRule() {
  static const RowSaveRule rule = [] {
    RowSaveRule r{"일자", {{kMemo, "메모"}}, {}, {kDate}, {kSummary}, {}};
    char caption[16];
    for (int i = 1; i <= kSlotCount; ++i) {
      std::snprintf(caption, sizeof caption, "%02d", i);
      r.captions.emplace_back(timeField(i), std::string("시간") + caption);
      r.captions.emplace_back(textField(i), std::string("일정") + caption);
    }
    // The summary is the memo's: rebuilt from the memo the merge keeps.
    r.rederive = [](xb::Table& t) { t.setString(kSummary, MemoSummary(t.getMemo(kMemo))); };
    return r;
  }();
  return rule;
}

PlannerDayAsRead PlannerDayAsRead::of(const xb::Table& t) {
  PlannerDayAsRead r;
  r.row = RowAsRead::of(t);
  // A day without a row keeps the default record, whose slot times are "" and not the mask.
  if (!r.row.empty()) r.day = PlannerDayRecord::read(t);
  return r;
}

bool SameSlot(const PlannerSlot& shown, const PlannerSlot& read) {
  // With only one side empty the times differ either way: shown "09:00" against a read mask falls
  // to the string comparison and fails there.
  const bool timesAlike = IsEmptySlotTime(shown.time) ? IsEmptySlotTime(read.time) : shown.time == read.time;
  return timesAlike && TrimBlanks(shown.text) == TrimBlanks(read.text);
}

}  // namespace books
