// The period figures of the best- and dormant-customer lists: which runs a period counts into KWS09 and
// KWS10, the 64-bit total, the threshold and dormant filters over the written figures, the titles, and
// the two prints of the figures.
#include "customers/PeriodFigures.h"
#include "customers/uHBPrt52.h"
#include "customers/uHBPrt53.h"

#include "ReportFixture.h"
#include "print/printtemplates.h"
#include "base/textwidth.h"
#include "customers/uHBPrt02.h"

#include <set>

namespace {

class PeriodFigures : public CustomerReportFixture {
protected:
  void SetUp() override {
    CustomerReportFixture::SetUp();
    // Customer 1: runs on both sides of February and on its first and last day; 2: none at all, between
    // two customers with runs; 3: runs of February only; 4: runs before the period only.
    addCustomer("1", "홍길동", "2024.01.10");
    addCustomer("2", "김철수", "2024.02.29");
    addCustomer("3", "이영희", "2024.03.01");
    addCustomer("4", "박영수", "2024.01.01");
    fare("1", "2024.01.31", 1000);
    fare("1", "2024.02.01", 20000);
    fare("1", "2024.02.29", 30000, "취소");  // counted whatever its state
    fare("1", "2024.03.01", 400000);
    fare("3", "2024.02.10", 50000);
    fare("3", "2024.02.11", 50000);
    fare("4", "2023.12.24", 7000);
  }
  void fare(const std::string& number, const std::string& date, std::int64_t amount, const std::string& state = "완료") {
    runs.append();
    runs.setString("KWH01", dispatch::RightAlignNumber(number));
    runs.setString("KWH04", date);
    runs.setString("KWH05", "09:00");
    runs.setInt("KWH11", amount);
    runs.setString("KWH19", state);
    runs.post();
    runs.commit();
  }
  void compute(const std::string& from, const std::string& to) {
    customers::ComputePeriodFigures(customers, runs, from, to);
  }
  // Customer number -> (KWS09, KWS10) of every customer, whatever the data set's filter.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> figures() {
    xb::Table all;
    OpenHBCustomerTable(dir.path(), all, false);
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> out;
    for (all.first(); !all.eof(); all.next())
      out[TrimBlanks(all.getString("QMM05"))] = {all.getInt("KWS09"), all.getInt("KWS10")};
    return out;
  }
  std::set<std::string> listed() {
    std::set<std::string> out;
    for (customers.first(); !customers.eof(); customers.next()) out.insert(TrimBlanks(customers.getString("QMM05")));
    return out;
  }
};

using Figures = std::map<std::string, std::pair<std::int64_t, std::int64_t>>;

}  // namespace

TEST_F(PeriodFigures, APeriodCountsTheRunsFromItsFirstToItsLastDayOfEachCustomer) {
  struct Case {
    customers::DatePeriod choice;
    Figures expected;
  };
  using K = customers::DatePeriodKind;
  const Case cases[] = {
      // a month: its first and its 29th day, not the day before nor the first of the next month
      {{K::Month, "2024.02", ""}, {{"1", {2, 50000}}, {"2", {0, 0}}, {"3", {2, 100000}}, {"4", {0, 0}}}},
      // a day counts its runs on To and none of the day after
      {{K::Day, "2024.02.29", ""}, {{"1", {1, 30000}}, {"2", {0, 0}}, {"3", {0, 0}}, {"4", {0, 0}}}},
      {{K::Period, "2024.02.29", "2024.03.01"}, {{"1", {2, 430000}}, {"2", {0, 0}}, {"3", {0, 0}}, {"4", {0, 0}}}},
      {{K::Period, "2023.01.01", "2024.12.31"}, {{"1", {4, 451000}}, {"2", {0, 0}}, {"3", {2, 100000}}, {"4", {1, 7000}}}},
      // a start after the end counts nothing
      {{K::Period, "2024.03.01", "2024.02.01"}, {{"1", {0, 0}}, {"2", {0, 0}}, {"3", {0, 0}}, {"4", {0, 0}}}},
  };
  for (const Case& c : cases) {
    const customers::FigurePeriod p = customers::BestListPeriod(c.choice);
    compute(p.from, p.to);
    EXPECT_EQ(figures(), c.expected) << p.label;
  }
}

TEST_F(PeriodFigures, TheWalkKeepsTheListsOrderAndSyncsAtTheDataSetsOwnLevel) {
  xb::Table saving;
  OpenHBCustomerTable(dir.path(), saving, true);
  saving.setIndexOrder("KWS10");
  saving.setFilter("QMM05 = \"         3\"");
  customers::ComputePeriodFigures(saving, runs, "2024.02.01", "2024.02.29");
  EXPECT_EQ(saving.indexOrderName(), "KWS10");
  EXPECT_EQ(saving.commitLevel(), xb::CommitLevel::Full);
  EXPECT_EQ(saving.filter(), "");  // the list sets its own afterwards
  EXPECT_EQ(runs.indexOrderName(), "KWH01");
  EXPECT_EQ(figures().at("1"), (std::pair<std::int64_t, std::int64_t>{2, 50000}));
}

TEST_F(PeriodFigures, TheTotalGoesPastTwoBillionWon) {
  fare("2", "2024.02.03", 1500000000);
  fare("2", "2024.02.04", 1500000000);
  compute("2024.02.01", "2024.02.29");
  EXPECT_EQ(figures().at("2"), (std::pair<std::int64_t, std::int64_t>{2, 3000000000}));
}

TEST_F(PeriodFigures, TheThresholdKeepsTheCustomersItNames) {
  // Customer 3 has 3 runs and exactly 100,000 in the period; customer 1 2 runs of 50,000 and more.
  fare("3", "2024.02.12", 0);
  fare("1", "2024.02.15", 900000);
  compute("2024.02.01", "2024.02.29");
  ASSERT_EQ(figures().at("3"), (std::pair<std::int64_t, std::int64_t>{3, 100000}));
  ASSERT_EQ(figures().at("1").first, 3);
  fare("1", "2024.02.16", 1);  // after the computation: not in the figures
  struct Case {
    customers::Threshold threshold;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {{2, 100000, 3, 0, 0}, {"1", "3"}},
      {{2, 100001, 3, 0, 0}, {"1"}},
      {{2, 100000, 4, 0, 0}, {}},
      {{3, 0, 0, 0, 0}, {"2", "4"}},  // only the customers without runs
      {{3, 0, 0, 1, 3}, {"1", "3"}},
      {{1, 100000, 3, 1, 1}, {"1", "2", "3", "4"}},  // after the others: every customer again
  };
  for (const Case& c : cases) {
    const int count = customers::ApplyFigureFilter(customers, customers::ThresholdFilter(c.threshold));
    EXPECT_EQ(listed(), c.expected) << customers::ThresholdFilter(c.threshold);
    EXPECT_EQ(count, static_cast<int>(c.expected.size()));
  }
}

TEST_F(PeriodFigures, TheDormantListKeepsTheCustomersRegisteredByTheLastDay) {
  compute("2024.02.01", "2024.02.29");
  EXPECT_EQ(customers::ApplyFigureFilter(customers, customers::DormantFilter("2024.02.29")), 3);
  EXPECT_EQ(listed(), (std::set<std::string>{"1", "2", "4"}));  // 2 registered on the last day, 3 after it
  EXPECT_EQ(figures().at("4"), (std::pair<std::int64_t, std::int64_t>{0, 0}));  // runs before the period only
}

TEST(PeriodFigureTexts, TitlesAndStatus) {
  using K = customers::DatePeriodKind;
  const std::pair<customers::DatePeriod, customers::FigurePeriod> periods[] = {
      {{K::Day, "2024.05.15", ""}, {"2024.05.15", "2024.05.15", "일별: 2024.05.15"}},
      {{K::Month, "2024.02", ""}, {"2024.02.01", "2024.02.31", "월별 : 2024.02"}},
      {{K::Period, "2024.01.01", "2024.03.31"}, {"2024.01.01", "2024.03.31", "기간별: 2024.01.01 ~ 2024.03.31"}},
  };
  for (const auto& [choice, expected] : periods) {
    const auto p = customers::BestListPeriod(choice);
    EXPECT_EQ(std::tie(p.from, p.to, p.label), std::tie(expected.from, expected.to, expected.label));
  }
  EXPECT_EQ(customers::PeriodTitle("월별 : 2024.02"), " ( 월별 : 2024.02 )");
  EXPECT_EQ(customers::DormantTitle("2024.01.01", "2024.01.31"), " ( 2024.01.01 ~ 2024.01.31 )");
  EXPECT_EQ(customers::BestListPrintTitle(" ( 월별 : 2024.02 )"), "우수고객명단 ( 월별 : 2024.02 )");
  EXPECT_EQ(customers::DormantListPrintTitle(" ( 2024.01.01 ~ 2024.01.31 )"), "휴면고객명단 ( 2024.01.01 ~ 2024.01.31 )");
  EXPECT_EQ(customers::ThresholdFilter({2, 0, 0, 0, 0}), "KWS10 > -1 .and. KWS09 > -1");
  EXPECT_EQ(customers::ThresholdFilter({3, 0, 0, 2, 5}), "KWS09 > 1 .and. KWS09 < 6");
  EXPECT_EQ(customers::ThresholdFilter({1, 5, 5, 5, 5}), "");
  EXPECT_EQ(customers::FigureListStatus(0, 3, 10), "3 / 10");
  EXPECT_EQ(customers::FigureListStatus(7, 3, 7), "7");
}

TEST_F(PeriodFigures, ThePrintsShowThePeriodFiguresUnderTheirTitle) {
  installTemplate("HBPRT#52.TXT");
  installTemplate("HBPRT#53.TXT");
  fare("2", "2024.02.03", 1500000000);
  fare("2", "2024.02.04", 1500000000);
  compute("2024.02.01", "2024.02.29");
  customers.setIndexOrder("KWS10");
  for (const bool dormant : {false, true}) {
    customers.first();
    std::unique_ptr<THBPrt52> print = dormant ? std::make_unique<THBPrt53>() : std::make_unique<THBPrt52>();
    print->Customers = &customers;
    print->Run(dormant ? "휴면고객명단 ( 2024.02.01 ~ 2024.02.29 )" : "우수고객명단 ( 월별 : 2024.02 )");
    const auto lines = previewLines();
    EXPECT_TRUE(contains(lines, dormant ? "휴면고객명단" : "우수고객명단"));
    // Highest total first, its two runs and the total beyond 32 bits, formatted.
    EXPECT_TRUE(contains(lines, "   1 2          김철수")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(contains(lines, "         2 3,000,000,000")) << ::testing::PrintToString(lines);
    for (const auto& l : lines) {
      EXPECT_EQ(l.find(".KWS"), std::string::npos) << l;
      EXPECT_EQ(l.find(".QMM"), std::string::npos) << l;
    }
  }
  // The spreadsheet gets the figures as stored under their captions, and no placeholder.
  customers.first();
  THBPrt52 print;
  print.Customers = &customers;
  std::vector<std::pair<std::string, std::string>> sheet;
  for (const TemplateEntry& e : print.CustomerEntries())
    if (e.name.find('_') == std::string::npos && e.name != ".SEQ") sheet.emplace_back(e.caption, e.value);
  EXPECT_NE(std::find(sheet.begin(), sheet.end(), std::pair<std::string, std::string>{"우수금액", "3000000000"}), sheet.end());
  EXPECT_NE(std::find(sheet.begin(), sheet.end(), std::pair<std::string, std::string>{"우수횟수", "2"}), sheet.end());
  // The dormant print's template blanks its own placeholders.
  THBPrt53 dormantPrint;
  dormantPrint.Customers = &customers;
  EXPECT_EQ(FillTemplate("XXXXX_|.xxxxx_|.xxxx_", LongestMarkersFirst(dormantPrint.CustomerEntries())),
            "      |       |      ");
}
