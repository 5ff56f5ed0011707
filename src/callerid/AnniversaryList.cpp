// The anniversary list's rules: see AnniversaryList.h.
#include "callerid/AnniversaryList.h"

#include "base/ini.h"
#include "base/paths.h"
#include "base/recordmarking.h"
#include "base/sms.h"
#include "base/textwidth.h"
#include "calendar/lunar.h"
#include "dispatch/CustomerRecord.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <cctype>
#include <cstdio>

namespace callerid {

namespace {

// Calculates, filters, searches and prints the rows of an anniversary table. RunBirthdays takes
// each stored event through YearDates to get its solar and lunar date for one year, then writes
// those dates and the matching customer's details back into the row. The other functions work on
// the rows as stored: they build filter expressions, find records, and prepare text messages, mail
// labels and report texts. Dates are handled as "YYYY.MM.DD" text, which sorts in date order and
// can therefore be compared as plain strings. Several functions move the table's cursor or change
// its filter or index order, so a caller must expect its position to change.
std::string YearText(int year) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", year);
  return buf;
}

// The year of a "YYYY.MM.DD" text, or nullopt when its first four characters are not digits.
std::optional<int> DateYear(std::string_view date) {
  if (date.size() < 4) return std::nullopt;
  int year = 0;
  for (int i = 0; i < 4; ++i) {
    // The cast is required: isdigit is undefined for negative values, which the bytes of Korean
    // text can be where char is signed.
    if (!std::isdigit(static_cast<unsigned char>(date[i]))) return std::nullopt;
    year = year * 10 + (date[i] - '0');
  }
  return year;
}

// The list's range and the report's options are kept in separate settings files, each with its own
// section.
constexpr const char* kRangeFile = "QMDMMAKE.INI";
constexpr const char* kRangeSection = "DMMAKE";
constexpr const char* kReportFile = "DMMakePSet.INI";
constexpr const char* kReportSection = "DMMakePSet";
constexpr const char* kBlankSearch = "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요";
constexpr const char* kNothingFound = "해당자료가 없습니다. 찾을 자료를 다시 입력하세요";

std::string YesNo(bool on) { return on ? "Y" : "N"; }

// "MM.DD" of a "YYYY.MM.DD" text (characters 6 to 10).
std::string MonthDay(std::string_view date) { return date.size() > 5 ? std::string(date.substr(5, 5)) : ""; }

}  // namespace

AnniversaryRange DefaultAnniversaryRange(int year, int month) {
  char from[16], to[16];
  std::snprintf(from, sizeof from, "%04d.%02d.01", year, month);
  // Day 31 serves for every month because the bounds are compared as text: "2024.02.31" is no real
  // date but sorts after each day of February and before March.
  std::snprintf(to, sizeof to, "%04d.%02d.31", year, month);
  return {from, to, "_", ""};
}

AnniversaryRange ReadRangeSettings(int year, int month) {
  const AnniversaryRange d = DefaultAnniversaryRange(year, month);
  const auto file = paths::logFile(kRangeFile);
  // Each key falls back on its own default, so a file with only some of the keys still gives a
  // full range for the given month.
  return {ini::readString(file, kRangeSection, "FROMDATE", d.from), ini::readString(file, kRangeSection, "TODATE", d.to),
          ini::readString(file, kRangeSection, "DESC", d.content), ini::readString(file, kRangeSection, "BUNRU", d.category)};
}

void WriteRangeSettings(const AnniversaryRange& range) {
  const auto file = paths::logFile(kRangeFile);
  ini::writeString(file, kRangeSection, "FROMDATE", range.from);
  ini::writeString(file, kRangeSection, "TODATE", range.to);
  ini::writeString(file, kRangeSection, "DESC", range.content);
  ini::writeString(file, kRangeSection, "BUNRU", range.category);
}

std::string RangeCaption(const AnniversaryRange& range) {
  std::string caption = range.from + "~" + range.to;
  // The content is added only when it is not blank, as in "2024.05.01~2024.05.31 / 생일"; the
  // category does not appear in the caption.
  if (!IsBlank(range.content)) caption += " / " + TrimBlanks(range.content);
  return caption;
}

// Clauses are appended with .and., so `condition` must not be empty, and one that contains .or.
// has to come in parentheses because .and. binds tighter. A blank content or category adds no
// clause, while the date bounds are always added and include both end days.
std::string NarrowCondition(std::string_view condition, const AnniversaryRange& range) {
  std::string c(condition);
  const std::string content = TrimBlanks(range.content);
  const std::string category = TrimBlanks(range.category);
  if (!content.empty()) c += " .and. ( QMMS04 = " + xb::quote(content) + ")";
  if (!category.empty()) c += " .and. ( QMDM12 = " + xb::quote(category) + ")";
  c += " .and. ( ( QMDM05 >= " + xb::quote(range.from) + ") .and. ( QMDM05 <= " + xb::quote(range.to) + ") )";
  return c;
}

std::string MarkColumnText(std::string_view mark, std::string_view markCode) {
  // With an empty mark code no row counts as marked, not even one whose own mark is empty.
  return !markCode.empty() && mark == markCode ? "선택" : "";
}

std::string MailColumnText(std::string_view mailFlag) {
  if (mailFlag == "0") return "제외";
  if (mailFlag == "1") return "직장";
  if (mailFlag == "2") return "자택";
  if (mailFlag == "3") return "모두";
  // Any value outside "0" to "3", a blank one included, is shown as an error rather than as one of
  // the choices.
  return "오류";
}

std::string SmsColumnText(std::string_view smsFlag) { return smsFlag == "0" ? "제외" : ""; }

// Wraps ConvertDate for callers that pass only a date and a mode; the leap month flag is dropped.
std::string CalendarConversion(std::string_view date, std::string_view mode) {
  bool leap = false;
  return ConvertDate(date, leap, mode);
}

EventYearDates YearDates(const AnniversaryRecord& event, int year, const DateConversion& convert) {
  EventYearDates d;
  // The first character of the link is the kind and up to ten characters after it are the customer
  // number; a shorter link leaves the number empty.
  d.kind = event.link.substr(0, 1);
  d.number = event.link.size() > 1 ? event.link.substr(1, 10) : "";
  const std::string monthDay = MonthDay(event.date);
  if (!event.isOneTime()) {
    // A yearly event keeps its month and day and takes the requested year in its own calendar; the
    // other calendar's date is converted from that.
    if (event.isSolar()) {
      d.solar = YearText(year) + "." + monthDay;
      d.lunar = convert(d.solar, "N");
    } else {
      d.lunar = YearText(year) + "." + monthDay;
      // ConvertDate treats any mode other than "N" as lunar to solar, so "R" selects that
      // direction.
      d.solar = convert(d.lunar, "R");
      // Late in the lunar year the solar date falls into next January: take last lunar year's date.
      if (DateYear(d.solar).value_or(0) > year) {
        d.lunar = YearText(year - 1) + "." + monthDay;
        d.solar = convert(d.lunar, "R");
      }
    }
  } else if (event.isSolar()) {
    d.solar = event.date;
    d.lunar = convert(d.solar, "N");
  } else {
    d.lunar = event.date;
    d.solar = convert(d.lunar, "R");
  }
  // The count includes the starting year: an event from 1984 gives 41 in 2024, padded to three
  // places. Without a readable year the age is left unset.
  if (const auto born = DateYear(event.date)) d.age = PadLeft(std::to_string(year - *born + 1), 3);
  return d;
}

DMRecord CustomerMailing(const xb::Table& customers) {
  const dispatch::CustomerRecord c = dispatch::CustomerRecord::read(customers);
  DMRecord d;
  d.name = c.name;
  // The phone fields shift by one: the customer's phone becomes phone1 and the customer's phone1
  // becomes phone2.
  d.phone1 = c.phone;
  d.phone2 = c.phone1;
  d.mobile = c.mobile;
  d.category = c.category;
  d.homePost = c.postCode;
  d.homeAddress = c.address;
  d.homeDetail = c.detail;
  // Only the home address is filled from a customer, so a customer who accepts mail gets "2", the
  // home value of MailColumnText.
  d.mailFlag = c.mailing() ? "2" : "0";
  d.smsFlag = c.sms() ? "1" : "0";
  return d;
}

std::optional<DMRecord> ReadCustomerMailing(xb::Table& customers, const std::string& number) {
  // The number is compared again in full after the seek, so a key that merely stops near the
  // wanted one is not accepted. The text must match the stored form exactly, padding included.
  if (TrimBlanks(number).empty() || !customers.seek(number) || customers.eof() ||
      customers.getString(dispatch::kwm::number) != number)
    return std::nullopt;
  return CustomerMailing(customers);
}

int RunBirthdays(xb::Table& events, int year, const CustomerReader& customer, const DateConversion& convert,
                 const std::function<void(int row, int total)>& progress) {
  const int order = events.indexOrder();
  // Order 0 is plain record order. The loop rewrites the solar date, which also serves as an index
  // for searching, and walking along such an index could move rows and make the loop skip or
  // repeat them.
  events.setIndexOrder(0);
  const int total = static_cast<int>(events.count());
  int written = 0;
  for (events.first(); !events.eof(); events.next()) {
    // Progress is reported before the row is handled, counting from 1.
    if (progress) progress(written + 1, total);
    AnniversaryRecord row = AnniversaryRecord::read(events);
    const EventYearDates d = YearDates(row, year, convert);
    row.number = d.number;
    row.solar = d.solar;
    row.lunar = d.lunar;
    row.age = d.age;
    row.kind = d.kind;
    // The conversion and the customer lookup are finished before edit(), so the record is open
    // only while its fields are written. Without a reader the lookup is skipped.
    const std::optional<DMRecord> found = customer ? customer(d.number) : std::nullopt;
    events.edit();
    row.writeDates(events);
    // When no customer is found, only the dates are written and the customer details already in
    // the row stay as they are.
    if (found) {
      row.customer = *found;
      row.writeCustomer(events);
    }
    events.post();
    ++written;
  }
  events.commit();
  // The caller's index order comes back after the commit, but not its position: the cursor ends on
  // the last row of that order.
  events.setIndexOrder(order);
  events.last();
  return written;
}

bool SendAnniversarySms(xb::Table& events, const std::string& markCode, int markCount, const std::string& condition,
                        int listCount) {
  using R = AnniversaryRecord;
  std::uint32_t recNo = 0;
  // The table is narrowed to the marked rows for the time of sending; recNo is passed on to
  // RestoreFilter afterwards.
  FilterByValue(events, R::kMark, markCode, markCount, condition, true, recNo);
  TxSMS request;
  request.mode = "A";
  request.dataSet = &events;
  // The request gets field names, not values, because the recipients are taken from the table
  // itself.
  request.mobileField = R::kMobile;
  request.nameField = R::kName;
  request.keyField = R::kNumber;
  request.consentField = R::kSmsFlag;
  bool sent = false;
  try {
    sent = request.Send();
  } catch (...) {
    RestoreFilter(events, condition, listCount > 0, recNo);
    throw;
  }
  RestoreFilter(events, condition, listCount > 0, recNo);
  return sent;
}

// Sends to the row the cursor stands on, with name and phone copied into the request; neither
// cursor nor filter is touched here.
bool SendAnniversarySmsOne(const xb::Table& events) {
  TxSMS request;
  request.mode = "P";
  request.recipient1.name = events.getString(AnniversaryRecord::kName);
  request.recipient1.phone = events.getString(AnniversaryRecord::kMobile);
  return request.Send();
}

void PrintAnniversaryLabels(xb::Table& events, const std::string& markCode) {
  using R = AnniversaryRecord;
  MailLabelRequest request;
  request.dataSet = &events;
  // The choice of marked rows travels inside the request as an expression; this function does not
  // set a filter on the table itself.
  request.filter = std::string(R::kMark) + " = " + xb::quote(markCode);
  request.mailFlagField = R::kMailFlag;
  request.postCodeField = R::kWorkPost;
  request.addressField = R::kWorkAddress;
  request.detailField = R::kWorkDetail;
  request.companyField = R::kCompany;
  request.departmentField = R::kDepartment;
  request.titleField = R::kPosition;
  request.nameField = R::kName;
  // Work and home address are both handed over, together with the mail flag field, so the choice
  // between them is not made here.
  request.secondPostCodeField = R::kHomePost;
  request.secondAddressField = R::kHomeAddress;
  request.secondDetailField = R::kHomeDetail;
  request.numberField = R::kNumber;
  PrintMailLabels(request);
}

std::string_view SearchTag(AnniversarySearch field) {
  switch (field) {
    case AnniversarySearch::Number: return AnniversaryRecord::kNumber;
    case AnniversarySearch::Name: return AnniversaryRecord::kName;
    case AnniversarySearch::Note: return AnniversaryRecord::kNote;
    case AnniversarySearch::Solar: return AnniversaryRecord::kSolar;
  }
  return AnniversaryRecord::kNumber;
}

std::string SearchNumberKey(std::string_view text) {
  // Brings the typed number to the ten-place form of the key: "123" is padded on the left to ten,
  // and longer input is cut to its first ten bytes.
  return PadLeft(TrimBlanks(text), 10).substr(0, 10);
}

std::string SearchFilter(AnniversarySearch field, std::string_view text) {
  // In xBase `a $ b` is true when a occurs in b, so name and note match any part of the field,
  // while the solar date is compared with =. Number yields an empty filter because it is looked up
  // by seek.
  const std::string literal = xb::quote(TrimBlanks(text));
  switch (field) {
    case AnniversarySearch::Name: return literal + " $ " + AnniversaryRecord::kName;
    case AnniversarySearch::Note: return literal + " $ " + AnniversaryRecord::kNote;
    case AnniversarySearch::Solar: return std::string(AnniversaryRecord::kSolar) + " = " + literal;
    case AnniversarySearch::Number: break;
  }
  return "";
}

AnniversarySearchResult RunAnniversarySearch(xb::Table& events, AnniversarySearch field, std::string_view text) {
  using O = AnniversarySearchResult::Outcome;
  AnniversarySearchResult r;
  // The previous search's filter goes first, even for a blank text; otherwise the new search would
  // look only among the earlier hits.
  events.clearFilter();
  if (TrimBlanks(text).empty()) {
    r.message = kBlankSearch;
    return r;
  }
  // The index must be chosen before the seek below, which looks up its key in the active order.
  events.setIndexOrder(SearchTag(field));
  if (field == AnniversarySearch::Number) {
    const std::string key = SearchNumberKey(text);
    // Deleted rows are hidden, so a seek that stops on one reads as not found as well.
    if (!events.seek(key) || events.eof() || events.isDeleted() || events.getString(AnniversaryRecord::kNumber) != key) {
      r.outcome = O::NotFound;
      r.message = kNothingFound;
      return r;
    }
    r.outcome = O::One;
    r.count = 1;
    r.recno = events.recNo();
    return r;
  }
  // The filter stays on after the return, so the table goes on showing just the hits, or no rows
  // when nothing matched, until it is cleared.
  events.setFilter(SearchFilter(field, text));
  r.count = static_cast<int>(events.count());
  events.first();
  if (r.count == 0) {
    r.outcome = O::NotFound;
    r.message = kNothingFound;
  } else if (r.count == 1) {
    r.outcome = O::One;
    // recno is filled only for a single hit; with several, the caller gets the count and a
    // message, and the cursor stands on the first.
    r.recno = events.recNo();
  } else {
    r.outcome = O::Many;
    r.message = "해당자료가 " + std::to_string(r.count) + "개 존재합니다.";
  }
  return r;
}

std::string AnniversaryReportTitle(const ReportSettings& settings, std::string_view captionLine) {
  // With the title "A" and the scope shown, the result is "A ( 2024.05.01~2024.05.31 )"; without
  // the scope the blank after the title remains.
  std::string title = settings.titleOk ? settings.title : std::string(kAnniversaryDefaultTitle);
  title += " ";
  if (!settings.noScope) title += "( " + std::string(captionLine) + " )";
  return title;
}

ReportSettings ReadReportSettings(std::string_view defaultTitle) {
  const auto file = paths::logFile(kReportFile);
  ReportSettings s;
  s.form = ini::readString(file, kReportSection, "RFORM", "0");
  // Only an exact "Y" switches an option on; a missing key or any other text leaves it off.
  s.titleOk = ini::readString(file, kReportSection, "RTITLEOK", "N") == "Y";
  s.title = ini::readString(file, kReportSection, "RTITLE", defaultTitle);
  s.noScope = ini::readString(file, kReportSection, "RNOSCOPE", "N") == "Y";
  s.noLine = ini::readString(file, kReportSection, "RNOLINE", "N") == "Y";
  return s;
}

// Must use the same keys as ReadReportSettings and write the switches as "Y" or "N", or a saved
// option would read back as its default.
void WriteReportSettings(const ReportSettings& s) {
  const auto file = paths::logFile(kReportFile);
  ini::writeString(file, kReportSection, "RFORM", s.form);
  ini::writeString(file, kReportSection, "RTITLEOK", YesNo(s.titleOk));
  ini::writeString(file, kReportSection, "RTITLE", s.title);
  ini::writeString(file, kReportSection, "RNOSCOPE", YesNo(s.noScope));
  ini::writeString(file, kReportSection, "RNOLINE", YesNo(s.noLine));
}

std::string ReportDates(const AnniversaryRecord& row) { return row.solar + "/" + row.lunar + " " + row.calendar; }

std::string ReportAddress(const AnniversaryRecord& row) {
  const DMRecord& c = row.customer;
  // Only "1" selects the work address; "0", "2", "3" and any other value print the home address.
  if (c.mailFlag == "1") return TrimBlanks(c.workAddress) + " " + TrimBlanks(c.workDetail);
  return TrimBlanks(c.homeAddress) + " " + TrimBlanks(c.homeDetail);
}

std::vector<std::pair<std::string, std::string>> AnniversaryExportFields() {
  // Each pair holds a table field name and the heading exported for it. The vector keeps this
  // order, and the names must match the table's fields exactly.
  return {{"QMMS00", "고객번호"},     {"QMMS06", "고객정보"},    {"QMDM02", "性"},
          {"QMMS08", "참고사항"},     {"QMDM04", "비고"},        {"QMDM05", "양력일자"},
          {"QMDM06", "음력일자"},     {"QMMS03", "음"},          {"QMDM12", "고객분류"},
          {"QMDM11", "휴대폰번호"},   {"QMDM08", "전화번호#1"},  {"QMDM09", "전화번호#2"},
          {"QMDM21", "직장우편"},     {"QMDM22", "직장주소(1)"}, {"QMDM23", "직장주소(2)"},
          {"QMDM24", "직장상호"},     {"QMDM25", "직장부서"},    {"QMDM26", "직장직책"},
          {"QMDM31", "자택우편"},     {"QMDM32", "자택주소(1)"}, {"QMDM33", "자택주소(2)"}};
}

}  // namespace callerid
