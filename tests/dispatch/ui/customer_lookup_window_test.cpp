// The customer lookup and the order search as the board shows them: what each key closes with, the one-match
// shortcut, and the board's data sets left as they were handed over.
#include "dispatch/ui/uKWDayFound.h"
#include "dispatch/ui/uKWDayScan.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include "base/layout.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "support/CustomerBuilder.h"
#include "support/BoardRowBuilder.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"
#include "support/DataFolder.h"
#include "support/TypeText.h"

namespace {

// Runs the customer lookup and the order search over three customers and three board rows that
// carry the same names. search() fills the lookup's box and presses Enter; the tests then read the
// labels, the focus, and finally the result and record number the window closed with. The windows
// work on the fixture's own open tables, so a test can afterwards check that filter and index
// order are as before. Tests that depend on keyboard focus make the window active first, because
// QApplication::focusWidget() reports only the active window's widget.
class LookupWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    dispatch::registerTables();
    MakeDataFolder(dir.path());
    OpenHBCustomerTable(dir.path(), kwm, true);
    OpenHBOrderBoardTable(dir.path(), kwd, true);
    // Number, name and info. 한빛 occurs in the info of 7 and 9, and Abc in that of 8 alone, which
    // gives the tests a search with two matches and one with a single match.
    const char* rows[][3] = {{"7", "김철수", "한빛상사"}, {"8", "김영희", "Abc마트"}, {"9", "이민수", "한빛물류"}};
    for (const auto& r : rows) {
      CustomerBuilder(r[0]).name(r[1]).info(r[2]).appendTo(kwm);
      // Board rows take the same name and info but no customer number, so the order search is
      // tested on those texts.
      BoardRowBuilder().name(r[1]).info(r[2]).addTo(kwd);
    }
    kwm.setIndexOrder("QMM01");  // the board's own order, to be given back
  }

  // Shows the lookup, types into its search box and presses Enter.
  void search(TFormKWDayScan& scan, const QString& text) {
    TxEdit* box = scan.findChild<TxEdit*>(QStringLiteral("EditSearch"));
    box->setFocus();
    // Selecting everything first makes the typed text replace whatever the box already holds.
    box->selectAll();
    type(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  static QString line(QWidget& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); }

  TempDir dir;
  // Built from dir.path(), so it has to stay below dir: members are initialised in the order they
  // are declared.
  ProgramFolder programFolder{dir.path()};
  xb::Table kwm, kwd;
};

}  // namespace

TEST_F(LookupWindowTest, SeveralMatchesAreListedAndEnterInTheListTakesTheCurrentOne) {
  TFormKWDayScan scan(kwm);
  scan.show();
  QApplication::setActiveWindow(&scan);
  search(scan, QStringLiteral("한빛"));
  EXPECT_EQ(line(scan, "LabelResult1"), QStringLiteral("화면하단에서 선택후 더블클릭을 하세요"));
  EXPECT_EQ(line(scan, "LabelResult2"), QStringLiteral("해당자료가 2개 존재합니다."));
  auto* grid = scan.findChild<QTableView*>(QStringLiteral("GridCustomers"));
  EXPECT_EQ(grid->model()->rowCount(), 2);
  // With several matches the focus moves to the list, so the operator can choose without the
  // mouse.
  EXPECT_EQ(QApplication::focusWidget(), grid);
  // Row 1 is the second match. The matches are customers 7 and 9, so Enter has to return 9.
  grid->setCurrentIndex(grid->model()->index(1, 0));
  QTest::keyClick(grid, Qt::Key_Return);
  ASSERT_EQ(scan.result(), dispatch::LookupResult::Found);
  // The window hands back a record number, not a position in the list, so the test moves the table
  // there before reading it.
  ASSERT_TRUE(kwm.go(scan.recordNumber()));
  EXPECT_EQ(dispatch::RightAlignNumber(kwm.getString("QMM05")), "         9");
  // The search must leave neither its filter nor another index order on the caller's table; QMM01
  // was set in SetUp.
  EXPECT_EQ(kwm.filter(), "");
  EXPECT_EQ(kwm.indexOrderName(), "QMM01");
}

TEST_F(LookupWindowTest, OneMatchGoesStraightToTheOrderWhenTheBoxIsTicked) {
  // Written before the window is created, so that the box is already ticked when it is shown.
  WriteStringIni("KWDayScan", "AUTO", "Y");
  TFormKWDayScan scan(kwm);
  scan.show();
  QApplication::setActiveWindow(&scan);
  EXPECT_TRUE(scan.findChild<QCheckBox*>(QStringLiteral("CheckAuto"))->isChecked());
  search(scan, QStringLiteral("abc"));  // letters match without regard to case
  ASSERT_EQ(scan.result(), dispatch::LookupResult::Found);
  // The search itself closed the window: no key was pressed after the Enter in the search box.
  EXPECT_FALSE(scan.isVisible());
  ASSERT_TRUE(kwm.go(scan.recordNumber()));
  EXPECT_EQ(dispatch::RightAlignNumber(kwm.getString("QMM05")), "         8");
}

TEST_F(LookupWindowTest, SlashAndNumberFindsTheCustomerAndEnterTakesIt) {
  TFormKWDayScan scan(kwm);
  scan.show();
  QApplication::setActiveWindow(&scan);
  search(scan, QStringLiteral("/7"));
  // A customer found by number puts the focus on the take button, so a second Enter accepts it.
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("ButtonTake"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(scan.result(), dispatch::LookupResult::Found);
  ASSERT_TRUE(kwm.go(scan.recordNumber()));
  // Three Hangul syllables take nine bytes in UTF-8, so the first nine bytes are the name without
  // anything that follows it in the field.
  EXPECT_EQ(kwm.getString("QMM01").substr(0, 9), "김철수");
}

// Up and Down move in the list from wherever the operator is, not only from the search box.
TEST_F(LookupWindowTest, UpAndDownFromAButtonMoveInTheList) {
  TFormKWDayScan scan(kwm);
  scan.show();
  QApplication::setActiveWindow(&scan);
  search(scan, QStringLiteral("/8"));
  QWidget* take = QApplication::focusWidget();
  ASSERT_EQ(take->objectName(), QStringLiteral("ButtonTake"));
  QTest::keyClick(take, Qt::Key_Down);
  auto* grid = scan.findChild<QTableView*>(QStringLiteral("GridCustomers"));
  EXPECT_EQ(QApplication::focusWidget(), grid);
  // The focus goes back to the button so that Up, like Down, is tried from outside the list.
  take->setFocus();
  // One Down and two Ups come to one row up: starting from customer 8, the current row ends on 7.
  // Both keys are sent to the button, even after the first has moved the focus.
  QTest::keyClick(take, Qt::Key_Up);
  QTest::keyClick(take, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), grid);
  QTest::keyClick(grid, Qt::Key_Return);
  ASSERT_EQ(scan.result(), dispatch::LookupResult::Found);
  ASSERT_TRUE(kwm.go(scan.recordNumber()));
  EXPECT_EQ(dispatch::RightAlignNumber(kwm.getString("QMM05")), "         7");
}

TEST_F(LookupWindowTest, NothingFoundThenEscapeCancels) {
  TFormKWDayScan scan(kwm);
  scan.show();
  QApplication::setActiveWindow(&scan);
  search(scan, QStringLiteral("없는사람"));
  EXPECT_EQ(line(scan, "LabelResult1"), QStringLiteral("검색조건을 다시 입력하세요"));
  EXPECT_EQ(line(scan, "LabelResult2"), QStringLiteral("해당자료가 없습니다."));
  // Escape goes to whichever widget has the focus after the failed search, and must still cancel
  // the whole window.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(scan.result(), dispatch::LookupResult::Cancel);
  // Cancelling has to clear the search's filter just as taking a customer does.
  EXPECT_EQ(kwm.filter(), "");
}

// The grid's pop-up: the font chooser, and the reset that brings the designed columns back at the next
// showing after the operator reordered them.
TEST_F(LookupWindowTest, GridPopUpResetsTheColumnOrderForTheNextShowing) {
  // Gives the designed column that now stands leftmost. 0 means the first designed column is in
  // its place; another value means the operator has moved it.
  auto visualFirst = [](TFormKWDayScan& scan) {
    return scan.findChild<QTableView*>(QStringLiteral("GridCustomers"))->horizontalHeader()->logicalIndex(0);
  };
  {
    TFormKWDayScan scan(kwm);
    scan.show();
    auto* menu = scan.findChild<QMenu*>(QStringLiteral("PopupMenu"));
    ASSERT_TRUE(menu);
    // An assertion and not an expectation, because the lines below index both actions.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    EXPECT_EQ(menu->actions()[1]->text(),
              QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    // Moves the leftmost column to the fourth place, so column 1 becomes the leftmost and
    // visualFirst returns 1.
    scan.findChild<QTableView*>(QStringLiteral("GridCustomers"))->horizontalHeader()->moveSection(0, 3);
    EXPECT_NE(visualFirst(scan), 0);
    QTest::keyClick(&scan, Qt::Key_Escape);
  }
  {
    TFormKWDayScan scan(kwm);
    scan.show();
    EXPECT_NE(visualFirst(scan), 0);  // the operator's order is kept
    // The header still shows the moved order at this point, so closing the window must not store
    // that order again over the reset.
    scan.findChild<QMenu*>(QStringLiteral("PopupMenu"))->actions()[1]->trigger();
    QTest::keyClick(&scan, Qt::Key_Escape);
  }
  TFormKWDayScan scan(kwm);
  scan.show();
  EXPECT_EQ(visualFirst(scan), 0);
}

TEST_F(LookupWindowTest, OrderSearchWalksOnWithF12AndSaysWhenThereIsNoMore) {
  // Puts the board table on its first row before the window receives it.
  kwd.first();
  TFormKWDayFound found(kwd);
  found.show();
  QApplication::setActiveWindow(&found);
  TxEdit* box = found.findChild<TxEdit*>(QStringLiteral("EditSearch"));
  box->setFocus();
  type(box, QStringLiteral("한빛"));
  QTest::keyClick(box, Qt::Key_Return);
  // The text is found in the info field, and the message shows name and info together.
  EXPECT_EQ(line(found, "LabelMessage"), QStringLiteral("찾기성공: 김철수 - 한빛상사"));
  // F12 goes on from the last hit: it passes 김영희 in the second row, whose info is Abc마트, and stops
  // at the third.
  QTest::keyClick(box, Qt::Key_F12);
  EXPECT_EQ(line(found, "LabelMessage"), QStringLiteral("찾기성공: 이민수 - 한빛물류"));
  QTest::keyClick(box, Qt::Key_F12);
  EXPECT_EQ(line(found, "LabelMessage"), QStringLiteral("해당 자료를 찾을수가 없습니다."));
  QTest::keyClick(box, Qt::Key_F8);  // the next search starts from the first row again
  // Nothing is typed again after F8, so the search text survives it and F12 finds the first match
  // once more.
  QTest::keyClick(box, Qt::Key_F12);
  EXPECT_EQ(line(found, "LabelMessage"), QStringLiteral("찾기성공: 김철수 - 한빛상사"));
}

TEST_F(LookupWindowTest, EveryColumnShowsItsWholeTitleAndANumberAtFullLength) {
  TFormKWDayScan scan(kwm);
  scan.show();
  QApplication::setActiveWindow(&scan);
  auto* grid = scan.findChild<QTableView*>(QStringLiteral("GridCustomers"));
  // Titles and cells are measured separately, each in its own font, since the header's may differ
  // from the grid's.
  const QFontMetrics metrics(grid->horizontalHeader()->font());
  const QFontMetrics cells(grid->font());
  for (int c = 0; c < grid->model()->columnCount(); ++c) {
    const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
    // Adds the column's title to a failure message, which would otherwise not say which pass of
    // the loop failed.
    SCOPED_TRACE(title.toStdString());
    EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(title));
  }
  // The mobile number column holds "010-1234-5678" without cutting it.
  EXPECT_GE(grid->columnWidth(4), cells.horizontalAdvance(QStringLiteral("010-1234-5678")));
}
