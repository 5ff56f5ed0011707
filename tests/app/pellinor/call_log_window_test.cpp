// The call-log window on a data folder that another workstation shares: the newest calls at the start,
// the poll that shows other workstations' calls and the order form's link, the copy, the buttons and keys
// on the current row, the memo pad, and the auto-close question.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

#include "app/pellinor/uMainPellinor.h"
#include "base/handover.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/sms.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/Application.h"
#include "base/ui/TxEdit.h"
#include "callerid/CallLogRows.h"
#include "callerid/ui/CallLogModel.h"
#include "callerid/ui/uQMCallerBig.h"
#include "callerid/ui/uQMCallerMain.h"
#include "callerid/ui/uQMCallerYN.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "app/pellinor/PellinorFixture.h"
#include "support/Modal.h"

namespace {

class CallLogWindowTest : public PellinorFixture {
protected:
  // A call registered by another workstation: its own data sets on the same data folder.
  callerid::CallLogRow registerElsewhere(const std::string& number, const std::string& dateTime) {
    callerid::CallerService other;
    EXPECT_TRUE(other.start(dir.path()));
    const callerid::CallerOptions options = callerid::LoadCallerOptions();
    callerid::CallRegistrar registrar(other.callLog, other.lookupTables(), other.settings(), options);
    return registrar.registerCall(call(number, dateTime)).row;
  }
  // The notifier messages and SMS requests handed over while the test runs.
  std::vector<TxSMS> sent;
  Installed<handover::SmsForm> sender{handover::install<handover::SmsForm>, [this](const TxSMS& sms) {
                                sent.push_back(sms);
                                return true;
                              }};
};

TEST_F(CallLogWindowTest, ALogOf9500CallsShowsTheNewest9000WithTheNewestCurrent) {
  {
    xb::Table log;
    OpenCallLogTable(dir.path(), log, false);
    for (int k = 1; k <= 9500; ++k) {
      const int m = k - 1;
      log.append();
      log.setString("CIDDATE", "2024.05." + IntToStrPad(1 + m / 1440, 2, '0'));
      log.setString("CIDTIME", IntToStrPad(m / 60 % 24, 2, '0') + ":" + IntToStrPad(m % 60, 2, '0'));
      log.setString("CIDTELE", "call" + std::to_string(k));
      log.setString("CIDDATA", std::to_string(k));
      log.setString("CIDSTAT", k == 9500 ? "S" : "T");
      log.setString("CIDBUFF", k == 501 ? "B" : "");
      log.post();
    }
    log.commit();
  }
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  CallLogModel* m = log->model();
  ASSERT_EQ(m->rowCount(), 9000);
  EXPECT_EQ(m->text(0, 0), QStringLiteral("   1"));
  EXPECT_EQ(m->text(0, 8), QStringLiteral("501"));
  EXPECT_EQ(m->text(0, 1), QStringLiteral("2024.05.01 08:20"));
  EXPECT_EQ(m->text(8999, 8), QStringLiteral("9500"));
  EXPECT_EQ(m->text(8999, 13), QStringLiteral("9500"));
  EXPECT_EQ(log->currentRow(), 8999);
  EXPECT_EQ(log->knownRecordCount(), 9500u);
  // The colours: bands, the yellow cell of a call not taken live, the lime cell of a message.
  auto bg = [m](int r, int c) { return m->index(r, c).data(Qt::BackgroundRole).value<QColor>(); };
  EXPECT_EQ(bg(0, 1), QColor(0xFF, 0xFF, 0x00));
  EXPECT_EQ(bg(8999, 3), QColor(0x00, 0xFF, 0x00));
  EXPECT_EQ(bg(0, 2), QColor(Qt::white));
  EXPECT_EQ(bg(1, 2), QColor(0xEB, 0xEB, 0xEB));
  // The newest call is shown as a row change shows it, in black.
  EXPECT_TRUE(log->memoRight()->toPlainText().startsWith(QStringLiteral(" 문자수신 : ")));
  EXPECT_EQ(log->memoRight()->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_TRUE(errors.empty());
}

TEST_F(CallLogWindowTest, AnotherWorkstationsCallIsOneNewRowAnnouncedOnlyWithCIDSH) {
  setOption("OKCALL", "Y");
  struct Case {
    const char* cidsh;
    const char* number;
    const char* time;
    bool announced;
  };
  for (const Case& c : {Case{"Y", "0311112222", "10:00", true}, Case{"N", "0322223333", "10:05", false}}) {
    SCOPED_TRACE(c.cidsh);
    setOption("CIDSH", c.cidsh);
    TFormMainPellinor w;
    w.show();
    TFormQMCallerMain* log = w.callerMain();
    EXPECT_TRUE(log->networkTimer()->isActive());
    EXPECT_EQ(log->networkTimer()->interval(), 3000);
    const int before = log->model()->rowCount();
    const QString memoBefore = log->memoRight()->toPlainText();
    sent.clear();
    registerElsewhere(c.number, std::string("2024.05.15 ") + c.time);
    log->TimerNetworkTimer();
    ASSERT_EQ(log->model()->rowCount(), before + 1);
    EXPECT_EQ(log->model()->text(before, 8).toStdString(), c.number);
    EXPECT_EQ(log->currentRow(), before);
    EXPECT_EQ(log->memoRight()->toPlainText().contains(QStringLiteral("( %1 )").arg(c.time)), c.announced);
    if (!c.announced) {
      EXPECT_EQ(log->memoRight()->toPlainText(), memoBefore);
    }
    EXPECT_EQ(sent.size(), c.announced ? 1u : 0u);
    // Nothing new at the next poll.
    log->TimerNetworkTimer();
    EXPECT_EQ(log->model()->rowCount(), before + 1);
    EXPECT_FALSE(log->busy());
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(CallLogWindowTest, ACallRegisteredHereIsNotAddedAgainButOneRegisteredJustBeforeElsewhereIs) {
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  registerElsewhere("0311112222", "2024.05.15 09:40");
  log->RegisterIncomingCall(call("0212345678"));
  ASSERT_EQ(log->model()->rowCount(), 1);
  log->TimerNetworkTimer();
  ASSERT_EQ(log->model()->rowCount(), 2);
  EXPECT_EQ(log->model()->text(1, 8), QStringLiteral("0311112222"));
  log->TimerNetworkTimer();
  EXPECT_EQ(log->model()->rowCount(), 2);
}

TEST_F(CallLogWindowTest, AnOrderSavedForTheCurrentCallShowsItsNameAndRouteAtThePoll) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  log->RegisterIncomingCall(call("0298765432"));
  w.SpeedButtonCallerClick();
  ASSERT_EQ(order_forms::all().size(), 1u);
  TFormHBDayMenu* form = order_forms::all()[0];
  form->findChild<TxEdit*>(QStringLiteral("EditQMM01"))->setText(QStringLiteral("이영희"));
  form->findChild<TxEdit*>(QStringLiteral("EditKWD06"))->setText(QStringLiteral("서울"));
  form->findChild<TxEdit*>(QStringLiteral("EditKWD08"))->setText(QStringLiteral("부산"));
  ASSERT_TRUE(form->save()) << (messages.empty() ? "" : messages.front());
  EXPECT_TRUE(log->model()->text(0, 4).isEmpty());
  log->TimerNetworkTimer();
  EXPECT_EQ(log->model()->text(0, 4), QStringLiteral("이영희"));
  EXPECT_EQ(log->model()->text(0, 5), QStringLiteral("서울▷부산"));
  EXPECT_FALSE(log->model()->text(0, 6).isEmpty());
  EXPECT_EQ(log->model()->rowCount(), 1);
}

TEST_F(CallLogWindowTest, ACopyThenACallElsewhereIsAddedOnceWithOneNotifier) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  setOption("OKCALL", "Y");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  log->RegisterIncomingCall(call("01011112222", "2024.05.15 09:00"));
  log->RegisterIncomingCall(call("0211112222", "2024.05.15 09:30"));
  ASSERT_EQ(log->model()->rowCount(), 2);
  log->grid()->setCurrentIndex(log->model()->index(0, 1));
  log->CopyClick();
  // TIMON "N": the copy keeps its call's date and time, sorts after it, and is the current row.
  ASSERT_EQ(log->model()->rowCount(), 3);
  EXPECT_EQ(log->currentRow(), 1);
  EXPECT_EQ(log->model()->text(1, 1), QStringLiteral("2024.05.15 09:00"));
  EXPECT_EQ(log->model()->text(1, 6), QStringLiteral("3"));
  EXPECT_NE(log->model()->text(1, 7), log->model()->text(0, 7));
  EXPECT_TRUE(log->model()->text(1, 12).isEmpty());
  // The caller's order form opened for the copy.
  ASSERT_EQ(order_forms::all().size(), 1u);
  EXPECT_EQ(order_forms::all()[0]->objectName(),
            QStringLiteral("Form") + log->model()->text(1, 7).remove(QLatin1Char('-')));

  sent.clear();
  registerElsewhere("0399998888", "2024.05.15 10:00");
  log->TimerNetworkTimer();
  log->TimerNetworkTimer();
  ASSERT_EQ(log->model()->rowCount(), 4);
  EXPECT_EQ(log->model()->text(3, 8), QStringLiteral("0399998888"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].recipient1.name, "알림이");
  EXPECT_TRUE(errors.empty());
}

TEST_F(CallLogWindowTest, ACopyForADeletedCustomerSaysSoAndAppendsNothing) {
  addCustomer("7", "박영수", "02-777-1234", "010-7777-2222");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  log->RegisterIncomingCall(call("01077772222"));
  ASSERT_EQ(log->model()->text(0, 6), QStringLiteral("7"));
  {
    xb::Table customers;
    OpenHBCustomerTable(dir.path(), customers, false);
    customers.first();
    customers.remove();
    customers.commit();
  }
  log->CopyClick();
  EXPECT_EQ(messages, std::vector<std::string>{"고객번호( 7 )가 존재하지 않아 복사가 안됩니다"});
  EXPECT_EQ(log->model()->rowCount(), 1);
  EXPECT_EQ(w.service().callLog.recordCount(), 1u);
  EXPECT_TRUE(order_forms::all().empty());
}

// The buttons and keys with hand-offs that only record what they are given.
class CallLogActionsTest : public CallLogWindowTest {
protected:
  void start(TFormMainPellinor& w) {
    w.show();
    log = w.callerMain();
    TFormQMCallerMain::HandOffs h = log->handOffs();
    h.openCallerRecord = [this](const std::string& date, const std::string& tele, const std::string& recordNo,
                                const std::string& kind, const std::string& line, const std::string& serial) {
      calls.push_back("record|" + date + "|" + tele + "|" + recordNo + "|" + kind + "|" + line + "|" + serial);
    };
    h.openNewOrder = [this](const std::string& tele, const std::string& line, const std::string& serial) {
      // The poll stays off while an action runs.
      EXPECT_FALSE(log->networkTimer()->isActive());
      calls.push_back("order|" + tele + "|" + line + "|" + serial);
    };
    h.openNewPartner = [this](const std::string& tele, const std::string& line, const std::string& serial) {
      calls.push_back("partner|" + tele + "|" + line + "|" + serial);
    };
    h.openNewConsultation = [this](const std::string& recordNo, const std::string& name, const std::string& tele) {
      calls.push_back("consult|" + recordNo + "|" + name + "|" + tele);
    };
    log->setService(&w.service(), h, w.callerButton());
    log->LoadCallerOptions();
    log->hide();
    log->show();
  }
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(log->grid(), Qt::Key(k), mods); }
  std::string serialOf(int row) const { return log->model()->text(row, 7).toStdString(); }
  TFormQMCallerMain* log = nullptr;
  std::vector<std::string> calls;
};

TEST_F(CallLogActionsTest, WithoutADataRowTheCallButtonsDoNothing) {
  TFormMainPellinor w;
  start(w);
  for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F10, Qt::Key_F11, Qt::Key_Return})
    key(k);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(log->networkTimer()->isActive());
}

TEST_F(CallLogActionsTest, AnUnregisteredCallerGoesToANewRecordAndAKnownOneToTheirRecord) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  setOption("DAYON", "Y");
  TFormMainPellinor w;
  start(w);
  log->RegisterIncomingCall(call("0298765432"));
  const std::string unknown = serialOf(0);
  key(Qt::Key_F5);  // nothing for an unregistered caller
  key(Qt::Key_Return);
  key(Qt::Key_F4);
  key(Qt::Key_F3);
  setOption("COPON", "Y");
  log->LoadCallerOptions();
  key(Qt::Key_Return);
  EXPECT_EQ(calls, (std::vector<std::string>{"order|02  -9876-5432|회선1x1|" + unknown,
                                             "consult|          ||02  -9876-5432",
                                             "partner|02  -9876-5432|회선1x1|" + unknown,
                                             "partner|02  -9876-5432|회선1x1|" + unknown}));
  calls.clear();
  log->RegisterIncomingCall(call("01011112222"));
  const std::string known = serialOf(1);
  key(Qt::Key_Return);
  key(Qt::Key_F2);
  QTest::mouseClick(log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton2Inf")), Qt::LeftButton);
  const std::string record = "record|2024.05.15|010-1111-2222|         3|P|회선1x1|" + known;
  EXPECT_EQ(calls, (std::vector<std::string>{record, "order|||", record}));

  key(Qt::Key_F10);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].mode, "P");
  EXPECT_EQ(sent[0].recipient1.name, "김철수/정보3");
  EXPECT_EQ(sent[0].recipient1.phone, "010-1111-2222");
  EXPECT_TRUE(sent[0].recipient1.text.empty());
  EXPECT_FALSE(sent[0].autoSend);
  EXPECT_FALSE(log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton1Prt"))->isEnabled());
  EXPECT_TRUE(log->networkTimer()->isActive());
}

TEST_F(CallLogActionsTest, WhileACallIsRegisteredRowChangesAndDoubleClicksDoNothing) {
  setOption("OKCALL", "Y");
  TFormMainPellinor w;
  start(w);
  log->RegisterIncomingCall(call("0298765432", "2024.05.15 09:00"));
  const QString shown = log->memoRight()->toPlainText();
  Installed<handover::SmsForm> during(handover::install<handover::SmsForm>, [this](const TxSMS&) {
    EXPECT_TRUE(log->busy());
    log->DblClickCell(0);
    log->RowChanging(0);
    return true;
  });
  log->RegisterIncomingCall(call("0311112222", "2024.05.15 09:30"));
  EXPECT_TRUE(calls.empty());
  EXPECT_NE(log->memoRight()->toPlainText(), shown);
  EXPECT_TRUE(log->memoRight()->toPlainText().contains(QStringLiteral("( 09:30 )")));
  // Afterwards the same row change shows the row again.
  log->RowChanging(0);
  EXPECT_EQ(log->memoRight()->toPlainText(), shown);
}

// Settings, Check and the memo pad's buttons have no function key: from the grid, Tab reaches them and Enter
// or Space presses the one with the focus (Enter there is no double click on the row).
TEST_F(CallLogActionsTest, TabReachesTheButtonsWithoutAKeyAndEnterOrSpacePressesThem) {
  TFormMainPellinor w;
  start(w);
  log->RegisterIncomingCall(call("0298765432"));
  log->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(log));
  log->grid()->setFocus();
  auto focused = [this]() -> QWidget* { return QApplication::focusWidget() ? QApplication::focusWidget() : log; };
  auto tabTo = [&focused](const QString& name) {
    for (int i = 0; i < 40; ++i) {
      QTest::keyClick(focused(), Qt::Key_Tab);
      if (focused()->objectName() == name) return true;
    }
    return false;
  };
  ASSERT_TRUE(tabTo(QStringLiteral("AdvSmoothButton1Set")));
  std::string title;
  onNextModal([&title](QWidget* settings) { title = settings->windowTitle().toStdString(); });
  QTest::keyClick(focused(), Qt::Key_Return);
  EXPECT_EQ(title, " 환경설정");
  EXPECT_TRUE(calls.empty()) << "Enter on a button opened the row";
  // The keyboard goes on in the call log, not in whichever window the window manager picks.
  ASSERT_TRUE(QTest::qWaitForWindowActive(log));
  ASSERT_TRUE(tabTo(QStringLiteral("AdvSmoothButton1Esc")));
  QTest::keyClick(focused(), Qt::Key_Space);
  EXPECT_FALSE(log->isVisible());
}

TEST_F(CallLogActionsTest, CtrlArrowsMoveTheWindowTwoPixels) {
  TFormMainPellinor w;
  start(w);
  const QPoint at = log->pos();
  key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(log->pos(), at - QPoint(0, 2));
  key(Qt::Key_Down, Qt::ControlModifier);
  key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(log->pos(), at + QPoint(0, 2));
  // With Shift it is no window move.
  key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(log->pos(), at + QPoint(0, 2));
}

TEST_F(CallLogWindowTest, TheMemoPadFollowsTheRowsUntilItIsEdited) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  addCustomer("4", "이영희", "02-444-1234", "010-4444-2222");
  std::filesystem::create_directories(dir.path() / "MEMO");
  std::ofstream(dir.path() / "MEMO" / "HBM-3.TXT") << "first\r\nsecond\r\n";
  setOption("MEMON", "Y");
  setOption("MEMGO", "Y");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  log->RegisterIncomingCall(call("01011112222"));
  log->RegisterIncomingCall(call("01044442222"));
  log->RegisterIncomingCall(call("0298765432"));
  QPlainTextEdit* pad = log->memoPad();
  QPushButton* save = log->findChild<QPushButton*>(QStringLiteral("SpeedButtonMemoSave"));
  // Keys before any memo was loaded start nothing.
  QTest::keyClick(pad, Qt::Key_A);
  EXPECT_FALSE(save->isEnabled());

  log->grid()->setCurrentIndex(log->model()->index(0, 1));
  EXPECT_EQ(log->memoName()->text(), QStringLiteral("김철수/정보3"));
  EXPECT_EQ(log->pages()->currentIndex(), 1);
  EXPECT_EQ(pad->toPlainText(), QStringLiteral("\nfirst\nsecond"));
  EXPECT_EQ(pad->textCursor().position(), 0);
  // A row without a record number leaves the memo and its owner.
  log->grid()->setCurrentIndex(log->model()->index(2, 1));
  EXPECT_EQ(log->memoName()->text(), QStringLiteral("김철수/정보3"));

  QTest::keyClicks(pad, "note");
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(pad->palette().color(QPalette::Base), QColor(Qt::white));
  // While it is edited another row neither loads its memo nor takes the pad.
  log->grid()->setCurrentIndex(log->model()->index(1, 1));
  EXPECT_EQ(log->memoName()->text(), QStringLiteral("김철수/정보3"));
  // " 점검" offers to save it first.
  answerYes = true;
  log->CheckClick();
  EXPECT_EQ(messages, std::vector<std::string>{"편집중이던 메모창을 저장하겠습니까 ? "});
  EXPECT_FALSE(save->isEnabled());
  EXPECT_EQ(callerid::LoadCallerMemo(dir.path(), "3", "P"), (std::vector<std::string>{"note", "first", "second"}));
  EXPECT_EQ(log->pages()->currentIndex(), 0);
  // Now the next row change loads its own memo (none yet: only the caret's blank line).
  log->grid()->setCurrentIndex(log->model()->index(0, 1));
  log->grid()->setCurrentIndex(log->model()->index(1, 1));
  EXPECT_EQ(log->memoName()->text(), QStringLiteral("이영희/정보4"));
  EXPECT_EQ(pad->toPlainText(), QString());
  // The pop-up's memo save puts its text into the pad.
  log->SetMemoPadText({"from", "popup"});
  EXPECT_EQ(pad->toPlainText(), QStringLiteral("from\npopup"));
}

// With BIGON a live call from a customer brings up the pop-up with the caller, and a memo saved there
// lands in the call log's memo pad as well as in the customer's memo file.
TEST_F(CallLogWindowTest, ALiveCallShowsThePopUpWhoseMemoSaveFillsTheMemoPad) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  log->RegisterIncomingCall(call("01011112222"));
  EXPECT_EQ(log->callerBig(), nullptr);  // BIGON is off by default

  setOption("BIGON", "Y");
  log->LoadCallerOptions();
  log->RegisterIncomingCall(call("01011112222", "2024.05.15 09:45"));
  TFormQMCallerBig* big = log->callerBig();
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(big->isVisible());
  EXPECT_TRUE(big->memoCID()->toPlainText().contains(QStringLiteral("김철수")));

  QTest::keyClicks(big->memoCall(), "popup note");
  ASSERT_TRUE(big->buttonMemoSave()->isEnabled());
  big->buttonMemoSave()->click();
  EXPECT_TRUE(log->memoPad()->toPlainText().contains(QStringLiteral("popup note")));
  const auto stored = callerid::LoadCallerMemo(dir.path(), "3", "P");
  ASSERT_FALSE(stored.empty());
  EXPECT_NE(stored[0].find("popup note"), std::string::npos);
  big->close();
}

TEST_F(CallLogWindowTest, AutoCloseClosesTheOrderFormAndOpensTheCallersRecord) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  setOption("AUTGO", "Y");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  TFormHBDayMenu* open = order_forms::openForCall("c240515-090000000-00001", {}, "0298765432");
  ASSERT_NE(open, nullptr);
  QPointer<TFormHBDayMenu> guard(open);
  EXPECT_GE(CountWorkWindows(), 1);
  bool asked = false;
  onNextModal([&](QWidget* dialog) {
    asked = true;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 자동닫기-확인"));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(log->callerYN()->memo()->toPlainText().startsWith(QStringLiteral(" 수신번호 : 010-1111-2222")));
    QTest::keyClick(dialog, Qt::Key_Y);
  });
  log->RegisterIncomingCall(call("01011112222"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(guard.isNull());
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(log->isVisible());
  ASSERT_EQ(order_forms::all().size(), 1u);
  EXPECT_EQ(order_forms::all()[0]->objectName(),
            QStringLiteral("Form") + log->model()->text(0, 7).remove(QLatin1Char('-')));
  EXPECT_TRUE(errors.empty());
}

TEST_F(CallLogWindowTest, AutoCloseAnsweredNoLeavesTheWindowsAndAnUnknownCallerAsksNothing) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  setOption("AUTGO", "Y");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  TFormHBDayMenu* open = order_forms::openForCall("c240515-090000000-00001", {}, "0298765432");
  QPointer<TFormHBDayMenu> guard(open);
  // The question takes the keys: the operator's N goes to whatever has the focus, which is the question's.
  bool focused = false;
  onNextModal([&](QWidget* dialog) {
    // A wait that runs out is what `focused` records.
    static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, 1000));
    focused = QApplication::activeWindow() == dialog && QApplication::focusWidget() &&
              QApplication::focusWidget()->window() == dialog;
    QTest::keyClick(focused ? QApplication::focusWidget() : dialog, Qt::Key_N);
  });
  log->RegisterIncomingCall(call("01011112222"));
  EXPECT_TRUE(focused) << "the question opened without the keyboard focus";
  EXPECT_FALSE(guard.isNull());
  // An unregistered caller has no description: no question (a modal would fail the test's wait).
  log->RegisterIncomingCall(call("0298765432"));
  EXPECT_EQ(order_forms::all().size(), 1u);
  // With no work window shown (those made at start stay hidden) a known caller asks nothing either.
  open->close();
  QApplication::processEvents();
  log->RegisterIncomingCall(call("01011112222", "2024.05.15 09:50"));
  EXPECT_EQ(CountWorkWindows(), 0);
}

}  // namespace
