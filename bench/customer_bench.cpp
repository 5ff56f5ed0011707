// The customer register and ledger on 200,000 customers and 1,000,000 runs: opening the register (tables,
// last customer, card, run grid, counter), a mode-1 quick search with its count, a mode-4 number seek, a card
// save at the normal and the full commit level; opening the ledger, its month restriction with the count, the thirteen
// conditions marking 2,000 and all customers, a customer's history of 1,000 runs with its counter, and the
// renumbering of that customer; the best-customer list's period computation of a month with automatic
// saving, and its print of 2,000 customers to the preview. --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "BenchFigures.h"
#include "BenchPreview.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "print/previewfile.h"
#include "print/printsetup.h"
#include "print/TxDBReport.h"
#include "base/ui/TableModel.h"
#include "base/recordmarking.h"
#include "customers/CustomerRules.h"
#include "customers/GuestLedger.h"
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
    // Every field the ledger's conditions look at holds a value, so that all thirteen can be in use at once.
    t.setString("QMM02", "물류");
    t.setString("KWM01", "단골");
    t.setString("QMM04", "일반");
    t.setString("KWM05", "M1000");
    t.setString("QMM21", "100-011");
    t.setString("QMM22", "서울 중구 신당동");
    t.setString("QMM27", "02-123-4567");
    t.setString("KWS06", "2024.05.01");
    t.setInt("KWS07", 5);
    t.setInt("KWS08", 600000);
    t.post();
  }
  t.close();
  xb::Table indexed;
  OpenHBCustomerTable(dir, indexed, true);
}

constexpr const char* kBusyCustomer = "       777";
constexpr int kBusyRuns = 1000;

// The runs spread over every customer, and then one customer with a history of its own length.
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
  for (int i = 0; i < kBusyRuns; ++i) {
    t.append();
    t.setString("KWH00", numbered("230101-%04d", 1 + i));
    t.setString("KWH01", kBusyCustomer);
    t.setString("KWH04", numbered("2023.%02d.", 1 + i % 12) + numbered("%02d", 1 + i % 28));
    t.setString("KWH05", "09:00");
    t.setInt("KWH11", 90000);
    t.post();
  }
  t.close();
  xb::Table indexed;
  OpenHBRunHistoryTable(dir, indexed, true, false, "KWH.DBF");
}

std::vector<TableModel::Column> runColumnsOf(std::initializer_list<const char*> fields) {
  std::vector<TableModel::Column> out;
  for (const char* f : fields) out.emplace_back(f, QString::fromLatin1(f));
  return out;
}

std::vector<TableModel::Column> runColumns() {
  return runColumnsOf({"KWH00", "KWH04", "KWH05", "KWH06", "KWH41", "KWH07", "KWH08", "KWH10", "KWH42", "KWH43",
                       "KWH13", "KWH11", "KWH14", "KWH17", "KWH15", "KWH16", "KWH09", "KWH78"});
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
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
  figures.time("customer_register_open", 100, 10, [&](int) {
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
  figures.check("customer_register_open", counter.endsWith(QString::number(customers)),
                "the counter " + counter.toStdString() + " shows the customers");
  std::uint32_t found = 0;
  const char* const texts[] = {"한가람7", "010-1013", "홍아라99", "12\"가"};
  figures.time("customer_search_mode1", 10, 20, [&](int i) {
    found += customers::RunQuickSearch(kwm, {1, texts[i % 4], false, ""}).count;
  });
  figures.atLeast("customer_search_mode1", found, 1, "customers found");
  kwm.clearFilter();
  std::uint32_t sought = 0;
  figures.timeBatches("customer_seek_mode4", 1, 10, 100, [&](int i) {
    sought += customers::RunQuickSearch(kwm, {4, std::to_string(1 + (i * 97) % customers), false, ""}).count;
  });
  figures.atLeast("customer_seek_mode4", sought, 1000, "customers found");

  customers::CustomerTables tables{kwm, events, kwh};
  // The card save at each commit level its tables can be opened with: the aim is for the normal level; the
  // full level (automatic saving on) is shown beside it.
  const auto saveCards = [&](const char* name, double aim, xb::CommitLevel level) {
    for (xb::Table* t : {&kwm, &kwh, &events}) t->setCommitLevel(level);
    const std::uint32_t logged = events.recordCount();
    figures.time(name, aim, 200, [&](int i) {
      kwm.go(static_cast<std::uint32_t>(1 + (i * 37) % customers));
      customers::CustomerCard c = customers::ReadCustomerCard(kwm);
      c.note1 = i % 2 ? "단골" : "신규";
      customers::SaveCustomerCard(tables, c, customers::CustomerSaveKind::Existing, kwm.recNo());
    });
    figures.atLeast(name, events.recordCount() - logged, 200, "change-log rows written");
  };
  saveCards("customer_card_save", 10, xb::CommitLevel::Normal);
  saveCards("customer_card_save_full", 0, xb::CommitLevel::Full);

  // The ledger, as its window opens it: shared tables, the sort position's tag, the last row, the counter
  // and the rows a screen shows.
  kwm.close();
  kwh.close();
  events.close();
  std::string markCode;
  int markCount = 0;
  figures.time("ledger_open", 100, 10, [&](int) {
    if (kwm.isOpen()) kwm.close();
    if (kwh.isOpen()) kwh.close();
    if (events.isOpen()) events.close();
    OpenEventLogTable(dir, events, true);
    OpenHBCustomerTable(dir, kwm, false);
    markCode = DrawMarkCode(kwm, "QMM99");
    kwm.setIndexOrder(customers::SortTag(1));
    kwm.last();
    OpenHBRunHistoryTable(dir, kwh, false, false, "KWH.DBF");
    kwh.setIndexOrder("KWH01");
    TableModel model(kwm, runColumnsOf({"QMM99", "QMM39", "QMM49", "QMM05", "QMM07", "KWS06", "QMM01", "QMM02",
                                        "QMM27", "QMM12", "QMM04", "KWM05", "KWM01", "QMM21", "QMM22", "QMM23",
                                        "KWS07", "KWS08", "QMM28", "QMM34", "QMM35", "KWM02"}));
    for (int r = std::max(0, model.rowCount() - 40); r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
    counter = QStringLiteral("%1 / %2").arg(kwm.position()).arg(kwm.count());
  });

  // F10: one month of registrations (every bench customer registered in 2021.06), with its count.
  figures.check("ledger_open", counter.endsWith(QString::number(customers)),
                "the counter " + counter.toStdString() + " shows the customers");
  int restrictCount = 0;
  figures.time("ledger_month_restriction", 300, 5, [&](int) {
    kwm.setFilter(customers::RegistrationDateFilter({customers::DatePeriodKind::Month, "2021.06", ""}));
    restrictCount = static_cast<int>(kwm.count());
    kwm.last();
  });
  kwm.clearFilter();

  // The registration list's F11: the month in number order with its count, the last row and the rows a
  // screen shows (every bench customer is in the month, so this is the largest range there is).
  figures.expect("ledger_month_restriction", restrictCount, customers, "customers in the month");
  int listCount = 0;
  figures.time("guest_list_month_range", 300, 5, [&](int) {
    kwm.setIndexOrder("QMM05");
    kwm.setFilter(customers::RegistrationDateFilter({customers::DatePeriodKind::Month, "2021.06", ""}));
    listCount = static_cast<int>(kwm.count());
    kwm.last();
    TableModel model(kwm, runColumnsOf({"QMM05", "QMM07", "KWS06", "QMM01", "QMM02", "QMM27", "QMM12", "QMM04",
                                        "KWM05", "KWM01", "QMM21", "QMM22", "QMM23", "KWS07", "KWS08", "QMM28",
                                        "QMM34", "QMM35", "KWM02"}));
    for (int r = std::max(0, model.rowCount() - 40); r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
  });
  figures.expect("guest_list_month_range", listCount, customers, "customers in the month");
  kwm.clearFilter();
  kwm.setIndexOrder(customers::SortTag(1));

  // F11 with all thirteen conditions in use; the customer-number range decides how many pass.
  // Names hold "가람" for one customer in eight, so numbers up to 16,000 let 2,000 through; an empty name
  // text lets every name through.
  const auto allConditions = [](const std::string& lastNumber, const std::string& name) {
    customers::GuestScope s;
    const std::pair<std::string, std::string> values[customers::kScopeFields] = {
        {"1", lastNumber}, {"2021.01.01", "2021.12.31"}, {"2024.01.01", "2024.12.31"}, {name, ""}, {"물류", ""},
        {"단골", ""},     {"일반", ""},                  {"M0000", "M9999"},          {"100-000", "100-999"},
        {"신당", ""},     {"010", ""},             {"1", "10"},                 {"100000", "1000000"}};
    for (int i = 0; i < customers::kScopeFields; ++i) s[i] = {true, values[i].first, values[i].second};
    return customers::GuestScopeExpression(customers::NormaliseGuestScope(s));
  };
  message_box::install({});
  // The other conditions leave out one customer in a hundred: about 2,000 and all but a hundredth are marked.
  const auto markWith = [&](const char* name, double aim, const std::string& expression, int expected) {
    std::string filterText;
    int count = 0;
    figures.time(name, aim, 1, [&](int) { MarkAll(kwm, "QMM99", expression, count, filterText, markCount, markCode); });
    figures.expect(name, markCount, count, "customers marked, against those the conditions let through");
    figures.atLeast(name, markCount, expected * 98 / 100, "customers marked");
  };
  markWith("ledger_conditions_mark_2000", 300, allConditions(quick ? "1600" : "16000", "가람"), customers / 100);
  markWith("ledger_conditions_mark_all", 0, allConditions(std::to_string(customers), ""), customers);
  kwm.clearFilter();

  // The busy customer's 1,000 runs, and the few of the other runs that fall on its number.
  customers::RangeRunsToCustomer(kwh, kBusyCustomer);
  const std::uint32_t busyRuns = kwh.count();
  kwh.clearRange();
  figures.atLeast("customer_history_1000_runs", busyRuns, kBusyRuns, "runs of the customer");
  // A customer's history of 1,000 runs, ranged on its number, last run current, with the counter.
  QString historyCounter;
  figures.time("customer_history_1000_runs", 20, 20, [&](int) {
    customers::RangeRunsToCustomer(kwh, kBusyCustomer);
    kwh.last();
    TableModel model(kwh, runColumns());
    for (int r = std::max(0, model.rowCount() - 30); r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
    historyCounter = QStringLiteral("%1 / %2").arg(kwh.position()).arg(kwh.count());
  });
  figures.check("customer_history_1000_runs", historyCounter.endsWith(QStringLiteral("/ %1").arg(busyRuns)),
                "the counter " + historyCounter.toStdString() + " shows the customer's runs");
  kwh.clearRange();

  // Renumbering that customer back and forth: its runs, board orders, document row, picture and memo.
  xb::Table board, docs;
  OpenHBOrderBoardTable(dir, board, false);
  board.setIndexOrder("KWD01");
  OpenDocumentTable(dir, docs, false);
  docs.setIndexOrder("QMDOC01");
  const customers::RenumberTables links{&kwh, &board, &docs, dir};
  const std::string spare = dispatch::RightAlignNumber(std::to_string(customers + 1));
  figures.time("customer_renumber_1000_runs", 200, 3, [&](int i) {
    if (i % 2 == 0)
      customers::MoveCustomerLinks(links, kBusyCustomer, spare);
    else
      customers::MoveCustomerLinks(links, spare, kBusyCustomer);
  });
  // Moved there, back and there again: the spare number holds the runs.
  customers::RangeRunsToCustomer(kwh, spare);
  figures.expect("customer_renumber_1000_runs", kwh.count(), busyRuns, "runs moved to the new number");
  kwh.clearRange();
  customers::MoveCustomerLinks(links, spare, kBusyCustomer);
  board.close();
  docs.close();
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
  figures.time("period_computation_month", 5000, 1,
               [&](int) { customers::ComputePeriodFigures(saving, periodRuns, "2024.03.01", "2024.03.31"); });
  figures.atLeast("period_computation_month", monthRuns, 1, "runs in the month");
  figures.note("period_computation_month", std::to_string(monthRuns) + " runs in the month");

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
  figures.time("best_list_print_2000_scr", 1000, 3, [&](int) {
    fs::remove(preview::OutputFilePath());
    saving.first();
    THBPrt52 print;
    print.Customers = &saving;
    print.Run("우수고객명단 ( 월별 : 2024.03 )");
  });
  figures.expect("best_list_print_2000_scr", listed, 2000, "customers listed");
  figures.atLeast("best_list_print_2000_scr", previewRecords(), listed, "lines printed");
  SetPrintSetupDialog({});
  saving.close();
  periodRuns.close();

  std::printf("%d customers, %d runs (counter %s, %u rows found)\n", customers, runs, counter.toStdString().c_str(),
              found);
  kwm.close();
  kwh.close();
  events.close();
  fs::remove_all(dir);
  return figures.finish();
}
