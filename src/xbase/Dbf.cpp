// Reading and writing the dBase III+ header and field values: see Dbf.h. Every check of a damaged header
// raises xb::Error with a Korean message naming the file, so a bad table never crashes the reader.
#include "xbase/Dbf.h"

#include "codec/codec.h"
#include "xbase/Bytes.h"
#include "xbase/Error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace xb {
namespace {

// Translates between the raw bytes of a table and the header and field values the engine works
// with. parseHeader checks each length before it touches the bytes that length covers, and gives
// each field its offset in the record. layoutFields sets the offsets for a new table, under
// stricter limits, before buildHeader writes the header out. The value readers and writers then
// use those offsets and widths without checking the buffer, so a FieldDef must come from one of
// these two and the record must be full length. No state is kept between calls.
[[noreturn]] void damaged(const std::string& fileName, const std::string& what) {
  throw Error("테이블 파일 '" + fileName + "'이(가) 손상되었습니다: " + what);
}

bool knownType(char t) {
  return t == 'C' || t == 'N' || t == 'D' || t == 'L' || t == 'M' || t == 'F' || t == 'I';
}

// Blanks and NULs both count as padding at the end; trimBoth strips only blanks at the front.
std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}
std::string_view trimBoth(std::string_view s) {
  s = trimRight(s);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// The text must not be longer than the field, or the subtraction would go below zero; callers
// check or know the length first.
void putRight(char* rec, const FieldDef& f, std::string_view text) {
  std::memset(rec + f.offset, ' ', f.width);
  std::memcpy(rec + f.offset + (f.width - text.size()), text.data(), text.size());
}

[[noreturn]] void tooWide(const FieldDef& f, std::string_view text, const std::string& fileName) {
  throw Error("값 " + std::string(text) + "이(가) 테이블 '" + fileName + "'의 필드 " + f.name + "(" +
              std::to_string(f.width) + "자리)에 들어가지 않습니다.");
}

// A foreign or damaged file may describe fields the value code cannot hold (a date 3 bytes wide would take
// 8 and overwrite the next field): such a table is refused at open, naming the field.
void checkReadable(const FieldDef& f, const std::string& fileName) {
  auto refuse = [&](const std::string& why) {
    damaged(fileName, "필드 " + f.name + "(" + std::string(1, f.type) + ", 길이 " + std::to_string(f.width) +
                          (f.type == 'N' || f.type == 'F' ? ", 소수 " + std::to_string(f.decimals) : std::string()) +
                          ")은(는) 읽을 수 없는 형태입니다: " + why);
  };
  switch (f.type) {
    case 'D':
      if (f.width != 8) refuse("날짜 필드의 길이는 8이어야 합니다.");
      break;
    case 'I':
      if (f.width != 4) refuse("정수 필드의 길이는 4여야 합니다.");
      break;
    case 'M':
      if (f.width != 4 && f.width < 10) refuse("메모 필드의 길이는 4 또는 10 이상이어야 합니다.");
      break;
    case 'N':
    case 'F':
      // Looser than layoutFields: a foreign field of width 5 may have 4 decimals here, while a new
      // one may have 3.
      if (f.decimals > 0 && f.decimals >= f.width) refuse("소수 자리가 필드 길이보다 작아야 합니다.");
      break;
    default:
      break;
  }
}

}  // namespace

std::uint32_t headerLengthOf(std::string_view prefix) {
  return prefix.size() < kDbfPrefix ? 0 : le16(prefix.data() + 8);
}

DbfHeader parseHeader(std::string_view bytes, const std::string& fileName) {
  if (bytes.size() < kDbfPrefix) damaged(fileName, "머리부가 잘렸습니다.");
  DbfHeader h;
  const char* p = bytes.data();
  h.version = static_cast<std::uint8_t>(p[0]);
  h.year = 1900 + static_cast<unsigned char>(p[1]);
  h.month = static_cast<unsigned char>(p[2]);
  h.day = static_cast<unsigned char>(p[3]);
  h.recordCount = le32(p + 4);
  h.headerLength = le16(p + 8);
  h.recordLength = le16(p + 10);
  h.encrypted = p[15] != 0;
  // The least possible header is the prefix and the terminator byte, 33 bytes.
  if (h.headerLength < kDbfPrefix + 1) damaged(fileName, "머리부 길이가 잘못되었습니다.");
  // From here on, a position below headerLength lies inside the given bytes; the loop below relies
  // on it.
  if (bytes.size() < h.headerLength) damaged(fileName, "머리부가 잘렸습니다.");
  if (h.recordLength < 2) damaged(fileName, "레코드 길이가 잘못되었습니다.");

  std::size_t pos = kDbfPrefix;
  // Byte 0 of a record is the deleted flag, so the first field starts at 1.
  std::uint32_t offset = 1;
  for (;;) {
    // Must come before p[pos] is read: a header without a terminator would otherwise be walked
    // past its end.
    if (pos >= h.headerLength) damaged(fileName, "필드 정의가 머리부를 넘어갑니다.");
    if (p[pos] == 0x0D) break;
    if (pos + 32 > h.headerLength) damaged(fileName, "필드 정의가 머리부를 넘어갑니다.");
    const char* d = p + pos;
    FieldDef f;
    std::size_t nameLen = 0;
    while (nameLen < 11 && d[nameLen] != '\0') ++nameLen;
    // The name slot has 11 bytes, but at most 10 are kept, even when no NUL ends the name.
    f.name.assign(d, std::min<std::size_t>(nameLen, 10));
    for (char& c : f.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(d[11])));
    f.width = static_cast<unsigned char>(d[16]);
    f.decimals = static_cast<unsigned char>(d[17]);
    if (f.type == 'C') {  // wide character fields keep the high byte of the width in the decimals
      // A width byte of 44 and a decimals byte of 1 give 44 + 256 = 300; buildHeader splits the
      // width the same way.
      f.width += f.decimals * 256;
      f.decimals = 0;
    }
    if (f.name.empty()) damaged(fileName, "이름 없는 필드가 있습니다.");
    if (!knownType(f.type)) damaged(fileName, "필드 " + f.name + "의 형식 '" + std::string(1, f.type) + "'을(를) 알 수 없습니다.");
    if (f.width <= 0) damaged(fileName, "필드 " + f.name + "의 길이가 0입니다.");
    checkReadable(f, fileName);
    f.offset = static_cast<int>(offset);
    offset += static_cast<std::uint32_t>(f.width);
    h.fields.push_back(std::move(f));
    pos += 32;
  }
  if (h.fields.empty()) damaged(fileName, "필드가 없습니다.");
  // Values are later read at these offsets, so the sum must match: a C field of 10 and an N field
  // of 5 need a record of 1 + 10 + 5 = 16 bytes.
  if (offset != h.recordLength)
    damaged(fileName, "레코드 길이(" + std::to_string(h.recordLength) + ")가 필드 길이의 합(" +
                          std::to_string(offset) + ")과 다릅니다.");
  // Skips the terminator itself; pos is below headerLength here, so the length cannot go below
  // zero.
  h.extra.assign(p + pos + 1, h.headerLength - pos - 1);
  return h;
}

std::uint32_t layoutFields(FieldList& fields) {
  if (fields.empty()) throw Error("필드가 없는 테이블은 만들 수 없습니다.");
  std::uint32_t offset = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    FieldDef& f = fields[i];
    // Done before the duplicate check, so that "name" and "NAME" collide.
    for (char& c : f.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto bad = [&](const std::string& why) { throw Error("필드 " + f.name + ": " + why); };
    if (f.name.empty() || f.name.size() > 10) bad("필드 이름은 1자에서 10자까지입니다.");
    for (char c : f.name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) bad("필드 이름에 쓸 수 없는 글자가 있습니다.");
    for (std::size_t j = 0; j < i; ++j)
      if (fields[j].name == f.name) bad("같은 이름의 필드가 두 번 있습니다.");
    switch (f.type) {
      case 'C':
        if (f.width < 1 || f.width > 254) bad("문자 필드의 길이는 1에서 254까지입니다.");
        f.decimals = 0;
        break;
      case 'N':
        if (f.width < 1 || f.width > 20) bad("숫자 필드의 길이는 1에서 20까지입니다.");
        // The point and one digit before it take two places: width 5 allows 3 decimals, as in
        // 9.999.
        if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.width - 2)) bad("소수 자리가 잘못되었습니다.");
        break;
      case 'D': f.width = 8; f.decimals = 0; break;
      case 'L': f.width = 1; f.decimals = 0; break;
      case 'M': f.width = 10; f.decimals = 0; break;
      default: bad("만들 수 없는 필드 형식 '" + std::string(1, f.type) + "'입니다.");
    }
    f.offset = static_cast<int>(offset);
    offset += static_cast<std::uint32_t>(f.width);
  }
  // The header stores the record length in 16 bits.
  if (offset > 65535) throw Error("레코드가 너무 깁니다.");
  return offset;
}

std::string buildPrefix(const DbfHeader& h) {
  std::string out(kDbfPrefix, '\0');
  char* p = out.data();
  p[0] = static_cast<char>(h.version);
  // One byte counted from 1900, which parseHeader adds back: 2024 is stored as 124. Years outside
  // 1900 to 2155 are clamped.
  p[1] = static_cast<char>(std::clamp(h.year - 1900, 0, 255));
  p[2] = static_cast<char>(h.month);
  p[3] = static_cast<char>(h.day);
  putLe32(p + 4, h.recordCount);
  putLe16(p + 8, h.headerLength);
  putLe16(p + 10, h.recordLength);
  p[15] = h.encrypted ? 1 : 0;
  return out;
}

std::string buildHeader(const DbfHeader& h) {
  std::string out = buildPrefix(h);
  for (const FieldDef& f : h.fields) {
    char d[32] = {};
    std::memcpy(d, f.name.data(), std::min<std::size_t>(f.name.size(), 10));
    d[11] = f.type;
    d[16] = static_cast<char>(f.width & 0xFF);
    d[17] = static_cast<char>(f.type == 'C' ? (f.width >> 8) : f.decimals);
    out.append(d, 32);
  }
  out.push_back(0x0D);
  out += h.extra;
  return out;
}

std::size_t cp949CutLength(std::string_view s, std::size_t width) {
  if (s.size() <= width) return s.size();  // nothing is cut: every text written to a field of room
  std::size_t i = 0;
  while (i < s.size()) {
    // Steps by whole characters: for two double-byte characters and width 3, the second would end
    // at 4, so the result is 2. A lead byte with nothing after it counts as one byte.
    std::size_t n = codec::isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    if (i + n > width) break;
    i += n;
  }
  return i;
}

std::string storableCp949(std::string_view utf8) {
  try {
    return codec::toCp949(utf8);
  } catch (const codec::EncodingError& e) {
    throw Error(e.what());
  }
}

std::string readText(const char* rec, const FieldDef& f) {
  std::string_view raw = trimRight(std::string_view(rec + f.offset, f.width));
  if (codec::isAscii(raw)) return std::string(raw);
  // A half character cut off at the end reads as nothing, so the blanks before it are trailing blanks too.
  std::string text = codec::toUtf8Storable(raw);
  text.erase(trimRight(text).size());
  return text;
}

void writeBytes(char* rec, const FieldDef& f, std::string_view cp949) {
  std::size_t n = cp949CutLength(cp949, static_cast<std::size_t>(f.width));
  std::memcpy(rec + f.offset, cp949.data(), n);
  std::memset(rec + f.offset + n, ' ', f.width - n);
}

void writeText(char* rec, const FieldDef& f, std::string_view utf8) {
  // ASCII bytes are the same in CP949, so such text needs no conversion and cannot fail it.
  if (codec::isAscii(utf8)) return writeBytes(rec, f, utf8);
  writeBytes(rec, f, storableCp949(utf8));
}

double readDouble(const char* rec, const FieldDef& f) {
  if (f.type == 'I') return static_cast<double>(static_cast<std::int32_t>(le32(rec + f.offset)));
  // Copied because strtod needs a terminated string. It stops at the first character it cannot
  // use, so "12x" reads as 12; text with no number, or a result that is not finite, reads as 0.
  std::string s(trimBoth(std::string_view(rec + f.offset, f.width)));
  if (s.empty()) return 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() || !std::isfinite(v) ? 0 : v;
}

std::int64_t readInt(const char* rec, const FieldDef& f) {
  if (f.type == 'I') return static_cast<std::int32_t>(le32(rec + f.offset));
  std::string_view s = trimBoth(std::string_view(rec + f.offset, f.width));
  bool neg = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  // The magnitude may reach 2^63 for the most negative number, which writeInt stores in a 20-byte field.
  const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (neg ? 1 : 0);
  std::uint64_t v = 0;
  std::size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(s[i] - '0');
    // Tests before multiplying whether v * 10 + digit would pass the limit; such a field reads as
    // 0 instead of wrapping.
    if (v > (limit - digit) / 10) return 0;
    v = v * 10 + digit;
  }
  // Only the first decimal decides: 2.5 gives 3, -2.5 gives -3 and 2.49 gives 2. A value already
  // at the limit is not raised, so it cannot overflow.
  if (i < s.size() && s[i] == '.' && i + 1 < s.size() && s[i + 1] >= '5' && s[i + 1] <= '9' && v < limit) ++v;
  // Negated while still unsigned, because 2^63 has no positive int64 form.
  return neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
}

void writeInt(char* rec, const FieldDef& f, std::int64_t v, const std::string& fileName) {
  if (f.type != 'N' && f.type != 'F') throw Error("필드 " + f.name + "은(는) 숫자 필드가 아닙니다.");
  // Whole numbers with decimals: digits, point, zeros; built as text so no digit is lost to a double,
  // and in a string because a foreign table's field may carry any number of decimals.
  std::string text = std::to_string(v);
  // With 2 decimals, 15 becomes "15.00" and needs a width of at least 5.
  if (f.decimals > 0) text += "." + std::string(static_cast<std::size_t>(f.decimals), '0');
  if (text.size() > static_cast<std::size_t>(f.width)) tooWide(f, text, fileName);
  putRight(rec, f, text);
}

void writeDecimal(char* rec, const FieldDef& f, std::string_view text, const std::string& fileName) {
  if (f.type != 'N' && f.type != 'F') throw Error("필드 " + f.name + "은(는) 숫자 필드가 아닙니다.");
  std::string_view t = trimBoth(text);
  if (t.empty()) {
    std::memset(rec + f.offset, ' ', f.width);
    return;
  }
  bool neg = false;
  std::string_view s = t;
  if (s.front() == '-' || s.front() == '+') {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  std::string intPart, frac;
  bool point = false;
  for (char c : s) {
    // A second point fails this test and falls through to the error.
    if (c == '.' && !point) point = true;
    else if (c >= '0' && c <= '9') (point ? frac : intPart) += c;
    else throw Error("'" + std::string(text) + "'은(는) 숫자가 아닙니다.");
  }
  if (intPart.empty() && frac.empty()) throw Error("'" + std::string(text) + "'은(는) 숫자가 아닙니다.");
  // Round the fraction to the field's decimals, half away from zero, carrying into the whole part.
  std::string digits = intPart + frac;
  // The digits are handled as one run without the point: 12.345 with 2 decimals is 12345, of which
  // the first 4 are kept.
  std::size_t keep = intPart.size() + static_cast<std::size_t>(f.decimals);
  // Must be looked up before resize drops the digit. The resize also pads a short fraction: 7.5
  // with 2 decimals becomes 750.
  bool roundUp = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep, '0');
  if (roundUp) {
    // Trailing nines turn to zeros and the carry moves left. For 99.995 with 2 decimals, 9999
    // becomes 0000 and gains a leading 1; 10000 then splits into 100.00. The run may have grown by
    // a digit, so wholeLen is computed only afterwards.
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
    else ++digits[i - 1];
  }
  std::size_t wholeLen = digits.size() - static_cast<std::size_t>(f.decimals);
  std::string whole = digits.substr(0, wholeLen);
  // Drops leading zeros but keeps the last one: 007 becomes 7 and 000 becomes 0. For ".5" with 2
  // decimals the whole part is empty, and the next line makes it 0.50.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.empty() ? 0 : whole.size() - 1));
  if (whole.empty()) whole = "0";
  std::string out = whole;
  if (f.decimals > 0) out += "." + digits.substr(wholeLen);
  // A value that rounds to zero loses its sign: -0.004 with 2 decimals is stored as 0.00.
  bool zero = out.find_first_not_of("0.") == std::string::npos;
  if (neg && !zero) out.insert(out.begin(), '-');
  if (out.size() > static_cast<std::size_t>(f.width)) tooWide(f, t, fileName);
  putRight(rec, f, out);
}

std::string readDate(const char* rec, const FieldDef& f) {
  std::string_view s = trimBoth(std::string_view(rec + f.offset, f.width));
  return std::string(s);
}

void writeDate(char* rec, const FieldDef& f, std::string_view d, const std::string& fileName) {
  if (d.empty()) {
    std::memset(rec + f.offset, ' ', f.width);
    return;
  }
  // Length and digits are checked first, so the stoi calls below cannot fail.
  bool ok = d.size() == 8 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (ok) {
    int y = std::stoi(std::string(d.substr(0, 4))), m = std::stoi(std::string(d.substr(4, 2))),
        dd = std::stoi(std::string(d.substr(6, 2)));
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month test comes first because it guards the array index. 20240229 passes and 20230229
    // does not.
    ok = m >= 1 && m <= 12 && dd >= 1 && dd <= days[m - 1] + (m == 2 && leap ? 1 : 0);
  }
  if (!ok) throw Error("'" + std::string(d) + "'은(는) 날짜(YYYYMMDD)가 아닙니다: 테이블 '" + fileName + "', 필드 " + f.name);
  // Exactly fills the field: checkReadable and layoutFields both hold date fields to a width of 8.
  std::memcpy(rec + f.offset, d.data(), 8);
}

bool readBool(const char* rec, const FieldDef& f) {
  char c = rec[f.offset];
  // Every other byte, a blank included, reads as false.
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

void writeBool(char* rec, const FieldDef& f, bool v) { rec[f.offset] = v ? 'T' : 'F'; }

std::uint32_t readMemoRef(const char* rec, const FieldDef& f, const std::string& fileName) {
  // A 4-byte reference is binary; a wider one is decimal text, where a blank field skips the loop
  // and gives 0.
  if (f.width == 4) return le32(rec + f.offset);
  std::string_view s = trimBoth(std::string_view(rec + f.offset, f.width));
  std::uint64_t v = 0;
  for (char c : s) {
    // The bound, 429496729, is tested before multiplying. It still lets through values up to
    // 4294967299, which the check after the loop refuses.
    if (c < '0' || c > '9' || v > 0xFFFFFFFFull / 10) damaged(fileName, "메모 필드 " + f.name + "의 값이 잘못되었습니다.");
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFull) damaged(fileName, "메모 필드 " + f.name + "의 값이 잘못되었습니다.");
  return static_cast<std::uint32_t>(v);
}

void writeMemoRef(char* rec, const FieldDef& f, std::uint32_t block) {
  if (f.width == 4) {
    putLe32(rec + f.offset, block);
    return;
  }
  if (block == 0) {
    std::memset(rec + f.offset, ' ', f.width);
    return;
  }
  // A 32-bit number has at most 10 digits and a text memo field at least 10 places, so it fits
  // without a check.
  putRight(rec, f, std::to_string(block));
}

void blankRecord(char* rec, std::uint32_t recordLength) {
  // The blank is also kLiveMark, so one fill sets the deleted flag and the fields.
  std::memset(rec, ' ', recordLength);
}

}  // namespace xb
