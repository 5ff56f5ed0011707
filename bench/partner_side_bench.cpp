// The partner side registers over 200,000 serial-number shipments (QMMODEL.DBF), 2,000 of each of 100
// partners: the shipment register opened on one partner (open, partner filter, sort order, the row it
// shows and its counter), a contained-text search with its count, the import of 50,000 sheet rows through
// the import's row routine (one in ten an existing serial, overwritten), and the removal of a value from a
// 5,000-row value-list column (QMCOMT.DBF). A call is one whole operation; --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/openers.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "partners/EquipmentRecord.h"
#include "partners/ShipmentRecord.h"
#include "sheets/sheetimport.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPartners = 100;

std::string partnerNo(int p) { return PadLeft(std::to_string(1000 + p), 10); }
std::string serial(int i) { return "S" + IntToStrPad(i, 8, '0'); }
std::string model(int i) { return "MX-" + IntToStrPad(i % 500, 4, '0'); }

partners::ShipmentRecord shipment(int i) {
  partners::ShipmentRecord r;
  r.serialFrom = serial(i);
  r.serialTo = serial(i + 9);
  r.shipDate = "2024." + IntToStrPad(1 + i % 12, 2, '0') + "." + IntToStrPad(1 + i % 28, 2, '0');
  r.model = model(i);
  r.options = "사양 " + std::to_string(i % 37);
  r.importer = "수입원" + std::to_string(i % 23);
  r.dealerCode = partnerNo(i % kPartners);
  r.dealerName = "판매점 " + std::to_string(i % kPartners);
  r.mapSerial = "M" + std::to_string(i * 7 % 100000);
  return r;
}

// Every partner's rows spread through the table, as they come in day by day.
void fillShipments(xb::Table& t, int n) {
  for (int i = 0; i < n; ++i) {
    t.append();
    shipment(i).write(t, true);
    t.post();
  }
  t.commit();
}

void fillValueColumn(xb::Table& t, int n) {
  for (int i = 0; i < n; ++i) {
    t.append();
    t.setString("QMCOMT02", "항목값 " + std::to_string(i));
    t.post();
  }
  t.commit();
}

// The sheet as the import reads it: the title row, then rows in the export's column order; every tenth
// serial is one already in the table.
std::vector<sheet::Row> importSheet(int rows, int existing) {
  std::vector<sheet::Row> sheetRows{{"일련번호(부터)", "일련번호(까지)", "출고일자", "모델명", "제품사양", "수입원",
                                     "맵시리얼", "판매처코드", "판매처명"}};
  for (int i = 0; i < rows; ++i) {
    const int n = i % 10 == 0 ? i % existing : existing + i;
    const partners::ShipmentRecord r = shipment(n);
    sheetRows.push_back({r.serialFrom, r.serialTo, r.shipDate, r.model, r.options, r.importer, r.mapSerial,
                         TrimBlanks(r.dealerCode), r.dealerName});
  }
  return sheetRows;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int shipments = quick ? 20000 : 200000, imported = quick ? 5000 : 50000, column = quick ? 500 : 5000;
  constexpr int kRepeats = 5;
  RegisterAllTables();
  const fs::path dir = fs::temp_directory_path() / ("partner_side_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  CreateDataFolder(dir);
  {
    xb::Table s, l;
    OpenSerialShipmentTable(dir, s, false);
    fillShipments(s, shipments);
    OpenTableShared(dir, l, false, "QMCOMT.DBF");
    fillValueColumn(l, column);
  }

  // The register as its window opens it on one partner: the table, the partner filter, the saved order
  // (the first tag by default), the last row shown in the boxes and the counter.
  const std::string partner = partnerNo(37);
  std::uint32_t partnerRows = 0;
  int wrongPartner = 0;
  figures.time("register_open", 0, kRepeats, [&](int) {
    xb::Table t;
    OpenSerialShipmentTable(dir, t, false);
    partners::ShowPartnerShipments(t, partner);
    t.setIndexOrder(1);
    t.last();
    const partners::ShipmentRecord shown = partners::ShipmentRecord::read(t);
    partnerRows = t.count();
    wrongPartner += shown.dealerCode != partner;
  });
  figures.expect("register_open", partnerRows, shipments / 100, "shipments of the partner");
  figures.expect("register_open", wrongPartner, 0, "opens on another partner");

  // The search dialog over every partner, in serial order: the filter, its first row and its count.
  xb::Table seek;
  OpenSerialShipmentTable(dir, seek, false);
  seek.setIndexOrder("QMMODEL01");
  std::uint32_t hits = 0;
  // The first search after the open is the one met every time the dialog opens its own data set: the
  // figure's first call.
  figures.time("serial_search", 0, kRepeats, [&](int k) {
    seek.setFilter(partners::ShipmentSearchFilter(model(101 + k * 37)));
    seek.first();
    hits += seek.count();
  });
  figures.atLeast("serial_search", hits, kRepeats, "shipments found");
  seek.close();

  const std::vector<sheet::Row> sheetRows = importSheet(imported, shipments);
  xb::Table all;
  OpenSerialShipmentTable(dir, all, false);
  sheet::ImportCounts counts;
  figures.time("import_rows", 0, 1, [&](int) {
    counts = sheet::importRows(sheetRows, "over", [&](std::string_view policy, const sheet::RowCells& cells) {
      return partners::ImportShipmentRow(all, policy, cells);
    });
  });
  const std::uint32_t afterImport = all.count();
  figures.expect("import_rows", static_cast<long long>(counts.processed()), imported, "rows processed");
  // One in ten an existing serial, overwritten in place.
  figures.expect("import_rows", afterImport, shipments + imported - imported / 10, "shipments after the import");
  all.close();

  // The first value of the column taken out, so every later row moves up.
  xb::Table lists;
  OpenTableShared(dir, lists, false, "QMCOMT.DBF");
  figures.time("value_list_removal", 0, kRepeats,
               [&](int) { partners::RemoveListValue(lists, "QMCOMT02", 1); });
  int filled = 0;
  for (lists.first(); !lists.eof(); lists.next()) filled += !lists.getString("QMCOMT02").empty();
  figures.expect("value_list_removal", filled, column - kRepeats, "values left in the column");
  lists.close();
  std::printf("(table %d shipments, %u after the import)\n", shipments, afterImport);
  fs::remove_all(dir);
  return figures.finish();
}
