// Telephone and business numbers: see textphone.h.
#include "base/textphone.h"

#include <algorithm>
#include <vector>

#include "base/textnumber.h"
#include "base/textwidth.h"

// The prefix and count of the digits left by DigitsOnly choose the grouping, and the tests below
// rely on their order. "02" is followed by two blanks and a three-digit area code by one, so the
// dash comes fifth in both.
std::string FormatPhoneNo(std::string_view text) {
  std::string d = DigitsOnly(text, false);
  std::size_t len = d.size();
  // Digits a..b of d, 1-based; b past the end means "to the end".
  auto part = [&](std::size_t a, std::size_t b) { return d.substr(a - 1, std::min(b, len) - a + 1); };
  bool mobile = d.starts_with("01");
  bool seoul = d.starts_with("02");
  if (len <= 8) return std::string(text);
  if (len == 9 && mobile) return part(1, 3) + "-" + part(4, 6) + "-" + part(7, 9);
  // Shorter numbers have already returned, so this takes exactly nine digits: "021234567" gives
  // "02  -123-4567".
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
  const std::string t = TrimBlanks(s);
  if (t.empty()) return true;
  // One value per CP949 byte: a double-byte character is two non-digits.
  std::vector<int> d;
  for (std::size_t i = 0; i < t.size() && d.size() <= 10;) {
    TextChar u = TextCharAt(t, i);
    for (int k = 0; k < u.width; ++k) d.push_back(u.width == 1 && t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : 0);
    i += u.bytes;
  }
  if (d.size() != 10) return false;
  // Weights 1 3 7 1 3 7 1 3 5, plus the tens digit of the ninth product. For 123-45-6789x the sum
  // is 165 + 4 = 169, so the last digit must be 10 - 9 = 1.
  int sum = d[0] * 1 + d[1] * 3 + d[2] * 7 + d[3] * 1 + d[4] * 3 + d[5] * 7 + d[6] * 1 + d[7] * 3 + d[8] * 5 +
            (d[8] * 5) / 10;
  int check = sum % 10;
  // A remainder of 0 stays 0, since 10 would match no digit.
  if (check > 0) check = 10 - check;
  return check == d[9];
}
