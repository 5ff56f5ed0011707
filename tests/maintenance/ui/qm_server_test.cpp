// The data-folder settings dialog: what it shows, what its buttons do, and what saving writes.
#include "maintenance/ui/uQMServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/MessageBox.h"
#include "base/helppage.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/ui/FormLayout.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"

namespace {

// Message boxes are recorded instead of shown, since a real modal box would block the test. A
// question put through the same handlers is answered no.
class QMServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    boxes.emplace(message_box::install, message_box::Handlers{[this](const std::string& text) { shown.push_back(text); },
                                     [](const std::string&) { return false; }});
  }
  // Builds the path and creates nothing, so a test can also use it to check that a settings file
  // is absent.
  std::filesystem::path log(const std::string& name) const { return dir.path() / "LOG" / name; }
  // Finds a widget by type and object name, so renaming one in the form breaks the tests here. A
  // miss is reported with its name through EXPECT, because ASSERT cannot be used in a function
  // that returns a value; the caller then gets null.
  template <class T>
  T* child(TFormQMServer& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  std::string server(const char* key) const { return ini::readString(log("QMUSER.INI"), "SERVER", key, "<none>"); }

  // Has to stay above programFolder: members are built in order of declaration, and programFolder
  // takes its path from this one.
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  // Optional so that the handlers are installed in SetUp, not while the fixture is being
  // constructed.
  std::optional<Installed<message_box::Handlers>> boxes;
  std::vector<std::string> shown;
};

TEST_F(QMServerTest, OpensOnThePathTabWithDefaults) {
  TFormQMServer form;
  form.show();
  auto* tabs = child<QTabWidget>(form, "PageControl");
  EXPECT_EQ(form.windowTitle(), QStringLiteral(" 서버지정"));
  EXPECT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral(" 2.서버경로지정   "));
  // Both settings files live in this folder, so it has to exist once the dialog is open.
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "LOG"));

  const ServerSettings v = form.values();
  EXPECT_EQ(v.serverName, paths::programDir().string());
  EXPECT_TRUE(v.autoSaveMode);
  EXPECT_TRUE(v.dispFullMode);
  EXPECT_TRUE(v.dateShowMode);
  EXPECT_TRUE(v.autoBackMode);
  EXPECT_FALSE(v.appMode);
  EXPECT_TRUE(child<QRadioButton>(form, "RadioColor1")->isChecked());
  EXPECT_EQ(v.colorUser, kColorLightGrey);
}

// No settings files: the screens are white, the dialog offers "no colours" with a grey swatch and the
// program folder for a blank ServerName, and saving those choices switches colours off.
TEST_F(QMServerTest, SavingTheDefaultsWritesNoColours) {
  // A value of blanks alone counts as no folder: the edit offers the program folder, and saving
  // replaces the blanks with it.
  ini::writeString(log("QMUSER.INI"), "SERVER", "ServerName", "   ");
  EXPECT_EQ(GetScreenColor(), kColorWhite);
  TFormQMServer form;
  form.show();
  EXPECT_EQ(child<QLineEdit>(form, "EditServerName")->text().toStdString(), paths::programDir().string());
  child<QPushButton>(form, "ButtonSave")->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(ini::readString(log("QMCOLOR.INI"), "COLOR", "ColorMode", ""), "1");
  EXPECT_EQ(server("ServerName"), paths::programDir().string());
  // The same call gave white before the save. It now gives grey because ColorMode 1 has been
  // stored.
  EXPECT_EQ(GetScreenColor(), kColorLightGrey);
}

// The values are written before the form is constructed. The blanks around ServerName are dropped
// for display, and AutoSaveMode 0 overrides a box that is ticked by default.
TEST_F(QMServerTest, ShowsStoredValues) {
  ini::writeString(log("QMUSER.INI"), "SERVER", "ServerName", "  //office/data  ");
  ini::writeString(log("QMUSER.INI"), "SERVER", "AppName", "화물콜");
  ini::writeString(log("QMUSER.INI"), "SERVER", "AutoSaveMode", "0");
  ini::writeString(log("QMCOLOR.INI"), "COLOR", "ColorMode", "2");
  TFormQMServer form;
  form.show();
  EXPECT_EQ(child<QLineEdit>(form, "EditServerName")->text(), QStringLiteral("//office/data"));
  EXPECT_EQ(child<QLineEdit>(form, "EditAppName")->text(), QStringLiteral("화물콜"));
  EXPECT_FALSE(child<QCheckBox>(form, "CheckBoxAutoSave")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(form, "RadioColor2")->isChecked());
}

// The main window names the program by its title and leaves the display name empty (captions carry no
// program name): without a stored AppName the title box offers that title, and saving keeps it.
TEST_F(QMServerTest, TitleBoxOffersTheProgramsCurrentTitle) {
  // Both names belong to the whole process, so they are kept here and put back at the end for the
  // tests that follow.
  const QString name = QCoreApplication::applicationName();
  const QString display = QGuiApplication::applicationDisplayName();
  QCoreApplication::setApplicationName(QStringLiteral("누리반"));
  QGuiApplication::setApplicationDisplayName(QString());
  {
    // The inner block ends the form's life before the names are put back, so it works with the
    // test's names throughout.
    TFormQMServer form;
    form.show();
    EXPECT_EQ(child<QLineEdit>(form, "EditAppName")->text(), QStringLiteral("누리반"));
    child<QPushButton>(form, "ButtonSave")->click();
    EXPECT_EQ(server("AppName"), "누리반");
  }
  // The checks above are EXPECTs, so a failed one still gets here. An ASSERT would return early
  // and leave the changed names in place.
  QCoreApplication::setApplicationName(name);
  QGuiApplication::setApplicationDisplayName(display);
}

// The three boxes set here are moved off their defaults, so the stored digits must come from the
// widgets. DispFullMode and DateShowMode stay untouched and must still be written as 1.
TEST_F(QMServerTest, F12WritesEveryKeyAndClosesWithOk) {
  TFormQMServer form;
  form.show();
  child<QLineEdit>(form, "EditServerName")->setText(QStringLiteral(" /srv/orvanta/data"));
  child<QLineEdit>(form, "EditAppName")->setText(QStringLiteral("화물콜"));
  child<QCheckBox>(form, "CheckBoxAppMode")->setChecked(true);
  child<QCheckBox>(form, "CheckBoxAutoSave")->setChecked(false);
  child<QCheckBox>(form, "CheckBoxAutoBack")->setChecked(false);
  child<QRadioButton>(form, "RadioColor2")->setChecked(true);
  // The key goes to the form itself, not to the save button, so this covers the keyboard route to
  // saving.
  QTest::keyClick(&form, Qt::Key_F12);

  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  // Reads the file's own text, bypassing the ini reader, to show that the leading blank of the
  // typed path reaches the disk.
  const std::string raw = [&] {
    std::ifstream in(log("QMUSER.INI"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_NE(raw.find("ServerName= /srv/orvanta/data"), std::string::npos) << raw;  // as typed
  EXPECT_EQ(server("AppName"), "화물콜");
  EXPECT_EQ(server("AppMode"), "1");
  EXPECT_EQ(server("HomePageMode"), "0");
  EXPECT_EQ(server("AutoSaveMode"), "0");
  EXPECT_EQ(server("DispFullMode"), "1");
  EXPECT_EQ(server("DateShowMode"), "1");
  EXPECT_EQ(server("AutoBackMode"), "0");
  EXPECT_EQ(ini::readString(log("QMCOLOR.INI"), "COLOR", "ColorMode", ""), "2");
  // 15461355 is 0xEBEBEB, three equal bytes of 235 and so a grey. The colour is stored in decimal,
  // and it is written even though mode 2 was chosen.
  EXPECT_EQ(ini::readString(log("QMCOLOR.INI"), "COLOR", "ColorUser", ""), "15461355");
}

TEST_F(QMServerTest, EscapeClosesWithoutWriting) {
  TFormQMServer form;
  form.show();
  child<QLineEdit>(form, "EditServerName")->setText(QStringLiteral("/elsewhere"));
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  // The edited path was dropped: the key is still missing, not merely unchanged.
  EXPECT_EQ(server("ServerName"), "<none>");
}

TEST_F(QMServerTest, UnstorableTitleIsReportedAndTheDialogStaysOpen) {
  TFormQMServer form;
  form.show();
  // The four escaped bytes are one character, U+1F69A, which the settings file cannot take.
  child<QLineEdit>(form, "EditAppName")->setText(QString::fromUtf8("화물 \xF0\x9F\x9A\x9A"));
  child<QPushButton>(form, "ButtonSave")->click();
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(shown.size(), 1u);
  // The title must be refused before the first key is written; a single stored key would already
  // have created the file.
  EXPECT_FALSE(std::filesystem::exists(log("QMUSER.INI")));
}

TEST_F(QMServerTest, FolderButtons) {
  TFormQMServer form;
  QString offered;
  // Stands in for the real folder dialog, which would wait for a user, and notes the start folder
  // it was given.
  form.setFolderChooser([&](QWidget*, const QString& start) {
    offered = start;
    return QStringLiteral("/mnt/office");
  });
  form.show();
  auto* path = child<QLineEdit>(form, "EditServerName");
  path->setText(QStringLiteral("/start/here"));
  child<QPushButton>(form, "ButtonNetwork")->click();
  EXPECT_EQ(offered, QStringLiteral("/start/here"));
  EXPECT_EQ(path->text(), QStringLiteral("/mnt/office"));

  // An empty string from the chooser means no choice, so the path picked before must survive.
  form.setFolderChooser([](QWidget*, const QString&) { return QString(); });  // cancelled
  child<QPushButton>(form, "ButtonNetwork")->click();
  EXPECT_EQ(path->text(), QStringLiteral("/mnt/office"));

  child<QPushButton>(form, "ButtonCurrentFolder")->click();
  EXPECT_EQ(path->text().toStdString(), paths::programDir().string());
}

TEST_F(QMServerTest, NetworkBrowseOffersTheServerFileAndTakesItsFolder) {
  const auto share = dir.path() / "Share";
  std::filesystem::create_directories(share);
  // The file must exist before the dialog is built, because the dialog is expected to come up with
  // it already selected.
  std::ofstream(share / "SERVER.INI") << "[SERVER]\r\n";

  // Made without a parent, so the unique_ptr is its sole owner.
  std::unique_ptr<QFileDialog> offered(NewServerFileDialog(nullptr, QString::fromStdString(share.string())));
  EXPECT_EQ(offered->nameFilters(), (QStringList{QStringLiteral("서버설정파일 (*.ini)"),
                                                 QStringLiteral("데이타베이스화일(*.dbf) (*.dbf)"),
                                                 QStringLiteral("모든화일(*.*) (*)")}));
  EXPECT_EQ(offered->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(offered->directory().absolutePath().toStdString(), share.string());
  // Fatal, because first() on an empty list is not allowed.
  ASSERT_EQ(offered->selectedFiles().size(), 1);
  EXPECT_EQ(offered->selectedFiles().first().toStdString(), (share / "SERVER.INI").string());

  // The dialog as the button shows it: accepting the proposed file puts its folder in the path edit.
  TFormQMServer form;
  form.show();
  auto* path = child<QLineEdit>(form, "EditServerName");
  path->setText(QString::fromStdString(share.string()));
  // The edit already holds the share's path before the click, so the final text alone would not
  // prove that a dialog had opened.
  bool sawFileDialog = false;
  // Queued before the click because the click does not return while the modal dialog is open; the
  // timer fires inside the dialog's own event loop. Some other modal window is closed instead, so
  // that the test fails rather than hangs.
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      sawFileDialog = true;
      // accept() is protected in QFileDialog, but as a slot it can be called by name.
      QMetaObject::invokeMethod(files, "accept");
    } else if (modal) {
      modal->close();
    }
  });
  child<QPushButton>(form, "ButtonNetwork")->click();
  EXPECT_TRUE(sawFileDialog);
  EXPECT_EQ(path->text().toStdString(), share.string());
}

TEST_F(QMServerTest, HelpOpensTheSettingsTopic) {
  TFormQMServer form;
  form.show();
  // No support site is set here, so opening the topic tells the user so, by button and by F1.
  child<QPushButton>(form, "ButtonHelp")->click();
  QTest::keyClick(&form, Qt::Key_F1);
  // Comparing the whole list also fixes the count: one message for the button and one for F1, so a
  // key handled twice would fail.
  EXPECT_EQ(shown, (std::vector<std::string>{HelpPageFailureText(""), HelpPageFailureText("")}));
  EXPECT_TRUE(form.isVisible());
}

TEST_F(QMServerTest, ColourChoices) {
  TFormQMServer form;
  form.setColorChooser([](QWidget*, const QColor&) { return std::optional<QColor>(QColor(Qt::yellow)); });
  form.show();
  child<QPushButton>(form, "ButtonPreset3")->click();  // a preset keeps the radio choice
  // 16105118 is 0xF5BE9E. With red in the low byte that is red 158, green 190, blue 245, a light
  // blue.
  EXPECT_EQ(form.values().colorUser, 16105118u);
  EXPECT_EQ(form.values().colorMode, 1);

  child<QPushButton>(form, "ButtonColorChange")->click();
  // Yellow is red 255, green 255, blue 0. Red sits in the low byte, so the value is 0x00FFFF and
  // not 0xFFFF00.
  EXPECT_EQ(form.values().colorUser, 0x00FFFFu);
  // Unlike a preset, a colour picked in the chooser also moves the radio choice, here from 1 to 3.
  EXPECT_EQ(form.values().colorMode, 3);

  // nullopt is a cancelled chooser: the yellow picked before stays.
  form.setColorChooser([](QWidget*, const QColor&) { return std::nullopt; });
  child<QPushButton>(form, "ButtonColorChange")->click();
  EXPECT_EQ(form.values().colorUser, 0x00FFFFu);
}

TEST(ColorTable, ShowsTheTwelveRotationColours) {
  TFormColorTable table;
  EXPECT_EQ(table.windowTitle(), QStringLiteral(" 자동색상표 보기"));
  const auto first = table.findChild<QLabel*>(QStringLiteral("Swatch1"));
  const auto last = table.findChild<QLabel*>(QStringLiteral("Swatch12"));
  // Fatal, since both labels are dereferenced below. The two ends of the numbering stand for the
  // whole table.
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->text(), QStringLiteral("00B8EBCA"));
  EXPECT_EQ(last->text(), QStringLiteral("00CFD3BE"));
  EXPECT_EQ(table.findChild<QPushButton*>(QStringLiteral("ButtonOK"))->text(), QStringLiteral("확인[Esc]"));
}

}  // namespace
