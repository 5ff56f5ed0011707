// The driver register's menu entry and tool button, and the record opener's kind "D" showing the register
// on the driver asked for.
#include "app/orvanta/WindowDirectory.h"

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/openers.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/uHBDriver.h"
#include "support/DriverBuilder.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

TEST(DriverEntry, MenuToolButtonAndRecordOpenerShowTheRegister) {
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  CreateDataFolder(dir.path());
  MessageBoxRecorder boxes;
  {
    xb::Table t;
    OpenHBDriverTable(dir.path(), t, false);
    for (const char* n : {"1", "2", "3"}) DriverBuilder(n, std::string("기사") + n).addTo(t);
  }

  TFormMainHB main;
  EXPECT_FALSE(main.action(QStringLiteral("MenuKWDriver"))->isEnabled());
  main.installWindows(orvanta::windowRows({"MenuKWDriver"}));
  EXPECT_TRUE(main.action(QStringLiteral("MenuKWDriver"))->isEnabled());
  // Made at start: the record opener hands it a driver while it is hidden.
  auto* drivers = dynamic_cast<TFormHBDriver*>(main.madeWindow(QStringLiteral("MenuKWDriver")));
  ASSERT_TRUE(drivers);
  EXPECT_FALSE(drivers->isVisible());
  main.show();

  auto* button = main.findChild<QToolButton*>(QStringLiteral("SpeedButtonDriver"));
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(drivers->isVisible());
  EXPECT_TRUE(drivers->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(drivers->edit("KWN03")->text(), "기사3");
  drivers->close();

  EXPECT_TRUE(main.OpenRecordForCaller(&main, "0212345678", dispatch::RightAlignNumber("2"), "D", "", ""));
  EXPECT_TRUE(drivers->isVisible());
  EXPECT_EQ(drivers->edit("KWN03")->text(), "기사2");
  EXPECT_TRUE(boxes.shown.empty());
  drivers->close();
}
