// A field of a table as the engine knows it: name, dBase type letter, width, decimals and its byte offset
// in the record (offset 0 of a record is the deleted flag, so the first field starts at 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xb {

struct FieldDef {
  std::string name;      // upper case, at most 10 characters
  char type = 'C';       // C, N, D, L, M (and F, I when read)
  int width = 1;         // bytes in the record
  int decimals = 0;      // N and F only
  int offset = 0;        // byte offset within the record; filled by the engine
};

using FieldList = std::vector<FieldDef>;

}  // namespace xb
