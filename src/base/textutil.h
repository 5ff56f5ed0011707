// Small byte-level text routines of the logic libraries: ASCII case and digits and little-endian numbers
// (the table engine's own, reused here), and blanks trimmed from both ends.
#pragma once

#include "xbase/Bytes.h"

#include <string>
#include <string_view>

namespace textutil {

using xb::isDigit;
using xb::le16;
using xb::le32;
using xb::upperAscii;

// Without the blanks and control characters (bytes up to ' ') at both ends: a view into `s`.
inline std::string_view trimmedView(std::string_view s) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The same, as a text of its own.
inline std::string trimmed(std::string_view s) { return std::string(trimmedView(s)); }

// Without the spaces at both ends, other blanks and control characters kept: a view into `s`.
inline std::string_view trimmedSpacesView(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace textutil
