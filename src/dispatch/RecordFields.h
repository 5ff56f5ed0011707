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

// A date or time box left empty shows its mask's dots and colons ("    .  .  ", "  :  "): the field is
// stored blank then, as a row written without it, never as the bare punctuation.
inline void writeMoment(xb::Table& t, std::string_view field, std::string_view text) {
  const bool digits = text.find_first_of("0123456789") != std::string_view::npos;
  t.setString(field, digits ? text : std::string_view(""));
}

inline void writeNumber(xb::Table& t, std::string_view field, const std::optional<std::int64_t>& value) {
  if (value) t.setInt(field, *value);
  else t.setDecimal(field, "");
}

}  // namespace dispatch::record
