// The call history, totals, deletions and repairs: see CallHistory.h.
#include "callerid/CallHistory.h"

#include <algorithm>
#include <unordered_set>

#include "base/textnumber.h"
#include "base/textwidth.h"
#include "callerid/CallLogRows.h"
#include "xbase/Table.h"

namespace callerid {
namespace {

// Walks `t` back from its newest call while there is room; the rows come newest first.
void takeNewest(xb::Table& t, char source, std::size_t limit, std::vector<HistoryCall>& out) {
  // In date order the last row is the newest call, so stepping back with prior() yields the rows
  // newest first and the limit cuts off the oldest.
  t.setIndexOrder("CIDDATE");
  t.last();
  const CallLogFields fields(t);
  // A record number of 0 means the table gave no row to start from. After each prior(), bof()
  // tells that the walk has stepped past the oldest call.
  for (bool more = t.recNo() != 0; more && out.size() < limit; more = !t.bof()) {
    // The history shows no memo: reading it for a quarter of a million rows is what a load cannot afford.
    out.push_back({ReadCallLogRow(t, fields, false), source});
    t.prior();
  }
}

// Month and day of "YYYY.MM.DD" (characters 6-7 and 9-10); 0 where they do not read as a number.
std::pair<int, int> monthDay(std::string_view date) {
  // Checks the length before taking the two characters, so a short or blank date gives 0 instead
  // of an out-of-range substr.
  auto two = [&](std::size_t at) {
    if (date.size() < at + 2 || !IsAllDigits(date.substr(at, 2))) return 0;
    return static_cast<int>(StrToIntSafe(date.substr(at, 2)));
  };
  return {two(5), two(8)};
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The sequence of the report's placeholder characters: 1-9, then A-Z.
char placeholderChar(int n) { return n <= 9 ? static_cast<char>('0' + n) : static_cast<char>('A' + n - 10); }

}  // namespace

// The limit covers both tables together: with a limit of 100 and 30 recent calls, at most the 70
// newest archive calls are added. The result runs from oldest to newest.
std::vector<HistoryCall> LoadCallHistory(xb::Table& archive, xb::Table& recent, std::size_t limit) {
  std::vector<HistoryCall> rows;
  // Reserving the smaller of the two figures keeps a generous limit from allocating far more room
  // than there are rows.
  rows.reserve(std::min<std::size_t>(limit, archive.recordCount() + recent.recordCount()));
  // Every recent call is newer than the older calls: the recent table is taken first, the archive fills
  // what room is left, and the rows turned round put the archive first.
  takeNewest(recent, 'T', limit, rows);
  takeNewest(archive, 'D', limit, rows);
  std::reverse(rows.begin(), rows.end());
  return rows;
}

// Neighbouring rows of the year with the same number count as one call, on the date of the first:
// the numbers A, A, B, A give three calls. The result therefore depends on the order of the rows,
// and ReadYearCalls delivers them table by table in date order.
YearCounts CountYearCalls(int year, const std::vector<DatedNumber>& rows) {
  YearCounts counts{};
  const std::string yearText = IntToStrPad(year, 4, '0');
  std::string previous = "xxxxxx";
  for (const DatedNumber& r : rows) {
    if (!r.date.starts_with(yearText)) continue;
    if (r.tele == previous) continue;
    previous = r.tele;
    const auto [month, day] = monthDay(r.date);
    if (month < 1 || month > 12 || day < 1 || day > 31) continue;
    auto& m = counts[static_cast<std::size_t>(month - 1)];
    ++m[static_cast<std::size_t>(day - 1)];
    // The month's sum is kept in the same row as its days, so each counted call raises two cells;
    // YearTotal adds up these sums alone and must not add the days as well.
    ++m[kMonthTotal];
  }
  return counts;
}

int YearTotal(const YearCounts& counts) {
  int total = 0;
  for (const auto& m : counts) total += m[kMonthTotal];
  return total;
}

// Collects the year's calls from the archive and then from the recent table. When `progress`
// answers false the rows read so far are returned, and the result itself does not show that it is
// incomplete.
std::vector<DatedNumber> ReadYearCalls(xb::Table& archive, xb::Table& recent, int year,
                                       const std::function<bool(std::size_t)>& progress) {
  std::vector<DatedNumber> rows;
  const std::string from = IntToStrPad(year, 4, '0') + ".01.01";
  const std::string to = IntToStrPad(year, 4, '0') + ".12.31";
  for (xb::Table* t : {&archive, &recent}) {
    t->setIndexOrder("CIDDATE");
    // There may be no call on the first of January: a missed seek skips the table only when it
    // also leaves no current row.
    if (!t->seek(from) && t->recNo() == 0) continue;
    for (; !t->eof() && t->recNo() != 0; t->next()) {
      std::string date = t->getString("CIDDATE");
      // Dates written as "YYYY.MM.DD" sort as text just as they do by day, so in date order the
      // first date past the year's end finishes this table.
      if (date > to) break;
      rows.push_back({std::move(date), TrimBlanks(t->getString("CIDTELE"))});
      if (progress && rows.size() % 256 == 0 && !progress(rows.size())) return rows;
    }
  }
  if (progress) progress(rows.size());
  return rows;
}

std::string YearReportTitle(int year) { return std::to_string(year) + "년도 통화량 집계"; }

// Each cell's name is "CELL" plus one character for the month and one for the column: January's
// first day is CELL11, and December's 32nd column is CELLCW. With the heading and the sum that
// makes 386 fields.
std::vector<std::pair<std::string, std::string>> YearReportFields(const YearCounts& counts, std::string_view title) {
  std::vector<std::pair<std::string, std::string>> fields;
  fields.reserve(12 * 32 + 2);
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 32; ++d)
      fields.emplace_back(std::string("CELL") + placeholderChar(m) + placeholderChar(d),
                          FormatByMask(std::to_string(counts[static_cast<std::size_t>(m - 1)]
                                                            [static_cast<std::size_t>(d - 1)]),
                                       "999,999"));
  fields.emplace_back(".HEAD", std::string(title));
  fields.emplace_back(".SUM", TrimBlanks(FormatByMask(std::to_string(YearTotal(counts)), "999,999,999")));
  return fields;
}

// An empty result means the date is valid; otherwise it is the message to show, opened by the
// label. "2024.02.29" passes, "2023.02.29" does not.
std::string CallDateError(std::string_view date, std::string_view label) {
  const std::string shown(date);
  const std::string wrong = std::string(label) + "가 올바른 날짜가 아닙니다 : " + shown;
  if (date.size() != 10 || date[4] != '.' || date[7] != '.' || !IsAllDigits(date.substr(0, 4))) return wrong;
  const auto [month, day] = monthDay(date);
  const int year = static_cast<int>(StrToIntSafe(date.substr(0, 4)));
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return wrong;
  const int last = kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
  return day > last ? wrong : std::string();
}

// Both dates are checked before anything is deleted. A range whose start lies after its end
// deletes nothing and reports no error, so the caller sees an empty error and a count of 0.
RangeDeletion DeleteCallRange(xb::Table& log, std::string_view from, std::string_view to) {
  RangeDeletion result;
  result.error = CallDateError(from, "시작일자");
  if (result.error.empty()) result.error = CallDateError(to, "종료일자");
  if (!result.error.empty() || from > to) return result;
  log.setIndexOrder("CIDDATE");
  // The result of the seek is not needed: the loop tests the date of whatever row is current and
  // stops at once if it lies outside the range.
  log.seek(from);
  while (log.recNo() != 0 && !log.eof()) {
    const std::string date = log.getString("CIDDATE");
    if (date < from || date > to) break;
    // Deleting takes the row's lock and moves on to the next row in date order.
    log.remove();
    ++result.deleted;
  }
  log.commit();
  return result;
}

// Appends the counter and shortens the serial, not the counter, when both do not fit: at width 10,
// "1234567890" with counter 12 becomes "1234567812".
std::string RepairedSerial(std::string_view serial, int counter, std::size_t width) {
  const std::string suffix = std::to_string(counter);
  std::string base(serial);
  if (base.size() + suffix.size() > width) base.resize(width > suffix.size() ? width - suffix.size() : 0);
  return base + suffix;
}

// Gives a new serial to each row that repeats the serial of the row before it in date order; the
// first of such a run keeps its own. Returns the number of rows changed.
int RepairCallSerials(xb::Table& log, const std::function<void()>& letThrough) {
  // Every serial on file, deleted rows' too, so that no repaired serial meets one already given.
  std::unordered_set<std::string> taken;
  log.forEachRowField(log.fieldIndex("CIDSNUM"),
                      [&](std::string_view bytes) { taken.insert(TrimBlanks(std::string(bytes))); });
  const std::size_t width = log.field("CIDSNUM").width;

  // Positions and serials are gathered before the first edit, so neither the edits nor the work
  // done in `letThrough` can disturb the walk through the table.
  std::vector<std::pair<std::uint32_t, std::string>> walk;
  log.setIndexOrder("CIDDATE");
  for (log.first(); !log.eof() && log.recNo() != 0; log.next())
    walk.emplace_back(log.recNo(), TrimBlanks(log.getString("CIDSNUM")));

  std::string previous = "1";
  int counter = 0, changed = 0;
  for (const auto& [position, serial] : walk) {
    // `previous` holds the serial as it was gathered, not the repaired one, so a third equal row
    // is still recognised. The counter runs on across runs: 500, 500, 500, 600, 600 become 500,
    // 5001, 5002, 600, 6003 if none of these is taken and the field is wide enough.
    if (serial != previous) {
      previous = serial;
      continue;
    }
    std::string repaired;
    do repaired = RepairedSerial(serial, ++counter, width);
    while (taken.contains(repaired));
    // Calls registered meanwhile have been let through before this row: find it again by its number.
    if (!CallRowHolds(log, position, serial)) continue;
    log.edit();
    log.setString("CIDSNUM", repaired);
    log.post();
    log.commit();
    // The new serial joins the set at once, so a later row of this same run of repairs cannot
    // receive it too.
    taken.insert(repaired);
    ++changed;
    // Called after the commit, when no edit is open, because the work let through may move the
    // table's current row.
    if (letThrough) letThrough();
  }
  return changed;
}

// Moves the table to `position` and leaves it there, which the repair relies on for the edit that
// follows. The stored serial is trimmed before comparing, so `serial` must come trimmed.
bool CallRowHolds(xb::Table& log, std::uint32_t position, std::string_view serial) {
  if (position == 0 || !log.go(position) || log.isDeleted()) return false;
  return TrimBlanks(log.getString("CIDSNUM")) == serial;
}

std::string CallDeleteQuestion(const xb::Table& log) {
  return "확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: " + log.getString("CIDDATE") +
         "\r\n수신시간: " + log.getString("CIDTIME") + "\r\n전화번호: " + log.getString("CIDTELE") +
         "\r\n고객번호: " + log.getString("CIDSERI") + "\r\n고객성명: " + log.getString("CIDNAME") + "\r\n\r\n";
}

// Looks up the caller of a row that has no customer number yet. The edit goes to the table's
// current row, so `log` must already stand on the record that `row` was read from. False means
// nothing was written.
bool RecheckCallRow(xb::Table& log, CallLogRow& row, const CallerFinder& find) {
  if (!TrimBlanks(row.seri).empty() || !find) return false;
  const TCallerData found = find(row.data);
  if (TrimBlanks(found.recordNo).empty()) return false;
  log.edit();
  log.setString("CIDSERI", found.recordNo);
  log.setString("CIDNAME", CutText(found.name, log.field("CIDNAME").width));
  log.setString("CIDADDR",
                CutText(TrimBlanks(found.address1) + " " + TrimBlanks(found.address2), log.field("CIDADDR").width));
  log.setString("CIDMODE", found.kind);
  log.setMemo("CIDMEMO", found.description);
  log.post();
  log.commit();
  // The row is filled from the table rather than from `found`, so it shows the values as stored,
  // with name and address cut to their fields.
  row.seri = TrimBlanks(log.getString("CIDSERI"));
  row.name = TrimBlanks(log.getString("CIDNAME"));
  row.addr = TrimBlanks(log.getString("CIDADDR"));
  row.mode = log.getString("CIDMODE");
  row.memo = log.getMemo("CIDMEMO");
  return true;
}

const std::vector<CallLogMenuItem>& CallLogMenuItems() {
  static const std::vector<CallLogMenuItem> items = {
      {"PopUpCall", "&1. 전화걸기 - 현재위치의 고객에게 전화를 겁니다 ( LG U+ 고객만 )", "F7", true, false},
      {"PopUpMyCall", "&2. 알림중지 - 부재 시 알림이 서비스가 작동 중입니다", "", true, true},
      {"PopUpAll", "&3. 전체보기 - 최근수신내역 이외에 전체수신내역을 확인합니다", "", false, true},
      {"PopUpScan", "&4. 고객정보 재확인 - 등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다", "",
       false, true},
      {"PopUpSum", "&5. 통화량집계 - 년간 수신내역을 집계내어 보여줍니다.", "", true, true},
      {"PopUpCls", "&6. 자료삭제 - 현재 위치의 자료를 삭제합니다", "Ctrl+F4", false, true},
      {"PopUpCmp", "&7. 일괄삭제 - 기간을 지정하여 일괄삭제합니다", "", true, true},
      {"PopUpBig", "&8. 크게보기 - 환경설정에서 최대한으로 크게보기를 테스트합니다", "", false, true},
      {"PopUpYN", "&9. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫기 테스트합니다", "", true,
       true},
      {"PopUpExcel", "&a. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다", "", false, false},
      {"PopUpCheck", "&b. 자료점검 - 구버전의 자료호환성문제를 점검합니다", "", false, false},
      {"PopUpQook", "&c. 부재중확인 - KT OPEN API의 부재중전화를 확인합니다 ", "", false, false},
      {"PopupHlp", "&d. 도 움 말 - 사용법을 간단하게 안내합니다", "F1", false, true},
  };
  return items;
}

namespace {
// Two digits each for year, month and day: 2024, 3, 7 gives "-24-03-07".
std::string dashedDate(int year, int month, int day) {
  return "-" + IntToStrPad(year % 100, 2, '0') + "-" + IntToStrPad(month, 2, '0') + "-" + IntToStrPad(day, 2, '0');
}
}  // namespace

std::string HistoryExportName(int year, int month, int day) { return "CID" + dashedDate(year, month, day) + ".xlsx"; }

std::string CallLogExportName(int year, int month, int day) {
  return "VELDOR-발신자" + dashedDate(year, month, day) + ".xlsx";
}

}  // namespace callerid
