// Numbers and amounts as texts: see textnumber.h.
#include "base/textnumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/textwidth.h"
#include "base/textutil.h"

namespace {

using textutil::isDigit;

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

std::string IntToStrPad(std::int64_t n, int width, char fill) { return PadLeft(std::to_string(n), width, fill); }

std::string FloatToStrPad(double x, int width, char fill) { return PadLeft(floatText(x), width, fill); }

bool IsAllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), isDigit); }

std::int64_t MaxInt2(std::int64_t a, std::int64_t b) { return std::max(a, b); }

std::string DigitsOnly(std::string_view text, bool keepSign) {
  std::string digits;
  for (char c : text)
    if (isDigit(c)) digits += c;
  if (digits.empty()) digits = "0";
  if (keepSign && TrimBlanks(text).starts_with('-')) digits.insert(0, "-");
  return digits;
}

std::int64_t StrToIntSafe(std::string_view text) {
  if (IsBlank(text)) return 0;
  const std::string trimmed = TrimBlanks(text);
  std::string_view t = trimmed;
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
  const std::string trimmed = TrimBlanks(s);
  std::string_view t = trimmed;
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
  if (TrimBlanks(value).starts_with('-')) out.insert(0, "-");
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
      TextChar u = TextCharAt(value, v);
      if (u.width == 2 && !(k + 1 < mask.size() && mask[k + 1] == '9')) {
        out += ' ';
        secondHalf = true;
      } else {
        out += value.substr(v, u.bytes);
        if (u.width == 2) ++k;
      }
      v += u.bytes;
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
  const std::string trimmed = TrimBlanks(code);
  std::string_view t = trimmed;
  if (t.empty()) return "1";
  std::size_t k = t.size();
  while (k > 0 && isDigit(t[k - 1])) --k;
  if (k == t.size()) {
    // A code without blanks around it keeps its width: its first byte gives way to the "1", and a
    // double-byte first character leaves a blank for its other byte rather than half of itself.
    if (code.size() == t.size()) {
      TextChar first = TextCharAt(t, 0);
      return Spaces(first.width - 1) + std::string(t.substr(first.bytes)) + "1";
    }
    return std::string(t) + "1";
  }
  return std::string(t.substr(0, k)) + incrementDigits(std::string(t.substr(k)));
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
