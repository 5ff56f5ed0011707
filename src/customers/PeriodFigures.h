// The period figures of the best- and dormant-customer lists: every customer's run count and fare total of
// a period, stored in KWS09 and KWS10, and the filters, titles and status text of the two lists.
#pragma once

#include "customers/GuestLedger.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace xb {
class Table;
}

namespace customers {

// The title label of a list before its first computation.
extern const char* const kPeriodRangePrompt;  // "[ 범위설정:F11 ]을 눌러 범위설정을 하셔야 합니다."

// The period of a day, month or period choice: From and To bound the run dates ("YYYY.MM.DD"); a month
// runs from ".01" to ".31" whatever its length, which as text takes in every day of it.
struct FigurePeriod {
  std::string from, to;
  std::string label;  // as the best-customer list shows it
};
FigurePeriod BestListPeriod(const DatePeriod& choice);
// " ( " + text + " )".
std::string PeriodTitle(std::string_view text);
// The dormant list's title label: " ( " + From + " ~ " + To + " )".
std::string DormantTitle(std::string_view from, std::string_view to);

// What the best-customer list keeps after the computation: 1 every customer, 2 a fare total of at least
// minCost and at least minCount runs, 3 a run count from countFrom to countTo.
struct Threshold {
  int mode = 1;
  std::int64_t minCost = 0;
  std::int64_t minCount = 0, countFrom = 0, countTo = 0;
};
// The filter of the choice; empty (every customer) in mode 1.
std::string ThresholdFilter(const Threshold& t);
// Every customer registered by the period's last day, whatever its count.
std::string DormantFilter(std::string_view to);

// The prints' titles: the list's name and the trimmed title label.
std::string BestListPrintTitle(std::string_view titleLabel);
std::string DormantListPrintTitle(std::string_view titleLabel);

// The list's status text: the range's count while a range is set, else the position " / " the rows.
std::string FigureListStatus(int rangeCount, int position, int rows);

// Counts every customer's runs with From <= KWH04 <= To (whatever their state) and their fare total, and
// writes them into KWS09 and KWS10 row by row in record order, each row under its lock. The rows go out at
// the normal commit level and are synced once at the end when the data set asks for full commits: the
// figures can always be computed again, and a sync per customer would take minutes on a large table.
// `progress` hears (record number, row count) before each customer. The customers' order is kept, their
// filter dropped; the runs are left in tag KWH01.
using FigureProgress = std::function<void(std::uint32_t recno, std::uint32_t total)>;
void ComputePeriodFigures(xb::Table& customers, xb::Table& runs, std::string_view from, std::string_view to,
                          const FigureProgress& progress = {});

// Sets a list's filter (none when empty) and returns the customers it lets through; first row.
int ApplyFigureFilter(xb::Table& customers, const std::string& filter);

}  // namespace customers
