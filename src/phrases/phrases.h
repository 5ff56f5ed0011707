// The office's phrase lists in QMWITH.DBF (one column per list, the n-th phrase in record n): which
// columns and caption a list code means, the picker's search, its multiple choice, and inserting and
// deleting a phrase by moving the rest of the column.
#pragma once

#include "base/rowsave.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xb {
class Table;
}

inline constexpr std::string_view kPhraseTableName = "QMWITH.DBF";

struct PhraseList {
  std::string caption;  // the picker's title
  std::string field;    // the phrase column
  std::string second;   // the account-code column of the two-column list; empty otherwise
  bool twoColumns() const { return !second.empty(); }
};

// The list a code addresses: "QMB021" is the pair QMB0211/QMB0212, every other code its own field; a code
// without a caption of its own is titled " 테이블".
PhraseList PhraseListFor(std::string_view code);

// Opens QMWITH.DBF of the data folder, shared and committing every write.
void OpenPhraseTable(const std::filesystem::path& dataFolder, xb::Table& table);

// The record the picker's search lands on, or nullopt (the picker then stays at the end). "/25" is record
// 25; any other text, "/" alone or "/" before a non-number included, is looked for in the column from
// record `startRecno` on: at the start of the phrase when `beginsOnly`, anywhere in it otherwise.
std::optional<std::uint32_t> FindPhrase(xb::Table& table, std::string_view field, std::string_view searchText,
                                        std::uint32_t startRecno, bool beginsOnly);

// Multiple choice: the trimmed phrase is taken out of the sorted choice when there, else added; a blank
// phrase changes nothing. The result is the choice joined by ",".
std::string TogglePhraseChoice(std::vector<std::string>& chosen, std::string_view phrase);

// Every insert, delete, import and phrase save holds the lock over the table's lists (the numbering lock of
// QMWITH.DBF) while it reads the list again and writes it, so that one workstation's shift of a list and
// another's save never interleave. Not had within the table's lock wait, the work is refused with this
// message (numbering::NumberingLockError) and nothing is written.
inline constexpr const char* kPhraseListBusy =
    "다른 컴퓨터에서 문구 목록을 고치는 중이라 작업하지 못했습니다.\r잠시후 다시 하십시오.";

// Puts a blank phrase after the record `afterRecno` of the column(s): the phrases below move down one
// record, and a record is appended for the last one. Returns the record of the blank.
std::uint32_t InsertBlankPhrase(xb::Table& table, const PhraseList& list, std::uint32_t afterRecno);

// Removes the phrase of record `recno`: the phrases below move up one record and the last record's phrase
// becomes blank; no record is removed.
void DeletePhrase(xb::Table& table, const PhraseList& list, std::uint32_t recno);

// How a phrase the list editor changed is written over its record as another workstation may have left it:
// the list's column(s) by their captions; the record's other lists are never written.
RowSaveRule PhraseSaveRule(const PhraseList& list);

// A phrase as the list editor showed it. Another workstation's insert or delete moves the phrases below it to
// other records, so a phrase is known by what it says and by the phrases around it, not by its record alone.
struct PhraseAsRead {
  RowAsRead row;                        // its record as read
  std::string entry;                    // the phrase (and its code) as read
  std::optional<std::string> before;    // the entry above it as read; none at the top of the list
  std::optional<std::string> after;     // the entry below it as read; none at the end of the list
  bool empty() const { return row.empty(); }
};

// The phrase of the data set's current record as the editor shows it (empty when there is none). The data
// set is left on that record.
PhraseAsRead ReadPhraseAsRead(xb::Table& table, const PhraseList& list);

// Where a phrase read as `asRead` stands now: the record holding what it said (among several, the one whose
// neighbours are still those read, then the nearest to where it was), with `changed` false; else, when another
// workstation changed it where it stood, the record between the phrases read around it, with `changed` true.
// Nothing when it was removed (or emptied) meanwhile.
struct PhrasePlace {
  std::uint32_t recno = 0;
  bool changed = false;
};
std::optional<PhrasePlace> FindPhraseAsRead(xb::Table& table, const PhraseList& list, const PhraseAsRead& asRead);

// The editor's insert and delete, on the phrase its boxes show (`asRead`), wherever another workstation's insert
// or delete has moved it since. The blank goes after that phrase (after its record's place when it is gone);
// a delete of a phrase removed or changed meanwhile is refused, naming it (RowGoneError), and nothing moves.
std::uint32_t InsertBlankPhrase(xb::Table& table, const PhraseList& list, const PhraseAsRead& asRead);
std::uint32_t DeletePhrase(xb::Table& table, const PhraseList& list, const PhraseAsRead& asRead);

// Writes the phrase (and the code of a two-column list) the editor changed into the record where the phrase
// read as `asRead` stands now, by the rule of SaveOverStored: a phrase moved by another workstation's insert or
// delete is found where it went, and no question is asked; a phrase the other workstation changed too is asked
// about (and asked again if it changed once more meanwhile); a phrase removed meanwhile is refused, naming it
// (RowGoneError), and nothing is written. The question is asked holding no lock; the phrase is then found again
// and written under the lists' lock. Returns the record written. Commits.
std::uint32_t SavePhrase(xb::Table& table, const PhraseList& list, const PhraseAsRead& asRead, std::string_view phrase,
                         std::string_view code);

// A sheet brought into a list holds at most this many rows.
inline constexpr std::size_t kMaxPhraseImportRows = 3000;

// The columns a list is exported with, as (field, caption) pairs: the list's field(s), captioned with their
// names. A sheet exported so begins with that caption row.
std::vector<std::pair<std::string, std::string>> PhraseExportColumns(const PhraseList& list);

// Writes a sheet's rows into the list: row r (from 0) goes to record r + 1, appended when the table is
// shorter; the first cell goes to the list's field, the second to the code column of a two-column list. A
// first row that is the export's caption row is left out, so that exporting and importing gives the list
// back as it was. At most kMaxPhraseImportRows rows; later records keep their phrases. `progress` (may be
// empty) is told each row written. Returns the number of rows written.
std::size_t ImportPhrases(xb::Table& table, const PhraseList& list, const std::vector<std::vector<std::string>>& rows,
                          const std::function<void(std::size_t row)>& progress = {});
