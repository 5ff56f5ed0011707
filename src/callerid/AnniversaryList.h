// The anniversary list's rules, apart from its window: which linked events it shows and how a range
// narrows them, the grid's calculated columns, this year's dates and age of an event (the birthday run),
// the quick-search filters, the report title and its composed lines, and the export's fields.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "callerid/AnniversaryRecord.h"

namespace xb {
class Table;
}

namespace callerid {

// Rows linked to a customer whose event date lies after "1900.00.00" in text order.
inline constexpr std::string_view kAnniversaryBaseCondition =
    "( ( QMMS01 > \"          \" ) .and. ( QMMS02 > \"1900.00.00\" ) )";
inline constexpr std::string_view kAnniversaryHint = "마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다";
inline constexpr std::string_view kAnniversaryDefaultTitle = "기념일현황";

// The range of the list as stored in QMDMMAKE.INI [DMMAKE].
struct AnniversaryRange {
  std::string from, to, content, category;
  bool operator==(const AnniversaryRange&) const = default;
};

// First use: the current month from day 01 to day 31 (whatever the month), content "_", no class.
AnniversaryRange DefaultAnniversaryRange(int year, int month);
// The stored range (LOG/QMDMMAKE.INI), the defaults of `year` and `month` for keys not there.
AnniversaryRange ReadRangeSettings(int year, int month);
void WriteRangeSettings(const AnniversaryRange& range);
// The caption line of an applied range: "from~to", then " / content" when the content is not blank.
std::string RangeCaption(const AnniversaryRange& range);
// The list condition narrowed by a range: content and class (when given) and the solar date between the
// two dates; every typed value enters as a literal.
std::string NarrowCondition(std::string_view condition, const AnniversaryRange& range);

// The grid's calculated columns.
std::string MarkColumnText(std::string_view mark, std::string_view markCode);  // "선택" or blank
std::string MailColumnText(std::string_view mailFlag);                         // "제외" .. "모두", "오류"
std::string SmsColumnText(std::string_view smsFlag);                           // "제외" or blank

// Solar <-> lunar conversion: mode "N" solar to lunar, "R" lunar to solar; "0000.00.00" when it fails.
using DateConversion = std::function<std::string(std::string_view date, std::string_view mode)>;
// The calendar's own conversion.
std::string CalendarConversion(std::string_view date, std::string_view mode);

// The birthday run's fields of one event for `year`: customer number and kind from the link, this
// year's solar and lunar dates (a yearly lunar date whose solar date falls into the next year is taken
// from the previous lunar year; a one-time event keeps its own year) and the age in three characters.
struct EventYearDates {
  std::string number, solar, lunar, age, kind;
};
EventYearDates YearDates(const AnniversaryRecord& event, int year, const DateConversion& convert);

// The customer's mailing data by number; nullopt when the customer is not there.
using CustomerReader = std::function<std::optional<DMRecord>(const std::string& number)>;

// The mailing data of a customer of KWM: name, telephones, mobile, class and the address in force as the
// home address; the register's mailing and SMS flags as the list reads them ("2" home or "0", "1" or "0").
DMRecord CustomerMailing(const xb::Table& customers);
// Finds a customer by number in `customers` (ordered by QMM05) and reads its mailing data.
std::optional<DMRecord> ReadCustomerMailing(xb::Table& customers, const std::string& number);

// Rewrites every row `events` lets through (its filter in force) for `year`: dates, age, number and kind,
// and the customer's fields when the customer is found (a missing customer leaves the copied fields as
// they are). Works in natural order and puts the table's order back; `progress` gets row and total.
// Returns the rows written.
int RunBirthdays(xb::Table& events, int year, const CustomerReader& customer, const DateConversion& convert,
                 const std::function<void(int row, int total)>& progress = {});

// Quick search fields, in the order of the dialog's items.
enum class AnniversarySearch { Number = 0, Name = 1, Note = 2, Solar = 3 };
// The order tag of a search field.
std::string_view SearchTag(AnniversarySearch field);
// The number key: the trimmed text right-aligned in ten characters, cut to its first ten.
std::string SearchNumberKey(std::string_view text);
// The filter of the name, note and solar-date searches (the trimmed text as a literal).
std::string SearchFilter(AnniversarySearch field, std::string_view text);

// The quick search over a QMMS data set: the number search seeks the number key in the number order; the
// others order by their tag and filter. The filter stays for the grid to show the matches.
struct AnniversarySearchResult {
  enum class Outcome { Blank, NotFound, One, Many } outcome = Outcome::Blank;
  std::uint32_t recno = 0;  // One: the row found
  int count = 0;
  std::string message;
};
AnniversarySearchResult RunAnniversarySearch(xb::Table& events, AnniversarySearch field, std::string_view text);

// Group SMS ("A") to the marked rows inside the list condition, or to the whole list when none is marked
// or no marked row is inside it; the list condition (none while the list is empty) and the current row
// come back afterwards. The answer is the request's.
bool SendAnniversarySms(xb::Table& events, const std::string& markCode, int markCount, const std::string& condition,
                        int listCount);
// SMS ("P") to the current row's customer.
bool SendAnniversarySmsOne(const xb::Table& events);
// Mailing labels of every row carrying the mark code, whatever the list condition.
void PrintAnniversaryLabels(xb::Table& events, const std::string& markCode);

// Report settings of LOG/DMMakePSet.INI [DMMakePSet].
struct ReportSettings {
  std::string form = "0";  // "1" QMPRT#04, anything else QMPRT#05
  bool titleOk = false;
  std::string title;
  bool noScope = false;
  bool noLine = false;
  std::string reportForm() const { return form == "1" ? "QMPRT#04" : "QMPRT#05"; }
};
// The stored title (or the default one), a blank, and the caption line in parentheses unless left out.
std::string AnniversaryReportTitle(const ReportSettings& settings, std::string_view captionLine);
// LOG/DMMakePSet.INI; the title defaults to `defaultTitle`. Writing stores all five keys.
ReportSettings ReadReportSettings(std::string_view defaultTitle);
void WriteReportSettings(const ReportSettings& settings);
// ".D05": this year's solar and lunar date and the calendar mark.
std::string ReportDates(const AnniversaryRecord& row);
// ".ADDR": the work address when the mailing flag is "1", otherwise the home address.
std::string ReportAddress(const AnniversaryRecord& row);

// The export's fields with their captions.
std::vector<std::pair<std::string, std::string>> AnniversaryExportFields();

}  // namespace callerid
