// The all-runs register on a busy office: 200,000 customers and 1,000,000 runs. Measures opening the window
// " 모든운행자료" on its last run with its counter, shown and painted, and one put-back of a run onto the
// board (the board check, the numbering lock and the appended row). --quick runs on a tenth of the rows.
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/RegisterGrid.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunBuffer.h"
#include "dispatch/ui/uHBBuffer.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

std::string formatted(const char* fmt, int a, int b = 0, int c = 0) {
  char buf[48];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int customers = quick ? 20000 : 200000;
  const int runs = quick ? 100000 : 1000000;

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const fs::path dir = fs::temp_directory_path() / ("buffer-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({{}, [](const std::string&) { return true; }});
  dispatch::registerTables();

  {
    xb::Table t;
    OpenHBCustomerTable(dir, t, false);
    for (int i = 1; i <= customers; ++i) {
      t.append();
      t.setString("QMM05", formatted("%10d", i));
      t.setString("QMM01", "고객" + std::to_string(i));
      t.post();
    }
    t.commit();
  }
  {
    xb::Table t;
    OpenHBRunHistoryTable(dir, t, false, false, "KWH.DBF");
    for (int i = 0; i < runs; ++i) {
      const int day = i / 400;  // 400 orders a day
      t.append();
      t.setString("KWH00", formatted("%02d%02d%02d-", 20 + day / 336, 1 + day / 28 % 12, 1 + day % 28) +
                               formatted("%04d", 1 + i % 400));
      t.setString("KWH01", formatted("%10d", 1 + i % customers));
      t.setString("KWH02", "고객" + std::to_string(1 + i % customers));
      t.setString("KWH04", formatted("20%02d.%02d.%02d", 20 + day / 336, 1 + day / 28 % 12, 1 + day % 28));
      t.setString("KWH05", formatted("%02d:00", i % 24));
      t.setString("KWH06", "서울 강남구");
      t.setString("KWH08", "부산 해운대구");
      t.setString("KWH10", "기사" + std::to_string(i % 5000));
      t.setInt("KWH11", 350000);
      t.post();
    }
    t.commit();
  }

  std::string counter;
  figures.time("buffer_open", 100, 20, [&](int) {
    TFormHBBuffer window;
    window.show();
    QApplication::processEvents();
    counter = window.grid()->counter()->text().toStdString();
    window.accept();
  });

  // Put-backs of runs far apart in the number order, each onto a board that grows by one row.
  xb::Table board, history;
  OpenHBOrderBoardTable(dir, board, true, false, "KWD.DBF");
  OpenHBRunHistoryTable(dir, history, true, false, "KWH.DBF");
  board.setIndexOrder("KWD00");
  history.setIndexOrder("KWH00");
  int putBack = 0;
  figures.time("buffer_put_back", 0, 50, [&](int i) {
    history.go(static_cast<std::uint32_t>(1 + (static_cast<long long>(i) * 104729) % runs));
    putBack += dispatch::PutRunBack(board, history).outcome == dispatch::PutBackResult::Outcome::PutBack;
  });

  figures.check("buffer_open", counter.find(std::to_string(runs)) != std::string::npos,
                "the counter \"" + counter + "\" shows the run count");
  figures.expect("buffer_put_back", putBack, 50, "runs put back");
  std::printf("%d customers, %d runs; counter on opening \"%s\"\n", customers, runs, counter.c_str());

  board.close();
  history.close();
  fs::remove_all(dir);
  return figures.finish();
}
