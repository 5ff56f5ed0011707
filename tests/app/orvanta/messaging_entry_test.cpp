// SMS in the main window: the gateway forms installed at start take the service menu's two SMS entries and
// the tool button, and every SMS request of the program reaches the Munjane form.
#include "app/orvanta/WindowDirectory.h"

#include <QAction>
#include <QListWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/orvanta/uMainHB.h"
#include "base/handover.h"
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
  {
    TFormMainHB w;
    w.installWindows(orvanta::windowRows({"MenuQMArreo", "MenuQMSureHelp"}));
    // Made at start: every SMS request of the program reaches it.
    auto* munjane = dynamic_cast<TFormQMSmsMunjane*>(w.madeWindow("MenuQMArreo"));
    ASSERT_TRUE(munjane);
    EXPECT_TRUE(handover::available<handover::SmsForm>());
    EXPECT_TRUE(w.action("MenuQMArreo")->isEnabled());
    EXPECT_TRUE(w.action("MenuQMSureHelp")->isEnabled());
    EXPECT_TRUE(w.findChild<QToolButton*>("SpeedButtonQMArreo")->isEnabled());

    munjane->editTo()->setText(QStringLiteral("010-0000-0000"));
    w.runEntry("MenuQMArreo");
    EXPECT_TRUE(munjane->isVisible());
    EXPECT_TRUE(munjane->editTo()->text().isEmpty());
    EXPECT_EQ(munjane->listNames()->count(), 0);

    QString title;
    onNextModal([&](QWidget* form) { title = form->windowTitle(); });
    w.runEntry("MenuQMSureHelp");
    EXPECT_EQ(title, QString::fromUtf8(" 문자메시지 회원가입 "));
    munjane->close();
  }
  // The send form goes with the main window.
  EXPECT_FALSE(handover::available<handover::SmsForm>());
}

}  // namespace
