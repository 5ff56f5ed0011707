// The grid model over a data set: rows read on demand in any order match a walk of the data set, and the
// data set's own cursor is left where it was; an editable register grid's cells refuse what a box refuses;
// numbers stand right, and the counter stands below the grid counting the rows shown.
#include "base/openers.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/BoxRules.h"
#include "base/ui/FormLayout.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "support/DataFolderFixture.h"
#include "support/TypeText.h"
#include "support/WhileAsked.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <QSignalSpy>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <QTest>
#include <functional>
#include <random>

namespace {

class TableModelTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenPartnerTable(dir.path(), table, false);
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
      table.append();
      table.setString("QMM05", std::to_string(1000 + (random() % 9000)));
      table.setString("QMM01", "상사" + std::to_string(i));
      table.post();
    }
    table.commit();
    table.setIndexOrder("QMM05");
    for (table.first(); !table.eof(); table.next()) expected.push_back(table.recNo());
  }
  void TearDown() override {
    table.close();
    DataFolderFixture::TearDown();
  }
  xb::Table table;
  std::vector<std::uint32_t> expected;
};

}  // namespace

TEST_F(TableModelTest, RowsReadInAnyOrderFollowTheDataSetsOrder) {
  TableModel model(table, {{"QMM05", "번호"}, {"QMM01", "상호"}});
  ASSERT_EQ(model.rowCount(), 300);
  table.go(expected[150]);
  const int rows[] = {299, 0, 150, 64, 63, 200, 128, 1, 298, 190};
  for (int r : rows) {
    EXPECT_EQ(model.recnoAt(r), expected[r]) << r;
    EXPECT_EQ(table.recNo(), expected[150]) << "cursor kept after reading row " << r;
  }
  table.go(expected[42]);
  EXPECT_EQ(model.currentRow(), 42);
  EXPECT_TRUE(model.goToRow(77));
  EXPECT_EQ(table.recNo(), expected[77]);
  EXPECT_EQ(model.index(77, 1).data().toString().toStdString(), table.getString("QMM01"));
}

TEST_F(TableModelTest, AFilterAndAReloadChangeTheRows) {
  TableModel model(table, {{"QMM05", "번호"}});
  table.setFilter("QMM05 < \"5000\"");
  model.reload();
  int visible = 0;
  for (table.first(); !table.eof(); table.next()) ++visible;
  ASSERT_EQ(model.rowCount(), visible);
  for (int r = 0; r < model.rowCount(); ++r)
    ASSERT_LT(model.index(r, 0).data().toString().trimmed().toInt(), 5000) << r;
}

TEST_F(TableModelTest, TheSortColumnIsYellow) {
  TableModel model(table, {{"QMM01", "상호"}, {"QMM05", "번호"}});
  model.paintOrderColumn();
  EXPECT_EQ(model.index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
  EXPECT_EQ(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal, kFieldNameRole).toString(), QStringLiteral("QMM05"));
  // A column tinted by design keeps its tint beside the sort column, and turns yellow when it is sorted on.
  TableModel tinted(table, {{"QMM01", "상호", {}, QColor(Qt::cyan)}, {"QMM05", "번호", {}, QColor(Qt::cyan)}});
  tinted.paintOrderColumn();
  EXPECT_EQ(tinted.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
  EXPECT_EQ(tinted.index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
}

TEST_F(TableModelTest, ColumnsCarryTheirOwnCellTextAndTint) {
  TableModel model(table,
                   {{"QMM05", "번호", [](const xb::Table& t, int field) { return "#" + t.getString(field); },
                     QColor(Qt::cyan)},
                    {"QMM01", "상호"}});
  EXPECT_EQ(model.index(3, 0).data().toString().toStdString(), "#" + [&] {
    table.go(expected[3]);
    return table.getString("QMM05");
  }());
  EXPECT_EQ(model.index(3, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
  EXPECT_FALSE(model.index(3, 1).data(Qt::BackgroundRole).isValid());
}

TEST_F(TableModelTest, RowOfFindsRecordsWhetherReadOrNot) {
  TableModel model(table, {{"QMM05", "번호"}});
  table.go(expected[10]);
  EXPECT_EQ(model.rowOf(expected[250]), 250);  // its block was never read
  EXPECT_EQ(model.recnoAt(5), expected[5]);
  EXPECT_EQ(model.rowOf(expected[5]), 5);
  EXPECT_EQ(table.recNo(), expected[10]);
  table.setFilter("QMM05 < \"5000\"");
  model.reload();
  for (std::size_t r = 0; r < expected.size(); ++r)
    if (!table.go(expected[r])) {
      EXPECT_EQ(model.rowOf(expected[r]), -1) << "a row the filter hides";
      break;
    }
}

// A refresh with the rows where they were only repaints; rows added or removed elsewhere move every view's
// current row along with its record, and a record that is gone leaves no current row behind.
TEST_F(TableModelTest, RefreshKeepsEveryViewOnItsRecord) {
  TableModel model(table, {{"QMM05", "번호"}, {"QMM01", "상호"}});
  QPersistentModelIndex current = model.index(150, 1);
  ASSERT_EQ(model.recnoAt(150), expected[150]);
  QPersistentModelIndex unread = model.index(10, 0);  // its block was never read

  QSignalSpy relaid(&model, &QAbstractItemModel::layoutChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  QSignalSpy repainted(&model, &QAbstractItemModel::dataChanged);
  table.go(expected[150]);
  table.edit();
  table.setString("QMM01", "바뀐상호");
  table.post();
  model.refresh();
  EXPECT_EQ(relaid.count() + reset.count(), 0);
  EXPECT_EQ(repainted.count(), 1);
  EXPECT_EQ(current.row(), 150);
  EXPECT_EQ(current.data().toString(), QStringLiteral("바뀐상호"));

  // Two rows sorted in front of everything push the current record two rows down.
  for (const char* number : {"0001", "0002"}) {
    table.append();
    table.setString("QMM05", number);
    table.post();
  }
  table.commit();
  model.refresh();
  EXPECT_EQ(relaid.count(), 1);
  EXPECT_EQ(model.rowCount(), 302);
  EXPECT_EQ(current.row(), 152);
  EXPECT_EQ(current.column(), 1);
  EXPECT_EQ(model.recnoAt(152), expected[150]);
  EXPECT_EQ(unread.row(), 10) << "a row never read keeps its place";

  ASSERT_TRUE(table.go(expected[150]));
  table.remove();
  table.commit();
  model.refresh();
  EXPECT_EQ(model.rowCount(), 301);
  EXPECT_FALSE(current.isValid());
}

TEST_F(TableModelTest, AClosedTableRefreshesToAnEmptyGrid) {
  TableModel model(table, {{"QMM05", "번호"}});
  table.close();
  model.refresh();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.rowOf(expected[0]), -1);
}

TEST_F(TableModelTest, AnEditableGridWritesThroughTheDataSetOrRefusesWithAMessage) {
  TableModel model(table, {{"QMM05", "번호"}, {"QMM01", "상호"}, {"QMM55", "건수"}});
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable) << "a grid reads only until made editable";
  EXPECT_FALSE(model.setData(model.index(0, 1), "무시"));
  model.setEditable([](const std::string& field, const std::string& typed) -> std::optional<std::string> {
    if (field == "QMM55" && StrToIntSafe(typed) > 9999) return "네 자리까지";
    return std::nullopt;
  });
  ASSERT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

  const std::uint32_t row5 = model.recnoAt(5);
  EXPECT_TRUE(model.setData(model.index(5, 1), "새상호"));
  EXPECT_TRUE(model.setData(model.index(model.rowOf(row5), 2), "1,234"));
  EXPECT_FALSE(model.setData(model.index(model.rowOf(row5), 2), "12345"));
  EXPECT_EQ(messages, std::vector<std::string>{"네 자리까지"});
  // What another data set reads is what was committed.
  xb::Table other;
  OpenPartnerTable(dir.path(), other, false);
  other.go(row5);
  EXPECT_EQ(other.getString("QMM01").substr(0, 9), "새상호");
  EXPECT_EQ(other.getInt("QMM55"), 1234);

  // A changed key moves the row in the order; the grid follows it.
  EXPECT_TRUE(model.setData(model.index(model.rowOf(row5), 0), "0000"));
  EXPECT_EQ(model.rowOf(row5), 0);
  EXPECT_EQ(table.state(), xb::Table::State::Browse);

  const int added = model.appendRow();
  EXPECT_EQ(model.rowCount(), 301);
  EXPECT_EQ(added, 0) << "a blank key sorts first";
  EXPECT_NE(model.recnoAt(added), 0u);
}

// A character without a CP949 form could never be written to the table: a cell refuses it as it is typed,
// whether it opens the cell or arrives in it, in the register's own columns and in one given its alignment.
TEST_F(TableModelTest, AnEditableRegisterGridsCellRefusesACharacterWithoutCp949Form) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  QWidget window;
  RegisterGrid grid(table, {{"QMM05", "번호"}, {"QMM01", "상호"}}, &window);
  grid.model()->setEditable();
  QTableView* view = grid.view();
  SetColumnAlignment(view, 0, Qt::AlignRight | Qt::AlignVCenter);
  view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  const struct {
    const char* name;
    int column;
    const char* field;
  } cases[] = {{"the register's own column", 1, "QMM01"}, {"a column given its alignment", 0, "QMM05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    const std::uint32_t recno = grid.model()->recnoAt(3);
    view->setCurrentIndex(grid.model()->index(3, c.column));
    view->setFocus();
    keyText(view, emoji);  // the key that opens the cell
    auto* editor = view->viewport()->findChild<TxEdit*>();
    ASSERT_NE(editor, nullptr);
    keyText(editor, QStringLiteral("7"));
    keyText(editor, emoji);
    commitText(editor, QStringLiteral("나"));
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(editor->text(), QStringLiteral("7나"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    xb::Table other;
    OpenPartnerTable(dir.path(), other, false);
    other.go(recno);
    EXPECT_EQ(TrimBlanks(other.getString(c.field)), "7나");
  }
}

TEST_F(TableModelTest, NumericFieldsStandRightUnlessTheColumnWordsThem) {
  std::string number;
  for (int f = 0; f < table.fieldCount() && number.empty(); ++f)
    if (table.field(f).type == 'N') number = table.field(f).name;
  ASSERT_FALSE(number.empty());
  TableModel model(table, {{"QMM01", "상호"}, {number, "금액"}, {number, "표시", [](const xb::Table&, int) {
                                                                   return std::string("제외");
                                                                 }}});
  const QVariant right(Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole), right);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole), right);
  EXPECT_FALSE(model.index(0, 0).data(Qt::TextAlignmentRole).isValid());
  EXPECT_FALSE(model.index(0, 2).data(Qt::TextAlignmentRole).isValid());
  // A saved grid layout takes the model's side as the column's own.
  QTableView grid;
  grid.setModel(&model);
  EXPECT_EQ(ColumnAlignment(&grid, 1), Qt::AlignRight);
  EXPECT_EQ(ColumnAlignment(&grid, 0), Qt::AlignLeft);
}

namespace {

// The shared grid over a small register: what it shows of numbers, where its counter stands and what it
// counts.
class RegisterGridTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenPartnerTable(dir.path(), table, false);
    for (int i = 0; i < 6; ++i) {
      table.append();
      table.setString("QMM01", i % 2 ? "미래물산" : "대한상사");
      table.setInt("QMM53", 1650000 * (i + 1));
      table.setInt("QMM55", i);
      table.post();
    }
    table.commit();
    table.first();
  }
  void TearDown() override {
    table.close();
    DataFolderFixture::TearDown();
  }
  xb::Table table;
};

}  // namespace

TEST_F(RegisterGridTest, NumbersStandRightWithSeparatorsWordsStandLeft) {
  const TableModel::CellText worded = [](const xb::Table& t, int f) { return t.getInt(f) ? "카드" : "현금"; };
  const TableModel::CellText textAmount = [](const xb::Table&, int) { return std::string("1,650,000"); };
  const struct {
    TableModel::Column column;
    const char* shown;
    bool right;
  } cases[] = {
      {{"QMM53", "금액", AmountCellText()}, "1,650,000", true},
      {{"QMM55", "횟수"}, nullptr, true},
      {{"QMM01", "금액", textAmount}, "1,650,000", true},
      {{"QMM55", "구분", worded}, "현금", false},
      {{"QMM01", "상호"}, nullptr, false},
  };
  for (const auto& c : cases) {
    TableModel model(table, {c.column});
    const QModelIndex cell = model.index(0, 0);
    if (c.shown) {
      EXPECT_EQ(cell.data().toString().trimmed(), QString::fromUtf8(c.shown)) << c.column.heading.toStdString();
    }
    const Qt::Alignment side = Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    EXPECT_EQ(side == Qt::AlignRight, c.right) << c.column.heading.toStdString();
  }
}

TEST_F(RegisterGridTest, ACounterTheWindowLeavesStandsBelowTheGridAndCountsTheRowsShown) {
  QWidget window;
  auto* rows = new QVBoxLayout(&window);
  RegisterGrid grid(table, {{"QMM01", "상호"}, {"QMM53", "금액", AmountCellText()}}, &window);
  rows->addWidget(grid.view());
  grid.reload();
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  ASSERT_EQ(grid.counter()->parentWidget(), &window);
  EXPECT_TRUE(grid.counter()->isVisible());
  EXPECT_GE(grid.counter()->geometry().top(), grid.view()->geometry().bottom()) << "below the grid, not over its headers";
  EXPECT_GE(grid.navigator()->geometry().top(), grid.view()->geometry().bottom());
  EXPECT_EQ(grid.counter()->text(), QStringLiteral("1 / 6"));

  table.setFilter("QMM01 = " + xb::quote("미래"));
  table.first();
  grid.reload();
  grid.goToRow(2);
  EXPECT_EQ(grid.counter()->text(), QStringLiteral("3 / 3")) << "the rows the filter lets through";
  table.remove();
  table.commit();
  table.first();
  grid.reload();
  EXPECT_EQ(grid.counter()->text(), QStringLiteral("1 / 2")) << "a deleted row is not counted";
  EXPECT_EQ(grid.counterText(), grid.counter()->text());
}

TEST_F(RegisterGridTest, ACounterTheWindowHidesOrPlacesStaysWhereItIs) {
  QWidget window;
  auto* rows = new QVBoxLayout(&window);
  RegisterGrid placed(table, {{"QMM01", "상호"}}, &window);
  rows->addWidget(placed.view());
  auto* top = new QHBoxLayout;
  top->addWidget(placed.counter());
  rows->insertLayout(0, top);
  placed.navigator()->hide();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  EXPECT_EQ(rows->indexOf(placed.view()), 1) << "nothing inserted for a counter the window placed";
  EXPECT_EQ(rows->count(), 2);
  EXPECT_EQ(placed.navigator()->parentWidget(), nullptr) << "a navigator hidden on purpose stays out";
}

// Two desks on one folder, each with the grid open: a cell typed into a row the other desk removed is refused
// naming the row and written nowhere; a cell the other desk changed since the grid showed it is asked about,
// and no keeps the other desk's text; a cell only this desk changed is written at once.
TEST_F(TableModelTest, ACellWrittenOverAnotherDesksChangeOrRemoval) {
  TableModel model(table, {{"QMM05", "번호"}, {"QMM01", "상호"}});
  model.setEditable();
  model.setRowNaming("거래처", [](const xb::Table& t) { return TrimBlanks(t.getString("QMM05")); });
  xb::Table other;
  OpenPartnerTable(dir.path(), other, false);
  auto storedName = [&](std::uint32_t recno) {
    other.refresh();
    other.setShowDeleted(true);
    EXPECT_TRUE(other.go(recno));
    return TrimBlanks(other.getString("QMM01"));
  };
  auto otherDesk = [&](std::uint32_t recno, const std::function<void()>& act) {
    other.setShowDeleted(false);
    ASSERT_TRUE(other.go(recno));
    act();
    other.commit();
  };
  const QModelIndex name = model.index(10, 1);
  ASSERT_EQ(model.data(name).toString(), QString::fromStdString(storedName(expected[10])));

  // Only this desk: written, no question.
  EXPECT_TRUE(model.setData(name, QStringLiteral("가나상사")));
  EXPECT_EQ(storedName(expected[10]), "가나상사");
  EXPECT_TRUE(messages.empty());

  // Both desks: asked naming the row and the column; no keeps the other desk's, yes writes this one's.
  for (const bool yes : {false, true}) {
    messages.clear();
    answerYes = yes;
    const QModelIndex at = model.index(20, 1);
    (void)model.data(at);
    otherDesk(expected[20], [&] {
      other.edit();
      other.setString("QMM01", yes ? "B상사2" : "B상사");
      other.post();
    });
    EXPECT_EQ(model.setData(at, QStringLiteral("A상사")), yes);
    ASSERT_EQ(messages.size(), 1u);
    const std::string number = TrimBlanks(other.getString("QMM05"));
    EXPECT_NE(messages[0].find("거래처(" + number + ")"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(std::string("상호 : ") + (yes ? "B상사2" : "B상사") + " → A상사"), std::string::npos)
        << messages[0];
    EXPECT_EQ(storedName(expected[20]), yes ? "A상사" : "B상사");
  }

  // Removed on the other desk: refused naming the row; the removed row is not written.
  messages.clear();
  const QModelIndex gone = model.index(30, 1);
  const std::string before = storedName(expected[30]);
  (void)model.data(gone);
  std::string number;
  otherDesk(expected[30], [&] {
    number = TrimBlanks(other.getString("QMM05"));
    other.remove();
  });
  EXPECT_FALSE(model.setData(gone, QStringLiteral("지운 줄에")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 거래처(" + number + ")을(를) 삭제하여"), std::string::npos) << messages[0];
  EXPECT_EQ(storedName(expected[30]), before);
}

namespace {

// What desk B does to the row while desk A's operator reads the question about B's first change.
enum class WhileOpen { ChangesTheCellAgain, ChangesAnotherField, RemovesTheRow };

}  // namespace

// Two desks with one grid row open: B stores a name, A types another into the cell and is asked; while the
// question is open B stores once more. A yes is never taken for a value the question did not show: a second
// change of the cell is asked again, showing it, and its answer holds; a change of another field needs no
// second question and stays; a row removed while asked is refused naming it and not brought back.
TEST_F(TableModelTest, ACellAskedAboutIsAskedAgainWhenTheStoredValueMovesWhileTheQuestionIsOpen) {
  struct Case {
    WhileOpen b;
    bool secondAnswer;
    const char* storedName;  // expected after A's save
    std::size_t questions;
  } cases[] = {
      {WhileOpen::ChangesTheCellAgain, true, "A상사", 2},
      {WhileOpen::ChangesTheCellAgain, false, "B상사2", 2},
      {WhileOpen::ChangesAnotherField, true, "A상사", 1},
      {WhileOpen::RemovesTheRow, true, "B상사1", 1},
  };
  int row = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(row);
    messages.clear();
    TableModel model(table, {{"QMM05", "번호"}, {"QMM01", "상호"}});
    model.setEditable();
    model.setRowNaming("거래처", [](const xb::Table& t) { return TrimBlanks(t.getString("QMM05")); });
    const QModelIndex at = model.index(row, 1);
    const std::uint32_t recno = model.recnoAt(row);
    (void)model.data(at);

    xb::Table b;
    OpenPartnerTable(dir.path(), b, false);
    auto storeB = [&](const std::function<void()>& act) {
      b.refresh();
      ASSERT_TRUE(b.go(recno));
      act();
      b.commit();
    };
    const std::string number = [&] {
      b.go(recno);
      return TrimBlanks(b.getString("QMM05"));
    }();
    storeB([&] {
      b.edit();
      b.setString("QMM01", "B상사1");
      b.post();
    });
    WhileAsked asked(
        [&](int n) {
          if (n != 0) return;
          storeB([&] {
            if (c.b == WhileOpen::RemovesTheRow) {
              b.remove();
              return;
            }
            b.edit();
            if (c.b == WhileOpen::ChangesTheCellAgain)
              b.setString("QMM01", "B상사2");
            else
              b.setInt("QMM55", 77);
            b.post();
          });
        },
        [&](int n) { return n == 0 || c.secondAnswer; });
    const bool written = model.setData(at, QStringLiteral("A상사"));
    EXPECT_EQ(written, std::string(c.storedName) == "A상사");

    ASSERT_EQ(asked.questions.size(), c.questions);
    EXPECT_NE(asked.questions[0].find("거래처(" + number + ")"), std::string::npos) << asked.questions[0];
    EXPECT_NE(asked.questions[0].find("상호 : B상사1 → A상사"), std::string::npos) << asked.questions[0];
    if (c.questions > 1) {
      EXPECT_NE(asked.questions[1].find("상호 : B상사2 → A상사"), std::string::npos) << asked.questions[1];
    }

    xb::Table check;
    OpenPartnerTable(dir.path(), check, false);
    check.setShowDeleted(true);
    ASSERT_TRUE(check.go(recno));
    EXPECT_EQ(TrimBlanks(check.getString("QMM01")), c.storedName);
    if (c.b == WhileOpen::RemovesTheRow) {
      EXPECT_TRUE(check.isDeleted()) << "the removed row came back";
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 거래처(" + number + ")을(를) 삭제하여"), std::string::npos)
          << messages[0];
    } else {
      EXPECT_TRUE(messages.empty()) << messages[0];
    }
    if (c.b == WhileOpen::ChangesAnotherField) {
      EXPECT_EQ(check.getInt("QMM55"), 77);
    }
    table.refresh();
    row += 10;
  }
}
