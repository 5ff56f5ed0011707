// The consultation register's rules without its window: a new consultation and its save, the five lists,
// the clock and the re-read of other workstations' appends, the register's settings, the quick search's
// expression, the multiple-condition filter over LOG/QMFRONT.INI, the bulk deletion by dates, the import
// row and the export columns.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "consult/ConsultRecord.h"
#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"

namespace xb {
class Table;
}

namespace consult {

// ---- entry and save ---------------------------------------------------------------------------------

// The caller Pellinor hands in for the next new consultation; empty in Orvanta.
struct Caller {
  std::string customerNo, info, phone;
};

// A new consultation at the clock's now: the last consultant, the caller's information and number (a
// number beginning "01" is the mobile, any other the telephone; the mobile otherwise shows "01").
ConsultRecord PrepareNewConsultation(std::string_view lastConsultant, const Caller& caller);

// Appends a row when `isNew` and commits. An existing row is saved over the row as the register showed it
// (`asRead`) by the rule of SaveOverStored: only what the operator changed is written over the row as stored
// now, a field another workstation changed too is asked about, and a consultation removed meanwhile throws
// RowGoneError, one without the row as read RowNotReadError (nothing written).
void SaveConsultation(xb::Table& table, const ConsultRecord& record, bool isNew, const RowAsRead* asRead = nullptr);

// ---- lists ------------------------------------------------------------------------------------------

enum class ListKind { All, Open, Done };
// The filter of a stored list: "" for all.
std::string ListFilter(ListKind kind);
// The QMSTRING.INI [QMFrontx2] FRONT77 value of a list and back ("ALL", "YES", anything else open).
std::string_view ListKey(ListKind kind);
ListKind ListOfKey(std::string_view key);

extern const char* const kNoCustomerNoMessage;
extern const char* const kNoSameCustomerMessage;
extern const char* const kBadPhoneMessage;
extern const char* const kNoSamePhoneMessage;
extern const char* const kNothingToDeleteMessage;
extern const char* const kDeleteQuestion;

// The same customer's consultations; none (nullopt) when the number is blank.
std::optional<std::string> SameCustomerFilter(std::string_view customerNo);
// The number a same-telephone list compares: the telephone when it holds at least 7 digits, else the mobile
// when it does; nullopt when neither does.
std::optional<std::string> SamePhoneNumber(std::string_view phone, std::string_view mobile);
// Consultations whose telephone or mobile begins with `number`.
std::string SamePhoneFilter(std::string_view number);
// The message after a multiple-condition filter.
std::string FilterResultMessage(std::uint32_t all, std::uint32_t selected);

// ---- clock and re-read ------------------------------------------------------------------------------

// "【 2024.05.15/수 】 09:41:07" for that moment: the date is taken at each tick, so it follows midnight.
std::string ClockText(clock_::TimePoint at);
// Sees other workstations' changes; when the record count differs from `known`, moves to the last row,
// takes the new count and answers true.
bool RereadAppends(xb::Table& table, std::uint32_t& known);

// ---- settings ---------------------------------------------------------------------------------------

inline constexpr const char* kRegisterKey = "QMFrontx2";  // QMSTRING.INI section, layout and position key
inline constexpr const char* kSettingsFile = "QMFRONT.INI";
inline constexpr const char* kSettingsSection = "QMFRONT";
inline constexpr int kMinWidth = 1022;
inline constexpr int kMaxWidth = 1154;

struct RegisterSettings {
  std::string reportLayout = "1";  // RFORM
  int width = kMinWidth;           // WIDTH, clamped
};
RegisterSettings LoadRegisterSettings();
int ClampWidth(std::string_view stored);
void SaveWidth(int width);
void SaveReportLayout(std::string_view layout);

// [QMFrontx2] SORT, FRONT77 and Name of QMSTRING.INI.
struct RegisterState {
  int sortTag = 1;
  ListKind list = ListKind::All;
  std::string lastConsultant;  // empty when none was ever saved
};
RegisterState LoadRegisterState();
void SaveRegisterState(const RegisterState& state);

// ---- quick search -----------------------------------------------------------------------------------

inline constexpr const char* kSeekScopeKey = "QMFrontSeek";  // QMFOUND.INI [SET]
extern const char* const kSeekBlankMessage;
extern const char* const kSeekNoneMessage;
std::string SeekFoundMessage(std::uint32_t count);

// The search filter of scope 0..3 (customer+telephone+subject, date, consultant, content), kept inside the
// register's list when `filterCount` is not 0; nullopt for a blank text.
std::optional<std::string> SeekExpression(int scope, std::string_view text, std::uint32_t filterCount,
                                          std::string_view filterText);

// One search of the quick search's own data set: the filter set (a blank text keeps the one in force), then
// the count decides: none, exactly one (its record then current) or many, with the label's text.
struct SeekResult {
  enum class Outcome { None, One, Many } outcome = Outcome::None;
  std::uint32_t count = 0;
  std::uint32_t recno = 0;
  std::string message;
};
SeekResult RunConsultSeek(xb::Table& table, int scope, std::string_view text, std::uint32_t filterCount,
                          std::string_view filterText);

// ---- multiple-condition filter ----------------------------------------------------------------------

struct ScopeCondition {
  const char* caption;  // the check box
  const char* code;     // "01" makes CF01/FF01/TF01
  const char* field;
  bool range;           // from and to dates
  int length;           // of the text edit
};
inline constexpr std::size_t kScopeConditions = 9;
extern const std::array<ScopeCondition, kScopeConditions> kScope;

struct ScopeSettings {
  std::array<bool, kScopeConditions> ticked{};
  std::array<std::string, kScopeConditions> from, to;  // "_" when never saved
  static ScopeSettings read();
  void write() const;
  // The expression of the ticked conditions, ".T." when none is.
  std::string expression() const;
};

// ---- bulk deletion ----------------------------------------------------------------------------------

// Deletes the consultations dated `from` through `to` (an empty-mask `to` is `from`) in the tag QMFRONT01,
// one record lock at a time, puts the table's order back and commits; the number deleted.
std::size_t DeleteConsultationRange(xb::Table& table, std::string_view from, std::string_view to);
// The to date a from date gives when the to edit still holds the empty mask.
std::string ToDateAfterFrom(std::string_view from, std::string_view to);

// ---- spreadsheet ------------------------------------------------------------------------------------

inline constexpr const char* kExportKey = "QMFront";
inline constexpr const char* kImportTitle = " 엑셀포맷을 지원합니다.";
// The 18 columns of the export, in the order the import reads them.
const std::vector<sheet::TableColumn>& ExportColumns();
// One sheet row into the table (in the tag QMFRONT01): "E" blank, "D" present, "N" written. A stored
// consultation is the row's own when it has the row's date, time and consultant and the row's customer
// (number, name, telephone and mobile); another customer's consultation under the same date, time and
// consultant is never overwritten, the row is added beside it. A row stored as it is already answers "D"
// under every policy; "over" overwrites the row's own consultation, and leaves the row out, naming it, when
// several of them are stored and none is as the row has it.
std::string ImportConsultRow(xb::Table& table, std::string_view policy, const sheet::RowCells& cells);
// The row procedure over `table` for the import window.
sheet::RowHandler ConsultRowHandler(xb::Table& table);

}  // namespace consult
