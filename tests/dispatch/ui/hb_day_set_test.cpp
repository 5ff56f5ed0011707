// The board settings dialog: what it shows from the file, what its keys save, and a save that fails.
#include "dispatch/ui/uHBDaySet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/MessageBox.h"
#include "codec/codec.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/ui/TxEdit.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each \r\n as it is on disk, so two results can be compared byte for byte.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own temporary folder as the program folder and works on LOG/KWTYPE.INI inside
// it. Messages are collected in shown instead of opening a box, so a test can count them and none
// waits for an answer.
class HBDaySetTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Messages are recorded, and a question is answered no without being recorded.
    boxes.emplace(message_box::install, message_box::Handlers{[this](const std::string& text) { shown.push_back(text); },
                                     [](const std::string&) { return false; }});
  }

  fs::path iniFile() const { return dir.path() / "LOG" / "KWTYPE.INI"; }
  std::string key(const char* name) const { return ini::readString(iniFile(), "SET", name, "<none>"); }
  // Takes UTF-8 and stores CP949, creating the LOG folder first. Binary mode leaves the \r\n in
  // the text untouched.
  void writeFile(const std::string& utf8) {
    fs::create_directories(iniFile().parent_path());
    std::ofstream(iniFile(), std::ios::binary) << codec::toCp949(utf8);
  }
  // Finds a control by object name and type together, so T must be the control's class or a base
  // of it. A miss is reported with the name looked for.
  template <class T>
  T* child(QWidget& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  // QAbstractButton is the common base of check boxes and radio buttons, so one helper reads both.
  bool checked(QWidget& form, const char* name) { return child<QAbstractButton>(form, name)->isChecked(); }
  QString editText(QWidget& form, const char* name) { return child<TxEdit>(form, name)->text().trimmed(); }

  TempDir dir;
  // Must stay below dir: members are initialised in declaration order, and this one reads
  // dir.path().
  ProgramFolder programFolder{dir.path()};
  // Optional so that the handlers go in during SetUp rather than when the fixture is constructed.
  std::optional<Installed<message_box::Handlers>> boxes;
  std::vector<std::string> shown;
};

TEST_F(HBDaySetTest, WithoutAFileShowsTheDefaults) {
  TFormHBDaySet form;
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral(" 환경설정(운행일보)"));
  const struct {
    const char* box;
    bool ticked;
  } boxes[] = {{"CheckBoxFirstOk", false}, {"CheckBoxHisOn", false},     {"CheckBoxDupeOn", true},
               {"CheckBoxNetOk", false},   {"CheckBoxGoMemo", false},    {"CheckBoxIsCost", false},
               {"CheckBoxFromOk", false},  {"CheckBoxBaseOk", false},    {"RadioIsKnow1", false},
               {"RadioIsKnow2", true},     {"RadioIsKnow3", false},      {"CheckBoxGMessageOk", true},
               {"CheckBoxGPhoneOk", true}, {"CheckBoxBMessageOk", true}};
  for (const auto& b : boxes) EXPECT_EQ(checked(form, b.box), b.ticked) << b.box;
  EXPECT_EQ(editText(form, "EditFrom"), QStringLiteral("사무실"));
  EXPECT_EQ(editText(form, "EditBase"), QStringLiteral("0"));
  EXPECT_EQ(editText(form, "EditGMessage"), QString::fromUtf8(kDefaultCustomerMessage));
  EXPECT_EQ(editText(form, "EditBMessage"), QString::fromUtf8(kDefaultDriverMessage));
  // Looking is not saving.
  EXPECT_FALSE(fs::exists(iniFile()));
}

TEST_F(HBDaySetTest, F12SavesWhatTheControlsShow) {
  TFormHBDaySet form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  child<QCheckBox>(form, "CheckBoxIsCost")->setChecked(true);
  child<QCheckBox>(form, "CheckBoxGoMemo")->setChecked(true);
  child<QCheckBox>(form, "CheckBoxDupeOn")->setChecked(false);
  child<QCheckBox>(form, "CheckBoxBaseOk")->setChecked(true);
  // The radio choice is stored as its number, here 3, while most ticks become Y or N and
  // CheckBoxIsCost becomes AUTO or NONE.
  child<QRadioButton>(form, "RadioIsKnow3")->setChecked(true);
  child<TxEdit>(form, "EditFrom")->setText(QStringLiteral("인천 물류센터"));

  auto* base = child<TxEdit>(form, "EditBase");
  base->setFocus();
  // Without the selection the digits would join the 0 already in the box instead of replacing it.
  base->selectAll();
  QTest::keyClicks(base, "35000");
  QTest::keyClick(base, Qt::Key_F12);  // the form's key, pressed where the user is typing

  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  const struct {
    const char* key;
    const char* value;
  } expected[] = {{"KWS_ISCOST", "AUTO"},   {"KWS_GoMemo", "Y"},    {"KWS_DupeOn", "N"},
                  {"KWS_BaseOk", "Y"},      {"KWS_ISKNOW", "3"},
                  {"KWS_From", "인천 물류센터"}, {"KWS_NETOK", "N"}, {"KWS_FIRSTOK", "N"},
                  {"KWS_GMessageOK", "Y"},  {"KWS_GMessage", kDefaultCustomerMessage}};
  // The list also holds settings left alone above, such as KWS_NETOK and KWS_GMessage: a save
  // writes the defaults on show, not just the changes.
  for (const auto& e : expected) EXPECT_EQ(key(e.key), e.value) << e.key;
  // The amount as the box shows it; the order form reads its digits.
  EXPECT_EQ(StrToIntSafe(key("KWS_Base")), 35000);
  EXPECT_EQ(key("KWS_USEROK"), "<none>");  // no control, not written
  EXPECT_TRUE(shown.empty());

  // What the board and the forms read afterwards.
  const TKWSet s = LoadBoardSettings();
  EXPECT_TRUE(s.GoMemo);
  EXPECT_EQ(s.ISCOST, "AUTO");
}

TEST_F(HBDaySetTest, HandWrittenValuesAndClearingTheRouteFareBox) {
  // The section and some keys are in lower case, so they must be matched regardless of case. 7
  // lies outside the choices 1 to 3 and shows as the third.
  writeFile("[set]\r\nkws_iscost=MANUAL\r\nKWS_ISKNOW=7\r\nKWS_GoMemo=Y\r\nkws_from=본사\r\n");
  TFormHBDaySet form;
  form.show();
  EXPECT_TRUE(checked(form, "CheckBoxIsCost"));  // anything but "NONE"
  EXPECT_TRUE(checked(form, "RadioIsKnow3"));
  EXPECT_TRUE(checked(form, "CheckBoxGoMemo"));
  EXPECT_EQ(editText(form, "EditFrom"), QStringLiteral("본사"));

  child<QCheckBox>(form, "CheckBoxIsCost")->setChecked(false);
  // Saves through the button, where the test before uses F12. KWS_ISCOST goes from MANUAL to NONE,
  // and KWS_ISKNOW from 7 to 3.
  QTest::mouseClick(child<QPushButton>(form, "ButtonSave"), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(key("KWS_ISCOST"), "NONE");
  EXPECT_EQ(key("KWS_ISKNOW"), "3");  // the radio button shown is what is saved
}

TEST_F(HBDaySetTest, EscapeClosesWithoutWriting) {
  writeFile("[SET]\r\nKWS_NETOK=Y\r\n");
  // Read before the form exists, so a write on opening would show up as well as one on closing.
  const std::string before = slurp(iniFile());
  TFormHBDaySet form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_TRUE(checked(form, "CheckBoxNetOk"));
  // Leaves a change pending: had Escape saved it, KWS_NETOK would turn from Y to N and the bytes
  // would differ.
  child<QCheckBox>(form, "CheckBoxNetOk")->setChecked(false);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(slurp(iniFile()), before);
}

// The truck character U+1F69A has no CP949 code, so the message text cannot be stored. The ticked
// CheckBoxNetOk could be stored by itself, yet it must not reach the file either.
TEST_F(HBDaySetTest, ASaveThatCannotBeStoredIsReportedAndTheDialogStaysOpen) {
  TFormHBDaySet form;
  form.show();
  child<QCheckBox>(form, "CheckBoxNetOk")->setChecked(true);
  // Put in by the program, not typed: typing refuses such a character at once.
  child<TxEdit>(form, "EditBMessage")->setText(QStringLiteral(".고객명 \U0001F69A"));
  // Called directly, because the key and the button do not hand back the result.
  EXPECT_FALSE(form.save());
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(fs::exists(iniFile()));  // nothing of the settings was written
}

}  // namespace
