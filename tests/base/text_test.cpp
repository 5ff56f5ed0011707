// The text and number routines: widths and cuts that never split a Korean character, number and pattern
// masks, tolerant parsing, telephone layout, codes, Korean number words, VAT and wrapping.
#include "base/text.h"

#include "codec/codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

struct CutCase {
  const char* name;
  std::string result;
  std::string expected;
};

TEST(TextCut, NeverSplitsACharacterAndKeepsTheWidth) {
  // '{' '|' '}' '~' lie above 'z' and 똠's second CP949 byte is the letter 'c': a byte count of "bytes
  // above some letter" gets both wrong.
  ASSERT_EQ(codec::toCp949("똠")[1], 'c');
  const CutCase cases[] = {
      {"bar before syllable", CutText("|가", 2), "| "},
      {"tilde before syllable", PadRight("~가나", 4), "~가 "},
      {"brace before syllable", PadLeft("{가", 2), "{ "},
      {"extended syllable", CutText("a똠방", 4), "a똠 "},
      {"odd width over syllables", CutText("가나다", 3), "가 "},
      {"exact width", CutText("가나다", 4), "가나"},
      {"shorter text is whole", CutText("가", 5), "가"},
      {"negative width", CutText("abc", -1), ""},
      {"pad right", PadRight("가", 5), "가   "},
      {"null fill is a blank", PadRight("ab", 4, '\0'), "ab  "},
      {"non-ASCII fill is a blank", PadLeft("ab", 4, '\xB0'), "  ab"},
      {"pad left keeps the left part", PadLeft("abcdef", 3, '0'), "abc"},
      {"pad left fill", PadLeft("7", 4, '0'), "0007"},
      {"int pad", IntToStrPad(7, 4, '0'), "0007"},
      {"int pad negative", IntToStrPad(-42, 5, ' '), "  -42"},
      {"center odd difference is one short", CenterText("ab", 7), "  ab  "},
      {"center Hangul", CenterText("가", 6), "  가  "},
      {"center longer text unchanged", CenterText("abcdef", 4), "abcdef"},
      {"copy middle", CopyPadded("abcdef", 3, 2), "cd"},
      {"copy past the end is blank padded", CopyPadded("abc", 2, 5), "bc   "},
      {"copy count 0 is the text's width", CopyPadded("abc", 2, 0), "bc "},
      {"copy far past the end", CopyPadded("abc", 9, 3), "   "},
      {"copy from inside syllables", CopyPadded("가나다", 2, 2), "  "},
      {"copy whole syllable", CopyPadded("가나다", 3, 2), "나"},
      {"copy from 0 starts at 1", CopyPadded("abc", 0, 2), "ab"},
  };
  for (const CutCase& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(TextCut, WidthsCountCp949Bytes) {
  EXPECT_EQ(TextWidth("홍길동 12"), 9);
  EXPECT_EQ(StrLength("똠방각하 뷁"), 11);
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextWidth("😀"), 2);      // no CP949 form: counts two, as the codec does
  EXPECT_EQ(TextWidth("a\xF3\xA0\x81\x81"), 3);  // so does a tag character, which iconv would drop
  EXPECT_EQ(TextWidth("a\xFF" "b"), 4);  // a stray byte counts two
  EXPECT_EQ(TextWidth("\xE3\x80" "A"), 5);  // a cut-off sequence does not swallow the 'A'
}

TEST(TextCut, FloatToStrPadWritesShortestDecimal) {
  const std::pair<double, std::string> cases[] = {
      {1.5, "1.5"},          {-2.0, "-2"},           {0.0, "0"},
      {1e15, "1E15"},        {123456789012345.0, "123456789012345"},
      {0.1, "0.1"},          {1.5e-6, "1.5E-6"},     {0.00001, "0.00001"},
      {1.0 / 3, "0.333333333333333"},                {2.5e20, "2.5E20"},
      {1234.5678, "1234.5678"},                      {std::nan(""), "NAN"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(FloatToStrPad(x, static_cast<int>(text.size()), ' '), text) << x;
  EXPECT_EQ(FloatToStrPad(2.5, 5, ' '), "  2.5");
}

TEST(TextTests, BlankDigitsAndCounting) {
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_TRUE(IsBlank("    .  .  "));
  EXPECT_FALSE(IsBlank("2024.  .  "));
  EXPECT_FALSE(IsBlank(" 가 "));
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("12 3"));
  EXPECT_FALSE(IsAllDigits("１２"));  // full-width digits are not digits

  std::array<std::string, 99> texts;
  EXPECT_EQ(CountFilled(texts), 0);
  texts[0] = "a";
  texts[1] = "b";
  texts[3] = "d";  // counting stops at the first empty entry
  EXPECT_EQ(CountFilled(texts), 2);
  std::vector<std::string> many(120, "x");
  EXPECT_EQ(CountFilled(many), 99);

  EXPECT_EQ(Spaces(3), "   ");
  EXPECT_EQ(Spaces(-1), "");
  EXPECT_EQ(RepeatText("가-", 3), "가-가-가-");
  EXPECT_EQ(RepeatText("x", 0), "");
  EXPECT_EQ(MaxInt2(-3, 2), 2);
  EXPECT_EQ(IfThenVar(false, std::string("a"), "b"), "b");
  EXPECT_EQ(GetMessageText("  저장할까요?  "), ". 저장할까요?");
  EXPECT_EQ(GetMessageText("확인   "), "확인");
  EXPECT_EQ(GetMessageText("   "), "");
}

// Only blanks go: tabs and line ends are text, and a Hangul syllable is never taken apart.
TEST(TextTrim, TrimsBlanksOnlyAtTheEnds) {
  struct Case {
    const char* text;
    const char* both;
    const char* right;
  } cases[] = {
      {"", "", ""},
      {"     ", "", ""},
      {"  홍 길동  ", "홍 길동", "  홍 길동"},
      {"\t7 \r\n ", "\t7 \r\n", "\t7 \r\n"},
      {"    .  .  ", ".  .", "    .  ."},
      {"\xEA\xB0 ", "\xEA\xB0", "\xEA\xB0"},  // a stray half of a character stays as it was
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimBlanks(c.text), c.both) << "'" << c.text << "'";
    EXPECT_EQ(TrimBlanksRight(c.text), c.right) << "'" << c.text << "'";
  }
}

TEST(TextReplace, ReplacesLeftToRightIgnoringAsciiCase) {
  struct Case {
    std::string text, oldText, newText, expected;
  };
  const Case cases[] = {
      {"Hello hello HELLO", "hello", "x", "x x x"},
      {"aaa", "a", "aa", "aaaaaa"},  // replaced text is not searched again
      {"a-b-c", "-", "", "abc"},
      {"abc", "", "x", "abc"},
      {"가나가", "가", "다", "다나다"},
      {"<br>x<BR>y<Br>", "<br>", "<BR>", "<BR>x<BR>y<BR>"},
      {"똠C", "c", "x", "똠x"},  // 똠's CP949 trail byte is 'c': only the real letter is replaced
      {"", "a", "b", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceTextAll(c.text, c.oldText, c.newText), c.expected) << c.text;
}

TEST(TextNumbers, StrToIntSafeIsTolerantAndNeverThrows) {
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  constexpr auto min = std::numeric_limits<std::int64_t>::min();
  const std::pair<std::string, std::int64_t> cases[] = {
      {"5,280", 5280},
      {"12.7", 12},
      {"-5만", -5},
      {"23,456원", 23456},
      {"2024.01.15", 2024},
      {"    .  .  ", 0},
      {"-", 0},
      {"", 0},
      {"  42  ", 42},
      {"abc", 0},
      {"1-2", 12},
      {"+5", 5},
      {"약 300", 300},
      {"9223372036854775807", max},
      {"-9223372036854775808", min},
      {"9223372036854775808", 0},
      {"99999999999999999999999", 0},
      {"😀7\xFF", 7},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(StrToIntSafe(text), value) << text;
}

TEST(TextNumbers, StrToFloatSafeAndDigitsOnly) {
  const std::pair<std::string, double> cases[] = {
      {"1,234.5", 1234.5}, {" 2.5 ", 2.5}, {"-0.25", -0.25}, {"+3", 3},  {"", 0},
      {"abc", 0},          {"1.5x", 0},    {"1e400", 0},     {"inf", 0}, {"nan", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(StrToFloatSafe(text), value) << text;

  EXPECT_EQ(DigitsOnly("a1가b2", false), "12");
  EXPECT_EQ(DigitsOnly("없음", false), "0");
  EXPECT_EQ(DigitsOnly("  -1,234", true), "-1234");
  EXPECT_EQ(DigitsOnly("-1,234", false), "1234");
  EXPECT_EQ(DigitsOnly("1-2", true), "12");
}

TEST(TextMasks, NumberMaskRightAlignsAndNeverDropsDigits) {
  struct Case {
    std::string value, mask, expected;
  };
  const Case cases[] = {
      {"7654321", "999,999,999", "  7,654,321"},
      {"", "999,999,999", "          0"},
      {"-1234", "999,999", " -1,234"},
      {"1,234원", "999,999", "  1,234"},
      {"1234.5", "9,999,999.99", "      123.45"},  // the value's point is dropped like any non-digit
      {"1234567890", "999,999,999", "1,234,567,890"},
      {"12345678", "9,999,999", "12,345,678"},
      {"-999999999", "999,999,999", "-999,999,999"},
      {"123456", "9999", "123456"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumberMask(c.value, c.mask), c.expected) << c.value << " " << c.mask;
}

TEST(TextMasks, PatternMaskAndDispatch) {
  struct Case {
    std::string value, mask, expected;
  };
  const Case cases[] = {
      {"20240115", "9999.99.99", "2024.01.15"},
      {"2024.01.15", "9999.99.99", "2024.01.15"},
      {"1230", "99:99", "12:30"},
      {"12:30", "99:99", "12::3"},  // a colon of the value is not skipped
      {"1234567890", "999-99-99999", "123-45-67890"},
      {"2024", "9999.99.99", "2024"},  // stops when the value runs out
      {"", "99:99", ""},
      {"123", "", ""},
      // A syllable takes two places; one the mask would split leaves blanks in its places.
      {"가나다", "99", "가"},
      {"가나다", "9999.99.99", "가나.다"},
      {"가나", "99.99", "가.나"},
      {"a가", "99:99", "a : "},
      {"a가b", "99-999", "a - b"},
      {"가", "9", " "},
      {"가1", "9.99", " . 1"},  // the blank for the second half is not taken for a '.'
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPatternMask(c.value, c.mask), c.expected) << c.value << " " << c.mask;
  EXPECT_EQ(FormatByMask("1234", "9,999"), "1,234");
  EXPECT_EQ(FormatByMask("1234", "99:99"), "12:34");
  EXPECT_EQ(FormatByMask("1234", "99,99"), "1234");  // no ",999": a pattern mask, where ',' writes nothing
}

TEST(TextCodes, IncNumberTextCountsTheTrailingNumber) {
  const std::pair<std::string, std::string> cases[] = {
      {"A-0009", "A-0010"},
      {"99", "100"},
      {"   12", "13"},
      {"0000", "0001"},
      {"ABC", "BC1"},
      {" AB ", "AB1"},
      {"A", "1"},
      {"", "1"},
      {"가A", " A1"},  // the width is kept without half a syllable
      {"똠방", " 방1"},
      {"X2147483648", "X2147483649"},
      {"X9999999999", "X10000000000"},
      {"K12345678901234567890123", "K12345678901234567890124"},
  };
  for (const auto& [code, next] : cases) EXPECT_EQ(IncNumberText(code), next) << code;
}

TEST(TextPhone, FormatPhoneNoLinesUpTheFirstDash) {
  const std::pair<std::string, std::string> cases[] = {
      {"0276543210", "02  -7654-3210"},
      {"027654321", "02  -765-4321"},
      {"02-7654-3210-99", "02  -7654-3210"},
      {"0317654321", "031 -765-4321"},
      {"03176543210", "031 -7654-3210"},
      {"050576543210", "0505 -7654-3210"},
      {"01076543210", "010-7654-3210"},
      {"0117654321", "011-765-4321"},
      {"011765432", "011-765-432"},
      {"010765432109", "010-7654-3210"},
      {"7654-3210", "7654-3210"},
      {"전화없음", "전화없음"},
  };
  for (const auto& [text, formatted] : cases) EXPECT_EQ(FormatPhoneNo(text), formatted) << text;
}

TEST(TextBizNo, CheckDigit) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"000-00-00000", true},
      {"123-45-67891", true},
      {"1234567891", true},
      {" 123-45-67891 ", true},
      {"123-45-67890", false},
      {"123-45-6789", false},
      {"가1234567891", false},
      {"123456789😀", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidBizNo(text), valid) << text;
}

TEST(TextKorean, NumberToKoreanWords) {
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "영"},
      {1, "일"},
      {10, "십"},
      {15, "십오"},
      {-15, "-십오"},
      {10000, "일만"},
      {23456, "이만삼천사백오십육"},
      {110000, "십일만"},
      {1010000, "백일만"},
      {10000000, "천만"},
      {100000000, "일억"},
      {100010000, "일억일만"},
      {1000000000, "일십억"},
      {2147483647, "이십일억사천칠백사십팔만삼천육백사십칠"},
      {1000000000000, "일조"},
      {std::numeric_limits<std::int64_t>::min(), "-구백이십이경삼천삼백칠십이조삼백육십팔억오천사백칠십칠만오천팔백팔"},
  };
  for (const auto& [n, words] : cases) EXPECT_EQ(NumberToKorean(n), words) << n;
}

TEST(TextVat, VatOfGrossMatchesTheRoundedFormula) {
  EXPECT_EQ(VatOfGross(11000), 1000);
  EXPECT_EQ(VatOfGross(1000), 90);
  EXPECT_EQ(VatOfGross(0), 0);
  // The integer form against Amount - round(Amount / 11 * 10 + 0.5), halves to even, where doubles are exact.
  for (std::int64_t a = -50000; a <= 50000; ++a)
    ASSERT_EQ(VatOfGross(a), a - static_cast<std::int64_t>(std::nearbyint(a / 11.0 * 10 + 0.5))) << a;
  EXPECT_EQ(VatOfGross(11'000'000'000'000), 1'000'000'000'000);
}

TEST(TextSplit, SplitTextAtCutsWithoutSplitting) {
  struct Case {
    std::string text;
    int from, width;
    std::string head, rest;
  };
  const Case cases[] = {
      {"가나다", 1, 3, "가 ", "나다"},
      {"|가", 1, 2, "| ", "가"},
      {"abcdef", 3, 2, "cd", "ef"},
      {"ab\r\ncdef", 1, 4, "ab\r\ncd", "ef"},  // line breaks do not use up the width
      {"abcd\r\nef", 1, 4, "abcd", "\nef"},    // one break byte that starts the rest is dropped
      {"abc", 1, 0, "abc", ""},
      {"가나", 2, 2, "  ", "나"},  // starting inside a syllable
      {"abc", 9, 2, "", ""},
      {"", 1, 3, "", ""},
  };
  for (const Case& c : cases) {
    std::string head = "old", rest = "old";
    SplitTextAt(c.text, c.from, c.width, head, rest);
    EXPECT_EQ(head, c.head) << c.text << " " << c.from << " " << c.width;
    EXPECT_EQ(rest, c.rest) << c.text << " " << c.from << " " << c.width;
  }
}

TEST(TextWrap, WrapPlainAndWrapBr) {
  struct Case {
    std::string result, expected;
  };
  const Case cases[] = {
      {WrapPlain("abcdef", 3), "abc\r\ndef\r\n"},
      {WrapPlain("ab", 3), "ab"},
      {WrapPlain("가나다", 3), "가 \r\n나 \r\n다"},
      {WrapPlain("a똠방", 2), "a \r\n똠\r\n방\r\n"},
      {WrapPlain("가", 1), "가\r\n"},  // a syllable wider than the line stands alone
      {WrapPlain("abc   ", 3), "abc\r\n"},
      {WrapPlain("abc", 0), ""},
      {WrapBr("ab<br>cd", 10), "ab\r\ncd"},
      {WrapBr("abcdef<BR>gh", 3), "abc\r\ngh"},
      {WrapBr("ab<Br>cdefgh", 3), "ab\r\ncdefgh"},  // the last part is not cut
      {WrapBr("가나<br>x", 3), "가 \r\nx"},
      {WrapBr("a<br>b", 0), "a<BR>b"},
      {WrapText("ab<br>cd", 5), "ab\r\ncd"},
      {WrapText("ab<Br>cd", 3), "ab<\r\nBr>\r\ncd"},  // only "<br>" and "<BR>" select the break form
      {MemoToText({" a ", "", "  ", "b"}, 0), "a,b"},
      {MemoToText({"ab", "", "abcdef"}, 4), "ab  \nabcdef"},
      {MemoToText({"가나다", "x"}, 4), "가나다  \nx"},
      {MemoToText({}, 4), ""},
      {LinesToWrappedText({" ab ", "cd"}, 3), "abc\r\nd"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

}  // namespace
