// The Munjane send form on a real screen, filled by a two-recipient request as the order board sends one
// after a driver is assigned: widened to show the right-hand panel, on top and active, with both recipients
// listed. With ORV_SHOTS naming a folder, the picture is left there for a person to look at. Opened from the
// board's driver message dialog, it keeps the keys and stays in front of the board after a message of its own.
#include "WindowManager.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/orvanta/WindowDirectory.h"
#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/openers.h"
#include "base/sms.h"
#include "base/ui/TxEdit.h"
#include "base/ui/uQMMessage.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/uHBDay.h"
#include "messaging/ui/SmsGateways.h"
#include "messaging/ui/uQMSmsMunjane.h"
#include "support/BoardRowBuilder.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace wm = window_manager;

TEST(SmsSendFormScreen, ATwoRecipientRequestShowsBothRecipientsAndTheRightPanel) {
  REQUIRE_WINDOW_MANAGER();
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  std::filesystem::create_directories(dir.path() / "LOG");
  MessageBoxRecorder boxes;
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuQMArreo"}));
  main.show();

  TxSMS request;
  request.mode = "P";
  request.recipient1 = {"김기사", "010-1111-2222", "[배차] 서울→부산 11톤 카고", "010-3333-4444"};
  request.recipient2 = {"이고객", "010-3333-4444", "김기사님(010-1111-2222)이 배차되었습니다", ""};
  SendSms(request);
  auto* form = main.window<TFormQMSmsMunjane>(QStringLiteral("MenuQMArreo"));
  ASSERT_TRUE(form);
  const auto frame = wm::frame(form);
  ASSERT_TRUE(frame);
  EXPECT_GE(frame->width(), TFormQMSmsMunjane::kTwoRecipientWidth);
  const unsigned long id = static_cast<unsigned long>(form->winId());
  EXPECT_TRUE(wm::waitUntil([&] { return wm::activeWindow() == id; })) << "the send form is not active";
  ASSERT_EQ(form->listNames()->count(), 2);
  EXPECT_TRUE(form->panelRight()->isVisible());
  EXPECT_GT(form->panelRight()->geometry().left(), TFormQMSmsMunjane::kNormalWidth - 20);
  EXPECT_EQ(form->editToR()->text(), QStringLiteral("010-3333-4444"));

  const QImage shot = form->grab().toImage();
  // The right panel holds its texts: dark pixels beyond the normal width.
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = TFormQMSmsMunjane::kNormalWidth; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 200) << "the right panel looks empty";
  if (const char* folder = std::getenv("ORV_SHOTS")) shot.save(QString::fromLocal8Bit(folder) + "/sms_send_form.png");
  form->close();
}

namespace {

long stackedAt(const QWidget* w) {
  const auto order = wm::stacking();
  const auto it = std::find(order.begin(), order.end(), wm::nativeId(w));
  return it == order.end() ? -1 : static_cast<long>(it - order.begin());
}

// The window has the keys for the window manager and for the program alike.
bool hasTheKeys(const QWidget* w) { return wm::activeWindow() == wm::nativeId(w) && QApplication::activeWindow() == w; }

// A click of the left button in the middle of `w`, through the X server as the operator's mouse gives it.
void clickThroughX(const QWidget* w) {
  const QPoint at = w->mapToGlobal(w->rect().center());
  Capture("xdotool mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1");
}

}  // namespace

// Board row, F7, 개별문자전송, 전송 with no server address set, the message closed with Esc: keys and clicks
// through the X server. The message goes back to the send form it came over: the form has the keys, as a
// typed digit shows, and is above the board and the driver dialog it was opened from. Without an owner the
// closing message handed the keys to the driver dialog, raised with the board over the form.
TEST(SmsSendFormScreen, TheSendFormKeepsTheKeysAndItsPlaceAfterItsNoServerMessage) {
  REQUIRE_WINDOW_MANAGER();
  ASSERT_TRUE(OnPath("xdotool")) << "xdotool is not installed (scripts/install-deps installs it)";
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  CreateDataFolder(dir.path());
  dispatch::registerTables();
  {
    xb::Table board;
    OpenHBOrderBoardTable(dir.path(), board, true);
    BoardRowBuilder("240515-0001")
        .customer("1")
        .name("한빛상사")
        .departs("2024.05.15", "14:00")
        .route("서울", "부산")
        .driver("김철수", "010-1234-5678")
        .fare(50000)
        .addTo(board);
  }
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuKWDay", "MenuQMArreo"}));
  main.show();
  main.action(QStringLiteral("MenuKWDay"))->trigger();
  auto* board = main.window<TFormHBDay>(QStringLiteral("MenuKWDay"));
  ASSERT_TRUE(board);
  ASSERT_TRUE(wm::frame(board));
  ASSERT_TRUE(wm::waitUntil([&] { return hasTheKeys(board); })) << "the board never got the keys";

  bool walked = false;
  wm::whenModalUp([](QWidget* w) { return w->objectName() == QStringLiteral("FormHBDayBDCall"); }, [&](QWidget* dialog) {
    ASSERT_TRUE(wm::waitUntil([&] { return hasTheKeys(dialog); })) << "the driver dialog never got the keys";
    clickThroughX(dialog->findChild<QPushButton*>(QStringLiteral("ButtonSendOne")));
    TFormQMSmsMunjane* form = nullptr;
    ASSERT_TRUE(wm::waitUntil([&] {
      form = main.window<TFormQMSmsMunjane>(QStringLiteral("MenuQMArreo"));
      return form && form->isVisible();
    })) << "the send form never came up";
    ASSERT_TRUE(wm::frame(form));
    ASSERT_TRUE(wm::waitUntil([&] { return hasTheKeys(form); })) << "the send form never got the keys";

    QString message;
    bool closed = false;
    wm::whenModalUp([](QWidget* w) { return dynamic_cast<TFormQMMessage*>(w) != nullptr; }, [&](QWidget* box) {
      message = static_cast<TFormQMMessage*>(box)->labelMessage()->text();
      EXPECT_TRUE(wm::waitUntil([&] { return hasTheKeys(box); })) << "the message never got the keys";
      Capture("xdotool key Escape");
      closed = true;
    });
    clickThroughX(form->findChild<QPushButton*>(QStringLiteral("SpeedButtonSendOK")));
    ASSERT_TRUE(wm::waitUntil([&] { return closed && QApplication::activeModalWidget() == dialog; }))
        << "the message never came and went";
    EXPECT_TRUE(message.contains(QStringLiteral("문자메시지 서버 주소가 설정되어 있지 않습니다."))) << message.toStdString();

    // The window manager hands the keys on when it sees the message go, and the program may ask for them
    // after: looked at once both have settled, and again a while after.
    EXPECT_TRUE(wm::waitUntil([&] { return hasTheKeys(form); })) << "the send form did not get the keys back";
    QTest::qWait(500);
    EXPECT_TRUE(hasTheKeys(form)) << "the keys went on from the send form";
    EXPECT_GT(stackedAt(form), stackedAt(board)) << "the send form fell behind the board";
    EXPECT_GT(stackedAt(form), stackedAt(dialog)) << "the send form fell behind the driver dialog";
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(box && box->window() == form) << "no box of the send form has the keys";
    const QString before = box->text();
    Capture("xdotool type 9");
    EXPECT_TRUE(wm::waitUntil([&] { return box->text().count(u'9') > before.count(u'9'); })) << "the typed digit went elsewhere";
    form->close();
    dialog->close();
    walked = true;
  });
  Capture("xdotool key F7");
  EXPECT_TRUE(wm::waitUntil([&] { return walked; })) << "the driver dialog never came up";
  board->close();
}
