// libFuzzer target for the table-header reader: any bytes either fail with xb::Error or give a header
// whose every field can be read, written and used in an expression within its record.
#include "xbase/Dbf.h"
#include "xbase/Error.h"
#include "xbase/Expr.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  xb::DbfHeader h;
  try {
    h = xb::parseHeader(in, "FUZZ.DBF");
  } catch (const xb::Error&) {
    return 0;
  }
  // One record from the bytes after the header, exactly recordLength long so that overruns are caught.
  std::vector<char> rec(h.recordLength, ' ');
  std::string_view rest = in.substr(h.headerLength);
  for (std::size_t i = 0; i < rec.size() && i < rest.size(); ++i) rec[i] = rest[i];
  for (const xb::FieldDef& f : h.fields) {
    try {
      switch (f.type) {
        case 'C':
          xb::writeText(rec.data(), f, xb::readText(rec.data(), f));
          xb::writeText(rec.data(), f, "가나다 abc");
          break;
        case 'N':
        case 'F':
          (void)xb::readDouble(rec.data(), f);
          xb::writeInt(rec.data(), f, xb::readInt(rec.data(), f), "FUZZ.DBF");
          xb::writeDecimal(rec.data(), f, "-1.5", "FUZZ.DBF");
          break;
        case 'I':
          (void)xb::readInt(rec.data(), f);
          (void)xb::readDouble(rec.data(), f);
          break;
        case 'D':
          (void)xb::readDate(rec.data(), f);
          xb::writeDate(rec.data(), f, "20240229", "FUZZ.DBF");
          break;
        case 'L':
          xb::writeBool(rec.data(), f, !xb::readBool(rec.data(), f));
          break;
        case 'M':
          xb::writeMemoRef(rec.data(), f, xb::readMemoRef(rec.data(), f, "FUZZ.DBF") + 4000000000u);
          break;
      }
    } catch (const xb::Error&) {
    }
    if (f.type != 'M') {
      try {
        xb::Expr e = xb::Expr::compile(f.name, h.fields);
        (void)e.key(rec.data());
      } catch (const xb::Error&) {
      }
    }
  }
  // What was read writes back as a header that reads the same.
  xb::DbfHeader again = xb::parseHeader(xb::buildHeader(h), "FUZZ.DBF");
  if (again.fields.size() != h.fields.size() || again.recordLength != h.recordLength) __builtin_trap();
  return 0;
}
