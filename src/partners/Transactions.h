// The partner transactions' rules apart from their window: the entry rules of the amounts, the owner's
// rows, the save, the running receivable balance, the deletion, the two all-partner lists (receivables and
// the transactions of a period) as rows of cells, and the statement's title and filter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/rowsave.h"
#include "base/workedout.h"
#include "partners/TransactionRecord.h"

namespace xb {
class Table;
}

namespace partners {

inline constexpr char kPartnerKind[] = "C";

// --- entry rules (a blank box counts as 0) ---
struct TransactionAmounts {
  std::int64_t unitPrice = 0, vat = 0, quantity = 0, trade = 0, deposit = 0;
  std::optional<std::int64_t> receivable;  // none: the box is blank
};
// VAT per unit: a tenth of the unit price, truncated toward zero.
std::int64_t VatOfUnitPrice(std::int64_t unitPrice);
// Leaving the unit price (or ticking the VAT box): the VAT when the box is ticked.
void ApplyVatRule(TransactionAmounts& a, bool vatBox);
// Trade = quantity × (unit price + VAT); copied into the deposit when the deposit box is ticked.
void ComputeTradeAmount(TransactionAmounts& a, bool depositBox);
// Enter in the deposit: the receivable is trade − deposit, or blank when there is no trade amount.
void ApplyReceivableRule(TransactionAmounts& a);
// The amounts a change save works out again when the row as merged holds inputs of both desks: the trade
// amount from quantity, unit price and VAT, the deposit from it when `depositFromTrade` (the deposit box of the
// desk saving), the receivable from both (a blank receivable stored as 0, as the box saves it).
WorkedOutRule TransactionAmountsRule(bool depositFromTrade);
// A new row's date: what the panel shows when `keepShown` and it is a date (the empty mask sorts below
// "0000.00.00"), else today.
std::string NewTransactionDate(bool keepShown, std::string_view shown, std::string_view today);

// --- the owner's rows ---
// Puts the data set (QMLST) on the owner's rows in date order (tag QMLST01, bounded to the key) and on the
// last of them.
void ShowOwnerTransactions(xb::Table& rows, const std::string& ownerKey);

// The running balance from the first row of `fromDate` (all rows when blank) to the owner's last row, in
// date order: every row, the first one included, holds the previous balance (0 before the first) plus its
// receivable less its deposit when it has no trade amount, so an advance payment before any trade leaves a
// balance below zero. Rows whose balance is already right are not rewritten.
// The data set keeps its row and order.
void RecalcBalance(xb::Table& rows, const std::string& ownerKey, std::string_view fromDate = {});

// Appends (`newRow`, time "99:99") or changes row `own`, then recomputes the balances from the earlier of
// the row's old and new dates, so a row moved either way leaves no balance counting it wrongly. Returns the
// row's record number; the data set stands on it.
// A change is written over the row as another workstation may have left it (SaveOverStored): only the boxes
// the operator changed from `asRead` (the row as the window showed it; as stored now when none is given),
// a box both changed asked about. A row removed meanwhile throws RowGoneError naming it, nothing written.
// The trade amount, the receivable and (with `depositFromTrade`, the deposit box) the deposit are never merged
// box by box: they follow the side whose unit price, VAT and quantity the merged row holds, and are worked out
// again (TransactionAmountsRule) when it holds some of each.
std::uint32_t SaveTransaction(xb::Table& rows, const TransactionRecord& record, bool newRow, std::uint32_t own,
                              const RowAsRead* asRead = nullptr, bool depositFromTrade = false);

extern const char* const kNoTransactionToDelete;
// "<date> <content>\r\r 확실히 삭제하겠습니까 ?" of the current row.
std::string DeleteTransactionQuestion(const xb::Table& rows);
// Deletes the current row and recomputes the balances from its date; false when there is no row.
bool DeleteTransaction(xb::Table& rows, const std::string& ownerKey);

// --- the all-partner lists ---
using ListRow = std::vector<std::string>;
const std::vector<std::string>& ReceivableColumns();  // 18 titles
const std::vector<std::string>& PeriodColumns();      // 26 titles
// The lists' columns that hold numbers (sequence, amounts, counts): exported as number cells.
bool IsNumberColumn(std::string_view title);
// Every partner (in number order) whose last row, by date, has a balance other than 0: sequence, number,
// name, last date, balance and the partner's card columns, with its record number last. No row cap.
std::vector<ListRow> FillReceivables(xb::Table& partners, xb::Table& transactions, std::string_view kind = kPartnerKind);
// Every partner row of the dates from..to (both included) in date order, with its partner's columns when
// the partner exists. Rows of another kind are passed over. No row cap.
std::vector<ListRow> FillPeriodList(xb::Table& partners, xb::Table& transactions, std::string_view from,
                                    std::string_view to, std::string_view kind = kPartnerKind);

// --- the statement ---
// A scope names only what it limits: every member has a default, so one left out of a brace list is meant.
struct StatementScope {
  enum Mode { Cancelled = 0, Day = 1, Month = 2, Period = 3, All = 4 };
  int mode = Cancelled;
  std::string first{};   // day "YYYY.MM.DD", month "YYYY.MM", period start
  std::string last{};    // period end
  std::string content{}; // blank: every content
  std::string remark{};  // blank: every remark
};
std::string StatementTitle(std::string_view ownerName, const StatementScope& scope);
std::string StatementFilter(const std::string& ownerKey, const StatementScope& scope);

// --- the entry check boxes: [LSTMAIN] of QMSTRING.INI ---
struct TransactionEntryBoxes {
  bool keepDate = true;        // LST02
  bool vatFromPrice = true;    // LST12
  bool depositFromTrade = true;  // LST06
};
TransactionEntryBoxes ReadTransactionEntryBoxes();
void WriteTransactionEntryBoxes(const TransactionEntryBoxes& boxes);

}  // namespace partners
