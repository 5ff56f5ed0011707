// Marking records: toggling, marking a filter's rows, showing only marked rows and restoring the filter.
#include "base/recordmarking.h"
#include "partner_rows.h"

#include <regex>

namespace {

class RecordMarkingTest : public PartnerRowsFixture {
protected:
  void SetUp() override {
    PartnerRowsFixture::SetUp();
    addPartners({{"1", "가나상사"}, {"2", "다라물류"}, {"3", "가나운송"}, {"4", "마바산업"}});
  }
  std::string code = "1234";
  int markCount = 0;
};

}  // namespace

TEST(RecordMarking, MarkCodesAreFourDigitsBelow9999) {
  const std::regex fourDigits("[0-9]{4}");
  for (int i = 0; i < 200; ++i) {
    const std::string c = NewMarkCode();
    ASSERT_TRUE(std::regex_match(c, fourDigits)) << c;
    ASSERT_NE(c, "9999");
  }
}

TEST(RecordMarking, AClosedDataSetIsLeftAlone) {
  xb::Table closed;
  std::string code;
  int count = 7, n = 0;
  bool active = true;
  std::string filterText;
  std::uint32_t recno = 5;
  EXPECT_FALSE(StartMarking(closed, code, count, active));
  EXPECT_FALSE(ToggleMark(closed, "QMM99", "1234", count));
  EXPECT_FALSE(MarkAll(closed, "QMM99", "", n, filterText, count, code));
  EXPECT_FALSE(FilterByValue(closed, "QMM99", "1234", 1, "", recno));
  EXPECT_FALSE(RestoreFilter(closed, "", false, recno));
  EXPECT_EQ(count, 7);
  EXPECT_TRUE(code.empty());
}

TEST_F(RecordMarkingTest, StartMarkingDrawsACodeDropsTheFilterAndGoesToTheLastRecord) {
  partners.setFilter("QMM01 = \"가나\"");
  bool filterActive = true;
  markCount = 9;
  code.clear();
  ASSERT_TRUE(StartMarking(partners, code, markCount, filterActive));
  EXPECT_EQ(code.size(), 4u);
  EXPECT_EQ(markCount, 0);
  EXPECT_FALSE(filterActive);
  EXPECT_TRUE(partners.filter().empty());
  EXPECT_EQ(partners.getString("QMM01"), "마바산업");
}

TEST_F(RecordMarkingTest, ToggleTwiceLeavesTheRecordUnmarkedAndTheCountUnchanged) {
  ASSERT_TRUE(seekNumber("2"));
  const std::uint32_t row = partners.recNo();
  ASSERT_TRUE(ToggleMark(partners, "QMM99", code, markCount));
  EXPECT_EQ(markCount, 1);
  EXPECT_EQ(partners.getString("QMM01"), "가나운송") << "moves on to the next record";
  partners.go(row);
  EXPECT_EQ(partners.getString("QMM99"), code);
  ASSERT_TRUE(ToggleMark(partners, "QMM99", code, markCount));
  EXPECT_EQ(markCount, 0);
  partners.go(row);
  EXPECT_EQ(partners.getString("QMM99"), "");
}

TEST_F(RecordMarkingTest, AnOlderMarkCodeDoesNotCount) {
  ASSERT_TRUE(seekNumber("1"));
  ToggleMark(partners, "QMM99", "1111", markCount);
  ASSERT_TRUE(seekNumber("1"));
  ToggleMark(partners, "QMM99", code, markCount);
  EXPECT_EQ(markCount, 2) << "a record holding another code is marked afresh";
  ASSERT_TRUE(seekNumber("1"));
  EXPECT_EQ(partners.getString("QMM99"), code);
}

TEST_F(RecordMarkingTest, MarkAllMarksEveryRowOfTheFilterAndSaysHowMany) {
  int count = 0;
  std::string filterText;
  code.clear();
  ASSERT_TRUE(MarkAll(partners, "QMM99", "QMM01 = \"가나\"", count, filterText, markCount, code));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(markCount, 2);
  EXPECT_EQ(filterText, "QMM01 = \"가나\"");
  EXPECT_EQ(messages, std::vector<std::string>{"전체 4개중에\r\r2개의 자료가 선택되었습니다.\r"});
  partners.clearFilter();
  int marked = 0;
  for (partners.first(); !partners.eof(); partners.next()) marked += partners.getString("QMM99") == code;
  EXPECT_EQ(marked, 2);
}

TEST_F(RecordMarkingTest, MarkAllOverAFilterOnTheMarkFieldItselfMarksEachRowOnce) {
  // Marking takes rows out of this filter as it goes; every row it held at the start is still marked.
  int count = 0;
  std::string filterText;
  ASSERT_TRUE(MarkAll(partners, "QMM99", "QMM99 = \"    \"", count, filterText, markCount, code));
  EXPECT_EQ(count, 4);
}

TEST_F(RecordMarkingTest, FilterByValueShowsOnlyMarkedRows) {
  ASSERT_TRUE(seekNumber("3"));
  ToggleMark(partners, "QMM99", code, markCount);
  ASSERT_TRUE(seekNumber("2"));
  const std::uint32_t current = partners.recNo();
  std::uint32_t recNo = 0;
  ASSERT_TRUE(FilterByValue(partners, "QMM99", code, markCount, "", recNo));
  EXPECT_EQ(recNo, current);
  EXPECT_EQ(partners.filter(), "QMM99 = \"1234\"");
  EXPECT_EQ(numbers(), std::vector<std::string>{"3"});
  ASSERT_TRUE(RestoreFilter(partners, "", false, recNo));
  EXPECT_TRUE(partners.filter().empty());
  EXPECT_EQ(partners.recNo(), current);
}

TEST_F(RecordMarkingTest, FilterByValueWithoutMarksOnlyNotesThePosition) {
  ASSERT_TRUE(seekNumber("4"));
  partners.setFilter("QMM01 <> \"x\"");
  std::uint32_t recNo = 0;
  ASSERT_TRUE(FilterByValue(partners, "QMM99", code, 0, "QMM01 <> \"x\"", recNo));
  EXPECT_EQ(recNo, partners.recNo());
  EXPECT_EQ(partners.filter(), "QMM01 <> \"x\"");
}

TEST_F(RecordMarkingTest, MarksHiddenByTheSavedFilterBringTheSavedFilterBack) {
  ASSERT_TRUE(seekNumber("4"));
  ToggleMark(partners, "QMM99", code, markCount);
  const std::string saved = "QMM01 = \"가나\"";
  partners.setFilter(saved);
  ASSERT_TRUE(seekNumber("3"));
  const std::uint32_t current = partners.recNo();
  std::uint32_t recNo = 0;
  ASSERT_TRUE(FilterByValue(partners, "QMM99", code, markCount, saved, recNo));
  EXPECT_EQ(partners.filter(), saved);
  EXPECT_EQ(partners.recNo(), current);
  EXPECT_EQ(MarkFilterText("QMM99", code, saved), "QMM99 = \"1234\" .and. QMM01 = \"가나\"");
}
