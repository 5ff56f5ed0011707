// Orvanta's windows and dialogs beside Pellinor running as a program of its own, under a real window
// manager: Pellinor's windows stay on top (its call log in the middle of the screen), and a register and a
// modal dialog that the operator opens in Orvanta still come up above them and take the keys.
#include "WindowManager.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <regex>
#include <unistd.h>

#include "app/orvanta/WindowDirectory.h"
#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/ui/ScreenNeighbours.h"
#include "base/ui/uQMScope92.h"
#include "customers/ui/uHBGuestRep.h"
#include "dispatch/DispatchTables.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace wm = window_manager;

namespace {

// The native window as it is now (raised into the top layer, a window gets a new one).
unsigned long idOf(const QWidget* w) {
  const QWindow* handle = w->windowHandle();
  return static_cast<unsigned long>(handle ? handle->winId() : w->winId());
}

long pidOf(unsigned long window) {
  const std::string text = Capture("xprop -id " + std::to_string(window) + " _NET_WM_PID 2>/dev/null");
  std::smatch m;
  return std::regex_search(text, m, std::regex("= ([0-9]+)")) ? std::stol(m[1].str()) : -1;
}

// Where `window` stands in the manager's stacking above every window of another process: true when none of
// them is above it.
bool aboveOtherPrograms(unsigned long window) {
  const auto order = wm::stacking();
  const auto at = std::find(order.begin(), order.end(), window);
  if (at == order.end()) return false;
  for (auto it = at + 1; it != order.end(); ++it)
    if (pidOf(*it) != getpid()) return false;
  return true;
}

class OtherProgramStackingScreen : public ::testing::Test {
protected:
  void SetUp() override {
    CreateDataFolder(dir.path());
    dispatch::registerTables();
  }
  void TearDown() override {
    if (pellinor.state() != QProcess::NotRunning) {
      pellinor.terminate();
      if (!pellinor.waitForFinished(5000)) pellinor.kill();
      pellinor.waitForFinished(5000);
    }
  }
  // A Pellinor of its own, never handed over to one the user already runs on another display, with its call
  // log up in the middle of the screen.
  void startPellinorWithItsCallLog() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELLINOR_INSTANCE"), QStringLiteral("Pellinor-stacking-test-%1").arg(getpid()));
    pellinor.setProcessEnvironment(env);
    pellinor.start(QStringLiteral(ORV_PELLINOR), {});
    ASSERT_TRUE(pellinor.waitForStarted()) << "Pellinor did not start";
    ASSERT_TRUE(wm::waitUntil([] { return AnotherProgramKeepsAWindowOnTop(); }))
        << "Pellinor shows no stay-on-top window";
    // A second start asks the running one for its call log, which comes up in the middle of the screen.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ORV_PELLINOR), {});
    second.waitForFinished(15000);
    QTest::qWait(500);
  }
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  QProcess pellinor;
};

TEST_F(OtherProgramStackingScreen, OrvantasRegisterAndModalDialogComeUpAbovePellinorsWindows) {
  REQUIRE_WINDOW_MANAGER();
  startPellinorWithItsCallLog();
  if (HasFatalFailure()) return;

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    TFormMainHB main;
    main.installWindows(orvanta::windowRows({"MenuKWGuestRep"}));
    main.show();
    ASSERT_TRUE(wm::frame(&main));
    main.action(QStringLiteral("MenuKWGuestRep"))->trigger();
    auto* ledger = main.window<TFormHBGuestRep>(QStringLiteral("MenuKWGuestRep"));
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(wm::frame(ledger));
    EXPECT_TRUE(wm::waitUntil([&] { return aboveOtherPrograms(idOf(ledger)); }))
        << "the register opened under Pellinor's window";

    bool seen = false;
    TFormQMScope92 range(ledger);
    QTimer::singleShot(0, &range, [&] {
      seen = true;
      EXPECT_TRUE(wm::frame(&range));
      EXPECT_TRUE(wm::waitUntil([&] { return aboveOtherPrograms(idOf(&range)); }))
          << "the modal dialog opened under Pellinor's window";
      EXPECT_TRUE(wm::waitUntil([&] { return wm::activeWindow() == idOf(&range); })) << "the dialog has no keys";
      QTest::keyClick(&range, Qt::Key_Escape);
    });
    range.exec();
    EXPECT_TRUE(seen);
    ledger->close();
  }
}

// The main window is the background the operator's windows open on: maximised and activated again and again
// beside Pellinor's call log it stays below that window, a plain window, while a register opened from it comes
// up above the log.
TEST_F(OtherProgramStackingScreen, MaximisedMainWindowStaysBelowPellinorsCallLog) {
  REQUIRE_WINDOW_MANAGER();
  startPellinorWithItsCallLog();
  if (HasFatalFailure()) return;
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuKWGuestRep"}));
  main.showMaximized();
  ASSERT_TRUE(wm::frame(&main));
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    main.raise();
    main.activateWindow();
    QTest::qWait(700);
    EXPECT_FALSE(main.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(aboveOtherPrograms(idOf(&main))) << "the main window covers Pellinor's call log";
  }
  main.action(QStringLiteral("MenuKWGuestRep"))->trigger();
  auto* ledger = main.window<TFormHBGuestRep>(QStringLiteral("MenuKWGuestRep"));
  ASSERT_TRUE(ledger);
  ASSERT_TRUE(wm::frame(ledger));
  EXPECT_TRUE(wm::waitUntil([&] { return aboveOtherPrograms(idOf(ledger)); })) << "the register opened under Pellinor's window";
  ledger->close();
  main.raise();
  main.activateWindow();
  QTest::qWait(700);
  EXPECT_FALSE(aboveOtherPrograms(idOf(&main))) << "the main window covers Pellinor's call log";
}

}  // namespace
