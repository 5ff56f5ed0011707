// The partner quick search on a real partner table: the number search, the hit counts and their messages,
// the continuous search through the address key without regard to case, typed quotes, the caller's base
// filter, the pick outputs by direct-mail choice, and the remembered search state.
#include "partners/PartnerSearch.h"

#include "PartnerFixture.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/textwidth.h"

using namespace partners;
using O = PartnerSearchResult::Outcome;

namespace {

class PartnerSearch : public PartnerFixture {
protected:
  void SetUp() override {
    PartnerFixture::SetUp();
    // The rows are chosen so that each scope has a hit of its own: three names share 가나, one row
    // has a telephone, one a head office address and one an extra text.
    add("12", "가나물류", {{qmc::sitePhone, "02-555-0101"}, {qmc::siteAddress, "서울시 강남구 abc빌딩"}});
    add("13", "가나상사", {{qmc::extra1, "냉동차"}});
    add("14", "가나운수");
    add("20", "다라통운", {{qmc::headAddress, "부산시 해운대구"}});
  }
  // The fourth field is 1 exactly when a base filter is given. A search leaves its filter on the
  // table, which later partners.count() checks rely on.
  PartnerSearchResult run(int scope, const std::string& text, bool continuous = false, const std::string& base = "") {
    return RunPartnerSearch(partners, {scope, text, continuous, base.empty() ? 0 : 1, base});
  }
};

TEST_F(PartnerSearch, NumberSearchPicksAtOnceOrSaysTheNumberIsMissing) {
  // The leading slash asks for a number; "12" must find the stored, right-aligned "        12".
  auto r = run(0, "/12");
  EXPECT_EQ(r.outcome, O::NumberFound);
  // Stops the test here if there is no record, since go() needs a real record number.
  ASSERT_NE(r.recno, 0u);
  partners.go(r.recno);
  EXPECT_EQ(partners.getString(qmc::number), "        12");
  r = run(0, " / 1 2 ");  // blanks anywhere are dropped
  EXPECT_EQ(r.outcome, O::NumberFound);
  r = run(0, "/99");
  EXPECT_EQ(r.outcome, O::NumberNotFound);
  EXPECT_EQ(r.message, "관리번호가 없습니다. 찾을 자료를 다시 입력하세요");
  EXPECT_EQ(r.count, 0u);
}

TEST_F(PartnerSearch, HitCountsGiveTheirMessages) {
  struct Case {
    int scope;
    std::string text;
    O outcome;
    std::uint32_t count;
    std::string message;
  };
  // The cases run in sequence on one table, so each search must replace the filter left by the one
  // before: the blank text finds all 4 right after a search that found none. Scope 2 misses 가나
  // although three names contain it.
  const Case cases[] = {
      {0, "가나", O::Many, 3, "해당자료가 3개 존재합니다."},
      {0, "다라", O::One, 1, ""},
      {0, "02-555", O::One, 1, ""},  // dashes go: QMM65 holds the numbers without them
      {0, "없는업체", O::NoMatch, 0, "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
      {0, "  ", O::Many, 4, "해당자료가 4개 존재합니다."},  // a blank text lists everything
      {1, "해운대", O::One, 1, ""},
      {2, "냉동", O::One, 1, ""},
      {2, "가나", O::NoMatch, 0, "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = run(c.scope, c.text);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.message, c.message);
    // The reported count must agree with the rows the filter left on the table lets through.
    EXPECT_EQ(partners.count(), c.count);
  }
}

TEST_F(PartnerSearch, ContinuousSearchReachesTheAddressesWithoutRegardToCase) {
  // Without the continuous flag, scope 0 stops before the addresses, so the head office address of
  // partner 20 is not found.
  EXPECT_EQ(run(0, "해운대구").outcome, O::NoMatch);
  const auto r = run(0, "해운대구", true);
  EXPECT_EQ(r.outcome, O::One);
  partners.go(r.recno);
  EXPECT_EQ(partners.getString(qmc::number), "        20");
  // Lower case typed, lower case stored: found on both the address scope and the continuous step.
  EXPECT_EQ(run(1, "abc").outcome, O::One);
  EXPECT_EQ(run(1, "ABC빌딩").outcome, O::One);
  EXPECT_EQ(run(0, "abc", true).outcome, O::One);
  // The last step looks for the number.
  EXPECT_EQ(run(0, "14", true).outcome, O::One);
  // Every step passed without a find: the count and the filter are the last step's.
  const auto none = run(0, "없는-업체", true);
  EXPECT_EQ(none.outcome, O::NoMatch);
  EXPECT_EQ(none.count, 0u);
  // The query shows how far the search went: it ends on QMM05, the number field, as the last step
  // tried.
  EXPECT_TRUE(none.query.ends_with(" $ QMM05")) << none.query;
  EXPECT_EQ(partners.count(), 0u);
}

TEST_F(PartnerSearch, TypedQuotesAreData) {
  add("30", "12\"가");
  // The continuous flag sends the quote through the later steps too, each of which builds its own
  // expression from the text.
  for (int scope : {0, 1, 2}) {
    SCOPED_TRACE(scope);
    EXPECT_NO_THROW(run(scope, "12\"가", true));
  }
  EXPECT_EQ(run(0, "12\"가").outcome, O::One);
}

TEST_F(PartnerSearch, EverySearchStaysInsideTheBaseFilter) {
  // The range shuts out partner 12, so 가나 drops from three hits to two, 13 and 14. A blank text
  // leaves 13, 14 and 20, and the query is then the base alone, with no .and. joined on.
  const std::string base = " ( QMM05 >= \"        13\" ) .and. ( QMM05 <= \"        20\")";
  auto r = run(0, "가나", false, base);
  EXPECT_EQ(r.count, 2u);
  EXPECT_EQ(r.query, "\"가나\" $ QMM65  .and. " + base);
  r = run(0, "", false, base);
  EXPECT_EQ(r.count, 3u);
  EXPECT_EQ(r.query, base);
}

TEST_F(PartnerSearch, PickTakesTheHeadOfficeExactlyForChoiceTwo) {
  // "3" and "9" show that other choices fall back to the site, as "0" and "1" do. Site and head
  // office differ in every pair, so a mixed-up field would show.
  for (const std::string choice : {"0", "1", "2", "3", "9"}) {
    SCOPED_TRACE(choice);
    const auto recno = add("5" + choice, " 업체 ",
                           {{qmc::sitePhone, "02-111-1111"}, {qmc::headPhone, "051-222-2222"},
                            {qmc::siteFax, "02-111-1112"}, {qmc::headFax, "051-222-2223"},
                            {qmc::sitePostCode, "111-111"}, {qmc::headPostCode, "222-222"},
                            {qmc::siteAddress, "서울시"}, {qmc::headAddress, "부산시"},
                            {qmc::siteDetail, "1번지"}, {qmc::headDetail, "2번지"}, {"QMM39", choice}});
    partners.go(recno);
    const PartnerPick p = PickOf(partners);
    const bool head = choice == "2";
    EXPECT_EQ(p.recno, recno);
    EXPECT_EQ(p.number, "        5" + choice);
    EXPECT_EQ(p.name, "업체");
    // Telephone, fax and postcode are trimmed before comparing, so padding in them is not tested;
    // the addresses are compared as they come.
    EXPECT_EQ(TrimBlanks(p.phone), head ? "051-222-2222" : "02-111-1111");
    EXPECT_EQ(TrimBlanks(p.fax), head ? "051-222-2223" : "02-111-1112");
    EXPECT_EQ(TrimBlanks(p.zip), head ? "222-222" : "111-111");
    EXPECT_EQ(p.addr1, head ? "부산시" : "서울시");
    EXPECT_EQ(p.addr2, head ? "2번지" : "1번지");
  }
}

TEST_F(PartnerSearch, RememberedQueryAndTextComeBackAsWritten) {
  // The query starts with a quote and has more inside, so it must pass through the INI file
  // without losing any.
  PartnerSeekMemory m;
  m.order = 3;
  m.query = "\"abc\" $ UPPER(QMM66)";
  m.count = 2;
  m.text = "abc";
  m.recno = 7;
  m.byName = true;
  m.continuous = true;
  m.scope = 1;
  WritePartnerSeekMemory(m);
  const PartnerSeekMemory back = ReadPartnerSeekMemory(1);
  EXPECT_EQ(back.query, m.query);
  EXPECT_EQ(back.text, "abc");
  EXPECT_EQ(back.order, 3);
  EXPECT_EQ(back.count, 2);
  EXPECT_EQ(back.recno, 7u);
  EXPECT_TRUE(back.byName);
  EXPECT_TRUE(back.continuous);
  EXPECT_EQ(back.scope, 1);
  // The empty fallback keeps a missing key from passing.
  EXPECT_EQ(ini::readString(paths::logFile("QMFOUND.INI"), "SET", "CorpSeek", ""), "1");
}

TEST_F(PartnerSearch, DuplicateListQueryDropsBlanksAndDashes) {
  EXPECT_EQ(DuplicateListQuery("가 나-물 류"), "\"가나물류\" $ QMM65");
  // The typed blanks go, giving 가나물류, which matches partner 12 and not the other two names
  // starting with 가나.
  partners.setFilter(DuplicateListQuery("가 나 물류"));
  EXPECT_EQ(partners.count(), 1u);
}

}  // namespace
