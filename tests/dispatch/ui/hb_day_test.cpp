// The order board window: another workstation's order reaching the grid (at the next tick in network
// mode, only after a re-read otherwise), the stopped clock, and the keys and buttons gated by the rights.
#include "dispatch/ui/uHBDay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/handover.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/sms.h"
#include "dispatch/BoardSettings.h"
#include "dispatch/OrderSave.h"
#include "support/BoardRowBuilder.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"
#include "support/DataFolder.h"
#include "support/Modal.h"
#include "dispatch/DispatchTables.h"

namespace fs = std::filesystem;

namespace {

// Drives the order board window against a temporary data folder that starts with one customer and
// one order, so a new board opens with a single row. Settings and rights go into INI files before
// a board is built, and another workstation is a forked process that shares nothing with the board
// but the files on disk. Ticks are delivered by calling liveTick() directly, which keeps the tests
// free of real waiting. The clock is pinned, and message boxes are caught by handlers that record
// their text in shown and asked and answer questions with answer. Windows handed over to other
// parts of the program are replaced by recording handlers in the same way.
class HBDayTest : public ::testing::Test {
protected:
  void SetUp() override {
    dispatch::registerTables();
    MakeDataFolder(dir.path());
    // The pinned day matches the seeded order's number and departure date and the orders saved
    // elsewhere, so the results do not depend on the day the tests run.
    now.emplace(clock_::fromCivil(2024, 3, 5, 9, 0, 0));
    // Both handlers return at once, so a message or question raised by a key press cannot block
    // the test. A question gets the value answer holds at that moment, because the lambda reads it
    // through this.
    boxes.emplace(message_box::install, message_box::Handlers{[this](const std::string& t) { shown.push_back(t); },
                                     [this](const std::string& q) {
                                       asked.push_back(q);
                                       return answer;
                                     }});
    xb::Table kwm;
    OpenHBCustomerTable(dir.path(), kwm, true);
    kwm.append();
    // The number is stored padded with blanks on the left. saveOrderElsewhere() seeks exactly this
    // padded text, and the F9 test expects it to be handed on with its blanks.
    kwm.setString("QMM05", "         1");
    kwm.setString("QMM01", "한빛상사");
    kwm.setString("QMM22", "서울 강남구");
    kwm.setString("QMM23", "역삼동 12");
    kwm.post();
    kwm.commit();
    appendOrder("240305-0001", "09:00");
  }

  void setting(const char* key, const char* value) {
    ini::writeString(paths::logFile("KWTYPE.INI"), "SET", key, value);
  }
  // A right refused on this workstation, with rights checked in the data folder.
  void refuse(const char* right) {
    // Two files take part: PassNoUse set to "N" in QMUSER.INI has the rights checked, and
    // QMSTRING.INI holds the single right. The F4 test later grants the right by rewriting the
    // second file alone.
    ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
    ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", right, "N");
  }

  // Writes the board row directly instead of going through SaveOrder, so the order number is the
  // caller's choice and neither the customer nor the run history is touched.
  void appendOrder(const std::string& orderNo, const std::string& time) {
    xb::Table t;
    OpenHBOrderBoardTable(dir.path(), t, true, false, "KWD.DBF");
    BoardRowBuilder(orderNo)
        .customer("1")
        .name("한빛상사")
        .departs("2024.03.05", time)
        .route("서울", "부산")
        .fare(350000)
        .driver("홍길동", "010-9999-8888")
        .mobile("010-2222-3333")
        .addTo(t);
  }
  // Another workstation: a process of its own takes an order for customer 1 and saves it as the order
  // form does. Returns the number the save gave the order.
  std::string saveOrderElsewhere(const std::string& time) {
    // The order number is known only inside the child, so the pipe must exist before the fork for
    // both processes to hold its ends.
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    EXPECT_NE(pid, -1);
    if (pid == 0) {
      close(pipeFds[0]);
      // Exit codes: 0 once the order is saved and its number written in full, 1 when the save
      // stopped or the write fell short, 2 when something threw.
      int code = 1;
      try {
        xb::Table kwm, kwd, kwa, kwh;
        OpenHBCustomerTable(dir.path(), kwm, true);
        OpenHBOrderBoardTable(dir.path(), kwd, true);
        OpenHBRouteFareTable(dir.path(), kwa, false);
        OpenHBRunHistoryTable(dir.path(), kwh, true);
        dispatch::OrderTables tables{dir.path(), kwm, kwd, kwa, kwh};
        dispatch::OrderFormMode mode;
        mode.NewOrder = true;
        mode.NewCustomer = false;
        mode.CustomerNo = "         1";
        // The customer's row as that workstation's form showed it.
        kwm.setIndexOrder("QMM05");
        if (kwm.seek(mode.CustomerNo)) mode.customerAsRead = RowAsRead::of(kwm);
        dispatch::OrderFormValues v;
        // The form values carry the number as the operator sees it, "1", while mode.CustomerNo
        // above holds the padded key needed for the seek.
        v.customerNo = "1";
        v.name = "한빛상사";
        v.departDate = "2024.03.05";
        v.departTime = time;
        v.origin = "인천";
        v.destination = "대구";
        v.fare = "120000";
        v.receivedDate = "2024.03.05";
        v.receivedTime = "09:00:00";
        const dispatch::OrderSaveResult r = dispatch::SaveOrder(tables, mode, v, LoadBoardSettings());
        if (r.outcome == dispatch::OrderSaveResult::Outcome::Saved && r.newOrder) {
          code = 0;
          if (write(pipeFds[1], r.orderNo.data(), r.orderNo.size()) != static_cast<ssize_t>(r.orderNo.size()))
            code = 1;
        }
      } catch (...) {
        code = 2;
      }
      // _exit skips the exit handlers and static destructors copied from the test process, and
      // keeps the child from running on into the rest of the test. The child's tables are already
      // closed here, since they were local to the try block.
      _exit(code);
    }
    // The parent must drop its own copy of the write end, or the read loop below would never see
    // the end of the data and would hang after the child has gone.
    close(pipeFds[1]);
    std::string orderNo;
    char buf[64];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) orderNo.append(buf, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    // The printed value is the raw wait status, not the exit code: on Linux an exit code of 1
    // shows as 256 and 2 as 512.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(orderNo.empty());
    return orderNo;
  }
  // Buttons are found by object name, so renaming one in the form breaks these tests; the failure
  // message says which name was missing.
  QPushButton* button(TFormHBDay& form, const char* name) {
    auto* b = form.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_TRUE(b) << name;
    return b;
  }

  // dir has to stay ahead of programFolder, whose initializer takes its path: members are built in
  // the order of their declaration.
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  std::optional<FixedClock> now;
  std::optional<Installed<message_box::Handlers>> boxes;
  std::vector<std::string> shown, asked;
  bool answer = true;
};

TEST_F(HBDayTest, NetworkModeShowsAnotherWorkstationsOrderAtTheNextTick) {
  setting("KWS_NETOK", "Y");
  TFormHBDay board;
  board.show();
  ASSERT_EQ(board.rowCount(), 1);
  EXPECT_TRUE(board.liveTimer()->isActive());
  EXPECT_EQ(board.liveTimer()->interval(), 5000);

  const std::string saved = saveOrderElsewhere("10:00");
  // No events are processed between the save and this check, so the timer cannot fire on its own
  // and the second row can only come from the explicit tick.
  EXPECT_EQ(board.rowCount(), 1);
  board.liveTick();
  EXPECT_EQ(board.rowCount(), 2);
  EXPECT_EQ(board.currentRow(), 1);  // the latest departure
  // getString() below reads the board's own table, so that table is first brought to the row the
  // grid shows as current.
  ASSERT_TRUE(board.syncCurrentRow());
  EXPECT_EQ(board.board().getString("KWD00"), saved);
  EXPECT_EQ(board.board().getString("KWD06"), "인천");

  // A tick with nothing changed keeps the row the operator chose.
  board.grid()->setCurrentIndex(board.grid()->model()->index(0, 0));
  board.liveTick();
  EXPECT_EQ(board.currentRow(), 0);

  // A driver assigned elsewhere to the order the operator looks at shows in place, on the same row.
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    int code = 1;
    try {
      xb::Table t;
      OpenHBOrderBoardTable(dir.path(), t, true, false, "KWD.DBF");
      // The seek by order number needs the index on KWD00 selected first. The child then edits
      // KWD10 alone, so the driver is the only difference the next tick can find.
      t.setIndexOrder("KWD00");
      if (t.seek("240305-0001")) {
        t.edit();
        t.setString("KWD10", "이순신");
        t.post();
        t.commit();
        code = 0;
      }
    } catch (...) {
      code = 2;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Rows changed in place are repainted, not laid out again: the grid neither jumps nor flickers.
  QSignalSpy relaid(board.grid()->model(), &QAbstractItemModel::layoutChanged);
  QSignalSpy reset(board.grid()->model(), &QAbstractItemModel::modelReset);
  QSignalSpy repainted(board.grid()->model(), &QAbstractItemModel::dataChanged);
  board.liveTick();
  EXPECT_EQ(relaid.count() + reset.count(), 0);
  EXPECT_EQ(repainted.count(), 1);
  EXPECT_EQ(board.currentRow(), 0);
  EXPECT_EQ(board.detail().driver, "이순신");
  // The column is addressed by position, so adding or moving a grid column before it means
  // changing this number.
  const int driverColumn = 14;  // KWD10
  EXPECT_TRUE(board.grid()->model()->index(0, driverColumn).data().toString().startsWith("이순신"));
}

TEST_F(HBDayTest, WithoutNetworkModeTheOrderAppearsOnlyAfterAReRead) {
  setting("KWS_NETOK", "N");
  TFormHBDay board;
  board.show();
  saveOrderElsewhere("10:00");
  // Moving the clock five seconds on makes a refreshed caption distinguishable from the one drawn
  // at 09:00:00: the tick renews the clock but leaves the rows alone.
  now->set(clock_::fromCivil(2024, 3, 5, 9, 0, 5));
  board.liveTick();
  EXPECT_EQ(board.rowCount(), 1);
  EXPECT_TRUE(board.findChild<QPushButton*>("ButtonClock")->text().endsWith("09:00:05"));
  board.reRead(true);
  EXPECT_EQ(board.rowCount(), 2);
}

TEST_F(HBDayTest, StoppedClockFreezesRowsAndClockUntilClickedAgain) {
  setting("KWS_NETOK", "Y");
  TFormHBDay board;
  board.show();
  QPushButton* clock = button(board, "ButtonClock");
  const QString before = clock->text();
  QTest::mouseClick(clock, Qt::LeftButton);
  EXPECT_FALSE(board.clockRunning());
  EXPECT_FALSE(board.liveTimer()->isActive());
  EXPECT_EQ(clock->palette().color(QPalette::ButtonText), QColor(Qt::red));

  saveOrderElsewhere("10:00");
  now->set(clock_::fromCivil(2024, 3, 5, 9, 0, 5));
  // The tick is called by hand although the timer is stopped, so this checks that liveTick()
  // itself does nothing while the clock is stopped.
  board.liveTick();
  EXPECT_EQ(board.rowCount(), 1);
  EXPECT_EQ(clock->text(), before);

  QTest::mouseClick(clock, Qt::LeftButton);
  EXPECT_TRUE(board.liveTimer()->isActive());
  EXPECT_EQ(clock->palette().color(QPalette::ButtonText), QColor(Qt::black));
  board.liveTick();
  EXPECT_EQ(board.rowCount(), 2);

  // A board closed with its clock stopped runs again when it is next shown.
  QTest::mouseClick(clock, Qt::LeftButton);
  board.close();
  board.show();
  EXPECT_TRUE(board.clockRunning());
  EXPECT_TRUE(board.liveTimer()->isActive());
  EXPECT_EQ(clock->palette().color(QPalette::ButtonText), QColor(Qt::black));
}

TEST_F(HBDayTest, F4CancelsOnlyWithTheDeleteRight) {
  {
    refuse("DEL");
    TFormHBDay board;
    board.show();
    EXPECT_FALSE(button(board, "ButtonCancel")->isEnabled());
    // The key is tried as well as the button, because a disabled button does not by itself stop a
    // key pressed in the grid.
    QTest::keyClick(board.grid(), Qt::Key_F4);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(board.rowCount(), 1);
    board.close();
  }
  ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "DEL", "Y");
  TFormHBDay board;
  board.show();
  EXPECT_TRUE(button(board, "ButtonCancel")->isEnabled());
  QTest::keyClick(board.grid(), Qt::Key_F4);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(board.rowCount(), 0);
  QTest::keyClick(board.grid(), Qt::Key_F4);
  ASSERT_EQ(shown.size(), 1u);  // an empty board has nothing to cancel
  EXPECT_EQ(shown[0], "취소할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
}

TEST_F(HBDayTest, SettingsOnlyForASupervisorAndRouteFaresOnlyInAutoMode) {
  struct Case {
    bool supervisor;
    const char* fareMode;
  };
  // Each round rewrites the same INI keys before building its board, so nothing of the first case
  // is left when the second one reads them.
  for (const Case c : {Case{true, "AUTO"}, Case{false, "NONE"}}) {
    ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
    ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "SUP", c.supervisor ? "Y" : "N");
    setting("KWS_ISCOST", c.fareMode);
    TFormHBDay board;
    board.show();
    EXPECT_EQ(button(board, "ButtonSettings")->isEnabled(), c.supervisor);
    EXPECT_EQ(button(board, "ButtonRouteFare")->isEnabled(), std::string(c.fareMode) == "AUTO");
    EXPECT_EQ(board.settings().ISCOST, c.fareMode);
    board.close();
  }
}

TEST_F(HBDayTest, PanelAndSmsTextsFollowTheCurrentRow) {
  // Each name with a leading dot is replaced from the current order: 09:00, 서울, 부산 and the fare
  // 350000, which comes out as [350,000].
  setting("KWS_BMessage", ".출발시간 .출발지-.도착지 .운행요금");
  TFormHBDay board;
  board.show();
  EXPECT_EQ(board.detail().fare, 350000);
  EXPECT_EQ(board.findChild<QLineEdit*>("EditKWD11")->text(), QStringLiteral("350,000"));
  EXPECT_EQ(board.driverSmsText(), "09:00 서울-부산 [350,000]");
  board.close();
  EXPECT_FALSE(board.board().isOpen());
  EXPECT_EQ(board.rowCount(), 0);
}

TEST_F(HBDayTest, FormAndGridTitlesTakeTheScreenColour) {
  ini::writeString(paths::logFile("QMCOLOR.INI"), "COLOR", "ColorMode", "3");
  // 16444890 is 0x00FAEDDA, so the low byte 0xDA is red, 0xED green and 0xFA blue, which is the
  // order qRgb takes below.
  ini::writeString(paths::logFile("QMCOLOR.INI"), "COLOR", "ColorUser", "16444890");  // 0x00BBGGRR
  TFormHBDay board;
  board.show();
  const QRgb expected = qRgb(0xDA, 0xED, 0xFA);
  EXPECT_EQ(board.palette().color(QPalette::Window).rgb(), expected);
  EXPECT_EQ(board.grid()->horizontalHeader()->palette().color(QPalette::Button).rgb(), expected);
}

TEST_F(HBDayTest, F12HandsTheCustomerTheirSmsWithTheDriversNumber) {
  setting("KWS_GMessage", ".기사명 기사님(.기사휴대폰) 출발합니다");
  setting("KWS_GPhoneOK", "Y");
  std::vector<TxSMS> sent;
  // The handler takes the place of the SMS window and reports success. It is declared before the
  // board, so it outlives it.
  const Installed<handover::SmsForm> gateway(handover::install<handover::SmsForm>, [&](const TxSMS& r) {
    sent.push_back(r);
    return true;
  });
  TFormHBDay board;
  board.show();
  QTest::keyClick(board.grid(), Qt::Key_F12);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].mode, "P");
  EXPECT_EQ(sent[0].recipient1,
            (SmsRecipient{"한빛상사", "010-2222-3333", "홍길동 기사님(010-9999-8888) 출발합니다", "010-9999-8888"}));
  EXPECT_TRUE(board.liveTimer()->isActive());
}

TEST_F(HBDayTest, PictureOpensOnTheOrdersCustomerAndAnEmptyBoardSaysSo) {
  TFormHBDay board;
  board.show();
  QString name, info;
  bool modal = false, timerStopped = false;
  // The callback has to be registered before the click, because the click does not return until
  // the modal window is closed. The texts are copied out, as the window's labels may be gone
  // afterwards.
  onNextModal([&](QWidget* window) {
    modal = window->objectName() == "FormQMImage";
    timerStopped = !board.liveTimer()->isActive();
    if (auto* l = window->findChild<QLabel*>("LabelName")) name = l->text();
    if (auto* l = window->findChild<QLabel*>("LabelInfo")) info = l->text();
    window->close();
  });
  QTest::mouseClick(button(board, "ButtonPicture"), Qt::LeftButton);
  EXPECT_TRUE(modal);
  EXPECT_TRUE(timerStopped);
  EXPECT_EQ(name, "한빛상사 ( 1 )");
  EXPECT_EQ(info, "서울 강남구 역삼동 12");
  EXPECT_TRUE(board.liveTimer()->isActive());

  QTest::keyClick(board.grid(), Qt::Key_F4);  // cancelled: the board is empty
  ASSERT_EQ(board.rowCount(), 0);
  QTest::mouseClick(button(board, "ButtonPicture"), Qt::LeftButton);
  EXPECT_EQ(shown, std::vector<std::string>{"그림참조할 접수일보가 없습니다.\r확인 후 다시 작업바랍니다."});
}

TEST_F(HBDayTest, F9ShowsTheOrdersCustomerInAFreeRegisterOnly) {
  {
    TFormHBDay board;
    board.show();
    EXPECT_FALSE(button(board, "ButtonCustomer")->isEnabled());  // no register in the program
    QTest::keyClick(board.grid(), Qt::Key_F9);
    EXPECT_TRUE(shown.empty());
    board.close();
  }
  bool busy = false;
  std::vector<std::string> opened;
  // The first function says whether the register is busy, the second opens a card. Both capture by
  // reference, so setting busy later changes the answer for the board already open.
  const Installed<handover::CustomerCard> customerRegister(
      handover::install<handover::CustomerCard>, {[&] { return busy; }, [&](const std::string& no) {
        opened.push_back(no);
        return true;
      }});
  TFormHBDay board;
  board.show();
  EXPECT_TRUE(button(board, "ButtonCustomer")->isEnabled());
  QTest::keyClick(board.grid(), Qt::Key_F9);
  EXPECT_EQ(opened, std::vector<std::string>{"         1"});
  EXPECT_TRUE(shown.empty());

  busy = true;  // the user works on a card opened from the menu
  QTest::keyClick(board.grid(), Qt::Key_F9);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(shown, std::vector<std::string>{"고객자료관리 창에서 하던 작업을 마무리 하시고 창을 닫으셔야 합니다.\r\r"
                                            "고객자료관리 창이 닫힌 상태에서만 이 기능을 지원합니다."});
}

}  // namespace
