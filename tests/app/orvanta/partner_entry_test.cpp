// The partner card's menu entry and tool button, the partner wording in its title, and the record opener's
// kind "C" showing the card on the partner asked for.
#include "app/orvanta/WindowDirectory.h"

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/ui/TxEdit.h"
#include "partners/PartnerCard.h"
#include "partners/ui/uCorpMain.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

// Seeds three partners and the card's wording settings on disk, then takes one main window through
// the card's life: made hidden by installWindows, shown by the tool button, and shown again by the
// record opener. The data and settings have to be in place before the window is made. The steps
// share one card, so each close() is what lets the following visibility check prove anything.
TEST(PartnerEntry, MenuToolButtonWordingAndRecordOpenerShowTheCard) {
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  CreateDataFolder(dir.path());
  MessageBoxRecorder boxes;
  {
    // The table lives in its own scope, so it is committed and gone before the main window starts
    // on the same folder.
    xb::Table t;
    OpenPartnerTable(dir.path(), t, false);
    for (const char* n : {"1", "2", "3"}) {
      partners::PartnerCard c = partners::NewPartnerCard(0);
      c[partners::qmc::number] = partners::AlignPartnerNumber(n);
      c[partners::qmc::name] = std::string("업체") + n;
      t.append();
      partners::WritePartnerCard(t, c, true);
      t.post();
    }
    t.commit();
  }
  ini::writeString(dir.path() / "LOG" / "CORPMAIN.INI", "SET", "CCorpMode", "Y");
  ini::writeString(dir.path() / "LOG" / "CORPMAIN.INI", "SET", "FCorpMode", "거래처");

  TFormMainHB main;
  EXPECT_FALSE(main.action(QStringLiteral("MenuCorpMain"))->isEnabled());
  main.installWindows(orvanta::windowRows({"MenuCorpMain"}));
  EXPECT_TRUE(main.action(QStringLiteral("MenuCorpMain"))->isEnabled());
  // Made at start: the record opener hands it a partner while it is hidden.
  auto* card = dynamic_cast<TFormCorpMain*>(main.madeWindow(QStringLiteral("MenuCorpMain")));
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->isVisible());
  main.show();
  EXPECT_EQ(main.action(QStringLiteral("MenuCorpMain"))->text(), "&1. 거래처자료  고 객 관 리");
  EXPECT_EQ(card->windowTitle(), " 거래처 자료관리");

  auto* button = main.findChild<QToolButton*>(QStringLiteral("SpeedButtonCorp"));
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(card->isVisible());
  EXPECT_TRUE(card->windowFlags() & Qt::WindowStaysOnTopHint);
  // The click names no partner; the card stands on the last of the three added.
  EXPECT_EQ(card->edit(partners::qmc::name)->text(), "업체3");
  card->close();

  // The number is aligned as it was when stored, and the serial "c1" comes back from the card as
  // its pending call.
  EXPECT_TRUE(main.OpenRecordForCaller(&main, "", partners::AlignPartnerNumber("2"), "C", "", "c1"));
  EXPECT_TRUE(card->isVisible());
  EXPECT_EQ(card->edit(partners::qmc::name)->text(), "업체2");
  EXPECT_EQ(card->pendingCallSerial(), "c1");
  EXPECT_TRUE(boxes.shown.empty());
  card->close();
}
