// The customer registration list as the operator meets it: the last customer by number on opening, the
// registration-month range through its dialog with the range's count in the title and the counter, the list
// print titled by the range, the regional print in postal-code order with the list's order kept, the quick
// search kept inside the range, the prints gated by the print right, and F7 and F8 on the current customer.
#include "customers/ui/uHBGuestList.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "codec/codec.h"
#include "base/handover.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "print/printsetup.h"
#include "print/printtemplates.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "customers/ui/uHBGuestHistory.h"
#include "customers/ui/uHBGuestRep.h"
#include "customers/ui/uHBGuestSeek.h"
#include "dispatch/DispatchTables.h"
#include "support/CustomerBuilder.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "support/Modal.h"
#include "support/SourceTree.h"

namespace {

// Stores five customers whose registration dates and postal codes follow different orders, so that
// ranges, number order and regional order can be told apart. The print setup dialog is replaced by
// one that sends prints to out.txt, which the tests read back as text. Each test opens the list
// window, sets a range through the dialog or directly, and presses the function keys on the grid.
// It then compares title, counter, grid rows and current customer. TearDown takes back the
// replaced dialog and the customer hand-over, both of which outlive a single test.
class GuestListWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    xb::Table m;
    OpenHBCustomerTable(dir.path(), m, true);
    // March 2024 takes in customers 2, 3 and 5, with 2 and 3 on its first and last day and
    // customer 4 just past it. By postal code the order is 3, 4, 2, 1, 5.
    for (const auto& [number, name, date, zip] :
         {std::tuple{"1", "홍길동", "2024.01.05", "200-100"}, {"2", "김철수", "2024.03.01", "110-100"},
          {"3", "홍두깨", "2024.03.31", "100-011"}, {"4", "이영희", "2024.04.01", "100-012"},
          {"5", "박민수", "2024.03.15", "300-100"}}) {
      CustomerBuilder(number).name(name).registered(date).postCode(zip).appendTo(m);
    }
    m.commit();
    InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
    // The lambda holds `this`, so it may not stay installed after the fixture is gone.
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
      p.Target = "TXT";
      p.RangeChoice = "처음부터";
      p.TextFileName = (dir / "out.txt").string();
    });
  }
  void TearDown() override {
    SetPrintSetupDialog(previousDialog);
    // The F7 test installs callbacks that refer to its local variables; an empty entry removes
    // them even when that test stops early.
    handover::install<handover::CustomerCard>({});
  }

  // F11 with the month typed into the range dialog and F12 there.
  void chooseMonth(TFormHBGuestList& w, const char* month) {
    // Registered before F11 is pressed, since the dialog has to be answered while that key click
    // is still being handled. A failing ASSERT inside leaves only the lambda, not the test.
    onNextModal([month](QWidget* d) {
      auto* scope = dynamic_cast<TFormKWScope01*>(d);
      ASSERT_TRUE(scope);
      scope->radioMonth()->click();
      scope->editMonth()->setText(QString::fromUtf8(month));
      QTest::keyClick(scope, Qt::Key_F12);
    });
    QTest::keyClick(w.grid()->view(), Qt::Key_F11);
  }
  // Converted to UTF-8 so that the Korean literals in the tests can be found in it.
  std::string printed() { return codec::toUtf8(readFile(dir / "out.txt")); }
  // Reads the window's own table, so it follows the record the grid stands on.
  std::string currentName(TFormHBGuestList& w) { return TrimBlanks(w.customers().getString("QMM01")); }
  QString counter(TFormHBGuestList& w) { return w.grid()->counter()->text(); }

  PrintSetupDialog previousDialog;
};

}  // namespace

TEST_F(GuestListWindow, MonthRangeTitlesCountsAndPrintsThenWholeRangeBringsBackThePrompt) {
  TFormHBGuestList w;
  w.show();
  EXPECT_EQ(w.windowTitle(), " 보고서-고객등록현황");
  EXPECT_EQ(w.title()->text(), TFormHBGuestList::kPrompt);
  EXPECT_EQ(currentName(w), "박민수");  // the last by number
  EXPECT_EQ(counter(w), "5 / 5");

  chooseMonth(w, "2024.03");
  EXPECT_EQ(w.title()->text(), " ( 월별: 2024.03 )");
  EXPECT_EQ(w.rangeCount(), 3);
  EXPECT_EQ(w.grid()->model()->rowCount(), 3);
  // Inside a range the counter gives only the number of customers found, without the position
  // shown in "5 / 5".
  EXPECT_EQ(counter(w), "3");
  EXPECT_EQ(currentName(w), "박민수");

  QTest::keyClick(w.grid()->view(), Qt::Key_F9);
  const std::string list = printed();
  EXPECT_NE(list.find("고객등록현황 ( 월별: 2024.03 )"), std::string::npos);
  for (const char* in : {"김철수", "홍두깨", "박민수"}) EXPECT_NE(list.find(in), std::string::npos) << in;
  for (const char* out : {"홍길동", "이영희"}) EXPECT_EQ(list.find(out), std::string::npos) << out;

  // F12 in the list itself drops the range, while F12 in the range dialog accepts it.
  QTest::keyClick(w.grid()->view(), Qt::Key_F12);
  EXPECT_EQ(w.title()->text(), TFormHBGuestList::kPrompt);
  EXPECT_EQ(w.rangeCount(), 0);
  EXPECT_EQ(w.grid()->model()->rowCount(), 5);
  EXPECT_EQ(counter(w), "5 / 5");
  w.close();
}

TEST_F(GuestListWindow, ADayWithoutRegistrationsLeavesAnEmptyGridAndTheCounterOfNoRange) {
  TFormHBGuestList w;
  w.show();
  w.setRange({customers::DatePeriodKind::Day, "2024.02.02", ""});
  // A range that finds nobody has the same count, 0, as no range at all; the counter therefore
  // takes its position form, "0 / 0", and the empty grid tells the two apart.
  EXPECT_EQ(w.rangeCount(), 0);
  EXPECT_EQ(w.grid()->model()->rowCount(), 0);
  EXPECT_EQ(counter(w), "0 / 0");
  w.close();
}

TEST_F(GuestListWindow, RegionalPrintWalksThePostalCodesOfTheRangeAndKeepsTheListOrder) {
  TFormHBGuestList w;
  w.show();
  // Both ends belong to the period: customer 2 registered on the first day and customer 3 on the
  // last.
  w.setRange({customers::DatePeriodKind::Period, "2024.03.01", "2024.03.31"});
  QTest::keyClick(w.grid()->view(), Qt::Key_F10);
  const std::string list = printed();
  EXPECT_NE(list.find("지역별 고객등록현황 ( 기간별: 2024.03.01 ~ 2024.03.31 )"), std::string::npos);
  const auto at = [&](const char* name) { return list.find(name); };
  ASSERT_NE(at("홍두깨"), std::string::npos);
  EXPECT_LT(at("홍두깨"), at("김철수"));  // 100-011 before 110-100
  EXPECT_LT(at("김철수"), at("박민수"));  // before 300-100
  EXPECT_EQ(at("이영희"), std::string::npos);
  // The print goes by postal code, but the list's table must be back in customer number order
  // afterwards, with its range still set.
  EXPECT_EQ(w.customers().indexOrderName(), "QMM05");
  EXPECT_EQ(w.rangeCount(), 3);
  w.close();
}

TEST_F(GuestListWindow, WithoutThePrintRightNeitherPrintRuns) {
  // Both settings are written before the window is built, so it opens without the print right.
  ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
  ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "PRT", "N");
  TFormHBGuestList w;
  w.show();
  EXPECT_FALSE(w.keys()->button("ButtonPrint")->isEnabled());
  EXPECT_FALSE(w.keys()->button("ButtonRegion")->isEnabled());
  // The keys are pressed as well as the buttons checked, because a key could reach the print
  // without its button.
  QTest::keyClick(w.grid()->view(), Qt::Key_F9);
  QTest::keyClick(w.grid()->view(), Qt::Key_F10);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
  w.close();
}

TEST_F(GuestListWindow, QuickSearchInsideARangeOffersOnlyTheRangeAndMovesToTheChoice) {
  TFormHBGuestList w;
  w.show();
  w.setRange({customers::DatePeriodKind::Month, "2024.03", ""});
  // Stays -1 if the search window never opens, which the check below would then report.
  int offered = -1;
  onNextModal([&offered](QWidget* d) {
    auto* seek = dynamic_cast<TFormHBGuestSeek*>(d);
    ASSERT_TRUE(seek);
    seek->selectMode(1);
    seek->search(QStringLiteral("홍"));  // 홍길동 is outside the range: 홍두깨 alone is found and chosen
    // A single match closes the search as accepted and counts as 1; otherwise the rows on offer
    // are counted. A search that ignored the range would offer 2, 홍길동 and 홍두깨.
    offered = seek->result() == QDialog::Accepted ? 1 : seek->grid()->model()->rowCount();
  });
  QTest::keyClick(w.grid()->view(), Qt::Key_F5);
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(currentName(w), "홍두깨");
  w.close();
}

TEST_F(GuestListWindow, F7OpensTheCurrentCustomerInTheFreeRegisterAndF8ItsRunHistory) {
  std::string shown;
  // Captured by reference, so setting it to false later changes what the installed callback
  // answers without installing it again.
  bool busy = true;
  handover::install<handover::CustomerCard>({[&busy] { return busy; }, [&shown](const std::string& n) {
                         shown = n;
                         return true;
                       }});
  TFormHBGuestList w;
  w.show();
  QTest::keyClick(w.grid()->view(), Qt::Key_F7);
  // While the register is busy F7 gives its message and hands no number over.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], handover::kCustomerRegisterBusyForLedger);
  EXPECT_TRUE(shown.empty());
  busy = false;
  // Rows count from 0 and the list is in number order, so row 1 is customer 2.
  w.grid()->goToRow(1);
  QTest::keyClick(w.grid()->view(), Qt::Key_F7);
  // The number is handed over right-aligned, not as the bare "2".
  EXPECT_EQ(shown, dispatch::RightAlignNumber("2"));

  QString title;
  onNextModal([&title](QWidget* d) {
    ASSERT_TRUE(dynamic_cast<TFormHBGuestHistory*>(d));
    title = d->windowTitle();
  });
  QTest::keyClick(w.grid()->view(), Qt::Key_F8);
  EXPECT_FALSE(title.isEmpty());
  w.close();
}
