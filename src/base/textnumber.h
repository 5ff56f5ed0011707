// Numbers and amounts as texts: padded numbers, tolerant parsing, number and pattern masks, numbered
// codes, Korean number words and VAT. Amounts are whole won in int64_t. Widths and mask places count
// CP949 bytes, and no routine splits a character, as in textwidth.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// PadLeft of the decimal text of n (IntToStrPad(7, 4, '0') == "0007").
std::string IntToStrPad(std::int64_t n, int width, char fill = ' ');

// PadLeft of the shortest decimal text of x: up to 15 significant digits, exponent form ("1E15",
// "1.5E-6") from 1E15 up and below 0.00001.
std::string FloatToStrPad(double x, int width, char fill = ' ');

// True when every byte is '0'..'9'; true for the empty text.
bool IsAllDigits(std::string_view text);

std::int64_t MaxInt2(std::int64_t a, std::int64_t b);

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

// An amount in Korean number words without blanks (23456 -> "이만삼천사백오십육", 0 -> "영").
std::string NumberToKorean(std::int64_t n);

// The VAT share of a VAT-inclusive amount (11000 -> 1000, 1000 -> 90).
std::int64_t VatOfGross(std::int64_t amount);
