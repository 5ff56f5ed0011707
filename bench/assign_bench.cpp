// An order's road on a busy office: 200,000 customers, 5,000 drivers, 1,000,000 runs and 2,000 open
// orders. Measures assigning a driver, recording an arrival and taking one order off the board (each with
// its commits), and removing a range of 2,000 orders at once.
// Each order's step is one call; --quick runs on a tenth of the rows.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/clock.h"
#include "base/openers.h"
#include "base/paths.h"
#include "dispatch/Assignment.h"
#include "dispatch/BoardMaintenance.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

std::string fmt(const char* f, int a, int b = 0) {
  char out[48];
  std::snprintf(out, sizeof out, f, a, b);
  return out;
}

std::string runNo(int i) { return fmt("2%05d-%04d", i / 10000, i % 10000); }
std::string customerNo(int i, int customers) { return fmt("%10d", 1 + i % customers); }
std::string driverName(int i) { return fmt("기사%05d", i); }

// Fills a table of the folder without its index, then lets the opener build the index in one pass.
template <class Fill>
void fillBare(const fs::path& dir, const char* table, const char* index, Fill&& fill) {
  fs::remove(dir / index);
  xb::Table t;
  t.open((dir / table).string(), xb::OpenMode::Exclusive);
  fill(t);
  t.close();
}

void addOrders(const fs::path& dir, int first, int count, int runs, int customers) {
  xb::Table kwd;
  OpenHBOrderBoardTable(dir, kwd, true, false, "KWD.DBF");
  for (int k = 0; k < count; ++k) {
    const int i = runs - count + ((first + k) % count);
    kwd.append();
    kwd.setString("KWD00", runNo(i));
    kwd.setString("KWD01", customerNo(i, customers));
    kwd.setString("KWD02", "한빛상사");
    kwd.setString("KWD04", "2024.05.15");
    kwd.setString("KWD05", fmt("%02d:%02d", 6 + k % 16, k % 60));
    kwd.setInt("KWD11", 50000);
    kwd.post();
  }
  kwd.commit();
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int scale = quick ? 10 : 1;
  const int customers = 200000 / scale, drivers = 5000 / scale, runs = 1000000 / scale, orders = 2000 / scale;
  clock_::setFixed(clock_::fromCivil(2024, 5, 15, 13, 50, 0));

  const fs::path dir = fs::temp_directory_path() / ("assign-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);

  fillBare(dir, "KWM.DBF", "KWM.NSX", [&](xb::Table& t) {
    for (int i = 0; i < customers; ++i) {
      t.append();
      t.setString("QMM05", customerNo(i, customers));
      t.setString("QMM01", "한빛상사");
      t.post();
    }
  });
  fillBare(dir, "KWN.DBF", "KWN.NSX", [&](xb::Table& t) {
    for (int i = 0; i < drivers; ++i) {
      t.append();
      t.setString("KWN01", fmt("%10d", i + 1));
      t.setString("KWN03", driverName(i));
      t.setString("KWN06", "010-1234-5678");
      t.post();
    }
  });
  fillBare(dir, "KWH.DBF", "KWH.NSX", [&](xb::Table& t) {
    for (int i = 0; i < runs; ++i) {
      t.append();
      t.setString("KWH00", runNo(i));
      t.setString("KWH01", customerNo(i, customers));
      t.setString("KWH04", "2024.05.15");
      t.setInt("KWH11", 50000);
      t.post();
    }
  });
  addOrders(dir, 0, orders, runs, customers);

  // The board's data sets, ordered as the board orders them, with the normal commit (the system buffers the
  // writes; the full commit's sync is the disk's figure, not ours).
  xb::Table board, history, custs, kwn;
  OpenHBCustomerTable(dir, custs, false);
  custs.setIndexOrder("QMM05");
  OpenHBRunHistoryTable(dir, history, false, false, "KWH.DBF");
  history.setIndexOrder("KWH04");
  OpenHBDriverTable(dir, kwn, false);
  OpenHBOrderBoardTable(dir, board, false, false, "KWD.DBF");
  board.setIndexOrder("KWD04");
  const dispatch::DayWindow window = dispatch::BoardDayWindow({}, clock_::now());

  std::vector<std::uint32_t> rows;
  for (board.first(); !board.eof(); board.next()) rows.push_back(board.recNo());
  const int ops = static_cast<int>(rows.size());

  int assigned = 0, arrived = 0;
  figures.time("assign_driver", 10, ops, [&](int k) {
    board.go(rows[k]);
    dispatch::AssignDriver(board, history, kwn, {driverName(k % drivers), 40000, "010-1234-5678", std::nullopt}, window);
  });
  for (int k = 0; k < ops; ++k) {
    board.go(rows[k]);
    assigned += board.getInt("KWD14") == 40000;
  }
  figures.expect("assign_driver", assigned, ops, "board rows with the assignment's payment");
  figures.time("record_arrival", 10, ops, [&](int k) {
    board.go(rows[k]);
    dispatch::RecordArrival(board, history, custs, kwn, {"15:30", "01:30", 50000}, window);
  });
  for (int k = 0; k < ops; ++k) {
    board.go(rows[k]);
    arrived += board.getString("KWD07") == "15:30";
  }
  figures.expect("record_arrival", arrived, ops, "board rows with the arrival");
  figures.time("take_off_board", 5, ops, [&](int k) {
    board.go(rows[k]);
    dispatch::TakeOffBoard(board);
  });
  std::uint32_t left = 0;
  for (board.first(); !board.eof(); board.next()) ++left;
  figures.expect("take_off_board", left, 0, "orders left on the board");
  board.close();

  addOrders(dir, 0, orders, runs, customers);
  int removed = 0;
  figures.time("range_removal", 500, 1, [&](int) {
    removed = dispatch::CloseBoardRange(dir, "3", "0000.00.00", "2024.05.15");
  });
  figures.expect("range_removal", removed, orders, "orders removed");

  std::printf("%d customers, %d drivers, %d runs, %d open orders\n", customers, drivers, runs, orders);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return figures.finish();
}
