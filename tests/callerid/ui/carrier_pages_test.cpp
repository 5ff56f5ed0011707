// Pages 5 and 6 of the caller-ID settings: their controls and captions, the buttons a logged-out panel
// offers, what the log-ins say on Linux, and a call on an internet-phone line driven through scripted controls
// from the buttons of the form.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "callerid/CallerOptions.h"
#include "callerid/ui/uQMCallerSet.h"
#include "support/CarrierDoubles.h"
#include "support/DataFolderFixture.h"

namespace {

// The tests reach the carrier panels only through the form's controls, found by object name, and
// through the scripted controls of CarrierDoubles, which record the operations asked of them and
// raise the events a carrier would send.
class CarrierPagesTest : public DataFolderFixture {
protected:
  template <typename T>
  static T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  static QPushButton* button(QWidget* w, const QString& name) { return child<QPushButton>(w, name); }
  // Like a press of the button: nothing happens while it is disabled.
  static void click(QWidget* w, const QString& name) { button(w, name)->click(); }
};

TEST_F(CarrierPagesTest, ThePagesHoldTheirControlsAndStartLoggedOut) {
  TFormQMCallerSet f;
  EXPECT_EQ(f.pages()->tabText(4), QStringLiteral(" 5. KT OPEN API "));
  EXPECT_EQ(f.pages()->tabText(5), QStringLiteral(" 6.인터넷전화(070) "));
  // In the logged-out state only the two log-in buttons and the sign-up button can be pressed;
  // everything that acts on a session waits for a log-in.
  const struct {
    const char* name;
    const char* caption;
    bool enabled;
  } buttons[] = {{"SpeedButtonQookLogin", "로그인", true},         {"SpeedButtonQookSetMyInfo", "환경설정", false},
                 {"SpeedButtonQookLoginKickOut", "강제아웃", false}, {"SpeedButtonQookLogOut", "로그아웃", false},
                 {"SpeedButtonJoin", "신규회원가입", true},         {"SpeedButtonLGCenLogin", "로그인", true},
                 {"SpeedButtonLGCenLogout", "로그아웃", false},     {"SpeedButtonLGCenCall", "걸기", false},
                 {"SpeedButtonLGCenPickUp", "당겨받기", false},     {"SpeedButtonLGCenFW", "진행", false},
                 {"SpeedButtonLGCenTE01", "거부", false},           {"SpeedButtonLGCenHG05", "보류", false},
                 {"SpeedButtonLGCenRC09", "시작", false}};
  for (const auto& b : buttons) {
    QPushButton* p = button(&f, QString::fromLatin1(b.name));
    // The assertion stops the test before a null button is dereferenced in the next lines.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text(), QString::fromUtf8(b.caption)) << b.name;
    EXPECT_EQ(p->isEnabled(), b.enabled) << b.name;
  }
  // These boxes are filled from events of the line, the extension after a log-in and the caller's
  // number on a ring, so the operator cannot type in them.
  EXPECT_TRUE(child<QLineEdit>(&f, "xEditLGCenNE09")->isReadOnly());
  EXPECT_TRUE(child<QLineEdit>(&f, "xEditLGCenTE01")->isReadOnly());
  EXPECT_EQ(child<QCheckBox>(&f, "CheckBoxLGCenU07")->text(), QStringLiteral("회선07"));
  QComboBox* pick = child<QComboBox>(&f, "ComboBoxLGCenPickUp");
  ASSERT_EQ(pick->count(), 10);
  EXPECT_EQ(pick->itemText(0), QStringLiteral("임의로"));
  EXPECT_EQ(pick->itemText(9), QStringLiteral("회선09"));
  EXPECT_EQ(child<QComboBox>(&f, "ComboBoxLGCenFW03")->itemText(4), QStringLiteral("동시링"));
  f.reject();
}

// A fresh workstation has no carrier account stored: every account box starts empty, and an ID or password
// typed into it, reached by Tab or by a click, is stored as typed and read back so for the sign-in.
TEST_F(CarrierPagesTest, AFreshWorkstationsAccountBoxesStartEmptyAndKeepWhatIsTyped) {
  {
    TFormQMCallerSet f;
    f.show();
    f.activateWindow();
    // Keyboard focus exists only in an active window; without this wait focusWidget() could be
    // null and the Tab steps below would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    for (const char* name : {"xEditKTID", "xEditKTPW", "xEditLGCenID01", "xEditLGCenPW01", "xEditLGCenID09",
                             "xEditLGCenPW09", "xEditLGCenFT01", "xEditLGCenFD09"})
      EXPECT_EQ(child<QLineEdit>(&f, name)->text(), QString()) << name;

    // The page is opened first, since a control on a hidden page cannot take the focus.
    f.pages()->setCurrentIndex(4);
    QCheckBox* use = child<QCheckBox>(&f, "CheckBoxQookOK");
    use->setFocus();
    QTest::keyClick(use, Qt::Key_Tab);
    QLineEdit* id = child<QLineEdit>(&f, "xEditKTID");
    // Checking the focus before typing proves the tab order from the check box to the ID and then
    // to the password, and that the keys reach the intended box.
    ASSERT_EQ(QApplication::focusWidget(), id);
    QTest::keyClicks(id, "kim01");
    QTest::keyClick(id, Qt::Key_Tab);
    QLineEdit* pw = child<QLineEdit>(&f, "xEditKTPW");
    ASSERT_EQ(QApplication::focusWidget(), pw);
    // The literal is four characters long, with one backslash before the 9. It has to come back
    // unchanged, not be read as an escape.
    QTest::keyClicks(pw, "pw\\9");

    f.pages()->setCurrentIndex(5);
    QLineEdit* line = child<QLineEdit>(&f, "xEditLGCenID01");
    // This box is reached with the mouse, the second way in besides Tab.
    QTest::mouseClick(line, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), line);
    QTest::keyClicks(line, "07012345678");
    QTest::keyClick(&f, Qt::Key_Escape);  // the accounts are kept whichever way the form closes
  }
  const callerid::CallerOptions o = callerid::LoadCallerOptions();
  EXPECT_EQ(o.kt.id, "kim01");
  EXPECT_EQ(o.kt.password, "pw\\9");
  EXPECT_EQ(o.lgLines[0].id, "07012345678");
  // A password that was never typed must read back as empty, even though the ID of the same line
  // was stored.
  EXPECT_EQ(o.lgLines[0].password, "");
  EXPECT_EQ(o.lgLines[8].id, "");
  TFormQMCallerSet again;
  EXPECT_EQ(child<QLineEdit>(&again, "xEditKTID")->text(), QStringLiteral("kim01"));
  EXPECT_EQ(child<QLineEdit>(&again, "xEditLGCenID01")->text(), QStringLiteral("07012345678"));
  EXPECT_EQ(child<QLineEdit>(&again, "xEditLGCenID02")->text(), QString());
  again.reject();
}

TEST_F(CarrierPagesTest, OnLinuxBothLogInsSayTheServiceIsMissing) {
  TFormQMCallerSet f;
  // With ID and password empty, the complaint is about the missing data. The message about Linux
  // appears only once both are filled in, so the fields are checked first.
  click(&f, "SpeedButtonQookLogin");
  QLabel* status = child<QLabel>(&f, "LabelConnectQook");
  EXPECT_EQ(status->text(), QStringLiteral("로그인에 필요한 정보가 충분치 않습니다."));
  child<QLineEdit>(&f, "xEditKTID")->setText(QStringLiteral("kim"));
  child<QLineEdit>(&f, "xEditKTPW")->setText(QStringLiteral("pw"));
  click(&f, "SpeedButtonQookLogin");
  EXPECT_EQ(status->text(), QStringLiteral("KT OPEN API 서비스는 이 시스템(Linux)에서 사용할 수 없습니다."));
  // The KT button stays usable after a failure, unlike the log-in button of the internet-phone
  // panel below, which stays disabled until that panel is logged out.
  EXPECT_TRUE(button(&f, "SpeedButtonQookLogin")->isEnabled());

  child<QCheckBox>(&f, "CheckBoxLGCenU02")->setChecked(true);
  click(&f, "SpeedButtonLGCenLogin");
  // The caption of a line's box carries its result: the word for failure replaces the word for
  // line before the number, and the reason goes into the tooltip.
  QCheckBox* line = child<QCheckBox>(&f, "CheckBoxLGCenU02");
  EXPECT_EQ(line->text(), QStringLiteral("실패02"));
  EXPECT_TRUE(line->toolTip().contains(QStringLiteral("사용할 수 없습니다")));
  EXPECT_FALSE(button(&f, "SpeedButtonLGCenLogin")->isEnabled());
  EXPECT_FALSE(button(&f, "SpeedButtonLGCenCall")->isEnabled());
  // A disabled button ignores click(), so the log-in button coming back also proves that log-out
  // was available after a failed log-in.
  click(&f, "SpeedButtonLGCenLogout");
  EXPECT_TRUE(button(&f, "SpeedButtonLGCenLogin")->isEnabled());
  f.reject();
}

TEST_F(CarrierPagesTest, ACallOnALineFromTheFormsButtons) {
  // The doubles are created before the form, so that its panels get scripted controls, and they
  // outlive it because the form sits in the inner block.
  CarrierDoubles doubles;
  {
    TFormQMCallerSet f;
    ASSERT_EQ(doubles.lines.size(), 9u);
    child<QCheckBox>(&f, "CheckBoxLGCenU01")->setChecked(true);
    child<QLineEdit>(&f, "xEditLGCenID01")->setText(QStringLiteral("070-1234-5678"));
    child<QLineEdit>(&f, "xEditLGCenPW01")->setText(QStringLiteral("pw"));
    click(&f, "SpeedButtonLGCenLogin");
    // The hyphens are removed for the sign-in: 070-1234-5678 is passed as 07012345678.
    EXPECT_EQ(doubles.lines[0]->operations.back(), "logIn 07012345678|pw|0");
    // The extension arrives padded with spaces and is shown trimmed, as 301. Status 1 counts as
    // success and enables the call button.
    doubles.lines[0]->raiseLoginResult("STATUS:1|EXTEN:     301");
    EXPECT_EQ(child<QCheckBox>(&f, "CheckBoxLGCenU01")->text(), QStringLiteral("성공01"));
    EXPECT_EQ(child<QLineEdit>(&f, "xEditLGCenNE01")->text(), QStringLiteral("301"));
    EXPECT_TRUE(button(&f, "SpeedButtonLGCenCall")->isEnabled());

    doubles.lines[0]->raiseRing("ISDIAL:0|CALLERID:0212345678");
    // The area code is padded to four characters before the first hyphen, so 0212345678 appears as
    // 02, two spaces, then -1234-5678.
    EXPECT_EQ(child<QLineEdit>(&f, "xEditLGCenTE01")->text(), QStringLiteral("02  -1234-5678"));
    // The ring is what enables the reject button. If it were still disabled, the click would do
    // nothing and the last operation would remain the log-in.
    ASSERT_TRUE(button(&f, "SpeedButtonLGCenTE01")->isEnabled());
    click(&f, "SpeedButtonLGCenTE01");
    EXPECT_EQ(doubles.lines[0]->operations.back(), "reject");
    // The channel list reports a caller on the line before hold is pressed; the button then
    // changes its caption to the one for releasing the call.
    doubles.lines[0]->raiseChannelList("CALLER1ID:0212345678");
    click(&f, "SpeedButtonLGCenHG01");
    EXPECT_EQ(button(&f, "SpeedButtonLGCenHG01")->text(), QStringLiteral("해지"));
    EXPECT_EQ(doubles.lines[0]->operations.back(), "hold");

    child<QLineEdit>(&f, "xEditLGCenFT01")->setText(QStringLiteral("010-9999-8888"));
    child<QComboBox>(&f, "ComboBoxLGCenFW01")->setCurrentIndex(1);
    // The box is left empty on purpose: the form fills in a ten-digit value itself, sends it with
    // the request and shows the same value in the box. The target number loses its hyphens, as the
    // ID did.
    child<QLineEdit>(&f, "xEditLGCenFD01")->clear();
    click(&f, "SpeedButtonLGCenFW");
    EXPECT_EQ(doubles.lines[0]->operations.back(), "setForwarding 1|0|01099998888|2024051509|0|0");
    EXPECT_EQ(child<QLineEdit>(&f, "xEditLGCenFD01")->text(), QStringLiteral("2024051509"));
    // The whole list is compared, so a message shown by an earlier step of this test would fail
    // here too.
    EXPECT_EQ(messages, std::vector<std::string>{"착신전환 처리되었습니다"});

    doubles.kt[0]->raiseLogin(200);
    EXPECT_TRUE(button(&f, "SpeedButtonQookLogOut")->isEnabled());
    // The log-outs are checked inside the block, while the form still exists, so closing it must
    // cause them and not its destruction.
    QTest::keyClick(&f, Qt::Key_Escape);
    // Closing logs both panels out.
    EXPECT_EQ(doubles.kt[0]->operations.back(), "logOut");
    EXPECT_EQ(doubles.lines[0]->operations.back(), "logOut");
  }
}

}  // namespace
