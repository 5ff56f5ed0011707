// The maintenance entries of the main window: their rows enable the users, system check, backup,
// restore and about entries and the about box's tool button; a non-supervisor is refused before any opens.
#include "app/orvanta/WindowDirectory.h"
#include "support/Modal.h"
#include <QLabel>

#include <QAction>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/ini.h"
#include "base/layout.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

TEST(MaintenanceEntries, InstallingEnablesTheEntriesAndTheRightStillGuardsThem) {
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  CreateDataFolder(dir.path());
  MessageBoxRecorder boxes;
  TFormMainHB main;
  const char* entries[] = {"MenuPassWord", "MenuSysTem", "MenuBackDiskette", "MenuBackHard", "MenuLogo"};
  for (const char* e : entries) EXPECT_FALSE(main.action(QString::fromLatin1(e))->isEnabled()) << e;
  main.installWindows(orvanta::windowRows({"MenuPassWord", "MenuSysTem", "MenuBackDiskette", "MenuBackHard", "MenuLogo"}));
  for (const char* e : entries) EXPECT_TRUE(main.action(QString::fromLatin1(e))->isEnabled()) << e;
  auto* logo = main.findChild<QToolButton*>(QStringLiteral("SpeedButtonLogo"));
  ASSERT_TRUE(logo);
  EXPECT_TRUE(logo->isEnabled());

  // With the sign-in in force and a workstation without the supervisor right, the restore is refused.
  ini::writeString(dir.path() / "LOG/QMUSER.INI", "PASS", "PassNoUse", "N");
  WriteStringIni("PASS", "SUP", "N");
  ASSERT_TRUE(main.runEntry(QStringLiteral("MenuBackHard")));
  ASSERT_EQ(boxes.shown.size(), 1u);
}

TEST(MaintenanceEntries, TheAboutBoxNamesTheProgramAndItsVersion) {
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  CreateDataFolder(dir.path());
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuLogo"}));
  QStringList texts;
  onNextModal([&](QWidget* window) {
    for (const char* name : {"LabelDesc", "LabelProg", "LabelVers"})
      texts << window->findChild<QLabel*>(QString::fromLatin1(name))->text();
  });
  ASSERT_TRUE(main.runEntry(QStringLiteral("MenuLogo")));
  EXPECT_EQ(texts, (QStringList{"누리반센터업무용 ", "벨도르 누리반센터관리", "Version 2.18"}));
}
