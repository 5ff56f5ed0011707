// The customer register on 200,000 customers and 1,000,000 runs: opening it (tables, last customer, card,
// run grid, counter), a mode-1 quick search with its count, a mode-4 number seek, and a card save at the
// normal commit level; and the best-customer list's period computation of a month with automatic saving,
// and its print of 2,000 customers to the preview. Prints "BENCH <figure> ours_ns=<ns>"; --quick runs on a
// tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchClock.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/printsetup.h"
#include "base/TxDBReport.h"
#include "base/ui/TableModel.h"
#include "customers/CustomerRules.h"
#include "customers/PeriodFigures.h"
#include "customers/uHBPrt52.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

std::string numbered(const char* pattern, int value) {
  char b[48];
  std::snprintf(b, sizeof b, pattern, value);
  return b;
}

// Customers written straight into a table without its index, which the opener then builds in one pass.
void writeCustomers(const fs::path& dir, int count) {
  static const char* const last[] = {"한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
  static const char* const first[] = {"가람", "나래", "다온", "라온", "마루", "바다", "사랑", "아라"};
  fs::remove(dir / "KWM.NSX");
  xb::Table t;
  t.open((dir / "KWM.DBF").string(), xb::OpenMode::Exclusive);
  for (int i = 0; i < count; ++i) {
    dispatch::CustomerKeyFields k;
    k.date = "2021.06.01";
    k.name = std::string(last[i % 10]) + first[(i / 10) % 8] + std::to_string(i % 100);
    k.mobile = numbered("010-%04d-", 1000 + (i * 13) % 9000) + numbered("%04d", i % 10000);
    t.append();
    t.setString("QMM05", dispatch::RightAlignNumber(std::to_string(i + 1)));
    t.setString("QMM01", k.name);
    t.setString("QMM07", k.date);
    t.setString("QMM12", k.mobile);
    t.setString("QMM55", dispatch::BuildQMM55(k));
    t.post();
  }
  t.close();
  xb::Table indexed;
  OpenHBCustomerTable(dir, indexed, true);
}

void writeRuns(const fs::path& dir, int count, int customers) {
  fs::remove(dir / "KWH.NSX");
  xb::Table t;
  t.open((dir / "KWH.DBF").string(), xb::OpenMode::Exclusive);
  for (int i = 0; i < count; ++i) {
    t.append();
    t.setString("KWH00", numbered("240101-%04d", 1 + i % 9999));
    t.setString("KWH01", dispatch::RightAlignNumber(std::to_string(1 + (i * 7) % customers)));
    t.setString("KWH04", numbered("2024.%02d.", 1 + i % 12) + numbered("%02d", 1 + i % 28));
    t.setString("KWH05", numbered("%02d:30", i % 24));
    t.setString("KWH06", "인천 남동구");
    t.setInt("KWH11", 120000);
    t.post();
  }
  t.close();
  xb::Table indexed;
  OpenHBRunHistoryTable(dir, indexed, true, false, "KWH.DBF");
}

std::vector<TableModel::Column> runColumns() {
  std::vector<TableModel::Column> out;
  for (const char* f : {"KWH00", "KWH04", "KWH05", "KWH06", "KWH41", "KWH07", "KWH08", "KWH10", "KWH42", "KWH43",
                        "KWH13", "KWH11", "KWH14", "KWH17", "KWH15", "KWH16", "KWH09", "KWH78"})
    out.emplace_back(f, QString::fromLatin1(f));
  return out;
}

template <typename F>
long long mean(int times, F run) {
  long long total = 0;
  for (int i = 0; i < times; ++i) {
    auto t = Clock::now();
    run(i);
    total += since(t);
  }
  return total / times;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int customers = quick ? 20000 : 200000;
  const int runs = quick ? 100000 : 1000000;

  const fs::path dir = fs::temp_directory_path() / ("customer-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  writeCustomers(dir, customers);
  writeRuns(dir, runs, customers);

  QString counter;
  const long long opened = mean(10, [&](int) {
    xb::Table kwm, kwh, events, docs;
    OpenDocumentTable(dir, docs, false);
    OpenEventLogTable(dir, events, true);
    OpenHBCustomerTable(dir, kwm, true);
    OpenHBRunHistoryTable(dir, kwh, true, false, "KWH.DBF");
    kwm.setIndexOrder("QMM01");
    kwm.last();
    const customers::CustomerCard card = customers::ReadCustomerCard(kwm);
    customers::RangeRunsToCustomer(kwh, card.number);
    kwh.last();
    TableModel model(kwh, runColumns());
    model.paintOrderColumn();
    for (int r = 0; r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
    counter = QStringLiteral("%1 / %2").arg(kwm.position()).arg(kwm.count());
  });

  xb::Table kwm, kwh, events;
  OpenHBCustomerTable(dir, kwm, true);
  OpenHBRunHistoryTable(dir, kwh, true, false, "KWH.DBF");
  OpenEventLogTable(dir, events, true);
  std::uint32_t found = 0;
  const char* const texts[] = {"한가람7", "010-1013", "홍아라99", "12\"가"};
  const long long searched = mean(20, [&](int i) {
    found += customers::RunQuickSearch(kwm, {1, texts[i % 4], false, ""}).count;
  });
  kwm.clearFilter();
  const long long sought = mean(1000, [&](int i) {
    found += customers::RunQuickSearch(kwm, {4, std::to_string(1 + (i * 97) % customers), false, ""}).count;
  });

  customers::CustomerTables tables{kwm, events, kwh};
  const long long saved = mean(200, [&](int i) {
    kwm.go(static_cast<std::uint32_t>(1 + (i * 37) % customers));
    customers::CustomerCard c = customers::ReadCustomerCard(kwm);
    c.note1 = i % 2 ? "단골" : "신규";
    customers::SaveCustomerCard(tables, c, customers::CustomerSaveKind::Existing, kwm.recNo());
  });

  // The period computation with automatic saving on (full commits), as the list opens its tables: every
  // customer's row written, one sync at the end.
  xb::Table saving, periodRuns;
  OpenHBCustomerTable(dir, saving, true);
  OpenHBRunHistoryTable(dir, periodRuns, true, false, "KWH.DBF");
  saving.setIndexOrder("KWS10");
  std::int64_t monthRuns = 0;
  periodRuns.setIndexOrder("KWH04");
  for (periodRuns.seek("2024.03"); !periodRuns.eof() && periodRuns.getString("KWH04").starts_with("2024.03");
       periodRuns.next())
    ++monthRuns;
  auto t = Clock::now();
  customers::ComputePeriodFigures(saving, periodRuns, "2024.03.01", "2024.03.31");
  const long long computed = since(t);

  // The list's print of 2,000 customers in its order to the preview.
  SetPrintSetupDialog([&](TxPrtOn& p, const std::string&) {
    p.Target = "SCR";
    p.RangeChoice = "처음부터";
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 15));
  });
  SetPreviewViewer({});
  saving.setFilter(("QMM05 <= \"      2000\""));
  const std::uint32_t listed = saving.count();
  saving.first();
  t = Clock::now();
  THBPrt52 print;
  print.Customers = &saving;
  print.Run("우수고객명단 ( 월별 : 2024.03 )");
  const long long printed = since(t);
  SetPrintSetupDialog({});
  saving.close();
  periodRuns.close();

  std::printf("%d customers, %d runs (counter %s, %u rows found)\n", customers, runs, counter.toStdString().c_str(),
              found);
  std::printf("%-28s %14s %10s\n", "figure", "time (ms)", "aim (ms)");
  std::printf("%-28s %14.3f %10s\n", "open the register", opened / 1e6, "100");
  std::printf("%-28s %14.3f %10s\n", "mode-1 search and count", searched / 1e6, "10");
  std::printf("%-28s %14.3f %10s\n", "mode-4 number seek", sought / 1e6, "1");
  std::printf("%-28s %14.3f %10s\n", "card save", saved / 1e6, "10");
  std::printf("%-28s %14.3f %10s   (%lld runs in the month)\n", "period computation, month", computed / 1e6,
              "5000", static_cast<long long>(monthRuns));
  std::printf("%-28s %14.3f %10s   (%u customers)\n", "best-customer print to SCR", printed / 1e6, "1000", listed);
  std::printf("BENCH customer_register_open ours_ns=%lld\n", opened);
  std::printf("BENCH customer_search_mode1 ours_ns=%lld\n", searched);
  std::printf("BENCH customer_seek_mode4 ours_ns=%lld\n", sought);
  std::printf("BENCH customer_card_save ours_ns=%lld\n", saved);
  std::printf("BENCH period_computation_month ours_ns=%lld\n", computed);
  std::printf("BENCH best_list_print_2000_scr ours_ns=%lld\n", printed);

  kwm.close();
  kwh.close();
  events.close();
  fs::remove_all(dir);
  return 0;
}
