// Partner transactions on a busy office: 1,000,000 rows over 20,000 partners, one of them with 5,000 rows.
// Times the transactions window opened on that partner, a back-dated row saved at its first date with the
// balance walk, the receivables list, one month's period list and that partner's statement to a text file.
// --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/TableModel.h"
#include "partners/PartnerCard.h"
#include "partners/TransactionPrint.h"
#include "partners/Transactions.h"
#include "print/printsetup.h"
#include "print/printtemplates.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using R = partners::TransactionRecord;

namespace {

std::string dayOf(int i) {
  char d[16];
  std::snprintf(d, sizeof d, "2024.%02d.%02d", 1 + (i / 28) % 12, 1 + i % 28);
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int scale = quick ? 10 : 1;
  const int partnerCount = 20000 / scale, rowsTotal = 1000000 / scale, heavyRows = 5000 / scale;

  const fs::path dir = fs::temp_directory_path() / ("transaction-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});

  const std::string heavy = partners::TransactionOwnerKey("1", partners::kPartnerKind);
  {
    xb::Table p, t;
    OpenPartnerTable(dir, p, false);
    for (int i = 1; i <= partnerCount; ++i) {
      p.append();
      p.setString(partners::qmc::number, partners::AlignPartnerNumber(std::to_string(i)));
      p.setString(partners::qmc::name, "업체" + std::to_string(i));
      p.post();
    }
    p.commit();
    OpenTransactionTable(dir, t, false);
    // Rows in date order per partner, each with its running balance, as the window leaves them.
    const int others = (rowsTotal - heavyRows) / (partnerCount - 1);
    for (int owner = 1; owner <= partnerCount; ++owner) {
      const int n = owner == 1 ? heavyRows : others;
      const std::string key = partners::TransactionOwnerKey(std::to_string(owner), partners::kPartnerKind);
      std::int64_t balance = 0;
      for (int i = 0; i < n; ++i) {
        const bool payment = i % 3 == 2;
        const std::int64_t receivable = payment ? 0 : 10000 + i;
        balance = i == 0 ? receivable : balance + receivable - (payment ? 15000 : 0);
        t.append();
        t.setString(R::kOwner, key);
        t.setString(R::kDate, dayOf(owner == 1 ? i * 336 / n + 1 : (owner + i * 13) % 336));
        t.setString(R::kTime, R::kEnteredTime);
        t.setString(R::kContent, payment ? "입금" : "운송료");
        t.setInt(R::kTrade, payment ? 0 : receivable);
        t.setInt(R::kDeposit, payment ? 15000 : 0);
        t.setInt(R::kReceivable, receivable);
        t.setInt(R::kBalance, balance);
        t.setString(R::kKind, partners::kPartnerKind);
        t.post();
      }
    }
    t.commit();
  }
  // The balances of the other partners were written in append order; make them the walk's.
  {
    xb::Table t;
    OpenTransactionTable(dir, t, false);
    for (int owner = 2; owner <= partnerCount; ++owner)
      partners::RecalcBalance(t, partners::TransactionOwnerKey(std::to_string(owner), partners::kPartnerKind));
  }

  // The window opened on the heavy partner: its rows, the grid's counter and the last row shown.
  int shown = 0;
  figures.time("transactions_open", 0, 20, [&](int) {
    xb::Table t;
    OpenTransactionTable(dir, t, true);
    partners::ShowOwnerTransactions(t, heavy);
    TableModel model(t, {{R::kDate, QStringLiteral("적요일자")}, {R::kBalance, QStringLiteral("미수잔액")}});
    shown = model.rowCount();
    (void)model.currentRow();
    (void)R::read(t);
  });
  figures.expect("transactions_open", shown, heavyRows, "rows of the partner");

  // A back-dated row at the partner's first date: saved, and every balance after it walked again.
  const int saves = 10;
  {
    xb::Table t;
    OpenTransactionTable(dir, t, true);
    partners::ShowOwnerTransactions(t, heavy);
    figures.time("transaction_backdated_save", 0, saves, [&](int) {
      R r;
      r.owner = heavy;
      r.kind = partners::kPartnerKind;
      r.date = "2024.01.01";
      r.content = "운송료";
      r.trade = r.receivable = 1000;
      partners::SaveTransaction(t, r, true, 0);
    });
    figures.expect("transaction_backdated_save", t.count(), heavyRows + saves, "rows of the partner");
  }

  std::size_t debtors = 0, monthRows = 0;
  figures.time("receivables_list", 1000, 3, [&](int) {
    xb::Table p, t;
    OpenPartnerTable(dir, p, false);
    OpenTransactionTable(dir, t, false);
    debtors = partners::FillReceivables(p, t).size();
  });
  figures.atLeast("receivables_list", static_cast<long long>(debtors), partnerCount / 2, "partners listed");
  figures.time("period_list_month", 1000, 3, [&](int) {
    xb::Table p, t;
    OpenPartnerTable(dir, p, false);
    OpenTransactionTable(dir, t, false);
    monthRows = partners::FillPeriodList(p, t, "2024.05.01", "2024.05.31").size();
  });
  figures.atLeast("period_list_month", static_cast<long long>(monthRows), rowsTotal / 20, "rows listed");

  InstallPrintTemplates(ORV_TEMPLATES_DIR, dir);
  SetPrintSetupDialog([&](TxPrtOn& p, const std::string&) {
    p.Target = "TXT";
    p.RangeChoice = "처음부터";
    p.TextFileName = (dir / "statement.txt").string();
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
  });
  figures.time("statement_txt", 0, 3, [&](int) {
    fs::remove(dir / "statement.txt");
    xb::Table t;
    OpenTransactionTable(dir, t, false);
    partners::ShowOwnerTransactions(t, heavy);
    t.setFilter(partners::StatementFilter(heavy, {partners::StatementScope::All}));
    t.first();
    TQMPrtR0 report;
    report.Rows = &t;
    report.DataFolder = dir;
    report.Execute(partners::StatementTitle("업체1", {partners::StatementScope::All}));
  });
  figures.atLeast("statement_txt", fileLines(dir / "statement.txt"), heavyRows, "lines printed");
  std::printf("%zu partners with receivables, %zu rows in the month\n", debtors, monthRows);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return figures.finish();
}
