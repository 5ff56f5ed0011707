// The list of every issued company-document line as the user meets it: the company's name beside each
// line (blank once the company is gone), F4 asking with the line's details, the renumbering dialog's run,
// and the two range dialogs with the subtotal choice kept between uses.
#include "tax/ui/uSGList.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTableView>

#include "base/ini.h"
#include "base/openers.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "support/DataFolderFixture.h"
#include "tax/CompanyDocTables.h"
#include "tax/TaxTables.h"
#include "tax/ui/uSGListChange.h"
#include "tax/ui/xQMScope03.h"

using namespace tax;

namespace {

// Drives the list window of company-document lines and its dialogs on a data folder seeded with
// one company and three lines. SetUp() commits the records to the tables before a test opens the
// window, which then reads them from the folder. The tests act through the grid, the function keys
// and the dialogs' own methods, and check the model, the fixture's recorded messages or the stored
// ini values. The numbers and months are seeded with uneven padding on purpose for the sorting and
// renumbering checks.
class CompanyDocList : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    company("7", "가나물류");
    line("7", "9", "5");
    line("7", "0010", "05");
    line("8", "11", "05");  // its company was deleted
  }
  void company(const std::string& number, const std::string& name) {
    xb::Table t;
    // The table is local, so the record has to be posted and committed before it goes out of
    // scope.
    OpenCompanyRegTable(dir.path(), t, true);
    CompanyRecord r;
    r.number = CompanyNumberText(number);
    r.name = name;
    t.append();
    r.write(t);
    t.post();
    t.commit();
  }
  void line(const std::string& companyNo, const std::string& document, const std::string& month) {
    xb::Table t;
    OpenCompanyDocLineTable(dir.path(), t, true);
    CompanyDocLine l;
    // The number goes through the same CompanyNumberText() as in company(), so that the window can
    // match a line to its company.
    l.company = CompanyNumberText(companyNo);
    l.document = document;
    l.year = "2024";
    l.month = month;
    l.day = "01";
    t.append();
    l.write(t);
    t.post();
    t.commit();
  }
  // Reads the text as the grid displays it; trimming drops field padding, so a blank name compares
  // equal to an empty string.
  static QString cell(TFormSGList& w, int row, int column) {
    TableModel* m = w.grid()->model();
    return m->data(m->index(row, column)).toString().trimmed();
  }
};

TEST_F(CompanyDocList, EveryLineShowsItsCompanysNameAndTheLastLineIsCurrent) {
  TFormSGList window;
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral(" 전체발행내역"));
  ASSERT_EQ(window.grid()->model()->columnCount(), 14);
  ASSERT_EQ(window.grid()->model()->rowCount(), 3);
  EXPECT_EQ(cell(window, 0, 1), QStringLiteral("가나물류"));
  EXPECT_EQ(cell(window, 1, 1), QStringLiteral("가나물류"));
  // Company 8 has no record, so the name stays blank while the line itself remains in the list.
  EXPECT_EQ(cell(window, 2, 1), QString());  // listed all the same
  EXPECT_EQ(cell(window, 2, 2), QStringLiteral("11"));
  // By company number: only the number column is the sort column, not the name looked up by it.
  TableModel* m = window.grid()->model();
  EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
  EXPECT_NE(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
  EXPECT_EQ(window.grid()->counter()->text(), QStringLiteral("3 / 3"));
  for (const char* b : {"ButtonDelete", "ButtonSort", "ButtonChange", "ButtonPeriod", "ButtonCompany", "ButtonClose"})
    EXPECT_TRUE(window.keys()->button(b)->isEnabled()) << b;
  // Closing the window stores the index order in use: the document order set here comes back from
  // the ini as "2".
  window.lines().setIndexOrder(fxdoclst::kTagDocument);
  window.reject();
  EXPECT_EQ(ReadStringIni("SGList", "SORT", ""), "2");
}

// Row 0 is document 0010, not 9, because numbers sort as text within a company and "0010" comes
// before "9". answerYes sets the reply to the question: after a no all three lines remain, after a
// yes two.
TEST_F(CompanyDocList, DeleteNamesTheLineAndTakesOnlyIt) {
  TFormSGList window;
  window.show();
  window.grid()->goToRow(0);
  answerYes = false;
  window.keys()->press(Qt::Key_F4);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "확실히 삭제하겠습니까 ?\r\r관리번호:          7\r업체상호: 가나물류\r문서번호: 0010\r"
                             "년도월일: 2024.05.01\r");
  EXPECT_EQ(window.grid()->model()->rowCount(), 3);
  answerYes = true;
  window.keys()->press(Qt::Key_F4);
  EXPECT_EQ(window.grid()->model()->rowCount(), 2);
  // The counter reads "row / total"; section 2 between blanks is the total, so the check does not
  // depend on which row becomes current.
  EXPECT_EQ(window.grid()->counter()->text().section(' ', 2), QStringLiteral("2"));
}

TEST_F(CompanyDocList, RenumberingDialogPadsEveryNumberToTheChosenWidth) {
  TFormSGList window;
  window.show();
  // The dialog works on the window's own table, so the result can be read back through
  // window.lines().
  TFormSGListChange dialog(window.lines(), &window);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 문서번호정리"));
  EXPECT_EQ(dialog.digits()->currentText(), QStringLiteral("10"));
  dialog.digits()->setCurrentText(QStringLiteral("4"));
  dialog.run();
  EXPECT_EQ(messages.back(), "작업을 완료하였습니다.");
  window.lines().setIndexOrder(0);
  std::vector<std::string> numbers;
  for (window.lines().first(); !window.lines().eof(); window.lines().next())
    numbers.push_back(window.lines().getString(fxdoclst::document) + "|" + window.lines().getString(fxdoclst::month));
  // "9" and "11" are filled with zeros to four digits, while "0010" already has them. The first
  // line's month was seeded as "5" and must read "05" as well.
  EXPECT_EQ(numbers, (std::vector<std::string>{"0009|05", "0010|05", "0011|05"}));
}

TEST_F(CompanyDocList, RangeDialogsHandBackTheRangeAndKeepTheSubtotalChoice) {
  {
    TFormQMScope02 dialog;
    // isVisible() is false for any child of a dialog that is not shown, so the visibility checks
    // need this call.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 범위설정"));
    EXPECT_TRUE(dialog.radioSubtotal(1)->isChecked());  // "2" unless kept otherwise
    EXPECT_TRUE(dialog.editDay()->isVisible());
    EXPECT_FALSE(dialog.editMonth()->isVisible());
    EXPECT_EQ(dialog.editMonth()->text(), QStringLiteral("2024.05"));
    // The third date choice opens the period fields, already filled: the range below ends on
    // 2024.05.15 although no date is typed here.
    dialog.radioDate(2)->setChecked(true);
    EXPECT_TRUE(dialog.editTo()->isVisible());
    EXPECT_EQ(dialog.editFrom()->text(), QStringLiteral("2024.05.01"));
    dialog.radioSubtotal(0)->setChecked(true);
    dialog.editCompany()->setText(QStringLiteral(" 가나 "));
    dialog.accept();
    const CompanyListRange r = dialog.range();
    // The kind is the radio button's index plus one, 2 + 1 = 3, which leaves 0 free for a dialog
    // that was not accepted.
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.first, "2024.05.01");
    EXPECT_EQ(r.second, "2024.05.15");
    // The blanks around the typed name are trimmed before it is handed back.
    EXPECT_EQ(r.company, "가나");
    EXPECT_EQ(r.subtotals, "1");
  }
  // accept() also writes the subtotal choice to the ini, and the next dialog presets its button
  // from there when it is constructed.
  EXPECT_EQ(ReadStringIni("QMScope02", "DocuMode", ""), "1");
  TFormQMScope02 again;
  EXPECT_TRUE(again.radioSubtotal(0)->isChecked());
  again.reject();
  // A rejected dialog returns kind 0, so the caller can tell a cancel from a chosen range.
  EXPECT_EQ(again.range().kind, 0);

  TFormQMScope03 perCompany;
  // The dialog for one company offers no subtotal choice, so the accessor returns null and must be
  // checked before use.
  EXPECT_EQ(perCompany.radioSubtotal(0), nullptr);
  perCompany.radioDate(1)->setChecked(true);
  perCompany.accept();
  EXPECT_EQ(perCompany.range().kind, 2);
  EXPECT_EQ(perCompany.range().first, "2024.05");
}

}  // namespace
