// The board's menu entry: enabled once the board is installed, showing the one board created at start, and
// the board closed (its tables let go) before the main window closes.
#include "BoardEntry.h"

#include <QAction>
#include <gtest/gtest.h>

#include "DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/paths.h"
#include "dispatch/ui/uHBDay.h"
#include "support/TempDir.h"
#include "uMainHB.h"

TEST(BoardEntry, MenuEntryShowsTheBoardCreatedAtStart) {
  TempDir dir;
  paths::setProgramDir(dir.path());
  CreateDataFolder(dir.path());
  const auto previous = message_box::install({[](const std::string&) {}, [](const std::string&) { return false; }});

  TFormMainHB main;
  EXPECT_FALSE(main.action(QStringLiteral("MenuKWDay"))->isEnabled());
  TFormHBDay* board = InstallBoard(main);
  EXPECT_TRUE(main.action(QStringLiteral("MenuKWDay"))->isEnabled());
  EXPECT_FALSE(board->isVisible());

  main.show();
  ASSERT_TRUE(main.runEntry(QStringLiteral("MenuKWDay")));
  EXPECT_TRUE(board->isVisible());
  EXPECT_TRUE(board->board().isOpen());
  EXPECT_TRUE(board->windowFlags() & Qt::WindowStaysOnTopHint);
  main.runEntry(QStringLiteral("MenuKWDay"));
  EXPECT_EQ(board->parentWidget(), &main);

  main.close();
  EXPECT_FALSE(board->board().isOpen());
  message_box::install(previous);
}
