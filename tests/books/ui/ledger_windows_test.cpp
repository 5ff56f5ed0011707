// The bank, loan and card ledger windows as the operator meets them: the bank ledger opening on its last
// row browsing with the balances walked on save, the picker's padded names, the order chooser's keys, the
// loan ledger always opening in date order, and the filter keys clearing the reports' account filter.
#include "books/ui/LedgerDialogs.h"
#include "books/ui/LedgerMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "base/layout.h"
#include "base/openers.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "books/AnnualEventRecord.h"
#include "books/BankLedger.h"
#include "support/DataFolderFixture.h"

namespace {

using books::LedgerKind;

class LedgerWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
  }
  void addName(LedgerKind kind, const std::string& name) {
    xb::Table t;
    books::OpenLedgerList(kind, dir.path(), t, true);
    t.append();
    books::ListRecord{{name}}.write(t, books::Family(kind).listFields);
    t.post();
    t.commit();
  }
  void addRow(LedgerKind kind, const std::string& date, const std::string& text, const std::string& name,
              std::int64_t a, std::int64_t b = 0) {
    xb::Table t;
    books::OpenLedger(kind, dir.path(), t, true);
    books::LedgerRecord r;
    r.date = date;
    r.text = text;
    r.name = name;
    r.amounts = {a, b, 0, 0};
    books::SaveLedgerRow(t, 0, r);
  }
};

TEST_F(LedgerWindows, BankLedgerOpensOnItsLastRowAndASaveWalksTheBalance) {
  addRow(LedgerKind::Bank, "2024.01.10", "급여", "국민은행", 1000000);
  addRow(LedgerKind::Bank, "2024.02.10", "카드", "국민은행", 0, 200000);
  books::RecomputeBankBalances(dir.path(), true, "국민은행");
  TFormBankMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 예금관리"));
  EXPECT_EQ(w.card()->title(), QStringLiteral("자료조회"));
  EXPECT_EQ(w.table().recNo(), 2u);
  EXPECT_EQ(w.recordLabel()->text(), QStringLiteral("2 / 2"));
  EXPECT_EQ(w.edit("QMB11")->text().trimmed(), QStringLiteral("0"));

  w.keys()->press(Qt::Key_F2);
  EXPECT_EQ(w.card()->title(), QStringLiteral("신규입력"));
  EXPECT_EQ(w.edit("QMB01")->text(), QStringLiteral("2024.05.15"));
  w.edit("QMB01")->setText(QStringLiteral("2024.01.20"));
  w.edit("QMB02")->setText(QStringLiteral("가스"));
  w.edit("QMB12")->setText(QStringLiteral("50000"));
  w.edit("QMB03")->setText(QStringLiteral("국민은행"));
  w.keys()->press(Qt::Key_F12);
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(w.card()->title(), QStringLiteral("자료조회"));
  EXPECT_EQ(w.table().recNo(), 3u);
  EXPECT_EQ(w.table().getInt("QMB13"), 950000);
  w.table().go(2);
  EXPECT_EQ(w.table().getInt("QMB13"), 750000);
  w.close();
}

TEST_F(LedgerWindows, PickersReturnTheNamePaddedToTheirListsWidth) {
  struct Case {
    LedgerKind kind;
    int width;
  } cases[] = {{LedgerKind::Bank, 20}, {LedgerKind::Loan, 12}, {LedgerKind::Card, 14}};
  for (const Case& c : cases) {
    addName(c.kind, "국민은행");
    TFormLedgerSeek picker(c.kind);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.accept();
    EXPECT_EQ(picker.SelectedName, books::PaddedName("국민은행", c.width));
    EXPECT_EQ(static_cast<int>(picker.SelectedName.size()), c.width + 4);  // two Hangul bytes more in UTF-8
  }
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) static_cast<QDialog*>(modal)->reject();
  });
  EXPECT_FALSE(PickLedgerName(LedgerKind::Bank, nullptr).has_value());
}

TEST_F(LedgerWindows, FiveInTheBankOrderChooserSelectsTheBankOrderAndCloses) {
  xb::Table t;
  OpenBankLedgerTable(dir.path(), t, true);
  TFormLedgerSort sort(LedgerKind::Bank, t);
  sort.show();
  QTest::keyClick(&sort, Qt::Key_5);
  EXPECT_EQ(t.indexOrder(), 3);
  EXPECT_FALSE(sort.isVisible());
  TFormLedgerSort again(LedgerKind::Bank, t);
  again.show();
  QTest::keyClick(&again, Qt::Key_Colon);
  EXPECT_EQ(t.indexOrder(), 3);
  EXPECT_FALSE(again.isVisible());
}

TEST_F(LedgerWindows, LoanLedgerOpensInDateOrderEvenAfterTheOrderWasChanged) {
  addRow(LedgerKind::Loan, "2024.02.25", "2024.02", "가대출", 100);
  addRow(LedgerKind::Loan, "2024.01.25", "2024.01", "나대출", 100);
  TFormLentMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.table().indexOrder(), 1);
  w.table().setIndexOrder(2);
  w.close();
  w.show();
  EXPECT_EQ(w.table().indexOrder(), 1);
  EXPECT_EQ(w.table().recNo(), 1u);  // the last row in date order
  // The card ledger keeps its order in [CardMain] SORT.
  TFormCardMain card;
  card.show();
  card.table().setIndexOrder(2);
  card.close();
  EXPECT_EQ(ReadStringIni("CardMain", "SORT", ""), "2");
}

TEST_F(LedgerWindows, AMissingLedgerIsNamedAndTheWindowStaysEmpty) {
  std::filesystem::remove(dir.path() / "QMLENT.DBF");
  TFormLentMain w;
  w.show();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("QMLENT.DBF"), std::string::npos);
  EXPECT_FALSE(w.table().isOpen());
  w.close();
}
}  // namespace
