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
#include "support/BoardRangeRows.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

struct BoardTest : ::testing::Test {
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  void SetUp() override {
    CreateDataFolder(dir.path());
    FillBoardAroundMay2024(dir.path());
  }

  std::vector<std::string> liveOrders() { return LiveBoardOrders(dir.path()); }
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
