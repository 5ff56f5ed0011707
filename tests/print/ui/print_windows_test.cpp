// The print engine's windows: the set-up dialog on a fresh workstation and with presets, its keys and its
// settings file; the template editor's CP949 saving; the status window's cancel; the preview's pages.
#include "codec/codec.h"
#include "base/ini.h"
#include "base/paths.h"
#include "print/printsetup.h"
#include "print/ui/PrintWindows.h"
#include "print/ui/PrinterTarget.h"
#include "print/ui/TFormPrtBoard.h"
#include "print/ui/TFormPrtPageSetUp.h"
#include "print/ui/TFormPrtStat.h"
#include "print/ui/TFormTemplateEdit.h"
#include "support/DataFolderFixture.h"
#include "support/SkipReason.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class PrintWindows : public DataFolderFixture {
protected:
  // Takes away the test printer that an earlier test may have left installed: a test that stops at
  // a failed ASSERT never reaches its own removal call.
  void SetUp() override {
    DataFolderFixture::SetUp();
    printers::installPdfPrinter({}, {});
  }
  // Asks Qt directly, so the answer tells of printers set up on the machine itself.
  static bool systemHasPrinters() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }
};

// Reads in binary mode, so line endings compare byte for byte on every platform; a file that
// cannot be opened gives an empty string.
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Runs the set-up twice, first with the file dialog cancelled and then with a file chosen. The
// cancelled round must not spoil the second, which expects the same defaults and goes on to print
// a real PDF.
TEST_F(PrintWindows, FreshWorkstationWithoutPrinterShowsTheDefaultsAndPrintsToAPdfFile) {
  if (systemHasPrinters()) SKIP_FOR_ENVIRONMENT("this machine has printers set up");
  TempDir out;
  const QString pdf = QString::fromStdString((out / "장부.pdf").string());
  int asked = 0;
  for (const QString& chosen : {QString(), pdf}) {
    TxPrtOn p;
    // "ALL" with RangeSelectable set shows "처음부터" and leaves the range box open to the user; the
    // presets test below sets a mode without that flag and finds the box locked.
    p.RangeMode = "ALL";
    p.RangeSelectable = true;
    TFormPrtPageSetUp d("HBPRT#B1", p);
    // Stands in for the file dialog, which would otherwise wait for a user, and counts how often
    // the set-up asks for a name.
    d.choosePdfFile = [&](QWidget*) {
      ++asked;
      return chosen;
    };
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" 인쇄작업 HBPRT#B1"));
    EXPECT_EQ(d.comboLPI()->currentText(), "8");
    EXPECT_EQ(d.comboCPI()->currentText(), "15");
    EXPECT_EQ(d.editSize()->text(), "7");
    EXPECT_EQ(d.comboFont()->currentText(), QStringLiteral("굴림체"));
    EXPECT_EQ(d.spinLeft()->value(), 2);
    EXPECT_EQ(d.spinTop()->value(), 2);
    EXPECT_EQ(d.spinBottom()->value(), 0);
    EXPECT_EQ(d.spinCopies()->value(), 1);
    EXPECT_FALSE(d.checkLandscape()->isChecked());
    EXPECT_EQ(d.comboRange()->currentText(), QStringLiteral("처음부터"));
    EXPECT_TRUE(d.comboRange()->isEnabled());
    // No printer: the PDF file is the one target beside the preview and the text file, on the page the
    // set-up measures without a printer.
    EXPECT_EQ(d.comboPrinter()->count(), 1);
    EXPECT_EQ(d.comboPrinter()->currentText(), QStringLiteral("PDF 파일로 저장"));
    EXPECT_EQ(d.editMaxLine()->text(), "  90 Line");
    EXPECT_EQ(d.editMaxChar()->text(), " 116 Char");
    EXPECT_FALSE(d.buttonExcel()->isEnabled());  // no spreadsheet export installed
    EXPECT_FALSE(d.buttonForm()->isEnabled());   // no template in this data folder
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_FALSE(d.isVisible());
    if (chosen.isEmpty()) {
      EXPECT_EQ(d.resultText(), "LOOP");  // a cancelled file dialog comes back to the set-up
      continue;
    }
    EXPECT_EQ(d.resultText(), "PRT");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(d.pdfFileName(), pdf.toStdString());
    // The dialog's choices reach the printer object only through this call: it brings the target,
    // the file name and the surface that BeginOutput then draws on.
    TakePrintSetup(d, p);
    EXPECT_EQ(p.Target, "PRT");
    EXPECT_EQ(p.PdfFileName, pdf.toStdString());
    ASSERT_TRUE(p.Surface);
    ASSERT_TRUE(p.BeginOutput("현금출납장", {}));
    p.PrintText(1, 1, "현금출납장   1,650,000");
    p.EndOutput();
    EXPECT_GT(fs::file_size(out / "장부.pdf"), 0u);
    // Every close writes the whole section, the PDF target among its choices.
    const auto ini = paths::logFile("QMPRINT.INI");
    EXPECT_EQ(ini::readKeys(ini, "HBPRT#B1").size(), 15u);
    EXPECT_EQ(ini::readInt(ini, "HBPRT#B1", "PRINTERINDEX", 0), printers::kPdfIndex);
  }
  // One question for each round: the cancelled name is not asked for again within the same dialog.
  EXPECT_EQ(asked, 2);
}

// The PDF target's file dialog starts in the data folder's DOC, made when missing, named after the report.
TEST_F(PrintWindows, PdfFileDialogStartsInTheDataFoldersDoc) {
  const QString doc = QDir(QString::fromStdString((dir / "DOC").string())).absolutePath();
  // ChoosePdfFile blocks in a modal dialog, so the checks are queued beforehand and run inside
  // that dialog's event loop. The reject() at their end is what lets the call return, with an
  // empty name.
  QTimer::singleShot(0, [doc] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    // Canonical paths resolve symbolic links, so a temporary folder reached through a link still
    // compares equal.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(doc).canonicalPath());
    EXPECT_EQ(dialog->selectedFiles().value(0).section('/', -1), QStringLiteral("QMPRT#91.pdf"));
    dialog->reject();
  });
  EXPECT_TRUE(printers::ChoosePdfFile(nullptr, "QMPRT#91").isEmpty());
  // The folder is there although the dialog was cancelled: it is made before the user decides.
  EXPECT_TRUE(fs::is_directory(dir / "DOC"));
}

// A layout wider than the page is said in the set-up before anything prints, and the warning goes when the
// page is turned; a shipped layout starts on the page it is drawn for.
TEST_F(PrintWindows, SetUpSaysSoWhenTheLayoutIsWiderThanThePage) {
  // The template's name is the report key, and its first line of 120 signs sets the layout's
  // width. That is too wide for the portrait page and fits the landscape one.
  fs::create_directories(dir / "sys");
  std::ofstream(dir / "sys" / "QMPRT#91.txt", std::ios::binary) << std::string(120, '=') << "\r\n .SEQ\r\n";
  {
    TxPrtOn p;
    TFormPrtPageSetUp d("QMPRT#91", p);
    d.show();
    // With no stored orientation the set-up picks landscape for this key, so the warning has no
    // cause. isHidden() reads the label's own flag and does not depend on whether the dialog is on
    // screen.
    EXPECT_TRUE(d.checkLandscape()->isChecked());
    EXPECT_TRUE(d.labelTooWide()->isHidden());
    // Closing writes the whole section, so the portrait value for the second dialog has to be
    // stored after this line or it would be overwritten.
    d.close();
  }
  // A workstation that once printed it on a portrait page.
  ini::writeInt(paths::logFile("QMPRINT.INI"), "QMPRT#91", "ORIENTATIONS", 1);
  TxPrtOn p;
  TFormPrtPageSetUp d("QMPRT#91", p);
  d.show();
  EXPECT_FALSE(d.checkLandscape()->isChecked());
  EXPECT_FALSE(d.labelTooWide()->isHidden());
  // The warning names both sides of the comparison: the 120 columns of the layout and the 91 that
  // the stored page leaves for it.
  EXPECT_TRUE(d.labelTooWide()->text().contains(QStringLiteral("120자"))) << d.labelTooWide()->text().toStdString();
  EXPECT_TRUE(d.labelTooWide()->text().contains(QStringLiteral("91자"))) << d.labelTooWide()->text().toStdString();
  // The label follows the controls at once, without closing and reopening the dialog.
  d.checkLandscape()->setChecked(true);
  EXPECT_TRUE(d.labelTooWide()->isHidden());
  d.checkLandscape()->setChecked(false);
  // The finer pitch gives the portrait page 116 columns, of which the left margin of 2 leaves 114.
  // Even with the margin at 0 the layout's 120 do not fit, so the warning stays through both
  // changes.
  d.comboCPI()->setCurrentText("15");
  EXPECT_FALSE(d.labelTooWide()->isHidden());  // 114 columns still
  d.spinLeft()->setValue(0);
  EXPECT_FALSE(d.labelTooWide()->isHidden());  // 116
}

TEST_F(PrintWindows, KeysChooseTheTargetAndACancelledFileDialogComesBack) {
  // F7 comes twice because its result depends on the file dialog: an empty name gives "LOOP", a
  // chosen one "TXT".
  const struct {
    Qt::Key key;
    QString file;
    std::string result;
  } cases[] = {
      {Qt::Key_F6, "", "SCR"},
      {Qt::Key_F7, "", "LOOP"},
      {Qt::Key_F7, "/tmp/x.txt", "TXT"},
      {Qt::Key_Escape, "", "EXIT"},
  };
  // Each key closes the dialog with a result, so every case gets a fresh one.
  for (const auto& c : cases) {
    TxPrtOn p;
    TFormPrtPageSetUp d("QMPRT#91", p);
    d.chooseTextFile = [&](QWidget*) { return c.file; };
    d.show();
    QTest::keyClick(&d, c.key);
    EXPECT_EQ(d.resultText(), c.result) << c.key;
    if (c.result == "TXT") {
      EXPECT_EQ(d.textFileName(), "/tmp/x.txt");
    }
  }
}

TEST_F(PrintWindows, PresetsWinLockTheirControlsAndAreStored) {
  TxPrtOn p;
  p.LPI = 6;
  p.CPI = "15";
  p.FontSize = 8;
  // The margin shows 0 and its box is locked, while the untouched left margin stays open to the
  // user: -1 is how a preset of 0 is told from no preset.
  p.TopMargin = -1;  // preset to 0
  p.Landscape = true;
  p.RangeMode = "ONE";
  {
    TFormPrtPageSetUp d("HBPRT#B1", p);
    d.show();
    EXPECT_EQ(d.comboLPI()->currentText(), "6");
    EXPECT_FALSE(d.comboLPI()->isEnabled());
    EXPECT_FALSE(d.comboCPI()->isEnabled());
    EXPECT_FALSE(d.editSize()->isEnabled());
    EXPECT_EQ(d.spinTop()->value(), 0);
    EXPECT_FALSE(d.spinTop()->isEnabled());
    EXPECT_TRUE(d.spinLeft()->isEnabled());
    EXPECT_TRUE(d.checkLandscape()->isChecked());
    EXPECT_FALSE(d.checkLandscape()->isEnabled());
    EXPECT_EQ(d.comboRange()->currentText(), QStringLiteral("현재위치"));
    EXPECT_FALSE(d.comboRange()->isEnabled());
    // Unlike Escape, which gives "EXIT", closing the window leaves the result empty. The settings
    // are written all the same, as the checks on the file show.
    d.close();  // the window button: no result
    EXPECT_EQ(d.resultText(), "");
  }
  const auto f = paths::logFile("QMPRINT.INI");
  // The empty default makes a key that was never written fail the comparison. Orientation 2 is
  // landscape, taken from the preset.
  EXPECT_EQ(ini::readString(f, "HBPRT#B1", "LPI", ""), "6");
  EXPECT_EQ(ini::readString(f, "HBPRT#B1", "TARGETMODE", ""), "현재위치");
  EXPECT_EQ(ini::readString(f, "HBPRT#B1", "ORIENTATIONS", ""), "2");
}

TEST_F(PrintWindows, DialogOutcomeReachesTheLinePrinterWithThePdfPrinter) {
  TempDir out;
  // The printer has to be installed before the dialog is built, which fills its printer list from
  // what is there.
  printers::installPdfPrinter("PDF", QString::fromStdString((out / "a.pdf").string()));
  ini::writeInt(paths::logFile("QMPRINT.INI"), "KWPRT#31", "PRINTERINDEX", 7);  // beyond the list
  TxPrtOn p;
  p.Landscape = true;
  p.LPI = 8;
  p.CPI = "15";
  TFormPrtPageSetUp d("KWPRT#31", p);
  d.show();
  QTest::keyClick(&d, Qt::Key_F5);
  EXPECT_EQ(d.resultText(), "PRT");
  TakePrintSetup(d, p);
  printers::installPdfPrinter({}, {});
  EXPECT_EQ(p.Target, "PRT");
  ASSERT_TRUE(p.Surface);
  EXPECT_GT(p.PageWidthPx, p.PageHeightPx);  // landscape
  EXPECT_EQ(p.BodyEndLine, p.LinesPerPage);
  // The stored index 7 pointed past a list of one printer; the dialog falls back to the default
  // printer and writes -1 in its place.
  EXPECT_EQ(ini::readInt(paths::logFile("QMPRINT.INI"), "KWPRT#31", "PRINTERINDEX", 0), -1);
}

// The editor works with plain newlines while the file has CR LF, so loading and saving must
// convert both ways.
TEST_F(PrintWindows, TemplateEditorSavesCp949AndRefusesOtherCharacters) {
  fs::create_directories(dir / "sys");
  const fs::path file = dir / "sys" / "A.TXT";
  // "똠" is in CP949 but not in the smaller KS X 1001 set, so a codec limited to that set would
  // lose it here.
  std::ofstream(file, std::ios::binary) << codec::toCp949("제목 .TITLE\r\n.SEQ 똠\r\n");
  TFormTemplateEdit e(file);
  EXPECT_EQ(e.editor()->toPlainText(), QStringLiteral("제목 .TITLE\n.SEQ 똠\n"));
  e.editor()->setPlainText(QStringLiteral("새 양식 😀\n"));
  // CP949 has no emoji. The text must be converted before the file is opened for writing, since
  // opening it first would already have emptied the file that the check below finds untouched.
  EXPECT_FALSE(e.save());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("😀"), std::string::npos);
  EXPECT_EQ(bytesOf(file), codec::toCp949("제목 .TITLE\r\n.SEQ 똠\r\n"));  // untouched
  e.editor()->setPlainText(QStringLiteral("새 양식 .PG\n둘째 줄"));
  EXPECT_TRUE(e.save());
  // A last line without a newline is saved without one: only the break between the two lines
  // becomes CR LF.
  EXPECT_EQ(bytesOf(file), codec::toCp949("새 양식 .PG\r\n둘째 줄"));
}

TEST_F(PrintWindows, StatusCancelTellsTheUserAndHides) {
  TFormPrtStat s(QStringLiteral("기간별 운행현황"));
  s.show();
  s.ShowStatus("현재 인쇄중인 페이지 : 3");
  EXPECT_EQ(s.statusLine()->text(), QStringLiteral("현재 인쇄중인 페이지 : 3"));
  EXPECT_FALSE(s.Cancelled());
  // F12 sets the flag, hides the window and gives one message; comparing the whole list also
  // catches a message shown twice.
  QTest::keyClick(&s, Qt::Key_F12);
  EXPECT_TRUE(s.Cancelled());
  EXPECT_FALSE(s.isVisible());
  EXPECT_EQ(messages, (std::vector<std::string>{"인쇄가 취소되었습니다."}));
}

TEST_F(PrintWindows, PreviewShowsPagesByScrollBarAndButtons) {
  const fs::path file = dir / "VELDOR.TXT";
  preview::Writer w;
  w.open(file);
  // The top marker opens the first page, so the new-page marker is written only before pages 2 and
  // 3. A marker before page 1 as well would add an empty page.
  w.writeMarker(preview::kTopPage);
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) w.writeMarker(preview::kNewPage);
    w.writeLine("페이지 " + std::to_string(page) + " 첫줄");
    w.writeLine("둘째줄");
  }
  w.writeMarker(preview::kEndPage);
  w.close();
  // The page count in the caption comes from the caller.
  TFormPrtBoard b(file, 3);
  EXPECT_EQ(b.windowTitle(), QStringLiteral(" 미리보기"));
  EXPECT_EQ(b.pageCaption()->text(), "Page: 1 / 3");
  // The page's text ends without a line break, and none of the markers shows in it.
  EXPECT_EQ(b.memo()->toPlainText(), QStringLiteral("페이지 1 첫줄\n둘째줄"));
  b.buttonLast()->click();
  EXPECT_EQ(b.pageCaption()->text(), "Page: 3 / 3");
  EXPECT_TRUE(b.memo()->toPlainText().startsWith(QStringLiteral("페이지 3")));
  // The scroll bar's value is the page number itself, counted from 1.
  b.scrollBar()->setValue(2);
  EXPECT_TRUE(b.memo()->toPlainText().startsWith(QStringLiteral("페이지 2")));
  b.buttonFirst()->click();
  EXPECT_EQ(b.page(), 1);
  b.zoomButton(3)->click();
  EXPECT_EQ(b.memo()->font().pointSize(), 12);
  // Without the page's width there is no edge to show.
  EXPECT_EQ(b.pageEdgeX(), -1);
  EXPECT_EQ(b.linesPastEdge(), 0);
}

// The preview draws the page's right edge where the paper ends and says how many lines of the page cross it.
TEST_F(PrintWindows, PreviewShowsThePageEdgeAndTheLinesPastIt) {
  const fs::path file = dir / "VELDOR.TXT";
  preview::Writer w;
  w.open(file);
  w.writeMarker(preview::kTopPage);
  w.writeLine("1234567890");
  w.writeLine("잔액   1,650,000");
  w.writeMarker(preview::kNewPage);
  w.writeLine("123456789    ");
  w.writeMarker(preview::kEndPage);
  w.close();
  // The last argument is the page's width in columns. It turns on the edge, which the test above,
  // without it, finds at -1.
  TFormPrtBoard b(file, 2, nullptr, 10);
  b.show();
  EXPECT_EQ(b.pageColumns(), 10);
  // The first line fills its 10 columns exactly and does not cross. The second takes 4 for the
  // Hangul, 3 blanks and 9 for the amount, 16 in all, and is the one counted.
  EXPECT_EQ(b.linesPastEdge(), 1);
  const QLabel* note = b.findChild<QLabel*>("LabelPageEdge");
  ASSERT_TRUE(note);
  EXPECT_FALSE(note->isHidden());
  EXPECT_TRUE(note->text().contains(QStringLiteral("1줄"))) << note->text().toStdString();
  const int edge = b.pageEdgeX();
  EXPECT_GT(edge, 0);
  b.zoomButton(3)->click();
  EXPECT_GT(b.pageEdgeX(), edge);  // the edge keeps its column at any size
  b.buttonLast()->click();
  // This line is 13 characters long, but only 9 remain once its blanks are dropped, so the note
  // disappears with the page change.
  EXPECT_EQ(b.linesPastEdge(), 0);  // trailing blanks do not count
  EXPECT_TRUE(note->isHidden());
}

TEST_F(PrintWindows, PrintAtOncePressesPrintOnTheStoredSettings) {
  TempDir out;
  // An installed printer gives the run a target that needs no file name, so no file dialog holds
  // up the unattended print.
  printers::installPdfPrinter("PDF", QString::fromStdString((out / "a.pdf").string()));
  ini::writeInt(paths::logFile("QMPRINT.INI"), "QMPRT#91", "DUPEPAGE", 3);
  TxPrtOn p;
  p.PrintNow = true;
  TFormPrtPageSetUp d("QMPRT#91", p);
  d.exec();  // returns once the timer has pressed "인쇄시작[F5]"
  printers::installPdfPrinter({}, {});
  EXPECT_EQ(d.resultText(), "PRT");
  // The number of copies comes from the settings file: pressing print at once must not fall back
  // to the defaults.
  EXPECT_EQ(d.settings().DUPEPAGE, 3);
}
