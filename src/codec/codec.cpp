// CP949 conversion through glibc iconv. iconv descriptors are costly to open, so each thread keeps one
// per direction; ASCII text, the common case in keys and numbers, skips iconv altogether, and text of
// ASCII and CP949's pairs is converted through a table read from iconv once (see Cp949Table).
#include "codec/codec.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <vector>

namespace codec {
namespace {

class Converter {
public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("문자 변환표를 열 수 없습니다: ") + from + " -> " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; on a bad sequence stops and reports its offset in `failAt`.
  bool run(std::string_view in, std::string& out, std::size_t& failAt) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    out.resize(in.size() * 2 + 8);
    char* inp = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outp = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
      std::size_t r = iconv(cd_, &inp, &inLeft, &outp, &outLeft);
      if (r != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        std::size_t used = out.size() - outLeft;
        out.resize(out.size() * 2);
        outp = out.data() + used;
        outLeft = out.size() - used;
        continue;
      }
      // iconv may report a sequence it has already consumed, even the text's last one: the offset is at
      // most the text's length, and says only that the trouble lies at or before it.
      failAt = std::min(in.size() - inLeft, in.size());
      out.resize(out.size() - outLeft);
      return false;
    }
    out.resize(out.size() - outLeft);
    return true;
  }

private:
  iconv_t cd_;
};

Converter& toCp949Converter() {
  thread_local Converter c("CP949", "UTF-8");
  return c;
}
Converter& toUtf8Converter() {
  thread_local Converter c("UTF-8", "CP949");
  return c;
}

// A byte that may follow a lead byte in a CP949 pair.
constexpr bool isTrailByte(unsigned char b) {
  return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

// Length of the well-formed UTF-8 sequence starting at s[i]; 1 for a stray byte, which is also what an
// overlong form, an encoded surrogate or a cut-off sequence counts as, byte by byte.
std::size_t utf8SeqLen(std::string_view s, std::size_t i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  if (i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char c = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (c < lo || c > hi) : (c & 0xC0) != 0x80) return 1;
  }
  return n;
}

// glibc writes the Unicode tag characters (U+E0000..U+E007F, UTF-8 F3 A0 80 xx / F3 A0 81 xx) as nothing
// instead of refusing them, which would lose them silently; the offset of the first one, or npos.
std::size_t firstDroppedCharacter(std::string_view s) {
  for (std::size_t at = s.find("\xF3\xA0"); at != std::string_view::npos; at = s.find("\xF3\xA0", at + 1)) {
    if (at + 3 < s.size() && (s[at + 2] == '\x80' || s[at + 2] == '\x81') &&
        (static_cast<unsigned char>(s[at + 3]) & 0xC0) == 0x80)
      return at;
  }
  return std::string_view::npos;
}

// Every CP949 pair and its character, as iconv converts them, read once per process (some 24,000
// pairs, a few milliseconds). A field read or written went through iconv's two conversion steps per
// text, which cost more than the rest of reading a row of a report or writing a row of an append; a
// text of ASCII and pairs found here is converted by table, anything else goes through iconv as before,
// so the two give the same bytes (a test holds them to it for every pair and character).
class Cp949Table {
public:
  Cp949Table() : decode_(126 * 256, 0), encode_(0x10000, 0) {
    Converter toUtf8("UTF-8", "CP949");
    std::string out;
    std::size_t failAt = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
      for (unsigned trail = 0x41; trail <= 0xFE; ++trail) {
        if (!isTrailByte(static_cast<unsigned char>(trail))) continue;
        const char pair[2] = {char(lead), char(trail)};
        if (!toUtf8.run(std::string_view(pair, 2), out, failAt)) continue;
        // One character of two or three UTF-8 bytes: the only answers the table keeps.
        const auto b = [&](std::size_t i) { return static_cast<unsigned char>(out[i]); };
        std::uint32_t cp = 0;
        if (out.size() == 2 && b(0) >= 0xC2 && b(0) <= 0xDF && (b(1) & 0xC0) == 0x80)
          cp = (b(0) & 0x1Fu) << 6 | (b(1) & 0x3Fu);
        else if (out.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80)
          cp = (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
        if (cp < 0x80) continue;
        std::uint32_t packed = std::uint32_t(out.size()) << 24;
        for (std::size_t i = 0; i < out.size(); ++i) packed |= std::uint32_t(b(i)) << (8 * i);
        decode_[(lead - 0x81) * 256 + trail] = packed;
        // A character two pairs stand for is written by iconv, whichever pair it chooses.
        std::uint16_t& back = encode_[cp];
        back = back == 0 ? std::uint16_t(lead << 8 | trail) : kAmbiguous;
      }
  }

  // CP949 to UTF-8 by table; false where a byte or pair is not in it (the caller then uses iconv).
  bool decode(std::string_view in, std::string& out) const {
    out.clear();
    out.reserve(in.size() * 3 / 2 + 1);
    for (std::size_t i = 0; i < in.size();) {
      const auto c = static_cast<unsigned char>(in[i]);
      if (c < 0x80) {
        out.push_back(char(c));
        ++i;
        continue;
      }
      if (i + 1 >= in.size() || c < 0x81 || c > 0xFE) return false;
      const std::uint32_t packed = decode_[(c - 0x81) * 256 + static_cast<unsigned char>(in[i + 1])];
      if (packed == 0) return false;
      const char bytes[3] = {char(packed & 0xFF), char(packed >> 8 & 0xFF), char(packed >> 16 & 0xFF)};
      out.append(bytes, packed >> 24);
      i += 2;
    }
    return true;
  }

  // UTF-8 to CP949 by table into `out`, which has room for in.size() bytes (CP949 is never the longer: a
  // byte for a byte, a pair for two or three): the length written, or npos where a character is not in the
  // table (the caller then uses iconv).
  std::size_t encode(std::string_view in, char* out) const {
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t size = in.size();
    char* o = out;
    for (std::size_t i = 0; i < size;) {
      const unsigned char c = p[i];
      if (c < 0x80) {
        *o++ = char(c);
        ++i;
        continue;
      }
      // Three bytes led by E1..EF but ED (every Hangul syllable but the last few hundred) need only their
      // two continuation bytes checked: the general reading of a sequence is a call per character.
      const std::size_t n = c >= 0xE1 && c <= 0xEF && c != 0xED && i + 2 < size && (p[i + 1] & 0xC0) == 0x80 &&
                                    (p[i + 2] & 0xC0) == 0x80
                                ? 3
                                : utf8SeqLen(in, i);
      std::uint32_t cp = 0;
      if (n == 2)
        cp = (c & 0x1Fu) << 6 | (p[i + 1] & 0x3Fu);
      else if (n == 3)
        cp = (c & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
      else
        return std::string_view::npos;
      const std::uint16_t pair = encode_[cp];
      if (pair == 0 || pair == kAmbiguous) return std::string_view::npos;
      *o++ = char(pair >> 8);
      *o++ = char(pair & 0xFF);
      i += n;
    }
    return std::size_t(o - out);
  }

  // The same into a string; false where a character is not in the table.
  bool encode(std::string_view in, std::string& out) const {
    out.resize(in.size());
    const std::size_t n = encode(in, out.data());
    if (n == std::string_view::npos) return false;
    out.resize(n);
    return true;
  }

private:
  static constexpr std::uint16_t kAmbiguous = 0xFFFF;  // no pair has FF as its trail byte
  std::vector<std::uint32_t> decode_;  // by (lead - 0x81) * 256 + trail: UTF-8 bytes, length in the top byte
  std::vector<std::uint16_t> encode_;  // by character: lead << 8 | trail
};

const Cp949Table& cp949Table() {
  static const Cp949Table table;
  return table;
}

}  // namespace

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

bool tryToCp949(std::string_view utf8, std::string& out) {
  if (isAscii(utf8)) {
    out.assign(utf8);
    return true;
  }
  std::string tmp;
  if (cp949Table().encode(utf8, tmp)) {
    out.swap(tmp);
    return true;
  }
  if (firstDroppedCharacter(utf8) != std::string_view::npos) return false;
  std::size_t failAt = 0;
  if (!toCp949Converter().run(utf8, tmp, failAt)) return false;
  out.swap(tmp);
  return true;
}

std::string toCp949(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  std::string out;
  if (utf8.size() <= 256) {
    // A field's text converted on the stack: a result short enough for the string to hold in itself then
    // takes no allocation (every row written with a Korean text in it).
    char buf[256];
    const std::size_t n = cp949Table().encode(utf8, buf);
    if (n != std::string_view::npos) return std::string(buf, n);
  } else if (cp949Table().encode(utf8, out)) {
    return out;
  }
  std::size_t failAt = 0;
  if (firstDroppedCharacter(utf8) == std::string_view::npos && toCp949Converter().run(utf8, out, failAt)) return out;
  // The refused character is found one character at a time: iconv's offset may lie past it.
  std::string_view bad;
  for (std::size_t i = 0; i < utf8.size() && bad.empty(); i += utf8SeqLen(utf8, i)) {
    const std::string_view one = utf8.substr(i, utf8SeqLen(utf8, i));
    std::string ignored;
    if (!tryToCp949(one, ignored)) bad = one;
  }
  const bool validUtf8 = bad.size() > 1;
  if (validUtf8)
    throw EncodingError("'" + std::string(bad) + "' 문자는 저장할 수 없는 문자입니다. 다른 글자로 바꾸어 주십시오.");
  throw EncodingError("글자가 깨진 텍스트입니다 (잘못된 UTF-8 바이트). 다시 입력해 주십시오.");
}

namespace {

// Converts what converts; at each byte or pair that stands for no character, `replace(rest)` (rest
// beginning with it) says what stands in its place. A lead byte followed by a trail byte is one pair
// whether or not it has a character, so damage never shifts the reading of the bytes after it.
template <class Replace>
std::string decodeCp949(std::string_view cp949, Replace replace) {
  if (isAscii(cp949)) return std::string(cp949);
  std::string result;
  if (cp949Table().decode(cp949, result)) return result;
  std::size_t failAt = 0;
  Converter& converter = toUtf8Converter();
  if (converter.run(cp949, result, failAt)) return result;
  // Damaged text. iconv reports some pairs without a character before and others after consuming them,
  // so its failure offset cannot say which bytes were bad: the text is read one character at a time.
  result.clear();
  std::string part;
  for (std::size_t i = 0; i < cp949.size();) {
    const auto b = static_cast<unsigned char>(cp949[i]);
    if (b < 0x80) {
      std::size_t end = i + 1;
      while (end < cp949.size() && static_cast<unsigned char>(cp949[end]) < 0x80) ++end;
      result.append(cp949.substr(i, end - i));
      i = end;
      continue;
    }
    const bool pair = isLeadByte(b) && i + 1 < cp949.size() && isTrailByte(static_cast<unsigned char>(cp949[i + 1]));
    const std::size_t n = pair ? 2 : 1;
    if (pair && converter.run(cp949.substr(i, 2), part, failAt))
      result += part;
    else
      result += replace(cp949.substr(i));
    i += n;
  }
  return result;
}
}  // namespace

std::string toUtf8(std::string_view cp949) {
  return decodeCp949(cp949, [](std::string_view) { return std::string_view("\xEF\xBF\xBD"); });
}

std::string toUtf8Storable(std::string_view cp949) {
  // Half a character cut off at the end of a field is dropped; any other bad byte becomes '?'.
  return decodeCp949(cp949, [](std::string_view rest) {
    const bool cutHalf = rest.size() == 1 && isLeadByte(static_cast<unsigned char>(rest[0]));
    return std::string_view(cutHalf ? "" : "?");
  });
}

bool isCp949Text(std::string_view utf8) {
  std::string out;
  return tryToCp949(utf8, out);
}

std::string withCp949Form(std::string_view utf8) {
  if (isCp949Text(utf8)) return std::string(utf8);
  std::string out;
  std::string ignored;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = utf8SeqLen(utf8, i);
    const std::string_view one = utf8.substr(i, n);
    out += tryToCp949(one, ignored) ? one : std::string_view("?");
    i += n;
  }
  return out;
}

std::size_t cp949Width(std::string_view utf8) {
  if (isAscii(utf8)) return utf8.size();
  std::string whole;
  if (tryToCp949(utf8, whole)) return whole.size();
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = utf8SeqLen(utf8, i);
    if (n == 1 && static_cast<unsigned char>(utf8[i]) < 0x80) {
      width += 1;
    } else {
      std::string one;
      width += tryToCp949(utf8.substr(i, n), one) && !one.empty() ? one.size() : 2;
    }
    i += n;
  }
  return width;
}

}  // namespace codec
