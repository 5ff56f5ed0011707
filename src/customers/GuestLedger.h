// The customer ledger's rules without windows: the registration-date restriction, the thirteen conditions
// of the multi-condition dialog (kept in LOG/KWSCOPE.INI) and the expression they build, the spreadsheet
// export's columns, the import row of columns A to P, and the renumbering of a customer's linked records.
#pragma once

#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

namespace customers {

// The customer columns of the ledger's and the registration list's grids, in design order.
struct GuestGridField {
  const char* field;
  const char* heading;
};
extern const std::array<GuestGridField, 19> kGuestGridFields;

// ---- registration-date restriction -----------------------------------------------------------------------

enum class DatePeriodKind { Day = 1, Month = 2, Period = 3 };
struct DatePeriod {
  DatePeriodKind kind = DatePeriodKind::Day;
  std::string from;  // "YYYY.MM.DD" (day, period) or "YYYY.MM" (month)
  std::string to;    // period only
};
// The filter on QMM07 and the title label's text of a registration-date choice.
std::string RegistrationDateFilter(const DatePeriod& p);
std::string RegistrationDateLabel(const DatePeriod& p);

// ---- the multi-condition dialog --------------------------------------------------------------------------

enum class ScopeKind { Range, Contains, Equals, Phone, Count };
struct ScopeField {
  const char* field;
  const char* caption;  // the check box
  ScopeKind kind;
};
inline constexpr int kScopeFields = 13;
extern const std::array<ScopeField, kScopeFields> kGuestScopeFields;

struct ScopeCondition {
  bool used = false;
  std::string from;  // or the only value
  std::string to;
  bool operator==(const ScopeCondition&) const = default;
};
using GuestScope = std::array<ScopeCondition, kScopeFields>;

// [KWGScope] of <program folder>/LOG/KWSCOPE.INI; the LOG folder is made when missing. A key never
// written (stored as "_") reads as an empty box.
GuestScope ReadGuestScope();
// Stores every condition as typed.
void WriteGuestScope(const GuestScope& scope);
// The values as the expression wants them: "b" in the address becomes a blank, customer numbers
// right-aligned to ten, counts and amounts digits only ("0" when none), the telephone without blanks and "-".
GuestScope NormaliseGuestScope(GuestScope scope);
// The expression of the used conditions, in table order; ".T." when none is used. Typed text is quoted.
std::string GuestScopeExpression(const GuestScope& normalised);

// ---- group SMS -----------------------------------------------------------------------------------------------

// The group SMS of the ledger and the customer lists: every customer the data set's order and filter let
// through, mode "A", to QMM12 under the consent QMM49. False when no sender took it.
bool SendGroupSms(xb::Table& customers);

// ---- spreadsheet exchange ---------------------------------------------------------------------------------

inline constexpr const char* kGuestRepExportKey = "HBGuestRep";
inline constexpr const char* kGuestImportTitle = "표준 엑셀포맷을 지원합니다.";
std::vector<sheet::TableColumn> GuestRepExportColumns();
// One sheet row (columns A to P) into the customer table, ordered by QMM05: "E" for a blank number, "D"
// for a present number under "skip" and "init", else the customer is written (appended when new) in one
// post with its search keys rebuilt: "N". Fields the sheet has no column for keep their values.
std::string ImportGuestRow(xb::Table& customers, std::string_view policy, const sheet::RowCells& cells);
// The import window over the customer table with the row above; its order is put back afterwards.
bool THBMimport(xb::Table& customers);

// ---- renumbering -------------------------------------------------------------------------------------------

struct RenumberTables {
  xb::Table* runs = nullptr;       // KWH
  xb::Table* board = nullptr;      // KWD
  xb::Table* documents = nullptr;  // QMDOC
  std::filesystem::path dataFolder;
};
// Moves what belongs to customer `from` to `to` (both stored ten-character numbers): its runs, its board
// orders, its document row, its picture and its memo file. The call log keeps the old number.
void MoveCustomerLinks(const RenumberTables& tables, const std::string& from, const std::string& to);

}  // namespace customers
