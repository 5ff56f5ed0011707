// The main window's board maintenance: closing a departure-date range of the board and packing the board
// at exit only when nobody else has it open.
#include "app/orvanta/uMainHB.h"

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

struct Row {
  const char* number;
  const char* departure;
  const char* arrival;
};

struct BoardTest : ::testing::Test {
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  void SetUp() override {
    CreateDataFolder(dir.path());
    xb::Table board;
    OpenHBOrderBoardTable(dir.path(), board, false);
    const Row rows[] = {
        {"240430-0001", "2024.04.30", "10:00"},  // before the range
        {"240501-0001", "2024.05.01", "11:00"},  // first day, arrived
        {"240501-0002", "2024.05.01", "  :  "},  // first day, not arrived
        {"240515-0001", "2024.05.15", ""},       // inside, not arrived
        {"240531-0001", "2024.05.31", "00:00"},  // last day, arrived at midnight
        {"240601-0001", "2024.06.01", "09:00"},  // after the range
    };
    for (const auto& r : rows) {
      board.append();
      board.setString("KWD00", r.number);
      board.setString("KWD01", "         1");
      board.setString("KWD04", r.departure);
      board.setString("KWD07", r.arrival);
      board.post();
    }
    xb::Table runs;
    OpenHBRunHistoryTable(dir.path(), runs, false);
    runs.append();
    runs.setString("KWH00", "240501-0001");
    runs.post();
  }

  std::vector<std::string> liveOrders() {
    xb::Table board;
    OpenHBOrderBoardTable(dir.path(), board, false);
    std::vector<std::string> numbers;
    for (board.first(); !board.eof(); board.next()) numbers.push_back(board.getString("KWD00"));
    return numbers;
  }
};

TEST_F(BoardTest, ArrivedRowsInsideTheRangeLeaveTheBoard) {
  TFormMainHB w;
  w.CloseBoardRange("2", "2024.05.01", "2024.05.31");
  EXPECT_EQ(liveOrders(), (std::vector<std::string>{"240430-0001", "240501-0002", "240515-0001", "240601-0001"}));
  xb::Table board;
  OpenHBOrderBoardTable(dir.path(), board, false);
  board.setShowDeleted(true);
  board.setIndexOrder(0);
  int closed = 0;
  for (board.first(); !board.eof(); board.next())
    if (board.isDeleted()) {
      EXPECT_EQ(board.getString("KWD01"), "*자료마감*");
      ++closed;
    }
  EXPECT_EQ(closed, 2);
  xb::Table runs;
  OpenHBRunHistoryTable(dir.path(), runs, false);
  EXPECT_EQ(runs.count(), 1u);
}

TEST_F(BoardTest, ModeThreeTakesEveryRowInTheRange) {
  TFormMainHB w;
  w.CloseBoardRange("3", "2024.05.01", "2024.05.31");
  EXPECT_EQ(liveOrders(), (std::vector<std::string>{"240430-0001", "240601-0001"}));
}

TEST_F(BoardTest, PackAtExitOnlyWhenTheBoardIsFree) {
  TFormMainHB w;
  w.CloseBoardRange("3", "2024.05.01", "2024.05.31");
  {
    xb::Table other;  // another workstation keeps the board open
    OpenHBOrderBoardTable(dir.path(), other, false);
    w.packBoard();
    xb::Table board;
    OpenHBOrderBoardTable(dir.path(), board, false);
    EXPECT_EQ(board.recordCount(), 6u);
  }
  w.packBoard();
  xb::Table board;
  OpenHBOrderBoardTable(dir.path(), board, false);
  EXPECT_EQ(board.recordCount(), 2u);
}

// Without its index the board would have to be taken exclusively to rebuild it before the pack; while
// another workstation holds it the exit gives up at once instead of sitting out the lock wait.
TEST_F(BoardTest, PackAtExitDoesNotWaitForABoardInUseWithoutItsIndex) {
  TFormMainHB w;
  w.CloseBoardRange("3", "2024.05.01", "2024.05.31");
  {
    xb::Table other;
    OpenHBOrderBoardTable(dir.path(), other, false);
    std::filesystem::remove(dir.path() / "KWD.NSX");
    const auto start = std::chrono::steady_clock::now();
    w.packBoard();
    EXPECT_LT(std::chrono::steady_clock::now() - start, xb::Table::kDefaultLockWait / 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "KWD.NSX"));
  }
  xb::Table board;
  OpenHBOrderBoardTable(dir.path(), board, false);
  EXPECT_EQ(board.recordCount(), 6u);
}

}  // namespace

#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDayMenu.h"

namespace {

TEST_F(BoardTest, CallerRecordOpensOneOrderFormPerCall) {
  {
    xb::Table customers;
    OpenHBCustomerTable(dir.path(), customers, false);
    customers.append();
    customers.setString("QMM05", "         1");
    customers.setString("QMM01", "홍길동");
    customers.post();
  }
  TFormMainHB w;
  EXPECT_TRUE(w.OpenRecordForCaller(&w, "", "1", "", "", ""));
  TFormHBDayMenu* first = order_forms::find("Form");
  ASSERT_NE(first, nullptr);
  // The consultation register's second go-to-customer while the form is open brings it forward.
  EXPECT_TRUE(w.OpenRecordForCaller(&w, "", "1", "", "", ""));
  EXPECT_EQ(order_forms::find("Form"), first);
  EXPECT_EQ(order_forms::all().size(), 1u);
  // A call serial names its own form.
  EXPECT_TRUE(w.OpenRecordForCaller(&w, "01012345678", "1", "P", "", "c240501-093000123-00042"));
  EXPECT_NE(order_forms::find("Formc240501093000123" "00042"), nullptr);
  for (auto* form : order_forms::all()) delete form;
}

TEST_F(BoardTest, ClosingTheMainWindowClosesTheOrderFormsAndPacks) {
  TFormMainHB w;
  w.show();
  w.CloseBoardRange("3", "2024.05.01", "2024.05.31");
  EXPECT_TRUE(w.OpenRecordForCaller(&w, "", "1", "", "", ""));
  ASSERT_NE(order_forms::find("Form"), nullptr);
  w.close();
  QApplication::processEvents();
  EXPECT_TRUE(order_forms::all().empty());
  xb::Table board;
  OpenHBOrderBoardTable(dir.path(), board, false);
  EXPECT_EQ(board.recordCount(), 2u);
}

}  // namespace
