// The consultation list in both layouts, printed to a text file, and the receipt's bytes on a device file:
// control sequences, the 13 lines, feeds and cut, copies, and a device that cannot be written.
#include "ConsultFixture.h"

#include "base/ini.h"
#include "base/openers.h"
#include "base/textwidth.h"
#include "base/paths.h"
#include "codec/codec.h"
#include "consult/ConsultPrints.h"
#include "consult/ConsultRules.h"
#include "platform/ReceiptPrinter.h"
#include "print/printtemplates.h"
#include "support/FileText.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace consult;

namespace {

// Runs the list and receipt prints against a real table in a test folder and compares what lands
// on disk. SetUp replaces the print set-up dialog with a callback that answers from the fixture's
// fields, so a test steers a print by changing target, range or copies before Execute. A test
// writes a template, stores its rows, moves the table to a row, hands the table and folder to the
// print object and runs it. The list is then read back through printedLines, the receipt byte for
// byte from its device file.
class ConsultPrints : public ConsultFixture {
protected:
  void SetUp() override {
    ConsultFixture::SetUp();
    // The first showing gets the test's target and each later one gets EXIT, so a print that shows
    // the dialog again after printing comes to an end. The callback also counts the showings,
    // which lets a test prove that the dialog never came up.
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
      p.Target = shown++ == 0 ? target : "EXIT";
      p.RangeChoice = range;
      p.Copies = copies;
      p.TextFileName = (dir.path() / "out.txt").string();
      p.LoopMenu = "Y";
      p.PageHeightPx = p.PageWidthPx = 1000;
      p.LinesPerPage = p.CharsPerLine = 100;
      p.BodyEndLine = 60;
    });
  }
  // The callback captures this fixture, so the previous dialog has to be back before the fixture
  // is destroyed; a later print would otherwise call into a dead object.
  void TearDown() override {
    SetPrintSetupDialog(previousDialog);
    ConsultFixture::TearDown();
  }
  // Templates are stored in CP949 with CR LF ends, and printedLines decodes the output from the
  // same code page. Binary mode keeps the line ends as written. The sys folder must already exist,
  // since opening a stream creates no folder.
  void writeTemplate(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += codec::toCp949(l) + "\r\n";
    std::ofstream(dir.path() / "sys" / name, std::ios::binary) << text;
  }
  // Goes through SaveConsultation because the fixture's add has no parameter for the memo. The
  // date is the same for each row, so only the consultant and the memo tell the rows apart.
  void addWithMemo(const std::string& consultant, const std::string& memo) {
    ConsultRecord r;
    r.date = "2024.05.15";
    r.consultant = consultant;
    r.content = memo;
    SaveConsultation(table, r, true);
  }
  // Splits the decoded output at line feeds, strips the carriage return and trailing blanks, and
  // drops lines left empty. The expected lists therefore say nothing about vertical spacing, and
  // text after the last line feed is not returned.
  std::vector<std::string> printedLines() {
    std::string text = codec::toUtf8(readFile(dir.path() / "out.txt"));
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string l = text.substr(start, end - start);
      if (!l.empty() && l.back() == '\r') l.pop_back();
      while (!l.empty() && l.back() == ' ') l.pop_back();
      if (!l.empty()) lines.push_back(l);
    }
    return lines;
  }

  PrintSetupDialog previousDialog;
  // Given on the first showing only; see SetUp.
  std::string target = "TXT";
  std::string range = "처음부터";
  int copies = 1;
  // Showings of the dialog so far. Reset it to 0 before a second print in one test, or the target
  // is answered with EXIT at once.
  int shown = 0;
};

TEST_F(ConsultPrints, MemoLinesAreCutAndCounted) {
  std::string memo;
  for (int i = 0; i < 120; ++i) memo += "line" + std::to_string(i) + "\r\n";
  EXPECT_EQ(MemoLines(memo).size(), 100u);
  EXPECT_EQ(MemoLines(std::string(80, 'x'))[0], std::string(67, 'x'));
  EXPECT_EQ(MemoLines("가\n나"), (std::vector<std::string>{"가", "나"}));
}

// Only "1" selects the first layout; an unknown or empty setting falls to the second.
TEST_F(ConsultPrints, LayoutFollowsTheSetting) {
  for (auto [layout, name] : std::initializer_list<std::pair<const char*, const char*>>{
           {"1", "QMPRT#F1"}, {"2", "QMPRT#F2"}, {"x", "QMPRT#F2"}, {"", "QMPRT#F2"}}) {
    TQMPrt3F print;
    print.ReportLayout = layout;
    EXPECT_EQ(print.TemplateName(), name) << layout;
  }
}

TEST_F(ConsultPrints, LayoutOnePrintsSeparatorsBetweenRecordsAndContinuesLongMemos) {
  std::vector<std::string> lines(19);
  lines[0] = "HEAD .PG";
  lines[10] = "SEP";
  lines[11] = ".SEQ .F03";
  lines[16] = "M6 .MEMO6";
  lines[17] = "FOOT";
  lines[18] = "END";
  writeTemplate("QMPRT#F1.TXT", lines);
  // Eight memo lines run past the six of the template, so the record has to continue below its
  // last template line. The second record has one memo line, which leaves its .MEMO6 blank and
  // only the fixed text "M6" standing.
  addWithMemo("김", "m1\r\nm2\r\nm3\r\nm4\r\nm5\r\nm6\r\nm7\r\nm8");
  addWithMemo("이", "only");
  table.first();
  // ReportLayout is left unset, so the expected lines also fix that a print starts out with layout
  // 1.
  TQMPrt3F print;
  print.Consults = &table;
  print.DataFolder = dir.path();
  print.Execute(TQMPrt3F::kTitle);
  EXPECT_EQ(printedLines(), (std::vector<std::string>{"HEAD   1", "   1 김", "M6 m6", "M6 m6", "M6 m7", "M6 m8", "SEP",
                                                      "   2 이", "M6", "FOOT", "END"}));
}

// The shipped layout 1 prints what its settings page lists: the date, the customer, the telephone, the
// subject, the handling date, the consultant, the handler and six memo lines; the subject's caption stands on
// the subject's line.
TEST_F(ConsultPrints, ShippedLayoutOnePrintsWhatItsSettingsPageLists) {
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  ConsultRecord r;
  r.date = "2024.05.15";
  r.time = "09:30";
  r.consultant = "김상담";
  r.customer = "가나상사";
  r.phone = "02  -555-1234";
  r.mobile = "010-9999-8888";
  r.subject = "배차 문의";
  r.doneDate = "2024.05.16";
  r.handler = "이처리";
  r.content = "첫줄\r\n둘째줄";
  SaveConsultation(table, r, true);
  table.first();
  TQMPrt3F print;
  print.Consults = &table;
  print.DataFolder = dir.path();
  print.ReportLayout = "1";
  print.Execute(TQMPrt3F::kTitle);
  const auto lines = printedLines();
  // True when one printed line holds a and, somewhere after it, b. An empty b is found at once, so
  // such a call asks only whether a was printed.
  const auto lineWith = [&](const std::string& a, const std::string& b) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      const auto at = l.find(a);
      return at != std::string::npos && l.find(b, at + a.size()) != std::string::npos;
    });
  };
  EXPECT_TRUE(lineWith("2024.05.15", "2024.05.16"));
  EXPECT_TRUE(lineWith("2024.05.16", "첫줄"));
  EXPECT_TRUE(lineWith("가나상사", "둘째줄"));
  EXPECT_TRUE(lineWith("02  -555-1234", ""));
  EXPECT_TRUE(lineWith("배차 문의", ""));
  EXPECT_TRUE(lineWith("김상담", "이처리"));
  EXPECT_TRUE(lineWith("상담제목", ""));
  for (const auto& l : lines)
    for (const char* marker : {".F0", ".F1", ".MEMO", ".SEQ"}) EXPECT_EQ(l.find(marker), std::string::npos) << l;
}

TEST_F(ConsultPrints, MissingTemplateIsReportedAndNothingPrinted) {
  // The template is looked for before the dialog opens: the message names it and shown stays 0.
  fs::remove(dir.path() / "sys" / "QMPRT#F2.TXT");
  TQMPrt3F print;
  print.Consults = &table;
  print.DataFolder = dir.path();
  print.ReportLayout = "2";
  print.Execute(TQMPrt3F::kTitle);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("QMPRT#F2"), std::string::npos);
  EXPECT_EQ(shown, 0);
}

TEST_F(ConsultPrints, ReceiptLineTurnsSizeMarkersIntoControlBytes) {
  // The explicit length of 4 is needed because the second sequence ends in a zero byte, where a
  // plain literal would stop. In the size byte R2 adds 02 and C2 adds 10 in hex, so R2C2 gives 12
  // and R1C1 gives 00. Small letters work as well.
  const std::string expected = std::string("\x20\x1D\x21\x12", 4) + codec::toCp949("고객") + std::string("\x20\x1D\x21\x00", 4);
  EXPECT_EQ(TQMPrt3L::ReceiptLine(" .R2C2고객 .R1C1", {}), expected);
  EXPECT_EQ(TQMPrt3L::ReceiptLine(".r2c1.R1c2", {}), std::string("\x1D\x21\x02\x1D\x21\x10"));
}

// The receipt goes to the receipt device set for the workstation (LOG/QMFRONT.INI [RECEIPT] LPT1) without
// the print set-up, which a workstation without a system printer refuses: the current consultation, once.
TEST_F(ConsultPrints, TheCurrentConsultationGoesToTheReceiptDeviceWithoutAPrinter) {
  writeTemplate("QMPRT#L1.TXT", {" .R2C2고객 .R1C1", ".F03"});
  addWithMemo("김", "");
  addWithMemo("이", "");
  // Standing on the second row shows that the receipt takes the current row, not the first one and
  // not the whole table.
  table.first();
  table.next();
  ini::writeString(paths::logFile("QMFRONT.INI"), "RECEIPT", "LPT1", (dir.path() / "lp0").string());
  TQMPrt3L print;
  print.Consults = &table;
  print.DataFolder = dir.path();
  print.Execute(TQMPrt3L::kTitle);

  std::string one = "\x1B\x47\x01\x1B\x4D\x30";
  one += std::string("\x20\x1D\x21\x12", 4) + codec::toCp949("고객") + std::string("\x20\x1D\x21\x00", 4) + "\r\n";
  // The marker .F03 is 4 bytes wide and the name takes 2 bytes in CP949, so 2 blanks fill it up.
  one += codec::toCp949("이") + "  \r\n";  // the marker's width
  for (int n = 3; n <= 13; ++n) one += "\r\n";
  one += "\r\n\r\n\r\n\r\n\r\n\x1D\x56\x01";
  EXPECT_EQ(readFile(dir.path() / "lp0"), one);
  EXPECT_EQ(shown, 0);  // no print set-up
  EXPECT_TRUE(messages.empty());
}

// The operator reads Korean alone, naming the device; the system's own word for the cause goes to the change
// log with the device, for the support.
TEST_F(ConsultPrints, DeviceThatCannotBeOpenedOrWrittenIsNamedOnceInKoreanAndLogged) {
  writeTemplate("QMPRT#L1.TXT", {"x"});
  addWithMemo("김", "");
  addWithMemo("이", "");
  target = "PRT";
  // The first device fails on opening, as its folder does not exist; the second opens but refuses
  // the data when it is written. Both failures must end in the same single message.
  const struct {
    fs::path device;
    const char* cause;
  } cases[] = {{dir.path() / "no" / "lp0", "ENOENT"}, {"/dev/full", "ENOSPC"}};
  for (const auto& [device, cause] : cases) {
    if (device == "/dev/full" && !fs::exists(device)) continue;
    messages.clear();
    shown = 0;
    table.first();
    TQMPrt3L print;
    print.Consults = &table;
    print.DataFolder = dir.path();
    print.Device = device;
    print.Execute(TQMPrt3L::kTitle);
    ASSERT_EQ(messages.size(), 1u) << device;
    EXPECT_NE(messages[0].find("영수증프린터(LPT1)"), std::string::npos);
    EXPECT_NE(messages[0].find(device.string()), std::string::npos);
    std::string rest = messages[0];
    // The path has Latin letters of its own, so it is taken out before the search. The searched
    // set leaves out L, P and T, which the device name LPT1 needs.
    rest.erase(rest.find(device.string()), device.string().size());
    EXPECT_EQ(rest.find_first_of("abcdefghijklmnopqrstuvwxyzBCDEFGHIJKMNOQRSUVWXYZ"), std::string::npos) << rest;

    xb::Table log;
    OpenEventLogTable(dir.path(), log, false);
    // The log is opened anew for each case and read at its last row, so the second case does not
    // see the first one's entry.
    log.last();
    EXPECT_EQ(TrimBlanks(log.getString("QMEVENT03")), TQMPrt3L::kReceiptLogKind);
    EXPECT_EQ(TrimBlanks(log.getString("QMEVENT04")), TQMPrt3L::kReceiptLogAction);
    EXPECT_EQ(TrimBlanks(log.getString("QMEVENT05")), device.filename().string());
    EXPECT_EQ(TrimBlanks(log.getString("QMEVENT06")), cause);
  }
}

TEST_F(ConsultPrints, DeviceComesFromTheWorkstationSetting) {
  EXPECT_EQ(platform::ReceiptDevice(), fs::path("/dev/usb/lp0"));
  // Written after the first call, so the second call must read the setting again instead of
  // keeping its first answer.
  ini::writeString(paths::logFile("QMFRONT.INI"), "RECEIPT", "LPT1", "/tmp/receipt");
  EXPECT_EQ(platform::ReceiptDevice(), fs::path("/tmp/receipt"));
}

}  // namespace
