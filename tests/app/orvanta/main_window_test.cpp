// The main window on a fresh program folder: caption from the start-up settings, which menu entries work
// and what each opens, and the rights that guard the supervisor and money entries.
#include "app/orvanta/uMainHB.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/handover.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/sms.h"
#include "support/Modal.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

struct MainWindowTest : ::testing::Test {
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  FixedClock clock{clock_::fromCivil(2024, 5, 1, 9, 30)};
  MessageBoxRecorder boxes;
  std::vector<std::string>& shown = boxes.shown;
};

// The entries of every menu of the bar that can be chosen.
std::set<QString> workingEntries(TFormMainHB& w) {
  std::set<QString> names;
  for (QAction* menu : w.menuBar()->actions())
    for (QAction* a : menu->menu()->actions())
      if (!a->isSeparator() && a->isEnabled()) names.insert(a->objectName());
  return names;
}

TEST_F(MainWindowTest, CaptionFromStartupSettingsWithoutSettingsFiles) {
  TFormMainHB w;
  w.applyStartupSettings();
  EXPECT_EQ(w.windowTitle().toStdString(), "【 2024.05.01/수 】 누리반   사용자명: _ / 사용자");
}

TEST_F(MainWindowTest, FirstShowAppliesTheSettingsAndMaximises) {
  TFormMainHB w;
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.windowTitle().toStdString(), "【 2024.05.01/수 】 누리반   사용자명: _ / 사용자");
  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindowTest, WindowStateFollowsTheSettingEveryTimeItIsRead) {
  const auto userIni = dir.path() / "LOG" / "QMUSER.INI";
  ini::writeString(userIni, "SERVER", "DispFullMode", "0");
  TFormMainHB w;
  w.show();
  QApplication::processEvents();
  // Not maximised, the window is the strip, which cannot be dragged to another size.
  auto isStrip = [&w] { return w.minimumSize() == w.maximumSize() && w.maximumSize().width() == 1014; };
  EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(isStrip());
  ini::writeString(userIni, "SERVER", "DispFullMode", "1");  // as the settings dialog saves it
  w.applyStartupSettings();
  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
  EXPECT_FALSE(isStrip());
  ini::writeString(userIni, "SERVER", "DispFullMode", "0");
  w.applyStartupSettings();
  EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(isStrip());
}

TEST_F(MainWindowTest, PartnerWordingRenamesThePartnerEntries) {
  ini::writeString(dir.path() / "LOG" / "CORPMAIN.INI", "SET", "CCorpMode", "Y");
  ini::writeString(dir.path() / "LOG" / "CORPMAIN.INI", "SET", "FCorpMode", "거래처");
  TFormMainHB w;
  w.applyStartupSettings();
  auto* menu = w.menuBar()->findChild<QMenu*>("CorpMenu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->title(), QString("거래처관리(&W)   "));
  EXPECT_EQ(w.action("MenuCorpMain")->text(), QString("&1. 거래처자료  고 객 관 리"));
  EXPECT_EQ(w.action("MenuCorpRep")->text(),
            QString("&2. 거래처자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"));
  EXPECT_EQ(w.findChild<QToolButton*>("SpeedButtonCorp")->text(), QString("거래처자료"));
}

TEST_F(MainWindowTest, ScreenColourPaintsMenuBarAndToolBar) {
  ini::writeString(dir.path() / "LOG" / "QMCOLOR.INI", "COLOR", "ColorMode", "3");
  ini::writeString(dir.path() / "LOG" / "QMCOLOR.INI", "COLOR", "ColorUser", "16773091");  // $FFEFE3
  TFormMainHB w;
  w.show();
  QApplication::processEvents();
  const QColor expected(0xE3, 0xEF, 0xFF);
  // Right of the last button both strips show nothing but their background, top to bottom.
  for (QWidget* strip : {static_cast<QWidget*>(w.menuBar()), static_cast<QWidget*>(w.findChild<QToolBar*>("ToolBarMain"))}) {
    const QImage image = strip->grab().toImage();
    for (int y = 0; y < image.height(); y += 4)
      EXPECT_EQ(image.pixelColor(image.width() - 3, y), expected) << strip->objectName().toStdString() << " y " << y;
  }
}

TEST_F(MainWindowTest, EveryMenuHasItsOwnAltKey) {
  TFormMainHB w;
  std::set<QKeySequence> keys;
  for (QAction* menu : w.menuBar()->actions()) {
    ASSERT_TRUE(menu->menu()) << menu->text().toStdString();
    const QKeySequence key = QKeySequence::mnemonic(menu->text());
    EXPECT_FALSE(key.isEmpty()) << menu->text().toStdString();
    EXPECT_TRUE(keys.insert(key).second) << menu->text().toStdString();
    EXPECT_FALSE(menu->menu()->actions().isEmpty()) << menu->text().toStdString();
  }
  EXPECT_EQ(keys.size(), 7u);
}

// What each entry that can be chosen does when the user chooses it, with every right held. An entry that
// starts working is added here with what it opens.
TEST_F(MainWindowTest, EachWorkingEntryDoesWhatItSays) {
  TFormMainHB w;
  w.show();
  EXPECT_EQ(workingEntries(w), (std::set<QString>{"MenuServer", "MenuQMCaller", "MenuCalendar", "MenuRemote",
                                                  "MenuQMeTax", "MenuQMTax", "MenuExit"}));
  QString opened;
  onNextModal([&](QWidget* window) { opened = window->objectName(); });
  w.action("MenuServer")->trigger();
  EXPECT_EQ(opened, "FormQMServer");

  onNextModal([&](QWidget* window) { opened = window->objectName(); });
  w.action("MenuCalendar")->trigger();
  EXPECT_EQ(opened, "FormQMCalendar");

  w.action("MenuQMCaller")->trigger();  // no companion program installed
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("발신자표시 프로그램 Pellinor.EXE", 0), 0u) << shown[0];

  shown.clear();
  w.action("MenuRemote")->trigger();  // no support site set
  EXPECT_EQ(shown.size(), 1u);

  shown.clear();
  w.action("MenuQMeTax")->trigger();  // the two e-tax information entries do nothing
  w.action("MenuQMTax")->trigger();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  EXPECT_TRUE(w.isVisible());
  w.action("MenuExit")->trigger();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, ToolBarButtonsInOrder) {
  TFormMainHB w;
  auto* bar = w.findChild<QToolBar*>("ToolBarMain");
  ASSERT_TRUE(bar);
  QStringList names, captions;
  for (QAction* a : bar->actions()) {
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
    ASSERT_TRUE(button);
    names << button->objectName();
    captions << button->text();
  }
  EXPECT_EQ(names, (QStringList{"SpeedButtonDay", "SpeedButtonGuest", "SpeedButtonDriver", "SpeedButtonCorp",
                                "SpeedButtonFront", "SpeedButtonQMCaller", "SpeedButtonQMArreo", "SpeedButton2",
                                "SpeedButtonLogo", "SpeedButtonClose"}));
  EXPECT_EQ(captions, (QStringList{"운행일보", "고객정보", "기사님자료", "업체자료", "상담관리", "발신자표시",
                                   "문자메시지", "", "기술지원", "작업종료"}));
  // The spacer never works; a button works exactly when its menu entry does.
  EXPECT_FALSE(w.findChild<QToolButton*>("SpeedButton2")->isEnabled());
  EXPECT_TRUE(w.findChild<QToolButton*>("SpeedButtonClose")->isEnabled());
  EXPECT_TRUE(w.findChild<QToolButton*>("SpeedButtonQMCaller")->isEnabled());
  EXPECT_EQ(w.findChild<QToolButton*>("SpeedButtonFront")->isEnabled(), w.action("MenuQMFront")->isEnabled());
}

TEST_F(MainWindowTest, SmsEntryHandsAnEmptyRequestToTheInstalledGateway) {
  std::vector<TxSMS> sent;
  {
    const Installed<handover::SmsForm> gateway(handover::install<handover::SmsForm>, [&](const TxSMS& r) {
      sent.push_back(r);
      return true;
    });
    TFormMainHB w;
    EXPECT_TRUE(w.action("MenuQMArreo")->isEnabled());
    EXPECT_TRUE(w.findChild<QToolButton*>("SpeedButtonQMArreo")->isEnabled());
    w.runEntry("MenuQMArreo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mode, "N");
    EXPECT_EQ(sent[0].recipient1, SmsRecipient{});
    EXPECT_TRUE(sent[0].recipients.empty());
  }
  TFormMainHB without;
  EXPECT_FALSE(without.action("MenuQMArreo")->isEnabled());
  EXPECT_FALSE(without.findChild<QToolButton*>("SpeedButtonQMArreo")->isEnabled());
}

TEST_F(MainWindowTest, WithheldRightsShowTheRefusals) {
  {
    TFormMainHB granted;  // no settings: every right holds while sign-in is off
    granted.applyStartupSettings();
    EXPECT_TRUE(granted.runEntry("MenuCoinMain"));
    EXPECT_TRUE(shown.empty());
  }
  ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
  ini::writeString(dir.path() / "LOG" / "QMSTRING.INI", "PASS", "SUP", "N");
  ini::writeString(dir.path() / "LOG" / "QMSTRING.INI", "PASS", "COS", "N");
  TFormMainHB w;
  w.applyStartupSettings();
  const char* admin = "관리자 권한이 없습니다.";
  const char* money = "금전관리 사용권한이 없습니다.";
  struct Case { const char* entry; const char* messageStart; } cases[] = {
      {"MenuPassWord", admin}, {"MenuServer", admin}, {"MenuSysTem", admin},
      {"MenuBackDiskette", admin}, {"MenuBackHard", admin},
      {"MenuCoinMain", money}, {"MenuBankMain", money}, {"MenuLentMain", money}, {"MenuCardMain", money},
  };
  for (const auto& c : cases) {
    shown.clear();
    EXPECT_TRUE(w.runEntry(c.entry));
    ASSERT_EQ(shown.size(), 1u) << c.entry;
    EXPECT_EQ(shown[0].rfind(c.messageStart, 0), 0u) << shown[0];
  }
  shown.clear();
  EXPECT_TRUE(w.runEntry("MenuYearMain"));  // no right needed: nothing refused
  EXPECT_TRUE(w.runEntry("MenuQMeTax"));     // the two e-tax information entries do nothing
  EXPECT_TRUE(w.runEntry("MenuQMTax"));
  EXPECT_TRUE(shown.empty());
}

TEST_F(MainWindowTest, MissingPellinorIsReported) {
  TFormMainHB w;
  w.runEntry("MenuQMCaller");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "발신자표시 프로그램 Pellinor.EXE\"를 별도로 설치하셔야 합니다\r고객지원실 문의 ☏ 02-000-0000");
}

TEST_F(MainWindowTest, PellinorIsStartedFromTheProgramFolderWithoutWaiting) {
  // A stand-in companion in the program folder that leaves a mark in its working folder once the test lets
  // it go; Orvanta is run from elsewhere, as a desktop launcher would.
  const auto exe = dir.path() / "pellinor";
  const auto go = dir.path() / "go";
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  {
    std::ofstream script(exe);
    script << "#!/bin/sh\nread word < go\necho started > started.txt\n";
  }
  std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
  // Held open for reading and writing, the pipe never blocks the test; the companion blocks on it until a
  // word arrives. Were the menu to wait for the companion, the watchdog's word would end the wait, and the
  // mark would be there too early.
  const int pipe = ::open(go.c_str(), O_RDWR);
  ASSERT_GE(pipe, 0);
  std::promise<void> menuReturned;
  std::thread watchdog([&pipe, returned = menuReturned.get_future()] {
    if (returned.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) (void)!::write(pipe, "w\n", 2);
  });
  {
    TempDir elsewhere;
    const WorkingFolder inElsewhere(elsewhere.path());
    TFormMainHB w;
    w.runEntry("MenuQMCaller");
  }
  menuReturned.set_value();
  watchdog.join();
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "started.txt"));  // the menu did not wait for it
  (void)!::write(pipe, "go\n", 3);
  for (int i = 0; i < 600 && !std::filesystem::exists(dir.path() / "started.txt"); ++i) QTest::qWait(50);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "started.txt"));
  ::close(pipe);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, RemoteSupportWithoutASupportSiteIsReported) {
  TFormMainHB w;
  w.runEntry("MenuRemote");
  ASSERT_EQ(shown.size(), 1u);
}

}  // namespace

// The settings are applied again after the settings dialog; recolouring the bars leaves their letters as
// the window has them.
TEST_F(MainWindowTest, BarsKeepTheWindowFontWhenTheSettingsAreAppliedAgain) {
  TFormMainHB w;
  w.show();
  QApplication::processEvents();
  auto* bar = w.findChild<QToolBar*>(QStringLiteral("ToolBarMain"));
  ASSERT_TRUE(bar);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    w.applyStartupSettings();
    auto* button = bar->findChild<QToolButton*>(QStringLiteral("SpeedButtonDay"));
    ASSERT_TRUE(button);
    for (QWidget* part : {static_cast<QWidget*>(w.menuBar()), static_cast<QWidget*>(bar), static_cast<QWidget*>(button)}) {
      EXPECT_EQ(part->font().family(), w.font().family());
      EXPECT_EQ(part->font().pixelSize(), 12);
    }
  }
}
