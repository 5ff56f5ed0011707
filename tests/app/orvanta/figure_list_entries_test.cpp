// The best- and dormant-customer lists' place in Orvanta: each menu entry opens its list modally over the
// customers, and F7 there brings the list's customer up in the register.
#include "app/orvanta/WindowDirectory.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/orvanta/CustomersFolderFixture.h"

#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/handover.h"
#include "base/openers.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "customers/ui/uHBGuest.h"
#include "customers/ui/uHBHuman.h"
#include "customers/ui/uHBWoosu.h"
#include "dispatch/DispatchTables.h"
#include "support/Modal.h"
#include "support/ProcessState.h"

namespace {

// Both lists are expected to show both customers, hence the row count of 2 for each.
class FigureListEntries : public CustomersFolderFixture {
protected:
  void SetUp() override { makeFolder({{"1", "홍길동"}, {"2", "김철수"}}); }
};

}  // namespace

TEST_F(FigureListEntries, MenusOpenTheListsAndF7ShowsTheirCustomerInTheRegister) {
  TFormMainHB main;
  EXPECT_FALSE(main.action(QStringLiteral("MenuKWWooSu"))->isEnabled());
  // The register's row is installed along with the two lists, because F7 in a list needs a
  // register to bring up.
  main.installWindows(orvanta::windowRows({"MenuKWGuest", "MenuKWWooSu", "MenuKWHuman"}));
  auto* guest = main.window<TFormHBGuest>(QStringLiteral("MenuKWGuest"));
  ASSERT_TRUE(guest);
  ASSERT_TRUE(main.action(QStringLiteral("MenuKWWooSu"))->isEnabled());
  ASSERT_TRUE(main.action(QStringLiteral("MenuKWHuman"))->isEnabled());
  main.show();
  for (const char* entry : {"MenuKWWooSu", "MenuKWHuman"}) {
    // Kept outside the handler so that they can be checked after the list has closed.
    QString caption;
    int rows = 0;
    // Set anew on each turn and before the trigger, which returns only when the modal list is
    // closed.
    onNextModal([&](QWidget* d) {
      auto* list = dynamic_cast<CustomerFigureList*>(d);
      ASSERT_NE(list, nullptr);
      caption = list->windowTitle();
      rows = list->grid()->model()->rowCount();
      list->grid()->goToRow(1);
      // Sent while the list is still modal, so the register has to come up above an open modal
      // window.
      QTest::keyClick(list->grid()->view(), Qt::Key_F7);
      EXPECT_TRUE(guest->isVisible());
      EXPECT_EQ(guest->edit("QMM01")->text(), "김철수");
      // Closed on each turn, so the visibility check for the second list cannot pass on the
      // register left over from the first.
      guest->close();
      // Escape closes the list and so lets the trigger below return.
      QTest::keyClick(list->grid()->view(), Qt::Key_Escape);
    });
    main.action(QString::fromLatin1(entry))->trigger();
    EXPECT_EQ(rows, 2) << entry;
    EXPECT_EQ(caption, std::string_view(entry) == "MenuKWWooSu" ? QStringLiteral(" 보고서-우수고객/기간별실적통계")
                                                               : QStringLiteral(" 휴면고객 - 거래가 중단된 고객"));
  }
  EXPECT_TRUE(boxes.shown.empty());
}
