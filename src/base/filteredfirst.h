// A search's result on a filtered data set: how many rows the filter lets through, and the data set on the
// first of them in its own order (or on no row).
#pragma once

#include <cstdint>

namespace xb {
class Table;
}

// Tables up to this size are read in one piece for the walk to the first row found.
inline constexpr std::uint64_t kFirstFoundSpanBytes = std::uint64_t(4) << 20;

// Counts the rows the data set's filter (and range) lets through, then stands on the first of them in the
// data set's order, or on no row (eof) when there is none. The count reads the rows in record order; the
// walk to the first row in a tag's order reads them one by one in key order, so it is spared when nothing
// was found, and a table of at most `spanBytes` is read in one piece for it. Any jump span the data set
// had is ended.
std::uint32_t CountAndGoFirst(xb::Table& table, std::uint64_t spanBytes = kFirstFoundSpanBytes);
