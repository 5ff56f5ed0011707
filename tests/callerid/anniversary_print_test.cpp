// The anniversary list's reports from the shipped layouts, written to a text file: the title line, the
// composed dates, the mailing address by the mailing flag, the separator switch and the narrow layout.
#include "callerid/uQMPrt04.h"

#include <gtest/gtest.h>

#include "base/openers.h"
#include "base/textwidth.h"
#include "books/AnnualEventRecord.h"
#include "callerid/AnniversaryRecord.h"
#include "codec/codec.h"
#include "print/TxPrtOn.h"
#include "support/DataFolderFixture.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using callerid::AnniversaryRecord;

namespace {

// Runs the anniversary reports through their own printing code into a text file and checks what
// comes out. SetUp puts both layouts in the temporary data folder, replaces the print setup dialog
// with a hook that chooses text output, and opens the events table. A test then appends rows, and
// print() hands the table to a report, runs it and reads the written file back. The rows, the
// recorded layout keys and the folder belong to one test, so rows must be committed before print()
// is called.
class AnniversaryPrint : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
    // copy_file creates no folders, so the base SetUp has to run before this loop.
    for (const char* name : {"qmprt#04.txt", "qmprt#05.txt"})
      fs::copy_file(SourceTree() / "data/sys" / name, dir / "sys" / name);
    // The hook captures this fixture, and the dialog it displaces is kept so that TearDown can put
    // it back; left installed, it would point at a destroyed object.
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string& key) {
      keys.push_back(key);
      p.Target = "TXT";
      p.RangeChoice = "처음부터";
      p.TextFileName = (dir / "out.txt").string();
      // Constant figures keep the page breaks the same on every machine, which the byte comparison
      // in the last test depends on.
      p.ApplyGeometry(ComputePageGeometry(4676, 6744, 600, 600, 10, 12));
    });
    OpenAnnualEventTable(dir.path(), events, true);
  }
  void TearDown() override { SetPrintSetupDialog(previousDialog); }

  // Only the name and the mailing flag vary. Both addresses are filled in each row, so the address
  // found in the output shows which one the flag chose.
  void add(const std::string& name, const std::string& mailFlag) {
    events.append();
    events.setString(AnniversaryRecord::kLink, "M         1");
    events.setString(AnniversaryRecord::kDate, "1980.05.15");
    events.setString(AnniversaryRecord::kCalendar, "양");
    events.setString(AnniversaryRecord::kText, "생일");
    events.setString(AnniversaryRecord::kName, name);
    events.setString(AnniversaryRecord::kSolar, "2026.05.15");
    events.setString(AnniversaryRecord::kLunar, "2026.03.29");
    events.setString(AnniversaryRecord::kAge, " 47");
    events.setString(AnniversaryRecord::kMobile, "010-1111-2222");
    events.setString(AnniversaryRecord::kWorkAddress, "부산 해운대구");
    events.setString(AnniversaryRecord::kWorkDetail, "101호");
    events.setString(AnniversaryRecord::kHomeAddress, "서울 중구");
    events.setString(AnniversaryRecord::kHomeDetail, "2층");
    events.setString(AnniversaryRecord::kMailFlag, mailFlag);
    events.post();
    events.commit();
  }

  // Takes the base class, so either report can be passed. When the report writes nothing there is
  // no file, the read loop ends at once and the result is empty.
  std::vector<std::string> print(AnniversaryListPrint& report, const std::string& title) {
    report.DataSet = &events;
    report.DataFolder = dir.path();
    report.Execute(title);
    std::vector<std::string> out;
    std::ifstream in(dir / "out.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(codec::toUtf8(line));
    }
    return out;
  }

  // Counts lines, not occurrences: a line that holds the text twice adds one.
  static int countHolding(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }

  xb::Table events;
  PrintSetupDialog previousDialog;
  // Gains one entry each time a report opens the setup dialog, so an empty list means that no
  // report got that far.
  std::vector<std::string> keys;
};

TEST_F(AnniversaryPrint, WithAddressesPrintsTheMailingAddressAndTheComposedDates) {
  add("김일", "2");
  add("박이", "1");
  add("최삼", "");
  TQMPrt04 report;
  const auto lines = print(report, "생일 ");
  EXPECT_EQ(keys, std::vector<std::string>{"QMPRT#04"});
  // A fatal check, because lines[3] and lines[4] are indexed right after it.
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(TrimBlanks(lines[3]), "생일");
  // No row holds this date, so the heading takes it from outside the table.
  EXPECT_NE(lines[4].find("2024.05.15"), std::string::npos);
  EXPECT_EQ(countHolding(lines, "2026.05.15/2026.03.29 양"), 3);
  // Flag "2" and the empty flag both print the home address; only the row flagged "1" prints the
  // work address.
  EXPECT_EQ(countHolding(lines, "서울 중구 2층"), 2);
  EXPECT_EQ(countHolding(lines, "부산 해운대구 101호"), 1);
  EXPECT_EQ(countHolding(lines, "010-1111-2222"), 3);
  EXPECT_EQ(countHolding(lines, "-----"), 2);  // between the three rows
  for (const auto& l : lines) EXPECT_EQ(l.find(".D"), std::string::npos) << l;
}

TEST_F(AnniversaryPrint, WithoutAddressesAndWithoutSeparators) {
  add("김일", "2");
  add("박이", "1");
  TQMPrt05 report;
  report.NoLine = true;
  const auto lines = print(report, "기념일현황 ( 2026.05.01~2026.05.31 )");
  EXPECT_EQ(keys, std::vector<std::string>{"QMPRT#05"});
  EXPECT_EQ(countHolding(lines, "기념일현황 ( 2026.05.01~2026.05.31 )"), 1);
  EXPECT_EQ(countHolding(lines, "2026.05.15/2026.03.29 양"), 2);
  EXPECT_EQ(countHolding(lines, "서울 중구"), 0);
  // The rows do hold a mobile number, so a count of zero shows that this layout leaves it out.
  EXPECT_EQ(countHolding(lines, "010-1111-2222"), 0);
  EXPECT_EQ(countHolding(lines, "-----"), 0);
}

TEST_F(AnniversaryPrint, AMissingLayoutPrintsNothing) {
  fs::remove(dir / "sys" / "qmprt#05.txt");
  add("김일", "2");
  TQMPrt05 report;
  print(report, "기념일현황 ");
  // The layout is looked for before the dialog opens: no key was recorded, and the user gets a
  // single message instead.
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(messages.size(), 1u);
}

// The whole text of both reports over rows that fill more than a page: page heads and feet, the separators
// only between rows of one page, the numbering running on, every marker filled. The files were written by
// the reports' first printing code, so any change of the runner under them shows here byte by byte.
TEST_F(AnniversaryPrint, WholeOutputOverSeveralPagesStaysAsItWas) {
  const char* const mail[] = {"1", "2", "", "0"};
  for (int i = 0; i < 40; ++i) {
    events.append();
    events.setString(AnniversaryRecord::kLink, "M" + PadLeft(std::to_string(i + 1), 10));
    events.setString(AnniversaryRecord::kDate, "1980.05.15");
    events.setString(AnniversaryRecord::kCalendar, i % 3 ? "양" : "음");
    events.setString(AnniversaryRecord::kText, i % 2 ? "생일" : "결혼기념일");
    events.setString(AnniversaryRecord::kName, "고객" + std::to_string(i + 1));
    events.setString(AnniversaryRecord::kSex, i % 2 ? "남" : "여");
    // The day runs 01 to 28 and starts over, so row 29 (i = 28) is 2026.05.01 again and no date is
    // impossible.
    events.setString(AnniversaryRecord::kSolar, "2026.05." + PadLeft(std::to_string(1 + i % 28), 2, '0'));
    events.setString(AnniversaryRecord::kLunar, "2026.03.29");
    events.setString(AnniversaryRecord::kAge, PadLeft(std::to_string(20 + i), 3));
    events.setString(AnniversaryRecord::kPhone1, "02-555-" + std::to_string(1000 + i));
    events.setString(AnniversaryRecord::kPhone2, i % 4 ? "" : "031-777-0000");
    events.setString(AnniversaryRecord::kMobile, "010-1111-" + std::to_string(2000 + i));
    events.setString(AnniversaryRecord::kCategory, i % 5 ? "일반" : "VIP");
    events.setString(AnniversaryRecord::kWorkAddress, "부산 해운대구");
    events.setString(AnniversaryRecord::kWorkDetail, std::to_string(100 + i) + "호");
    events.setString(AnniversaryRecord::kHomeAddress, "서울 중구");
    events.setString(AnniversaryRecord::kHomeDetail, std::to_string(i % 9 + 1) + "층");
    events.setString(AnniversaryRecord::kMailFlag, mail[i % 4]);
    events.post();
  }
  events.commit();
  const struct {
    const char* fixture;
    bool withAddress;
    bool noLine;
    const char* title;
  } cases[] = {
      {"qmprt04.txt", true, false, "생일 "},
      {"qmprt04_noline.txt", true, true, "기념일현황 ( 2026.05.01~2026.05.31 / 생일 )"},
      {"qmprt05.txt", false, false, "기념일현황 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    TQMPrt04 with;
    TQMPrt05 without;
    // The cast gives both arms of the conditional the base class as their common type, so the
    // reference binds to the chosen report without a copy.
    AnniversaryListPrint& report = c.withAddress ? static_cast<AnniversaryListPrint&>(with) : without;
    report.NoLine = c.noLine;
    // Each round starts at the first row, wherever the appends or the report before it left the
    // cursor.
    events.first();
    print(report, c.title);
    std::ifstream in(dir / "out.txt", std::ios::binary);
    const std::string have{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const fs::path fixture = SourceTree() / "tests/fixtures/print/bytes" / c.fixture;
    // With this variable set, whatever its value, the test rewrites the kept files from the
    // present output and compares nothing.
    if (std::getenv("ORV_WRITE_PREVIEW_FIXTURES")) {
      std::ofstream(fixture, std::ios::binary) << have;
      continue;
    }
    std::ifstream kept(fixture, std::ios::binary);
    const std::string want{std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()};
    // A fixture that cannot be opened reads as empty and would equal an empty report, so this has
    // to fail first.
    ASSERT_FALSE(want.empty());
    // The UTF-8 comparison makes a difference readable in the test log; the raw one below it is
    // the strict check.
    EXPECT_EQ(codec::toUtf8(have), codec::toUtf8(want));
    EXPECT_EQ(have, want);
  }
}

}  // namespace
