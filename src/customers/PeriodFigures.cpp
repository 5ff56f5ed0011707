// The period figures of the best- and dormant-customer lists (see PeriodFigures.h).
#include "customers/PeriodFigures.h"

#include "base/textwidth.h"
#include "dispatch/RunRecord.h"
#include "xbase/CursorGuard.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace customers {

const char* const kPeriodRangePrompt = "[ 범위설정:F11 ]을 눌러 범위설정을 하셔야 합니다.";

FigurePeriod BestListPeriod(const DatePeriod& choice) {
  switch (choice.kind) {
    case DatePeriodKind::Day: return {choice.from, choice.from, "일별: " + choice.from};
    case DatePeriodKind::Month: return {choice.from + ".01", choice.from + ".31", "월별 : " + choice.from};
    case DatePeriodKind::Period:
      return {choice.from, choice.to, "기간별: " + choice.from + " ~ " + choice.to};
  }
  return {};
}

std::string PeriodTitle(std::string_view text) { return " ( " + std::string(text) + " )"; }

std::string DormantTitle(std::string_view from, std::string_view to) {
  return PeriodTitle(std::string(from) + " ~ " + std::string(to));
}

std::string ThresholdFilter(const Threshold& t) {
  auto n = [](std::int64_t v) { return std::to_string(v); };
  switch (t.mode) {
    case 2: return "KWS10 > " + n(t.minCost - 1) + " .and. KWS09 > " + n(t.minCount - 1);
    case 3: return "KWS09 > " + n(t.countFrom - 1) + " .and. KWS09 < " + n(t.countTo + 1);
    default: return {};
  }
}

std::string DormantFilter(std::string_view to) { return "QMM07 <= " + xb::quote(std::string(to)); }

std::string BestListPrintTitle(std::string_view titleLabel) { return "우수고객명단 " + TrimBlanks(titleLabel); }
std::string DormantListPrintTitle(std::string_view titleLabel) { return "휴면고객명단 " + TrimBlanks(titleLabel); }

std::string FigureListStatus(int rangeCount, int position, int rows) {
  if (rangeCount != 0) return std::to_string(rangeCount);
  return std::to_string(position) + " / " + std::to_string(rows);
}

namespace {

// Puts back what the computation changes on the customers' data set, whichever way it ends.
class CustomerWalk {
public:
  explicit CustomerWalk(xb::Table& t) : t_(t), level_(t.commitLevel()), order_(t, xb::CursorGuard::Order) {
    t_.setCommitLevel(xb::CommitLevel::Normal);
  }
  // The order comes back after this body, once the walk's writes are committed.
  ~CustomerWalk() {
    try {
      // Back at its own level the data set syncs what the walk wrote, once.
      t_.setCommitLevel(level_);
      t_.commit();
    } catch (...) {
      // The caller's own error, if any, is the one to report.
    }
  }
  CustomerWalk(const CustomerWalk&) = delete;
  CustomerWalk& operator=(const CustomerWalk&) = delete;

private:
  xb::Table& t_;
  xb::CommitLevel level_;
  xb::CursorGuard order_;
};

}  // namespace

void ComputePeriodFigures(xb::Table& customers, xb::Table& runs, std::string_view from, std::string_view to,
                          const FigureProgress& progress) {
  CustomerWalk walk(customers);
  const std::uint32_t total = customers.recordCount();
  customers.setIndexOrder(0);
  customers.clearFilter();
  runs.clearRange();
  runs.setIndexOrder(dispatch::kwh::customerNo);
  const int numberField = customers.fieldIndex("QMM05");
  const int runNumber = runs.fieldIndex(dispatch::kwh::customerNo),
            runDate = runs.fieldIndex(dispatch::kwh::departDate);
  const int runFare = runs.fieldIndex(dispatch::kwh::fare);
  const int countField = customers.fieldIndex("KWS09"), sumField = customers.fieldIndex("KWS10");
  for (customers.first(); !customers.eof(); customers.next()) {
    if (progress) progress(customers.recNo(), total);
    // Numbers and dates are plain ASCII: their stored bytes compare as the texts do.
    const std::string number(customers.getBytes(numberField));
    std::int64_t count = 0, sum = 0;  // 64 bits: a year of a large account passes 2^31 won
    runs.seekKey(number + std::string(from));
    while (runs.recNo() != 0 && !runs.eof() && runs.getBytes(runNumber) == number) {
      const std::string_view date = runs.getBytes(runDate);
      if (date < from || date > to) break;
      ++count;
      sum += runs.getInt(runFare);
      runs.next();
    }
    customers.edit();
    customers.setInt(countField, count);
    customers.setInt(sumField, sum);
    customers.post();
    customers.commit();
  }
}

int ApplyFigureFilter(xb::Table& customers, const std::string& filter) {
  if (filter.empty())
    customers.clearFilter();
  else
    customers.setFilter(filter);
  const int count = static_cast<int>(customers.count());
  customers.first();
  return count;
}

}  // namespace customers
