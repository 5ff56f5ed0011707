// The CP949 codec: round trips, refusal of characters with no CP949 form, and lenient reading of
// damaged bytes.
#include "codec/codec.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>
#include <vector>

namespace {

// The system's own conversion, the reference the codec's table must give the same bytes as.
bool iconvConvert(const char* to, const char* from, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.assign(in.size() * 4 + 8, '\0');
  char* inp = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outp = out.data();
  std::size_t outLeft = out.size();
  const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return ok;
}

std::string utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

}  // namespace

TEST(Codec, RoundTripsKoreanAndAscii) {
  for (std::string text : {"", "abc 123", "홍길동", "가|나~다", "서울특별시 강남구 (주)누리", "똠방각하 뷁"}) {
    std::string cp = codec::toCp949(text);
    EXPECT_EQ(codec::toUtf8(cp), text);
  }
  EXPECT_EQ(codec::toCp949("가").size(), 2u);
  EXPECT_EQ(codec::toCp949("가"), "\xB0\xA1");
  EXPECT_EQ(codec::cp949Width("홍길동 12"), 9u);
}

TEST(Codec, RefusesCharactersWithoutCp949Form) {
  EXPECT_THROW(codec::toCp949("emoji 😀"), codec::EncodingError);
  EXPECT_THROW(codec::toCp949("bad \xFF utf8"), codec::EncodingError);
  // iconv writes a Unicode tag character (here U+E0041) as nothing rather than refusing it.
  for (std::string tagged : {"가\xF3\xA0\x81\x81", "\xF3\xA0\x80\x81" "abc", "a\xF3\xA0\x81\xBF\xFF"}) {
    EXPECT_THROW(codec::toCp949(tagged), codec::EncodingError) << testing::PrintToString(tagged);
    EXPECT_FALSE(codec::isCp949Text(tagged)) << testing::PrintToString(tagged);
  }
  EXPECT_EQ(codec::cp949Width("가\xF3\xA0\x81\x81"), 4u);
  std::string out = "kept";
  EXPECT_FALSE(codec::tryToCp949("😀", out));
  EXPECT_EQ(out, "kept");
  EXPECT_FALSE(codec::isCp949Text("가😀"));
  EXPECT_TRUE(codec::isCp949Text("가나다"));
}

TEST(Codec, OutsideTextGetsAStandInForEachCharacterWithoutCp949Form) {
  const std::pair<std::string, std::string> cases[] = {
      {"가나다 abc", "가나다 abc"},
      {"거부 😀 사유", "거부 ? 사유"},
      {"😀🔥", "??"},
      {"bad \xFF utf8", "bad ? utf8"},
      {"가\xF3\xA0\x81\x81나", "가?나"},  // a tag character, which iconv would drop silently
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(codec::withCp949Form(in), out) << testing::PrintToString(in);
    EXPECT_TRUE(codec::isCp949Text(codec::withCp949Form(in)));
  }
}

TEST(Codec, ReadingDamagedBytesNeverFails) {
  EXPECT_EQ(codec::toUtf8("a\xB0"), "a\xEF\xBF\xBD");
  EXPECT_EQ(codec::toUtf8("\xFF" "b\xB0\xA1"), "\xEF\xBF\xBD" "b가");
}

// Damaged CP949 as fields, memos and templates may hold it: each byte that starts no character and each
// pair without a character is replaced once, and what follows reads unharmed. Each input is copied into
// a buffer of its own size, so that the address sanitizer sees any read past it.
TEST(Codec, BytesAndPairsWithoutACharacterAreReplacedWhereverTheyStand) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes, text, storable;
  };
  const Case cases[] = {
      {"\x41\xA2\xE8", "A" + R, "A?"},              // a pair without a character at the end
      {"\xA2\xE8", R, "?"},                          // ... as the whole text
      {"\xA2\xE8\x41", R + "A", "?A"},              // ... at the start
      {"\xB0\xA1\xA2\xE8\xB3\xAA", "가" + R + "나", "가?나"},  // ... between 가 and 나
      {"\xA2\xE8\xA2\xE8", R + R, "??"},            // two in a row
      {"\xC9\xA1" "b", R + "b", "?b"},               // a pair of the user-defined area
      {"\xA2\xE8\xB0", R + R, "?"},                 // ... followed by a lone lead byte at the end
      {"A\xB0", "A" + R, "A"},                        // a lone lead byte at the end: the half of a cut
      {"\xB0", R, ""},
      {"\xB0 b", R + " b", "? b"},                    // a lead byte before a byte that cannot follow it
      {"\x80\xFF" "a", R + R + "a", "??a"},          // bytes that start nothing
      {"\xFF\xA2\xE8\xB0\xA1", R + R + "가", "??가"},
  };
  for (const auto& c : cases) {
    const std::vector<char> exact(c.bytes.begin(), c.bytes.end());
    const std::string_view in(exact.data(), exact.size());
    EXPECT_EQ(codec::toUtf8(in), c.text) << testing::PrintToString(c.bytes);
    const std::string storable = codec::toUtf8Storable(in);
    EXPECT_EQ(storable, c.storable) << testing::PrintToString(c.bytes);
    EXPECT_TRUE(codec::isCp949Text(storable)) << testing::PrintToString(c.bytes);
  }

  // The pair at every position of a text, the end included.
  const std::string good = codec::toCp949("가A나 다");
  for (std::size_t at = 0; at <= good.size(); ++at) {
    if (at > 0 && at < good.size() && codec::isLeadByte(static_cast<unsigned char>(good[at - 1])) &&
        (at < 2 || !codec::isLeadByte(static_cast<unsigned char>(good[at - 2]))))
      continue;  // inside a character
    std::string bytes = good;
    bytes.insert(at, "\xA2\xE8");
    const std::vector<char> exact(bytes.begin(), bytes.end());
    const std::string_view in(exact.data(), exact.size());
    EXPECT_EQ(codec::toUtf8(in), codec::toUtf8(good.substr(0, at)) + R + codec::toUtf8(good.substr(at))) << at;
    EXPECT_EQ(codec::toUtf8Storable(in), codec::toUtf8(good.substr(0, at)) + "?" + codec::toUtf8(good.substr(at))) << at;
  }
}

TEST(Codec, MalformedUtf8CountsTwoPerByte) {
  // Whatever is not well-formed UTF-8 has no CP949 form: each of its bytes counts two, and a lead byte
  // never swallows what follows it.
  const std::pair<std::string, std::size_t> cases[] = {
      {"\xE3\x80" "A", 5},          // cut-off sequence before ASCII
      {"\xED\xA0\x80", 6},         // an encoded surrogate
      {"\xC0\xAF", 4},              // an overlong '/'
      {"\xE0\x80\xAF", 6},         // another overlong '/'
      {"\xF4\x90\x80\x80", 8},    // beyond U+10FFFF
      {"\xF0\x9F\x98\x80", 2},    // a well-formed character without CP949 form counts two in all
  };
  for (const auto& [text, width] : cases) {
    EXPECT_EQ(codec::cp949Width(text), width) << testing::PrintToString(text);
    EXPECT_THROW(codec::toCp949(text), codec::EncodingError);
  }
}

// Text of ASCII and CP949 pairs is converted by a table the codec reads from iconv once: every pair iconv
// reads, and every character of the basic plane, must come out as iconv makes it, alone and amid other text.
TEST(Codec, TableConversionGivesIconvsBytesForEveryPairAndCharacter) {
  int pairs = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string pair{char(lead), char(trail)};
      std::string want;
      if (!iconvConvert("UTF-8", "CP949", pair, want)) continue;
      ++pairs;
      ASSERT_EQ(codec::toUtf8(pair), want) << std::hex << lead << ' ' << trail;
      ASSERT_EQ(codec::toUtf8Storable("a" + pair + "1"), "a" + want + "1") << std::hex << lead << ' ' << trail;
    }
  EXPECT_GT(pairs, 17000);
  int characters = 0;
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string text = utf8Of(c);
    std::string want, got;
    const bool has = iconvConvert("CP949", "UTF-8", text, want);
    characters += has;
    ASSERT_EQ(codec::tryToCp949(text, got), has) << std::hex << unsigned(c);
    if (!has) continue;
    ASSERT_EQ(got, want) << std::hex << unsigned(c);
    ASSERT_EQ(codec::toCp949("x" + text + "가"), "x" + want + "\xB0\xA1") << std::hex << unsigned(c);
  }
  EXPECT_GT(characters, 17000);
}
