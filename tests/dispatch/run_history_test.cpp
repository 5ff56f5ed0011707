// A driver's run history without windows: the runs of the whole padded name in departure order, the print's
// filters and titles, the range checks, the run change with its elapsed time and marks, and the driver's
// run print with its sums and page head.
#include "dispatch/Assignment.h"
#include "dispatch/RunHistory.h"

#include <gtest/gtest.h>

#include "print/TxDBReport.h"
#include "base/openers.h"
#include "print/previewfile.h"
#include "print/TxPrtOn.h"
#include "base/text.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/uHBPrt3B.h"
#include "support/RunBuilder.h"
#include "support/DataFolderFixture.h"
#include "support/DriverBuilder.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

using namespace dispatch;
namespace fs = std::filesystem;

namespace {

// The table is opened without an index order, so each test chooses one or lets ShowDriverRuns
// prepare the list. The record numbers returned by add are what the expectations compare.
class RunHistory : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenHBRunHistoryTable(dir.path(), kwh, false, false, "KWH.DBF");
  }
  std::uint32_t add(const std::string& driver, const std::string& date, const std::string& time,
                    std::int64_t fare = 0, std::int64_t due = 0, std::int64_t paid = 0) {
    const std::uint32_t recno = RunBuilder("")
                                    .driver(driver)
                                    .departs(date, time)
                                    .name("고객" + time)
                                    .fare(fare)
                                    .due(due)
                                    .paid(paid)
                                    .appendTo(kwh);
    kwh.commit();
    return recno;
  }
  // Walks whatever order, range and filter are in force, so the same helper checks the on-screen
  // list and the print filter. It leaves the table at its end, so a check of the current row has
  // to come before it.
  std::vector<std::uint32_t> listed() {
    std::vector<std::uint32_t> rows;
    for (kwh.first(); !kwh.eof(); kwh.next()) rows.push_back(kwh.recNo());
    return rows;
  }
  xb::Table kwh;
};

TEST_F(RunHistory, ListsTheRunsOfTheWholeNameInDepartureOrder) {
  // Added before the earlier run, so record order and departure order differ. The three rows after
  // these two have names that are longer, start with a blank, or are shorter, and none may be
  // listed.
  const auto late = add("김철수", "2024.05.15", "10:00");
  const auto early = add("김철수", "2024.05.01", "08:00");
  add("김철수2", "2024.05.02", "08:00");
  add(" 김철수", "2024.05.03", "08:00");
  add("김철", "2024.05.04", "08:00");
  // The blanks around the requested name are trimmed, so it means "김철수" and not the stored " 김철수".
  ShowDriverRuns(kwh, " 김철수 ");
  EXPECT_EQ(kwh.recNo(), late) << "the list starts on the latest run";
  EXPECT_EQ(listed(), (std::vector<std::uint32_t>{early, late}));
  // The count respects the range: two of the five runs in the table.
  EXPECT_EQ(kwh.count(), 2u);

  // The base filter of the print means the same runs.
  kwh.clearRange();
  // The filter only selects rows; departure order has to come from the index.
  kwh.setIndexOrder("KWH04");
  kwh.setFilter(DriverRunsFilter("김철수"));
  EXPECT_EQ(listed(), (std::vector<std::uint32_t>{early, late}));
  EXPECT_EQ(RunHistoryCaption(" 김철수 "), " 운행이력  ( 김철수 )");
}

TEST_F(RunHistory, PrintFiltersAndTitlesPerMode) {
  const auto a = add("김철수", "2024.05.15", "10:00");
  const auto b = add("김철수", "2024.05.31", "10:00");
  // The day after the last date of the month and period cases, so a bound taken one day too far
  // would list it.
  add("김철수", "2024.06.01", "10:00");
  struct Case {
    RunRange range;
    const char* title;
    std::vector<std::uint32_t> rows;
  } cases[] = {
      {{1, "2024.05.15", "", "", ""}, "개인운행이력 ( 일별: 2024.05.15 / 김철수 )", {a}},
      {{2, "", "2024.05", "", ""}, "개인운행이력 ( 월별: 2024.05 / 김철수 )", {a, b}},
      {{3, "", "", "2024.05.01", "2024.05.31"}, "개인운행이력 ( 기간별: 2024.05.01 ~ 2024.05.31 / 김철수 )", {a, b}},
      {{3, "", "", "2024.05.31", "2024.05.01"}, "개인운행이력 ( 기간별: 2024.05.31 ~ 2024.05.01 / 김철수 )", {}},
  };
  kwh.setIndexOrder("KWH04");
  for (const Case& c : cases) {
    const RunPrintSelection s = RunPrintFilter("김철수", c.range);
    EXPECT_EQ(s.title, c.title);
    kwh.setFilter(s.filter);
    EXPECT_EQ(listed(), c.rows) << c.title;
  }
  // A typed quote stays inside its literal.
  kwh.setFilter(RunPrintFilter("김\"철'수", {1, "2024.05.15\")", "", "", ""}).filter);
  // The day value contains a quote and a closing bracket. Kept as plain text it equals no date, so
  // nothing is listed and the filter expression still parses.
  EXPECT_TRUE(listed().empty());
}

TEST_F(RunHistory, RangeDialogRefusesDatesTheCalendarLacks) {
  // 2024 is a leap year and 2023 is not, so the same day passes once and fails once.
  EXPECT_TRUE(IsRealDate("2024.02.29"));
  EXPECT_FALSE(IsRealDate("2023.02.29"));
  // Month and day need two digits, and the next check refuses a mask left partly blank.
  EXPECT_FALSE(IsRealDate("2024.5.15"));
  EXPECT_FALSE(IsRealDate("2024.05.  "));
  EXPECT_TRUE(IsRealMonth("2024.12"));
  EXPECT_FALSE(IsRealMonth("2024.13"));
  // An empty result means the range is accepted. Otherwise it carries the position of the wrong
  // input within the mode, counted from 0.
  EXPECT_FALSE(CheckRunRange({1, "2024.05.15", "", "", ""}));
  EXPECT_EQ(CheckRunRange({2, "", "2024.00", "", ""})->field, 0);
  // April has 30 days, so the second date, at position 1, is the one reported.
  EXPECT_EQ(CheckRunRange({3, "", "", "2024.05.01", "2024.04.31"})->field, 1);
}

TEST_F(RunHistory, RunChangeWritesElapsedTimeAndMarks) {
  // An arrival earlier than the departure counts as the next day: 25:15 - 22:30 = 02:45. If either
  // time is blank the result is empty.
  EXPECT_EQ(ElapsedTime("22:30", "01:15"), "02:45");
  EXPECT_EQ(ElapsedTime("09:00", "  :  "), "");
  EXPECT_EQ(ElapsedTime("", "10:00"), "");
  add("김철수", "2024.05.15", "10:00");
  RunChange c = ReadRunChange(kwh);
  c.arrivalTime = "12:30";
  // The caller works out the elapsed time before writing: 10:00 to 12:30 gives the 02:30 checked
  // below.
  c.elapsed = ElapsedTime(c.departTime, c.arrivalTime);
  // Amounts are text as typed, with or without thousands commas, and are stored as numbers.
  c.fare = "120,000";
  c.paid = "50000";
  WriteRunChange(kwh, c);
  kwh.refresh();
  EXPECT_EQ(kwh.getString("KWH09"), "02:30");
  EXPECT_EQ(kwh.getInt("KWH11"), 120000);
  EXPECT_EQ(kwh.getInt("KWH17"), 50000);
  EXPECT_EQ(kwh.getString("KWH77"), "2024.05.15");
  EXPECT_EQ(TrimBlanks(kwh.getString("KWH19")), "완료");
  // An empty time mask counts as no arrival, so writing it must also take back the 완료 mark set
  // before.
  c.arrivalTime = "  :  ";
  WriteRunChange(kwh, c);
  EXPECT_EQ(TrimBlanks(kwh.getString("KWH19")), "");
}

TEST_F(RunHistory, PrintFormSettingChoosesTheTemplate) {
  // Nothing has been written in this folder yet, so this is the default form.
  EXPECT_EQ(ReadPrintForm(), "1");
  WritePrintForm("3");
  EXPECT_EQ(ReadPrintForm(), "3");
  EXPECT_EQ(PrintFormFile("3"), "HBPRT#B3.TXT");
  // A form without a template gives an empty file name, which the unknown-layout test relies on to
  // stop the print.
  EXPECT_EQ(PrintFormFile("4"), "");
}

// Adds what a print needs to the run history: the real templates, a driver table and a print setup
// that answers without a window.
class DriverRunPrint : public RunHistory {
protected:
  void SetUp() override {
    RunHistory::SetUp();
    fs::create_directories(dir / "sys");
    for (const char* f : {"HBPRT#B1.TXT", "HBPRT#B2.TXT", "HBPRT#B3.TXT"})
      fs::copy_file(SourceTree() / "data/sys" / f, dir / "sys" / f);
    // Answers in place of the user: to the screen, from the beginning. The dialog it replaces is
    // kept so that TearDown can put it back for later tests.
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
      p.Target = "SCR";
      p.RangeChoice = "처음부터";
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
    });
    xb::Table kwn;
    OpenHBDriverTable(dir.path(), kwn, false);
    // 김철수2 goes in first, so a lookup by the beginning of the name would find the wrong driver and
    // print the wrong plate.
    for (auto [name, plate] : {std::pair{"김철수2", "서울99가9999"}, std::pair{"김철수", "경기12가3456"}})
      DriverBuilder("", name).plate(plate).tonnage("5톤").addTo(kwn);
  }
  void TearDown() override { SetPrintSetupDialog(previousDialog); }
  // Prints with the given form and reads the screen output back as text, or returns an empty
  // string if no output was made. It leaves kwh filtered to the driver and in departure order.
  std::string printed(const std::string& form) {
    WritePrintForm(form);
    kwh.setIndexOrder("KWH04");
    kwh.setFilter(DriverRunsFilter("김철수"));
    kwh.first();
    THBPrt3B report;
    report.Runs = &kwh;
    report.DriverName = "김철수";
    report.DataFolder = dir.path();
    report.Run("개인운행이력 ( 월별: 2024.05 / 김철수 )");
    std::string all;
    preview::Reader reader;
    if (!reader.open(preview::OutputFilePath())) return all;
    for (int n = 1; n <= reader.pages(); ++n)
      for (auto& line : reader.pageLines(n)) all += line + "\n";
    return all;
  }
  PrintSetupDialog previousDialog;
};

TEST_F(DriverRunPrint, SumsCountPaidRunsUnderPaidOnlyAndTheHeadNamesTheWholeName) {
  add("김철수", "2024.05.01", "08:00", 100000, 70000, 0);
  add("김철수", "2024.05.02", "08:00", 200000, 90000, 150000);
  for (const char* form : {"1", "2", "3"}) {
    const std::string out = printed(form);
    EXPECT_NE(out.find("경기12가3456"), std::string::npos) << form;
    EXPECT_EQ(out.find("서울99가9999"), std::string::npos) << form;
    EXPECT_EQ(out.find(".KWH"), std::string::npos) << form << "\n" << out;
    EXPECT_EQ(out.find(".SUM"), std::string::npos) << form;
  }
  // A second report, used without printing, to look at single entries. It needs only the runs,
  // which are still filtered and ordered from the last print.
  THBPrt3B sums;
  sums.Runs = &kwh;
  kwh.first();
  // Each call describes the current run and also adds it to the sums, so it must be made once per
  // run and before the footer is asked for.
  const auto first = sums.DetailEntries();
  kwh.next();
  const auto second = sums.DetailEntries();
  auto value = [](const std::vector<TemplateEntry>& e, const std::string& name) {
    for (const auto& x : e)
      if (x.name == name) return TrimBlanks(x.value);
    // Keeps a missing entry apart from one that is present but blank.
    return std::string("?");
  };
  // A run shows either what is due or what was paid. The first is unpaid and shows 70,000; the
  // second shows its 150,000 paid and leaves out its 90,000 due.
  EXPECT_EQ(value(first, ".KWH14"), "70,000");
  EXPECT_EQ(value(first, ".KWH17"), "");
  EXPECT_EQ(value(second, ".KWH14"), "");
  EXPECT_EQ(value(second, ".KWH17"), "150,000");
  const auto foot = sums.FooterEntries();
  EXPECT_EQ(value(foot, ".SUM11"), "300,000");
  // Only the unpaid run counts here, so the sum is 70,000 and not 160,000. The fares add up over
  // both runs: 100,000 + 200,000.
  EXPECT_EQ(value(foot, ".SUM14"), "70,000");
  EXPECT_EQ(value(foot, ".SUM17"), "150,000");
  EXPECT_EQ(value(foot, ".SUMNO"), "2");
}

TEST_F(DriverRunPrint, UnknownLayoutPrintsNothingAfterTheMessage) {
  add("김철수", "2024.05.01", "08:00", 100000);
  // Output left from an earlier print would be read back by printed() and hide that nothing was
  // printed.
  fs::remove(preview::OutputFilePath());
  EXPECT_EQ(printed("7"), "");
  ASSERT_EQ(messages.size(), 1u);
}

}  // namespace
