// The bank ledger's rules: see BankLedger.h.
#include "books/BankLedger.h"

#include "base/dates.h"
#include "base/ini.h"
#include "base/numberinglock.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "codec/codec.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace books {
namespace {

fs::path settingsFile(const fs::path& dataFolder) { return paths::join(dataFolder, "LOG") / "QMBANK.INI"; }

// One row as the walk sees it. Its texts stay as the table holds them (CP949, trimmed): a walk reads every
// row, and converting two texts of each to UTF-8 took much of its time.
struct WalkRow {
  std::uint32_t recno = 0;
  std::string date, text, bank;
  std::int64_t deposit = 0, withdrawal = 0, balance = 0;
};

// The fields a walk reads, looked up once for all its rows.
struct WalkFields {
  explicit WalkFields(const xb::Table& t)
      : date(t.fieldIndex(LedgerRecord::kDate)), text(t.fieldIndex(LedgerRecord::kText)),
        bank(t.fieldIndex(LedgerRecord::kName)), deposit(t.fieldIndex("QMB11")), withdrawal(t.fieldIndex("QMB12")),
        balance(t.fieldIndex("QMB13")) {}
  WalkRow row(const xb::Table& t) const {
    return {t.recNo(), TrimBlanks(t.getBytes(date)), TrimBlanks(t.getBytes(text)), TrimBlanks(t.getBytes(bank)),
            t.getInt(deposit), t.getInt(withdrawal), t.getInt(balance)};
  }
  int date, text, bank, deposit, withdrawal, balance;
};

std::vector<WalkRow> readRows(xb::Table& t) {
  std::vector<WalkRow> rows;
  rows.reserve(t.recordCount());
  const WalkFields f(t);
  for (t.first(); !t.eof(); t.next()) rows.push_back(f.row(t));
  return rows;
}

// A save or delete walks only the rows from its date on, found through the date tag (which orders equal
// dates by record number, as the walk does): a change a year back then reads a tenth of a ten-year ledger
// instead of all of it. The ledger is left in record order for the writes that follow.
constexpr int kDateTag = 1;

std::vector<WalkRow> readRowsFrom(xb::Table& t, const std::string& from) {
  std::vector<WalkRow> rows;
  const WalkFields f(t);
  t.setIndexOrder(kDateTag);
  for (t.seek(from); !t.eof(); t.next()) rows.push_back(f.row(t));
  t.setIndexOrder(0);
  return rows;
}

// The balance of the last row of `scope` (a trimmed bank as the table holds it, or any row) dated before
// `from`, where a walk from `from` starts; 0 when there is none.
std::int64_t balanceBefore(xb::Table& t, const std::string& from, const std::optional<std::string>& scope) {
  const WalkFields f(t);
  std::int64_t balance = 0;
  t.setIndexOrder(kDateTag);
  t.seek(from);
  if (t.eof())
    t.last();
  else
    t.prior();
  for (bool more = t.recNo() != 0 && !t.bof(); more; t.prior(), more = !t.bof()) {
    if (scope && TrimBlanks(t.getBytes(f.bank)) != *scope) continue;
    balance = t.getInt(f.balance);
    break;
  }
  t.setIndexOrder(0);
  return balance;
}

WalkRow walkRow(std::uint32_t recno, const LedgerRecord& r) {
  return {recno, TrimBlanks(r.date), TrimBlanks(codec::toCp949(r.text)), TrimBlanks(codec::toCp949(r.name)),
          r.deposit(), r.withdrawal(), 0};
}

bool fits(std::int64_t v, int width) { return static_cast<int>(std::to_string(v).size()) <= width; }

std::string rowName(const WalkRow& r) { return r.date + " " + codec::toUtf8(r.text) + " " + codec::toUtf8(r.bank); }

[[noreturn]] void refuse(const WalkRow& r, const char* what) {
  throw LedgerRefused(std::string(what) + "이(가) 장부의 자리수를 넘습니다.\r(" + rowName(r) +
                      ")\r\r아무것도 저장하지 않았습니다.");
}

// The new balances of the rows in `scope` (a trimmed bank as the table holds it, or all rows), walked in
// the order given from the balance `start`. Answers record number -> new balance of the rows whose balance
// changes.
void walk(std::vector<WalkRow>& sorted, const std::optional<std::string>& scope, std::int64_t start, int width,
          std::map<std::uint32_t, std::int64_t>& changes) {
  static const std::string check = codec::toCp949(kBalanceCheck);
  std::int64_t prev = start;
  for (WalkRow& r : sorted) {
    if (scope && r.bank != *scope) continue;
    const std::int64_t sum = r.deposit - r.withdrawal;
    const std::int64_t b = r.text == check ? sum : prev + sum;
    if (!fits(b, width)) refuse(r, "잔액");
    if (b != r.balance) changes[r.recno] = b;
    r.balance = b;
    prev = b;
  }
}

void sortByDate(std::vector<WalkRow>& rows) {
  std::sort(rows.begin(), rows.end(), [](const WalkRow& a, const WalkRow& b) {
    return a.date != b.date ? a.date < b.date : a.recno < b.recno;
  });
}

constexpr std::uint32_t kNearRows = 256;

// The ledger opened for one change: its own data set in record order, under the ledger lock.
struct LedgerChange {
  explicit LedgerChange(const fs::path& dataFolder)
      : lock(paths::join(dataFolder, Family(LedgerKind::Bank).ledgerFile), gLedgerLockWait,
             "다른 자리에서 예금관리 잔액을 계산하고 있습니다.\r\r잠시 후 다시 작업바랍니다.") {
    OpenLedger(LedgerKind::Bank, dataFolder, table, true);
    table.setLockWait(gLedgerLockWait);
    table.setIndexOrder(0);
    balanceWidth = table.field("QMB13").width;
  }
  void writeBalances(const std::map<std::uint32_t, std::int64_t>& changes) {
    // A walk changes thousands of balances: written through one by one and synced once at the end, not
    // synced row by row (which took half a minute over 100,000 rows).
    const xb::CommitLevel level = table.commitLevel();
    table.setCommitLevel(xb::CommitLevel::Normal);
    const int field = table.fieldIndex("QMB13");
    for (const auto& [recno, balance] : changes) {
      // A near row is reached by stepping, which reads ahead in large chunks; a jump reads a block for
      // every row it lands on, which cost a walk over the whole ledger a read per row.
      while (table.recNo() != 0 && !table.eof() && table.recNo() < recno && recno - table.recNo() <= kNearRows)
        table.next();
      if (table.recNo() != recno && !table.go(recno)) continue;
      table.edit();
      table.setInt(field, balance);
      table.post();
    }
    table.setCommitLevel(level);
    table.commit();
  }
  numbering::NumberingLock lock;
  xb::Table table;
  int balanceWidth = 12;
};

std::optional<std::string> scopeOf(bool perAccount, const std::string& bank) {
  return perAccount ? std::optional<std::string>(bank) : std::nullopt;
}

void checkAmounts(const xb::Table& t, const WalkRow& r) {
  if (!fits(r.deposit, t.field("QMB11").width)) refuse(r, "입금액");
  if (!fits(r.withdrawal, t.field("QMB12").width)) refuse(r, "출금액");
}

}  // namespace

bool IsBankStatPerAccount(const fs::path& dataFolder) {
  return ini::readString(settingsFile(dataFolder), "SET", "BANKSTAT", "1") == "1";
}

bool IsBankAutoBalance(const fs::path& dataFolder) {
  return ini::readString(settingsFile(dataFolder), "SET", "BANKAUTO", "Y") == "Y";
}

BankBalanceMode CurrentBankBalanceMode(const std::filesystem::path& dataFolder) {
  return {IsBankStatPerAccount(dataFolder), IsBankAutoBalance(dataFolder)};
}

void WriteBankSettings(const fs::path& dataFolder, bool perAccount, bool autoBalance) {
  ini::writeString(settingsFile(dataFolder), "SET", "BANKSTAT", perAccount ? "1" : "2");
  ini::writeString(settingsFile(dataFolder), "SET", "BANKAUTO", autoBalance ? "Y" : "N");
}

namespace {
std::uint32_t saveBankRowLocked(const fs::path& dataFolder, std::uint32_t recno, const LedgerRecord& typed,
                                BankBalanceMode mode, const RowSaveAnswers* answers);
}  // namespace

std::uint32_t SaveBankRow(const fs::path& dataFolder, std::uint32_t recno, const LedgerRecord& typed,
                          BankBalanceMode mode, const RowAsRead* asRead) {
  if (recno == 0 || !asRead || asRead->recno != recno) return saveBankRowLocked(dataFolder, recno, typed, mode, nullptr);
  // A field both desks changed is asked about before the ledger is locked: no other desk's save waits while
  // this operator reads the question. Should the row change once more before the lock, the ledger is let go
  // and the operator asked again.
  xb::Table asking;
  OpenLedger(LedgerKind::Bank, dataFolder, asking, true);
  asking.setLockWait(gLedgerLockWait);
  for (;;) {
    const RowSaveAnswers answers = AskOverStored(asking, *asRead, LedgerRecord::saveRule(LedgerKind::Bank),
                                                 typed.nameOf(), [&](xb::Table& r) { typed.write(r); });
    try {
      return saveBankRowLocked(dataFolder, recno, typed, mode, &answers);
    } catch (const RowAskAgain&) {
    }
  }
}

namespace {
std::uint32_t saveBankRowLocked(const fs::path& dataFolder, std::uint32_t recno, const LedgerRecord& typed,
                                BankBalanceMode mode, const RowSaveAnswers* answers) {
  LedgerChange change(dataFolder);
  xb::Table& t = change.table;
  std::optional<WalkRow> before;
  // Under the ledger's lock no other change comes between: the row is merged with what another workstation
  // stored since the window read it, and the balances are walked from the merged row.
  LedgerRecord row = typed;
  if (answers) {
    MergeAnswered(t, *answers, LedgerRecord::saveRule(LedgerKind::Bank), typed.nameOf(),
                  [&](xb::Table& r) { typed.write(r); });
    row = LedgerRecord::read(t);
    t.cancel();
  }
  if (recno != 0) {
    if (!t.go(recno)) throw LedgerRefused("수정할 자료가 다른 자리에서 삭제되었습니다.");
    before = walkRow(recno, LedgerRecord::read(t));
  }
  WalkRow after = walkRow(recno != 0 ? recno : t.recordCount() + 1, row);
  checkAmounts(t, after);

  std::map<std::uint32_t, std::int64_t> changes;
  if (mode.autoBalance) {
    const std::string from = before ? std::min(before->date, after.date) : after.date;
    // Taken before the rows are read: both look through the date tag.
    const std::int64_t start = balanceBefore(t, from, scopeOf(mode.perAccount, after.bank));
    const bool bankMoved = mode.perAccount && before && before->bank != after.bank;
    const std::int64_t movedFromStart = bankMoved ? balanceBefore(t, from, before->bank) : 0;
    std::vector<WalkRow> rows = readRowsFrom(t, from);
    auto at = std::find_if(rows.begin(), rows.end(), [&](const WalkRow& r) { return r.recno == after.recno; });
    if (at != rows.end()) {
      after.balance = at->balance;
      *at = after;
    } else {
      rows.push_back(after);
    }
    sortByDate(rows);
    walk(rows, scopeOf(mode.perAccount, after.bank), start, change.balanceWidth, changes);
    if (bankMoved) walk(rows, before->bank, movedFromStart, change.balanceWidth, changes);
  }

  if (recno != 0) {
    t.go(recno);
    t.edit();
  } else {
    t.append();
  }
  row.write(t);
  if (changes.count(after.recno)) t.setInt("QMB13", changes[after.recno]);
  t.post();
  const std::uint32_t written = t.recNo();
  changes.erase(written);
  change.writeBalances(changes);
  return written;
}
}  // namespace

void DeleteBankRow(const fs::path& dataFolder, std::uint32_t recno, BankBalanceMode mode) {
  LedgerChange change(dataFolder);
  xb::Table& t = change.table;
  if (!t.go(recno)) return;
  const WalkRow gone = walkRow(recno, LedgerRecord::read(t));
  std::map<std::uint32_t, std::int64_t> changes;
  if (mode.autoBalance) {
    const std::optional<std::string> scope = scopeOf(mode.perAccount, gone.bank);
    const std::int64_t start = balanceBefore(t, gone.date, scope);
    std::vector<WalkRow> rows = readRowsFrom(t, gone.date);
    std::erase_if(rows, [&](const WalkRow& r) { return r.recno == recno; });
    walk(rows, scope, start, change.balanceWidth, changes);
  }
  t.go(recno);
  t.edit();
  t.remove();
  change.writeBalances(changes);
}

void RecomputeBankBalances(const fs::path& dataFolder, bool perAccount, std::string_view bank) {
  LedgerChange change(dataFolder);
  std::vector<WalkRow> rows = readRows(change.table);
  sortByDate(rows);
  std::map<std::uint32_t, std::int64_t> changes;
  walk(rows, scopeOf(perAccount, TrimBlanks(codec::toCp949(bank))), 0, change.balanceWidth, changes);
  change.writeBalances(changes);
}

sheet::RowHandler BankRowHandler(xb::Table& ledger) {
  return sheet::OneStepPerRow(ledger, [&ledger](std::string_view policy, const sheet::RowCells& c) -> std::string {
    if (IsBlank(c[0])) return "E";
    const std::string date = NormalizeDate(TrimBlanks(c[0]));
    if (date.size() != 10 || date[4] != '.' || date[7] != '.' || DateToText(StrToDateSafe(date)) != date)
      return sheet::rejectRow("적요일자가 올바른 날짜가 아닙니다 (" + TrimBlanks(c[0]) + ")");
    const std::string description = PadRight(TrimBlanks(c[1]), ledger.field(LedgerRecord::kText).width);
    LedgerRecord r;
    r.date = date;
    r.text = description;
    r.name = c[2];
    const std::string_view amountFields[] = {"QMB12", "QMB11", "QMB13"};
    const char* const captions[] = {"출금액", "입금액", "잔액"};
    std::int64_t v[3] = {};
    for (int i = 0; i < 3; ++i) {
      std::string reason;
      if (!sheet::readWholeNumberCell(c[3 + i], ledger.field(amountFields[i]).width, captions[i], v[i], reason))
        return sheet::rejectRow(reason);
    }
    r.amounts = {v[1], v[0], v[2], 0};
    r.remark = c[6];
    r.other = c[7];
    r.memo = c[8];
    const std::string key = description + date;
    const bool found = ledger.seek(key);
    if (found && policy != "over") return "D";
    if (found) {
      ledger.edit();
    } else {
      ledger.append();
    }
    r.write(ledger);
    ledger.setInt("QMB13", r.balance());
    ledger.post();
    ledger.commit();
    return "N";
  }, "다른 컴퓨터에서 예금관리 자료를 저장하는 중입니다.\r잠시후 다시 작업바랍니다.");
}

std::string ReportTitle(LedgerReport report, const ReportScope& s) {
  const char* what = report == LedgerReport::Loan95   ? "대출현황"
                     : report == LedgerReport::Card96 ? "카드내역"
                                                      : "예금현황";
  switch (s.mode) {
    case 1: return std::string("일별 ") + what + " ( " + s.from + " )";
    case 2: return std::string("월별 ") + what + " ( " + s.from + " )";
    default: return std::string("기간별 ") + what + " ( " + s.from + " ~ " + s.to + " )";
  }
}

std::string ReportFilter(LedgerReport report, const ReportScope& s, std::string_view accountFilter) {
  std::string f;
  switch (s.mode) {
    case 1: f = "QMB01 = " + xb::quote(s.from); break;
    case 2: f = "substr(QMB01,1,7) = " + xb::quote(s.from); break;
    default: f = "QMB01 >= " + xb::quote(s.from) + " .and. QMB01 <= " + xb::quote(s.to); break;
  }
  if (report == LedgerReport::Bank93 && !IsBlank(s.text)) f += " .and. QMB02 = " + xb::quote(s.text);
  if (!IsBlank(accountFilter)) f += " .and. QMB03 = " + xb::quote(accountFilter);
  return f;
}

std::vector<sheet::TableColumn> BankSheetColumns() {
  return {{LedgerRecord::kDate, "적요일"},       {LedgerRecord::kText, "적요"},       {LedgerRecord::kName, "거래은행"},
          {LedgerRecord::kAmounts[1], "출금액"}, {LedgerRecord::kAmounts[0], "입금액"}, {LedgerRecord::kAmounts[2], "잔액"},
          {LedgerRecord::kRemark, "비고"},       {LedgerRecord::kOther, "기타사항"},   {LedgerRecord::kMemo, "참고사항"}};
}

}  // namespace books
