// The e-mail account form: its defaults, the keys OK stores (the password in its own case, the address in
// lower case), the frame's close discarding the edits, and the test mail to a local sink and to none.
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "base/ini.h"
#include "base/paths.h"
#include "base/ui/TxEdit.h"
#include "messaging/FakeSmtp.h"
#include "messaging/ui/uQMMailHelp.h"
#include "support/DataFolderFixture.h"

namespace {

QString qs(const char* s) { return QString::fromUtf8(s); }

std::string mailKey(const char* key) { return ini::readString(paths::logFile("QMUSER.INI"), "Mail", key, "(none)"); }

class MailFormsTest : public DataFolderFixture {};

TEST_F(MailFormsTest, AFreshAccountFormShowsItsDefaultsAndOkStoresTheEditsAsTyped) {
  TFormQMMailHelp form;
  form.show();
  EXPECT_EQ(form.windowTitle(), qs(" 이메일 회원가입 및 이용안내"));
  EXPECT_EQ(form.editPort()->text(), qs("25"));
  EXPECT_EQ(form.editPass()->text(), qs("4069"));
  EXPECT_EQ(form.editPass()->echoMode(), QLineEdit::Password);
  form.editPass()->clear();
  QTest::keyClicks(form.editPass(), QStringLiteral("AbC9"));
  form.editAddr()->clear();
  QTest::keyClicks(form.editAddr(), QStringLiteral("Me@X.Test"));
  form.StoreAndClose();
  EXPECT_EQ(mailKey("Pass"), "AbC9");
  EXPECT_EQ(mailKey("Addr"), "me@x.test");
  EXPECT_EQ(mailKey("Port"), "25");
  EXPECT_NE(mailKey("Site"), "(none)");
  EXPECT_NE(mailKey("User"), "(none)");

  TFormQMMailHelp again;
  again.show();
  again.editPort()->setText(qs("2525"));
  again.close();
  EXPECT_EQ(mailKey("Port"), "25");
}

TEST_F(MailFormsTest, TheTestMailReportsSuccessAndTheFailureText) {
  FakeSmtp sink(dir.path() / "sink");
  REQUIRE_SMTP(sink);
  TFormQMMailHelp form;
  form.connectTimeoutMs = 3000;
  form.messageTimeoutMs = 5000;
  form.show();
  form.editSite()->setText(qs("127.0.0.1"));
  form.editPort()->setText(QString::number(sink.port()));
  form.editUser()->clear();
  form.editAddr()->setText(qs("a@x.test, b@x.test"));
  form.SendTest();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "성공적으로 메일을 보냈습니다");
  EXPECT_EQ(sink.mails().size(), 2u);
  sink.stop();
  form.SendTest();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].starts_with("실패 : ")) << messages[1];
  // The tests never store.
  EXPECT_EQ(mailKey("Site"), "(none)");
}

}  // namespace
