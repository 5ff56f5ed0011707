// An order's road after it is taken: driver assignment, arrival with its totals, its cancel giving the driver
// back what it took, taking it off the board,
// the SMS of an assignment and the driver group filters.
#include "xbase/CursorGuard.h"
#include "dispatch/Assignment.h"

#include <gtest/gtest.h>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/text.h"
#include "dispatch/BoardMaintenance.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderSave.h"
#include "dispatch/SmsText.h"
#include "support/BoardRowBuilder.h"
#include "support/ChildRace.h"
#include "support/CustomerBuilder.h"
#include "support/DataFolderFixture.h"
#include "support/DriverBuilder.h"
#include "support/RunBuilder.h"
#include "xbase/Table.h"

#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <thread>

using namespace dispatch;

namespace {

// A data folder with the board's data sets, opened and ordered as the board opens them, on 15 May 2024.
class AssignmentTest : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    clock.set(clock_::fromCivil(2024, 5, 15, 13, 50, 0));
    OpenHBCustomerTable(dir.path(), kwm, true);
    OpenHBOrderBoardTable(dir.path(), kwd, true);
    OpenHBRouteFareTable(dir.path(), kwa, false);
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    OpenHBDriverTable(dir.path(), kwn, true);
    kwm.setIndexOrder("QMM05");
    kwh.setIndexOrder("KWH04");
    kwd.setIndexOrder("KWD04");
    kwn.setIndexOrder("KWN01");
    window = BoardDayWindow(settings, clock_::now());
    addDriver("1", "김철수", "010-1234-5678");
  }

  void addDriver(const std::string& number, const std::string& name, const std::string& mobile,
                 const std::string& state = "", const std::string& garage = "") {
    DriverBuilder(number, name).garage(garage).mobile(mobile).status(state).addTo(kwn);
  }

  // Takes an order as the order form does and leaves the board on its row.
  std::string takeOrder(const std::string& customerNo, bool newCustomer, const std::string& time = "14:00") {
    OrderFormValues v;
    v.name = "한빛상사";
    v.customerNo = customerNo;
    v.mobile = "010-9876-5432";
    v.phone = "02-555-1234";
    v.departDate = "2024.05.15";
    v.departTime = time;
    v.origin = "서울";
    v.destination = "부산";
    v.fare = "50,000";
    v.receivedDate = "2024.05.15";
    v.receivedTime = "13:50:00";
    OrderFormMode mode;
    mode.NewOrder = true;
    mode.NewCustomer = newCustomer;
    if (!newCustomer) {
      mode.CustomerNo = RightAlignNumber(customerNo);
      // The form shows the known customer's row before its save.
      xb::CursorGuard keep(kwm, xb::CursorGuard::Order | xb::CursorGuard::Row);
      kwm.refresh();
      if (SeekExact(kwm, "QMM05", "QMM05", mode.CustomerNo)) mode.customerAsRead = RowAsRead::of(kwm);
    }
    OrderTables t{dir.path(), kwm, kwd, kwa, kwh};
    const OrderSaveResult saved = SaveOrder(t, mode, v, settings);
    goToOrder(saved.orderNo);
    return saved.orderNo;
  }

  void goToOrder(const std::string& orderNo) {
    kwd.refresh();
    for (kwd.first(); !kwd.eof(); kwd.next())
      if (TrimBlanks(kwd.getString("KWD00")) == TrimBlanks(orderNo)) return;
    FAIL() << "no board row " << orderNo;
  }
  void run(const std::string& orderNo) {
    kwh.setIndexOrder("KWH00");
    ASSERT_TRUE(kwh.seek(orderNo)) << orderNo;
  }
  void driver(const std::string& name) { ASSERT_TRUE(SeekExact(kwn, "KWN03", "KWN03", name)) << name; }
  void customer() { ASSERT_TRUE(FindBoardCustomer(kwm, RightAlignNumber("1"))); }

  void assign(const std::string& name, std::int64_t planned = 40000, const std::string& mobile = "010-1234-5678") {
    AssignDriver(kwd, kwh, kwn, {name, planned, mobile, std::nullopt}, window);
  }
  void arrive(const std::string& time, std::int64_t paid) {
    RecordArrival(kwd, kwh, kwm, kwn, {time, ElapsedTime(kwd.getString("KWD05"), time), paid}, window);
  }

  TKWSet settings;
  DayWindow window;
  xb::Table kwm, kwd, kwa, kwh, kwn;
};

TEST_F(AssignmentTest, TheMainRoadFromOrderToOffTheBoard) {
  const std::string no = takeOrder("1", true);
  assign("김철수");
  arrive("15:30", 50000);
  TakeOffBoard(kwd);

  kwd.refresh();
  kwd.first();
  EXPECT_TRUE(kwd.eof()) << "a live row is left on the board";
  kwd.setShowDeleted(true);
  kwd.setIndexOrder(0);
  kwd.first();
  EXPECT_EQ(kwd.getString("KWD01"), kClosedMark);

  run(no);
  EXPECT_EQ(TrimBlanks(kwh.getString("KWH10")), "김철수");
  EXPECT_EQ(kwh.getInt("KWH14"), 40000);
  EXPECT_EQ(kwh.getString("KWH07"), "15:30");
  EXPECT_EQ(kwh.getString("KWH09"), "01:30");
  EXPECT_EQ(kwh.getInt("KWH17"), 50000);
  EXPECT_EQ(kwh.getString("KWH19"), "완료");
  EXPECT_EQ(kwh.getString("KWH77"), "2024.05.15");
  customer();
  EXPECT_EQ(kwm.getString("KWS06"), "2024.05.15");
  EXPECT_EQ(kwm.getInt("KWS07"), 1);
  EXPECT_EQ(kwm.getInt("KWS08"), 50000);
  driver("김철수");
  EXPECT_EQ(kwn.getString("KWN21"), "2024.05.15");
  EXPECT_EQ(kwn.getString("KWN22"), "14:00");
  EXPECT_EQ(kwn.getString("KWN23"), "15:30");
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), "대기");
  EXPECT_EQ(kwn.getInt("KWN11"), 1);
  EXPECT_EQ(kwn.getInt("KWN12"), 50000);
  EXPECT_TRUE(messages.empty());
}

// One order arrives, is corrected and is cleared: the totals follow its arrived state, so that they always
// equal what cancelling it would take back.
TEST_F(AssignmentTest, ArrivalTotalsFollowTheArrivedState) {
  const std::string no = takeOrder("1", true);
  assign("김철수");
  struct Step {
    const char* time;
    std::int64_t paid;
    std::int64_t runs, amount;
    const char* mark;
  };
  const Step steps[] = {
      {"15:30", 50000, 1, 50000, "완료"},
      {"15:40", 60000, 1, 60000, "완료"},
      {"  :  ", 0, 0, 0, ""},
      {"", 0, 0, 0, ""},  // never arrived again: nothing changes
      {"16:00", 70000, 1, 70000, "완료"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string("arrival '") + s.time + "' " + std::to_string(s.paid));
    goToOrder(no);
    arrive(s.time, s.paid);
    customer();
    EXPECT_EQ(kwm.getInt("KWS07"), s.runs);
    EXPECT_EQ(kwm.getInt("KWS08"), s.amount);
    driver("김철수");
    EXPECT_EQ(kwn.getInt("KWN11"), s.runs);
    EXPECT_EQ(kwn.getInt("KWN12"), s.amount);
    run(no);
    EXPECT_EQ(TrimBlanks(kwh.getString("KWH19")), s.mark);
  }
}

// The driver's last arrival and state belong to the driver's last run: an earlier order arriving late counts in
// the day but leaves the driver on the later run, on the road; the last run's arrival then frees the driver.
TEST_F(AssignmentTest, AnEarlierOrderArrivingLateLeavesTheDriverOnTheLaterRun) {
  const std::string early = takeOrder("1", true, "14:00");
  assign("김철수");
  const std::string late = takeOrder("1", false, "16:00");
  assign("김철수");
  struct Step {
    const std::string* order;
    const char* arrival;
    const char* lastArrival;
    const char* state;
    std::int64_t runs;
  };
  const Step steps[] = {{&early, "15:00", "", "", 1}, {&late, "17:00", "17:00", "대기", 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(*s.order);
    goToOrder(*s.order);
    arrive(s.arrival, 10000);
    driver("김철수");
    EXPECT_EQ(kwn.getString("KWN21") + kwn.getString("KWN22"), "2024.05.1516:00");
    EXPECT_EQ(TrimBlanks(kwn.getString("KWN23")), s.lastArrival);
    EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), s.state);
    EXPECT_EQ(kwn.getInt("KWN11"), s.runs);
  }
}

TEST_F(AssignmentTest, AMissingRunIsReportedAndNeverCountsASecondArrivalTwice) {
  const std::string no = takeOrder("1", true);
  assign("김철수");
  arrive("15:30", 50000);
  run(no);
  kwh.remove();
  kwh.commit();

  goToOrder(no);
  arrive("15:40", 60000);
  EXPECT_EQ(messages.size(), 1u);
  customer();
  EXPECT_EQ(kwm.getInt("KWS07"), 1);
  EXPECT_EQ(kwm.getInt("KWS08"), 60000);
  goToOrder(no);
  EXPECT_EQ(kwd.getInt("KWD17"), 60000) << "the board row is written all the same";
}

// A second workstation on the same data folder: its own data sets, opened as its board opens them.
// `autoSave` false leaves each commit to the system's cache, for a long race whose rows are read back by the
// same machine.
struct OtherDesk {
  explicit OtherDesk(const std::filesystem::path& folder, bool autoSave = true) {
    OpenHBCustomerTable(folder, kwm, autoSave);
    OpenHBOrderBoardTable(folder, kwd, autoSave);
    OpenHBRunHistoryTable(folder, kwh, false);
    OpenHBDriverTable(folder, kwn, autoSave);
    kwm.setIndexOrder("QMM05");
    kwh.setIndexOrder("KWH04");
    kwd.setIndexOrder("KWD04");
    kwn.setIndexOrder("KWN01");
  }
  void goToOrder(const std::string& orderNo) {
    kwd.refresh();
    for (kwd.first(); !kwd.eof(); kwd.next())
      if (TrimBlanks(kwd.getString("KWD00")) == orderNo) return;
    FAIL() << "no board row " << orderNo;
  }
  void arrive(const DayWindow& window, const std::string& time, std::int64_t paid) {
    EXPECT_TRUE(RecordArrival(kwd, kwh, kwm, kwn, {time, ElapsedTime(kwd.getString("KWD05"), time), paid}, window));
  }
  xb::Table kwm, kwd, kwh, kwn;
  DayWindow window = BoardDayWindow(TKWSet{}, clock_::now());
};

// Both desks open the arrival of one order before either saves it; each saves what it typed. The totals
// count the run once, and what the later desk typed is what the order is paid.
TEST_F(AssignmentTest, AnArrivalSavedFromTwoDesksCountsTheRunOnce) {
  struct Case {
    const char* what;
    const char* laterTime;
    std::int64_t laterPaid;
    std::int64_t runs, amount;
  };
  const Case cases[] = {
      {"the same arrival twice", "15:30", 45000, 1, 45000},
      {"the later desk pays another amount", "15:40", 50000, 1, 50000},
      {"the later desk clears the arrival", "  :  ", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string no = takeOrder("1", &c == &cases[0]);
    assign("김철수");
    customer();
    const std::int64_t runsBefore = kwm.getInt("KWS07"), amountBefore = kwm.getInt("KWS08");
    driver("김철수");
    const std::int64_t driverRunsBefore = kwn.getInt("KWN11"), driverAmountBefore = kwn.getInt("KWN12");

    OtherDesk other(dir.path());
    other.goToOrder(no);  // the other desk opens 도착완료 on the same order
    goToOrder(no);        // and so does this one
    arrive("15:30", 45000);
    other.arrive(window, c.laterTime, c.laterPaid);

    customer();
    EXPECT_EQ(kwm.getInt("KWS07"), runsBefore + c.runs);
    EXPECT_EQ(kwm.getInt("KWS08"), amountBefore + c.amount);
    driver("김철수");
    EXPECT_EQ(kwn.getInt("KWN11"), driverRunsBefore + c.runs);
    EXPECT_EQ(kwn.getInt("KWN12"), driverAmountBefore + c.amount);
    goToOrder(no);
    EXPECT_EQ(kwd.getInt("KWD17"), c.laterPaid);
    run(no);
    EXPECT_EQ(kwh.getInt("KWH17"), c.laterPaid);
  }
  EXPECT_TRUE(messages.empty());
}

// One desk has the arrival open while another cancels the order or closes it off the board: the arrival is
// refused with its message and counts nothing, and the removed row stays removed.
TEST_F(AssignmentTest, AnArrivalAfterAnotherDeskTookTheOrderOffIsRefused) {
  struct Case {
    const char* what;
    void (*takeOff)(OtherDesk&);
    const char* mark;
  };
  const Case cases[] = {
      {"cancelled", [](OtherDesk& o) { CancelOrder(o.kwd, o.kwm, o.kwh, o.kwn, o.window); }, kCancelledMark},
      {"closed", [](OtherDesk& o) { TakeOffBoard(o.kwd); }, kClosedMark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    const std::string no = takeOrder("1", &c == &cases[0]);
    assign("김철수");
    customer();
    const std::int64_t runsBefore = kwm.getInt("KWS07"), amountBefore = kwm.getInt("KWS08");
    driver("김철수");
    const std::int64_t driverRunsBefore = kwn.getInt("KWN11"), driverAmountBefore = kwn.getInt("KWN12");
    goToOrder(no);  // this desk opens 도착완료
    const std::uint32_t row = kwd.recNo();

    OtherDesk other(dir.path());
    other.goToOrder(no);
    c.takeOff(other);

    EXPECT_FALSE(RecordArrival(kwd, kwh, kwm, kwn, {"15:30", "01:30", 4000}, window));
    EXPECT_EQ(messages, std::vector<std::string>{kOrderLeftBoard});
    customer();
    EXPECT_EQ(kwm.getInt("KWS07"), runsBefore);
    EXPECT_EQ(kwm.getInt("KWS08"), amountBefore);
    driver("김철수");
    EXPECT_EQ(kwn.getInt("KWN11"), driverRunsBefore);
    EXPECT_EQ(kwn.getInt("KWN12"), driverAmountBefore);
    kwd.setShowDeleted(true);
    ASSERT_TRUE(kwd.go(row));
    EXPECT_TRUE(kwd.isDeleted());
    EXPECT_EQ(kwd.getString("KWD01"), c.mark);
    EXPECT_EQ(TrimBlanks(kwd.getString("KWD07")), "") << "the removed row was written";
    kwd.setShowDeleted(false);
  }
}

// The state a desk's board work leaves behind, read back from the files by a third data set.
struct Stored {
  std::int64_t runs = 0, amount = 0;       // KWS07, KWS08 of the customer
  bool runInHistory = false;               // the order's run KWH00
  std::string runArrival;                  // its KWH07
  bool operator==(const Stored&) const = default;
};
Stored ReadStored(const std::filesystem::path& folder, const std::string& orderNo) {
  OtherDesk reader(folder);
  Stored s;
  EXPECT_TRUE(FindBoardCustomer(reader.kwm, RightAlignNumber("1")));
  s.runs = reader.kwm.getInt("KWS07");
  s.amount = reader.kwm.getInt("KWS08");
  reader.kwh.setIndexOrder("KWH00");
  s.runInHistory = reader.kwh.seek(orderNo) && TrimBlanks(reader.kwh.getString("KWH00")) == orderNo;
  if (s.runInHistory) s.runArrival = TrimBlanks(reader.kwh.getString("KWH07"));
  return s;
}

// F4 on this desk after the other desk took the order off the board: refused with the order's number and how
// it left, and nothing written. A closed order's finished run and totals stay; a cancelled one is not taken
// back from the customer a second time.
TEST_F(AssignmentTest, ACancelAfterAnotherDeskTookTheOrderOffIsRefused) {
  struct Case {
    const char* what;
    void (*takeOff)(OtherDesk&);
    LeftBoard how;
    const char* mark;
  };
  const Case cases[] = {
      {"closed (F11)", [](OtherDesk& o) { TakeOffBoard(o.kwd); }, LeftBoard::Closed, kClosedMark},
      {"cancelled (F4)", [](OtherDesk& o) { CancelOrder(o.kwd, o.kwm, o.kwh, o.kwn, o.window); }, LeftBoard::Cancelled, kCancelledMark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string no = takeOrder("1", &c == &cases[0]);
    assign("김철수");
    goToOrder(no);
    arrive("15:30", 70000);
    goToOrder(no);  // this desk's board stands on the arrived order
    const std::uint32_t row = kwd.recNo();

    OtherDesk other(dir.path());
    other.goToOrder(no);
    c.takeOff(other);
    const Stored afterOther = ReadStored(dir.path(), no);
    EXPECT_EQ(afterOther.runInHistory, c.how == LeftBoard::Closed);

    messages.clear();
    const CancelOutcome out = CancelOrder(kwd, kwm, kwh, kwn, window);
    EXPECT_TRUE(out.refused);
    EXPECT_FALSE(out.historyRemoved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LeftBoardText(no, c.how) + kCancelNotDone);
    EXPECT_NE(messages[0].find("오더(" + no + ")"), std::string::npos);
    EXPECT_EQ(ReadStored(dir.path(), no), afterOther) << "the totals or the run changed";
    if (c.how == LeftBoard::Closed) {
      EXPECT_EQ(afterOther.runArrival, "15:30");
    }
    kwd.setShowDeleted(true);
    ASSERT_TRUE(kwd.go(row));
    EXPECT_TRUE(kwd.isDeleted());
    EXPECT_EQ(kwd.getString("KWD01"), c.mark) << "the other desk's mark was overwritten";
    kwd.setShowDeleted(false);
  }
}

// F4 on an order still on the board: the run leaves the history and the arrival's run and amount leave the
// customer, exactly once.
TEST_F(AssignmentTest, ACancelOfALiveArrivedOrderTakesBackItsRun) {
  const std::string no = takeOrder("1", true);
  assign("김철수");
  goToOrder(no);
  arrive("15:30", 70000);
  goToOrder(no);
  const CancelOutcome out = CancelOrder(kwd, kwm, kwh, kwn, window);
  EXPECT_FALSE(out.refused);
  EXPECT_TRUE(out.historyRemoved);
  EXPECT_EQ(out.amountTaken, 70000);
  EXPECT_EQ(ReadStored(dir.path(), no), (Stored{0, 0, false, ""}));
  EXPECT_TRUE(messages.empty());
}

// A cancel gives the driver back what the order took: an arrived run and its amount leave the day's figures,
// and a driver whose last run it was goes back to the latest other run, waiting unless that one is on the road.
TEST_F(AssignmentTest, ACancelTakesTheRunBackFromTheDriver) {
  struct Order {
    const char* time;
    const char* arrival;  // blank: assigned, on the road
    std::int64_t paid;
  };
  struct Case {
    const char* what;
    std::vector<Order> orders;
    std::size_t cancelled;
    std::int64_t runs, amount;
    const char* lastTime;
    const char* lastArrival;
    const char* state;
  } cases[] = {
      {"an assigned order, the driver's only run", {{"14:00", "", 0}}, 0, 0, 0, "", "", "대기"},
      {"an arrived order, the driver's only run", {{"14:00", "15:30", 50000}}, 0, 0, 0, "", "", "대기"},
      {"the later of two arrived orders", {{"14:00", "15:30", 50000}, {"16:00", "17:00", 60000}}, 1, 1, 50000,
       "14:00", "15:30", "대기"},
      {"an assigned order after an arrived one", {{"14:00", "15:30", 50000}, {"16:00", "", 0}}, 1, 1, 50000, "14:00",
       "15:30", "대기"},
      {"an arrived order before one on the road", {{"14:00", "15:30", 50000}, {"16:00", "", 0}}, 0, 0, 0, "16:00", "",
       ""},
  };
  // Each case has a driver of its own on one board; the customer is made by the first order.
  bool customerMade = false;
  int number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "기사" + std::to_string(++number);
    addDriver(std::to_string(number), name, "010-1234-567" + std::to_string(number));
    std::vector<std::string> numbers;
    for (const Order& o : c.orders) {
      numbers.push_back(takeOrder("1", !customerMade, o.time));
      customerMade = true;
      assign(name);
      if (*o.arrival) {
        goToOrder(numbers.back());
        arrive(o.arrival, o.paid);
      }
    }
    goToOrder(numbers[c.cancelled]);
    const CancelOutcome out = CancelOrder(kwd, kwm, kwh, kwn, window);
    EXPECT_FALSE(out.refused);
    EXPECT_EQ(out.driverRunTaken, *c.orders[c.cancelled].arrival != '\0');
    driver(name);
    EXPECT_EQ(kwn.getInt("KWN11"), c.runs);
    EXPECT_EQ(kwn.getInt("KWN12"), c.amount);
    EXPECT_EQ(TrimBlanks(kwn.getString("KWN21")), *c.lastTime ? "2024.05.15" : "");
    EXPECT_EQ(TrimBlanks(kwn.getString("KWN22")), c.lastTime);
    EXPECT_EQ(TrimBlanks(kwn.getString("KWN23")), c.lastArrival);
    EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), c.state);
    EXPECT_TRUE(messages.empty());
  }
}

// A driver on leave stays on leave when the order they drove is cancelled; a run of yesterday's day is no
// longer in the figures the driver holds today and is not taken off them.
TEST_F(AssignmentTest, ACancelLeavesLeaveAndAnotherDaysFiguresAlone) {
  const std::string no = takeOrder("1", true);
  assign("김철수");
  goToOrder(no);
  arrive("15:30", 50000);
  driver("김철수");
  kwn.edit();
  kwn.setString("KWN10", "휴가");
  kwn.post();
  kwn.commit();
  goToOrder(no);
  CancelOrder(kwd, kwm, kwh, kwn, window);
  driver("김철수");
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), "휴가");
  EXPECT_EQ(kwn.getInt("KWN11"), 0);

  // The next day: the driver's figures are the new day's (one run of 30,000 today); yesterday's order goes.
  const std::string yesterday = takeOrder("1", false, "18:00");
  assign("김철수");
  goToOrder(yesterday);
  arrive("19:00", 40000);
  clock.set(clock_::fromCivil(2024, 5, 16, 13, 50, 0));
  const DayWindow nextDay = BoardDayWindow(settings, clock_::now());
  driver("김철수");
  kwn.edit();
  kwn.setString("KWN21", "2024.05.16");
  kwn.setInt("KWN11", 1);
  kwn.setInt("KWN12", 30000);
  kwn.post();
  kwn.commit();
  goToOrder(yesterday);
  CancelOrder(kwd, kwm, kwh, kwn, nextDay);
  driver("김철수");
  EXPECT_EQ(kwn.getInt("KWN11"), 1);
  EXPECT_EQ(kwn.getInt("KWN12"), 30000);
  EXPECT_EQ(kwn.getString("KWN21"), "2024.05.16") << "another day's run is the driver's last";
}

// The orders of the two-process race: 1,000 orders over five days up to today, 50 customers, 20 drivers. Every
// order arrives on one desk; the other cancels two orders in three, and every order of five customers.
struct RaceOrder {
  std::string no, customer, driver, date, time, arrival;
  std::int64_t paid = 0;
  bool cancelled = false;
};
std::vector<RaceOrder> RaceOrders() {
  constexpr int kOrders = 1000, kCustomers = 50, kDrivers = 20, kPerDay = 200;
  auto hhmm = [](int minutes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
    return std::string(buf);
  };
  std::vector<RaceOrder> orders;
  for (int i = 0; i < kOrders; ++i) {
    const int day = 11 + i / kPerDay, minute = 4 * 60 + (i % kPerDay) * 5;
    char no[32], date[32];
    std::snprintf(no, sizeof no, "2405%02d-%04d", day, i + 1);
    std::snprintf(date, sizeof date, "2024.05.%02d", day);
    RaceOrder o;
    o.no = no;
    o.customer = RightAlignNumber(std::to_string(100 + i % kCustomers));
    o.driver = "기사" + std::to_string((i / 7) % kDrivers);
    o.date = date;
    o.time = hhmm(minute);
    o.arrival = hhmm(minute + 30);
    o.paid = 10000 + i;
    o.cancelled = i % 3 != 0 || i % kCustomers >= 45;
    orders.push_back(o);
  }
  return orders;
}

// One desk records the arrival of every order while another cancels most of the same orders: two processes on
// one folder. Whichever takes an order's row second sees what the first did: a cancelled order is in no
// customer's or driver's figures (KWS06-KWS08, KWN11, KWN12, KWN21-KWN23), every order left is counted once,
// and the arrival desk is told only of orders it could not arrive.
TEST_F(AssignmentTest, ArrivalsAndCancelsOfTheSameOrdersFromTwoProcesses) {
  const std::vector<RaceOrder> orders = RaceOrders();
  {
    xb::Table m, d, h, n;
    OpenHBCustomerTable(dir.path(), m, false);
    OpenHBOrderBoardTable(dir.path(), d, false);
    OpenHBRunHistoryTable(dir.path(), h, false);
    OpenHBDriverTable(dir.path(), n, false);
    std::map<std::string, const RaceOrder*> lastOfDriver;
    for (const RaceOrder& o : orders) {
      if (!SeekExact(m, "QMM05", "QMM05", o.customer)) {
        CustomerBuilder(o.customer).name("고객").runs(0, 0).appendTo(m);
        m.commit();
      }
      BoardRowBuilder(o.no).customerField(o.customer).name("고객").departs(o.date, o.time).driver(o.driver).fare(o.paid).addTo(d);
      RunBuilder(o.customer).orderNo(o.no).name("고객").departs(o.date, o.time).driver(o.driver).fare(o.paid).appendTo(h);
      const RaceOrder*& last = lastOfDriver[o.driver];
      if (!last || last->date + last->time < o.date + o.time) last = &o;
    }
    h.commit();
    int number = 10;
    for (const auto& [name, last] : lastOfDriver)
      DriverBuilder(std::to_string(++number), name).lastRun(last->date, last->time).today(0, 0).addTo(n);
  }

  // The two desks go through the orders side by side: the cancel of an order starts as its arrival starts (every
  // other order a little before, the others a little after), and the arrival of the next waits for it.
  struct Pace {
    std::atomic<int> arrivalAt{-1}, cancelDone{-1};
  };
  void* shared = mmap(nullptr, sizeof(Pace), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  Pace* pace = new (shared) Pace;
  // False when the other desk has stopped coming (it failed): this one then stops too.
  auto waitFor = [](const std::atomic<int>& at, int i) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (at.load() < i)
      if (std::chrono::steady_clock::now() > deadline) return false;
    return true;
  };
  const std::filesystem::path arrivals = dir.path() / "arrivals.txt";
  const auto codes = raceChildren(2, 0, [&](int who, bool) {
    OtherDesk desk(dir.path(), false);
    const int n = static_cast<int>(orders.size());
    if (who == 1) {
      for (int i = 0; i < n; ++i) {
        const RaceOrder& o = orders[i];
        if (!waitFor(pace->arrivalAt, i)) return false;
        if (o.cancelled) {
          if (i % 2 == 1) std::this_thread::sleep_for(std::chrono::microseconds(100 * (i % 7)));
          desk.kwd.refresh();
          if (!SeekExact(desk.kwd, "KWD00", "KWD00", o.no)) return false;
          if (CancelOrder(desk.kwd, desk.kwm, desk.kwh, desk.kwn, window).refused) return false;
        }
        pace->cancelDone = i;
      }
      return messages.empty();
    }
    std::ofstream out(arrivals);
    for (int i = 0; i < n; ++i) {
      const RaceOrder& o = orders[i];
      if (!waitFor(pace->cancelDone, i - 1)) return false;
      desk.kwd.refresh();
      const bool found = SeekExact(desk.kwd, "KWD00", "KWD00", o.no);
      pace->arrivalAt = i;
      if (i % 2 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100 * (i % 7)));
      if (!found) {
        out << o.no << " gone\n";
        continue;
      }
      const bool arrived = RecordArrival(desk.kwd, desk.kwh, desk.kwm, desk.kwn,
                                         {o.arrival, ElapsedTime(o.time, o.arrival), o.paid}, window);
      out << o.no << (arrived ? " arrived" : " refused") << "\n";
    }
    for (const std::string& m : messages) out << (m == kOrderLeftBoard ? "told left" : "told other") << "\n";
    return true;
  });
  munmap(shared, sizeof(Pace));
  ASSERT_EQ(codes, raceFinished(2, 0));

  // What the arrival desk did and was told.
  std::map<std::string, std::string> outcome;
  int told = 0, toldOther = 0;
  {
    std::ifstream in(arrivals);
    for (std::string no, what; in >> no >> what;) {
      if (no == "told") {
        ++(what == "left" ? told : toldOther);
      } else {
        outcome[no] = what;
      }
    }
  }
  std::map<std::string, int> tally;
  for (const RaceOrder& o : orders) {
    ++tally[(o.cancelled ? "cancelled " : "kept ") + outcome[o.no]];
    if (!o.cancelled) {
      EXPECT_EQ(outcome[o.no], "arrived") << o.no;
    }
  }
  EXPECT_EQ(toldOther, 0) << "the arrival desk was shown a failure";
  EXPECT_EQ(told, tally["cancelled refused"]) << "a refusal without its message, or a message without a refusal";
  for (const auto& [what, n] : tally) RecordProperty(what, n);

  // The rows and figures as stored, against what the orders left on the board say they must be.
  OtherDesk reader(dir.path());
  std::vector<std::string> wrong;
  struct Figures {
    std::int64_t runs = 0, amount = 0;
    std::string last;
    const RaceOrder* lastRun = nullptr;
  };
  std::map<std::string, Figures> customers, drivers;
  for (const RaceOrder& o : orders) {
    const bool onBoard = SeekExact(reader.kwd, "KWD00", "KWD00", o.no);
    const bool inHistory = SeekExact(reader.kwh, "KWH00", "KWH00", o.no);
    if (o.cancelled) {
      if (onBoard || inHistory) wrong.push_back(o.no + ": cancelled, still stored");
      continue;
    }
    if (!onBoard || reader.kwd.getString("KWD07") != o.arrival || reader.kwd.getInt("KWD17") != o.paid)
      wrong.push_back(o.no + ": board row without its arrival");
    if (!inHistory || reader.kwh.getString("KWH07") != o.arrival || reader.kwh.getInt("KWH17") != o.paid)
      wrong.push_back(o.no + ": run without its arrival");
    Figures& c = customers[o.customer];
    ++c.runs;
    c.amount += o.paid;
    c.last = std::max(c.last, o.date);
    Figures& d = drivers[o.driver];
    if (window.contains(o.date + o.time)) {
      ++d.runs;
      d.amount += o.paid;
    }
    if (!d.lastRun || d.lastRun->date + d.lastRun->time < o.date + o.time) d.lastRun = &o;
  }
  std::set<std::string> customerNumbers, driverNames;
  for (const RaceOrder& o : orders) {
    customerNumbers.insert(o.customer);
    driverNames.insert(o.driver);
  }
  // A customer or driver whose orders were all cancelled has none of them left: no runs and no last run.
  for (const std::string& number : customerNumbers) {
    const Figures& c = customers[number];
    if (!SeekExact(reader.kwm, "QMM05", "QMM05", number)) {
      wrong.push_back("customer " + TrimBlanks(number) + " missing");
      continue;
    }
    const std::int64_t runs = reader.kwm.getInt("KWS07"), amount = reader.kwm.getInt("KWS08");
    const std::string last = TrimBlanks(reader.kwm.getString("KWS06"));
    if (runs != c.runs || amount != c.amount || last != c.last)
      wrong.push_back("customer " + TrimBlanks(number) + ": " + std::to_string(runs) + " runs " + std::to_string(amount) +
                      " last '" + last + "', expected " + std::to_string(c.runs) + " " + std::to_string(c.amount) +
                      " '" + c.last + "'");
  }
  for (const std::string& name : driverNames) {
    const Figures& d = drivers[name];
    if (!SeekExact(reader.kwn, "KWN03", "KWN03", name)) {
      wrong.push_back(name + ": driver missing");
      continue;
    }
    const std::string lastRun = reader.kwn.getString("KWN21") + reader.kwn.getString("KWN22") + "/" +
                                reader.kwn.getString("KWN23");
    const std::string expected = d.lastRun ? d.lastRun->date + d.lastRun->time + "/" + d.lastRun->arrival : "/";
    if (lastRun != expected || reader.kwn.getInt("KWN11") != d.runs || reader.kwn.getInt("KWN12") != d.amount)
      wrong.push_back(name + ": last run " + lastRun + " day " + std::to_string(reader.kwn.getInt("KWN11")) + " " +
                      std::to_string(reader.kwn.getInt("KWN12")) + ", expected " + expected + " " +
                      std::to_string(d.runs) + " " + std::to_string(d.amount));
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first: " << (wrong.empty() ? "" : wrong.front());
  EXPECT_GT(tally["cancelled arrived"], 0) << "no arrival came before its cancel: the race was not run";
  EXPECT_GT(tally["cancelled refused"], 0) << "no cancel came before its arrival: the race was not run";
}

// F5 saved on this desk after the other desk cancelled or closed the order: refused, and neither the removed
// board row, nor the run, nor the driver is written.
TEST_F(AssignmentTest, AnAssignmentAfterAnotherDeskTookTheOrderOffIsRefused) {
  struct Case {
    const char* what;
    void (*takeOff)(OtherDesk&);
    LeftBoard how;
  };
  const Case cases[] = {
      {"cancelled", [](OtherDesk& o) { CancelOrder(o.kwd, o.kwm, o.kwh, o.kwn, o.window); }, LeftBoard::Cancelled},
      {"closed", [](OtherDesk& o) { TakeOffBoard(o.kwd); }, LeftBoard::Closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string no = takeOrder("1", &c == &cases[0]);
    goToOrder(no);  // this desk opens 기사 지정
    const std::uint32_t row = kwd.recNo();
    OtherDesk other(dir.path());
    other.goToOrder(no);
    c.takeOff(other);

    messages.clear();
    Assignment a{"김철수", 40000, "010-1234-5678", std::string()};
    EXPECT_EQ(AssignDriver(kwd, kwh, kwn, a, window), AssignOutcome::LeftBoard);
    EXPECT_EQ(messages, std::vector<std::string>{LeftBoardText(no, c.how) + kAssignNotDone});
    kwd.setShowDeleted(true);
    ASSERT_TRUE(kwd.go(row));
    EXPECT_TRUE(TrimBlanks(kwd.getString("KWD10")).empty()) << "the removed row was written";
    kwd.setShowDeleted(false);
    OtherDesk reader(dir.path());
    ASSERT_TRUE(SeekExact(reader.kwn, "KWN03", "KWN03", "김철수"));
    EXPECT_TRUE(TrimBlanks(reader.kwn.getString("KWN21")).empty()) << "the driver was marked busy";
    EXPECT_TRUE(TrimBlanks(reader.kwn.getString("KWN22")).empty());
    EXPECT_TRUE(TrimBlanks(reader.kwn.getString("KWN10")).empty());
    reader.kwh.setIndexOrder("KWH00");
    if (reader.kwh.seek(no) && TrimBlanks(reader.kwh.getString("KWH00")) == no) {
      EXPECT_TRUE(TrimBlanks(reader.kwh.getString("KWH10")).empty());
    }
  }
}

// Both desks open 기사 지정 on one order; the earlier assigns 김철수, the later 박영희. The later save names
// 김철수 and asks: yes sends 박영희 and frees 김철수 (his last run goes back to his run before this one), no
// keeps 김철수 and writes nothing.
TEST_F(AssignmentTest, AnAssignmentFromTwoDesksAsksAndFreesTheReplacedDriver) {
  addDriver("2", "박영희", "010-2222-3333");
  // 김철수's run of the morning, arrived: the state he goes back to when taken off the afternoon's order.
  const std::string morning = takeOrder("1", true, "09:00");
  assign("김철수");
  goToOrder(morning);
  arrive("10:30", 30000);

  struct Case {
    bool yes;
    AssignOutcome outcome;
    const char* boardDriver;
    const char* kimLast;   // 김철수's KWN21 + KWN22 after
    const char* kimState;  // KWN10
    const char* parkLast;  // 박영희's
  };
  const Case cases[] = {
      {true, AssignOutcome::Assigned, "박영희", "2024.05.1509:00", "대기", "2024.05.1514:00"},
      {false, AssignOutcome::KeptElsewhere, "김철수", "2024.05.1514:00", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yes ? "yes" : "no");
    const std::string no = takeOrder("1", false, "14:00");
    OtherDesk other(dir.path());
    other.goToOrder(no);
    goToOrder(no);
    Assignment later{"박영희", 45000, "010-2222-3333", TrimBlanks(kwd.getString("KWD10"))};
    Assignment earlier{"김철수", 40000, "010-1234-5678", TrimBlanks(other.kwd.getString("KWD10"))};
    EXPECT_EQ(AssignDriver(other.kwd, other.kwh, other.kwn, earlier, window), AssignOutcome::Assigned);

    messages.clear();
    answerYes = c.yes;
    EXPECT_EQ(AssignDriver(kwd, kwh, kwn, later, window), c.outcome);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], DriverChangedElsewhereQuestion(no, "김철수", "박영희"));
    EXPECT_NE(messages[0].find("이 오더(" + no + ")"), std::string::npos);
    EXPECT_NE(messages[0].find("지정된 기사님 : 김철수"), std::string::npos);

    OtherDesk reader(dir.path());
    reader.goToOrder(no);
    EXPECT_EQ(TrimBlanks(reader.kwd.getString("KWD10")), c.boardDriver);
    reader.kwh.setIndexOrder("KWH00");
    ASSERT_TRUE(reader.kwh.seek(no));
    EXPECT_EQ(TrimBlanks(reader.kwh.getString("KWH10")), c.boardDriver);
    ASSERT_TRUE(SeekExact(reader.kwn, "KWN03", "KWN03", "김철수"));
    EXPECT_EQ(reader.kwn.getString("KWN21") + reader.kwn.getString("KWN22"), c.kimLast);
    EXPECT_EQ(TrimBlanks(reader.kwn.getString("KWN10")), c.kimState);
    if (c.yes) {
      EXPECT_EQ(reader.kwn.getString("KWN23"), "10:30");
    }
    ASSERT_TRUE(SeekExact(reader.kwn, "KWN03", "KWN03", "박영희"));
    EXPECT_EQ(reader.kwn.getString("KWN21") + reader.kwn.getString("KWN22"), c.parkLast);

    // Both drivers back to the morning's state for the next case.
    for (const char* name : {"김철수", "박영희"}) {
      ASSERT_TRUE(SeekExact(kwn, "KWN03", "KWN03", name));
      kwn.edit();
      kwn.setString("KWN21", std::string(name) == "김철수" ? "2024.05.15" : "");
      kwn.setString("KWN22", std::string(name) == "김철수" ? "09:00" : "");
      kwn.setString("KWN10", std::string(name) == "김철수" ? "대기" : "");
      kwn.post();
      kwn.commit();
    }
    kwn.setIndexOrder("KWN01");
  }
}

// One desk changing its own order's driver frees the driver taken off it, and a save on a row whose driver
// nobody else changed asks nothing.
TEST_F(AssignmentTest, ChangingTheDriverFreesTheOneTakenOff) {
  addDriver("2", "박영희", "010-2222-3333");
  const std::string no = takeOrder("1", true);
  assign("김철수");
  goToOrder(no);
  Assignment change{"박영희", 40000, "010-2222-3333", TrimBlanks(kwd.getString("KWD10"))};
  EXPECT_EQ(AssignDriver(kwd, kwh, kwn, change, window), AssignOutcome::Assigned);
  EXPECT_TRUE(messages.empty());
  driver("김철수");
  EXPECT_EQ(kwn.getString("KWN21") + kwn.getString("KWN22"), "") << "no other run: back to none";
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), "대기");
  driver("박영희");
  EXPECT_EQ(kwn.getString("KWN21") + kwn.getString("KWN22"), "2024.05.1514:00");
}

TEST_F(AssignmentTest, APartOfANameChangesNoDriver) {
  const std::string no = takeOrder("1", true);
  assign("김철");
  goToOrder(no);
  EXPECT_EQ(TrimBlanks(kwd.getString("KWD10")), "김철");
  run(no);
  EXPECT_EQ(TrimBlanks(kwh.getString("KWH10")), "김철");
  EXPECT_EQ(kwn.indexOrderName(), "KWN01") << "the driver table's tag is put back";
  driver("김철수");
  EXPECT_TRUE(TrimBlanks(kwn.getString("KWN21")).empty());
}

// The driver's day: a last run outside today starts the day afresh; an earlier departure than the last
// run recorded leaves it and the state alone; an order already arrived leaves the driver waiting.
TEST_F(AssignmentTest, TheDriversLastRunAndDay) {
  struct Case {
    const char* name;
    const char* lastDate;
    const char* lastTime;
    const char* orderTime;
    const char* arrival;
    std::int64_t runsAfter;
    const char* lastAfter;
    const char* stateAfter;
  };
  const Case cases[] = {
      {"yesterday", "2024.05.14", "18:00", "14:00", "", 0, "2024.05.1514:00", ""},
      {"earlier today", "2024.05.15", "09:00", "14:00", "", 3, "2024.05.1514:00", ""},
      {"later today", "2024.05.15", "18:00", "14:00", "", 3, "2024.05.1518:00", "휴가"},
      {"arrived", "2024.05.15", "09:00", "14:00", "15:10", 3, "2024.05.1514:00", "대기"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string no = takeOrder("1", kwm.count() == 0, c.orderTime);
    if (*c.arrival) {
      kwd.edit();
      kwd.setString("KWD07", c.arrival);
      kwd.post();
      kwd.commit();
    }
    driver("김철수");
    kwn.edit();
    kwn.setString("KWN21", c.lastDate);
    kwn.setString("KWN22", c.lastTime);
    kwn.setString("KWN10", "휴가");
    kwn.setInt("KWN11", 3);
    kwn.post();
    kwn.commit();
    kwn.setIndexOrder("KWN01");
    goToOrder(no);
    assign("김철수");
    driver("김철수");
    EXPECT_EQ(kwn.getInt("KWN11"), c.runsAfter);
    EXPECT_EQ(kwn.getString("KWN21") + kwn.getString("KWN22"), c.lastAfter);
    EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), c.stateAfter);
    kwn.setIndexOrder("KWN01");
  }
}

TEST_F(AssignmentTest, TwoRunsReceivedAtTheSameMinuteKeepTheirOwnDriver) {
  const std::string first = takeOrder("1", true);
  const std::string second = takeOrder("1", false);
  ASSERT_NE(first, second);
  goToOrder(second);
  assign("김철수", 30000);
  goToOrder(second);
  arrive("15:00", 30000);
  run(first);
  EXPECT_TRUE(TrimBlanks(kwh.getString("KWH10")).empty());
  EXPECT_EQ(kwh.getInt("KWH17"), 0);
  run(second);
  EXPECT_EQ(kwh.getInt("KWH17"), 30000);
}

TEST(ElapsedTime, BlankWhenATimeIsBlank) {
  struct Case {
    const char* from;
    const char* to;
    const char* elapsed;
  };
  for (const Case& c : {Case{"14:00", "15:30", "01:30"}, Case{"23:30", "01:00", "01:30"},
                        Case{" 9:00", "10:15", "01:15"}, Case{"14:00", "  :  ", ""}, Case{"", "15:30", ""},
                        Case{"14:00", "", ""}})
    EXPECT_EQ(ElapsedTime(c.from, c.to), c.elapsed) << c.from << " -> " << c.to;
}

TEST(DayWindow, RunsFromTodayToTomorrow) {
  const DayWindow w = BoardDayWindow(TKWSet{}, clock_::fromCivil(2024, 12, 31, 23, 0, 0));
  EXPECT_EQ(w.start, "2024.12.31");
  EXPECT_EQ(w.end, "2025.01.01");
  EXPECT_TRUE(w.contains("2024.12.3108:00"));
  EXPECT_FALSE(w.contains("2024.12.3023:59"));
  EXPECT_FALSE(w.contains("2025.01.0100:00"));
}

TEST_F(AssignmentTest, AssignmentSmsPerResult) {
  settings.BMessageOK = "Y";
  settings.BMessage = "운행 .출발지";
  settings.GMessageOK = "Y";
  settings.GMessage = "배차 .기사명";
  settings.GPhoneOK = "Y";
  takeOrder("1", true);
  assign("김철수");
  BoardDetail panel = ReadBoardDetail(kwd, kwm);
  const TxSMS customerOnly = CustomerSmsRequest(kwd, settings, panel);

  EXPECT_FALSE(AssignmentSms(0, kwd, settings, panel));
  EXPECT_EQ(AssignmentSms(1, kwd, settings, panel)->recipient1, customerOnly.recipient1);

  const TxSMS both = *AssignmentSms(AssignmentResult(true, true), kwd, settings, panel);
  EXPECT_EQ(both.mode, "P");
  EXPECT_EQ(both.recipient1, (SmsRecipient{"김철수", "010-1234-5678", "운행 서울", "010-9876-5432"}));
  EXPECT_EQ(both.recipient2, customerOnly.recipient1);
  EXPECT_EQ(both.recipient2.sender, "010-1234-5678");

  const TxSMS driverOnly = *AssignmentSms(100, kwd, settings, panel);
  EXPECT_EQ(driverOnly.recipient1, both.recipient1);
  EXPECT_EQ(driverOnly.recipient2, SmsRecipient{});

  // A blank mobile leaves its recipient out, as the dialog's boxes promise.
  panel.driverMobile.clear();
  const TxSMS noDriver = *AssignmentSms(101, kwd, settings, panel);
  EXPECT_EQ(noDriver.recipient1, customerOnly.recipient1);
  EXPECT_EQ(noDriver.recipient2, SmsRecipient{});
  EXPECT_FALSE(AssignmentSms(100, kwd, settings, panel));
}

TEST_F(AssignmentTest, GroupFiltersSkipDriversOnLeaveAndQuoteTheirTexts) {
  addDriver("2", "이영희", "010-2222-3333", "휴가", "서울");
  addDriver("3", "박민수", "010-4444-5555", "", "서울\"역");
  addDriver("4", "최지훈", "010-6666-7777", "", "서울");
  auto names = [&](const std::string& filter) {
    kwn.setFilter(filter);
    std::vector<std::string> out;
    for (kwn.first(); !kwn.eof(); kwn.next()) out.push_back(TrimBlanks(kwn.getString("KWN03")));
    kwn.clearFilter();
    return out;
  };
  const std::vector<std::string> everyone{"김철수", "박민수", "최지훈"};
  EXPECT_EQ(names(DriverGroupFilter({}, {}, {})), everyone);
  EXPECT_EQ(names(DriverGroupFilter(" 서울\"역 ", {}, {})), std::vector<std::string>{"박민수"});
  EXPECT_EQ(names(DriverGroupFilter("서울", {}, {})), std::vector<std::string>{"최지훈"});

  const TxSMS all = DriverGroupSms(kwn, "운행");
  EXPECT_EQ(all.mode, "A");
  EXPECT_EQ(all.dataSet, &kwn);
  EXPECT_EQ(all.keyField + all.nameField + all.mobileField, "KWN01KWN03KWN06");
}

TEST_F(AssignmentTest, RangeRemovalKeepsTheRunsAndAReversedRangeTakesNothing) {
  const std::string no = takeOrder("1", true);
  EXPECT_EQ(CloseBoardRange(dir.path(), "3", "2024.05.16", "2024.05.14"), 0);
  EXPECT_EQ(CloseBoardRange(dir.path(), "3", "2024.05.15", "2024.05.15"), 1);
  run(no);
  EXPECT_FALSE(kwh.eof());
}

}  // namespace
