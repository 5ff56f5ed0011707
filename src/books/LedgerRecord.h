// The bank, loan and card ledgers (QMBANK, QMLENT, QMCARD) and their name lists (QMG, QML, QMD): one row
// record that fits all three ledgers (they share their field names), one record for the list rows, and
// each family's tables, openers and captions kept as data.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/rowsave.h"

namespace xb {
class Table;
}

namespace books {

enum class LedgerKind { Bank, Loan, Card };

// A ledger row. The loan ledger has no remark, other notes, QMB13 or QMB14; the bank ledger no QMB14:
// fields the table lacks are read as blank or 0 and never written.
struct LedgerRecord {
  static constexpr const char* kDate = "QMB01";
  static constexpr const char* kText = "QMB02";  // the bank's description, the loan's and card's month
  static constexpr const char* kName = "QMB03";  // bank account, loan or card
  static constexpr const char* kRemark = "QMB04";
  static constexpr const char* kOther = "QMB05";
  static constexpr const char* kMemo = "QMB09";
  static constexpr std::array<const char*, 4> kAmounts = {"QMB11", "QMB12", "QMB13", "QMB14"};

  std::string date, text, name, remark, other, memo;
  std::array<std::int64_t, 4> amounts{};  // QMB11 .. QMB14

  // Bank names for the amounts: deposit QMB11, withdrawal QMB12, balance QMB13.
  std::int64_t deposit() const { return amounts[0]; }
  std::int64_t withdrawal() const { return amounts[1]; }
  std::int64_t balance() const { return amounts[2]; }

  static LedgerRecord read(const xb::Table& ledger);
  // Every field the table has except the bank balance, which only the balance walk writes.
  void write(xb::Table& ledger) const;
  // How a change save writes over a stored row; the bank's balance belongs to the walk that follows changes.
  static const RowSaveRule& saveRule(LedgerKind kind);
  // "<date> <text>", as messages name a row.
  std::string nameOf() const;
};

// One field of a name list, in table order.
struct ListField {
  const char* field;
  const char* caption;
  int width;           // bytes of a text field; digits stored of a number (QML05 keeps its mask's ten)
  bool number = false; // whole won
  const char* mask = "";
  const char* pickerLabel = "";  // a date field's label that opens the calendar
};

// A row of a name list: its values in table order (numbers as typed or read, without grouping).
struct ListRecord {
  std::vector<std::string> values;
  static ListRecord read(const xb::Table& list, const std::vector<ListField>& fields);
  void write(xb::Table& list, const std::vector<ListField>& fields) const;
  // How a change save writes over a stored list row: each field named by its box's caption.
  static const RowSaveRule& saveRule(LedgerKind kind);
};

struct LedgerFamily {
  LedgerKind kind;
  const char* ledgerFile;    // "QMBANK.DBF"
  const char* ledgerOpener;  // "OpenBankLedgerTable"
  const char* listFile;      // "QMG.DBF"
  const char* listOpener;
  std::vector<ListField> listFields;
};
const LedgerFamily& Family(LedgerKind kind);

// The family's ledger and list in the data folder; a missing table throws with the Korean message naming it.
void OpenLedger(LedgerKind kind, const std::filesystem::path& dataFolder, xb::Table& ledger, bool autoSave);
void OpenLedgerList(LedgerKind kind, const std::filesystem::path& dataFolder, xb::Table& list, bool autoSave);
// The message when a family's table is missing; empty when both the ledger and its list are there.
std::string MissingLedgerTable(LedgerKind kind, const std::filesystem::path& dataFolder);

// "국민은행" as the ledger stores it in QMB03 and the lists in their key field: blank-padded to `width`.
std::string PaddedName(std::string_view name, int width);

// The delete question of a ledger row or a list row: the two texts, two line breaks, the question.
std::string DeleteQuestion(std::string_view first, std::string_view second);
inline constexpr std::string_view kNothingToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";

// The loan and card ledgers' save (over record `recno`, or appended when 0; answers the record written) and
// delete: one row each, no balance.
// With `asRead` (the row as the window showed it) a change writes only what its operator changed over the row as
// stored now, asks where another workstation changed the same field, and refuses a row removed meanwhile
// (RowGoneError, naming it).
std::uint32_t SaveLedgerRow(xb::Table& ledger, std::uint32_t recno, const LedgerRecord& row,
                            const RowAsRead* asRead = nullptr);
void DeleteLedgerRow(xb::Table& ledger, std::uint32_t recno);

// A name list's save: appended when `recno` is 0 (answers the record written). A change writes only what its
// operator changed over the row as stored now (`asRead`, the row as the window showed it), asks where another
// workstation changed the same field, and refuses a row removed meanwhile, naming it by its key as the window
// showed it (RowGoneError); without the row as read it is refused too (RowNotReadError), nothing written.
std::uint32_t SaveListRow(xb::Table& list, LedgerKind kind, std::uint32_t recno, const ListRecord& row,
                          const RowAsRead* asRead);

// Registers the six tables (the setup creates them; the programs only open them).
void registerLedgerTables();

}  // namespace books

namespace books {

// The ledgers' text search (F5): the bank joins date, description and bank, the loan and card date and
// name, at full width, trimmed. From the first row or from the row after the current one; true when the
// ledger stands on a hit, false at its end.
struct LedgerSearch {
  std::string text;
  bool caseSensitive = false;
  bool anywhere = true;
  bool fromStart = true;
};
bool FindLedgerRow(xb::Table& ledger, LedgerKind kind, const LedgerSearch& search);
// The search's result line of the current row: "2024.05.01, 급여, 국민은행".
std::string FoundLedgerLine(const xb::Table& ledger, LedgerKind kind);
inline constexpr std::string_view kLedgerNotFound = "해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다.";

// The order chooser's answer to a typed character: the item at its place among "1".."9", "A".."Z" (past
// the last: the last), -1 for the characters between "9" and "A" (close, order kept), -2 for any other.
int LedgerSortKey(char typed, int items);

}  // namespace books
