// How a form's save writes a row that other workstations may have changed since the form read it: the row is
// read again under its lock and only the fields this operator changed are written over it; a field both
// changed is asked about; figures other work adds to are never written from a form; a row removed meanwhile
// is refused, naming it. Memo files beside rows follow the same rule.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xb {
class Table;
}

// A row as a form read it: its record number and every field's stored bytes (a memo field's text).
struct RowAsRead {
  std::uint32_t recno = 0;
  std::vector<std::string> values;

  bool empty() const { return recno == 0; }
  // The row the data set holds, as a window shows it: wherever a walk left the data set (past the last row
  // it still holds that row). Empty when it holds none, or a new row not yet stored.
  static RowAsRead of(const xb::Table& t);
};

// What a record type tells the save rule about its table.
struct RowSaveRule {
  // The kind of row, as messages name it ("고객", "기사님", "구간요금").
  std::string what;
  // Captions of the fields the form writes, for the question; a field without one is named by its field name.
  std::vector<std::pair<std::string, std::string>> captions;
  // Figures other work adds to (a run count, a total, a balance, a last date): written only by that work, so
  // a form's save keeps what is stored in them.
  std::vector<std::string> keptByWork;
  // Fields that say which row this is (a customer's number): stored otherwise than read, the row is taken as
  // removed and replaced, and the save is refused as for a removed row.
  std::vector<std::string> identity;
  // Fields computed from others (search keys): never asked about, rebuilt by `rederive` on the merged row
  // (in edit state).
  std::vector<std::string> derived;
  std::function<void(xb::Table&)> rederive;
  // Telephone fields. Their boxes lay a number out ("031 -234-5678" for "031-234-5678"): a layout is never a
  // change, so they are compared, and shown in the question, as a box lays them out.
  std::vector<std::string> telephones{};
};

// One field this operator changed that another workstation changed too, to another value.
struct FieldClash {
  std::string field, caption;
  std::string stored, mine;  // as shown: trimmed text, "(없음)" for blank
};

// The row was removed (or replaced by another) since the form read it; the message names it. Nothing was written.
class RowGoneError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The save has no row as its form read it (the form never read the row it would write). Writing every box
// would undo what other workstations changed meanwhile, so the save is refused; the message names the row.
// Nothing was written. Caught with RowGoneError, whose message the windows show.
class RowNotReadError : public RowGoneError {
public:
  using RowGoneError::RowGoneError;
};

// "다른 컴퓨터에서 이 <what>(<name>)을(를) 삭제하여 저장하지 않았습니다."
std::string RowGoneMessage(std::string_view what, std::string_view name);
// "이 화면이 읽은 <what>(<name>)의 내용을 알 수 없어 저장하지 않았습니다."
std::string RowNotReadMessage(std::string_view what, std::string_view name);
// The row a change save writes over: the form's row as read when it is of record `recno`, else an empty one,
// which SaveOverStored refuses (RowNotReadError).
RowAsRead RowReadFor(const RowAsRead* asRead, std::uint32_t recno);
// The question naming the clashes; yes keeps this screen's values, no the other workstation's (for those fields).
std::string RowClashQuestion(std::string_view what, std::string_view name, const std::vector<FieldClash>& clashes);

struct RowSaveOutcome {
  std::vector<FieldClash> clashes;   // asked about (empty when there was nothing to ask)
  bool keptMine = true;              // the answer: this screen's values written in the clashing fields
  std::vector<std::string> written;  // the fields this save changed in the stored row
};

// Saves over the stored row `asRead.recno` of `t`: goes to it and locks it (edit), lets `write` fill the row
// with everything the form holds, then puts back what is stored now in every field the operator did not change
// (the form's value equals the value read) and in the rule's figures kept by work, and posts. A field changed
// here and elsewhere to different values is asked about through AskYesNo (the lock let go while the operator
// reads), then the row is locked and merged again. `name` names the row in messages. Throws RowGoneError when
// the row is removed, or its identity changed, since it was read, and RowNotReadError when `asRead` is empty;
// the data set's own errors pass through. The caller commits.
RowSaveOutcome SaveOverStored(xb::Table& t, const RowAsRead& asRead, const RowSaveRule& rule, std::string_view name,
                              const std::function<void(xb::Table&)>& write);

// SaveOverStored up to the post: the data set is left in edit state on the locked row, holding the merged row,
// for a save that must see what it will store before it writes it and the rows that follow from it (a cash
// book's running balances). The caller posts, or cancels to write nothing.
RowSaveOutcome MergeOverStored(xb::Table& t, const RowAsRead& asRead, const RowSaveRule& rule, std::string_view name,
                               const std::function<void(xb::Table&)>& write);

// Stores a memo file a form edited after it read `asRead` from it. Nothing is written when the form's memo is
// the one it read. Where another workstation changed the file meanwhile to something else, the operator is asked
// (yes writes this screen's memo, no keeps the file). Otherwise as SaveEditedMemo. The file is read, compared
// and written under the memo lock of its folder, which every workstation's save takes; the lock is let go
// while the operator reads the question, and the file is compared again under it afterwards. True when the
// file was written or removed. Throws std::runtime_error (Korean) when the lock is not had within `wait`.
bool SaveMemoOverStored(const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                        const std::filesystem::path& file, std::string_view what, std::string_view name,
                        std::chrono::milliseconds wait);
bool SaveMemoOverStored(const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                        const std::filesystem::path& file, std::string_view what, std::string_view name);

// A save that holds a lock of its own around the row's merge (a book's lock over its running balances, a
// numbering lock) must not hold it while the operator reads a question: it asks first with AskOverStored, holding
// nothing, then takes its lock and merges again with MergeAnswered, which never asks.
struct RowSaveAnswers {
  // The row as read, with each field asked about moved to the value stored when it was asked (an answer of
  // yes), so that the merge under the lock writes this screen's value unless the field changed once more.
  RowAsRead asRead;
  // The fields answered no: the other workstation's value is kept in them, whatever it is by then.
  std::vector<std::string> keepStored;
  RowSaveOutcome asked;  // the question and its answer (no clashes: nothing was asked)
};

// The row changed once more between the question and the lock: the caller lets go of its lock and asks again.
class RowAskAgain : public std::runtime_error {
public:
  RowAskAgain() : std::runtime_error("row changed again after the question") {}
};

// Merges as MergeOverStored does, asking about any field both changed with no lock held, then writes nothing
// (the data set is left out of edit state). Throws RowGoneError as MergeOverStored does.
RowSaveAnswers AskOverStored(xb::Table& t, const RowAsRead& asRead, const RowSaveRule& rule, std::string_view name,
                             const std::function<void(xb::Table&)>& write);
// MergeOverStored under the caller's lock with the answers AskOverStored gathered: asks nothing, throws
// RowAskAgain (the row unlocked and nothing written) when a field clashes that was not answered.
RowSaveOutcome MergeAnswered(xb::Table& t, const RowSaveAnswers& answers, const RowSaveRule& rule,
                             std::string_view name, const std::function<void(xb::Table&)>& write);
// MergeAnswered, then posts. The caller commits.
RowSaveOutcome SaveAnswered(xb::Table& t, const RowSaveAnswers& answers, const RowSaveRule& rule,
                            std::string_view name, const std::function<void(xb::Table&)>& write);

// For a save whose write must also run under a lock of its own (a number tested free and written with the
// row): asks, with no lock held, about the fields this operator changed that another workstation changed too,
// and answers the row as read to give SaveOverStored under that lock, so that it writes what the operator
// answered without asking again (it asks only when the row changed once more in between). Throws RowGoneError
// as SaveOverStored does; nothing is written.
RowAsRead AskOverStoredAsRead(xb::Table& t, const RowAsRead& asRead, const RowSaveRule& rule, std::string_view name,
                              const std::function<void(xb::Table&)>& write);

// The row as read by a form that showed blanks because its owner had no row when it read: the row `t` stands
// on (one another workstation appended meanwhile) with every field empty but the rule's identity, kept-by-work
// and derived fields. Saved over it, what the other workstation typed stays where this form left a box
// empty, and a box both filled differently is asked about.
RowAsRead BlankRowAsRead(const xb::Table& t, const RowSaveRule& rule);

// A field's text as `row` was read from `t` (trimmed; empty for a field the table has not): to name the row in
// messages as the screen showed it, whatever is stored now.
std::string TextAsRead(const xb::Table& t, const RowAsRead& row, std::string_view field);
