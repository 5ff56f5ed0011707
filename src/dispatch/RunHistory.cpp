// A driver's run history: see RunHistory.h.
#include "dispatch/RunHistory.h"

#include <filesystem>

#include "base/dates.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/textnumber.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace dispatch {

namespace {

constexpr int kDriverNameWidth = 20;  // KWH10

// A position past the end counts as no digit, so a text that is too short answers false instead of
// being read beyond its end.
bool digitsAt(std::string_view text, std::size_t from, std::size_t n) {
  for (std::size_t i = from; i < from + n; ++i)
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  return true;
}

// Callers test the same span with digitsAt first, so the conversion sees digits only and substr
// never starts past the end.
int numberAt(std::string_view text, std::size_t from, std::size_t n) {
  return static_cast<int>(StrToIntSafe(text.substr(from, n)));
}

}  // namespace

// Padding to the whole field width keeps a name that merely begins a longer one from matching it.
// The filter and the index range both use this form and so select by the same text.
std::string PaddedDriverName(std::string_view name) { return PadRight(TrimBlanks(name), kDriverNameWidth); }

std::string DriverRunsFilter(std::string_view name) {
  return "( KWH10 = " + xb::quote(PaddedDriverName(name)) + " )";
}

// The driver order must be active before the range is set, because the bounds are values of that
// index. Equal bounds leave this driver's runs only, and the table ends on the last of them.
void ShowDriverRuns(xb::Table& runs, std::string_view name) {
  runs.clearFilter();
  runs.setIndexOrder(kwh::driver);
  const std::string padded = PaddedDriverName(name);
  runs.setRange(padded, padded);
  runs.last();
}

std::string RunHistoryCaption(std::string_view name) { return " 운행이력  ( " + TrimBlanks(name) + " )"; }

// The size and month tests come first, so the day is converted and compared only for a valid
// month. "2024.04.31" passes the month test but fails because 31 is more than April's 30 days.
bool IsRealDate(std::string_view t) {
  if (t.size() != 10 || !IsRealMonth(t.substr(0, 7)) || t[7] != '.' || !digitsAt(t, 8, 2)) return false;
  const int day = numberAt(t, 8, 2);
  return day >= 1 && day <= StrToIntSafe(DaysInMonthText(t));
}

// Digits are required in every place, so "2024. 5" is refused, as are month 13 and year 0000.
bool IsRealMonth(std::string_view t) {
  if (t.size() != 7 || !digitsAt(t, 0, 4) || t[4] != '.' || !digitsAt(t, 5, 2)) return false;
  const int month = numberAt(t, 5, 2);
  return numberAt(t, 0, 4) >= 1 && month >= 1 && month <= 12;
}

// The number in the answer tells which input is wrong: 1 for the end of a period, 0 for everything
// else. The start is tested before the end, so only the first problem is reported.
std::optional<RangeProblem> CheckRunRange(const RunRange& r) {
  const char* dateMessage = "출발일자를 YYYY.MM.DD 형식의 올바른 날짜로 입력하십시오.";
  if (r.mode == 1 && !IsRealDate(r.date)) return RangeProblem{0, dateMessage};
  if (r.mode == 2 && !IsRealMonth(r.month))
    return RangeProblem{0, "출발월을 YYYY.MM 형식의 올바른 월로 입력하십시오."};
  if (r.mode == 3 && !IsRealDate(r.from)) return RangeProblem{0, dateMessage};
  if (r.mode == 3 && !IsRealDate(r.to)) return RangeProblem{1, dateMessage};
  return std::nullopt;
}

// Expects a range that CheckRunRange accepted; a mode other than 1 or 2 is treated as a period.
// Each branch leaves the title's bracket open, and the driver's name closes it at the end.
RunPrintSelection RunPrintFilter(std::string_view name, const RunRange& r) {
  RunPrintSelection s{DriverRunsFilter(name), {}};
  if (r.mode == 1) {
    s.filter += ".and. ( KWH04 = " + xb::quote(r.date) + " )";
    s.title = "개인운행이력 ( 일별: " + r.date;
  } else if (r.mode == 2) {
    // The first seven characters of "2024.05.17" are "2024.05", the form the month is entered in.
    s.filter += " .and. ( substr(KWH04,1,7) = " + xb::quote(r.month) + " )";
    s.title = "개인운행이력 ( 월별: " + r.month;
  } else {
    // Dates written as YYYY.MM.DD sort as text in calendar order, so plain comparisons select the
    // period, both ends included.
    s.filter += " .and. ( KWH04 >= " + xb::quote(r.from) + " .and. KWH04 <= " + xb::quote(r.to) + " )";
    s.title = "개인운행이력 ( 기간별: " + r.from + " ~ " + r.to;
  }
  s.title += " / " + std::string(name) + " )";
  return s;
}

// Blank amounts become "0", so writing an unchanged RunChange back stores 0 where the run had
// none.
RunChange ReadRunChange(const xb::Table& runs) {
  const RunRecord r = RunRecord::read(runs);
  auto n = [](const std::optional<std::int64_t>& v) { return std::to_string(v.value_or(0)); };
  return {r.departTime, r.origin, r.arrivalTime, r.destination, r.elapsed, r.cargo, n(r.fare), n(r.due), n(r.paid), {}};
}

void WriteRunChange(xb::Table& runs, const RunChange& c) {
  runs.edit();
  // These fields are set before the record is read, so the record carries them through its own
  // write. Read earlier, it could put old values back over them. Where a field is also named
  // below, the value below wins.
  for (const auto& [field, value] : c.more) runs.setString(field, value);
  RunRecord r = RunRecord::read(runs);
  r.fare = StrToIntSafe(c.fare);
  r.due = StrToIntSafe(c.due);
  r.paid = StrToIntSafe(c.paid);
  r.departTime = c.departTime;
  r.origin = c.origin;
  r.arrivalTime = c.arrivalTime;
  r.destination = c.destination;
  r.elapsed = c.elapsed;
  r.cargo = c.cargo;
  r.write(runs);
  runs.post();
  runs.commit();
}

std::string DeleteRunQuestion(const xb::Table& runs) {
  return "고객번호 : " + runs.getString(kwh::customerNo) + "\r" + "고 객 명 : " + runs.getString(kwh::name) + "\r" +
         "고객정보 : " + runs.getString(kwh::info) + "\r\r\r" + "확실히 현재위치의 운행이력을 삭제하겠습니까 ?" + "\r";
}

// Acts on whichever row is current, so the table must not move between the question and this call.
void DeleteCurrentRun(xb::Table& runs) {
  runs.remove();
  runs.commit();
}

TxSMS RunCustomerSmsRequest(xb::Table& runs) {
  TxSMS request;
  request.mode = "P";
  request.dataSet = &runs;
  // Without a current run the recipient stays empty, but the request still points to the table,
  // which must outlive it.
  if (runs.recNo() != 0) {
    request.recipient1.name = runs.getString(kwh::name);
    request.recipient1.phone = runs.getString(kwh::mobile);
  }
  return request;
}

std::string ReadPrintForm(std::string_view key) {
  std::error_code ignored;  // a folder that cannot be made only means the default layout
  std::filesystem::create_directories(paths::logDir(), ignored);
  return ini::readString(paths::logFile("HBTYPE.INI"), "SET", key, "1");
}

void WritePrintForm(std::string_view form, std::string_view key) {
  // Unlike in ReadPrintForm, a folder that cannot be made throws here, since the choice could not
  // be stored.
  std::filesystem::create_directories(paths::logDir());
  ini::writeString(paths::logFile("HBTYPE.INI"), "SET", key, form);
}

// Form "2" with kind "A" gives "HBPRT#A2.TXT". Any other form, which the settings file may well
// hold, gives an empty name that the caller has to handle.
std::string PrintFormFile(std::string_view form, std::string_view kind) {
  if (form == "1" || form == "2" || form == "3") return "HBPRT#" + std::string(kind) + std::string(form) + ".TXT";
  return {};
}

}  // namespace dispatch
