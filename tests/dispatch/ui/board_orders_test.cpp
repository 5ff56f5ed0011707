// Orders taken from the board: a new customer's order from the Space key through the lookup and the order
// form to the board and the files on disk, changing an order in its own form, the order search moving the
// grid, and the rights that gate these keys.
#include "dispatch/ui/uHBDay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "codec/codec.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/TxEdit.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "support/CustomerBuilder.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"
#include "support/DataFolder.h"
#include "support/Modal.h"
#include "support/FileText.h"
#include "support/TypeText.h"

namespace fs = std::filesystem;

namespace {

// A name that matches no field is recorded as a failure under that name, and null is returned.
// Callers use the result directly, so the names must match the object names the forms give their
// fields.
TxEdit* box(QWidget* w, const char* name) {
  auto* e = w->findChild<TxEdit*>(QString::fromLatin1(name));
  EXPECT_TRUE(e) << name;
  return e;
}

// The text already in the field is selected first, so the typed value replaces it instead of being
// added to it. A form that opens with a default fare or place therefore ends up with exactly the
// value given.
void fill(QWidget* form, const char* name, const QString& value) {
  TxEdit* e = box(form, name);
  e->setFocus();
  e->selectAll();
  type(e, value);
}

// Each test gets an empty data folder, a fixed clock and recorded message boxes. The tests add
// their customers and orders before they build the board, so the rows are in the tables when it
// opens them.
class BoardOrdersTest : public ::testing::Test {
protected:
  void SetUp() override {
    dispatch::registerTables();
    MakeDataFolder(dir.path());
    // The pinned day shows up in the expected results: an order saved here is numbered from
    // 250314, as in 250314-0001, and departs on 2025.03.14 when no date is typed.
    clock.emplace(clock_::fromCivil(2025, 3, 14, 10, 30, 5));
    // Notices go to shown and questions to asked, and a question is answered no. No box waits for
    // a user, and a test can require that shown stayed empty after a save.
    boxes.emplace(message_box::install, message_box::Handlers{[this](const std::string& t) { shown.push_back(t); },
                                     [this](const std::string& q) {
                                       asked.push_back(q);
                                       return false;
                                     }});
  }
  // An order form still registered at the end of a test is deleted here, while the data folder and
  // the message handlers still exist. Deletions posted with deleteLater are then delivered by
  // hand, because no event loop runs to do it.
  void TearDown() override {
    for (TFormHBDayMenu* f : order_forms::all()) delete f;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void addCustomer(const std::string& number, const std::string& name) {
    xb::Table kwm;
    OpenHBCustomerTable(dir.path(), kwm, true);
    CustomerBuilder(number).name(name).appendTo(kwm);
  }
  // An order on the board and in the run history, as an earlier save left it.
  void addOrder(const std::string& orderNo, const std::string& customerNo, const std::string& name,
                const std::string& date, const std::string& origin, std::int64_t fare) {
    xb::Table kwd, kwh;
    OpenHBOrderBoardTable(dir.path(), kwd, true, false, "KWD.DBF");
    OpenHBRunHistoryTable(dir.path(), kwh, true, false, "KWH.DBF");
    // The same values go into both tables, whose field names differ only in the third letter: with
    // p as 'D', f("04") gives KWD04, and with 'H' it gives KWH04.
    for (auto [t, p] : {std::pair<xb::Table*, char>{&kwd, 'D'}, {&kwh, 'H'}}) {
      auto f = [p](const char* n) { return std::string("KW") + p + n; };
      t->append();
      t->setString(f("00"), orderNo);
      // Customer numbers are stored right-aligned with leading blanks, so "2" becomes the padded
      // key that the tests below compare and seek with. An unpadded number would not equal it.
      t->setString(f("01"), dispatch::RightAlignNumber(customerNo));
      t->setString(f("02"), name);
      t->setString(f("04"), date);
      t->setString(f("05"), "09:00");
      t->setString(f("06"), origin);
      t->setString(f("08"), "부산");
      t->setInt(f("11"), fare);
      t->post();
      t->commit();
    }
  }
  // PassNoUse is one switch beside the single rights and stays N once written. A second right can
  // then be refused, or a refused one given back, by writing just its own key.
  void refuse(const char* right) {
    ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
    ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", right, "N");
  }
  void show(TFormHBDay& board) {
    board.show();
    // Qt gives a widget the keyboard focus only in the active window, so the board is activated
    // before its grid asks for the focus.
    QApplication::setActiveWindow(&board);
    board.grid()->setFocus();
  }
  // The board's data set can stand on another row than the grid's cursor, so it is synchronised
  // before the number is read. When there is no row to synchronise to, the result is an empty
  // string.
  static std::string currentOrderNo(TFormHBDay& board) {
    return board.syncCurrentRow() ? trimmed(board.board().getString("KWD00")) : std::string();
  }

  // The folder is declared before programFolder, which is built from its path. Members are
  // destroyed in reverse order, so the folder also outlasts it.
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  std::optional<FixedClock> clock;
  std::optional<Installed<message_box::Handlers>> boxes;
  std::vector<std::string> shown, asked;
};

}  // namespace

TEST_F(BoardOrdersTest, NewCustomersOrderFromSpaceToTheBoardAndTheFilesOnDisk) {
  ini::writeString(paths::logFile("KWTYPE.INI"), "SET", "KWS_NETOK", "Y");
  addOrder("250313-0001", "1", "한빛상사", "2025.03.13", "인천", 90000);
  addCustomer("1", "한빛상사");
  TFormHBDay board;
  show(board);
  ASSERT_EQ(board.rowCount(), 1);

  // The handler is queued before Space is pressed because the lookup is modal: the key click
  // returns only after the lookup has closed, so the lookup has to be driven from inside.
  onNextModal([](QWidget* lookup) {
    EXPECT_EQ(lookup->objectName(), QStringLiteral("FormKWDayScan"));
    TxEdit* search = box(lookup, "EditSearch");
    search->selectAll();
    type(search, QStringLiteral("010-5555-6666"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(lookup->findChild<QLabel*>(QStringLiteral("LabelResult2"))->text(),
              QStringLiteral("해당자료가 없습니다."));
    // F2 goes on from the failed search with a new customer. The number searched for is carried
    // into the form, where EditQMM12 is checked for it below.
    QTest::keyClick(search, Qt::Key_F2);
  });
  QTest::keyClick(board.grid(), Qt::Key_Space);

  TFormHBDayMenu* form = order_forms::find(QStringLiteral("DayFormNew"));
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->inputs().NewOrder);
  EXPECT_TRUE(form->inputs().NewCustomer);
  // Customer 1 is already in the table, so the new customer is offered the next number, 2, in its
  // padded form.
  EXPECT_EQ(form->inputs().CustomerNo, "         2");
  EXPECT_EQ(form->findChild<QGroupBox*>(QStringLiteral("GroupCustomer"))->title(),
            QStringLiteral(" 고객정보(신규고객) "));
  EXPECT_EQ(box(form, "EditQMM12")->text().trimmed(), QStringLiteral("010-5555-6666"));
  EXPECT_EQ(box(form, "EditQMM05")->text(), QStringLiteral("         2"));

  QApplication::setActiveWindow(form);
  fill(form, "EditQMM01", QStringLiteral("김신규"));
  fill(form, "EditKWD06", QStringLiteral("서울"));
  fill(form, "EditKWD08", QStringLiteral("대전"));
  fill(form, "EditKWD36", QStringLiteral("120000"));
  form->findChild<QPlainTextEdit*>(QStringLiteral("MemoCustomer"))->setPlainText(QStringLiteral("현금 결제"));
  box(form, "EditKWD36")->setFocus();
  // The cursor is put on row 0, the only row so far, so finding it on row 1 after the save shows
  // that the save moved it.
  board.grid()->setCurrentIndex(board.grid()->model()->index(0, 0));
  // The guarded pointer turns null when the form is destroyed. The plain pointer must not be used
  // after the save.
  QPointer<TFormHBDayMenu> alive(form);
  QTest::keyClick(box(form, "EditKWD36"), Qt::Key_F12);
  ASSERT_TRUE(shown.empty()) << shown.front();
  // The saved form is removed by a deferred delete, which stays in the queue until it is delivered
  // here. Without this the check that the form is gone would come too early.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());

  // The board shows the new order at once, on its last row, and does not take it for another
  // workstation's at the next tick.
  ASSERT_EQ(board.rowCount(), 2);
  EXPECT_EQ(board.currentRow(), 1);
  EXPECT_EQ(currentOrderNo(board), "250314-0001");
  EXPECT_EQ(board.detail().name, "김신규");
  EXPECT_EQ(board.detail().fare, 120000);
  // The cursor goes back to row 0 before the tick. If the tick took the new order for somebody
  // else's and jumped to it, the row would be 1.
  board.grid()->setCurrentIndex(board.grid()->model()->index(0, 0));
  board.liveTick();
  EXPECT_EQ(board.currentRow(), 0);

  // These tables are opened separately from the board's own data sets, so the checks read what the
  // save stored and not what the board holds.
  xb::Table kwd, kwh, kwm;
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  OpenHBRunHistoryTable(dir.path(), kwh, false);
  OpenHBCustomerTable(dir.path(), kwm, false);
  kwd.setIndexOrder("KWD00");
  ASSERT_TRUE(kwd.seek("250314-0001"));
  EXPECT_EQ(kwd.getString("KWD01"), "         2");
  EXPECT_EQ(trimmed(kwd.getString("KWD02")), "김신규");
  EXPECT_EQ(trimmed(kwd.getString("KWD06")), "서울");
  EXPECT_EQ(trimmed(kwd.getString("KWD08")), "대전");
  EXPECT_EQ(kwd.getInt("KWD11"), 120000);
  kwh.setIndexOrder("KWH00");
  ASSERT_TRUE(kwh.seek("250314-0001"));
  EXPECT_EQ(kwh.getString("KWH01"), "         2");
  EXPECT_EQ(kwh.getInt("KWH11"), 120000);
  kwm.setIndexOrder("QMM05");
  ASSERT_TRUE(kwm.seek("         2"));
  EXPECT_EQ(trimmed(kwm.getString("QMM01")), "김신규");
  EXPECT_EQ(trimmed(kwm.getString("QMM12")), "010-5555-6666");
  // The memo file is named after the customer number without its padding, so customer 2 has
  // HBM-2.TXT. The text is stored in CP949 and ends with a line break that was not in the memo
  // box.
  EXPECT_EQ(readFile(dir.path() / "MEMO" / "HBM-2.TXT"), codec::toCp949("현금 결제") + "\r\n");
}

TEST_F(BoardOrdersTest, SpaceForAKnownCustomerOpensTheFormOnThatCustomer) {
  addCustomer("1", "한빛상사");
  addCustomer("2", "대한물류");
  TFormHBDay board;
  show(board);
  // Only customer 2 has 대한 in its name. The first Enter runs the search and the second, sent to
  // whatever then has the focus, chooses the customer found.
  onNextModal([](QWidget* lookup) {
    TxEdit* search = box(lookup, "EditSearch");
    search->selectAll();
    type(search, QStringLiteral("대한"));
    QTest::keyClick(search, Qt::Key_Return);  // one match: the grid has the focus
    ASSERT_EQ(lookup->focusWidget(), lookup->findChild<QTableView*>(QStringLiteral("GridCustomers")));
    QTest::keyClick(lookup->focusWidget(), Qt::Key_Return);
  });
  QTest::keyClick(board.grid(), Qt::Key_Space);
  TFormHBDayMenu* form = order_forms::find(QStringLiteral("DayFormNew"));
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->inputs().NewCustomer);
  EXPECT_EQ(form->inputs().CustomerNo, "         2");
  EXPECT_EQ(box(form, "EditQMM01")->text().trimmed(), QStringLiteral("대한물류"));
  // The search for 대한 must leave no filter on the board's customers, or later reads through that
  // data set would see just the matching ones.
  EXPECT_EQ(board.customers().filter(), "");

  // While that order is being taken, Space brings its form forward instead of asking for another customer.
  bool lookupShown = false;
  // The timer fires as soon as events are processed: inside a dialog's own loop if one opened by
  // mistake, otherwise in processEvents below. Escape closes such a dialog, so the test fails
  // instead of hanging.
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      lookupShown = true;
      QTest::keyClick(w, Qt::Key_Escape);
    }
  });
  QTest::keyClick(board.grid(), Qt::Key_Space);
  QCoreApplication::processEvents();
  EXPECT_FALSE(lookupShown);
  EXPECT_EQ(order_forms::all(), std::vector<TFormHBDayMenu*>{form});

  // A cancelled lookup opens nothing.
  delete form;
  onNextModal([](QWidget* lookup) { QTest::keyClick(lookup, Qt::Key_Escape); });
  QTest::keyClick(board.grid(), Qt::Key_Space);
  EXPECT_TRUE(order_forms::all().empty());
}

// The board is in departure order: a new order departing before those on it is saved at the top, and the
// cursor goes there, not to the last row.
TEST_F(BoardOrdersTest, AfterANewOrderIsSavedTheCursorIsOnIt) {
  addCustomer("1", "한빛상사");
  addCustomer("2", "대한물류");
  // Both orders depart after the clock's day, 20 and 21 March against 14 March, so a new order
  // left at its default date sorts above them.
  addOrder("250314-0001", "1", "한빛상사", "2025.03.20", "인천", 90000);
  addOrder("250314-0002", "1", "한빛상사", "2025.03.21", "인천", 90000);
  TFormHBDay board;
  show(board);
  ASSERT_EQ(board.rowCount(), 2);
  // The board opens on its last row. The cursor therefore has to move from row 1 to row 0 to pass
  // the check after the save.
  EXPECT_EQ(board.currentRow(), 1);
  onNextModal([](QWidget* lookup) {
    TxEdit* search = box(lookup, "EditSearch");
    search->selectAll();
    type(search, QStringLiteral("대한"));
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(lookup->focusWidget(), Qt::Key_Return);
  });
  QTest::keyClick(board.grid(), Qt::Key_Space);
  TFormHBDayMenu* form = order_forms::find(QStringLiteral("DayFormNew"));
  ASSERT_TRUE(form);
  QApplication::setActiveWindow(form);
  // No departure date is typed. The form supplies the clock's day, which the last check reads back
  // as 2025.03.14.
  fill(form, "EditKWD06", QStringLiteral("서울"));
  fill(form, "EditKWD08", QStringLiteral("대전"));
  box(form, "EditKWD08")->setFocus();
  QTest::keyClick(box(form, "EditKWD08"), Qt::Key_F12);
  ASSERT_TRUE(shown.empty()) << shown.front();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(board.rowCount(), 3);
  EXPECT_EQ(board.currentRow(), 0);
  ASSERT_TRUE(board.syncCurrentRow());
  EXPECT_EQ(trimmed(board.board().getString("KWD02")), "대한물류");
  EXPECT_EQ(trimmed(board.board().getString("KWD04")), "2025.03.14");
}

TEST_F(BoardOrdersTest, ChangeOpensOneFormPerOrderAndTheSavedChangeShowsInPlace) {
  addCustomer("1", "한빛상사");
  addOrder("250313-0001", "1", "한빛상사", "2025.03.13", "인천", 90000);
  addOrder("250313-0002", "1", "한빛상사", "2025.03.14", "수원", 80000);
  TFormHBDay board;
  show(board);
  board.grid()->setCurrentIndex(board.grid()->model()->index(0, 0));

  QTest::keyClick(board.grid(), Qt::Key_F3);
  // The form's name is built from the order number without its hyphen, so 250313-0001 gives
  // DayForm2503130001. This name is how an open form is found again.
  TFormHBDayMenu* form = order_forms::find(QStringLiteral("DayForm2503130001"));
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->mode().NewOrder);
  EXPECT_FALSE(form->mode().NewCustomer);
  EXPECT_EQ(form->inputs().CustomerNo, "         1");
  EXPECT_EQ(box(form, "EditKWD06")->text().trimmed(), QStringLiteral("인천"));

  // F3 again, Enter in the grid and a double click all bring the same form forward.
  QApplication::setActiveWindow(&board);
  QTest::keyClick(board.grid(), Qt::Key_F3);
  QTest::keyClick(board.grid(), Qt::Key_Return);
  // A table view takes its mouse events through the viewport, and visualRect is in viewport
  // coordinates, so the double click is sent there and not to the grid.
  const QRect cell = board.grid()->visualRect(board.grid()->model()->index(0, 1));
  QTest::mouseDClick(board.grid()->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(order_forms::all(), std::vector<TFormHBDayMenu*>{form});

  // Another order gets a form of its own.
  board.grid()->setCurrentIndex(board.grid()->model()->index(1, 0));
  QTest::keyClick(board.grid(), Qt::Key_F3);
  ASSERT_TRUE(order_forms::find(QStringLiteral("DayForm2503130002")));
  EXPECT_EQ(order_forms::all().size(), 2u);

  // Saving the first change re-reads the rows and leaves the board on the row the operator is on.
  const int fareColumn = 13;
  // The column number is tied to its field first. If the board's columns are rearranged, the test
  // stops here instead of reporting a wrong fare.
  ASSERT_STREQ(dispatch::BoardColumns()[fareColumn].field, "KWD11");
  EXPECT_EQ(board.grid()->model()->index(0, fareColumn).data().toString().trimmed(), QStringLiteral("90,000"));
  QApplication::setActiveWindow(form);
  fill(form, "EditKWD36", QStringLiteral("95000"));
  QTest::keyClick(box(form, "EditKWD36"), Qt::Key_F12);
  ASSERT_TRUE(shown.empty()) << shown.front();
  EXPECT_EQ(board.rowCount(), 2);
  // The form of row 0 was saved while the cursor stood on row 1. The re-read must leave it there,
  // so the current order is still the second one.
  EXPECT_EQ(currentOrderNo(board), "250313-0002");
  board.grid()->setCurrentIndex(board.grid()->model()->index(0, 0));
  EXPECT_EQ(board.detail().fare, 95000);
  EXPECT_EQ(board.grid()->model()->index(0, fareColumn).data().toString().trimmed(), QStringLiteral("95,000"));
}

TEST_F(BoardOrdersTest, ChangingARowWithoutANumberChangesThatRowAndGivesItANumber) {
  addCustomer("1", "한빛상사");
  // The order number is left empty, while every other field is filled as for a normal order.
  addOrder("", "1", "한빛상사", "2025.03.14", "인천", 90000);
  TFormHBDay board;
  show(board);
  board.grid()->setCurrentIndex(board.grid()->model()->index(0, 0));

  QTest::keyClick(board.grid(), Qt::Key_F3);
  ASSERT_EQ(order_forms::all().size(), 1u);
  // With no order number there is no numbered name to look for, so the form is taken as the only
  // one registered.
  TFormHBDayMenu* form = order_forms::all().front();
  EXPECT_FALSE(form->mode().NewOrder);
  EXPECT_EQ(box(form, "EditKWD06")->text().trimmed(), QStringLiteral("인천"));

  QApplication::setActiveWindow(form);
  fill(form, "EditKWD36", QStringLiteral("95000"));
  QTest::keyClick(box(form, "EditKWD36"), Qt::Key_F12);
  ASSERT_TRUE(shown.empty()) << shown.front();
  // The same row was changed, not a second order added beside it.
  EXPECT_EQ(board.rowCount(), 1);
  board.grid()->setCurrentIndex(board.grid()->model()->index(0, 0));
  EXPECT_EQ(board.detail().fare, 95000);
  // The save gives the row the first number of the clock's day, as it would a new order.
  EXPECT_EQ(currentOrderNo(board), "250314-0001");
}

TEST_F(BoardOrdersTest, KeysFollowTheRightsAndAnEmptyBoardHasNothingToChange) {
  {
    // The rights are written before the board is built, so its buttons can be checked as soon as
    // it is shown.
    refuse("ADD");
    ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "REP", "N");
    TFormHBDay board;
    show(board);
    EXPECT_FALSE(board.findChild<QPushButton*>(QStringLiteral("ButtonNew"))->isEnabled());
    EXPECT_FALSE(board.findChild<QPushButton*>(QStringLiteral("ButtonChange"))->isEnabled());
    EXPECT_TRUE(board.findChild<QPushButton*>(QStringLiteral("ButtonSearch"))->isEnabled());
    bool dialogShown = false;
    // This catches a dialog opened by either key below and closes it, so a right that is not
    // respected shows as a failed check and not as a blocked test.
    QTimer::singleShot(0, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        dialogShown = true;
        QTest::keyClick(w, Qt::Key_Escape);
      }
    });
    QTest::keyClick(board.grid(), Qt::Key_Space);
    QTest::keyClick(board.grid(), Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    // A key without its right does nothing at all: it opens no dialog and shows no message either.
    EXPECT_TRUE(shown.empty());
    board.close();
  }
  ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "ADD", "Y");
  ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "REP", "Y");
  // A second board is built after the rights are given back, so the test does not depend on an
  // open board reading them again. With no order added, F3 now gets as far as its message.
  TFormHBDay board;
  show(board);
  EXPECT_TRUE(board.findChild<QPushButton*>(QStringLiteral("ButtonNew"))->isEnabled());
  QTest::keyClick(board.grid(), Qt::Key_F3);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "변경할 자료가 없습니다.\r확인 후 다시 작업바랍니다.");
  EXPECT_TRUE(order_forms::all().empty());
}

TEST_F(BoardOrdersTest, OrderSearchMovesTheGridToEachOrderFound) {
  // The search word 한빛 occurs in the first and third orders, in the origin field, and nowhere in
  // the second, so a correct search skips one row.
  addOrder("250314-0001", "1", "김철수", "2025.03.14", "한빛상사", 10000);
  addOrder("250314-0002", "1", "이영희", "2025.03.15", "대한물류", 10000);
  addOrder("250314-0003", "1", "박민수", "2025.03.16", "한빛물류", 10000);
  TFormHBDay board;
  show(board);
  std::vector<std::string> seen;
  onNextModal([&](QWidget* search) {
    EXPECT_EQ(search->objectName(), QStringLiteral("FormKWDayFound"));
    TxEdit* text = box(search, "EditSearch");
    text->setFocus();
    type(text, QStringLiteral("한빛"));
    QTest::keyClick(text, Qt::Key_Return);
    seen.push_back(currentOrderNo(board));
    // Painting rows not yet shown moves the board's data set, as reading the last row does here; the next
    // search still goes on from the order found.
    board.board().last();
    // F12 looks for the next match. The data set already stands on the third order, so a search
    // going on from there would pass over it; going on from the first order finds it.
    QTest::keyClick(text, Qt::Key_F12);
    seen.push_back(currentOrderNo(board));
    QTest::keyClick(text, Qt::Key_Escape);
  });
  QTest::keyClick(board.grid(), Qt::Key_F10);
  EXPECT_EQ(seen, (std::vector<std::string>{"250314-0001", "250314-0003"}));
  // Closing the search with Escape leaves the grid on the last order found, the third row.
  EXPECT_EQ(board.currentRow(), 2);
}
