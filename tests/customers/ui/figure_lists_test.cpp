// The best- and dormant-customer lists as the operator meets them: the range dialog chosen by keys, the
// computed figures in the grid with the list's title and count, F12, the register and run-history keys
// with the list's customer, the group SMS and the print over the listed customers only.
#include "customers/ui/uHBHuman.h"
#include "customers/ui/uHBWoosu.h"

#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "print/TxDBReport.h"
#include "codec/codec.h"
#include "base/handover.h"
#include "base/openers.h"
#include "print/printsetup.h"
#include "print/printtemplates.h"
#include "base/sms.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "customers/ui/uHBGuestHistory.h"
#include "dispatch/DispatchTables.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "support/Modal.h"
#include "support/SourceTree.h"

namespace {

// Seeds a small customer register and run history in the data folder, then lets each test open a
// list window over them. The tests press the window's keys or call computeRange, and read the
// result back from the grid, the title and the counter.
class FigureListWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    xb::Table m, h;
    OpenHBCustomerTable(dir.path(), m, true);
    // Old figures of an earlier computation: the list opens on the highest total.
    for (const auto& [number, name, date, total] :
         {std::tuple{"1", "홍길동", "2024.01.05", 10}, {"2", "김철수", "2024.02.01", 30}, {"3", "홍두깨", "2024.02.29", 20},
          {"4", "이영희", "2024.03.01", 0}}) {
      m.append();
      // The number is right-aligned here exactly as KWH01 is below, so a customer and its runs
      // carry the same key text.
      m.setString("QMM05", dispatch::RightAlignNumber(number));
      m.setString("QMM01", name);
      m.setString("QMM07", date);
      m.setString("QMM12", std::string("010-1111-000") + number);
      // These starting totals of 10, 30, 20 and 0 fix the order the best list opens in: customers
      // 2, 3, 1, 4. Every computed February result differs from them, so a figure left over from
      // before would show.
      m.setInt("KWS10", total);
      m.post();
    }
    m.commit();
    OpenHBRunHistoryTable(dir.path(), h, true, false, "KWH.DBF");
    // In February customer 1 has three runs worth 100,000, the one on the leap day counting as a
    // run but adding 0. Customer 3 has one run of 700,000, and its 5 on March 1 would turn that
    // into 700,005 if the period ran a day too far. Customers 2 and 4 have no runs.
    for (const auto& [number, date, amount] : {std::tuple{"1", "2024.02.01", 50000}, {"1", "2024.02.02", 50000},
                                               {"1", "2024.02.29", 0}, {"3", "2024.02.15", 700000},
                                               {"3", "2024.03.01", 5}}) {
      h.append();
      h.setString("KWH01", dispatch::RightAlignNumber(number));
      h.setString("KWH04", date);
      h.setInt("KWH11", amount);
      h.post();
    }
    h.commit();
  }
  // A test's card functions hold a reference to its local vector, so they are replaced once the
  // test body has ended.
  void TearDown() override { handover::install<handover::CustomerCard>({}); }

  // Reads the text the view displays, not the table's fields, so row order and number formatting
  // are checked as well.
  static std::vector<std::string> column(CustomerFigureList& w, int c) {
    std::vector<std::string> out;
    auto* model = w.grid()->view()->model();
    for (int r = 0; r < model->rowCount(); ++r) out.push_back(model->index(r, c).data().toString().toStdString());
    return out;
  }
  // The text has two forms: "row / count" while the whole register is listed, and the bare count
  // once a range is computed.
  static std::string counter(CustomerFigureList& w) { return w.grid()->counter()->text().toStdString(); }
};

}  // namespace

TEST_F(FigureListWindow, BestListComputesAMonthThroughTheRangeDialogAndListsTheThreshold) {
  TFormHBWooSu w;
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 보고서-우수고객/기간별실적통계"));
  EXPECT_EQ(w.grid()->view()->model()->columnCount(), 21);
  EXPECT_EQ(column(w, 5), (std::vector<std::string>{"김철수", "홍두깨", "홍길동", "이영희"}));
  EXPECT_EQ(w.grid()->model()->currentRow(), 0);
  EXPECT_EQ(counter(w), "1 / 4");

  // Month "2024.02", at least 100,000 won in at least 3 runs: only customer 1 (3 runs, 100,000).
  onNextModal([](QWidget* d) {
    auto* dialog = static_cast<TFormKWScope38*>(d);
    QApplication::setActiveWindow(dialog);
    // QApplication::focusWidget() answers only for the active window, so the focus check after
    // Enter needs the dialog active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 범위설정"));
    QTest::mouseClick(dialog->radioMonth(), Qt::LeftButton);
    dialog->editMonth()->setText(QStringLiteral("2024.02"));
    dialog->editMonth()->setFocus();
    QTest::keyClick(dialog->editMonth(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->editCost());  // Enter goes on to the amount
    dialog->radioMode(2)->setChecked(true);
    dialog->editCost()->setText(QStringLiteral("100000"));
    // Both limits must hold, and both are inclusive: customer 1 passes with exactly 100,000 and 3
    // runs, while customer 3 has 700,000 but a single run.
    dialog->editCount()->setText(QStringLiteral("3"));
    QTest::keyClick(dialog, Qt::Key_F12);
  });
  // The dialog is handled inside this key press, so its callback has to be registered beforehand,
  // and the checks below see the finished computation.
  QTest::keyClick(w.grid()->view(), Qt::Key_F11);
  EXPECT_EQ(w.title()->text(), QStringLiteral(" ( 월별 : 2024.02 )"));
  EXPECT_EQ(column(w, 5), (std::vector<std::string>{"홍길동"}));
  EXPECT_EQ(column(w, 1), (std::vector<std::string>{"3"}));
  EXPECT_EQ(w.rangeCount(), 1);
  EXPECT_EQ(counter(w), "1");

  // Mode 3 from 0 to 0 and then mode 1 on the same period.
  w.computeRange({customers::DatePeriodKind::Month, "2024.02", ""}, {3, 0, 0, 0, 0});
  // No February runs means a total of 0, which lies within 0 to 0. Customer 4 is listed although
  // registered on March 1; the dormant list leaves that customer out.
  EXPECT_EQ(column(w, 5), (std::vector<std::string>{"김철수", "이영희"}));
  w.computeRange({customers::DatePeriodKind::Month, "2024.02", ""}, {1, 0, 0, 0, 0});
  // Mode 1 keeps all four and sorts by the new totals: 700,000, 100,000, 0, 0.
  EXPECT_EQ(column(w, 5), (std::vector<std::string>{"홍두깨", "홍길동", "김철수", "이영희"}));
  // Amounts with thousands commas, as in every grid.
  EXPECT_EQ(column(w, 0).front(), "700,000");

  // A range is computed first so that F12 has something to drop: all four rows return and the
  // title asks for a range again.
  w.computeRange({customers::DatePeriodKind::Month, "2024.02", ""}, {2, 1, 1, 0, 0});
  QTest::keyClick(w.grid()->view(), Qt::Key_F12);
  EXPECT_EQ(w.title()->text(), QStringLiteral("[ 범위설정:F11 ]을 눌러 범위설정을 하셔야 합니다."));
  EXPECT_EQ(w.grid()->view()->model()->rowCount(), 4);
  EXPECT_EQ(counter(w), "4 / 4");  // the last row
  w.reject();
}

TEST_F(FigureListWindow, DormantListShowsEveryCustomerRegisteredByTheEndWithThePeriodsFigures) {
  TFormKWHuman w;
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 휴면고객 - 거래가 중단된 고객"));
  EXPECT_EQ(w.grid()->view()->model()->columnCount(), 20);
  onNextModal([](QWidget* d) {
    auto* dialog = static_cast<TFormKWScope36*>(d);
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->editFrom()->setText(QStringLiteral("2024.02.01"));
    dialog->editTo()->setText(QStringLiteral("2024.02.29"));
    dialog->editFrom()->setFocus();
    // Enter only walks from the first date to the last and on to the OK button; F12 is what
    // accepts the dialog.
    QTest::keyClick(dialog->editFrom(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->editTo());
    QTest::keyClick(dialog->editTo(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->buttonOK());
    QTest::keyClick(dialog, Qt::Key_F12);
  });
  QTest::keyClick(w.grid()->view(), Qt::Key_F11);
  EXPECT_EQ(w.title()->text(), QStringLiteral(" ( 2024.02.01 ~ 2024.02.29 )"));
  // In number order; customer 4 registered after the last day; the count and total in the last columns.
  EXPECT_EQ(column(w, 3), (std::vector<std::string>{"홍길동", "김철수", "홍두깨"}));
  // Customer 3 registered on 2024.02.29, the last day itself, and is still listed, so the end date
  // is inclusive. Customer 2 stays with zeros, as having no runs does not remove a row.
  EXPECT_EQ(column(w, 18), (std::vector<std::string>{"3", "0", "1"}));
  EXPECT_EQ(column(w, 19), (std::vector<std::string>{"100,000", "0", "700,000"}));
  EXPECT_EQ(counter(w), "3");

  QTest::keyClick(w.grid()->view(), Qt::Key_F12);
  EXPECT_EQ(w.title()->text(), QStringLiteral(" ( 2024.02.01 ~ 2024.02.29 )"));  // the period stays named
  EXPECT_EQ(w.grid()->view()->model()->rowCount(), 4);
  w.reject();
}

TEST_F(FigureListWindow, KeysWorkOnTheListedCustomers) {
  std::vector<std::string> shown;
  // The first function tells whether the register is already open, the second shows the given
  // customer. With false from the first, F7 goes on to the second.
  handover::install<handover::CustomerCard>({[] { return false; }, [&](const std::string& number) {
                         shown.push_back(number);
                         return true;
                       }});
  TFormKWHuman w;
  w.show();
  w.computeRange("2024.02.01", "2024.02.29");
  // Rows count from 0, so row 2 of the number order is customer 3, whom F7 and F8 then act on.
  w.grid()->goToRow(2);  // 홍두깨
  QTest::keyClick(w.grid()->view(), Qt::Key_F7);
  EXPECT_EQ(shown, (std::vector<std::string>{dispatch::RightAlignNumber("3")}));
  // The register opened from the menu is the user's: the list only says so, in the lists' words.
  handover::install<handover::CustomerCard>({[] { return true; }, [&](const std::string& number) {
                         shown.push_back(number);
                         return true;
                       }});
  QTest::keyClick(w.grid()->view(), Qt::Key_F7);
  // Still one entry: with the register busy the show function is not called, and the message is
  // the only effect.
  EXPECT_EQ(shown.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], handover::kCustomerRegisterBusyForLedger);

  QString history;
  onNextModal([&](QWidget* d) {
    EXPECT_NE(dynamic_cast<TFormHBGuestHistory*>(d), nullptr);
    // The title is copied out because the check runs after the dialog has closed.
    history = d->windowTitle();
  });
  QTest::keyClick(w.grid()->view(), Qt::Key_F8);
  EXPECT_TRUE(history.contains(QStringLiteral("홍두깨"))) << history.toStdString();

  std::vector<std::string> smsNames;
  const handover::SmsForm previous = handover::install<handover::SmsForm>([&](const TxSMS& r) {
    EXPECT_EQ(r.mode, "A");
    EXPECT_EQ(r.consentField, "QMM49");
    EXPECT_EQ(r.mobileField, "QMM12");
    // The walk starts with first() because the list stands on its third row, and the group SMS has
    // to cover every listed customer.
    for (r.dataSet->first(); !r.dataSet->eof(); r.dataSet->next()) smsNames.push_back(r.dataSet->getString(r.nameField));
    return true;
  });
  QTest::keyClick(w.grid()->view(), Qt::Key_F10);
  // The handler writes to this test's local vector, so the previous one is put back as soon as the
  // key is done.
  handover::install<handover::SmsForm>(previous);
  EXPECT_EQ(smsNames, (std::vector<std::string>{"홍길동", "김철수", "홍두깨"}));

  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  const auto previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
    p.Target = "TXT";
    p.TextFileName = (dir / "list.txt").string();
  });
  QTest::keyClick(w.grid()->view(), Qt::Key_F9);
  SetPrintSetupDialog(previousDialog);
  // The text file is converted to UTF-8 before the search, to match the literals here.
  const std::string list = codec::toUtf8(readFile(dir / "list.txt"));
  EXPECT_NE(list.find("휴면고객명단 ( 2024.02.01 ~ 2024.02.29 )"), std::string::npos);
  EXPECT_NE(list.find("홍두깨"), std::string::npos);
  EXPECT_EQ(list.find("이영희"), std::string::npos);
  // Printing leaves the computed list in place, still three rows.
  EXPECT_EQ(w.grid()->view()->model()->rowCount(), 3);
  w.reject();
}
