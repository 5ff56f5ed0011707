// Printing from a register under a real window manager: the print's set-up and preview open above the
// window that asked, and when the preview closes that window is the active one again, above the board (a
// plain window here: one that does not stay on top).
#include "WindowManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/orvanta/WindowDirectory.h"
#include "app/orvanta/uMainHB.h"
#include "app/setup/DataFolderSetup.h"
#include "base/openers.h"
#include "customers/ui/uHBGuestRep.h"
#include "dispatch/DispatchTables.h"
#include "print/TxDBReport.h"
#include "print/TxPrtOn.h"
#include "print/ui/PrintWindows.h"
#include "print/ui/TFormPrtBoard.h"
#include "print/ui/TFormPrtPageSetUp.h"
#include "support/CustomerBuilder.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

namespace wm = window_manager;

namespace {

unsigned long idOf(const QWidget* w) { return static_cast<unsigned long>(w->winId()); }

// Where the window stands in the manager's stacking, bottom 0; -1 when it is not there.
long stackedAt(const QWidget* w) {
  const auto order = wm::stacking();
  const auto it = std::find(order.begin(), order.end(), idOf(w));
  return it == order.end() ? -1 : static_cast<long>(it - order.begin());
}

// Calls `act` on the first widget `find` gives, looked for on a timer so that no wait blocks the modal loop
// it is looked for in; past the time limit whatever modal dialog is up is closed and the test fails.
void onceUp(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(timer, &QTimer::timeout, [timer, started, find, act] {
    if (QWidget* w = find()) {
      timer->stop();
      act(w);
    } else if (started->elapsed() > 15000) {
      timer->stop();
      ADD_FAILURE() << "the window never came up";
      if (QWidget* stuck = QApplication::activeModalWidget()) stuck->close();
    } else {
      return;
    }
    timer->deleteLater();
  });
  timer->start(20);
}

// The print windows of the program, for the length of a test.
class ProgramPrintWindows {
public:
  ProgramPrintWindows()
      : dialog_(SetPrintSetupDialog({})), status_(SetPrintStatusFactory({})), viewer_(SetPreviewViewer({})) {
    InstallPrintWindows();
  }
  ~ProgramPrintWindows() {
    SetPrintSetupDialog(dialog_);
    SetPrintStatusFactory(status_);
    SetPreviewViewer(viewer_);
  }

private:
  PrintSetupDialog dialog_;
  PrintStatusFactory status_;
  PreviewViewer viewer_;
};

class PrintStackingScreen : public ::testing::Test {
protected:
  void SetUp() override {
    CreateDataFolder(dir.path());
    dispatch::registerTables();
    xb::Table customers;
    OpenHBCustomerTable(dir.path(), customers, false);
    for (const char* name : {"홍길동", "김철수", "이영희"}) {
      CustomerBuilder(std::to_string(customers.recordCount() + 1)).name(name).appendTo(customers);
      customers.commit();
    }
  }
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  MessageBoxRecorder boxes;
};

TEST_F(PrintStackingScreen, PreviewFromTheLedgerOpensAboveItAndGivesItBack) {
  REQUIRE_WINDOW_MANAGER();
  TFormMainHB main;
  main.installWindows(orvanta::windowRows({"MenuKWGuestRep"}));
  main.show();
  QWidget board(nullptr, Qt::Window);
  board.setWindowTitle(QStringLiteral(" 운행일보"));
  board.resize(900, 700);
  board.show();
  ASSERT_TRUE(wm::frame(&board));
  main.action(QStringLiteral("MenuKWGuestRep"))->trigger();
  auto* ledger = main.window<TFormHBGuestRep>(QStringLiteral("MenuKWGuestRep"));
  ASSERT_TRUE(ledger);
  ASSERT_TRUE(wm::frame(ledger));
  // The operator's keys go to the active window: the print key is pressed once the ledger is active for the
  // program too, not only for the window manager.
  ASSERT_TRUE(wm::waitUntil([&] {
    return wm::activeWindow() == idOf(ledger) && QApplication::activeWindow() == ledger;
  })) << "the ledger is not active";
  ASSERT_GT(stackedAt(ledger), stackedAt(&board));

  ProgramPrintWindows printWindows;
  bool setUpSeen = false, previewSeen = false;
  onceUp([] { return dynamic_cast<TFormPrtPageSetUp*>(QApplication::activeModalWidget()); },
         [&](QWidget* w) {
           setUpSeen = true;
           auto* setUp = static_cast<TFormPrtPageSetUp*>(w);
           EXPECT_TRUE(wm::frame(setUp));
           EXPECT_EQ(setUp->parentWidget(), ledger) << "the set-up is not the ledger's";
           EXPECT_TRUE(wm::waitUntil([&] { return stackedAt(setUp) > stackedAt(ledger); }))
               << "the set-up is not above the ledger";
           EXPECT_GT(stackedAt(ledger), stackedAt(&board)) << "the set-up brought the board over the ledger";
           onceUp([] { return dynamic_cast<TFormPrtBoard*>(QApplication::activeModalWidget()); },
                  [&](QWidget* preview) {
                    previewSeen = true;
                    EXPECT_TRUE(wm::frame(preview));
                    EXPECT_TRUE(wm::waitUntil([&] { return wm::activeWindow() == idOf(preview); }))
                        << "the preview is not active";
                    EXPECT_GT(stackedAt(preview), stackedAt(ledger)) << "the preview is not above the ledger";
                    EXPECT_GT(stackedAt(ledger), stackedAt(&board)) << "the preview brought the board over the ledger";
                    static_cast<QDialog*>(preview)->accept();
                  });
           setUp->buttonPreview()->click();
         });
  QTest::keyClick(ledger, Qt::Key_F9);  // 보 고 서[F9]
  EXPECT_TRUE(setUpSeen);
  EXPECT_TRUE(previewSeen);
  EXPECT_TRUE(wm::waitUntil([&] { return wm::activeWindow() == idOf(ledger); }))
      << "the focus did not come back to the ledger";
  EXPECT_GT(stackedAt(ledger), stackedAt(&board)) << "the board covers the ledger after the preview";
  ledger->close();
  board.close();
}

// A register that asks for a range first: the range dialog closes just before the print's set-up opens,
// while the window manager has not yet given the focus back. The set-up still belongs to the register.
TEST_F(PrintStackingScreen, SetUpAfterARangeDialogBelongsToTheRegisterUnderIt) {
  REQUIRE_WINDOW_MANAGER();
  QWidget board(nullptr, Qt::Window);
  board.setWindowTitle(QStringLiteral(" 운행일보"));
  board.resize(900, 700);
  board.show();
  ASSERT_TRUE(wm::frame(&board));
  QWidget history(nullptr, Qt::Window);
  history.setWindowTitle(QStringLiteral(" 운행이력"));
  history.resize(800, 600);
  history.show();
  ASSERT_TRUE(wm::frame(&history));
  history.activateWindow();
  ASSERT_TRUE(wm::waitUntil([&] { return QApplication::activeWindow() == &history; }));

  ProgramPrintWindows printWindows;
  bool setUpSeen = false;
  onceUp([] { return dynamic_cast<TFormPrtPageSetUp*>(QApplication::activeModalWidget()); },
         [&](QWidget* w) {
           setUpSeen = true;
           EXPECT_EQ(w->parentWidget(), &history) << "the set-up is not the history's";
           EXPECT_TRUE(wm::frame(w));
           EXPECT_TRUE(wm::waitUntil([&] { return stackedAt(w) > stackedAt(&history); }))
               << "the set-up is not above the history";
           EXPECT_GT(stackedAt(&history), stackedAt(&board)) << "the set-up brought the board over the history";
           static_cast<QDialog*>(w)->reject();
         });
  {
    QDialog range(&history);
    range.setWindowTitle(QStringLiteral(" 범위설정"));
    QTimer::singleShot(300, &range, &QDialog::accept);
    range.exec();
  }
  TxPrtOn printer;
  printer.ShowPrintSetup("HBPRT#C1");
  EXPECT_TRUE(setUpSeen);
  EXPECT_TRUE(wm::waitUntil([&] { return wm::activeWindow() == idOf(&history); }))
      << "the focus did not come back to the history";
  EXPECT_GT(stackedAt(&history), stackedAt(&board)) << "the board covers the history after the set-up";
}

}  // namespace
