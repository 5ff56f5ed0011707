// The two value conventions the dispatch records share when they read and write a row: text as the table
// keeps it, and numbers whose blank field stays blank (a row appended without the number shows no "0").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "xbase/Table.h"

namespace dispatch::record {

// A blank number field reads as no value, so that writing the record back leaves it blank.
inline std::optional<std::int64_t> readNumber(const xb::Table& t, std::string_view field) {
  if (t.getString(field).empty()) return std::nullopt;
  return t.getInt(field);
}

inline void writeNumber(xb::Table& t, std::string_view field, const std::optional<std::int64_t>& value) {
  if (value) t.setInt(field, *value);
  else t.setDecimal(field, "");
}

}  // namespace dispatch::record
