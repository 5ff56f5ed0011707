// The consultation register's rules on a real table: the save with its derived fields, a new consultation
// with and without a caller, the lists, the clock and the re-read, the settings, the quick search and the
// multiple-condition filter, and the bulk deletion by dates.
#include "ConsultFixture.h"

#include "base/ini.h"
#include "base/paths.h"
#include "base/textwidth.h"
#include "consult/ConsultRules.h"

#include <gtest/gtest.h>

using namespace consult;
using R = ConsultRecord;

namespace {

// Exercises the register's rules on a real table and on the settings files, without any window.
// Rows enter through add when a test needs only plain fields, and through SaveConsultation when
// the derived fields matter. Filters are judged by how many stored rows they let through as well
// as by their text, and a second table object on the same folder plays the other workstation.
// Questions and messages are observed through the fixture's messages and answered through
// answerYes.
class ConsultRules : public ConsultFixture {};

TEST_F(ConsultRules, SaveStoresTheSearchKeyTheSavedMarkAndTheDoneMarkOnlyWhenTicked) {
  // Each pass inserts a row, so the table ends with one done and one open consultation for the two
  // list filters to tell apart.
  for (bool done : {true, false}) {
    ConsultRecord r;
    r.customer = "가나 상사/본점";
    r.subject = "배차 문의";
    r.phone = "02-000-0000";
    r.mobile = "010-0000-0000";
    r.done = done;
    r.content = "첫 줄\r\n둘째 줄";
    SaveConsultation(table, r, true);
    // The key joins customer, subject, telephone and mobile, with a comma between the two numbers.
    // Blanks and the hyphens of the numbers are dropped while the slash stays: "가나 상사/본점" becomes
    // "가나상사/본점" and "02-000-0000" becomes "020000000". The memo is not part of it.
    EXPECT_EQ(table.getString(R::kSearchKey), "가나상사/본점배차문의020000000,01000000000");
    EXPECT_EQ(table.getString(R::kSaved), "good");
    EXPECT_EQ(table.getString(R::kState), done ? "완료" : "");
    EXPECT_EQ(ConsultRecord::read(table), r);
  }
  EXPECT_EQ(table.recordCount(), 2u);
  EXPECT_EQ(countOf(ListFilter(ListKind::Open)), 1u);
  EXPECT_EQ(countOf(ListFilter(ListKind::Done)), 1u);
}

TEST_F(ConsultRules, ChangeRewritesTheCurrentRowInPlace) {
  add("2024.05.14", "10:00", "김");
  add("2024.05.15", "11:00", "이");
  table.first();
  ConsultRecord r = ConsultRecord::read(table);
  r.handler = "박";
  r.done = true;
  // The row as it was read has to be taken while the table still stands on it and before the save,
  // which compares the stored row with it.
  const RowAsRead read = RowAsRead::of(table);
  SaveConsultation(table, r, false, &read);
  EXPECT_EQ(table.recordCount(), 2u);
  table.first();
  EXPECT_EQ(table.getString(R::kHandler), "박");
  EXPECT_EQ(table.getString(R::kState), "완료");
}

// Two registers on one data folder, as two workstations: a change saved on one desk survives the other desk's
// save of another field, a field both changed is asked about, and a consultation removed meanwhile is refused.
TEST_F(ConsultRules, AChangeSavedOnOneDeskKeepsWhatTheOtherDeskStored) {
  add("2024.05.14", "10:00", "김");
  table.first();
  {
    // The customer is filled in first because the question and the refusal further down name the
    // consultation by date, time and customer.
    ConsultRecord r = ConsultRecord::read(table);
    r.customer = "가나상사";
    r.subject = "배차 문의";
    const RowAsRead read = RowAsRead::of(table);
    SaveConsultation(table, r, false, &read);
  }
  // Both tables find the row again by its record number, which stays valid when another field
  // changes.
  const std::uint32_t rec = table.recNo();
  xb::Table other;
  OpenConsultationTable(dir.path(), other, false);
  // Refreshes before going to the row, so that the second table sees what the first has written.
  // It also leaves the second table standing on the row, ready for RowAsRead::of(other).
  auto readBack = [&] {
    other.refresh();
    EXPECT_TRUE(other.go(rec));
    return ConsultRecord::read(other);
  };

  // Both desks show the row; B adds to 기타사항2 and saves, then A, which only named the handler, saves.
  table.go(rec);
  ConsultRecord a = ConsultRecord::read(table);
  const RowAsRead readA = RowAsRead::of(table);
  ConsultRecord b = readBack();
  const RowAsRead readB = RowAsRead::of(other);
  b.note2 = "B추가";
  SaveConsultation(other, b, false, &readB);
  a.handler = "박";
  a.done = true;
  // A's record was read before B saved and still holds an empty note2. Writing it whole would wipe
  // out "B추가"; with readA the save can tell that A changed only the handler and the done mark.
  SaveConsultation(table, a, false, &readA);
  // The message text is evaluated only when the check fails, that is when messages has an element,
  // so the index is valid.
  EXPECT_TRUE(messages.empty()) << messages[0];
  ConsultRecord stored = readBack();
  EXPECT_EQ(TrimBlanks(stored.note2), "B추가");
  EXPECT_EQ(TrimBlanks(stored.handler), "박");
  EXPECT_TRUE(stored.done);
  EXPECT_EQ(other.getString(R::kSearchKey), stored.searchKey());

  // Both change the subject: A is asked, naming the field and both values; its answer decides that field
  // alone, A's other change is written either way.
  for (const bool keepMine : {false, true}) {
    SCOPED_TRACE(keepMine);
    messages.clear();
    answerYes = keepMine;
    // Without the refresh A could start the second pass from the row as it stood before the last
    // save, and the conflict would not be the one intended.
    table.refresh();
    table.go(rec);
    a = ConsultRecord::read(table);
    const RowAsRead readA2 = RowAsRead::of(table);
    b = readBack();
    const RowAsRead readB2 = RowAsRead::of(other);
    // The texts differ in each pass because the save asks only about a field that both desks
    // changed. In the second pass the stored subject is already "B제목", so writing that again would
    // be no change on B's side.
    b.subject = keepMine ? "B제목2" : "B제목";
    SaveConsultation(other, b, false, &readB2);
    a.subject = keepMine ? "A제목2" : "A제목";
    a.content = keepMine ? "A 내용" : "A 내용 2";
    SaveConsultation(table, a, false, &readA2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("상담자료(2024.05.14 10:00 가나상사)"), std::string::npos) << messages[0];
    // The stored value stands left of the arrow and the value about to be saved on the right.
    EXPECT_NE(messages[0].find("상담제목 : " + b.subject + " → " + a.subject), std::string::npos) << messages[0];
    stored = readBack();
    EXPECT_EQ(TrimBlanks(stored.subject), keepMine ? a.subject : b.subject);
    EXPECT_EQ(stored.content, a.content);
    EXPECT_EQ(TrimBlanks(stored.note2), "B추가");
    // The subject is part of the search key, so the key must follow the subject that won, which
    // with the answer no is B's and not the one in A's record.
    EXPECT_EQ(other.getString(R::kSearchKey), stored.searchKey());
  }

  // Removed on B after A showed it: refused, naming it, nothing written.
  messages.clear();
  table.refresh();
  table.go(rec);
  a = ConsultRecord::read(table);
  // Read before B removes the row, so A's save starts from a consultation that still existed when
  // A showed it.
  const RowAsRead readA3 = RowAsRead::of(table);
  other.refresh();
  other.go(rec);
  other.remove();
  other.commit();
  a.note1 = "또 고침";
  try {
    SaveConsultation(table, a, false, &readA3);
    FAIL() << "saved into a removed consultation";
  } catch (const RowGoneError& e) {
    EXPECT_NE(std::string(e.what()).find("다른 컴퓨터에서 이 상담자료(2024.05.14 10:00 가나상사)을(를) 삭제하여"),
              std::string::npos)
        << e.what();
  }
  // The refused save must also leave edit mode; a pending edit could otherwise be posted by
  // whatever uses the table next.
  EXPECT_EQ(table.state(), xb::Table::State::Browse);
  other.refresh();
  EXPECT_EQ(other.count(), 0u) << "the removed consultation stays removed";
}

TEST_F(ConsultRules, NewConsultationTakesTheLastConsultantAndTheCallersNumber) {
  // The caller's number goes to the mobile field or the telephone field by its kind: 01012345678
  // is a mobile, 0212345678 a telephone. When no mobile is known the field starts with "01" for
  // the operator to complete.
  struct Case {
    Caller caller;
    std::string phone, mobile;
  } cases[] = {
      {{}, "", "01"},
      {{"       123", "가나상사", "01012345678"}, "", "01012345678"},
      {{"", "", "0212345678"}, "0212345678", "01"},
  };
  for (const auto& c : cases) {
    const ConsultRecord r = PrepareNewConsultation(LoadRegisterState().lastConsultant, c.caller);
    // The test relies on a clock standing at 2024.05.15 09:41, the day and time a new consultation
    // takes.
    EXPECT_EQ(r.date, "2024.05.15");
    EXPECT_EQ(r.time, "09:41");
    EXPECT_EQ(r.consultant, "");  // none ever saved: no "_" to type a name after
    EXPECT_EQ(r.customer, c.caller.info);
    EXPECT_EQ(r.customerNo, c.caller.customerNo);
    EXPECT_EQ(r.phone, c.phone) << c.caller.phone;
    EXPECT_EQ(r.mobile, c.mobile) << c.caller.phone;
    EXPECT_TRUE(r.handler.empty() && r.doneDate.empty() && !r.done);
  }
  // The "_" a register closed without a consultant writes is no name either.
  SaveRegisterState({1, ListKind::All, "_"});
  EXPECT_EQ(LoadRegisterState().lastConsultant, "");
  // A real name, unlike the "_", survives the reload and goes into the next new consultation; the
  // sort tag and the list come back with it.
  SaveRegisterState({3, ListKind::Done, "홍길동"});
  EXPECT_EQ(PrepareNewConsultation(LoadRegisterState().lastConsultant, {}).consultant, "홍길동");
  const RegisterState state = LoadRegisterState();
  EXPECT_EQ(state.sortTag, 3);
  EXPECT_EQ(state.list, ListKind::Done);
}

TEST_F(ConsultRules, ClockShowsTheDateOfEachTickSoItFollowsMidnight) {
  EXPECT_EQ(ClockText(clock_::fromCivil(2024, 5, 15, 9, 41, 7)), "【 2024.05.15/수 】 09:41:07");
  // Two seconds after midnight both the date and the weekday have moved on, since the text is
  // built from the time passed in and keeps nothing of the previous tick.
  EXPECT_EQ(ClockText(clock_::fromCivil(2024, 5, 16, 0, 0, 2)), "【 2024.05.16/목 】 00:00:02");
  EXPECT_EQ(ClockText(clock_::fromCivil(2024, 5, 19, 23, 59, 59)), "【 2024.05.19/일 】 23:59:59");
}

TEST_F(ConsultRules, RereadSeesAnotherDataSetsAppendAndMovesToIt) {
  add("2024.05.14", "10:00", "김");
  // Committed before the second table opens, so that both start from the same single row.
  table.commit();
  table.first();
  std::uint32_t known = table.recordCount();
  EXPECT_FALSE(RereadAppends(table, known));
  xb::Table other;
  OpenConsultationTable(dir.path(), other, false);
  other.append();
  ConsultRecord r;
  r.date = "2024.05.15";
  r.consultant = "이";
  r.write(other);
  other.post();
  other.commit();
  // The known count goes in as 1 and comes back as 2, and the table now stands on the new row. As
  // the count is updated by the call, asking again without a further append answers false.
  EXPECT_TRUE(RereadAppends(table, known));
  EXPECT_EQ(known, 2u);
  EXPECT_EQ(table.getString(R::kConsultant), "이");
  EXPECT_FALSE(RereadAppends(table, known));
}

TEST_F(ConsultRules, SameCustomerNeedsANumberAndFindsItsConsultations) {
  // A blank number gives no filter, as it would identify no customer; add stores a blank number by
  // default.
  EXPECT_EQ(SameCustomerFilter("          "), std::nullopt);
  EXPECT_EQ(kNoCustomerNoMessage, std::string("현재 위치의 고객번호가 공백이므로 동일한 고객번호의\r이전 상담자료를 "
                                               "찾을수 가 없습니다\r고객번호가 있는 위치에서만 이 작업을 할 수 있습니다."));
  add("2024.05.14", "10:00", "김", "       123");
  add("2024.05.15", "10:00", "김", "       123");
  // The numbers are set to the right in ten places, so 1234 differs from 123 although it begins
  // with the same digits, and the filter counts only two rows.
  add("2024.05.15", "11:00", "김", "      1234");
  EXPECT_EQ(countOf(*SameCustomerFilter("       123")), 2u);
}

TEST_F(ConsultRules, SameTelephoneTakesTheTelephoneElseTheMobileAndComparesBothFields) {
  // The telephone wins when it is complete. "02-12" is too short and gives way to the mobile, and
  // a mobile that is still the bare "01" does not count as a number, which leaves nothing to
  // search for.
  struct Case {
    const char *phone, *mobile;
    std::optional<std::string> number;
  } cases[] = {
      {"02-123-4567", "010-1111-2222", "02-123-4567"},
      {"", "010-1111-2222", "010-1111-2222"},
      {"02-12", "010-1111-2222", "010-1111-2222"},
      {"", "01", std::nullopt},
      {"123-456", "01", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SamePhoneNumber(c.phone, c.mobile), c.number) << c.phone << "|" << c.mobile;

  add("2024.05.13", "10:00", "김", "", "", "010-1111-2222");
  // The mobile number sits in the telephone field here, so a filter on one field alone would count
  // one row instead of two.
  add("2024.05.14", "10:00", "김", "", "010-1111-2222", "");
  add("2024.05.15", "10:00", "김", "", "02-123-4567", "01");
  EXPECT_EQ(countOf(SamePhoneFilter(*SamePhoneNumber("", "010-1111-2222"))), 2u);
}

TEST_F(ConsultRules, WidthIsClampedAndSettingsAreReadBack) {
  // The width is kept between 1022 and 1154. Blanks around the number are ignored, and text that
  // is no number gives the lower bound.
  for (auto [stored, width] : std::initializer_list<std::pair<const char*, int>>{
           {"800", 1022}, {"1300", 1154}, {"1100", 1100}, {" 1100 ", 1100}, {"x", 1022}})
    EXPECT_EQ(ClampWidth(stored), width) << stored;
  EXPECT_EQ(LoadRegisterSettings().reportLayout, "1");
  SaveWidth(1100);
  SaveReportLayout("2");
  EXPECT_EQ(LoadRegisterSettings().width, 1100);
  EXPECT_EQ(LoadRegisterSettings().reportLayout, "2");
}

TEST_F(ConsultRules, QuickSearchExpressionsByScopeKeepTheListAndQuoteTheText) {
  // Scope 0 drops blanks and hyphens from the text, in the way the search key was built; a text
  // left as typed would not match it.
  EXPECT_EQ(SeekExpression(0, "가나-다 라", 0, ""), "\"가나다라\" $ QMFRONT65");
  EXPECT_EQ(SeekExpression(1, " 2024.05 ", 0, ""), "\"2024.05\" $ QMFRONT01");
  // Scope 2 searches the field whose number is the third argument, here 3 for QMFRONT03. The
  // list's own condition is appended, so a search within the done list stays inside it.
  EXPECT_EQ(SeekExpression(2, "김 철", 3, "QMFRONT77 = \"완료\""), "\"김철\" $ QMFRONT03 .and. QMFRONT77 = \"완료\"");
  EXPECT_EQ(SeekExpression(3, "배 차", 0, ""), "\"배차\" $ QMFRONT88");
  EXPECT_EQ(SeekExpression(0, "   ", 0, ""), std::nullopt);

  ConsultRecord r;
  // A quotation mark in the text must not end the string inside the filter expression. The second
  // row lacks the mark, so a count of 1 shows that the text was really compared.
  r.customer = "\"큰\" 상사";
  SaveConsultation(table, r, true);
  add("2024.05.15", "10:00", "김");
  EXPECT_EQ(countOf(*SeekExpression(0, "\"큰\"", 0, "")), 1u);
}

// The search in the register's date order: the count, the row it stands on (the first in that order, none
// when nothing is found) and the label's text, for a text found on many, one and no rows, a text with
// blanks and hyphens, and a blank text that keeps the filter in force.
TEST_F(ConsultRules, QuickSearchStandsOnTheFirstFoundInTheDateOrderOrOnNoRow) {
  const auto save = [&](const std::string& date, const std::string& customer, const std::string& mobile) {
    ConsultRecord r;
    r.date = date;
    r.customer = customer;
    r.mobile = mobile;
    SaveConsultation(table, r, true);
  };
  // The rows are stored out of date order on purpose. "가나" is found on the 17th and the 16th; the
  // record order would stand on the 17th, the date order stands on the 16th.
  save("2024.05.17", "가나상사", "010-1111-2222");
  save("2024.05.15", "다라상사", "010-3333-4444");
  save("2024.05.16", "가나물류", "010-5555-6666");
  table.setIndexOrder(R::kDate);
  using O = SeekResult::Outcome;
  struct Case {
    std::string text;
    O outcome;
    std::uint32_t count;
    std::string firstDate;  // empty: on no row
    std::string message;
  } cases[] = {
      {"가나", O::Many, 2, "2024.05.16", "해당자료가 2개 존재합니다."},
      {"다라", O::One, 1, "2024.05.15", ""},
      {"010-3333 -4444", O::One, 1, "2024.05.15", ""},
      {"없는상사", O::None, 0, "", kSeekNoneMessage},
      {"\"", O::None, 0, "", kSeekNoneMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case starts without a filter and on the first row, because a search leaves its filter
    // in force and its position behind.
    table.clearFilter();
    table.first();
    const SeekResult r = RunConsultSeek(table, 0, c.text, 0, "");
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.message, c.message);
    // Record number 0 means that the table stands on no row; reading a field is then avoided and
    // the empty date compared instead.
    EXPECT_EQ(table.recNo() == 0 ? "" : table.getString(R::kDate), c.firstDate);
    EXPECT_EQ(table.eof(), c.firstDate.empty());
    if (c.outcome == O::One) {
      EXPECT_EQ(r.recno, table.recNo());
    }
  }
  // A blank text keeps the last filter: the one row of "다라" is found again.
  RunConsultSeek(table, 0, "다라", 0, "");
  // Two blanks make no expression, so the filter for "다라" from the line before stays and its row
  // is counted again.
  const SeekResult kept = RunConsultSeek(table, 0, "  ", 0, "");
  EXPECT_EQ(kept.count, 1u);
  EXPECT_EQ(table.getString(R::kDate), "2024.05.15");
}

TEST_F(ConsultRules, FilterOfTheTickedConditionsAndItsKeys) {
  ScopeSettings none = ScopeSettings::read();
  // With nothing stored the consultant's text reads as "_", yet the expression is .T., which lets
  // each row through, because only ticked conditions take part.
  EXPECT_EQ(none.from[1], "_");
  EXPECT_EQ(none.expression(), ".T.");

  ScopeSettings s;
  s.ticked[1] = true;
  s.from[1] = "김";
  EXPECT_EQ(s.expression(), " ( QMFRONT03 = \"김\" )");

  // Ticked after the consultant, but the date range comes first in the expression: the conditions
  // are joined in the order of their index, not of their ticking.
  s.ticked[0] = true;
  s.from[0] = "2024.05.01";
  s.to[0] = "2024.05.31";
  s.ticked[6] = true;
  s.from[6] = "배차";
  EXPECT_EQ(s.expression(),
            " ( QMFRONT01 >= \"2024.05.01\" ) .and. ( QMFRONT01 <= \"2024.05.31\") .and. ( QMFRONT03 = \"김\" ) "
            ".and. ( \"배차\" $ QMFRONT88 )");
  s.write();
  const ScopeSettings back = ScopeSettings::read();
  EXPECT_EQ(back.ticked, s.ticked);
  EXPECT_EQ(back.from[0], "2024.05.01");
  EXPECT_EQ(back.to[0], "2024.05.31");
  // Looks at the raw key in the INI file. Reading back through ScopeSettings alone would not
  // notice a key renamed in both read and write.
  EXPECT_EQ(ini::readString(paths::logFile("QMFRONT.INI"), "QMFront", "CF03", ""), "Y");

  add("2024.05.15", "10:00", "김");
  add("2024.05.15", "10:00", "김철수");
  add("2024.04.15", "10:00", "김");
  // The added rows have no memo, so the condition on it would shut out all three. Without it the
  // date range removes the row of April and two remain.
  s.ticked[6] = false;
  EXPECT_EQ(countOf(s.expression()), 2u);  // "김" begins "김철수"
}

TEST_F(ConsultRules, BulkDeletionTakesTheDaysOfTheRangeAndAnEmptyToDateMeansTheFromDate) {
  auto fill = [&] {
    for (const char* d : {"2008.12.31", "2009.01.01", "2009.01.01", "2009.01.02", "2009.01.03"}) add(d, "10:00", "김");
  };
  fill();
  // The deletion works by date; another order is set beforehand so that the check after it shows
  // the register's own order put back.
  table.setIndexOrder(R::kConsultant);
  EXPECT_EQ(ToDateAfterFrom("2009.01.01", "    .  .  "), "2009.01.01");
  // The empty to date, a mask of blanks and points, stands for the from date, so just the two rows
  // of 2009.01.01 go and three of the five stay.
  EXPECT_EQ(DeleteConsultationRange(table, "2009.01.01", "    .  .  "), 2u);
  EXPECT_EQ(table.indexOrderName(), "QMFRONT03");
  EXPECT_EQ(countOf(""), 3u);
  // The rows of the 1st are already gone, so this range finds only the 2nd. Both ends belong to
  // the range, and the rows just outside it, 2008.12.31 and 2009.01.03, must survive.
  EXPECT_EQ(DeleteConsultationRange(table, "2009.01.01", "2009.01.02"), 1u);
  EXPECT_EQ(countOf("QMFRONT01 = \"2008.12.31\" .or. QMFRONT01 = \"2009.01.03\""), 2u);
  EXPECT_EQ(table.count(), 2u);
}

}  // namespace

// Needs no table, hence the plain TEST. The first number is the total and the second the selected
// rows, and the line breaks are bare carriage returns.
TEST(ConsultRulesText, TheFilterResultEndsWithItsLineBreak) {
  EXPECT_EQ(consult::FilterResultMessage(120, 7), "전체 120개중에\r\r7개의 자료가 선택되었습니다.\r");
}
