// A customer's run history as the operator meets it: the customer's runs with caption and counter, F3's
// editor writing the handed-in name, driver, vehicle and elapsed time, F4 and its messages, F7 printing a
// month and giving the list back, and the layout setting CFORM.
#include "customers/ui/uHBGuestHistory.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "print/TxPrtOn.h"
#include "base/openers.h"
#include "print/previewfile.h"
#include "base/text.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "base/ui/uQMScope92.h"
#include "customers/GuestRunHistory.h"
#include "dispatch/DispatchTables.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/SourceTree.h"

namespace fs = std::filesystem;

namespace {

// Fills KWH.DBF with three runs, two of customer 0000000001 and one of 0000000002, so that each
// list or print can be checked for leaving the other customer out. The tests build the window for
// `customer` and drive it with key clicks on its grid. A handler for the next modal dialog is
// registered before the key that opens it. What the window wrote is read back through a separately
// opened table, the preview file or the stored setting, and its messages through `messages`.
class GuestHistoryWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    xb::Table t;
    OpenHBRunHistoryTable(dir.path(), t, false, false, "KWH.DBF");
    // The other customer's run lies between the two, so the customer's runs are records 1 and 3
    // but grid rows 0 and 1.
    for (auto [number, date, origin] : {std::tuple{"0000000001", "2024.05.01", "서울"},
                                        std::tuple{"0000000002", "2024.05.02", "부산"},
                                        std::tuple{"0000000001", "2024.05.03", "대전"}}) {
      t.append();
      t.setString("KWH01", number);
      // Differs from the customer's name below, so a rewrite of the name by F3 shows.
      t.setString("KWH02", "옛이름");
      t.setString("KWH04", date);
      t.setString("KWH05", "09:00");
      t.setString("KWH06", origin);
      t.setString("KWH08", "광주");
      t.setInt("KWH11", 50000);
      t.post();
    }
    t.commit();
  }
  // The blanks around the name are deliberate: the window title and the editor must show it
  // without them.
  TFormHBGuestHistory::Customer customer{" 홍길동 ", "0000000001", "본사", "02 123 4567", "010 1234 5678"};
};

TEST_F(GuestHistoryWindows, ListsTheCustomersRunsAndChangesAndDeletesThem) {
  TFormHBGuestHistory w(customer);
  EXPECT_EQ(w.windowTitle(), " 운행이력 ( 홍길동 )");
  QTableView* grid = w.grid()->view();
  ASSERT_EQ(grid->model()->columnCount(), 16);
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->index(1, 2).data().toString().trimmed(), "대전");
  EXPECT_EQ(grid->model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("운행요금"));
  EXPECT_EQ(grid->model()->index(1, 10).data().toString().trimmed(), "50,000") << "an amount shows its separators";
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 2") << "the latest run is current";

  onNextModal([](QWidget* dialog) {
    auto* rep = static_cast<TFormHBGuestHistoryRep*>(dialog);
    EXPECT_EQ(rep->windowTitle(), " 운행내역");
    EXPECT_EQ(rep->edit("KWH02")->text(), "홍길동");
    EXPECT_TRUE(rep->edit("KWH02")->isReadOnly());
    // With the stored departure of 09:00 this gives the 02:30 expected in KWH09, which nobody
    // types.
    rep->edit("KWH07")->setText("11:30");
    rep->edit("KWH10")->setText("김철수");
    rep->edit("KWH42")->setText("카고");
    QTest::keyClick(rep, Qt::Key_F12);
  });
  QTest::keyClick(grid, Qt::Key_F3);
  xb::Table t;
  OpenHBRunHistoryTable(dir.path(), t, false, false, "KWH.DBF");
  // Goes by record number: the current run, 대전, was the third one appended.
  t.go(3);
  EXPECT_EQ(TrimBlanks(t.getString("KWH02")), "홍길동") << "a corrected run takes the customer's current name";
  EXPECT_EQ(TrimBlanks(t.getString("KWH03")), "본사");
  EXPECT_EQ(TrimBlanks(t.getString("KWH10")), "김철수");
  EXPECT_EQ(TrimBlanks(t.getString("KWH42")), "카고");
  EXPECT_EQ(t.getString("KWH09"), "02:30");
  EXPECT_EQ(t.getInt("KWH11"), 50000);

  // The answer to the delete question has to be in place before F4, which asks it at once.
  answerYes = true;
  QTest::keyClick(grid, Qt::Key_F4);
  EXPECT_EQ(grid->model()->rowCount(), 1);
  t.go(2);
  EXPECT_FALSE(t.isDeleted()) << "another customer's run stays";
  ASSERT_EQ(messages.size(), 1u);
  // rfind from position 0 can match only at the start, so this tests the beginning of the message.
  EXPECT_EQ(messages.back().rfind("출 발 지 : 대전", 0), 0u) << "the question names the run's route";
  // The first of these deletes the last remaining run after its own question; the second finds an
  // empty list and only reports it, which makes three messages.
  QTest::keyClick(grid, Qt::Key_F4);
  QTest::keyClick(grid, Qt::Key_F4);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages.back(), dispatch::kNoRunToDelete);
}

TEST_F(GuestHistoryWindows, PrintOfAMonthGivesTheListBack) {
  fs::create_directories(dir / "sys");
  fs::copy_file(SourceTree() / "data/sys/HBPRT#C1.TXT", dir / "sys/HBPRT#C1.TXT");
  // Stands in for the print setup dialog and sends the print to the preview file that is read
  // below.
  const PrintSetupDialog previous = SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
    p.Target = "SCR";
    p.RangeChoice = "처음부터";
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
  });
  TFormHBGuestHistory w(customer);
  QTableView* grid = w.grid()->view();
  onNextModal([](QWidget* dialog) {
    auto* scope = static_cast<TFormQMScope92*>(dialog);
    scope->radioMonth()->setChecked(true);
    scope->editMonth()->setText("2024.05");
    QTest::keyClick(scope, Qt::Key_F12);
  });
  QTest::keyClick(grid, Qt::Key_F7);
  // Put back before the checks, because a failing ASSERT leaves the test and the replacement would
  // stay for later tests.
  SetPrintSetupDialog(previous);
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 2");
  preview::Reader reader;
  ASSERT_TRUE(reader.open(preview::OutputFilePath()));
  std::string all;
  for (int n = 1; n <= reader.pages(); ++n)
    for (auto& line : reader.pageLines(n)) all += line + "\n";
  EXPECT_NE(all.find("대전"), std::string::npos);
  // The 부산 run is also of May 2024, so only the customer can keep it off the print.
  EXPECT_EQ(all.find("부산"), std::string::npos) << all;
}

TEST_F(GuestHistoryWindows, LayoutSettingStoresCform) {
  dispatch::WritePrintForm("9", customers::kGuestFormKey);
  TFormHBGuestHistorySet set;
  EXPECT_EQ(set.windowTitle(), " 환경설정");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(set.option(i)->isChecked()) << "an unknown value ticks none";
  // Options count from 0 and the stored values from 1: option 1 is stored as "2".
  set.option(1)->setChecked(true);
  set.save();
  EXPECT_EQ(dispatch::ReadPrintForm(customers::kGuestFormKey), "2");
  // Without a key another setting is read, and saving the guest form leaves it alone.
  EXPECT_EQ(dispatch::ReadPrintForm(), "1");
}

}  // namespace
