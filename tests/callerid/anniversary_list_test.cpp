// The anniversary list's rules: the base list and its ranges on a real QMMS table, the calculated
// columns, this year's dates and age of an event, the birthday run, the search filters, the report title
// and lines, and the export's fields.
#include "callerid/AnniversaryList.h"

#include <gtest/gtest.h>

#include "base/openers.h"
#include "base/textwidth.h"
#include "books/AnnualEventRecord.h"
#include "base/handover.h"
#include "base/recordmarking.h"
#include "base/sms.h"
#include "support/CallerRows.h"
#include "support/ProcessState.h"
#include "xbase/Table.h"

using namespace callerid;

namespace {

// Gives each test an open events table in the fixture's folder. The tests work directly on this
// one table, so its filter, index order and current row carry over from one step to the next and
// are set again wherever a step depends on them.
class AnniversaryTable : public CallerRowsFixture {
protected:
  void SetUp() override {
    books::registerTables();
    CallerRowsFixture::SetUp();
    OpenAnnualEventTable(dir.path(), events, true);
  }

  // An event row; `solar` stands for the date the birthday run would have written.
  void add(const std::string& link, const std::string& date, const std::string& text, const std::string& solar,
           const std::string& name = "", const std::string& category = "", const std::string& calendar = "양") {
    events.append();
    // A link is one kind letter followed by a ten-character number, right-aligned with blanks:
    // customer 7 is "M", nine blanks and "7". Rows with another width would not match the customer
    // lookups below.
    events.setString(AnniversaryRecord::kLink, link);
    events.setString(AnniversaryRecord::kDate, date);
    events.setString(AnniversaryRecord::kCalendar, calendar);
    events.setString(AnniversaryRecord::kText, text);
    // Every added row recurs yearly, so a birthday run dates it in the run's year and not in the
    // year of the event.
    events.setString(AnniversaryRecord::kYearly, "Y");
    events.setString(AnniversaryRecord::kName, name);
    events.setString(AnniversaryRecord::kSolar, solar);
    events.setString(AnniversaryRecord::kCategory, category);
    events.post();
    events.commit();
  }

  int countWith(const std::string& condition) {
    // The new filter replaces the last one and stays on the table afterwards. Conditions that
    // should add up have to be joined in the text before they come here.
    events.setFilter(condition);
    return static_cast<int>(events.count());
  }

  xb::Table events;
};

TEST_F(AnniversaryTable, TheBaseListHidesUnlinkedRowsAndDatesUpTo1900) {
  add("M         1", "1980.05.15", "생일", "2026.05.15");
  add("           ", "1981.05.15", "생일", "2026.05.15");  // no customer
  add("M         2", "1900.00.00", "생일", "2026.05.15");
  add("M         3", "", "생일", "2026.05.15");
  // Only the first row is left: the others have a blank link, a date of 1900.00.00 and an empty
  // date.
  EXPECT_EQ(countWith(std::string(kAnniversaryBaseCondition)), 1);
}

TEST_F(AnniversaryTable, RangesNarrowByContentClassAndSolarDateAndAccumulate) {
  add("M         1", "1980.05.15", "생일", "2026.05.15", "", "VIP");
  add("M         2", "1980.05.20", "결혼기념일", "2026.05.20", "", "VIP");
  add("M         3", "1980.06.02", "생일", "2026.06.02");
  add("M         4", "1980.05.31", "생일", "2026.05.31");
  const std::string base(kAnniversaryBaseCondition);

  const AnniversaryRange may{"2026.05.01", "2026.05.31", "", ""};
  const std::string mayAll = NarrowCondition(base, may);
  // The range looks at the solar date of the run, not at the event's own date. Rows 1, 2 and 4
  // fall in May 2026 and row 3 in June.
  EXPECT_EQ(countWith(mayAll), 3);
  // The content and the class each narrow the three May rows: the birthdays are rows 1 and 4, the
  // VIP rows 1 and 2. An empty string leaves that criterion out.
  EXPECT_EQ(countWith(NarrowCondition(base, {"2026.05.01", "2026.05.31", "생일", ""})), 2);
  EXPECT_EQ(countWith(NarrowCondition(base, {"2026.05.01", "2026.05.31", "", "VIP"})), 2);
  // A second range narrows the first.
  EXPECT_EQ(countWith(NarrowCondition(mayAll, {"2026.05.16", "2026.06.30", "", ""})), 2);
  // First use: the default content "_" is a content like any other.
  EXPECT_EQ(countWith(NarrowCondition(base, DefaultAnniversaryRange(2026, 5))), 0);
}

TEST_F(AnniversaryTable, TypedTextEntersTheFiltersAsItself) {
  add("M         1", "1980.05.15", "홍\"길", "2026.05.15", "홍\"길동");
  add("M         2", "1980.05.15", "생일", "2026.05.15", "홍길동");
  // The quote typed by the user is part of the name. If it ended the string inside the filter
  // expression, the condition would break or match other rows.
  EXPECT_EQ(countWith(SearchFilter(AnniversarySearch::Name, "홍\"길")), 1);
  // Blanks around the text are dropped and the rest may stand anywhere in the name, so both rows
  // match.
  EXPECT_EQ(countWith(SearchFilter(AnniversarySearch::Name, " 길동 ")), 2);
  // A class holding both kinds of quote must still give a filter that can be evaluated. It finds
  // nothing because the rows have no class; the same range without the class finds row 1.
  EXPECT_EQ(countWith(NarrowCondition(std::string(kAnniversaryBaseCondition),
                                      {"2026.05.01", "2026.05.31", "홍\"길", "a'b\"c"})),
            0);
  EXPECT_EQ(countWith(NarrowCondition(std::string(kAnniversaryBaseCondition),
                                      {"2026.05.01", "2026.05.31", "홍\"길", ""})),
            1);
}

TEST_F(AnniversaryTable, SolarDateSearchBeginsWithTheText) {
  add("M         1", "1980.05.15", "생일", "2026.05.15");
  add("M         2", "1980.06.15", "생일", "2026.06.15");
  // The solar search compares the start of the date, so a year and month are enough to pick out a
  // month.
  EXPECT_EQ(countWith(SearchFilter(AnniversarySearch::Solar, "2026.05")), 1);
  EXPECT_EQ(countWith(SearchFilter(AnniversarySearch::Note, "x")), 0);
}

TEST(AnniversaryRanges, DefaultsAndCaption) {
  // The range ends on day 31 even in February. In this date format that text sorts at or after
  // every real day of the month, so no month length is needed.
  EXPECT_EQ(DefaultAnniversaryRange(2026, 2), (AnniversaryRange{"2026.02.01", "2026.02.31", "_", ""}));
  EXPECT_EQ(RangeCaption({"2026.05.01", "2026.05.31", "", ""}), "2026.05.01~2026.05.31");
  // Content made of blanks counts as none, so no " / " is added; in the next case the trailing
  // blank is trimmed.
  EXPECT_EQ(RangeCaption({"2026.05.01", "2026.05.31", "  ", ""}), "2026.05.01~2026.05.31");
  EXPECT_EQ(RangeCaption({"2026.05.01", "2026.05.31", "생일 ", ""}), "2026.05.01~2026.05.31 / 생일");
}

TEST(AnniversaryColumns, MarkMailAndSmsColumns) {
  EXPECT_EQ(MarkColumnText("0042", "0042"), "선택");
  EXPECT_EQ(MarkColumnText("0041", "0042"), "");
  // Two empty codes are equal but do not count as a mark; otherwise unmarked rows would show as
  // selected whenever no code is set.
  EXPECT_EQ(MarkColumnText("", ""), "");
  const std::pair<const char*, const char*> mail[] = {
      {"0", "제외"}, {"1", "직장"}, {"2", "자택"}, {"3", "모두"}, {"", "오류"}, {"9", "오류"}};
  // An empty or unknown mail flag shows the error text. The SMS column differs: it names just "0"
  // and stays empty for the other flags tried here.
  for (const auto& [flag, text] : mail) EXPECT_EQ(MailColumnText(flag), text) << flag;
  EXPECT_EQ(SmsColumnText("0"), "제외");
  EXPECT_EQ(SmsColumnText(""), "");
  EXPECT_EQ(SmsColumnText("1"), "");
}

// Builds an event with just the fields YearDates needs here; the link holds number 12,
// right-aligned to ten characters.
AnniversaryRecord Event(const std::string& date, const std::string& calendar, const std::string& yearly = "Y") {
  AnniversaryRecord e;
  e.link = "M        12";
  e.date = date;
  e.calendar = calendar;
  e.yearly = yearly;
  return e;
}

struct DatesCase {
  const char* date;
  const char* calendar;
  const char* yearly;
  const char* solar;
  const char* lunar;
  const char* age;
};

TEST(AnniversaryYearDates, SolarAndLunarOfThisYearAndTheAge) {
  // The age counts the first year as 1: 2026 - 1980 + 1 = 47, and an event of 2026 itself gives 1.
  // The text is padded on the left to three characters. A year after 2026 goes negative: 2026 -
  // 2101 + 1 = -74.
  const DatesCase cases[] = {
      {"1980.05.15", "양", "Y", "2026.05.15", "2026.03.29", " 47"},
      {"1970.08.15", "음", "Y", "2026.09.25", "2026.08.15", " 57"},
      // Lunar 2026.12.20 falls in January 2027: the previous lunar year's date is taken.
      {"1970.12.20", "음", "Y", "2026.02.07", "2025.12.20", " 57"},
      {"1970.08.15", "", "", "2026.09.25", "2026.08.15", " 57"},  // unknown calendar: lunar
      {"2026.03.10", "음", "N", "2026.04.26", "2026.03.10", "  1"},
      {"2020.05.15", "양", "N", "2020.05.15", "2020.04.23", "  7"},
      {"2101.05.15", "양", "N", "2101.05.15", "0000.00.00", "-74"},
      {"19xx.ab.cd", "음", "Y", "0000.00.00", "2026.ab.cd", ""},
  };
  for (const DatesCase& c : cases) {
    // A yearly event takes its month and day into 2026, and an empty yearly flag behaves like "Y".
    // With "N" the event keeps its own year, yet its age is still counted up to 2026. For the
    // unreadable date, the year is replaced as text, which gives 2026.ab.cd; the conversion then
    // yields no solar date and the age stays empty.
    const EventYearDates d = YearDates(Event(c.date, c.calendar, c.yearly), 2026, CalendarConversion);
    EXPECT_EQ(d.solar, c.solar) << c.date;
    EXPECT_EQ(d.lunar, c.lunar) << c.date;
    EXPECT_EQ(d.age, c.age) << c.date;
    // The number is the link without its kind letter. Its leading blanks are kept, since the
    // lookups compare all ten characters.
    EXPECT_EQ(d.number, "        12");
    EXPECT_EQ(d.kind, "M");
  }
}

// The run also fills the month and day that the annual events use. It takes them from the event's
// own date, not from the converted solar date, and leaves the field alone when that date holds no
// possible day.
TEST_F(AnniversaryTable, TheBirthdayRunGivesEachEventTheMonthAndDayTheAnnualEventsRead) {
  struct Case {
    const char* date;
    const char* calendar;
    const char* dayBefore;  // what the annual events held
    const char* dayAfter;
  } cases[] = {
      {"1980.05.15", "양", "", "05.15"},
      {"1970.08.15", "음", "", "08.15"},        // a lunar day stays the lunar day: the calendar says which
      {"1975.12.31", "양", "01.01", "12.31"},   // the date is the event's day
      {"19xx.ab.cd", "음", "03.01", "03.01"},   // no day in the date: the annual events' own day stays
      {"1976.02.30", "양", "", ""},             // an impossible day is never written
  };
  int n = 0;
  for (const Case& c : cases) {
    // Nine blanks and one digit make the ten-character number, which holds for up to nine cases.
    add("M" + std::string(9, ' ') + std::to_string(++n), c.date, "생일", "", "", "", c.calendar);
    // The row just added is still the current one, so the old month and day can be put on it
    // before the run.
    events.edit();
    events.setString(books::AnnualEventRecord::kMonthDay, c.dayBefore);
    events.post();
    events.commit();
  }
  // With an empty reader the run looks up no customers and still writes the dates.
  RunBirthdays(events, 2026, {}, CalendarConversion);
  // Rows are read back in the order they were added, which keeps them in step with the cases.
  events.setIndexOrder(0);
  events.first();
  for (const Case& c : cases) {
    ASSERT_FALSE(events.eof());
    EXPECT_EQ(TrimBlanks(books::AnnualEventRecord::read(events).monthDay), c.dayAfter) << c.date;
    events.next();
  }
}

TEST_F(AnniversaryTable, TheBirthdayRunWritesDatesAndTheFoundCustomerAndKeepsAMissingOnesFields) {
  add("M         1", "1980.05.15", "생일", "", "옛이름");
  add("M         2", "1970.08.15", "생일", "", "남은이름", "", "음");
  // An order other than 0 is set so that the check after the run can show it was put back.
  events.setIndexOrder(3);
  DMRecord kim;
  kim.name = "김고객";
  kim.phone1 = "02-555-1234";
  kim.mobile = "010-1111-2222";
  kim.category = "VIP";
  kim.homeAddress = "서울 중구";
  kim.mailFlag = "2";
  kim.smsFlag = "1";
  std::vector<std::string> asked;
  // Finds customer 1 alone and notes each number asked for, which shows that the run passes the
  // full ten-character number, blanks included.
  const auto reader = [&](const std::string& number) -> std::optional<DMRecord> {
    asked.push_back(number);
    if (number == "         1") return kim;
    return std::nullopt;
  };
  events.setFilter(std::string(kAnniversaryBaseCondition));
  // The result counts both events, including the one whose customer was not found.
  EXPECT_EQ(RunBirthdays(events, 2026, reader, CalendarConversion), 2);
  EXPECT_EQ(asked, (std::vector<std::string>{"         1", "         2"}));
  EXPECT_EQ(events.indexOrder(), 3);

  events.setIndexOrder(0);
  events.first();
  AnniversaryRecord first = AnniversaryRecord::read(events);
  EXPECT_EQ(first.number, "         1");
  EXPECT_EQ(first.kind, "M");
  EXPECT_EQ(first.solar, "2026.05.15");
  EXPECT_EQ(first.lunar, "2026.03.29");
  EXPECT_EQ(first.age, " 47");
  EXPECT_EQ(first.customer.name, "김고객");
  EXPECT_EQ(first.customer.mobile, "010-1111-2222");
  EXPECT_EQ(first.customer.category, "VIP");
  EXPECT_EQ(first.customer.homeAddress, "서울 중구");
  EXPECT_EQ(first.customer.mailFlag, "2");
  events.next();
  AnniversaryRecord second = AnniversaryRecord::read(events);
  EXPECT_EQ(second.solar, "2026.09.25");
  EXPECT_EQ(second.age, " 57");
  // A missing customer leaves the stored name as it was, while the dates and the age of that row
  // are still written.
  EXPECT_EQ(second.customer.name, "남은이름");
}

TEST_F(AnniversaryTable, QuickSearchByNumberAndByName) {
  using O = AnniversarySearchResult::Outcome;
  for (int i = 1; i <= 3; ++i) add("M         " + std::to_string(i), "1980.05.15", "생일", "2026.05.15", "박영희");
  add("M         7", "1980.05.15", "생일", "2026.05.15", "김철수");
  // The run writes QMMS00 from the link; here the rows carry it already.
  events.setIndexOrder(0);
  // The walk runs in order 0, so rewriting the number field cannot shift the current row within an
  // index being followed.
  for (events.first(); !events.eof(); events.next()) {
    events.edit();
    events.setString(AnniversaryRecord::kNumber, events.getString(AnniversaryRecord::kLink).substr(1));
    events.post();
  }
  events.commit();

  // The typed "7" is padded to ten characters before it is compared with the stored number.
  AnniversarySearchResult r = RunAnniversarySearch(events, AnniversarySearch::Number, "7");
  EXPECT_EQ(r.outcome, O::One);
  // The search hands back a record number, and it is up to the caller to move there.
  ASSERT_TRUE(events.go(r.recno));
  EXPECT_EQ(events.getString(AnniversaryRecord::kNumber), "         7");
  EXPECT_EQ(RunAnniversarySearch(events, AnniversarySearch::Number, "8").message,
            "해당자료가 없습니다. 찾을 자료를 다시 입력하세요");

  r = RunAnniversarySearch(events, AnniversarySearch::Name, "철수");
  EXPECT_EQ(r.outcome, O::One);
  ASSERT_TRUE(events.go(r.recno));
  EXPECT_EQ(events.getString(AnniversaryRecord::kName), "김철수");
  // Three rows share the name, so the outcome is Many with a count, and the message carries the
  // same number.
  r = RunAnniversarySearch(events, AnniversarySearch::Name, "영희");
  EXPECT_EQ(r.outcome, O::Many);
  EXPECT_EQ(r.message, "해당자료가 3개 존재합니다.");
  EXPECT_EQ(r.count, 3);
  r = RunAnniversarySearch(events, AnniversarySearch::Name, "   ");
  EXPECT_EQ(r.outcome, O::Blank);
  EXPECT_EQ(r.message, "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
  // The searches leave no filter behind on the table, so the list is not narrowed by a finished
  // search.
  EXPECT_TRUE(events.filter().empty());
}

TEST_F(AnniversaryTable, RangeAndReportSettingsComeBackAsWritten) {
  // With nothing saved yet, the year and month passed in give the default range. Once a range is
  // written they no longer matter, as the second read shows.
  EXPECT_EQ(ReadRangeSettings(2026, 3), (AnniversaryRange{"2026.03.01", "2026.03.31", "_", ""}));
  const AnniversaryRange written{"2026.05.01", "2026.05.31", "생일", "VIP"};
  WriteRangeSettings(written);
  EXPECT_EQ(ReadRangeSettings(2026, 3), written);

  // The title passed in is what an unsaved report gets, and all three options start off.
  const ReportSettings fresh = ReadReportSettings("기념일현황");
  EXPECT_EQ(fresh.form, "0");
  EXPECT_EQ(fresh.title, "기념일현황");
  EXPECT_FALSE(fresh.titleOk || fresh.noScope || fresh.noLine);
  ReportSettings s;
  s.form = "1";
  s.titleOk = true;
  s.title = "생일";
  s.noScope = true;
  WriteReportSettings(s);
  const ReportSettings back = ReadReportSettings("기념일현황");
  EXPECT_EQ(back.reportForm(), "QMPRT#04");
  // The saved title wins because titleOk is set, and noScope drops the range text. The blank after
  // the title remains.
  EXPECT_EQ(AnniversaryReportTitle(back, "무시"), "생일 ");
  EXPECT_FALSE(back.noLine);
}

TEST_F(AnniversaryTable, TheRunReadsTheCustomersFromKwm) {
  addCustomer("7", "김철수", "02-555-1234", "010-1111-2222");
  add("M         7", "1980.05.15", "생일", "");
  add("M         8", "1980.05.15", "생일", "", "지난이름");
  xb::Table customers;
  OpenHBCustomerTable(dir.path(), customers, false);
  // The order is chosen once here, before the lookups by number that share this table.
  customers.setIndexOrder("QMM05");
  // Neither an unknown number nor an all-blank one gives a customer. A blank number has to count
  // as not found, or events without a customer could take over someone's details.
  EXPECT_FALSE(ReadCustomerMailing(customers, "         8"));
  EXPECT_FALSE(ReadCustomerMailing(customers, "          "));
  // The reader passes each event's number on to the register, so this run goes through real
  // customer rows.
  RunBirthdays(events, 2026, [&](const std::string& n) { return ReadCustomerMailing(customers, n); },
               CalendarConversion);
  events.setIndexOrder(0);
  events.first();
  const AnniversaryRecord found = AnniversaryRecord::read(events);
  EXPECT_EQ(found.customer.name, "김철수");
  EXPECT_EQ(found.customer.phone1, "02-555-1234");
  EXPECT_EQ(found.customer.mobile, "010-1111-2222");
  EXPECT_EQ(found.customer.homeAddress, "서울 강남구");
  EXPECT_EQ(found.customer.homeDetail, "역삼동 7");
  EXPECT_EQ(found.customer.mailFlag, "2");  // blank in the register: mailing on
  EXPECT_EQ(found.customer.smsFlag, "1");
  EXPECT_EQ(found.customer.workAddress, "");
  events.next();
  // Number 8 is not in the register: its old name stays and its solar date is filled in all the
  // same.
  EXPECT_EQ(AnniversaryRecord::read(events).customer.name, "지난이름");
  EXPECT_EQ(AnniversaryRecord::read(events).solar, "2026.05.15");
}

TEST_F(AnniversaryTable, GroupSmsTakesTheMarkedRowsInsideTheRangeOnly) {
  add("M         1", "1980.05.15", "생일", "2026.05.15", "안쪽");
  add("M         2", "1980.06.15", "생일", "2026.06.15", "바깥");
  add("M         3", "1980.05.20", "생일", "2026.05.20", "표시없음");
  const std::string condition =
      NarrowCondition(std::string(kAnniversaryBaseCondition), {"2026.05.01", "2026.05.31", "", ""});
  // This code is written into each marked row, and the send picks out rows by it.
  std::string code = "0042";
  int marks = 0;
  events.setIndexOrder(0);
  events.first();
  // ToggleMark marks the current row and steps to the next, so two calls mark rows 1 and 2. Row 2
  // lies outside the May range and has to be left out of the send.
  ToggleMark(events, AnniversaryRecord::kMark, code, marks);  // row 1, then on row 2
  ToggleMark(events, AnniversaryRecord::kMark, code, marks);
  ASSERT_EQ(marks, 2);
  // The filter and the current row set here are the state that the send has to put back.
  events.setFilter(condition);
  events.first();
  const std::uint32_t here = events.recNo();

  std::vector<std::string> names;
  TxSMS seen;
  // While this object is in scope, the test's function receives the request in place of the SMS
  // form.
  Installed<handover::SmsForm> gateway(handover::install<handover::SmsForm>, [&](const TxSMS& r) {
    seen = r;
    // The rows are collected inside the handler because the narrower filter is on the table just
    // for the call; afterwards the range condition is back.
    for (r.dataSet->first(); !r.dataSet->eof(); r.dataSet->next())
      names.push_back(r.dataSet->getString(AnniversaryRecord::kName));
    return true;
  });
  // Row 1 is the one row both marked and in May: row 2 is marked but in June, and row 3 is in May
  // without a mark.
  EXPECT_TRUE(SendAnniversarySms(events, code, marks, condition, 2));
  EXPECT_EQ(names, std::vector<std::string>{"안쪽"});
  EXPECT_EQ(seen.mode, "A");
  EXPECT_EQ(seen.mobileField, "QMDM11");
  EXPECT_EQ(seen.nameField, "QMMS06");
  EXPECT_EQ(seen.keyField, "QMMS00");
  EXPECT_EQ(seen.consentField, "QMDM49");
  EXPECT_EQ(events.filter(), condition);
  EXPECT_EQ(events.recNo(), here);

  // Without marks the whole list goes.
  names.clear();
  // No row carries code 0043, so filtering by it would send nothing. It is the mark count of 0
  // that selects the whole list, still inside the range.
  EXPECT_TRUE(SendAnniversarySms(events, "0043", 0, condition, 2));
  EXPECT_EQ(names, (std::vector<std::string>{"안쪽", "표시없음"}));
}

TEST_F(AnniversaryTable, LabelsNameTheWorkAddressFirstAndTheHomeAddressSecond) {
  MailLabelRequest seen;
  // The request is copied so that it can be checked after the call.
  Installed<handover::MailLabels> labels(handover::install<handover::MailLabels>,
                                         [&](const MailLabelRequest& r) { seen = r; });
  PrintAnniversaryLabels(events, "0042");
  EXPECT_EQ(seen.dataSet, &events);
  // Labels are limited to the marked rows by comparing the mark field with the given code.
  EXPECT_EQ(seen.filter, "QMDM99 = \"0042\"");
  EXPECT_EQ(seen.mailFlagField, "QMDM39");
  // Joining the names checks three fields in one comparison, and their order shows which is the
  // post code, the address and the detail.
  EXPECT_EQ(seen.postCodeField + seen.addressField + seen.detailField, "QMDM21QMDM22QMDM23");
  EXPECT_EQ(seen.secondPostCodeField + seen.secondAddressField + seen.secondDetailField, "QMDM31QMDM32QMDM33");
  EXPECT_EQ(seen.companyField + seen.departmentField + seen.titleField, "QMDM24QMDM25QMDM26");
  EXPECT_EQ(seen.nameField + seen.numberField, "QMMS06QMMS00");
}

TEST(AnniversarySearchRules, NumberKeyAndTags) {
  EXPECT_EQ(SearchNumberKey("7"), "         7");
  EXPECT_EQ(SearchNumberKey(" 7 "), "         7");
  // Longer input keeps its first ten characters and loses the rest, so the key always has the
  // stored width.
  EXPECT_EQ(SearchNumberKey("123456789012"), "1234567890");
  EXPECT_EQ(SearchTag(AnniversarySearch::Number), "QMMS00");
  EXPECT_EQ(SearchTag(AnniversarySearch::Name), "QMMS06");
  EXPECT_EQ(SearchTag(AnniversarySearch::Note), "QMMS08");
  EXPECT_EQ(SearchTag(AnniversarySearch::Solar), "QMDM05");
}

TEST(AnniversaryReport, TitleDatesAndAddress) {
  // Without a title of its own the report uses the standard one, followed by the scope text in
  // brackets.
  ReportSettings s;
  EXPECT_EQ(AnniversaryReportTitle(s, kAnniversaryHint), "기념일현황 ( " + std::string(kAnniversaryHint) + " )");
  s.titleOk = true;
  s.title = "생일";
  EXPECT_EQ(AnniversaryReportTitle(s, "2026.05.01~2026.05.31"), "생일 ( 2026.05.01~2026.05.31 )");
  s.noScope = true;
  EXPECT_EQ(AnniversaryReportTitle(s, "2026.05.01~2026.05.31"), "생일 ");
  EXPECT_EQ(ReportSettings{}.reportForm(), "QMPRT#05");
  s.form = "1";
  EXPECT_EQ(s.reportForm(), "QMPRT#04");

  AnniversaryRecord r;
  r.solar = "2026.05.15";
  r.lunar = "2026.03.29";
  r.calendar = "양";
  EXPECT_EQ(ReportDates(r), "2026.05.15/2026.03.29 양");
  // The trailing blank is there on purpose: the address has to be trimmed before the detail is
  // joined on, or two blanks would appear between them.
  r.customer.workAddress = "부산 해운대구 ";
  r.customer.workDetail = "101호";
  r.customer.homeAddress = "서울 중구";
  r.customer.homeDetail = "2층";
  // Flag "1" selects the work address. The others tried here, including the empty one, print the
  // home address even though a work address is present.
  for (const char* flag : {"0", "2", "3", ""}) {
    r.customer.mailFlag = flag;
    EXPECT_EQ(ReportAddress(r), "서울 중구 2층") << flag;
  }
  r.customer.mailFlag = "1";
  EXPECT_EQ(ReportAddress(r), "부산 해운대구 101호");
}

TEST_F(AnniversaryTable, EveryExportedFieldIsInTheTable) {
  // The export names its fields as text, so a misspelt or renamed field would not show up when
  // compiling. An unknown name gives a negative index here.
  for (const auto& [field, caption] : AnniversaryExportFields())
    EXPECT_GE(events.fieldIndex(field), 0) << field << " " << caption;
  // The size is fixed, so adding or dropping an export field means changing this number as well.
  EXPECT_EQ(AnniversaryExportFields().size(), 21u);
}

}  // namespace
