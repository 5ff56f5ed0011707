// The demo data set's annual events and planner days: see DemoPlanner.h.
#include "app/setup/DemoPlanner.h"

#include "base/clock.h"
#include "base/openers.h"
#include "books/AnnualEventRecord.h"
#include "books/AnnualEvents.h"
#include "books/DayPlanner.h"
#include "xbase/Table.h"

#include <array>

namespace {

// Writes the annual events, copies them into this year's planner, then plans today, tomorrow and
// the third day from now with the slots of kSlots. The events must be in their table before
// CopyAnnualEvents reads it, and the copy comes before the planned days, so that today's memo can
// be added to what the day already holds. An event's date is month and day in the calendar its
// second value names, solar (양) or lunar (음).
const books::AnnualEventRecord kEvents[] = {
    {"01.01", "양", "신정", "Y", "", ""},           {"03.01", "양", "삼일절", "Y", "", ""},
    {"05.05", "양", "어린이날", "Y", "", ""},       {"06.06", "양", "현충일", "Y", "", ""},
    {"08.15", "양", "광복절", "Y", "", ""},         {"10.03", "양", "개천절", "Y", "", ""},
    {"10.09", "양", "한글날", "Y", "", ""},         {"12.25", "양", "성탄절", "Y", "", ""},
    {"01.01", "음", "설날", "Y", "", ""},           {"04.08", "음", "부처님오신날", "Y", "", ""},
    {"08.15", "음", "추석", "Y", "", ""},           {"05.08", "양", "어버이날", "Y", "", ""},
    {"03.12", "음", "생일", "Y", "김순자", "사장님 모친"}, {"09.20", "양", "창립기념일", "Y", "", "회사"},
};

struct DemoSlot {
  // Days from today; only the offsets listed in WriteDemoPlanner's loop are used.
  int dayOffset;
  const char* time;
  const char* text;
};

const DemoSlot kSlots[] = {
    {0, "09:00", "배차회의"},          {0, "11:30", "거래처 방문 - 대한물류"}, {0, "14:00", "기사 안전교육"},
    {1, "10:00", "차량 정기점검 (82가1234)"}, {1, "16:30", "월말 정산 자료 정리"}, {3, "08:30", "신규 기사 면접"},
};

}  // namespace

void WriteDemoPlanner(const std::filesystem::path& dir) {
  xb::Table events;
  OpenAnnualEventTable(dir, events, false);
  for (const auto& e : kEvents) {
    events.append();
    e.write(events);
    events.post();
  }
  events.commit();

  const clock_::Civil today = clock_::toCivil(clock_::now());
  xb::Table planner;
  books::OpenPlannerDays(dir, planner, today.year);
  books::CopyAnnualEvents(events, planner, today.year);
  for (int offset : {0, 1, 3}) {
    const auto civil = clock_::toCivil(clock_::now() + std::chrono::hours(24 * offset));
    // The planner was opened for this year alone: on 30 December the third day falls in January
    // and is left out.
    if (civil.year != today.year) continue;
    books::AddPlannerDay(planner, today.year, std::to_string(civil.month), std::to_string(civil.day));
    std::array<books::PlannerSlot, books::kSlotCount> daySlots;
    for (auto& s : daySlots) s.time = std::string(books::kEmptySlotTime);
    int n = 0;
    // Packs the day's entries from the first slot on, in kSlots order; a day may not have more
    // than kSlotCount of them.
    for (const DemoSlot& s : kSlots)
      if (s.dayOffset == offset) daySlots[n++] = {s.time, s.text};
    books::SaveSlots(planner, daySlots);
    if (offset == 0)
      books::SaveMemo(planner, books::MergeEventLine(planner.getMemo("MEMO1"), "주간 배차실적 보고서 제출"));
  }
}
