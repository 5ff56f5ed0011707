// The Munjane send form on a real screen, filled by a two-recipient request as the order board sends one
// after a driver is assigned: widened to show the right-hand panel, on top and active, with both recipients
// listed. With ORV_SHOTS naming a folder, the picture is left there for a person to look at.
#include "WindowManager.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <cstdlib>

#include "app/orvanta/WindowDirectory.h"
#include "app/orvanta/uMainHB.h"
#include "base/sms.h"
#include "base/ui/TxEdit.h"
#include "messaging/ui/SmsGateways.h"
#include "messaging/ui/uQMSmsMunjane.h"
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
