// The shared text and number routines of every form: padding and cutting for fixed-width lines, number,
// pattern and telephone masks, tolerant number parsing, wrapping, Korean number words and VAT.
#pragma once

// Texts are UTF-8 in memory, but every width, length and position here counts bytes of the text's CP949
// form (a Hangul syllable is two wide, ASCII one), because print lines, table fields and SMS limits are
// CP949 bytes. A character with no CP949 form and a stray byte that is not UTF-8 count two, as in
// codec::cp949Width. No routine ever splits a character: where a cut would fall inside one, the character
// is left out and a blank takes its place, so the width stays exact. Positions start at 1.
// Every routine accepts any text (empty, invalid UTF-8, characters with no CP949 form) without failing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Width of the text in CP949 bytes.
int TextWidth(std::string_view text);

// The first `width` bytes of the text; a character cut in half is replaced by a blank.
std::string CutText(std::string_view text, int width);

// P blanks before and after the text, P = (width - length) / 2; unchanged when P <= 0.
std::string CenterText(std::string_view text, int width);

// Exactly `width` bytes: a longer text is cut to its first bytes, a shorter one gets `fill` after it
// (PadRight) or before it (PadLeft). A fill of '\0' or of a non-ASCII byte means a blank.
std::string PadRight(std::string_view text, int width, char fill = ' ');
std::string PadLeft(std::string_view text, int width, char fill = ' ');

// PadLeft of the decimal text of n (IntToStrPad(7, 4, '0') == "0007").
std::string IntToStrPad(std::int64_t n, int width, char fill = ' ');

// PadLeft of the shortest decimal text of x: up to 15 significant digits, exponent form ("1E15",
// "1.5E-6") from 1E15 up and below 0.00001.
std::string FloatToStrPad(double x, int width, char fill = ' ');

// n blanks; empty for n <= 0.
std::string Spaces(int n);

// The text n times; empty for n <= 0.
std::string RepeatText(std::string_view text, int n);

// whenTrue when the condition holds, else whenFalse.
template <class A, class B>
std::common_type_t<std::decay_t<A>, std::decay_t<B>> IfThenVar(bool condition, A&& whenTrue, B&& whenFalse) {
  if (condition) return std::forward<A>(whenTrue);
  return std::forward<B>(whenFalse);
}

// The empty date mask: what an empty "9999.99.99" date edit yields.
inline constexpr std::string_view kEmptyDateMask = "    .  .  ";

// True when the text is only blanks (or empty), or is exactly the empty date mask.
bool IsBlank(std::string_view text);

// True when every byte is '0'..'9'; true for the empty text.
bool IsAllDigits(std::string_view text);

// Length in CP949 bytes (same as TextWidth).
int StrLength(std::string_view text);

std::int64_t MaxInt2(std::int64_t a, std::int64_t b);

// The number of leading non-empty entries, at most 99.
int CountFilled(std::span<const std::string> texts);

// `count` bytes from position `from` (count 0: the text's own length), blanks where the text ends
// early, so the result is always exactly that wide.
std::string CopyPadded(std::string_view text, int from, int count);

// Every occurrence of `oldText` replaced by `newText`, left to right, ASCII letters compared without
// regard to case; replaced text is not searched again. An empty oldText changes nothing.
std::string ReplaceTextAll(std::string_view text, std::string_view oldText, std::string_view newText);

// The digits of the text in order, "0" when there are none; with keepSign a '-' in front when the text
// (after leading blanks) starts with '-'.
std::string DigitsOnly(std::string_view text, bool keepSign);

// Typed text to a whole number: blank text and the empty date mask give 0; the text is cut at its first
// '.', a leading '-' is kept and every other non-digit dropped ("5,280" -> 5280, "-5만" -> -5,
// "2024.01.15" -> 2024). Unreadable text and values beyond the int64 range give 0; never throws.
std::int64_t StrToIntSafe(std::string_view text);

// The text without commas as a decimal number ('.' as point); 0 when it does not convert.
double StrToFloatSafe(std::string_view text);

// FormatNumberMask when the mask contains ",999", else FormatPatternMask.
std::string FormatByMask(std::string_view value, std::string_view mask);

// The digits of the value placed right to left into a number mask such as "999,999,999", right-aligned
// to the mask's width ("7654321" -> "  7,654,321"). A value with more digits than the mask has places is
// shown whole, wider than the mask, never cut.
std::string FormatNumberMask(std::string_view value, std::string_view mask);

// The value laid left to right over a pattern mask such as "9999.99.99", "99:99" or "999-99-99999": each
// '9' takes one byte of the value, so a Korean syllable takes two places in a row ("가나" over "99.99" is
// "가.나"); one that the mask would split is left out, a blank in each of its places.
std::string FormatPatternMask(std::string_view value, std::string_view mask);

// The next code of a numbered series: the trailing number counts up keeping its zero padding
// ("A-0009" -> "A-0010", "99" -> "100"); a code without a trailing number gets "1", and keeps its width
// when it had no blanks around it: "ABC" -> "BC1".
std::string IncNumberText(std::string_view code);

// A telephone number laid out so that the first dash lines up in a column ("0276543210" ->
// "02  -7654-3210"); eight digits or fewer come back unchanged.
std::string FormatPhoneNo(std::string_view text);

// The check digit of a business registration number; "" and "000-00-00000" count as valid.
bool IsValidBizNo(std::string_view text);

// An amount in Korean number words without blanks (23456 -> "이만삼천사백오십육", 0 -> "영").
std::string NumberToKorean(std::int64_t n);

// The VAT share of a VAT-inclusive amount (11000 -> 1000, 1000 -> 90).
std::int64_t VatOfGross(std::int64_t amount);

// Cuts `width` bytes (0: the whole text) from position `from` for a fixed-width print line. CR and LF
// inside the head do not use up the width; a character that would be cut in half goes to the rest and a
// blank takes its place in the head. A CR or LF that starts the rest is dropped (one byte).
void SplitTextAt(std::string_view text, int from, int width, std::string& head, std::string& rest);

// WrapBr when the text contains "<br>" or "<BR>", else WrapPlain.
std::string WrapText(std::string_view text, int width);

// Lines of `width` bytes joined with CR LF; the empty text for width <= 0. A character wider than the
// width is put whole on a line of its own.
std::string WrapPlain(std::string_view text, int width);

// Lines broken at each "<br>" (any case) and joined with CR LF, each cut to `width` except the last.
std::string WrapBr(std::string_view text, int width);

// A memo's lines as one text: width 0 joins the trimmed non-empty lines with ","; width > 0 pads each
// non-empty line to the next multiple of the width and ends it with a line feed.
std::string MemoToText(const std::vector<std::string>& lines, int width);

// The memo's lines, each trimmed of blanks, joined without separator, then WrapText at width.
std::string LinesToWrappedText(const std::vector<std::string>& lines, int width);

// A control's text without trailing blanks; a leading blank then becomes '.'.
std::string GetMessageText(std::string_view controlText);
