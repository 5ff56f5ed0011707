// Expressions over a record: a small parser that builds a typed tree once, and an evaluator that walks it
// on raw record bytes without allocating (string results are views into the record, the literal, or a
// per-node scratch buffer that keeps its capacity between rows).
#include "xbase/Expr.h"

#include "codec/codec.h"
#include "xbase/Bytes.h"
#include "xbase/Error.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xb {
namespace {

enum class Type { Str, Num, Bool };

enum class Op : std::uint8_t {
  // String results
  FieldStr, LitStr, Concat, Substr, Upper, Trim, AllTrim, StrOfNum, TelRev,
  // Number results
  FieldNum, FieldInt, LitNum, Add, Sub, Neg, Val,
  // Bool results
  FieldBool, LitBool, Deleted, And, Or, Not,
  StrBegins, StrNotBegins, StrExact, StrLess, StrLessEq, StrGreater, StrGreaterEq, Contains,
  NumEq, NumNe, NumLess, NumLessEq, NumGreater, NumGreaterEq,
  BoolEq, BoolNe,
};

class NeedleSearch;

struct Node {
  Node(Op o, Type t) : op(o), type(t) {}
  Op op;
  Type type;
  int a = -1;          // first operand
  int b = -1;          // second operand
  int offset = 0;      // field offset; substr start (0-based); str() length
  int len = 0;         // field width; substr length; str() decimals
  int width = 0;       // static width of a String result
  bool isField = false;
  double num = 0;
  bool flag = false;
  std::string lit;     // CP949 bytes of a literal
  std::shared_ptr<const NeedleSearch> search;  // `$` with a constant, non-empty text on its left
  mutable std::string scratch;
};

// Values of the comparison operators before they are resolved against the operand types.
enum class Rel { Eq, Exact, Ne, Lt, Le, Gt, Ge, Contains };

enum class Tok {
  End, Ident, Number, String, True, False, And, Or, Not, LParen, RParen, Comma,
  Plus, Minus, Eq, EqEq, Ne, Lt, Le, Gt, Ge, Dollar,
};

struct Token {
  Tok kind;
  std::size_t pos;     // byte offset in the expression text
  std::string text;    // identifier (upper case) or literal (UTF-8)
  double num = 0;
};

bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

// Leading number of a text as dBase reads it: blanks, an optional sign, digits and one point; anything
// after is ignored and a text without digits is 0.
double leadingNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
    while (i < s.size() && s[i] == ' ') ++i;
  }
  double v = 0;
  auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::fixed);
  if (ec != std::errc()) return 0;
  return negative ? -v : v;
}

// Byte equality of short prefixes, the usual case in filters, without a call into the C library:
// it is markedly faster per row when the record is not yet in the cache.
bool samePrefix(const char* a, const char* b, std::size_t n) {
  if (n > 32) return std::memcmp(a, b, n) == 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

// Compares two byte strings as if the shorter were padded with blanks: the order of index keys, and
// the reason "ABC   " and "ABC" are the same value.
int comparePadded(std::string_view l, std::string_view r) {
  std::size_t n = std::min(l.size(), r.size());
  // An empty side may have no data at all, which memcmp must not be given even for no bytes.
  if (int c = n == 0 ? 0 : std::memcmp(l.data(), r.data(), n); c != 0) return c < 0 ? -1 : 1;
  std::string_view rest = l.size() > n ? l.substr(n) : r.substr(n);
  int sign = l.size() > n ? 1 : -1;
  for (unsigned char c : rest) {
    if (c != ' ') return c < ' ' ? -sign : sign;
  }
  return 0;
}

std::string_view withoutTrailingBlanks(std::string_view s) {
  std::size_t n = s.size();
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi8(' ');
  while (n >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 16));
    const unsigned other = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) ^ 0xFFFFu;
    // The last byte that is not a blank ends the text: no byte-by-byte walk back to it.
    if (other != 0) return s.substr(0, n - 16 + static_cast<std::size_t>(std::bit_width(other)));
    n -= 16;
  }
#endif
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// True when the needle occurs in `hay` starting on a character boundary, so that a search never matches
// the second byte of one double-byte character joined to the first byte of the next. `find(from)` gives
// the next raw occurrence.
template <class Find>
bool containsWhole(std::string_view hay, Find find) {
  std::size_t boundary = 0;
  for (std::size_t from = 0;;) {
    std::size_t pos = find(from);
    if (pos == std::string_view::npos) return false;
    while (boundary < pos) boundary += codec::isLeadByte(static_cast<unsigned char>(hay[boundary])) ? 2 : 1;
    if (boundary == pos) return true;
    from = pos + 1;
  }
}

// A constant search text for "<text>" $ FIELD over many rows. Candidates are the places where both the
// first and the last byte of the text match, found eight places at a time in a machine word; each
// candidate is then compared in full.
class NeedleSearch {
public:
  explicit NeedleSearch(std::string needle) : needle_(std::move(needle)) {
    const std::size_t m = needle_.size();
    const std::size_t at[kProbes] = {0, m > 1 ? std::size_t(1) : 0, m / 2, m > 1 ? m - 2 : 0, m - 1};
    for (int k = 0; k < kProbes; ++k) {
      probeAt_[k] = at[k];
#if defined(__SSE2__)
      probe_[k] = _mm_set1_epi8(needle_[at[k]]);
#endif
    }
  }

  // Whether the needle lies in the field's `width` bytes starting on a character boundary. A field of
  // sixteen bytes or more is tested sixteen places at a time by loads that stay within its bytes (the
  // last load of a probe is moved back to end at the field's end, its mask shifted to match), so a scan
  // pays a few instructions a row and never reads past the field, nor past a mapping's last row. The
  // trailing blanks need no trimming: a needle not ending in a blank cannot end in them.
  bool inField(const char* field, std::size_t width) const {
    const std::size_t m = needle_.size();
    if (width < m) return false;
#if defined(__SSE2__)
    if (width >= 16) {
      const std::size_t starts = width - m + 1;
      std::size_t boundary = 0;
      for (std::size_t p = 0; p < starts; p += 16) {
        const std::size_t count = std::min<std::size_t>(16, starts - p);
        unsigned candidates = count == 16 ? 0xFFFFu : (1u << count) - 1;
        for (int k = 0; k < kProbes && candidates; ++k) {
          const std::size_t want = p + probeAt_[k], at = std::min(want, width - 16);
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + at));
          candidates &= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, probe_[k]))) >> (want - at);
        }
        while (candidates) {
          const std::size_t pos = p + static_cast<std::size_t>(std::countr_zero(candidates));
          if (samePrefix(field + pos, needle_.data(), m)) {
            while (boundary < pos) boundary += codec::isLeadByte(static_cast<unsigned char>(field[boundary])) ? 2 : 1;
            if (boundary == pos) return true;
          }
          candidates &= candidates - 1;
        }
      }
      return false;
    }
#endif
    std::string_view hay(field, width);
    if (skipsTrailingBlanks()) hay = withoutTrailingBlanks(hay);
    return containsWhole(hay, [&](std::size_t from) { return find(hay, from); });
  }

  // First place at or after `from` where the needle occurs, or npos. The needle is not empty.
  std::size_t find(std::string_view hay, std::size_t from) const {
    const std::size_t m = needle_.size();
    if (hay.size() < m) return std::string_view::npos;
    const std::size_t starts = hay.size() - m + 1;  // places where the needle could begin
    const char* h = hay.data();
    std::size_t i = from;
#if defined(__SSE2__)
    // Sixteen places at a time: a field of a hundred bytes or more is searched on every row of a scan.
    // A place is a candidate when the needle's first two, middle and last two bytes all match there: with
    // single bytes at the ends, a mobile number sought in a key full of digits (the customers' telephones,
    // runs of zeros) left candidates on most rows to compare whole.
    {
      const std::size_t mid = m / 2, second = m > 1 ? 1 : 0, beforeLast = m > 1 ? m - 2 : 0;
      const __m128i first = _mm_set1_epi8(needle_.front()), last = _mm_set1_epi8(needle_.back());
      const __m128i middle = _mm_set1_epi8(needle_[mid]);
      const __m128i next = _mm_set1_epi8(needle_[second]), previous = _mm_set1_epi8(needle_[beforeLast]);
      for (; i + 16 <= starts; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + mid));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + second));
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + beforeLast));
        const __m128i ends = _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last));
        const __m128i inner = _mm_and_si128(_mm_cmpeq_epi8(d, next), _mm_cmpeq_epi8(e, previous));
        unsigned candidates = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(ends, inner), _mm_cmpeq_epi8(c, middle))));
        while (candidates) {
          std::size_t at = i + static_cast<std::size_t>(std::countr_zero(candidates));
          if (samePrefix(h + at, needle_.data(), m)) return at;
          candidates &= candidates - 1;
        }
      }
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
      const std::uint64_t first = ones * static_cast<unsigned char>(needle_.front());
      const std::uint64_t last = ones * static_cast<unsigned char>(needle_.back());
      for (; i + 8 <= starts; i += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, h + i, 8);
        std::memcpy(&b, h + i + m - 1, 8);
        std::uint64_t x = (a ^ first) | (b ^ last);          // a zero byte where both ends match
        std::uint64_t candidates = (x - ones) & ~x & highs;  // may flag extra bytes; each is checked
        while (candidates) {
          std::size_t at = i + static_cast<std::size_t>(std::countr_zero(candidates)) / 8;
          if (samePrefix(h + at, needle_.data(), m)) return at;
          candidates &= candidates - 1;
        }
      }
    }
    for (; i < starts; ++i) {
      if (h[i] == needle_.front() && samePrefix(h + i, needle_.data(), m)) return i;
    }
    return std::string_view::npos;
  }

  // A needle that does not end in a blank cannot end inside a field's trailing blanks, which are most of
  // a wide field and need not be searched.
  bool skipsTrailingBlanks() const { return needle_.back() != ' '; }

private:
  // The needle's bytes a place must match to be compared whole: its first two, middle and last two.
  static constexpr int kProbes = 5;
  std::string needle_;
  std::size_t probeAt_[kProbes];
#if defined(__SSE2__)
  __m128i probe_[kProbes];
#endif
};

bool containsWhole(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return true;
  return containsWhole(hay, [&](std::size_t from) -> std::size_t {
    if (from >= hay.size()) return std::string_view::npos;
    const void* hit = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data()) : std::string_view::npos;
  });
}

constexpr int kMaxStrLength = 255;

// Text of a number as dBase's str(): right-aligned in `len` bytes with `dec` decimals, halves rounded
// away from zero, asterisks when it does not fit.
void formatNumber(double v, int len, int dec, std::string& out) {
  double scale = std::pow(10.0, dec);
  double rounded = std::round(v * scale) / scale;
  char buf[kMaxStrLength + 1];
  int n = std::snprintf(buf, sizeof buf, "%*.*f", len, dec, rounded);
  if (n < 0 || n > len) {
    out.assign(static_cast<std::size_t>(len), '*');
    return;
  }
  out.assign(buf, static_cast<std::size_t>(n));
}

// A constant text searched for in a field, read where it lies in the record.
bool containsInField(const NeedleSearch& search, const char* field, std::size_t width) {
  return search.inField(field, width);
}

}  // namespace

struct Expr::Impl {
  // A filter's verdict without the walk of the tree: its .AND.-ed clauses, each the .OR. of atoms, each
  // atom possibly negated. A scan tests every row, and the common filters ("text" $ FIELD .and. !deleted(),
  // the caller-ID searches) are then a few direct tests on the record's bytes.
  struct FlatAtom {
    enum class Kind : std::uint8_t { Deleted, FieldContains, Tree };
    Kind kind = Kind::Tree;
    bool negate = false;
    bool endsClause = false;
    int offset = 0;  // FieldContains: the field's place and width
    int width = 0;
    int node = -1;   // Tree: the subexpression; FieldContains: the `$` node
  };

  std::string text;
  std::vector<Node> nodes;
  int root = -1;
  std::vector<FlatAtom> flat;  // empty: the root is not logical
  // The filter is one search of a constant text in a field (the search box's filter): a scan runs that
  // search alone on every row, without the loop over the clauses.
  const NeedleSearch* soleSearch = nullptr;
  std::pair<int, int> fieldBytes{0, 0};

  std::string_view str(int i, const char* rec) const;
  // str's text added to `out`: a chain of concatenations (every compound key) is put together in `out`
  // itself, not again in the scratch of each node of it.
  void appendStr(int i, const char* rec, std::string& out) const;
  // A text made of whole fields side by side (most keys): where they lie in the record, in order (see
  // fieldPieces); empty for any other expression.
  std::vector<std::pair<int, int>> keyPieces;
  double num(int i, const char* rec) const;
  bool boolean(int i, const char* rec) const;
  void flatten();
  // `shift`: the fields are read `shift` bytes before their offsets (pieces of rows), the mark at rec[0].
  bool flatTest(const char* rec, std::ptrdiff_t shift = 0) const;
};

namespace {

// Pushes the operands of a chain of `op` nodes from `i`, leftmost on top.
void operandsOf(const std::vector<Node>& nodes, int i, Op op, std::vector<int>& out) {
  std::vector<int> pending{i};
  while (!pending.empty()) {
    const int at = pending.back();
    pending.pop_back();
    const Node& n = nodes[static_cast<std::size_t>(at)];
    if (n.op == op) {
      pending.push_back(n.b);
      pending.push_back(n.a);
    } else {
      out.push_back(at);
    }
  }
}

}  // namespace

void Expr::Impl::flatten() {
  int from = 0, to = 0;
  for (const Node& n : nodes) {
    if (n.op != Op::FieldStr && n.op != Op::FieldNum && n.op != Op::FieldInt && n.op != Op::FieldBool) continue;
    from = from == to ? n.offset : std::min(from, n.offset);
    to = std::max(to, n.offset + n.len);
  }
  fieldBytes = {from, to};
  flat.clear();
  if (nodes[static_cast<std::size_t>(root)].type != Type::Bool) return;
  std::vector<int> clauses, atoms;
  operandsOf(nodes, root, Op::And, clauses);
  for (int clause : clauses) {
    atoms.clear();
    operandsOf(nodes, clause, Op::Or, atoms);
    for (int i : atoms) {
      FlatAtom a;
      while (nodes[static_cast<std::size_t>(i)].op == Op::Not) {
        a.negate = !a.negate;
        i = nodes[static_cast<std::size_t>(i)].a;
      }
      const Node& n = nodes[static_cast<std::size_t>(i)];
      a.node = i;
      if (n.op == Op::Deleted) {
        a.kind = FlatAtom::Kind::Deleted;
      } else if (n.op == Op::Contains && n.search && nodes[static_cast<std::size_t>(n.b)].op == Op::FieldStr) {
        a.kind = FlatAtom::Kind::FieldContains;
        a.offset = nodes[static_cast<std::size_t>(n.b)].offset;
        a.width = nodes[static_cast<std::size_t>(n.b)].len;
      }
      flat.push_back(a);
    }
    flat.back().endsClause = true;
  }
  if (flat.size() == 1 && flat[0].kind == FlatAtom::Kind::FieldContains && !flat[0].negate)
    soleSearch = nodes[static_cast<std::size_t>(flat[0].node)].search.get();
}

bool Expr::Impl::flatTest(const char* rec, std::ptrdiff_t shift) const {
  bool clauseHolds = false;
  for (const FlatAtom& a : flat) {
    if (!clauseHolds) {
      bool v;
      switch (a.kind) {
        case FlatAtom::Kind::Deleted:
          v = rec[0] == '*';
          break;
        case FlatAtom::Kind::FieldContains:
          v = containsInField(*nodes[static_cast<std::size_t>(a.node)].search, rec + a.offset - shift,
                              static_cast<std::size_t>(a.width));
          break;
        default:
          v = boolean(a.node, rec);
      }
      clauseHolds = v != a.negate;
    }
    if (a.endsClause) {
      if (!clauseHolds) return false;
      clauseHolds = false;
    }
  }
  return true;
}

void Expr::Impl::appendStr(int i, const char* rec, std::string& out) const {
  const Node& n = nodes[static_cast<std::size_t>(i)];
  if (n.op != Op::Concat) {
    out.append(str(i, rec));
    return;
  }
  appendStr(n.a, rec, out);
  appendStr(n.b, rec, out);
}

std::string_view Expr::Impl::str(int i, const char* rec) const {
  const Node& n = nodes[static_cast<std::size_t>(i)];
  switch (n.op) {
    case Op::FieldStr:
      return {rec + n.offset, static_cast<std::size_t>(n.len)};
    case Op::LitStr:
      return n.lit;
    case Op::Concat: {
      std::string_view l = str(n.a, rec);
      n.scratch.assign(l);
      n.scratch.append(str(n.b, rec));
      return n.scratch;
    }
    case Op::Substr: {
      std::string_view s = str(n.a, rec);
      std::size_t start = static_cast<std::size_t>(n.offset);
      if (start >= s.size()) return {};
      std::size_t end = std::min(s.size(), start + static_cast<std::size_t>(n.len));
      if (end == start) return {};  // nothing taken, even from inside a double-byte character
      // A cut through a double-byte character leaves a blank in place of the lone half.
      std::size_t p = 0;
      while (p < start) p += codec::isLeadByte(static_cast<unsigned char>(s[p])) ? 2 : 1;
      bool splitFirst = p > start;
      while (p < end) p += codec::isLeadByte(static_cast<unsigned char>(s[p])) ? 2 : 1;
      bool splitLast = p > end;
      if (!splitFirst && !splitLast) return s.substr(start, end - start);
      n.scratch.assign(s.substr(start, end - start));
      if (splitFirst) n.scratch.front() = ' ';
      if (splitLast) n.scratch.back() = ' ';
      return n.scratch;
    }
    case Op::Upper: {
      std::string_view s = str(n.a, rec);
      n.scratch.assign(s);
      for (std::size_t k = 0; k < n.scratch.size(); ++k) {
        if (codec::isLeadByte(static_cast<unsigned char>(n.scratch[k]))) ++k;  // the trail byte is not a letter
        else n.scratch[k] = upperAscii(n.scratch[k]);
      }
      return n.scratch;
    }
    case Op::Trim: {
      std::string_view s = str(n.a, rec);
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      return s;
    }
    case Op::AllTrim: {
      std::string_view s = str(n.a, rec);
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
      return s;
    }
    case Op::StrOfNum:
      formatNumber(num(n.a, rec), n.offset, n.len, n.scratch);
      return n.scratch;
    case Op::TelRev: {
      // Byte by byte back to front: the key is only ever sought with a reversed number of digits.
      std::string_view s = str(n.a, rec);
      n.scratch.clear();
      for (std::size_t k = s.size(); k-- > 0;)
        if (s[k] != ' ' && s[k] != '-') n.scratch += s[k];
      return n.scratch;
    }
    default:
      return {};
  }
}

double Expr::Impl::num(int i, const char* rec) const {
  const Node& n = nodes[static_cast<std::size_t>(i)];
  switch (n.op) {
    case Op::FieldNum:
      return leadingNumber({rec + n.offset, static_cast<std::size_t>(n.len)});
    case Op::FieldInt: {
      const auto* p = reinterpret_cast<const unsigned char*>(rec + n.offset);
      std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24;
      return static_cast<double>(static_cast<std::int32_t>(u));
    }
    case Op::LitNum:
      return n.num;
    case Op::Add:
      return num(n.a, rec) + num(n.b, rec);
    case Op::Sub:
      return num(n.a, rec) - num(n.b, rec);
    case Op::Neg:
      return -num(n.a, rec);
    case Op::Val:
      return leadingNumber(str(n.a, rec));
    default:
      return 0;
  }
}

bool Expr::Impl::boolean(int i, const char* rec) const {
  const Node& n = nodes[static_cast<std::size_t>(i)];
  switch (n.op) {
    case Op::FieldBool: {
      char c = rec[n.offset];
      return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case Op::LitBool:
      return n.flag;
    case Op::Deleted:
      return rec[0] == '*';
    case Op::And:
      return boolean(n.a, rec) && boolean(n.b, rec);
    case Op::Or:
      return boolean(n.a, rec) || boolean(n.b, rec);
    case Op::Not:
      return !boolean(n.a, rec);
    case Op::StrBegins:
    case Op::StrNotBegins: {
      std::string_view l = str(n.a, rec);
      std::string_view r = str(n.b, rec);
      bool begins = l.size() >= r.size() && samePrefix(l.data(), r.data(), r.size());
      return begins == (n.op == Op::StrBegins);
    }
    case Op::StrExact:
      return comparePadded(str(n.a, rec), str(n.b, rec)) == 0;
    case Op::StrLess:
      return comparePadded(str(n.a, rec), str(n.b, rec)) < 0;
    case Op::StrLessEq:
      return comparePadded(str(n.a, rec), str(n.b, rec)) <= 0;
    case Op::StrGreater:
      return comparePadded(str(n.a, rec), str(n.b, rec)) > 0;
    case Op::StrGreaterEq:
      return comparePadded(str(n.a, rec), str(n.b, rec)) >= 0;
    case Op::Contains: {
      if (n.search) {
        const std::string_view hay = str(n.b, rec);
        return containsInField(*n.search, hay.data(), hay.size());
      }
      std::string_view needle = str(n.a, rec);
      return containsWhole(str(n.b, rec), needle);
    }
    case Op::NumEq:
      return num(n.a, rec) == num(n.b, rec);
    case Op::NumNe:
      return num(n.a, rec) != num(n.b, rec);
    case Op::NumLess:
      return num(n.a, rec) < num(n.b, rec);
    case Op::NumLessEq:
      return num(n.a, rec) <= num(n.b, rec);
    case Op::NumGreater:
      return num(n.a, rec) > num(n.b, rec);
    case Op::NumGreaterEq:
      return num(n.a, rec) >= num(n.b, rec);
    case Op::BoolEq:
      return boolean(n.a, rec) == boolean(n.b, rec);
    case Op::BoolNe:
      return boolean(n.a, rec) != boolean(n.b, rec);
    default:
      return false;
  }
}

namespace {

// Reads the expression text into a typed tree. Every fault is reported with its place in the text,
// counted in characters from 1 as the user sees them.
class Parser {
public:
  Parser(std::string_view text, const FieldList& fields, std::vector<Node>& nodes)
      : text_(text), fields_(fields), nodes_(nodes) {}

  int parse() {
    tokenize();
    if (toks_.front().kind == Tok::End) fail(0, "식이 비어 있습니다.");
    int root = orExpr();
    if (peek().kind != Tok::End) fail(peek().pos, "식이 끝나야 할 곳에 다른 글자가 있습니다.");
    return root;
  }

private:
  [[noreturn]] void fail(std::size_t bytePos, const std::string& detail) const {
    std::size_t chars = 1;
    for (std::size_t k = 0; k < bytePos && k < text_.size(); ++k) {
      if ((static_cast<unsigned char>(text_[k]) & 0xC0) != 0x80) ++chars;
    }
    if (bytePos > text_.size()) ++chars;
    throw Error("식 오류 (" + std::to_string(chars) + "번째 글자): " + detail + " 식: " + std::string(text_));
  }

  void tokenize() {
    std::size_t i = 0;
    const std::size_t n = text_.size();
    while (true) {
      while (i < n && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r' || text_[i] == '\n')) ++i;
      Token t{Tok::End, i, {}, 0};
      if (i >= n) {
        toks_.push_back(t);
        return;
      }
      char c = text_[i];
      if (c == '"' || c == '\'' || c == '[') {
        char close = c == '[' ? ']' : c;
        std::size_t end = text_.find(close, i + 1);
        if (end == std::string_view::npos) fail(i, "닫히지 않은 문자열입니다.");
        t.kind = Tok::String;
        t.text = std::string(text_.substr(i + 1, end - i - 1));
        i = end + 1;
      } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(text_[i + 1]))) {
        std::size_t end = i;
        while (end < n && isDigit(text_[end])) ++end;
        if (end < n && text_[end] == '.' && end + 1 < n && isDigit(text_[end + 1])) {
          ++end;
          while (end < n && isDigit(text_[end])) ++end;
        }
        t.kind = Tok::Number;
        std::from_chars(text_.data() + i, text_.data() + end, t.num, std::chars_format::fixed);
        i = end;
      } else if (c == '.') {
        std::size_t end = i + 1;
        while (end < n && isIdentStart(text_[end])) ++end;
        std::string word = upperAscii(text_.substr(i + 1, end - i - 1));
        if (end >= n || text_[end] != '.') fail(i, "'.' 뒤에는 T, F, AND, OR, NOT 중 하나와 '.'이 와야 합니다.");
        if (word == "T") t.kind = Tok::True;
        else if (word == "F") t.kind = Tok::False;
        else if (word == "AND") t.kind = Tok::And;
        else if (word == "OR") t.kind = Tok::Or;
        else if (word == "NOT") t.kind = Tok::Not;
        else fail(i, "알 수 없는 연산자 '." + word + ".'입니다.");
        i = end + 1;
      } else if (isIdentStart(c)) {
        std::size_t end = i;
        while (end < n && isIdentChar(text_[end])) ++end;
        t.kind = Tok::Ident;
        t.text = upperAscii(text_.substr(i, end - i));
        i = end;
      } else {
        auto two = [&](char next) { return i + 1 < n && text_[i + 1] == next; };
        std::size_t len = 1;
        switch (c) {
          case '(': t.kind = Tok::LParen; break;
          case ')': t.kind = Tok::RParen; break;
          case ',': t.kind = Tok::Comma; break;
          case '+': t.kind = Tok::Plus; break;
          case '-': t.kind = Tok::Minus; break;
          case '$': t.kind = Tok::Dollar; break;
          case '#': t.kind = Tok::Ne; break;
          case '=':
            if (two('=')) { t.kind = Tok::EqEq; len = 2; } else t.kind = Tok::Eq;
            break;
          case '!':
            if (two('=')) { t.kind = Tok::Ne; len = 2; } else t.kind = Tok::Not;
            break;
          case '<':
            if (two('>')) { t.kind = Tok::Ne; len = 2; }
            else if (two('=')) { t.kind = Tok::Le; len = 2; }
            else t.kind = Tok::Lt;
            break;
          case '>':
            if (two('=')) { t.kind = Tok::Ge; len = 2; } else t.kind = Tok::Gt;
            break;
          default:
            fail(i, "식에 쓸 수 없는 글자입니다.");
        }
        i += len;
      }
      toks_.push_back(std::move(t));
    }
  }

  const Token& peek() const { return toks_[at_]; }
  const Token& next() { return toks_[at_++]; }

  int add(Node n) {
    nodes_.push_back(std::move(n));
    return static_cast<int>(nodes_.size()) - 1;
  }
  Node& node(int i) { return nodes_[static_cast<std::size_t>(i)]; }

  int binary(Op op, Type type, int a, int b, int width = 0) {
    Node n{op, type};
    n.a = a;
    n.b = b;
    n.width = width;
    return add(std::move(n));
  }

  void expect(int i, Type type, std::size_t pos, const std::string& what) {
    if (node(i).type == type) return;
    static const char* names[] = {"문자", "숫자", "논리값"};
    fail(pos, what + "에는 " + names[static_cast<int>(type)] + "가 와야 합니다.");
  }

  // Nesting is bounded so that a malformed or generated expression fails with a message instead of
  // exhausting the stack, here or when it is evaluated.
  class Nesting {
  public:
    Nesting(Parser& p, std::size_t pos) : p_(p) {
      if (++p_.depth_ > kMaxDepth) p_.fail(pos, "괄호나 연산자가 너무 깊게 겹쳐 있습니다.");
    }
    ~Nesting() { --p_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

  private:
    Parser& p_;
  };
  static constexpr int kMaxDepth = 200;

  int orExpr() {
    Nesting nesting(*this, peek().pos);
    int l = andExpr();
    while (peek().kind == Tok::Or) {
      std::size_t pos = next().pos;
      int r = andExpr();
      expect(l, Type::Bool, pos, ".OR.의 왼쪽");
      expect(r, Type::Bool, pos, ".OR.의 오른쪽");
      l = binary(Op::Or, Type::Bool, l, r);
    }
    return l;
  }

  int andExpr() {
    int l = notExpr();
    while (peek().kind == Tok::And) {
      std::size_t pos = next().pos;
      int r = notExpr();
      expect(l, Type::Bool, pos, ".AND.의 왼쪽");
      expect(r, Type::Bool, pos, ".AND.의 오른쪽");
      l = binary(Op::And, Type::Bool, l, r);
    }
    return l;
  }

  int notExpr() {
    if (peek().kind == Tok::Not) {
      Nesting nesting(*this, peek().pos);
      std::size_t pos = next().pos;
      int a = notExpr();
      expect(a, Type::Bool, pos, ".NOT.의 대상");
      return binary(Op::Not, Type::Bool, a, -1);
    }
    return relExpr();
  }

  static bool relational(Tok k, Rel& rel) {
    switch (k) {
      case Tok::Eq: rel = Rel::Eq; return true;
      case Tok::EqEq: rel = Rel::Exact; return true;
      case Tok::Ne: rel = Rel::Ne; return true;
      case Tok::Lt: rel = Rel::Lt; return true;
      case Tok::Le: rel = Rel::Le; return true;
      case Tok::Gt: rel = Rel::Gt; return true;
      case Tok::Ge: rel = Rel::Ge; return true;
      case Tok::Dollar: rel = Rel::Contains; return true;
      default: return false;
    }
  }

  int relExpr() {
    int l = addExpr();
    Rel rel;
    while (relational(peek().kind, rel)) {
      std::size_t pos = next().pos;
      int r = addExpr();
      l = compare(rel, l, r, pos);
    }
    return l;
  }

  int compare(Rel rel, int l, int r, std::size_t pos) {
    Type lt = node(l).type;
    if (node(r).type != lt) fail(pos, "비교하는 두 값의 형식이 다릅니다.");
    if (lt == Type::Str) {
      // A field compared with `=` begins with the other side, whichever side the field stands on.
      if ((rel == Rel::Eq || rel == Rel::Ne) && node(r).isField && !node(l).isField) std::swap(l, r);
      static const Op ops[] = {Op::StrBegins, Op::StrExact, Op::StrNotBegins, Op::StrLess,
                               Op::StrLessEq, Op::StrGreater, Op::StrGreaterEq, Op::Contains};
      int c = binary(ops[static_cast<int>(rel)], Type::Bool, l, r);
      if (rel == Rel::Contains && node(l).op == Op::LitStr && !node(l).lit.empty())
        node(c).search = std::make_shared<const NeedleSearch>(node(l).lit);
      return c;
    }
    if (rel == Rel::Contains) fail(pos, "'$'는 문자끼리만 쓸 수 있습니다.");
    if (lt == Type::Num) {
      static const Op ops[] = {Op::NumEq, Op::NumEq, Op::NumNe, Op::NumLess, Op::NumLessEq, Op::NumGreater,
                               Op::NumGreaterEq};
      return binary(ops[static_cast<int>(rel)], Type::Bool, l, r);
    }
    if (rel == Rel::Eq || rel == Rel::Exact) return binary(Op::BoolEq, Type::Bool, l, r);
    if (rel == Rel::Ne) return binary(Op::BoolNe, Type::Bool, l, r);
    fail(pos, "논리값은 크기를 비교할 수 없습니다.");
  }

  int addExpr() {
    int l = unary();
    while (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
      const Token& op = next();
      bool plus = op.kind == Tok::Plus;
      std::size_t pos = op.pos;
      int r = unary();
      Type lt = node(l).type;
      if (node(r).type != lt) fail(pos, "더하는 두 값의 형식이 다릅니다.");
      if (lt == Type::Str && plus) {
        l = binary(Op::Concat, Type::Str, l, r, node(l).width + node(r).width);
      } else if (lt == Type::Num) {
        l = binary(plus ? Op::Add : Op::Sub, Type::Num, l, r);
      } else {
        fail(pos, plus ? "논리값은 더할 수 없습니다." : "'-'는 숫자에만 쓸 수 있습니다.");
      }
    }
    return l;
  }

  int unary() {
    if (peek().kind == Tok::Minus || peek().kind == Tok::Plus) {
      Nesting nesting(*this, peek().pos);
      const Token& op = next();
      bool minus = op.kind == Tok::Minus;
      std::size_t pos = op.pos;
      int a = unary();
      expect(a, Type::Num, pos, "부호 뒤");
      if (!minus) return a;
      if (node(a).op == Op::LitNum) {
        node(a).num = -node(a).num;
        return a;
      }
      return binary(Op::Neg, Type::Num, a, -1);
    }
    return primary();
  }

  int primary() {
    const Token& t = next();
    switch (t.kind) {
      case Tok::Number: {
        Node n{Op::LitNum, Type::Num};
        n.num = t.num;
        return add(std::move(n));
      }
      case Tok::String: {
        Node n{Op::LitStr, Type::Str};
        if (!codec::tryToCp949(t.text, n.lit)) fail(t.pos, "문자열에 한국어 코드(CP949)로 쓸 수 없는 글자가 있습니다.");
        n.width = static_cast<int>(n.lit.size());
        return add(std::move(n));
      }
      case Tok::True:
      case Tok::False: {
        Node n{Op::LitBool, Type::Bool};
        n.flag = t.kind == Tok::True;
        return add(std::move(n));
      }
      case Tok::LParen: {
        int e = orExpr();
        if (peek().kind != Tok::RParen) fail(peek().pos, "')'가 있어야 합니다.");
        next();
        return e;
      }
      case Tok::Ident:
        if (peek().kind == Tok::LParen) return call(t);
        return field(t);
      case Tok::End:
        fail(t.pos, "식이 중간에 끝났습니다.");
      default:
        fail(t.pos, "값이 있어야 할 곳입니다.");
    }
  }

  int field(const Token& t) {
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const FieldDef& f) { return upperAscii(f.name) == t.text; });
    if (it == fields_.end()) fail(t.pos, "'" + t.text + "'라는 필드가 없습니다.");
    Node n{Op::FieldStr, Type::Str};
    n.offset = it->offset;
    n.len = it->width;
    n.isField = true;
    switch (it->type) {
      case 'C':
      case 'D':
        n.width = it->width;
        break;
      case 'N':
      case 'F':
        n.op = Op::FieldNum;
        n.type = Type::Num;
        break;
      case 'I':
        n.op = Op::FieldInt;
        n.type = Type::Num;
        break;
      case 'L':
        n.op = Op::FieldBool;
        n.type = Type::Bool;
        break;
      case 'M':
        fail(t.pos, "메모 필드 '" + t.text + "'는 식에 쓸 수 없습니다.");
      default:
        fail(t.pos, "필드 '" + t.text + "'의 형식은 식에 쓸 수 없습니다.");
    }
    return add(std::move(n));
  }

  // The arguments of a call, each with the place where it starts.
  std::vector<std::pair<int, std::size_t>> arguments() {
    next();  // '('
    std::vector<std::pair<int, std::size_t>> args;
    if (peek().kind == Tok::RParen) {
      next();
      return args;
    }
    while (true) {
      std::size_t pos = peek().pos;
      args.emplace_back(orExpr(), pos);
      if (peek().kind == Tok::Comma) {
        next();
        continue;
      }
      if (peek().kind != Tok::RParen) fail(peek().pos, "')'가 있어야 합니다.");
      next();
      return args;
    }
  }

  int constantInt(const std::pair<int, std::size_t>& arg, int least, int most, const char* what) {
    const Node& n = node(arg.first);
    if (n.op != Op::LitNum || n.num != std::floor(n.num) || n.num < least || n.num > most)
      fail(arg.second, std::string(what) + "는 " + std::to_string(least) + "부터 " + std::to_string(most) +
                           "까지의 정수 상수여야 합니다.");
    return static_cast<int>(n.num);
  }

  int call(const Token& t) {
    const std::string& name = t.text;
    auto args = arguments();
    auto arity = [&](std::size_t least, std::size_t most) {
      if (args.size() < least || args.size() > most)
        fail(t.pos, "함수 " + name + "()에 주는 값의 개수가 맞지 않습니다.");
    };
    auto stringArg = [&](std::size_t k) {
      expect(args[k].first, Type::Str, args[k].second, name + "()의 값");
      return args[k].first;
    };
    if (name == "DELETED") {
      arity(0, 0);
      return add(Node{Op::Deleted, Type::Bool});
    }
    if (name == "SUBSTR") {
      arity(2, 3);
      int s = stringArg(0);
      int start = constantInt(args[1], 1, 65535, "SUBSTR()의 시작 위치");
      int srcWidth = node(s).width;
      int avail = std::max(0, srcWidth - (start - 1));
      int len = args.size() == 3 ? constantInt(args[2], 0, 65535, "SUBSTR()의 길이") : avail;
      Node n{Op::Substr, Type::Str};
      n.a = s;
      n.offset = start - 1;
      n.len = len;
      n.width = std::min(len, avail);
      return add(std::move(n));
    }
    if (name == "UPPER" || name == "TRIM" || name == "RTRIM" || name == "ALLTRIM" || name == "DTOS") {
      arity(1, 1);
      int s = stringArg(0);
      if (name == "DTOS") return s;  // dates are already "YYYYMMDD" texts
      Op op = name == "UPPER" ? Op::Upper : name == "ALLTRIM" ? Op::AllTrim : Op::Trim;
      return binary(op, Type::Str, s, -1, node(s).width);
    }
    // TELREV(text): the text without blanks and "-", back to front. A tag on it finds the rows whose
    // telephone, written any way, ends with a number: a seek on the reversed number.
    if (name == "TELREV") {
      arity(1, 1);
      int s = stringArg(0);
      return binary(Op::TelRev, Type::Str, s, -1, node(s).width);
    }
    if (name == "VAL") {
      arity(1, 1);
      return binary(Op::Val, Type::Num, stringArg(0), -1);
    }
    if (name == "STR") {
      arity(1, 3);
      expect(args[0].first, Type::Num, args[0].second, "STR()의 값");
      Node n{Op::StrOfNum, Type::Str};
      n.a = args[0].first;
      n.offset = args.size() > 1 ? constantInt(args[1], 1, kMaxStrLength, "STR()의 길이") : 10;
      n.len = args.size() > 2 ? constantInt(args[2], 0, 30, "STR()의 소수 자리수") : 0;
      n.width = n.offset;
      return add(std::move(n));
    }
    fail(t.pos, "알 수 없는 함수 " + name + "()입니다.");
  }

  std::string_view text_;
  const FieldList& fields_;
  std::vector<Node>& nodes_;
  std::vector<Token> toks_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

Expr::Expr(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Expr::Expr(Expr&&) noexcept = default;
Expr& Expr::operator=(Expr&&) noexcept = default;
Expr::~Expr() = default;

Expr Expr::compile(std::string_view text, const FieldList& fields) {
  auto impl = std::make_unique<Impl>();
  impl->text = std::string(text);
  Parser parser(impl->text, fields, impl->nodes);
  impl->root = parser.parse();
  impl->flatten();
  Expr e(std::move(impl));
  if (e.kind() == Value::Kind::String) e.impl_->keyPieces = e.fieldPieces();
  return e;
}

Expr Expr::compileFilter(std::string_view text, const FieldList& fields) {
  Expr e = compile(text, fields);
  if (e.kind() != Value::Kind::Bool)
    throw Error("조건식의 결과가 참/거짓이 아닙니다. 식: " + std::string(text));
  return e;
}

Value::Kind Expr::kind() const {
  switch (impl_->nodes[static_cast<std::size_t>(impl_->root)].type) {
    case Type::Str: return Value::Kind::String;
    case Type::Num: return Value::Kind::Number;
    case Type::Bool: return Value::Kind::Bool;
  }
  return Value::Kind::String;
}

int Expr::width() const {
  const Node& n = impl_->nodes[static_cast<std::size_t>(impl_->root)];
  switch (n.type) {
    case Type::Str: return n.width;
    case Type::Num: return 8;
    case Type::Bool: return 1;
  }
  return 0;
}

Value Expr::evaluate(const char* record) const {
  Value v;
  v.kind = kind();
  switch (v.kind) {
    case Value::Kind::String: v.str = std::string(impl_->str(impl_->root, record)); break;
    case Value::Kind::Number: v.num = impl_->num(impl_->root, record); break;
    case Value::Kind::Bool: v.b = impl_->boolean(impl_->root, record); break;
  }
  return v;
}

bool Expr::test(const char* record) const {
  if (impl_->nodes[static_cast<std::size_t>(impl_->root)].type != Type::Bool)
    throw Error("조건식의 결과가 참/거짓이 아닙니다. 식: " + impl_->text);
  return impl_->flatTest(record);
}

void Expr::key(const char* record, std::string& out) const {
  switch (kind()) {
    case Value::Kind::String: {
      // The text cut or filled with blanks to the key's width.
      const std::size_t w = static_cast<std::size_t>(width());
      if (!impl_->keyPieces.empty()) {
        // Fields side by side: their bytes copied into place, the key's room taken once.
        out.resize(w);
        std::size_t at = 0;
        for (const auto& [offset, len] : impl_->keyPieces) {
          const std::size_t n = std::min(static_cast<std::size_t>(len), w - at);
          std::memcpy(out.data() + at, record + offset, n);
          at += n;
        }
        if (at < w) std::memset(out.data() + at, ' ', w - at);
        break;
      }
      out.clear();
      impl_->appendStr(impl_->root, record, out);
      out.resize(w, ' ');
      break;
    }
    case Value::Kind::Number:
      out = numberKey(impl_->num(impl_->root, record));
      break;
    case Value::Kind::Bool:
      out.assign(impl_->boolean(impl_->root, record) ? "T" : "F");
      break;
  }
}

std::string Expr::key(const char* record) const {
  std::string out;
  key(record, out);
  return out;
}

namespace {

// Of n records `stride` bytes apart, the index of the first that `passes` (n when none). With `ahead`, the
// bytes [lead, tail] of each record are fetched that many records early: the rows of a wide table lie
// further apart than the hardware looks, and only the lines the filter reads are fetched, since a scan is
// bound by memory. Pieces side by side need none: the hardware fetches them ahead by itself.
template <class Passes>
std::uint32_t firstOf(const char* first, std::size_t stride, std::uint32_t n, std::uint32_t ahead, std::size_t lead,
                      std::size_t tail, Passes passes) {
  const char* rec = first;
  std::uint32_t i = 0;
  if (ahead != 0)
    for (; i + ahead < n; ++i, rec += stride) {
      const char* next = rec + ahead * stride;
      const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(next + tail);
      for (std::uintptr_t at = reinterpret_cast<std::uintptr_t>(next + lead) & ~std::uintptr_t(63); at <= last; at += 64)
        __builtin_prefetch(reinterpret_cast<const char*>(at));
      if (passes(rec)) return i;
    }
  for (; i < n; ++i, rec += stride)
    if (passes(rec)) return i;
  return n;
}

}  // namespace

std::uint32_t Expr::firstPassing(const char* first, std::size_t stride, std::uint32_t n, std::ptrdiff_t shift) const {
  if (impl_->nodes[static_cast<std::size_t>(impl_->root)].type != Type::Bool)
    throw Error("조건식의 결과가 참/거짓이 아닙니다. 식: " + impl_->text);
  constexpr std::uint32_t kAhead = 16;
  const auto [from, to] = impl_->fieldBytes;
  const std::size_t lead = static_cast<std::size_t>(from < to ? from : 0);
  const std::size_t tail = static_cast<std::size_t>(from < to ? to - 1 : 0);
  const std::uint32_t ahead = shift != 0 ? 0 : kAhead;
  if (const NeedleSearch* search = impl_->soleSearch) {
    const Impl::FlatAtom& a = impl_->flat.front();
    const std::ptrdiff_t at = a.offset - shift;
    const std::size_t width = static_cast<std::size_t>(a.width);
    return firstOf(first, stride, n, ahead, lead, tail,
                   [search, at, width](const char* rec) { return search->inField(rec + at, width); });
  }
  const Impl& impl = *impl_;
  return firstOf(first, stride, n, ahead, lead, tail,
                 [&impl, shift](const char* rec) { return impl.flatTest(rec, shift); });
}

std::vector<std::pair<int, int>> Expr::fieldPieces() const {
  std::vector<std::pair<int, int>> pieces;
  bool plain = true;
  auto walk = [&](auto&& self, int i) -> void {
    const Node& n = impl_->nodes[static_cast<std::size_t>(i)];
    if (n.op == Op::FieldStr) pieces.emplace_back(n.offset, n.len);
    else if (n.op == Op::Concat) { self(self, n.a); self(self, n.b); }
    else plain = false;
  };
  walk(walk, impl_->root);
  if (!plain) pieces.clear();
  return pieces;
}

const std::string& Expr::text() const { return impl_->text; }

std::pair<int, int> Expr::bytesRead() const { return impl_->fieldBytes; }

bool Expr::testsInPlace() const {
  if (impl_->flat.empty()) return false;
  return std::all_of(impl_->flat.begin(), impl_->flat.end(),
                     [](const Impl::FlatAtom& a) { return a.kind != Impl::FlatAtom::Kind::Tree; });
}

std::string numberKey(double v) {
  if (v == 0) v = 0.0;  // -0 and +0 are one key
  std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  bits = (bits & 0x8000000000000000ULL) ? ~bits : bits | 0x8000000000000000ULL;
  std::string out(8, '\0');
  for (int k = 0; k < 8; ++k) out[static_cast<std::size_t>(k)] = static_cast<char>(bits >> (56 - 8 * k));
  return out;
}

std::string quote(std::string_view text) {
  for (auto [open, close] : {std::pair{'"', '"'}, {'\'', '\''}, {'[', ']'}}) {
    if (text.find(close) == std::string_view::npos) return open + std::string(text) + close;
  }
  // Every delimiter occurs: runs without a double quote go between double quotes, runs of double quotes
  // between single quotes, and the pieces are joined with "+".
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    bool dq = text[i] == '"';
    std::size_t j = i;
    while (j < text.size() && (text[j] == '"') == dq) ++j;
    if (!out.empty()) out += '+';
    char d = dq ? '\'' : '"';
    out += d;
    out.append(text.substr(i, j - i));
    out += d;
    i = j;
  }
  return out;
}

}  // namespace xb
