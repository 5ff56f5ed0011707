// The rules every box of a kind follows: see boxrules.h.
#include "base/boxrules.h"

#include <algorithm>


namespace boxrules {

// Decides what boxes accept and how they word a refusal, as pure functions on text without state.
// The checks for refused characters return the offending character, which the matching message
// function then quotes; an empty result means the text is acceptable. The telephone helpers work
// on bare digits, so layout characters are stripped first with Digits. Here "0.00" counts as zero,
// while an empty text or "0.10" does not.
bool holdsZeroAmount(std::string_view shown) {
  bool zero = false;
  for (char c : shown) {
    if (c == '0') zero = true;
    else if (c >= '1' && c <= '9') return false;
  }
  return zero;
}

namespace {
std::string TrimmedShown(std::string_view text) {
  std::string shown(text);
  const auto first = shown.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : shown.substr(first, shown.find_last_not_of(' ') - first + 1);
}
}  // namespace

std::string settingText(std::string_view setting) {
  // Only the comparison ignores surrounding blanks; other settings are returned with their blanks
  // intact.
  return TrimmedShown(setting) == "_" ? std::string() : std::string(setting);
}

std::string impossibleDateTimeMessage(std::string_view caption, std::string_view text, editformat::Calendar kind) {
  // Month is worded as a date; every other kind besides Date gets the wording for times.
  const bool date = kind == editformat::Calendar::Date || kind == editformat::Calendar::Month;
  return std::string(caption) + (date ? "의 날짜가" : "의 시간이") + " 올바르지 않습니다 (" + TrimmedShown(text) + ").\r\r" +
         (date ? "날짜를" : "시간을") + " 고친후 다시 저장하세요.";
}

std::string reversedPeriodMessage(std::string_view from, std::string_view to) {
  return "시작일자가 종료일자보다 늦습니다 (" + TrimmedShown(from) + " ~ " + TrimmedShown(to) +
         ").\r\r기간을 고친후 다시 실행하세요.";
}

std::string impossibleDateTimeEntryMessage(std::string_view text, editformat::Calendar kind) {
  const bool date = kind == editformat::Calendar::Date || kind == editformat::Calendar::Month;
  return std::string(date ? "입력한 날짜가" : "입력한 시간이") + " 올바르지 않습니다 (" + TrimmedShown(text) + ").\r\r" +
         (date ? "날짜를" : "시간을") + " 고쳐 입력하거나 Esc 키로 입력전 값으로 되돌리세요.";
}

namespace {

// The first character of `typed` (whole, in UTF-8) that `allowed` refuses; empty when there is none.
template <typename Allowed>
std::string FirstRefused(std::string_view typed, Allowed allowed) {
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (allowed(typed[i])) continue;
    // The whole UTF-8 character, for the message.
    std::size_t n = 1;
    while (i + n < typed.size() && (static_cast<unsigned char>(typed[i + n]) & 0xC0) == 0x80) ++n;
    // The whole character is cut out because a Korean syllable takes three bytes, and a single
    // byte would be broken text in the message.
    return std::string(typed.substr(i, n));
  }
  return {};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string NotTelephoneCharacter(std::string_view typed) {
  return FirstRefused(typed, [](char c) { return IsDigit(c) || c == '-' || c == ' '; });
}

std::string NotDigit(std::string_view typed) { return FirstRefused(typed, IsDigit); }

std::string digitCharacterMessage(std::string_view character) {
  return "이 칸에는 숫자만 입력할 수 있습니다 (\"" + std::string(character) + "\").\r\r숫자로 다시 입력하세요.";
}

std::string telephoneCharacterMessage(std::string_view character) {
  return "전화번호에는 숫자만 입력할 수 있습니다 (\"" + std::string(character) + "\").\r\r숫자로 다시 입력하세요.";
}

std::string Digits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

// Comparing digits alone also recognises the preset among a mask's blanks and hyphens, as in "01 -
// -".
bool OnlyMobilePreset(std::string_view mobile) { return Digits(mobile) == "01"; }

std::string WholeNumberOverPreset(std::string_view keptDigits, std::string_view typedDigits) {
  // Every text starts with an empty prefix, so without the first test any long entry would count
  // as typed over a preset.
  if (keptDigits.empty() || !typedDigits.starts_with(keptDigits)) return {};
  if (typedDigits.size() >= 10) return std::string(typedDigits);
  // Kept "02" with "021234567" typed returns all nine digits. The typed text is tested for "01" as
  // well because the kept part may be just "0".
  if (typedDigits.size() == 9 && !keptDigits.starts_with("01") && !typedDigits.starts_with("01"))
    return std::string(typedDigits);
  return {};
}

int TypedEnd(const editformat::PatternMask& mask, std::string_view cells) {
  // Taking the shorter length keeps the index inside both the mask and the text.
  const int n = std::min(mask.length(), static_cast<int>(cells.size()));
  for (int p = n - 1; p >= 0; --p)
    if (mask.isInput(p) && cells[p] != mask.blank() && cells[p] != ' ') return p + 1;
  return 0;
}

}  // namespace boxrules
