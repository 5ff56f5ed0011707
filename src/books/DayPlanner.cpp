// The day planner's rules: see DayPlanner.h.
#include "books/DayPlanner.h"

#include "base/dates.h"
#include "base/numberinglock.h"
#include "base/openers.h"
#include "base/textwidth.h"
#include "calendar/lunar.h"
#include "xbase/Table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace books {

namespace {

const char* const kPlannerDaysBusy =
    "다른 컴퓨터에서 같은 해의 일정에 일자를 추가하고 있습니다.\r\r잠시 후 다시 작업바랍니다.";

int daysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A whole number typed in a box (blanks around it allowed); std::nullopt for a blank or anything else.
std::optional<int> numberOf(std::string_view text) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

bool sameLine(std::string_view a, std::string_view b) {
  const std::string x = TrimBlanks(a), y = TrimBlanks(b);
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](unsigned char p, unsigned char q) {
    return std::tolower(p) == std::tolower(q);
  });
}

// One write of the current row: lock, fields, unlock, commit.
template <class Fill>
void writeCurrent(xb::Table& planner, Fill fill) {
  planner.edit();
  fill();
  planner.post();
  planner.commit();
}

}  // namespace

BulkWrites::BulkWrites(xb::Table& table) : table_(table), level_(static_cast<int>(table.commitLevel())) {
  table_.setCommitLevel(xb::CommitLevel::Normal);
}

BulkWrites::~BulkWrites() {
  try {
    table_.setCommitLevel(static_cast<xb::CommitLevel>(level_));
    table_.commit();
  } catch (...) {
    // The walk's own error, if any, is the one to report.
  }
}

void OpenPlannerDays(const std::filesystem::path& dataFolder, xb::Table& planner, int year) {
  OpenPlannerYear(dataFolder, planner, true, year);
  planner.setIndexOrder(PlannerDayRecord::kDate);
}

std::optional<std::string> DayText(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month))
    return std::nullopt;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", year, month, day);
  return std::string(buf);
}

bool IsRealDate(std::string_view d) {
  if (d.size() != 10 || d[4] != '.' || d[7] != '.') return false;
  const auto y = numberOf(d.substr(0, 4)), m = numberOf(d.substr(5, 2)), day = numberOf(d.substr(8, 2));
  return y && m && day && DayText(*y, *m, *day).value_or("") == d;
}

std::string LunarDateOf(std::string_view solarDate) {
  bool leap = false;
  return ShowCalendarFor(solarDate, leap, "N");
}

void OrderSlots(std::array<PlannerSlot, kSlotCount>& daySlots) {
  std::stable_sort(daySlots.begin(), daySlots.end(), [](const PlannerSlot& a, const PlannerSlot& b) {
    const bool ea = IsEmptySlotTime(a.time), eb = IsEmptySlotTime(b.time);
    if (ea != eb) return eb;
    return !ea && a.time < b.time;
  });
}

int SlotOfTime(const std::array<PlannerSlot, kSlotCount>& daySlots, std::string_view time) {
  for (int i = 0; i < kSlotCount; ++i)
    if (daySlots[i].time == time) return i + 1;
  return 0;
}

namespace {
std::vector<std::string> memoLines(std::string_view memo) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= memo.size()) {
    const std::size_t lf = memo.find('\n', from);
    std::string_view line = memo.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (lf == std::string_view::npos) break;
    from = lf + 1;
  }
  return lines;
}
}  // namespace

std::string MemoSummary(std::string_view memo) {
  return TrimBlanksRight(CutText(MemoToText(memoLines(memo), 0), kMemoSummaryWidth));
}

std::string MergeEventLine(std::string_view memo, std::string_view line) {
  std::vector<std::string> kept;
  for (std::string& l : memoLines(memo))
    if (!sameLine(l, line)) kept.push_back(std::move(l));
  while (!kept.empty() && IsBlank(kept.back())) kept.pop_back();
  std::string out;
  for (const std::string& l : kept) out += l + "\r\n";
  return out + std::string(line);
}

namespace {

bool isFreeSlot(const PlannerSlot& slot) { return IsEmptySlotTime(slot.time) && IsBlank(slot.text); }

// The slots that differ from the day as read, written over the day as stored now; with `times` false only
// their texts. A time typed into a slot that was free here but that another workstation has filled meanwhile is
// a second appointment, not a change of the other's: it takes a slot free on both, and nothing is asked.
void saveChangedSlots(xb::Table& planner, const std::array<PlannerSlot, kSlotCount>& daySlots,
                      const PlannerDayAsRead& asRead, bool times) {
  SaveOverStored(planner, asRead.row, PlannerDayRecord::saveRule(), asRead.day.date, [&](xb::Table& t) {
    const PlannerDayRecord stored = PlannerDayRecord::read(t);
    std::array<bool, kSlotCount> used{};
    for (int i = 0; i < kSlotCount; ++i)
      used[i] = !isFreeSlot(stored.daySlots[i]) || !isFreeSlot(asRead.day.daySlots[i]) ||
                !SameSlot(daySlots[i], asRead.day.daySlots[i]);
    for (int i = 0; i < kSlotCount; ++i) {
      const PlannerSlot& mine = daySlots[i];
      const PlannerSlot& read = asRead.day.daySlots[i];
      if (SameSlot(mine, read)) continue;
      int at = i;
      if (times && isFreeSlot(read) && !isFreeSlot(stored.daySlots[i])) {
        const auto free = std::find(used.begin(), used.end(), false);
        if (free != used.end()) {
          at = static_cast<int>(free - used.begin());
          *free = true;
        }
      }
      const PlannerSlot& was = asRead.day.daySlots[at];
      if (times && (at != i || !SameSlot({mine.time, {}}, {was.time, {}})))
        t.setString(PlannerDayRecord::timeField(at + 1),
                    IsEmptySlotTime(mine.time) ? kEmptySlotTime : std::string_view(mine.time));
      if (at != i || !SameSlot({{}, mine.text}, {{}, was.text}))
        t.setString(PlannerDayRecord::textField(at + 1), mine.text);
    }
  });
  planner.commit();
}

// The stored day's slots put in time order again after a merge, read and written under the row's lock.
void orderStoredSlots(xb::Table& planner, std::uint32_t recno) {
  if (!planner.go(recno)) return;
  planner.edit();
  PlannerDayRecord day = PlannerDayRecord::read(planner);
  const auto before = day.daySlots;
  OrderSlots(day.daySlots);
  if (day.daySlots == before) {
    planner.cancel();
    return;
  }
  try {
    day.writeSlots(planner);
    planner.post();
  } catch (...) {
    planner.cancel();
    throw;
  }
  planner.commit();
}

}  // namespace

void SaveSlots(xb::Table& planner, std::array<PlannerSlot, kSlotCount> daySlots, const PlannerDayAsRead* asRead) {
  if (asRead && !asRead->empty()) {
    // The slots as the operator left them, merged over the stored day, then the day ordered: ordering first
    // would move slots the other workstation may have filled meanwhile.
    saveChangedSlots(planner, daySlots, *asRead, true);
    orderStoredSlots(planner, asRead->row.recno);
    return;
  }
  OrderSlots(daySlots);
  PlannerDayRecord day;
  day.daySlots = daySlots;
  writeCurrent(planner, [&] { day.writeSlots(planner); });
}

void SaveSlotTexts(xb::Table& planner, const std::array<PlannerSlot, kSlotCount>& daySlots,
                   const PlannerDayAsRead* asRead) {
  if (asRead && !asRead->empty()) return saveChangedSlots(planner, daySlots, *asRead, false);
  PlannerDayRecord day;
  day.daySlots = daySlots;
  writeCurrent(planner, [&] { day.writeSlotTexts(planner); });
}

void SaveMemo(xb::Table& planner, std::string_view memo, const PlannerDayAsRead* asRead) {
  if (asRead && !asRead->empty()) {
    // The summary follows the memo the merge keeps.
    SaveOverStored(planner, asRead->row, PlannerDayRecord::saveRule(), asRead->day.date, [&](xb::Table& t) {
      if (memo != asRead->day.memo) t.setMemo(PlannerDayRecord::kMemo, memo);
    });
    planner.commit();
    return;
  }
  writeCurrent(planner, [&] {
    planner.setString(PlannerDayRecord::kSummary, MemoSummary(memo));
    planner.setMemo(PlannerDayRecord::kMemo, memo);
  });
}

namespace {

// Stands on the first row of `date` that is not removed; false when the year holds none.
bool seekLiveDay(xb::Table& planner, std::string_view date) {
  if (!planner.seek(date)) return false;
  for (; !planner.eof() && planner.getString(PlannerDayRecord::kDate) == date; planner.next())
    if (!planner.isDeleted()) return true;
  return false;
}

}  // namespace

bool GotoOrAppendDay(xb::Table& planner, std::string_view date, std::string_view lunar) {
  // The test and the append are one step under the year's lock: workstations adding the same day at once store
  // it once, and the one that comes second stands on the row the first added.
  numbering::NumberingLock lock(planner.path(), planner.lockWait(), std::string(kPlannerDaysBusy));
  planner.refresh();
  if (seekLiveDay(planner, date)) return false;
  PlannerDayRecord day;
  day.date = std::string(date);
  day.lunar = std::string(lunar);
  for (PlannerSlot& s : day.daySlots) s.time = std::string(kEmptySlotTime);
  planner.append();
  try {
    day.write(planner);
    planner.post();
  } catch (...) {
    planner.cancel();
    throw;
  }
  planner.commit();
  return true;
}

std::string AddDayRefusal(int year, std::string_view monthText, std::string_view dayText, bool& monthAtFault) {
  const auto m = numberOf(monthText), d = numberOf(dayText);
  monthAtFault = !m || *m < 1 || *m > 12;
  if (m && d && DayText(year, *m, *d)) return {};
  return std::to_string(year) + "년에는 " + TrimBlanks(monthText) + "월 " + TrimBlanks(dayText) +
         "일이 없습니다.\r\r월과 일을 확인 후 다시 입력바랍니다.";
}

AddDayResult AddPlannerDay(xb::Table& planner, int year, std::string_view monthText, std::string_view dayText) {
  bool monthAtFault = false;
  if (std::string refusal = AddDayRefusal(year, monthText, dayText, monthAtFault); !refusal.empty())
    return {AddDayResult::Kind::Refused, {}, refusal};
  const auto date = DayText(year, *numberOf(monthText), *numberOf(dayText));
  if (!GotoOrAppendDay(planner, *date, LunarDateOf(*date))) return {AddDayResult::Kind::Existing, *date, {}};
  return {AddDayResult::Kind::Added, *date, {}};
}

bool DeletePlannerDay(xb::Table& planner) {
  if (planner.recNo() == 0 || planner.eof()) {
    planner.first();
    if (planner.eof()) return false;
  }
  planner.remove();
  planner.commit();
  return true;
}

std::string DeleteDayQuestion(std::string_view date) {
  return std::string(date) + "\r\r자료를 삭제하면 오늘의 행사와 메모등 관련자료가\r모두 사라지게 됩니다.\r\r확실히 삭제하겠습니까 ?";
}

MonthlyDays MonthlyEventDays(int year, std::string_view dayText) {
  MonthlyDays r;
  const auto day = numberOf(dayText);
  if (!day || *day < 1) {
    r.message = "행사일자를 1일부터 31일까지의 숫자로 입력바랍니다.\r매월 말일은 '32'로 입력합니다.";
    return r;
  }
  for (int m = 1; m <= 12; ++m) {
    const int last = daysIn(year, m);
    if (*day >= 32) r.dates.push_back(*DayText(year, m, last));
    else if (*day <= last) r.dates.push_back(*DayText(year, m, *day));
  }
  return r;
}

std::string AddMonthlyEvent(xb::Table& planner, int year, std::string_view dayText, std::string_view eventText) {
  const std::string text = TrimBlanks(eventText);
  if (text.empty()) return "행사내용을 입력바랍니다.";
  const MonthlyDays days = MonthlyEventDays(year, dayText);
  if (!days.message.empty()) return days.message;
  BulkWrites bulk(planner);
  for (const std::string& date : days.dates) AddEventLine(planner, date, LunarDateOf(date), text);
  return {};
}

void AddEventLine(xb::Table& planner, std::string_view date, std::string_view lunar, std::string_view line) {
  // Another workstation may remove the day between the append and the row's lock: the day is then added again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    GotoOrAppendDay(planner, date, lunar);
    // The memo is read under the row's lock and written with the line added, so a line another workstation
    // wrote meanwhile stays.
    planner.edit();
    try {
      if (planner.isDeleted()) {
        planner.cancel();
        continue;
      }
      const std::string memo = planner.getMemo(PlannerDayRecord::kMemo);
      const std::string merged = MergeEventLine(memo, line);
      if (merged == memo) {
        planner.cancel();
        return;
      }
      planner.setString(PlannerDayRecord::kSummary, MemoSummary(merged));
      planner.setMemo(PlannerDayRecord::kMemo, merged);
      planner.post();
    } catch (...) {
      planner.cancel();
      throw;
    }
    planner.commit();
    return;
  }
  throw RowGoneError(RowGoneMessage("일자", date));
}

void RecomputeLunarDates(xb::Table& planner) {
  BulkWrites bulk(planner);
  for (planner.first(); !planner.eof(); planner.next()) {
    const std::string lunar = LunarDateOf(planner.getString(PlannerDayRecord::kDate));
    if (planner.getString(PlannerDayRecord::kLunar) == lunar) continue;
    writeCurrent(planner, [&] { planner.setString(PlannerDayRecord::kLunar, lunar); });
  }
}

std::vector<sheet::TableColumn> PlannerExportColumns() {
  std::vector<sheet::TableColumn> c = {{"DATE", "양력일자"}, {"LUNAR", "음력일자"}, {"STR1", "중요행사"},
                                       {"MEMO1", "메모내용"}};
  char caption[16];
  for (int i = 1; i <= kSlotCount; ++i) {
    std::snprintf(caption, sizeof caption, "%02d", i);
    // A slot's time is computed: an empty slot's stored "  :  " is exported as an empty cell, not ":".
    c.push_back({std::string("UDF-") + caption, std::string("시간") + caption});
    c.push_back({PlannerDayRecord::textField(i), std::string("일정") + caption});
  }
  return c;
}

sheet::UserCell PlannerExportCell() {
  return [](int slot, xb::Table& planner, std::string& value) {
    value.clear();
    if (slot < 1 || slot > kSlotCount) return;
    const std::string time = planner.getString(PlannerDayRecord::timeField(slot));
    if (!IsEmptySlotTime(time)) value = time;
  };
}

}  // namespace books
