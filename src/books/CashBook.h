// The cash book's rules apart from its window, over one month table COIN/DB<yyyymm>.DBF: the months, the
// entry rules (day, VAT), the save and the deletion with the running balance, the full recomputation, the
// search, and the spreadsheet row of the export and the import.
#pragma once

#include "books/CashEntryRecord.h"
#include "sheets/sheetimport.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xb {
class Table;
}

namespace books {

struct CashMonth {
  int year = 0, month = 0;
  CashMonth previous() const { return month == 1 ? CashMonth{year - 1, 12} : CashMonth{year, month - 1}; }
  CashMonth next() const { return month == 12 ? CashMonth{year + 1, 1} : CashMonth{year, month + 1}; }
  std::string key() const;  // "202405"
  int days() const;         // 28..31
  bool operator==(const CashMonth&) const = default;
};

// Opens (creating COIN\ and the table with its tags when missing) the month, shared, in day order. A month
// whose last change was cut short (see CashBookWriter) has its balances walked again first.
void OpenCashMonth(const std::filesystem::path& dataFolder, xb::Table& month, CashMonth which);
// Whether the month's last change was cut short and its balances still wait for the walk.
bool CashMonthWalkCutShort(const xb::Table& month);
// For the crash tests: called after each row a change writes (0, 1, ...) and once more after the commit.
void SetCashWalkHook(std::function<void(int)> hook);

// The day box on leaving: trimmed and padded on the left with "0" to two characters.
std::string PadCashDay(std::string_view typed);
// True for "01" up to the month's last day.
bool IsDayOfMonth(std::string_view day, CashMonth month);
// A new entry's day: today's day, or the month's last when that is smaller.
std::string NewCashEntryDay(int todayDay, CashMonth month);

// The VAT of an entry: with the box ticked that of the expense when there is one, else of the income.
std::int64_t CashEntryVat(bool vatIncluded, std::int64_t expense, std::int64_t income);

// An amount as the grid shows it: thousands separated, 0 blank unless `zeroShown`.
std::string CashAmountText(std::int64_t amount, bool zeroShown = false);

// What a balance (N9) can hold.
inline constexpr std::int64_t kMinCashBalance = -99'999'999, kMaxCashBalance = 999'999'999;

extern const char* const kNoCashEntryToDelete;
extern const char* const kCashDayNotInMonth;

struct CashWriteResult {
  bool written = false;
  std::string message;     // why nothing was written
  std::uint32_t recno = 0; // the saved entry, or where the table stands after a delete
};

// Every change of a month and the balance walk after it hold one lock on the month table, so that two
// workstations' walks never interleave. A change whose balances would not fit, or whose rows another
// workstation holds, writes nothing. While rows are written a mark lies beside the table; a month opened with
// the mark still there is walked again, so a change killed half way never leaves balances half old.
class CashBookWriter {
public:
  explicit CashBookWriter(xb::Table& month, std::chrono::milliseconds lockWait = std::chrono::seconds(10))
      : month_(month), lockWait_(lockWait) {}

  // Appends (`newEntry`) or overwrites entry `own`, then rewrites the balances from the earlier of the
  // entry's old and new place on. A day the month lacks is refused. With `asRead` (the entry as the window
  // showed it) a change is saved by the rule of SaveOverStored: only what the operator changed is written over
  // the entry as stored now, a field another workstation changed too is asked about (before the month is
  // locked: no other desk's save waits while the operator reads), an entry removed meanwhile is refused naming
  // it, and the balances follow the entry as merged, never the window's figures.
  CashWriteResult save(const CashEntryRecord& entry, bool newEntry, std::uint32_t own, CashMonth month,
                       const RowAsRead* asRead = nullptr);
  // Removes the current entry and rewrites the balances after it.
  CashWriteResult remove();
  // Rewrites every balance of the month from 0.
  CashWriteResult recalcAll();

private:
  struct Change;
  CashWriteResult apply(const Change& change);

  xb::Table& month_;
  std::chrono::milliseconds lockWait_;
};

// "<day>일 / <description>\r\r 확실히 삭제하겠습니까 ?" of the current entry.
std::string DeleteCashEntryQuestion(const xb::Table& month);

// The search: does the entry's description followed directly by its remark (as stored) match `text`?
bool CashEntryMatches(std::string_view description, std::string_view remark, std::string_view text,
                      bool caseSensitive, bool anywhere);
// From the first entry (or after the current one) in the table's order to the first match; the table stands
// on it and `resultLine` holds "<description>, <remark>". False at the end of the table.
bool FindCashEntry(xb::Table& month, std::string_view text, bool caseSensitive, bool anywhere, bool fromStart,
                   std::string& resultLine);
extern const char* const kCashEntryNotFound;

// The sheet layout of the export and the import: (field, caption) in column order.
const std::vector<std::pair<std::string, std::string>>& CashSheetColumns();

// One imported row under `policy` ("skip", "over", "init"): "E" for a row left out (blank day and
// description, a day the month lacks, an amount too long for its field), "D" for a duplicate under
// "skip", "N" when written. Balances are left to RecalcAll after the import.
std::string ImportCashRow(xb::Table& month, CashMonth which, std::string_view policy, const sheet::RowCells& cells);
// The import's row procedure over the open month: ImportCashRow, each row one step under the month's lock.
sheet::RowHandler CashRowHandler(xb::Table& month, CashMonth which);

}  // namespace books
