// The address lookup's rules over small tables in a fresh data folder: splitting an address, the parcel
// key, the road-name conversion, area codes and address texts, the dialog's search and picks, the direct
// code lookup, and both imports from generated source files (damaged ones included).
#include "address/zipcode.h"
#include "address/zipimport.h"
#include "address/addressregisters.h"

#include <fstream>

#include "codec/codec.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/textwidth.h"
#include "support/AddressRows.h"
#include "support/DataFolderFixture.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using namespace zipcode;

namespace {

// Checks the address rules from plain text functions up to whole imports. The first tests pass
// literal strings to the splitting, key, area-code and pick functions. AddressTables adds small
// tables in a fresh folder for conversion, search and lookup, and AddressImport builds on it with
// generated source files whose imported tables are read back. Steps within a test often rest on
// the state left by earlier ones, such as a finished import, a replaced source file or the index
// order just set, so they cannot be moved freely.
TEST(SplitAddress, CutsAtTheFirstMarkerRowThatFits) {
  // The rows pin how far the region reaches. After 화성시 the cut comes at 봉담읍 and 상리 goes to the
  // rest, while after a 군 the 리 behind 읍 or 면 still belongs to the region.
  struct Case {
    const char* address;
    const char* region;
    const char* rest;
  } cases[] = {
      {"서울시 강남구 역삼동 123-4", "서울시 강남구 역삼동", "123-4"},
      {"강남구 역삼동 123-4 2층", "강남구 역삼동", "123-4 2층"},
      {"서울시 종로구 종로1가 45", "서울시 종로구 종로1가", "45"},
      {"경기도 화성시 봉담읍 상리 12", "경기도 화성시 봉담읍", "상리 12"},
      {"충청북도 괴산군 괴산읍 동부리 5", "충청북도 괴산군 괴산읍 동부리", "5"},
      {"충청북도 청주시 상당구 북문로1가 5", "충청북도 청주시 상당구 북문로1가", "5"},
      {"전남 곡성군 석곡면 유정리 3", "전남 곡성군 석곡면 유정리", "3"},
  };
  for (const auto& c : cases) {
    // Part 1 is the region and part 2 what follows; the blank at the cut belongs to neither, so
    // "역삼동" and "123-4" come back without it.
    EXPECT_EQ(SplitAddress(c.address, 1), c.region) << c.address;
    EXPECT_EQ(SplitAddress(c.address, 2), c.rest) << c.address;
  }
  // No marker row: the first 40 bytes, never half a character, and the rest.
  const std::string plain = "가나다라마바사아자차카타파하가나다라마바사아자차카타파하";
  const std::string region = SplitAddress(plain, 1);
  // The 28 syllables count two each, 56 in all, so the text cannot fit into the first part. Joined
  // again, the two parts must give back the whole text with nothing lost or doubled.
  EXPECT_LE(TextWidth(region), 40);
  EXPECT_EQ(region + SplitAddress(plain, 2), plain);
}

TEST(ParcelNumberKey, MainAndSubNumberAndWhatFollows) {
  struct Case {
    const char* address;
    const char* key;
    const char* remainder;
  } cases[] = {
      {"서울 강남구 역삼1동 123번지 5층", "강남구 역삼동 123 0", " 5층"},
      {"서울 강남구 역삼동 123-4 금성빌딩 2층", "강남구 역삼동 123 4", "금성빌딩 2층"},
      {"서울 강남구 역삼동 123", "강남구 역삼동 123", ""},
      {"경기 수원시 팔달구 인계동 1000-2", "수원시 팔달구 인계동 1000 2", ""},
  };
  for (const auto& c : cases) {
    // The key leaves out the province and the digit in 역삼1동. "123번지" becomes "123 0" and "123-4"
    // becomes "123 4", but a bare "123" at the end gets no sub number. The remainder is compared
    // exactly, including the leading blank of " 5층".
    const ParcelKey k = ParcelNumberKey(c.address);
    EXPECT_EQ(k.key, c.key) << c.address;
    EXPECT_EQ(k.remainder, c.remainder) << c.address;
  }
  // Leading blanks do not hide the province. An empty name means the province has no matching
  // table, and the conversion then answers false, as the 세종 address further down shows.
  EXPECT_EQ(RegionTableFor("  충청북도 청주시"), "ZIPCB");
  EXPECT_EQ(RegionTableFor("세종 한누리대로"), "");
}

TEST(AreaCodes, ByProvinceAndCity) {
  struct Case {
    const char* sido;
    const char* gugun;
    const char* road;
    const char* post;
  } cases[] = {
      {"서울특별시", "강남구", "02 ", "000"}, {"경기도", "부천시 원미구", "032", "000"},
      {"경기도", "과천시", "02", "000"},      {"경상북도", "경산시", "053", "000"},
      {"경상북도", "포항시", "054", "000"},   {"세종특별자치시", "", "044", "000"},
      {"강원특별자치도", "춘천시", "033", "000"}, {"전북특별자치도", "전주시", "063", "000"},
      {"서울", "강남구", "000", "02 "},       {"경기", " 과천시", "000", "02"},
      {"경북", "경산시", "000", "053"},       {"세종", "", "000", "044"},
      {"화성", "", "000", "000"},
  };
  // Both functions see every row, but the road one answers to the full province names and the post
  // one to the short ones; the other gives "000", its value for an unknown province. The city can
  // override the province: 경산시 gives 053 where 포항시 gives 054. The comparison is exact, so "02 "
  // for Seoul and "02" for 과천시 are different results.
  for (const auto& c : cases) {
    EXPECT_EQ(RoadAreaCode(c.sido, c.gugun), c.road) << c.sido << c.gugun;
    EXPECT_EQ(PostAreaCode(c.sido, c.gugun), c.post) << c.sido << c.gugun;
  }
}

TEST(AddressTexts, EtcOfEachTable) {
  // Parts are trimmed and empty ones dropped without leaving a double blank, and 세종 alone gains
  // its 시.
  EXPECT_EQ(PostEtc("세종", " 연기면 ", "", "1-5"), "세종시 연기면 1-5");
  EXPECT_EQ(PostEtc("서울", "강남구", "역삼동", ""), "서울 강남구 역삼동");
  EXPECT_EQ(ZipImportEtc("강남구", "", "테헤란로", "역삼동", ""), "강남구 테헤란로 (역삼동)");
  EXPECT_EQ(ZipImportEtc("화성시", "봉담읍", "동화길", "", "한국우편"), "화성시 봉담읍 동화길 (한국우편)");
  EXPECT_EQ(ZipImportEtc("강남구", "", "테헤란로", "역삼동", "한국우편"), "강남구 테헤란로 (역삼동,한국우편)");
  EXPECT_EQ(ZipSavedEtc("화성시", " ", "동화길"), "화성시 동화길");
  EXPECT_EQ(RegionEtc("강남구", "역삼동", "", "123", "0"), "강남구 역삼동 123 0");
  // Six digits get a hyphen after the third, so 135984 becomes 135-984.
  EXPECT_EQ(StoredZipCode("135984"), "135-984");
  EXPECT_EQ(StoredZipCode("06236"), "06236");  // the five-digit form is never cut
}

TEST(Picks, RoadDetailIsBuiltFresh) {
  FoundRow row;
  row.sido = "서울특별시";
  row.gugun = "강남구";
  row.dname = "테헤란로";
  row.zipCode = "06236";
  row.ddd = "02 ";
  row.recno = 7;
  row.bname = "역삼동";
  AddressPick p = PickRoad(row);
  EXPECT_TRUE(p.roadName);
  EXPECT_EQ(p.address, "서울특별시 강남구 테헤란로 ");
  EXPECT_EQ(p.detail, "  (역삼동)");
  EXPECT_EQ(p.zipCode, "06236");
  EXPECT_EQ(p.recno, 7u);
  row.dr = "한국우편";
  EXPECT_EQ(PickRoad(row).detail, "  (역삼동,한국우편)");
  row.bname.clear();
  row.dr.clear();
  // With neither a dong nor a building name the detail is empty, not a pair of empty brackets.
  EXPECT_EQ(PickRoad(row).detail, "");
}

TEST(Picks, ParcelAddressIsCutAtFortyBytes) {
  FoundRow row;
  row.sido = "경북";
  row.gugun = "";
  row.dong = "가나다라마바사아자차카타파하가나다라마바사아자";  // 23 syllables: 4 + 1 + 46 + 1 = 52 bytes
  ASSERT_EQ(TextWidth(row.sido + " " + row.dong + " "), 52);
  const AddressPick p = PickParcel(row, "12번지");
  EXPECT_FALSE(p.roadName);
  EXPECT_EQ(TextWidth(p.address), 40);
  EXPECT_TRUE(codec::isCp949Text(p.address));
  // "경북 " takes 5 bytes and 17 syllables take 34, which makes 39. The fortieth byte would be half
  // of the next syllable, so a blank stands there and 라 opens the detail whole.
  EXPECT_EQ(p.address, "경북 가나다라마바사아자차카타파하가나다 ");  // the split syllable leaves a blank
  const std::string rest = "라마바사아자 ";
  EXPECT_EQ(p.detail, rest + "12번지");
  // Picking again with the detail the first pick gave does not put the rest in twice.
  EXPECT_EQ(PickParcel(row, p.detail).detail, p.detail);
  // Short addresses keep the caller's detail.
  row.dong = "역삼동";
  EXPECT_EQ(PickParcel(row, "12번지").detail, "12번지");
  // An empty gugun adds no second blank between province and dong.
  EXPECT_EQ(PickParcel(row, "").address, "경북 역삼동 ");
}

// A data folder with POSTCODE rows, a road-name table in the program folder and a matching table.
class AddressTables : public DataFolderFixture {
protected:
  void addPostCode(const char* zip, const char* sido, const char* gugun, const char* dong) {
    AddPostCodeRow(dir.path(), zip, sido, gugun, dong);
  }
  // A matching table ZIPSW in <folder>/zipcode with the given rows (GUGUN, DONG, GBON, GBU, KNAME, KBON).
  struct Match {
    // gbon and gbu are the parcel's main and sub number, matched against the old address; kbon is
    // the number that ends the road address, as 152 in "테헤란로 152".
    const char *gugun, *dong, *gbon, *gbu, *kname, *kbon, *zip;
  };
  void makeZipSw(const fs::path& folder, std::initializer_list<Match> rows) {
    fs::create_directories(folder / "zipcode");
    xb::Table::create((folder / "zipcode" / "ZIPSW.DBF").string(), schema::regionZipLayout().fields);
    xb::Table t;
    OpenRegionZipTable(folder, t, false, false, "ZIPSW.DBF");
    for (const auto& m : rows) {
      t.append();
      t.setString("SIDO", "서울특별시");
      t.setString("GUGUN", m.gugun);
      t.setString("DONG", m.dong);
      t.setString("GBON", m.gbon);
      t.setString("GBU", m.gbu);
      t.setString("DNAME", "테헤란로");
      t.setString("KBON", m.kbon);
      t.setString("KBU", "0");
      t.setString("KNAME", m.kname);
      t.setString("ZIPCODE", m.zip);
      // ETC takes the same form as the key from ParcelNumberKey, here "강남구 역삼동 123 0". If the two
      // forms drift apart, the conversion no longer finds its parcel.
      t.setString("ETC", RegionEtc(m.gugun, m.dong, "", m.gbon, m.gbu));
      t.post();
    }
  }
};

TEST_F(AddressTables, ConvertToRoadAddressFindsTheParcelThenTheBuilding) {
  makeZipSw(dir.path(), {{"강남구", "역삼동", "123", "0", "", "152", "135984"},
                         {"강남구", "역삼동", "12", "34", "", "7", "06236"},
                         {"강남구", "역삼동", "800", "0", "래미안 역삼", "311", "06232"}});
  std::string road = "untouched", detail = "untouched", zip = "untouched";
  // The address becomes the key "강남구 역삼동 123 0" and meets the first row. The stored 135984 comes
  // back as 135-984, and the detail is the remainder " 5층" with the dong in brackets behind it.
  ASSERT_TRUE(ConvertToRoadAddress(dir.path(), "서울 강남구 역삼1동 123번지 5층", road, detail, zip));
  EXPECT_EQ(road, "서울특별시 강남구 테헤란로 152");
  EXPECT_EQ(zip, "135-984");
  EXPECT_EQ(detail, " 5층 (역삼동)");

  // There is no parcel number here, so the row is found by its building name, although 래미안아파트 and
  // the stored "래미안 역삼" only begin alike. The detail carries the stored name, not the typed one.
  const auto building = ConvertToRoadAddressIn({dir.path()}, "서울 강남구 역삼동 래미안아파트 101동 1203호");
  ASSERT_TRUE(building);
  EXPECT_EQ(building->address, "서울특별시 강남구 테헤란로 311");
  EXPECT_EQ(building->zipCode, "06232");
  EXPECT_EQ(building->detail, " 101동 1203호 (역삼동,래미안 역삼)");

  // "12 3" is only the beginning of "12 34": no answer rather than the wrong building.
  EXPECT_FALSE(ConvertToRoadAddressIn({dir.path()}, "서울 강남구 역삼동 12-3"));
  road = "untouched";
  EXPECT_FALSE(ConvertToRoadAddress(dir.path(), "세종 한누리대로 2130", road, detail, zip));
  EXPECT_FALSE(ConvertToRoadAddress(dir.path(), "부산 해운대구 우동 1", road, detail, zip));  // no ZIPBS: no error
  // A failed conversion must leave the caller's strings as they were; road was reset before the
  // two failing calls to show it.
  EXPECT_EQ(road, "untouched");
}

TEST_F(AddressTables, ConvertToRoadAddressFallsBackToTheProgramFolder) {
  TempDir program;
  makeZipSw(program.path(), {{"종로구", "관철동", "5", "0", "", "20", "110111"}});
  // The folder name is now in capitals, so the lookup has to find it whatever its case.
  fs::rename(program.path() / "zipcode", program.path() / "ZIPCODE");
  // The first folder has no matching table, so the search goes on to the second. The bare 5 is
  // also accepted for the stored "5 0", since the number is whole, unlike "12 3" against "12 34".
  const auto found = ConvertToRoadAddressIn({dir.path(), program.path()}, "서울 종로구 관철동 5");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->zipCode, "110-111");
}

TEST_F(AddressTables, SearchByCodeOrByContainedText) {
  addPostCode("135-080", "서울", "강남구", "역삼동");
  addPostCode("135-081", "서울", "강남구", "역삼1동");
  addPostCode("427-010", "경기", "과천시", "중앙동");
  xb::Table t;
  OpenSource(Source::Parcel, t);
  auto rows = Search(t, "135");  // digits: from the code on, whatever follows
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].zipCode, "135-080");
  EXPECT_EQ(rows[2].zipCode, "427-010");
  // The list starts at 135-081 and runs on to 427-010, which is why two rows come back for a
  // complete code.
  rows = Search(t, "135-081");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].etc, "서울 강남구 역삼1동");
  rows = Search(t, " 역삼 ");
  // The blanks around the text are ignored, and 역삼 is found in both 역삼동 and 역삼1동.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].ddd, "02 ");
  EXPECT_TRUE(Search(t, "강남구\" .or. \"").empty());  // quotes in the text are text, not expression
  EXPECT_EQ(Search(t, "", 2).size(), 2u);           // the empty text lists from the first code, to the limit
}

TEST_F(AddressTables, DirectLookupOfASevenCharacterCode) {
  addPostCode("135-080", "서울", "강남구", "역삼동");
  const auto hit = LookupZipCode(Source::Parcel, "135-080", "12번지");
  ASSERT_TRUE(hit);
  EXPECT_FALSE(hit->roadName);
  EXPECT_EQ(hit->address, "서울 강남구 역삼동 ");
  EXPECT_EQ(hit->detail, "12번지");
  EXPECT_EQ(hit->areaCode, "02 ");
  EXPECT_FALSE(LookupZipCode(Source::Parcel, "135-999", ""));
  EXPECT_FALSE(LookupZipCode(Source::Parcel, "135-08", ""));  // a code that only begins one
  xb::Table t;
  OpenPostCodeTable(dir.path(), t, false);
  // The table holds a single row, so the one removed is the one found above; a removed row must no
  // longer answer.
  t.remove();
  EXPECT_FALSE(LookupZipCode(Source::Parcel, "135-080", ""));
}

TEST_F(AddressTables, RebuildDerivesAreaCodeAndAddressOfEveryRow) {
  addPostCode("427-010", "경기", "과천시", "중앙동");
  addPostCode("712-010", "경북", "경산시", "사동");
  addPostCode("339-010", "세종", "", "조치원읍");
  xb::Table t;
  OpenPostCodeTable(dir.path(), t, false);
  for (t.first(); !t.eof(); t.next()) {  // spoil what the rebuild derives
    t.edit();
    t.setString("DDD", "999");
    t.setString("ETC", "x");
    t.post();
  }
  // In this order every row's key changes from "x" while the rebuild runs. A walk along that index
  // could skip rows or meet them twice, so the count of 3 matters here.
  t.setIndexOrder("ETC");
  EXPECT_EQ(zipcode::RebuildPostCodes(t, {}), 3u);
  EXPECT_EQ(t.indexOrderName(), "ETC");  // the order comes back
  // The expected list below is in code order, 339, 427, 712, so the order has to be set before the
  // rows are read.
  t.setIndexOrder("ZIPCODE");
  std::vector<std::pair<std::string, std::string>> rows;
  for (t.first(); !t.eof(); t.next()) rows.emplace_back(TrimBlanks(t.getString("DDD")), TrimBlanks(t.getString("ETC")));
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                      {"044", "세종시 조치원읍"}, {"02", "경기 과천시 중앙동"}, {"053", "경북 경산시 사동"}}));
  // A new card without "자동입력기능" keeps only the code.
  const PostCodeCard blank = NewPostCodeCard({"427-010", "경기", "과천시", "중앙동", "", "02"}, false);
  EXPECT_EQ(blank.zipCode, "427-010");
  // The fields left out hold blanks, not empty strings: four for sido and one for dong.
  EXPECT_EQ(blank.sido, "    ");
  EXPECT_EQ(blank.dong, " ");
}

TEST(ImportLines, FieldsAreCutTrimmedAndPadded) {
  EXPECT_EQ(SplitFields(" a | b|", 4), (std::vector<std::string>{"a", "b", "", ""}));
  std::string sixteen = "135984|x|서울특별시|강남구||1234|테헤란로|||||||||sixteenth";
  const auto fields = SplitFields(sixteen, 15);
  ASSERT_EQ(fields.size(), 15u);
  EXPECT_EQ(fields[14], "");  // the sixteenth field is not read into the fifteenth
  const PostalRow r = ParsePostalLine(sixteen);
  EXPECT_EQ(r.zipCode, "135-984");
  EXPECT_EQ(r.ddd, "02 ");
  EXPECT_EQ(r.etc, "강남구 테헤란로");
  // The dong loses its digit and the ETC takes the parcel key's form. The code stays 135984
  // without a hyphen, unlike in ParsePostalLine; the conversion adds it when it answers.
  const MatchingRow m = ParseMatchingLine("1|서울특별시|강남구|역삼1동||0|123|0||테헤란로|0|152|0|||||||135984");
  EXPECT_EQ(m.dong, "역삼동");
  EXPECT_EQ(m.etc, "강남구 역삼동 123 0");
  EXPECT_EQ(m.zipCode, "135984");
  EXPECT_EQ(ParseMatchingLine("").etc, "");  // a damaged short line reads as blanks
}

// Source folders of generated files: every postal file and every matching file, CP949 with CR LF.
class AddressImport : public AddressTables {
protected:
  void write(const fs::path& file, const std::vector<std::string>& lines) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    // The stream is binary so that CR LF is written as given, and opening it empties the file, so
    // a second call replaces a source instead of adding to it.
    for (const auto& line : lines) out << codec::toCp949(line) << "\r\n";
  }
  void makePostalSource(const std::vector<std::string>& seoul) {
    // Every name is written, since one missing file ends the import; only the Seoul file gets
    // lines, so the tests can count on its rows alone.
    for (const char* name : kPostalFiles)
      write(source.path() / "우편번호" / name, std::string(name).find("서울") != std::string::npos
                                                    ? seoul
                                                    : std::vector<std::string>{});
  }
  void makeMatchingSource() {
    // ZIPSW gets two rows and each of the other fifteen tables one, which gives the 17 rows the
    // import test expects.
    for (const auto& m : kMatchingFiles)
      write(source.path() / "매칭자료" / m.file,
            std::string(m.table) == "ZIPSW"
                ? std::vector<std::string>{"1|서울특별시|강남구|역삼1동||0|123|0||테헤란로|0|152|0|||||||135984",
                                           "2|서울특별시|강남구|역삼동||0|124|1||테헤란로|0|154|0|||||||06236"}
                : std::vector<std::string>{"1|x|y|z||0|1|0||r|0|1|0|||||||000000"});
  }
  std::vector<std::string> etcs(const fs::path& table) {
    // The table is local and closed on return; left open, it would make the next import end as
    // InUse.
    xb::Table t;
    t.open(table.string());
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(TrimBlanks(t.getString("ETC")));
    return out;
  }
  fs::path zipTable() const { return dir.path() / "ZIPCODE" / "ZIPCODE.DBF"; }
  TempDir source;
};

TEST_F(AddressImport, PostalImportSkipsKnownAddressesAndKeepsFiveDigitCodes) {
  makePostalSource({"135984|a|서울특별시|강남구||1|테헤란로||||||역삼동|x|y|sixteenth",
                    "135985|a|서울특별시|강남구||1|테헤란로||||||역삼동",  // the same address again
                    "06236|a|서울특별시|강남구||2|논현로",
                    "   "});
  {
    // A damaged line (bytes of no character, no fields) is passed by.
    std::ofstream damaged(source.path() / "우편번호" / kPostalFiles[0], std::ios::binary | std::ios::app);
    damaged << "\xff\xfe|\x81\r\n";
  }
  std::vector<std::string> seen;
  // The callback gets the file's place counted from 1, the total and the name. Its true lets the
  // import go on; false cancels it.
  const auto r = ImportPostalFiles(source.path(), zipTable(), [&](int file, int total, const std::string& name, std::int64_t) {
    seen.push_back(std::to_string(file) + "/" + std::to_string(total) + " " + name);
    return true;
  });
  ASSERT_EQ(r.outcome, ImportResult::Outcome::Done) << r.message;
  EXPECT_EQ(seen.front(), "1/13 20120119_서울특별시.txt");
  // The line with 135985 is skipped although its code differs, because the address text decides
  // what is a repeat, and the first code stays. The blank and the damaged line add nothing.
  EXPECT_EQ(etcs(zipTable()), (std::vector<std::string>{"강남구 테헤란로 (역삼동)", "강남구 논현로"}));
  xb::Table t;
  OpenZipCodeTable(dir.path(), t, false);  // the opener finds the new index usable
  t.setIndexOrder("ZIPCODE");
  ASSERT_TRUE(t.seek("06236"));
  EXPECT_EQ(TrimBlanks(t.getString("ZIPCODE")), "06236");
  ASSERT_TRUE(t.seek("135-984"));
  EXPECT_EQ(TrimBlanks(t.getString("ETC")), "강남구 테헤란로 (역삼동)");
  EXPECT_EQ(t.getString("DDD"), "02");  // stored "02 ", read without its trailing blank
}

TEST_F(AddressImport, PostalImportLeavesTheOldTableWholeWhenItCannotFinish) {
  makePostalSource({"135984|a|서울특별시|강남구||1|테헤란로"});
  ASSERT_EQ(ImportPostalFiles(source.path(), zipTable(), {}).outcome, ImportResult::Outcome::Done);
  const auto before = etcs(zipTable());

  makePostalSource({"111111|a|서울특별시|종로구||1|종로"});
  // Cancelled on the first line.
  auto r = ImportPostalFiles(source.path(), zipTable(), [](int, int, const std::string&, std::int64_t line) {
    return line == 0;
  });
  EXPECT_EQ(r.outcome, ImportResult::Outcome::Cancelled);
  EXPECT_EQ(etcs(zipTable()), before);
  // In use by another data set.
  {
    // The reader lives only in this block; if it stayed open, the imports below would end as InUse
    // before reaching the failures they are meant to show.
    xb::Table reader;
    OpenZipCodeTable(dir.path(), reader, false);
    r = ImportPostalFiles(source.path(), zipTable(), {});
    EXPECT_EQ(r.outcome, ImportResult::Outcome::InUse);
    EXPECT_EQ(r.message, "ZIPCODE 데이타베이스 전체삭제가 실패하였습니다\r원인은 파일이 사용중입니다");
  }
  EXPECT_EQ(etcs(zipTable()), before);
  // A file that cannot be read (a folder in its place): the failure is told, the old table stays.
  fs::remove(source.path() / "우편번호" / kPostalFiles[3]);
  fs::create_directory(source.path() / "우편번호" / kPostalFiles[3]);
  r = ImportPostalFiles(source.path(), zipTable(), {});
  EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed);
  EXPECT_NE(r.message.find(kPostalFiles[3]), std::string::npos);
  EXPECT_EQ(etcs(zipTable()), before);
  // A pipe of a file's name is never opened (its open would wait for a writer for ever): the same failure.
  fs::remove(source.path() / "우편번호" / kPostalFiles[3]);
  ASSERT_EQ(::mkfifo((source.path() / "우편번호" / kPostalFiles[3]).c_str(), 0600), 0);
  r = ImportPostalFiles(source.path(), zipTable(), {});
  EXPECT_EQ(r.outcome, ImportResult::Outcome::Failed);
  EXPECT_NE(r.message.find(kPostalFiles[3]), std::string::npos);
  EXPECT_EQ(etcs(zipTable()), before);
  // One file missing: named, nothing changed.
  fs::remove(source.path() / "우편번호" / kPostalFiles[12]);
  // The pipe from the step before still stands at index 3, yet the answer is MissingFile for index
  // 12: the names are checked for presence before a file's kind can fail the import.
  r = ImportPostalFiles(source.path(), zipTable(), {});
  EXPECT_EQ(r.outcome, ImportResult::Outcome::MissingFile);
  EXPECT_EQ(r.message, "파일누락 : " + (source.path() / "우편번호" / kPostalFiles[12]).string());
  EXPECT_EQ(etcs(zipTable()), before);
  // None of the endings above may leave the half-built new table behind.
  EXPECT_FALSE(fs::exists(dir.path() / "ZIPCODE" / "ZIPCODE_NEW.DBF"));
}

TEST_F(AddressImport, MatchingImportBuildsEveryProvinceTable) {
  makeMatchingSource();
  const fs::path target = paths::join(dir.path(), "zipcode");
  int files = 0;
  const auto r = ImportMatchingFiles(source.path(), target, [&](int, int total, const std::string&, std::int64_t line) {
    if (line == 0) ++files;
    // A wrong total returns false and cancels the import, so the Done below also proves the total
    // of 16 in every report.
    return total == 16;
  });
  ASSERT_EQ(r.outcome, ImportResult::Outcome::Done) << r.message;
  EXPECT_EQ(files, 16);
  EXPECT_EQ(r.rows, 17);
  EXPECT_EQ(etcs(target / "ZIPSW.DBF"), (std::vector<std::string>{"강남구 역삼동 123 0", "강남구 역삼동 124 1"}));
  for (const auto& m : kMatchingFiles) EXPECT_TRUE(fs::exists(target / (std::string(m.table) + ".NSX"))) << m.table;

  std::string road, detail, zip;
  ASSERT_TRUE(ConvertToRoadAddress(dir.path(), "서울 강남구 역삼1동 123번지 5층", road, detail, zip));
  EXPECT_EQ(road, "서울특별시 강남구 테헤란로 152");
  EXPECT_EQ(zip, "135-984");
  // This runs from source line to answer: 124-1 becomes "124 1", meets the second imported row,
  // and its five-digit code comes back without a hyphen.
  ASSERT_TRUE(ConvertToRoadAddress(dir.path(), "서울 강남구 역삼동 124-1", road, detail, zip));
  EXPECT_EQ(zip, "06236");
}

TEST_F(AddressImport, MatchingImportChangesNothingWhenAFileIsMissingOrATableIsInUse) {
  makeMatchingSource();
  const fs::path target = paths::join(dir.path(), "zipcode");
  ASSERT_EQ(ImportMatchingFiles(source.path(), target, {}).outcome, ImportResult::Outcome::Done);
  const auto before = etcs(target / "ZIPSW.DBF");
  {
    xb::Table reader;
    // The table held open is ZIPJJ while the one compared is ZIPSW: a single table in use must
    // stop the import for all of them.
    OpenRegionZipTable(dir.path(), reader, false, false, "ZIPJJ.DBF");
    const auto r = ImportMatchingFiles(source.path(), target, {});
    EXPECT_EQ(r.outcome, ImportResult::Outcome::InUse);
    EXPECT_EQ(r.message, "ZIPDATA 데이타베이스 전체삭제가 실패하였습니다\r원인은 파일이 사용중입니다");
  }
  EXPECT_EQ(etcs(target / "ZIPSW.DBF"), before);
  // The last of the sixteen files goes missing, so an import that noticed it only on arrival would
  // already have rebuilt the tables before it.
  fs::remove(source.path() / "매칭자료" / kMatchingFiles[15].file);
  const auto r = ImportMatchingFiles(source.path(), target, {});
  EXPECT_EQ(r.outcome, ImportResult::Outcome::MissingFile);
  EXPECT_NE(r.message.find(kMatchingFiles[15].file), std::string::npos);
  EXPECT_EQ(etcs(target / "ZIPSW.DBF"), before);
}

}  // namespace
