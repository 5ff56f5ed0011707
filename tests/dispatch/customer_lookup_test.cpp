// The customer lookup before a new order and the order search on the board.
#include "base/openers.h"
#include "dispatch/CustomerLookup.h"
#include "dispatch/DispatchTables.h"
#include "support/CustomerBuilder.h"
#include "support/BoardRowBuilder.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"
#include "support/DataFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace dispatch;

namespace {

struct Customer {
  const char* number;
  const char* name;
  const char* info;
  const char* phone;
  const char* mobile;
};

// A data folder whose customers and board rows the cases search.
class LookupTest : public ::testing::Test {
protected:
  void SetUp() override {
    dispatch::registerTables();
    MakeDataFolder(dir.path());
    OpenHBCustomerTable(dir.path(), kwm, false);
    OpenHBOrderBoardTable(dir.path(), kwd, false);
    const Customer customers[] = {
        {"7", "김철수", "한빛상사", "02  -123-4567", "010-1111-2222"},
        {"8", "이영희", "abc마트", "031 -987-6543", "010-3333-4444"},
        {"9", "김철민", "한빛물류", "02  -555-0000", "011-222-3333"},
        {"11", "최대한", "KT대리점", "051 -444-1212", ""},
        {"10", "박삭제", "지운고객", "02  -123-4567", ""},
    };
    for (const auto& c : customers) {
      CustomerBuilder(c.number)
          .registered("2025.01.02")
          .name(c.name)
          .info(c.info)
          .phone(c.phone)
          .mobile(c.mobile)
          .appendTo(kwm);
    }
    kwm.remove();  // the last customer is deleted
    for (const auto& row : {std::array<const char*, 4>{"김철수", "한빛상사", "서울", "부산"},
                            {"이영희", "abc마트", "대전", "광주"},
                            {"김철수", "한빛상사", "인천", "대구"}}) {
      BoardRowBuilder().name(row[0]).info(row[1]).route(row[2], row[3]).addTo(kwd);
    }
  }

  TempDir dir;
  xb::Table kwm, kwd;
};

TEST_F(LookupTest, CustomerSearch) {
  struct Case {
    const char* box;
    std::uint32_t matches;
    const char* line1;
    const char* line2;
    bool selectText;
  } cases[] = {
      {"   ", 0, "검색조건을 다시 입력하세요", "검색항목이 공백입니다.", false},
      {" - -", 0, "검색조건을 다시 입력하세요", "검색항목이 공백입니다.", false},
      {" /7", 1, "김철수 ( Tele: 02  -123-4567 )", "한빛상사 ( Mobile: 010-1111-2222 )", false},
      {"/10", 0, "검색조건을 다시 입력하세요", "해당자료가 없습니다.", true},
      {"/77", 0, "검색조건을 다시 입력하세요", "해당자료가 없습니다.", true},
      // Blanks and hyphens are removed from the typed text and from the stored key alike.
      {" 010 - 1111 2222", 1, "김철수 ( Tele: 02  -123-4567 )", "한빛상사 ( Mobile: 010-1111-2222 )", false},
      {"021234567", 1, "김철수 ( Tele: 02  -123-4567 )", "한빛상사 ( Mobile: 010-1111-2222 )", false},
      {"김철", 2, "화면하단에서 선택후 더블클릭을 하세요", "해당자료가 2개 존재합니다.", false},
      {"ABC", 1, "이영희 ( Tele: 031 -987-6543 )", "abc마트 ( Mobile: 010-3333-4444 )", false},
      {"abc", 1, "이영희 ( Tele: 031 -987-6543 )", "abc마트 ( Mobile: 010-3333-4444 )", false},
      // Letters stored in capitals are found by small letters too.
      {"kt대리", 1, "최대한 ( Tele: 051 -444-1212 )", "KT대리점 ( Mobile:  )", false},
      {"Kt", 1, "최대한 ( Tele: 051 -444-1212 )", "KT대리점 ( Mobile:  )", false},
      {"\"'[", 0, "검색조건을 다시 입력하세요", "해당자료가 없습니다.", true},
      {"박삭제", 0, "검색조건을 다시 입력하세요", "해당자료가 없습니다.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    CustomerSearch r = SearchCustomers(kwm, c.box);
    EXPECT_EQ(r.matches, c.matches);
    EXPECT_EQ(r.line1, c.line1);
    EXPECT_EQ(r.line2, c.line2);
    EXPECT_EQ(r.selectText, c.selectText);
    if (c.matches == 1) {
      ASSERT_TRUE(kwm.go(r.recNo));
      EXPECT_NE(r.recNo, 0u);
    }
  }
}

TEST_F(LookupTest, FilterStaysForTheGridAndANumberIsFoundOutsideIt) {
  ASSERT_EQ(SearchCustomers(kwm, "김철").matches, 2u);
  EXPECT_EQ(kwm.count(), 2u);
  CustomerSearch r = SearchCustomers(kwm, "/8");
  ASSERT_EQ(r.matches, 1u);
  ASSERT_TRUE(kwm.go(r.recNo));
  EXPECT_EQ(kwm.getString("QMM05"), "         8");
}

// The grid below the lookup lists the matches in number order from the first: a customer registered last
// with the smallest number is the one the lookup stands on, and the rest follow in number order.
TEST_F(LookupTest, SeveralMatchesStandOnTheFirstInNumberOrder) {
  CustomerBuilder("5").registered("2025.03.04").name("김철호").info("한빛운수").phone("02  -777-8888").appendTo(kwm);
  ASSERT_EQ(SearchCustomers(kwm, "김철").matches, 3u);
  std::vector<std::string> numbers;
  for (; !kwm.eof(); kwm.next()) numbers.push_back(kwm.getString("QMM05"));
  EXPECT_EQ(numbers, (std::vector<std::string>{"         5", "         7", "         9"}));
}

TEST_F(LookupTest, OrderSearchWalksTheBoard) {
  OrderSearch r = FindOrder(kwd, "  ", true);
  EXPECT_EQ(r.outcome, OrderSearch::Outcome::Blank);
  EXPECT_EQ(r.message, "검색항목이 공백입니다. 다시 입력하세요.");

  // The end of the name and the start of the info, across two fields.
  r = FindOrder(kwd, "철수한빛", true);
  ASSERT_EQ(r.outcome, OrderSearch::Outcome::Found);
  EXPECT_EQ(r.message, "찾기성공: 김철수 - 한빛상사");
  EXPECT_EQ(kwd.getString("KWD06"), "서울");
  r = FindOrder(kwd, "철수한빛", false);
  ASSERT_EQ(r.outcome, OrderSearch::Outcome::Found);
  EXPECT_EQ(kwd.getString("KWD06"), "인천");
  r = FindOrder(kwd, "철수한빛", false);
  EXPECT_EQ(r.outcome, OrderSearch::Outcome::NotFound);
  EXPECT_EQ(r.message, "해당 자료를 찾을수가 없습니다.");
  EXPECT_TRUE(kwd.eof());

  // A new search starts from the first row again.
  r = FindOrder(kwd, "광주", true);
  ASSERT_EQ(r.outcome, OrderSearch::Outcome::Found);
  EXPECT_EQ(r.message, "찾기성공: 이영희 - abc마트");
  EXPECT_EQ(FindOrder(kwd, "대구광주", true).outcome, OrderSearch::Outcome::NotFound);
}

}  // namespace
