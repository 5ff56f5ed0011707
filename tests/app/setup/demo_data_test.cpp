// The demo data folder: its tables open through their openers, the board holds today's open orders in each
// state, the rows agree with one another as the programs' own writes would leave them, and the same seed on
// the same day gives the same tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "app/setup/DataFolderSetup.h"
#include "app/setup/DemoData.h"
#include "base/clock.h"
#include "base/ini.h"
#include "base/openers.h"
#include "tax/TaxTables.h"
#include "phrases/phrases.h"
#include "callerid/CallLogRows.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/CustomerLookup.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderSave.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace dispatch;

namespace {

// Fixes the program clock for as long as it lives, so a failed assertion cannot leave it fixed.
class FixedClock {
public:
  explicit FixedClock(clock_::TimePoint t) { clock_::setFixed(t); }
  ~FixedClock() { clock_::setFixed(std::nullopt); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Every live row of a table as text, field by field, in record order.
std::vector<std::string> rowsOf(xb::Table& t) {
  std::vector<std::string> rows;
  t.setIndexOrder(0);
  for (t.first(); !t.eof(); t.next()) {
    std::string row;
    for (int i = 0; i < t.fieldCount(); ++i)
      if (t.field(i).type != 'M') row += t.getString(i) + "|";
    rows.push_back(row);
  }
  return rows;
}

std::map<std::string, std::vector<std::string>> tablesOf(const fs::path& dir) {
  std::map<std::string, std::vector<std::string>> all;
  xb::Table t;
  OpenHBCustomerTable(dir, t, false);
  all["KWM"] = rowsOf(t);
  t.close();
  OpenHBDriverTable(dir, t, false);
  all["KWN"] = rowsOf(t);
  t.close();
  OpenHBRouteFareTable(dir, t, false, false, "KWA.DBF");
  all["KWA"] = rowsOf(t);
  t.close();
  OpenHBRunHistoryTable(dir, t, false, false, "KWH.DBF");
  all["KWH"] = rowsOf(t);
  t.close();
  OpenHBOrderBoardTable(dir, t, false, false, "KWD.DBF");
  all["KWD"] = rowsOf(t);
  t.close();
  OpenPartnerTable(dir, t, false);
  all["QMC"] = rowsOf(t);
  t.close();
  OpenCallLogTable(dir, t, false);
  all["QMCIDT"] = rowsOf(t);
  return all;
}

// Who the customers are, without the dates and totals that follow the day.
std::vector<std::string> people(const fs::path& dir) {
  xb::Table t;
  OpenHBCustomerTable(dir, t, false);
  std::vector<std::string> v;
  for (t.first(); !t.eof(); t.next()) {
    std::string who;
    for (const char* f : {"QMM05", "QMM01", "QMM02", "QMM12", "QMM27", "QMM22", "QMM23"}) who += t.getString(f) + "|";
    v.push_back(who);
  }
  return v;
}

// One demo folder made on Wednesday 15 May 2024, shared by the cases that only read it.
class DemoFolder : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    FixedClock clock(clock_::fromCivil(2024, 5, 15, 9, 41, 7));
    summary_ = CreateDemoDataFolder(dir_->path() / "demo");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path folder() { return dir_->path() / "demo"; }

  static TempDir* dir_;
  static DemoSummary summary_;
};
TempDir* DemoFolder::dir_ = nullptr;
DemoSummary DemoFolder::summary_;

TEST_F(DemoFolder, EveryTableOpensThroughItsOpenerWithTheRowsOfTheSummary) {
  EXPECT_EQ(summary_.customers, 200);
  EXPECT_EQ(summary_.drivers, 30);
  EXPECT_EQ(summary_.driversOnLeave, 2);
  EXPECT_EQ(summary_.partners, 100);
  EXPECT_EQ(summary_.routeFares, 300);
  EXPECT_EQ(summary_.pastRuns, 3000);
  EXPECT_EQ(summary_.openOrders, 15);
  const auto tables = tablesOf(folder());
  EXPECT_EQ(tables.at("KWM").size(), 200u);
  EXPECT_EQ(tables.at("KWN").size(), 30u);
  EXPECT_EQ(tables.at("QMC").size(), 100u);
  EXPECT_EQ(tables.at("KWA").size(), 300u);
  EXPECT_EQ(tables.at("KWH").size(), 3015u);
  EXPECT_EQ(tables.at("KWD").size(), 15u);
  EXPECT_GT(summary_.loggedCalls, 50);
  EXPECT_EQ(tables.at("QMCIDT").size(), static_cast<std::size_t>(summary_.loggedCalls));

  xb::Table drivers;
  OpenHBDriverTable(folder(), drivers, false);
  std::set<std::string> names;
  int onLeave = 0;
  for (drivers.first(); !drivers.eof(); drivers.next()) {
    onLeave += drivers.getString("KWN10") == "휴가";
    EXPECT_TRUE(names.insert(drivers.getString("KWN03")).second) << "runs are matched to drivers by name";
    EXPECT_EQ(drivers.getString("KWN65"),
              BuildKWN65({drivers.getString("KWN01"), drivers.getString("KWN03"), drivers.getString("KWN34"),
                          drivers.getString("KWN06"), drivers.getString("KWN07")}));
  }
  EXPECT_EQ(onLeave, 2);

  // Every driver's vehicle type is among the phrases the forms' vehicle-type picker offers.
  xb::Table phrases;
  OpenPhraseTable(folder(), phrases);
  std::set<std::string> vehicleTypes;
  for (phrases.first(); !phrases.eof(); phrases.next()) vehicleTypes.insert(phrases.getString("GVM23"));
  for (drivers.first(); !drivers.eof(); drivers.next())
    EXPECT_EQ(vehicleTypes.count(drivers.getString("KWN05")), 1u) << drivers.getString("KWN05");
}

// The books' pickers offer real choices: the description lists are filled, and every annual event carries the
// month and day the annual events and the planner's copy read.
TEST_F(DemoFolder, TheBooksPickersAndAnnualEventsHoldWhatTheirWindowsRead) {
  xb::Table phrases;
  OpenPhraseTable(folder(), phrases);
  int cash = 0, bank = 0;
  for (phrases.first(); !phrases.eof(); phrases.next()) {
    if (!trimmed(phrases.getString("QMB0211")).empty()) {
      ++cash;
      const std::string kind = trimmed(phrases.getString("QMB0212"));
      EXPECT_TRUE(kind == "수입" || kind == "지출") << kind;
    }
    bank += !trimmed(phrases.getString("QMB022")).empty();
  }
  EXPECT_EQ(cash, static_cast<int>(phrases.recordCount()));
  EXPECT_EQ(bank, static_cast<int>(phrases.recordCount()));

  xb::Table events;
  OpenAnnualEventTable(folder(), events, false);
  ASSERT_GT(events.recordCount(), 30u);
  for (events.first(); !events.eof(); events.next()) {
    const std::string md = events.getString("QMMS02M");
    EXPECT_TRUE(md.size() == 5 && md[2] == '.') << "\"" << md << "\" " << events.getString("QMMS04");
  }
}

TEST_F(DemoFolder, TheBoardShowsTodaysOpenOrdersInEachState) {
  FixedClock clock(clock_::fromCivil(2024, 5, 15, 10, 0, 0));
  xb::Table board, customers, history, fares;
  OpenHBOrderBoardTable(folder(), board, false, false, "KWD.DBF");
  OpenHBCustomerTable(folder(), customers, false);
  OpenHBRunHistoryTable(folder(), history, false, false, "KWH.DBF");
  OpenHBRouteFareTable(folder(), fares, false, false, "KWA.DBF");
  board.setIndexOrder("KWD04");  // as the board opens it
  customers.setIndexOrder("QMM05");
  history.setIndexOrder("KWH00");
  fares.setIndexOrder("KWA12");
  const int orderNo = board.fieldIndex("KWD00");

  int waiting = 0, onTheWay = 0, arrived = 0, reserved = 0;
  std::string previousDeparture;
  for (board.first(); !board.eof(); board.next()) {
    const std::string no = board.getString("KWD00");
    SCOPED_TRACE(no);
    EXPECT_EQ(trimmed(BoardCellText(board, orderNo)).substr(0, 7), "240515-");
    EXPECT_EQ(board.getString("KWD16"), "2024.05.15");
    const std::string departs = board.getString("KWD04");
    EXPECT_TRUE(departs == "2024.05.15" || (departs == "2024.05.16" && board.getString("KWD19") == "예약"));
    EXPECT_GE(departs + board.getString("KWD05"), previousDeparture);
    previousDeparture = departs + board.getString("KWD05");
    EXPECT_EQ(board.getInt("KWD11"), board.getInt("KWD36") + board.getInt("KWD37"));
    EXPECT_GT(board.getInt("KWD36"), 0);

    // The panel above the grid finds the order's customer.
    const BoardDetail detail = ReadBoardDetail(board, customers);
    EXPECT_EQ(detail.customerNo, trimmed(board.getString("KWD01")));
    EXPECT_EQ(detail.name, board.getString("KWD02"));
    EXPECT_FALSE(detail.mobile.empty());
    EXPECT_EQ(detail.mobile, board.getString("KWD12"));

    // Its run is in the history under the same number, and its route in the fare table either way round.
    ASSERT_TRUE(history.seek(no));
    EXPECT_EQ(history.getString("KWH01"), board.getString("KWD01"));
    EXPECT_EQ(history.getInt("KWH11"), board.getInt("KWD11"));
    EXPECT_EQ(history.getString("KWH10"), board.getString("KWD10"));
    const std::string from = board.getString("KWD06"), to = board.getString("KWD08");
    EXPECT_TRUE(fares.seek(RouteFareKey(from, to)) || fares.seek(RouteFareKey(to, from))) << from << " " << to;

    const bool hasDriver = !board.getString("KWD10").empty();
    EXPECT_EQ(hasDriver, !board.getString("KWD18").empty());
    if (board.getString("KWD19") == "예약") {
      ++reserved;
    } else if (IsArrived(board.getString("KWD07"))) {
      ++arrived;
      EXPECT_TRUE(hasDriver);
      EXPECT_GT(board.getInt("KWD17"), 0);
    } else if (hasDriver) {
      ++onTheWay;
    } else {
      ++waiting;
    }
  }
  EXPECT_GE(waiting, 2);
  EXPECT_GE(onTheWay, 2);
  EXPECT_GE(arrived, 2);
  EXPECT_GE(reserved, 2);

  // The first order taken in the demo folder continues the day's numbers.
  EXPECT_EQ(NextOrderNumber(history, &board).number, "240515-0016");
}

TEST_F(DemoFolder, HistoryAndTotalsAgreeAsArrivalsWouldLeaveThem) {
  xb::Table history, customers, drivers;
  OpenHBRunHistoryTable(folder(), history, false, false, "KWH.DBF");
  OpenHBCustomerTable(folder(), customers, false);
  OpenHBDriverTable(folder(), drivers, false);
  std::set<std::string> driverNames, onLeave, numbers;
  for (drivers.first(); !drivers.eof(); drivers.next()) {
    driverNames.insert(drivers.getString("KWN03"));
    if (drivers.getString("KWN10") == "휴가") onLeave.insert(drivers.getString("KWN03"));
  }
  struct Totals {
    std::int64_t runs = 0, paid = 0;
    std::string last;
  };
  std::map<std::string, Totals> totals;
  for (history.first(); !history.eof(); history.next()) {
    const std::string no = history.getString("KWH00");
    SCOPED_TRACE(no);
    EXPECT_TRUE(numbers.insert(no).second);
    const std::string received = history.getString("KWH16");
    ASSERT_EQ(no.size(), 11u);
    EXPECT_EQ(no.substr(0, 6), received.substr(2, 2) + received.substr(5, 2) + received.substr(8, 2));
    const std::string departs = history.getString("KWH04");
    EXPECT_GE(departs, "2023.11.15");
    EXPECT_LE(departs, "2024.05.16");
    EXPECT_LE(received, departs);
    EXPECT_EQ(history.getString("KWH77"), departs);
    const std::string driver = history.getString("KWH10");
    if (!driver.empty()) {
      EXPECT_TRUE(driverNames.count(driver)) << driver;
    }
    if (onLeave.count(driver)) {
      EXPECT_LE(departs, "2024.05.05");  // away for the last ten days
    }
    const bool arrived = IsArrived(history.getString("KWH07"));
    EXPECT_EQ(history.getString("KWH19"), arrived ? "완료" : "");
    if (departs < "2024.05.15") {
      EXPECT_TRUE(arrived) << "runs before today have all arrived";
    }
    if (arrived) {
      Totals& t = totals[history.getString("KWH01")];
      ++t.runs;
      t.paid += history.getInt("KWH17");
      t.last = std::max(t.last, departs);
    }
  }
  for (customers.first(); !customers.eof(); customers.next()) {
    const Totals t = totals[customers.getString("QMM05")];
    SCOPED_TRACE(customers.getString("QMM05"));
    EXPECT_EQ(customers.getInt("KWS07"), t.runs);
    EXPECT_EQ(customers.getInt("KWS08"), t.paid);
    EXPECT_EQ(customers.getString("KWS06"), t.last);
  }
}

// Invoices the demo shows as sent to the service carry a result text and a management key of their own,
// as a sending run leaves them; the others carry neither.
TEST_F(DemoFolder, SentTaxInvoicesCarryTheirResultAndAKeyOfTheirOwn) {
  xb::Table headers;
  OpenTaxInvoiceTable(folder(), headers, false);
  std::set<std::string> keys;
  int sent = 0;
  for (headers.first(); !headers.eof(); headers.next()) {
    const tax::TaxRecord h = tax::TaxRecord::read(headers);
    const bool wasSent = h.state == tax::kStateLinked || h.state == tax::kStateIssued;
    EXPECT_EQ(!h.linkKey.empty(), wasSent) << h.number;
    EXPECT_EQ(!h.sendResult.empty(), wasSent) << h.number;
    if (!wasSent) continue;
    ++sent;
    EXPECT_TRUE(keys.insert(h.linkKey).second) << h.linkKey;
    EXPECT_EQ(h.sendResult.substr(0, 10), h.issueDate) << h.number;
  }
  EXPECT_GT(sent, 0);
  // The demo office has its own supplier entered, so its invoices print.
  for (const char* file : {"QMTYPE.INI", "SGMAIN.INI"})
    EXPECT_EQ(ini::readString(folder() / "LOG" / file, "SGS", "SGS_FRCOMP", ""), "누리반화물(주)") << file;
}

TEST_F(DemoFolder, EachCustomerIsFoundByItsMobileNumberAlone) {
  xb::Table customers;
  OpenHBCustomerTable(folder(), customers, false);
  customers.setIndexOrder("QMM05");
  std::vector<std::string> mobiles;
  for (customers.first(); !customers.eof(); customers.next()) mobiles.push_back(customers.getString("QMM12"));
  ASSERT_FALSE(mobiles.empty());
  EXPECT_EQ(mobiles.front(), summary_.exampleMobile);
  EXPECT_EQ(summary_.exampleMobile, "010-9952-2625");  // the README's first order types this number
  for (const std::string& mobile : mobiles) {
    customers.clearFilter();
    EXPECT_EQ(SearchCustomers(customers, mobile).matches, 1u) << mobile;
  }
  customers.clearFilter();
  const std::string digitsOnly = [&] {
    std::string d;
    for (char c : summary_.exampleMobile)
      if (c != '-') d += c;
    return d;
  }();
  EXPECT_EQ(SearchCustomers(customers, digitsOnly).matches, 1u);
}

// The call log as Pellinor loads it: calls of the last days up to the clock's minute, each caller named as
// the lookup names it ("name/..." for customers and drivers by their numbers, others unregistered), each
// under its own serial.
TEST_F(DemoFolder, TheCallLogHoldsTheLastDaysCallsLookedUpAsPellinorDoes) {
  xb::Table log;
  OpenCallLogTable(folder(), log, false);
  const callerid::CallLogLoad load = callerid::LoadCallLog(log);
  ASSERT_EQ(load.rows.size(), static_cast<std::size_t>(summary_.loggedCalls));
  EXPECT_GE(load.rows.front().date, "2024.05.11");
  EXPECT_EQ(load.rows.back().date, "2024.05.15");
  EXPECT_LE(load.rows.back().time, "09:41");

  std::map<std::string, std::string> customerBy, driverBy;  // digits -> name
  auto digitsOf = [](const std::string& s) {
    std::string d;
    for (char c : s)
      if (c >= '0' && c <= '9') d += c;
    return d;
  };
  xb::Table t;
  OpenHBCustomerTable(folder(), t, false);
  for (t.first(); !t.eof(); t.next())
    for (const char* f : {"QMM12", "QMM27"})
      if (!trimmed(t.getString(f)).empty()) customerBy[digitsOf(t.getString(f))] = trimmed(t.getString("QMM01"));
  t.close();
  OpenHBDriverTable(folder(), t, false);
  for (t.first(); !t.eof(); t.next()) driverBy[digitsOf(t.getString("KWN06"))] = trimmed(t.getString("KWN03"));

  std::map<std::string, int> kinds;
  std::set<std::string> serials;
  for (const callerid::CallLogRow& r : load.rows) {
    EXPECT_TRUE(serials.insert(r.snum).second) << r.snum;
    EXPECT_EQ(r.stat, "T");
    if (r.data.empty()) {
      EXPECT_EQ(r.tele, "발신자표시제한");
      ++kinds["hidden"];
    } else if (customerBy.count(r.data)) {
      EXPECT_TRUE(r.name.starts_with(customerBy[r.data] + "/")) << r.name;
      ++kinds["customer"];
    } else if (driverBy.count(r.data)) {
      EXPECT_TRUE(r.name.starts_with(driverBy[r.data] + "/")) << r.name;
      ++kinds["driver"];
    } else {
      EXPECT_EQ(r.name, "") << r.data;
      ++kinds["unknown"];
    }
  }
  for (const char* kind : {"customer", "driver", "unknown", "hidden"}) EXPECT_GT(kinds[kind], 0) << kind;
}

TEST(DemoData, TheSameSeedAndDayGiveTheSameTablesAndAnotherDayMovesOnlyTheDates) {
  TempDir dir;
  std::map<std::string, std::vector<std::string>> first, again, later;
  {
    FixedClock clock(clock_::fromCivil(2024, 5, 15, 9, 41, 7));
    CreateDemoDataFolder(dir.path() / "a");
    CreateDemoDataFolder(dir.path() / "b");
    first = tablesOf(dir.path() / "a");
    again = tablesOf(dir.path() / "b");
  }
  EXPECT_EQ(first, again);
  {
    FixedClock clock(clock_::fromCivil(2025, 1, 2, 18, 0, 0));
    CreateDemoDataFolder(dir.path() / "c");
    later = tablesOf(dir.path() / "c");
  }
  EXPECT_NE(first.at("KWH"), later.at("KWH"));
  EXPECT_NE(first.at("QMCIDT"), later.at("QMCIDT"));
  EXPECT_EQ(first.at("KWA"), later.at("KWA"));  // routes and fares know no dates
  xb::Table board;
  OpenHBOrderBoardTable(dir.path() / "c", board, false, false, "KWD.DBF");
  for (board.first(); !board.eof(); board.next()) EXPECT_EQ(board.getString("KWD16"), "2025.01.02");
  // The same people with the same telephone numbers and addresses, whatever the day.
  EXPECT_EQ(people(dir.path() / "a"), people(dir.path() / "c"));
}

// Whatever the hour the folder is made, what happened today happened before it: the consultations, the
// board's receptions, and the departures and arrivals of the orders under way, each to the minute before
// the clock's, spread over the day rather than pressed together. Made in the small hours, the day's rows
// are the day before's, whole. No consultant takes two calls at one minute.
TEST(DemoData, TodaysRowsLieSpreadBeforeTheMomentTheFolderIsMade) {
  struct Case {
    int hour, minute;
    const char* day;  // the day the latest rows belong to
  };
  for (const Case c : {Case{9, 41, "2024.05.15"}, Case{6, 5, "2024.05.15"}, Case{0, 20, "2024.05.14"},
                       Case{0, 0, "2024.05.14"}, Case{5, 59, "2024.05.14"}, Case{23, 50, "2024.05.15"}}) {
    char made[8];
    std::snprintf(made, sizeof made, "%02d:%02d", c.hour, c.minute);
    SCOPED_TRACE(made);
    const bool sameDay = std::string(c.day) == "2024.05.15";
    const std::string before = sameDay ? std::string(made) : std::string("24:00");
    TempDir dir;
    {
      FixedClock clock(clock_::fromCivil(2024, 5, 15, c.hour, c.minute, 7));
      CreateDemoDataFolder(dir.path() / "demo");
    }
    const fs::path demo = dir.path() / "demo";
    xb::Table front;
    OpenConsultationTable(demo, front, false);
    int today = 0, later = 0;
    std::set<std::string> takenBy, todaysTimes;
    for (front.first(); !front.eof(); front.next()) {
      const std::string date = front.getString("QMFRONT01"), time = front.getString("QMFRONT02");
      EXPECT_TRUE(takenBy.insert(date + time + front.getString("QMFRONT03")).second)
          << date << " " << time << " " << front.getString("QMFRONT03");
      later += date > c.day;
      if (date != c.day) continue;
      ++today;
      todaysTimes.insert(time);
      EXPECT_LT(time, before);
      const std::string done = front.getString("QMFRONT08");
      if (!trimmed(done).empty()) {
        EXPECT_LT(done, before);
      }
    }
    EXPECT_EQ(today, 4);
    EXPECT_EQ(todaysTimes.size(), 4u);
    EXPECT_EQ(later, 0);
    xb::Table board;
    OpenHBOrderBoardTable(demo, board, false, false, "KWD.DBF");
    int rows = 0;
    std::set<std::string> receptions;
    for (board.first(); !board.eof(); board.next()) {
      ++rows;
      SCOPED_TRACE(board.getString("KWD00"));
      EXPECT_EQ(board.getString("KWD16"), c.day);
      receptions.insert(board.getString("KWD15").substr(0, 5));
      EXPECT_LT(board.getString("KWD15").substr(0, 5), before);
      if (board.getString("KWD19") == "예약" || board.getString("KWD10").empty()) continue;
      EXPECT_LT(board.getString("KWD05"), before);
      if (IsArrived(board.getString("KWD07"))) {
        EXPECT_LT(board.getString("KWD07"), before);
      }
    }
    EXPECT_EQ(rows, 15);
    EXPECT_EQ(receptions.size(), 15u);  // each order received at a minute of its own
  }
}

TEST(DemoData, SetupProgramMakesTheDemoFolderOnRequestOnly) {
  TempDir dir;
  FixedClock clock(clock_::fromCivil(2024, 5, 15, 9, 41, 7));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
  } cases[] = {
      {{"--demo"}, 2, ""},
      {{"--demo", "--demo"}, 2, ""},
      {{"--demo", (dir.path() / "demo").string()}, 0, "예제 자료: 고객 200명, 기사 30명(휴가 2명)"},
      {{"--demo", (dir.path() / "demo").string()}, 1, ""},  // a folder with tables is refused
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunSetup(c.args, out, err), c.status) << err.str();
    EXPECT_EQ(out.str().rfind(c.out, 0), 0u) << out.str();
  }
  const auto tables = tablesOf(dir.path() / "demo");
  EXPECT_EQ(tables.at("KWD").size(), 15u);
  std::ostringstream out, err;
  ASSERT_EQ(RunSetup({(dir.path() / "empty").string()}, out, err), 0);
  EXPECT_EQ(tablesOf(dir.path() / "empty").at("KWM").size(), 0u);
}

}  // namespace
