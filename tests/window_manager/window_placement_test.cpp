// The shared window helper under a real window manager: remembered windows come back where they were left
// however often they open, a position stored off the screen comes back onto it, dialogs opened over the
// stay-on-top board are above it and active, and a minimised board comes back from the tool bar.
#include "WindowManager.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>

#include "app/orvanta/WindowDirectory.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/TFormFontChange.h"
#include "maintenance/ui/uQMServer.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDay.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "dispatch/ui/uHBDaySet.h"
#include "dispatch/ui/uKWDayScan.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "app/orvanta/uMainHB.h"

namespace wm = window_manager;

constexpr int kScreenHeight = 1024;  // of the test's screen

namespace {

class WindowManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    CreateDataFolder(dir.path());
    boxes.answerYes = true;
  }

  QPoint stored(const char* key) const {
    const auto file = dir.path() / "LOG" / "QMPOSITION.INI";
    return {static_cast<int>(ini::readInt(file, key, "LEFT", -1)), static_cast<int>(ini::readInt(file, key, "TOP", -1))};
  }

  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  MessageBoxRecorder boxes;
};

// One remembered window: how to open it, its position key and designed place.
struct Remembered {
  const char* name;
  const char* key;
  QPoint designed;  // left, top
  std::function<QWidget*(xb::Table& customers)> open;
  std::function<void(QWidget*)> close;
};

}  // namespace

TEST_F(WindowManagerTest, RememberedWindowsComeBackWhereTheyWereLeft) {
  REQUIRE_WINDOW_MANAGER();
  xb::Table customers;
  OpenHBCustomerTable(dir.path(), customers, true);
  const Remembered windows[] = {
      {"order form", "KWDayMenu", {110, 140},
       [](xb::Table&) -> QWidget* {
         dispatch::OrderFormInputs in;
         in.NewOrder = true;
         in.NewCustomer = true;
         return order_forms::open(QString::fromLatin1(dispatch::kNewOrderFormName), in);
       },
       [](QWidget* w) { w->close(); }},
      {"customer lookup", "KWDayScan", {20, 230},
       [](xb::Table& kwm) -> QWidget* {
         auto* scan = new TFormKWDayScan(kwm);
         scan->show();
         return scan;
       },
       [](QWidget* w) {
         static_cast<QDialog*>(w)->reject();
         delete w;
       }},
      {"board settings", "KWDaySet", {300, 250},
       [](xb::Table&) -> QWidget* {
         auto* settings = new TFormHBDaySet;
         settings->show();
         return settings;
       },
       [](QWidget* w) {
         static_cast<QDialog*>(w)->reject();
         delete w;
       }},
  };
  for (const Remembered& r : windows) {
    SCOPED_TRACE(r.name);
    for (int round = 1; round <= 10; ++round) {
      SCOPED_TRACE(round);
      QWidget* w = r.open(customers);
      const auto frame = wm::frame(w);
      ASSERT_TRUE(frame) << "never framed";
      // A window too tall to open at its designed top is lifted by the window manager until its frame
      // ends at the bottom of the screen; it then stays there.
      const QPoint expected(r.designed.x(), std::min(r.designed.y(), kScreenHeight - frame->height()));
      EXPECT_EQ(frame->topLeft(), expected);
      // What is stored at the close is where the program last saw the frame: it has to have seen the
      // window manager's placement first, as it has long since when an operator closes a window.
      EXPECT_TRUE(wm::waitUntil([&] { return w->pos() == frame->topLeft(); }))
          << "the program sees the frame at " << w->pos().x() << "," << w->pos().y();
      r.close(w);
      EXPECT_EQ(stored(r.key), expected);
    }
    // Left last time where the operator can no longer reach it: brought back under the screen-fit rule
    // (a left past the right edge becomes 10, a negative top 0), title bar on the screen.
    const auto file = dir.path() / "LOG" / "QMPOSITION.INI";
    ini::writeInt(file, r.key, "TOP", -20);
    ini::writeInt(file, r.key, "LEFT", 3000);
    QWidget* w = r.open(customers);
    const auto frame = wm::frame(w);
    ASSERT_TRUE(frame) << "never framed";
    EXPECT_EQ(frame->topLeft(), QPoint(10, 0));
    r.close(w);
  }
}

namespace {

// Calls `act` on the first widget `find` gives, looked for on a timer so that no wait blocks the modal loop
// it is looked for in. Past the time limit whatever modal dialog or pop-up is up is closed, so that a
// window that never comes fails the test instead of hanging it.
void onceUp(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer;
  auto* started = new QElapsedTimer;
  started->start();
  QObject::connect(timer, &QTimer::timeout, [timer, started, find, act] {
    if (QWidget* w = find()) {
      timer->stop();
      act(w);
    } else if (started->elapsed() > 15000) {
      timer->stop();
      ADD_FAILURE() << "the window never came up";
      if (QWidget* stuck = QApplication::activePopupWidget()) stuck->close();
      if (QWidget* stuck = QApplication::activeModalWidget()) stuck->close();
    } else {
      return;
    }
    timer->deleteLater();
    delete started;
  });
  timer->start(20);
}

template <class Dialog>
void whileModalIsUp(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect) {
  onceUp([] { return dynamic_cast<Dialog*>(QApplication::activeModalWidget()); },
         [inspect](QWidget* dialog) {
           inspect(dialog);
           dialog->close();
         });
  open();
}

void expectActiveAndAbove(QWidget* dialog, QWidget* board) {
  ASSERT_TRUE(wm::frame(dialog)) << "never framed";
  const unsigned long id = wm::nativeId(dialog);
  EXPECT_TRUE(wm::waitUntil([&] { return wm::activeWindow() == id; })) << "the dialog is not the active window";
  const auto order = wm::stacking();
  const auto at = [&](unsigned long w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), id) << "the dialog is not the topmost window";
  EXPECT_GT(at(id), at(wm::nativeId(board)));
}

}  // namespace

TEST_F(WindowManagerTest, DialogsOpenedOverTheBoardAreActiveAndOnTop) {
  REQUIRE_WINDOW_MANAGER();
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuKWDay"}));
  main.show();
  main.action(QStringLiteral("MenuKWDay"))->trigger();
  auto* board = main.window<TFormHBDay>(QStringLiteral("MenuKWDay"));
  ASSERT_TRUE(wm::frame(board));

  // 환경정보 → 서버지정, owned by the main window, which lies under the board.
  bool seen = false;
  whileModalIsUp<TFormQMServer>([&] { main.action(QStringLiteral("MenuServer"))->trigger(); },
                                [&](QWidget* dialog) {
                                  seen = true;
                                  expectActiveAndAbove(dialog, board);
                                });
  EXPECT_TRUE(seen);

  // The grid's pop-up "1. 폰트지정": a dialog of no owner at all.
  auto* grid = board->findChild<QTableView*>(QStringLiteral("GridBoard"));
  ASSERT_TRUE(grid);
  onceUp([] { return QApplication::activePopupWidget(); }, [](QWidget* menu) { QTest::keyClick(menu, Qt::Key_1); });
  seen = false;
  whileModalIsUp<TFormFontChange>([&] { emit grid->customContextMenuRequested(QPoint(20, 20)); },
                                  [&](QWidget* dialog) {
                                    seen = true;
                                    expectActiveAndAbove(dialog, board);
                                  });
  EXPECT_TRUE(seen);
  board->close();
}

// The board's 구간요금검색 opens the fare lookup, a plain window of the board's own, above the board with the
// keys: what the operator types reaches its origin box in sight. The same holds when it is opened again after
// the board was clicked over it while it was up, and after it was closed.
TEST_F(WindowManagerTest, TheBoardsFareLookupOpensAboveTheBoardAndTakesTheKeys) {
  REQUIRE_WINDOW_MANAGER();
  ASSERT_TRUE(OnPath("xdotool")) << "xdotool is not installed (scripts/install-deps installs it)";
  ini::writeString(paths::logFile("KWTYPE.INI"), "SET", "KWS_ISCOST", "AUTO");
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuKWDay"}));
  main.show();
  main.action(QStringLiteral("MenuKWDay"))->trigger();
  auto* board = main.window<TFormHBDay>(QStringLiteral("MenuKWDay"));
  ASSERT_TRUE(wm::frame(board));
  auto* button = board->findChild<QPushButton*>(QStringLiteral("ButtonRouteFare"));
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->isEnabled());
  const auto activate = [](QWidget* w) {
    Capture("xdotool windowactivate --sync " + std::to_string(wm::nativeId(w)));
    return wm::waitUntil([&] { return wm::activeWindow() == wm::nativeId(w); });
  };
  const struct {
    const char* when;
    bool boardOverIt;  // the operator clicked the board while the lookup was up
    bool closeAfter;
    const char* keys;
    const char* typed;
  } rounds[] = {
      {"first open", false, false, "a b c", "abc"},
      {"the board clicked over it", true, true, "d e", "de"},
      {"opened after a close", false, true, "x 1", "x1"},
  };
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.when);
    if (round.boardOverIt) {
      ASSERT_TRUE(activate(board));
    }
    button->click();
    auto* lookup = board->findChild<QWidget*>(QStringLiteral("FormKWCostScanAuto"));
    ASSERT_TRUE(lookup);
    expectActiveAndAbove(lookup, board);
    auto* origin = lookup->findChild<QLineEdit*>(QStringLiteral("EditFrom"));
    ASSERT_TRUE(origin);
    const QString before = origin->text();
    // Real key presses through the X server, which hands them to the window it has the focus on.
    Capture(std::string("xdotool key --delay 30 ") + round.keys);
    EXPECT_TRUE(wm::waitUntil([&] { return origin->text() == before + QString::fromLatin1(round.typed); }))
        << "the origin box holds \"" << origin->text().toStdString() << "\"";
    if (round.closeAfter) lookup->close();
  }
  board->close();
}

TEST_F(WindowManagerTest, MinimisedBoardComesBackFromTheToolBar) {
  REQUIRE_WINDOW_MANAGER();
  ASSERT_TRUE(OnPath("xdotool")) << "xdotool is not installed (scripts/install-deps installs it)";
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuKWDay"}));
  main.show();
  auto* button = main.findChild<QToolButton*>(QStringLiteral("SpeedButtonDay"));
  ASSERT_TRUE(button);
  button->click();
  auto* board = main.window<TFormHBDay>(QStringLiteral("MenuKWDay"));
  ASSERT_TRUE(wm::frame(board));

  // Minimised as by its title-bar button: the window manager is asked from outside the program, again
  // while it has not done it (it passes over a request that comes before it has settled the window).
  const std::string minimise = "xdotool windowminimize " + std::to_string(static_cast<unsigned long>(board->winId()));
  ASSERT_TRUE(wm::waitUntil([&] {
    if (wm::state(board) != "Iconic") Capture(minimise);
    return wm::state(board) == "Iconic" && board->isMinimized() && !board->windowHandle()->isExposed();
  })) << "the board was never minimised";
  button->click();
  const unsigned long id = static_cast<unsigned long>(board->winId());
  EXPECT_TRUE(wm::waitUntil([&] { return wm::state(board) == "Normal" && wm::activeWindow() == id; }))
      << "state " << wm::state(board);
  board->close();
}
