// The bank ledger's rules: its two balance settings, saving and deleting a row with the balance walk that
// follows, the F7 walk, the spreadsheet row handler, and the ledgers' report titles and filters.
#pragma once

#include "books/LedgerRecord.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"

namespace books {

// LOG/QMBANK.INI [SET] of the data folder, read afresh on every call.
bool IsBankStatPerAccount(const std::filesystem::path& dataFolder);
bool IsBankAutoBalance(const std::filesystem::path& dataFolder);
void WriteBankSettings(const std::filesystem::path& dataFolder, bool perAccount, bool autoBalance);

// A save, delete or walk that was refused; nothing was written. The message names the row.
class LedgerRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Balances are walked in date order (equal dates in record order) over the bank's rows, or over all rows
// when not per account, whatever order or filter a window shows. Every walk and the save or delete before
// it hold one lock on the ledger, so two workstations never interleave their walks.
struct BankBalanceMode {
  bool perAccount = true;
  bool autoBalance = true;
};

// The shared mode as it stands in LOG/QMBANK.INI now: another workstation may have switched it since a window
// opened, so every save, delete and walk reads it afresh.
BankBalanceMode CurrentBankBalanceMode(const std::filesystem::path& dataFolder);

// Saves `row` over record `recno`, or appends it when `recno` is 0, and walks the balances the change
// touches (from the earlier of the old and new date, for the old and the new bank). Answers the record
// written. Throws LedgerRefused, writing nothing, when a balance would not fit the table's field.
// With `asRead` (the row as the window showed it) a change writes only what its operator changed over the row
// as stored now (asking, with the ledger not locked, where another workstation changed the same field; a row
// removed meanwhile throws RowGoneError naming it), and the balances follow the row so merged.
std::uint32_t SaveBankRow(const std::filesystem::path& dataFolder, std::uint32_t recno, const LedgerRecord& row,
                          BankBalanceMode mode, const RowAsRead* asRead = nullptr);
// Deletes record `recno` and walks the balances after it.
void DeleteBankRow(const std::filesystem::path& dataFolder, std::uint32_t recno, BankBalanceMode mode);
// F7: every balance of bank `bank` (per account) or of the whole ledger, from the first row.
void RecomputeBankBalances(const std::filesystem::path& dataFolder, bool perAccount, std::string_view bank);

inline constexpr std::string_view kBalanceCheck = "잔액실사";
inline std::chrono::milliseconds gLedgerLockWait{10000};

// The spreadsheet import's row handler over the ledger, which must be in tag QMB02 order: date,
// description, bank, withdrawal, deposit, balance, remark, other notes, memo.
sheet::RowHandler BankRowHandler(xb::Table& ledger);
// The ledger's export columns, in the order the row handler reads them.
std::vector<sheet::TableColumn> BankSheetColumns();
inline constexpr std::string_view kBankImportTitle = "표준 엑셀포맷을 지원합니다.";

// The report range as the range dialogs give it: 1 day, 2 month, 3 period.
struct ReportScope {
  int mode = 0;
  std::string from, to, text;
};
enum class LedgerReport { Bank93, Bank94, Loan95, Card96 };
std::string ReportTitle(LedgerReport report, const ReportScope& scope);
// The engine query of a report: the period, the description (report 93 only) and the ledger's account filter.
std::string ReportFilter(LedgerReport report, const ReportScope& scope, std::string_view accountFilter);

}  // namespace books
