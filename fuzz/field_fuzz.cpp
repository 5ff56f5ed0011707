// libFuzzer target for a character field holding any bytes, as another program or a damaged disk may leave
// it: the engine reads it as text that it writes back into the field unchanged, and computes its keys,
// without touching memory outside the record.
#include "codec/codec.h"
#include "xbase/Dbf.h"
#include "xbase/Error.h"
#include "xbase/Expr.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 40;

const xb::FieldList& fields() {
  static const xb::FieldList list = [] {
    xb::FieldList f = {{"NAME", 'C', kWidth}, {"ONE", 'C', 1}};
    xb::layoutFields(f);
    return f;
  }();
  return list;
}

std::size_t recordLength() {
  const auto& last = fields().back();
  return static_cast<std::size_t>(last.offset + last.width);
}

}  // namespace

// Input: the field's bytes (beyond its width, the next field's).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the record's length on the heap, so that a read past its end is caught.
  std::vector<char> record(recordLength(), ' ');
  for (std::size_t i = 0; i + 1 < record.size() && i < size; ++i) record[i + 1] = static_cast<char>(data[i]);

  for (const xb::FieldDef& f : fields()) {
    const std::string text = xb::readText(record.data(), f);
    if (!codec::isCp949Text(text)) __builtin_trap();
    // Written back into a fresh record, it fits uncut and reads the same.
    std::vector<char> again(recordLength(), ' ');
    try {
      xb::writeText(again.data(), f, text);
    } catch (const xb::Error&) {
      __builtin_trap();
    }
    const std::string reread = xb::readText(again.data(), f);
    if (reread != text) __builtin_trap();
    std::vector<char> third(recordLength(), ' ');
    xb::writeText(third.data(), f, reread);
    if (xb::readText(third.data(), f) != reread) __builtin_trap();
  }

  static const char* const keys[] = {"NAME", "UPPER(NAME)", "SUBSTR(NAME,3,7)", "SUBSTR(NAME,1,5)+ONE",
                                     "TRIM(NAME)+ONE", "\"가\" $ NAME"};
  for (const char* key : keys) {
    try {
      const xb::Expr e = xb::Expr::compile(key, fields());
      const std::string k = e.key(record.data());
      if (e.kind() == xb::Value::Kind::String && k.size() != static_cast<std::size_t>(e.width())) __builtin_trap();
    } catch (const xb::Error&) {
    }
  }
  return 0;
}
