// What the weekday and aggregate period prints share: their page header, the run fields they read, the
// weekday totals of the weekday reports, and the set-up of their record report runner.
#pragma once

#include "print/TxDBReport.h"
#include "print/printtemplates.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xb {
class Table;
}

// A whole number laid into a number mask such as "99,999,999"; a negative one keeps its sign in front of
// the digits, and a number wider than the mask is shown whole.
std::string FormatWhole(std::int64_t n, std::string_view mask);

// The header list: ".TITLE" centred in `titleWidth`, ".DATE" today "YYYY.MM.DD", ".PG" right-aligned in 3.
std::vector<TemplateEntry> PeriodHeaderEntries(const std::string& title, int titleWidth, int pageNo);
// The page header: template lines 0 to 5, each filled with the header list, printed as lines 1 to 6; the
// page number then counts on.
void PrintPeriodHeader(TxPrtOn& printer, const std::vector<std::string>& lines, const std::string& title,
                       int titleWidth, int& pageNo);
// The template line, filled with the list, printed on the next line.
void PrintNextLine(TxPrtOn& printer, std::string_view line, std::span<const TemplateEntry> entries = {});

// The run-history fields the period prints read, their numbers looked up once per run of a print.
class RunFields {
public:
  explicit RunFields(const xb::Table& runs);
  // KWH19 holds exactly "완료": only such runs are counted.
  bool Completed(const xb::Table& runs) const;
  std::int64_t Fare(const xb::Table& runs) const;  // KWH11 as a whole number
  int KWH06, KWH08, KWH10, KWH11, KWH19, KWH77;
};

// The weekday of a business date "YYYY.MM.DD": its number, 1 (Sunday) to 7 (Saturday), and its letter
// ("일" to "토"). A date that does not read is taken as today, as every date routine does.
struct Weekday {
  int Number = 1;
  std::string Letter;
};
Weekday WeekdayOf(std::string_view date);

// The fare and run totals per weekday that both weekday reports close with. The sums are 64-bit: a month
// of a busy office passes what 32 bits hold.
struct WeekdayTotals {
  std::array<std::int64_t, 8> Sums{};  // index 1 to 7
  std::array<int, 8> Counts{};

  void Clear();
  void Add(int weekday, std::int64_t fare);
  // ".SUN" to ".SAT" ("99,999,999" + " ( " + count in 3 + " )") and ".TOT" ("9,999,999,999" + " (" +
  // count in 4 + " )").
  std::vector<TemplateEntry> Entries() const;
};

// What a period print hands its runner besides its events.
struct PeriodReportSetup {
  std::string Title;
  const char* ReportKey = "";
  int LastLine = 0;
  int ReservedLines = 0;
  bool Landscape = false;
  xb::Table* Runs = nullptr;
  bool RangeSelectable = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
};

// Loads template lines 0 to LastLine into `lines` (a missing template is reported and false returned),
// then runs a record report over the runs with the events `wire` sets; `report` points at the runner
// while it runs.
bool RunPeriodReport(const PeriodReportSetup& setup, std::vector<std::string>& lines, TxDBReport*& report,
                     const std::function<void(TxDBReport&)>& wire);
