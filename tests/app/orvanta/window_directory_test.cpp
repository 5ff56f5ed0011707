// The window directory as the main window walks it: a register added as a row is enabled on its menu entry
// and tool button, made at its first use (or at start when its row asks), kept, and brought forward by every
// later use; an entry without a row stays disabled.
#include "app/orvanta/WindowDirectory.h"

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/orvanta/uMainHB.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

// A register of the partners' entry, which has no row of its own yet.
class FakeRegister : public QWidget {
public:
  explicit FakeRegister(QWidget* owner) : QWidget(owner, Qt::Window) { setObjectName(QStringLiteral("FormFake")); }
};

class WindowDirectoryTest : public ::testing::Test {
protected:
  orvanta::WindowRow fakeRow(bool atStart) {
    return {.entry = "MenuCorpMain",
            .make = [this](TFormMainHB& mainWindow) -> QWidget* {
              ++made;
              return new FakeRegister(&mainWindow);
            },
            .atStart = atStart};
  }

  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  MessageBoxRecorder boxes;
  TFormMainHB main;
  int made = 0;
};

TEST_F(WindowDirectoryTest, AnAddedRegisterOpensFromItsEntryOnceAndComesForwardAfterwards) {
  QAction* entry = main.action(QStringLiteral("MenuCorpMain"));
  auto* button = main.findChild<QToolButton*>(QStringLiteral("SpeedButtonCorp"));
  ASSERT_TRUE(entry && button);
  EXPECT_FALSE(entry->isEnabled());
  EXPECT_FALSE(button->isEnabled());

  main.installWindows({fakeRow(false)});
  EXPECT_TRUE(entry->isEnabled());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(made, 0);  // made at its first use
  EXPECT_EQ(main.madeWindow(QStringLiteral("MenuCorpMain")), nullptr);
  // The partner ledger has no row: it stays disabled.
  EXPECT_FALSE(main.action(QStringLiteral("MenuCorpRep"))->isEnabled());

  main.show();
  entry->trigger();
  auto* window = dynamic_cast<FakeRegister*>(main.madeWindow(QStringLiteral("MenuCorpMain")));
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), &main);

  // A second click, here on the tool button and over a minimised window, brings the same window back.
  window->showMinimized();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(main.madeWindow(QStringLiteral("MenuCorpMain")), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMinimized());

  // Closed, it is kept and shown again as it was.
  window->close();
  entry->trigger();
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(WindowDirectoryTest, ARowThatTakesAHandOverIsMadeAtStartAndStaysHidden) {
  main.installWindows({fakeRow(true)});
  EXPECT_EQ(made, 1);
  QWidget* window = main.madeWindow(QStringLiteral("MenuCorpMain"));
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(main.window(QStringLiteral("MenuCorpMain")), window);
  main.runEntry(QStringLiteral("MenuCorpMain"));
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowDirectoryTest, AWindowThatWentIsMadeAgainAtTheNextUse) {
  main.installWindows({fakeRow(false)});
  main.runEntry(QStringLiteral("MenuCorpMain"));
  delete main.madeWindow(QStringLiteral("MenuCorpMain"));
  EXPECT_EQ(main.madeWindow(QStringLiteral("MenuCorpMain")), nullptr);
  main.runEntry(QStringLiteral("MenuCorpMain"));
  EXPECT_EQ(made, 2);
  ASSERT_TRUE(main.madeWindow(QStringLiteral("MenuCorpMain")));
  EXPECT_TRUE(main.madeWindow(QStringLiteral("MenuCorpMain"))->isVisible());
}

// Every row of the program names an entry of the menus, so that none is a row no one can reach.
TEST(WindowDirectory, EveryRowNamesAMenuEntry) {
  TFormMainHB main;
  for (const orvanta::WindowRow& row : orvanta::windowDirectory())
    EXPECT_TRUE(main.action(QString::fromStdString(row.entry))) << row.entry;
}

}  // namespace
