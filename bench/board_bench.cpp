// The order board's live refresh on a busy office: 2,000 open orders on the board and 1,000,000 runs in the
// history. Measures opening the board (its four tables and the grid's rows with one screenful of texts),
// a refresh after another data set appended an order, and a refresh with nothing changed.
// --quick runs on a tenth of the rows.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/openers.h"
#include "base/paths.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/ui/BoardModel.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

std::string date(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "20%02d.%02d.%02d", 10 + (i / 336) % 14, 1 + (i / 28) % 12, 1 + i % 28);
  return b;
}

std::string number(const char* fmt, int i) {
  char b[32];
  std::snprintf(b, sizeof b, fmt, i);
  return b;
}

void appendOrder(xb::Table& t, int i) {
  t.append();
  t.setString("KWD00", number("240305-%04d", i % 10000));
  t.setString("KWD01", number("%10d", 1 + i % 5000));
  t.setString("KWD02", "한빛상사");
  t.setString("KWD04", date(i));
  t.setString("KWD05", number("%02d:00", i % 24));
  t.setString("KWD06", "서울 강남구");
  t.setString("KWD08", "부산 해운대구");
  t.setInt("KWD11", 350000);
  t.post();
}

// One screenful of the grid, as a view asks for it.
void readScreen(BoardModel& model, int firstRow) {
  for (int r = firstRow; r < firstRow + 40 && r < model.rowCount(); ++r)
    for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int orders = quick ? 200 : 2000;
  const int runs = quick ? 100000 : 1000000;

  const fs::path dir = fs::temp_directory_path() / ("board-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);

  {
    // The history is filled without its index, which the opener then builds in one pass.
    fs::remove(dir / "KWH.NSX");
    xb::Table kwh;
    kwh.open((dir / "KWH.DBF").string(), xb::OpenMode::Exclusive);
    for (int i = 0; i < runs; ++i) {
      kwh.append();
      kwh.setString("KWH00", number("240305-%04d", i % 10000));
      kwh.setString("KWH01", number("%10d", 1 + i % 5000));
      kwh.setString("KWH04", date(i));
      kwh.setString("KWH05", number("%02d:00", i % 24));
      kwh.setInt("KWH11", 350000);
      kwh.post();
    }
    kwh.close();
    xb::Table built;
    OpenHBRunHistoryTable(dir, built, true, false, "KWH.DBF");
    xb::Table kwd;
    OpenHBOrderBoardTable(dir, kwd, true, false, "KWD.DBF");
    for (int i = 0; i < orders; ++i) appendOrder(kwd, i);
    kwd.commit();
  }

  // Opening: the board's tables as it opens them when shown, its rows and the last screenful.
  xb::Table board, customers, history, drivers;
  BoardModel model(board);
  dispatch::BoardWatch watch;
  figures.time("board_open", 200, 5, [&](int) {
    for (xb::Table* table : {&board, &customers, &history, &drivers})
      if (table->isOpen()) table->close();
    OpenHBCustomerTable(dir, customers, true);
    customers.setIndexOrder("QMM05");
    customers.last();
    OpenHBRunHistoryTable(dir, history, true, false, "KWH.DBF");
    history.setIndexOrder("KWH04");
    history.last();
    OpenHBDriverTable(dir, drivers, true);
    OpenHBOrderBoardTable(dir, board, true, false, "KWD.DBF");
    board.setIndexOrder("KWD04");
    board.last();
    model.refresh();
    watch.remember(board);
    readScreen(model, model.rowCount() - 40);
  });
  figures.expect("board_open", model.rowCount(), orders, "rows on the board");

  // Another workstation appends an order; the next tick sees it and re-reads.
  const int rounds = 20;
  int seen = 0;
  for (int i = 0; i < rounds; ++i) {
    {
      xb::Table other;
      OpenHBOrderBoardTable(dir, other, true, false, "KWD.DBF");
      appendOrder(other, orders + i);
      other.commit();
    }
    Stopwatch t;
    if (watch.changed(board)) {
      model.refresh();
      readScreen(model, model.rowCount() - 40);
      ++seen;
    }
    figures.add("board_refresh_changed", 20, t.elapsed());

    t = Stopwatch();
    if (watch.changed(board)) model.refresh();
    figures.add("board_refresh_unchanged", 1, t.elapsed());
  }
  figures.expect("board_refresh_changed", seen, rounds, "appends seen");
  figures.expect("board_refresh_changed", model.rowCount(), orders + rounds, "rows on the board");
  std::printf("%d orders on the board, %d runs in the history\n", orders, runs);

  board.close();
  customers.close();
  history.close();
  drivers.close();
  fs::remove_all(dir);
  return figures.finish();
}
