// libFuzzer target for the .xlsx reader: any bytes are either refused with sheet::OpenError or give rows
// that stay within the sheet's rows and the columns kept, without touching memory outside the input.
// An input starting with "PK" is the file itself. Any other input holds the package's parts, separated by
// NUL bytes (an empty one is left out), which the target zips before reading: the archive's checksums would refuse almost every change
// made to a zipped part, so the parts' XML is reached this way.
#include "sheets/sheetimport.h"

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The parts in the order the input holds them.
constexpr const char* kParts[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                                  "xl/styles.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"};

// The parts zipped without compression; empty when libzip refuses.
std::string package(std::string_view in) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; parts.size() < std::size(kParts);) {
    const std::size_t nul = in.find('\0', start);
    parts.push_back(in.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!src) return {};
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &error);
  if (!z) {
    zip_source_free(src);
    return {};
  }
  zip_source_keep(src);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;  // an empty part stands for a missing one
    zip_source_t* part = zip_source_buffer(z, parts[i].data(), parts[i].size(), 0);
    const zip_int64_t index = part ? zip_file_add(z, kParts[i], part, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      if (part) zip_source_free(part);
      continue;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  std::string out;
  if (zip_close(z) != 0) {
    zip_discard(z);
  } else if (zip_source_open(src) == 0) {
    char buf[65536];
    for (zip_int64_t n; (n = zip_source_read(src, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    zip_source_close(src);
  }
  zip_source_free(src);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string file = in.substr(0, 2) == "PK" ? std::string(in) : package(in);
  // Exactly the file's length on the heap, so that a read past its end is caught.
  const std::vector<char> bytes(file.begin(), file.end());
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
