// The customer ledger as the operator meets it: customers marked by Space shown "선택" and the only ones
// that the list print and the group SMS see, F12 clearing the marks, the condition dialog's expression
// and its stored boxes, the registration-date restriction, and F7 refused while the register is in use.
#include "customers/ui/uHBGuestRep.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "print/TxDBReport.h"
#include "codec/codec.h"
#include "base/handover.h"
#include "base/openers.h"
#include "print/printtemplates.h"
#include "base/sms.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "phrases/ui/uQMTable.h"
#include "dispatch/DispatchTables.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "support/Modal.h"
#include "support/SourceTree.h"

namespace {

class GuestLedgerWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    xb::Table m;
    OpenHBCustomerTable(dir.path(), m, true);
    for (const auto& [number, name, date] : {std::tuple{"1", "홍길동", "2024.01.05"}, {"2", "김철수", "2024.02.01"},
                                             {"3", "홍두깨", "2024.02.20"}, {"4", "이영희", "2024.03.01"}}) {
      m.append();
      m.setString("QMM05", dispatch::RightAlignNumber(number));
      m.setString("QMM01", name);
      m.setString("QMM07", date);
      m.setString("QMM12", std::string("010-1111-000") + number);
      m.post();
    }
    m.commit();
  }
  void TearDown() override { handover::install<handover::CustomerCard>({}); }

  // The column "선택" of every row, top to bottom.
  std::vector<std::string> selectedColumn(TFormHBGuestRep& w) {
    std::vector<std::string> out;
    auto* model = w.grid()->view()->model();
    for (int r = 0; r < model->rowCount(); ++r) out.push_back(model->index(r, 0).data().toString().toStdString());
    return out;
  }
  // Marks the customers at these grid rows by Space.
  void markRows(TFormHBGuestRep& w, std::initializer_list<int> rows) {
    for (int row : rows) {
      w.grid()->goToRow(row);
      QTest::keyClick(w.grid()->view(), Qt::Key_Space);
    }
  }
};

}  // namespace

TEST_F(GuestLedgerWindow, SpaceMarksAndOnlyTheMarkedGoToTheListAndTheGroupSms) {
  TFormHBGuestRep w;
  w.show();
  ASSERT_EQ(w.grid()->view()->model()->rowCount(), 4);
  // The grid is in name order: 김철수, 이영희, 홍길동, 홍두깨.
  markRows(w, {2, 3});
  EXPECT_EQ(w.markCount(), 2);
  EXPECT_EQ(selectedColumn(w), (std::vector<std::string>{"", "", "선택", "선택"}));

  std::vector<std::string> smsNames;
  const handover::SmsForm previous = handover::install<handover::SmsForm>([&](const TxSMS& r) {
    EXPECT_EQ(r.mode, "A");
    for (r.dataSet->first(); !r.dataSet->eof(); r.dataSet->next()) smsNames.push_back(r.dataSet->getString(r.nameField));
    return true;
  });
  w.sendGroupSms();
  handover::install<handover::SmsForm>(previous);
  EXPECT_EQ(smsNames, (std::vector<std::string>{"홍길동", "홍두깨"}));

  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  const auto previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
    p.Target = "TXT";
    p.TextFileName = (dir / "list.txt").string();
  });
  w.printList();
  SetPrintSetupDialog(previousDialog);
  const std::string list = codec::toUtf8(readFile(dir / "list.txt"));
  EXPECT_NE(list.find("홍길동"), std::string::npos);
  EXPECT_NE(list.find("홍두깨"), std::string::npos);
  EXPECT_EQ(list.find("김철수"), std::string::npos);
  // Every customer is back in the grid after the print.
  EXPECT_EQ(w.grid()->view()->model()->rowCount(), 4);

  QTest::keyClick(w.grid()->view(), Qt::Key_F12);
  EXPECT_EQ(w.markCount(), 0);
  EXPECT_EQ(selectedColumn(w), (std::vector<std::string>(4, "")));
  w.close();
}

// The label button waits for a label window; once one is installed it gets exactly the marked customers.
TEST_F(GuestLedgerWindow, MailingLabelsGoToTheInstalledLabelWindowForTheMarkedOnly) {
  {
    TFormHBGuestRep w;
    w.show();
    EXPECT_FALSE(w.keys()->button("ButtonLabel")->isEnabled());
    w.close();
  }
  std::vector<std::string> labelled;
  MailLabelRequest seen;
  const handover::MailLabels previous = handover::install<handover::MailLabels>([&](const MailLabelRequest& r) {
    seen = r;
    r.dataSet->setFilter(r.filter);
    for (r.dataSet->first(); !r.dataSet->eof(); r.dataSet->next()) labelled.push_back(r.dataSet->getString(r.nameField));
    r.dataSet->clearFilter();
  });
  TFormHBGuestRep w;
  w.show();
  markRows(w, {0, 3});
  ASSERT_TRUE(w.keys()->button("ButtonLabel")->isEnabled());
  w.keys()->button("ButtonLabel")->click();
  handover::install<handover::MailLabels>(previous);
  EXPECT_EQ(labelled, (std::vector<std::string>{"김철수", "홍두깨"}));
  EXPECT_EQ(seen.mailFlagField, "QMM39");
  EXPECT_EQ(seen.postCodeField + seen.addressField + seen.detailField, "QMM21QMM22QMM23");
  EXPECT_EQ(seen.numberField, "QMM05");
  w.close();
}

TEST_F(GuestLedgerWindow, ConditionsMarkAndRestrictTheGrid) {
  TFormHBGuestRep w;
  w.show();
  onNextModal([](QWidget* d) {
    auto* dialog = static_cast<TFormHBGuestScope*>(d);
    dialog->check(3)->setChecked(true);  // 고객성명%
    dialog->from(3)->setText(QStringLiteral("홍"));
    dialog->accept();
  });
  QTest::keyClick(w.grid()->view(), Qt::Key_F11);
  EXPECT_EQ(w.grid()->view()->model()->rowCount(), 2);
  EXPECT_EQ(selectedColumn(w), (std::vector<std::string>{"선택", "선택"}));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "전체 4개중에\r\r2개의 자료가 선택되었습니다.\r");
  // The boxes come back as they were left.
  TFormHBGuestScope again;
  EXPECT_TRUE(again.check(3)->isChecked());
  EXPECT_EQ(again.from(3)->text(), QStringLiteral("홍"));
  QTest::keyClick(w.grid()->view(), Qt::Key_F12);
  EXPECT_EQ(w.grid()->view()->model()->rowCount(), 4);
  w.close();
}

// The condition boxes take their masks; Enter in an empty class box asks the class list, and the customer
// numbers are trimmed while typed and right-aligned when a number-like box is left.
TEST_F(GuestLedgerWindow, ConditionBoxesMaskAskTheClassListAndAlignNumbers) {
  TFormHBGuestScope dialog;
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  const struct {
    int row;
    const char* format;
  } masks[] = {{1, "####.##.##"}, {2, "####.##.##"}, {8, "999-999"}, {11, "99,999,999"}, {12, "99,999,999"}};
  for (const auto& m : masks) {
    EXPECT_EQ(dialog.from(m.row)->textFormat(), QString::fromLatin1(m.format)) << m.row;
    EXPECT_EQ(dialog.to(m.row)->textFormat(), QString::fromLatin1(m.format)) << m.row;
  }

  bool asked = false;
  onNextModal([&](QWidget* d) {
    asked = qobject_cast<TFormQMTable*>(d) != nullptr;
    static_cast<QDialog*>(d)->reject();
  });
  dialog.from(6)->setFocus();
  QTest::keyClick(dialog.from(6), Qt::Key_Return);
  EXPECT_TRUE(asked);

  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.from(0)->setFocus();
  QTest::keyClicks(dialog.from(0), QStringLiteral("7"));
  dialog.to(0)->setText(QStringLiteral("12"));
  dialog.from(11)->setFocus();
  QApplication::processEvents();
  dialog.from(7)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(dialog.from(0)->text(), QStringLiteral("         7"));
  EXPECT_EQ(dialog.to(0)->text(), QStringLiteral("        12"));
  dialog.from(0)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(dialog.from(0)->text(), QStringLiteral("7"));
  dialog.reject();
}

TEST_F(GuestLedgerWindow, RegistrationMonthRestrictsAndNamesItInTheTitle) {
  TFormHBGuestRep w;
  w.show();
  w.restrictByDate({customers::DatePeriodKind::Month, "2024.02", ""});
  EXPECT_EQ(w.grid()->view()->model()->rowCount(), 2);
  EXPECT_EQ(w.title()->text(), QStringLiteral(" ( 월별: 2024.02 )"));
  w.close();
}

TEST_F(GuestLedgerWindow, OpenInRegisterIsRefusedWhileTheRegisterIsInUse) {
  handover::install<handover::CustomerCard>({[] { return true; }, [](const std::string&) { return true; }});
  TFormHBGuestRep w;
  w.show();
  QTest::keyClick(w.grid()->view(), Qt::Key_F7);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], handover::kCustomerRegisterBusyForLedger);
  w.close();
}
