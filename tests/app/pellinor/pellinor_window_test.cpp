// Pellinor's main window and call-log window on a fresh data folder: the start and its version check, a
// call registered and shown, the hand-off to the order form and the driver register, registrations that
// arrive during one another, and a failed append.
#include "app/pellinor/uMainPellinor.h"

#include <QMenu>
#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include "base/handover.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/sms.h"
#include "base/text.h"
#include "base/textwidth.h"
#include "base/ui/Application.h"
#include "base/ui/TxEdit.h"
#include "callerid/ui/CallLogModel.h"
#include "callerid/ui/uDMMake.h"
#include "callerid/ui/uQMCallerMain.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "dispatch/ui/uHBDriver.h"
#include "partners/PartnerCard.h"
#include "partners/ui/uCorpMain.h"
#include "consult/ConsultRecord.h"
#include "consult/ui/uQMFront.h"
#include "app/pellinor/PellinorFixture.h"
#include "support/SkipReason.h"

namespace {

// Drives a real TFormMainPellinor and its child windows the way calls and users do, then reads the
// result back from the grid, the two memos, the main button, the open order forms and the tables.
// Calls enter through RegisterIncomingCall on the call log, or a window is opened directly through
// the main window's Open methods. The fixture's data folder, options and the collected `errors`
// and `messages` are the shared state. Options and rows have to be in place before the window is
// built; an option changed later needs LoadCallerOptions.
class PellinorTest : public PellinorFixture {
protected:
  static QString memo(QPlainTextEdit* m) { return m->toPlainText(); }
};

TEST_F(PellinorTest, StartShowsTheCallLogWithItsGridAndButtons) {
  TFormMainPellinor w;
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 누리반(CID)"));
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w.callerButton()->text(), QStringLiteral("발신자표시"));
  EXPECT_TRUE(w.callerButton()->isEnabled());
  TFormQMCallerMain* log = w.callerMain();
  ASSERT_TRUE(log->isVisible());
  EXPECT_EQ(log->windowTitle(), QStringLiteral(" CID 수신내역"));
  QStringList headings;
  for (int c = 0; c < log->model()->columnCount(); ++c)
    headings << log->model()->headerData(c, Qt::Horizontal).toString();
  // The order matters beyond this test: the others address columns by these positions, counted
  // from 0. So text(0, 8) is 수신번호, 10 is B, 11 is S and 13 is 위치.
  EXPECT_EQ(headings, (QStringList{"순번", "수신일시", "전화번호", "회선", "고객명", "고객주소", "고객번호",
                                   "cid일련번호", "수신번호", "C", "B", "S", "메모", "위치"}));
  EXPECT_EQ(log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton1Esc"))->text(), QStringLiteral("  닫기"));
  EXPECT_EQ(log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton2Esc"))->text(), QStringLiteral(" 닫기"));
  EXPECT_EQ(log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton1"))->text(), QStringLiteral(" 라벨[F11]"));
  // The new-partner hand-off is assigned: New B is on.
  EXPECT_TRUE(log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton1Cop"))->isEnabled());
  EXPECT_EQ(log->size(), QSize(922, 520));
  // Closing the call log merely hides it: the same `log` pointer is used afterwards, and the main
  // window stays open.
  QTest::mouseClick(log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton1Esc")), Qt::LeftButton);
  EXPECT_FALSE(log->isVisible());
  EXPECT_TRUE(w.isVisible());
  // The main button before any call only brings the call log back.
  w.SpeedButtonCallerClick();
  EXPECT_TRUE(log->isVisible());
  EXPECT_TRUE(order_forms::all().empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(PellinorTest, ACallLogOfAnOlderLayoutTurnsTheServiceOff) {
  // A copy of the layout, so that dropping a field below leaves the registered schema whole for
  // the window and for later tests.
  xb::FieldList fields = schema::find("QMCIDT.DBF")->fields;
  std::erase_if(fields, [](const xb::FieldDef& f) { return f.name == "CIDSNUM"; });
  // The index and memo files go with the table, since they belong to the layout being replaced.
  // All this happens before the window is built, because the version is checked at its start.
  for (const char* file : {"QMCIDT.DBF", "QMCIDT.NSX", "QMCIDT.ZOZ"}) std::filesystem::remove(dir.path() / file);
  xb::Table::create((dir.path() / "QMCIDT.DBF").string(), fields);

  TFormMainPellinor w;
  w.show();
  // Comparing the whole vector also proves that the warning comes once, not once for each table.
  EXPECT_EQ(messages, std::vector<std::string>{
                          "프로그램 버전과 데이타베이스 버전이 일치하지 않아 발신자표시 서비스는\r지원되지 않습니다. "
                          "프로그램내에서 열려있는 모든 창을 닫고 { 환경정보-시스템점검 }에서\r정밀검사를 하면 문제가 "
                          "해결됩니다."});
  EXPECT_FALSE(w.callerButton()->isEnabled());
  // The service is switched off as a whole: customers and drivers stay closed too, although the
  // call log alone has the old layout.
  EXPECT_FALSE(w.service().customers.isOpen());
  EXPECT_FALSE(w.service().drivers.isOpen());
  EXPECT_FALSE(w.service().callLog.isOpen());
  // No reception: a call handed over now is not registered.
  w.callerMain()->RegisterIncomingCall(call("0212345678"));
  EXPECT_EQ(w.callerMain()->model()->rowCount(), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PellinorTest, AnUnknownCallIsShownLoggedAndPutOnTheMainButton) {
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  log->RegisterIncomingCall(call("0212345678"));
  // Memo and button show the number with the area code filled up to four characters, \"02
  // -1234-5678\", while grid column 8 keeps the bare digits 0212345678.
  EXPECT_EQ(memo(log->memoRight()),
            QStringLiteral(" 수신번호 : 02  -1234-5678  ( 09:41 )\n\n 등록 안된 곳에서 전화가 걸려왔습니다."));
  EXPECT_TRUE(memo(log->memoLeft()).isEmpty());
  EXPECT_EQ(log->memoRight()->palette().color(QPalette::Text), QColor(Qt::blue));
  ASSERT_EQ(log->model()->rowCount(), 1);
  EXPECT_EQ(log->model()->text(0, 0), QStringLiteral("   1"));
  EXPECT_EQ(log->model()->text(0, 8), QStringLiteral("0212345678"));
  EXPECT_EQ(log->model()->text(0, 13), QStringLiteral("1"));
  EXPECT_EQ(w.callerButton()->text(), QStringLiteral("02  -1234-5678\n"));
  // RegisterIncomingCall has finished its work when it returns, so the busy mark and the wait
  // cursor must both be gone here without any events being run.
  EXPECT_FALSE(log->busy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // A second call moves the first into the other memo and turns the colour.
  log->RegisterIncomingCall(call("01099998888"));
  EXPECT_TRUE(memo(log->memoLeft()).startsWith(QStringLiteral(" 수신번호 : 02  -1234-5678")));
  EXPECT_EQ(log->memoRight()->palette().color(QPalette::Text), QColor(Qt::red));

  // The main button hands the last caller on: an unregistered one to a new order.
  w.SpeedButtonCallerClick();
  ASSERT_EQ(order_forms::all().size(), 1u);
  const std::string serial = log->lastCaller().serial;
  // The form is named after the call's serial without its two hyphens. The second erase counts in
  // the already shortened string: in c240515-094107123-00042 the hyphens stand at 7 and 17, and
  // the latter is at 16 once the first is gone.
  EXPECT_EQ(order_forms::all()[0]->objectName().toStdString(), "Form" + std::string(serial).erase(7, 1).erase(16, 1));
  EXPECT_TRUE(errors.empty());
}

TEST_F(PellinorTest, ALaterEventMarksTheGridRowAndMessagesShowAsSuch) {
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  log->RegisterIncomingCall({0, 0, "q501", "", "0212345678", "2024.05.15 09:41", "KT"});
  // The same q501, number and time as before, with B as the new event: it must update the existing
  // row, not add a second one.
  log->RegisterIncomingCall({0, 0, "q501", "B", "0212345678", "2024.05.15 09:41", "KT"});
  ASSERT_EQ(log->model()->rowCount(), 1);
  EXPECT_EQ(log->model()->text(0, 10), QStringLiteral("B"));
  // The mark is a cell colour in the date column, while the letter itself stands in column 10. For
  // the message below it is the line column that turns green.
  EXPECT_EQ(log->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0x00));

  log->RegisterIncomingSms("KT", "2024.05.15 09:42", "q502", "배차 부탁합니다", "01055556666");
  ASSERT_EQ(log->model()->rowCount(), 2);
  EXPECT_EQ(log->model()->text(1, 11), QStringLiteral("S"));
  EXPECT_EQ(log->model()->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0x00, 0xFF, 0x00));
  EXPECT_TRUE(memo(log->memoRight()).startsWith(QStringLiteral(" 문자수신 : 010-5555-6666  ( 09:42 )")));
  // A message is not a live call: the main button keeps the last call.
  EXPECT_EQ(w.callerButton()->text(), QStringLiteral("02  -1234-5678\n"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(PellinorTest, NarrowLayoutShowsTheNewestCallOnTheLeft) {
  // Set before the window is built, as the layout decides both its size and the memo that takes
  // the newest call. In the wide layout that is the right one, here the left.
  setOption("SCRIS", "2");
  TFormMainPellinor w;
  w.show();
  w.callerMain()->RegisterIncomingCall(call("0212345678"));
  EXPECT_TRUE(memo(w.callerMain()->memoLeft()).startsWith(QStringLiteral(" 수신번호 : 02  -1234-5678")));
  EXPECT_TRUE(memo(w.callerMain()->memoRight()).isEmpty());
  EXPECT_EQ(w.callerMain()->size(), QSize(477, 550));
}

TEST_F(PellinorTest, OneOrderFormPerCallAndANewCallerFindsTheNumberInItsMobileBox) {
  TFormMainPellinor w;
  w.show();
  const std::string serial = "c240515-094107123-00042";
  w.OpenCallerRecord("", "01012345678", "", "P", "회선1x1", serial);
  // The same serial again: the open form is found by its name and reused. OpenNewOrder below meets
  // the same form, so the count stays at 1 on both ways in.
  w.OpenCallerRecord("", "01012345678", "", "P", "회선1x1", serial);
  ASSERT_EQ(order_forms::all().size(), 1u);
  TFormHBDayMenu* form = order_forms::all()[0];
  // The blank in the literal is taken out again by remove(), leaving the serial
  // c240515-094107123-00042 without hyphens after \"Form\".
  EXPECT_EQ(form->objectName(), QStringLiteral("Formc240515094107123000 42").remove(' '));
  EXPECT_EQ(form->findChild<TxEdit*>(QStringLiteral("EditQMM12"))->text().trimmed(), QStringLiteral("010-1234-5678"));
  w.OpenNewOrder("01012345678", "회선1x1", serial);
  EXPECT_EQ(order_forms::all().size(), 1u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PellinorTest, SavingTheCallsOrderMarksItsRow) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  log->RegisterIncomingCall(call("01011112222"));
  // The bare digits 01011112222 have to match the mobile number stored as 010-1111-2222; without
  // that match the order would not belong to customer 3.
  ASSERT_EQ(log->lastCaller().recordNo, "3");
  w.SpeedButtonCallerClick();
  ASSERT_EQ(order_forms::all().size(), 1u);
  TFormHBDayMenu* form = order_forms::all()[0];
  form->findChild<TxEdit*>(QStringLiteral("EditKWD06"))->setText(QStringLiteral("서울"));
  form->findChild<TxEdit*>(QStringLiteral("EditKWD08"))->setText(QStringLiteral("부산"));
  ASSERT_TRUE(form->save()) << (messages.empty() ? "" : messages.front());
  // A second table object reads the file itself, so the checks see what the save wrote and not
  // what the window holds in memory. The log has one row, hence first().
  xb::Table calls;
  OpenCallLogTable(dir.path(), calls, false);
  calls.first();
  EXPECT_EQ(calls.getString("CIDMODE"), "P");
  EXPECT_EQ(TrimBlanks(calls.getString("CIDSERI")), "3");
  // The two places typed into the order form come back in one field, joined by ▷.
  EXPECT_EQ(TrimBlanks(calls.getString("CIDADDR")), "서울▷부산");
}

// A known customer calls, then an unknown number: whether or not the button shows callers, it never offers
// the earlier customer, and clicking it opens an order form only for the caller it shows.
TEST_F(PellinorTest, TheMainButtonHandsOnOnlyTheCurrentCaller) {
  struct Case {
    const char* name;
    const char* topOn;  // option TOPON for the second call
    QString caption;    // the button after the unknown call
  } cases[] = {
      {"callers no longer shown", "N", QStringLiteral("발신자표시")},
      {"callers shown", "Y", QStringLiteral("02  -1234-5678\n")},
  };
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases begin with callers shown, so that the button really carries 김철수 before the second
    // call; otherwise there would be nothing stale to find.
    setOption("TOPON", "Y");
    TFormMainPellinor w;
    w.show();
    TFormQMCallerMain* log = w.callerMain();
    log->RegisterIncomingCall(call("01011112222"));
    ASSERT_EQ(log->lastCaller().recordNo, "3");
    EXPECT_TRUE(w.callerButton()->text().contains(QStringLiteral("김철수"))) << w.callerButton()->text().toStdString();
    setOption("TOPON", c.topOn);
    // Brings the changed TOPON into the window that is already open, before the second call
    // arrives.
    log->LoadCallerOptions();
    log->RegisterIncomingCall(call("0212345678"));
    EXPECT_EQ(w.callerButton()->text(), c.caption);
    EXPECT_TRUE(TrimBlanks(log->lastCaller().recordNo).empty());
    w.SpeedButtonCallerClick();
    if (std::string(c.topOn) == "Y") {
      // The case with N ran first and opened no form, so the one counted here belongs to this
      // click.
      ASSERT_EQ(order_forms::all().size(), 1u);
      EXPECT_EQ(TrimBlanks(order_forms::all()[0]->findChild<TxEdit*>(QStringLiteral("EditQMM01"))->text().toStdString()), "");
    } else {
      EXPECT_TRUE(order_forms::all().empty());
      EXPECT_TRUE(log->isVisible());
    }
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(PellinorTest, DriversGoToTheDriverRegisterAndPartnersToThePartnerCard) {
  addDriver("5", "박기사", "010-3333-4444");
  {
    // This block ends the life of both tables before the window is built and opens the same
    // folder.
    xb::Table t, e;
    OpenPartnerTable(dir.path(), t, true);
    OpenEventLogTable(dir.path(), e, true);
    partners::PartnerCard c = partners::NewPartnerCard(0);
    c[partners::qmc::number] = "7";
    c[partners::qmc::name] = "부산상사";
    c[partners::qmc::sitePhone] = "051-222-3333";
    partners::PartnerTables tables{t, e};
    partners::PartnerSaveRequest r;
    r.newPartner = true;
    r.dataFolder = dir.path();
    ASSERT_EQ(partners::SavePartnerCard(tables, c, r).outcome, partners::PartnerSaveResult::Outcome::Saved);
  }
  TFormMainPellinor w;
  w.show();
  // Record numbers are right-aligned in ten characters, as the tables store them. The fourth
  // argument picks the target: D the driver register, C the partner card, P in the tests above an
  // order form.
  w.OpenCallerRecord("", "01033334444", "         5", "D", "", "c1");
  EXPECT_TRUE(w.driverRegister()->isVisible());
  EXPECT_EQ(TrimBlanks(w.driverRegister()->drivers().getString("KWN01")), "5");
  w.OpenCallerRecord("", "0512223333", "         7", "C", "", "c2");
  TFormCorpMain* card = w.partnerCard();
  ASSERT_TRUE(card->isVisible());
  EXPECT_EQ(card->edit(partners::qmc::name)->text(), "부산상사");
  // The card keeps the serial of the call it was opened for; the next hand-over, c3 below,
  // replaces it on the same card.
  EXPECT_EQ(card->pendingCallSerial(), "c2");
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(order_forms::all().empty());
  // New B: a new partner for the caller.
  w.OpenNewPartner("01055556666", "1", "c3");
  EXPECT_EQ(card->mode(), "입력");
  EXPECT_EQ(card->edit(partners::qmc::contactMobile)->text().toStdString(), FormatPhoneNo("01055556666"));
  EXPECT_EQ(card->pendingCallSerial(), "c3");
  // Set before closing: the card is still in input mode, and a question about leaving it must find
  // its answer ready.
  answerYes = true;
  card->close();
  w.driverRegister()->close();
}

TEST_F(PellinorTest, TheConsultationButtonHandsTheCallerToTheConsultationRegister) {
  // Has to come before the window is built and before the layout is looked up below, since it is
  // what puts QMFRONT.DBF into the schema.
  consult::registerTables();
  // The data folder was made before the register put its table into the layouts, unless an earlier test did.
  if (!std::filesystem::exists(dir.path() / "QMFRONT.DBF"))
    xb::Table::create((dir.path() / "QMFRONT.DBF").string(), schema::find("QMFRONT.DBF")->fields);
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  log->RegisterIncomingCall(call("0212345678"));
  QPushButton* button = log->findChild<QPushButton*>(QStringLiteral("AdvSmoothButton1Fro"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  TFormQMFront* front = w.consultations();
  ASSERT_TRUE(front->isVisible());
  // The click brought the register up with the caller handed over; the number is looked for in the
  // phone box once a new entry has been started.
  front->newConsultation();
  EXPECT_EQ(front->edit(consult::ConsultRecord::kPhone)->text().toStdString(), FormatPhoneNo("0212345678"));
  front->cancelOrClose();
  front->close();
  EXPECT_TRUE(errors.empty());
}

TEST_F(PellinorTest, ThePartnerWordingTitlesThePartnerCard) {
  {
    TFormMainPellinor w;
    EXPECT_EQ(w.partnerCard()->windowTitle(), " 업체 자료관리");
  }
  // The entries are written after the first window is gone, so the second one, built from them,
  // shows the changed word: 업체 becomes 협력사.
  ini::writeString(paths::logFile("CORPMAIN.INI"), "SET", "CCorpMode", "Y");
  ini::writeString(paths::logFile("CORPMAIN.INI"), "SET", "FCorpMode", "협력사");
  TFormMainPellinor w;
  EXPECT_EQ(w.partnerCard()->windowTitle(), " 협력사 자료관리");
}

TEST_F(PellinorTest, ACallArrivingDuringARegistrationIsRegisteredAfterIt) {
  // Turns on the notifier for incoming calls; the hook below uses it to get control in the middle
  // of a registration.
  setOption("OKCALL", "Y");
  TFormMainPellinor w;
  w.show();
  TFormQMCallerMain* log = w.callerMain();
  std::vector<std::pair<std::string, int>> sent;  // notifier text, grid rows when it was sent
  // Declared after `sent` and `log`, which the lambda holds by reference, so it is destroyed
  // before them.
  Installed<handover::SmsForm> sender(handover::install<handover::SmsForm>, [&](const TxSMS& sms) {
    sent.emplace_back(sms.recipient1.text, log->model()->rowCount());
    // The first notifier goes out while the first call is still being registered.
    if (sent.size() == 1) log->RegisterIncomingCall(call("0311112222"));
    return true;
  });
  log->RegisterIncomingCall(call("0212345678"));
  // No events are run in between: the outer RegisterIncomingCall itself takes up the call that
  // came in meanwhile. The first notifier leaves with one row in the grid, the second with two.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].second, 1);
  EXPECT_EQ(sent[1].second, 2);
  EXPECT_TRUE(sent[0].first.find("등록 안된 곳") != std::string::npos);
  ASSERT_EQ(log->model()->rowCount(), 2);
  EXPECT_EQ(log->model()->text(0, 8), QStringLiteral("0212345678"));
  EXPECT_EQ(log->model()->text(1, 8), QStringLiteral("0311112222"));
  EXPECT_FALSE(log->busy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PellinorTest, AFailedAppendStillShowsTheCallAndReportsTheEngine) {
  TFormMainPellinor w;
  w.show();
  // Closing the table behind the window's back makes the append fail, while customers and drivers
  // can still be looked up.
  w.service().callLog.close();
  TFormQMCallerMain* log = w.callerMain();
  log->RegisterIncomingCall(call("0212345678"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(errors[0].empty());
  EXPECT_TRUE(memo(log->memoRight()).startsWith(QStringLiteral(" 수신번호 : 02  -1234-5678")));
  EXPECT_EQ(w.callerButton()->text(), QStringLiteral("02  -1234-5678\n"));
  // The failure path must release the busy mark and the cursor as well, or the window would stay
  // blocked after one bad append.
  EXPECT_FALSE(log->busy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PellinorTest, WithoutATrayTheWindowMinimisesInsteadOfHiding) {
  TFormMainPellinor w;
  w.show();
  EXPECT_EQ(w.tray()->toolTip(), QStringLiteral("CID"));
  QStringList items;
  for (QAction* a : w.tray()->contextMenu()->actions()) items << a->objectName();
  // The empty name is the separator. Index 2, triggered below, is therefore PopUpDMMake, which
  // opens the anniversaries window.
  EXPECT_EQ(items, (QStringList{"PopUpShowWindow", "PopUpHideWindow", "PopUpDMMake", "", "PopUpExit"}));
  w.tray()->contextMenu()->actions()[2]->trigger();
  EXPECT_TRUE(w.anniversaries()->isVisible());
  w.anniversaries()->close();
  // The checks above hold with or without a tray; what follows describes the fallback and makes
  // sense on a display that has none.
  if (QSystemTrayIcon::isSystemTrayAvailable()) SKIP_FOR_ENVIRONMENT("this display has a tray");
  // The tray's menu is still within reach: on a button the window shows, and on its right button.
  ASSERT_NE(w.menuButton(), nullptr);
  EXPECT_TRUE(w.menuButton()->isVisible());
  EXPECT_EQ(w.menuButton()->menu(), w.tray()->contextMenu());
  EXPECT_TRUE(w.rect().contains(w.menuButton()->geometry()));
  EXPECT_TRUE(w.rect().contains(w.callerButton()->geometry()));
  EXPECT_FALSE(w.menuButton()->geometry().intersects(w.callerButton()->geometry()));
  EXPECT_EQ(w.contextMenuPolicy(), Qt::CustomContextMenu);
  w.PopUpHideWindowClick();
  // Qt counts a minimised window as visible, so this tells minimising from hiding. A hidden window
  // could not be brought back without a tray.
  EXPECT_TRUE(w.isVisible());
  w.PopUpShowWindowClick();
  EXPECT_FALSE(w.isMinimized());
}

}  // namespace
