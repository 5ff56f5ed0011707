// The customers-by-region print "KWPRT#04": which template lines a district change and a province change
// print, the names printed once per group from the postal-code table, the counters, and the shipped layout
// filled without a marker left.
#include "customers/uKWPrt04.h"

#include "ReportFixture.h"
#include "support/AddressRows.h"

#include <regex>

namespace fs = std::filesystem;

namespace {

class KWPrt04 : public CustomerReportFixture {
protected:
  void SetUp() override {
    CustomerReportFixture::SetUp();
    rangeChoice = "처음부터";
    customers.setIndexOrder("QMM21");
  }
  void addRegional(const std::string& number, const std::string& name, const std::string& postCode,
                   const std::string& address = {}) {
    addCustomer(number, name);
    customers.edit();
    customers.setString("QMM21", postCode);
    customers.setString("QMM22", address);
    customers.post();
    customers.commit();
  }
  // The printed body lines (from the first customer line on), blanks collapsed.
  std::vector<std::string> run() {
    xb::Table postCodes;
    OpenPostCodeTable(dir.path(), postCodes, false);
    postCodes.setIndexOrder("ZIPCODE");
    customers.first();
    TKWPrt04 print;
    print.Customers = &customers;
    print.PostCodes = &postCodes;
    print.DataFolder = dir.path();
    print.Run("지역별 고객등록현황");
    std::vector<std::string> out;
    bool body = false;
    for (const std::string& line : previewLines()) {
      std::string s = std::regex_replace(line, std::regex(" +"), " ");
      while (!s.empty() && s.back() == ' ') s.pop_back();
      body = body || s.starts_with("L07");
      if (body && !s.empty()) out.push_back(s);
    }
    return out;
  }
};

}  // namespace

TEST_F(KWPrt04, DistrictAndProvinceChangesPrintTheirSubtotalsWithNamesOncePerGroup) {
  fs::create_directories(dir / "sys");
  fs::copy_file(SourceTree() / "tests/fixtures/print/KWPRT#04.TXT", dir / "sys/KWPRT#04.TXT");
  AddPostCodeRow(dir.path(), "100-011", "서울", "중구", "신당동");
  AddPostCodeRow(dir.path(), "110-100", "서울", "종로구", "관철동");
  AddPostCodeRow(dir.path(), "200-100", "강원", "춘천시", "교동");
  addRegional("1", "가", "100-011");
  addRegional("2", "나", "100-012");
  addRegional("3", "다", "110-100");
  addRegional("4", "라", "200-100");
  const std::vector<std::string> expected = {
      "L07 100-011 서울 중구 가", "L07 100-012 나",
      // Only the second and third digits change: the district subtotal.
      "L12", "L13 2", "L14", "L07 110-100 종로구 다",
      // The first digit changes: the district subtotal, then the province subtotal.
      "L12", "L13 1", "L12", "L09 3", "L10", "L07 200-100 강원 춘천시 라",
      // After the last customer: district, province and grand totals, then the page foot.
      "L12", "L13 1", "L14", "L09 1", "L16 4", "L17", "L18", "L19"};
  EXPECT_EQ(run(), expected);
}

// Codes of one first digit shared by two provinces (인천 and 경기 both begin with 4, and 강화 comes after
// 고양): each province's customers are counted under it, by the province their address names, or without
// an address by the postal-code table's region of the code or of its district.
TEST_F(KWPrt04, ProvincesAreTheAddressesOwnNotTheCodesFirstDigit) {
  fs::create_directories(dir / "sys");
  fs::copy_file(SourceTree() / "tests/fixtures/print/KWPRT#04.TXT", dir / "sys/KWPRT#04.TXT");
  AddPostCodeRow(dir.path(), "400-100", "인천", "중구", "신포동");
  AddPostCodeRow(dir.path(), "410-100", "경기", "고양시", "주엽동");
  AddPostCodeRow(dir.path(), "417-800", "인천", "강화군", "강화읍");
  AddPostCodeRow(dir.path(), "420-100", "경기", "부천시", "심곡동");
  addRegional("1", "가", "400-100", "인천광역시 중구 신포동 1");
  addRegional("2", "나", "410-100", "경기도 고양시 일산서구 주엽동 2");
  addRegional("3", "다", "417-800", "인천 강화군 강화읍 3");
  addRegional("4", "라", "420-100");      // no address: the code's own region
  addRegional("5", "마", "417-810");      // no address, no row: the region of its district
  const std::vector<std::string> expected = {
      "L07 400-100 인천 중구 가",
      "L12", "L13 1", "L14", "L07 417-800 강화군 다", "L07 417-810 마",
      "L12", "L13 2", "L12", "L09 3", "L10", "L07 410-100 경기 고양시 나",
      "L12", "L13 1", "L14", "L07 420-100 부천시 라",
      "L12", "L13 1", "L14", "L09 2", "L16 5", "L17", "L18", "L19"};
  EXPECT_EQ(run(), expected);
  EXPECT_EQ(customers.indexOrderName(), "QMM21");
  EXPECT_EQ(ProvinceOf("충청북도 청주시", nullptr, ""), "충북");
  EXPECT_EQ(ProvinceOf("서울특별시 중구", nullptr, ""), "서울");
}

// A full page closes with the page foot alone; the next page names its first customer's region again, and
// the totals come once, after the last customer.
TEST_F(KWPrt04, APageBreakClosesWithTheFootAloneAndNamesTheRegionAgain) {
  fs::create_directories(dir / "sys");
  fs::copy_file(SourceTree() / "tests/fixtures/print/KWPRT#04.TXT", dir / "sys/KWPRT#04.TXT");
  AddPostCodeRow(dir.path(), "100-011", "서울", "중구", "신당동");
  for (int i = 1; i <= 120; ++i) addRegional(std::to_string(i), "가", "100-011");
  const auto lines = run();
  int pages = 0;
  previewLines(&pages);
  ASSERT_EQ(pages, 2);
  const auto count = [&](const std::string& text) { return std::count(lines.begin(), lines.end(), text); };
  EXPECT_EQ(count("L18"), 2);
  EXPECT_EQ(count("L16 120"), 1);
  EXPECT_EQ(count("L13 120"), 1);
  EXPECT_EQ(count("L07 100-011 서울 중구 가"), 2);
  const auto firstFoot = std::find(lines.begin(), lines.end(), "L18");
  ASSERT_NE(firstFoot, lines.begin());
  EXPECT_EQ(*(firstFoot - 1), "L07 100-011 가");  // no subtotal before the page foot
  ASSERT_LT(firstFoot + 3, lines.end());
  EXPECT_EQ(*(firstFoot + 2), "L01 지역별 고객등록현황");
  EXPECT_EQ(lines.back(), "L19");
}

TEST_F(KWPrt04, AGroupWithoutPostalCodeRowOrWithADeletedOneHasNoNames) {
  fs::create_directories(dir / "sys");
  fs::copy_file(SourceTree() / "tests/fixtures/print/KWPRT#04.TXT", dir / "sys/KWPRT#04.TXT");
  AddPostCodeRow(dir.path(), "300-100", "대전", "동구", "삼성동");
  {
    xb::Table t;
    OpenPostCodeTable(dir.path(), t, false);
    t.setIndexOrder("ZIPCODE");
    ASSERT_TRUE(t.seek("300-100"));
    t.remove();
    t.commit();
  }
  addRegional("1", "가", "300-100");
  addRegional("2", "나", "400-100");
  const auto lines = run();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "L07 300-100 가");
  EXPECT_EQ(lines[1], "L12");
}

TEST_F(KWPrt04, TheShippedLayoutLeavesNoMarker) {
  installTemplate("KWPRT#04.TXT");
  AddPostCodeRow(dir.path(), "100-011", "서울", "중구", "신당동");
  addRegional("1", "홍길동", "100-011");
  addRegional("2", "김철수", "200-100");
  xb::Table postCodes;
  OpenPostCodeTable(dir.path(), postCodes, false);
  postCodes.setIndexOrder("ZIPCODE");
  customers.first();
  TKWPrt04 print;
  print.Customers = &customers;
  print.PostCodes = &postCodes;
  print.DataFolder = dir.path();
  print.Run("지역별 고객등록현황 ( 월별: 2024.01 )");
  const auto lines = previewLines();
  EXPECT_TRUE(contains(lines, "지역별 고객등록현황 ( 월별: 2024.01 )"));
  EXPECT_TRUE(contains(lines, "홍길동"));
  EXPECT_TRUE(contains(lines, "중구"));
  for (const char* marker : {".SIDO", ".GUGUN", ".SUM", ".QMM", ".TITLE", ".DATE", ".PG"})
    EXPECT_FALSE(contains(lines, marker)) << marker;
}
