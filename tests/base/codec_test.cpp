// The CP949 codec: round trips, refusal of characters with no CP949 form, and lenient reading of
// damaged bytes.
#include "base/codec.h"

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

TEST(Codec, CutOffSequenceCountsPerByte) {
  // A lead byte cut off before ASCII must not swallow the ASCII that follows.
  EXPECT_EQ(codec::cp949Width("\xE3\x80" "A"), 5u);
}
