// The driver register with 5,000 drivers: opening it (the table in the stored order, the grid's model with
// one screenful of texts and the counter), a picker search with its count, and a card save written back
// at the normal commit level. --quick runs on a tenth of the rows.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/filteredfirst.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/TableModel.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRules.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

const char* const kSurnames[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
const char* const kGiven[] = {"철수", "영희", "민수", "지훈", "서연", "도윤", "하은", "준호", "수빈", "재웅"};

std::string mobile(int i) {
  char b[32];
  std::snprintf(b, sizeof b, "010-%04d-%04d", 1000 + i % 9000, (i * 7919) % 10000);
  return b;
}

std::vector<TableModel::Column> registerColumns() {
  std::vector<TableModel::Column> out;
  for (const char* f : {"KWN01", "KWN02", "KWN03", "KWN09", "KWN07", "KWN04", "KWN05", "KWN08", "KWN10", "KWN34",
                        "KWN06", "KWN21", "KWN22", "KWN23", "KWN31", "KWN32", "KWN33"})
    out.emplace_back(f, QString::fromLatin1(f));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int drivers = quick ? 500 : 5000;

  const fs::path dir = fs::temp_directory_path() / ("driver-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  // Questions are answered no and messages go to standard error: none is expected.
  message_box::install({});

  {
    xb::Table t;
    OpenHBDriverTable(dir, t, false);
    for (int i = 0; i < drivers; ++i) {
      dispatch::DriverCard c = dispatch::NewDriverCard();
      c.number = std::to_string(i + 1);
      c.name = std::string(kSurnames[i % 10]) + kGiven[(i / 10) % 10];
      c.mobile = mobile(i);
      c.plate = "서울 " + std::to_string(10 + i % 90) + "가 " + std::to_string(1000 + i % 9000);
      c.garage = "수원";
      c.vehicle = "카고";
      c.onLeave = i % 15 == 0;
      dispatch::SaveDriverCard(t, c, dispatch::DriverSaveKind::New, dispatch::DriverFields::Card);
    }
  }

  // Opening the register: its table in the stored order on the last driver, the grid's model with the
  // last screenful read, and the counter.
  QString counter;
  figures.time("driver_register_open", 50, 20, [&](int) {
    xb::Table table;
    OpenHBDriverTable(dir, table, true);
    table.setIndexOrder("KWN01");
    table.last();
    TableModel model(table, registerColumns());
    model.paintOrderColumn();
    for (int r = std::max(0, model.rowCount() - 30); r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
    counter = QStringLiteral("%1 / %2").arg(model.currentRow() + 1).arg(model.rowCount());
  });
  figures.check("driver_register_open", counter == QStringLiteral("%1 / %1").arg(drivers),
                "the counter " + counter.toStdString() + " on the last of the drivers");

  // Picker searches, as the picker runs them: a name, a mobile number and a plate, each with its count.
  xb::Table table;
  OpenHBDriverTable(dir, table, false);
  table.setIndexOrder("KWN03");
  const char* const texts[] = {"김철수", "01012347919", "서울55", "박", "12\"가"};
  std::uint32_t found = 0;
  figures.time("driver_picker_search", 5, 100, [&](int i) {
    table.setFilter(dispatch::DriverPickerFilter(texts[i % 5]));
    found += CountAndGoFirst(table);
  });
  figures.atLeast("driver_picker_search", found, 100, "drivers found");
  table.clearFilter();

  // Card saves: a stored driver's card written back (its search key rebuilt) at the normal commit level.
  xb::Table reg;
  OpenHBDriverTable(dir, reg, true);
  reg.setIndexOrder("KWN01");
  const int saves = 200;
  int written = 0;
  for (int i = 0; i < saves; ++i) {
    reg.go(static_cast<std::uint32_t>(1 + (i * 37) % drivers));
    dispatch::DriverCard c = dispatch::ReadDriverCard(reg);
    c.garage = i % 2 ? "안산" : "시흥";
    const Stopwatch t;
    dispatch::SaveDriverCard(reg, c, dispatch::DriverSaveKind::Existing, dispatch::DriverFields::Card, reg.recNo());
    figures.add("driver_card_save", 5, t.elapsed());
    written += dispatch::ReadDriverCard(reg).garage == c.garage;
  }
  figures.expect("driver_card_save", written, saves, "cards read back with the new garage");

  std::printf("%d drivers (register counter %s, %u rows found by the searches)\n", drivers,
              counter.toStdString().c_str(), found);

  table.close();
  reg.close();
  fs::remove_all(dir);
  return figures.finish();
}
