// The period reports' rows and selections (see PeriodReports.h).
#include "customers/PeriodReports.h"

#include "base/textwidth.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "xbase/Expr.h"
#include "xbase/RecordListOrder.h"
#include "xbase/Table.h"

#include <algorithm>
#include <cstring>

namespace customers {

std::string PeriodExpression(std::string_view field, const PeriodChoice& choice) {
  const std::string f(field);
  switch (choice.mode) {
    case PeriodMode::All: return {};
    case PeriodMode::Day: return f + " = " + xb::quote(choice.from);
    case PeriodMode::Month: return "substr(" + f + ",1,7) = " + xb::quote(choice.from);
    case PeriodMode::Period: return f + " >= " + xb::quote(choice.from) + " .and. " + f + " <= " + xb::quote(choice.to);
  }
  return {};
}

std::string PeriodTitleSuffix(const PeriodChoice& choice) {
  switch (choice.mode) {
    case PeriodMode::All: return {};
    case PeriodMode::Day: return "( 일별: " + choice.from + " )";
    case PeriodMode::Month: return "( 월별: " + choice.from + " )";
    case PeriodMode::Period: return "( 기간별: " + choice.from + " ~ " + choice.to + " )";
  }
  return {};
}

namespace {

constexpr std::string_view kBlankDate = "    .  .  ";
constexpr std::string_view kBlankTime = "  :  ";

bool hasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// An empty edit reads as its mask's blank form, as a masked edit shows it.
std::string orBlank(std::string_view text, std::string_view blank) {
  return text.empty() ? std::string(blank) : std::string(text);
}

std::string joinAnd(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " .and. " + b;
}

}  // namespace

DepartureRange DepartureRangeOf(std::string_view startDate, std::string_view startTime, std::string_view endDate,
                                std::string_view endTime) {
  DepartureRange r;
  // The blank mask sorts after a stored blank date; "from the first run" must take that row too.
  if (hasDigit(startDate)) r.from = orBlank(startDate, kBlankDate) + orBlank(startTime, kBlankTime);
  r.to = orBlank(endDate, kBlankDate) + orBlank(endTime, kBlankTime);
  return r;
}

std::string DepartureRangeTitle(std::string_view startDate, std::string_view startTime, std::string_view endDate,
                                std::string_view endTime) {
  // A box left empty is left out of the title rather than printed as its mask: a range open at the start
  // (no start date, as DepartureRangeOf reads it) runs from the first run.
  const auto end = [](std::string_view date, std::string_view time) {
    if (!hasDigit(date)) return std::string();
    return std::string(date) + (hasDigit(time) ? "/" + std::string(time) : std::string());
  };
  return "기간별 운행현황 (  " + end(startDate, startTime) + " ~ " + end(endDate, endTime) + " )";
}

std::string CustomerRunsFilter(std::string_view customerNo, const PeriodChoice& choice) {
  std::string number;
  if (!TrimBlanks(customerNo).empty())
    number = "( KWH01 = " + xb::quote(dispatch::RightAlignNumber(TrimBlanks(customerNo))) + " )";
  const std::string period = PeriodExpression(dispatch::kwh::departDate, choice);
  return joinAnd(number, period.empty() ? period : "( " + period + " )");
}

std::string DriverRunsFilter(const PeriodChoice& choice, std::string_view name) {
  const std::string period = PeriodExpression(dispatch::kwh::departDate, choice);
  const std::string trimmed = TrimBlanks(name);
  if (trimmed.empty()) return period;
  return joinAnd(period, "( KWH10 = " + xb::quote(trimmed) + " )");
}

std::string CompletedRunsFilter(const PeriodChoice& choice) {
  const std::string period = PeriodExpression(dispatch::kwh::periodDate, choice);
  return joinAnd(period.empty() ? period : "( " + period + " )", "KWH19 == " + xb::quote(dispatch::kRunCompleted));
}

namespace {

using PC = PeriodControls;
using RS = ReportSelection;
using Side = ReportSide;

}  // namespace

const std::array<PeriodReportKind, kPeriodReportCount> kPeriodReports = {{
    {31, "TFormHBRep31", " 보고서 (기간별 운행현황)", "HBRep31", Side::KW, true, dispatch::kwh::departDate,
     dispatch::kwh::departDate, PC::StartEnd, "출발일자 범위지정", "기간별 운행현황", RS::DepartureRange, false},
    {32, "TFormHBRep32", " 보고서 (기간별 고객등록현황)", "HBRep32", Side::HB, true, nullptr, "QMM07",
     PC::DayMonthPeriod, "등록일자 범위지정", "고객등록현황", RS::Period, false},
    {33, "TFormHBRep33", " 보고서 (고객별 접수현황)", "HBRep33", Side::HB, true, dispatch::kwh::customerNo,
     dispatch::kwh::departDate, PC::WithAll, "접수일자 범위지정", "고객별 접수현황", RS::CustomerRuns, true},
    {34, "TFormHBRep34", " 보고서 (기간별 접수현황)", "HBRep34", Side::KW, true, dispatch::kwh::departDate,
     dispatch::kwh::departDate, PC::DayMonthPeriod, " 출발일자 범위지정 ", "기간별 접수현황", RS::Period, false},
    {35, "TFormKWRep35", " 보고서 (요일별 접수현황)", "KWRep35", Side::KW, false, dispatch::kwh::departDate,
     dispatch::kwh::periodDate, PC::FromTo, "영업일자 범위지정", "요일별 접수현황", RS::CompletedRuns, false},
    {36, "TFormKWRep36", " 보고서 (요일별 접수통계)", "KWRep36", Side::KW, false, dispatch::kwh::departDate,
     dispatch::kwh::periodDate, PC::FromTo, "출발일자 범위지정", "요일별 접수통계", RS::CompletedRuns, false},
    {37, "TFormHBRep37", " 보고서 (기사님별 운행현황)", "KWRep37", Side::HB, false, dispatch::kwh::driver,
     dispatch::kwh::departDate, PC::DayMonthPeriod, "출발일자 범위지정", "기사님별 운행현황", RS::DriverRuns, false},
    {38, "TFormKWRep38", " 보고서 (기사님별 운행집계)", "KWRep38", Side::KW, false, dispatch::kwh::departDate,
     dispatch::kwh::periodDate, PC::DayMonthPeriod, " 영업일자 범위지정 ", "기사님별 운행집계", RS::CompletedRuns,
     false},
    {40, "TFormKWRep40", " 보고서 (출발지별 운행통계)", "KWRep40", Side::KW, false, dispatch::kwh::departDate,
     dispatch::kwh::periodDate, PC::DayMonthPeriod, " 영업일자 범위지정 ", "출발지별 운행통계", RS::CompletedRuns,
     false},
    {41, "TFormKWRep41", " 보고서 (도착지별 운행통계)", "KWRep41", Side::KW, false, dispatch::kwh::departDate,
     dispatch::kwh::periodDate, PC::DayMonthPeriod, " 영업일자 범위지정 ", "도착지별 운행통계", RS::CompletedRuns,
     false},
    {42, "TFormKWRep42", " 보고서 (운행지별 운행통계)", "KWRep42", Side::KW, false, dispatch::kwh::departDate,
     dispatch::kwh::periodDate, PC::DayMonthPeriod, " 영업일자 범위지정 ", "운행지별 운행통계", RS::CompletedRuns,
     false},
}};

const PeriodReportKind* FindPeriodReport(int number) {
  for (const PeriodReportKind& kind : kPeriodReports)
    if (kind.number == number) return &kind;
  return nullptr;
}

PeriodSelection SelectPeriodRuns(const PeriodReportKind& kind, const PeriodReportInput& in) {
  PeriodSelection s;
  const std::string name = kind.titleName;
  s.title = name + " " + PeriodTitleSuffix(in.period);
  switch (kind.selection) {
    case RS::DepartureRange:
      s.ranged = true;
      s.range = DepartureRangeOf(in.startDate, in.startTime, in.endDate, in.endTime);
      s.title = DepartureRangeTitle(in.startDate, in.startTime, in.endDate, in.endTime);
      break;
    case RS::Period:
      s.filter = PeriodExpression(kind.periodField, in.period);
      // Where the order tag begins with the period field, the same period as a key range spares the walk
      // over every other row; the filter still decides.
      if (kind.runsTag && std::string_view(kind.runsTag) == kind.periodField && in.period.mode != PeriodMode::All) {
        s.ranged = true;
        s.range = {in.period.from, in.period.mode == PeriodMode::Period ? in.period.to : in.period.from};
      }
      break;
    case RS::CustomerRuns:
      s.filter = CustomerRunsFilter(in.customerNo, in.period);
      s.title = name;  // the period is not part of this report's title
      // One customer's runs lie together in the order tag (number, departure): the key range of the number
      // and the period reads those alone; the filter still decides.
      if (!TrimBlanks(in.customerNo).empty()) {
        const std::string number = dispatch::RightAlignNumber(in.customerNo);
        const bool dated = in.period.mode != PeriodMode::All;
        s.ranged = true;
        s.range = {number + (dated ? in.period.from : std::string()),
                   number + (!dated ? std::string() : in.period.mode == PeriodMode::Period ? in.period.to : in.period.from)};
      }
      break;
    case RS::DriverRuns:
      s.filter = DriverRunsFilter(in.period, in.driverName);
      // The driver tag holds every run of a driver together: the month's runs are taken through the
      // departure tag instead and put in the driver tag's order.
      if (in.period.mode != PeriodMode::All) {
        s.ranged = true;
        s.range = {in.period.from, in.period.mode == PeriodMode::Period ? in.period.to : in.period.from};
        s.rangeTag = dispatch::kwh::departDate;
        s.walkTag = kind.runsTag;
        s.orderFields = {dispatch::kwh::driver, dispatch::kwh::departDate, dispatch::kwh::departTime};
      }
      break;
    case RS::CompletedRuns:
      s.filter = CompletedRunsFilter(in.period);
      if (kind.controls == PC::FromTo) s.title = name + " ( 기간: " + in.period.from + " ~ " + in.period.to + " )";
      break;
  }
  return s;
}

namespace {

// The most a period walk keeps of its rows in memory: a month of a busy office is about 10 MB.
constexpr std::uint64_t kSpanLimitBytes = 64ull << 20;

// The rows of the range on `selection.rangeTag` that pass the filter, in the order of the table's tag whose
// key is `selection.orderFields` (record number last, as the tag breaks ties). The keys are of one width and
// lie side by side in one buffer, and the sort moves small items that point at them: a month is tens of
// thousands of rows, and a string of its own for each key made a fresh allocation per row.
std::vector<std::uint32_t> RangeRowsInTagOrder(xb::Table& table, const PeriodSelection& selection) {
  std::vector<int> fields;
  std::vector<std::size_t> widths;
  std::size_t width = 0;
  for (const char* name : selection.orderFields) {
    fields.push_back(table.fieldIndex(name));
    widths.push_back(std::size_t(table.field(fields.back()).width));
    width += widths.back();
  }
  struct Row {
    std::uint32_t recno;
    std::uint32_t at;  // the row's key begins at keys[at * width]
  };
  std::vector<Row> rows;
  std::string keys;
  for (table.first(); !table.eof(); table.next()) {
    rows.push_back({table.recNo(), std::uint32_t(rows.size())});
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view bytes = table.getBytes(fields[i]);
      keys.append(bytes);
      keys.append(widths[i] - std::min(widths[i], bytes.size()), ' ');
    }
  }
  const char* key = keys.data();
  std::sort(rows.begin(), rows.end(), [key, width](const Row& a, const Row& b) {
    const int c = std::memcmp(key + std::size_t(a.at) * width, key + std::size_t(b.at) * width, width);
    return c != 0 ? c < 0 : a.recno < b.recno;
  });
  std::vector<std::uint32_t> recnos;
  recnos.reserve(rows.size());
  for (const Row& r : rows) recnos.push_back(r.recno);
  return recnos;
}

}  // namespace

void ApplySelection(xb::Table& table, const PeriodSelection& selection) {
  if (selection.rangeTag) {
    const std::string_view walkTag = selection.walkTag;
    table.setIndexOrder(std::string_view(selection.rangeTag));
    table.setRange(selection.range.from, selection.range.to);
    std::vector<std::uint32_t> recnos;
    try {
      if (selection.filter.empty())
        table.clearFilter();
      else
        table.setFilter(selection.filter);
      recnos = RangeRowsInTagOrder(table, selection);
    } catch (...) {
      table.setIndexOrder(walkTag);
      throw;
    }
    table.setIndexOrder(walkTag);
    // The period's rows lie together in the file, but the walk goes back and forth among them, driver by
    // driver: read in one piece, each is read once rather than once per row, as long as they fit the limit.
    if (!recnos.empty()) {
      const auto [low, high] = std::minmax_element(recnos.begin(), recnos.end());
      if (std::uint64_t(*high - *low + 1) * table.recordLength() <= kSpanLimitBytes) table.setJumpSpan(*low, *high);
    }
    table.setOrder(std::make_unique<xb::RecordListOrder>(std::move(recnos)));
    table.first();
    return;
  }
  if (selection.ranged) table.setRange(selection.range.from, selection.range.to);
  if (selection.filter.empty())
    table.clearFilter();
  else
    table.setFilter(selection.filter);
  table.first();
}

void ClearSelectionRange(xb::Table& table, const PeriodSelection& selection) {
  if (selection.rangeTag) {
    // Back to the tag the list stood in for.
    table.setJumpSpan(0, 0);
    table.setIndexOrder(std::string_view(selection.walkTag));
    return;
  }
  if (selection.ranged) table.clearRange();
}

}  // namespace customers
