// What the weekday and aggregate period prints share (see PeriodPrint.h).
#include "customers/PeriodPrint.h"

#include "base/clock.h"
#include "codec/codec.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "dispatch/RunRecord.h"
#include "xbase/Table.h"

#include <cmath>
#include <cstdio>

// Formats and totals run fares and drives prints built from template lines. RunPeriodReport loads
// the template, sets up a report and lets the caller wire it before it runs. PrintPeriodHeader and
// PrintNextLine put the filled lines on the page. RunFields reads a run's state and fare,
// WeekdayOf supplies the index that WeekdayTotals::Add expects, and Entries turns the sums into
// template entries by way of FormatWhole.
std::string FormatWhole(std::int64_t n, std::string_view mask) {
  // The sign is cut from the text instead of negating n, because the lowest 64-bit value has no
  // positive counterpart.
  const std::string digits = n < 0 ? std::to_string(n).substr(1) : std::to_string(n);
  std::string out = FormatNumberMask(digits, mask);
  if (n < 0) {
    const std::string bare = "-" + TrimBlanks(out);
    out = PadLeft(bare, std::max(TextWidth(mask), TextWidth(bare)));
  }
  return out;
}

std::vector<TemplateEntry> PeriodHeaderEntries(const std::string& title, int titleWidth, int pageNo) {
  return {{".TITLE", CenterText(title, titleWidth), ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".PG", PadLeft(std::to_string(pageNo), 3), ""}};
}

void PrintPeriodHeader(TxPrtOn& printer, const std::vector<std::string>& lines, const std::string& title,
                       int titleWidth, int& pageNo) {
  const auto entries = PeriodHeaderEntries(title, titleWidth, pageNo);
  for (int i = 0; i <= 5; ++i) printer.PrintText(i + 1, 1, FillTemplate(lines[i], entries));
  ++pageNo;
}

void PrintNextLine(TxPrtOn& printer, std::string_view line, std::span<const TemplateEntry> entries) {
  printer.PrintText(printer.GetLine() + 1, 1, entries.empty() ? std::string(line) : FillTemplate(line, entries));
}

RunFields::RunFields(const xb::Table& runs)
    : KWH06(runs.fieldIndex(dispatch::kwh::origin)),
      KWH08(runs.fieldIndex(dispatch::kwh::destination)),
      KWH10(runs.fieldIndex(dispatch::kwh::driver)),
      KWH11(runs.fieldIndex(dispatch::kwh::fare)),
      KWH19(runs.fieldIndex(dispatch::kwh::completed)),
      KWH77(runs.fieldIndex(dispatch::kwh::periodDate)) {}

bool RunFields::Completed(const xb::Table& runs) const {
  // The stored bytes are CP949, so the state text is converted once and kept instead of decoding
  // the field for each run.
  static const std::string done = codec::toCp949(dispatch::kRunCompleted);
  return runs.getBytes(KWH19) == done;
}

std::int64_t RunFields::Fare(const xb::Table& runs) const { return std::llround(runs.getDouble(KWH11)); }

Weekday WeekdayOf(std::string_view date) {
  const DateValue day = StrToDateSafe(date);
  return {clock_::toCivil(day).weekday + 1, DayOfWeekName(day)};
}

void WeekdayTotals::Clear() {
  Sums.fill(0);
  Counts.fill(0);
}

void WeekdayTotals::Add(int weekday, std::int64_t fare) {
  // The index runs from 1, printed under .SUN, to 7, under .SAT. It is not checked here, and
  // Entries leaves slot 0 out.
  Sums[weekday] += fare;
  ++Counts[weekday];
}

std::vector<TemplateEntry> WeekdayTotals::Entries() const {
  static const char* const markers[] = {".SUN", ".MON", ".TUE", ".WED", ".THU", ".FRI", ".SAT"};
  auto count = [](const char* format, std::int64_t n) {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<long long>(n));
    return std::string(text);
  };
  std::vector<TemplateEntry> entries;
  entries.reserve(8);
  std::int64_t sum = 0, runs = 0;
  for (int d = 1; d <= 7; ++d) {
    const std::string value = FormatWhole(Sums[d], "99,999,999") + " ( " + count("%3lld", Counts[d]) + " )";
    entries.push_back({markers[d - 1], value, ""});
    sum += Sums[d];
    runs += Counts[d];
  }
  entries.push_back({".TOT", FormatWhole(sum, "9,999,999,999") + " (" + count("%4lld", runs) + " )", ""});
  return entries;
}

bool RunPeriodReport(const PeriodReportSetup& setup, std::vector<std::string>& lines, TxDBReport*& report,
                     const std::function<void(TxDBReport&)>& wire) {
  const std::filesystem::path folder = setup.DataFolder.empty() ? GetDataPath() : setup.DataFolder;
  if (!LoadPrintForm(folder, setup.ReportKey, lines, setup.LastLine)) return false;
  TxDBReport runner;
  // The caller's pointer leads to a local object, so it is valid only while wire and Run are at
  // work and is cleared before the object goes. If the form does not load, it is never set.
  report = &runner;
  runner.Title = setup.Title;
  runner.ReportKey = setup.ReportKey;
  runner.ReservedLines = setup.ReservedLines;
  runner.Landscape = setup.Landscape;
  runner.Table = setup.Runs;
  runner.RangeSelectable = setup.RangeSelectable;
  wire(runner);
  runner.Run();
  report = nullptr;
  return true;
}
