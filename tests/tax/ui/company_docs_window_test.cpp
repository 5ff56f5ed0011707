// The company register and the document window as the user meets them: a number typed short and saved
// with F12 still in its box, a duplicate refused without a write, F9 taking a partner over without
// saving, F4 taking the company's lines along, a line typed in the document window, its two prints asking
// the document number and giving the grid back its line, and the settings
// dialog's form lists.
#include "tax/ui/uSGMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include "base/handover.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/ProcessState.h"
#include "support/TypeText.h"
#include "tax/CompanyDocSettings.h"
#include "tax/CompanyDocTables.h"
#include "tax/TaxTables.h"
#include "tax/ui/uSGItem.h"
#include "tax/ui/uSGSet.h"
#include "tax/ui/xQMScope41.h"
#include "print/TxPrtOn.h"

using namespace tax;
using qtext::str;

namespace {

// Each helper opens its own table on dir.path() and commits before it returns. What the tests
// compare therefore always passes through the data folder: a window built afterwards reads the
// rows from there, and a check reads back what the window wrote, not what it holds in memory.
class CompanyDocWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
  }
  // The number is given as a user types it. CompanyNumberText sets it right-aligned in ten
  // characters, so "7" is stored as nine blanks and a 7. The row is appended directly, with no
  // check for a duplicate.
  void addCompany(const std::string& number, const std::string& name, const std::string& bizNo = "") {
    xb::Table t;
    OpenCompanyRegTable(dir.path(), t, true);
    CompanyRecord r;
    r.number = CompanyNumberText(number);
    r.name = name;
    r.bizNo = bizNo;
    // The same value for every company, so that a test can tell an untouched field that survived a
    // save from one that was blanked.
    r.businessType = "운수업";
    t.append();
    r.write(t);
    t.post();
    t.commit();
  }
  // Appends a line past the window and past SaveCompanyDocLine. The company need not exist, the
  // amounts keep the defaults of CompanyDocLine, and the date is the same for all lines, so only
  // the document number tells two of them apart.
  void addLine(const std::string& company, const std::string& document) {
    xb::Table t;
    OpenCompanyDocLineTable(dir.path(), t, true);
    CompanyDocLine l;
    l.company = CompanyNumberText(company);
    l.document = document;
    l.year = "2024";
    l.month = "05";
    l.day = "01";
    t.append();
    l.write(t);
    t.post();
    t.commit();
  }
  // Reads through a newly opened table and returns the numbers with their leading blanks, so a
  // number stored unpadded fails the comparison instead of passing unnoticed.
  std::vector<std::string> storedNumbers() {
    xb::Table t;
    OpenCompanyRegTable(dir.path(), t, false);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getString(fxdoc::number));
    return out;
  }
  // The title of the entry panel is how the tests read the window's mode: 자료조회 while browsing,
  // 신규입력 while a new row is being entered. The window passed in must have a group box named
  // PanelEntry.
  static QString caption(QWidget* window) { return window->findChild<QGroupBox*>("PanelEntry")->title(); }
};

TEST_F(CompanyDocWindows, RegisterBrowsesAndStoresANumberTypedShortWithF12InItsBox) {
  addCompany("7", "가나물류", "123-45-67890");
  TFormSGMain window;
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral(" 세금계산서/거래명세서 (업체정보)"));
  EXPECT_EQ(caption(&window), QStringLiteral("자료조회"));
  EXPECT_EQ(window.grid()->model()->columnCount(), 9);
  EXPECT_EQ(window.edit(fxdoc::number)->text(), QStringLiteral("         7"));
  EXPECT_TRUE(window.keys()->button("ButtonList")->isEnabled());
  EXPECT_FALSE(window.keys()->button("ButtonImport")->isEnabled());  // no partner search installed

  window.keys()->press(Qt::Key_F2);
  EXPECT_EQ(caption(&window), QStringLiteral("신규입력"));
  // Qt gives keyboard focus only within the active window. The case needs the focus to be in the
  // number box when F12 comes, so the window is activated first.
  QApplication::setActiveWindow(&window);
  window.edit(fxdoc::number)->setFocus();
  // Sent as key events, so the box treats it as typing. Nothing leaves the box before F12, which
  // means the save itself has to take the text in and pad it: "123" must arrive as seven blanks
  // and 123.
  QTest::keyClicks(window.edit(fxdoc::number), "123");
  window.keys()->press(Qt::Key_F12);
  EXPECT_EQ(caption(&window), QStringLiteral("자료조회"));
  EXPECT_EQ(storedNumbers(), (std::vector<std::string>{"         7", "       123"}));

  // The same number again: refused, nothing written, still entering.
  window.keys()->press(Qt::Key_F2);
  // Unpadded, while the stored number has its seven blanks. The duplicate is found only if the
  // check compares the padded form.
  window.edit(fxdoc::number)->setText(QStringLiteral("123"));
  window.keys()->press(Qt::Key_F12);
  EXPECT_EQ(messages.back(), kDuplicateCompanyNumber);
  // A refused save leaves the window in entry mode with the typing still there to correct; only
  // Esc goes back to browsing.
  EXPECT_EQ(caption(&window), QStringLiteral("신규입력"));
  EXPECT_EQ(storedNumbers().size(), 2u);
  window.keys()->press(Qt::Key_Escape);
  EXPECT_EQ(caption(&window), QStringLiteral("자료조회"));
}

TEST_F(CompanyDocWindows, PartnerImportFillsThePanelAndWritesNothing) {
  addCompany("7", "가나물류", "123-45-67890");
  // The search below captures this by reference, so a new value assigned later changes what the
  // next F9 brings without a second registration.
  std::string partner = "      P001";
  // Installed before the window is built and held in a local for the whole test. Without such a
  // search the import button is disabled, as the first test shows. The search fills in neither the
  // registration number nor the business type and item, so those must come from elsewhere.
  handover::Registration<PartnerCompanySearch> search([&](QWidget*, PartnerCompany& p) {
    p.number = partner;
    p.representative = "홍길동";
    p.name = "다라상회";
    p.address1 = "서울특별시 중구 세종대로 1";
    p.address2 = "2층";
    return true;
  });
  TFormSGMain window;
  window.show();
  ASSERT_TRUE(window.keys()->button("ButtonImport")->isEnabled());
  window.keys()->press(Qt::Key_F9);
  EXPECT_EQ(caption(&window), QStringLiteral("신규입력"));
  EXPECT_EQ(window.edit(fxdoc::number)->text(), QStringLiteral("      P001"));
  EXPECT_EQ(window.edit(fxdoc::name)->text(), QStringLiteral("다라상회"));
  EXPECT_EQ(window.edit(fxdoc::representative)->text(), QStringLiteral("홍길동"));
  EXPECT_EQ(window.edit(fxdoc::address2)->text(), QStringLiteral("2층"));
  // The partner has no registration row: blank, never the company on screen before.
  EXPECT_EQ(window.edit(fxdoc::bizNo)->text().remove(QRegularExpression("[- ]")), QString());
  EXPECT_EQ(window.edit(fxdoc::businessType)->text(), QString());
  EXPECT_EQ(window.edit(fxdoc::businessItem)->text(), QString());
  EXPECT_EQ(storedNumbers().size(), 1u);
  // Until here the file still holds one row; F12 is what turns the imported panel into a stored
  // company.
  window.keys()->press(Qt::Key_F12);
  EXPECT_EQ(storedNumbers(), (std::vector<std::string>{"         7", "      P001"}));
  {
    xb::Table t;
    OpenCompanyRegTable(dir.path(), t, true);
    // seek looks in the current index order, so the number order is chosen first and the key is
    // given at its full stored width.
    t.setIndexOrder(fxdoc::kTagNumber);
    ASSERT_TRUE(t.seek("      P001"));
    // Company 7, on screen before the import, has 운수업 here. A value left over from its panel would
    // have been saved with the partner.
    EXPECT_EQ(t.getString(fxdoc::businessType), "");
  }

  // A partner with its own registration row (kind "C") brings its number, 업태 and 종목.
  {
    xb::Table t;
    OpenCompanyRegTable(dir.path(), t, true);
    t.append();
    t.setString(fxdoc::number, "      P002");
    // This row is written straight into the register table, and the search returns none of its
    // three values. If they show up after F9, they were looked up under the partner's number.
    t.setString(fxdoc::kind, "C");
    t.setString(fxdoc::bizNo, "222-33-44444");
    t.setString(fxdoc::businessType, "도소매");
    t.setString(fxdoc::businessItem, "화물운송");
    t.post();
    t.commit();
  }
  // Back to the first row, so that the second import starts from a company being browsed and not
  // from the row just saved.
  window.grid()->goToRow(0);
  partner = "      P002";
  window.keys()->press(Qt::Key_F9);
  EXPECT_EQ(window.edit(fxdoc::bizNo)->text(), QStringLiteral("222-33-44444"));
  EXPECT_EQ(window.edit(fxdoc::businessType)->text(), QStringLiteral("도소매"));
  EXPECT_EQ(window.edit(fxdoc::businessItem)->text(), QStringLiteral("화물운송"));
  // Leaves the entry without saving it.
  window.keys()->press(Qt::Key_Escape);
}

// Two companies with one line each, so the test sees both that the lines of the deleted company go
// and that those of the other stay.
TEST_F(CompanyDocWindows, DeleteAsksAndTakesTheCompanysLines) {
  addCompany("7", "가나물류");
  addCompany("8", "다라상회");
  addLine("7", "A1");
  addLine("8", "B1");
  TFormSGMain window;
  window.show();
  // F4 acts on the row the window stands on. The window's own table is moved to company 7 and the
  // grid reloaded to follow it, so the test does not depend on which row the window opens with.
  window.companies().setIndexOrder(fxdoc::kTagNumber);
  ASSERT_TRUE(window.companies().seek("         7"));
  window.grid()->reload();
  // The reply to the yes/no question must be set before the key, because the question is asked and
  // answered while the key press is being handled.
  answerYes = true;
  window.keys()->press(Qt::Key_F4);
  EXPECT_EQ(messages.back(), kAskDeleteCompany);
  EXPECT_EQ(storedNumbers(), std::vector<std::string>{"         8"});
  xb::Table lines;
  OpenCompanyDocLineTable(dir.path(), lines, false);
  lines.first();
  EXPECT_EQ(lines.getString(fxdoclst::document), "B1");
  // One step after B1 must reach the end: exactly one line is left.
  lines.next();
  EXPECT_TRUE(lines.eof());
}

TEST_F(CompanyDocWindows, DocumentWindowStoresATypedLineUnderTheCompany) {
  addCompany("7", "가나물류");
  addLine("8", "B1");  // another company's line is not shown
  xb::Table companies;
  // Declared before the window and so destroyed after it; the window is built on this open table.
  OpenCompanyRegTable(dir.path(), companies, true);
  companies.first();
  TFormSGItem window(companies.getString(fxdoc::number), companies.getString(fxdoc::name), companies);
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral(" 세금계산서/거래명세서 발행 - 가나물류"));
  // The last number is taken over all companies: it shows B1 of company 8 although the grid of
  // company 7 is empty.
  EXPECT_EQ(window.lastNumberLabel()->text(), QStringLiteral("B1"));
  EXPECT_EQ(window.grid()->model()->rowCount(), 0);
  EXPECT_EQ(window.grid()->model()->columnCount(), 11);
  EXPECT_EQ(window.settings().SGS_FRCOMP, "");

  window.keys()->press(Qt::Key_F2);
  EXPECT_EQ(caption(&window), QStringLiteral("신규입력"));
  EXPECT_EQ(window.edit(fxdoclst::year)->text(), QStringLiteral("2024"));
  EXPECT_EQ(window.edit(fxdoclst::rate)->text().trimmed(), QStringLiteral("10"));
  QApplication::setActiveWindow(&window);
  window.edit(fxdoclst::document)->setText(QStringLiteral("C-1"));
  window.edit(fxdoclst::item)->setFocus();
  type(window.edit(fxdoclst::item), QStringLiteral("운송료"));
  window.edit(fxdoclst::price)->setText(QStringLiteral("100000"));
  window.edit(fxdoclst::quantity)->setText(QStringLiteral("1"));
  // The focus stays in the quantity when F12 comes, so the save has to work with the box last
  // edited.
  window.edit(fxdoclst::quantity)->setFocus();
  window.keys()->press(Qt::Key_F12);
  EXPECT_EQ(caption(&window), QStringLiteral("자료조회"));
  EXPECT_EQ(window.grid()->model()->rowCount(), 1);
  EXPECT_EQ(window.countLabel()->text(), QStringLiteral("1"));
  EXPECT_EQ(window.lastNumberLabel()->text(), QStringLiteral("C-1"));  // not left at what the opening saw

  xb::Table lines;
  OpenCompanyDocLineTable(dir.path(), lines, false);
  // Without the filter, first() could land on the line of company 8 added at the start.
  lines.setFilter(CompanyLinesFilter("7"));
  lines.first();
  ASSERT_FALSE(lines.eof());
  EXPECT_EQ(lines.getString(fxdoclst::company), "         7");
  EXPECT_EQ(lines.getString(fxdoclst::item), "운송료");
  // Neither amount was entered. The supply value is 100000 × 1 = 100000, and with the proposed
  // rate of 10 the VAT is 10000, on top of the price because VAT was not marked as included.
  EXPECT_EQ(lines.getInt(fxdoclst::supply), 100000);
  EXPECT_EQ(lines.getInt(fxdoclst::vat), 10000);
  EXPECT_EQ(lines.getInt(fxdoclst::rate), 10);
}

// The document window lists the company's lines by document number and date, whatever order they were
// written in, with the number column as the sort column.
TEST_F(CompanyDocWindows, DocumentWindowListsTheLinesByDocumentAndDate) {
  addCompany("7", "가나물류");
  {
    xb::Table t;
    OpenCompanyDocLineTable(dir.path(), t, true);
    // The order mixes both keys: neither the order of writing nor the day alone gives the expected
    // list. By day alone B1/01 would come first, but it has to come last, after the three days of
    // A1.
    const std::pair<const char*, const char*> written[] = {{"A1", "20"}, {"B1", "01"}, {"A1", "05"}, {"A1", "12"}};
    for (const auto& [document, day] : written) {
      CompanyDocLine l;
      l.company = CompanyNumberText("7");
      l.document = document;
      l.year = "2024";
      l.month = "05";
      l.day = day;
      t.append();
      l.write(t);
      t.post();
      t.commit();
    }
  }
  xb::Table companies;
  OpenCompanyRegTable(dir.path(), companies, true);
  companies.first();
  TFormSGItem window(companies.getString(fxdoc::number), companies.getString(fxdoc::name), companies);
  window.show();
  TableModel* m = window.grid()->model();
  // Fatal, because the loop below reads exactly four rows.
  ASSERT_EQ(m->rowCount(), 4);
  std::vector<QString> shown;
  for (int row = 0; row < 4; ++row)
    shown.push_back(m->index(row, 0).data().toString().trimmed() + "/" + m->index(row, 3).data().toString().trimmed());
  EXPECT_EQ(shown, (std::vector<QString>{"A1/05", "A1/12", "A1/20", "B1/01"}));
  // The yellow background is what marks the sort column; it is read from a cell of the number
  // column.
  EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
}

TEST_F(CompanyDocWindows, SettingsDialogShowsItsDefaultsAndWritesFormIndexes) {
  // Nothing has been stored yet, so the values checked first are the dialog's own defaults: a
  // blank text, and both boxes ticked.
  TFormSGSet dialog;
  EXPECT_EQ(dialog.edit("SGS_FRCOMP")->text(), QString());
  EXPECT_TRUE(dialog.check("SGS_SLINEOK")->isChecked());  // as the document window uses it
  EXPECT_TRUE(dialog.check("SGS_HANName")->isChecked());
  // What gets stored is the position in the list, not the name of the form. Changing the order of
  // the forms would make settings already stored select another form.
  dialog.invoiceForms()->setCurrentIndex(3);
  dialog.statementForms()->setCurrentIndex(1);
  dialog.save();
  const auto file = paths::logFile(kCompanyDocSettingsFile);
  EXPECT_EQ(ini::readString(file, "SGS", "SGS_SFORM", ""), "3");
  EXPECT_EQ(ini::readString(file, "SGS", "SGS_GFORM", ""), "1");
  // Written as "Y" though nobody touched the box: a save stores the defaults shown as well.
  EXPECT_EQ(ini::readString(file, "SGS", "SGS_SLINEOK", ""), "Y");
}


// What the other desk's save did, in the order two desks act: both have the row open, B saves, then A.
enum class DeskB { OtherField, SameFieldYes, SameFieldNo, Removed };

// One run of the two-desk tests. The value b decides what desk B does, whether desk A changes the
// same field too, and which answer A gives if asked.
struct TwoDeskCase {
  const char* what;
  bool chosenFirst;  // A moves to the other row before the edit, else A edits the row shown on opening
  DeskB b;
};

// Each of the four outcomes is run from both starting rows. The row shown on opening reaches the
// panel without any move in the grid and the chosen one through a move, so both ways of filling
// the panel have to remember the row as it was read.
const TwoDeskCase kTwoDeskCases[] = {
    {"opening row, other field", false, DeskB::OtherField},  {"opening row, same field yes", false, DeskB::SameFieldYes},
    {"opening row, same field no", false, DeskB::SameFieldNo}, {"opening row, removed", false, DeskB::Removed},
    {"chosen row, other field", true, DeskB::OtherField},    {"chosen row, same field yes", true, DeskB::SameFieldYes},
    {"chosen row, same field no", true, DeskB::SameFieldNo},  {"chosen row, removed", true, DeskB::Removed},
};

// The register on the company it shows when it opens, or on the one chosen with the arrow key first: desk B
// saves 종목 and the memo of that company, A types 대표자명 (and 종목 where both change it) and saves with F12.
TEST_F(CompanyDocWindows, RegisterSaveKeepsTheOtherDesksChangeOfTheCompanyShown) {
  for (const TwoDeskCase& c : kTwoDeskCases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    // Yes only where A insists on its own value. In the other cases a question would be answered
    // with no.
    answerYes = c.b == DeskB::SameFieldYes;
    {
      xb::Table t;
      OpenCompanyRegTable(dir.path(), t, true);
      // Goes back to the first row after each removal instead of stepping on from a removed one,
      // and ends when no row is left.
      for (t.first(); !t.eof(); t.first()) t.remove();
      t.commit();
    }
    addCompany("1", "가나물류");
    addCompany("2", "다라운수");
    {
      // A memo of two lines as stored: CR LF between them, which the memo box shows as one line break.
      xb::Table t;
      OpenCompanyRegTable(dir.path(), t, true);
      for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.setMemo(fxdoc::memo, "첫줄\r\n둘째줄");
        t.post();
      }
      t.commit();
    }
    TFormSGMain window;
    window.show();
    QApplication::setActiveWindow(&window);
    if (c.chosenFirst) {
      const QString before = window.edit(fxdoc::number)->text();
      window.grid()->view()->setFocus();
      // The key moves only if the window opened below the first row; the assertion after it stops
      // the case if the company did not change.
      QTest::keyClick(window.grid()->view(), Qt::Key_Up);
      ASSERT_NE(window.edit(fxdoc::number)->text(), before);
    }
    // Read from the box rather than assumed, so the test does not fix which company the window
    // opens on. The box holds the padded number, hence the trimming.
    const std::string shown = TrimBlanks(str(window.edit(fxdoc::number)->text()));
    const std::string name = shown == "1" ? "가나물류" : "다라운수";

    // A second table on the same file plays desk B. It commits before A presses F3, so the save
    // must compare with the row as A's panel first showed it. Comparing with a row read again at
    // F3 would find no conflict and ask nothing.
    xb::Table deskB;
    OpenCompanyRegTable(dir.path(), deskB, true);
    ASSERT_TRUE(deskB.seek(CompanyNumberText(shown)));
    if (c.b == DeskB::Removed) {
      deskB.remove();
    } else {
      deskB.edit();
      deskB.setString(fxdoc::businessItem, "B종목");
      deskB.setMemo(fxdoc::memo, "B메모\r\n둘째줄");
      deskB.post();
    }
    deskB.commit();

    window.keys()->press(Qt::Key_F3);
    window.edit(fxdoc::representative)->setFocus();
    type(window.edit(fxdoc::representative), QStringLiteral("홍길동"));
    if (c.b == DeskB::SameFieldYes || c.b == DeskB::SameFieldNo) {
      window.edit(fxdoc::businessItem)->setFocus();
      // Typing then replaces what the box holds instead of adding to it.
      window.edit(fxdoc::businessItem)->selectAll();
      type(window.edit(fxdoc::businessItem), QStringLiteral("A종목"));
    }
    window.keys()->press(Qt::Key_F12);

    xb::Table t;
    OpenCompanyRegTable(dir.path(), t, false);
    if (c.b == DeskB::Removed) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("업체(" + name + ")을(를) 삭제하여"), std::string::npos) << messages[0];
      EXPECT_EQ(t.count(), 1u);  // nothing written into the removed row, nothing appended
      continue;
    }
    ASSERT_TRUE(t.seek(CompanyNumberText(shown)));
    const CompanyRecord stored = CompanyRecord::read(t);
    EXPECT_EQ(stored.representative, "홍길동");
    EXPECT_EQ(stored.name, name);
    EXPECT_EQ(stored.businessType, "운수업");
    // A "no" gives up only the field both desks changed: 종목 stays as B saved it, while the 대표자명 A
    // typed is stored all the same.
    EXPECT_EQ(stored.businessItem, c.b == DeskB::SameFieldYes ? "A종목" : "B종목");
    // The memo box A never touched is no change, whatever it made of the line breaks.
    EXPECT_EQ(stored.memo, "B메모\r\n둘째줄");
    if (c.b == DeskB::OtherField) {
      // The streamed part is evaluated only when the check fails, that is when there is a message,
      // so index 0 is then valid.
      EXPECT_TRUE(messages.empty()) << messages[0];
    } else {
      ASSERT_EQ(messages.size(), 1u);
      // The question names the field, then the value now stored, then the one typed.
      EXPECT_NE(messages[0].find("종목 : B종목 → A종목"), std::string::npos) << messages[0];
    }
    EXPECT_EQ(caption(&window), QStringLiteral("자료조회"));
  }
}

// The document window on the line it shows when it opens, or on the one chosen first: desk B saves 규격 of
// that line, A types 품목 (and 규격 where both change it) and saves with F12.
TEST_F(CompanyDocWindows, DocumentWindowSaveKeepsTheOtherDesksChangeOfTheLineShown) {
  // The company is made once, before the loop, since the cases change only its lines.
  addCompany("7", "가나물류");
  xb::Table companies;
  OpenCompanyRegTable(dir.path(), companies, true);
  companies.first();
  for (const TwoDeskCase& c : kTwoDeskCases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    answerYes = c.b == DeskB::SameFieldYes;
    {
      xb::Table t;
      OpenCompanyDocLineTable(dir.path(), t, true);
      for (t.first(); !t.eof(); t.first()) t.remove();
      t.commit();
    }
    addLine("7", "D1");
    addLine("7", "D2");
    TFormSGItem window(companies.getString(fxdoc::number), companies.getString(fxdoc::name), companies);
    window.show();
    QApplication::setActiveWindow(&window);
    if (c.chosenFirst) {
      const QString before = window.edit(fxdoclst::document)->text();
      window.grid()->view()->setFocus();
      // There are just two lines, so the key goes down from D1 and up from D2; either way it ends
      // on the other line.
      QTest::keyClick(window.grid()->view(), before == QStringLiteral("D1") ? Qt::Key_Down : Qt::Key_Up);
      ASSERT_NE(window.edit(fxdoclst::document)->text(), before);
    }
    // Taken before anything is typed. It selects the line for desk B and for the final check, and
    // it is the name the removal message has to use.
    const std::string document = str(window.edit(fxdoclst::document)->text());

    xb::Table deskB;
    OpenCompanyDocLineTable(dir.path(), deskB, true);
    deskB.setFilter(DocumentLinesFilter(document));
    deskB.first();
    ASSERT_FALSE(deskB.eof());
    if (c.b == DeskB::Removed) {
      deskB.remove();
    } else {
      deskB.edit();
      deskB.setString(fxdoclst::standard, "B규격");
      deskB.post();
    }
    deskB.commit();

    window.keys()->press(Qt::Key_F3);
    window.edit(fxdoclst::item)->setFocus();
    type(window.edit(fxdoclst::item), QStringLiteral("운송료"));
    if (c.b == DeskB::SameFieldYes || c.b == DeskB::SameFieldNo) {
      window.edit(fxdoclst::standard)->setFocus();
      type(window.edit(fxdoclst::standard), QStringLiteral("A규격"));
    }
    window.keys()->press(Qt::Key_F12);

    xb::Table t;
    OpenCompanyDocLineTable(dir.path(), t, false);
    t.setFilter(DocumentLinesFilter(document));
    t.first();
    if (c.b == DeskB::Removed) {
      ASSERT_EQ(messages.size(), 1u);
      // Named as the window showed it, not as typed since.
      EXPECT_NE(messages[0].find("발행내역(" + document + ")을(를) 삭제하여"), std::string::npos) << messages[0];
      // The filter finds nothing: saving did not bring the removed line back as a new one.
      EXPECT_TRUE(t.eof());
      continue;
    }
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(t.getString(fxdoclst::item), "운송료");
    EXPECT_EQ(t.getString(fxdoclst::standard), c.b == DeskB::SameFieldYes ? "A규격" : "B규격");
    if (c.b == DeskB::OtherField) {
      EXPECT_TRUE(messages.empty()) << messages[0];
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("규격 : B규격 → A규격"), std::string::npos) << messages[0];
    }
  }
}

// The document window open on a line of 180,000 × 4 with the VAT included: desk B saves its unit price or
// quantity, then A types the quantity from the keyboard and saves with F12. The supply value and the VAT stored
// are those of the merged price and quantity; only a quantity both typed is asked about, by its name.
TEST_F(CompanyDocWindows, DocumentWindowSaveWorksTheAmountsOutFromTheMergedLine) {
  addCompany("7", "가나물류");
  xb::Table companies;
  OpenCompanyRegTable(dir.path(), companies, true);
  companies.first();
  // bPrice and bQuantity are what desk B saves; price and quantity are what must be stored after A
  // types 5. In the first case A's panel still shows 180,000, but the result must be 200,000 × 5 =
  // 1,000,000 and not 900,000.
  struct Case {
    const char* what;
    std::int64_t bPrice, bQuantity;
    bool yes;
    std::int64_t price, quantity;
    bool asked;
  } cases[] = {
      {"B the price", 200000, 4, true, 200000, 5, false},
      {"both the quantity, yes", 180000, 6, true, 180000, 5, true},
      {"both the quantity, no", 180000, 6, false, 180000, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    answerYes = c.yes;
    {
      xb::Table t;
      OpenCompanyDocLineTable(dir.path(), t, true);
      for (t.first(); !t.eof(); t.first()) t.remove();
      t.commit();
    }
    CompanyDocLine first;
    // Given unpadded, unlike in addLine. The window below still finds the line under the padded
    // number.
    first.company = "7";
    first.document = "D9";
    first.year = "2024";
    first.month = "05";
    first.day = "15";
    first.item = "운송료";
    first.price = 180000;
    first.quantity = 4;
    first.vatIncluded = true;
    first.workOutAmounts();
    xb::Table lines;
    OpenCompanyDocLineTable(dir.path(), lines, true);
    // A request left at its defaults stores a new line; the one desk B uses below has to switch
    // newLine off.
    ASSERT_TRUE(SaveCompanyDocLine(lines, first, LineSaveRequest{}).saved);
    lines.close();

    TFormSGItem window(companies.getString(fxdoc::number), companies.getString(fxdoc::name), companies);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(window.edit(fxdoclst::document)->text(), QStringLiteral("D9"));

    xb::Table deskB;
    OpenCompanyDocLineTable(dir.path(), deskB, true);
    deskB.first();
    // Taken before any field is changed. The save gets it as the row B started from, and its
    // record number says which row to rewrite.
    const RowAsRead readB = RowAsRead::of(deskB);
    CompanyDocLine b = CompanyDocLine::read(deskB);
    b.price = c.bPrice;
    b.quantity = c.bQuantity;
    b.workOutAmounts();
    LineSaveRequest r;
    r.newLine = false;
    r.own = readB.recno;
    r.asRead = &readB;
    ASSERT_TRUE(SaveCompanyDocLine(deskB, b, r).saved);

    window.keys()->press(Qt::Key_F3);
    TxEdit* quantity = window.edit(fxdoclst::quantity);
    quantity->setFocus();
    quantity->selectAll();
    QTest::keyClicks(quantity, QStringLiteral("5"));
    // Tab leaves the box first, so whatever the window works out on leaving it still uses the
    // price the panel shows. The amounts stored must not come from that.
    QTest::keyClick(quantity, Qt::Key_Tab);
    window.keys()->press(Qt::Key_F12);

    xb::Table t;
    OpenCompanyDocLineTable(dir.path(), t, false);
    t.first();
    ASSERT_FALSE(t.eof());
    const CompanyDocLine stored = CompanyDocLine::read(t);
    EXPECT_EQ(stored.price, c.price);
    EXPECT_EQ(stored.quantity, c.quantity);
    // With the VAT included the supply value holds the whole price × quantity, and the VAT is the
    // part contained in it, not an amount added to it.
    EXPECT_EQ(stored.supply, c.price * c.quantity);
    EXPECT_EQ(stored.vat, VatOfGross(c.price * c.quantity));
    // The supply value and VAT differ between the desks as well, but only as a result of price and
    // quantity, so they must not raise a question of their own.
    ASSERT_EQ(messages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_NE(messages[0].find("수량 : 6 → 5"), std::string::npos) << messages[0];
      EXPECT_EQ(messages[0].find("공급가액"), std::string::npos) << messages[0];
      EXPECT_EQ(messages[0].find("부가세액"), std::string::npos) << messages[0];
    }
  }
}

}  // namespace

TEST_F(CompanyDocWindows, DocumentPrintsAskTheNumberAndGiveTheGridBackItsLine) {
  ini::writeString(paths::logFile(kCompanyDocSettingsFile), "SGS", "SGS_FRNO", "987-65-43210");
  ini::writeString(paths::logFile(kCompanyDocSettingsFile), "SGS", "SGS_FRCOMP", "한국화물");
  addCompany("7", "가나물류");
  for (const char* document : {"A1", "A1", "B2"}) addLine("7", document);
  xb::Table companies;
  OpenCompanyRegTable(dir.path(), companies, true);
  companies.first();
  TFormSGItem window(companies.getString(fxdoc::number), companies.getString(fxdoc::name), companies);
  window.show();
  // Replaces the print setup dialog with one that sets the target to EXIT, so the prints below run
  // without waiting for a user. The hook does not belong to this window, so the previous one is
  // kept and put back at the end.
  const auto previous = SetPrintSetupDialog([](TxPrtOn& p, const std::string&) { p.Target = "EXIT"; });
  // This local hides the fixture's member of the same name; the checks in this test go by its
  // shown list.
  MessageBoxRecorder messages;
  ASSERT_EQ(window.grid()->model()->rowCount(), 3);
  const std::uint32_t last = window.lines().recNo();

  bool asked = false;
  // Set up before the key press, because F7 does not return until the dialog is closed. The asked
  // flag proves that the callback ran.
  onNextModal([&](QWidget* w) {
    auto* dialog = dynamic_cast<TFormQMScope41*>(w);
    ASSERT_NE(dialog, nullptr);
    asked = true;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 문서번호"));
    EXPECT_EQ(dialog->editNumber()->text(), QStringLiteral("B2"));
    EXPECT_EQ(dialog->editDate()->text().size(), 10);
    EXPECT_EQ(dialog->comboKind()->currentText(), QStringLiteral("영수"));
    // F12 on a blank number must end in a message and no print.
    dialog->editNumber()->setText(QString());
    QTest::keyClick(dialog, Qt::Key_F12);
  });
  window.keys()->press(Qt::Key_F7);
  EXPECT_TRUE(asked);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], kBlankDocumentNumber);

  window.printDocument(true, {"Q9", "2024.05.20", kIssueReceipt});
  EXPECT_EQ(messages.shown.back(), kUnknownDocumentNumber);
  window.printDocument(true, {"A1", "2024.05.20", kIssueReceipt});
  // The print has to put back the line the window stood on. The row count after it shows that the
  // selection of one document is gone too: A1 alone would leave 2 rows, not 3.
  EXPECT_EQ(window.lines().recNo(), last) << "after an invoice the grid stands on its earlier line";
  EXPECT_EQ(window.grid()->model()->rowCount(), 3);
  window.printDocument(false, {"B2", "2024.05.20", kIssueClaim});
  xb::Table lines;
  OpenCompanyDocLineTable(dir.path(), lines, false);
  // A separate table with the same selection gives the expected first line, so no record number is
  // written into the test.
  SelectCompanyLines(lines, companies.getString(fxdoc::number));
  lines.first();
  EXPECT_EQ(window.lines().recNo(), lines.recNo()) << "after a statement on the company's first line";
  EXPECT_EQ(window.grid()->model()->rowCount(), 3);
  // Still the two refusals from above: neither real print raised a message.
  EXPECT_EQ(messages.shown.size(), 2u);
  SetPrintSetupDialog(previous);
}
