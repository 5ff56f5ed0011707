// The label windows: the label form's layouts, rules and runs on the PDF test printer (positions read back
// with pdftotext -bbox), the print set-up's stored printer and orientation, and the sender settings.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "base/handover.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/ui/TxEdit.h"
#include "messaging/ui/uQMDM.h"
#include "messaging/ui/uQMDMPageSetUp.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/PdfPrint.h"
#include "print/ui/PrinterTarget.h"
#include "xbase/Table.h"

using namespace messaging;

namespace {

std::string dmValue(const char* section, const char* key) {
  return ini::readString(paths::logFile("QMDM.INI"), section, key, "<none>");
}

// A word of a PDF page and its box in millimetres.
struct Word {
  // Pages count from 1, since the counter is raised at the page tag before the words of that page
  // are read.
  int page;
  // The left and top edges of the word's box, measured from the top left corner of the page.
  double x, y;
  QString text;
};

// Runs pdftotext and scans its output with one pattern that matches either a page tag or a word
// with its box. Matches come in the order of the text, so counting the page tags on the way gives
// each word its page. The right and bottom edges are matched but not captured.
std::vector<Word> PdfWords(const QString& pdf) {
  const QString html = RunForOutput("pdftotext", {"-bbox", pdf, "-"});
  std::vector<Word> words;
  int page = 0;
  static const QRegularExpression tag(
      QStringLiteral(R"re(<page |<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="-?[\d.]+" yMax="-?[\d.]+">([^<]*)</word>)re"));
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      ++page;
      continue;
    }
    // The boxes are in PDF points, 72 to the inch, so 72 points become 25.4 mm.
    const double mm = 25.4 / 72.0;
    words.push_back({page, m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm, m.captured(3)});
  }
  return words;
}

// A function key on a window, as the operator presses it there.
void press(QWidget* window, Qt::Key key) {
  // Qt delivers shortcuts to the active window, so the window is made active before the key is
  // sent; otherwise a key handled as a shortcut could go unheard.
  QApplication::setActiveWindow(window);
  QTest::keyClick(window, key);
}

class LabelWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    const std::string file = (dir.path() / "PEOPLE.DBF").string();
    xb::Table::create(file, schema::parseFields("NAME C20, NO C10, ZIP C7, ADDR C40, DETAIL C40, DM C1, MARK C4"));
    table.open(file, xb::OpenMode::Shared);
    // Just the path is set here. The file comes into being with a run, which lets tests use its
    // absence as the sign that nothing was printed.
    pdf = QString::fromStdString((dir.path() / "labels.pdf").string());
  }
  // The installed test printer outlives the fixture object, so it is taken away again here for the
  // tests that follow.
  void TearDown() override { printers::installPdfPrinter({}, {}); }

  // Numbering goes on over several calls through rows: after addPeople(3) a call with 2 adds
  // customers 4 and 5. The mark decides who belongs to a selection run, because the request's
  // filter asks for "0042". At the end the table is put back on its first record.
  void addPeople(int count, const std::string& flag = "1", const std::string& mark = "") {
    for (int i = 1; i <= count; ++i) {
      const int n = ++rows;
      table.append();
      table.setString("NAME", "고객" + std::to_string(n));
      table.setString("NO", std::to_string(n));
      table.setString("ZIP", "123-456");
      table.setString("ADDR", "R" + std::to_string(n) + "지역");
      table.setString("DETAIL", "상세");
      table.setString("DM", flag);
      table.setString("MARK", mark);
      table.post();
    }
    table.first();
  }
  // The request names the fields to print but no title, contact or information field, which is why
  // the options for those are greyed in the layout test.
  MailLabelRequest request() {
    MailLabelRequest r;
    r.dataSet = &table;
    r.filter = "MARK = \"0042\"";
    r.mailFlagField = "DM";
    r.postCodeField = "ZIP";
    r.addressField = "ADDR";
    r.detailField = "DETAIL";
    r.nameField = "NAME";
    r.numberField = "NO";
    return r;
  }
  // Presses the run's button with the set-up answered by F5 on the PDF test printer.
  void runToPdf(TFormQMDM& form, int button) {
    printers::installPdfPrinter("PDF", pdf);
    // The answer must be arranged before the click, because the click opens the set-up as a modal
    // window and does not return until that is closed.
    onNextModal([](QWidget* setUp) { press(setUp, Qt::Key_F5); });
    form.button(button)->click();
    // Keeps the last PDF for looking at. The variable's value is put directly in front of
    // "labels.pdf", so a folder needs its closing slash, and QFile::copy does not replace a file
    // that is already there.
    if (qEnvironmentVariableIsSet("ORV_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("ORV_KEEP_PDF") + "labels.pdf");
  }
  // Each label carries one word ending in "지역", its address line such as "R5지역", so this gives one
  // entry per label with that line's page and position. The order is that of pdftotext.
  std::vector<Word> firstLines() {
    std::vector<Word> out;
    for (const Word& w : PdfWords(pdf))
      if (w.text.endsWith(QStringLiteral("지역"))) out.push_back(w);
    return out;
  }

  xb::Table table;
  QString pdf;
  int rows = 0;
};

TEST_F(LabelWindows, SixteenLabelsOnTheTestPrinterFillPageOneAndStartPageTwo) {
  ASSERT_FALSE(PopplerMissing());
  addPeople(16);
  // Paper numbers are stored from 1 while the combo box counts from 0, so 6 selects index 5.
  WritePaperNo(6);
  TFormQMDM form(request());
  form.show();
  EXPECT_EQ(form.comboPaper()->currentIndex(), 5);
  // Button 1 prints the whole table; button 2, used further below, prints the selection.
  runToPdf(form, 1);
  EXPECT_FALSE(form.isVisible());  // the run ends the form
  const auto words = firstLines();
  ASSERT_EQ(words.size(), 16u);
  // This layout holds 15 labels on a page, so indexes 0 to 14 are on page 1 and the sixteenth
  // label opens page 2 at the top left corner.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(words[i].page, 1) << i;
  EXPECT_EQ(words[15].page, 2);
  EXPECT_EQ(words[15].text, QStringLiteral("R16지역"));
  EXPECT_NEAR(words[15].x, 0, 1);
  EXPECT_NEAR(words[15].y, 0, 1);
  // Row 2, column 2.
  EXPECT_EQ(words[4].text, QStringLiteral("R5지역"));
  // With three labels to a row, index 4 is the second label of the second row. Its offsets of 68.0
  // and 57.4 mm are one column step and one row step from the corner, as both margins are zero.
  EXPECT_NEAR(words[4].x, 68.0, 1);
  EXPECT_NEAR(words[4].y, 57.4, 1);
}

TEST_F(LabelWindows, MarginsTypedInTheFormMoveTheLabelsAndAreStored) {
  ASSERT_FALSE(PopplerMissing());
  addPeople(5);
  WritePaperNo(6);
  TFormQMDM form(request());
  form.show();
  // Margin 0 moves the labels down and margin 1 moves them right. The fifth label, at 68.0 and
  // 57.4 without margins, is therefore expected at 73.0 and 67.4.
  form.margin(0)->setText(QStringLiteral("10"));
  form.margin(1)->setText(QStringLiteral("5"));
  runToPdf(form, 1);
  const auto words = firstLines();
  ASSERT_EQ(words.size(), 5u);
  EXPECT_NEAR(words[4].x, 73.0, 1);
  EXPECT_NEAR(words[4].y, 67.4, 1);
  // Margins are stored under the layout's own section, L35, while the number of the chosen layout
  // goes to the common section SET.
  EXPECT_EQ(dmValue("L35", "TOPMARGIN"), "10");
  EXPECT_EQ(dmValue("SET", "PAPERNO"), "6");
}

TEST_F(LabelWindows, TheSelectionRunWithNothingMarkedSaysSoAndGivesTheCallersViewBack) {
  addPeople(3, "1", "");
  addPeople(2, "1", "0042");
  // The caller's view hides record 2, so first() stands on record 1 and next() goes straight to
  // record 3. Both the filter and this position must be found again after each run.
  table.setFilter("NO <> \"2\"");
  table.first();
  table.next();  // record 3
  {
    TFormQMDM form(request());
    MailLabelRequest none = request();
    // No record carries this mark, so the selection is empty although the table has five records.
    none.filter = "MARK = \"9999\"";
    TFormQMDM empty(none);
    empty.show();
    runToPdf(empty, 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "인쇄로 선택된 자료가 하나도 없으므로\r라벨을 인쇄할 수 없습니다.\r\r확인후 다시 작업하십시요.!");
    // The set-up was answered and the test printer was ready, yet no file appears: an empty
    // selection is reported without starting a print job.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(table.filter(), "NO <> \"2\"");
    EXPECT_EQ(table.recNo(), 3u);
  }
  TFormQMDM form(request());
  form.show();
  runToPdf(form, 2);
  std::vector<QString> texts;
  for (const Word& w : firstLines()) texts.push_back(w.text);
  // Customers 4 and 5 carry the mark "0042". The run applies the request's filter for the
  // printing, and the two checks below see the caller's filter and record put back.
  EXPECT_EQ(texts, (std::vector<QString>{"R4지역", "R5지역"}));
  EXPECT_EQ(table.filter(), "NO <> \"2\"");
  EXPECT_EQ(table.recNo(), 3u);
}

TEST_F(LabelWindows, APageWithoutSizePrintsNothingAndSaysSo) {
  addPeople(2);
  TFormQMDM form(request());
  // Replaces the set-up window and returns true, so the form goes on as after an accepted set-up.
  // The refusal then has to come from the form's own look at the page.
  form.pageSetUp = [&](const QString&, std::shared_ptr<QPrinter>& printer, LabelPage& page) {
    printer = std::make_shared<QPrinter>();
    printer->setOutputFileName(pdf);
    // The third and fourth values are zero, although the others describe a usable page. The form
    // must stop before it opens the print job, so no file is left behind.
    page = {7016, 4960, 0, 0, 600, 600};
    return true;
  };
  form.show();
  form.button(1)->click();
  EXPECT_EQ(messages, std::vector<std::string>{kNoPageSize});
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(LabelWindows, TheFormShowsTheLayoutsAndItsRulesAndStoresWhatWasChanged) {
  addPeople(1);
  MailLabelRequest r = request();
  // This request rules out the selection run, which greys button 2 and option 3 in the checks
  // below.
  r.noSelectedPrint = true;
  QString caption;
  {
    TFormQMDM form(r);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" D.M'출력"));
    ASSERT_EQ(form.comboPaper()->count(), 22);
    EXPECT_EQ(form.comboPaper()->currentIndex(), 0);
    EXPECT_FALSE(form.button(2)->isEnabled());
    EXPECT_FALSE(form.option(3)->isEnabled());
    EXPECT_FALSE(form.option(4)->isEnabled());  // no title field
    EXPECT_FALSE(form.option(5)->isEnabled());  // no contact field
    EXPECT_FALSE(form.option(6)->isEnabled());  // no information field
    EXPECT_TRUE(form.option(8)->isEnabled());
    EXPECT_EQ(form.margin(2)->text(), QStringLiteral("-2"));
    EXPECT_EQ(form.editToIs()->text(), QStringLiteral(" 귀하"));
    EXPECT_FALSE(form.option(2)->isEnabled());
    EXPECT_FALSE(form.margin(5)->isEnabled());
    // Band wrappers: the sender and the paper gap.
    form.comboPaper()->setCurrentIndex(11);
    EXPECT_TRUE(form.option(2)->isEnabled());
    EXPECT_TRUE(form.editFromIs()->isEnabled());
    EXPECT_TRUE(form.margin(5)->isEnabled());
    // The tick belongs to the layout shown at the time. It is gone after the next change of
    // layout, and it is found at the end as SENDOK in section D21.
    form.option(2)->setChecked(true);
    // The envelope takes the sender but no paper gap.
    form.comboPaper()->setCurrentIndex(13);
    EXPECT_TRUE(form.option(2)->isEnabled());
    EXPECT_FALSE(form.margin(5)->isEnabled());
    EXPECT_FALSE(form.option(2)->isChecked());
    form.margin(4)->setText(QStringLiteral("3"));
    // A line's font through the right click.
    form.chooseFont = [](const QString&, QString& name, QString& size) {
      EXPECT_EQ(name, QStringLiteral("굴림체"));
      EXPECT_EQ(size, QStringLiteral("12"));
      name = QStringLiteral("바탕체");
      size = QStringLiteral("14");
      return true;
    };
    QLabel* t4 = form.previewLine("T4");
    // The signal is emitted directly, which stands in for the right click without needing a real
    // mouse position on the preview.
    emit t4->customContextMenuRequested({1, 1});
    EXPECT_TRUE(t4->text().contains(QStringLiteral("바탕체 14")));
    // The set-up's caption names the layout; cancelling it goes back to the form with its margins.
    form.pageSetUp = [&](const QString& c, std::shared_ptr<QPrinter>&, LabelPage&) {
      // The caption is copied to a variable outside the block, so it can be checked once the form
      // is gone. Returning false stands for a cancelled set-up.
      caption = c;
      return false;
    };
    const QString margin = form.margin(4)->text();
    form.button(0)->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.margin(4)->text(), margin);
    form.close();
  }
  EXPECT_EQ(caption, QStringLiteral(" D.M'출력 ( FRE )"));
  // The combo box was left at index 13, stored as 13 + 1.
  EXPECT_EQ(dmValue("SET", "PAPERNO"), "14");
  EXPECT_EQ(dmValue("D21", "SENDOK"), "Y");
  EXPECT_EQ(dmValue("FRE", "CROWMARGIN"), "3");
  EXPECT_EQ(dmValue("FRE", "FONTNAMET4"), "바탕체");
  EXPECT_EQ(dmValue("FRE", "FONTSIZET4"), "14");
  // The first layout's row margin was not edited, yet its default of -2 is in the file: storing
  // covers values left as they were, not just the changed ones.
  EXPECT_EQ(dmValue("L25", "ROWMARGIN"), "-2");

  // A fresh form starts with the stored layout and margin, then goes back to index 0, whose
  // section name L25 must appear in the set-up's caption.
  TFormQMDM again(r);
  EXPECT_EQ(again.comboPaper()->currentIndex(), 13);
  EXPECT_EQ(again.margin(4)->text(), QStringLiteral("3"));
  QString first;
  again.comboPaper()->setCurrentIndex(0);
  again.pageSetUp = [&](const QString& c, std::shared_ptr<QPrinter>&, LabelPage&) {
    first = c;
    return false;
  };
  again.button(1)->click();
  EXPECT_TRUE(first.endsWith(QStringLiteral("( L25 )")));
}

// A desk without a printer: the set-up offers the PDF file as its printer, the run writes the labels on
// whole A4 sheets into the file chosen at F5 and names the file when it is written, and the printer set-up
// says that no printer is installed.
TEST_F(LabelWindows, WithoutAPrinterTheLabelsGoToAPdfFileOfWholeSheets) {
  ASSERT_FALSE(PopplerMissing()) << "poppler-utils are not installed";
  printers::installPdfPrinter({}, {});
  ASSERT_FALSE(printers::any()) << "this test needs a machine without a printer";
  addPeople(12);
  // Ten labels to a sheet and 12 people make two pages, with labels 11 and 12 on the second.
  WritePaperNo(1);  // L25: two by five on a sheet
  TFormQMDM form(request());
  form.show();
  QString printerShown;
  int choices = 0;
  onNextModal([&](QWidget* w) {
    auto* setUp = qobject_cast<TFormQMDMPageSetUp*>(w);
    // An ASSERT inside a lambda leaves just the lambda. If the window were of another type, the
    // steps below would be skipped and the checks after the click would still run.
    ASSERT_TRUE(setUp);
    choices = setUp->comboPrinter()->count();
    printerShown = setUp->comboPrinter()->currentText();
    // F3 adds the first of the two expected messages, the one saying that no printer is installed.
    press(w, Qt::Key_F3);  // the system's printer set-up: there is no printer to set up
    int asked = 0;
    // The first call returns an empty name, as a cancelled file dialog does, and the second
    // returns the real path. So the first F5 leaves the set-up open and the second one ends it and
    // prints.
    setUp->choosePdfFile = [&](QWidget*) { return ++asked == 1 ? QString() : pdf; };
    press(w, Qt::Key_F5);  // the file dialog cancelled: the set-up stays
    EXPECT_TRUE(w->isVisible());
    press(w, Qt::Key_F5);
  });
  form.button(1)->click();
  EXPECT_EQ(choices, 1);
  EXPECT_EQ(printerShown, QStringLiteral("PDF 파일로 저장"));
  EXPECT_EQ(messages, (std::vector<std::string>{kNoLabelPrinter,
                                                "라벨이 PDF 파일로 저장되었습니다.\r\r" + pdf.toStdString()}));
  // The PDF file has the stored index -2, apart from -1, which stands for the default printer in
  // the set-up test.
  EXPECT_EQ(dmValue("DMPRINT", "PRINTERINDEX"), "-2");
  EXPECT_EQ(PdfPageCount(pdf), 2);
  const QString info = RunForOutput("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
  const auto words = firstLines();
  ASSERT_EQ(words.size(), 12u);
  EXPECT_EQ(words.front().text, QStringLiteral("R1지역"));
  EXPECT_EQ(words.back().page, 2);
}

TEST_F(LabelWindows, TheSetUpStoresPrinterAndOrientationOnEveryClose) {
  printers::installPdfPrinter("PDF", pdf);
  {
    // The values are filled in by the constructor, so they can be read without showing the window.
    TFormQMDMPageSetUp setUp(QStringLiteral(" 인쇄작업 ( L25 )"));
    EXPECT_FALSE(setUp.checkLandscape()->isChecked());
    EXPECT_EQ(setUp.comboPrinter()->currentText(), QStringLiteral("PDF"));
    EXPECT_EQ(setUp.edit("xEditMMY")->text(), QStringLiteral("297"));
    EXPECT_EQ(setUp.edit("xEditMMX")->text(), QStringLiteral("210"));
    // The expected text is the height in pixels over 600 dots per inch, in at least five places
    // with two decimals: 7016 pixels give "11.69" and 4960 give "08.27".
    EXPECT_EQ(setUp.edit("xEditInchY")->text(), QString::asprintf("%05.2f", setUp.page().heightPx / 600.0));
    EXPECT_EQ(setUp.edit("xEditPixelY")->text(), QString::number(setUp.page().heightPx));
    onNextModal([](QWidget* w) {
      auto* s = static_cast<TFormQMDMPageSetUp*>(w);
      s->checkLandscape()->click();
      press(w, Qt::Key_Escape);
    });
    // Esc ends the window as Rejected, but the checks after the block find the orientation and the
    // printer in the file. The result therefore says nothing about whether the settings were
    // stored.
    EXPECT_EQ(setUp.exec(), QDialog::Rejected);
  }
  // Landscape is stored as "0": the box was ticked before the close, and the next window opens
  // with it ticked.
  EXPECT_EQ(dmValue("DMPRINT", "ORIENTATIONS"), "0");
  EXPECT_EQ(dmValue("DMPRINT", "PRINTERINDEX"), "-1");
  // A stored index past the list falls back to the default printer.
  ini::writeString(paths::logFile("QMDM.INI"), "DMPRINT", "PRINTERINDEX", "3");
  TFormQMDMPageSetUp next(QStringLiteral(" 인쇄작업 ( L25 )"));
  EXPECT_TRUE(next.checkLandscape()->isChecked());
  EXPECT_EQ(next.settings().printerIndex, -1);
  // In landscape the sides change places: the height is now 210 and the width 297.
  EXPECT_EQ(next.edit("xEditMMY")->text(), QStringLiteral("210"));
  EXPECT_EQ(next.page().widthMm, 297);
}

TEST_F(LabelWindows, SenderSettingsAreStoredWithF12AndNotWithEsc) {
  {
    TFormQMDMSet set;
    EXPECT_EQ(set.windowTitle(), QStringLiteral(" D.M'출력-환경설정"));
    EXPECT_EQ(set.edit(0)->text(), QString());  // never set: no "_" to type after
    EXPECT_EQ(set.edit(4)->text(), QStringLiteral("02-xxx-xxxx"));
    set.edit(0)->setText(QStringLiteral("서울시 중구"));
    // As exec blocks, the Esc that ends the window is arranged beforehand. The edit made above is
    // dropped and the key stays absent.
    onNextModal([](QWidget* w) { press(w, Qt::Key_Escape); });
    set.exec();
  }
  EXPECT_EQ(dmValue("DMINFO", "UserAddr1"), "<none>");
  TFormQMDMSet set;
  // Box 0 is stored as the first address line and box 3 as userCall. The second address line is
  // left alone and reads back empty.
  set.edit(0)->setText(QStringLiteral("서울시 중구"));
  set.edit(3)->setText(QStringLiteral("100-011"));
  onNextModal([](QWidget* w) { press(w, Qt::Key_F12); });
  EXPECT_EQ(set.exec(), QDialog::Accepted);
  EXPECT_EQ(ReadDMInformation().userAddr1, "서울시 중구");
  EXPECT_EQ(ReadDMInformation().userCall, "100-011");
  EXPECT_EQ(ReadDMInformation().userAddr2, "");
}

TEST_F(LabelWindows, TheHandOverOpensTheLabelForm) {
  addPeople(1);
  // Installs the entry that PrintMailLabels goes through; the check below makes sure of it before
  // the modal window is awaited.
  InstallMailLabels();
  ASSERT_TRUE(handover::available<handover::MailLabels>());
  bool shown = false;
  onNextModal([&](QWidget* w) {
    shown = w->windowTitle() == QStringLiteral(" D.M'출력");
    press(w, Qt::Key_Escape);
  });
  PrintMailLabels(request());
  // The installed entry is global, so an empty one replaces it before the test ends and later
  // tests do not find it there.
  handover::install<handover::MailLabels>({});
  EXPECT_TRUE(shown);
  // The form was left with Esc at once, yet its layout number is stored.
  EXPECT_EQ(dmValue("SET", "PAPERNO"), "1");
}

}  // namespace

// A stored setting no page can hold is clamped when the form reads it, the form says so once, and the
// clamped value is what it shows and stores.
TEST_F(LabelWindows, OutOfRangeSettingsAreClampedAndTheFormSaysSo) {
  WritePaperNo(6);
  ini::writeString(paths::logFile("QMDM.INI"), "L35", "ROWMARGIN", "-99999999999");
  // This is the largest signed 64-bit number, so the size must be limited without overflowing on
  // the way to 200. The row margin above goes past the 32-bit range in the other direction and
  // ends at -500.
  ini::writeString(paths::logFile("QMDM.INI"), "L35", "FONTSIZET1", "9223372036854775807");
  TFormQMDM form(request());
  form.show();
  // Two settings were out of range, but they share one message that gives the old and the new
  // value of each.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("라벨간의 상하여백 -99999999999mm → -500mm"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("글꼴 크기 T1 9223372036854775807pt → 200pt"), std::string::npos) << messages[0];
  EXPECT_EQ(form.margin(2)->text(), QStringLiteral("-500"));
  // Hiding and showing the same form again must not repeat the message, so the count stays at 1.
  form.hide();
  form.show();
  EXPECT_EQ(messages.size(), 1u);
  form.done(QDialog::Rejected);
  // Leaving with Rejected still writes the limited values back, so the file no longer holds the
  // ones that caused the message.
  EXPECT_EQ(dmValue("L35", "ROWMARGIN"), "-500");
  EXPECT_EQ(dmValue("L35", "FONTSIZET1"), "200");
}
