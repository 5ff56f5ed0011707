// The caller-ID settings form: its defaults against the reception's, the boxes that exclude one another,
// what OK writes and in which spellings, the devices of the ports, and the carrier accounts that are kept
// whichever button closes it.
#include "callerid/ui/uQMCallerSet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "base/ini.h"
#include "base/paths.h"
#include "callerid/CallerOptions.h"
#include "support/DataFolderFixture.h"

namespace {

// The form reads QMCALLER.INI while it is being constructed, so a test first stores its keys with
// set(), then builds the form and looks its controls up by object name. After the form closes, the
// results are read back as raw keys or through LoadCallerOptions(), the reader that reception
// uses.
class CallerSettingsTest : public DataFolderFixture {
protected:
  static std::filesystem::path settings() { return paths::logFile("QMCALLER.INI"); }
  static std::filesystem::path accounts() { return paths::logFile("QMUSER.INI"); }
  static void set(const char* key, const char* value) { ini::writeString(settings(), "SET", key, value); }
  template <typename T>
  static T* child(QWidget* w, const char* name) {
    // EXPECT_NE is used because ASSERT_NE needs a void function. The helper therefore still
    // returns null after reporting the missing name, and callers that use the pointer directly
    // depend on the name and the widget class both matching.
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static bool ticked(QWidget* w, const char* name) { return child<QCheckBox>(w, name)->isChecked(); }
};

TEST_F(CallerSettingsTest, WithoutAFileTheFormShowsWhatReceptionDoes) {
  TFormQMCallerSet f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral(" 환경설정"));
  EXPECT_EQ(f.pages()->count(), 9);
  // Tab indexes count from 0, so index 2 is the page captioned 3.
  EXPECT_EQ(f.pages()->tabText(2), QStringLiteral(" 3.단말기 모델 "));
  // Reception knows no device kind yet: none is checked.
  for (const char* kind : {"RadioButtonF4", "RadioButtonF5", "RadioButtonF7", "RadioButtonF8", "RadioButtonF9"})
    EXPECT_FALSE(child<QRadioButton>(&f, kind)->isChecked()) << kind;
  EXPECT_TRUE(ticked(&f, "CheckBoxCIDP1"));
  EXPECT_TRUE(ticked(&f, "CheckBoxTopOn"));
  EXPECT_TRUE(ticked(&f, "CheckBoxScrOn"));
  EXPECT_TRUE(ticked(&f, "CheckBoxCurGo"));
  EXPECT_FALSE(ticked(&f, "CheckBoxSpmOn"));
  EXPECT_EQ(child<QLineEdit>(&f, "xEditCOM1")->text(), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(child<QLineEdit>(&f, "xEditCOM5")->text(), QStringLiteral("/dev/ttyS4"));

  // The same defaults are now asked of reception's own reader, so the form and the reader cannot
  // drift apart unnoticed. The kind in force is "3", which belongs to none of the five buttons
  // above; that is why they all stay unchecked.
  const callerid::CallerOptions o = callerid::LoadCallerOptions();
  EXPECT_EQ(o.text("CIDIS"), "3");
  EXPECT_TRUE(o.on("CIDP1"));
  EXPECT_TRUE(o.on("TOPON"));
  EXPECT_FALSE(o.on("SPMON"));
  EXPECT_EQ(o.comDevices[0], "/dev/ttyS0");
}

// Every control of the form, saved untouched with F12, leaves what reception acts on as it was: with no file
// (each key's default in force) and with a file holding the other value of every key.
TEST_F(CallerSettingsTest, SavingUntouchedControlsChangesNothing) {
  // inForce serves as both the fallback of the read and the expected value in the pass without a
  // file. A save may thus leave a key out or write its default, and only a different value fails.
  // For CIDIS, both no entry and "3" pass.
  struct Key {
    const char* key;
    const char* inForce;  // reception's value while the key is absent
    const char* other;
  } keys[] = {
      {"CIDNO", "N", "Y"},  {"CIDSH", "Y", "N"},  {"SCRON", "Y", "N"},  {"AUTGO", "N", "Y"},
      {"BIGON", "N", "Y"},  {"DDDNO", "Y", "N"},  {"CurGo", "Y", "N"},  {"TOPON", "Y", "N"},
      {"PRTON", "N", "Y"},  {"ADDNO", "N", "Y"},  {"CLPON", "N", "Y"},  {"MOSON", "N", "Y"},
      {"COPON", "N", "Y"},  {"MEMON", "N", "Y"},  {"MEMGO", "N", "Y"},  {"COLON", "Y", "N"},
      {"ENTON", "Y", "N"},  {"TIMON", "N", "Y"},  {"DAYON", "N", "Y"},  {"CIDP1", "Y", "N"},
      {"CIDP2", "N", "Y"},  {"CIDP3", "N", "Y"},  {"CIDP4", "N", "Y"},  {"CIDP5", "N", "Y"},
      {"NOBAL", "N", "Y"},  {"NOLEN", "N", "Y"},  {"SPMON", "N", "Y"},  {"OKCALL", "N", "Y"},
      {"CHKNA", "N", "Y"},  {"CHKNB", "N", "Y"},  {"MEMOFF", "N", "Y"}, {"CIDIS", "3", "9"},
      {"SCRIS", "1", "2"},  {"LINIS", "11", "06"}, {"MYCALL", "010-", "010-9999-8888"},
      {"FLDNA", "신규A", "화물"}, {"FLDNB", "신규B", "상담"}, {"CIDN11", "회선1x1", "대표"},
      {"CIDN55", "회선5x5", "야간"},
  };
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "every key stored with its other value" : "no file");
    // Removing the file drops what the previous pass saved; a file that is not there is no error
    // for this call.
    std::filesystem::remove(settings());
    // The other values include OKCALL and BIGON both "Y", a pair whose boxes exclude each other
    // when ticked by hand. Without a file, SCRON and TOPON are both "Y" in the same way. Loading
    // and saving must keep such pairs as they are.
    if (stored)
      for (const Key& k : keys) set(k.key, k.other);
    TFormQMCallerSet f;
    f.show();
    QTest::keyClick(&f, Qt::Key_F12);
    // An assertion that ends the test, because a form that was never accepted would have saved
    // nothing and the comparisons below would then pass without proving anything.
    ASSERT_EQ(f.result(), QDialog::Accepted);
    for (const Key& k : keys)
      EXPECT_EQ(ini::readString(settings(), "SET", k.key, k.inForce), stored ? k.other : k.inForce) << k.key;
    EXPECT_EQ(callerid::LoadCallerOptions().comDevices[0], "/dev/ttyS0");
  }
}
TEST_F(CallerSettingsTest, EveryPageCaptionIsShownWhole) {
  TFormQMCallerSet f;
  f.show();
  auto* bar = f.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->tabBar();
  for (int i = 0; i < bar->count(); ++i) {
    // A tab bar too narrow for its captions scrolls to the current tab and pushes others out of
    // its rectangle. Each page is therefore opened in turn, and all tabs are measured again each
    // time.
    bar->setCurrentIndex(i);
    for (int j = 0; j < bar->count(); ++j)
      EXPECT_TRUE(bar->rect().contains(bar->tabRect(j))) << "page " << j + 1 << " with page " << i + 1 << " open";
  }
}

TEST_F(CallerSettingsTest, ExcludingBoxesActOnTheOperatorsTicksNotOnWhatTheFileHolds) {
  // Both boxes of each excluding pair are stored as on, and the form has to show all four ticked:
  // loading must not trigger the exclusion.
  for (const char* key : {"SCRON", "TOPON", "OKCALL", "BIGON"}) set(key, "Y");
  TFormQMCallerSet f;
  for (const char* box : {"CheckBoxTopOn", "CheckBoxScrOn", "CheckBoxMyCall", "CheckBoxBigOn"})
    EXPECT_TRUE(ticked(&f, box)) << box;
  // setChecked(true) on a box that is already ticked emits no signal, so the box is cleared first
  // to make the next call a real change.
  child<QCheckBox>(&f, "CheckBoxScrOn")->setChecked(false);
  child<QCheckBox>(&f, "CheckBoxScrOn")->setChecked(true);
  EXPECT_FALSE(ticked(&f, "CheckBoxTopOn"));
  // No clearing is needed here, since ticking the other box has just unticked this one. This
  // covers the exclusion in the opposite direction.
  child<QCheckBox>(&f, "CheckBoxTopOn")->setChecked(true);
  EXPECT_FALSE(ticked(&f, "CheckBoxScrOn"));
  child<QCheckBox>(&f, "CheckBoxMyCall")->setChecked(false);
  child<QCheckBox>(&f, "CheckBoxMyCall")->setChecked(true);
  EXPECT_FALSE(ticked(&f, "CheckBoxBigOn"));
}

TEST_F(CallerSettingsTest, OkWritesTheShownValuesAndTheDevices) {
  set("CIDIS", "9");
  set("CIDx06", "본사");
  set("SCRIS", "2");
  set("LINIS", "06");
  TFormQMCallerSet f;
  EXPECT_TRUE(child<QRadioButton>(&f, "RadioButtonF9")->isChecked());
  // Checking this button also unchecks RadioButtonF9, so a single kind is left to be written: the
  // stored "9" becomes "8".
  child<QRadioButton>(&f, "RadioButtonF8")->setChecked(true);
  child<QCheckBox>(&f, "CheckBoxCIDP2")->setChecked(true);
  child<QLineEdit>(&f, "xEditCOM2")->setText(QStringLiteral("/dev/serial/by-id/usb-box-if00"));
  child<QLineEdit>(&f, "xEditCIDN11")->setText(QStringLiteral("대표 번호"));
  QTest::keyClick(&f, Qt::Key_F12);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(ini::readString(settings(), "SET", "CIDIS", ""), "8");
  EXPECT_EQ(ini::readString(settings(), "SET", "CIDP2", ""), "Y");
  // This key was not in the file before, so finding "Y" shows that OK writes a default that is
  // merely displayed. The empty fallback makes a missing key fail.
  EXPECT_EQ(ini::readString(settings(), "SET", "CIDP1", ""), "Y");
  EXPECT_EQ(ini::readString(settings(), "SET", "SpmOn", ""), "N");
  EXPECT_EQ(ini::readString(settings(), "SET", "CIDN11", ""), "대표 번호");
  EXPECT_EQ(ini::readString(settings(), "SET", "SCRIS", ""), "2");
  EXPECT_EQ(ini::readString(settings(), "SET", "LINIS", ""), "06");
  // The CIDx labels are edited in TFormQMCallerPortSet, so saving this form has to leave them
  // alone.
  EXPECT_EQ(ini::readString(settings(), "SET", "CIDx06", ""), "본사");
  const callerid::CallerOptions o = callerid::LoadCallerOptions();
  // The device array counts from 0: port 2, typed into xEditCOM2, is element 1.
  EXPECT_EQ(o.comDevices[1], "/dev/serial/by-id/usb-box-if00");
  EXPECT_EQ(o.text("CIDIS"), "8");
}

TEST_F(CallerSettingsTest, CancelStillKeepsTheAccountsAndPasswordsRoundTrip) {
  const std::string password = "p~ w!0}Z";
  {
    // The form lives in an inner block, so it is closed and destroyed before the files are
    // examined.
    TFormQMCallerSet f;
    EXPECT_EQ(child<QLineEdit>(&f, "xEditKTID")->text(), QString());  // no account stored
    child<QLineEdit>(&f, "xEditKTPW")->setText(QString::fromStdString(password));
    child<QCheckBox>(&f, "CheckBoxLGCenU03")->setChecked(true);
    child<QLineEdit>(&f, "xEditLGCenID03")->setText(QStringLiteral("070-1234-5678"));
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
  }
  // After Escape the settings file may be absent or present, but it must hold no device kind.
  EXPECT_FALSE(std::filesystem::exists(settings()) && !ini::readString(settings(), "SET", "CIDIS", "").empty());
  // The fallback "_" tells a key stored empty from a key that is missing, which would read back as
  // "_".
  EXPECT_EQ(ini::readString(accounts(), "KT", "UserID", "_"), "");  // the absent ID, shown and saved empty
  // The password must not stand in the file as typed. The comparison through LoadCallerOptions()
  // below completes this check, as it has to give back the original text, with its space and
  // punctuation.
  EXPECT_NE(ini::readString(accounts(), "KT", "UserPW", ""), password);
  EXPECT_EQ(ini::readString(accounts(), "LGCEN", "US03", ""), "Y");
  const callerid::CallerOptions o = callerid::LoadCallerOptions();
  EXPECT_EQ(o.kt.password, password);
  EXPECT_EQ(o.lgLines[2].id, "070-1234-5678");
  EXPECT_TRUE(o.lgLines[2].inUse);
}

TEST_F(CallerSettingsTest, F3ShowsOnlyTheKtAndTheFirstThreeLinePasswords) {
  TFormQMCallerSet f;
  QTest::keyClick(&f, Qt::Key_F3);
  EXPECT_EQ(child<QLineEdit>(&f, "xEditKTPW")->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(child<QLineEdit>(&f, "xEditLGCenPW03")->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(child<QLineEdit>(&f, "xEditLGCenPW04")->echoMode(), QLineEdit::Password);
  QTest::keyClick(&f, Qt::Key_F4);
  EXPECT_EQ(child<QLineEdit>(&f, "xEditKTPW")->echoMode(), QLineEdit::Password);
  f.reject();
}

TEST_F(CallerSettingsTest, ACharacterWithoutACp949FormIsRefusedAtInput) {
  TFormQMCallerSet f;
  QLineEdit* label = child<QLineEdit>(&f, "xEditCIDN12");
  int at = 0;
  // Both texts are named variables because validate() takes its arguments by non-const reference.
  // The emoji lies outside the basic plane and has no CP949 form.
  QString hangul = QStringLiteral("영업부"), emoji = QStringLiteral("영업\U0001F600");
  EXPECT_EQ(label->validator()->validate(hangul, at), QValidator::Acceptable);
  // Invalid makes a line edit reject the input outright, whereas Intermediate would let the
  // character into the box.
  EXPECT_EQ(label->validator()->validate(emoji, at), QValidator::Invalid);
  f.reject();
}

TEST_F(CallerSettingsTest, TheLineLabelFormStoresAtOnce) {
  TFormQMCallerPortSet f;
  // With nothing stored, a label is made from the line's number, here 20.
  EXPECT_EQ(child<QLineEdit>(&f, "xEditCIDx20")->text(), QStringLiteral("회선20"));
  child<QLineEdit>(&f, "xEditCIDx07")->setText(QStringLiteral("창고"));
  QTest::keyClick(&f, Qt::Key_F12);
  EXPECT_EQ(ini::readString(settings(), "SET", "CIDx07", ""), "창고");
}

}  // namespace
