// The shared text and number routines. Texts are walked one character at a time (a UTF-8 sequence or a
// stray byte) with that character's CP949 width, so a cut can only fall between characters.
#include "base/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// One character of a UTF-8 text: where its bytes are and how wide it is in CP949.
struct Unit {
  std::size_t len;
  int width;
};

// Length of the well-formed UTF-8 sequence starting at s[i]; 0 when none starts there.
std::size_t utf8Length(std::string_view s, std::size_t i, char32_t& cp) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  std::size_t n;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// The character at s[i]. Every non-ASCII character is two bytes in CP949, or counts two when it has no
// CP949 form.
Unit unitAt(std::string_view s, std::size_t i) {
  if (static_cast<unsigned char>(s[i]) < 0x80) return {1, 1};
  char32_t cp = 0;
  std::size_t n = utf8Length(s, i, cp);
  if (n == 0) return {1, 2};
  return {n, 2};
}

bool isCrLf(std::string_view s, std::size_t i) { return s[i] == '\r' || s[i] == '\n'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char fillChar(char fill) {
  return fill == '\0' || static_cast<unsigned char>(fill) >= 0x80 ? ' ' : fill;
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}
std::string_view trimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
std::string_view trim(std::string_view s) { return trimRight(trimLeft(s)); }

// The columns [from, from + count) of the text (0-based CP949 columns). A character that lies partly
// inside is replaced by blanks for the part inside. Stops at the text's end without padding.
std::string slice(std::string_view s, long from, long count) {
  std::string out;
  if (count <= 0) return out;
  long to = from + count;
  long col = 0;
  for (std::size_t i = 0; i < s.size() && col < to;) {
    Unit u = unitAt(s, i);
    long end = col + u.width;
    if (col >= from && end <= to)
      out.append(s.substr(i, u.len));
    else if (end > from && col < to)
      out.append(static_cast<std::size_t>(std::min(end, to) - std::max(col, from)), ' ');
    col = end;
    i += u.len;
  }
  return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(x) == lower(y);
         });
}

// Decimal text of a double as Delphi-era programs show it: at most 15 significant digits, no trailing
// zeros, exponent form ("1E15", "1.5E-6") outside 0.00001 .. 1E15. Independent of the C locale.
std::string floatText(double x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  if (x == 0) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  std::string s(buf, res.ptr);
  bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  std::size_t e = s.find('e');
  int exp = 0;
  std::string_view expText(s.data() + e + 1, s.size() - e - 1);
  if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp);
  std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exp >= 15 || exp < -5) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exp);
  } else if (exp >= 0) {
    std::size_t intDigits = static_cast<std::size_t>(exp) + 1;
    if (digits.size() <= intDigits)
      out += digits + std::string(intDigits - digits.size(), '0');
    else
      out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
  } else {
    out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
  }
  return out;
}

// Adds one to a run of decimal digits as text, so a run of any length counts on without overflow.
std::string incrementDigits(std::string run) {
  for (std::size_t k = run.size(); k-- > 0;) {
    if (run[k] != '9') {
      ++run[k];
      return run;
    }
    run[k] = '0';
  }
  return "1" + run;
}

}  // namespace

int TextWidth(std::string_view text) {
  long width = 0;
  for (std::size_t i = 0; i < text.size();) {
    Unit u = unitAt(text, i);
    width += u.width;
    i += u.len;
  }
  return static_cast<int>(std::min<long>(width, std::numeric_limits<int>::max()));
}

std::string CutText(std::string_view text, int width) { return slice(text, 0, width); }

std::string CenterText(std::string_view text, int width) {
  long p = (static_cast<long>(width) - TextWidth(text)) / 2;
  if (p <= 0) return std::string(text);
  return Spaces(static_cast<int>(p)) + std::string(text) + Spaces(static_cast<int>(p));
}

std::string PadRight(std::string_view text, int width, char fill) {
  width = std::max(width, 0);
  int w = TextWidth(text);
  if (w > width) return CutText(text, width);
  return std::string(text) + std::string(static_cast<std::size_t>(width - w), fillChar(fill));
}

std::string PadLeft(std::string_view text, int width, char fill) {
  width = std::max(width, 0);
  int w = TextWidth(text);
  if (w > width) return CutText(text, width);
  return std::string(static_cast<std::size_t>(width - w), fillChar(fill)) + std::string(text);
}

std::string IntToStrPad(std::int64_t n, int width, char fill) { return PadLeft(std::to_string(n), width, fill); }

std::string FloatToStrPad(double x, int width, char fill) { return PadLeft(floatText(x), width, fill); }

std::string Spaces(int n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }

std::string RepeatText(std::string_view text, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += text;
  return out;
}

bool IsBlank(std::string_view text) { return trim(text).empty() || text == kEmptyDateMask; }

bool IsAllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), isDigit); }

int StrLength(std::string_view text) { return TextWidth(text); }

std::int64_t MaxInt2(std::int64_t a, std::int64_t b) { return std::max(a, b); }

int CountFilled(std::span<const std::string> texts) {
  int n = 0;
  while (n < 99 && static_cast<std::size_t>(n) < texts.size() && !texts[n].empty()) ++n;
  return n;
}

std::string CopyPadded(std::string_view text, int from, int count) {
  long n = count == 0 ? TextWidth(text) : count;
  if (n <= 0) return {};
  long start = std::max(from, 1) - 1L;
  std::string out = slice(text, start, n);
  int w = TextWidth(out);
  return out + Spaces(static_cast<int>(n - w));
}

std::string ReplaceTextAll(std::string_view text, std::string_view oldText, std::string_view newText) {
  if (oldText.empty()) return std::string(text);
  // A match must end between characters, so a search text never takes half of a character.
  std::vector<bool> boundary(text.size() + 1, false);
  for (std::size_t i = 0; i < text.size(); i += unitAt(text, i).len) boundary[i] = true;
  boundary[text.size()] = true;

  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i + oldText.size();
    if (end <= text.size() && boundary[end] && equalsIgnoringAsciiCase(text.substr(i, oldText.size()), oldText)) {
      out += newText;
      i = end;
    } else {
      std::size_t len = unitAt(text, i).len;
      out += text.substr(i, len);
      i += len;
    }
  }
  return out;
}

std::string DigitsOnly(std::string_view text, bool keepSign) {
  std::string digits;
  for (char c : text)
    if (isDigit(c)) digits += c;
  if (digits.empty()) digits = "0";
  if (keepSign && trimLeft(text).starts_with('-')) digits.insert(0, "-");
  return digits;
}

std::int64_t StrToIntSafe(std::string_view text) {
  if (IsBlank(text)) return 0;
  std::string_view t = trim(text);
  t = t.substr(0, t.find('.'));
  std::string kept;
  for (std::size_t k = 0; k < t.size(); ++k)
    if (isDigit(t[k]) || (k == 0 && t[k] == '-')) kept += t[k];
  if (kept.empty() || kept == "-") return 0;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(kept.data(), kept.data() + kept.size(), value);
  if (ec != std::errc() || end != kept.data() + kept.size()) return 0;
  return value;
}

double StrToFloatSafe(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ',') s += c;
  std::string_view t = trim(s);
  if (t.starts_with('+')) t.remove_prefix(1);
  if (t.empty()) return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return 0;
  return value;
}

std::string FormatByMask(std::string_view value, std::string_view mask) {
  if (mask.find(",999") != std::string_view::npos) return FormatNumberMask(value, mask);
  return FormatPatternMask(value, mask);
}

std::string FormatNumberMask(std::string_view value, std::string_view mask) {
  std::string digits = DigitsOnly(value, false);
  // A value with more digits than the mask has places widens the mask on the left, continuing its
  // thousands grouping, so that no digit is ever lost.
  std::string m(mask);
  std::size_t places = static_cast<std::size_t>(std::count(m.begin(), m.end(), '9'));
  bool grouped = m.find(',') != std::string::npos;
  while (places < digits.size()) {
    std::size_t lead = 0;
    while (lead < m.size() && m[lead] == '9') ++lead;
    if (grouped && lead == 3) m.insert(0, ",");
    m.insert(0, "9");
    ++places;
  }

  std::string out;
  std::size_t left = digits.size();
  for (std::size_t k = m.size(); k-- > 0 && left > 0;) {
    char c = m[k];
    if (c == '9')
      out.insert(out.begin(), digits[--left]);
    else if (c == ',' || c == '.' || c == '-')
      out.insert(out.begin(), c);
  }
  if (trimLeft(value).starts_with('-')) out.insert(0, "-");
  int width = TextWidth(mask);
  int w = TextWidth(out);
  return w < width ? Spaces(width - w) + out : out;
}

std::string FormatPatternMask(std::string_view value, std::string_view mask) {
  // Each '9' takes one CP949 byte of the value, so a double-byte character fills two places in a row. One
  // that would be split by a separator or the mask's end is left out, a blank in each of its places.
  std::string out;
  std::size_t v = 0;
  bool secondHalf = false;  // the next '9' is the second place of a character left out
  for (std::size_t k = 0; k < mask.size() && (v < value.size() || secondHalf); ++k) {
    char c = mask[k];
    if (c == '9') {
      if (secondHalf) {
        out += ' ';
        secondHalf = false;
        continue;
      }
      Unit u = unitAt(value, v);
      if (u.width == 2 && !(k + 1 < mask.size() && mask[k + 1] == '9')) {
        out += ' ';
        secondHalf = true;
      } else {
        out += value.substr(v, u.len);
        if (u.width == 2) ++k;
      }
      v += u.len;
    } else if (c == '.') {
      out += '.';
      if (!secondHalf && value[v] == '.') ++v;
    } else if (c == '-' || c == ':') {
      out += c;
    }
  }
  return out;
}

std::string IncNumberText(std::string_view code) {
  std::string_view t = trim(code);
  if (t.empty()) return "1";
  std::size_t k = t.size();
  while (k > 0 && isDigit(t[k - 1])) --k;
  if (k == t.size()) {
    // A code without blanks around it keeps its width: its first byte gives way to the "1", and a
    // double-byte first character leaves a blank for its other byte rather than half of itself.
    if (code.size() == t.size()) {
      Unit first = unitAt(t, 0);
      return Spaces(first.width - 1) + std::string(t.substr(first.len)) + "1";
    }
    return std::string(t) + "1";
  }
  return std::string(t.substr(0, k)) + incrementDigits(std::string(t.substr(k)));
}

std::string FormatPhoneNo(std::string_view text) {
  std::string d = DigitsOnly(text, false);
  std::size_t len = d.size();
  // Digits a..b of d, 1-based; b past the end means "to the end".
  auto part = [&](std::size_t a, std::size_t b) { return d.substr(a - 1, std::min(b, len) - a + 1); };
  bool mobile = d.starts_with("01");
  bool seoul = d.starts_with("02");
  if (len <= 8) return std::string(text);
  if (len == 9 && mobile) return part(1, 3) + "-" + part(4, 6) + "-" + part(7, 9);
  if (seoul && len <= 9) return part(1, 2) + "  -" + part(3, 5) + "-" + part(6, 9);
  if (seoul) return part(1, 2) + "  -" + part(3, 6) + "-" + part(7, 10);
  if (mobile && len == 10) return part(1, 3) + "-" + part(4, 6) + "-" + part(7, 10);
  if (mobile) return part(1, 3) + "-" + part(4, 7) + "-" + part(8, 11);
  if (len <= 10) return part(1, 3) + " -" + part(4, 6) + "-" + part(7, len);
  if (len == 11) return part(1, 3) + " -" + part(4, 7) + "-" + part(8, len);
  return part(1, 4) + " -" + part(5, 8) + "-" + part(9, len);
}

bool IsValidBizNo(std::string_view text) {
  if (text == "000-00-00000") return true;
  std::string s;
  for (char c : text)
    if (c != '-') s += c;
  std::string_view t = trim(s);
  if (t.empty()) return true;
  // One value per CP949 byte: a double-byte character is two non-digits.
  std::vector<int> d;
  for (std::size_t i = 0; i < t.size() && d.size() <= 10;) {
    Unit u = unitAt(t, i);
    for (int k = 0; k < u.width; ++k) d.push_back(u.width == 1 && isDigit(t[i]) ? t[i] - '0' : 0);
    i += u.len;
  }
  if (d.size() != 10) return false;
  int sum = d[0] * 1 + d[1] * 3 + d[2] * 7 + d[3] * 1 + d[4] * 3 + d[5] * 7 + d[6] * 1 + d[7] * 3 + d[8] * 5 +
            (d[8] * 5) / 10;
  int check = sum % 10;
  if (check > 0) check = 10 - check;
  return check == d[9];
}

std::string NumberToKorean(std::int64_t n) {
  if (n == 0) return "영";
  static constexpr const char* kDigit[] = {"", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
  // Position words by position from the right (1 = units); 만, 억, 조 and 경 start a group of four.
  static constexpr const char* kPlace[] = {"",   "",   "십", "백", "천", "만", "십", "백", "천", "억",
                                           "십", "백", "천", "조", "십", "백", "천", "경", "십", "백"};
  // The magnitude as unsigned, so that the most negative amount has one too.
  std::uint64_t v = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::string digits = std::to_string(v);
  std::size_t count = digits.size();
  auto digitAt = [&](std::size_t pos) { return pos <= count ? digits[count - pos] - '0' : 0; };

  std::string out;
  for (std::size_t pos = 1; pos <= count; ++pos) {
    int d = digitAt(pos);
    std::string piece;
    bool groupStart = pos >= 5 && (pos - 1) % 4 == 0;
    if (d == 0) {
      // An empty group word still has to be written when a higher place of its group is not empty.
      if (groupStart && (digitAt(pos + 1) || digitAt(pos + 2) || digitAt(pos + 3))) piece = kPlace[pos];
    } else if (d == 1 && ((pos >= 2 && pos <= 4) || (pos >= 6 && pos <= 8))) {
      piece = kPlace[pos];
    } else {
      piece = std::string(kDigit[d]) + kPlace[pos];
    }
    out.insert(0, piece);
  }
  if (n < 0) out.insert(0, "-");
  return out;
}

std::int64_t VatOfGross(std::int64_t amount) {
  // Amount - round(Amount / 11 * 10 + 0.5) with halves to even always equals Amount / 11 rounded down
  // (the supply value is the ceiling of 10/11 of the amount); in integers it stays exact for any amount.
  std::int64_t q = amount / 11;
  if (amount % 11 != 0 && amount < 0) --q;
  return q;
}

void SplitTextAt(std::string_view text, int from, int width, std::string& head, std::string& rest) {
  head.clear();
  rest.clear();
  long start = std::max(from, 1) - 1L;
  long budget = width == 0 ? TextWidth(text) : std::max(width, 0);

  std::size_t i = 0;
  long col = 0;
  while (i < text.size() && col < start) {
    Unit u = unitAt(text, i);
    col += u.width;
    i += u.len;
  }
  // A character that begins before `from` cannot be shown; its part inside becomes blanks.
  if (col > start) {
    long inside = std::min(col - start, budget);
    head.append(static_cast<std::size_t>(inside), ' ');
    budget -= inside;
  }
  while (i < text.size()) {
    if (isCrLf(text, i)) {
      if (budget == 0) break;
      head += text[i++];
      continue;
    }
    Unit u = unitAt(text, i);
    if (u.width > budget) {
      head.append(static_cast<std::size_t>(budget), ' ');
      break;
    }
    head.append(text.substr(i, u.len));
    budget -= u.width;
    i += u.len;
  }
  if (i < text.size() && isCrLf(text, i)) ++i;
  rest.assign(text.substr(i));
}

std::string WrapText(std::string_view text, int width) {
  if (text.find("<br>") != std::string_view::npos || text.find("<BR>") != std::string_view::npos)
    return WrapBr(text, width);
  return WrapPlain(text, width);
}

std::string WrapPlain(std::string_view text, int width) {
  std::string out;
  if (width <= 0) return out;
  std::string_view r = text;
  while (!IsBlank(r)) {
    if (TextWidth(r) < width) {
      out += r;
      break;
    }
    std::size_t i = 0;
    int col = 0;
    while (i < r.size()) {
      Unit u = unitAt(r, i);
      if (col + u.width > width) break;
      col += u.width;
      i += u.len;
    }
    if (i == 0) {
      // A character wider than the whole line goes on a line of its own rather than being split.
      Unit u = unitAt(r, 0);
      i = u.len;
      col = u.width;
    }
    out.append(r.substr(0, i));
    out += Spaces(width - col);
    out += "\r\n";
    r.remove_prefix(i);
  }
  return out;
}

std::string WrapBr(std::string_view text, int width) {
  std::string t = ReplaceTextAll(text, "<br>", "<BR>");
  std::string out;
  std::string_view r = t;
  while (!IsBlank(r) && width > 0) {
    std::size_t br = r.find("<BR>");
    std::string line(r.substr(0, br));
    if (TextWidth(line) > width) {
      std::string head, rest;
      SplitTextAt(line, 1, width, head, rest);
      line = head;
    }
    if (br == std::string_view::npos) break;
    out += line + "\r\n";
    r.remove_prefix(br + 4);
  }
  out += r;
  return out;
}

std::string MemoToText(const std::vector<std::string>& lines, int width) {
  std::string out;
  if (width <= 0) {
    for (const std::string& line : lines) {
      std::string_view t = trim(line);
      if (t.empty()) continue;
      if (!out.empty()) out += ',';
      out += t;
    }
  } else {
    for (const std::string& line : lines) {
      if (line.empty()) continue;
      long w = TextWidth(line);
      long target = (w + width - 1) / width * width;
      out += line + Spaces(static_cast<int>(target - w)) + "\n";
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  return out;
}

std::string LinesToWrappedText(const std::vector<std::string>& lines, int width) {
  std::string joined;
  for (const std::string& line : lines) joined += trim(line);
  return WrapText(joined, width);
}

std::string GetMessageText(std::string_view controlText) {
  std::string out(trimRight(controlText));
  if (!out.empty() && out[0] == ' ') out[0] = '.';
  return out;
}
