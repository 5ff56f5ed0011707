// Where any window opens the spreadsheet export over its table and the spreadsheet import with its row
// handler. The windows live in base_ui, which registers them as the hand-overs TableExporter and
// SheetImporter (base/handover.h) at program start; until then both calls do nothing and
// handover::available answers false, so callers show their entries disabled.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"

namespace xb {
class Table;
}

namespace sheet {

// The export of a register's table: its visible rows in their current order, offered as `columns`,
// with the column choice remembered under `settingsKey` in DBF2XLS.INI.
struct TableExport {
  xb::Table* table = nullptr;
  std::vector<TableColumn> columns;
  std::string settingsKey;
  UserCell userCell;  // computes "UDF-nn" cells; may be empty
};
using TableExporter = std::function<void(const TableExport&)>;
void ExportTable(const TableExport& request);

// The import of a sheet into a register's table: the window loads a file, asks the duplicate policy and
// hands the rows to `handler`. `target` is emptied under "init", `linked` (may be null) is another data set
// on the same table that is closed meanwhile. `titles` are the captions of the register's own export: a
// sheet whose title row is another's is refused at loading (see foreignSheet).
struct SheetImport {
  std::string title;
  RowHandler handler;
  xb::Table* target = nullptr;
  xb::Table* linked = nullptr;
  std::vector<std::string> titles;
};
// The captions of an export's columns, as the import compares them with a sheet's title row.
std::vector<std::string> ExportTitles(const std::vector<TableColumn>& columns);
// True when rows were handed to the handler (a policy was chosen and the walk ran).
using SheetImporter = std::function<bool(const SheetImport&)>;
bool ImportSheet(const SheetImport& request);

// The registers' import: `table` is switched to tag `tag` for the walk (the handlers seek their keys in it)
// and its own order is put back afterwards, however the walk ends. `ownExport` is the register's export,
// whose title row the sheet must have.
bool ImportSheetByTag(xb::Table& table, const std::string& tag, std::string title, RowHandler handler,
                      const std::vector<TableColumn>& ownExport);

}  // namespace sheet
