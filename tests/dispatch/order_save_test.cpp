// Saving orders: customers new and known, the order number across days and history rows, the board and
// history rows, fare learning, the call-log mark, failures part-way, and two processes numbering at once.
#include "base/MessageBox.h"
#include "base/clock.h"
#include "codec/codec.h"
#include "base/openers.h"
#include "dispatch/Assignment.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/DispatchTables.h"
#include "base/memofiles.h"
#include "dispatch/OrderFormRules.h"
#include "dispatch/OrderSave.h"
#include "support/RunBuilder.h"
#include "support/CustomerBuilder.h"
#include "support/BoardRowBuilder.h"
#include "support/RouteFareBuilder.h"
#include "support/SmallDisk.h"
#include "support/SkipReason.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"
#include "support/DataFolder.h"
#include "support/FileText.h"
#include "xbase/CursorGuard.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>

using namespace dispatch;
namespace fs = std::filesystem;

namespace {

// The mode as the form holds it once it has shown the known customer: with the customer's row as read.
OrderFormMode asLoaded(OrderFormMode m, xb::Table& kwm) {
  if (m.NewCustomer || !m.customerAsRead.empty()) return m;
  xb::CursorGuard keep(kwm, xb::CursorGuard::Order | xb::CursorGuard::Row);
  kwm.refresh();
  if (SeekExact(kwm, "QMM05", "QMM05", RightAlignNumber(m.CustomerNo))) m.customerAsRead = RowAsRead::of(kwm);
  return m;
}

// A data folder with the order form's four data sets, opened and ordered as the form does.
struct Desk {
  Desk() {
    dispatch::registerTables();
    MakeDataFolder(dir.path());
    OpenHBCustomerTable(dir.path(), kwm, true);
    OpenHBOrderBoardTable(dir.path(), kwd, true);
    OpenHBRouteFareTable(dir.path(), kwa, false);
    OpenHBRunHistoryTable(dir.path(), kwh, false);
    kwm.setIndexOrder("QMM05");
    kwa.setIndexOrder("KWA12");
    kwh.setIndexOrder("KWH04");
  }
  OrderSaveResult save(const OrderFormMode& mode, const OrderFormValues& v, const TKWSet& settings) {
    OrderTables t{dir.path(), kwm, kwd, kwa, kwh};
    return SaveOrder(t, asLoaded(mode, kwm), v, settings);
  }
  void addCustomer(const std::string& number) { CustomerBuilder(number).appendTo(kwm); }
  void addFare(const std::string& from, const std::string& to, std::int64_t fare) {
    RouteFareBuilder(from, to).fare(fare).addTo(kwa);
  }
  std::int64_t fare(const std::string& from, const std::string& to) {
    kwa.setIndexOrder("KWA12");
    EXPECT_TRUE(kwa.seek(RouteFareKey(from, to)));
    return kwa.getInt("KWA05");
  }
  std::vector<std::string> historyNumbers() {
    std::vector<std::string> out;
    kwh.setIndexOrder("KWH00");
    const std::uint32_t n = kwh.count();
    kwh.first();
    for (std::uint32_t i = 0; i < n; ++i, kwh.next()) out.push_back(trimmed(kwh.getString("KWH00")));
    return out;
  }

  TempDir dir;
  xb::Table kwm, kwd, kwa, kwh;
};

OrderFormValues order(const std::string& customerNo = "1") {
  OrderFormValues v;
  v.name = "김철수";
  v.info = "한빛상사";
  v.customerNo = customerNo;
  v.registered = "2025.03.14";
  v.district = "서울 중구 태평로";
  v.addressDetail = "1가 31";
  v.phone = "02  -1234-5678";
  v.mobile = "010-9876-5432";
  v.note1 = "단골 고객";
  v.memo = "첫줄\r\n둘째줄";
  v.departDate = "2025.03.15";
  v.departTime = "09:00";
  v.origin = "서울";
  v.destination = "부산";
  v.baseFare = "150,000";
  v.extraFare = "20000";
  v.fare = "170,000";
  v.cargo = "냉장고";
  v.vehicleType = "카고";
  v.tonnage = "5";
  v.receivedTime = "10:30:00";
  v.receivedDate = "2025.03.14";
  return v;
}

OrderFormMode newCustomer() {
  OrderFormMode m;
  m.NewOrder = true;
  m.NewCustomer = true;
  return m;
}

OrderFormMode knownCustomer(const std::string& number) {
  OrderFormMode m;
  m.NewOrder = true;
  m.NewCustomer = false;
  m.CustomerNo = RightAlignNumber(number);
  return m;
}

// A fixed clock (14 March 2025), a recorder of the message box and the board settings of a workstation
// that learns fares into rows holding 0.
class OrderSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    clock.emplace(clock_::fromCivil(2025, 3, 14, 10, 30, 0));
    message_box::Handlers h;
    h.inform = [this](const std::string& text) { messages.push_back(text); };
    h.askYesNo = [](const std::string&) { return false; };
    boxes.emplace(message_box::install, std::move(h));
    settings.ISCOST = "AUTO";
    settings.ISKNOW = "2";
    settings.BaseOk = "N";
  }
  OrderSaveResult save(const OrderFormMode& mode, const OrderFormValues& v) { return desk.save(mode, v, settings); }

  Desk desk;
  TKWSet settings;
  std::vector<std::string> messages;
  std::optional<FixedClock> clock;
  std::optional<Installed<message_box::Handlers>> boxes;
};

TEST_F(OrderSaveTest, NewCustomerAndNewOrderWriteEveryRow) {
  OrderFormValues v = order("1");
  v.reservation = true;
  OrderSaveResult r = save(newCustomer(), v);
  ASSERT_EQ(r.outcome, OrderSaveResult::Outcome::Saved);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(r.customerNo, "         1");
  EXPECT_EQ(r.orderNo, "250314-0001");

  xb::Table& kwm = desk.kwm;
  ASSERT_EQ(kwm.count(), 1u);
  kwm.first();
  EXPECT_EQ(kwm.getString("QMM05"), "         1");
  EXPECT_EQ(trimmed(kwm.getString("QMM01")), "김철수");
  EXPECT_EQ(kwm.getString("QMM39"), "2");
  EXPECT_EQ(kwm.getString("QMM80"), "N");
  EXPECT_EQ(trimmed(kwm.getString("QMM55")), "2025.03.14김철수한빛상사01098765432,0212345678,,,");
  EXPECT_EQ(trimmed(kwm.getString("QMM56")), "단골고객");
  EXPECT_EQ(trimmed(kwm.getString("QMM66")), "서울중구태평로1가31");

  EXPECT_EQ(readFile(desk.dir / "MEMO/HBM-1.TXT"), codec::toCp949("첫줄\r\n둘째줄\r\n"));

  xb::Table& kwd = desk.kwd;
  ASSERT_EQ(kwd.count(), 1u);
  kwd.first();
  EXPECT_EQ(kwd.getString("KWD00"), "250314-0001");
  EXPECT_EQ(kwd.getString("KWD01"), "         1");
  EXPECT_EQ(kwd.getInt("KWD11"), 170000);
  EXPECT_EQ(kwd.getInt("KWD36"), 150000);
  EXPECT_EQ(kwd.getInt("KWD37"), 20000);
  EXPECT_EQ(trimmed(kwd.getString("KWD19")), "예약");
  EXPECT_EQ(trimmed(kwd.getString("KWD06")), "서울");
  EXPECT_EQ(trimmed(kwd.getString("KWD78")), "");

  xb::Table& kwh = desk.kwh;
  ASSERT_EQ(kwh.count(), 1u);
  kwh.first();
  EXPECT_EQ(kwh.getString("KWH00"), "250314-0001");
  EXPECT_EQ(kwh.getString("KWH01"), "         1");
  EXPECT_EQ(kwh.getInt("KWH11"), 170000);
  EXPECT_EQ(kwh.getString("KWH04"), "2025.03.15");
  EXPECT_EQ(kwh.getString("KWH77"), "2025.03.15");
  EXPECT_EQ(trimmed(kwh.getString("KWH19")), "");
  // The form's data sets keep the orders the form chose.
  EXPECT_EQ(kwh.indexOrderName(), "KWH04");
  EXPECT_EQ(kwm.indexOrderName(), "QMM05");
}

// The mailing flag is the customer's own choice, made in the customer register: an order for a known
// customer must not turn a "do not send" back on. Only a customer registered by the order starts at "2".
TEST_F(OrderSaveTest, KnownCustomerKeepsTheMailingFlag) {
  for (const char* stored : {"0", "1", "3", ""}) {
    Desk d;
    d.addCustomer("7");
    d.kwm.first();
    d.kwm.edit();
    d.kwm.setString("QMM39", stored);
    d.kwm.post();
    ASSERT_EQ(d.save(knownCustomer("7"), order("7"), settings).outcome, OrderSaveResult::Outcome::Saved);
    OrderFormMode change = knownCustomer("7");
    change.NewOrder = false;
    change.OrderNo = "250314-0001";
    ASSERT_EQ(d.save(change, order("7"), settings).outcome, OrderSaveResult::Outcome::Saved);
    d.kwm.refresh();
    ASSERT_TRUE(d.kwm.seek(RightAlignNumber("7")));
    EXPECT_EQ(d.kwm.getString("QMM39"), stored) << "stored " << stored;
    EXPECT_EQ(trimmed(d.kwm.getString("QMM01")), "김철수");  // the rest of the row was written
  }
}

TEST_F(OrderSaveTest, MemoEmptiedOnTheFormRemovesTheMemoFile) {
  Desk d;
  d.addCustomer("7");
  OrderFormValues v = order("7");
  v.memo = "매주 월요일\n현금 결제";
  ASSERT_EQ(d.save(knownCustomer("7"), v, settings).outcome, OrderSaveResult::Outcome::Saved);
  const fs::path memo = MemoFilePath(d.dir.path(), kCustomerMemoPrefix, RightAlignNumber("7"));
  ASSERT_TRUE(fs::exists(memo));
  v.memo = "  \n";
  OrderFormMode again = knownCustomer("7");
  again.memoAsRead = LoadMemoFromFile(memo);  // the memo the form showed
  ASSERT_EQ(d.save(again, v, settings).outcome, OrderSaveResult::Outcome::Saved);
  EXPECT_FALSE(fs::exists(memo));
}

TEST_F(OrderSaveTest, ChangingAnOrderRewritesBothRowsAndKeepsDriverFields) {
  OrderSaveResult first = save(newCustomer(), order("1"));
  // Driver assignment fills fields that the form leaves alone.
  xb::Table& kwd = desk.kwd;
  xb::Table& kwh = desk.kwh;
  ASSERT_TRUE(kwd.go(first.boardRecord));
  kwd.edit();
  kwd.setString("KWD10", "박기사");
  kwd.post();
  kwh.setIndexOrder("KWH00");
  ASSERT_TRUE(kwh.seek("250314-0001"));
  kwh.edit();
  kwh.setString("KWH10", "박기사");
  kwh.setString("KWH78", "CALL-7");
  kwh.post();

  OrderFormMode m = knownCustomer("1");
  m.NewOrder = false;
  m.OrderNo = first.orderNo;
  m.boardRecord = first.boardRecord;
  m.memoAsRead = LoadMemoFromFile(desk.dir / "MEMO/HBM-1.TXT");  // the memo the form showed
  OrderFormValues v = order(first.customerNo);
  v.fare = "99000";
  v.departDate = "2025.03.20";
  v.memo = "바뀐 메모";
  OrderSaveResult r = save(m, v);
  ASSERT_EQ(r.outcome, OrderSaveResult::Outcome::Saved);
  EXPECT_EQ(r.orderNo, "250314-0001");
  EXPECT_FALSE(r.newOrder);

  EXPECT_EQ(desk.kwm.count(), 1u);
  ASSERT_EQ(kwd.count(), 1u);
  kwd.first();
  EXPECT_EQ(kwd.getInt("KWD11"), 99000);
  EXPECT_EQ(trimmed(kwd.getString("KWD10")), "박기사");
  ASSERT_EQ(kwh.count(), 1u);
  kwh.first();
  EXPECT_EQ(kwh.getInt("KWH11"), 99000);
  EXPECT_EQ(trimmed(kwh.getString("KWH10")), "박기사");
  EXPECT_EQ(kwh.getString("KWH77"), "2025.03.20");
  // Without a call the link to the original call stays.
  EXPECT_EQ(trimmed(kwh.getString("KWH78")), "CALL-7");
  EXPECT_EQ(readFile(desk.dir / "MEMO/HBM-1.TXT"), codec::toCp949("바뀐 메모\r\n"));
  // The form shows the stored memo, so an empty memo is one the operator cleared: the file goes.
  v.memo.clear();
  AdoptStoredRows(m, r);
  save(m, v);
  EXPECT_FALSE(fs::exists(desk.dir / "MEMO/HBM-1.TXT"));
}

TEST_F(OrderSaveTest, ChangeWithoutHistoryRowAppendsOneAndVanishedBoardRowSavesAsNew) {
  OrderSaveResult first = save(newCustomer(), order("1"));
  xb::Table& kwd = desk.kwd;
  xb::Table& kwh = desk.kwh;
  kwh.setIndexOrder("KWH00");
  ASSERT_TRUE(kwh.seek("250314-0001"));
  kwh.remove();

  OrderFormMode m = knownCustomer("1");
  m.NewOrder = false;
  m.OrderNo = first.orderNo;
  m.boardRecord = first.boardRecord;
  ASSERT_EQ(save(m, order("1")).outcome, OrderSaveResult::Outcome::Saved);
  EXPECT_EQ(desk.historyNumbers(), std::vector<std::string>({"250314-0001"}));
  EXPECT_TRUE(messages.empty());

  // Another workstation cancels the order while this form is open: the save asks, before writing anything,
  // whether to make a new order of it; it never writes into a deleted row.
  ASSERT_TRUE(kwd.go(first.boardRecord));
  kwd.edit();
  kwd.setString("KWD01", "*접수취소*");
  kwd.post();
  kwd.remove();
  kwh.setIndexOrder("KWH00");
  ASSERT_TRUE(kwh.seek("250314-0001"));
  kwh.remove();
  MessageBoxRecorder boxes;
  OrderSaveResult refused = save(m, order("1"));
  EXPECT_EQ(refused.outcome, OrderSaveResult::Outcome::Stopped);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{LeftBoardText("250314-0001", LeftBoard::Cancelled) + kAskSaveAsNewOrder});
  EXPECT_EQ(kwd.count(), 0u);
  EXPECT_TRUE(desk.historyNumbers().empty());

  boxes.answerYes = true;
  OrderSaveResult r = save(m, order("1"));
  ASSERT_EQ(r.outcome, OrderSaveResult::Outcome::Saved);
  EXPECT_TRUE(r.newOrder);
  EXPECT_EQ(r.orderNo, "250314-0001");
  EXPECT_EQ(kwd.count(), 1u);
  EXPECT_EQ(desk.historyNumbers(), std::vector<std::string>({"250314-0001"}));
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[2], SavedAsNewOrderText("250314-0001"));
}

TEST_F(OrderSaveTest, OrderNumbers) {
  struct Row {
    const char* number;
    bool deleted;
  };
  struct Case {
    const char* name;
    std::vector<Row> history;
    std::vector<const char*> board;  // live board rows (a board row without its history row)
    const char* expected;            // empty: the save stops
  } cases[] = {
      {"empty history", {}, {}, "260305-0001"},
      {"new day after yesterday's 0123", {{"260304-0123", false}}, {}, "260305-0001"},
      {"next after today's 0007", {{"260305-0007", false}, {"260305-0002", false}}, {}, "260305-0008"},
      {"cancelled highest is given again", {{"260305-0006", false}, {"260305-0007", true}}, {}, "260305-0007"},
      {"number held by a board row is skipped", {{"260305-0001", false}}, {"260305-0002"}, "260305-0003"},
      {"serial 9998 leaves 9999", {{"260305-9998", false}}, {}, "260305-9999"},
      // "10000" would be cut to "1000" by the eleven-character field and so repeat a number: the day stops.
      {"serial 9999 is the day's last", {{"260305-9999", false}}, {}, ""},
  };
  clock->set(clock_::fromCivil(2026, 3, 5, 8, 0, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk d;
    for (const auto& r : c.history) {
      RunBuilder("").orderNo(r.number).appendTo(d.kwh);
      if (r.deleted) d.kwh.remove();
    }
    for (const char* n : c.board) {
      BoardRowBuilder(n).addTo(d.kwd);
    }
    OrderNumber n = NextOrderNumber(d.kwh, &d.kwd);
    EXPECT_EQ(n.number, c.expected);
    EXPECT_EQ(n.stopMessage.empty(), std::string(c.expected) != "");
    EXPECT_EQ(d.kwh.indexOrderName(), "KWH04");
  }
}

TEST_F(OrderSaveTest, NumbersFollowTheWorkstationDateAcrossDays) {
  EXPECT_EQ(save(newCustomer(), order("1")).orderNo, "250314-0001");
  EXPECT_EQ(save(knownCustomer("1"), order("1")).orderNo, "250314-0002");
  clock->set(clock_::fromCivil(2025, 3, 15, 0, 5, 0));
  EXPECT_EQ(save(knownCustomer("1"), order("1")).orderNo, "250315-0001");
  EXPECT_EQ(desk.historyNumbers(), std::vector<std::string>({"250314-0001", "250314-0002", "250315-0001"}));
}

TEST_F(OrderSaveTest, OrderNumberStopKeepsCustomerAndMemoButWritesNoOrder) {
  RunBuilder("").orderNo("250314-9999").appendTo(desk.kwh);
  OrderSaveResult r = save(newCustomer(), order("1"));
  EXPECT_EQ(r.outcome, OrderSaveResult::Outcome::Stopped);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("접수번호(250314-9999) 부여에 문제가 발생하였습니다.", 0), 0u);
  EXPECT_EQ(desk.kwm.count(), 1u);
  EXPECT_TRUE(fs::exists(desk.dir / "MEMO/HBM-1.TXT"));
  EXPECT_EQ(desk.kwd.count(), 0u);
  EXPECT_EQ(desk.kwh.count(), 1u);
}

TEST_F(OrderSaveTest, NewCustomerNumberTakenMeanwhileGetsTheNextFree) {
  desk.addCustomer("5");
  desk.addCustomer("6");

  OrderFormMode m = newCustomer();
  m.CallSerial = "20250314103000-01";
  xb::Table calls;
  OpenCallLogTable(desk.dir.path(), calls, false);
  for (const char* serial : {"20250314103000-01", "20250314103000-012"}) {
    calls.append();
    calls.setString("CIDSNUM", serial);
    calls.setString("CIDTELE", "010-9876-5432");
    calls.post();
  }

  OrderSaveResult r = save(m, order("5"));
  ASSERT_EQ(r.outcome, OrderSaveResult::Outcome::Saved);
  EXPECT_EQ(r.customerNo, "         7");
  EXPECT_EQ(messages, std::vector<std::string>(
                          {"관리번호(5)가 이미 존재하여.\r\r다음번호(7)를 자동으로 부여하였습니다."}));
  EXPECT_TRUE(fs::exists(desk.dir / "MEMO/HBM-7.TXT"));
  calls.refresh();
  calls.setIndexOrder("CIDSNUM");
  ASSERT_TRUE(calls.seek("20250314103000-01"));
  EXPECT_EQ(calls.getString("CIDSERI"), "         7");
  EXPECT_EQ(trimmed(calls.getString("CIDNAME")), "김철수");
  EXPECT_EQ(calls.getString("CIDMODE"), "P");
  EXPECT_EQ(trimmed(calls.getString("CIDADDR")), "서울▷부산");
  // Only the call with exactly this serial is marked.
  calls.next();
  EXPECT_EQ(trimmed(calls.getString("CIDSNUM")), "20250314103000-012");
  EXPECT_EQ(trimmed(calls.getString("CIDMODE")), "");
  desk.kwd.first();
  EXPECT_EQ(desk.kwd.getString("KWD01"), "         7");
  EXPECT_EQ(desk.kwd.getString("KWD78"), m.CallSerial);
  desk.kwh.first();
  EXPECT_EQ(desk.kwh.getString("KWH78"), m.CallSerial);
}

// The call-log row of the order's call, and only that one, is marked as the customer's call with the route;
// an order without a call marks nothing and leaves the board's and the run's link to a call as it was.
TEST_F(OrderSaveTest, TheCallLogRowOfTheCallIsMarked) {
  struct Case {
    const char* name;
    bool deleted;       // the log row of "S-1" is marked deleted
    const char* serial;  // the form's call serial
    bool marked;
  } cases[] = {
      {"live row of the call", false, "S-1", true},
      {"deleted row", true, "S-1", false},
      {"no call", false, "", false},
      {"blank call serial", false, "   ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk d;
    xb::Table calls;
    OpenCallLogTable(d.dir.path(), calls, false);
    for (const char* serial : {"", "S-1"}) {
      calls.append();
      calls.setString("CIDSNUM", serial);
      calls.post();
    }
    if (c.deleted) calls.remove();
    OrderFormMode m = newCustomer();
    m.CallSerial = c.serial;
    OrderFormValues v = order("1");
    v.origin = " 서울 ";
    v.destination = "부산 ";
    ASSERT_EQ(d.save(m, v, settings).outcome, OrderSaveResult::Outcome::Saved);

    calls.setShowDeleted(true);
    calls.refresh();
    calls.setIndexOrder(0);
    calls.first();
    EXPECT_EQ(trimmed(calls.getString("CIDMODE")), "");  // the row without a serial is never taken for one
    calls.next();
    ASSERT_EQ(trimmed(calls.getString("CIDSNUM")), "S-1");
    EXPECT_EQ(trimmed(calls.getString("CIDSERI")), c.marked ? "1" : "");
    EXPECT_EQ(trimmed(calls.getString("CIDNAME")), c.marked ? "김철수" : "");
    EXPECT_EQ(trimmed(calls.getString("CIDMODE")), c.marked ? "P" : "");
    EXPECT_EQ(trimmed(calls.getString("CIDADDR")), c.marked ? "서울▷부산" : "");
    EXPECT_EQ(calls.recordCount(), 2u);
    d.kwd.first();
    EXPECT_EQ(trimmed(d.kwd.getString("KWD78")), c.marked || c.deleted ? "S-1" : "");
    d.kwh.first();
    EXPECT_EQ(trimmed(d.kwh.getString("KWH78")), c.marked || c.deleted ? "S-1" : "");
  }
}

// A board row without a number (typed in by hand elsewhere) gets the next number when it is saved, and a run
// of its own: no run is sought by a blank number, so a numberless run of another order stays as it is.
TEST_F(OrderSaveTest, ABoardRowWithoutANumberGetsOneAndARunOfItsOwn) {
  desk.addCustomer("1");
  xb::Table& kwd = desk.kwd;
  xb::Table& kwh = desk.kwh;
  RunBuilder("2").route("대구", "").appendTo(kwh);
  RunBuilder("").orderNo("250314-0001").appendTo(kwh);
  BoardRowBuilder().customer("1").route("광주", "").driver("박기사").addTo(kwd);

  OrderFormMode m = knownCustomer("1");
  m.NewOrder = false;
  m.boardRecord = kwd.recNo();
  OrderSaveResult r = save(m, order("1"));
  ASSERT_EQ(r.outcome, OrderSaveResult::Outcome::Saved);
  EXPECT_EQ(r.orderNo, "250314-0002");
  EXPECT_FALSE(r.newOrder);
  EXPECT_EQ(r.boardRecord, m.boardRecord);
  ASSERT_EQ(kwd.count(), 1u);
  kwd.first();
  EXPECT_EQ(kwd.getString("KWD00"), "250314-0002");
  EXPECT_EQ(trimmed(kwd.getString("KWD06")), "서울");
  EXPECT_EQ(trimmed(kwd.getString("KWD10")), "박기사");
  EXPECT_EQ(desk.historyNumbers(), std::vector<std::string>({"", "250314-0001", "250314-0002"}));
  kwh.setIndexOrder("KWH00");
  kwh.first();
  EXPECT_EQ(trimmed(kwh.getString("KWH06")), "대구");
  EXPECT_EQ(kwh.getString("KWH01"), RightAlignNumber("2"));

  // From now on the order is changed by its number, and its run rewritten.
  m.OrderNo = r.orderNo;
  OrderFormValues v = order("1");
  v.fare = "5000";
  ASSERT_EQ(save(m, v).outcome, OrderSaveResult::Outcome::Saved);
  EXPECT_EQ(desk.historyNumbers(), std::vector<std::string>({"", "250314-0001", "250314-0002"}));
  kwh.setIndexOrder("KWH00");
  ASSERT_TRUE(kwh.seek("250314-0002"));
  EXPECT_EQ(kwh.getInt("KWH11"), 5000);
}

// The order is stored but its call could not be marked (Pellinor holds the row): the error says so and
// names what was stored, and a save with those rows adopted rewrites them instead of adding a second
// customer and a second order.
TEST_F(OrderSaveTest, AfterAFailurePartWaySavingAgainRewritesTheStoredRows) {
  xb::Table calls, pellinor;
  OpenCallLogTable(desk.dir.path(), calls, false);
  calls.append();
  calls.setString("CIDSNUM", "S-9");
  calls.post();
  OpenCallLogTable(desk.dir.path(), pellinor, false);
  pellinor.first();
  pellinor.edit();

  OrderFormMode m = newCustomer();
  m.CallSerial = "S-9";
  OrderTables t{desk.dir.path(), desk.kwm, desk.kwd, desk.kwa, desk.kwh};
  try {
    SaveOrder(t, m, order("1"), settings, std::chrono::milliseconds(50));
    FAIL() << "the save reported success";
  } catch (const OrderSaveError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("오더(250314-0001)는 저장되었으나 수신내역에 표시하는 중에 오류가 발생하였습니다.", 0),
              0u)
        << e.what();
    EXPECT_EQ(e.stored.customerNo, "         1");
    EXPECT_EQ(e.stored.orderNo, "250314-0001");
    EXPECT_TRUE(e.stored.newOrder);
    AdoptStoredRows(m, e.stored);
  }
  EXPECT_FALSE(m.NewCustomer);
  EXPECT_FALSE(m.NewOrder);
  EXPECT_EQ(m.OrderNo, "250314-0001");

  pellinor.cancel();
  ASSERT_EQ(SaveOrder(t, m, order("1"), settings, std::chrono::milliseconds(50)).outcome,
            OrderSaveResult::Outcome::Saved);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(desk.kwm.count(), 1u);
  EXPECT_EQ(desk.kwd.count(), 1u);
  EXPECT_EQ(desk.historyNumbers(), std::vector<std::string>({"250314-0001"}));
  calls.refresh();
  calls.first();
  EXPECT_EQ(calls.getString("CIDMODE"), "P");

  // Nothing stored: the mode stays as it was.
  OrderFormMode untouched = newCustomer();
  AdoptStoredRows(untouched, OrderSaveResult{});
  EXPECT_TRUE(untouched.NewCustomer);
  EXPECT_TRUE(untouched.NewOrder);
}

TEST_F(OrderSaveTest, StopsWithoutWritingTheOrder) {
  struct Case {
    const char* name;
    int takenNumbers;  // customers 1..n exist
    bool newCustomer;
    const char* customerNo;
    const char* message;
  } cases[] = {
      {"ten taken numbers in a row", 10, true, "1",
       "관리번호가 이미 존재하여\r\r다음번호를 부여하려고 하였으나 문제가 발생하였습니다."},
      {"known customer missing", 2, false, "9",
       "해당 관리번호의 고객자료가 존재하지않습니다.\r\r자료상의 결함이 생겼으므로 확인후 다시 작업바랍니다.\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk d;
    for (int i = 1; i <= c.takenNumbers; ++i) d.addCustomer(std::to_string(i));
    messages.clear();
    OrderFormMode m = c.newCustomer ? newCustomer() : knownCustomer(c.customerNo);
    OrderSaveResult r = d.save(m, order(c.customerNo), settings);
    EXPECT_EQ(r.outcome, OrderSaveResult::Outcome::Stopped);
    EXPECT_EQ(messages, std::vector<std::string>({c.message}));
    EXPECT_EQ(d.kwm.count(), static_cast<std::uint32_t>(c.takenNumbers));
    EXPECT_EQ(d.kwd.count(), 0u);
    EXPECT_EQ(d.kwh.count(), 0u);
    EXPECT_FALSE(fs::exists(d.dir / "MEMO"/ ("HBM-" + std::string(c.customerNo) + ".TXT")));
  }
}

TEST_F(OrderSaveTest, AddressKindsKeepTheReplacedAddress) {
  struct Case {
    const char* stored80;
    bool ticked;
    const char* expect80;
    bool copied;  // the stored address moved into QMM81-QMM83
  } cases[] = {{"N", true, "Y", true}, {"N", false, "N", false}, {"Y", true, "Y", false}, {"Y", false, "N", true}};
  int n = 0;
  xb::Table& kwm = desk.kwm;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored80) + (c.ticked ? " ticked" : " unticked"));
    const std::string number = RightAlignNumber(std::to_string(++n));
    kwm.append();
    kwm.setString("QMM05", number);
    kwm.setString("QMM80", c.stored80);
    kwm.setString("QMM21", "100-011");
    kwm.setString("QMM22", "옛 주소");
    kwm.setString("QMM23", "옛 상세");
    kwm.post();
    OrderFormValues v = order(number);
    v.roadName = c.ticked;
    v.postCode = "04524";
    ASSERT_EQ(save(knownCustomer(number), v).outcome, OrderSaveResult::Outcome::Saved);
    ASSERT_TRUE(kwm.seek(number));
    EXPECT_EQ(kwm.getString("QMM80"), c.expect80);
    EXPECT_EQ(trimmed(kwm.getString("QMM21")), "04524");
    EXPECT_EQ(trimmed(kwm.getString("QMM22")), "서울 중구 태평로");
    EXPECT_EQ(trimmed(kwm.getString("QMM81")), c.copied ? "100-011" : "");
    EXPECT_EQ(trimmed(kwm.getString("QMM82")), c.copied ? "옛 주소" : "");
    EXPECT_EQ(trimmed(kwm.getString("QMM83")), c.copied ? "옛 상세" : "");
  }
}

TEST_F(OrderSaveTest, FareLearningTouchesExistingRoutesOnly) {
  struct Case {
    const char* isCost;
    const char* isKnow;
    const char* baseOk;
    std::int64_t there, back;  // stored fares of 서울→부산 and 부산→서울; -1: no such row
    std::int64_t expectThere, expectBack;
    const char* baseFare = "150,000";
  } cases[] = {
      {"AUTO", "1", "N", 0, 0, 0, 0},
      {"AUTO", "2", "N", 0, 0, 150000, 150000},
      {"AUTO", "2", "N", 0, 90000, 150000, 90000},
      {"AUTO", "2", "N", 80000, 0, 80000, 150000},
      {"AUTO", "3", "N", 80000, 90000, 150000, 150000},
      {"AUTO", "3", "N", -1, 90000, -1, 150000},
      {"AUTO", "3", "N", 80000, -1, 150000, -1},
      {"AUTO", "3", "N", -1, -1, -1, -1},
      {"AUTO", "7", "N", 0, 90000, 0, 90000},  // a hand-written value other than "2" and "3" learns nothing
      {"AUTO", "3", "Y", 80000, 90000, 80000, 90000},
      {"NONE", "3", "N", 80000, 0, 80000, 0},
      // An order whose fare is not known yet teaches nothing, not even into a route that always learns.
      {"AUTO", "3", "N", 80000, 90000, 80000, 90000, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.isCost) + " " + c.isKnow + " " + c.baseOk + " " + std::to_string(c.there) + "/" +
                 std::to_string(c.back));
    Desk d;
    // A route whose name begins like the order's must not be taken for it.
    d.addFare("서울", "부산진", 1);
    if (c.there >= 0) d.addFare("서울", "부산", c.there);
    if (c.back >= 0) d.addFare("부산", "서울", c.back);
    const std::uint32_t rows = d.kwa.recordCount();
    TKWSet s = settings;
    s.ISCOST = c.isCost;
    s.ISKNOW = c.isKnow;
    s.BaseOk = c.baseOk;
    OrderFormValues v = order("1");
    v.baseFare = c.baseFare;
    ASSERT_EQ(d.save(newCustomer(), v, s).outcome, OrderSaveResult::Outcome::Saved);
    d.kwa.refresh();
    EXPECT_EQ(d.kwa.recordCount(), rows);
    if (c.expectThere >= 0) {
      EXPECT_EQ(d.fare("서울", "부산"), c.expectThere);
    }
    if (c.expectBack >= 0) {
      EXPECT_EQ(d.fare("부산", "서울"), c.expectBack);
    }
    EXPECT_EQ(d.fare("서울", "부산진"), 1);
    EXPECT_EQ(d.kwa.indexOrderName(), "KWA12");
  }
}

TEST_F(OrderSaveTest, FailureAfterTheBoardRowSaysWhatWasSaved) {
  OrderSaveResult first = save(newCustomer(), order("1"));
  // Another data set holds the history row: the save cannot rewrite it within its wait.
  xb::Table other;
  OpenHBRunHistoryTable(desk.dir.path(), other, false);
  other.setIndexOrder("KWH00");
  ASSERT_TRUE(other.seek(first.orderNo));
  other.edit();
  desk.kwh.setLockWait(std::chrono::milliseconds(50));

  OrderFormMode m = knownCustomer("1");
  m.NewOrder = false;
  m.OrderNo = first.orderNo;
  m.boardRecord = first.boardRecord;
  OrderFormValues v = order("1");
  v.fare = "1234";
  try {
    save(m, v);
    FAIL() << "the save reported success";
  } catch (const OrderSaveError& e) {
    EXPECT_NE(std::string(e.what()).find("오더(250314-0001)는 배차판에 저장되었으나 운행내역에는 저장되지 못했습니다"),
              std::string::npos)
        << e.what();
  }
  desk.kwd.first();
  EXPECT_EQ(desk.kwd.getInt("KWD11"), 1234);
  other.cancel();
  // Saving again from the board puts the history right.
  ASSERT_EQ(save(m, v).outcome, OrderSaveResult::Outcome::Saved);
  desk.kwh.first();
  EXPECT_EQ(desk.kwh.getInt("KWH11"), 1234);
}

// The numbering lock keeps only the choice of a number to one save at a time: a save that must number waits
// for it and writes nothing when it is not had, while a change, which numbers nothing, and the run history's
// own reads and writes go on as ever.
// A second workstation with the order form's data sets open on the first one's data folder.
struct Workstation {
  explicit Workstation(const fs::path& dataFolder) : folder(dataFolder) {
    OpenHBCustomerTable(folder, kwm, true);
    OpenHBOrderBoardTable(folder, kwd, true);
    OpenHBRouteFareTable(folder, kwa, false);
    OpenHBRunHistoryTable(folder, kwh, false);
    OpenHBDriverTable(folder, kwn, true);
    kwm.setIndexOrder("QMM05");
    kwa.setIndexOrder("KWA12");
    kwh.setIndexOrder("KWH04");
  }
  // The order form opened on a board order with F3.
  LoadedOrderForm open(const std::string& orderNo, const TKWSet& settings) {
    OrderTables t{folder, kwm, kwd, kwa, kwh};
    OrderFormInputs in;
    in.NewOrder = false;
    in.CustomerNo = "1";
    in.OrderNo = orderNo;
    return LoadOrderForm(t, in, settings);
  }
  OrderSaveResult save(const LoadedOrderForm& form, const TKWSet& settings) {
    OrderTables t{folder, kwm, kwd, kwa, kwh};
    return SaveOrder(t, form.mode, form.values, settings);
  }
  fs::path folder;
  xb::Table kwm, kwd, kwa, kwh, kwn;
};

// The customer's card and memo changed on another desk while this desk had an order of the customer open:
// the order's save keeps them; a customer box changed on both desks is named and asked about.
TEST_F(OrderSaveTest, TheCustomerChangedOnAnotherDeskSurvivesTheOrderSave) {
  const std::string no = save(newCustomer(), order("1")).orderNo;
  for (const bool bothChangeTheNote : {false, true}) {
    SCOPED_TRACE(bothChangeTheNote);
    MessageBoxRecorder boxes;
    Workstation a(desk.dir.path()), b(desk.dir.path());
    LoadedOrderForm formA = a.open(no, settings);
    const fs::path memo = desk.dir.path() / "MEMO" / "HBM-1.TXT";

    // Desk B's customer card: a note, a new telephone and the memo.
    ASSERT_TRUE(SeekExact(b.kwm, "QMM05", "QMM05", RightAlignNumber("1")));
    b.kwm.edit();
    b.kwm.setString("KWM01", "B측메모");
    b.kwm.setString("QMM27", "031 -555-1234");
    b.kwm.post();
    b.kwm.commit();
    ASSERT_TRUE(SaveMemoToFile({"B가 쓴 메모"}, memo));

    formA.values.cargo = "세탁기";
    if (bothChangeTheNote) formA.values.note1 = "A측메모";
    ASSERT_EQ(a.save(formA, settings).outcome, OrderSaveResult::Outcome::Saved);

    Workstation reader(desk.dir.path());
    ASSERT_TRUE(SeekExact(reader.kwm, "QMM05", "QMM05", RightAlignNumber("1")));
    EXPECT_EQ(trimmed(reader.kwm.getString("QMM27")), "031 -555-1234");
    EXPECT_EQ(LoadMemoFromFile(memo), (std::vector<std::string>{"B가 쓴 메모"}));
    if (bothChangeTheNote) {
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_NE(boxes.shown[0].find("고객(1)"), std::string::npos) << boxes.shown[0];
      EXPECT_NE(boxes.shown[0].find("기타사항 : B측메모 → A측메모"), std::string::npos) << boxes.shown[0];
      EXPECT_EQ(trimmed(reader.kwm.getString("KWM01")), "B측메모") << "answered no";
    } else {
      EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0];
      EXPECT_EQ(trimmed(reader.kwm.getString("KWM01")), "B측메모");
    }
    // Put the customer back as desk A's next form will read it.
    b.kwm.refresh();
    ASSERT_TRUE(SeekExact(b.kwm, "QMM05", "QMM05", RightAlignNumber("1")));
    b.kwm.edit();
    b.kwm.setString("KWM01", order("1").note1);
    b.kwm.post();
    b.kwm.commit();
  }
}

// Two desks change one order (F3) at once: the later save never silently undoes the earlier one. A change
// in a box of the form is named and the operator chooses; what the form does not show (a driver, an
// arrival) is kept without a question.
TEST_F(OrderSaveTest, TwoDesksChangingOneOrder) {
  struct Case {
    const char* what;
    bool earlierTypesTheExtraFare;  // else the earlier desk's board assigns a driver and records the arrival
    bool answerYes;
    OrderSaveResult::Outcome outcome;
    std::int64_t extraFare;  // KWD37 after the later save
    const char* cargo;       // KWD13 after the later save
  };
  const Case cases[] = {
      {"board fields only: no question", false, false, OrderSaveResult::Outcome::Saved, 20000, "세탁기"},
      {"overwrite chosen", true, true, OrderSaveResult::Outcome::Saved, 20000, "세탁기"},
      {"the other desk's kept", true, false, OrderSaveResult::Outcome::Stopped, 25000, "냉장고"},
  };
  save(newCustomer(), order("1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxRecorder boxes;
    boxes.answerYes = c.answerYes;
    const std::string no = save(knownCustomer("1"), order("1")).orderNo;
    Workstation earlier(desk.dir.path()), later(desk.dir.path());
    const LoadedOrderForm earlierForm0 = earlier.open(no, settings);
    LoadedOrderForm laterForm = later.open(no, settings);

    if (c.earlierTypesTheExtraFare) {
      LoadedOrderForm f = earlierForm0;
      f.values.extraFare = "25000";
      f.values.fare = "175,000";
      ASSERT_EQ(earlier.save(f, settings).outcome, OrderSaveResult::Outcome::Saved);
    } else {
      xb::Table& kwd = earlier.kwd;
      ASSERT_TRUE(kwd.go(earlierForm0.mode.boardRecord));
      kwd.edit();
      kwd.setString("KWD10", "박기사");
      kwd.setString("KWD07", "12:00");
      kwd.setInt("KWD17", 170000);
      kwd.post();
      kwd.commit();
    }
    EXPECT_TRUE(boxes.shown.empty());

    laterForm.values.cargo = "세탁기";
    const OrderSaveResult r = later.save(laterForm, settings);
    EXPECT_EQ(r.outcome, c.outcome);
    if (c.earlierTypesTheExtraFare) {
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_NE(boxes.shown[0].find("다른 컴퓨터에서 이 오더(" + no + ")를 먼저 고쳐 저장하였습니다."), std::string::npos);
      EXPECT_NE(boxes.shown[0].find("추가요금 : 20,000 → 25,000"), std::string::npos) << boxes.shown[0];
      EXPECT_NE(boxes.shown[0].find("운행요금 : 170,000 → 175,000"), std::string::npos) << boxes.shown[0];
      EXPECT_EQ(boxes.shown[0].find("화물내용"), std::string::npos) << "the cargo is this desk's own change";
    } else {
      EXPECT_TRUE(boxes.shown.empty());
    }

    Workstation reader(desk.dir.path());
    auto stored = [&] {
      EXPECT_TRUE(reader.kwd.go(laterForm.mode.boardRecord));
      return BoardRecord::read(reader.kwd);
    };
    EXPECT_EQ(stored().extraFare, c.extraFare);
    EXPECT_EQ(trimmed(stored().cargo), c.cargo);
    if (!c.earlierTypesTheExtraFare) {
      EXPECT_EQ(trimmed(stored().driver), "박기사");
      EXPECT_EQ(stored().arrivalTime, "12:00");
      EXPECT_EQ(stored().paid, 170000);
    }
    if (r.outcome == OrderSaveResult::Outcome::Stopped) {
      // The form takes in the other desk's values, keeps this desk's cargo, and the next save asks nothing.
      std::vector<std::string> boxesChanged;
      for (const OrderFieldChange& ch : r.changesElsewhere) boxesChanged.push_back(ch.box);
      EXPECT_EQ(boxesChanged, (std::vector<std::string>{"KWD37", "KWD11"}));
      AdoptStoredRows(laterForm.mode, r);
      laterForm.values.extraFare = r.changesElsewhere[0].after;
      laterForm.values.fare = r.changesElsewhere[1].after;
      ASSERT_EQ(later.save(laterForm, settings).outcome, OrderSaveResult::Outcome::Saved);
      EXPECT_EQ(boxes.shown.size(), 1u);
      EXPECT_EQ(stored().extraFare, 25000);
      EXPECT_EQ(stored().fare, 175000);
      EXPECT_EQ(trimmed(stored().cargo), "세탁기");
    }
  }
}

// This desk has an order open on F3 (its change form); the other desk cancels it or, after its arrival,
// closes it off the board (F11); this desk saves its change. Before anything is written the operator is told
// the order's number and how it left: a cancelled order is saved as a new order only on yes; a closed order
// is never stored again (its run stays in the history once, arrived).
TEST_F(OrderSaveTest, AChangeSavedAfterAnotherDeskTookTheOrderOff) {
  struct Case {
    const char* what;
    bool cancel;  // else closed after its arrival
    bool answerYes;
    OrderSaveResult::Outcome outcome;
    std::size_t liveBoardRows;
    std::size_t runs;  // history rows after this desk's save
  };
  const Case cases[] = {
      {"cancelled, not saved", true, false, OrderSaveResult::Outcome::Stopped, 0, 0},
      {"cancelled, saved as new", true, true, OrderSaveResult::Outcome::Saved, 1, 1},
      {"closed, yes or no: never stored twice", false, true, OrderSaveResult::Outcome::Stopped, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Desk fresh;
    const std::string no = fresh.save(newCustomer(), order("1"), settings).orderNo;
    Workstation thisDesk(fresh.dir.path()), otherDesk(fresh.dir.path());
    LoadedOrderForm form = thisDesk.open(no, settings);
    ASSERT_FALSE(form.mode.NewOrder);

    xb::Table& kwd = otherDesk.kwd;
    ASSERT_TRUE(SeekExact(kwd, "KWD00", "KWD00", no));
    if (c.cancel) {
      CancelOrder(kwd, otherDesk.kwm, otherDesk.kwh, otherDesk.kwn, BoardDayWindow(settings, clock_::now()));
    } else {
      kwd.edit();
      kwd.setString("KWD07", "12:00");
      kwd.post();
      kwd.commit();
      otherDesk.kwh.setIndexOrder("KWH00");
      ASSERT_TRUE(otherDesk.kwh.seek(no));
      otherDesk.kwh.edit();
      otherDesk.kwh.setString("KWH07", "12:00");
      otherDesk.kwh.post();
      otherDesk.kwh.commit();
      ASSERT_TRUE(SeekExact(kwd, "KWD00", "KWD00", no));
      kwd.edit();
      kwd.setString("KWD01", "*자료마감*");
      kwd.post();
      kwd.remove();
      kwd.commit();
    }

    MessageBoxRecorder boxes;
    boxes.answerYes = c.answerYes;
    form.values.cargo = "세탁기";
    // The operator saves the form a while after opening it.
    clock->set(clock_::fromCivil(2025, 3, 14, 11, 5, 9));
    const OrderSaveResult r = thisDesk.save(form, settings);
    EXPECT_EQ(r.outcome, c.outcome);
    ASSERT_EQ(boxes.shown.size(), r.outcome == OrderSaveResult::Outcome::Saved ? 2u : 1u);
    EXPECT_NE(boxes.shown[0].find("오더(" + no + ")"), std::string::npos) << boxes.shown[0];
    EXPECT_EQ(boxes.shown[0], c.cancel ? LeftBoardText(no, LeftBoard::Cancelled) + kAskSaveAsNewOrder
                                       : LeftBoardText(no, LeftBoard::Closed) + kClosedOrderNotSaved);

    Workstation reader(fresh.dir.path());
    EXPECT_EQ(reader.kwd.count(), c.liveBoardRows);
    reader.kwh.setIndexOrder("KWH00");
    EXPECT_EQ(reader.kwh.count(), c.runs);
    if (!c.cancel) {
      ASSERT_TRUE(reader.kwh.seek(no));
      EXPECT_EQ(reader.kwh.getString("KWH07"), "12:00");
      EXPECT_EQ(trimmed(reader.kwh.getString("KWH13")), "냉장고") << "the closed run was written again";
    }
    if (r.outcome == OrderSaveResult::Outcome::Saved) {
      EXPECT_TRUE(r.newOrder);
      EXPECT_EQ(boxes.shown[1], SavedAsNewOrderText(r.orderNo));
      EXPECT_NE(boxes.shown[1].find("새 오더(" + r.orderNo + ")"), std::string::npos) << boxes.shown[1];
      reader.kwd.first();
      EXPECT_EQ(trimmed(reader.kwd.getString("KWD13")), "세탁기");
      EXPECT_EQ(trimmed(reader.kwd.getString("KWD00")), r.orderNo);
      // Received when it was saved, not when the cancelled order was: its run carries the same, so that the
      // run is found by its reception.
      EXPECT_EQ(reader.kwd.getString("KWD16"), "2025.03.14");
      EXPECT_EQ(reader.kwd.getString("KWD15"), "11:05:09");
      ASSERT_TRUE(reader.kwh.seek(r.orderNo));
      EXPECT_EQ(reader.kwh.getString("KWH16"), "2025.03.14");
      EXPECT_EQ(reader.kwh.getString("KWH15"), "11:05:09");
    }
  }
}

TEST_F(OrderSaveTest, NumberingLockHeldElsewhereStopsOnlyNumbering) {
  const OrderSaveResult first = save(newCustomer(), order("1"));
  NumberingLock held(desk.kwh.path(), std::chrono::milliseconds(0));
  OrderTables t{desk.dir.path(), desk.kwm, desk.kwd, desk.kwa, desk.kwh};
  EXPECT_THROW(SaveOrder(t, newCustomer(), order("2"), settings, std::chrono::milliseconds(50)), OrderSaveError);
  EXPECT_EQ(desk.kwm.count(), 1u);
  EXPECT_EQ(desk.kwd.count(), 1u);
  EXPECT_EQ(desk.kwh.count(), 1u);

  OrderFormMode change = knownCustomer("1");
  change.NewOrder = false;
  change.OrderNo = first.orderNo;
  change.boardRecord = first.boardRecord;
  OrderFormValues v = order("1");
  v.fare = "5000";
  ASSERT_EQ(SaveOrder(t, asLoaded(change, desk.kwm), v, settings, std::chrono::milliseconds(50)).outcome,
            OrderSaveResult::Outcome::Saved);
  desk.kwh.first();
  EXPECT_EQ(desk.kwh.getInt("KWH11"), 5000);

  xb::Table other;
  OpenHBRunHistoryTable(desk.dir.path(), other, false);
  other.setLockWait(std::chrono::milliseconds(50));
  other.append();
  other.setString("KWH00", "250313-0001");
  other.post();
  other.commit();
  desk.kwh.refresh();
  EXPECT_EQ(desk.historyNumbers(), std::vector<std::string>({"250313-0001", "250314-0001"}));
}

// Two workstations taking 200 orders each at the same moment: every order gets its own number, and each
// board row and its history row carry the same one. Every twentieth order registers a new customer under
// the number its form proposed, which the other workstation may be proposing too; each new customer still
// gets a number of its own.
TEST_F(OrderSaveTest, TwoProcessesNumberingAtOnceNeverShareANumber) {
  desk.addCustomer("1");
  constexpr int kOrders = 200;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      char c;
      if (read(go[0], &c, 1) != 1) _exit(3);
      int failures = 0;
      try {
        xb::Table kwm, kwd, kwa, kwh;
        OpenHBCustomerTable(desk.dir.path(), kwm, false);
        OpenHBOrderBoardTable(desk.dir.path(), kwd, false);
        OpenHBRouteFareTable(desk.dir.path(), kwa, false);
        OpenHBRunHistoryTable(desk.dir.path(), kwh, false);
        OrderTables t{desk.dir.path(), kwm, kwd, kwa, kwh};
        for (int i = 0; i < kOrders; ++i) {
          const bool registers = i % 20 == 0;
          const OrderFormMode mode = registers ? newCustomer() : knownCustomer("1");
          // The number a form proposes when it opens, which the other workstation may take meanwhile.
          kwm.refresh();
          const OrderFormValues v = order(registers ? NextCustomerNumber(kwm) : "1");
          if (SaveOrder(t, asLoaded(mode, kwm), v, settings).outcome != OrderSaveResult::Outcome::Saved)
            ++failures;
        }
      } catch (...) {
        _exit(2);
      }
      _exit(failures == 0 ? 0 : 1);
    }
  }
  close(go[0]);
  ASSERT_EQ(write(go[1], "gg", 2), 2);
  close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  desk.kwh.refresh();
  desk.kwd.refresh();
  std::vector<std::string> numbers = desk.historyNumbers();
  ASSERT_EQ(numbers.size(), 2u * kOrders);
  std::set<std::string> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), 2u * kOrders);
  EXPECT_EQ(numbers.front(), "250314-0001");
  EXPECT_EQ(numbers.back(), "250314-0400");
  std::set<std::string> onBoard;
  desk.kwd.setIndexOrder("KWD00");
  desk.kwd.first();
  for (std::uint32_t i = 0, n = desk.kwd.count(); i < n; ++i, desk.kwd.next())
    onBoard.insert(trimmed(desk.kwd.getString("KWD00")));
  EXPECT_EQ(onBoard, distinct);

  std::set<std::string> customers;
  desk.kwm.refresh();
  desk.kwm.setIndexOrder("QMM05");
  desk.kwm.first();
  for (std::uint32_t i = 0, n = desk.kwm.count(); i < n; ++i, desk.kwm.next())
    customers.insert(desk.kwm.getString("QMM05"));
  EXPECT_EQ(desk.kwm.count(), 1u + 2 * kOrders / 20);
  EXPECT_EQ(customers.size(), 1u + 2 * kOrders / 20);
}

}  // namespace

// The disk fills at some step of the save (a page more room each round, so every step gets its turn):
// the save says what it stored, and saving again from the form once space returns leaves the order on the
// board once, with one run-history row, and the customer registered once.
TEST(OrderSaveFullDisk, SavingAgainAfterSpaceReturnsStoresTheOrderOnce) {
  SmallDisk disk(12u << 20);
  if (!disk.mounted()) SKIP_FOR_ENVIRONMENT(disk.why());
  FixedClock clock(clock_::fromCivil(2025, 3, 14, 10, 30, 0));
  MessageBoxRecorder boxes;
  TKWSet settings;
  const fs::path folder = disk.path() / "data";
  fs::create_directories(folder);
  dispatch::registerTables();
  MakeDataFolder(folder);
  xb::Table kwm, kwd, kwa, kwh;
  OpenHBCustomerTable(folder, kwm, true);
  OpenHBOrderBoardTable(folder, kwd, true);
  OpenHBRouteFareTable(folder, kwa, false);
  OpenHBRunHistoryTable(folder, kwh, false);
  ASSERT_EQ(kwd.commitLevel(), xb::CommitLevel::Full);
  OrderTables tables{folder, kwm, kwd, kwa, kwh};

  auto rowsHolding = [](xb::Table& t, const char* field, const std::string& value) {
    int n = 0;
    t.refresh();
    t.setIndexOrder(0);
    for (t.first(); !t.eof(); t.next())
      if (trimmed(t.getString(field)) == trimmed(value)) ++n;
    return n;
  };
  // Each round leaves a few pages free and saves until the disk fills at whatever step it fills at.
  int orders = 0;
  std::set<std::string> failedAt;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    disk.leaveFree(std::uint64_t(round % 4) * 4096);
    for (int tries = 0;; ++tries) {
      ASSERT_LT(tries, 500) << "the disk never filled";
      ++orders;
      OrderFormMode mode = newCustomer();
      OrderFormValues v = order(std::to_string(orders));
      // A memo file takes a page of its own: with one on every order the disk would fill there every time.
      v.memo = orders % 5 == 0 ? "메모" : "";
      try {
        ASSERT_EQ(SaveOrder(tables, mode, v, settings).outcome, OrderSaveResult::Outcome::Saved);
        continue;
      } catch (const OrderSaveError& e) {
        const std::string what = e.what();
        for (const char* step : {"KWM.DBF", "MEMO", "KWD.DBF", "운행내역에는 저장되지"})
          if (what.find(step) != std::string::npos) failedAt.insert(step);
        AdoptStoredRows(mode, e.stored);
        // What the save says it stored is there, once.
        if (!e.stored.customerNo.empty()) {
          EXPECT_EQ(rowsHolding(kwm, "QMM05", e.stored.customerNo), 1);
        }
        if (!e.stored.orderNo.empty()) {
          EXPECT_EQ(rowsHolding(kwd, "KWD00", e.stored.orderNo), 1);
        }
      }
      disk.release();
      OrderSaveResult again = SaveOrder(tables, mode, v, settings);
      ASSERT_EQ(again.outcome, OrderSaveResult::Outcome::Saved);
      EXPECT_EQ(rowsHolding(kwm, "QMM05", again.customerNo), 1);
      EXPECT_EQ(rowsHolding(kwd, "KWD00", again.orderNo), 1);
      EXPECT_EQ(rowsHolding(kwh, "KWH00", again.orderNo), 1);
      break;
    }
  }
  EXPECT_EQ(kwd.recordCount(), std::uint32_t(orders));
  EXPECT_EQ(kwh.recordCount(), std::uint32_t(orders));
  // The disk filled at the customer, the memo, the board and the history steps in turn.
  EXPECT_EQ(failedAt.size(), 4u);
}
