// The main window's part in the board maintenance: it closes a range and packs at exit through the
// dispatch rules, shows a failed pack, and opens order forms for callers.
#include "app/orvanta/uMainHB.h"

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "dispatch/BoardMaintenance.h"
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

// The rules themselves are the dispatch library's; the window hands them its data folder.
TEST_F(BoardTest, TheWindowClosesARangeOfItsDataFolder) {
  TFormMainHB w;
  w.CloseBoardRange("2", "2024.05.01", "2024.05.31");
  EXPECT_EQ(liveOrders(), (std::vector<std::string>{"240430-0001", "240501-0002", "240515-0001", "240601-0001"}));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A board in use elsewhere is ordinary at exit and says nothing; any other failure of the pack is shown.
TEST_F(BoardTest, PackAtExitIsSilentWhileInUseAndShowsAFailure) {
  std::vector<std::string> shown;
  message_box::Handlers recorder;
  recorder.inform = [&shown](const std::string& t) { shown.push_back(t); };
  struct Restore {
    message_box::Handlers previous;
    ~Restore() { message_box::install(std::move(previous)); }
  } restore{message_box::install(std::move(recorder))};

  TFormMainHB w;
  w.CloseBoardRange("3", "2024.05.01", "2024.05.31");
  {
    xb::Table other;
    OpenHBOrderBoardTable(dir.path(), other, false);
    w.packBoard();
  }
  EXPECT_TRUE(shown.empty());
  w.packBoard();
  EXPECT_TRUE(shown.empty());
  {
    xb::Table board;
    OpenHBOrderBoardTable(dir.path(), board, false);
    EXPECT_EQ(board.recordCount(), 2u);
  }
  {
    std::ofstream broken(dir.path() / "KWD.DBF", std::ios::binary | std::ios::trunc);
    broken << "not a table";
  }
  w.packBoard();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind(dispatch::kPackFailed, 0), 0u) << shown[0];
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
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
