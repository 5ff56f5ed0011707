// libFuzzer target for the .xlsx reader: any bytes are either refused with sheet::OpenError or give rows
// that stay within the sheet's rows and the columns kept, without touching memory outside the input.
#include "sheets/sheetimport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the input's length on the heap, so that a read past its end is caught.
  const std::vector<char> bytes(data, data + size);
  try {
    // A small bound on each unpacked part keeps every run quick; the reader treats it as it treats its own.
    const auto rows = sheet::readXlsx(std::string_view(bytes.data(), bytes.size()), 1u << 20);
    if (rows.size() > 1048576) __builtin_trap();
    for (const auto& row : rows) {
      if (row.size() > sheet::kSheetColumns) __builtin_trap();
      if (!row.empty() && row.back().empty()) __builtin_trap();  // a row ends at its last cell kept
    }
  } catch (const sheet::OpenError&) {
  }
  return 0;
}
