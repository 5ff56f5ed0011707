// A driver's run history as the operator meets it: the whole name's runs with caption and counter, F4 and
// F3 with the run change writing its elapsed time, the layout setting and the range dialog's refusal.
#include "dispatch/ui/uHBDriverHistory.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "base/openers.h"
#include "base/text.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "base/ui/uQMScope92.h"
#include "dispatch/DispatchTables.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"

namespace {

// Tests a driver's run history with its change dialog, the choice of print form and the range
// dialog. SetUp stores three runs, and changes made through the window are checked both in its
// grid and in a table opened again. A dialog's keys are prepared with onNextModal before the call
// that opens it, because that call returns only after the dialog has closed.
class DriverHistoryWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    xb::Table t;
    OpenHBRunHistoryTable(dir.path(), t, false, false, "KWH.DBF");
    // The third driver's name begins with the whole of the first one's, so a search by prefix
    // would list three runs where two are right. 고객B is the second record, which the test later
    // reads by number.
    const std::tuple<const char*, const char*, const char*> runs[] = {
        {"김철수", "2024.05.01", "고객A"}, {"김철수", "2024.05.03", "고객B"}, {"김철수2", "2024.05.02", "고객C"}};
    for (const auto& [driver, date, customer] : runs) {
      t.append();
      t.setString("KWH10", driver);
      t.setString("KWH04", date);
      t.setString("KWH05", "09:00");
      t.setString("KWH02", customer);
      t.post();
    }
    t.commit();
  }
  // Reads every stored run, whoever the driver is, so it also shows that a deletion spared the
  // other driver's. Names are trimmed of blanks before comparing.
  std::vector<std::string> customers() {
    xb::Table t;
    OpenHBRunHistoryTable(dir.path(), t, false, false, "KWH.DBF");
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(TrimBlanks(t.getString("KWH02")));
    return out;
  }
};

TEST_F(DriverHistoryWindows, ListsTheWholeNamesRunsAndDeletesAndChangesThem) {
  // The name is passed with blanks around it; the caption and the search use it without them.
  TFormHBDriverHistory w(" 김철수 ");
  EXPECT_EQ(w.windowTitle(), " 운행이력  ( 김철수 )");
  QTableView* grid = w.grid()->view();
  ASSERT_EQ(grid->model()->columnCount(), 20);
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->index(1, 8).data().toString().trimmed(), "고객B");
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 2") << "the latest run is current";

  onNextModal([](QWidget* dialog) {
    auto* rep = static_cast<TFormHBDriverHistoryRep*>(dialog);
    // The run departs at 09:00, so an arrival at 23:30 makes the 14:30 expected in KWH09.
    rep->edit("KWH07")->setText("23:30");
    // Typed with its separator but stored as the plain number 150000.
    rep->edit("KWH11")->setText("150,000");
    QTest::keyClick(rep, Qt::Key_F12);
  });
  QTest::keyClick(grid, Qt::Key_F3);
  xb::Table t;
  OpenHBRunHistoryTable(dir.path(), t, false, false, "KWH.DBF");
  t.go(2);
  EXPECT_EQ(t.getString("KWH09"), "14:30");
  EXPECT_EQ(t.getInt("KWH11"), 150000);
  // The test never enters this state; saving the change sets it.
  EXPECT_EQ(TrimBlanks(t.getString("KWH19")), "완료");
  EXPECT_EQ(grid->model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("운행요금"));
  EXPECT_EQ(grid->model()->index(1, 11).data().toString().trimmed(), "150,000") << "an amount shows its separators";

  answerYes = true;
  QTest::keyClick(grid, Qt::Key_F4);
  EXPECT_EQ(customers(), (std::vector<std::string>{"고객A", "고객C"}));
  EXPECT_EQ(grid->model()->rowCount(), 1);
  // This F4 deletes 고객A, the last run listed, so the next one finds an empty list and only raises
  // the message.
  QTest::keyClick(grid, Qt::Key_F4);
  QTest::keyClick(grid, Qt::Key_F4);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), dispatch::kNoRunToDelete);
}

TEST_F(DriverHistoryWindows, LayoutSettingStoresTheTickedForm) {
  TFormHBDriverHistorySet set;
  EXPECT_TRUE(set.option(0)->isChecked());
  // Ticking option 2 unticks option 0, but the choice is stored only by save().
  set.option(2)->setChecked(true);
  EXPECT_FALSE(set.option(0)->isChecked());
  set.save();
  // The stored form counts from 1, so option 2 is kept as "3".
  EXPECT_EQ(dispatch::ReadPrintForm(), "3");
}

TEST_F(DriverHistoryWindows, RangeDialogRefusesADayTheCalendarLacks) {
  dispatch::RunRange range;
  onNextModal([this](QWidget* dialog) {
    auto* scope = static_cast<TFormQMScope92*>(dialog);
    EXPECT_EQ(scope->windowTitle(), " 범위설정");
    scope->radioPeriod()->setChecked(true);
    scope->editTo()->setText("2024.02.30");
    QTest::keyClick(scope, Qt::Key_F12);
    // The refused date raises one message and leaves the dialog open for correction.
    EXPECT_TRUE(scope->isVisible());
    EXPECT_EQ(messages.size(), 1u);
    // 2024 is a leap year, so the 29th exists and F12 now closes the dialog.
    scope->editTo()->setText("2024.02.29");
    QTest::keyClick(scope, Qt::Key_F12);
  });
  ASSERT_TRUE(ShowHBScope04(nullptr, range));
  EXPECT_EQ(range.mode, 3);
  EXPECT_EQ(range.to, "2024.02.29");
  EXPECT_EQ(range.from, "2024.05.01") << "the first of the fixed clock's month";
}

}  // namespace
