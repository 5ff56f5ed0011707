// The order form's loading and lookups without a window: run-history lines, where a search text lands, the
// two-way fare lookup, the duplicate search, the caller's box, Alt+M, and what a form shows when it opens.
#include "base/clock.h"
#include "base/memofiles.h"
#include "base/openers.h"
#include "base/text.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderFormRules.h"
#include "support/CustomerBuilder.h"
#include "support/RunBuilder.h"
#include "support/BoardRowBuilder.h"
#include "support/RouteFareBuilder.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"
#include "support/DataFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dispatch;

namespace {

// One workstation's data for a single test: a temporary folder, a stopped clock and the four
// tables the order form works on. A test builds its own Desk, so rows from one test or loop pass
// cannot reach another.
struct Desk {
  Desk() {
    // New orders take their dates and times from this clock, which is why the tests can expect
    // 2025.03.14, 10:30 and 10:30:05 exactly.
    clock.emplace(clock_::fromCivil(2025, 3, 14, 10, 30, 5));
    dispatch::registerTables();
    MakeDataFolder(dir.path());
    OpenHBCustomerTable(dir.path(), kwm, true);
    OpenHBOrderBoardTable(dir.path(), kwd, true);
    OpenHBRouteFareTable(dir.path(), kwa, false);
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    // These are the orders the form runs under. Loading and listing may search in other ways but
    // have to leave them in place, as the checks for QMM05 and KWH04 show.
    kwm.setIndexOrder("QMM05");
    kwa.setIndexOrder("KWA12");
    kwh.setIndexOrder("KWH04");
  }

  OrderTables tables() { return OrderTables{dir.path(), kwm, kwd, kwa, kwh}; }

  // Returns the builder instead of storing the row, so that a test can add more, such as the info
  // text, before appending. The mobile number is the one the caller test finds in box 4.
  static CustomerBuilder customer(const std::string& number, const std::string& name) {
    CustomerBuilder b(number);
    b.name(name).phone("02  -555-1234").mobile("010-2222-3333");
    return b;
  }
  void addCustomer(const std::string& number, const std::string& name) { customer(number, name).appendTo(kwm); }
  // The departure time is fixed at 09:00, so a customer's runs differ in age by their dates alone.
  void addRun(const std::string& customer, const std::string& date, const std::string& from, const std::string& to,
              std::int64_t fare, const std::string& driver = "박기사") {
    RunBuilder(customer).departs(date, "09:00").route(from, to).fare(fare).driver(driver).appendTo(kwh);
  }
  // Base fare and total differ on purpose, so a form that mixed up the two fields would be
  // noticed. The new row stays current in kwd, and tests edit, remove or take the record number of
  // it straight afterwards.
  void addBoardRow(const std::string& orderNo, const std::string& customer, const std::string& serial) {
    BoardRowBuilder(orderNo)
        .customer(customer)
        .route("대전", "광주")
        .baseFare(70000)
        .fare(80000)
        .callSerial(serial)
        .addTo(kwd);
  }
  void addFare(const std::string& from, const std::string& to, std::int64_t fare) {
    RouteFareBuilder(from, to).fare(fare).addTo(kwa);
  }

  // Declared before the tables and therefore destroyed after them: the tables are gone before the
  // folder that holds their files.
  TempDir dir;
  std::optional<FixedClock> clock;
  xb::Table kwm, kwd, kwa, kwh;
};

// Settings with route fares and the fixed base fare switched off. A test changes just the fields
// it is about.
TKWSet defaults() {
  TKWSet s;
  s.ISCOST = "NONE";
  s.DupeOn = "Y";
  s.HisOn = "N";
  s.BaseOk = "N";
  s.Base = "0";
  return s;
}

}  // namespace

TEST(OrderFormRunHistory, NewestFirstLaidOutInColumnsAndOnlyTheCustomersRuns) {
  Desk d;
  d.addRun("1", "2025.01.02", "서울", "부산", 150000, "김기사");
  d.addRun("2", "2025.02.01", "인천", "수원", 1, "남의기사");
  d.addRun("1", "2025.03.01", "대구", "울산", 1234567, "이기사");
  // In KWH04 order the first row is customer 1's January run, so this leaves that customer the
  // March run alone.
  d.kwh.first();
  d.kwh.remove();  // a cancelled run is gone from the list

  const auto lines = RunHistoryLines(d.kwh, "1", false);
  ASSERT_EQ(lines.size(), 1u);
  // The line number takes three columns and the date eight, with a blank after each, so the route
  // starts at offset 13. The route fills 30 columns and the fare nine, which 1,234,567 uses up
  // completely.
  const std::string expected = "  1 25.03.01 " + PadLeft("대구▶울산", 30) + "1,234,567 이기사";
  EXPECT_EQ(lines[0].text, expected);
  // The record number leads from a listed line back to its run; the closing line of a shortened
  // list carries 0 instead.
  EXPECT_NE(lines[0].recno, 0u);
  EXPECT_EQ(d.kwh.indexOrderName(), "KWH04");  // the form's order is kept
}

TEST(OrderFormRunHistory, RecentOnlyShowsThirteenAndTheClosingLine) {
  Desk d;
  // The fares and days rise together, so run 20 is the newest and run 1 the oldest.
  for (int i = 1; i <= 20; ++i) d.addRun("7", "2025.01." + IntToStrPad(i, 2, '0'), "서울", "부산", i);
  const auto recent = RunHistoryLines(d.kwh, "7", true);
  // Thirteen runs plus the closing line make fourteen.
  ASSERT_EQ(recent.size(), 14u);
  EXPECT_EQ(recent.front().text.substr(0, 13), "  1 25.01.20 ");  // the newest first
  EXPECT_EQ(recent.back().text, "  이하생략 - 빠른 화면표시를 위해 최근 자료만 보여집니다");
  EXPECT_EQ(recent.back().recno, 0u);
  const auto all = RunHistoryLines(d.kwh, "7", false);
  ASSERT_EQ(all.size(), 20u);
  // Lines are numbered from the newest down, so the oldest of the twenty runs gets number 20.
  EXPECT_EQ(all.back().text.substr(0, 13), " 20 25.01.01 ");
}

TEST(OrderFormRunHistory, ALongRouteIsCutWithoutSplittingASyllable) {
  Desk d;
  d.addRun("3", "2025.01.05", "경기도 성남시 분당구", "경상남도 창원시", 5000);
  const auto lines = RunHistoryLines(d.kwh, "3", false);
  ASSERT_EQ(lines.size(), 1u);
  // The two place names alone need 35 columns at two per syllable, so the route has to be cut. The
  // piece measured runs from offset 13 to the fare's first digit; 5,000 fills five of its nine
  // columns and leaves four blanks.
  const std::string route = lines[0].text.substr(13, lines[0].text.find("5,000") - 13);
  EXPECT_EQ(TextWidth(route), 30 + 4);  // 30 columns, then the fare's own leading blanks
}

// Both numbers begin with 0, so telephone and mobile are told apart further in: 02 goes to the
// telephone box with its area code padded to four places, 010 to the mobile box. Letters and an
// empty text go to the info box unchanged.
TEST(OrderFormSearchText, LandsInTheBoxItsFirstCharacterNames) {
  const struct {
    const char* typed;
    SearchTextBox box;
    const char* shown;
  } cases[] = {
      {"홍길동", SearchTextBox::Info, "홍길동"},
      {"abc", SearchTextBox::Info, "abc"},
      {"0276543210", SearchTextBox::Phone, "02  -7654-3210"},
      {"01012345678", SearchTextBox::Mobile, "010-1234-5678"},
      {"", SearchTextBox::Info, ""},
  };
  for (const auto& c : cases) {
    const PlacedSearchText p = PlaceSearchText(c.typed);
    EXPECT_EQ(p.box, c.box) << c.typed;
    EXPECT_EQ(p.text, c.shown) << c.typed;
  }
}

// One stored fare serves both directions. Blanks around the typed names do not matter, and the
// line shows the route as it is stored, so 부산 to 서울 still reads 서울 → 부산 with reversed set. When
// nothing is found, the line carries the message and the fare is 0.
TEST(OrderFormFareLookup, FindsEitherDirectionAndSaysWhichWay) {
  Desk d;
  d.addFare("서울", "부산", 300000);
  const struct {
    const char* from;
    const char* to;
    bool found, reversed;
    std::int64_t fare;
    const char* line;
  } cases[] = {
      {"서울", "부산", true, false, 300000, "서울 → 부산"},
      {"부산 ", " 서울", true, true, 300000, "서울 → 부산"},
      {"서울", "대구", false, false, 0, "운행구간을 찾을수가 없습니다."},
      {"서울", "부", false, false, 0, "운행구간을 찾을수가 없습니다."},  // a begins-with key is not the route
  };
  for (const auto& c : cases) {
    const RouteFareLookup r = LookUpRouteFare(d.kwa, c.from, c.to);
    EXPECT_EQ(r.found, c.found) << c.from << c.to;
    EXPECT_EQ(r.reversed, c.reversed) << c.from << c.to;
    EXPECT_EQ(r.fare, c.fare) << c.from << c.to;
    EXPECT_EQ(r.line, c.line) << c.from << c.to;
  }
}

TEST(OrderFormDuplicates, SearchTextAndCountOfMatches) {
  // Blanks and hyphens are dropped before searching. With true the text is treated as a telephone
  // number, which needs at least seven digits: 02-123-4 has six and gives no search, 02-123-45 has
  // seven.
  EXPECT_EQ(DuplicateSearchText(" 홍 길-동 ", false), "홍길동");
  EXPECT_EQ(DuplicateSearchText("02-123-4", true), "");  // six digits or fewer: no check
  EXPECT_EQ(DuplicateSearchText("02-123-45", true), "0212345");
  EXPECT_EQ(DuplicateSearchText("   ", false), "");

  Desk d;
  Desk::customer("1", "홍길동").info("\"큰\"상회'본점'").appendTo(d.kwm);
  d.addCustomer("2", "김철수");
  d.kwm.first();
  // The count runs on the form's own data set, so the filter and the current row have to be as
  // before once it is done.
  const std::uint32_t at = d.kwm.recNo();
  EXPECT_EQ(CountCustomersContaining(d.kwm, "홍길동"), 1);
  // Quotes of either kind are text, never the end of the filter's literal.
  EXPECT_EQ(CountCustomersContaining(d.kwm, "\"큰\"상회'본점'"), 1);
  // Read as filter code this would be true for both customers and count 2. As plain text it occurs
  // in neither, so the count is 0.
  EXPECT_EQ(CountCustomersContaining(d.kwm, "\" .or. .t. .or. \""), 0);
  EXPECT_EQ(d.kwm.filter(), "");
  EXPECT_EQ(d.kwm.recNo(), at);
}

// Numbers are compared by their digits, so the padding in "02  -555-1234" and the blanks in "010
// 2222 3333" do not count. The result is the box's position from 0, or -1 when no box matches.
TEST(OrderFormCaller, MarksTheFirstBoxHoldingTheCallersNumber) {
  const std::vector<std::string> boxes = {"02  -555-1234", "", "031-777-8888", "", "010-2222-3333"};
  EXPECT_EQ(CallerPhoneBox("025551234", boxes), 0);
  EXPECT_EQ(CallerPhoneBox("0317778888", boxes), 2);
  EXPECT_EQ(CallerPhoneBox("010 2222 3333", boxes), 4);
  EXPECT_EQ(CallerPhoneBox("", boxes), -1);
  EXPECT_EQ(CallerPhoneBox("unknown", {"", "", "", "", ""}), -1);  // no digits never matches an empty box
}

// A blank line is added only where the chosen end has none yet. A line of blanks counts as blank
// and is kept as it stands, and an empty memo gets one line. The caret line counts from 0, so {가,
// 나} opened at the bottom becomes three lines with the caret on 2.
TEST(OrderFormMemo, AltMMakesRoomAtTheTopOrTheBottom) {
  const struct {
    std::vector<std::string> lines;
    bool goFirst;
    std::vector<std::string> after;
    int caret;
  } cases[] = {
      {{"가", "나"}, false, {"가", "나", ""}, 2},
      {{"가", ""}, false, {"가", ""}, 1},
      {{"가", "나"}, true, {"", "가", "나"}, 0},
      {{" ", "나"}, true, {" ", "나"}, 0},
      {{}, false, {""}, 0},
  };
  for (const auto& c : cases) {
    const MemoEntry m = PrepareMemoEntry(c.lines, c.goFirst);
    EXPECT_EQ(m.lines, c.after);
    EXPECT_EQ(m.caretLine, c.caret);
  }
}

TEST(OrderFormLoading, NewCustomerGetsTheNextNumberAnEmptyCardAndTheSearchText) {
  Desk d;
  d.addCustomer("9", "기존");
  d.addCustomer("12", "기존2");
  auto t = d.tables();
  OrderFormInputs in;
  in.NewCustomer = true;
  in.SearchText = "0276543210";
  const LoadedOrderForm f = LoadOrderForm(t, in, defaults());
  EXPECT_TRUE(f.mode.NewCustomer);
  EXPECT_TRUE(f.mode.NewOrder);
  // One more than 12, the highest number, right-aligned in ten places.
  EXPECT_EQ(f.values.customerNo, "        13");
  EXPECT_EQ(f.values.phone, "02  -7654-3210");
  // The search text went to the telephone box, so the mobile box keeps its prefilled 01.
  // ValuesToSave later turns an untouched 01 into an empty field.
  EXPECT_EQ(f.values.mobile, "01");
  EXPECT_EQ(f.values.registered, "2025.03.14");
  EXPECT_EQ(f.values.departDate, "2025.03.14");
  EXPECT_EQ(f.values.departTime, "10:30");
  EXPECT_EQ(f.values.receivedTime, "10:30:05");
  EXPECT_EQ(f.values.baseFare, "0");
  EXPECT_EQ(f.values.extraFare, "0");
  EXPECT_TRUE(f.history.empty());
  EXPECT_TRUE(f.messages.empty());
}

// A new customer's proposed number follows the register's last number in its own style, as the save
// counts on when the proposal has been taken meanwhile.
TEST(OrderFormLoading, ProposedNumberCountsOnTheLastNumberInItsOwnStyle) {
  // Zero filling is kept, so 0000000012 leads to 0000000013. A prefix is kept while its digits
  // count on, A-0009 to A-0010, and the result is right-aligned in ten places. 99 simply gains a
  // digit.
  const struct {
    std::vector<const char*> numbers;
    const char* expected;
  } cases[] = {
      {{}, "         1"},
      {{"9", "12"}, "        13"},
      {{"0000000009", "0000000012"}, "0000000013"},
      {{"A-0009"}, "    A-0010"},
      {{"99"}, "       100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // A fresh register for each case, or the numbers of earlier cases would affect the last one.
    Desk d;
    for (const char* n : c.numbers) d.addCustomer(n, "기존");
    auto t = d.tables();
    OrderFormInputs in;
    in.NewCustomer = true;
    EXPECT_EQ(LoadOrderForm(t, in, defaults()).values.customerNo, c.expected);
  }
}

TEST(OrderFormLoading, FixedOriginAndBaseFareStartANewOrder) {
  Desk d;
  auto t = d.tables();
  TKWSet s = defaults();
  s.FromOk = true;
  s.From = " 사무실 ";
  s.BaseOk = "Y";
  s.Base = "35,000";
  OrderFormInputs in;
  in.NewCustomer = true;
  const LoadedOrderForm f = LoadOrderForm(t, in, s);
  EXPECT_EQ(f.values.origin, "사무실");
  // The setting's thousands separator is dropped. With no extra fare on a new order, the total
  // starts equal to the base fare.
  EXPECT_EQ(f.values.baseFare, "35000");
  EXPECT_EQ(f.values.fare, "35000");
  EXPECT_EQ(f.values.customerNo, "         1");  // an empty register starts at 1
}

TEST(OrderFormLoading, KnownCustomerFillsCardMemoHistoryAndCallerBox) {
  Desk d;
  d.addCustomer("5", "김철수");
  d.addRun("5", "2025.03.01", "서울", "부산", 150000);
  // The customer's memo is a file in the data folder, found by customer number, and not a field of
  // the customer table. Its lines come back joined by \n.
  ASSERT_TRUE(SaveMemoToFile(std::vector<std::string>{"첫줄", "둘째줄"},
                             MemoFilePath(d.dir.path(), kCustomerMemoPrefix, "5")));
  auto t = d.tables();
  OrderFormInputs in;
  in.CustomerNo = "5";
  in.CallerNumber = "01022223333";
  const LoadedOrderForm f = LoadOrderForm(t, in, defaults());
  EXPECT_TRUE(f.customerFound);
  EXPECT_EQ(f.values.name, "김철수");
  EXPECT_EQ(f.values.customerNo, "         5");
  EXPECT_EQ(f.values.memo, "첫줄\n둘째줄");
  EXPECT_EQ(f.history.size(), 1u);
  // The caller's number is customer() 's mobile, which is the fifth box, counted from 0.
  EXPECT_EQ(f.callerBox, 4);
  EXPECT_EQ(d.kwm.indexOrderName(), "QMM05");
}

TEST(OrderFormLoading, ACallAlreadyOnTheBoardOpensThatOrderForChange) {
  Desk d;
  d.addCustomer("5", "김철수");
  d.addBoardRow("250314-0001", "5", "CID-0042");
  auto t = d.tables();
  OrderFormInputs in;
  in.CustomerNo = "99";  // whatever the caller thought: the board row decides
  in.CallSerial = "CID-0042";
  const LoadedOrderForm f = LoadOrderForm(t, in, defaults());
  EXPECT_FALSE(f.mode.NewOrder);
  EXPECT_FALSE(f.mode.NewCustomer);
  EXPECT_EQ(f.mode.OrderNo, "250314-0001");
  EXPECT_NE(f.mode.boardRecord, 0u);
  // The row's own customer number, 5, chose the card; 99 is not even in the register.
  EXPECT_EQ(f.values.name, "김철수");
  EXPECT_EQ(f.values.origin, "대전");
  EXPECT_EQ(f.values.baseFare, "70000");
  // The total is shown as stored: 80,000, not worked out again from the base fare of 70,000.
  EXPECT_EQ(f.values.fare, "80000");
  EXPECT_FALSE(f.values.reservation);

  // A reservation is changed as a reservation: the save writes the mark the form shows.
  d.kwd.refresh();
  // The load may have moved the table, so the row is fetched again before it is edited; it is the
  // only one on the board.
  d.kwd.first();
  d.kwd.edit();
  d.kwd.setString("KWD19", "예약");
  d.kwd.post();
  EXPECT_TRUE(LoadOrderForm(t, in, defaults()).values.reservation);

  // A serial that only begins like one on the board is another call.
  in.CallSerial = "CID-004";
  // Without a matching board row the customer number given here decides again, so it has to be one
  // that exists.
  in.CustomerNo = "5";
  EXPECT_TRUE(LoadOrderForm(t, in, defaults()).mode.NewOrder);
}

TEST(OrderFormLoading, AChangedOrderThatHasGoneBecomesANewOrderWithAMessage) {
  Desk d;
  d.addCustomer("5", "김철수");
  d.addBoardRow("250314-0001", "5", "");
  // Removes the row just added, which addBoardRow left current, as if the order had been cancelled
  // before the form opened.
  d.kwd.remove();
  auto t = d.tables();
  OrderFormInputs in;
  in.NewOrder = false;
  in.CustomerNo = "5";
  in.OrderNo = "250314-0001";
  const LoadedOrderForm f = LoadOrderForm(t, in, defaults());
  EXPECT_TRUE(f.mode.NewOrder);
  ASSERT_EQ(f.messages.size(), 1u);
  EXPECT_EQ(f.messages[0], "기존 접수했던 자료가 없어서 신규주문으로 넘어갑니다");
  // The new order starts with an empty route; nothing of the vanished order is carried over.
  EXPECT_EQ(f.values.origin, "");
}

// A board row without a number is known to the form only by its record: a blank number must never find
// some other numberless row, nor make the order look cancelled.
TEST(OrderFormLoading, ABoardRowWithoutANumberIsChangedByItsRecord) {
  Desk d;
  d.addCustomer("5", "김철수");
  // A decoy: it also has a blank number and comes first, so a search for the blank number could
  // land here. The text 목포 tells it apart from the right row, whose origin is 대전.
  d.addBoardRow("", "6", "");
  d.kwd.edit();
  d.kwd.setString("KWD06", "목포");
  d.kwd.post();
  d.addBoardRow("", "5", "CID-77");
  // Taken while the row just added is still current; it is the only key by which the form can find
  // this row again.
  const std::uint32_t record = d.kwd.recNo();
  auto t = d.tables();

  OrderFormInputs in;
  in.NewOrder = false;
  in.CustomerNo = "5";
  in.BoardRecord = record;
  LoadedOrderForm f = LoadOrderForm(t, in, defaults());
  EXPECT_FALSE(f.mode.NewOrder);
  EXPECT_EQ(f.mode.boardRecord, record);
  EXPECT_EQ(f.values.origin, "대전");
  EXPECT_TRUE(f.messages.empty());

  // The call's form finds the row by the call's serial and keeps its record.
  OrderFormInputs call;
  call.CallSerial = "CID-77";
  f = LoadOrderForm(t, call, defaults());
  EXPECT_FALSE(f.mode.NewOrder);
  EXPECT_EQ(f.mode.boardRecord, record);

  // Without the record there is nothing to change.
  in.BoardRecord = 0;
  // With neither a number nor a record, the form must open as a new order and not pick up one of
  // the two numberless rows.
  f = LoadOrderForm(t, in, defaults());
  EXPECT_TRUE(f.mode.NewOrder);
  EXPECT_EQ(f.values.origin, "");
}

TEST(OrderFormLoading, ACallsFormNameDropsHyphens) {
  EXPECT_EQ(CallOrderFormName("20250314-1030-07"), "Form20250314103007");
}

TEST(OrderFormCheck, RefusesWhatTheTablesCannotHoldOrThatNamesNobody) {
  // A form that passes, with values at the limits: 9,999,999 is the highest base fare, and the
  // total may have one place more. The total is not the sum of the two fares, and the check
  // accepts that.
  OrderFormValues good;
  good.name = "김철수";
  good.mobile = "01 -          ";
  good.baseFare = "9,999,999";
  good.extraFare = "        0";
  good.fare = "19,999,999";
  good.registered = "2025.03.14";
  good.departDate = "2025.03.14";
  good.departTime = "10:30";
  good.arrivalDue = "    .  .  ";  // an empty date is allowed
  good.receivedTime = "10:30:05";
  good.receivedDate = "2025.03.14";
  EXPECT_FALSE(CheckOrderForm(good)) << CheckOrderForm(good)->message;

  // Each case makes one change to the good form. The field names the box the refusal points to;
  // the message is compared by its beginning only, so a text may stop short of the full wording.
  struct Case {
    const char* name;
    std::function<void(OrderFormValues&)> change;
    const char* field;  // nullptr: saved
    const char* messageStart;
  } cases[] = {
      {"a base fare beyond its places", [](OrderFormValues& v) { v.baseFare = "123,456,789,012"; }, "KWD36",
       "기본요금의 금액은 0부터 9,999,999까지 입력할 수 있습니다."},
      {"a negative extra fare", [](OrderFormValues& v) { v.extraFare = "   -5,000"; }, "KWD37",
       "추가요금의 금액은 0부터 9,999,999까지"},
      {"a fare beyond its places", [](OrderFormValues& v) { v.fare = "123,456,789"; }, "KWD11",
       "운행요금의 금액은 0부터 99,999,999까지"},
      {"leading zeros are no places", [](OrderFormValues& v) { v.baseFare = "0009999999"; }, nullptr, ""},
      {"an impossible departure date", [](OrderFormValues& v) { v.departDate = "2026.13.45"; }, "KWD04",
       "출발일자의 날짜가 올바르지 않습니다 (2026.13.45)."},
      {"an impossible departure time", [](OrderFormValues& v) { v.departTime = "25:99"; }, "KWD05",
       "출발시간의 시간이 올바르지 않습니다 (25:99)."},
      {"an impossible registration date", [](OrderFormValues& v) { v.registered = "2025.02.30"; }, "QMM07",
       "등록일자의 날짜가"},
      {"an impossible reception time", [](OrderFormValues& v) { v.receivedTime = "10:61:00"; }, "KWD15",
       "접수시간의 시간이"},
      {"an empty departure time", [](OrderFormValues& v) { v.departTime = "  :  "; }, nullptr, ""},
      {"no name and only the mobile's 01", [](OrderFormValues& v) { v.name.clear(); }, "QMM01",
       "고객성명과 전화번호가 모두 없어서 저장할 수 없습니다."},
      {"no name but the info", [](OrderFormValues& v) { v.name.clear(), v.info = "(주)한빛"; }, nullptr, ""},
      {"no name but a mobile number",
       [](OrderFormValues& v) { v.name.clear(), v.mobile = "010-1234-5678 "; }, nullptr, ""},
      {"no name but a telephone", [](OrderFormValues& v) { v.name.clear(), v.phone = "02  -555-1234 "; }, nullptr,
       ""},
      {"no name but another telephone", [](OrderFormValues& v) { v.name.clear(), v.phone3 = "031-777-8888"; },
       nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderFormValues v = good;
    c.change(v);
    auto problem = CheckOrderForm(v);
    // Asked only once the values themselves have passed, so a case expecting QMM01 also proves
    // that the first check let it through. An info text, a mobile number or another telephone is
    // enough to stand in for the name; a bare 01 is not.
    if (!problem) problem = CheckOrderNamesSomeone(v);
    if (!c.field) {
      EXPECT_FALSE(problem) << problem->message;
      continue;
    }
    // Stops the test here when nothing was refused, since the lines below read the problem's field
    // and message.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, c.field);
    EXPECT_EQ(problem->message.rfind(c.messageStart, 0), 0u) << problem->message;
  }
}

TEST(OrderFormCheck, AMobileBoxLeftAtItsPrefilled01IsSavedEmpty) {
  // The prefilled 01 may come back bare, with its hyphen, or padded with blanks; all three mean
  // that nothing was typed. A full number passes through unchanged, trailing blank included.
  for (const char* untouched : {"01", "01 -          ", "01-"}) {
    OrderFormValues v;
    v.mobile = untouched;
    EXPECT_EQ(ValuesToSave(v).mobile, "") << untouched;
  }
  OrderFormValues v;
  v.mobile = "010-1234-5678 ";
  EXPECT_EQ(ValuesToSave(v).mobile, "010-1234-5678 ");
}

// Two separate questions are answered from the same settings. The fixed base fare turns off both
// route fares and the fare taken from a history line in AUTO mode; without it, the mode decides
// only about route fares, and a history line sets the base fare in the three modes listed.
TEST(OrderFormFares, LookedUpAndLearnedOnlyInAutoModeWithoutAFixedBaseFare) {
  struct Case {
    const char* isCost;
    const char* baseOk;
    bool routeFares;
    bool historySetsBase;
  } cases[] = {
      {"AUTO", "N", true, true},
      {"AUTO", "Y", false, false},
      {"NONE", "N", false, true},
      {"TABLE", "N", false, true},
  };
  for (const Case& c : cases) {
    TKWSet s = defaults();
    s.ISCOST = c.isCost;
    s.BaseOk = c.baseOk;
    EXPECT_EQ(RouteFaresApply(s), c.routeFares) << c.isCost << c.baseOk;
    EXPECT_EQ(HistoryLineSetsBaseFare(s), c.historySetsBase) << c.isCost << c.baseOk;
  }
}

TEST(OrderFormAddress, TheRoadNameBoxShowsTheStoredAddressOfTheTickedKind) {
  LoadedOrderForm f;
  // The current address belongs to the stored kind and the kept one is shown when a road-name
  // customer's box is unticked. Different texts in the two show which was chosen.
  f.storedAddress.current = {"123-456", "서울 중구 세종대로", "110"};
  f.storedAddress.kept = {"100-744", "서울 중구 태평로1가", "31"};
  // An empty result leaves the boxes alone. That happens for a new customer, and when a parcel
  // address is ticked while a district is already filled in; with the district blank, the current
  // address is shown instead.
  struct Case {
    const char* name;
    const char* storedKind;
    bool known, ticked, districtBlank;
    const char* shownDistrict;  // nullptr: the boxes stay
  } cases[] = {
      {"road-name address ticked", "Y", true, true, false, "서울 중구 세종대로"},
      {"road-name address unticked", "Y", true, false, false, "서울 중구 태평로1가"},
      {"parcel address unticked", "N", true, false, false, "서울 중구 세종대로"},
      {"parcel address ticked with a district", "N", true, true, false, nullptr},
      {"parcel address ticked without a district", "N", true, true, true, "서울 중구 세종대로"},
      {"new customer", "Y", false, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The string_view makes this a comparison of text; comparing the two const char pointers
    // directly would compare addresses.
    f.storedAddress.roadName = std::string_view(c.storedKind) == "Y";
    const auto shown = AddressAfterRoadNameClick(f, c.known, c.ticked, c.districtBlank);
    if (!c.shownDistrict) {
      EXPECT_FALSE(shown);
      continue;
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->address, c.shownDistrict);
  }
}
