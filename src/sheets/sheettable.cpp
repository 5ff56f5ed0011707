// The spreadsheet exchange's work on dBase tables: export rows of a register's table, and "init".
#include "sheets/sheettable.h"

#include <chrono>

#include "xbase/Error.h"
#include "xbase/Table.h"

namespace sheet {

// Turns a register's table into export rows and empties a table for an import. offeredColumns()
// trims a register's field list to the part the window offers, and tableRows() takes such a list
// plus the chosen positions in it and pushes one finished row at a time into the caller's sink.
// emptyTarget() stands apart: it closes and reopens the caller's own table objects in place, so
// pointers to them stay good.
std::vector<TableColumn> offeredColumns(const std::vector<TableColumn>& list) {
  std::vector<TableColumn> out;
  for (const auto& c : list) {
    if (c.field.find_first_not_of(' ') == std::string::npos) break;
    if (out.size() == static_cast<std::size_t>(kMaxSourceColumns)) break;
    out.push_back(c);
  }
  return out;
}

std::size_t tableRows(xb::Table& table, const std::vector<TableColumn>& columns, const std::vector<int>& chosen,
                      const UserCell& userCell, std::size_t cap, const std::function<bool(const Row&)>& sink) {
  Row source;
  for (const auto& c : columns) source.push_back(c.caption);
  if (!sink(pickCells(source, chosen))) return 0;

  // Field numbers resolved once; -1 for a computed cell, -2 for a name the table lacks (an empty cell).
  std::vector<int> fieldOf(columns.size(), -2);
  // For each column, userOf keeps the computed cell's number or a negative value; the record loop
  // below then needs no name lookups.
  std::vector<int> userOf(columns.size(), -1);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    userOf[i] = userCellNumber(columns[i].field);
    if (userOf[i] >= 0) fieldOf[i] = -1;
    else fieldOf[i] = table.fieldIndex(columns[i].field);
    // A lookup that answers -1 would read as the computed-cell mark, so it is moved to -2 and the
    // cell stays empty.
    if (fieldOf[i] == -1 && userOf[i] < 0) fieldOf[i] = -2;
  }

  const auto mark = table.bookmark();
  std::size_t written = 0;
  Row row(chosen.size());
  // With cap 0 only the title row goes out.
  for (table.first(); !table.eof() && written < cap; table.next()) {
    for (std::size_t k = 0; k < chosen.size(); ++k) {
      // A negative position becomes a huge unsigned number and fails the same bound check as one
      // past the end.
      const auto c = static_cast<std::size_t>(chosen[k]);
      std::string value;
      if (c < columns.size() && fieldOf[c] == -1) {
        value = "UDF";
        if (userCell) userCell(userOf[c], table, value);
      } else if (c < columns.size() && fieldOf[c] >= 0) {
        value = table.getString(fieldOf[c]);
      }
      row[k] = trimCell(value);
    }
    // Counted before the sink is asked, so the record on which it stops is included.
    ++written;
    if (!sink(row)) break;
  }
  table.gotoBookmark(mark);
  return written;
}

bool emptyTarget(xb::Table& target, xb::Table* linked) {
  using namespace std::chrono_literals;
  // Path and order are read while the table is still open, since the reopening below depends on
  // them.
  const std::string path = target.path();
  const std::string linkedPath = linked && linked->isOpen() ? linked->path() : std::string();
  const int order = target.indexOrder();
  // The second data set has to let go first, or its own shared opening would stand in the way of
  // the exclusive one.
  if (linked && linked->isOpen()) linked->close();
  bool emptied = false;
  target.close();
  try {
    target.open(path, xb::OpenMode::Exclusive, 0ms);
    target.zap();
    emptied = true;
  } catch (const std::exception&) {
    emptied = false;
  }
  // Whatever happened, the register goes on with both data sets as they were opened before.
  if (target.isOpen()) target.close();
  target.open(path, xb::OpenMode::Shared);
  if (order != 0 && target.hasIndex()) target.setIndexOrder(order);
  target.first();
  if (!linkedPath.empty()) linked->open(linkedPath, xb::OpenMode::Shared);
  return emptied;
}

}  // namespace sheet
