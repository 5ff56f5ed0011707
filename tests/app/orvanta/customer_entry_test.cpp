// The customer register's place in Orvanta: its menu entry and tool button, the hand-over that the board's
// 고객정보로 이동 uses (refused while the user opened it from the menu), and the order form's duplicate list.
#include "app/orvanta/WindowDirectory.h"

#include <QAction>
#include <QDialog>
#include <QWindow>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/orvanta/CustomersFolderFixture.h"

#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/handover.h"
#include "base/openers.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "customers/ui/uHBGuest.h"
#include "customers/ui/uHBGuestDialogs.h"
#include "customers/ui/uHBGuestRep.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "support/Modal.h"
#include "support/ProcessState.h"
#include "support/TypeText.h"
#include "base/ui/WindowHandovers.h"

namespace {

// Three customers whose order by name differs from their order by number: 김철수 (3), 홍길동 (1), 홍길순
// (2). The tests below lean on that difference to tell which order a window follows.
class CustomerEntry : public CustomersFolderFixture {
protected:
  void SetUp() override { makeFolder({{"1", "홍길동"}, {"2", "홍길순"}, {"3", "김철수"}}, true); }
  // Order forms opened through order_forms::open belong to no local variable of a test, so they
  // are deleted here, before the base fixture's own clean-up runs.
  void TearDown() override {
    for (TFormHBDayMenu* f : order_forms::all()) delete f;
    // No event loop runs between tests, so widgets waiting on deleteLater would outlive this one;
    // sending the deferred deletes destroys them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An empty handler takes the duplicate check out again, so that a later test does not call
    // into windows that are gone.
    handover::install<handover::CustomerDuplicates>({});
    CustomersFolderFixture::TearDown();
  }
};

TEST_F(CustomerEntry, MenuShowsTheRegisterAndCallersWaitUntilItIsClosed) {
  TFormMainHB main;
  EXPECT_FALSE(main.action(QStringLiteral("MenuKWGuest"))->isEnabled());
  // Nothing answers the hand-over until the register's row is installed; the same check after
  // installWindows turns true although the register has not been shown yet.
  EXPECT_FALSE(handover::available<handover::CustomerCard>());
  main.installWindows(orvanta::windowRows({"MenuKWGuest"}));
  EXPECT_TRUE(main.action(QStringLiteral("MenuKWGuest"))->isEnabled());
  EXPECT_TRUE(handover::available<handover::CustomerCard>());
  // The register is already made here, before its menu entry or button has been used.
  auto* guest = dynamic_cast<TFormHBGuest*>(main.madeWindow(QStringLiteral("MenuKWGuest")));
  ASSERT_TRUE(guest);
  main.show();

  auto* button = main.findChild<QToolButton*>(QStringLiteral("SpeedButtonGuest"));
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(guest->isVisible());
  EXPECT_TRUE(guest->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(guest->edit("QMM01")->text(), "홍길순");  // the last in name order
  // Opened from the menu: the board's customer is not shown over the user's card.
  EXPECT_FALSE(handover::GotoCustomer(dispatch::RightAlignNumber("3")));
  // The refusal is one message, and the card the user was on stays in place.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], handover::kCustomerRegisterBusy);
  EXPECT_EQ(guest->edit("QMM01")->text(), "홍길순");
  guest->close();

  // Closed: the caller's customer is shown, and a second caller may take the register over.
  EXPECT_TRUE(handover::GotoCustomer(dispatch::RightAlignNumber("3")));
  EXPECT_TRUE(guest->isVisible());
  EXPECT_EQ(guest->edit("QMM01")->text(), "김철수");
  // The register is still visible here, yet the call succeeds: being open does not block a caller,
  // only having been opened from the menu does.
  EXPECT_TRUE(handover::GotoCustomer(dispatch::RightAlignNumber("1")));
  EXPECT_EQ(guest->edit("QMM01")->text(), "홍길동");
  // Still the one message from the refusal, so neither accepted call reported anything.
  EXPECT_EQ(boxes.shown.size(), 1u);
  guest->close();
}

TEST_F(CustomerEntry, OrderFormShowsTheDuplicateListAndSwitchesToTheChosenCustomer) {
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuKWGuest"}));
  dispatch::OrderFormInputs in;
  in.NewCustomer = true;
  TFormHBDayMenu* form = order_forms::open(QStringLiteral("DayFormNew"), in);
  // Keyboard focus is only given inside the active window, so the form is made active before its
  // name field takes the focus and the typed text.
  QApplication::setActiveWindow(form);
  auto* name = form->findChild<TxEdit*>(QStringLiteral("EditQMM01"));
  ASSERT_TRUE(name);
  name->setFocus();
  // This beginning fits 홍길동 and 홍길순 but not 김철수, which is why the list is expected to hold two
  // rows.
  type(name, QStringLiteral("홍길"));
  // Starts at a count no list can have, so the check for 2 also fails if the list never came up.
  int rows = -1;
  // Set up before Return is pressed: the list is modal, so the key press does not come back until
  // the list has closed.
  onNextModal([&rows](QWidget* w) {
    auto* list = dynamic_cast<TFormHBGuestDupe*>(w);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), " 자료중복확인");
    rows = list->grid()->model()->rowCount();
    // Rows count from 0, so row 1 is the second match, 홍길순 with number 2; F12 then takes it.
    list->grid()->goToRow(1);
    QTest::keyClick(list, Qt::Key_F12);
  });
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(rows, 2);
  EXPECT_FALSE(form->mode().NewCustomer);
  // Both sides are right-aligned first, so the comparison does not depend on how the form pads the
  // number.
  EXPECT_EQ(dispatch::RightAlignNumber(form->mode().CustomerNo), dispatch::RightAlignNumber("2"));
  EXPECT_EQ(name->text(), "홍길순");
}

}  // namespace

TEST_F(CustomerEntry, LedgerMenuShowsTheLedgerWhoseF7WaitsForTheRegister) {
  TFormMainHB main;
  EXPECT_FALSE(main.action(QStringLiteral("MenuKWGuestRep"))->isEnabled());
  main.installWindows(orvanta::windowRows({"MenuKWGuest", "MenuKWGuestRep"}));
  auto* guest = main.window<TFormHBGuest>(QStringLiteral("MenuKWGuest"));
  ASSERT_TRUE(guest);
  ASSERT_TRUE(main.action(QStringLiteral("MenuKWGuestRep"))->isEnabled());
  main.show();
  main.action(QStringLiteral("MenuKWGuestRep"))->trigger();
  auto* ledger = dynamic_cast<TFormHBGuestRep*>(main.madeWindow(QStringLiteral("MenuKWGuestRep")));
  ASSERT_TRUE(ledger);
  ASSERT_TRUE(ledger->isVisible());
  EXPECT_EQ(ledger->grid()->view()->model()->rowCount(), 3);
  main.action(QStringLiteral("MenuKWGuest"))->trigger();
  ASSERT_TRUE(guest->isVisible());
  // The register opened from the menu is the user's: the ledger only says so.
  QTest::keyClick(ledger->grid()->view(), Qt::Key_F7);
  // The ledger has its own wording for a busy register, different from the one GotoCustomer shows.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], handover::kCustomerRegisterBusyForLedger);
  guest->close();
  // Closed, the register comes up on the ledger's customer.
  ledger->grid()->goToRow(0);
  // Row 0 is 김철수: the ledger runs by name, so customer number 3 comes first.
  QTest::keyClick(ledger->grid()->view(), Qt::Key_F7);
  ASSERT_TRUE(guest->isVisible());
  EXPECT_EQ(guest->edit("QMM01")->text(), "김철수");
  guest->close();
  ledger->close();
}

TEST_F(CustomerEntry, AModalCallerOwnsTheRegisterWhileItIsOpen) {
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuKWGuest"}));
  auto* guest = main.window<TFormHBGuest>(QStringLiteral("MenuKWGuest"));
  main.show();
  // Declared after the main window, its parent, so it is destroyed first and the parent never
  // tries to delete an object on the stack.
  QDialog list(&main);
  list.setWindowModality(Qt::ApplicationModal);
  list.show();
  // The rest only means something while a modal window is active, so that is made certain first.
  ASSERT_EQ(QApplication::activeModalWidget(), &list);
  ASSERT_TRUE(handover::GotoCustomer(dispatch::RightAlignNumber("3")));
  ASSERT_TRUE(guest->isVisible());
  // Owned by the list, the register is above it and not blocked by it.
  EXPECT_EQ(guest->windowHandle()->transientParent(), list.windowHandle());
  EXPECT_EQ(guest->edit("QMM01")->text(), "김철수");
  // The main window's handle, which the register must be owned by again once the modal list is
  // hidden.
  QWindow* before = main.windowHandle();
  list.hide();
  EXPECT_NE(guest->windowHandle()->transientParent(), list.windowHandle());
  EXPECT_EQ(guest->windowHandle()->transientParent(), before);
  guest->close();
}
