// The SMS windows: the dispatcher filling and showing the Munjane send form by request (or nothing for an
// unknown gateway), the form's byte counter, symbols, exclusion marks and input refusal, and the accounts
// form's defaults, its store on Esc and its discard on a frame close.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "base/ini.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/textwidth.h"
#include "base/ui/LockBox.h"
#include "base/ui/TxEdit.h"
#include "messaging/MSoftGateway.h"
#include "messaging/SendForm.h"
#include "messaging/SmsSettings.h"
#include "messaging/ui/SmsGateways.h"
#include "messaging/ui/uQMSmsHelp.h"
#include "messaging/ui/uQMSmsMunjane.h"
#include "support/ChangeLogRows.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

namespace {

// Turns the Korean UTF-8 literals into the QString that the widgets return, so captions and
// messages can be compared directly.
QString qs(const char* s) { return QString::fromUtf8(s); }

// Each test gets its own data folder and its own set of gateway forms, so kept texts, options and
// the gateway number do not pass from one test to the next. Tests write the gateway number with
// setSms, hand a request to the gateways and then read the form that came up.
class SmsFormsTest : public DataFolderFixture {
protected:
  void SetUp() override {
    // The tables must be registered before the base set-up makes the data folder, or the template
    // table that a test below opens would not be in it.
    messaging::registerTables();
    DataFolderFixture::SetUp();
  }
  // Writes straight to the INI file, past the accounts form and its checks, so a test can begin
  // from any stored state.
  void setSms(const char* key, const char* value) { ini::writeString(paths::logFile("QMUSER.INI"), "SMS", key, value); }
  // The Munjane form belongs to gateways and is the same object on each call. What one request
  // leaves in it is still there when the next one arrives.
  TFormQMSmsMunjane& form() { return *gateways.munjane(); }

  SmsGateways gateways{nullptr};
};

TEST_F(SmsFormsTest, WithoutAGatewaySettingARequestFillsAndShowsTheMunjaneForm) {
  TxSMS request;
  // In mode "P" the request carries its own recipient: name, mobile number, text and the number to
  // send from.
  request.mode = "P";
  request.recipient1 = {"홍길동", "010-1234-5678", "배차되었습니다", "02-555-6666"};
  EXPECT_TRUE(gateways.Send(request));
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(form().windowTitle(), qs(" 문자메시지 ( 문자네2012 )"));
  EXPECT_EQ(form().editTo()->text(), qs("010-1234-5678"));
  EXPECT_EQ(form().editFrom()->text(), qs("02-555-6666"));
  EXPECT_EQ(form().memoMessage()->toPlainText(), qs("배차되었습니다"));
  ASSERT_EQ(form().listNames()->count(), 1);
  EXPECT_EQ(form().listNames()->item(0)->text(), qs("     1)  010-1234-5678   홍길동"));
  EXPECT_FALSE(form().panelRight()->isVisible());
  // The window is kept on top, so it stays in view over the window that handed the request over.
  EXPECT_TRUE(form().windowFlags() & Qt::WindowStaysOnTopHint);
  // Without the gateway's address nothing is said over the hand-over; Send says so, and where it is set,
  // rather than posting anywhere.
  EXPECT_TRUE(messages.empty());
  form().SendCommand();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("서버 주소가 설정되어 있지 않습니다"), std::string::npos);
  EXPECT_NE(messages[0].find("{ 부가서비스-문자메시지 회원가입 및 이용안내 }의 [ 5. 문자네2012 ] 서버주소"),
            std::string::npos);
  // The message has to lead the operator to the window and box where the address is set, and must
  // not name the INI file instead.
  EXPECT_EQ(messages[0].find("QMUSER.INI"), std::string::npos);
  form().close();
  EXPECT_FALSE(form().isVisible());
}

TEST_F(SmsFormsTest, EachGatewayNumberFillsItsOwnFormAndAnUnknownOneShowsNothing) {
  TxSMS request;
  request.mode = "P";
  request.recipient1 = {"홍길동", "010-1234-5678", "안녕", ""};
  setSms("SMS", "7");
  // Send returns true for an unknown gateway as well, although no form is shown and no message
  // given. The return value is therefore no sign that a window is open.
  EXPECT_TRUE(gateways.Send(request));
  EXPECT_FALSE(form().isVisible());
  EXPECT_TRUE(messages.empty());
  const struct {
    const char* gateway;
    const char* caption;
  } cases[] = {{"4", " 문자메시지-엠소프트"}, {"1", " 문자메시지-슈어엠"}, {"2", " 문자메시지-슈어엠2"}, {"3", " 문자메시지-나무넷"}};
  for (const auto& c : cases) {
    setSms("SMS", c.gateway);
    // A gateway may give a message at the hand-over, so the list is emptied on each pass, and the
    // return value of Send is left unchecked here.
    messages.clear();
    gateways.Send(request);
    TFormQMSmsMunjane* shown = gateways.formOf(c.gateway);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible()) << c.gateway;
    EXPECT_EQ(shown->windowTitle(), qs(c.caption));
    EXPECT_EQ(shown->editTo()->text(), qs("010-1234-5678"));
    // Each form is hidden before the next gateway is chosen. The check after the loop then shows
    // that none of the other gateways brought up the Munjane form.
    shown->hide();
  }
  EXPECT_FALSE(form().isVisible());
}

TEST_F(SmsFormsTest, OnLinuxTheNamooFormSaysItsComponentIsMissingAndSendsNothing) {
  setSms("SMS", "3");
  TxSMS request;
  request.mode = "P";
  request.recipient1 = {"홍길동", "010-1234-5678", "안녕", "02-555-6666"};
  gateways.Send(request);
  // The missing component is reported twice in different words: once here at the hand-over, and
  // once more when Send is pressed. The list is emptied in between so that each can be counted
  // alone.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("NamooSMSCOM.DLL"), std::string::npos);
  messages.clear();
  gateways.formOf("3")->SendCommand();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("사용할 수 없습니다"), std::string::npos);
}

TEST_F(SmsFormsTest, ATwoRecipientRequestWidensTheFormAndTheNextRequestNarrowsIt) {
  TxSMS request;
  request.mode = "P";
  // Driver and customer each get their own text, and each is given the other's number as the
  // sender.
  request.recipient1 = {"김기사", "010-1111-2222", "기사님 배차", "010-3333-4444"};
  request.recipient2 = {"이고객", "010-3333-4444", "고객님 출발", "010-1111-2222"};
  gateways.Send(request);
  EXPECT_EQ(form().width(), TFormQMSmsMunjane::kTwoRecipientWidth);
  EXPECT_TRUE(form().panelRight()->isVisible());
  EXPECT_TRUE(form().twoRecipients());
  ASSERT_EQ(form().listNames()->count(), 2);
  EXPECT_EQ(form().editToR()->text(), qs("010-3333-4444"));
  EXPECT_EQ(form().memoMessageR()->toPlainText(), qs("고객님 출발"));

  // An empty second recipient means a request for one. As the form is reused, it must undo the
  // width, the right-hand panel and the two-recipient state of the request before.
  request.recipient2 = {};
  gateways.Send(request);
  EXPECT_EQ(form().width(), TFormQMSmsMunjane::kNormalWidth);
  EXPECT_FALSE(form().twoRecipients());
  EXPECT_FALSE(form().panelRight()->isVisible());
}

TEST_F(SmsFormsTest, TheCounterTurnsRedAndChoosesMmsFrom91Bytes) {
  // The limit is 90 bytes in CP949, where a Hangul syllable takes two: 45 syllables make 90 and
  // stay black. In the last case 44 syllables make 88, the line break counts as two and "ab" adds
  // two, which gives 92. The choice between SMS and MMS changes at the same point as the colour.
  const struct {
    QString text;
    const char* count;
    bool red;
  } cases[] = {
      {QString(90, QLatin1Char('a')), "90", false},
      {QString(91, QLatin1Char('a')), "91", true},
      {QString(45, QChar(0xAC00)), "90", false},  // 45 syllables of two bytes
      {QString(44, QChar(0xAC00)) + QStringLiteral("\nab"), "92", true},
  };
  // The cases alternate between black and red on one form, so the counter and the radio buttons
  // have to switch back as well as over.
  for (const auto& c : cases) {
    form().memoMessage()->setPlainText(c.text);
    EXPECT_EQ(form().labelMessage()->text(), qs(c.count));
    EXPECT_EQ(form().labelMessage()->styleSheet().contains(QStringLiteral("red")), c.red) << c.count;
    EXPECT_EQ(form().radioMms()->isChecked(), c.red) << c.count;
    EXPECT_EQ(form().radioSms()->isChecked(), !c.red) << c.count;
  }
}

TEST_F(SmsFormsTest, ACharacterWithoutACp949FormIsRefusedAtInput) {
  form().memoMessage()->setPlainText(qs("안녕"));
  // The cursor goes to the end first, so the refused character would be appended and the old text
  // would remain comparable.
  form().memoMessage()->moveCursor(QTextCursor::End);
  form().memoMessage()->insertPlainText(QString::fromUtf8("😀"));
  // The emoji has no CP949 form. It is taken out again with one message, and the text already in
  // the box is untouched.
  EXPECT_EQ(form().memoMessage()->toPlainText(), qs("안녕"));
  ASSERT_EQ(messages.size(), 1u);
}

TEST_F(SmsFormsTest, ASymbolClickAppendsItToTheTrimmedMessage) {
  form().show();
  // Showing the form may give a message of its own, which has nothing to do with the symbols.
  messages.clear();
  form().memoMessage()->setPlainText(qs("연락주세요  "));
  auto* phone = form().findChild<QLineEdit*>(QStringLiteral("xEditS02"));
  ASSERT_NE(phone, nullptr);
  // The symbols are line edits that react to a click. The two blanks at the end of the message are
  // dropped before the symbol is added, so it follows the last word directly.
  QTest::mouseClick(phone, Qt::LeftButton);
  EXPECT_EQ(form().memoMessage()->toPlainText(), qs("연락주세요☎"));
  EXPECT_NE(form().findChild<QLineEdit*>(QStringLiteral("xEditS24")), nullptr);
}

TEST_F(SmsFormsTest, F4ExcludesAListLineAndASecondF4IncludesItAgain) {
  const std::string file = (dir.path() / "PEOPLE.DBF").string();
  xb::Table::create(file, schema::parseFields("NAME C20, HP C14"));
  xb::Table table;
  table.open(file, xb::OpenMode::Shared);
  // The first two records share a number on purpose. Both stay in the list, so the count is 3, and
  // marking one of them must not touch its twin.
  for (const char* hp : {"010-1111-2222", "010-1111-2222", "010-3333-4444"}) {
    table.append();
    table.setString("NAME", "가");
    table.setString("HP", hp);
    table.post();
  }
  TxSMS request;
  // In mode "A" the recipients come from the table through the named fields, and the recipient box
  // shows the group text with the count instead of a number.
  request.mode = "A";
  request.dataSet = &table;
  request.nameField = "NAME";
  request.mobileField = "HP";
  gateways.Send(request);
  EXPECT_EQ(form().editTo()->text(), qs("단체발송(3)"));
  ASSERT_EQ(form().listNames()->count(), 3);
  form().listNames()->setCurrentRow(1);
  // The mark is kept in two places that must agree: the first character of the list line, and the
  // gateway's recipient list with its SkipCount. The second call takes both back.
  form().ToggleSelectedLine();
  EXPECT_TRUE(form().listNames()->item(1)->text().startsWith(QLatin1Char('x')));
  EXPECT_EQ(form().gateway().Recipients.SkipCount, 1);
  form().ToggleSelectedLine();
  EXPECT_TRUE(form().listNames()->item(1)->text().startsWith(QLatin1Char(' ')));
  EXPECT_EQ(form().gateway().Recipients.Items[1].Mark, ' ');
  EXPECT_EQ(form().gateway().Recipients.SkipCount, 0);
}

TEST_F(SmsFormsTest, TheTemplateButtonAppendsTheMessageToTheTemplateTable) {
  form().memoMessage()->setPlainText(qs(" 첫줄 \n\n둘째줄"));
  form().findChild<QPushButton*>(QStringLiteral("SpeedButtonSave"))->click();
  xb::Table t;
  // The file is opened apart from the form, so the check reads the record that was written and not
  // the form's own state.
  t.open((dir.path() / "QMSMS.DBF").string(), xb::OpenMode::Shared);
  t.first();
  ASSERT_FALSE(t.eof());
  // The short text is made from the lines that are not blank, each trimmed and joined with commas:
  // " 첫줄 ", an empty line and "둘째줄" become "첫줄,둘째줄". The full text beside it keeps its blanks and
  // the empty line, with the line ends turned into CR LF.
  EXPECT_EQ(TrimBlanks(t.getString("SMSMSG")), "첫줄,둘째줄");
  EXPECT_EQ(t.getString("SMSMEM"), " 첫줄 \r\n\r\n둘째줄");
  EXPECT_TRUE(form().findChild<QPushButton*>(QStringLiteral("SpeedButtonLoad"))->isEnabled());
  EXPECT_TRUE(form().findChild<QPushButton*>(QStringLiteral("SpeedButtonExcel"))->isEnabled());
}

TEST_F(SmsFormsTest, AFreshAccountsFormShowsTheDefaultsAndEscStoresThem) {
  TFormQMSmsHelp help;
  help.show();
  EXPECT_EQ(help.windowTitle(), qs(" 문자메시지 회원가입 "));
  // The gateway that works on this system is the one chosen.
  EXPECT_TRUE(help.radio('5')->isChecked());
  EXPECT_EQ(help.editHost5()->text(), qs(""));
  // Empty, as every box filled from a setting never stored: a click and the typing are the ID, nothing before it.
  for (std::size_t i = 0; i < messaging::kAccountKeys.size(); ++i) EXPECT_EQ(help.accountEdit(i)->text(), qs(""));
  // The click comes before the typing because it places the cursor. If a placeholder stood in the
  // box as real text, the stored ID would contain it.
  QTest::mouseClick(help.accountEdit(0), Qt::LeftButton, {}, help.accountEdit(0)->rect().center());
  QTest::keyClicks(help.accountEdit(0), "myid5");
  // The account boxes come in pairs, the ID at the even index and its password at the odd one, so
  // a step of 2 from 1 visits the passwords.
  for (std::size_t i = 1; i < messaging::kAccountKeys.size(); i += 2) {
    EXPECT_EQ(help.accountEdit(i)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(help.accountEdit(i)->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, help.accountEdit(i)), '*');
  }
  EXPECT_EQ(help.editUserTele()->text(), qs("0"));
  EXPECT_FALSE(help.checkOKTele()->isChecked());
  EXPECT_FALSE(help.checkAnsw()->isChecked());
  EXPECT_TRUE(help.checkDupe()->isChecked());
  EXPECT_TRUE(help.buttonJoin("SpeedButtonSJoin1")->isEnabled());
  EXPECT_FALSE(help.buttonJoin("SpeedButtonSJoin2")->isEnabled());
  // The second join button is greyed when the form opens, and F3 enables it.
  QTest::keyClick(&help, Qt::Key_F3);
  EXPECT_TRUE(help.buttonJoin("SpeedButtonSJoin2")->isEnabled());
  QTest::keyClick(&help, Qt::Key_Escape);
  // Esc ends this form as Accepted and stores it. The frame's close discards instead, as a later
  // test shows.
  EXPECT_EQ(help.result(), QDialog::Accepted);
  const auto file = paths::logFile("QMUSER.INI");
  EXPECT_EQ(ini::readString(file, "SMS", "SMS", ""), "5");
  EXPECT_EQ(ini::readString(file, "SMS", "User5ID", ""), "myid5");
  // With "?" as the default, the empty result means that the key was written empty and not that it
  // is absent.
  EXPECT_EQ(ini::readString(file, "SMS", "User4ID", "?"), "");
  EXPECT_EQ(ini::readString(file, "SMS", "Dupe", ""), "Y");
  EXPECT_EQ(ini::readString(file, "SMS", "OKTele", ""), "N");
}

// Each web gateway's address typed into the accounts form is the key its send form then reads.
TEST_F(SmsFormsTest, TheAccountsFormSetsEachWebGatewaysAddress) {
  {
    TFormQMSmsHelp help;
    help.show();
    help.editHost5()->setFocus();
    // The blanks typed around the address are part of the test: the stored value must come back
    // without them.
    QTest::keyClicks(help.editHost5(), QStringLiteral(" https://sms.example.test "));
    help.editHost4()->setFocus();
    QTest::keyClicks(help.editHost4(), QStringLiteral("http://msoft.example.test:8080 "));
    QTest::keyClick(&help, Qt::Key_Escape);
  }
  EXPECT_EQ(ini::readString(paths::logFile("QMUSER.INI"), "SMS", "User5Host", ""), "https://sms.example.test");
  // The key is read raw above and through the account reader here. Both must give the same
  // address, since the reader is where a send form gets its host.
  EXPECT_EQ(messaging::ReadMunjaneAccount().host, "https://sms.example.test");
  EXPECT_EQ(ini::readString(paths::logFile("QMUSER.INI"), "SMS", "User4Host", ""), "http://msoft.example.test:8080");
  EXPECT_EQ(messaging::ReadMSoftAccount().host, "http://msoft.example.test:8080");
  TFormQMSmsHelp again;
  again.show();
  EXPECT_EQ(again.editHost5()->text(), qs("https://sms.example.test"));
  EXPECT_EQ(again.editHost4()->text(), qs("http://msoft.example.test:8080"));
}

// The M-Soft server address is read as a URL when typed: an address its gateway can use is stored as
// typed (trimmed); any other is refused with a message, the form stays open and nothing is stored. The FTP
// host of a stored address is its host, whatever account or port stands around it.
TEST_F(SmsFormsTest, TheMSoftAddressIsReadAsAUrlAndOneTheGatewayCannotUseIsRefused) {
  // The refused entries each break one rule: no scheme, a scheme other than http or https, an
  // account before the host, a port above 65535 or not a number, a blank in the host, no host, a
  // query, a fragment. A path, a port in range and a numeric host, IPv6 included, are allowed.
  const struct {
    const char* typed;
    bool kept;
  } cases[] = {
      {"https://msoft.example.test", true},
      {"http://msoft.example.test:8080", true},
      {"https://msoft.example.test/sms/", true},
      {"https://10.0.0.5:8443", true},
      {"https://[::1]:8443/", true},
      {"msoft.example.test", false},
      {"ftp://msoft.example.test", false},
      {"https://user:pw@msoft.example.test/", false},
      {"https://user@msoft.example.test", false},
      {"https://msoft.example.test:99999", false},
      {"https://msoft.example.test:abc", false},
      {"https://msoft example.test", false},
      {"https://", false},
      {"https://msoft.example.test/?id=1", false},
      {"https://msoft.example.test/#top", false},
      {"javascript:alert(1)", false},
  };
  const auto file = paths::logFile("QMUSER.INI");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each pass starts from the same stored address. A refused entry is then recognised by this
    // value still being there, and not by what the pass before left behind.
    ini::writeString(file, "SMS", "User4Host", "https://kept.example.test");
    messages.clear();
    TFormQMSmsHelp help;
    help.show();
    help.editHost4()->setFocus();
    // The box shows the stored address, so it is emptied first; otherwise the typed text would be
    // joined to it.
    help.editHost4()->clear();
    QTest::keyClicks(help.editHost4(), QString::fromLatin1(c.typed));
    QTest::keyClick(&help, Qt::Key_Escape);
    if (c.kept) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(help.result(), QDialog::Accepted);
      EXPECT_EQ(ini::readString(file, "SMS", "User4Host", ""), c.typed);
    } else {
      ASSERT_EQ(messages.size(), 1u);
      // A refused address keeps the form open although Esc was pressed, so the operator can
      // correct it.
      EXPECT_TRUE(help.isVisible());
      EXPECT_EQ(ini::readString(file, "SMS", "User4Host", ""), "https://kept.example.test");
      // Ends the form of a refused pass by reject, the way out that does not go through the check
      // again.
      help.reject();
    }
  }
  // HostNameOf is more lenient than the form: it passes over an account, a port and a path and
  // returns the host alone. Without a scheme it finds no host and returns an empty text.
  const std::pair<const char*, const char*> hosts[] = {
      {"https://user:pw@msoft.example.test:8443/api", "msoft.example.test"},
      {"http://msoft.example.test:8080/", "msoft.example.test"},
      {"https://10.0.0.5", "10.0.0.5"},
      {"msoft.example.test", ""},
  };
  for (const auto& [address, host] : hosts) EXPECT_EQ(messaging::HostNameOf(address), host) << address;
}

// Without the supervisor right the two server addresses are read-only in the accounts form, and even a
// store that names other addresses keeps the stored ones; the supervisor's change is in the change log.
TEST_F(SmsFormsTest, OnlyTheSupervisorChangesTheServerAddressesAndTheChangeIsLogged) {
  const auto file = paths::logFile("QMUSER.INI");
  // The addresses are written directly to the file, so they are in place whatever rights are set
  // afterwards.
  setSms("User4Host", "https://msoft.example.test");
  setSms("User5Host", "https://sms.example.test");
  ini::writeString(file, "PASS", "PassNoUse", "N");
  // With this flag at "N" the supervisor right is missing. Further down the same flag alone is set
  // to "Y" and the boxes become editable.
  ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "SUP", "N");
  {
    TFormQMSmsHelp help;
    help.show();
    // The grey boxes say why, beside them and when pointed at.
    EXPECT_TRUE(help.hostsNote()->isVisible());
    EXPECT_EQ(help.hostsNote()->text(), QString::fromUtf8(kSupervisorOnlyBox));
    for (TxEdit* host : {help.editHost4(), help.editHost5()}) {
      EXPECT_TRUE(host->isReadOnly());
      EXPECT_EQ(host->focusPolicy(), Qt::NoFocus);
      EXPECT_EQ(host->toolTip(), QString::fromUtf8(kSupervisorOnlyBox));
      // Focus and typing are tried in spite of the read-only state. The unchanged keys checked
      // after the block show that the Esc, which does store, had nothing new to write for these
      // two.
      host->setFocus();
      QTest::keyClick(host, Qt::Key_End);
      QTest::keyClicks(host, QStringLiteral(".evil.test"));
    }
    QTest::keyClick(&help, Qt::Key_Escape);
    EXPECT_EQ(help.result(), QDialog::Accepted);
  }
  // Now the form is left out: changed addresses are handed directly to the store function, which
  // must keep the stored ones by itself. The rule therefore holds for a caller that does not grey
  // its boxes.
  messaging::SmsSettings s = messaging::ReadSmsSettings();
  s.host4 = "https://evil.example.test";
  s.host5 = "https://evil.example.test";
  messaging::StoreSmsSettings(s);
  EXPECT_EQ(ini::readString(file, "SMS", "User4Host", ""), "https://msoft.example.test");
  EXPECT_EQ(ini::readString(file, "SMS", "User5Host", ""), "https://sms.example.test");

  ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "SUP", "Y");
  {
    TFormQMSmsHelp help;
    help.show();
    EXPECT_FALSE(help.editHost4()->isReadOnly());
    EXPECT_FALSE(help.hostsNote()->isVisible());
    EXPECT_TRUE(help.editHost4()->toolTip().isEmpty());
    help.editHost4()->setFocus();
    help.editHost4()->clear();
    QTest::keyClicks(help.editHost4(), QStringLiteral("https://msoft2.example.test"));
    QTest::keyClick(&help, Qt::Key_Escape);
  }
  EXPECT_EQ(ini::readString(file, "SMS", "User4Host", ""), "https://msoft2.example.test");
  // The log names the old and new host without the scheme, each cut to ten characters:
  // "msoft.example.test" becomes "msoft.exam". The single row also shows that the attempts made
  // without the right left no entry.
  EXPECT_EQ(ChangeLogRows(dir.path()), std::vector<std::string>{"SMS 변경 msoft.exam msoft2.exa"});
}

// A group request fills the form; bringing the form forward afterwards (as the registers' lists do) keeps
// its recipients, and Send then answers about what is really missing (the address), not the number.
TEST_F(SmsFormsTest, AGroupHandOverKeepsItsRecipientsWhenTheFormIsBroughtForward) {
  // The request below is sent through its own Send and not through gateways.Send, so the gateways
  // have to be registered as the sender first.
  gateways.registerAsSender();
  const std::string file = (dir.path() / "GROUP.DBF").string();
  // The consent and key fields are named in the request but stay empty in both records. The two
  // people are still taken as recipients, so an empty consent does not exclude them.
  xb::Table::create(file, schema::parseFields("NAME C20, MOBILE C20, OK C1, NUM C10"));
  xb::Table people;
  people.open(file, xb::OpenMode::Shared);
  const char* const rows[][2] = {{"김일", "010-1111-2222"}, {"박이", "010-3333-4444"}};
  for (const auto& row : rows) {
    people.append();
    people.setString("NAME", row[0]);
    people.setString("MOBILE", row[1]);
    people.post();
  }
  TxSMS request;
  request.mode = "A";
  request.dataSet = &people;
  request.nameField = "NAME";
  request.mobileField = "MOBILE";
  request.keyField = "NUM";
  request.consentField = "OK";
  request.recipient1.text = "생일 축하드립니다";
  EXPECT_TRUE(request.Send());
  // Brings the form forward without a request. It must leave the group text, the list lines and
  // the gateway's recipients as the hand-over filled them, which the checks below look at one by
  // one.
  ShowSmsGatewayForm();
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(form().editTo()->text(), qs(messaging::GroupMarker(2).c_str()));
  EXPECT_EQ(form().listNames()->count(), 2);
  EXPECT_EQ(form().gateway().Recipients.Count(), 2);
  EXPECT_TRUE(messages.empty());
  form().SendCommand();
  ASSERT_EQ(messages.size(), 1u);
  // The group text in the recipient box is not a phone number. The answer must still be about the
  // missing server address and not about that box.
  EXPECT_NE(messages[0].find("서버 주소가 설정되어 있지 않습니다"), std::string::npos) << messages[0];
}

TEST_F(SmsFormsTest, ClosingTheAccountsFormByItsFrameDiscardsTheEdits) {
  TFormQMSmsHelp help;
  help.show();
  help.radio('5')->setChecked(true);
  help.accountEdit(0)->setText(qs("newid"));
  help.close();
  EXPECT_EQ(ini::readString(paths::logFile("QMUSER.INI"), "SMS", "User5ID", "<none>"), "<none>");
  // The same object is shown again after the discarded close, and this time it is stored, so a
  // close by the frame does not spoil the form for later use.
  help.show();
  help.radio('5')->setChecked(true);
  help.StoreAndClose();
  EXPECT_EQ(ini::readString(paths::logFile("QMUSER.INI"), "SMS", "SMS", ""), "5");
}

TEST_F(SmsFormsTest, EachGatewayFormHasItsOwnWidthsAndControls) {
  // The widths are for one and for two recipients. subject and excel say whether a control is
  // visible; pack and dupe say whether it exists in that form at all.
  const struct {
    const char* gateway;
    int normal, wide;
    bool subject, excel, pack, dupe;
  } cases[] = {{"5", 640, 968, true, true, false, false},
               {"4", 558, 759, true, true, false, false},
               {"1", 640, 968, true, true, true, false},
               {"3", 563, 766, false, false, true, true}};
  TxSMS request;
  request.mode = "P";
  request.recipient1 = {"김기사", "010-1111-2222", "기사님 배차", "010-3333-4444"};
  for (const auto& c : cases) {
    setSms("SMS", c.gateway);
    // The form is fetched once before the sends and looked at after both, which works because a
    // gateway's form is kept and not built anew for each request.
    TFormQMSmsMunjane* shown = gateways.formOf(c.gateway);
    request.recipient2 = {"이고객", "010-3333-4444", "고객님 출발", "010-1111-2222"};
    gateways.Send(request);
    EXPECT_EQ(shown->width(), c.wide) << c.gateway;
    request.recipient2 = {};
    gateways.Send(request);
    EXPECT_EQ(shown->width(), c.normal) << c.gateway;
    // A child widget counts as visible only while its window is shown, so these checks have to
    // come before the hide.
    EXPECT_EQ(shown->editHead()->isVisible(), c.subject) << c.gateway;
    EXPECT_EQ(shown->findChild<QPushButton*>(QStringLiteral("SpeedButtonExcel"))->isVisible(), c.excel) << c.gateway;
    EXPECT_EQ(shown->findChild<QPushButton*>(QStringLiteral("StaticTextPack")) != nullptr, c.pack) << c.gateway;
    EXPECT_EQ(shown->checkDupe() != nullptr, c.dupe) << c.gateway;
    shown->hide();
  }
  // The Namoo counter reads against its 80 bytes.
  TFormQMSmsMunjane* namoo = gateways.formOf("3");
  namoo->memoMessage()->setPlainText(QString(100, QLatin1Char('a')));
  // This counter shows the limit beside the count, and text beyond it is counted and not cut off.
  EXPECT_EQ(namoo->labelMessage()->text(), qs("100 / 80"));
}

TEST_F(SmsFormsTest, TheMSoftAndSuremFormsBringBackTheirKeptMessageWhole) {
  // The end mark differs between the two gateways. It is expected under SENDMESS002 after a
  // message of two lines has been kept.
  const struct {
    const char* gateway;
    const char* endMark;
  } cases[] = {{"4", "KIM"}, {"1", "KTJ"}};
  for (const auto& c : cases) {
    setSms("SMS", c.gateway);
    TFormQMSmsMunjane* shown = gateways.formOf(c.gateway);
    shown->show();
    shown->checkSave()->setChecked(true);
    shown->memoMessage()->setPlainText(qs("가나다라마바사아자차카타파하\n둘째"));
    shown->editHead()->setText(qs("제목"));
    shown->close();
    EXPECT_EQ(ini::readString(paths::logFile("QMSMSMSG.INI"), "SMS", "SENDMESS002", ""), c.endMark) << c.gateway;
    // The form object still holds the text after the close. Emptying both boxes makes sure that
    // what appears at the next show was read back from the file.
    shown->memoMessage()->clear();
    shown->editHead()->clear();
    shown->show();
    EXPECT_EQ(shown->memoMessage()->toPlainText(), qs("가나다라마바사아자차카타파하\n둘째")) << c.gateway;
    EXPECT_EQ(shown->editHead()->text(), qs("제목")) << c.gateway;
    EXPECT_TRUE(shown->checkSave()->isChecked());
    // A message in the box when the form shows is left as it is.
    shown->close();
    // The kept message fills an empty box only. If it replaced text already present, a message
    // handed over before the show would be lost.
    shown->memoMessage()->setPlainText(qs("새 글"));
    shown->show();
    EXPECT_EQ(shown->memoMessage()->toPlainText(), qs("새 글")) << c.gateway;
    shown->hide();
  }
}

TEST_F(SmsFormsTest, TheNamooFormKeepsItsOptionsSendersAndFiveLines) {
  setSms("SMS", "3");
  TFormQMSmsMunjane* namoo = gateways.formOf("3");
  namoo->show();
  namoo->checkSave()->setChecked(true);
  namoo->checkDupe()->setChecked(true);
  namoo->editFrom()->setText(qs("02-555-6666"));
  namoo->memoMessage()->setPlainText(qs("안녕하세요\n배차완료"));
  namoo->close();
  // Text, sender and tick are changed after the close, so the values found at the next show must
  // have come from the store.
  namoo->memoMessage()->clear();
  namoo->editFrom()->clear();
  namoo->checkDupe()->setChecked(false);
  namoo->show();
  EXPECT_TRUE(namoo->checkDupe()->isChecked());
  EXPECT_EQ(namoo->editFrom()->text(), qs("02-555-6666"));
  // Just the beginning is compared, so this check says nothing about what may follow the typed
  // lines in the box.
  EXPECT_TRUE(namoo->memoMessage()->toPlainText().startsWith(qs("안녕하세요\n배차완료")));
  namoo->close();

  // Kept lines come back as typed, small letters too.
  namoo->memoMessage()->setPlainText(qs("abc 안내\nCall me"));
  namoo->close();
  namoo->memoMessage()->clear();
  namoo->show();
  EXPECT_TRUE(namoo->memoMessage()->toPlainText().startsWith(qs("abc 안내\nCall me"))) << namoo->memoMessage()->toPlainText().toStdString();

  // Closing over a group writes no kept line: the file keeps every byte it had.
  const auto file = paths::logFile("QMSTRING.INI");
  // Reads the whole file in binary, so that even a changed line end would count as a difference.
  const auto bytes = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes();
  // The group marker in the recipient box is what makes this a group message. The tick for keeping
  // the text is still set, so it is the group that has to stop the writing.
  namoo->editTo()->setText(qs(messaging::GroupMarker(3).c_str()));
  namoo->memoMessage()->setPlainText(qs("단체 문자의 아주 긴 첫째 줄입니다"));
  namoo->close();
  EXPECT_EQ(bytes(), before);
}

// The Namoo form's Send is there before any log-in and says what is missing.
TEST_F(SmsFormsTest, TheNamooFormsSendSaysWhatIsMissing) {
  setSms("SMS", "3");
  TFormQMSmsMunjane* namoo = gateways.formOf("3");
  namoo->show();
  QPushButton* send = namoo->findChild<QPushButton*>(QStringLiteral("SpeedButtonSendOK"));
  ASSERT_NE(send, nullptr);
  EXPECT_TRUE(send->isEnabled());
  EXPECT_FALSE(namoo->findChild<QPushButton*>(QStringLiteral("SpeedButtonCashRefer"))->isEnabled());
  // Messages given while the form was being shown are dropped, so the one counted below comes from
  // the click on Send.
  messages.clear();
  // A real click on the enabled button, where an earlier test calls SendCommand directly; the
  // button must lead to an answer as well.
  QTest::mouseClick(send, Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("NamooSMSCOM.DLL"), std::string::npos) << messages[0];
  namoo->hide();
}

}  // namespace
