// The fares of one order changed on two desks at once: whatever each desk typed and answered, the stored order
// keeps its fare total worked out from its base and extra fares, on the board and in the run history.
#include <gtest/gtest.h>

#include <string>

#include "base/openers.h"
#include "base/text.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderFormRules.h"
#include "dispatch/OrderSave.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace dispatch;

namespace {

// One workstation's order form on the shared folder, with its own data sets.
struct FareDesk {
  explicit FareDesk(const std::filesystem::path& folder) : folder(folder) {
    OpenHBCustomerTable(folder, kwm, true);
    OpenHBOrderBoardTable(folder, kwd, true);
    OpenHBRouteFareTable(folder, kwa, false);
    OpenHBRunHistoryTable(folder, kwh, false);
  }
  LoadedOrderForm open(const std::string& orderNo) {
    OrderTables t{folder, kwm, kwd, kwa, kwh};
    OrderFormInputs in;
    in.NewOrder = false;
    in.CustomerNo = "1";
    in.OrderNo = orderNo;
    return LoadOrderForm(t, in, TKWSet{});
  }
  OrderSaveResult save(const LoadedOrderForm& form) {
    OrderTables t{folder, kwm, kwd, kwa, kwh};
    return SaveOrder(t, form.mode, form.values, TKWSet{});
  }
  std::filesystem::path folder;
  xb::Table kwm, kwd, kwa, kwh;
};

// What a desk types into the order: a base or extra fare (the total follows as the form works it out on leaving
// the box), or only the cargo.
struct FareTyping {
  const char* baseFare = nullptr;
  const char* extraFare = nullptr;
  const char* cargo = nullptr;
};
void Type(LoadedOrderForm& form, const FareTyping& t) {
  if (t.baseFare) form.values.baseFare = t.baseFare;
  if (t.extraFare) form.values.extraFare = t.extraFare;
  if (t.baseFare || t.extraFare) form.values.fare = std::to_string(FareTotal(form.values.baseFare, form.values.extraFare));
  if (t.cargo) form.values.cargo = t.cargo;
}

class OrderFaresTwoDesks : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
  }
  // A new order of 150,000 + 20,000 = 170,000 won, carrying 냉장고.
  std::string takeOrder() {
    FareDesk desk(dir.path());
    OrderFormValues v;
    v.name = "김철수";
    v.mobile = "010-9876-5432";
    v.departDate = "2024.05.15";
    v.departTime = "14:00";
    v.origin = "서울";
    v.destination = "부산";
    v.baseFare = "150000";
    v.extraFare = "20000";
    v.fare = "170000";
    v.cargo = "냉장고";
    v.receivedDate = "2024.05.15";
    v.receivedTime = "09:41:07";
    OrderFormMode m;
    m.NewOrder = true;
    m.NewCustomer = true;
    OrderTables t{dir.path(), desk.kwm, desk.kwd, desk.kwa, desk.kwh};
    return SaveOrder(t, m, v, TKWSet{}).orderNo;
  }
};

// Both desks open the order; the earlier saves what it typed; the later saves what it typed and, asked about
// the earlier's change, answers. After "아니오" the later form takes the earlier's change in and is saved again.
TEST_F(OrderFaresTwoDesks, TheStoredTotalIsAlwaysBasePlusExtra) {
  struct Case {
    const char* what;
    FareTyping earlier, later;
    bool asked, answerYes;
    std::int64_t base, extra;
    const char* cargo;
  };
  const Case cases[] = {
      {"fares on the earlier desk only, kept", {nullptr, "25000"}, {nullptr, nullptr, "세탁기"}, true, false, 150000,
       25000, "세탁기"},
      {"fares on the later desk only", {nullptr, nullptr, "세탁기"}, {"160000"}, true, false, 160000, 20000, "세탁기"},
      {"base here, extra there, overwritten", {nullptr, "25000"}, {"160000"}, true, true, 160000, 20000, "냉장고"},
      {"base here, extra there, kept: the total of both", {nullptr, "25000"}, {"160000"}, true, false, 160000, 25000,
       "냉장고"},
      {"both fares there, base here, kept", {"140000", "30000"}, {"160000"}, true, false, 140000, 30000, "냉장고"},
      {"the same base on both desks", {"160000"}, {"160000", nullptr, "세탁기"}, true, false, 160000, 20000, "세탁기"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    answerYes = c.answerYes;
    const std::string no = takeOrder();
    FareDesk earlierDesk(dir.path()), laterDesk(dir.path());
    LoadedOrderForm earlier = earlierDesk.open(no), later = laterDesk.open(no);
    Type(earlier, c.earlier);
    ASSERT_EQ(earlierDesk.save(earlier).outcome, OrderSaveResult::Outcome::Saved);

    Type(later, c.later);
    OrderSaveResult r = laterDesk.save(later);
    EXPECT_EQ(messages.size(), c.asked ? 1u : 0u);
    if (r.keptElsewhere) {
      later.values = TakeInChangesElsewhere(later.values, *r.keptElsewhere, r.changesElsewhere);
      AdoptStoredRows(later.mode, r);
      r = laterDesk.save(later);
    }
    ASSERT_EQ(r.outcome, OrderSaveResult::Outcome::Saved);

    FareDesk reader(dir.path());
    ASSERT_TRUE(SeekExact(reader.kwd, "KWD00", "KWD00", no));
    const std::int64_t base = reader.kwd.getInt("KWD36"), extra = reader.kwd.getInt("KWD37"), fare = reader.kwd.getInt("KWD11");
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(extra, c.extra);
    EXPECT_EQ(fare, base + extra) << "the stored total is not its base plus extra fare";
    EXPECT_EQ(TrimBlanks(reader.kwd.getString("KWD13")), c.cargo);
    ASSERT_TRUE(SeekExact(reader.kwh, "KWH00", "KWH00", no));
    EXPECT_EQ(reader.kwh.getInt("KWH11"), fare) << "the run's fare differs from the board's";
  }
}

// A total one desk typed by hand (a discount) is that desk's own: taken in whole when the other desk touched no
// fare.
TEST_F(OrderFaresTwoDesks, ATotalTypedOnOneDeskIsTakenInWhole) {
  const std::string no = takeOrder();
  FareDesk earlierDesk(dir.path()), laterDesk(dir.path());
  LoadedOrderForm earlier = earlierDesk.open(no), later = laterDesk.open(no);
  earlier.values.fare = "165000";
  ASSERT_EQ(earlierDesk.save(earlier).outcome, OrderSaveResult::Outcome::Saved);
  later.values.cargo = "세탁기";
  const OrderSaveResult r = laterDesk.save(later);
  ASSERT_TRUE(r.keptElsewhere);
  const OrderFormValues merged = TakeInChangesElsewhere(later.values, *r.keptElsewhere, r.changesElsewhere);
  EXPECT_EQ(merged.fare, "165000");
  EXPECT_EQ(merged.baseFare, later.values.baseFare);
  EXPECT_EQ(merged.cargo, "세탁기");
}

}  // namespace
