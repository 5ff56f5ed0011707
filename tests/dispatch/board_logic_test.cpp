// The order board's rules: cancelling an order (its own run only, the customer's totals taken back exactly),
// the SMS texts of the templates, the customer SMS request, watching the table for other data sets'
// writes, the gates of the keys, and the grid's cell texts.
#include "dispatch/BoardLogic.h"
#include "dispatch/Assignment.h"
#include "dispatch/SmsText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/catalogue.h"
#include "base/schema.h"
#include "base/text.h"
#include "dispatch/DispatchTables.h"
#include "support/CustomerBuilder.h"
#include "support/RunBuilder.h"
#include "support/BoardRowBuilder.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using namespace dispatch;

namespace {

// A table of the dispatch layout with the opener's tags, as a data folder holds it.
std::string makeTable(const fs::path& folder, const char* file, const char* opener) {
  // The layout pointer is used unchecked further down, so registerTables has to come first and
  // file has to be one of the tables known after it.
  registerTables();
  const schema::TableLayout* layout = schema::find(file);
  const std::string path = (folder / file).string();
  xb::Table::create(path, layout->fields);
  std::vector<xb::TagSpec> tags;
  // The tags are copied from the catalogue entry of the opener, so a test table carries the same
  // keys, uniqueness and direction, and the tests can pick tags such as KWD04 and QMM05 by name.
  for (const auto& t : catalogue::opener(opener).tags) {
    xb::TagSpec spec;
    spec.name = t.name;
    spec.expression = t.key;
    spec.unique = t.unique;
    spec.descending = t.descending;
    tags.push_back(spec);
  }
  xb::Table::ensureIndex(path, tags);
  return path;
}

// One order as addOrder writes it to both tables. The tests fill it by position, so the order of
// the fields matters; fare and paid are zero when left out.
struct RunRow {
  std::string orderNo, customer, date, time, arrival;
  std::int64_t fare = 0, paid = 0;
};

// Every test gets its own folder with four empty tables, held open under the members the dispatch
// functions take as arguments. The helpers add matching rows and read the results back, and
// several of them move the cursor or change the index order of the table they use.
class BoardTables : public ::testing::Test {
protected:
  void SetUp() override {
    kwd = makeTable(dir.path(), "KWD.DBF", "OpenHBOrderBoardTable");
    kwh = makeTable(dir.path(), "KWH.DBF", "OpenHBRunHistoryTable");
    kwm = makeTable(dir.path(), "KWM.DBF", "OpenHBCustomerTable");
    kwn = makeTable(dir.path(), "KWN.DBF", "OpenHBDriverTable");
    drivers.open(kwn);
    board.open(kwd);
    board.setIndexOrder("KWD04");
    history.open(kwh);
    customers.open(kwm);
    customers.setIndexOrder("QMM05");
  }

  // The number has to be given in its stored, aligned form, because customerInt later seeks with
  // the same string. The runs and the amount become the totals KWS07 and KWS08.
  void addCustomer(const std::string& number, std::int64_t runs, std::int64_t amount) {
    CustomerBuilder(number)
        .name("한빛상사")
        .mobile("010-1234-5678")
        .phone("02-555-1234")
        .runs(runs, amount)
        .appendTo(customers);
  }

  // The order on the board and its run in the history; returns the board row's record number.
  std::uint32_t addOrder(const RunRow& r) {
    // The record number is kept because CancelOrder and RecordArrival work on the board's current
    // row: a test goes to this number first, even when later orders have been added.
    const std::uint32_t recno = BoardRowBuilder(r.orderNo)
                                    .customerField(r.customer)
                                    .name("한빛상사")
                                    .departs(r.date, r.time)
                                    .arrival(r.arrival)
                                    .fare(r.fare)
                                    .paid(r.paid)
                                    .addTo(board);
    // The run repeats the order's number, customer, departure, arrival and amounts, so it can be
    // found both by number and, when the number is blank, by customer and departure.
    RunBuilder(r.customer)
        .orderNo(r.orderNo)
        .departs(r.date, r.time)
        .arrives(r.arrival)
        .fare(r.fare)
        .paid(r.paid)
        .appendTo(history);
    return recno;
  }

  // Selects the number index again before seeking, since the call under test may have left another
  // order. A missing customer is reported as a failure but does not stop the test. The cursor of
  // customers is moved.
  std::int64_t customerInt(const std::string& number, const char* field) {
    customers.setIndexOrder("QMM05");
    EXPECT_TRUE(customers.seek(number));
    return customers.getInt(field);
  }

  // Collects the order numbers of the runs that are not deleted, in file order, so a test can
  // compare the whole history with one list. It leaves the history without a tag and its cursor at
  // the end.
  std::vector<std::string> liveRuns() {
    std::vector<std::string> out;
    history.setIndexOrder(0);
    for (history.first(); !history.eof() && history.recNo() != 0; history.next())
      out.push_back(history.getString("KWH00"));
    return out;
  }

  // Declared before the tables on purpose: members are destroyed in reverse order, so the tables
  // are closed before the folder is removed.
  TempDir dir;
  std::string kwd, kwh, kwm, kwn;
  xb::Table board, history, customers, drivers;
  // Each bound is a date and a time run together, \"2024.03.05\" and \"00:00\", so the window
  // spans 5 March from midnight to midnight. With fixed widths, text order is time order.
  const DayWindow window{"2024.03.0500:00", "2024.03.0600:00"};
  const std::string cust = RightAlignNumber("7");
};

// Customer, date and time are equal in both orders, so only the order number can pick the run.
// Cancelling the second takes the totals from 5 to 4 runs and from 1,000,000 to 700,000; taking
// the first run by mistake would leave 800,000.
TEST_F(BoardTables, CancelDeletesOnlyItsOwnRunWhenTwoOrdersShareCustomerDateAndTime) {
  addCustomer(cust, 5, 1000000);
  addOrder({"240305-0001", cust, "2024.03.05", "14:00", "15:30", 250000, 200000});
  const std::uint32_t second = addOrder({"240305-0002", cust, "2024.03.05", "14:00", "16:00", 350000, 300000});

  // CancelOrder takes no record number, so the row to cancel has to be current before the call.
  ASSERT_TRUE(board.go(second));
  const CancelOutcome out = CancelOrder(board, customers, history, drivers, window);

  EXPECT_TRUE(out.historyRemoved);
  EXPECT_TRUE(out.arrived);
  EXPECT_EQ(out.amountTaken, 300000);  // the amount paid, not the fare
  EXPECT_EQ(liveRuns(), std::vector<std::string>{"240305-0001"});
  EXPECT_EQ(customerInt(cust, "KWS07"), 4);
  EXPECT_EQ(customerInt(cust, "KWS08"), 700000);

  board.setIndexOrder(0);
  EXPECT_EQ(board.count(), 1u);
  board.first();
  EXPECT_EQ(board.getString("KWD00"), "240305-0001");
  // The cancelled row is kept deleted with its mark until the board is packed.
  xb::Table all;
  // A second handle on the same file shows the deleted rows, so the fixture's own board keeps
  // hiding them.
  all.setShowDeleted(true);
  all.open(kwd);
  ASSERT_TRUE(all.go(second));
  EXPECT_TRUE(all.isDeleted());
  EXPECT_EQ(all.getString("KWD01"), kCancelledMark);
}

// A row without a number is an older order: only a run without a number can be its own.
TEST_F(BoardTables, CancelWithoutOrderNumberLeavesANumberedRunAtTheSameDeparture) {
  // The numbered run is added first, so a search by customer and departure alone would meet it
  // before the right one. Taking back 300,000 rather than 200,000 shows that the unnumbered run
  // was chosen.
  addCustomer(cust, 5, 1000000);
  addOrder({"240305-0001", cust, "2024.03.05", "14:00", "15:30", 250000, 200000});
  const std::uint32_t unnumbered = addOrder({"", cust, "2024.03.05", "14:00", "16:00", 350000, 300000});
  ASSERT_TRUE(board.go(unnumbered));
  const CancelOutcome out = CancelOrder(board, customers, history, drivers, window);
  EXPECT_TRUE(out.historyRemoved);
  EXPECT_EQ(out.amountTaken, 300000);
  EXPECT_EQ(liveRuns(), std::vector<std::string>{"240305-0001"});
  EXPECT_EQ(customerInt(cust, "KWS08"), 700000);
}

// One order and its customer's totals before and after the cancel. The name becomes part of the
// test's name, so it has to be unique and made of letters and digits.
struct CancelCase {
  const char* name;
  const char* orderNo;
  const char* arrival;
  std::int64_t runsBefore, amountBefore;
  bool runRemoved;
  std::int64_t runsAfter, amountAfter;
};

// Joins the tables of the fixture with a parameter, so each case starts from empty tables and
// cannot see the rows of another.
class CancelCases : public BoardTables, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelCases, TotalsFollowTheRun) {
  const CancelCase& c = GetParam();
  addCustomer(cust, c.runsBefore, c.amountBefore);
  // Fare and paid differ on purpose: taking back the paid 80,000 turns 500,000 into 420,000, while
  // the fare would give 410,000.
  const std::uint32_t recno = addOrder({c.orderNo, cust, "2024.03.05", "09:00", c.arrival, 90000, 80000});
  ASSERT_TRUE(board.go(recno));
  const CancelOutcome out = CancelOrder(board, customers, history, drivers, window);
  EXPECT_EQ(out.historyRemoved, c.runRemoved);
  // The history holds just this one run, so it is empty exactly when the run was removed.
  EXPECT_EQ(liveRuns().empty(), c.runRemoved);
  EXPECT_EQ(customerInt(cust, "KWS07"), c.runsAfter);
  EXPECT_EQ(customerInt(cust, "KWS08"), c.amountAfter);
  board.setIndexOrder(0);
  EXPECT_EQ(board.count(), 0u);
}

// The arrival text decides whether the totals move: an empty text and the bare mask \"  :  \" mean
// no arrival, while \"00:00\" is a real one. In the last case 0 runs less 1 and 10,000 less 80,000
// both end at 0.
INSTANTIATE_TEST_SUITE_P(
    Board, CancelCases,
    ::testing::Values(
        CancelCase{"NotArrivedLeavesTotals", "240305-0001", "  :  ", 3, 500000, true, 3, 500000},
        CancelCase{"BlankArrivalLeavesTotals", "240305-0001", "", 3, 500000, true, 3, 500000},
        CancelCase{"MidnightArrivalCounts", "240305-0001", "00:00", 3, 500000, true, 2, 420000},
        // An order without a number finds its run by customer, departure date and time.
        CancelCase{"BlankOrderNumberFallsBackToDeparture", "", "10:00", 3, 500000, true, 2, 420000},
        // Totals edited by hand below what is taken back stop at zero.
        CancelCase{"TotalsNeverGoNegative", "240305-0001", "10:00", 0, 10000, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The customer's last completed run KWS06 follows the runs that count: a cancel or a cleared arrival of the
// run it names goes back to the latest other arrived run (none: blank), and an older run arriving late leaves
// a later date where it is.
TEST_F(BoardTables, TheCustomersLastRunDateFollowsTheRunsThatCount) {
  struct Run {
    const char* date;
    const char* time;
    const char* arrival;  // blank: on the road
  };
  // The one call made on the chosen order: a cancel, or RecordArrival with a blank or a real time.
  enum class Step { Cancel, ClearArrival, Arrive };
  // The index acted counts from zero into runs, and the same index finds the board row, because
  // rows is filled in the order of runs.
  struct Case {
    const char* what;
    std::vector<Run> runs;  // one customer's orders, on the board and in the history
    const char* before;     // KWS06 as their arrivals left it
    std::size_t acted;
    Step step;
    const char* after;
  };
  // In the first case the run of 5 March is cancelled. The run of 4 March has no arrival and is
  // passed over, so the date falls back to 3 March.
  const Case cases[] = {
      {"cancel of the latest arrived run goes back past one on the road",
       {{"2024.03.03", "09:00", "10:00"}, {"2024.03.04", "09:00", ""}, {"2024.03.05", "09:00", "10:00"}},
       "2024.03.05", 2, Step::Cancel, "2024.03.03"},
      {"cancel of the only arrived run leaves none", {{"2024.03.05", "09:00", "10:00"}}, "2024.03.05", 0,
       Step::Cancel, ""},
      {"cancel of an older run leaves the later date",
       {{"2024.03.03", "09:00", "10:00"}, {"2024.03.05", "09:00", "10:00"}}, "2024.03.05", 0, Step::Cancel,
       "2024.03.05"},
      {"cancel of a run on the road changes nothing",
       {{"2024.03.03", "09:00", "10:00"}, {"2024.03.05", "09:00", ""}}, "2024.03.03", 1, Step::Cancel, "2024.03.03"},
      {"another arrived run of the same day keeps the day",
       {{"2024.03.05", "09:00", "10:00"}, {"2024.03.05", "14:00", "15:00"}}, "2024.03.05", 1, Step::Cancel,
       "2024.03.05"},
      {"clearing the latest arrival goes back",
       {{"2024.03.03", "09:00", "10:00"}, {"2024.03.05", "09:00", "10:00"}}, "2024.03.05", 1, Step::ClearArrival,
       "2024.03.03"},
      {"an older run arriving late leaves the later date",
       {{"2024.03.03", "09:00", ""}, {"2024.03.05", "09:00", "10:00"}}, "2024.03.05", 0, Step::Arrive, "2024.03.05"},
      {"a later run arriving moves it on", {{"2024.03.03", "09:00", "10:00"}, {"2024.03.05", "09:00", ""}},
       "2024.03.03", 1, Step::Arrive, "2024.03.05"},
  };
  // All cases share one set of tables, so each takes its own customer and its own order numbers.
  // The first case is customer 1 with 240311-0001, 240311-0002 and so on, which keeps a step from
  // finding another case's runs.
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string customer = RightAlignNumber(std::to_string(++number));
    std::int64_t runs = 0;
    // Only arrived runs count in the totals, each with 1,000 paid, so the customer starts in
    // agreement with the rows added below.
    for (const Run& r : c.runs) runs += IsArrived(r.arrival) ? 1 : 0;
    CustomerBuilder(customer).name("한빛상사").lastRun(c.before).runs(runs, runs * 1000).appendTo(customers);
    std::vector<std::uint32_t> rows;
    int serial = 0;
    for (const Run& r : c.runs) {
      const std::string orderNo = "2403" + std::to_string(10 + number) + "-000" + std::to_string(++serial);
      rows.push_back(addOrder({orderNo, customer, r.date, r.time, r.arrival, 1000, IsArrived(r.arrival) ? 1000 : 0}));
    }
    history.commit();
    ASSERT_TRUE(board.go(rows[c.acted]));
    switch (c.step) {
      case Step::Cancel: CancelOrder(board, customers, history, drivers, window); break;
      // The bare mask stands for no arrival, so this call takes an arrival back, with the amount
      // at 0. The next one records 11:00 with 1,000 paid.
      case Step::ClearArrival: ASSERT_TRUE(RecordArrival(board, history, customers, drivers, {"  :  ", "", 0}, window)); break;
      case Step::Arrive: ASSERT_TRUE(RecordArrival(board, history, customers, drivers, {"11:00", "02:00", 1000}, window)); break;
    }
    // The step may have moved the cursor or changed the order, so the customer is looked up afresh
    // before KWS06 is read. Trimming makes a blank date equal to the empty expected text.
    customers.setIndexOrder("QMM05");
    ASSERT_TRUE(customers.seek(customer));
    EXPECT_EQ(TrimBlanks(customers.getString("KWS06")), c.after);
  }
}

// No customer is ever added here and the only run is deleted by hand, so both lookups miss. The
// order must still leave the board, with both flags of the outcome false.
TEST_F(BoardTables, CancelWithoutRunOrCustomerStillTakesTheOrderOffTheBoard) {
  const std::uint32_t recno = addOrder({"240305-0001", cust, "2024.03.05", "09:00", "10:00", 1, 1});
  history.setIndexOrder(0);
  history.first();
  history.remove();
  ASSERT_TRUE(board.go(recno));
  const CancelOutcome out = CancelOrder(board, customers, history, drivers, window);
  EXPECT_FALSE(out.historyRemoved);
  EXPECT_FALSE(out.customerUpdated);
  board.setIndexOrder(0);
  EXPECT_EQ(board.count(), 0u);
}

// The panel shows the number without its alignment blanks and the runs as text, but keeps amounts
// as integers. A closed board gives an empty detail rather than an error.
TEST_F(BoardTables, PanelShowsTheOrdersCustomerAndFares) {
  addCustomer(cust, 12, 0);
  const std::uint32_t recno = addOrder({"240305-0001", cust, "2024.03.05", "09:00", "", 350000, 0});
  ASSERT_TRUE(board.go(recno));
  const BoardDetail d = ReadBoardDetail(board, customers);
  EXPECT_EQ(d.customerNo, "7");
  EXPECT_EQ(d.name, "한빛상사");
  EXPECT_EQ(d.runs, "12");
  EXPECT_EQ(d.fare, 350000);
  EXPECT_EQ(d.baseFare, 0);
  // Amounts travel as numbers: one beyond 32 bits keeps every digit.
  board.edit();
  // 9,876,543,210 is above 4,294,967,295, the largest unsigned 32-bit value, so any narrowing on
  // the way through the table or the panel would change it.
  board.setInt("KWD36", 9876543210);
  board.post();
  EXPECT_EQ(ReadBoardDetail(board, customers).baseFare, 9876543210);

  board.close();
  EXPECT_EQ(ReadBoardDetail(board, customers), BoardDetail{});
}

// A call to changed that reports a difference also takes the new state as its base, which is why
// the second call after each write returns false.
TEST_F(BoardTables, WatchSeesAppendsAndInPlaceEditsOfOtherDataSets) {
  addOrder({"240305-0001", cust, "2024.03.05", "09:00", "", 1, 0});
  board.commit();
  BoardWatch watch;
  watch.remember(board);
  EXPECT_FALSE(watch.changed(board));

  xb::Table other;
  // The writes go through a separate handle on the same file, as another data set would make them,
  // and the watch is asked through the board that did not write.
  other.open(kwd);
  BoardRowBuilder("240305-0002").addTo(other);
  EXPECT_TRUE(watch.changed(board));
  EXPECT_FALSE(watch.changed(board));

  // This edit overwrites a field of an existing row, so the record count stays the same and a
  // watch that compared only the count would miss it.
  other.first();
  other.edit();
  other.setString("KWD10", "홍길동");
  other.post();
  other.commit();
  EXPECT_TRUE(watch.changed(board));
  EXPECT_FALSE(watch.changed(board));
}

// The driver's number is spelled with blanks in the panel and with dashes on the row, so the
// result shows its source: the text takes the panel's number without blanks, the sender takes the
// row's number as it stands.
TEST_F(BoardTables, CustomerSmsRequestCarriesTheCustomerAndTheDriversNumber) {
  BoardRowBuilder().name("김철수").mobile("010-2222-3333").driver("홍길동", "010-9999-8888").addTo(board);
  BoardDetail panel;
  panel.driverMobile = "010 9999 8888";
  TKWSet s = LoadBoardSettings();
  s.GMessage = "고객님 .기사명 기사(.기사휴대폰) 출발";
  s.GPhoneOK = "Y";
  TxSMS r = CustomerSmsRequest(board, s, panel);
  EXPECT_EQ(r.mode, "P");
  EXPECT_EQ(r.dataSet, &board);
  EXPECT_EQ(r.recipient1, (SmsRecipient{"김철수", "010-2222-3333", "고객님 홍길동 기사(01099998888) 출발", "010-9999-8888"}));
  EXPECT_TRUE(r.recipient2.phone.empty());

  // With both switches at N the request is still built, but its sender and its text are empty.
  s.GPhoneOK = "N";
  s.GMessageOK = "N";
  r = CustomerSmsRequest(board, s, panel);
  EXPECT_EQ(r.recipient1.sender, "");
  EXPECT_EQ(r.recipient1.text, "");
}

TEST_F(BoardTables, NextCustomerNumberFollowsTheLastNumber) {
  // An empty register starts at 1. Right alignment makes 9 sort before 10, since a blank sorts
  // before a digit, so the last number is 10 and the next is 11.
  EXPECT_EQ(NextCustomerNumber(customers), RightAlignNumber("1"));
  addCustomer(RightAlignNumber("9"), 0, 0);
  addCustomer(RightAlignNumber("10"), 0, 0);
  EXPECT_EQ(NextCustomerNumber(customers), RightAlignNumber("11"));
  // A register numbered with leading zeros goes on in that style, so the new number sorts after the rest.
  addCustomer("0000000012", 0, 0);
  // Zeros sort after blanks, so the zero-filled 12 is now the last number, and its successor keeps
  // the zeros and the width.
  EXPECT_EQ(NextCustomerNumber(customers), "0000000013");
}

// Name and info differ so that a text shows which of the two it used. The fare is plain digits
// here; separators and brackets are added when the text is made.
SmsOrder knownOrder() {
  SmsOrder o;
  o.customerName = "김철수";
  o.customerInfo = "한빛상사";
  o.departDate = "2024.03.05";
  o.departTime = "14:00";
  o.origin = "서울 강남";
  o.arrivalDate = "2024.03.06";
  o.destination = "부산";
  o.fare = "350000";
  o.cargo = "기계부품";
  o.vehicleType = "카고";
  o.tonnage = "5톤";
  o.driverName = "홍길동";
  return o;
}

TEST(BoardSms, DriverTextOfTheDefaultTemplate) {
  TKWSet s;
  s.BMessageOK = "Y";
  s.BMessage = kDefaultDriverMessage;
  // The dates lose their year, 2024.03.05 becoming 03.05, and 350000 gets its separator. An empty
  // panel is enough because this template shows no telephone.
  EXPECT_EQ(DriverSmsText(s, knownOrder(), {}),
            "한빛상사◇03.05-14:00-서울 강남▷03.06-부산◇기계부품/카고5톤[[350,000]]");
}

// The known order as the board holds it: the texts come from the row's fields, the telephone from the panel.
TEST_F(BoardTables, DriverTextOfTheDefaultTemplateFromABoardRow) {
  // Name and info are set to different texts again, so the result proves that the message opens
  // with the info field of the row.
  BoardRowBuilder()
      .name("김철수")
      .info("한빛상사")
      .departs("2024.03.05", "14:00")
      .route("서울 강남", "부산")
      .arrivalDue("2024.03.06")
      .fare(1350000)
      .cargo("기계부품")
      .vehicle("카고", "5톤")
      .addTo(board);
  TKWSet s;
  s.BMessage = kDefaultDriverMessage;
  s.BMessageOK = "Y";
  BoardDetail panel;
  panel.mobile = "010 1234 5678";
  panel.phone = "02-555-1234";
  EXPECT_EQ(DriverSmsText(s, ReadSmsOrder(board), panel),
            "한빛상사◇03.05-14:00-서울 강남▷03.06-부산◇기계부품/카고5톤[[1,350,000]]");
  // The default template shows no telephone, so the placeholder is appended to test the panel's
  // numbers. A full mobile wins over the telephone and is written without its blanks.
  s.BMessage = kDefaultDriverMessage + std::string(" .고객전화");
  EXPECT_EQ(DriverSmsText(s, ReadSmsOrder(board), panel),
            "한빛상사◇03.05-14:00-서울 강남▷03.06-부산◇기계부품/카고5톤[[1,350,000]] 01012345678");
  panel.mobile = "010 1234";  // too short for a mobile: the telephone, without blanks
  panel.phone = " 02 555 1234 ";
  EXPECT_EQ(DriverSmsText(s, ReadSmsOrder(board), panel),
            "한빛상사◇03.05-14:00-서울 강남▷03.06-부산◇기계부품/카고5톤[[1,350,000]] 025551234");
}

TEST(BoardSms, EachPlaceholderAndSwitch) {
  // Here ok is the value of BMessageOK: with N the result is empty whatever the template holds.
  struct Case {
    const char* tmpl;
    const char* mobile;
    const char* phone;
    const char* ok;
    const char* expected;
  };
  // Eleven characters after removing blanks pass as a mobile, while seven and nine fall back to
  // the telephone. Only blanks are removed, so the dashes of 02-555-1234 stay.
  const Case cases[] = {
      {".고객명/.고객전화", " 010 1234 5678 ", "02 555 1234", "Y", "김철수/01012345678"},
      {".고객전화", "0101234", "02 555 1234", "Y", "025551234"},          // a short mobile gives the telephone
      {".고객전화", "010123456", "02-555-1234", "Y", "02-555-1234"},     // nine characters are still short
      {".출발시간 .도착지 .화물내용", "", "", "Y", "14:00 부산 기계부품"},
      {".운행요금", "", "", "Y", "[1,234,567]"},
      {".운행요금 ", "", "", "Y", "[50,000]"},       // the blanks that align it in the mask take no room
      {".운행요금  ", "", "", "Y", "[12,500,000]"},  // wider than the mask: no digit is lost
      {".운행요금   ", "", "", "Y", "[1,250,000,000]"},
      {"  고정 문구  ", "", "", "Y", "고정 문구"},  // no placeholder: the template trimmed
      {".고객명 .고객명", "", "", "Y", "김철수 김철수"},
      {".고객명", "", "", "N", ""},
  };
  for (const Case& c : cases) {
    TKWSet s;
    s.BMessage = c.tmpl;
    s.BMessageOK = c.ok;
    BoardDetail panel;
    panel.mobile = c.mobile;
    panel.phone = c.phone;
    SmsOrder o = knownOrder();
    // The fare is looked up by the exact template, so the trailing blanks serve to tell the four
    // fare cases apart; they vanish from the result because the text is trimmed. Other templates
    // keep the fare of knownOrder.
    const std::map<std::string, std::string> fares = {
        {".운행요금", "1234567"}, {".운행요금 ", "50000"}, {".운행요금  ", "12500000"}, {".운행요금   ", "1250000000"}};
    if (auto it = fares.find(c.tmpl); it != fares.end()) o.fare = it->second;
    EXPECT_EQ(DriverSmsText(s, o, panel), c.expected) << c.tmpl;
  }
}

// The default customer text names the driver but not the driver's number, although the panel has
// one.
TEST(BoardSms, CustomerTextOfTheDefaultTemplate) {
  TKWSet s;
  s.GMessageOK = "Y";
  s.GMessage = kDefaultCustomerMessage;
  BoardDetail panel;
  panel.driverMobile = "010 9999 8888";
  EXPECT_EQ(CustomerSmsText(s, knownOrder(), panel),
            std::string("고객님 홍길동 기사가 도착할 예정입니다 (화물콜센터 1588-0000)"));
}

// Rights are all granted by default, and the four false values withdraw them. The AutoFare gate
// looks at ISCOST alone: it opens without any rights under AUTO and stays shut with full rights
// otherwise.
TEST(BoardGates, RightsAndFareMode) {
  BoardRights all;
  BoardRights none{false, false, false, false};
  TKWSet autoMode, plain;
  autoMode.ISCOST = "AUTO";
  plain.ISCOST = "NONE";
  EXPECT_TRUE(BoardGateOpen(BoardGate::Always, none, plain));
  EXPECT_FALSE(BoardGateOpen(BoardGate::Add, none, autoMode));
  EXPECT_FALSE(BoardGateOpen(BoardGate::Edit, none, autoMode));
  EXPECT_FALSE(BoardGateOpen(BoardGate::Delete, none, autoMode));
  EXPECT_FALSE(BoardGateOpen(BoardGate::Supervisor, none, autoMode));
  EXPECT_TRUE(BoardGateOpen(BoardGate::Delete, all, plain));
  EXPECT_TRUE(BoardGateOpen(BoardGate::AutoFare, none, autoMode));
  EXPECT_FALSE(BoardGateOpen(BoardGate::AutoFare, all, plain));
}

TEST(BoardTexts, AmountsNamesAndClock) {
  EXPECT_EQ(FormatAmount(0), "0");
  EXPECT_EQ(FormatAmount(999), "999");
  EXPECT_EQ(FormatAmount(1000), "1,000");
  EXPECT_EQ(FormatAmount(1234567), "1,234,567");
  EXPECT_EQ(FormatAmount(-5000), "-5,000");
  // The smallest 64-bit value has no positive counterpart in the type, so formatting cannot simply
  // negate it and group the digits.
  EXPECT_EQ(FormatAmount(INT64_MIN), "-9,223,372,036,854,775,808");
  EXPECT_EQ(ChangeOrderFormName(" 240305-0012 "), "DayForm2403050012");
  const auto t = clock_::fromCivil(2024, 3, 5, 9, 7, 3);  // a Tuesday
  EXPECT_EQ(BoardDateText(t), "2024.03.05 (화)  ");
  // The date text already ends in two blanks, so the caption is that text with the time put
  // straight after it, each part padded to two digits.
  EXPECT_EQ(BoardClockCaption(BoardDateText(t), t), "2024.03.05 (화)  09:07:03");
  EXPECT_EQ(BoardColumns().size(), 25u);
}

// The first two flags are needed for anything to happen. With both set, a false third or fourth
// flag still lets the clock move but holds back the re-read.
TEST(BoardTexts, TickRunsOnlyWhenOpenAndRunning) {
  EXPECT_EQ(DecideTick(false, true, true, true), TickAction::Nothing);
  EXPECT_EQ(DecideTick(true, false, true, true), TickAction::Nothing);
  EXPECT_EQ(DecideTick(true, true, false, true), TickAction::ClockOnly);
  EXPECT_EQ(DecideTick(true, true, true, false), TickAction::ClockOnly);
  EXPECT_EQ(DecideTick(true, true, true, true), TickAction::ReRead);
}

TEST_F(BoardTables, CellTextsArePaddedToTheFieldsWidth) {
  BoardRowBuilder().name("김철수").fare(350000).addTo(board);
  const int name = board.fieldIndex("KWD02"), fare = board.fieldIndex("KWD11");
  // The count of 6 bytes rests on an encoding with two bytes for each Hangul syllable. In UTF-8
  // the same name would take nine, and the number of blanks would differ.
  EXPECT_EQ(BoardCellText(board, name), "김철수    ");  // 6 bytes of text, 4 blanks: the field's 10
  const std::string fareText = BoardCellText(board, fare);
  // The amount stands at the left with its separator and is followed by padding. The full length
  // is compared with the display width instead of a fixed number.
  EXPECT_EQ(fareText.substr(0, 7), "350,000");
  EXPECT_EQ(static_cast<int>(fareText.size()), BoardFieldDisplayWidth(board.field(fare)));
}

}  // namespace
