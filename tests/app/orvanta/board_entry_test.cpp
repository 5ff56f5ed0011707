// The board's menu entry and tool button: enabled by the board's row, showing the one board made at its first
// use, and the board closed (its tables let go) before the main window closes, so that the close packs it.
#include "app/orvanta/WindowDirectory.h"

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "dispatch/ui/uHBDay.h"
#include "support/BoardRowBuilder.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "app/orvanta/uMainHB.h"

TEST(BoardEntry, MenuEntryShowsTheOneBoard) {
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  CreateDataFolder(dir.path());
  MessageBoxRecorder boxes;

  {
    // A board with one order taken off it: the row waits, deleted, for the pack at exit.
    xb::Table board;
    OpenHBOrderBoardTable(dir.path(), board, false);
    for (const char* number : {"240501-0001", "240501-0002"}) BoardRowBuilder(number).addTo(board);
    board.remove();
    board.commit();
    EXPECT_EQ(board.recordCount(), 2u);
  }

  TFormMainHB main;
  EXPECT_FALSE(main.action(QStringLiteral("MenuKWDay"))->isEnabled());
  main.installWindows(orvanta::windowRows({"MenuKWDay"}));
  EXPECT_TRUE(main.action(QStringLiteral("MenuKWDay"))->isEnabled());
  EXPECT_EQ(main.madeWindow(QStringLiteral("MenuKWDay")), nullptr);

  main.show();
  ASSERT_TRUE(main.runEntry(QStringLiteral("MenuKWDay")));
  auto* board = dynamic_cast<TFormHBDay*>(main.madeWindow(QStringLiteral("MenuKWDay")));
  ASSERT_TRUE(board);
  EXPECT_TRUE(board->isVisible());
  EXPECT_TRUE(board->board().isOpen());
  EXPECT_TRUE(board->windowFlags() & Qt::WindowStaysOnTopHint);
  main.runEntry(QStringLiteral("MenuKWDay"));
  EXPECT_EQ(main.madeWindow(QStringLiteral("MenuKWDay")), board);
  EXPECT_EQ(board->parentWidget(), &main);
  // The tool bar's button shows the same board.
  auto* toolButton = main.findChild<QToolButton*>(QStringLiteral("SpeedButtonDay"));
  ASSERT_TRUE(toolButton);
  EXPECT_TRUE(toolButton->isEnabled());
  board->close();
  QTest::mouseClick(toolButton, Qt::LeftButton);
  EXPECT_TRUE(board->isVisible());
  EXPECT_TRUE(board->board().isOpen());

  main.close();
  EXPECT_FALSE(board->board().isOpen());
  xb::Table packed;  // the board let go of the table first, so the close could pack it
  OpenHBOrderBoardTable(dir.path(), packed, false);
  EXPECT_EQ(packed.recordCount(), 1u);
}
