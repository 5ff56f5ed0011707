// The annual-event list: the register's active events in its order under the page head, the calendar
// column " 양" for solar and "*음" for lunar or unknown, written to the text file from the shipped layout.
#include "books/uQMPrt31.h"

#include "PlannerFixture.h"

#include "base/textwidth.h"
#include "codec/codec.h"
#include "print/TxPrtOn.h"
#include "support/SourceTree.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs the annual-event print end to end against a temporary data folder and checks the text file
// it leaves. The setup dialog is replaced by a function that notes the layout key and fills in the
// target, range, file name and page geometry, so nothing waits for a user. A test copies the
// layout if it needs one, adds events, calls printList and reads the result back through printed.
class EventListPrint : public PlannerFixture {
protected:
  void SetUp() override {
    PlannerFixture::SetUp();
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string& key) {
      keys.push_back(key);
      p.Target = "TXT";
      p.RangeChoice = "처음부터";
      p.TextFileName = (dir / "out.txt").string();
      p.ApplyGeometry(ComputePageGeometry(4676, 6744, 600, 600, 10, 12));
    });
  }
  // The installed function captures this fixture, so the previous one goes back before the fixture
  // is destroyed.
  void TearDown() override { SetPrintSetupDialog(previousDialog); }
  // The list of the events the register shows, as its print key runs it.
  void printList() {
    // The print holds only a pointer to this table, so the table is declared first and outlives
    // it.
    xb::Table events;
    books::OpenActiveEvents(dir.path(), events);
    TQMPrt31 print;
    print.Events = &events;
    print.DataFolder = dir.path();
    print.Run();
  }
  std::vector<std::string> printed() {
    std::vector<std::string> out;
    std::ifstream in(dir / "out.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(codec::toUtf8(line));
    }
    return out;
  }

  PrintSetupDialog previousDialog;
  std::vector<std::string> keys;
};

TEST_F(EventListPrint, PrintsTheShownEventsWithTheirCalendarMarks) {
  fs::copy_file(SourceTree() / "data/sys/QMPRT#31.TXT", dir / "sys" / "QMPRT#31.TXT");
  addEvent("05.05", "양", "어린이날");
  addEvent("01.01", "음", "설날");
  // A blank calendar mark has to come out as lunar, "*음".
  addEvent("03.03", "  ", "생일", "홍길동", "모름");
  // The "N" row is not active, so four added events give three detail lines.
  addEvent("02.02", "양", "지난행사", "", "", "N");
  printList();
  EXPECT_EQ(keys, std::vector<std::string>{"QMPRT#31"});

  const auto lines = printed();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(TrimBlanks(lines[0]), "연중행사내역");
  EXPECT_NE(lines[1].find("2024.05.15"), std::string::npos);
  std::vector<std::string> detail;
  for (const auto& l : lines)
    if (l.find("*음") != std::string::npos || l.find(" 양 ") != std::string::npos) detail.push_back(l);
  ASSERT_EQ(detail.size(), 3u);
  // Numbers follow the date, not the order of adding: 01.01 was added second and is printed first.
  EXPECT_NE(detail[0].find("  1   01.01   *음  설날"), std::string::npos) << detail[0];
  EXPECT_NE(detail[1].find("  2   03.03   *음  생일"), std::string::npos) << detail[1];
  EXPECT_NE(detail[1].find("홍길동"), std::string::npos);
  EXPECT_NE(detail[2].find("  3   05.05    양  어린이날"), std::string::npos) << detail[2];
  for (const auto& l : lines) EXPECT_EQ(l.find(".S0"), std::string::npos) << l;
}

// The layout is not copied here, so the print has to give up before the setup dialog: no key
// noted, no file, one message.
TEST_F(EventListPrint, AMissingLayoutPrintsNothing) {
  addEvent("05.05", "양", "어린이날");
  printList();
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(fs::exists(dir / "out.txt"));
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
