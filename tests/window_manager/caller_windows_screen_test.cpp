// Pellinor's windows that come up while the operator works elsewhere, under a real window manager: the
// auto-close question takes the keys from the window the operator was typing in, and an order form opened
// from the modal call history comes up above the history and the stay-on-top call log and takes the keys.
#include "WindowManager.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/setup/DataFolderSetup.h"
#include "callerid/CallRegistration.h"
#include "callerid/ui/uQMCallerAll.h"
#include "callerid/ui/uQMCallerYN.h"
#include "base/openers.h"
#include "xbase/Table.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace wm = window_manager;

namespace {

// The native window as it is now (see WindowManager.cpp).
unsigned long idOf(const QWidget* w) {
  return static_cast<unsigned long>(w->windowHandle() ? w->windowHandle()->winId() : w->winId());
}

long stackedAt(const QWidget* w) {
  const auto order = wm::stacking();
  const auto it = std::find(order.begin(), order.end(), idOf(w));
  return it == order.end() ? -1 : static_cast<long>(it - order.begin());
}

// Whether `window` is the active window for the window manager and for the program, with the focus in it.
bool takesTheKeys(const QWidget* window) {
  return wm::activeWindow() == idOf(window) && QApplication::activeWindow() == window &&
         QApplication::focusWidget() && QApplication::focusWidget()->window() == window;
}

// Runs `act` once the modal window of the loop started next is up, and closes that window if `act` left it
// up; past the time limit it is closed.
void whenModalUp(const std::function<void(QWidget*)>& act) {
  wm::whenModalUp([act](QWidget* w) {
    QPointer<QWidget> guard(w);
    act(w);
    if (guard && guard->isVisible()) guard->close();
  });
}

class CallerWindowsScreen : public ::testing::Test {
protected:
  void SetUp() override {
    CreateDataFolder(dir.path());
    dispatch::registerTables();
    // The call log: a tool window that stays on top, as the program has it.
    log = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    log->setWindowTitle(QStringLiteral(" CID 수신내역"));
    log->resize(640, 480);
    log->show();
  }
  void TearDown() override {
    for (TFormHBDayMenu* f : order_forms::all()) delete f;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  MessageBoxRecorder boxes;
  std::unique_ptr<QWidget> log;
};

TEST_F(CallerWindowsScreen, TheAutoCloseQuestionTakesTheKeysFromTheWindowInUse) {
  REQUIRE_WINDOW_MANAGER();
  ASSERT_TRUE(wm::frame(log.get()));
  // The operator types in another program (Orvanta's order form, here a message window of xprop's
  // package): the call comes in on a timer, with no key pressed in this program.
  QProcess other;
  other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("other"), QStringLiteral("typing")});
  ASSERT_TRUE(other.waitForStarted());
  ASSERT_TRUE(wm::waitUntil([&] {
    const unsigned long active = wm::activeWindow();
    return active != 0 && active != idOf(log.get());
  })) << "the other program's window never became active";

  TFormQMCallerYN question(log.get());
  question.setCall(" 수신번호 : 010-1111-2222  ( 09:41 )\r\n\r\n 고객성명 : 김철수", "3", "P", "KT", "c1", {});
  bool keys = false;
  whenModalUp([&](QWidget* w) {
    EXPECT_EQ(w, &question);
    keys = wm::waitUntil([&] { return takesTheKeys(&question); });
    EXPECT_GT(stackedAt(&question), stackedAt(log.get())) << "the question is under the call log";
    // The operator's N goes wherever the focus is.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_N);
  });
  const int answer = question.exec();
  EXPECT_TRUE(keys) << "the question opened without the keyboard focus";
  EXPECT_EQ(answer, 2);
  other.kill();
  other.waitForFinished();
}

// The call log's menu item 9 shows the question after a message that no work window is open: when the
// message closes the window manager gives the focus to the companion's small window (stay-on-top, as the
// log), not to the log the question belongs to, and the question still ends up with the keys.
TEST_F(CallerWindowsScreen, TheQuestionOfAWindowWithoutTheFocusTakesTheKeys) {
  REQUIRE_WINDOW_MANAGER();
  ASSERT_TRUE(wm::frame(log.get()));
  QWidget companion(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  companion.setWindowTitle(QStringLiteral(" 누리반(CID)"));
  companion.resize(209, 45);
  companion.show();
  ASSERT_TRUE(wm::frame(&companion));
  companion.activateWindow();
  ASSERT_TRUE(wm::waitUntil([&] { return wm::activeWindow() == idOf(&companion); }));
  TFormQMCallerYN question(log.get());
  question.setCall(" 수신번호 : 010-1111-2222  ( 09:41 )", "3", "P", "KT", "c1", {});
  question.show();
  EXPECT_TRUE(wm::waitUntil([&] { return takesTheKeys(&question); })) << "the question has no keyboard focus";
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &question, Qt::Key_N);
  EXPECT_TRUE(wm::waitUntil([&] { return !question.isVisible(); }));
  EXPECT_EQ(question.result(), 2);
}

TEST_F(CallerWindowsScreen, AnOrderFormFromTheHistoryComesAboveItAndTheLogAndTakesTheKeys) {
  REQUIRE_WINDOW_MANAGER();
  ASSERT_TRUE(OnPath("xdotool")) << "xdotool is not installed (scripts/install-deps installs it)";
  QWidget companion(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  companion.setWindowTitle(QStringLiteral(" 누리반(CID)"));
  companion.resize(209, 45);
  companion.show();
  ASSERT_TRUE(wm::frame(&companion));
  ASSERT_TRUE(wm::frame(log.get()));
  log->activateWindow();
  ASSERT_TRUE(wm::waitUntil([&] { return QApplication::activeWindow() == log.get(); }));
  {
    xb::Table calls;
    OpenCallLogTable(dir.path(), calls, false);
    callerid::CallLogRow row;
    row.date = "2024.05.15";
    row.time = "09:41";
    row.tele = "02-1234-5678";
    row.data = "0212345678";
    row.seri = "7";
    row.mode = "P";
    row.stat = "T";
    row.snum = "c240515-094107000-00001";
    callerid::AppendCallLogRow(calls, row);
  }
  // The companion makes the order board at its start and keeps it hidden: its forms share the board's
  // stay-on-top layer.
  QWidget board(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  order_forms::setBoard(&board, [](const QString&, bool) {});
  QPointer<TFormHBDayMenu> form;
  TFormQMCallerAll history(
      log.get(), dir.path(),
      [&](const std::string&, const std::string& tele, const std::string& recordNo, const std::string&,
          const std::string&, const std::string& serial) { form = order_forms::openForCall(serial, recordNo, tele); },
      [](std::string_view) { return TCallerData{}; });
  bool keys = false;
  whenModalUp([&](QWidget* w) {
    ASSERT_EQ(w, &history);
    ASSERT_TRUE(wm::frame(&history));
    // The operator presses 고객정보[F3] in the history, on a caller's call, once the history has the keys:
    // the order form of the call, with the caller's record.
    ASSERT_TRUE(wm::waitUntil([&] { return takesTheKeys(&history); })) << "the history never took the keys";
    // The key goes through the X server, as the operator's does: the window manager lets a new window take
    // the keys from the focused one only for a key pressed after that one got them, and the program stamps
    // the window with the time of the last event it had from the server, which a key made inside the
    // program does not move.
    Capture("xdotool key F3");
    ASSERT_TRUE(wm::waitUntil([&] { return !form.isNull(); })) << "F3 in the history opened no order form";
    ASSERT_TRUE(wm::frame(form));
    const auto inFront = [&] {
      return takesTheKeys(form) && stackedAt(form) > stackedAt(&history) && stackedAt(form) > stackedAt(log.get());
    };
    keys = wm::waitUntil(inFront);
    // A late activation of the history or the log would take the form's place again: it stays in front.
    QTest::qWait(300);
    keys = keys && takesTheKeys(form);
    EXPECT_GT(stackedAt(form), stackedAt(&history)) << "the form is under the history";
    EXPECT_GT(stackedAt(form), stackedAt(log.get())) << "the form is under the call log";
    form->close();
    QApplication::processEvents();
    history.reject();
  });
  history.exec();
  order_forms::setBoard(nullptr, {});
  EXPECT_TRUE(keys) << "the form did not take the keys";
}

}  // namespace
