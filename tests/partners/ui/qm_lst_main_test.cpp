// The partner transactions window as the operator meets it: the partner's rows in the grid, a row typed
// with the amount rules and saved from F12, the receivables tab, the statement that gives the window
// back its rows and record after a layout that has no template, and two desks changing one row.
#include "partners/ui/uQMLstMain.h"
#include "partners/ui/uQMScope01.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerCard.h"
#include "partners/Transactions.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/TypeText.h"
#include "base/textwidth.h"
#include <memory>

namespace {

using R = partners::TransactionRecord;

class QMLstMainWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    xb::Table p;
    OpenPartnerTable(dir.path(), p, false);
    p.append();
    p.setString(partners::qmc::number, "       101");
    p.setString(partners::qmc::name, "가나상사");
    p.post();
    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    partners::ShowOwnerTransactions(t, owner);
    add(t, "2024.05.01", 100'000, 30'000, 70'000);
    add(t, "2024.05.10", 0, 20'000, 0);
  }
  void add(xb::Table& t, const std::string& date, std::int64_t trade, std::int64_t deposit, std::int64_t receivable) {
    R r;
    r.owner = owner;
    r.kind = "C";
    r.date = date;
    r.content = "운송료";
    r.trade = trade;
    r.deposit = deposit;
    r.receivable = receivable;
    partners::SaveTransaction(t, r, true, 0);
  }
  void open(TFormQMLstMain& w) {
    w.setOwner("       101", "가나상사", "C");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  std::string owner = partners::TransactionOwnerKey("101", "C");
};

TEST_F(QMLstMainWindow, ShowsThePartnersRowsAndSavesATypedRow) {
  TFormQMLstMain w;
  open(w);
  EXPECT_EQ(w.grid()->model()->rowCount(), 2);
  EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));
  EXPECT_EQ(w.edit(R::kDate)->text(), QStringLiteral("2024.05.10"));

  w.keys()->press(Qt::Key_F2);
  EXPECT_EQ(w.mode(), QStringLiteral("신규입력"));
  // The date kept from the row shown, as the box asks.
  EXPECT_EQ(w.edit(R::kDate)->text(), QStringLiteral("2024.05.10"));
  w.box("LST06")->setChecked(false);
  w.edit(R::kUnitPrice)->setFocus();
  QApplication::processEvents();
  w.edit(R::kUnitPrice)->setText(QStringLiteral("12345"));
  w.edit(R::kQuantity)->setFocus();
  QApplication::processEvents();
  w.edit(R::kQuantity)->setText(QStringLiteral("3"));
  w.edit(R::kTrade)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(w.edit(R::kVat)->text().trimmed(), QStringLiteral("1,234"));
  EXPECT_EQ(w.edit(R::kTrade)->text().trimmed(), QStringLiteral("40,737"));
  w.edit(R::kDeposit)->setFocus();
  QTest::keyClick(w.edit(R::kDeposit), Qt::Key_Return);
  EXPECT_EQ(w.edit(R::kReceivable)->text().trimmed(), QStringLiteral("40,737"));
  w.keys()->press(Qt::Key_F12);
  EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));
  EXPECT_EQ(w.grid()->model()->rowCount(), 3);

  xb::Table t;
  OpenTransactionTable(dir.path(), t, false);
  partners::ShowOwnerTransactions(t, owner);
  EXPECT_EQ(t.getInt(R::kBalance), 50'000 + 40'737);
  EXPECT_EQ(t.getString(R::kTime), "99:99");
  w.close();
}

TEST_F(QMLstMainWindow, ReceivablesTabListsThePartner) {
  TFormQMLstMain w;
  open(w);
  w.tabs()->setCurrentIndex(1);
  ASSERT_EQ(w.receivables()->rowCount(), 1);
  EXPECT_EQ(w.receivables()->columnCount(), 18);
  EXPECT_EQ(w.receivables()->item(0, 2)->text(), QStringLiteral("가나상사"));
  EXPECT_EQ(w.receivables()->item(0, 4)->text().trimmed(), QStringLiteral("50,000"));
  // F4 on the list tab fills it again and deletes nothing on the data tab.
  w.keys()->press(Qt::Key_F4);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(w.receivables()->rowCount(), 1);
  w.tabs()->setCurrentIndex(2);
  EXPECT_EQ(w.periodList()->columnCount(), 26);
  w.tabs()->setCurrentIndex(0);
  w.close();
}

TEST_F(QMLstMainWindow, StatementWithoutItsTemplatePutsTheRowsBack) {
  ini::writeString(paths::logFile("QMLST.INI"), "QMLST", "FORM", "7");
  TFormQMLstMain w;
  open(w);
  w.grid()->goToRow(0);
  const std::uint32_t here = w.rows().recNo();
  onNextModal([](QWidget* d) {
    auto* scope = static_cast<TFormQMScope01*>(d);
    scope->option(2)->setChecked(true);
    scope->accept();
  });
  w.keys()->press(Qt::Key_F9);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(w.rows().recNo(), here);
  EXPECT_TRUE(w.rows().filter().empty());
  EXPECT_EQ(w.grid()->model()->rowCount(), 2);
  w.close();
}

}  // namespace

// Two transaction windows on one data folder, as two workstations, each on the row it shows when it opens
// or on a row its operator chose first, desk A typing while desk B saves: a box changed on one desk survives the other's save of another box
// (the payment example: a deposit recorded there, a remark saved here), a box both changed is asked about
// (both answers), and a row removed meanwhile is refused naming it, never written into.
class QMLstMainTwoDesks : public QMLstMainWindow, public ::testing::WithParamInterface<bool> {
protected:
  bool chooseFirst() const { return GetParam(); }
  // A window as a desk sees it: opened, and on the first row when the operator chose it with the keyboard.
  std::unique_ptr<TFormQMLstMain> desk() {
    auto w = std::make_unique<TFormQMLstMain>();
    open(*w);
    if (chooseFirst()) {
      w->grid()->view()->setFocus();
      QTest::keyClick(w->grid()->view(), Qt::Key_Up);
    }
    EXPECT_EQ(w->edit(R::kDate)->text(), QString::fromStdString(shownDate()));
    return w;
  }
  std::string shownDate() const { return chooseFirst() ? "2024.05.01" : "2024.05.10"; }
  // F3, the box emptied and typed into from the keyboard, Enter where the box acts on it; then F12.
  void changeAndSave(TFormQMLstMain& w, const char* field, const QString& text) {
    change(w, field, text);
    w.keys()->press(Qt::Key_F12);
  }
  void change(TFormQMLstMain& w, const char* field, const QString& text) {
    w.activateWindow();
    QApplication::processEvents();
    w.keys()->press(Qt::Key_F3);
    ASSERT_EQ(w.mode(), QStringLiteral("자료수정"));
    TxEdit* box = w.edit(field);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    type(box, text);
    if (std::string_view(field) == R::kDeposit) QTest::keyClick(box, Qt::Key_Return);
  }
  // The row as stored, found by its date (removed rows too).
  R stored() {
    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    t.setShowDeleted(true);
    t.setIndexOrder(0);
    for (t.first(); !t.eof(); t.next())
      if (t.getString(R::kDate) == shownDate()) return R::read(t);
    ADD_FAILURE() << "no row of " << shownDate();
    return {};
  }
  std::size_t liveRows() {
    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    return t.count();
  }
};

TEST_P(QMLstMainTwoDesks, SaveKeepsTheOtherDesksBoxesAsksWhereBothChangedAndRefusesARemovedRow) {
  const R before = stored();
  // A desk B's payment recorded on the row shown on both, then desk A's remark on it.
  {
    auto a = desk(), b = desk();
    change(*a, R::kRemark, QStringLiteral("A가 적은 비고"));
    changeAndSave(*b, R::kDeposit, QStringLiteral("500000"));
    a->keys()->press(Qt::Key_F12);
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(a->mode(), QStringLiteral("자료조회"));
    const R now = stored();
    EXPECT_EQ(now.deposit, 500'000);
    EXPECT_EQ(now.receivable, before.trade == 0 ? 0 : before.trade - 500'000);
    EXPECT_EQ(TrimBlanks(now.remark), "A가 적은 비고");
    EXPECT_EQ(now.unitPrice, before.unitPrice);
    a->close();
    b->close();
  }
  // The balance the payment changed is the balance walk's, done after A's save as after B's.
  {
    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    partners::ShowOwnerTransactions(t, owner);
    const std::int64_t expected = chooseFirst() ? (100'000 - 500'000) - 20'000 : 70'000 - 500'000;
    EXPECT_EQ(t.getInt(R::kBalance), expected);
  }

  // Both change the remark: A is asked, naming the box and both values; the answer decides it alone.
  for (const bool keepMine : {true, false}) {
    SCOPED_TRACE(keepMine);
    messages.clear();
    answerYes = keepMine;
    auto a = desk(), b = desk();
    const std::string mine = keepMine ? "A-remark" : "A-again", theirs = keepMine ? "B-remark" : "B-again";
    change(*a, R::kRemark, QString::fromStdString(mine));
    changeAndSave(*b, R::kRemark, QString::fromStdString(theirs));
    a->keys()->press(Qt::Key_F12);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("거래내역(" + shownDate() + " 운송료)"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("비고사항 : " + theirs + " → " + mine), std::string::npos) << messages[0];
    EXPECT_EQ(TrimBlanks(stored().remark), keepMine ? mine : theirs);
    EXPECT_EQ(stored().deposit, 500'000) << "a box neither changed is left as stored";
    a->close();
    b->close();
  }

  // Removed on B while A shows it: A's save is refused naming the row, the removed row keeps what it held,
  // nothing is appended, and what A typed stays on its screen.
  messages.clear();
  answerYes = true;
  auto a = desk(), b = desk();
  const std::size_t rowsBefore = liveRows();
  change(*a, R::kRemark, QStringLiteral("지운 줄에 씀"));
  b->activateWindow();
  b->keys()->press(Qt::Key_F4);
  ASSERT_EQ(liveRows(), rowsBefore - 1);
  const std::string remarkWhenRemoved = stored().remark;
  messages.clear();
  a->keys()->press(Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 거래내역(" + shownDate() + " 운송료)을(를) 삭제하여"),
            std::string::npos)
      << messages[0];
  EXPECT_EQ(stored().remark, remarkWhenRemoved);
  EXPECT_EQ(liveRows(), rowsBefore - 1);
  EXPECT_EQ(a->mode(), QStringLiteral("자료수정"));
  EXPECT_EQ(a->edit(R::kRemark)->text(), QStringLiteral("지운 줄에 씀"));
  a->keys()->press(Qt::Key_Escape);
  a->close();
  b->close();
}

INSTANTIATE_TEST_SUITE_P(RowShownOnOpeningOrChosenFirst, QMLstMainTwoDesks, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ChosenFirst" : "ShownOnOpening"; });

// Two windows on a row of 185,000 (VAT 18,500) × 6, with the VAT and deposit boxes ticked as they are by
// default: B types the unit price 200,000 and saves, A types the quantity 7 and saves. The trade amount and the
// deposit stored are those of B's price and VAT and A's quantity, and nothing is asked.
TEST_F(QMLstMainWindow, AQuantityTypedOverAnotherDesksPriceStoresTheTradeOfTheMergedRow) {
  {
    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    partners::ShowOwnerTransactions(t, owner);
    R r;
    r.owner = owner;
    r.kind = "C";
    r.date = "2024.05.20";
    r.content = "운송료";
    r.unitPrice = 185'000;
    r.vat = 18'500;
    r.quantity = 6;
    r.trade = r.deposit = 1'221'000;
    partners::SaveTransaction(t, r, true, 0);
  }
  auto typeInto = [](TFormQMLstMain& w, const char* field, const QString& text) {
    w.activateWindow();
    QApplication::processEvents();
    w.keys()->press(Qt::Key_F3);
    ASSERT_EQ(w.mode(), QStringLiteral("자료수정"));
    TxEdit* box = w.edit(field);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    type(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
  };
  TFormQMLstMain a, b;
  open(a);
  open(b);
  for (TFormQMLstMain* w : {&a, &b}) {
    ASSERT_EQ(w->edit(R::kDate)->text(), QStringLiteral("2024.05.20"));
    ASSERT_TRUE(w->box("LST12")->isChecked());
    ASSERT_TRUE(w->box("LST06")->isChecked());
  }
  typeInto(a, R::kQuantity, QStringLiteral("7"));
  typeInto(b, R::kUnitPrice, QStringLiteral("200000"));
  ASSERT_EQ(b.edit(R::kTrade)->text().trimmed(), QStringLiteral("1,320,000"));
  b.keys()->press(Qt::Key_F12);
  ASSERT_EQ(a.edit(R::kTrade)->text().trimmed(), QStringLiteral("1,424,500"));
  a.keys()->press(Qt::Key_F12);
  EXPECT_TRUE(messages.empty()) << messages[0];

  xb::Table t;
  OpenTransactionTable(dir.path(), t, false);
  partners::ShowOwnerTransactions(t, owner);
  ASSERT_EQ(t.getString(R::kDate), "2024.05.20");
  const R stored = R::read(t);
  EXPECT_EQ(stored.unitPrice, 200'000);
  EXPECT_EQ(stored.vat, 20'000);
  EXPECT_EQ(stored.quantity, 7);
  EXPECT_EQ(stored.trade, 1'540'000);
  EXPECT_EQ(stored.deposit, 1'540'000);
  a.close();
  b.close();
}
