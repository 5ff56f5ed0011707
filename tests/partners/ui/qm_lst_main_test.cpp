// The partner transactions window as the operator meets it: the partner's rows in the grid, a row typed
// with the amount rules and saved from F12, the receivables tab, and the statement that gives the window
// back its rows and record after a layout that has no template.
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
