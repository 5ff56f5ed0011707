// Dispatch table conventions and the consistency of every registered layout with the tag catalogue.
#include "base/catalogue.h"
#include "codec/codec.h"
#include "base/schema.h"
#include "dispatch/DispatchTables.h"

#include <gtest/gtest.h>

#include <set>

using namespace dispatch;

TEST(DispatchValues, RightAlignedNumbers) {
  // The number is trimmed and then padded on the left to ten characters: " 12 " becomes eight
  // blanks and "12". Leading zeros are kept, and an empty number becomes ten blanks, not an empty
  // string.
  struct Case { const char* typed; const char* stored; } cases[] = {
      {"7", "         7"}, {" 12 ", "        12"}, {"0000000007", "0000000007"}, {"", "          "},
  };
  for (const auto& c : cases) EXPECT_EQ(RightAlignNumber(c.typed), c.stored) << c.typed;
}

TEST(DispatchValues, ArrivedTest) {
  // Blanks and the empty "  :  " mask mean no arrival yet; midnight, "00:00", is a time like any
  // other and must not be taken for empty.
  struct Case { const char* time; bool arrived; } cases[] = {
      {"", false}, {"  :  ", false}, {"     ", false}, {"00:00", true}, {"14:30", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsArrived(c.time), c.arrived) << "'" << c.time << "'";
}

TEST(DispatchValues, RouteFareKeyIsTwoPaddedNames) {
  // Each name fills 32 CP949 bytes, so the second starts at byte 32 and the key is 64 long. "서울"
  // takes 4 bytes in CP949 but 6 in UTF-8, hence the 6 in the check on the unconverted key.
  std::string key = RouteFareKey("서울", "부산 해운대");
  EXPECT_EQ(codec::toCp949(key).size(), 64u);
  EXPECT_EQ(key.substr(0, 6), "서울");
  EXPECT_EQ(codec::toCp949(key).substr(32, 11), codec::toCp949("부산 해운대"));
  // A name longer than the field is cut at a character boundary, never mid-syllable.
  std::string longName(40, 'a');
  longName[31] = 'x';
  EXPECT_EQ(codec::toCp949(RouteFareKey(longName, "")).size(), 64u);
  // Seventeen syllables are 34 CP949 bytes, so the last one has to go for the name to fit in 32.
  EXPECT_EQ(codec::toCp949(RouteFareKey("가나다라마바사아자차카타파하가나다", "")).size(), 64u);
}

TEST(DispatchValues, CustomerSearchKeys) {
  CustomerKeyFields c;
  c.date = "2024.01.05";
  c.name = "홍 길동";
  c.mobile = "010-1234-5678";
  c.phone = "02  -123-4567";
  EXPECT_EQ(BuildQMM55(c).rfind("2024.01.05홍길동01012345678,021234567,", 0), 0u) << BuildQMM55(c);
  // The commas for the three missing phones stay, so a key always has the same number of parts.
  EXPECT_EQ(BuildQMM55(c), "2024.01.05홍길동01012345678,021234567,,,");
  c.note1 = "매주 월요일";
  c.note2 = " 오전";
  EXPECT_EQ(BuildQMM56(c), "매주월요일오전");
  c.address1 = "서울 강남구";
  c.address2 = "abc-12 b동";
  EXPECT_EQ(BuildQMM66(c), "서울강남구ABC-12B동");
  // The key is limited to 70 CP949 bytes; here the two address parts together would need 110.
  c.address2 = std::string(100, 'x');
  EXPECT_LE(codec::toCp949(BuildQMM66(c)).size(), 70u);
}

TEST(DispatchValues, DriverSearchKey) {
  // The driver key is the number without its padding and the name, then phone, mobile and plate,
  // each after a comma. Blanks are dropped, hyphens are dropped from the numbers, and the plate is
  // raised to capitals.
  struct Case { DriverKeyFields d; const char* key; } cases[] = {
      {{"         7", "김 기사", "02 -123-4567", "010-9876-5432", "서울12가 3456 ab"},
       "7김기사,021234567,01098765432,서울12가3456AB"},
      {{"        12", "박철수", "", "", ""}, "12박철수,,,"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildKWN65(c.d), c.key);
  // Uncut this key would have 1 + 50 + 3 + 50 = 104 bytes, so it must be cut to exactly 80.
  DriverKeyFields longOne{"1", std::string(50, 'n'), "", "", std::string(50, 'p')};
  EXPECT_EQ(codec::toCp949(BuildKWN65(longOne)).size(), 80u);
}

// Every tag key of a registered table must name fields of its layout, or the index build fails the
// first time a workstation meets a folder without the index file.
TEST(Catalogue, TagKeysNameFieldsOfTheirLayouts) {
  // Both registrations are needed for schema::all() to cover the base tables as well as the
  // dispatch ones.
  schema::registerBaseTables();
  dispatch::registerTables();
  for (const auto& t : schema::all()) {
    std::set<std::string> names;
    for (const auto& f : t.fields) {
      // DBF field names hold at most ten characters.
      EXPECT_LE(f.name.size(), 10u) << t.file << " " << f.name;
      EXPECT_TRUE(names.insert(f.name).second) << t.file << " has " << f.name << " twice";
    }
    // A table without an opener has no catalogue entry to look up, and opener() throws for a name
    // it does not know.
    if (t.opener.empty()) continue;
    const auto& op = catalogue::opener(t.opener);
    for (const auto& tag : op.tags) {
      EXPECT_LE(tag.name.size(), 10u) << tag.name;
      std::string key = tag.key;
      // Splits the key at each plus sign and checks the parts one by one: "A+UPPER(b)" gives A and
      // B. Parts are raised to capitals first because the lookup in names is exact.
      for (std::size_t p = 0; p <= key.size();) {
        auto plus = key.find('+', p);
        std::string field = key.substr(p, plus == std::string::npos ? std::string::npos : plus - p);
        for (auto& ch : field) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // A function of one field: the field inside the parentheses.
        if (const auto open = field.find('('); open != std::string::npos)
          field = field.substr(open + 1, field.find(')') - open - 1);
        EXPECT_TRUE(names.count(field)) << t.file << " tag " << tag.name << " uses missing field " << field;
        if (plus == std::string::npos) break;
        p = plus + 1;
      }
    }
  }
}

TEST(Catalogue, CompactTagNotation) {
  // A bare name is both tag and key, "=" gives the tag a key of its own, and a word in parentheses
  // sets a flag without becoming part of the key.
  auto tags = catalogue::parseTags("QMM01; QMC41 = QMM64; KWS09 (desc); KWA1U = KWA12 (unique)");
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags[0].name, "QMM01");
  EXPECT_EQ(tags[0].key, "QMM01");
  EXPECT_EQ(tags[1].name, "QMC41");
  EXPECT_EQ(tags[1].key, "QMM64");
  EXPECT_TRUE(tags[2].descending);
  EXPECT_EQ(tags[2].key, "KWS09");
  EXPECT_TRUE(tags[3].unique);
  EXPECT_EQ(tags[3].key, "KWA12");

  const auto& partner = catalogue::opener("OpenPartnerTable");
  EXPECT_EQ(partner.tags.size(), 11u);
  // The opener's order counts tags from 1, so the default tag sits at order - 1.
  EXPECT_EQ(partner.tags[partner.order - 1].name, "QMM05");
  EXPECT_EQ(catalogue::opener("OpenHBCustomerTable").tags.size(), 17u);
  EXPECT_THROW(catalogue::opener("OpenNothing"), std::out_of_range);
}
