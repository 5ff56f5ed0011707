// Expressions over a record, for filters and index tag keys: parsed once against a table's fields,
// then evaluated on raw record bytes (offset 0 is the deleted flag). Strings are CP949 bytes throughout.
#pragma once

#include "xbase/Field.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xb {

struct Value {
  enum class Kind { String, Number, Bool };
  Kind kind = Kind::String;
  std::string str;   // String: CP949 bytes (dates are "YYYYMMDD" strings)
  double num = 0;    // Number
  bool b = false;    // Bool
};

// String operators: `=` is "begins with" (the field's side is the one that begins, wherever it stands),
// `==` is equality ignoring trailing blanks, `<` `>` compare as if the shorter side were padded with
// blanks (the order of index keys), `$` is containment on whole characters.
// Evaluation reuses scratch buffers held by the expression: evaluate one Expr from one thread at a time.
class Expr {
public:
  // Parses `text` (UTF-8) against `fields`. Throws xb::Error naming the position of the fault.
  static Expr compile(std::string_view text, const FieldList& fields);
  // As compile, and refuses at once an expression whose result is not logical (a filter).
  static Expr compileFilter(std::string_view text, const FieldList& fields);

  Value evaluate(const char* record) const;
  // A filter's verdict. A non-logical expression is refused by compileFilter, and by test() as an error.
  bool test(const char* record) const;
  // Of `n` records laid out `stride` bytes apart from `first`, the index of the first that passes the filter
  // (n when none): a scan's loop, fetching the bytes the filter reads some records ahead. With `shift`, the
  // records are pieces of rows, each its deleted mark followed by the row's bytes from offset shift + 1 on
  // (only for a filter that testsInPlace()).
  std::uint32_t firstPassing(const char* first, std::size_t stride, std::uint32_t n, std::ptrdiff_t shift = 0) const;

  Value::Kind kind() const;
  // Fixed width in bytes of a String result (the sum of the field widths and literal lengths), for keys.
  int width() const;

  // The index key of the record: String results padded with blanks to width(), Number results encoded
  // with numberKey so that byte order is numeric order, Bool results "T"/"F".
  std::string key(const char* record) const;
  // The same key written into `out`, whose capacity is kept from row to row.
  void key(const char* record, std::string& out) const;

  // The record's byte ranges (offset, width) a String expression that only joins whole fields is made of,
  // in order; empty for any other expression. Its key is those bytes side by side.
  std::vector<std::pair<int, int>> fieldPieces() const;

  const std::string& text() const;
  // The bytes of the fields the expression reads, [first, second); empty when it reads none (deleted()
  // reads the record's mark, which is not counted).
  std::pair<int, int> bytesRead() const;
  // The test of firstPassing reads only the row's bytes and takes no memory (its clauses are contains
  // searches of constant texts in fields and the deleted mark): it may run over a mapping of the file.
  bool testsInPlace() const;

  Expr(Expr&&) noexcept;
  Expr& operator=(Expr&&) noexcept;
  ~Expr();

private:
  struct Impl;
  explicit Expr(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// 8 bytes whose byte order is the numeric order of `v` (negative numbers included).
std::string numberKey(double v);

// A literal of any UTF-8 text for an expression: choose a delimiter the text does not contain; a text
// containing every delimiter is built from pieces joined with "+".
std::string quote(std::string_view text);

}  // namespace xb
