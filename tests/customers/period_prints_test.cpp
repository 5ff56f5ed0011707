// The weekday reports (KWPRT#35, #36) and the aggregate reports (KWPRT#38 to #42) over a small run
// history: only completed runs of the period count, slots and day cells fill their lines in order and none
// is lost at a page foot, every key is kept and ordered stably, the sums are 64-bit, and the shipped
// layouts leave no marker behind.
#include "customers/ReportFixture.h"
#include "customers/uKWPrt35.h"
#include "customers/uKWPrt36.h"
#include "customers/uKWPrt38.h"
#include "customers/uKWPrt40.h"
#include "customers/uKWPrt41.h"
#include "customers/uKWPrt42.h"
#include "base/dates.h"
#include "base/textwidth.h"
#include "xbase/Expr.h"

#include <regex>

namespace {

struct RunRow {
  std::string date;  // business date KWH77 (and departure date KWH04)
  std::int64_t fare = 0;
  std::string driver = "김기사";
  std::string from = "서울";
  std::string to = "부산";
  std::string state = "완료";
};

class PeriodPrints : public CustomerReportFixture {
protected:
  void SetUp() override {
    CustomerReportFixture::SetUp();
    runs.setIndexOrder("KWH04");
    InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
    // The base fixture keeps the dialog to restore; this one only replaces its own.
    SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
      ++dialogShown;
      p.Target = target;
      p.RangeChoice = "처음부터";
      p.Copies = copies;
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
    });
  }

  void add(const RunRow& r, const std::string& time = "09:00") {
    runs.append();
    runs.setString("KWH04", r.date);
    runs.setString("KWH05", time);
    runs.setString("KWH06", r.from);
    runs.setString("KWH08", r.to);
    runs.setString("KWH10", r.driver);
    runs.setInt("KWH11", r.fare);
    runs.setString("KWH19", r.state);
    runs.setString("KWH77", r.date);
    runs.post();
  }
  // What the report dialogs set before a print: the business-date period on KWH77.
  void selectPeriod(const std::string& from, const std::string& to) {
    runs.setFilter("KWH77 >= " + xb::quote(from) + " .and. KWH77 <= " + xb::quote(to));
    runs.first();
  }
  template <class Print>
  std::vector<std::string> print(Print& report, const std::string& title = "보고서") {
    report.Runs = &runs;
    report.DataFolder = dir.path();
    report.Run(title);
    return previewLines();
  }
  // The spreadsheet rows of the last print to the "EXC" target, the caption row first.
  std::vector<std::vector<std::string>> sheetRows() {
    preview::Reader reader;
    EXPECT_TRUE(reader.open(preview::OutputFilePath()));
    return reader.rows();
  }
  static std::size_t indexOf(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return i;
    return lines.size();
  }
  static int occurrences(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& l : lines)
      for (auto at = l.find(text); at != std::string::npos; at = l.find(text, at + 1)) ++n;
    return n;
  }

  int copies = 1;
};

}  // namespace

TEST_F(PeriodPrints, WeekdayListFillsFourSlotsALineAndClosesWithTheWeekdayTotals) {
  // 2024.03.03 is a Sunday.
  add({"2024.03.03", 100'000});
  add({"2024.03.03", 50'000});
  add({"2024.03.04", 1'000});
  add({"2024.03.05", 2'000});
  add({"2024.03.05", 7'000, "김기사", "서울", "부산", ""});  // not completed: neither listed nor counted
  add({"2024.03.09", 3'000});
  add({"2024.04.01", 9'000});  // outside the period
  selectPeriod("2024.03.01", "2024.03.31");
  TKWPrt35 report;
  const auto lines = print(report, "요일별 접수현황 ( 기간: 2024.03.01 ~ 2024.03.31 )");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(report.RowCount, 5);

  const std::size_t first = indexOf(lines, "2024.03.03 일    100,000 2024.03.03 일     50,000 "
                                           "2024.03.04 월      1,000 2024.03.05 화      2,000");
  ASSERT_LT(first, lines.size());
  // The fifth run in slot 1 of its own line, slots 2 to 4 blank, then the total lines in template order.
  EXPECT_EQ(TrimBlanksRight(lines[first + 1]), "2024.03.09 토      3,000");
  EXPECT_EQ(lines[first + 2].substr(0, 5), "-----");
  EXPECT_TRUE(lines[first + 3].starts_with(" 일요일:    150,000 (   2 ) "));
  EXPECT_NE(lines[first + 3].find("월요일:      1,000 (   1 )"), std::string::npos);
  EXPECT_NE(lines[first + 5].find("토요일:      3,000 (   1 )"), std::string::npos);
  EXPECT_EQ(lines[first + 6].substr(0, 5), "=====");
  EXPECT_NE(lines[first + 7].find("합  계:       156,000 (   5 )"), std::string::npos);
  EXPECT_EQ(lines[first + 8].substr(0, 5), "-----");
  EXPECT_EQ(first + 9, lines.size());
  EXPECT_FALSE(contains(lines, "7,000"));
  EXPECT_FALSE(contains(lines, "9,000"));

  target = "EXC";
  TKWPrt35 sheet;
  print(sheet);
  const auto rows = sheetRows();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"접수일자", "요일", "접수금액"}));
  EXPECT_EQ(rows[5], (std::vector<std::string>{"2024.03.09", "토", "     3,000"}));
}

TEST_F(PeriodPrints, WeekdayListLosesNoRunAtAPageFootAndSumsIn64Bits) {
  // 801 runs over three pages with fares that are each printed once; two of 1.5 billion on a Saturday pass
  // 32 bits.
  for (int i = 0; i < 801; ++i) add({"2024.03." + std::string(i < 400 ? "04" : "05"), 10'000 + i});
  add({"2024.03.09", 1'500'000'000});
  add({"2024.03.09", 1'500'000'000});
  selectPeriod("2024.03.01", "2024.03.31");
  TKWPrt35 report;
  int pages = 0;
  print(report);
  const auto lines = previewLines(&pages);
  EXPECT_GT(pages, 1);
  for (int i = 0; i < 801; ++i) {
    const std::string fare = FormatWhole(10'000 + i, "99,999,999");
    EXPECT_EQ(occurrences(lines, fare.substr(3)), 1) << fare;
  }
  EXPECT_TRUE(contains(lines, "토요일: 3,000,000,000 (   2 )"));
  EXPECT_TRUE(contains(lines, "합  계: 3,008,330,400 ( 803 )"));
  // Each page's foot carries the running total; the list goes on in slot 1 of the next page.
  EXPECT_EQ(occurrences(lines, "합  계:"), pages);
}

TEST_F(PeriodPrints, DayCellsCollectConsecutiveRunsOfOneBusinessDate) {
  add({"2024.03.01", 100'000}, "08:00");
  add({"2024.03.01", 20'000}, "10:00");
  add({"2024.03.02", 5'000});
  add({"2024.03.02", 1'000, "김기사", "서울", "부산", "취소"});
  selectPeriod("2024.03.01", "2024.03.31");
  TKWPrt36 report;
  const auto lines = print(report);
  const std::size_t cells = indexOf(lines, "2024.03.01 금    120,000    2| 2024.03.02 토      5,000    1|");
  ASSERT_LT(cells, lines.size()) << "no line with both cells";
  EXPECT_EQ(occurrences(lines, "2024.03.0"), 2);  // printed once, by the closing footer
  EXPECT_TRUE(contains(lines, "금요일:    120,000 (   2 )"));
  EXPECT_TRUE(contains(lines, "합  계:       125,000 (   3 )"));

  target = "EXC";
  TKWPrt36 sheet;
  print(sheet);
  const auto rows = sheetRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"접수일자", "요일", "접수금액", "건수"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"2024.03.01", "금", "   120,000", "   2"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2024.03.02", "토", "     5,000", "   1"}));
}

TEST_F(PeriodPrints, DayCellsFollowTheDepartureOrderAcrossLinesAndPages) {
  // A business date that returns after another date in departure order opens a cell of its own.
  add({"2024.03.01", 1'000}, "08:00");
  add({"2024.03.02", 2'000}, "08:00");
  runs.append();
  runs.setString("KWH04", "2024.03.03");
  runs.setString("KWH77", "2024.03.01");
  runs.setInt("KWH11", 4'000);
  runs.setString("KWH19", "완료");
  runs.post();
  // Then 400 days of one run each: lines of three cells over several pages.
  for (int d = 0; d < 400; ++d) add({DateToText(clock_::fromCivil(2025, 1, 1 + d)), 100'000 + d});
  // A last day whose fares pass 32 bits.
  add({"2026.02.05", 1'500'000'000});
  add({"2026.02.05", 1'500'000'000});
  selectPeriod("2024.01.01", "2026.12.31");
  TKWPrt36 report;
  print(report);
  int pages = 0;
  const auto lines = previewLines(&pages);
  EXPECT_GT(pages, 1);
  EXPECT_TRUE(contains(lines, "2024.03.01 금      1,000    1| 2024.03.02 토      2,000    1| "
                              "2024.03.01 금      4,000    1"));
  for (int d = 0; d < 400; ++d) {
    const std::string date = DateToText(clock_::fromCivil(2025, 1, 1 + d));
    EXPECT_EQ(occurrences(lines, date), 1) << date;
  }
  // The day's fares pass its cell's ten places: a cut figure would read as another amount, so it prints
  // whole over the count's blanks, the count and the cell's edge staying in place, and the whole 64-bit
  // figure stands in the weekday totals.
  EXPECT_TRUE(contains(lines, "2026.02.05 목 3,000,000,000 2|"));
  EXPECT_TRUE(contains(lines, "목요일: 3,005,711,229 (  59 )"));
  EXPECT_TRUE(contains(lines, "( 405 )"));
}

TEST_F(PeriodPrints, DriverSummaryIsByNameTwoALineWith64BitTotals) {
  add({"2024.03.01", 1'500'000'000, "이영희"});
  add({"2024.03.02", 1'500'000'000, "김철수"});
  add({"2024.03.03", 2'000'000'000, "김철수"});
  add({"2024.03.04", 5'000, "박민수", "서울", "부산", "배차"});  // not completed
  selectPeriod("2024.03.01", "2024.03.31");
  TKWPrt38 report;
  const auto lines = print(report, "기사님별 운행집계 ( 월별: 2024.03 )");
  EXPECT_TRUE(contains(lines, "김철수                    2 3,500,000,000 | "
                              "이영희                    1 1,500,000,000"));
  EXPECT_TRUE(contains(lines, " 합     계                3 5,000,000,000"));
  EXPECT_FALSE(contains(lines, "박민수"));
  EXPECT_EQ(report.RowCount, 3);
}

TEST_F(PeriodPrints, SummaryOrdersAndKeys) {
  // Runs in departure order: origin A once, B once, C twice; B's fare is the highest.
  add({"2024.03.01", 1'000, "D1", "A", "X"});
  add({"2024.03.02", 9'000, "D1", "B", "Y"});
  add({"2024.03.03", 2'000, "D1", "C", "X"});
  add({"2024.03.04", 3'000, "D1", "C", "X"});
  const struct {
    int order;
    std::vector<std::string> names;  // in printed order
  } cases[] = {
      {kSumByCount, {"C", "A", "B"}},  // A and B tie: the order first met
      {kSumByCost, {"B", "C", "A"}},
      {kSumByName, {"A", "B", "C"}},
  };
  for (const auto& c : cases) {
    selectPeriod("2024.03.01", "2024.03.31");
    TKWPrt40 report;
    report.Order = c.order;
    print(report);
    const auto& e = report.Summary.Entries();
    std::vector<std::string> names;
    for (const auto& entry : e) names.push_back(entry.Name);
    EXPECT_EQ(names, c.names) << "order " << c.order;
  }
  // Destinations and routes: a route keeps both names as stored, joined by the arrow; 42 is landscape.
  selectPeriod("2024.03.01", "2024.03.31");
  TKWPrt41 byDestination;
  const auto destinations = print(byDestination);
  EXPECT_TRUE(contains(destinations, "X                         3       6,000   | "
                                     "Y                         1       9,000"));
  selectPeriod("2024.03.01", "2024.03.31");
  TKWPrt42 byRoute;
  byRoute.Order = kSumByName;
  bool landscape = false;
  const auto previous = SetPrintSetupDialog([&](TxPrtOn& p, const std::string&) {
    landscape = p.Landscape;
    p.Target = "SCR";
    p.RangeChoice = "처음부터";
    p.ApplyGeometry(ComputePageGeometry(4676, 6744, 600, 600, 8, 12));
  });
  const auto routes = print(byRoute);
  SetPrintSetupDialog(previous);
  EXPECT_TRUE(landscape);
  EXPECT_TRUE(contains(routes, "A→X                                             1       1,000   | B→Y"));
  EXPECT_TRUE(contains(routes, "C→X                                             2       5,000   |    "));
}

TEST_F(PeriodPrints, EveryOriginIsKeptAndALongSummaryBreaksPages) {
  // 1,200 origins, the first 300 with two runs: more keys than the old table's 1,000 entries.
  int counted = 0;
  for (int i = 0; i < 1200; ++i) {
    const std::string origin = "출발지" + std::to_string(10000 + i);
    for (int k = 0; k < (i < 300 ? 2 : 1); ++k, ++counted) add({"2024.03.01", 1'000, "김기사", origin});
  }
  add({"2024.03.02", 1'000, "김기사", "출발지99999", "부산", ""});
  selectPeriod("2024.03.01", "2024.03.31");
  TKWPrt40 report;  // by count
  int pages = 0;
  print(report);
  const auto lines = previewLines(&pages);
  ASSERT_EQ(report.Summary.Entries().size(), 1200u);
  for (int i = 0; i < 1200; ++i)
    EXPECT_EQ(occurrences(lines, "출발지" + std::to_string(10000 + i) + " "), 1) << i;
  EXPECT_TRUE(contains(lines, " 합     계            1,500   1,500,000"));
  EXPECT_EQ(counted, 1500);
  // Ties keep the order first met: the two-run origins in their order, then the one-run ones.
  EXPECT_EQ(report.Summary.Entries()[0].Name, "출발지10000");
  EXPECT_EQ(report.Summary.Entries()[299].Name, "출발지10299");
  EXPECT_EQ(report.Summary.Entries()[300].Name, "출발지10300");
  // 600 lines of pairs: each full page ends with the page foot and the next starts with the header.
  EXPECT_GT(pages, 5);
  preview::Reader reader;
  ASSERT_TRUE(reader.open(preview::OutputFilePath()));
  for (int n = 1; n < pages; ++n) {
    const auto page = reader.pageLines(n);
    ASSERT_GT(page.size(), 8u);
    EXPECT_EQ(page[page.size() - 2].substr(0, 5), "-----") << "page " << n;
  }
}

TEST_F(PeriodPrints, OddOrNoEntriesLeaveTheirSlotsBlank) {
  add({"2024.03.01", 1'000, "김기사", "A"});
  add({"2024.03.01", 2'000, "김기사", "B"});
  add({"2024.03.01", 3'000, "김기사", "C"});
  selectPeriod("2024.03.01", "2024.03.31");
  TKWPrt40 odd;
  odd.Order = kSumByName;
  auto lines = print(odd);
  const std::size_t last = indexOf(lines, "C                         1       3,000   |");
  ASSERT_LT(last, lines.size());
  EXPECT_EQ(TrimBlanksRight(lines[last]).back(), '|');  // slot 2 blank

  selectPeriod("2025.01.01", "2025.01.31");
  TKWPrt40 none;
  lines = print(none);
  // One summary line with both slots blank.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return TrimBlanks(l) == "|"; }), 1);
  EXPECT_TRUE(contains(lines, " 합     계                0           0"));
}

TEST_F(PeriodPrints, EveryCopyCountsFromZero) {
  add({"2024.03.01", 1'000, "김기사"});
  add({"2024.03.02", 1'000, "이기사"});
  selectPeriod("2024.03.01", "2024.03.31");
  copies = 2;
  TKWPrt38 report;
  const auto lines = print(report);
  EXPECT_EQ(occurrences(lines, " 합     계                2       2,000"), 2);
  TKWPrt36 days;
  selectPeriod("2024.03.01", "2024.03.31");
  EXPECT_EQ(occurrences(print(days), "합  계:         2,000 (   2 )"), 2);
}

TEST_F(PeriodPrints, ShippedLayoutsLeaveNoMarkerAndAMissingOneIsReported) {
  add({"2024.03.01", 1'000});
  add({"2024.03.02", 2'000, "이기사", "대전", "광주"});
  const std::regex marker(R"(\.[A-Za-z])");
  auto check = [&](auto report, const char* key) {
    selectPeriod("2024.03.01", "2024.03.31");
    for (const auto& line : print(report)) EXPECT_FALSE(std::regex_search(line, marker)) << key << ": " << line;
    // Without its layout the print tells where it looked and shows no dialog.
    std::filesystem::remove(PrintFormPath(dir.path(), key));
    messages.clear();
    dialogShown = 0;
    decltype(report) again;
    print(again);
    EXPECT_EQ(dialogShown, 0) << key;
    ASSERT_EQ(messages.size(), 1u) << key;
    EXPECT_TRUE(messages[0].starts_with("출력양식이 존재하지않습니다: ")) << messages[0];
  };
  check(TKWPrt35{}, TKWPrt35::kReportKey);
  check(TKWPrt36{}, TKWPrt36::kReportKey);
  check(TKWPrt38{}, TKWPrt38::kReportKey);
  check(TKWPrt40{}, TKWPrt40::kReportKey);
  check(TKWPrt41{}, TKWPrt41::kReportKey);
  check(TKWPrt42{}, TKWPrt42::kReportKey);
}
