// The driver list print: the register's drivers in its order and filter, one line each under the page
// head, every value in its column, written to the text file; and a missing layout printing nothing.
#include "dispatch/uHBPrt01.h"

#include <gtest/gtest.h>

#include "base/openers.h"
#include "base/textwidth.h"
#include "codec/codec.h"
#include "dispatch/DispatchTables.h"
#include "print/TxPrtOn.h"
#include "support/DataFolderFixture.h"
#include "support/DriverBuilder.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Replaces the print setup dialog with a callback that notes what the print asked for and sends
// the output to out.txt, so a whole print runs without a user and its lines can be read back.
class DriverListPrint : public DataFolderFixture {
protected:
  static void SetUpTestSuite() { dispatch::registerTables(); }
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenHBDriverTable(dir.path(), drivers, false);
    // The callback captures this fixture, so the previous dialog has to be put back in TearDown;
    // otherwise a later print would call into a destroyed object.
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string& key) {
      keys.push_back(key);
      landscape = p.Landscape;
      fontSize = p.FontSize;
      rangeSelectable = p.RangeSelectable;
      p.Target = "TXT";
      p.RangeChoice = "처음부터";
      p.TextFileName = (dir / "out.txt").string();
      p.ApplyGeometry(ComputePageGeometry(4676, 6744, 600, 600, 8, 12));
    });
  }
  void TearDown() override { SetPrintSetupDialog(previousDialog); }
  // Called by the test itself and not by SetUp, because the missing-layout case depends on the
  // folder having no template.
  void installTemplate() {
    fs::create_directories(dir / "sys");
    fs::copy_file(SourceTree() / "data/sys/HBPRT#01.TXT", dir / "sys" / "HBPRT#01.TXT");
  }
  // The printed text file's lines, CP949 as written.
  std::vector<std::string> printed() {
    // The lines stay in CP949, where a Korean syllable takes two bytes, so that a byte offset can
    // serve as a print column.
    std::vector<std::string> out;
    std::ifstream in(dir / "out.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
    }
    return out;
  }

  xb::Table drivers;
  PrintSetupDialog previousDialog;
  std::vector<std::string> keys;
  bool landscape = false, rangeSelectable = false;
  int fontSize = 0;
};

TEST_F(DriverListPrint, PrintsTheRegistersDriversInItsOrderAndFilterEachValueInItsColumn) {
  installTemplate();
  DriverBuilder("1", "최영수").registered("2024.01.02").garage("인천").vehicle("카고").plate("인천12가3456")
      .tonnage("5톤").phone("032 -555-0101").mobile("010-1111-2222").address("인천 남동구", "1번지").addTo(drivers);
  // Long values in nearly all fields, to show that each is kept from running into the next column.
  DriverBuilder("2", "김철수가아주긴이름").registered("2024.02.03").garage("경기도화성시서신면").vehicle("윙바디탑차")
      .plate("경기99바9999999").tonnage("11.5톤").phone("031 -4563-5098").mobile("010-6124-2847")
      .address(std::string(40, 'A'), "").addTo(drivers);
  DriverBuilder("3", "휴가중").status("휴가").addTo(drivers);
  DriverBuilder("4", "").addTo(drivers);  // every value blank
  // Order and filter are set on the table handed to the print, which must follow them and not
  // choose its own. Name order differs from the order in which the drivers were added.
  drivers.setIndexOrder(dispatch::DriverRecord::kName);
  drivers.setFilter("KWN10 <> \"휴가\"");
  drivers.first();

  THBPrt01 print;
  print.Drivers = &drivers;
  print.DataFolder = dir.path();
  print.Run(THBPrt01::kTitle);
  EXPECT_EQ(keys, std::vector<std::string>{"HBPRT#01"});
  EXPECT_TRUE(landscape);
  EXPECT_EQ(fontSize, 8);
  EXPECT_TRUE(rangeSelectable);

  const auto lines = printed();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(TrimBlanks(codec::toUtf8(lines[0])), "기사님 관리대장");
  EXPECT_NE(lines[1].find("2024.05.15"), std::string::npos);
  std::vector<std::string> detail;
  // A detail line is recognised by four blanks and a digit from 1 to 9 in the fifth place. The
  // length test comes first so that l[4] exists. That digit is not the driver's number, which is
  // printed right-aligned in ten characters further along.
  for (const auto& l : lines)
    if (l.size() > 5 && l.substr(0, 4) == "    " && l[4] >= '1' && l[4] <= '9') detail.push_back(l);
  // In name order, the driver on leave filtered out: the blank name first, then 김, then 최.
  ASSERT_EQ(detail.size(), 3u);
  EXPECT_NE(detail[0].find("         4"), std::string::npos);
  EXPECT_NE(codec::toUtf8(detail[1]).find("김철수가아"), std::string::npos);
  EXPECT_NE(codec::toUtf8(detail[2]).find("최영수"), std::string::npos);
  // A field marker still standing in the output would mean that a value was never filled in.
  for (const auto& l : lines) EXPECT_EQ(l.find(".KWN"), std::string::npos) << codec::toUtf8(l);

  std::vector<std::string> layout;
  ASSERT_TRUE(LoadPrintForm(dir.path(), "HBPRT#01", layout, THBPrt01::kLastLine));
  // The seventh layout line is the pattern of a detail line. Taking the columns from it, converted
  // to CP949 like the output, lets the checks follow a changed layout.
  const std::string templ = codec::toCp949(layout[6]);
  for (const std::string& line : detail) {
    SCOPED_TRACE(codec::toUtf8(line));
    for (const char* marker : {".KWN02", ".KWN03", ".KWN04", ".KWN05", ".KWN07", ".KWN08", ".KWN34", ".KWN06",
                               ".KWN31", ".KWN32"}) {
      const std::size_t column = templ.find(marker);
      ASSERT_NE(column, std::string::npos) << marker;
      ASSERT_GT(line.size(), column);
      // A blank just before each column proves that the value to its left was cut or ended in
      // time.
      EXPECT_EQ(line[column - 1], ' ') << marker << ": runs into the column before";
    }
    // The telephone and mobile columns hold their whole numbers, apart.
    const std::size_t tel = templ.find(".KWN34"), mobile = templ.find(".KWN06");
    EXPECT_EQ(line.substr(mobile - 1, 1), " ");
    // Fourteen is the length of the longest telephone used here, "031 -4563-5098"; at least one
    // column must remain between it and the mobile number.
    EXPECT_LE(tel + 14, mobile - 1);
  }
  EXPECT_EQ(detail[1].substr(templ.find(".KWN34"), 14), "031 -4563-5098");
  EXPECT_EQ(detail[1].substr(templ.find(".KWN06"), 13), "010-6124-2847");
  EXPECT_EQ(detail[2].substr(templ.find(".KWN02"), 10), "2024.01.02");
}

// The layout is loaded before the setup dialog is shown: without it the callback is never reached,
// a single message names the file, and no output file is created.
TEST_F(DriverListPrint, MissingLayoutIsReportedAndNothingPrints) {
  THBPrt01 print;
  print.Drivers = &drivers;
  print.DataFolder = dir.path();
  print.Run(THBPrt01::kTitle);
  EXPECT_TRUE(keys.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("HBPRT#01.TXT"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "out.txt"));
}

}  // namespace
