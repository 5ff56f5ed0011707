// The partner transactions' rules: see Transactions.h.
#include "partners/Transactions.h"

#include <algorithm>
#include <unordered_map>

#include "base/layout.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "partners/PartnerCard.h"
#include "xbase/CursorGuard.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace partners {

using R = TransactionRecord;

// Holds the rules of partner transactions: working out amounts, saving and deleting rows, keeping
// the running balance, and building the lists, titles and filters shown from them. A save or
// delete first commits its own row and then calls RecalcBalance from the earliest date touched,
// because each stored balance builds on the row before it. The lists only read those stored
// balances and never add them up again, so a change of amounts that skips the walk would show
// wrong figures there.
std::int64_t VatOfUnitPrice(std::int64_t unitPrice) { return unitPrice / 10; }

// With the box off, the VAT already in the amounts stays as it is. This has to run before
// ComputeTradeAmount, which adds the VAT to the price.
void ApplyVatRule(TransactionAmounts& a, bool vatBox) {
  if (vatBox) a.vat = VatOfUnitPrice(a.unitPrice);
}

// VAT is per unit and is multiplied along with the price: 3 units at 1,000 with VAT 100 give
// 3,300. With the box on, the deposit follows the trade, so the row counts as paid in full.
void ComputeTradeAmount(TransactionAmounts& a, bool depositBox) {
  a.trade = a.quantity * (a.unitPrice + a.vat);
  if (depositBox) a.deposit = a.trade;
}

// A trade of 3,300 with a deposit of 1,000 leaves 2,300 unpaid. Without a trade the receivable has
// no value at all, which marks a plain payment; TransactionAmountsRule stores it as 0 and
// RecalcBalance then takes the deposit off the balance.
void ApplyReceivableRule(TransactionAmounts& a) {
  if (a.trade != 0)
    a.receivable = a.trade - a.deposit;
  else
    a.receivable.reset();
}

// Lets a merge work the amounts out again from the merged row, so that a price changed on one
// workstation and a quantity changed on another still give a matching trade. The deposit is a
// result when it follows the trade and an input when it was typed, so it must be in exactly one of
// the two lists. VAT is an input and is not derived from the price here.
WorkedOutRule TransactionAmountsRule(bool depositFromTrade) {
  WorkedOutRule rule{{R::kUnitPrice, R::kVat, R::kQuantity}, {R::kTrade, R::kReceivable}, {}};
  if (depositFromTrade)
    rule.results.push_back(R::kDeposit);
  else
    rule.inputs.push_back(R::kDeposit);
  // The flag is captured by value because the rule is returned and used after this call has ended.
  rule.workOut = [depositFromTrade](xb::Table& t) {
    TransactionAmounts a;
    a.unitPrice = t.getInt(R::kUnitPrice);
    a.vat = t.getInt(R::kVat);
    a.quantity = t.getInt(R::kQuantity);
    a.deposit = t.getInt(R::kDeposit);
    ComputeTradeAmount(a, depositFromTrade);
    ApplyReceivableRule(a);
    t.setInt(R::kTrade, a.trade);
    t.setInt(R::kDeposit, a.deposit);
    t.setInt(R::kReceivable, a.receivable.value_or(0));
  };
  return rule;
}

// Dates compare as text, which works for the "YYYY.MM.DD" form. An empty box or one holding only
// blanks and dots sorts below "0000.00.00", since a blank sorts before a digit, and so gives
// today's date.
std::string NewTransactionDate(bool keepShown, std::string_view shown, std::string_view today) {
  if (keepShown && shown >= std::string_view("0000.00.00")) return std::string(shown);
  return std::string(today);
}

// Equal lower and upper bounds limit the table to the rows of one owner. The cursor ends on the
// last of them, the latest by date.
void ShowOwnerTransactions(xb::Table& rows, const std::string& ownerKey) {
  rows.clearFilter();
  rows.setIndexOrder(R::kOwnerTag);
  rows.setRange(ownerKey, ownerKey);
  rows.last();
}

// Carries the balance through one owner's rows in date order, from fromDate on or from the first
// row when it is empty. From 10,000, a trade of 5,000 with 2,000 paid has a receivable of 3,000
// and gives 13,000; a payment of 4,000 without a trade then gives 9,000.
void RecalcBalance(xb::Table& rows, const std::string& ownerKey, std::string_view fromDate) {
  // A walk of its own bounds: the window's statement filter must never hide rows from the balance.
  xb::CursorGuard keep(rows, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
  rows.clearFilter();
  rows.setIndexOrder(R::kOwnerTag);
  rows.setRange(ownerKey, ownerKey);
  // Every row counts, the first one too: a payment made before any trade is money the partner has in hand.
  std::int64_t balance = 0;
  if (!fromDate.empty()) {
    rows.seek(ownerKey + std::string(fromDate));
    // No row lies on or after the date, as when the newest row was deleted, so no later balance
    // needs changing.
    if (rows.eof()) return;
    // The row before the first one touched holds the balance to start from. If there is none, the
    // walk starts from zero at the owner's first row.
    rows.prior();
    if (rows.bof()) {
      rows.first();
    } else {
      balance = rows.getInt(R::kBalance);
      rows.next();
    }
  }
  // The walk is written at the normal level and synced once at its end, not once a row.
  const xb::CommitLevel level = rows.commitLevel();
  rows.setCommitLevel(xb::CommitLevel::Normal);
  // Puts the commit level back even when an edit or post in the loop throws.
  struct Restore {
    xb::Table& rows;
    xb::CommitLevel level;
    ~Restore() { rows.setCommitLevel(level); }
  } restore{rows, level};
  bool wrote = false;
  for (; !rows.eof(); rows.next()) {
    const std::int64_t receivable = rows.getInt(R::kReceivable);
    // The deposit counts only on rows without a trade. On a trade row it is already taken off in
    // the receivable, and subtracting it again would count it twice.
    const std::int64_t payment = rows.getInt(R::kTrade) == 0 ? rows.getInt(R::kDeposit) : 0;
    balance += receivable - payment;
    // Rows that already hold the right balance are not rewritten. The blank test is separate so
    // that a new row whose balance comes to 0 still gets it stored.
    if (rows.getString(R::kBalance).empty() || rows.getInt(R::kBalance) != balance) {
      rows.edit();
      rows.setInt(R::kBalance, balance);
      rows.post();
      wrote = true;
    }
  }
  // The level has to be back before the commit, so that this one commit runs at the caller's level
  // and not at the lighter one of the loop.
  rows.setCommitLevel(level);
  if (wrote) rows.commit();
}

// Appends a new row or merges a change over the stored one, then renews the balances and returns
// the record number with the cursor on that row. Without asRead, the row as it stands now serves
// as the basis of the merge, and own must still lead to a row or RowGoneError is thrown.
std::uint32_t SaveTransaction(xb::Table& rows, const TransactionRecord& record, bool newRow, std::uint32_t own,
                              const RowAsRead* asRead, bool depositFromTrade) {
  std::string from = record.date;
  if (newRow) {
    rows.append();
    rows.setString(R::kTime, R::kEnteredTime);
    record.write(rows);
    rows.post();
  } else {
    RowAsRead now;
    if (!asRead) {
      if (!rows.go(own)) throw RowGoneError(RowGoneMessage(R::saveRule().what, record.date + " " + record.content));
      now = RowAsRead::of(rows);
    }
    const RowAsRead& read = asRead ? *asRead : now;
    std::string storedDate;
    // Named as the row was read, so a row removed or changed meanwhile is named as this screen showed it.
    const std::string name =
        TrimBlanks(TextAsRead(rows, read, R::kDate) + " " + TextAsRead(rows, read, R::kContent));
    const WorkedOutMerge amounts(R::saveRule(), TransactionAmountsRule(depositFromTrade), read);
    SaveOverStored(rows, read, amounts.rule(), name, amounts.write([&](xb::Table& t) {
      // Taken before record.write overwrites it, since the balance walk needs the old date as well
      // as the new.
      storedDate = t.getString(R::kDate);
      record.write(t);
      // An amount box shows a blank stored amount as 0: the same number is no change of the operator's.
      for (const char* f : {R::kTrade, R::kReceivable, R::kDeposit, R::kUnitPrice, R::kQuantity, R::kVat}) {
        const int i = t.fieldIndex(f);
        const std::string& before = read.values[static_cast<std::size_t>(i)];
        // Putting the old text back keeps the field equal to what was read: a blank amount shown
        // and returned as 0 stays blank and does not overwrite another workstation's entry.
        if (StrToIntSafe(TrimBlanks(before)) == t.getInt(i)) t.setRaw(i, before);
      }
    }));
    // A row moved from 2024.05.10 to 2024.05.03 changes balances from the 3rd on, and one moved
    // the other way also from the 3rd, so the earlier date is used. The new date is read from the
    // table because the merge may have kept a date other than the record's.
    from = std::min(rows.getString(R::kDate), storedDate);
  }
  const std::uint32_t recno = rows.recNo();
  rows.commit();
  RecalcBalance(rows, record.owner, from.empty() ? std::string_view{} : std::string_view(from));
  rows.go(recno);
  return recno;
}

const char* const kNoTransactionToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";

std::string DeleteTransactionQuestion(const xb::Table& rows) {
  return rows.getString(R::kDate) + " " + rows.getString(R::kContent) + "\r\r 확실히 삭제하겠습니까 ?";
}

// Returns false with nothing changed when the table is on no row.
bool DeleteTransaction(xb::Table& rows, const std::string& ownerKey) {
  if (rows.recNo() == 0) return false;
  // Kept before the removal, because the walk has to start at the date of the row that is gone.
  const std::string date = rows.getString(R::kDate);
  rows.edit();
  rows.remove();
  rows.commit();
  RecalcBalance(rows, ownerKey, date);
  return true;
}

namespace {

std::string amount(std::int64_t v, const char* mask) { return FormatNumberMask(std::to_string(v), mask); }

constexpr const char* kBalanceMask = "99,999,999,999";

// The partner's card columns both lists show, from QMM04 to QMM28.
ListRow cardColumns(const xb::Table& p) {
  auto trimmed = [&](const char* f) { return TrimBlanks(p.getString(f)); };
  return {trimmed(qmc::category),      trimmed(qmc::representative), trimmed(qmc::representativeMobile),
          trimmed(qmc::contact),       trimmed(qmc::contactMobile),  trimmed(qmc::position),
          p.getString(qmc::sitePostCode), trimmed(qmc::siteAddress), trimmed(qmc::siteDetail),
          trimmed(qmc::sitePhone),     trimmed(qmc::sitePhone2),     trimmed(qmc::siteFax)};
}

}  // namespace

const std::vector<std::string>& ReceivableColumns() {
  static const std::vector<std::string> titles{
      "순번",     "고객번호",   "업체명",      "최근거래일",  "미수잔액",       "고객분류",
      "대표자명", "대표자휴대폰", "담당자명",  "담장자휴대폰", "담당직책",       "우편번호",
      "주소(행정구역)", "주소(상세주소)", "전화번호1", "전화번호2", "팩스번호", "자료위치"};
  return titles;
}

const std::vector<std::string>& PeriodColumns() {
  static const std::vector<std::string> titles{
      "순번",     "적요일자",   "거래내용",    "비고사항",    "거래단가",       "부가세",
      "수량",     "거래금액",   "입금금액",    "미수금액",    "미수잔액",       "고객번호",
      "업체명",   "고객분류",   "대표자명",    "대표자휴대폰", "담당자명",      "담장자휴대폰",
      "담당직책", "우편번호",   "주소(행정구역)", "주소(상세주소)", "전화번호1", "전화번호2",
      "팩스번호", "자료위치"};
  return titles;
}

// Titles are compared as whole text, so a number column renamed in either list must be renamed
// here too.
bool IsNumberColumn(std::string_view title) {
  for (const char* number : {"순번", "미수잔액", "거래단가", "부가세", "수량", "거래금액", "입금금액", "미수금액"})
    if (title == number) return true;
  return false;
}

// Lists the partners whose latest balance for this kind is not zero, in partner number order; a
// negative balance, money paid ahead, is listed too. Filter, order and position of both tables are
// changed and not put back.
std::vector<ListRow> FillReceivables(xb::Table& partners, xb::Table& transactions, std::string_view kind) {
  std::vector<ListRow> out;
  partners.clearFilter();
  partners.setIndexOrder(qmc::number);
  transactions.clearFilter();
  transactions.setIndexOrder(R::kOwnerTag);
  for (partners.first(); !partners.eof(); partners.next()) {
    const std::string number = partners.getString(qmc::number);
    const std::string key = TransactionOwnerKey(number, kind);
    transactions.setRange(key, key);
    if (!transactions.eof()) {
      // The owner's last row by date carries the balance after all earlier rows, so one read is
      // enough.
      transactions.last();
      const std::int64_t balance = transactions.getInt(R::kBalance);
      if (balance != 0) {
        // The sequence number comes from the rows kept so far, so partners left out cause no gaps.
        // The cells must follow the order of ReceivableColumns: five here, twelve card columns and
        // the record number, eighteen in all.
        ListRow row{PadLeft(std::to_string(out.size() + 1), 4), number, TrimBlanks(partners.getString(qmc::name)),
                    transactions.getString(R::kDate), amount(balance, kBalanceMask)};
        for (auto& c : cardColumns(partners)) row.push_back(std::move(c));
        row.push_back(std::to_string(partners.recNo()));
        out.push_back(std::move(row));
      }
    }
  }
  transactions.clearRange();
  return out;
}

// Lists the transactions of one kind dated from..to, both ends included, in date order with the
// partner's columns beside them. The tables keep the order set here; only the range is cleared at
// the end.
std::vector<ListRow> FillPeriodList(xb::Table& partners, xb::Table& transactions, std::string_view from,
                                    std::string_view to, std::string_view kind) {
  std::vector<ListRow> out;
  partners.clearFilter();
  partners.setIndexOrder(qmc::number);
  transactions.clearFilter();
  transactions.setIndexOrder(R::kDateTag);
  transactions.setRange(std::string(from), std::string(to));
  // One partner is met on many rows of a period: its columns are read once. The fields are found by name
  // once, not on every row.
  std::unordered_map<std::string, ListRow> cards;
  auto at = [&](const char* f) { return transactions.fieldIndex(f); };
  const int fKind = at(R::kKind), fOwner = at(R::kOwner), fDate = at(R::kDate), fContent = at(R::kContent),
            fRemark = at(R::kRemark), fPrice = at(R::kUnitPrice), fVat = at(R::kVat), fQuantity = at(R::kQuantity),
            fTrade = at(R::kTrade), fDeposit = at(R::kDeposit), fReceivable = at(R::kReceivable),
            fBalance = at(R::kBalance);
  // A month holds tens of thousands of rows: each row is built in one allocation of its final size, its
  // cells moved in, never grown and copied along the way.
  const std::size_t columns = PeriodColumns().size();
  for (; !transactions.eof(); transactions.next()) {
    if (transactions.getString(fKind) == kind) {
      ListRow row;
      row.reserve(columns);
      row.push_back(PadLeft(std::to_string(out.size() + 1), 4));
      row.push_back(transactions.getString(fDate));
      row.push_back(TrimBlanks(transactions.getString(fContent)));
      row.push_back(TrimBlanks(transactions.getString(fRemark)));
      row.push_back(amount(transactions.getInt(fPrice), "999,999,999"));
      row.push_back(amount(transactions.getInt(fVat), "99,999,999"));
      row.push_back(amount(transactions.getInt(fQuantity), "99,999,999"));
      row.push_back(amount(transactions.getInt(fTrade), kBalanceMask));
      row.push_back(amount(transactions.getInt(fDeposit), kBalanceMask));
      row.push_back(amount(transactions.getInt(fReceivable), kBalanceMask));
      row.push_back(amount(transactions.getInt(fBalance), kBalanceMask));
      row.push_back(transactions.getString(fOwner));
      const std::string& owner = row.back();
      // The owner field is the ten-byte partner number followed by the kind, so the first ten
      // bytes find the partner. The min covers a shorter value.
      const std::string number = owner.substr(0, std::min<std::size_t>(owner.size(), 10));
      auto it = cards.find(number);
      if (it == cards.end()) {
        // Thirteen blank cells, the name and twelve card columns, stand in for a partner that is
        // not found, so the record number still lands in the last of the 26 columns. The blank
        // card is remembered too, which saves a repeated search.
        ListRow card(13);
        // The number is compared again after the seek so that only an exact match supplies the
        // columns.
        if (partners.seek(number) && partners.getString(qmc::number) == number) {
          card = cardColumns(partners);
          card.insert(card.begin(), TrimBlanks(partners.getString(qmc::name)));
        }
        it = cards.emplace(number, std::move(card)).first;
      }
      row.insert(row.end(), it->second.begin(), it->second.end());
      row.push_back(std::to_string(transactions.recNo()));
      out.push_back(std::move(row));
    }
  }
  transactions.clearRange();
  return out;
}

std::string StatementTitle(std::string_view ownerName, const StatementScope& s) {
  std::string t = "거래내역서 ( " + TrimBlanks(ownerName);
  switch (s.mode) {
    case StatementScope::Day: return t + ", 일별:" + s.first + " )";
    case StatementScope::Month: return t + ", 월별:" + s.first + " )";
    case StatementScope::Period: return t + ", 기간별:" + s.first + " ~ " + s.last + " )";
    default: return t + " )";
  }
}

// Builds the filter expression for one owner, narrowed by the chosen dates and, where filled in,
// by content and remark. The month test compares the first seven characters, as in "2024.05".
std::string StatementFilter(const std::string& ownerKey, const StatementScope& s) {
  std::string f = "QMLST01 = " + xb::quote(ownerKey);
  switch (s.mode) {
    case StatementScope::Day: f += " .and. QMLST02 = " + xb::quote(s.first); break;
    case StatementScope::Month: f += " .and. substr(QMLST02,1,7) = " + xb::quote(s.first); break;
    case StatementScope::Period:
      f += " .and. QMLST02 >= " + xb::quote(s.first) + " .and. QMLST02 <= " + xb::quote(s.last);
      break;
    default: break;
  }
  // The content has to match as a whole, so it is padded to the 52 bytes of the field. The remark
  // only has to occur somewhere within its field.
  if (!IsBlank(s.content)) f += " .and. QMLST03 = " + xb::quote(PadRight(TrimBlanksRight(s.content), R::kContentWidth));
  if (!IsBlank(s.remark)) f += " .and. " + xb::quote(TrimBlanks(s.remark)) + " $ QMLST09";
  return f;
}

// A missing setting counts as on; any stored value other than "Y" counts as off.
TransactionEntryBoxes ReadTransactionEntryBoxes() {
  TransactionEntryBoxes b;
  b.keepDate = ReadStringIni("LSTMAIN", "LST02", "Y") == "Y";
  b.vatFromPrice = ReadStringIni("LSTMAIN", "LST12", "Y") == "Y";
  b.depositFromTrade = ReadStringIni("LSTMAIN", "LST06", "Y") == "Y";
  return b;
}

void WriteTransactionEntryBoxes(const TransactionEntryBoxes& b) {
  WriteStringIni("LSTMAIN", "LST02", b.keepDate ? "Y" : "N");
  WriteStringIni("LSTMAIN", "LST12", b.vatFromPrice ? "Y" : "N");
  WriteStringIni("LSTMAIN", "LST06", b.depositFromTrade ? "Y" : "N");
}

}  // namespace partners
