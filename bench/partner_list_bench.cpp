// The partner register list with 20,000 partners: a quick search with its count, the list shown (tables,
// grid model on the last partner of its order), marking every partner by conditions, renumbering a partner
// with 1,000 transactions and its other side rows, and importing 20,000 spreadsheet rows. Prints
// "BENCH <figure> ours_ns=<ns> ours_cpu_ns=<ns>"; --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchClock.h"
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
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int count = quick ? 2000 : 20000;
  const int transactions = quick ? 100 : 1000;

  const fs::path dir = fs::temp_directory_path() / ("partner-list-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});

  // The import fills the table: every row a new partner.
  Timed imported;
  {
    xb::Table t;
    OpenPartnerTable(dir, t, false);
    t.setIndexOrder(qmc::number);
    Stopwatch start;
    for (int i = 0; i < count; ++i) partners::ImportPartnerRow(t, "skip", row(i));
    imported = start.elapsed() / count;
  }

  // The quick search: a name fragment that a tenth of the partners hold, with its count.
  const int searches = 50;
  Timed searched;
  std::uint32_t hits = 0;
  {
    xb::Table t;
    OpenPartnerTable(dir, t, false);
    t.setIndexOrder(qmc::number);
    for (int i = 0; i < searches; ++i) {
      Stopwatch start;
      hits = partners::RunPartnerSearch(t, {0, kHeads[i % 10], false, 0, ""}).count;
      searched += start.elapsed();
    }
    searched /= searches;
  }

  // The list shown: both tables opened, the last partner of the name order, the grid's model and counter.
  const int shows = 20;
  Timed shown;
  int rows = 0;
  for (int i = 0; i < shows; ++i) {
    Stopwatch start;
    xb::Table t, events;
    OpenEventLogTable(dir, events, true);
    OpenPartnerTable(dir, t, false);
    t.setIndexOrder(1);
    t.last();
    TableModel model(t, {{qmc::number, QStringLiteral("관리번호")}, {qmc::name, QStringLiteral("업체명")}});
    rows = model.rowCount();
    (void)model.currentRow();
    shown += start.elapsed();
  }
  shown /= shows;

  // Marking every partner by conditions (".T."), with its message.
  Timed marked;
  int markCount = 0;
  {
    xb::Table t;
    OpenPartnerTable(dir, t, false);
    int scopeCount = 0;
    std::string filterText, markCode;
    Stopwatch start;
    MarkAll(t, "QMM99", ".T.", scopeCount, filterText, markCount, markCode);
    marked = start.elapsed();
  }

  // Renumbering partner 7 with its transactions, staff, shipments, related persons and document row.
  Timed renumbered;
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
    Stopwatch start;
    partners::CascadeNumber(side, "         7", "    999999");
    renumbered = start.elapsed();
    side.close();
  }

  std::printf("%d partners (%u hits of a name, %d rows listed, %d marked, %d transactions moved)\n", count, hits, rows,
              markCount, transactions);
  printAimHeader(32);
  printAimRow(32, "quick search with count", searched, "10");
  printAimRow(32, "register list shown", shown, "50");
  printAimRow(32, "mark all (F11)", marked, "1000");
  printAimRow(32, "renumber with side rows", renumbered, "200");
  printAimRow(32, "import one row", imported, "0.5");
  printBench("partner_quick_search", searched);
  printBench("partner_list_show", shown);
  printBench("partner_mark_all", marked);
  printBench("partner_renumber", renumbered);
  printBench("partner_import_row", imported);
  fs::remove_all(dir);
  return 0;
}
