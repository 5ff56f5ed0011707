// The call history over both call-log tables: the newest calls listed, the yearly totals and their report
// placeholders, deletion of a date range, the repair of duplicate serials, the row check by serial and
// the re-check of unregistered callers.
#include "callerid/CallHistory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "base/openers.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "callerid/CallerService.h"
#include "callerid/uQMPrt32.h"
#include "codec/codec.h"
#include "print/TxPrtOn.h"
#include "print/printtemplates.h"
#include "support/SourceTree.h"
#include "support/CallerRows.h"
#include "xbase/Table.h"

using namespace callerid;

namespace {

// Exercises the call history functions on two real tables, the archive and the recent log, and the
// yearly report built from their counts. SetUp opens both tables in the temporary folder, add()
// appends calls to either one, and the functions under test then read, delete or repair rows in
// place. Counting works on plain lists of date and number, so those tests need no tables. The
// report tests fill the counts directly and follow them through the shipped template to the
// printed text.
class CallHistoryTest : public CallerRowsFixture {
protected:
  void SetUp() override {
    CallerRowsFixture::SetUp();
    OpenCallArchiveTable(dir.path(), archive, false);
    OpenCallLogTable(dir.path(), recent, false);
  }
  // A bare date of ten characters gets the time 09:00; a longer value gives its time from position
  // 11. Without a serial one is built from date, time and number, so two calls share a serial only
  // when a test asks for it or repeats all three.
  static void add(xb::Table& t, const std::string& dateTime, const std::string& tele, const std::string& serial = {}) {
    CallLogRow row;
    row.date = dateTime.substr(0, 10);
    row.time = dateTime.size() > 11 ? dateTime.substr(11, 5) : "09:00";
    row.tele = tele;
    row.data = tele;
    row.stat = "T";
    row.snum = serial.empty() ? "c" + dateTime + tele : serial;
    AppendCallLogRow(t, row);
  }
  // Reads the serials in date order, not in the order the rows were added, and leaves the table on
  // that index.
  std::vector<std::string> serials(xb::Table& t) {
    std::vector<std::string> out;
    t.setIndexOrder("CIDDATE");
    for (t.first(); !t.eof() && t.recNo() != 0; t.next()) out.push_back(TrimBlanks(t.getString("CIDSNUM")));
    return out;
  }
  xb::Table archive, recent;
};

TEST_F(CallHistoryTest, TheHistoryKeepsTheNewestCallsArchiveFirst) {
  add(archive, "2023.01.01 10:00", "A1");
  add(archive, "2023.01.02 10:00", "A2");
  add(recent, "2024.01.02 10:00", "T2");
  add(recent, "2024.01.01 10:00", "T1");
  auto tele = [](const std::vector<HistoryCall>& rows) {
    std::string s;
    for (const auto& r : rows) s += r.source + r.row.tele + " ";
    return s;
  };
  EXPECT_EQ(tele(LoadCallHistory(archive, recent)), "DA1 DA2 TT1 TT2 ");
  // The limit applies to both tables together and drops from the old end: of four calls, three
  // leave out A1, and one leaves only T2.
  EXPECT_EQ(tele(LoadCallHistory(archive, recent, 3)), "DA2 TT1 TT2 ");
  EXPECT_EQ(tele(LoadCallHistory(archive, recent, 1)), "TT2 ");
  const auto rows = LoadCallHistory(archive, recent);
  // T1 was added after T2 but is listed before it. Its position is still its record number, 2, and
  // not its place in the list.
  EXPECT_EQ(rows[2].row.position, 2u);
}

TEST(YearCountTest, ConsecutiveCallsFromOneNumberCountOnce) {
  const std::vector<DatedNumber> rows = {
      {"2024.01.05", "111"}, {"2024.01.05", "111"}, {"2024.01.05", "111"},  // one
      {"2024.01.05", "222"}, {"2024.01.05", "111"},                         // two more
      {"2024.01.31", "333"}, {"2024.02.01", "333"},                         // across midnight: once
      {"2023.12.31", "444"}, {"2024.13.01", "555"}, {"2024.12.31", "666"},  // other year, impossible month
  };
  const YearCounts c = CountYearCalls(2024, rows);
  // Months and days count from zero, so [0][4] is January 5. Three calls in a row from 111 make
  // one, then 222 and 111 again add two, giving 3.
  EXPECT_EQ(c[0][4], 3);
  EXPECT_EQ(c[0][30], 1);
  // The call of February 1 follows one from the same number on January 31, so it is not counted
  // even though the day and month changed.
  EXPECT_EQ(c[1][0], 0);
  EXPECT_EQ(c[0][kMonthTotal], 4);
  EXPECT_EQ(c[11][30], 1);
  // January gives 4 and December 31 gives 1. The call from another year and the one in month 13
  // add nothing.
  EXPECT_EQ(YearTotal(c), 5);
  EXPECT_EQ(YearTotal(CountYearCalls(2025, rows)), 0);
}

TEST_F(CallHistoryTest, TotalsReadBothTablesUnderOneConsecutiveRule) {
  add(archive, "2024.03.01 09:00", "111");
  add(archive, "2023.03.01 09:00", "999");
  add(recent, "2024.03.01 10:00", "111");  // follows the archive's last call of the year: not counted
  add(recent, "2024.03.02 10:00", "222");
  add(recent, "2025.01.01 10:00", "333");
  const auto rows = ReadYearCalls(archive, recent, 2024);
  // The 2023 and 2025 calls are left out at reading, but the repeated 111 is still among the three
  // rows; it only falls away in CountYearCalls.
  ASSERT_EQ(rows.size(), 3u);
  const YearCounts c = CountYearCalls(2024, rows);
  EXPECT_EQ(c[2][0], 1);
  EXPECT_EQ(c[2][1], 1);
  EXPECT_EQ(YearTotal(c), 2);
  // Only the recent table has calls: they are counted all the same.
  EXPECT_EQ(ReadYearCalls(archive, recent, 2025).size(), 1u);
}

TEST(YearReportTest, PlaceholdersNameMonthAndDay) {
  YearCounts c{};
  c[11][30] = 1234;
  c[0][kMonthTotal] = 7;
  c[1][kMonthTotal] = 1000000;
  const auto fields = YearReportFields(c, YearReportTitle(2024));
  // A name that is not in the list yields "?", so a missing placeholder fails the comparison with
  // a visible value.
  auto value = [&](const std::string& name) {
    for (const auto& [n, v] : fields)
      if (n == name) return v;
    return std::string("?");
  };
  // Each of the 12 months has 31 days and a total, which makes 384 cells, and the title and the
  // year's sum bring it to 386.
  EXPECT_EQ(fields.size(), 12u * 32 + 2);
  // The two characters after CELL are month and day, counted 1 to 9 and on from A as 10: C is
  // month 12 and V is day 31. W, the 32nd, is the month's total.
  EXPECT_EQ(TrimBlanks(value("CELLCV")), "1,234");
  EXPECT_EQ(TrimBlanks(value("CELL1W")), "7");
  EXPECT_EQ(value(".HEAD"), "2024년도 통화량 집계");
  // The sum adds the month totals only, 7 + 1,000,000; the 1,234 set for a single day does not
  // enter it.
  EXPECT_EQ(value(".SUM"), "1,000,007");
}

TEST_F(CallHistoryTest, ARangeDeletionTakesExactlyItsDates) {
  for (const char* d : {"2024.04.30", "2024.05.01", "2024.05.15", "2024.05.31", "2024.06.01"}) add(recent, d, d);
  add(archive, "2024.05.10", "A");
  const RangeDeletion r = DeleteCallRange(recent, "2024.05.01", "2024.05.31");
  EXPECT_TRUE(r.error.empty());
  // Both end dates belong to the range. The archive's call of May 10 lies within it too but stays,
  // since only the table passed in is touched.
  EXPECT_EQ(r.deleted, 3);
  EXPECT_EQ(LoadCallHistory(archive, recent).size(), 3u);
  // No call on the From date: the deletion starts at the next later one.
  EXPECT_EQ(DeleteCallRange(recent, "2024.04.01", "2024.04.30").deleted, 1);
  // A range whose end lies before its start deletes nothing.
  EXPECT_EQ(DeleteCallRange(recent, "2024.07.01", "2024.06.01").deleted, 0);
  // A month 13, two days their months do not have, a month without its leading zero and an empty
  // date mask are all refused before any row is deleted.
  for (const char* bad : {"2024.13.01", "2024.02.30", "2023.02.29", "2024.1.01", "    .  .  "}) {
    SCOPED_TRACE(bad);
    const RangeDeletion b = DeleteCallRange(recent, bad, "2024.12.31");
    EXPECT_EQ(b.deleted, 0);
    EXPECT_NE(b.error.find("시작일자"), std::string::npos);
  }
  EXPECT_TRUE(CallDateError("2024.02.29", "x").empty());
  EXPECT_EQ(LoadCallHistory(archive, recent).size(), 2u);
}

TEST_F(CallHistoryTest, SerialRepairGivesNeighboursUniqueSerialsThatFit) {
  for (int i = 0; i < 3; ++i) add(recent, "2024.05.01 09:0" + std::to_string(i), "1", "S");
  add(recent, "2024.05.01 10:00", "1", "T");
  add(recent, "2024.05.01 11:00", "1", "S");  // not a neighbour of the first three
  add(recent, "2024.05.01 12:00", "1", "S1");
  // Only rows next to each other in date order are compared. The first S keeps its serial and the
  // next two are changed; the S after T stays as it is.
  EXPECT_EQ(RepairCallSerials(recent), 2);
  // "S1" is taken further down, so the second S is sought past it.
  EXPECT_EQ(serials(recent), (std::vector<std::string>{"S", "S2", "S3", "T", "S", "S1"}));

  xb::Table& other = archive;
  // At 23 characters a one-digit suffix just fits into 24. From the tenth repair on the suffix has
  // two digits, so the base must lose a character, as the last check shows.
  const std::string s(23, 'x');
  for (int i = 0; i < 12; ++i) add(other, "2024.05.02 09:" + std::string(i < 10 ? "0" : "") + std::to_string(i), "1", s);
  EXPECT_EQ(RepairCallSerials(other), 11);
  const auto after = serials(other);
  EXPECT_EQ(std::set<std::string>(after.begin(), after.end()).size(), 12u);
  for (const auto& a : after) EXPECT_LE(a.size(), 24u);
  EXPECT_EQ(RepairedSerial(s, 10), std::string(22, 'x') + "10");
}

TEST_F(CallHistoryTest, ARowIsCheckedByItsSerialBeforeItIsTouched) {
  add(recent, "2024.05.01 09:00", "021234567", "q1");
  add(recent, "2024.05.01 09:01", "021234567", "q2");
  // The record number alone does not identify a call: the serial must match as well, and a record
  // that does not exist or was deleted never holds it.
  EXPECT_TRUE(CallRowHolds(recent, 1, "q1"));
  EXPECT_FALSE(CallRowHolds(recent, 1, "q2"));
  EXPECT_FALSE(CallRowHolds(recent, 9, "q1"));
  // The question is built from the table's current row, so the cursor has to be placed first.
  recent.go(1);
  EXPECT_EQ(CallDeleteQuestion(recent),
            "확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: 2024.05.01\r\n수신시간: 09:00\r\n전화번호: 021234567"
            "\r\n고객번호: \r\n고객성명: \r\n\r\n");
  recent.remove();
  recent.commit();
  EXPECT_FALSE(CallRowHolds(recent, 1, "q1"));
}

TEST_F(CallHistoryTest, ARecheckFillsAnUnregisteredCallerOnly) {
  // The number is stored with hyphens and the call arrives without them, so the lookup has to
  // match them by their digits.
  addCustomer("12", "김고객", "02-555-1234", "");
  add(recent, "2024.05.01 09:00", "025551234", "q1");
  CallerService service;
  ASSERT_TRUE(service.start(dir.path()));
  CallerFinder find = [&](std::string_view n) {
    return LookupCaller(service.lookupTables(), n, service.settings());
  };
  CallLogRow row = LoadCallHistory(archive, recent)[0].row;
  ASSERT_TRUE(recent.go(row.position));
  ASSERT_TRUE(RecheckCallRow(recent, row, find));
  EXPECT_TRUE(row.name.starts_with("김고객"));
  EXPECT_EQ(row.seri, "12");
  // The caller's copy of the row and the stored record are both updated and have to agree.
  EXPECT_EQ(TrimBlanks(recent.getString("CIDNAME")), row.name);
  EXPECT_FALSE(RecheckCallRow(recent, row, find));  // already linked
  // Without a customer number the row is looked up again, but nobody has this number, so nothing
  // changes.
  CallLogRow stranger = row;
  stranger.seri.clear();
  stranger.data = "0000000000";
  EXPECT_FALSE(RecheckCallRow(recent, stranger, find));
}

TEST(YearReportTest, TheShippedTemplateHoldsEveryPlaceholderOnceAndIsFilled) {
  TQMPrt32 print;
  ASSERT_TRUE(LoadPrintForm(SourceTree() / "data", TQMPrt32::kReportKey, print.Lines,
                            TQMPrt32::kLastLine));
  std::string all;
  for (int i = 1; i <= TQMPrt32::kPrintedLines; ++i) all += print.Lines[static_cast<std::size_t>(i)] + "\n";
  for (const auto& [name, value] : YearReportFields(YearCounts{}, "")) {
    SCOPED_TRACE(name);
    const auto at = all.find(name);
    ASSERT_NE(at, std::string::npos);
    // A second hit would also show a placeholder whose name is the beginning of another one.
    EXPECT_EQ(all.find(name, at + 1), std::string::npos);
  }
  print.Counts[11][30] = 1234;
  print.Counts[0][kMonthTotal] = 7;
  const auto page = print.FillYearReport(YearReportTitle(2024));
  ASSERT_EQ(page.size(), 44u);  // up to the year's total, the template's last line with text
  std::string filled;
  for (const auto& line : page) filled += line + "\n";
  // Cells with a zero count must be replaced as well, so no placeholder may be left anywhere on
  // the page.
  EXPECT_EQ(filled.find("CELL"), std::string::npos);
  EXPECT_NE(filled.find("2024년도 통화량 집계"), std::string::npos);
  EXPECT_NE(filled.find("년간 통화량 합계 : 7"), std::string::npos);
  // Returns an empty line when nothing matches, which makes the checks below fail instead of
  // reading a wrong line.
  auto lineOf = [&](const std::string& start) {
    for (const auto& line : page)
      if (line.starts_with(start)) return line;
    return std::string();
  };
  EXPECT_TRUE(TrimBlanksRight(lineOf("  31")).ends_with("1,234"));
  EXPECT_TRUE(lineOf("  합계").starts_with("  합계       7 ")) << lineOf("  합계");
}

// The report printed to a text file: each month's figure of a day and of the month's total ends where its
// month's header ends, and the year's total stands after its label.
TEST_F(CallHistoryTest, YearReportPrintsEveryFigureUnderItsMonth) {
  std::filesystem::copy_file(SourceTree() / "data/sys/QMPRT#32.TXT", dir / "sys" / "QMPRT#32.TXT");
  const PrintSetupDialog previous = SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
    p.Target = "TXT";
    p.RangeChoice = "현재위치";  // one document
    p.TextFileName = (dir / "out.txt").string();
    p.ApplyGeometry(ComputePageGeometry(4676, 6744, 600, 600, 10, 12));
  });
  TQMPrt32 print;
  print.DataFolder = dir.path();
  for (int m = 0; m < 12; ++m) {
    print.Counts[static_cast<std::size_t>(m)][0] = (m + 1) * 111;           // day 1: 111 .. 1,332
    print.Counts[static_cast<std::size_t>(m)][30] = m + 1;                  // day 31: 1 .. 12
    // The totals are deliberately not the sum of the days (January has 111 + 1 but shows 10,001),
    // so a figure printed from the wrong cell is noticed.
    print.Counts[static_cast<std::size_t>(m)][kMonthTotal] = (m + 1) * 10001;  // 10,001 .. 120,012
  }
  print.Run(YearReportTitle(2024));
  // Put back before the first fatal check, since a failed ASSERT leaves the test at once and the
  // hook captures this fixture.
  SetPrintSetupDialog(previous);
  // In the file's own code page every character takes as many bytes as columns.
  std::vector<std::string> lines;
  std::ifstream in(dir / "out.txt", std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  auto lineOf = [&](const std::string& start) {
    // The printed lines stay in CP949 here, so the text to look for is converted as well.
    const std::string cp949 = codec::toCp949(start);
    for (const auto& line : lines)
      if (line.starts_with(cp949)) return line;
    return std::string();
  };
  const std::string head = lineOf("  일 ");
  ASSERT_FALSE(head.empty());
  // The figure that ends at column `end` of `line` (digits and separators back to a blank).
  auto figureEndingAt = [](const std::string& line, std::size_t end) -> std::string {
    // A figure that runs on past the column, or a line that is too short, gives a text no number
    // can equal.
    if (end > line.size() || (end < line.size() && line[end] != ' ')) return "not ending there";
    std::size_t from = end;
    while (from > 0 && (std::isdigit(static_cast<unsigned char>(line[from - 1])) || line[from - 1] == ',')) --from;
    return line.substr(from, end - from);
  };
  for (int m = 1; m <= 12; ++m) {
    SCOPED_TRACE(std::to_string(m) + "월");
    // The leading blank keeps 1월 from being found inside 11월.
    const std::string header = codec::toCp949(" " + std::to_string(m) + "월");
    const std::size_t at = head.find(header);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = at + header.size();
    EXPECT_EQ(figureEndingAt(lineOf("   1 "), end), TrimBlanks(FormatByMask(std::to_string(m * 111), "999,999")));
    EXPECT_EQ(figureEndingAt(lineOf("  31 "), end), std::to_string(m));
    EXPECT_EQ(figureEndingAt(lineOf("  합계"), end), TrimBlanks(FormatByMask(std::to_string(m * 10001), "999,999")));
  }
  // The month totals add up to 10,001 × 78 = 780,078.
  EXPECT_TRUE(lineOf("  년간 통화량 합계 : ").starts_with(codec::toCp949("  년간 통화량 합계 : 780,078 ")));
}

}  // namespace
