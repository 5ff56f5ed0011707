// The CP949 codec: round trips, refusal of characters with no CP949 form, and lenient reading of
// damaged bytes.
#include "codec/codec.h"

#include <gtest/gtest.h>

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

TEST(Codec, ReadingDamagedBytesNeverFails) {
  EXPECT_EQ(codec::toUtf8("a\xB0"), "a\xEF\xBF\xBD");
  EXPECT_EQ(codec::toUtf8("\xFF" "b\xB0\xA1"), "\xEF\xBF\xBD" "b가");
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
