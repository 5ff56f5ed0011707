// Marking records: toggling, marking a filter's rows, showing only marked rows and restoring the filter.
#include "base/recordmarking.h"
#include "partner_rows.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>

namespace {

// Four partners, two of whose names begin with 가나, give the tests rows inside and outside a
// filter. The table is in number order, which seekNumber relies on.
class RecordMarkingTest : public PartnerRowsFixture {
protected:
  void SetUp() override {
    PartnerRowsFixture::SetUp();
    addPartners({{"1", "가나상사"}, {"2", "다라물류"}, {"3", "가나운송"}, {"4", "마바산업"}});
  }
  void TearDown() override {
    // The draw function is shared by the whole process. Without the reset, a scripted sequence
    // would carry over into the next test.
    SetMarkCodeDraw(nullptr);
    PartnerRowsFixture::TearDown();
  }
  // The draws come in this order (then repeat the last).
  void scriptDraws(std::vector<int> draws) {
    // The counter is held by the lambda itself, because the function is called long after
    // scriptDraws has returned; copies of the lambda also go on counting together.
    auto at = std::make_shared<std::size_t>(0);
    SetMarkCodeDraw([draws, at] {
      // The index stops at the last entry, so {42, 77} gives 42, 77, 77 and so on. The list must
      // not be empty, since size() - 1 would wrap around.
      const int n = draws[std::min(*at, draws.size() - 1)];
      ++*at;
      return n;
    });
  }
  void setMark(const std::string& number, const std::string& mark) {
    // A failed assertion leaves only this helper, not the calling test. The record must be visible
    // under the current filter and the order must be by number.
    ASSERT_TRUE(seekNumber(number));
    partners.edit();
    partners.setString("QMM99", mark);
    partners.post();
    partners.commit();
  }
  // The selection most tests mark with. The fixture is built anew for each test, so the count
  // starts at zero.
  std::string code = "1234";
  int markCount = 0;
};

}  // namespace

TEST(RecordMarking, MarkCodesAreFourDigitsBelow9999) {
  const std::regex fourDigits("[0-9]{4}");
  // The codes are random, so this samples 200 of them. Leading zeros count: the value 5 has to
  // appear as "0005".
  for (int i = 0; i < 200; ++i) {
    const std::string c = NewMarkCode();
    ASSERT_TRUE(std::regex_match(c, fourDigits)) << c;
    ASSERT_NE(c, "9999");
  }
}

// Each entry point returns false before it touches its output arguments. The count starts at 7 so
// that a reset to zero would be noticed.
TEST(RecordMarking, AClosedDataSetIsLeftAlone) {
  xb::Table closed;
  std::string code;
  int count = 7, n = 0;
  bool active = true;
  std::string filterText;
  std::uint32_t recno = 5;
  EXPECT_FALSE(StartMarking(closed, "QMM99", code, count, active));
  EXPECT_FALSE(ToggleMark(closed, "QMM99", "1234", count));
  EXPECT_FALSE(MarkAll(closed, "QMM99", "", n, filterText, count, code));
  EXPECT_FALSE(FilterByValue(closed, "QMM99", "1234", 1, "", false, recno));
  EXPECT_FALSE(RestoreFilter(closed, "", false, recno));
  EXPECT_EQ(count, 7);
  EXPECT_TRUE(code.empty());
}

TEST_F(RecordMarkingTest, StartMarkingDrawsACodeDropsTheFilterAndGoesToTheLastRecord) {
  // This filter hides the fourth partner. Ending on that partner shows that the filter was lifted
  // before the move to the last record.
  partners.setFilter("QMM01 = \"가나\"");
  bool filterActive = true;
  // A leftover count that the new marking has to reset.
  markCount = 9;
  code.clear();
  ASSERT_TRUE(StartMarking(partners, "QMM99", code, markCount, filterActive));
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
  // The toggle moved on to partner 3, so the test has to return to the row before it can read or
  // toggle the mark again.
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
  // The count rises at each fresh mark and is not worked out from the table: one record marked
  // under two codes gives 1, then 2. Only the newer code remains in the field.
  EXPECT_EQ(markCount, 2) << "a record holding another code is marked afresh";
  ASSERT_TRUE(seekNumber("1"));
  EXPECT_EQ(partners.getString("QMM99"), code);
}

TEST_F(RecordMarkingTest, MarkAllMarksEveryRowOfTheFilterAndSaysHowMany) {
  int count = 0;
  std::string filterText;
  code.clear();
  // The filter compares beginnings, so "가나" matches partners 1 and 3. The code is empty on entry,
  // and MarkAll draws one.
  ASSERT_TRUE(MarkAll(partners, "QMM99", "QMM01 = \"가나\"", count, filterText, markCount, code));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(markCount, 2);
  EXPECT_EQ(filterText, "QMM01 = \"가나\"");
  // The total of 4 covers the whole table, not just the filtered rows.
  EXPECT_EQ(messages, std::vector<std::string>{"전체 4개중에\r\r2개의 자료가 선택되었습니다.\r"});
  // With the filter still on, a mark wrongly set outside it would go unseen by the count below.
  partners.clearFilter();
  int marked = 0;
  for (partners.first(); !partners.eof(); partners.next()) marked += partners.getString("QMM99") == code;
  EXPECT_EQ(marked, 2);
}

TEST_F(RecordMarkingTest, MarkAllLeavesTheWindowInItsOwnOrderOnItsFirstRow) {
  // The name order differs from the record order: 가나상사, 가나운송, 다라물류, 마바산업.
  partners.setIndexOrder("QMM01");
  const int nameOrder = partners.indexOrder();
  int count = 0;
  std::string filterText;
  // The inequality also compares beginnings, so it leaves out only 다라물류 and three rows remain.
  ASSERT_TRUE(MarkAll(partners, "QMM99", "QMM01 <> \"다라\"", count, filterText, markCount, code));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(partners.indexOrder(), nameOrder);
  EXPECT_EQ(partners.getString("QMM01"), "가나상사");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "3", "4"}));
}

TEST_F(RecordMarkingTest, MarkAllOverAFilterOnTheMarkFieldItselfMarksEachRowOnce) {
  // Marking takes rows out of this filter as it goes; every row it held at the start is still marked.
  int count = 0;
  std::string filterText;
  // A row leaves this filter as soon as it is marked. Walking the live filter could then skip
  // rows, so the set has to be fixed before the first write.
  ASSERT_TRUE(MarkAll(partners, "QMM99", "QMM99 = \"    \"", count, filterText, markCount, code));
  EXPECT_EQ(count, 4);
}

TEST_F(RecordMarkingTest, FilterByValueShowsOnlyMarkedRows) {
  ASSERT_TRUE(seekNumber("3"));
  ToggleMark(partners, "QMM99", code, markCount);
  // The current record is deliberately one without a mark. The filter hides it, so its number has
  // to be noted for RestoreFilter to come back to it.
  ASSERT_TRUE(seekNumber("2"));
  const std::uint32_t current = partners.recNo();
  std::uint32_t recNo = 0;
  ASSERT_TRUE(FilterByValue(partners, "QMM99", code, markCount, "", false, recNo));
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
  // With a count of zero the filter would show nothing, so the view is left as it is. The call
  // still succeeds and still reports the position.
  ASSERT_TRUE(FilterByValue(partners, "QMM99", code, 0, "QMM01 <> \"x\"", true, recNo));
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
  // Only partner 4 is marked and the saved filter excludes it, so both conditions together match
  // no row. Instead of an empty view, the saved filter and the current record come back.
  ASSERT_TRUE(FilterByValue(partners, "QMM99", code, markCount, saved, true, recNo));
  EXPECT_EQ(partners.filter(), saved);
  EXPECT_EQ(partners.recNo(), current);
  EXPECT_EQ(MarkFilterText("QMM99", code, saved), "(QMM99 = \"1234\") .and. (QMM01 = \"가나\")");
}

TEST_F(RecordMarkingTest, ANewCodeIsRedrawnWhileAnyRecordCarriesIt) {
  setMark("1", "0005");
  setMark("2", "0007");
  setMark("3", "0009");
  ASSERT_TRUE(seekNumber("3"));
  partners.remove();  // a deleted record may be restored later: its mark still counts
  partners.commit();
  partners.setFilter("QMM01 = \"가나\"");  // record 2 lies outside the filter: its mark still counts
  ASSERT_TRUE(seekNumber("1"));
  const std::uint32_t current = partners.recNo();
  // The first three draws are each taken: 5 by a visible record, 7 by one outside the filter, 9 by
  // a deleted one. The fourth draw, 3, is free.
  scriptDraws({5, 7, 9, 3});
  EXPECT_EQ(DrawMarkCode(partners, "QMM99"), "0003");
  // Looking for used codes needs a view of every record, deleted ones included. Filter, position
  // and the deleted setting must all be as before afterwards.
  EXPECT_EQ(partners.filter(), "QMM01 = \"가나\"");
  EXPECT_EQ(partners.recNo(), current);
  EXPECT_FALSE(partners.showDeleted());
}

TEST_F(RecordMarkingTest, OldMarksNeverJoinANewSelection) {
  // Records 1 and 4 carry the code of an earlier marking that the random draw happens to hit again.
  setMark("1", "0042");
  setMark("4", "0042");
  // Both ways to begin a selection must avoid codes in use. Each entry marks only partner 2, by
  // its own route.
  struct Case {
    const char* name;
    std::function<void(std::string&, int&)> start;
  } cases[] = {
      {"StartMarking",
       [this](std::string& c, int& n) {
         bool active = true;
         ASSERT_TRUE(StartMarking(partners, "QMM99", c, n, active));
         ASSERT_TRUE(seekNumber("2"));
         ToggleMark(partners, "QMM99", c, n);
       }},
      {"MarkAll",
       [this](std::string& c, int& n) {
         int count = 0;
         std::string filterText;
         ASSERT_TRUE(MarkAll(partners, "QMM99", "QMM01 = \"다라\"", count, filterText, n, c));
       }},
  };
  for (const Case& c : cases) {
    // The first draw hits the code on records 1 and 4, so 77 has to be taken. With 42, the filter
    // below would show three records instead of one.
    scriptDraws({42, 77});
    std::string newCode;
    int marked = 0;
    c.start(newCode, marked);
    EXPECT_EQ(newCode, "0077") << c.name;
    std::uint32_t recNo = 0;
    ASSERT_TRUE(FilterByValue(partners, "QMM99", newCode, marked, "", false, recNo));
    EXPECT_EQ(numbers(), std::vector<std::string>{"2"}) << c.name;
    partners.clearFilter();
    // Removes the mark of this round so that the next case starts from the same table.
    setMark("2", "");
  }
}

TEST_F(RecordMarkingTest, ALiftedFilterIsNeverJoinedToTheMarks) {
  const std::string saved = "QMM01 = \"가나\"";
  // The saved filter passes partners 1 and 3 while 1 and 2 are marked. Joined, they leave only 1;
  // with the filter lifted, both marked rows must appear.
  struct Case {
    bool filterActive;
    std::string filter;
    std::vector<std::string> shown;
  } cases[] = {
      {true, "(QMM99 = \"1234\") .and. (" + saved + ")", {"1"}},
      // StartMarking lifted the filter; the register still holds its text, which must not come back.
      {false, "QMM99 = \"1234\"", {"1", "2"}},
  };
  setMark("1", code);
  setMark("2", code);
  markCount = 2;
  for (const Case& c : cases) {
    partners.clearFilter();
    ASSERT_TRUE(seekNumber("3"));
    std::uint32_t recNo = 0;
    ASSERT_TRUE(FilterByValue(partners, "QMM99", code, markCount, saved, c.filterActive, recNo));
    EXPECT_EQ(partners.filter(), c.filter);
    EXPECT_EQ(numbers(), c.shown);
    // Must receive the same active flag as FilterByValue, otherwise the lifted filter would come
    // back here.
    ASSERT_TRUE(RestoreFilter(partners, saved, c.filterActive, recNo));
    EXPECT_EQ(partners.filter(), c.filterActive ? saved : "");
    EXPECT_EQ(partners.recNo(), recNo);
  }
}

TEST_F(RecordMarkingTest, AFilterHoldingOrStillShowsOnlyMarkedRows) {
  // Rows 1 and 3 pass the saved filter; only row 1 is marked.
  const std::string saved = "QMM01 = \"가나상사\" .or. QMM01 = \"가나운송\"";
  setMark("1", code);
  partners.setFilter(saved);
  std::uint32_t recNo = 0;
  ASSERT_TRUE(FilterByValue(partners, "QMM99", code, 1, saved, true, recNo));
  EXPECT_EQ(numbers(), std::vector<std::string>{"1"});
}

TEST_F(RecordMarkingTest, MarkFiltersQuoteTheCode) {
  // The code contains a double quote, so the literal is enclosed in single quotes. Double ones
  // would end it after 12.
  EXPECT_EQ(MarkFilterText("QMM99", "12\"4", ""), "QMM99 = '12\"4'");
}

TEST_F(RecordMarkingTest, WhenEveryCodeIsInUseNoCodeIsDrawn) {
  // Uses up all 9999 codes from 0000 to 9998. The partner numbers start at 100 to keep clear of
  // the four already there.
  for (int n = 0; n < 9999; ++n) {
    char mark[8];
    std::snprintf(mark, sizeof mark, "%04d", n);
    partners.append();
    partners.setString("QMM05", UniqueNoText(std::to_string(100 + n)));
    partners.setString("QMM99", mark);
    partners.post();
  }
  partners.commit();
  // Redrawing can never succeed here, so the search has to notice that and throw instead of
  // looping for ever.
  EXPECT_THROW(DrawMarkCode(partners, "QMM99"), std::runtime_error);
}
