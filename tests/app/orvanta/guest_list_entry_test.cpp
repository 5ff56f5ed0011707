// The registration list's place in Orvanta: its menu entry shows the one list made at its first use, on the
// last customer by number, and its F7 brings that customer up in the register once the register is free.
#include "app/orvanta/WindowDirectory.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include "app/orvanta/CustomersFolderFixture.h"

#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/handover.h"
#include "base/openers.h"
#include "base/textwidth.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "customers/ui/uHBGuest.h"
#include "customers/ui/uHBGuestList.h"
#include "dispatch/DispatchTables.h"
#include "support/ProcessState.h"

namespace {

class GuestListEntry : public CustomersFolderFixture {
protected:
  void SetUp() override { makeFolder({{"2", "홍길순"}, {"10", "김철수"}, {"9", "홍길동"}}); }
};

}  // namespace

TEST_F(GuestListEntry, MenuShowsTheListWhoseF7OpensTheRegisterOnItsCustomer) {
  TFormMainHB main;
  EXPECT_FALSE(main.action(QStringLiteral("MenuKWGuestList"))->isEnabled());
  main.installWindows(orvanta::windowRows({"MenuKWGuest", "MenuKWGuestList"}));
  auto* guest = main.window<TFormHBGuest>(QStringLiteral("MenuKWGuest"));
  ASSERT_TRUE(guest);
  ASSERT_TRUE(main.action(QStringLiteral("MenuKWGuestList"))->isEnabled());
  main.show();
  main.action(QStringLiteral("MenuKWGuestList"))->trigger();
  auto* list = dynamic_cast<TFormHBGuestList*>(main.madeWindow(QStringLiteral("MenuKWGuestList")));
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->isVisible());
  // Number order: "10" after "9", not before "2".
  EXPECT_EQ(TrimBlanks(list->customers().getString("QMM01")), "김철수");
  EXPECT_EQ(list->grid()->counter()->text(), "3 / 3");
  QTest::keyClick(list->grid()->view(), Qt::Key_F7);
  ASSERT_TRUE(guest->isVisible());
  EXPECT_EQ(guest->edit("QMM01")->text(), "김철수");
  guest->close();
  list->close();
  EXPECT_FALSE(list->customers().isOpen());
}
