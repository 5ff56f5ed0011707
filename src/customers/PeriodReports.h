// The eleven period reports of the report menu apart from their windows: each report's dialog as a row of
// data, and what a dialog's choice selects — the filter or key range on the run history and the title.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xb {
class Table;
}

namespace customers {

// The period choice: every period of all customers' runs (report 33 only), one day, one month, or a
// period of two dates. Texts are as typed: "YYYY.MM.DD", "YYYY.MM"; a blank or half-typed one selects nothing.
enum class PeriodMode { All = 0, Day = 1, Month = 2, Period = 3 };
struct PeriodChoice {
  PeriodMode mode = PeriodMode::Day;
  std::string from;  // the day, the month, or the period's first day
  std::string to;    // the period's last day
};

// `field = "<day>"`, `substr(field,1,7) = "<month>"` or `field >= "<from>" .and. field <= "<to>"`, every
// value quoted; empty for PeriodMode::All.
std::string PeriodExpression(std::string_view field, const PeriodChoice& choice);
// "( 일별: <day> )", "( 월별: <month> )" or "( 기간별: <from> ~ <to> )"; empty for PeriodMode::All.
std::string PeriodTitleSuffix(const PeriodChoice& choice);

// Report 31: the key range on tag KWH04 (departure date + time) and its title. A blank start date means
// from the first run, whatever sorts before the blank mask in the table.
struct DepartureRange {
  std::optional<std::string> from;
  std::string to;
};
DepartureRange DepartureRangeOf(std::string_view startDate, std::string_view startTime, std::string_view endDate,
                                std::string_view endTime);
std::string DepartureRangeTitle(std::string_view startDate, std::string_view startTime, std::string_view endDate,
                                std::string_view endTime);

// Report 33: the customer's runs in the period; a blank number selects every customer's runs.
std::string CustomerRunsFilter(std::string_view customerNo, const PeriodChoice& choice);
// Report 37: the runs in the period, of the drivers whose name begins with `name` when it is not blank.
std::string DriverRunsFilter(const PeriodChoice& choice, std::string_view name);
// Reports 35 to 42: the completed runs ("완료" in KWH19) whose business date KWH77 lies in the period.
std::string CompletedRunsFilter(const PeriodChoice& choice);

// What each report's dialog holds and how its choice selects the runs.
enum class ReportSide { KW, HB };  // which table openers the dialog uses
enum class PeriodControls {
  StartEnd,        // report 31: start date and time, end date and time
  DayMonthPeriod,  // "일  별", "월  별", "기간별"
  WithAll,         // the three and "전체 접수일자" (report 33)
  FromTo,          // a start and an end date only (reports 35, 36)
};
enum class ReportSelection {
  DepartureRange,  // report 31
  Period,          // the period on the table's period field
  CustomerRuns,    // report 33
  DriverRuns,      // report 37
  CompletedRuns,   // reports 35 to 42
};
struct PeriodReportKind {
  int number;
  const char* formClass;
  const char* caption;
  const char* positionKey;
  ReportSide side;
  bool customers;       // KWM open, tag QMM05 (the only table of report 32)
  const char* runsTag;  // KWH's order tag; null: no KWH
  const char* periodField;
  PeriodControls controls;
  const char* groupCaption;
  const char* titleName;
  ReportSelection selection;
  bool closeLabel;  // "완료[Esc]" in place of "작업완료[Esc]"
};
inline constexpr int kPeriodReportCount = 11;
extern const std::array<PeriodReportKind, kPeriodReportCount> kPeriodReports;
// The row of a report number (31 to 38, 40 to 42); null for any other.
const PeriodReportKind* FindPeriodReport(int number);

// A dialog's choices at the moment of the print.
struct PeriodReportInput {
  PeriodChoice period;
  std::string startDate, startTime, endDate, endTime;  // report 31
  std::string customerNo;                               // report 33
  std::string driverName;                               // report 37
};
// What a print sets on the report's table: a filter (empty: none) and a key range on its order tag
// (report 31's departure range; the period itself where the tag begins with the period field), and the title.
struct PeriodSelection {
  std::string filter;
  bool ranged = false;
  DepartureRange range;
  std::string title;
  // Rows picked through the range on this tag (the period field's) and then walked in the order of the
  // table's current tag, whose key is these fields: the period's rows only are read, not every run.
  const char* rangeTag = nullptr;
  const char* walkTag = nullptr;
  std::vector<const char*> orderFields;
};
PeriodSelection SelectPeriodRuns(const PeriodReportKind& kind, const PeriodReportInput& input);

// Sets the selection on `table` (the range on its current tag and the filter) and goes to the first row;
// the filter stays until the next print. ClearSelectionRange takes the range off after the print.
void ApplySelection(xb::Table& table, const PeriodSelection& selection);
void ClearSelectionRange(xb::Table& table, const PeriodSelection& selection);

}  // namespace customers
