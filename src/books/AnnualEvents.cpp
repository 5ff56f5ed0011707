// The annual events' rules: see AnnualEvents.h.
#include "books/AnnualEvents.h"

#include "base/openers.h"
#include "base/textwidth.h"
#include "books/DayPlanner.h"
#include "calendar/lunar.h"
#include "xbase/Table.h"

#include <algorithm>
#include <cctype>

namespace books {

namespace fs = std::filesystem;

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which the
// bytes of Korean text can be where char is signed.
std::string upperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Asks for the day in the ordinary month, not the leap one, and drops whatever the call leaves in
// leap. EventDaysInYear checks the answer with IsRealDate before using it.
std::string solarOfLunar(std::string_view lunar) {
  bool leap = false;
  return ShowCalendarFor(lunar, leap, "R");
}

}  // namespace

// The error_code overload keeps a file system error from throwing; such a folder then counts as
// having no table.
bool AnnualEventTableExists(const fs::path& dataFolder) {
  std::error_code ec;
  return fs::exists(dataFolder / kAnnualEventFile, ec);
}

std::string AnnualEventTableMissing() {
  return "자료폴더에 연중행사 자료(QMMS.DBF)가 없습니다.\r\r설치 프로그램으로 자료폴더를 점검 후 다시 작업바랍니다.";
}

// Checks for the file before opening it, so the operator gets the Korean message. The order and
// filter are set before first(), which then lands on the first active event by month and day.
void OpenActiveEvents(const fs::path& dataFolder, xb::Table& events) {
  if (!AnnualEventTableExists(dataFolder)) throw std::runtime_error(AnnualEventTableMissing());
  OpenAnnualEventTable(dataFolder, events, true);
  events.setIndexOrder(kAnnualEventOrder);
  events.setFilter(kActiveEventsFilter);
  events.first();
}

int CountActiveEvents(xb::Table& events) { return static_cast<int>(events.count()); }

namespace {
// True for an empty text too, and for one holding only blanks and a dot, which counts as no date
// entered.
bool holdsNoDigit(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}
}  // namespace

// Tells a missing date from an impossible one, each with its own message. The month and day need
// two digits each: "5.5" is refused for its length. "02.30" passes as lunar, but as solar it is
// tried as "2024.02.30" and refused.
std::string CheckEventMonthDay(std::string_view monthDay, bool lunar) {
  const std::string md = TrimBlanks(monthDay);
  if (holdsNoDigit(md)) return "기념일자가 없습니다.\r\r행사의 월.일(예: 05.05)을 입력바랍니다.";
  const bool shaped = md.size() == 5 && md[2] == '.' &&
                      std::all_of(md.begin(), md.end(), [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
  // 2024 is a leap year: every solar month and day of any year is a day of it. A lunar month has 29 or 30
  // days, the year deciding which: with no year, any day up to the 30th is a day of some year.
  if (shaped && !lunar && IsRealDate("2024." + md)) return {};
  if (shaped && lunar) {
    const int month = std::stoi(md.substr(0, 2)), day = std::stoi(md.substr(3, 2));
    if (month >= 1 && month <= 12 && day >= 1 && day <= 30) return {};
  }
  return "기념일자 \"" + md + "\"는 있을 수 없는 날짜입니다.\r\r월.일(예: 05.05)로 다시 입력바랍니다.";
}

std::string SaveAnnualEvent(xb::Table& events, AnnualEventRecord event, bool isNew, const RowAsRead* asRead) {
  // A blank calendar mark is a lunar day, as the planner copies it.
  std::string message = CheckEventMonthDay(event.monthDay, !event.isSolar());
  // Returned before the table is touched, so a refused date leaves the current row as it was.
  if (!message.empty()) return message;
  event.monthDay = TrimBlanks(event.monthDay);
  event.active = "Y";
  // Only a change that comes with the row as read is merged. Without it, the code below writes all
  // event fields over the current row, so the caller must already stand on the right one.
  if (!isNew && asRead && !asRead->empty()) {
    // Rebuilds the event as the register showed it, so that messages name it by what the operator
    // saw and not by what was just typed. The active mark is left out, as EventRowName does not
    // use it.
    AnnualEventRecord shown;
    for (auto [field, value] : {std::pair{AnnualEventRecord::kMonthDay, &shown.monthDay},
                                {AnnualEventRecord::kCalendar, &shown.calendar}, {AnnualEventRecord::kText, &shown.text},
                                {AnnualEventRecord::kName, &shown.name}, {AnnualEventRecord::kNote, &shown.note}})
      *value = TextAsRead(events, *asRead, field);
    const std::string name = EventRowName(shown);
    SaveOverStored(events, *asRead, AnnualEventRecord::saveRule(), name, [&](xb::Table& t) { event.write(t); });
    events.commit();
    return {};
  }
  if (isNew) events.append();
  else events.edit();
  event.write(events);
  events.post();
  events.commit();
  return {};
}

// Blank parts are skipped with their separators: an event with a name but no text reads "01.01 음력
// - 홍길동". A mark that is neither solar nor lunar is named as unknown here, although the date rules
// handle it as lunar.
std::string EventRowName(const AnnualEventRecord& e) {
  std::string name = TrimBlanks(e.monthDay);
  const std::string calendar = TrimBlanks(e.calendar);
  name += calendar == kSolarMark ? " 양력" : calendar == kLunarMark ? " 음력" : " 양/음 모름";
  if (!IsBlank(e.text)) name += " " + TrimBlanks(e.text);
  std::string who;
  for (const std::string* part : {&e.name, &e.note})
    if (!IsBlank(*part)) who += (who.empty() ? "" : ", ") + TrimBlanks(*part);
  if (!who.empty()) name += " - " + who;
  return name;
}

std::string DeleteEventQuestion(const AnnualEventRecord& event) {
  return event.monthDay + " " + event.text + "\r\r 확실히 삭제하겠습니까 ?";
}

bool FindAnnualEvent(xb::Table& events, const EventSearch& search) {
  std::string wanted = TrimBlanks(search.text);
  if (!search.caseSensitive) wanted = upperAscii(wanted);
  // Continuing steps off the current row first; otherwise a repeated search would stop on the same
  // match again.
  if (search.fromStart) events.first();
  else events.next();
  // An empty text is no hit: a search for nothing runs to the end and says it found nothing.
  if (wanted.empty()) {
    while (!events.eof()) events.next();
    return false;
  }
  // Leaves the table on the matching row, where the caller can read it, or at the end when nothing
  // matches.
  for (; !events.eof(); events.next()) {
    const AnnualEventRecord e = AnnualEventRecord::read(events);
    // The fields are joined without a separator, so an anywhere search can match across two of
    // them. Without anywhere, the wanted text must equal the whole joined text, not a single
    // field.
    std::string candidate = TrimBlanks(e.monthDay + e.text + e.name + e.note);
    if (!search.caseSensitive) candidate = upperAscii(candidate);
    if (search.anywhere ? candidate.find(wanted) != std::string::npos : candidate == wanted) return true;
  }
  return false;
}

std::string FoundEventLine(const AnnualEventRecord& e) {
  return TrimBlanks(e.monthDay) + " (" + TrimBlanks(e.text) + ")";
}

// The note appears only beside a name: an event with a note but no name gives its text alone.
std::string EventLine(const AnnualEventRecord& e) {
  const std::string text = TrimBlanks(e.text);
  if (IsBlank(e.name)) return text;
  if (IsBlank(e.note)) return "(" + text + ")" + TrimBlanks(e.name);
  return "(" + text + "/" + TrimBlanks(e.note) + ")" + TrimBlanks(e.name);
}

// A solar event has at most one day, and none when the date is missing from that year, as 02.29 is
// in 2023. A lunar event can have two: 12.01 falls in 2024 on both 2024.01.11 (lunar year 2023)
// and 2024.12.31 (lunar year 2024).
std::vector<EventDay> EventDaysInYear(const AnnualEventRecord& event, int year) {
  std::vector<EventDay> days;
  const std::string md = TrimBlanks(event.monthDay);
  const std::string y = std::to_string(year), before = std::to_string(year - 1);
  auto inYear = [&](const std::string& solar) { return IsRealDate(solar) && solar.compare(0, 4, y) == 0; };
  if (event.isSolar()) {
    const std::string solar = y + "." + md;
    if (!IsRealDate(solar)) return days;
    const std::string lunar = LunarDateOf(solar);
    // A solar day without a lunar date is left out, as each EventDay carries both.
    if (lunar != kNoLunarDate) days.push_back({solar, lunar});
    return days;
  }
  // A lunar day of the lunar year Y may fall in the next solar year; the same day of the lunar year Y-1
  // may fall early in Y. Both are days of Y.
  for (const std::string& lunarYear : {y, before}) {
    const std::string lunar = lunarYear + "." + md;
    const std::string solar = solarOfLunar(lunar);
    if (!inYear(solar)) continue;
    if (std::none_of(days.begin(), days.end(), [&](const EventDay& d) { return d.solar == solar; }))
      days.push_back({solar, lunar});
  }
  // The loop tries the later lunar year first, so the days can come out reversed. Comparing as
  // text is enough for zero-padded year.month.day dates.
  std::sort(days.begin(), days.end(), [](const EventDay& a, const EventDay& b) { return a.solar < b.solar; });
  return days;
}

// Each active event raises exactly one of the three counters. The planner is written only for
// events that have a day in the year.
CopyResult CopyAnnualEvents(xb::Table& events, xb::Table& planner, int year) {
  CopyResult result;
  BulkWrites bulk(planner);
  for (events.first(); !events.eof(); events.next()) {
    const AnnualEventRecord event = AnnualEventRecord::read(events);
    // Checked on each row, so the copy does not depend on the caller having set the active filter.
    if (!event.isActive()) continue;
    // Tested before the days are worked out; otherwise an event with no date would be counted as
    // passed over.
    if (holdsNoDigit(event.monthDay)) {
      ++result.withoutDate;
      continue;
    }
    const std::vector<EventDay> days = EventDaysInYear(event, year);
    if (days.empty()) {
      ++result.passedOver;
      continue;
    }
    const std::string line = EventLine(event);
    for (const EventDay& d : days) AddEventLine(planner, d.solar, d.lunar, line);
    // Counts events, not days: a lunar event written on two days adds one.
    ++result.copied;
  }
  return result;
}

std::string CopyResultMessage(const CopyResult& r) {
  std::string message = "연중행사에 등록된 행사를 가져왔습니다.";
  if (r.withoutDate > 0)
    message += "\r\r기념일자가 없는 행사 " + std::to_string(r.withoutDate) +
               "건은 건너뛰었습니다.\r(연중행사에서 기념일자를 입력하면 가져옵니다.)";
  if (r.passedOver > 0)
    message += "\r\r올해에 없는 날짜의 행사 " + std::to_string(r.passedOver) + "건은 건너뛰었습니다.";
  return message;
}

}  // namespace books
