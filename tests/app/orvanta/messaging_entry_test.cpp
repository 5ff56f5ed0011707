// SMS in the main window: the gateway forms installed at start take the service menu's two SMS entries and
// the tool button, and every SMS request of the program reaches the Munjane form.
#include "app/orvanta/MessagingEntry.h"

#include <QAction>
#include <QListWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/orvanta/uMainHB.h"
#include "base/sms.h"
#include "base/ui/TxEdit.h"
#include "messaging/ui/SmsGateways.h"
#include "messaging/ui/uQMSmsMunjane.h"
#include "support/Modal.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

TEST(MessagingEntryTest, TheSmsEntriesOpenTheSendFormEmptyAndTheAccountsForm) {
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  // The dispatcher reads its gateway from the LOG folder; without one no form is filled.
  std::filesystem::create_directories(dir.path() / "LOG");
  MessageBoxRecorder boxes;
  TFormMainHB w;
  {
    const auto sms = InstallMessaging(w);
    EXPECT_TRUE(HasSmsSender());
    EXPECT_TRUE(w.action("MenuQMArreo")->isEnabled());
    EXPECT_TRUE(w.action("MenuQMSureHelp")->isEnabled());
    EXPECT_TRUE(w.findChild<QToolButton*>("SpeedButtonQMArreo")->isEnabled());

    sms->munjane()->editTo()->setText(QStringLiteral("010-0000-0000"));
    w.runEntry("MenuQMArreo");
    EXPECT_TRUE(sms->munjane()->isVisible());
    EXPECT_TRUE(sms->munjane()->editTo()->text().isEmpty());
    EXPECT_EQ(sms->munjane()->listNames()->count(), 0);

    QString title;
    onNextModal([&](QWidget* form) { title = form->windowTitle(); });
    w.runEntry("MenuQMSureHelp");
    EXPECT_EQ(title, QString::fromUtf8(" 문자메시지 회원가입 "));
    sms->munjane()->close();
  }
  EXPECT_FALSE(HasSmsSender());
}

}  // namespace
