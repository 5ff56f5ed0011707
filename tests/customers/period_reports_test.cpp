// The period reports' selections on a small run history: the day, month and period expressions, report 31's
// range from the first run, the customer and driver filters with quoted values, the completed runs of a
// business-date period; and the runs-by-driver print KWPRT#37 with its group and grand totals.
#include "base/openers.h"
#include "print/previewfile.h"
#include "customers/PeriodReports.h"
#include "customers/ReportFixture.h"
#include "customers/uKWPrt37.h"
#include "customers/PeriodRuns.h"

#include <gtest/gtest.h>

using namespace customers;

namespace {

class PeriodSelections : public CustomerReportFixture {
protected:
  void SetUp() override {
    CustomerReportFixture::SetUp();
    AddPeriodRuns(runs, {
                            {"1", "", "", "무명", 100},  // a run without a departure date
                            {"1", "2024.02.29", "10:00", "김철수", 1000},
                            {"2", "2024.03.01", "08:00", "김영희", 2000},
                            {"1", "2024.03.01", "09:30", "이김", 3000, false},
                            {"12", "2024.03.31", "23:59", "박민수", 4000},
                            {"2", "2024.04.01", "00:00", "김철수", 5000},
                        });
  }
  // The departure dates and times the selection leaves visible, in the table's order.
  std::vector<std::string> visible(const PeriodReportKind& kind, const PeriodReportInput& in) {
    runs.setIndexOrder(kind.runsTag);
    const PeriodSelection s = SelectPeriodRuns(kind, in);
    ApplySelection(runs, s);
    std::vector<std::string> keys;
    for (; !runs.eof(); runs.next()) keys.push_back(runs.getString("KWH04") + " " + runs.getString("KWH05"));
    ClearSelectionRange(runs, s);
    runs.clearFilter();
    return keys;
  }
  static const PeriodReportKind& report(int n) { return *FindPeriodReport(n); }
};

TEST(PeriodExpressions, DayMonthAndPeriodWithTheirTitles) {
  struct Case {
    PeriodChoice choice;
    const char* expression;
    const char* title;
  } cases[] = {
      {{PeriodMode::Day, "2024.03.01", ""}, "KWH04 = \"2024.03.01\"", "기간별 접수현황 ( 일별: 2024.03.01 )"},
      {{PeriodMode::Month, "2024.02", ""}, "substr(KWH04,1,7) = \"2024.02\"", "기간별 접수현황 ( 월별: 2024.02 )"},
      {{PeriodMode::Period, "2024.03.01", "2024.03.31"}, "KWH04 >= \"2024.03.01\" .and. KWH04 <= \"2024.03.31\"",
       "기간별 접수현황 ( 기간별: 2024.03.01 ~ 2024.03.31 )"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PeriodExpression("KWH04", c.choice), c.expression);
    PeriodReportInput in;
    in.period = c.choice;
    const PeriodSelection s = SelectPeriodRuns(*FindPeriodReport(34), in);
    EXPECT_EQ(s.filter, c.expression);
    EXPECT_EQ(s.title, c.title);
  }
  EXPECT_EQ(FindPeriodReport(39), nullptr);
}

TEST_F(PeriodSelections, MonthDayAndPeriodSelectTheirRuns) {
  PeriodReportInput in;
  in.period = {PeriodMode::Month, "2024.03", ""};
  EXPECT_EQ(visible(report(34), in),
            (std::vector<std::string>{"2024.03.01 08:00", "2024.03.01 09:30", "2024.03.31 23:59"}));
  in.period = {PeriodMode::Period, "2024.02.29", "2024.03.01"};
  EXPECT_EQ(visible(report(34), in).size(), 3u);
  // A blank or half-typed period selects nothing, without an error.
  for (const char* typed : {"    .  .  ", "2024.0 .  "}) {
    in.period = {PeriodMode::Day, typed, ""};
    EXPECT_TRUE(visible(report(34), in).empty()) << typed;
  }
}

TEST_F(PeriodSelections, RunListFromTheFirstRunThroughTheEndMinute) {
  PeriodReportInput in{{}, "    .  .  ", "  :  ", "2024.03.31", "24:00", "", ""};
  const PeriodSelection s = SelectPeriodRuns(report(31), in);
  // An open start is left out of the title, not printed as the empty boxes' masks.
  EXPECT_EQ(s.title, "기간별 운행현황 (   ~ 2024.03.31/24:00 )");
  EXPECT_EQ(SelectPeriodRuns(report(31), {{}, "", "", "2024.03.31", "24:00", "", ""}).title, s.title);
  EXPECT_EQ(SelectPeriodRuns(report(31), {{}, "2024.03.01", "", "2024.03.31", "24:00", "", ""}).title,
            "기간별 운행현황 (  2024.03.01 ~ 2024.03.31/24:00 )");
  const auto keys = visible(report(31), in);
  // The run without a date is the first run; 23:59 of the last day is in, the next day is not.
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys.back(), "2024.03.31 23:59");
  // The range is gone after the print.
  runs.first();
  int all = 0;
  for (; !runs.eof(); runs.next()) ++all;
  EXPECT_EQ(all, 6);

  in.startDate = "2024.03.01";
  in.startTime = "09:00";
  EXPECT_EQ(visible(report(31), in), (std::vector<std::string>{"2024.03.01 09:30", "2024.03.31 23:59"}));
}

TEST_F(PeriodSelections, CustomerRunsOfOneOrEveryCustomer) {
  PeriodReportInput in;
  in.period = {PeriodMode::All, "", ""};
  in.customerNo = "1";
  EXPECT_EQ(visible(report(33), in).size(), 3u);
  // Customer 12 is not customer 1, although its number begins with it once right-aligned differently.
  in.customerNo = "12";
  EXPECT_EQ(visible(report(33), in), (std::vector<std::string>{"2024.03.31 23:59"}));
  in.customerNo = "";
  EXPECT_EQ(visible(report(33), in).size(), 6u);
  in.period = {PeriodMode::Month, "2024.03", ""};
  EXPECT_EQ(visible(report(33), in).size(), 3u);
  in.customerNo = "2";
  EXPECT_EQ(SelectPeriodRuns(report(33), in).filter,
            "( KWH01 = \"         2\" ) .and. ( substr(KWH04,1,7) = \"2024.03\" )");
  EXPECT_EQ(SelectPeriodRuns(report(33), in).title, "고객별 접수현황");
  in.customerNo = "12\"가";
  EXPECT_TRUE(visible(report(33), in).empty());
}

// One customer's runs are read through the key range of the number and the period: a month, a day and a
// period take their first and last days whole, and no other customer's runs come in.
TEST_F(PeriodSelections, OneCustomersRunsOfADayMonthOrPeriod) {
  struct Case {
    const char* customer;
    PeriodChoice period;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"1", {PeriodMode::Month, "2024.02", ""}, {"2024.02.29 10:00"}},
      {"1", {PeriodMode::Month, "2024.03", ""}, {"2024.03.01 09:30"}},
      {"1", {PeriodMode::Day, "2024.03.01", ""}, {"2024.03.01 09:30"}},
      {"1", {PeriodMode::Period, "2024.02.29", "2024.03.01"}, {"2024.02.29 10:00", "2024.03.01 09:30"}},
      {"12", {PeriodMode::Period, "2024.03.01", "2024.03.31"}, {"2024.03.31 23:59"}},
      {"2", {PeriodMode::Month, "2024.04", ""}, {"2024.04.01 00:00"}},
      {"2", {PeriodMode::Day, "2024.03.02", ""}, {}},
  };
  for (const Case& c : cases) {
    PeriodReportInput in;
    in.customerNo = c.customer;
    in.period = c.period;
    EXPECT_EQ(visible(report(33), in), c.runs) << c.customer << " " << c.period.from << " " << c.period.to;
  }
}

TEST_F(PeriodSelections, DriverNameKeepsItsPrefixMeaningAndIsQuoted) {
  PeriodReportInput in;
  in.period = {PeriodMode::Period, "2024.01.01", "2024.12.31"};
  in.driverName = "김";
  // Tag KWH10: by driver, then departure; "이김" does not begin with "김".
  EXPECT_EQ(visible(report(37), in),
            (std::vector<std::string>{"2024.03.01 08:00", "2024.02.29 10:00", "2024.04.01 00:00"}));
  in.driverName = " ";
  EXPECT_EQ(visible(report(37), in).size(), 5u);
  for (const char* odd : {"12\"가", "'김\"", "[김]"}) {
    in.driverName = odd;
    EXPECT_NO_THROW(EXPECT_TRUE(visible(report(37), in).empty())) << odd;
  }
}

// A month of report 37 is read through the departure tag and put in the driver tag's order: the runs of
// other months stay out, equal drivers go by departure, and afterwards the table walks the driver tag again.
TEST_F(PeriodSelections, DriverMonthInTheDriverTagsOrderThroughTheDepartureRange) {
  AddPeriodRuns(runs, {{"3", "2024.03.15", "12:00", "김철수", 10},
                       {"3", "2024.03.15", "07:00", "가나다", 20},
                       {"4", "2024.03.15", "12:00", "김철수", 30}});
  PeriodReportInput in;
  in.period = {PeriodMode::Month, "2024.03", ""};
  runs.setIndexOrder(report(37).runsTag);
  const PeriodSelection s = SelectPeriodRuns(report(37), in);
  ApplySelection(runs, s);
  std::vector<std::string> rows;
  for (; !runs.eof(); runs.next())
    rows.push_back(runs.getString("KWH10") + " " + runs.getString("KWH04") + " " + runs.getString("KWH05") + " " +
                   runs.getString("KWH11"));
  EXPECT_EQ(rows, (std::vector<std::string>{"가나다 2024.03.15 07:00 20", "김영희 2024.03.01 08:00 2000",
                                            "김철수 2024.03.15 12:00 10", "김철수 2024.03.15 12:00 30",
                                            "박민수 2024.03.31 23:59 4000", "이김 2024.03.01 09:30 3000"}));
  runs.last();
  EXPECT_EQ(runs.getString("KWH10"), "이김");
  runs.prior();
  EXPECT_EQ(runs.getString("KWH10"), "박민수");
  ClearSelectionRange(runs, s);
  runs.clearFilter();
  EXPECT_EQ(runs.indexOrderName(), "KWH10");
  EXPECT_EQ(runs.count(), 9u);
}

TEST_F(PeriodSelections, CompletedRunsOfABusinessDatePeriod) {
  PeriodReportInput in;
  in.period = {PeriodMode::Period, "2024.03.01", "2024.03.31"};
  // The run of 09:30 is not completed.
  EXPECT_EQ(visible(report(35), in), (std::vector<std::string>{"2024.03.01 08:00", "2024.03.31 23:59"}));
  EXPECT_EQ(SelectPeriodRuns(report(35), in).title, "요일별 접수현황 ( 기간: 2024.03.01 ~ 2024.03.31 )");
  EXPECT_EQ(SelectPeriodRuns(report(36), in).title, "요일별 접수통계 ( 기간: 2024.03.01 ~ 2024.03.31 )");
  in.period = {PeriodMode::Month, "2024.03", ""};
  EXPECT_EQ(visible(report(40), in).size(), 2u);
  EXPECT_EQ(SelectPeriodRuns(report(42), in).title, "운행지별 운행통계 ( 월별: 2024.03 )");
}

// ---- KWPRT#37 ---------------------------------------------------------------------------------------------

class DriverRunsPrint : public CustomerReportFixture {
protected:
  std::vector<std::string> print(bool allDrivers, const std::string& filter = {}) {
    installTemplate("KWPRT#37.TXT");
    runs.setIndexOrder("KWH10");
    if (!filter.empty()) runs.setFilter(filter);
    runs.first();
    TKWPrt37 report;
    report.Runs = &runs;
    report.AllDrivers = allDrivers;
    report.DataFolder = dir.path();
    report.Run("기사님별 운행현황 ( 월별: 2024.03 )");
    return previewLines();
  }
  // The first line at or after `from` that holds `text`; -1 when none.
  static int find(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (int i = from; i < int(lines.size()); ++i)
      if (lines[i].find(text) != std::string::npos) return i;
    return -1;
  }
};

TEST_F(DriverRunsPrint, EachDriversTotalBeforeTheNextDriverAndTheGrandTotalLast) {
  AddPeriodRuns(runs, {{"1", "2024.03.02", "09:00", "박민수", 70'000},
                       {"1", "2024.03.01", "09:00", "김철수", 1'500'000'000},
                       {"2", "2024.03.03", "09:00", "김철수", 1'500'000'000},
                       {"2", "2024.03.04", "09:00", "김철수", 999, false},
                       {"3", "2024.03.05", "09:00", "박민수", 30'000}});
  const auto lines = print(true);
  const int kim = find(lines, "기사님: 김철수");
  const int kimSum = find(lines, "소    계 : 3,000,000,000");
  const int park = find(lines, "기사님: 박민수");
  const int parkSum = find(lines, "소    계 :     100,000");
  const int total = find(lines, "총    계 : 3,000,100,000");
  ASSERT_GE(kim, 0);
  EXPECT_LT(kim, kimSum);
  EXPECT_LT(kimSum, park);
  EXPECT_LT(park, parkSum);
  EXPECT_LT(parkSum, total);
  // The name heads its group once; the run not completed is neither printed nor summed.
  EXPECT_EQ(find(lines, "기사님: 김철수", kim + 1), -1);
  EXPECT_EQ(find(lines, "2024.03.04"), -1);
  EXPECT_EQ(find(lines, "       999"), -1);
}

TEST_F(DriverRunsPrint, ANamedSelectionHasNoTotalAfterItsLastDriver) {
  AddPeriodRuns(runs, {{"1", "2024.03.01", "09:00", "김철수", 10'000},
                       {"1", "2024.03.02", "09:00", "김영희", 20'000},
                       {"1", "2024.03.03", "09:00", "박민수", 40'000}});
  const auto lines = print(false, "KWH10 = \"김\"");
  // 김영희 comes first in name order; her total stands between the two drivers, 김철수's is not printed.
  EXPECT_NE(find(lines, "소    계 :      20,000"), -1);
  EXPECT_EQ(find(lines, "소    계 :      10,000"), -1);
  EXPECT_NE(find(lines, "총    계 :      30,000"), -1);
  EXPECT_EQ(find(lines, "박민수"), -1);
}

TEST_F(DriverRunsPrint, MissingTemplateIsReported) {
  runs.setIndexOrder("KWH10");
  TKWPrt37 report;
  report.Runs = &runs;
  report.DataFolder = dir.path();
  report.Run("기사님별 운행현황");
  EXPECT_EQ(dialogShown, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("출력양식이 존재하지않습니다: ")) << messages[0];
}

}  // namespace
