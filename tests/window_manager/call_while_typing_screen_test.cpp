// The telephone rings while the operator types, under a real window manager: a caller-ID box on a serial line
// (a socat pseudo-terminal) sends a call half-way through the typing, the call log comes up as the options of
// a new folder have it, and the keys typed through the X server after it still reach the box they were
// going to. Pellinor runs as a program of its own beside Orvanta's order form and its board's arrival
// dialog, and in the same program as its own order form, with its call log open or minimised.
#include "WindowManager.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "app/orvanta/WindowDirectory.h"
#include "app/orvanta/uMainHB.h"
#include "app/pellinor/uMainPellinor.h"
#include "app/setup/DataFolderSetup.h"
#include "base/clock.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TxEdit.h"
#include "callerid/ui/CallLogModel.h"
#include "callerid/ui/uQMCallerMain.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDay.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "support/BoardRowBuilder.h"
#include "support/DriverBuilder.h"
#include "support/ProcessState.h"
#include "support/PtyPair.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

namespace wm = window_manager;

namespace {

unsigned long idOf(const QWidget* w) {
  return static_cast<unsigned long>(w->windowHandle() ? w->windowHandle()->winId() : w->winId());
}

// Today's date and the time now, as printf would lay them out ("%02d" parts of local time).
std::string nowText(const char* layout) {
  const clock_::Civil c = clock_::toCivil(clock_::now());
  const std::string f = layout;
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%' || i + 1 >= f.size()) {
      out += f[i];
      continue;
    }
    char part[8];
    const char k = f[++i];
    const int v = k == 'Y' ? c.year : k == 'y' ? c.year % 100 : k == 'm' ? c.month : k == 'd' ? c.day
                  : k == 'H' ? c.hour : c.minute;
    std::snprintf(part, sizeof part, k == 'Y' ? "%04d" : "%02d", v);
    out += part;
  }
  return out;
}

// Real key presses through the X server, which hands them to the window that has its focus.
void typeThroughX(const std::string& text) { Capture("xdotool type --delay 40 '" + text + "'"); }

class CallWhileTypingScreen : public ::testing::Test {
protected:
  void SetUp() override {
    CreateDataFolder(dir.path());
    dispatch::registerTables();
    ASSERT_TRUE(PtyPair::socatAvailable()) << "socat is not installed (scripts/install-deps installs it)";
    ASSERT_TRUE(OnPath("xdotool")) << "xdotool is not installed (scripts/install-deps installs it)";
    ASSERT_TRUE(box.start());
    // A call-star box on COM1; every other option as a new folder has it (SCRON and TOPON on).
    const auto settings = paths::logFile("QMCALLER.INI");
    ini::writeString(settings, "SET", "CIDIS", "7");
    ini::writeString(settings, "SET", "CIDP1", "Y");
    ini::writeString(settings, "PORT", "COM1", box.port().string());
  }
  void TearDown() override {
    for (TFormHBDayMenu* f : order_forms::all()) delete f;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (pellinor.state() != QProcess::NotRunning) {
      pellinor.terminate();
      if (!pellinor.waitForFinished(5000)) pellinor.kill();
      pellinor.waitForFinished(5000);
    }
  }

  // Pellinor as a program of its own on this folder, its call log up and the box greeted.
  void startPellinor() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELLINOR_INSTANCE"), QStringLiteral("Pellinor-typing-test-%1").arg(getpid()));
    env.insert(QStringLiteral("ORVANTA_PROGRAM_DIR"), QString::fromStdString(dir.path().string()));
    pellinor.setProcessEnvironment(env);
    pellinor.start(QStringLiteral(ORV_PELLINOR), {});
    ASSERT_TRUE(pellinor.waitForStarted()) << "Pellinor did not start";
    waitForGreeting();
  }
  void waitForGreeting() {
    std::string said;
    ASSERT_TRUE(wm::waitUntil([&] {
      said += box.readAll();
      return said.find("SME") != std::string::npos;
    })) << "the box was never greeted";
  }

  std::uint32_t callsLogged() {
    xb::Table calls;
    OpenCallLogTable(dir.path(), calls, false);
    return calls.recordCount();
  }

  // The operator has `box` of `window` in hand: `before` typed, the telephone rings, `after` typed. The call
  // is logged, the window manager is given time to bring the log forward, and the keys still reach the box.
  void typeWhileACallArrives(QWidget* window, QLineEdit* edit, const std::string& before, const std::string& after,
                             const QString& expected) {
    Capture("xdotool windowactivate --sync " + std::to_string(idOf(window)));
    ASSERT_TRUE(wm::waitUntil([&] { return wm::activeWindow() == idOf(window); })) << "the window never got the keys";
    edit->setFocus();
    edit->selectAll();
    typeThroughX(before);
    ASSERT_TRUE(wm::waitUntil([&] { return edit->text().startsWith(QString::fromStdString(before)); }))
        << "the box holds \"" << edit->text().toStdString() << "\" before the call";
    const std::uint32_t logged = callsLogged();
    ASSERT_TRUE(box.write("SI1" + nowText("%m%d%H%M") + "0212345678     E"));
    ASSERT_TRUE(wm::waitUntil([&] { return callsLogged() > logged; })) << "the call was never logged";
    QTest::qWait(800);
    typeThroughX(after);
    EXPECT_TRUE(wm::waitUntil([&] { return edit->text() == expected; }))
        << "the box holds \"" << edit->text().toStdString() << "\"";
    EXPECT_EQ(wm::activeWindow(), idOf(window)) << "the window being typed in lost the keys";
  }

  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  PtyPair box{dir.path() / "com1", dir.path() / "box1"};
  QProcess pellinor;
};

TEST_F(CallWhileTypingScreen, OrvantasOrderFormKeepsTheKeysWhenPellinorsLogComesUp) {
  REQUIRE_WINDOW_MANAGER();
  startPellinor();
  if (HasFatalFailure()) return;
  TFormHBDayMenu* form = order_forms::open(QStringLiteral("DayFormNew"), {});
  ASSERT_TRUE(form);
  ASSERT_TRUE(wm::frame(form));
  auto* cargo = form->findChild<TxEdit*>(QStringLiteral("EditKWD13"));
  ASSERT_TRUE(cargo);
  typeWhileACallArrives(form, cargo, "PALLET", "12BOXES", QStringLiteral("PALLET12BOXES"));
}

TEST_F(CallWhileTypingScreen, TheBoardsArrivalDialogKeepsTheKeysWhenPellinorsLogComesUp) {
  REQUIRE_WINDOW_MANAGER();
  {
    xb::Table drivers, board;
    OpenHBDriverTable(dir.path(), drivers, true);
    DriverBuilder("1", "김철수").mobile("010-1234-5678").addTo(drivers);
    OpenHBOrderBoardTable(dir.path(), board, true);
    const std::string today = nowText("%Y.%m.%d");
    BoardRowBuilder(nowText("%y%m%d") + "-0001")
        .customer("1")
        .name("한빛상사")
        .departs(today, "13:00")
        .route("서울", "부산")
        .driver("김철수", "010-1234-5678")
        .fare(50000)
        .addTo(board);
  }
  startPellinor();
  if (HasFatalFailure()) return;
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuKWDay"}));
  main.show();
  main.action(QStringLiteral("MenuKWDay"))->trigger();
  auto* board = main.window<TFormHBDay>(QStringLiteral("MenuKWDay"));
  ASSERT_TRUE(board);
  ASSERT_TRUE(wm::frame(board));
  bool seen = false;
  wm::whenModalUp([&](QWidget* dialog) {
    seen = true;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 도착완료"));
    ASSERT_TRUE(wm::frame(dialog));
    auto* arrival = dialog->findChild<TxEdit*>(QStringLiteral("EditKWD07"));
    ASSERT_TRUE(arrival);
    typeWhileACallArrives(dialog, arrival, "14", "30", QStringLiteral("14:30"));
    dialog->close();
  });
  QTest::keyClick(board->grid(), Qt::Key_F8);
  EXPECT_TRUE(seen);
  board->close();
}

// Pellinor's own order form, with the call log in the same program: open behind the form, or minimised.
TEST_F(CallWhileTypingScreen, PellinorsOwnOrderFormKeepsTheKeysWhenItsLogIsRaisedOrRestored) {
  REQUIRE_WINDOW_MANAGER();
  TFormMainPellinor main;
  main.show();
  waitForGreeting();
  if (HasFatalFailure()) return;
  TFormQMCallerMain* log = main.callerMain();
  ASSERT_TRUE(wm::frame(log));
  const struct {
    const char* when;
    bool minimised;
    const char* before;
    const char* after;
  } cases[] = {{"log open", false, "PALLET", "12BOXES"}, {"log minimised", true, "BOX", "ES"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    if (c.minimised) {
      log->showMinimized();
      ASSERT_TRUE(wm::waitUntil([&] { return wm::state(log) == "Iconic"; })) << "the log was never minimised";
    }
    TFormHBDayMenu* form = order_forms::open(QStringLiteral("DayFormNew"), {});
    ASSERT_TRUE(form);
    ShowForward(form);
    ASSERT_TRUE(wm::frame(form));
    auto* cargo = form->findChild<TxEdit*>(QStringLiteral("EditKWD13"));
    ASSERT_TRUE(cargo);
    typeWhileACallArrives(form, cargo, c.before, c.after, QString::fromLatin1(c.before) + QString::fromLatin1(c.after));
    // The log came up where it can be seen, its newest call the one that rang.
    EXPECT_TRUE(wm::waitUntil([&] { return wm::state(log) == "Normal" && !log->isMinimized(); }))
        << "the log stayed " << wm::state(log);
    EXPECT_EQ(log->model()->text(log->currentRow(), 8), QStringLiteral("0212345678"));
    delete form;
  }
}

}  // namespace
