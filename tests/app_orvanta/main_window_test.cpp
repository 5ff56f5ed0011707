// The main window on a fresh program folder: caption from the start-up settings, the menus exactly as the
// operators know them, and the rights that guard the supervisor and money entries.
#include "uMainHB.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/ini.h"
#include "base/paths.h"
#include "support/TempDir.h"

namespace {

struct MainWindowTest : ::testing::Test {
  TempDir dir;
  std::vector<std::string> shown;
  message_box::Handlers previous;

  void SetUp() override {
    paths::setProgramDir(dir.path());
    clock_::setFixed(clock_::fromCivil(2024, 5, 1, 9, 30));
    previous = message_box::install({[this](const std::string& t) { shown.push_back(t); },
                                     [](const std::string&) { return false; }});
  }
  void TearDown() override {
    message_box::install(previous);
    clock_::setFixed(std::nullopt);
  }
};

TEST_F(MainWindowTest, CaptionFromStartupSettingsWithoutSettingsFiles) {
  TFormMainHB w;
  w.applyStartupSettings();
  EXPECT_EQ(w.windowTitle().toStdString(), "【 2024.05.01/수 】 누리반   사용자명: _ / 사용자");
}

TEST_F(MainWindowTest, MenusInOrder) {
  TFormMainHB w;
  QStringList titles;
  for (QAction* a : w.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"자료관리(&T)    ", "고객관리(&U)   ", "보 고 서(&V)  ", "업체관리(&W)  ",
                                 "일정/금전관리(&X)     ", "부가서비스(&Y)   ", "환경정보(&Z)"}));
  QMenu* setup = w.menuBar()->findChild<QMenu*>("MenuSetup");
  ASSERT_TRUE(setup);
  QStringList entries;
  for (QAction* a : setup->actions()) entries << (a->isSeparator() ? QString("-") : a->text());
  EXPECT_EQ(entries, (QStringList{"제작자 정보 (&About)", "달력보기 (&Calendar)", "사용자 등록 (ID/&Password)",
                                  "서버지정 (&Server)", "시스템점검/모든자료삭제 (Sys&Tem)", "-",
                                  "자료를 외부로 압축보관(백업)하기", "압축보관자료를 가져와서 복구하기", "-",
                                  "작 업 종 료     (E&xit)"}));
  QMenu* reports = w.menuBar()->findChild<QMenu*>("MenuReport");
  ASSERT_TRUE(reports);
  EXPECT_EQ(reports->actions().size(), 14);  // eleven reports and three separators
  // Entries whose windows are not part of the program are present but disabled; exit works.
  EXPECT_FALSE(w.action("MenuKWRep31")->isEnabled());
  EXPECT_TRUE(w.action("MenuExit")->isEnabled());
}

TEST_F(MainWindowTest, WithheldRightsShowTheRefusals) {
  ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
  ini::writeString(dir.path() / "LOG" / "QMSTRING.INI", "PASS", "SUP", "N");
  ini::writeString(dir.path() / "LOG" / "QMSTRING.INI", "PASS", "COS", "N");
  TFormMainHB w;
  w.applyStartupSettings();
  struct Case { const char* entry; const char* messageStart; } cases[] = {
      {"MenuServer", "관리자 권한이 없습니다."},
      {"MenuSysTem", "관리자 권한이 없습니다."},
      {"MenuCoinMain", "금전관리 사용권한이 없습니다."},
      {"MenuCardMain", "금전관리 사용권한이 없습니다."},
  };
  for (const auto& c : cases) {
    shown.clear();
    EXPECT_TRUE(w.runEntry(c.entry));
    ASSERT_EQ(shown.size(), 1u) << c.entry;
    EXPECT_EQ(shown[0].rfind(c.messageStart, 0), 0u) << shown[0];
  }
  shown.clear();
  EXPECT_TRUE(w.runEntry("MenuYearMain"));  // no right needed: nothing refused
  EXPECT_TRUE(shown.empty());
}

TEST_F(MainWindowTest, MissingPellinorIsReported) {
  TFormMainHB w;
  w.runEntry("MenuQMCaller");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Pellinor.EXE"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, RemoteSupportWithoutASupportSiteIsReported) {
  TFormMainHB w;
  w.runEntry("MenuRemote");
  ASSERT_EQ(shown.size(), 1u);
}

}  // namespace
