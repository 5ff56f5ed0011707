// The tax-document register and its entry form as the user meets them: F2, one row typed, F12 storing
// the header and its line with the register standing on it; Space marking a row and "전체자료[F12]"
// dropping every earlier mark and the scope; F7 printing the marked rows or the current one; the buttons of
// what is not offered yet disabled.
#include "tax/ui/uQMTaxMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QTest>

#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "print/TxPrtOn.h"
#include "print/printsetup.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "support/DataFolderFixture.h"
#include "support/PdfPrint.h"
#include "support/PreviewLines.h"
#include "support/SkipReason.h"
#include "support/SourceTree.h"
#include "support/Modal.h"
#include "support/TypeText.h"
#include "base/renumbering.h"
#include "tax/TaxEntry.h"
#include "tax/TaxRenumber.h"
#include "tax/TaxSettings.h"
#include "tax/TaxTables.h"
#include "tax/ui/uQMTaxItem.h"
#include "tax/ui/uQMTaxSet.h"
#include "tax/ui/uQMTaxPri.h"
#include "tax/ui/xQMScope43.h"

using namespace tax;
namespace fs = std::filesystem;

namespace {

// The data folder dir, the collected messages and the message box answers come from
// DataFolderFixture, so each test starts on its own tables and can read what the windows said.
class TaxRegisterWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
  }
};

// Follows one document from F2 through the entry form to the two tables on disk, then checks that
// the register moved to the new record.
TEST_F(TaxRegisterWindow, NewDocumentWithOneRowIsStoredAndShown) {
  TFormQMTaxMain window;
  window.show();
  ASSERT_TRUE(window.keys()->button("ButtonNew")->isEnabled());
  for (const char* on :
       {"ButtonPrintInvoice", "ButtonPrintStatement", "ButtonPeriodList", "ButtonFirmList", "ButtonHistory",
        "ButtonElectronic"})
    EXPECT_TRUE(window.keys()->button(on)->isEnabled()) << on;

  // Has to be registered before F2 is pressed: the form is modal, so the key click returns only
  // after the form has closed, and the checks on the form must run while it is open.
  onNextModal([](QWidget* w) {
    auto* form = dynamic_cast<TFormQMTaxItem*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral(" 거래내역"));
    // The tables are still empty here, so the form proposes the first number by itself; the test
    // never types one.
    EXPECT_EQ(form->edit(qmtax::number)->text().trimmed(), QStringLiteral("1000-00001"));
    QApplication::setActiveWindow(form);
    const TFormQMTaxItem::Row& r = form->row(1);
    r.item->setFocus();
    type(r.item, QStringLiteral("운송료"));
    r.price->setFocus();
    QTest::keyClicks(r.price, "100000");
    r.quantity->setFocus();  // leaving the price computes the row
    // The tax is a tenth of the supply: 100000 gives 10000. The commas are removed because the box
    // groups its digits.
    EXPECT_EQ(form->edit(qmtax::vat)->text().remove(',').trimmed(), QStringLiteral("10000"));
    // Entering an empty line date offers the issue date; a line left without an item is not stored.
    const TFormQMTaxItem::Row& next = form->row(2);
    next.date->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(next.date->text(), form->edit(qmtax::issueDate)->text());
    QTest::keyClick(form, Qt::Key_F12);
  });
  QTest::keyClick(&window, Qt::Key_F2);

  // Fresh table objects read the result from the data folder, so the checks see what F12 stored
  // and not what the window still holds.
  xb::Table t, l;
  OpenTaxInvoiceTable(dir.path(), t, false);
  OpenTaxInvoiceItemTable(dir.path(), l, false);
  ASSERT_EQ(t.count(), 1u);
  t.first();
  EXPECT_EQ(t.getInt(qmtax::supply), 100000);
  EXPECT_EQ(t.getInt(qmtax::vat), 10000);
  // The total is supply plus tax, 100000 + 10000 = 110000, although only the price was typed.
  EXPECT_EQ(t.getInt(qmtax::total), 110000);
  EXPECT_EQ(t.getString(qmtax::issueKind), "청구");
  EXPECT_EQ(t.getString(qmtax::state), "연동예정");
  l.first();
  ASSERT_FALSE(l.eof());
  EXPECT_EQ(l.getString(qmtaxb::code), "1");
  EXPECT_EQ(l.getString(qmtaxb::item), "운송료");
  // Record numbers are compared because the register has to stand on the new document itself, not
  // merely show a matching count.
  EXPECT_EQ(window.taxTable().recNo(), t.recNo());
  EXPECT_EQ(window.recordLabel()->text(), QStringLiteral("1 / 1"));
}

// Sets both a mark and a scope first, then checks that one F12 in the register clears the two
// together.
TEST_F(TaxRegisterWindow, AllDocumentsDropsEarlierMarksAndTheScope) {
  {
    // The inner block closes the writing table before the register opens the same file.
    xb::Table t;
    OpenTaxInvoiceTable(dir.path(), t, true);
    for (const char* n : {"1000-00001", "1000-00002"}) {
      t.append();
      t.setString(qmtax::number, n);
      t.setString(qmtax::issueDate, "2024.05.02");
      t.setString(qmtax::issueKind, "제외");
      t.post();
      t.commit();
    }
  }
  TFormQMTaxMain window;
  window.show();
  QTableView* view = window.grid()->view();
  // The mark shown in column 0 is one of these 28 columns.
  EXPECT_EQ(view->model()->columnCount(), 28);
  window.grid()->goToRow(0);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(window.markCount(), 1);
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("선택"));

  TaxScope none;
  none.mode = ScopeMode::None;
  window.applyScope(none);  // every document is "제외": the scope shows none
  EXPECT_EQ(window.scopeFilter(), "( QMTAX21 <> \"제외\" )");
  EXPECT_EQ(view->model()->rowCount(), 0);

  // F12 pressed in the register means all documents; the same key inside the entry form stores
  // instead.
  QTest::keyClick(&window, Qt::Key_F12);
  EXPECT_EQ(window.markCount(), 0);
  EXPECT_EQ(window.scopeCount(), 0);
  // An assertion, because the loop below reads rows 0 and 1 and would say nothing useful if they
  // were not there.
  ASSERT_EQ(view->model()->rowCount(), 2);
  for (int row = 0; row < 2; ++row) EXPECT_EQ(view->model()->index(row, 0).data().toString(), QString()) << row;
}

// The print set-up answered with the printer and its preset range; every text drawn is kept.
class DrawnTexts : public PrintSurface {
public:
  // Answering true lets the print run go on to draw its texts.
  bool beginJob(const std::string&) override { return true; }
  // The page marker does not begin with a firm name, so the firms filter in the invoice test
  // passes over it.
  void newPage() override { texts.push_back("<page>"); }
  void endJob() override {}
  PrintFont font() const override { return font_; }
  void setFont(const PrintFont& f) override { font_ = f; }
  void drawText(int, int, const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
  PrintFont font_{"굴림체", 10};
};

// Runs F7 three times against one recording surface: refused without a supplier, then with three
// marks, then with none. The firm names drawn tell which documents were printed.
TEST_F(TaxRegisterWindow, InvoicePrintTakesTheMarkedRowsInsideTheScopeOrElseTheCurrentOne) {
  {
    xb::Table t;
    OpenTaxInvoiceTable(dir.path(), t, true);
    for (int i = 1; i <= 5; ++i) {
      t.append();
      t.setString(qmtax::number, "1000-0000" + std::to_string(i));
      t.setString(qmtax::issueDate, "2024.05.02");
      t.setString(qmtax::firm, "상호" + std::to_string(i));
      // Only document 5 is of the kind the scope leaves out, so the scoped register shows
      // documents 1 to 4.
      t.setString(qmtax::issueKind, i == 5 ? "제외" : "청구");
      t.post();
      t.commit();
    }
  }
  // Shared ownership keeps the surface alive for the dialog hook, the print object and the test,
  // which reads the texts after each run.
  auto surface = std::make_shared<DrawnTexts>();
  const auto previous = SetPrintSetupDialog([surface](TxPrtOn& p, const std::string&) {
    p.Target = "PRT";
    // Keeps the range the register preselected for its marks; when that is empty, the current
    // position is chosen, which is the case after the marks are dropped.
    p.RangeChoice = PreselectedRange(p).empty() ? "현재위치" : PreselectedRange(p);
    p.Surface = surface;
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 6, 12));
  });
  TFormQMTaxMain window;
  window.show();
  TaxScope none;
  none.mode = ScopeMode::None;
  window.applyScope(none);  // documents 1-4
  QTableView* view = window.grid()->view();
  ASSERT_EQ(view->model()->rowCount(), 4);
  view->setFocus();
  // Rows count from 0, so this marks documents 1, 2 and 4. Document 3 stays unmarked in the
  // middle, which would expose a run that printed a continuous range.
  for (int row : {0, 1, 3}) {
    window.grid()->goToRow(row);
    QTest::keyClick(view, Qt::Key_Space);
  }
  ASSERT_EQ(window.markCount(), 3);
  // Picks the texts that begin with the firm prefix and folds repeats in a row into one, since a
  // firm may be drawn more than once per document. Drawn texts 상호1, 상호1, 상호2 give 상호1, 상호2.
  auto firms = [&] {
    std::vector<std::string> out;
    for (const std::string& t : surface->texts)
      if (t.rfind("상호", 0) == 0 && (out.empty() || out.back() != t)) out.push_back(t);
    return out;
  };
  // No supplier set: refused, naming where it is entered, and nothing printed.
  QTest::keyClick(&window, Qt::Key_F7);
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("세금계산서/거래명세서 환경설정"), std::string::npos);
  EXPECT_TRUE(firms().empty());
  // Written straight to the settings file, so the open register knows nothing of it until
  // LoadTaxSettings reads it again.
  ini::writeString(paths::logFile("QMTYPE.INI"), "SGS", "SGS_FRNO", "987-65-43210");
  ini::writeString(paths::logFile("QMTYPE.INI"), "SGS", "SGS_FRCOMP", "한국화물");
  window.LoadTaxSettings();
  QTest::keyClick(&window, Qt::Key_F7);
  // The texts were not cleared after the refused run, which is fine because that run drew no firm
  // name.
  EXPECT_EQ(firms(), (std::vector<std::string>{"상호1", "상호2", "상호4"}));
  EXPECT_EQ(view->model()->rowCount(), 4);  // the scope is back after the run

  QTest::keyClick(&window, Qt::Key_F12);  // marks dropped
  // With the scope dropped as well, all five documents are listed, and row 2 is document 3, the
  // one the marked run left out.
  window.grid()->goToRow(2);
  // Without this the names of the marked run would still be in the list.
  surface->texts.clear();
  QTest::keyClick(&window, Qt::Key_F7);
  EXPECT_EQ(firms(), (std::vector<std::string>{"상호3"}));
  // The hook outlives the test, so the earlier one is put back for whatever runs next.
  SetPrintSetupDialog(previous);
}

// F7 to "PDF 파일로 저장": the file dialog proposes the report and the document ("세금계산서-1000-00002.pdf")
// in the data folder's DOC, and the paper form is written there under that name.
TEST_F(TaxRegisterWindow, InvoicePdfIsNamedAfterTheReportAndTheDocumentInDoc) {
  if (PopplerMissing()) SKIP_FOR_ENVIRONMENT("pdftotext and pdftoppm (poppler-utils) are not installed");
  {
    xb::Table t;
    OpenTaxInvoiceTable(dir.path(), t, true);
    for (int i = 1; i <= 3; ++i) {
      t.append();
      t.setString(qmtax::number, "1000-0000" + std::to_string(i));
      t.setString(qmtax::issueDate, "2024.05.02");
      t.setString(qmtax::firm, "상호" + std::to_string(i));
      t.setString(qmtax::issueKind, "청구");
      t.post();
      t.commit();
    }
  }
  ini::writeString(paths::logFile("QMTYPE.INI"), "SGS", "SGS_FRNO", "987-65-43210");
  ini::writeString(paths::logFile("QMTYPE.INI"), "SGS", "SGS_FRCOMP", "한국화물");
  // Filled from inside nested dialogs through reference captures and checked after all of them
  // have closed.
  QString proposed, startFolder;
  // This hook runs the real set-up dialog instead of answering for it, so the path from the
  // printer choice to the file name is exercised.
  const auto previous = SetPrintSetupDialog([&](TxPrtOn& p, const std::string& key) {
    TFormPrtPageSetUp dialog(key, p);
    // A zero timer fires once exec below has started its event loop, when the dialog is up and can
    // take keys.
    QTimer::singleShot(0, &dialog, [&] {
      dialog.comboPrinter()->setCurrentIndex(dialog.comboPrinter()->findText(QStringLiteral("PDF 파일로 저장")));
      // Queued before F5, because F5 opens the file dialog modally and does not return until it
      // closes. The timer then fires inside that dialog's own loop.
      QTimer::singleShot(0, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(files);
        startFolder = files->directory().absolutePath();
        // value(0) yields an empty name when nothing is selected, so a failure shows up in the
        // later comparison instead of reading past the list.
        proposed = files->selectedFiles().value(0);
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own handling still runs.
        static_cast<QDialog*>(files)->accept();
      });
      QTest::keyClick(&dialog, Qt::Key_F5);
    });
    dialog.exec();
    TakePrintSetup(dialog, p);
  });
  {
    // The window lives only in this block, so it is gone before the hook is restored and the
    // folder is examined.
    TFormQMTaxMain window;
    window.show();
    // Row 1 is the second document, which is why the proposed name carries 1000-00002.
    window.grid()->goToRow(1);
    QTest::keyClick(&window, Qt::Key_F7);
  }
  SetPrintSetupDialog(previous);
  const fs::path doc = dir.path() / "DOC";
  // Canonical paths resolve symbolic links, so two spellings of the same folder compare equal.
  EXPECT_EQ(QDir(startFolder).canonicalPath(), QDir(QString::fromStdString(doc.string())).canonicalPath());
  // Takes the part after the last slash, leaving the bare file name.
  EXPECT_EQ(proposed.section('/', -1), QStringLiteral("세금계산서-1000-00002.pdf"));
  const fs::path pdf = doc / "세금계산서-1000-00002.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << "nothing written as " << proposed.toStdString();
  // pdfinfo reports a page count only for a file it can read as a PDF, so this checks more than
  // the file's existence.
  EXPECT_NE(RunForOutput("pdfinfo", {QString::fromStdString(pdf.string())}).indexOf(QStringLiteral("Pages:")), -1);
  // The PDF must not be named after the intermediate report text.
  EXPECT_FALSE(fs::exists(doc / "QMPRT#S2.TXT.pdf"));
}

TEST_F(TaxRegisterWindow, PeriodListOfAMonthPrintsItsDocumentsUnderItsTitle) {
  {
    xb::Table t;
    OpenTaxInvoiceTable(dir.path(), t, true);
    // The dates sit on both edges of May: the first and last day belong to the month, the day
    // before and the day after do not. Documents 2 and 3 are therefore expected, 1 and 4 not.
    const char* dates[] = {"2024.04.30", "2024.05.01", "2024.05.31", "2024.06.01"};
    for (int i = 0; i < 4; ++i) {
      t.append();
      t.setString(qmtax::number, "1000-0000" + std::to_string(i + 1));
      t.setString(qmtax::issueDate, dates[i]);
      t.post();
      t.commit();
    }
  }
  std::filesystem::create_directories(dir.path() / "sys");
  // The list is printed from this form text, which the test puts into its own data folder.
  std::filesystem::copy_file(SourceTree() / "data/sys/QMPRT#51.txt", dir.path() / "sys/QMPRT#51.txt");
  const auto previous = SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
    // Sends the list to the screen preview, where PreviewLines can read it back.
    p.Target = "SCR";
    p.RangeChoice = "처음부터";
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 6, 12));
  });
  TFormQMTaxMain window;
  window.show();
  onNextModal([](QWidget* w) {
    auto* dialog = dynamic_cast<TFormQMScope43*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 범위설정"));
    // Selects the month choice, which makes the month box below the one that counts; the first
    // buttons of the other groups are set so that the test does not depend on their defaults.
    dialog->radioDate(1)->setChecked(true);
    dialog->editMonth()->setText(QStringLiteral("2024.05"));
    dialog->radioBuyer(0)->setChecked(true);
    dialog->radioKind(0)->setChecked(true);
    dialog->radioForm(0)->setChecked(true);
    QTest::keyClick(dialog, Qt::Key_F12);
  });
  QTest::keyClick(&window, Qt::Key_F9);
  std::string all;
  for (const auto& line : PreviewLines()) all += line + "\n";
  EXPECT_NE(all.find("기간별 발행내역서 ( 월별: 2024.05 )"), std::string::npos) << all;
  EXPECT_NE(all.find("1000-00002"), std::string::npos) << all;
  EXPECT_NE(all.find("1000-00003"), std::string::npos) << all;
  EXPECT_EQ(all.find("1000-00001"), std::string::npos) << all;
  EXPECT_EQ(all.find("1000-00004"), std::string::npos) << all;
  SetPrintSetupDialog(previous);
}

TEST_F(TaxRegisterWindow, IssueHistoryListsEveryDocumentOfTheCurrentBusinessNumber) {
  {
    xb::Table t;
    OpenTaxInvoiceTable(dir.path(), t, true);
    // Documents 1 and 3 share a number. The fourth is one digit short, a beginning of the first,
    // so a match on a partial number would wrongly list it.
    const char* numbers[] = {"111-11-11111", "222-22-22222", "111-11-11111", "111-11-1111"};
    for (int i = 0; i < 4; ++i) {
      t.append();
      t.setString(qmtax::number, "1000-0000" + std::to_string(i + 1));
      // Dates run against the numbers: document 1 gets 2024.05.04 and document 3 gets 2024.05.02.
      // Ordering by date therefore puts 3 before 1, which ordering by number would not.
      t.setString(qmtax::issueDate, "2024.05.0" + std::to_string(4 - i));
      t.setString(qmtax::bizNo, numbers[i]);
      t.setString(qmtax::firm, "가나상사");
      t.post();
      t.commit();
    }
  }
  TFormQMTaxMain window;
  window.show();
  window.grid()->goToRow(0);
  // Unlike the entry form, the history window does not block, so the click returns and the window
  // is examined directly.
  window.keys()->button("ButtonHistory")->click();
  TFormQMTaxPri* history = window.history();
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->isVisible());
  EXPECT_EQ(history->windowTitle(), QStringLiteral(" 개별발행이력 : 가나상사"));
  QAbstractItemModel* model = history->grid()->view()->model();
  EXPECT_EQ(model->columnCount(), 14);
  ASSERT_EQ(model->rowCount(), 2);  // "111-11-1111" is another number
  EXPECT_EQ(model->index(0, 0).data().toString().trimmed(), QStringLiteral("1000-00003"));  // by issue date
  EXPECT_EQ(model->index(1, 0).data().toString().trimmed(), QStringLiteral("1000-00001"));
  history->close();
}

}  // namespace

namespace {

// Changes a single check box and saves, then compares the other settings with their values from
// before, so that a save writing sample values or blanks would be noticed.
TEST_F(TaxRegisterWindow, SettingsDialogShowsWhatTheRegisterUsesAndOneSaveChangesNothingElse) {
  TFormQMTaxMain window;
  window.show();
  EXPECT_EQ(window.taxSettings().SGS_FRCOMP, "");  // no sample supplier
  EXPECT_EQ(window.taxSettings().SGS_SLINE, "_");
  onNextModal([](QWidget* w) {
    auto* dialog = dynamic_cast<TFormQMTaxSet*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->edit("SGS_FRCOMP")->text(), QString());
    QTabBar* tabs = dialog->pages()->tabBar();
    // A tab narrower than its own text in the tab font would show a shortened caption.
    for (int i = 0; i < tabs->count(); ++i)  // no caption cut, the supplier's page included
      EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i))) << i;
    EXPECT_EQ(dialog->edit("SGS_SLINE")->text(), QStringLiteral("_"));
    EXPECT_TRUE(dialog->check("SGS_SLINEOK")->isChecked());
    dialog->check("SGS_ZEROHIDE")->setChecked(true);
    QTest::keyClick(dialog, Qt::Key_F12);
  });
  // Blocks until the handler above has pressed F12 in the dialog, so the settings below are the
  // saved ones.
  window.settings();
  EXPECT_EQ(window.taxSettings().SGS_ZEROHIDE, "Y");  // the register takes the saved settings at once
  EXPECT_EQ(window.taxSettings().SGS_FRCOMP, "");
  EXPECT_EQ(window.taxSettings().SGS_SLINE, "_");
  EXPECT_EQ(window.taxSettings().SGS_SLINEOK, "Y");
  EXPECT_EQ(window.taxSettings().SGS_FRTEL1, "");
}

}  // namespace

namespace {

// A price beyond its limit says so once: the message box takes the focus from the box the user moved to,
// and that box's own leaving must not first complain about a supply made of the refused price.
TEST_F(TaxRegisterWindow, APriceBeyondItsLimitShowsOnlyItsOwnMessage) {
  xb::Table headers, lines;
  OpenTaxInvoiceTable(dir.path(), headers, true);
  OpenTaxInvoiceItemTable(dir.path(), lines, true);
  TFormQMTaxItem form(headers, lines, tax::LoadTaxSettings(), "신규");
  form.show();
  QApplication::setActiveWindow(&form);
  std::vector<std::string> shown;
  // Replaces the message handlers for this test only, to record every text and to imitate the loss
  // of focus; the earlier ones are put back before the results are compared.
  const message_box::Handlers previous = message_box::install({
      .inform =
          [&](const std::string& text) {
            shown.push_back(text);
            if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();  // as a modal box does
          },
      .askYesNo = [](const std::string&) { return false; },
  });
  const TFormQMTaxItem::Row& r = form.row(1);
  r.price->setFocus();
  // The value still fits a signed 32-bit integer, whose maximum is 2147483647, so the refusal
  // comes from the form's own limit and not from an overflow.
  QTest::keyClicks(r.price, "2140000001");
  // Leaving the price triggers its check. The handler then takes the focus from the quantity box,
  // which is the moment a second message could appear.
  r.quantity->setFocus();
  QApplication::processEvents();
  message_box::install(previous);
  // Comparing the whole list proves both the right text and that it came exactly once.
  EXPECT_EQ(shown, std::vector<std::string>{kPriceTooLarge});
  // The refused price falls back to 0, and the amount follows it.
  EXPECT_EQ(r.price->text().remove(',').trimmed(), QStringLiteral("0"));
  EXPECT_EQ(r.amount->text().remove(',').trimmed(), QStringLiteral("0"));
}

}  // namespace

namespace {

// Renumbering needs a progress object; this one shows nothing and never asks to stop, so the run
// goes to its end.
struct NoProgress : RenumberProgress {
  void start(const std::string&, int, int) override {}
  void advance() override {}
  bool stopRequested() override { return false; }
  void hide() override {}
  void letEventsThrough() override {}
};

// The state list offers the sending run's states, and a document saved from the form keeps the state it
// was loaded in, whether the list offers it or not.
TEST_F(TaxRegisterWindow, TheEntryFormKeepsTheStateADocumentWasLoadedIn) {
  xb::Table headers, lines;
  OpenTaxInvoiceTable(dir.path(), headers, true);
  OpenTaxInvoiceItemTable(dir.path(), lines, true);
  int n = 0;
  // Each state gets a document of its own, numbered 1 to 5 by the counter.
  for (const char* state : {tax::kStateSending, tax::kStateUpdating, tax::kStateUpdate, tax::kStateIssued,
                            tax::kStateCancelled}) {
    SCOPED_TRACE(state);
    const std::string number = std::to_string(++n);
    tax::TaxDocument doc = tax::NewTaxDocument(headers);
    doc.header.number = number;
    doc.header.state = state;
    doc.rows[0].item = "운송료";
    tax::TaxSaveRequest request;
    ASSERT_EQ(tax::SaveTaxDocument(headers, lines, doc, request).outcome, tax::TaxSaveResult::Outcome::Saved);
    headers.setIndexOrder(qmtax::number);
    // The form edits the record the headers table stands on, so the table must be placed on the
    // saved document before the form is built. TaxNumberText turns the plain number into the form
    // the index holds.
    ASSERT_TRUE(headers.seek(tax::TaxNumberText(number)));

    TFormQMTaxItem form(headers, lines, tax::LoadTaxSettings(), "수정");
    form.show();
    for (const char* offered : {tax::kStateSending, tax::kStateUpdating})
      EXPECT_GE(form.state()->findText(QString::fromUtf8(offered)), 0) << offered;
    // Must hold for the states the list does not offer too, or saving would replace them.
    EXPECT_EQ(form.state()->currentText(), QString::fromUtf8(state));
    // Another box is changed, so the save has something to store while the state is left alone.
    form.row(1).item->setText(QStringLiteral("상차비"));
    QTest::keyClick(&form, Qt::Key_F12);
    EXPECT_FALSE(form.isVisible());

    xb::Table check;
    OpenTaxInvoiceTable(dir.path(), check, false);
    check.setIndexOrder(qmtax::number);
    ASSERT_TRUE(check.seek(tax::TaxNumberText(number)));
    EXPECT_EQ(tax::TaxRecord::read(check).state, state);
  }
}

// A document open in the entry form while another workstation renumbers it: F12 is refused with the
// reason, the form shows the document as it now stands, and a second F12 saves it under its new number.
TEST_F(TaxRegisterWindow, AFormWhoseDocumentWasRenumberedElsewhereReloadsInsteadOfSaving) {
  xb::Table headers, lines;
  OpenTaxInvoiceTable(dir.path(), headers, true);
  OpenTaxInvoiceItemTable(dir.path(), lines, true);
  tax::TaxDocument doc = tax::NewTaxDocument(headers);
  doc.header.number = "9";
  doc.rows[0].item = "운송료";
  tax::TaxSaveRequest request;
  ASSERT_EQ(tax::SaveTaxDocument(headers, lines, doc, request).outcome, tax::TaxSaveResult::Outcome::Saved);
  headers.setIndexOrder(qmtax::number);
  ASSERT_TRUE(headers.seek(tax::TaxNumberText("9")));

  TFormQMTaxItem form(headers, lines, tax::LoadTaxSettings(), "수정");
  form.show();
  {
    xb::Table otherHeaders, otherLines;  // the other workstation
    OpenTaxInvoiceTable(dir.path(), otherHeaders, true);
    OpenTaxInvoiceItemTable(dir.path(), otherLines, true);
    NoProgress progress;
    // The width 4 turns number 9 into 0009, so exactly one document changes while the form still
    // holds the old number.
    ASSERT_EQ(tax::RenumberTaxDocuments(otherHeaders, otherLines, 4, progress).changed, 1);
  }
  form.row(1).item->setText(QStringLiteral("상차비"));
  QTest::keyClick(&form, Qt::Key_F12);
  ASSERT_FALSE(messages.empty());
  // The message names the number the form was opened with, the one the operator knows.
  EXPECT_EQ(messages.back(), tax::StaleTaxDocumentMessage("9"));
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.edit(qmtax::number)->text().trimmed(), QStringLiteral("0009"));
  EXPECT_EQ(form.row(1).item->text(), QStringLiteral("운송료"));  // as stored, not the refused change

  // The reload discarded the refused text, so it is typed again before the second F12.
  form.row(1).item->setText(QStringLiteral("상차비"));
  QTest::keyClick(&form, Qt::Key_F12);
  EXPECT_FALSE(form.isVisible());
  xb::Table check;
  OpenTaxInvoiceItemTable(dir.path(), check, false);
  std::vector<std::string> stored;
  for (check.first(); !check.eof(); check.next())
    stored.push_back(check.getString(qmtaxb::number) + ":" + check.getString(qmtaxb::item));
  // Exactly one line may remain, under the new number. A line left under 9 or a second copy under
  // 0009 would make the lists differ.
  EXPECT_EQ(stored, std::vector<std::string>{"0009:상차비"});
}

}  // namespace
