// The cash-book window as the operator meets it: a missing month created and shown empty in browse mode,
// the month buttons across the year's end keeping the chosen order, a new entry typed and saved with its
// balance, the VAT worked out on leaving an amount, and a day the month lacks refused with the focus on it.
#include "books/ui/uCoinMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "books/AnnualEventRecord.h"
#include "books/CashBook.h"
#include "support/DataFolderFixture.h"

#include <filesystem>
#include <tuple>

namespace {

using R = books::CashEntryRecord;

class CoinWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  void TearDown() override { w.close(); }
  void type(TxEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  TFormCoinMain w;
};

TEST_F(CoinWindow, OpensTodaysMonthEmptyAndMovesAcrossTheYearKeepingTheOrder) {
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "COIN" / "DB202405.DBF"));
  EXPECT_EQ(w.panel()->title(), QStringLiteral("자료조회"));
  EXPECT_EQ(w.grid()->model()->rowCount(), 0);
  EXPECT_EQ(w.positionLabel()->text(), QStringLiteral("0 / 0"));

  {
    xb::Table january;
    books::OpenCashMonth(dir.path(), january, {2025, 1});
    R e;
    e.day = "02";
    e.description = "식대";
    e.expense = 9'000;
    books::CashBookWriter(january).save(e, true, 0, {2025, 1});
  }
  w.table().setIndexOrder(R::kDescriptionTag);
  w.MarkSortColumn();
  w.changeMonth({2024, 12});
  w.findChild<QPushButton*>(QStringLiteral("BitBtnNext"))->click();
  EXPECT_EQ(w.shownMonth(), (books::CashMonth{2025, 1}));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "COIN" / "DB202501.DBF"));
  EXPECT_EQ(w.table().indexOrder(), R::kDescriptionTag);
  const auto* model = w.grid()->model();
  EXPECT_EQ(model->data(model->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(model->data(model->index(0, 5), Qt::BackgroundRole).value<QColor>(), QColor(218, 237, 250));
  EXPECT_EQ(w.positionLabel()->text(), QStringLiteral("1 / 1"));
  w.findChild<QPushButton*>(QStringLiteral("BitBtnPrior"))->click();
  EXPECT_EQ(w.shownMonth(), (books::CashMonth{2024, 12}));
}

TEST_F(CoinWindow, ANewEntryIsSavedWithItsBalanceAndVat) {
  w.keys()->press(Qt::Key_F2);
  EXPECT_EQ(w.panel()->title(), QStringLiteral("신규입력"));
  EXPECT_EQ(w.editDay()->text(), QStringLiteral("15"));
  type(w.editDay(), QStringLiteral("7"));
  w.editDescription()->setText(QStringLiteral("운송수입"));
  w.checkVat()->setChecked(true);
  type(w.editIncome(), QStringLiteral("10000"));
  w.editRemark()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(w.editDay()->text(), QStringLiteral("07"));
  EXPECT_EQ(w.editVat()->text().remove(QLatin1Char(',')).trimmed(), QStringLiteral("909"));
  w.keys()->press(Qt::Key_F12);
  EXPECT_EQ(w.panel()->title(), QStringLiteral("자료조회"));
  ASSERT_EQ(w.grid()->model()->rowCount(), 1);
  const R e = R::read(w.table());
  EXPECT_EQ(e.day, "07");
  EXPECT_EQ(e.balance, 10'000);
  EXPECT_EQ(e.vat, 909);
  EXPECT_TRUE(e.vatIncluded);
  EXPECT_EQ(w.positionLabel()->text(), QStringLiteral("1 / 1"));
}

TEST_F(CoinWindow, ADayTheMonthLacksIsRefusedWithTheFocusOnTheDay) {
  w.changeMonth({2024, 4});
  w.keys()->press(Qt::Key_F2);
  type(w.editDay(), QStringLiteral("31"));
  w.keys()->press(Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], books::kCashDayNotInMonth);
  EXPECT_EQ(w.panel()->title(), QStringLiteral("신규입력"));
  EXPECT_EQ(QApplication::focusWidget(), w.editDay());
  EXPECT_EQ(w.table().recordCount(), 0u);
}

TEST_F(CoinWindow, AChangedEntryIsTheGridsCurrentOneAndTheBalancesFollow) {
  {
    xb::Table may;
    books::OpenCashMonth(dir.path(), may, {2024, 5});
    for (auto [day, income, expense] : {std::tuple{"01", 100'000, 0}, {"03", 0, 20'000}, {"05", 0, 30'000}}) {
      R e;
      e.day = day;
      e.description = "항목";
      e.income = income;
      e.expense = expense;
      ASSERT_TRUE(books::CashBookWriter(may).save(e, true, 0, {2024, 5}).written);
    }
  }
  w.changeMonth({2024, 5});
  w.grid()->goToRow(1);
  w.grid()->model()->rowCount();  // the grid reads its rows, moving the table
  w.keys()->press(Qt::Key_F3);
  EXPECT_EQ(w.panel()->title(), QStringLiteral("자료수정"));
  EXPECT_EQ(w.editDay()->text(), QStringLiteral("03"));
  type(w.editDay(), QStringLiteral("07"));
  w.keys()->press(Qt::Key_F12);
  std::vector<std::pair<std::string, std::int64_t>> balances;
  w.table().setIndexOrder(R::kDayTag);
  for (w.table().first(); !w.table().eof(); w.table().next())
    balances.emplace_back(w.table().getString(R::kDay), w.table().getInt(R::kBalance));
  EXPECT_EQ(balances, (std::vector<std::pair<std::string, std::int64_t>>{{"01", 100'000}, {"05", 70'000}, {"07", 50'000}}));
}

}  // namespace
