// Changing a record's unique number (customer number, partner number): one record at a time, or a run
// from the current record onward that numbers the records in the table's current order. Every change is
// written to the change log. The dialogs that ask for the numbers live in base/ui (ChangeUniqueNo.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace xb {
class Table;
}

// The parameters of a renumbering, filled by the calling register.
struct TLibProcChange {
  xb::Table* Table = nullptr;       // the table whose current record is renumbered
  xb::Table* EventTable = nullptr;  // the open change log QMEVENT.DBF
  // Called after each changed record with the old and the new number.
  std::function<void(const std::string& oldNo, const std::string& newNo)> OnChange;
  // Called instead of OnChange by the single change when set.
  std::function<void(const std::string& oldNo, const std::string& oldExtra, bool extraWritten,
                     const std::string& newExtra, const std::string& newNo)>
      OnChangeDetail;
  std::string KeyField;    // the number field; the table has an index tag of the same name
  std::string ExtraField;  // an optional second field changed with the number (blank: none)
};

inline constexpr int kUniqueNoWidth = 10;

inline constexpr std::string_view kBlankNewNumberText = "변경후 고유번호가 공백이므로 작업이 불가능합니다.";
inline constexpr std::string_view kNumberExistsText = "변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.";
inline constexpr std::string_view kNumberCharactersText =
    "변경후 고유번호에는 문자, 숫자와 \"-\", \"_\"만 쓸 수 있습니다.";

// A typed number as the tables hold it: blanks around it dropped, right-aligned with blanks to 10.
std::string UniqueNoText(std::string_view typed);

// Whether a record (not deleted) holds `number` in the key field, whatever the data set's filter. The data
// set's order, filter and current record are as before afterwards (a key range is cleared).
bool UniqueNoExists(xb::Table& table, std::string_view keyField, std::string_view number);

enum class NewNumberCheck { Ok, Blank, Characters, Exists };
// The check of the single-change dialog's OK: a blank new number, one holding characters no number holds
// (a number names the record's memo and picture files: IsFileNameKey), or one already in use, is refused.
NewNumberCheck CheckNewUniqueNo(xb::Table& table, std::string_view keyField, std::string_view after);

// The single change after the dialog's OK: writes the change-log row ("ONE", "변경", old, new) and the new
// number (and extra value) into record `recno`, locked first so that a record that cannot be changed gets
// no log row; then moves to `followingRecno` when it is not 0, and calls OnChangeDetail or OnChange.
void ApplyUniqueNoChange(TLibProcChange& change, std::uint32_t recno, const std::string& oldNo,
                         const std::string& oldExtra, const std::string& newNo, const std::string& newExtra,
                         std::uint32_t followingRecno);

// What a renumbering run reports while it goes.
class RenumberProgress {
public:
  virtual ~RenumberProgress() = default;
  virtual void start(const std::string& title, int position, int maximum) = 0;
  virtual void advance() = 0;
  // The user asked to stop.
  virtual bool stopRequested() = 0;
  virtual void hide() = 0;
  // Lets pending window messages through (so the stop button works).
  virtual void letEventsThrough() = 0;
};

enum class RenumberOutcome { Stopped, Duplicate, EndOfData, Completed };

// The run from the current record on, the first new number `firstNew`: each record in the current order
// gets the next number (IncNumberText), with a change-log row each and one ("ALL", "자동") row first. It
// stops, with a message, when the user stops it, when a new number already exists (before that record is
// touched), at the end of the data, or when it comes round to the starting record. Each record is changed
// whole (number, log row, commit) before the next one is looked at, so an interruption or a failure leaves
// every record either renumbered and logged or untouched, and the run can be started again where it stopped.
RenumberOutcome RenumberFrom(TLibProcChange& change, std::string_view firstNew, RenumberProgress& progress);
