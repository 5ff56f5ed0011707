// The count and first row of a search (see filteredfirst.h).
#include "base/filteredfirst.h"

#include "xbase/Table.h"

std::uint32_t CountAndGoFirst(xb::Table& table, std::uint64_t spanBytes) {
  const std::uint32_t n = table.count();
  if (n == 0) {
    // first() would walk the whole order only to end on no row.
    table.go(0);
    return 0;
  }
  const std::uint32_t rows = table.recordCount();
  const bool span = table.indexOrder() != 0 && rows > 0 && std::uint64_t(rows) * table.recordLength() <= spanBytes;
  if (!span) {
    table.first();
    return n;
  }
  table.setJumpSpan(1, rows);
  try {
    table.first();
  } catch (...) {
    table.setJumpSpan(0, 0);
    throw;
  }
  // Later walks (the grid's) read only the rows they show.
  table.setJumpSpan(0, 0);
  return n;
}
