// The partner register list with 20,000 partners: a quick search with its count, the list shown (tables,
// grid model on the last partner of its order), marking every partner by conditions, renumbering a partner
// with 1,000 transactions and its other side rows, and importing 20,000 spreadsheet rows (a call is one row).
// --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "PartnerBenchRows.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/recordmarking.h"
#include "base/schema.h"
#include "base/ui/TableModel.h"
#include "partners/PartnerCard.h"
#include "partners/PartnerRegister.h"
#include "partners/PartnerSearch.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
namespace qmc = partners::qmc;

namespace {

using partner_rows::kHeads;
using partner_rows::kTails;
using partner_rows::phone;

sheet::RowCells row(int i) {
  sheet::RowCells r;
  r[0] = std::to_string(i + 1);
  r[1] = "2024-03-05";
  r[2] = "거래처";
  r[3] = std::string(kHeads[i % 10]) + kTails[(i / 10) % 10] + " " + std::to_string(i);
  r[4] = "김대표";
  r[5] = phone("010", i);
  r[6] = "이담당";
  r[7] = phone("011", i);
  r[13] = "1,200";
  r[19] = "135-080";
  r[20] = "서울특별시 강남구";
  r[21] = "역삼동 " + std::to_string(i % 999) + "-1";
  r[22] = phone("02", i);
  r[24] = phone("031", i);
  r[32] = "1";
  r[33] = "1";
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int count = quick ? 2000 : 20000;
  const int transactions = quick ? 100 : 1000;

  const fs::path dir = fs::temp_directory_path() / ("partner-list-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});

  // The import fills the table: every row a new partner.
  {
    xb::Table t;
    OpenPartnerTable(dir, t, false);
    t.setIndexOrder(qmc::number);
    figures.time("partner_import_row", 0.5, count, [&](int i) { partners::ImportPartnerRow(t, "skip", row(i)); });
    figures.expect("partner_import_row", t.recordCount(), count, "partners imported");
  }

  // The quick search: a name fragment that a tenth of the partners hold, with its count.
  const int searches = 50;
  std::uint32_t hits = 0;
  {
    xb::Table t;
    OpenPartnerTable(dir, t, false);
    t.setIndexOrder(qmc::number);
    figures.time("partner_quick_search", 10, searches,
                 [&](int i) { hits += partners::RunPartnerSearch(t, {0, kHeads[i % 10], false, 0, ""}).count; });
    figures.atLeast("partner_quick_search", hits, 1LL * searches * count / 10, "partners found");
  }

  // The list shown: both tables opened, the last partner of the name order, the grid's model and counter.
  int rows = 0;
  figures.time("partner_list_show", 50, 20, [&](int) {
    xb::Table t, events;
    OpenEventLogTable(dir, events, true);
    OpenPartnerTable(dir, t, false);
    t.setIndexOrder(1);
    t.last();
    TableModel model(t, {{qmc::number, QStringLiteral("관리번호")}, {qmc::name, QStringLiteral("업체명")}});
    rows = model.rowCount();
    (void)model.currentRow();
  });
  figures.expect("partner_list_show", rows, count, "partners in the grid");

  // Marking every partner by conditions (".T."), with its message.
  int markCount = 0;
  {
    xb::Table t;
    OpenPartnerTable(dir, t, false);
    int scopeCount = 0;
    std::string filterText, markCode;
    figures.time("partner_mark_all", 1000, 1,
                 [&](int) { MarkAll(t, "QMM99", ".T.", scopeCount, filterText, markCount, markCode); });
    figures.expect("partner_mark_all", markCount, count, "partners marked");
  }

  // Renumbering partner 7 with its transactions, staff, shipments, related persons and document row.
  {
    const auto make = [&dir](const char* file, const char* layout) {
      if (!fs::exists(dir / file)) xb::Table::create((dir / file).string(), schema::parseFields(layout));
    };
    make("QMLST.DBF", "QMLST01 C11, QMLST02 C10, QMLST03 C10, QMLST08 C5, QMLST09 C5");
    make("QMCOM.DBF", "QMCOM01 C11");
    make("QMCMEM.DBF", "QMCMEM01 C20, QMCMEM05 C10, QMCMEM06 C10");
    make("QMMODEL.DBF", "QMMODEL01 C20, QMMODEL03 C10, QMMODEL04 C10, QMMODEL05 C10, QMMODEL06 C10, "
                        "QMMODEL07 C10, QMMODEL09 C10, QMMODEL66 C50");
    make("QMREL.DBF", "QMREL01 C11");
    partners::CascadeTables side;
    side.open(dir);
    for (int i = 0; i < transactions; ++i) {
      side.transactions.append();
      side.transactions.setString("QMLST01", "         8C");
      side.transactions.setString("QMLST02", std::to_string(i));
      side.transactions.post();
    }
    for (int i = 0; i < transactions; ++i) {
      side.transactions.append();
      side.transactions.setString("QMLST01", "         7C");
      side.transactions.setString("QMLST02", std::to_string(i));
      side.transactions.post();
    }
    side.transactions.commit();
    figures.time("partner_renumber", 200, 1,
                 [&](int) { partners::CascadeNumber(side, "         7", "    999999"); });
    int moved = 0;
    for (side.transactions.first(); !side.transactions.eof(); side.transactions.next())
      moved += side.transactions.getString("QMLST01") == "    999999C";
    figures.expect("partner_renumber", moved, transactions, "transactions moved");
    side.close();
  }

  std::printf("%d partners (%u hits of a name, %d rows listed, %d marked)\n", count, hits, rows, markCount);
  fs::remove_all(dir);
  return figures.finish();
}
