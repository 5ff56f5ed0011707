// Closing a departure-date range of the board (arrived rows by the dispatch tables' own arrival rule) and
// packing the board at exit only when nobody else has it open, with a real failure told apart.
#include "dispatch/BoardMaintenance.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/openers.h"
#include "dispatch/DispatchTables.h"
#include "support/BoardRangeRows.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace dispatch;

namespace {

class BoardMaintenanceTest : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    FillBoardAroundMay2024(dir.path());
  }

  std::vector<std::string> liveOrders() { return LiveBoardOrders(dir.path()); }

  std::uint32_t recordsInFile() {
    xb::Table board;
    OpenHBOrderBoardTable(dir.path(), board, false);
    return board.recordCount();
  }
};

TEST_F(BoardMaintenanceTest, ModeTwoClosesOnlyArrivedRowsInsideTheRange) {
  EXPECT_EQ(CloseBoardRange(dir.path(), "2", "2024.05.01", "2024.05.31"), 3);
  // " 9:30" compares below "00:00" as text, but it is an arrival all the same.
  EXPECT_EQ(liveOrders(), (std::vector<std::string>{"240430-0001", "240501-0002", "240515-0001", "240601-0001"}));

  xb::Table board;
  OpenHBOrderBoardTable(dir.path(), board, false);
  board.setShowDeleted(true);
  board.setIndexOrder(0);
  std::vector<std::string> closed;
  for (board.first(); !board.eof(); board.next())
    if (board.isDeleted()) {
      EXPECT_EQ(board.getString("KWD01"), kClosedMark);
      closed.push_back(board.getString("KWD00"));
    }
  EXPECT_EQ(closed, (std::vector<std::string>{"240501-0001", "240510-0001", "240531-0001"}));
  xb::Table runs;
  OpenHBRunHistoryTable(dir.path(), runs, false);
  EXPECT_EQ(runs.count(), 1u) << "the run history stays";
}

class OtherModes : public BoardMaintenanceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherModes, CloseEveryRowInTheRange) {
  EXPECT_EQ(CloseBoardRange(dir.path(), GetParam(), "2024.05.01", "2024.05.31"), 5);
  EXPECT_EQ(liveOrders(), (std::vector<std::string>{"240430-0001", "240601-0001"}));
}

INSTANTIATE_TEST_SUITE_P(BoardMaintenanceTest, OtherModes, ::testing::Values("1", "3", ""));

TEST_F(BoardMaintenanceTest, PackAtExitOnlyWhenTheBoardIsFree) {
  CloseBoardRange(dir.path(), "3", "2024.05.01", "2024.05.31");
  {
    xb::Table other;  // another workstation keeps the board open
    OpenHBOrderBoardTable(dir.path(), other, false);
    EXPECT_EQ(PackBoardAtExit(dir.path()).outcome, BoardPack::Outcome::InUse);
  }
  EXPECT_EQ(recordsInFile(), 7u);
  EXPECT_EQ(PackBoardAtExit(dir.path()).outcome, BoardPack::Outcome::Packed);
  EXPECT_EQ(recordsInFile(), 2u);
  EXPECT_EQ(liveOrders(), (std::vector<std::string>{"240430-0001", "240601-0001"}));
}

// Without its index the board would have to be taken exclusively to rebuild it before the pack; while
// another workstation holds it the exit gives up at once instead of sitting out the lock wait.
TEST_F(BoardMaintenanceTest, PackAtExitDoesNotWaitForABoardInUseWithoutItsIndex) {
  CloseBoardRange(dir.path(), "3", "2024.05.01", "2024.05.31");
  {
    xb::Table other;
    OpenHBOrderBoardTable(dir.path(), other, false);
    std::filesystem::remove(dir.path() / "KWD.NSX");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PackBoardAtExit(dir.path()).outcome, BoardPack::Outcome::InUse);
    EXPECT_LT(std::chrono::steady_clock::now() - start, xb::Table::kDefaultLockWait / 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "KWD.NSX"));
  }
  EXPECT_EQ(recordsInFile(), 7u);
}

TEST_F(BoardMaintenanceTest, ABrokenBoardIsAFailureWithItsReason) {
  {
    std::ofstream broken(dir.path() / "KWD.DBF", std::ios::binary | std::ios::trunc);
    broken << "not a table";
  }
  const BoardPack pack = PackBoardAtExit(dir.path());
  EXPECT_EQ(pack.outcome, BoardPack::Outcome::Failed);
  EXPECT_EQ(pack.message.rfind(kPackFailed, 0), 0u) << pack.message;
  EXPECT_GT(pack.message.size(), std::string(kPackFailed).size()) << "the engine's reason follows";
}

TEST_F(BoardMaintenanceTest, AFolderWithoutABoardHasNothingToPack) {
  std::filesystem::remove(dir.path() / "KWD.DBF");
  EXPECT_EQ(PackBoardAtExit(dir.path()).outcome, BoardPack::Outcome::NoBoard);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "KWD.DBF"));
}

}  // namespace
