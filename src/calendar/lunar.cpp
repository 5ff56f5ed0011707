// Lunar conversion through ICU's Korean ("dangi") calendar: a day is taken at noon in Seoul, so that no
// time-zone offset or daylight rule can move it across midnight.
#include "calendar/lunar.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// ICU counts the Korean calendar's years from 2333 BC.
constexpr int kDangiEpochOffset = 2333;

// A bare year, month and day that serves for solar and lunar dates alike; nothing in it tells
// which, so the calendar is known only from the function that made it. ParseYmd fills it from text
// without checking ranges, and YmdText turns it back into text.
struct Ymd {
  int year, month, day;
};

// "YYYY.MM.DD" with digits in the date positions; any separators, as the tables' date routines read them.
std::optional<Ymd> ParseYmd(std::string_view text) {
  // The exact length is checked first because the digits are then read from fixed positions 0, 5
  // and 8.
  if (text.size() != 10) return std::nullopt;
  auto number = [&](size_t from, size_t count) -> std::optional<int> {
    int n = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      n = n * 10 + (text[i] - '0');
    }
    return n;
  };
  // Only the digits are verified here: "2023.99.00" parses, and ConvertDate has to refuse the
  // month and the day.
  auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d) return std::nullopt;
  return Ymd{*y, *m, *d};
}

// Zero padding keeps a four-digit year's date at ten characters, the only length ParseYmd reads
// back.
std::string YmdText(const Ymd& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", d.year, d.month, d.day);
  return buf;
}

// Both pointers are set or both are null, so testing one of them is enough.
struct Calendars {
  std::unique_ptr<icu::Calendar> solar;
  std::unique_ptr<icu::Calendar> lunar;
};

// ICU calendars are costly to build and not shareable between threads: one pair per thread.
Calendars* TheCalendars() {
  // The initialiser runs once per thread, on the first call. A failure is remembered as well: that
  // thread then gets nullptr on every later call without a new attempt.
  thread_local Calendars calendars = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZone> seoul(icu::TimeZone::createTimeZone("Asia/Seoul"));
    Calendars c;
    c.solar = std::make_unique<icu::GregorianCalendar>(*seoul, status);
    c.lunar.reset(icu::Calendar::createInstance(*seoul, icu::Locale("ko_KR@calendar=dangi"), status));
    // ICU can fall back to another calendar type without reporting an error, so the type name is
    // checked as well as the status.
    if (U_FAILURE(status) || !c.lunar || std::string_view(c.lunar->getType()) != "dangi") {
      c.solar.reset();
      c.lunar.reset();
    }
    return c;
  }();
  // The pointer refers to this thread's own pair and must not be handed to another thread.
  return calendars.lunar ? &calendars : nullptr;
}

struct LunarDay {
  Ymd date;
  bool leap;
};

std::optional<LunarDay> SolarToLunar(Calendars& c, const Ymd& s) {
  UErrorCode status = U_ZERO_ERROR;
  // clear() drops the fields left by the previous conversion, since the same object is reused. ICU
  // counts months from 0, hence the month - 1 here and the + 1 when reading.
  c.solar->clear();
  c.solar->set(s.year, s.month - 1, s.day, 12, 0, 0);
  const UDate t = c.solar->getTime(status);
  // Refuses days the month does not have instead of letting ICU roll 2023.02.30 into March.
  if (U_FAILURE(status) || c.solar->get(UCAL_DATE, status) != s.day || c.solar->get(UCAL_MONTH, status) != s.month - 1)
    return std::nullopt;
  c.lunar->setTime(t, status);
  // An extended year of 4357 becomes 2024. The lunar year can lag behind the solar one: solar
  // 2024.01.01 is lunar 2023.11.20.
  LunarDay out{{c.lunar->get(UCAL_EXTENDED_YEAR, status) - kDangiEpochOffset, c.lunar->get(UCAL_MONTH, status) + 1,
                c.lunar->get(UCAL_DATE, status)},
               c.lunar->get(UCAL_IS_LEAP_MONTH, status) != 0};
  if (U_FAILURE(status)) return std::nullopt;
  return out;
}

std::optional<Ymd> LunarToSolar(Calendars& c, const Ymd& l) {
  UErrorCode status = U_ZERO_ERROR;
  // The calendar may still hold fields from an earlier setTime, a leap month flag among them, so
  // it is cleared before the new date is set field by field.
  c.lunar->clear();
  c.lunar->set(UCAL_EXTENDED_YEAR, l.year + kDangiEpochOffset);
  c.lunar->set(UCAL_MONTH, l.month - 1);
  c.lunar->set(UCAL_IS_LEAP_MONTH, 0);
  c.lunar->set(UCAL_DATE, l.day);
  c.lunar->set(UCAL_HOUR_OF_DAY, 12);
  const UDate t = c.lunar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  c.solar->setTime(t, status);
  // The result is copied out before the check below, because SolarToLunar overwrites both
  // calendars.
  Ymd out{c.solar->get(UCAL_EXTENDED_YEAR, status), c.solar->get(UCAL_MONTH, status) + 1,
          c.solar->get(UCAL_DATE, status)};
  if (U_FAILURE(status)) return std::nullopt;
  // ICU quietly rolls a day the lunar month lacks into the next month: only a day that converts back to
  // the same ordinary-month date is the one asked for.
  auto back = SolarToLunar(c, out);
  if (!back || back->leap || back->date.year != l.year || back->date.month != l.month || back->date.day != l.day)
    return std::nullopt;
  return out;
}

// The Hangul and Hanja tables run in parallel: one index must name the same stem or branch in
// both, so their order cannot be changed separately.
constexpr std::array<const char*, 10> kStemsHangul = {"갑", "을", "병", "정", "무", "기", "경", "신", "임", "계"};
constexpr std::array<const char*, 10> kStemsHanja = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr std::array<const char*, 12> kBranchesHangul = {"자", "축", "인", "묘", "진", "사",
                                                         "오", "미", "신", "유", "술", "해"};
constexpr std::array<const char*, 12> kBranchesHanja = {"子", "丑", "寅", "卯", "辰", "巳",
                                                        "午", "未", "申", "酉", "戌", "亥"};
constexpr std::array<const char*, 12> kAnimals = {"쥐", "소", "호랑이", "토끼", "용", "뱀",
                                                  "말", "양", "원숭이", "닭", "개", "돼지"};

// Year 4 starts a cycle, so lunar 1984 gives 1980 % 60 = 0 and lunar 2024 gives 40. Adding the
// period and taking the remainder again keeps the index from going negative for years before 4.
int CycleIndex(int lunarYear, int period) { return ((lunarYear - 4) % period + period) % period; }

}  // namespace

std::string ConvertDate(std::string_view dateText, bool& leap, std::string_view mode) {
  const std::string none(kNoLunarDate);
  auto date = ParseYmd(dateText);
  // The range test covers the input only. A solar day early in 1901 still converts, although its
  // lunar date lies in 1900.
  if (!date || date->year < kFirstLunarYear || date->year > kLastLunarYear || date->month < 1 || date->month > 12 ||
      date->day < 1 || date->day > 31)
    return none;
  Calendars* c = TheCalendars();
  if (!c) return none;
  if (mode == "N") {
    auto lunar = SolarToLunar(*c, *date);
    if (!lunar) return none;
    // `leap` is written only after a successful conversion; on failure the caller's value stays.
    leap = lunar->leap;
    return YmdText(lunar->date);
  }
  // A lunar month has at most 30 days, so a 31st is refused without asking ICU.
  if (date->day > 30) return none;
  auto solar = LunarToSolar(*c, *date);
  return solar ? YmdText(*solar) : none;
}

std::string ShowCalendarFor(std::string_view dateText, bool& leap, std::string_view mode) {
  return ConvertDate(dateText, leap, mode);
}

std::string SexagenaryYearName(int lunarYear) {
  const int k = CycleIndex(lunarYear, 60);
  // For lunar 2024 the index 40 gives stem 0 and branch 4, so the text is "갑진(甲辰)년".
  return std::string(kStemsHangul[k % 10]) + kBranchesHangul[k % 12] + "(" + kStemsHanja[k % 10] +
         kBranchesHanja[k % 12] + ")년";
}

// Since 60 is a multiple of 12, this index equals the branch index of SexagenaryYearName, and
// animal and branch agree.
std::string ZodiacAnimal(int lunarYear) { return kAnimals[CycleIndex(lunarYear, 12)]; }

std::string KanJiText(std::string_view lunarDate) {
  auto date = ParseYmd(lunarDate);
  // "0000.00.00" consists of digits and would parse, so the marker for no date needs its own test.
  if (!date || lunarDate == kNoLunarDate) return {};
  return SexagenaryYearName(date->year) + " / " + ZodiacAnimal(date->year);
}

std::string UmDayText(std::string_view lunarDate, bool leap) {
  auto date = ParseYmd(lunarDate);
  if (!date || lunarDate == kNoLunarDate) return {};
  char year[16];
  // Only the year is calculated, 2024 becoming 4357; month and day are copied from the text with
  // their leading zeros.
  std::snprintf(year, sizeof year, "%04d", date->year + kDangiEpochOffset);
  return std::string(year) + "년 " + std::string(lunarDate.substr(5, 2)) + "월 " + std::string(lunarDate.substr(8, 2)) +
         "일 " + (leap ? "(윤달)" : "(평달)");
}
