// The report menu's place in Orvanta: every period report's entry is enabled and opens its dialog modally,
// owned by the main window.
#include "app/orvanta/WindowDirectory.h"

#include <QAction>
#include <gtest/gtest.h>

#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "customers/PeriodReports.h"
#include "support/Modal.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

// Opens the period reports' dialogs one after another from the main window's menu and checks
// title, parent and modality inside each modal run. The fixture creates the data folder before the
// test body makes the main window, and its recorder shows at the end that no message box came up.
class ReportEntries : public ::testing::Test {
protected:
  void SetUp() override { CreateDataFolder(dir.path()); }
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  MessageBoxRecorder boxes;
};

TEST_F(ReportEntries, EachEntryOpensItsDialogModallyOverTheMainWindow) {
  TFormMainHB main;
  EXPECT_FALSE(main.action(QStringLiteral("MenuKWRep37"))->isEnabled());
  auto rows = orvanta::windowDirectory();
  std::erase_if(rows, [](const orvanta::WindowRow& row) { return !row.entry.starts_with("MenuKWRep"); });
  main.installWindows(rows);
  main.show();
  for (const auto& kind : customers::kPeriodReports) {
    SCOPED_TRACE(kind.number);
    QAction* entry = main.action(QStringLiteral("MenuKWRep%1").arg(kind.number));
    ASSERT_TRUE(entry && entry->isEnabled());
    QString caption;
    // The callback is set before trigger(), which does not return until the modal dialog ends. A
    // caption left empty by a dialog that did not open fails the comparison below.
    onNextModal([&](QWidget* w) {
      caption = w->windowTitle();
      EXPECT_EQ(w->parentWidget(), &main);
      EXPECT_TRUE(w->isModal());
    });
    entry->trigger();
    EXPECT_EQ(caption.toStdString(), kind.caption);
  }
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
