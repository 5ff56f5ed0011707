// Random mixes of ASCII, Hangul, symbols, characters with no CP949 form and broken UTF-8 thrown at every
// text routine, checking what must always hold: exact widths, valid CP949 out of valid CP949 in, no
// digit lost, and numbers that read back. The seed is fixed so a failure repeats.
#include "base/text.h"

#include "codec/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// Each of these has a CP949 form, so a text built only from them keeps Sample::cp949 true.
// One-byte and two-byte characters are mixed so that a cut by width often lands inside a syllable.
const char* const kCp949Pieces[] = {"a", "Z", "0", "7", "9", " ",  " ",  "{", "|", "}",  "~",
                                    ",", ".", "-", ":", "<br>", "<BR>", "가", "나", "힣", "똠", "뷁",
                                    "햏", "※", "①", "·", "1234", "02", "01"};
const char* const kOtherPieces[] = {"😀", "𝄞", "\xF3\xA0\x81\x81"};               // no CP949 form
const char* const kBrokenPieces[] = {"\xFF", "\x80", "\xE3\x80", "\xC3", "\xED\xA0\x80"};  // not UTF-8

// The flags record which tables the pieces came from and are not worked out from the finished
// text. True can be relied on, but false cannot: "\xE3\x80" followed by "\x80" joins into the
// well-formed U+3000.
struct Sample {
  std::string text;
  bool cp949;  // every character has a CP949 form
  bool utf8;   // well-formed UTF-8
};

// One engine feeds every draw, so a sample depends on the seed and on all draws before it. Adding,
// removing or reordering a call changes every later sample of that test. Each test builds its own
// Generator, so tests do not disturb one another.
class Generator {
public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  template <std::size_t N>
  const char* pick(const char* const (&pieces)[N]) {
    // The distribution includes both ends, hence N - 1.
    return pieces[between(0, static_cast<int>(N) - 1)];
  }

  // Joins 0 to 25 random pieces; with none the text is empty and both flags stay true. When
  // allowCrLf is false, the draw that would give a line break gives an ordinary piece instead.
  Sample text(bool allowCrLf = true) {
    Sample s{"", true, true};
    int n = between(0, 25);
    for (int k = 0; k < n; ++k) {
      // Of twenty equally likely kinds, two spoil the CP949 flag. Over all lengths about 36
      // samples in 100 keep it, which leaves the checks guarded by cp949 enough to work on.
      int kind = between(0, 19);
      if (kind == 0) {
        s.text += pick(kOtherPieces);
        s.cp949 = false;
      } else if (kind == 1) {
        s.text += pick(kBrokenPieces);
        s.cp949 = s.utf8 = false;
      } else if (kind == 2 && allowCrLf) {
        s.text += between(0, 1) ? "\r\n" : "\n";
      } else {
        s.text += pick(kCp949Pieces);
      }
    }
    return s;
  }

  std::int64_t anyInt64() {
    return std::uniform_int_distribution<std::int64_t>(std::numeric_limits<std::int64_t>::min(),
                                                       std::numeric_limits<std::int64_t>::max())(rng_);
  }

  // Lets a test use another distribution while still drawing from the same seeded sequence.
  std::mt19937& engine() { return rng_; }

private:
  std::mt19937 rng_;
};

// SplitTextAt does not count line breaks towards the width, so they are taken out before a head is
// measured.
std::string withoutCrLf(std::string s) {
  std::erase_if(s, [](char c) { return c == '\r' || c == '\n'; });
  return s;
}

std::string withoutBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

std::string digitsOf(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// Text after the last break is always an entry, even when empty: "abc\r\ndef\r\n" gives "abc",
// "def" and "". The wrapping test relies on that empty last line.
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = s.find("\r\n", start)) != std::string::npos; start = p + 2)
    lines.push_back(s.substr(start, p - start));
  lines.push_back(s.substr(start));
  return lines;
}

// Reads Korean number words back into a magnitude, so NumberToKorean can be checked without restating it.
std::uint64_t readKoreanNumber(std::string_view words) {
  // Only the magnitude is returned; the caller checks the sign separately.
  if (words.starts_with('-')) words.remove_prefix(1);
  const std::pair<std::string_view, int> digits[] = {{"일", 1}, {"이", 2}, {"삼", 3}, {"사", 4}, {"오", 5},
                                                     {"육", 6}, {"칠", 7}, {"팔", 8}, {"구", 9}};
  const std::pair<std::string_view, std::uint64_t> small[] = {{"십", 10}, {"백", 100}, {"천", 1000}};
  const std::pair<std::string_view, std::uint64_t> big[] = {
      {"만", 10000ULL}, {"억", 100000000ULL}, {"조", 1000000000000ULL}, {"경", 10000000000000000ULL}};
  // digit waits for its unit, group gathers the part below 10000, and total holds the finished
  // groups. For 이만삼천사백오십육, 이 sets digit to 2, 만 makes total 20000, the next six syllables bring
  // group to 3450, and 육 stays in digit, giving 23456.
  std::uint64_t total = 0, group = 0, digit = 0;
  while (!words.empty()) {
    std::string_view syllable = words.substr(0, 3);  // every Hangul syllable is three UTF-8 bytes
    words.remove_prefix(3);
    bool known = false;
    for (auto [w, v] : digits)
      if (syllable == w) digit = v, known = true;
    // A unit with no digit before it counts once, so 십오 reads as 10 + 5.
    for (auto [w, v] : small)
      if (syllable == w) group += (digit ? digit : 1) * v, digit = 0, known = true;
    // The big unit multiplies everything gathered since the previous one, and clearing group and
    // digit starts the next group: 십일만 is (10 + 1) * 10000.
    for (auto [w, v] : big)
      if (syllable == w) total += (group + digit) * v, group = digit = 0, known = true;
    if (syllable == "영") known = true;
    EXPECT_TRUE(known) << syllable;
  }
  return total + group + digit;
}

TEST(TextRandom, CutsAndPadsAreExactAndValid) {
  Generator gen(20240115);
  for (int iter = 0; iter < 3000; ++iter) {
    Sample s = gen.text();
    int w = gen.between(-2, 30);
    int from = gen.between(-1, 30);
    // A negative width is expected to act as zero.
    int want = std::max(w, 0);
    int textWidth = TextWidth(s.text);
    SCOPED_TRACE(testing::Message() << "text=\"" << s.text << "\" width=" << w << " from=" << from);

    EXPECT_EQ(textWidth, static_cast<int>(codec::cp949Width(s.text)));
    if (s.cp949) {
      EXPECT_EQ(textWidth, static_cast<int>(codec::toCp949(s.text).size()));
    }

    auto check = [&](const std::string& result, int width, const char* what) {
      EXPECT_EQ(TextWidth(result), width) << what << " -> \"" << result << "\"";
      if (s.cp949) {
        EXPECT_TRUE(codec::isCp949Text(result)) << what << " -> \"" << result << "\"";
      }
    };
    check(CutText(s.text, w), std::min(want, textWidth), "CutText");
    check(PadRight(s.text, w, '*'), want, "PadRight");
    check(PadLeft(s.text, w, '\0'), want, "PadLeft");
    // A count of 0 asks CopyPadded for the width of the whole text, while a negative count gives
    // nothing.
    check(CopyPadded(s.text, from, w), w == 0 ? textWidth : want, "CopyPadded");
    std::string centred = CenterText(s.text, w);
    // Only bounds are checked, because an odd difference leaves the result one short: "ab" centred
    // in 7 is 6 wide. Text longer than the width comes back whole.
    EXPECT_GE(TextWidth(centred), textWidth);
    EXPECT_LE(TextWidth(centred), std::max(w, textWidth));

    std::string head, rest;
    SplitTextAt(s.text, from, w, head, rest);
    int budget = w == 0 ? textWidth : want;
    int headWidth = TextWidth(withoutCrLf(head));
    EXPECT_LE(headWidth, budget) << "head \"" << head << "\"";
    // Text may be left over only once the head has used its full width. With an empty rest the
    // head may be shorter, since the text simply ran out.
    if (!rest.empty()) {
      EXPECT_EQ(headWidth, budget) << "head \"" << head << "\" rest \"" << rest << "\"";
    }
    if (s.cp949) {
      EXPECT_TRUE(codec::isCp949Text(head) && codec::isCp949Text(rest));
    }
  }
}

TEST(TextRandom, WrappedLinesKeepEveryCharacter) {
  Generator gen(77);
  for (int iter = 0; iter < 3000; ++iter) {
    // Line breaks are kept out of the sample because splitLines could not tell them from those
    // WrapPlain adds.
    Sample s = gen.text(false);
    int w = gen.between(-1, 12);
    SCOPED_TRACE(testing::Message() << "text=\"" << s.text << "\" width=" << w);
    std::string wrapped = WrapPlain(s.text, w);
    if (w <= 0) {
      EXPECT_EQ(wrapped, "");
      continue;
    }
    if (s.cp949) {
      EXPECT_TRUE(codec::isCp949Text(wrapped));
    }
    std::vector<std::string> lines = splitLines(wrapped);
    std::string joined;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      int lw = TextWidth(lines[k]);
      bool last = k + 1 == lines.size();
      // A two-byte character in a line of width 1 cannot fit and stands alone. Cutting such a line
      // one short leaves only blanks, whereas an overlong "ab" would leave "a" and fail.
      bool lone = lw > w && CutText(lines[k], lw - 1).find_first_not_of(' ') == std::string::npos;
      if (last) {
        // A full line gets its break even at the end of the text, so what follows the last break
        // is always narrower than the width, possibly empty.
        EXPECT_LT(lw, w) << "last line \"" << lines[k] << "\"";
      } else {
        EXPECT_TRUE(lw == w || lone) << "line \"" << lines[k] << "\"";
      }
      joined += lines[k];
    }
    // Only blanks may be added (filling a freed byte) or dropped (a blank remainder).
    EXPECT_EQ(withoutBlanks(joined), withoutBlanks(s.text));

    for (const std::string& r : {WrapBr(s.text, w), WrapText(s.text, w), LinesToWrappedText({s.text, s.text}, w),
                                 MemoToText({s.text, "", s.text}, w), MemoToText({s.text}, 0)})
      if (s.cp949) {
        EXPECT_TRUE(codec::isCp949Text(r)) << r;
      }
  }
}

TEST(TextRandom, MasksParsingAndCodesAcceptAnyText) {
  Generator gen(4242);
  const char* const masks[] = {"999,999,999", "9,999,999.99", "999", "99,999", "", "9999.99.99", "99:99",
                               "999-99-99999"};
  for (int iter = 0; iter < 3000; ++iter) {
    Sample s = gen.text();
    Sample other = gen.text();
    const char* mask = gen.pick(masks);
    SCOPED_TRACE(testing::Message() << "text=\"" << s.text << "\" mask=\"" << mask << "\"");
    // DigitsOnly answers "0" for text without digits, so the result is never empty and the number
    // mask below has a digit to show.
    std::string digits = DigitsOnly(s.text, false);
    EXPECT_TRUE(!digits.empty() && IsAllDigits(digits));

    // A number mask shows every digit of the value, at least as wide as the mask.
    std::string number = FormatNumberMask(s.text, mask);
    EXPECT_EQ(digitsOf(number), digits);
    EXPECT_GE(TextWidth(number), TextWidth(mask));

    // A pattern mask never widens the value beyond the mask; a code without a trailing number and without
    // blanks around it keeps its width.
    EXPECT_LE(TextWidth(FormatPatternMask(s.text, mask)), TextWidth(mask));
    std::string next = IncNumberText(s.text);
    bool bare = !s.text.empty() && s.text.front() != ' ' && s.text.back() != ' ';
    if (bare && !(s.text.back() >= '0' && s.text.back() <= '9')) {
      EXPECT_EQ(TextWidth(next), TextWidth(s.text)) << next;
    }

    EXPECT_EQ(IsAllDigits(s.text), digitsOf(s.text) == s.text);
    EXPECT_EQ(TextWidth(RepeatText(s.text, 3)), 3 * TextWidth(s.text));

    // The search text is cut at four bytes, which can fall inside a syllable: "가나" becomes 가 and
    // the first byte of 나. ReplaceTextAll must not match such a fragment, or the rest of 나 would
    // be left as broken bytes.
    for (const std::string& r :
         {FormatPatternMask(s.text, mask), FormatByMask(s.text, mask), next, FormatPhoneNo(s.text),
          ReplaceTextAll(s.text, other.text.substr(0, 4), other.text), GetMessageText(s.text)})
      if (s.cp949 && other.cp949) {
        EXPECT_TRUE(codec::isCp949Text(r)) << r;
      }
    EXPECT_FALSE(IncNumberText(s.text).empty());

    // The result is not compared; the call is here because an exception on odd text would fail the
    // test.
    StrToIntSafe(s.text);
    EXPECT_TRUE(std::isfinite(StrToFloatSafe(s.text)));
    IsValidBizNo(s.text);
    IsBlank(s.text);
    EXPECT_EQ(StrLength(s.text), TextWidth(s.text));
  }
}

// Well-formed UTF-8: no stray byte, overlong form, surrogate or cut-off sequence.
bool isUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length. Zero marks bytes that cannot start a character: continuation
    // bytes, C0 and C1, which could only begin overlong forms, and F5 upwards, which lie past
    // U+10FFFF.
    std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    // The shift keeps just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four.
    char32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point that needs each length, indexed by n. E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

TEST(TextRandom, CodecReadsAnyBytesAndRefusesWhatItCannotWrite) {
  Generator gen(949);
  for (int iter = 0; iter < 3000; ++iter) {
    // Bytes as a damaged file may hold them: CP949 text, random bytes, cut-off double-byte characters.
    std::string bytes;
    for (int k = gen.between(0, 30); k > 0; --k) {
      int kind = gen.between(0, 3);
      if (kind == 0)
        bytes += static_cast<char>(gen.between(0, 255));
      else
        bytes += codec::toCp949(gen.pick(kCp949Pieces));
    }
    SCOPED_TRACE(testing::PrintToString(bytes));
    std::string text = codec::toUtf8(bytes);
    EXPECT_TRUE(isUtf8(text)) << text;
    // These bytes are U+FFFD, the replacement character; without it, nothing was lost in decoding.
    if (text.find("\xEF\xBF\xBD") == std::string::npos) {
      EXPECT_EQ(codec::toCp949(text), bytes);  // undamaged bytes read back exactly
      EXPECT_EQ(TextWidth(text), static_cast<int>(bytes.size()));
    }

    // Broken pieces may happen to join into a character, so only the sure cases are checked.
    Sample s = gen.text();
    std::string out;
    if (s.cp949) {
      EXPECT_TRUE(codec::tryToCp949(s.text, out));
      EXPECT_EQ(codec::toUtf8(codec::toCp949(s.text)), s.text);
    } else if (!isUtf8(s.text)) {
      // The text itself is tested rather than s.utf8, since joined pieces may have become valid.
      // Both ways of encoding must refuse: one by returning false, the other by throwing.
      EXPECT_FALSE(codec::tryToCp949(s.text, out)) << testing::PrintToString(s.text);
      EXPECT_THROW(codec::toCp949(s.text), codec::EncodingError);
    }
  }
}

TEST(TextRandom, NumbersReadBack) {
  Generator gen(99);
  for (int iter = 0; iter < 3000; ++iter) {
    // The random shift spreads the values over all magnitudes; unshifted, nearly all would have 18
    // or 19 digits. A shift of 62 leaves only -2 to 1.
    std::int64_t n = iter < 2000 ? gen.anyInt64() >> gen.between(0, 62) : gen.between(-100000, 100000);
    SCOPED_TRACE(n);
    std::string words = NumberToKorean(n);
    // Negating as unsigned also works for the smallest int64, whose magnitude does not fit the
    // signed type.
    std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    EXPECT_EQ(readKoreanNumber(words), magnitude) << words;
    EXPECT_EQ(words.starts_with('-'), n < 0);

    EXPECT_EQ(StrToIntSafe(IntToStrPad(n, 25, ' ')), n);

    // The VAT share is the amount divided by 11, rounded down.
    __int128 rem = static_cast<__int128>(n) - 11 * static_cast<__int128>(VatOfGross(n));
    EXPECT_TRUE(rem >= 0 && rem < 11);

    double x = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(gen.engine()), gen.between(-40, 70));
    std::string text = FloatToStrPad(x, 40, ' ');
    // The text carries fifteen significant digits, so the value reads back only approximately, and
    // the tolerance scales with x.
    EXPECT_NEAR(StrToFloatSafe(text), x, std::abs(x) * 1e-14) << text;
  }
}

}  // namespace
