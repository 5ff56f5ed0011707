// Route fares and a driver's run history at office scale: with 100,000 routes a lookup found only in the
// reverse direction, a fare write, a pick list with a start text, the table window's opening and a route
// generation over 60,000 postal-code rows with every region ticked; with 1,000,000 runs one driver's
// history of 1,000 runs opened with its counter. --quick runs on a tenth of the rows.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/TableModel.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RouteFares.h"
#include "dispatch/RouteGeneration.h"
#include "dispatch/RunHistory.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

// Origins repeat every 1000 routes while destinations stay unique, so each origin owns 100
// destinations in a full run and 10 in a quick one. Route 7919 runs from 출발지919 to "도착지 7919".
std::string origin(int i) { return "출발지" + std::to_string(i % 1000); }
std::string destination(int i) { return "도착지 " + std::to_string(i); }

// One screenful of a grid's texts read, as a window shows on opening.
void readScreen(TableModel& model) {
  // A list shorter than 30 rows is read to its end, so the cost of a small result is not padded.
  for (int r = 0; r < std::min(30, model.rowCount()); ++r)
    for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
}

// A postal-code table of `rows` rows over every region, three numbered neighbourhoods (1동 to 3동) to each
// place name, so that merging leaves a third of the rows as destinations.
void fillPostCodes(const fs::path& dir, int rows) {
  static const char* const syllables[] = {"가", "나", "다", "라", "마", "바", "사", "아", "자", "차",
                                          "카", "타", "파", "하", "고", "노", "도", "로", "모", "보"};
  std::vector<std::string> provinces = dispatch::GenerationProvinces();
  provinces.push_back(dispatch::kGyeonggi);
  const auto& cities = dispatch::GyeonggiCities();
  xb::Table t;
  OpenPostCodeTable(dir, t, false);
  for (int i = 0; i < rows; ++i) {
    // Three consecutive rows share a place: rows 0 to 2 become 가가가1동, 가가가2동 and 가가가3동 in the same
    // district, which gives the merging something to join.
    const int place = i / 3;
    const std::string& sido = provinces[place % provinces.size()];
    // Gyeonggi rows take their district from the real city captions, since the generation choice
    // ticks those cities by prefix. Other provinces get a made-up name ending in 구.
    const std::string gugun =
        sido == dispatch::kGyeonggi ? cities[place % cities.size()].caption : std::string(syllables[place % 20]) + "구";
    // The three syllables are the higher base-20 digits of the place number. Twenty neighbouring
    // places therefore share a stem and are told apart by province and district only.
    const std::string dong = std::string(syllables[place / 20 % 20]) + syllables[place / 400 % 20] +
                             syllables[place / 8000 % 20] + std::to_string(i % 3 + 1) + "동";
    char zip[16];
    // The code is unique per row up to 999,999: row 12345 becomes "012-345".
    std::snprintf(zip, sizeof zip, "%03d-%03d", i / 1000, i % 1000);
    t.append();
    t.setString("ZIPCODE", zip);
    t.setString("SIDO", sido);
    t.setString("GUGUN", gugun);
    t.setString("DONG", dong);
    t.post();
  }
  t.commit();
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int routes = quick ? 10000 : 100000;
  const int runs = quick ? 100000 : 1000000;
  const int driverRuns = quick ? 100 : 1000;

  const fs::path dir = fs::temp_directory_path() / ("fare-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  dispatch::registerTables();

  {
    xb::Table t;
    OpenHBRouteFareTable(dir, t, false, false, "KWA.DBF");
    for (int i = 0; i < routes; ++i) {
      t.append();
      t.setString("KWA12", origin(i));
      t.setString("KWA22", destination(i));
      t.setInt("KWA05", 10000 + i);
      t.post();
    }
    t.commit();
  }
  xb::Table fares;
  // This handle stays open to the end of the run, so the pick list, the table window and the
  // generation each open a file that is already in use.
  OpenJZRouteFareTable(dir, fares, false, false, "KWA.DBF");
  fares.setIndexOrder("KWA12");
  int found = 0;
  figures.timeBatches("fare_lookup_reverse", 5, 10, 100, [&](int i) {
    // 7919 shares no factor with the route count, so successive lookups jump around the table
    // without repeating a route until all have been visited.
    const int r = (i * 7919) % routes;
    // The arguments are swapped on purpose. No "도착지" text is ever stored in KWA12, so a hit can
    // only come from the opposite direction, and each lookup must add 1 to reach the expected
    // 1000.
    found += dispatch::LookUpRouteFare(fares, destination(r), origin(r)).reversed;
  });
  figures.expect("fare_lookup_reverse", found, 1000, "fares found in reverse");
  int written = 0;
  figures.time("fare_write", 5, 200, [&](int i) {
    const int r = (i * 104729) % routes;
    // Both ends come from the same r, so the pair is one already stored above. The fare differs
    // from the 10000 + r written at filling.
    written += dispatch::WriteRouteFare(fares, origin(r), destination(r), 20000 + i) > 0;
  });
  figures.expect("fare_write", written, 200, "fares written");
  int listed = 0;
  figures.time("fare_pick_list", 50, 20, [&](int i) {
    xb::Table list;
    OpenJZRouteFareTable(dir, list, false, false, "KWA.DBF");
    // Origin 37 has destinations 37, 1037, 2037 and so on. In a quick run only 1037 starts with 1,
    // against eleven in a full run. One match per pass is the least to expect, hence the limit of
    // 20 over 20 passes.
    const dispatch::PickQuery q = dispatch::DestinationPickQuery(origin(i * 37), "도착지 1");
    list.setIndexOrder(q.tag);
    list.setFilter(q.filter);
    list.first();
    TableModel model(list, {{"KWA22", "도착지"}, {"KWA05", "요금"}});
    readScreen(model);
    listed += model.rowCount();
  });
  figures.atLeast("fare_pick_list", listed, 20, "destinations listed");
  int tableRows = 0;
  figures.time("fare_table_open", 100, 20, [&](int) {
    // The table is opened inside the timed body because opening is part of what the user waits
    // for. The row count is overwritten on each pass, so the check sees the last one.
    xb::Table t;
    OpenHBRouteFareTable(dir, t, false, false, "KWA.DBF");
    t.setIndexOrder(0);
    t.first();
    TableModel model(t, {{"KWA12", "출 발 지"}, {"KWA22", "도 착 지"}, {"KWA05", "요금(원)"}, {"KWA03", "거리(Km)"},
                         {"KWA04", "시간(분)"}, {"KWA06", "구분"}});
    readScreen(model);
    tableRows = model.rowCount();
  });
  figures.atLeast("fare_table_open", tableRows, 1, "routes in the grid");

  const int postRows = quick ? 6000 : 60000;
  fillPostCodes(dir, postRows);
  dispatch::GenerationChoice everything;
  everything.provinces = dispatch::GenerationProvinces();
  everything.provinces.push_back(dispatch::kGyeonggi);
  for (const auto& c : dispatch::GyeonggiCities()) everything.cityPrefixes.push_back(c.prefix);
  everything.origin = "사무실";
  dispatch::GenerationResult generated;
  // Timed once only: the generation adds routes to KWA.DBF, so a second pass would start from a
  // different table. The route figures above must also come before it.
  figures.time("route_generation", 5000, 1, [&](int) {
    xb::Table postcodes, kwa;
    OpenPostCodeTable(dir, postcodes, false);
    OpenJZRouteFareTable(dir, kwa, false, false, "KWA.DBF");
    kwa.setIndexOrder("KWA12");
    generated = dispatch::GenerateRoutes(postcodes, kwa, dir, everything);
  });
  figures.atLeast("route_generation", generated.added, 1, "routes added");

  {
    xb::Table t;
    OpenHBRunHistoryTable(dir, t, false, false, "KWH.DBF");
    for (int i = 0; i < runs; ++i) {
      // One run in 1000 belongs to the driver in both sizes (rows 0, 1000, 2000...), so the
      // history is scattered over the whole file. The second condition caps the count at
      // driverRuns if the sizes are ever changed to ones that do not divide evenly.
      const bool ours = i % (runs / driverRuns) == 0 && i / (runs / driverRuns) < driverRuns;
      t.append();
      t.setString("KWH10", ours ? "김철수" : "기사" + std::to_string(i % 3000));
      char date[16];
      // Days stop at 28, so every month gets valid dates.
      std::snprintf(date, sizeof date, "2024.%02d.%02d", 1 + i % 12, 1 + i % 28);
      t.setString("KWH04", date);
      t.setString("KWH05", "09:00");
      t.setInt("KWH11", 50000);
      t.post();
    }
    t.commit();
  }
  std::uint32_t counted = 0;
  figures.time("driver_history_open", 20, 20, [&](int) {
    xb::Table t;
    OpenHBRunHistoryTable(dir, t, true, false, "KWH.DBF");
    dispatch::ShowDriverRuns(t, "김철수");
    TableModel model(t, {{"KWH00", "접수번호"}, {"KWH04", "출발일자"}, {"KWH05", "출발"}, {"KWH06", "출발지"},
                         {"KWH08", "도착지"}, {"KWH02", "고객성명"}, {"KWH11", "운행요금"}});
    // The last 30 rows are read, 970 to 999 in a full run; the lower bound of 0 covers a history
    // shorter than a screen.
    for (int r = std::max(0, model.rowCount() - 30); r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
    counted = static_cast<std::uint32_t>(model.rowCount());
  });

  figures.expect("driver_history_open", counted, driverRuns, "runs of the driver");
  // The listed figure is the sum over the pick-list passes, not the number of routes in one list.
  std::printf("%d routes (%d listed), %d runs (%u of the driver)\n", routes, listed, runs, counted);
  std::printf("%d postal-code rows gave %d destinations, %d routes added\n", postRows, generated.destinations,
              generated.added);

  fares.close();
  fs::remove_all(dir);
  return figures.finish();
}
