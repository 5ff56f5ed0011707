// libFuzzer target for the expression parser and evaluator: any text, on any record bytes, either fails
// to compile with xb::Error or evaluates without touching memory outside the record.
#include "xbase/Error.h"
#include "xbase/Expr.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

const xb::FieldList& fields() {
  static const xb::FieldList list = [] {
    xb::FieldList f = {{"NAME", 'C', 12}, {"DAY", 'D', 8},  {"AMT", 'N', 10, 2}, {"CNT", 'N', 5},
                       {"OK", 'L', 1},    {"SEQ", 'I', 4},  {"RATE", 'F', 8, 3}, {"NOTE", 'M', 10},
                       {"ONE", 'C', 1}};
    int offset = 1;
    for (auto& d : f) {
      d.offset = offset;
      offset += d.width;
    }
    return f;
  }();
  return list;
}

std::size_t recordLength() {
  const auto& last = fields().back();
  return static_cast<std::size_t>(last.offset + last.width);
}

}  // namespace

// Input: the expression text, then (after the first NUL) the bytes of the record.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::size_t nul = in.find('\0');
  std::string_view text = in.substr(0, nul);
  std::string_view bytes = nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1);
  // Exactly the record's length on the heap, so that a read past its end is caught.
  std::vector<char> record(recordLength(), ' ');
  for (std::size_t i = 0; i < record.size() && i < bytes.size(); ++i) record[i] = bytes[i];
  try {
    xb::Expr e = xb::Expr::compile(text, fields());
    xb::Value v = e.evaluate(record.data());
    std::string key = e.key(record.data());
    if (e.kind() == xb::Value::Kind::String && key.size() != static_cast<std::size_t>(e.width())) __builtin_trap();
    if (v.kind == xb::Value::Kind::Bool) (void)e.test(record.data());
  } catch (const xb::Error&) {
  }
  return 0;
}
