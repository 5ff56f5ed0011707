// The board's road after an order is taken, from its keys: F5 assigns a driver through the picker, F8
// records the arrival and, with its box ticked, takes the order off the board, F11 removes orders, and the
// empty board answers each key with its message.
#include "base/handover.h"
#include "dispatch/ui/uHBDay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/ini.h"
#include "base/layout.h"
#include "base/paths.h"
#include "base/openers.h"
#include "base/text.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "dispatch/Assignment.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDayBDCall.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "dispatch/ui/uHBDriverTable.h"
#include "support/CustomerBuilder.h"
#include "support/BoardRowBuilder.h"
#include "support/DataFolder.h"
#include "support/DriverBuilder.h"
#include "support/Modal.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "support/TypeText.h"

namespace {

TxEdit* edit(QWidget* w, const char* name) {
  auto* e = w->findChild<TxEdit*>(QString::fromLatin1(name));
  EXPECT_TRUE(e) << name;
  return e;
}

// A data folder on 15 May 2024, 13:50, with driver 김철수 and one order of customer 1 departing at 14:00.
class BoardAssignmentTest : public ::testing::Test {
protected:
  void SetUp() override {
    dispatch::registerTables();
    InstallDriverPicker();
    MakeDataFolder(dir.path());
    xb::Table kwm, kwn, kwd, kwh;
    OpenHBCustomerTable(dir.path(), kwm, true);
    CustomerBuilder("1").name("한빛상사").mobile("010-9876-5432").appendTo(kwm);
    kwm.commit();
    OpenHBDriverTable(dir.path(), kwn, true);
    DriverBuilder("1", "김철수").mobile("010-1234-5678").addTo(kwn);
    OpenHBOrderBoardTable(dir.path(), kwd, true, false, "KWD.DBF");
    OpenHBRunHistoryTable(dir.path(), kwh, true, false, "KWH.DBF");
    // The board row and its run carry the same values.
    BoardRowBuilder("240515-0001")
        .customer("1")
        .name("한빛상사")
        .departs("2024.05.15", "14:00")
        .mobile("010-9876-5432")
        .fare(50000)
        .addTo(kwd);
    const std::pair<const char*, std::string> values[] = {
        {"KWH00", "240515-0001"}, {"KWH01", dispatch::RightAlignNumber("1")}, {"KWH02", "한빛상사"},
        {"KWH04", "2024.05.15"},  {"KWH05", "14:00"},                         {"KWH12", "010-9876-5432"}};
    kwh.append();
    for (const auto& [field, value] : values) kwh.setString(field, value);
    kwh.setInt("KWH11", 50000);
    kwh.post();
    kwh.commit();
  }

  // The board on screen, active, with the keys going to its grid.
  void show(TFormHBDay& b) {
    b.show();
    QApplication::setActiveWindow(&b);
    b.grid()->setFocus();
  }
  void press(TFormHBDay& board, int key) { QTest::keyClick(board.grid(), static_cast<Qt::Key>(key)); }
  // The order's run as stored now.
  xb::Table& run(const char* orderNo = "240515-0001") {
    if (kwh.isOpen()) kwh.close();
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    kwh.setIndexOrder("KWH00");
    EXPECT_TRUE(kwh.seek(orderNo)) << orderNo;
    return kwh;
  }

  // F5 on the current order: "김철" typed, the picker chooses 김철수, 40,000 planned, F12.
  void assignKimCheolsu(TFormHBDay& board) {
    onNextModal([](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 기사님 지정"));
      TxEdit* name = edit(dialog, "EditKWD10");
      onNextModal([](QWidget* w) {
        auto* picker = static_cast<TFormHBDriverTable*>(w);
        EXPECT_EQ(picker->searchBox()->text().trimmed(), QStringLiteral("김철"));
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        QTest::keyClick(picker->grid()->view(), Qt::Key_Return);
      });
      name->setFocus();
      type(name, QStringLiteral("김철"));
      QTest::keyClick(name, Qt::Key_Return);
      EXPECT_EQ(name->text().trimmed(), QStringLiteral("김철수"));
      EXPECT_EQ(edit(dialog, "EditKWD18")->text().trimmed(), QStringLiteral("010-1234-5678"));
      TxEdit* planned = edit(dialog, "EditKWD14");
      planned->setFocus();
      planned->selectAll();
      type(planned, QStringLiteral("40000"));
      QTest::keyClick(planned, Qt::Key_F12);
    });
    press(board, Qt::Key_F5);
  }
  // F8 on the current order: arrival 15:30, 50,000 paid, the box that takes it off the board ticked (or not, as
  // the setting has it).
  void arriveAndLeave(TFormHBDay& board, bool offTheBoard = true) {
    onNextModal([offTheBoard](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 도착완료"));
      QApplication::setActiveWindow(dialog);
      TxEdit* arrival = edit(dialog, "EditKWD07");
      EXPECT_EQ(arrival->text(), QStringLiteral("13:50"));
      EXPECT_EQ(dialog->findChild<QCheckBox*>(QStringLiteral("CheckBoxAuto"))->isChecked(), offTheBoard);
      arrival->setFocus();
      arrival->selectAll();
      type(arrival, QStringLiteral("1530"));
      TxEdit* paid = edit(dialog, "EditKWD17");
      paid->setFocus();
      EXPECT_EQ(edit(dialog, "EditKWD09")->text(), QStringLiteral("01:30"));
      paid->selectAll();
      type(paid, QStringLiteral("50000"));
      QTest::keyClick(paid, Qt::Key_F12);
    });
    press(board, Qt::Key_F8);
  }
  // The run after the road: the driver, the amounts, the arrival, and the driver's day totals.
  void expectRoadDone(const char* orderNo) {
    run(orderNo);
    EXPECT_EQ(TrimBlanks(kwh.getString("KWH10")), "김철수");
    EXPECT_EQ(kwh.getInt("KWH14"), 40000);
    EXPECT_EQ(kwh.getString("KWH07"), "15:30");
    EXPECT_EQ(kwh.getString("KWH09"), "01:30");
    EXPECT_EQ(kwh.getInt("KWH17"), 50000);
    EXPECT_EQ(kwh.getString("KWH19"), "완료");
    EXPECT_EQ(kwh.getString("KWH77"), "2024.05.15");
    xb::Table kwn;
    OpenHBDriverTable(dir.path(), kwn, false);
    kwn.first();
    EXPECT_EQ(kwn.getInt("KWN11"), 1);
    EXPECT_EQ(kwn.getInt("KWN12"), 50000);
    EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), "대기");
  }

  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  FixedClock clock{clock_::fromCivil(2024, 5, 15, 13, 50, 0)};
  MessageBoxRecorder boxes;
  xb::Table kwh;
};

}  // namespace

TEST_F(BoardAssignmentTest, AssignArriveAndLeaveTheBoardFromTheKeys) {
  WriteStringIni("HBDayBDEnd", "Auto", "Y");
  TFormHBDay board;
  show(board);
  ASSERT_EQ(board.rowCount(), 1);
  assignKimCheolsu(board);
  EXPECT_EQ(board.detail().driver, "김철수");
  EXPECT_EQ(board.detail().driverMobile, "010-1234-5678");
  EXPECT_TRUE(boxes.shown.empty()) << "no SMS was asked for";
  arriveAndLeave(board);
  EXPECT_EQ(board.rowCount(), 0);
  expectRoadDone("240515-0001");
}

// F5 with the driver's SMS asked for: the text handed to the SMS form carries the fare as the driver reads it,
// formatted without the blanks that align it.
TEST_F(BoardAssignmentTest, TheDriversSmsAfterAnAssignmentCarriesTheFareWithoutBlanks) {
  ini::writeString(paths::logFile("KWTYPE.INI"), "SET", "KWS_BMessageOK", "Y");
  WriteStringIni("HBDayBDMan", "KWD18", "Y");
  std::vector<TxSMS> sent;
  const Installed<handover::SmsForm> gateway(handover::install<handover::SmsForm>, [&](const TxSMS& r) {
    sent.push_back(r);
    return true;
  });
  TFormHBDay board;
  show(board);
  assignKimCheolsu(board);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].recipient1.phone, "010-1234-5678");
  EXPECT_EQ(sent[0].recipient1.text, "◇05.15-14:00-▷-◇/[[50,000]]");
}

// F4 on an order the operator assigned, or assigned and saw arrive, from the keys: the driver is waiting again
// with no last run, and an arrival's run and amount have left the driver's day figures and the customer's.
TEST_F(BoardAssignmentTest, ACancelFromTheKeysFreesTheDriverAndTakesTheRunBack) {
  WriteStringIni("HBDayBDEnd", "Auto", "N");
  boxes.answerYes = true;
  for (const bool arrived : {false, true}) {
    SCOPED_TRACE(arrived ? "arrived" : "assigned");
    if (!arrived) {
      TFormHBDay board;
      show(board);
      assignKimCheolsu(board);
      press(board, Qt::Key_F4);
      EXPECT_EQ(board.rowCount(), 0);
    } else {
      {
        xb::Table kwd;
        OpenHBOrderBoardTable(dir.path(), kwd, true);
        BoardRowBuilder("240515-0002").customer("1").name("한빛상사").departs("2024.05.15", "14:00").fare(50000).addTo(kwd);
        kwh.close();
        OpenHBRunHistoryTable(dir.path(), kwh, false);
        kwh.append();
        kwh.setString("KWH00", "240515-0002");
        kwh.setString("KWH01", dispatch::RightAlignNumber("1"));
        kwh.setString("KWH04", "2024.05.15");
        kwh.setString("KWH05", "14:00");
        kwh.post();
        kwh.commit();
      }
      TFormHBDay board;
      show(board);
      ASSERT_EQ(board.rowCount(), 1);
      assignKimCheolsu(board);
      arriveAndLeave(board, false);
      ASSERT_EQ(board.rowCount(), 1);
      xb::Table kwn;
      OpenHBDriverTable(dir.path(), kwn, false);
      kwn.first();
      ASSERT_EQ(kwn.getInt("KWN11"), 1);
      ASSERT_EQ(kwn.getInt("KWN12"), 50000);
      press(board, Qt::Key_F4);
      EXPECT_EQ(board.rowCount(), 0);
    }
    EXPECT_EQ(boxes.shown.back(), dispatch::kAskCancel);
    xb::Table kwn, kwm;
    OpenHBDriverTable(dir.path(), kwn, false);
    kwn.first();
    EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), "대기");
    EXPECT_EQ(TrimBlanks(kwn.getString("KWN21")), "");
    EXPECT_EQ(kwn.getInt("KWN11"), 0);
    EXPECT_EQ(kwn.getInt("KWN12"), 0);
    OpenHBCustomerTable(dir.path(), kwm, false);
    kwm.first();
    EXPECT_EQ(kwm.getInt("KWS07"), 0);
    EXPECT_EQ(kwm.getInt("KWS08"), 0);
  }
}

// F5, the driver picked from the name box with Enter: the planned payment shows 0 with the cursor behind it,
// and the figure typed there is the payment, not ten times it.
TEST_F(BoardAssignmentTest, APlannedPaymentTypedOverItsZeroIsTheFigureTyped) {
  TFormHBDay board;
  show(board);
  onNextModal([](QWidget* dialog) {
    TxEdit* name = edit(dialog, "EditKWD10");
    onNextModal([](QWidget* w) {
      auto* picker = static_cast<TFormHBDriverTable*>(w);
      QTest::keyClick(picker->searchBox(), Qt::Key_Return);
      QTest::keyClick(picker->grid()->view(), Qt::Key_Return);
    });
    name->setFocus();
    type(name, QStringLiteral("김철"));
    QTest::keyClick(name, Qt::Key_Return);
    TxEdit* planned = edit(dialog, "EditKWD14");
    EXPECT_EQ(planned->text().trimmed(), QStringLiteral("0"));
    planned->setFocus();
    planned->deselect();
    planned->end(false);
    type(planned, QStringLiteral("100000"));
    EXPECT_EQ(planned->text().trimmed(), QStringLiteral("100000"));
    QTest::keyClick(planned, Qt::Key_F12);
  });
  press(board, Qt::Key_F5);
  EXPECT_EQ(run().getInt("KWH14"), 100000);
  xb::Table kwd;
  OpenHBOrderBoardTable(dir.path(), kwd, false);
  kwd.first();
  EXPECT_EQ(kwd.getInt("KWD14"), 100000);
}

// The whole road from the keys: Space takes a new customer's order through the lookup and the order form,
// F5 assigns it, and F8 records the arrival and takes it off the board; the other order stays.
TEST_F(BoardAssignmentTest, TheWholeRoadFromSpaceToOffTheBoard) {
  WriteStringIni("HBDayBDEnd", "Auto", "Y");
  TFormHBDay board;
  show(board);
  onNextModal([](QWidget* lookup) {
    TxEdit* search = edit(lookup, "EditSearch");
    search->selectAll();
    type(search, QStringLiteral("010-5555-6666"));
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(search, Qt::Key_F2);
  });
  QTest::keyClick(board.grid(), Qt::Key_Space);
  TFormHBDayMenu* form = order_forms::find(QStringLiteral("DayFormNew"));
  ASSERT_TRUE(form);
  QApplication::setActiveWindow(form);
  for (const auto& [name, value] : {std::pair{"EditQMM01", "김신규"}, std::pair{"EditKWD05", "1400"},
                                    std::pair{"EditKWD06", "서울"}, std::pair{"EditKWD08", "대전"},
                                    std::pair{"EditKWD36", "50000"}}) {
    TxEdit* e = edit(form, name);
    e->setFocus();
    e->selectAll();
    type(e, QString::fromUtf8(value));
  }
  QTest::keyClick(edit(form, "EditKWD36"), Qt::Key_F12);
  ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::setActiveWindow(&board);
  board.grid()->setFocus();
  ASSERT_EQ(board.rowCount(), 2);
  ASSERT_EQ(board.detail().name, "김신규");

  assignKimCheolsu(board);
  arriveAndLeave(board);
  ASSERT_EQ(board.rowCount(), 1);
  EXPECT_EQ(board.detail().name, "한빛상사");
  expectRoadDone("240515-0002");
  EXPECT_EQ(kwh.getString("KWH05"), "14:00");
  EXPECT_EQ(kwh.getInt("KWH11"), 50000);
  xb::Table kwm;
  OpenHBCustomerTable(dir.path(), kwm, false);
  kwm.setIndexOrder("QMM05");
  ASSERT_TRUE(kwm.seek(dispatch::RightAlignNumber("2")));
  EXPECT_EQ(TrimBlanks(kwm.getString("QMM01")), "김신규");
  EXPECT_EQ(kwm.getString("KWS06"), "2024.05.15");
  EXPECT_EQ(kwm.getInt("KWS07"), 1);
  EXPECT_EQ(kwm.getInt("KWS08"), 50000);
}

TEST_F(BoardAssignmentTest, AnAssignmentAskingForSmsHandsItOver) {
  WriteStringIni("HBDayBDMan", "KWD18", "Y");
  WriteStringIni("HBDayBDMan", "KWD12", "Y");
  std::vector<TxSMS> sent;
  const handover::SmsForm previous = handover::install<handover::SmsForm>([&](const TxSMS& r) {
    sent.push_back(r);
    return true;
  });
  TFormHBDay board;
  show(board);
  onNextModal([](QWidget* dialog) {
    edit(dialog, "EditKWD10")->setText(QStringLiteral("김철수"));
    edit(dialog, "EditKWD18")->setText(QStringLiteral("010-1234-5678"));
    QTest::keyClick(edit(dialog, "EditKWD14"), Qt::Key_F12);
  });
  press(board, Qt::Key_F5);
  handover::install<handover::SmsForm>(previous);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].recipient1.phone, "010-1234-5678");
  EXPECT_EQ(sent[0].recipient2.phone, "010-9876-5432");
  EXPECT_EQ(ReadStringIni("HBDayBDMan", "KWD18", "N"), "Y");
}

TEST_F(BoardAssignmentTest, CancelledDialogsWriteNothing) {
  TFormHBDay board;
  show(board);
  for (int key : {Qt::Key_F5, Qt::Key_F8, Qt::Key_F11}) {
    onNextModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    press(board, key);
  }
  EXPECT_EQ(board.rowCount(), 1);
  run();
  EXPECT_TRUE(TrimBlanks(kwh.getString("KWH10")).empty());
  EXPECT_TRUE(TrimBlanks(kwh.getString("KWH07")).empty());
}

TEST_F(BoardAssignmentTest, RemovalOfTheCurrentOrderAndOfARange) {
  TFormHBDay board;
  show(board);
  onNextModal([](QWidget* dialog) {
    EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->isChecked());
    EXPECT_EQ(edit(dialog, "EditFrom2")->text(), QStringLiteral("0000.00.00"));
    EXPECT_EQ(edit(dialog, "EditTo3")->text(), QStringLiteral("2024.05.14"));
    // Yesterday is the default end: today's order stays.
    dialog->findChild<QRadioButton*>(QStringLiteral("RadioButton3"))->setChecked(true);
    QTest::keyClick(dialog, Qt::Key_F12);
  });
  press(board, Qt::Key_F11);
  EXPECT_EQ(board.rowCount(), 1);

  onNextModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_F12); });
  press(board, Qt::Key_F11);
  EXPECT_EQ(board.rowCount(), 0);
  EXPECT_EQ(TrimBlanks(run().getString("KWH00")), "240515-0001") << "the run stays";
}

TEST_F(BoardAssignmentTest, AnEmptyBoardAnswersEachKeyWithItsMessage) {
  {
    xb::Table kwd;
    OpenHBOrderBoardTable(dir.path(), kwd, true);
    kwd.first();
    dispatch::TakeOffBoard(kwd);
  }
  TFormHBDay board;
  show(board);
  press(board, Qt::Key_F5);
  press(board, Qt::Key_F8);
  press(board, Qt::Key_F11);
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{dispatch::kNothingToAssign, dispatch::kNothingToArrive,
                                                   dispatch::kNothingToTakeOff}));
}

// The driver SMS dialog hands over what its buttons promise: one driver, or the rows of its own driver data
// set that the filter lets through, never a driver on leave.
TEST_F(BoardAssignmentTest, DriverMessagesGoToOneDriverOrTheDriversNotOnLeave) {
  {
    xb::Table kwn;
    OpenHBDriverTable(dir.path(), kwn, true);
    for (const char* name : {"이휴가", "박민수"})
      DriverBuilder(std::to_string(kwn.count() + 1), name)
          .garage("수원")
          .status(std::string(name) == "이휴가" ? "휴가" : "")
          .addTo(kwn);
  }
  std::vector<std::vector<std::string>> sent;
  const handover::SmsForm previous = handover::install<handover::SmsForm>([&](const TxSMS& r) {
    std::vector<std::string> names;
    if (r.mode == "P") names.push_back(r.recipient1.name + " " + r.recipient1.phone);
    for (xb::Table* t = r.dataSet; t && !t->eof(); t->next()) names.push_back(TrimBlanks(t->getString(r.nameField)));
    sent.push_back(names);
    return true;
  });
  TFormHBDayBDCall dialog({"김철수", "010-1234-5678", "수원", "", "", "운행"});
  auto click = [&](const char* name) { dialog.findChild<QPushButton*>(QString::fromLatin1(name))->click(); };
  click("ButtonSendOne");
  click("ButtonSendAll");
  click("ButtonSendGroup");
  dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxKWN04"))->setChecked(true);
  click("ButtonSendGroup");
  edit(&dialog, "EditKWD18")->setText({});
  click("ButtonSendOne");
  handover::install<handover::SmsForm>(previous);
  const std::vector<std::string> everyone{"김철수", "박민수"};
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], std::vector<std::string>{"김철수 010-1234-5678"});
  EXPECT_EQ(sent[1], everyone);
  EXPECT_EQ(sent[2], everyone);
  EXPECT_EQ(sent[3], std::vector<std::string>{"박민수"});
  EXPECT_EQ(boxes.shown, std::vector<std::string>{dispatch::kNoDriverMobile});
}

TEST_F(BoardAssignmentTest, ABlankDriverOpensThePickerAtOnceWhenAsked) {
  WriteStringIni("HBDayBDMan", "KWD10", "Y");
  TFormHBDay board;
  show(board);
  QString chosen;
  onNextModal([&](QWidget* dialog) {
    onNextModal([](QWidget* picker) {
      EXPECT_EQ(picker->objectName(), QStringLiteral("FormHBDriverTable"));
      QTest::keyClick(static_cast<TFormHBDriverTable*>(picker)->grid()->view(), Qt::Key_Return);
    });
    // The picker is started from the dialog's queue once the dialog is up.
    QCoreApplication::processEvents();
    chosen = edit(dialog, "EditKWD10")->text().trimmed();
  });
  press(board, Qt::Key_F5);
  EXPECT_EQ(chosen, QStringLiteral("김철수"));
}

// Another workstation, on the same data folder with data sets of its own, takes the board's only order off
// while this board still shows it: F5 saved and F4 confirmed here are refused with the order's number, the
// board shows the rows as they now stand, and nothing is written into the removed order.
class BoardLeftElsewhereTest : public BoardAssignmentTest {
protected:
  void takeOffElsewhere(bool close) {
    xb::Table kwm, kwd, kwh, kwn;
    OpenHBCustomerTable(dir.path(), kwm, true);
    OpenHBOrderBoardTable(dir.path(), kwd, true);
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    OpenHBDriverTable(dir.path(), kwn, true);
    kwd.first();
    if (close)
      dispatch::TakeOffBoard(kwd);
    else
      dispatch::CancelOrder(kwd, kwm, kwh, kwn, dispatch::BoardDayWindow(TKWSet{}, clock_::now()));
  }
  void expectRefused(TFormHBDay& board, const char* message, const char* mark) {
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back(), message);
    EXPECT_EQ(board.rowCount(), 0) << "the board shows the rows as they stand";
    xb::Table kwn, kwd;
    OpenHBDriverTable(dir.path(), kwn, false);
    kwn.first();
    EXPECT_TRUE(TrimBlanks(kwn.getString("KWN21")).empty()) << "the driver was marked on the removed order";
    EXPECT_TRUE(TrimBlanks(kwn.getString("KWN10")).empty());
    OpenHBOrderBoardTable(dir.path(), kwd, false);
    kwd.setShowDeleted(true);
    ASSERT_TRUE(kwd.go(1));
    EXPECT_EQ(kwd.getString("KWD01"), mark);
    EXPECT_TRUE(TrimBlanks(kwd.getString("KWD10")).empty());
  }
};

TEST_F(BoardLeftElsewhereTest, F5SavedAfterTheOtherDeskCancelled) {
  TFormHBDay board;
  show(board);
  ASSERT_EQ(board.rowCount(), 1);
  onNextModal([&](QWidget* dialog) {
    TxEdit* name = edit(dialog, "EditKWD10");
    name->setFocus();
    type(name, QStringLiteral("김철수"));
    takeOffElsewhere(false);  // while the operator types
    QTest::keyClick(name, Qt::Key_F12);
  });
  press(board, Qt::Key_F5);
  expectRefused(board,
                "오더(240515-0001)는 다른 컴퓨터에서 접수를 취소하여\r배차판에서 빠진 오더입니다.\r\r기사님을 지정하지 않았습니다.",
                "*접수취소*");
}

TEST_F(BoardLeftElsewhereTest, F4ConfirmedAfterTheOtherDeskClosedTheArrivedOrder) {
  TFormHBDay board;
  show(board);
  ASSERT_EQ(board.rowCount(), 1);
  {
    xb::Table kwm;
    OpenHBCustomerTable(dir.path(), kwm, true);
    kwm.first();
    kwm.edit();
    kwm.setInt("KWS07", 3);
    kwm.setInt("KWS08", 325000);
    kwm.post();
    kwm.commit();
  }
  run();
  kwh.edit();
  kwh.setString("KWH07", "15:30");
  kwh.setInt("KWH17", 70000);
  kwh.post();
  kwh.commit();
  // The other desk takes the order off while this one's question is open; the operator answers yes.
  Installed<message_box::Handlers> asking(
      message_box::install, message_box::Handlers{[this](const std::string& text) { boxes.shown.push_back(text); },
                                                  [this](const std::string& question) {
                                                    boxes.shown.push_back(question);
                                                    takeOffElsewhere(true);
                                                    return true;
                                                  }});
  press(board, Qt::Key_F4);
  expectRefused(board,
                "오더(240515-0001)는 다른 컴퓨터에서 마감하여\r배차판에서 빠진 오더입니다.\r\r접수취소를 하지 않았습니다.",
                "*자료마감*");
  EXPECT_EQ(run().getString("KWH07"), "15:30") << "the finished run stays in the history";
  xb::Table kwm;
  OpenHBCustomerTable(dir.path(), kwm, false);
  kwm.first();
  EXPECT_EQ(kwm.getInt("KWS07"), 3);
  EXPECT_EQ(kwm.getInt("KWS08"), 325000);
}
