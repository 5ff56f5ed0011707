// The route-fare windows as the operator meets them: the table's editable grid with its checks and Enter
// moves, F6 and F7, the ledger's whole range, the lookup writing a new fare both ways, and the pick lists.
#include "dispatch/ui/uHBCostAuto.h"
#include "dispatch/ui/uKWCostScanAuto.h"
#include "dispatch/ui/uKWDayAuto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <QAbstractItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/RouteFareBuilder.h"
#include "support/TwoDesks.h"
#include "support/TypeText.h"
#include "support/WhileAsked.h"

namespace {

class RouteFareWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
  }
  void add(const std::string& from, const std::string& to, std::int64_t fare, const std::string& mark = "") {
    RouteFareBuilder(from, to).fare(fare).km(0).minutes(0).mark(mark).addTo(dir.path());
  }
  std::map<std::string, std::int64_t> stored() {
    xb::Table t;
    OpenHBRouteFareTable(dir.path(), t, false, false, "KWA.DBF");
    std::map<std::string, std::int64_t> out;
    for (t.first(); !t.eof(); t.next())
      out[TrimBlanks(t.getString("KWA12")) + ">" + TrimBlanks(t.getString("KWA22"))] = t.getInt("KWA05");
    return out;
  }
};

// The cell editor the grid opened, if any.
QLineEdit* CellEditor(QTableView* grid) {
  for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) return e;
  return nullptr;
}

// Types into the grid's current cell as the operator does: the first key opens the cell, the rest go to the
// cell's editor, and Enter ends it.
void TypeIntoCell(QTableView* grid, const QString& text) {
  QKeyEvent first(QEvent::KeyPress, text[0].unicode() < 128 ? text[0].toUpper().unicode() : 0, Qt::NoModifier,
                  text.left(1));
  QApplication::sendEvent(grid, &first);
  QLineEdit* editor = CellEditor(grid);
  ASSERT_TRUE(editor) << "the key opened no cell";
  type(editor, text.mid(1));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

struct StoredRoute {
  std::string origin, destination;
  std::int64_t fare, km, minutes;
  bool operator==(const StoredRoute&) const = default;
};

std::vector<StoredRoute> StoredRoutes(const std::filesystem::path& folder) {
  xb::Table t;
  OpenHBRouteFareTable(folder, t, false, false, "KWA.DBF");
  std::vector<StoredRoute> out;
  for (t.first(); !t.eof(); t.next())
    out.push_back({TrimBlanks(t.getString("KWA12")), TrimBlanks(t.getString("KWA22")), t.getInt("KWA05"),
                   t.getInt("KWA03"), t.getInt("KWA04")});
  std::sort(out.begin(), out.end(), [](const StoredRoute& a, const StoredRoute& b) {
    return std::tie(a.origin, a.destination) < std::tie(b.origin, b.destination);
  });
  return out;
}

TEST_F(RouteFareWindows, TableGridTakesTypedCellsRefusesBadOnesAndMovesRight) {
  add("서울", "부산", 450000);
  add("인천", "대구", 1, "자동");
  TFormHBCostAuto w;
  w.show();
  w.activateWindow();
  QTableView* grid = w.grid()->view();
  grid->setFocus();
  ASSERT_EQ(grid->model()->columnCount(), 6);
  EXPECT_EQ(grid->model()->headerData(5, Qt::Horizontal).toString(), "구분");
  EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "450,000");
  EXPECT_EQ(w.grid()->counter()->text(), "1 / 2");

  auto typeCell = [grid](const QModelIndex& at, const QString& text) {
    grid->setCurrentIndex(at);
    TypeIntoCell(grid, text);
  };
  typeCell(grid->model()->index(0, 2), "470000");
  EXPECT_EQ(stored()["서울>부산"], 470000);
  EXPECT_EQ(grid->currentIndex().column(), 3) << "Enter:우측이동 moves to the next cell";

  typeCell(grid->currentIndex(), "12345");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "거리(Km)은(는) 9,999까지 입력할 수 있습니다.");

  answerYes = true;
  QTest::keyClick(grid, Qt::Key_F6);
  EXPECT_EQ(stored(), (std::map<std::string, std::int64_t>{{"서울>부산", 470000}}));
  EXPECT_EQ(w.fares().mode(), xb::OpenMode::Shared);
  EXPECT_EQ(grid->model()->rowCount(), 1);

  QTest::keyClick(grid, Qt::Key_F9);
  ASSERT_TRUE(w.lookup());
  EXPECT_TRUE(w.lookup()->isVisible());
  w.lookup()->close();
  // F7 with the right to empty the table empties it once the lookup's data set is closed.
  QTest::keyClick(grid, Qt::Key_F7);
  EXPECT_TRUE(stored().empty());
}

TEST_F(RouteFareWindows, TypedNamesAndNumbersGoToTheirColumnsAndEnterMovesRight) {
  add("서울", "부산", 450000);
  TFormHBCostAuto w;
  w.show();
  QTableView* grid = w.grid()->view();
  ASSERT_TRUE(w.findChild<QRadioButton*>("RadioEnterRight")->isChecked());

  // A name as the row's own: the origin takes Hangul and blanks, the destination letters; Enter moves right.
  grid->setCurrentIndex(grid->model()->index(0, 0));
  TypeIntoCell(grid, "서울 강남구");
  EXPECT_EQ(grid->currentIndex().column(), 1);
  TypeIntoCell(grid, "AAA");
  EXPECT_EQ(grid->currentIndex().column(), 2);
  TypeIntoCell(grid, "36000");
  EXPECT_EQ(grid->currentIndex().column(), 3);
  TypeIntoCell(grid, "9");
  EXPECT_EQ(grid->currentIndex().column(), 4);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(StoredRoutes(dir.path()), (std::vector<StoredRoute>{{"서울 강남구", "AAA", 36000, 9, 0}}));

  // A letter in a number column is refused, naming the column typed into; the row keeps its value.
  grid->setCurrentIndex(grid->model()->index(0, 2));
  TypeIntoCell(grid, "3600a");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "요금(원)에는 숫자만 입력할 수 있습니다.");
  EXPECT_EQ(StoredRoutes(dir.path())[0].fare, 36000);

  // Chosen by a click, a name cell takes digits as text.
  messages.clear();
  const QModelIndex destination = grid->model()->index(0, 1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(destination).center());
  ASSERT_EQ(grid->currentIndex(), destination);
  TypeIntoCell(grid, "123");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(StoredRoutes(dir.path())[0].destination, "123");
}

TEST_F(RouteFareWindows, DownOnTheLastRowStoresANewRouteOnlyOnceTyped) {
  add("서울", "부산", 1);
  add("인천", "대구", 2);
  TFormHBCostAuto w;
  w.show();
  QTableView* grid = w.grid()->view();
  grid->setCurrentIndex(grid->model()->index(1, 0));

  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(grid->currentIndex().row(), 2);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->model()->rowCount(), 3) << "one new row at a time";
  EXPECT_EQ(StoredRoutes(dir.path()).size(), 2u) << "nothing stored while the new row is untouched";
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 2");

  // Left untouched, it goes.
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(StoredRoutes(dir.path()).size(), 2u);

  // Typed into, it is a route; what follows is typed into the same row, in the grid's order too.
  w.sortBox()->setChecked(true);
  grid->setCurrentIndex(grid->model()->index(1, 0));
  QTest::keyClick(grid, Qt::Key_Down);
  TypeIntoCell(grid, "강릉");
  TypeIntoCell(grid, "대전");
  TypeIntoCell(grid, "70000");
  EXPECT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(StoredRoutes(dir.path()),
            (std::vector<StoredRoute>{{"강릉", "대전", 70000, 0, 0}, {"서울", "부산", 1, 0, 0}, {"인천", "대구", 2, 0, 0}}));
  EXPECT_EQ(grid->currentIndex().row(), 0) << "the route stands where its origin sorts";
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(grid->model()->rowCount(), 3) << "a typed route stays";
}

TEST_F(RouteFareWindows, TheLedgerButtonNamesTheKeyThatPrintsIt) {
  ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
  for (const bool supervisor : {true, false}) {
    ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "SUP", supervisor ? "Y" : "N");
    TFormHBCostAuto w;
    w.show();
    const QString caption = w.keys()->button("ButtonLedger")->text();
    // F8 is the spreadsheet export's key; F7 prints the ledger only where it does not empty the table.
    EXPECT_FALSE(caption.contains("F8")) << caption.toStdString();
    EXPECT_EQ(caption, supervisor ? "관리대장" : "관리대장[F7]");
    w.close();
  }
}

TEST_F(RouteFareWindows, WholeRangeTakesTheGreatestOriginWhileTheGridShowsRecordOrder) {
  add("인천", "부산", 1);
  add("강릉", "부산", 1);
  add("서울", "부산", 1);
  TFormHBCostAuto w;
  w.show();
  TFormKWScope03 range(w.fares());
  QTest::mouseClick(range.findChild<QPushButton*>("ButtonWhole"), Qt::LeftButton);
  EXPECT_EQ(range.from()->text(), "강릉");
  EXPECT_EQ(range.to()->text(), "인천");
}

TEST_F(RouteFareWindows, LookupFindsTheReverseRouteAndWritesANewFareToBothDirections) {
  add("부산", "서울", 450000);
  TFormKWCostScanAuto w;
  w.presetOrigin(true, " 서울 ");
  w.show();
  EXPECT_EQ(w.origin()->text(), "서울");
  EXPECT_TRUE(w.destination()->hasFocus() || QApplication::focusWidget() == nullptr);
  w.destination()->setText("부산");
  w.lookUp();
  EXPECT_EQ(w.resultLine()->text(), "서울 → 부산");
  EXPECT_EQ(w.fare()->text().trimmed(), "450,000");
  w.newFare()->setText("1,200,000");
  w.writeNewFare();
  EXPECT_EQ(stored(), (std::map<std::string, std::int64_t>{{"부산>서울", 1200000}}));

  w.destination()->setText("대전");
  w.lookUp();
  EXPECT_EQ(w.resultLine()->text(), "운행구간을 찾을수가 없습니다.");
  w.newFare()->setText("5000");
  w.writeNewFare();
  EXPECT_EQ(stored().size(), 1u) << "no route found, nothing written";
}

TEST_F(RouteFareWindows, PickListsChooseWithEnter) {
  add("서울 강남", "부산", 10000);
  add("서울 종로", "대전", 20000);
  add("인천", "대전", 30000);
  {
    TFormKWDayAutoFrom from("서울");
    EXPECT_EQ(from.windowTitle(), " 출발지선택");
    EXPECT_EQ(from.grid()->model()->rowCount(), 2);
    from.grid()->goToRow(1);
    QTest::keyClick(from.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(from.result(), QDialog::Accepted);
    EXPECT_EQ(from.origin(), "서울 종로");
  }
  TFormKWDayAutoTo to("", "");
  EXPECT_EQ(to.grid()->model()->rowCount(), 2) << "each destination once";
  to.grid()->goToRow(0);
  to.choose();
  EXPECT_EQ(TrimBlanks(to.destination()), "대전");
}

}  // namespace

// Two desks on one folder with the route table open: desk B deletes the route 서울 → 부산 and changes the fare
// of 인천 → 대구; desk A, whose grid still shows both, types a fare into the deleted route: refused naming it,
// nothing written, no route brought back; the grid then shows B's fare and a key opens a cell again.
TEST_F(RouteFareWindows, AFareTypedOverAnotherDesksDeleteOrChange) {
  add("서울", "부산", 450000);
  add("인천", "대구", 300000);
  TFormHBCostAuto w;
  w.show();
  w.activateWindow();
  QTableView* grid = w.grid()->view();
  grid->setFocus();
  ASSERT_EQ(grid->model()->rowCount(), 2);
  auto rowOf = [&](const QString& origin) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toString().trimmed() == origin) return r;
    return -1;
  };
  const int seoul = rowOf(QStringLiteral("서울"));
  ASSERT_GE(seoul, 0);
  {
    xb::Table b;
    OpenHBRouteFareTable(dir.path(), b, true, false, "KWA.DBF");
    for (b.first(); !b.eof();) {
      if (TrimBlanks(b.getString("KWA12")) == "서울") {
        b.remove();
      } else {
        b.edit();
        b.setInt("KWA05", 310000);
        b.post();
        b.next();
      }
    }
    b.commit();
  }
  grid->setCurrentIndex(grid->model()->index(seoul, 2));
  TypeIntoCell(grid, "480000");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 구간요금(서울 → 부산)을(를) 삭제하여"), std::string::npos) << messages[0];
  EXPECT_EQ(StoredRoutes(dir.path()), (std::vector<StoredRoute>{{"인천", "대구", 310000, 0, 0}}));

  // The grid, read again, shows B's 310,000, and a key opens the cell again.
  ASSERT_EQ(grid->model()->rowCount(), 1);
  EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "310,000");
  grid->setCurrentIndex(grid->model()->index(0, 2));
  QKeyEvent key(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
  QApplication::sendEvent(grid, &key);
  QLineEdit* editor = CellEditor(grid);
  ASSERT_TRUE(editor) << "the grid stayed deaf after the refusal";
  QTest::keyClick(editor, Qt::Key_Escape);
  w.close();
}

// Two desks on one folder with the route table open, on the route the grid stands on when it opens and on one
// chosen first with Down: desk B saves, then A types a fare into the route's cell. B's distance survives A's
// fare; a fare both changed is asked, naming the column and showing both fares as the grid shows them (yes
// stores A's, no B's); a route B removed is refused, naming it, and not brought back.
TEST_F(RouteFareWindows, TwoDesksOnTheRouteShownOnOpeningOrChosenFirst) {
  for (const TwoDeskCase& k : TwoDeskCases()) {
    SCOPED_TRACE(Describe(k));
    {
      xb::Table t;
      OpenHBRouteFareTable(dir.path(), t, true, false, "KWA.DBF");
      for (t.first(); !t.eof();) t.remove();
      t.commit();
    }
    add("서울", "부산", 450000);
    add("인천", "대구", 300000);
    messages.clear();
    answerYes = k.b == DeskB::SameFieldMine;
    TFormHBCostAuto w;
    w.show();
    w.activateWindow();
    QTableView* grid = w.grid()->view();
    grid->setFocus();
    if (k.chosenFirst) QTest::keyClick(grid, Qt::Key_Down);
    const int row = grid->currentIndex().row();
    ASSERT_EQ(row, k.chosenFirst ? 1 : 0);
    const std::string from = grid->model()->index(row, 0).data().toString().trimmed().toStdString();
    const std::string to = grid->model()->index(row, 1).data().toString().trimmed().toStdString();
    {
      xb::Table b;
      OpenHBRouteFareTable(dir.path(), b, true, false, "KWA.DBF");
      for (b.first(); !b.eof() && TrimBlanks(b.getString("KWA12")) != from; b.next()) {
      }
      ASSERT_FALSE(b.eof());
      if (k.b == DeskB::Removed) {
        b.remove();
      } else {
        b.edit();
        if (k.b == DeskB::OtherField)
          b.setInt("KWA03", 120);
        else
          b.setInt("KWA05", 460000);
        b.post();
      }
      b.commit();
    }
    grid->setCurrentIndex(grid->model()->index(row, 2));
    TypeIntoCell(grid, "470000");

    const std::vector<StoredRoute> routes = StoredRoutes(dir.path());
    const auto it = std::find_if(routes.begin(), routes.end(), [&](const StoredRoute& r) { return r.origin == from; });
    if (k.b == DeskB::Removed) {
      EXPECT_EQ(it, routes.end()) << "the removed route came back";
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 구간요금(" + from + " → " + to + ")을(를) 삭제하여"),
                std::string::npos)
          << messages[0];
    } else {
      ASSERT_NE(it, routes.end());
      if (k.b == DeskB::OtherField) {
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(it->km, 120);
        EXPECT_EQ(it->fare, 470000);
      } else {
        const std::string heading = grid->model()->headerData(2, Qt::Horizontal).toString().trimmed().toStdString();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(heading + " : 460,000 → 470,000"), std::string::npos) << messages[0];
        EXPECT_EQ(it->fare, k.b == DeskB::SameFieldMine ? 470000 : 460000);
      }
    }
    QApplication::processEvents();
    w.close();
  }
}

// Two desks with the route table open on one folder. A types 41,000 over the 40,000 both were shown; B types
// 42,000 and is asked "41,000 → 42,000"; while that question is open A types 43,000. B's yes was given about
// 41,000, so B is asked again about 43,000, and that answer decides what is stored.
TEST_F(RouteFareWindows, AFareAnsweredAboutIsAskedAgainWhenTheOtherDeskStoresWhileTheQuestionIsOpen) {
  for (const bool secondYes : {true, false}) {
    SCOPED_TRACE(secondYes);
    {
      xb::Table t;
      OpenHBRouteFareTable(dir.path(), t, true, false, "KWA.DBF");
      for (t.first(); !t.eof();) t.remove();
      t.commit();
    }
    add("서울", "부산", 40000);
    messages.clear();
    TFormHBCostAuto a, b;
    for (TFormHBCostAuto* w : {&a, &b}) {
      w->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
      ASSERT_EQ(w->grid()->view()->model()->index(0, 2).data().toString(), "40,000");
    }
    auto typeFare = [](TFormHBCostAuto& w, const QString& fare) {
      w.activateWindow();
      QTableView* grid = w.grid()->view();
      grid->setFocus();
      grid->setCurrentIndex(grid->model()->index(0, 2));
      TypeIntoCell(grid, fare);
    };
    typeFare(a, "41000");
    ASSERT_EQ(stored()["서울>부산"], 41000);
    WhileAsked asked(
        [&](int n) {
          if (n == 0) typeFare(a, "43000");
        },
        [&](int n) { return n == 0 || secondYes; });
    typeFare(b, "42000");
    const std::string heading = b.grid()->view()->model()->headerData(2, Qt::Horizontal).toString().trimmed().toStdString();
    ASSERT_EQ(asked.questions.size(), 2u);
    EXPECT_NE(asked.questions[0].find("구간요금(서울 → 부산)"), std::string::npos) << asked.questions[0];
    EXPECT_NE(asked.questions[0].find(heading + " : 41,000 → 42,000"), std::string::npos) << asked.questions[0];
    EXPECT_NE(asked.questions[1].find(heading + " : 43,000 → 42,000"), std::string::npos) << asked.questions[1];
    EXPECT_EQ(stored(), (std::map<std::string, std::int64_t>{{"서울>부산", secondYes ? 42000 : 43000}}));
    EXPECT_TRUE(messages.empty()) << messages.front();
    QApplication::processEvents();
    a.close();
    b.close();
  }
}
