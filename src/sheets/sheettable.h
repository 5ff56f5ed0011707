// The spreadsheet exchange's work on dBase tables: a register's table as export rows (the "DBF" source),
// and the emptying of an import's target table under the "init" policy.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sheets/sheetexport.h"

namespace xb {
class Table;
}

namespace sheet {

// One offered field of a register: the field name ("UDF-nn" for a computed cell) and its caption.
struct TableColumn {
  std::string field;
  std::string caption;
};

// The offered columns: the list up to its first blank field name, at most 90.
std::vector<TableColumn> offeredColumns(const std::vector<TableColumn>& list);

// Computes the value of a "UDF-nn" cell for the current record; `value` comes in as "UDF".
using UserCell = std::function<void(int number, xb::Table& table, std::string& value)>;

// Hands the title row (the chosen captions, trimmed) and then one row per visible record, from the first,
// to `sink`, at most `cap` records; `sink` answers false to stop (a cancelled progress window). The table's
// order and current record are restored afterwards. Answers the number of records handed over.
std::size_t tableRows(xb::Table& table, const std::vector<TableColumn>& columns, const std::vector<int>& chosen,
                      const UserCell& userCell, std::size_t cap, const std::function<bool(const Row&)>& sink);

// The "init" policy: closes `linked` (another data set on the same table, may be null), reopens `target`
// exclusively and removes all its records. In every case both are reopened shared afterwards, `target` at
// its first record. False, with nothing removed, when the table is in use elsewhere or cannot be emptied.
bool emptyTarget(xb::Table& target, xb::Table* linked);

}  // namespace sheet
