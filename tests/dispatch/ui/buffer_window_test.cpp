// The all-runs register " 모든운행자료" as the operator meets it: the list opened on its last run with its
// counter, F4 putting a run back on the board once, F7 deleting a run and nothing else, both only with the
// delete right, F8, F11 and Esc, and the board's "모든운행자료" with its timer stopped meanwhile and the
// put-back order read in afterwards.
#include "dispatch/ui/uHBBuffer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/sms.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "dispatch/Assignment.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunBuffer.h"
#include "dispatch/ui/uHBDay.h"
#include "support/BoardRowBuilder.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"

namespace {

// Drives the all-runs window and the order board with key presses, working on tables in a test
// data folder. SetUp stores one customer, three runs and one board row, so each test starts from
// the same data. Results are read in three places: the grid and its counter, the recorded messages
// and questions, and the tables opened again after the key press. The replaced question box
// replies with whatever answerYes holds at that moment, so a test sets it before the key that
// asks.
class BufferWindow : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    xb::Table kwm, kwd, kwh;
    OpenHBCustomerTable(dir.path(), kwm, true);
    kwm.append();
    // Customer numbers are ten characters wide, right-aligned with blanks: nine blanks and the 7.
    // The runs below carry the same text in KWH01.
    kwm.setString("QMM05", "         7");
    kwm.setString("QMM01", "한빛상사");
    // KWS07 and KWS08 are read back after a run is deleted, which must leave both figures as they
    // are here.
    kwm.setInt("KWS07", 3);
    kwm.setInt("KWS08", 900000);
    kwm.post();
    kwm.commit();
    OpenHBOrderBoardTable(dir.path(), kwd, true, false, "KWD.DBF");
    OpenHBRunHistoryTable(dir.path(), kwh, true, false, "KWH.DBF");
    // Three runs of today; the last is still on the board.
    for (const char* number : {"240515-0001", "240515-0002", "240515-0003"}) {
      // The runs differ only in KWH00, so the number is what tells the tests which run is current.
      kwh.append();
      kwh.setString("KWH00", number);
      kwh.setString("KWH01", "         7");
      kwh.setString("KWH02", "한빛상사");
      kwh.setString("KWH03", "본사");
      kwh.setString("KWH04", "2024.05.15");
      kwh.setString("KWH05", "14:00");
      kwh.setString("KWH10", "홍길동");
      kwh.setString("KWH12", "010-1234-5678");
      kwh.post();
    }
    kwh.commit();
    // The board row shares its number with the last run, the one the window opens on, so the first
    // F4 meets a run that is already there.
    BoardRowBuilder("240515-0003").customer("7").departs("2024.05.15", "14:00").addTo(kwd);
  }
  // Opens the table anew on each call and so sees what the window has stored. Reading in KWD00
  // order makes the result independent of the order of appending: 0002 is put back after 0003 but
  // is listed first.
  std::vector<std::string> boardNumbers() {
    xb::Table kwd;
    OpenHBOrderBoardTable(dir.path(), kwd, false, false, "KWD.DBF");
    kwd.setIndexOrder("KWD00");
    std::vector<std::string> out;
    for (kwd.first(); !kwd.eof(); kwd.next()) out.push_back(kwd.getString("KWD00"));
    return out;
  }
  // Reads from the grid's current row, so column 0 tells which run the keys act on. Without a
  // current row the index is invalid and the result is an empty string.
  static std::string cell(TFormHBBuffer& w, int column) {
    const QTableView* grid = w.grid()->view();
    return grid->currentIndex().siblingAtColumn(column).data().toString().toStdString();
  }
  std::vector<std::string> asked;
  // Declared after asked, so it is destroyed before the vector its second function writes to.
  Installed<message_box::Handlers> questions{
      message_box::install, message_box::Handlers{[this](const std::string& t) { messages.push_back(t); },
                                                  [this](const std::string& q) {
                                                    asked.push_back(q);
                                                    return answerYes;
                                                  }}};
};

TEST_F(BufferWindow, OpensOnTheLastRunAndPutsARunBackOnlyOnce) {
  TFormHBBuffer w;
  EXPECT_EQ(w.windowTitle(), " 모든운행자료");
  QTableView* grid = w.grid()->view();
  ASSERT_EQ(grid->model()->columnCount(), 19);
  EXPECT_EQ(grid->model()->headerData(7, Qt::Horizontal).toString(), "출발일자");
  EXPECT_EQ(w.grid()->counter()->text(), "3 / 3");
  EXPECT_EQ(cell(w, 0), "240515-0003");
  // 16444890 is 0xFAEDDA with blue in the highest byte and red in the lowest, which gives red
  // 0xDA, green 0xED and blue 0xFA.
  EXPECT_EQ(grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(grid->model()->index(0, 7).data(Qt::BackgroundRole).value<QColor>(), QColor(0xDA, 0xED, 0xFA)) << "16444890";

  QTest::keyClick(grid, Qt::Key_F4);  // the board holds 0003
  EXPECT_EQ(messages, std::vector<std::string>{dispatch::kRunAlreadyOnBoard});
  // The board is checked before the operator is asked, so a refused run raises a message and no
  // question.
  EXPECT_TRUE(asked.empty());

  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 3");
  answerYes = false;
  QTest::keyClick(grid, Qt::Key_F4);
  ASSERT_EQ(asked.size(), 1u);
  // 본사 is stored only in the run's KWH03, so the question is built from the current run. The parts
  // are separated by bare carriage returns.
  EXPECT_EQ(asked[0], "고객성명 : 한빛상사\r고객정보 : 본사\r\r\r확실히 현재위치의 자료를 운행일보에 다시 보이게 하겠습니까 ?");
  EXPECT_EQ(boardNumbers().size(), 1u) << "No puts nothing back";
  answerYes = true;
  QTest::keyClick(grid, Qt::Key_F4);
  EXPECT_EQ(boardNumbers(), (std::vector<std::string>{"240515-0002", "240515-0003"}));
  EXPECT_EQ(cell(w, 0), "240515-0002");
  // The same run was accepted a moment ago; now its own put-back makes it a duplicate.
  QTest::keyClick(grid, Qt::Key_F4);
  EXPECT_EQ(messages.back(), dispatch::kRunAlreadyOnBoard);
  EXPECT_EQ(boardNumbers().size(), 2u);

  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_EQ(w.result(), QDialog::Accepted) << "작업완료[Esc] closes with OK";
}

TEST_F(BufferWindow, F8AndF11HandTheCustomerOnAndF7DeletesOnlyTheRun) {
  std::vector<TxSMS> sent;
  // The handler stands in for the SMS form and keeps each request. It refers to sent, which
  // therefore has to be declared before it.
  const Installed<handover::SmsForm> gateway(handover::install<handover::SmsForm>, [&](const TxSMS& r) {
    sent.push_back(r);
    return true;
  });
  std::vector<std::string> opened;
  const Installed<handover::CustomerCard> customerRegister(
      handover::install<handover::CustomerCard>, {[] { return false; }, [&](const std::string& no) {
                              opened.push_back(no);
                              return true;
                            }});
  TFormHBBuffer w;
  QTableView* grid = w.grid()->view();
  QTest::keyClick(grid, Qt::Key_F8);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].mode, "P");
  EXPECT_EQ(sent[0].recipient1.name, "한빛상사");
  // The number comes from the run's KWH12; the customer record was given no phone in SetUp.
  EXPECT_EQ(sent[0].recipient1.phone, "010-1234-5678");
  QTest::keyClick(grid, Qt::Key_F11);
  // The customer number is handed on with its leading blanks, as the run stores it.
  EXPECT_EQ(opened, std::vector<std::string>{"         7"});

  answerYes = true;
  QTest::keyClick(grid, Qt::Key_F7);  // 0003, whose order is on the board
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("자료를 삭제하더라도 이용실적,누적금액등에는 변경이 없습니다."), std::string::npos);
  // Deleting 0003 takes the list from three runs to two, while the board row of the same number
  // stays.
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 2");
  EXPECT_EQ(boardNumbers(), std::vector<std::string>{"240515-0003"});
  xb::Table kwm;
  OpenHBCustomerTable(dir.path(), kwm, false);
  kwm.first();
  EXPECT_EQ(kwm.getInt("KWS07"), 3);
  EXPECT_EQ(kwm.getInt("KWS08"), 900000);

  // Two more deletions empty the list, so the F7 and F4 that follow have no current run and each
  // only raises its message.
  QTest::keyClick(grid, Qt::Key_F7);
  QTest::keyClick(grid, Qt::Key_F7);
  EXPECT_EQ(w.grid()->counter()->text(), "0 / 0");
  QTest::keyClick(grid, Qt::Key_F7);
  QTest::keyClick(grid, Qt::Key_F4);
  EXPECT_EQ(messages, (std::vector<std::string>{dispatch::kNoRunToRemove, dispatch::kNoRunToPutBack}));
}

TEST_F(BufferWindow, PutBackAndDeleteNeedTheDeleteRight) {
  // Both settings are written before the window is built, because the state of its buttons is
  // checked straight afterwards.
  ini::writeString(dir.path() / "LOG" / "QMUSER.INI", "PASS", "PassNoUse", "N");
  ini::writeString(paths::logFile("QMSTRING.INI"), "PASS", "DEL", "N");
  TFormHBBuffer w;
  EXPECT_FALSE(w.keys()->button("ButtonPutBack")->isEnabled());
  EXPECT_FALSE(w.keys()->button("ButtonDelete")->isEnabled());
  EXPECT_TRUE(w.keys()->button("ButtonSms")->isEnabled());
  answerYes = true;
  // Moves to 0002, which is not on the board. On 0003 F4 would stop at the duplicate message and
  // never ask, so the empty question list would prove nothing about the right.
  QTest::keyClick(w.grid()->view(), Qt::Key_Up);
  QTest::keyClick(w.grid()->view(), Qt::Key_F4);
  QTest::keyClick(w.grid()->view(), Qt::Key_F7);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(boardNumbers().size(), 1u);
  EXPECT_EQ(w.grid()->counter()->text(), "2 / 3");
}

TEST_F(BufferWindow, BoardStopsItsTimerAndReadsThePutBackOrderAfterOk) {
  {
    xb::Table kwd;  // 0003 leaves the board
    OpenHBOrderBoardTable(dir.path(), kwd, true, false, "KWD.DBF");
    kwd.first();
    dispatch::TakeOffBoard(kwd);
  }
  TFormHBDay board;
  board.show();
  // The board starts empty, so the single row counted at the end can only be the order put back.
  ASSERT_EQ(board.rowCount(), 0);
  auto* button = board.findChild<QPushButton*>(QStringLiteral("ButtonAllRuns"));
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->isEnabled());
  bool timerStopped = false;
  answerYes = true;
  // Must be set before the click: the click returns only once the modal window has closed, and the
  // Esc in here closes it.
  onNextModal([&](QWidget* window) {
    auto* runs = dynamic_cast<TFormHBBuffer*>(window);
    ASSERT_TRUE(runs);
    // Sampled while the window is open, since the timer is running again by the time the click
    // returns.
    timerStopped = !board.liveTimer()->isActive();
    QTest::keyClick(runs->grid()->view(), Qt::Key_F4);
    QTest::keyClick(runs->grid()->view(), Qt::Key_Escape);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(timerStopped);
  EXPECT_TRUE(board.liveTimer()->isActive());
  EXPECT_EQ(board.rowCount(), 1);
  EXPECT_EQ(board.currentRow(), 0);
}

}  // namespace
