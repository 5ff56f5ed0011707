// The consultation register's menu entry and tool button: the register comes up with the customer search
// handed in (its caption "*고객정보"), and opening the customer of a consultation with a customer number
// opens an order form for that customer through the main window's record opener.
#include "app/orvanta/WindowDirectory.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/openers.h"
#include "consult/ConsultRules.h"
#include "consult/ui/uQMFront.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

TEST(ConsultEntry, MenuAndToolButtonShowTheRegisterWithTheCustomerSearch) {
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  CreateDataFolder(dir.path());
  MessageBoxRecorder boxes;
  {
    xb::Table t;
    OpenConsultationTable(dir.path(), t, false);
    consult::ConsultRecord r;
    r.date = "2024.05.15";
    r.consultant = "김";
    r.customerNo = "         1";
    consult::SaveConsultation(t, r, true);
  }

  TFormMainHB main;
  EXPECT_FALSE(main.action(QStringLiteral("MenuQMFront"))->isEnabled());
  main.installWindows(orvanta::windowRows({"MenuQMFront"}));
  EXPECT_TRUE(main.action(QStringLiteral("MenuQMFront"))->isEnabled());
  main.show();
  auto* button = main.findChild<QToolButton*>(QStringLiteral("SpeedButtonFront"));
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton);
  auto* front = dynamic_cast<TFormQMFront*>(main.madeWindow(QStringLiteral("MenuQMFront")));
  ASSERT_TRUE(front);
  ASSERT_TRUE(front->isVisible());
  EXPECT_TRUE(static_cast<bool>(front->CustomerSearch));
  EXPECT_EQ(front->findChild<QPushButton*>(QStringLiteral("LabelQMFRONT04"))->text(), QStringLiteral("*고객정보"));
  front->openCustomer();
  ASSERT_EQ(order_forms::all().size(), 1u);
  for (auto* form : order_forms::all()) form->close();
  front->close();
  EXPECT_TRUE(boxes.shown.empty());
}
