// A partner's transactions on a real data folder: the entry rules of the amounts, the running balance
// through saves, moves and deletions (always equal to a walk of the rows in date order), 64-bit amounts,
// the receivables and period lists without a row cap, and the statement's title, filter and print.
#include "partners/Transactions.h"
#include "partners/TransactionPrint.h"

#include <gtest/gtest.h>

#include <sstream>

#include <functional>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/rowsave.h"
#include "base/textwidth.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerCard.h"
#include "print/TxDBReport.h"
#include "print/previewfile.h"
#include "print/printsetup.h"
#include "print/printtemplates.h"
#include "support/DataFolderFixture.h"
#include "support/PreviewLines.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

using namespace partners;
using R = TransactionRecord;

namespace {

// Follows one entry through the rules in the order they depend on each other. VAT is a tenth of
// the unit price, cut to 1,234. The trade amount is 3 × (12,345 + 1,234) = 40,737. A ticked
// deposit box copies that into the deposit, which leaves 0 receivable.
TEST(TransactionEntryRules, AmountsFollowTheTickedBoxes) {
  TransactionAmounts a;
  a.unitPrice = 12'345;
  ApplyVatRule(a, true);
  EXPECT_EQ(a.vat, 1'234);
  a.quantity = 3;
  ComputeTradeAmount(a, false);
  EXPECT_EQ(a.trade, 40'737);
  EXPECT_EQ(a.deposit, 0);
  ComputeTradeAmount(a, true);
  EXPECT_EQ(a.deposit, 40'737);
  ApplyReceivableRule(a);
  EXPECT_EQ(a.receivable, 0);

  TransactionAmounts unticked;
  unticked.unitPrice = 12'345;
  unticked.vat = 7;
  ApplyVatRule(unticked, false);
  // With the VAT box clear the rule keeps its hands off, so a VAT typed by the user is not
  // replaced.
  EXPECT_EQ(unticked.vat, 7);
  // A credit note's VAT is truncated toward zero as well.
  EXPECT_EQ(VatOfUnitPrice(-12'345), -1'234);

  TransactionAmounts payment;
  payment.deposit = 20'000;
  payment.receivable = 5;
  ApplyReceivableRule(payment);
  // A payment without a trade has no receivable at all, which is different from 0: the old 5 is
  // removed and the box is left empty.
  EXPECT_FALSE(payment.receivable.has_value());
  TransactionAmounts partial;
  partial.trade = 100'000;
  partial.deposit = 30'000;
  ApplyReceivableRule(partial);
  EXPECT_EQ(partial.receivable, 70'000);
}

// The date on screen is kept only if the user asked for it and it really holds a date. An empty
// edit mask, with just its dots, counts as blank and falls back to today's date.
TEST(TransactionEntryRules, NewRowDateKeepsTheShownDateOnlyWhenAsked) {
  struct Case {
    bool keep;
    const char* shown;
    const char* expected;
  } cases[] = {{true, "2024.05.03", "2024.05.03"},
               {true, "    .  .  ", "2024.05.15"},
               {true, "", "2024.05.15"},
               {false, "2024.05.03", "2024.05.15"}};
  for (const auto& c : cases) EXPECT_EQ(NewTransactionDate(c.keep, c.shown, "2024.05.15"), c.expected) << c.shown;
}

// The fixture keeps one handle, rows, limited to the current owner, and the tests save through it.
// They then compare two views of the result: stored() reads the balances that the saves wrote, and
// walked() works them out anew from the amounts. Tests may assign owner to switch partners,
// because row() reads it at each call.
class Transactions : public DataFolderFixture {
protected:
  // The tables have to be registered before the first one is opened, and once for the whole suite
  // is enough.
  static void SetUpTestSuite() { dispatch::registerTables(); }
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenTransactionTable(dir.path(), rows, false);
    OpenPartnerTable(dir.path(), partnerRows, false);
    ShowOwnerTransactions(rows, owner);
  }

  // The receivable is passed in and not worked out, so the caller must keep it in step with the
  // trade and the deposit.
  TransactionRecord row(const std::string& date, std::int64_t trade, std::int64_t deposit, std::int64_t receivable,
                        const std::string& content = "운송료") {
    TransactionRecord r;
    r.owner = owner;
    r.kind = kPartnerKind;
    r.date = date;
    r.content = content;
    r.trade = trade;
    r.deposit = deposit;
    r.receivable = receivable;
    return r;
  }
  std::uint32_t add(const TransactionRecord& r) { return SaveTransaction(rows, r, true, 0); }

  // The balances as stored, in date order, and what a walk of the rows in that order gives.
  std::vector<std::int64_t> stored(const std::string& key) {
    std::vector<std::int64_t> out;
    // A handle of its own reads what is in the table, untouched by any filter, range or cursor
    // position that a test has left on rows.
    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    t.setIndexOrder(R::kOwnerTag);
    t.setRange(key, key);
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getInt(R::kBalance));
    return out;
  }
  std::vector<std::int64_t> walked(const std::string& key) {
    std::vector<std::int64_t> out;
    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    t.setIndexOrder(R::kOwnerTag);
    t.setRange(key, key);
    std::int64_t b = 0;
    for (t.first(); !t.eof(); t.next()) {
      // A deposit is subtracted only on a row without a trade, because on a trade the receivable
      // is already reduced by it. A trade of 100,000 with 30,000 paid adds 70,000; a pure payment
      // of 20,000 takes 20,000 off.
      b += t.getInt(R::kReceivable) - (t.getInt(R::kTrade) == 0 ? t.getInt(R::kDeposit) : 0);
      out.push_back(b);
    }
    return out;
  }
  void addPartner(const std::string& number, const std::string& name) {
    partnerRows.append();
    partnerRows.setString(qmc::number, AlignPartnerNumber(number));
    partnerRows.setString(qmc::name, name);
    partnerRows.setString(qmc::representative, "대표");
    partnerRows.post();
  }
  void addFor(const std::string& number, const std::string& date, std::int64_t receivable, std::int64_t deposit = 0,
              const std::string& kind = kPartnerKind) {
    // A receivable of 0 makes the row a pure payment with no trade amount. Otherwise the trade is
    // the receivable plus the deposit, so the three amounts agree.
    TransactionRecord r = row(date, receivable == 0 ? 0 : receivable + deposit, deposit, receivable);
    r.owner = TransactionOwnerKey(AlignPartnerNumber(number), kind);
    r.kind = kind;
    SaveTransaction(rows, r, true, 0);
  }

  std::string owner = TransactionOwnerKey("       101", kPartnerKind);
  xb::Table rows, partnerRows;
};

// An amount stored blank (a row another program wrote) shows as 0 in its box: saved untouched it is no change
// of this desk's, so another desk's amount there stays without a question.
TEST_F(Transactions, AnAmountStoredBlankIsNoChangeOfTheDeskThatShowedItAsZero) {
  const std::uint32_t rec = add(row("2024.05.02", 50'000, 0, 50'000));
  rows.go(rec);
  rows.edit();
  // The blanks are written raw, because setting the fields as numbers would store a 0 and the case
  // would be lost.
  for (const char* f : {R::kUnitPrice, R::kQuantity})
    rows.setRaw(rows.fieldIndex(f), std::string(rows.field(f).width, ' '));
  rows.post();
  rows.commit();
  xb::Table b;
  OpenTransactionTable(dir.path(), b, false);
  ASSERT_TRUE(b.go(rec));
  ASSERT_TRUE(rows.go(rec));
  // Both snapshots hold the blanks as stored, while the records read from the rows hold 0. A save
  // that compared these as text would take the 0 for a change made by this desk.
  const RowAsRead readA = RowAsRead::of(rows), readB = RowAsRead::of(b);
  TransactionRecord onB = R::read(b);
  onB.unitPrice = 5'000;
  SaveTransaction(b, onB, false, rec, &readB);
  TransactionRecord onA = R::read(rows);
  onA.remark = "A비고";
  SaveTransaction(rows, onA, false, rec, &readA);
  EXPECT_TRUE(messages.empty()) << messages[0];
  rows.refresh();
  ASSERT_TRUE(rows.go(rec));
  EXPECT_EQ(rows.getInt(R::kUnitPrice), 5'000);
  EXPECT_EQ(TrimBlanks(rows.getString(R::kRemark)), "A비고");
  // Neither desk typed a quantity, so the saves must not turn the blank into a written 0 either.
  EXPECT_EQ(TrimBlanks(rows.getString(R::kQuantity)), "") << "a blank left blank";
}

// The trade amount, the deposit (with the deposit box ticked) and the receivable are worked out from the merged
// unit price, VAT and quantity, whichever desk changed which: never merged box by box, never asked about. A
// clash of an input is asked naming it, the deposit too where the saving desk types it itself.
TEST_F(Transactions, TwoDesksKeepTheAmountsWorkedOutFromTheMergedInputs) {
  // Describes what one desk does to the boxes. The two box flags stand for the ticks on its
  // window; depositBox also goes to the save, which must know whether the deposit is worked out or
  // typed.
  struct Desk {
    std::function<void(TransactionAmounts&)> change;
    bool vatBox = true, depositBox = true;
    bool amounts = true;  // false: the amount boxes are left alone (another box is changed)
  };
  // As the window leaves the boxes: the VAT rule, the trade amount, then Enter in the deposit.
  auto enter = [](TransactionRecord& r, const Desk& d) {
    if (!d.amounts) {
      r.remark = "비고 바꿈";
      return;
    }
    TransactionAmounts a{r.unitPrice, r.vat, r.quantity, r.trade, r.deposit, r.receivable};
    const std::int64_t price = a.unitPrice;
    d.change(a);
    // VAT is renewed only when the price changed, as in the window. The order of the three rules
    // matters: the trade amount needs the VAT, and the receivable needs the deposit that the trade
    // rule may have filled.
    if (a.unitPrice != price) ApplyVatRule(a, d.vatBox);
    ComputeTradeAmount(a, d.depositBox);
    ApplyReceivableRule(a);
    r.unitPrice = a.unitPrice;
    r.vat = a.vat;
    r.quantity = a.quantity;
    r.trade = a.trade;
    r.deposit = a.deposit;
    // A receivable left empty is stored as 0.
    r.receivable = a.receivable.value_or(0);
  };
  const auto price200 = [](TransactionAmounts& a) { a.unitPrice = 200'000; };
  // The desk called other has no change function. That is fine because enter() returns before
  // calling it when the amounts are left alone.
  const Desk bPrice{price200}, bQuantity8{[](TransactionAmounts& a) { a.quantity = 8; }}, other{{}, true, true, false};
  const Desk aQuantity7{[](TransactionAmounts& a) { a.quantity = 7; }};
  struct Case {
    const char* what;
    Desk b, a;
    bool yes;
    std::int64_t price, vat, quantity;
    const char* asked;  // the input named, "" when nothing is asked
    // A negative value means that no deposit was typed, and the check below then expects the
    // deposit to equal the trade amount.
    std::int64_t typedDeposit = -1;  // A's deposit typed with its deposit box clear
  } cases[] = {
      {"B price, A quantity", bPrice, aQuantity7, true, 200'000, 20'000, 7, ""},
      {"B price, A another box", bPrice, other, true, 200'000, 20'000, 6, ""},
      {"B another box, A quantity", other, aQuantity7, true, 185'000, 18'500, 7, ""},
      {"both quantity, yes", bQuantity8, aQuantity7, true, 185'000, 18'500, 7, "수    량 : 8 → 7"},
      {"both quantity, no", bQuantity8, aQuantity7, false, 185'000, 18'500, 8, "수    량 : 8 → 7"},
      {"B price, A quantity and a deposit of its own", bPrice,
       Desk{[](TransactionAmounts& a) {
              // Desk B's save brings the deposit to 6 × 220,000 = 1,320,000, and this desk types
              // 500,000, so the deposit is a real clash and is asked about. The merged trade is 7
              // × 220,000 = 1,540,000, which leaves 1,040,000 receivable.
              a.quantity = 7;
              a.deposit = 500'000;
            },
            true, false},
       true, 200'000, 20'000, 7, "입금금액 : 1,320,000 → 500,000", 500'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting row is consistent in itself: 6 × (185,000 + 18,500) = 1,221,000, paid in full.
    TransactionRecord first = row("2024.05.02", 1'221'000, 1'221'000, 0);
    first.unitPrice = 185'000;
    first.vat = 18'500;
    first.quantity = 6;
    const std::uint32_t rec = add(first);
    messages.clear();
    // This is the answer given to the question about a clash: yes takes the saving desk's quantity
    // 7, no keeps the 8 that is already stored.
    answerYes = c.yes;
    xb::Table a, b;
    OpenTransactionTable(dir.path(), a, false);
    OpenTransactionTable(dir.path(), b, false);
    ASSERT_TRUE(a.go(rec));
    ASSERT_TRUE(b.go(rec));
    const RowAsRead readA = RowAsRead::of(a), readB = RowAsRead::of(b);
    // Both records are read before either save, so desk A works from the old price even after desk
    // B has stored a new one.
    TransactionRecord onB = R::read(b), onA = R::read(a);
    enter(onB, c.b);
    SaveTransaction(b, onB, false, rec, &readB, c.b.depositBox);
    enter(onA, c.a);
    SaveTransaction(a, onA, false, rec, &readA, c.a.depositBox);

    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    ASSERT_TRUE(t.go(rec));
    const TransactionRecord stored = R::read(t);
    EXPECT_EQ(stored.unitPrice, c.price);
    EXPECT_EQ(stored.vat, c.vat);
    EXPECT_EQ(stored.quantity, c.quantity);
    // With B's price and A's quantity the trade must be 7 × 220,000 = 1,540,000. Neither screen
    // ever showed that: B had 6 × 220,000 = 1,320,000 and A had 7 × 203,500 = 1,424,500.
    EXPECT_EQ(stored.trade, c.quantity * (c.price + c.vat));
    EXPECT_EQ(stored.deposit, c.typedDeposit >= 0 ? c.typedDeposit : stored.trade);
    EXPECT_EQ(stored.receivable, stored.trade - stored.deposit);
    EXPECT_EQ(stored.balance, walked(owner).back()) << "the balance walk follows the merged row";
    ASSERT_EQ(messages.size(), *c.asked ? 1u : 0u);
    if (*c.asked) {
      EXPECT_NE(messages[0].find(c.asked), std::string::npos) << messages[0];
      // A question may name only something a user typed, so the trade amount and the receivable
      // must not appear in it.
      EXPECT_EQ(messages[0].find("거래금액"), std::string::npos) << messages[0];
      EXPECT_EQ(messages[0].find("미수금액"), std::string::npos) << messages[0];
    }
    t.close();
    // The row is deleted through the shared handle so that the next case starts with a partner
    // without rows; otherwise its balance would carry on from this one.
    rows.go(rec);
    DeleteTransaction(rows, owner);
  }
}

TEST_F(Transactions, OwnerKeyIsTheStoredNumberAndTheKind) {
  // The number is right-aligned to ten characters and the kind adds one more, which makes eleven.
  EXPECT_EQ(TransactionOwnerKey("101", "C"), "       101C");
  EXPECT_EQ(owner.size(), 11u);
}

TEST_F(Transactions, BalanceFollowsEveryInsertMoveAndDeletion) {
  // Each step and the balances of the partner's rows in date order afterwards.
  const std::uint32_t first = add(row("2024.05.01", 100'000, 30'000, 70'000));
  EXPECT_EQ(stored(owner), (std::vector<std::int64_t>{70'000}));
  const std::uint32_t payment = add(row("2024.05.10", 0, 20'000, 0));
  EXPECT_EQ(stored(owner), (std::vector<std::int64_t>{70'000, 50'000}));
  // A row dated between the two others lifts every balance below it: 70,000 + 40,000 = 110,000,
  // and the payment then gives 90,000.
  add(row("2024.05.05", 40'000, 0, 40'000));
  EXPECT_EQ(stored(owner), (std::vector<std::int64_t>{70'000, 110'000, 90'000}));
  EXPECT_EQ(stored(owner), walked(owner));

  // Moving the first row to the end changes all three balances. The order is now 40,000, then the
  // payment down to 20,000, then 70,000 up to 90,000. The row keeps its record number, and the
  // cursor stays on it.
  TransactionRecord moved = row("2024.05.20", 100'000, 30'000, 70'000);
  EXPECT_EQ(SaveTransaction(rows, moved, false, first), first);
  EXPECT_EQ(rows.recNo(), first);
  EXPECT_EQ(stored(owner), (std::vector<std::int64_t>{40'000, 20'000, 90'000}));
  EXPECT_EQ(stored(owner), walked(owner));

  // The question and the deletion both act on the current row, so the cursor has to be on the
  // payment first.
  rows.go(payment);
  EXPECT_EQ(DeleteTransactionQuestion(rows), "2024.05.10 운송료\r\r 확실히 삭제하겠습니까 ?");
  ASSERT_TRUE(DeleteTransaction(rows, owner));
  EXPECT_EQ(stored(owner), (std::vector<std::int64_t>{40'000, 110'000}));
  EXPECT_EQ(stored(owner), walked(owner));
}

// Every row counts in date order, the first included: an advance payment before every trade, one entered
// later with an earlier date, and payments between trades. Each case saves its rows in the order given.
TEST_F(Transactions, BalanceIsTheRunningSumOfEveryRowInDateOrder) {
  struct Row {
    const char* date;
    std::int64_t trade, deposit, receivable;
  };
  const struct {
    const char* name;
    std::vector<Row> saved;  // in the order they are entered
    std::vector<std::int64_t> balances;  // in date order
  } cases[] = {
      {"a prepayment entered last with the earliest date",
       {{"2024.05.05", 40'000, 0, 40'000}, {"2024.05.20", 110'000, 30'000, 80'000}, {"2024.04.01", 0, 50'000, 0}},
       {-50'000, -10'000, 70'000}},
      {"a prepayment entered first",
       {{"2024.04.01", 0, 50'000, 0}, {"2024.05.05", 40'000, 0, 40'000}},
       {-50'000, -10'000}},
      {"payments between trades",
       {{"2024.05.01", 0, 50'000, 0}, {"2024.05.02", 100'000, 0, 100'000}, {"2024.05.03", 30'000, 0, 30'000},
        {"2024.05.04", 0, 10'000, 0}},
       {-50'000, 50'000, 80'000, 70'000}},
      {"a trade paid in full",
       {{"2024.05.01", 100'000, 100'000, 0}},
       {0}},
      {"a back-dated payment below a paid trade",
       {{"2024.05.10", 100'000, 30'000, 70'000}, {"2024.05.01", 0, 20'000, 0}},
       {-20'000, 50'000}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a partner number of its own, so the rows of the earlier cases do not enter
    // its balances.
    owner = TransactionOwnerKey(std::to_string(++n), kPartnerKind);
    for (const Row& r : c.saved) add(row(r.date, r.trade, r.deposit, r.receivable));
    EXPECT_EQ(stored(owner), c.balances);
    EXPECT_EQ(stored(owner), walked(owner));
  }

  // A change in the middle leaves the earlier rows and carries on below.
  owner = TransactionOwnerKey("50", kPartnerKind);
  add(row("2024.05.01", 0, 50'000, 0));
  add(row("2024.05.02", 100'000, 0, 100'000));
  const std::uint32_t middle = add(row("2024.05.03", 30'000, 0, 30'000));
  add(row("2024.05.04", 0, 10'000, 0));
  // The receivable of the third row falls from 30,000 to 20,000. The first two balances stay at
  // -50,000 and 50,000, and the ones below become 70,000 and 60,000.
  SaveTransaction(rows, row("2024.05.03", 30'000, 10'000, 20'000), false, middle);
  EXPECT_EQ(stored(owner), (std::vector<std::int64_t>{-50'000, 50'000, 70'000, 60'000}));

  // F7 over a partner without rows changes nothing.
  const std::string other = TransactionOwnerKey("999", kPartnerKind);
  RecalcBalance(rows, other);
  EXPECT_TRUE(stored(other).empty());
}

TEST_F(Transactions, RecalculationRepairsStaleBalancesAndLeavesTheCursor) {
  const std::uint32_t a = add(row("2024.05.01", 10, 0, 10));
  add(row("2024.05.02", 20, 0, 20));
  rows.go(a);
  rows.edit();
  // The balance is written past the save function, so nothing corrects it until the recalculation
  // runs.
  rows.setInt(R::kBalance, 999);
  rows.post();
  // The filter hides the first row from this handle. The recalculation still has to count it,
  // since the second balance is 10 + 20 = 30, and afterwards it must put back both the filter and
  // the cursor.
  rows.setFilter("QMLST02 = \"2024.05.02\"");
  rows.first();
  const std::uint32_t here = rows.recNo();
  RecalcBalance(rows, owner);
  EXPECT_EQ(stored(owner), (std::vector<std::int64_t>{10, 30}));
  EXPECT_EQ(rows.recNo(), here);
  EXPECT_EQ(rows.filter(), "QMLST02 = \"2024.05.02\"");
}

TEST_F(Transactions, BalancesBeyond32BitsStayWhole) {
  add(row("2024.05.01", 1'500'000'000, 0, 1'500'000'000));
  add(row("2024.05.02", 1'500'000'000, 0, 1'500'000'000));
  // The second balance is above 2,147,483,647, the largest signed 32-bit value, so a narrower sum
  // anywhere on the way would show here.
  EXPECT_EQ(stored(owner), (std::vector<std::int64_t>{1'500'000'000, 3'000'000'000}));
}

TEST_F(Transactions, SavedRowKeepsEveryFieldAndGetsTheEntryTime) {
  TransactionRecord r = row("2024.05.01", 40'737, 0, 40'737, "자재대금");
  r.remark = "비고 문구";
  r.unitPrice = 12'345;
  r.vat = 1'234;
  r.quantity = 3;
  r.memo = "첫 줄\r\n둘째 줄";
  const std::uint32_t at = add(r);
  rows.go(at);
  TransactionRecord back = TransactionRecord::read(rows);
  EXPECT_EQ(back.time, "99:99");
  EXPECT_EQ(back.balance, 40'737);
  // The save itself fills in the time and the balance. They are reset before the whole record is
  // compared with the one passed in, where both are still empty.
  back.time.clear();
  back.balance = 0;
  EXPECT_EQ(back, r);
}

TEST_F(Transactions, ReceivablesListEveryDebtorWithoutACap) {
  for (int i = 1; i <= 1'200; ++i) {
    addPartner(std::to_string(i), "업체" + std::to_string(i));
    addFor(std::to_string(i), "2024.05.01", 1'000 + i);
  }
  addPartner("2001", "정산완료");
  addFor("2001", "2024.05.01", 5'000);
  // This payment cancels the 5,000 of the day before. The partner ends at 0 and must be left out
  // of the list, although it has rows.
  addFor("2001", "2024.05.02", 0, 5'000);
  addPartner("2002", "선수금");
  addFor("2002", "2024.05.01", -7'000);
  addPartner("2003", "거래없음");

  xb::Table p, t;
  OpenPartnerTable(dir.path(), p, false);
  OpenTransactionTable(dir.path(), t, false);
  const auto list = FillReceivables(p, t);
  // The 1,200 debtors and the partner at -7,000 are listed, since a negative balance counts as
  // open too. The settled partner and the one without transactions are not.
  ASSERT_EQ(list.size(), 1'201u);
  EXPECT_EQ(list[0].size(), ReceivableColumns().size());
  EXPECT_EQ(list[0][0], "   1");
  EXPECT_EQ(list[0][1], "         1");
  EXPECT_EQ(list[0][2], "업체1");
  EXPECT_EQ(list[0][3], "2024.05.01");
  EXPECT_EQ(list[0][4], "         1,001");
  EXPECT_EQ(list[0][6], "대표");
  EXPECT_EQ(list.back()[2], "선수금");
  EXPECT_EQ(list.back()[4], "        -7,000");
  for (const auto& r : list) EXPECT_NE(r[2], "정산완료");
}

TEST_F(Transactions, PeriodListWalksTheDatesAndSkipsOtherKinds) {
  addPartner("1", "가나상사");
  addFor("1", "2024.04.30", 1);
  addFor("1", "2024.05.01", 2);
  addFor("1", "2024.05.31", 3);
  addFor("1", "2024.06.01", 4);
  addFor("1", "2024.05.10", 5, 0, "P");
  addFor("77", "2024.05.15", 6);  // a partner no longer in the register

  xb::Table p, t;
  OpenPartnerTable(dir.path(), p, false);
  OpenTransactionTable(dir.path(), t, false);
  const auto list = FillPeriodList(p, t, "2024.05.01", "2024.05.31");
  // Both end dates belong to the period, which leaves 05.01, 05.15 and 05.31. The rows come in
  // date order, so partner 77 stands in the middle although it was entered last.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].size(), PeriodColumns().size());
  EXPECT_EQ(list[0][1], "2024.05.01");
  EXPECT_EQ(list[0][9], "             2");
  EXPECT_EQ(list[0][12], "가나상사");
  EXPECT_EQ(list[1][1], "2024.05.15");
  // A partner missing from the register does not drop the row: the owner key is still shown and
  // the name stays empty.
  EXPECT_EQ(list[1][11], "        77C");
  EXPECT_EQ(list[1][12], "");
  EXPECT_EQ(list[2][1], "2024.05.31");
}

TEST_F(Transactions, StatementTitleAndFilterSelectTheScope) {
  StatementScope month{StatementScope::Month, "2024.05"};
  EXPECT_EQ(StatementTitle(" 가나상사  ", month), "거래내역서 ( 가나상사, 월별:2024.05 )");
  EXPECT_EQ(StatementTitle("가나상사", {StatementScope::Day, "2024.05.03"}), "거래내역서 ( 가나상사, 일별:2024.05.03 )");
  EXPECT_EQ(StatementTitle("가나상사", {StatementScope::Period, "2024.05.01", "2024.05.31"}),
            "거래내역서 ( 가나상사, 기간별:2024.05.01 ~ 2024.05.31 )");
  EXPECT_EQ(StatementTitle("가나상사", {StatementScope::All}), "거래내역서 ( 가나상사 )");

  add(row("2024.04.30", 1, 0, 1, "운송료"));
  add(row("2024.05.01", 2, 0, 2, "운송료"));
  add(row("2024.05.31", 3, 0, 3, "운송료 추가분 \"특송\""));
  TransactionRecord remarked = row("2024.05.15", 4, 0, 4, "보관료");
  remarked.remark = "창고 A동 보관";
  add(remarked);
  add(row("2024.06.01", 5, 0, 5, "운송료"));
  // The first partner's key is kept before owner moves on to another partner, whose row in May
  // must not turn up in any of the results.
  const std::string other = owner;
  owner = TransactionOwnerKey("102", kPartnerKind);
  add(row("2024.05.02", 6, 0, 6, "운송료"));

  auto dates = [&](const StatementScope& s) {
    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    t.setIndexOrder(R::kOwnerTag);
    t.setFilter(StatementFilter(other, s));
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getString(R::kDate));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(dates(month), (V{"2024.05.01", "2024.05.15", "2024.05.31"}));
  EXPECT_EQ(dates({StatementScope::Day, "2024.05.31"}), (V{"2024.05.31"}));
  EXPECT_EQ(dates({StatementScope::Period, "2024.05.01", "2024.05.15"}), (V{"2024.05.01", "2024.05.15"}));
  // A whole phrase matches only that content; a single blank means every content.
  EXPECT_EQ(dates({StatementScope::All, "", "", "운송료"}), (V{"2024.04.30", "2024.05.01", "2024.06.01"}));
  // Quotation marks inside the phrase must survive being put into the filter expression.
  EXPECT_EQ(dates({StatementScope::All, "", "", "운송료 추가분 \"특송\""}), (V{"2024.05.31"}));
  EXPECT_EQ(dates({StatementScope::All, "", "", " "}).size(), 5u);
  // The remark is searched for a part of its text, unlike the content, which has to match as a
  // whole.
  EXPECT_EQ(dates({StatementScope::Month, "2024.05", "", "", "A동"}), (V{"2024.05.15"}));
}

class StatementPrint : public Transactions {
protected:
  void SetUp() override {
    Transactions::SetUp();
    InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
    // The replaced dialog answers in place of a user: it counts its calls, notes the report's key
    // and picks the target and a fixed page geometry. It captures this fixture, so TearDown has to
    // put the previous one back before the object is gone.
    previous = SetPrintSetupDialog([this](TxPrtOn& p, const std::string& key) {
      ++dialogs;
      reportKey = key;
      p.Target = target;
      p.RangeChoice = "처음부터";
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
    });
  }
  void TearDown() override { SetPrintSetupDialog(previous); }
  void writeTemplate(const std::string& key, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    // The stream is a temporary that closes at the end of the statement, so the template is
    // completely written before a print reads it. It replaces an installed template of the same
    // name.
    std::ofstream(dir / "sys" / (key + ".TXT"), std::ios::binary) << text;
  }
  std::vector<std::string> print(const std::string& title, const std::string& filter = {}) {
    // Without a filter of its own a test prints all rows of the current owner. The filter is set
    // before the report gets the table, because the report prints the rows it finds there.
    rows.setFilter(filter.empty() ? StatementFilter(owner, {StatementScope::All}) : filter);
    rows.first();
    TQMPrtR0 report;
    report.Rows = &rows;
    report.DataFolder = dir.path();
    report.Execute(title);
    return PreviewLines();
  }

  PrintSetupDialog previous;
  std::string target = "SCR";
  std::string reportKey;
  int dialogs = 0;
};

TEST_F(StatementPrint, LinesFollowTheTemplateAndTotalsCloseTheLastPage) {
  writeTemplate("QMPRT#R0", {"H1 .TITLE", "H2", "H3", "                    ", "H5", "H6", "SEP", "ROW .LST02 .LST04         ",
                             "TOT .SUM04            .SUM07            ", "T10 .LINE", "F11", "F12"});
  // These two settings supply the closing line: the first holds the text that replaces the .LINE
  // marker, and the second switches it on.
  ini::writeString(paths::logFile("QMLST.INI"), "QMLST", "GLINE", "끝.");
  ini::writeString(paths::logFile("QMLST.INI"), "QMLST", "GLineOK", "Y");
  add(row("2024.05.01", 1'500'000'000, 0, 1'500'000'000));
  add(row("2024.05.02", 1'500'000'000, 0, 1'500'000'000));
  const auto lines = print("거래내역서 ( 가나상사 )");
  EXPECT_EQ(reportKey, "QMPRT#R0");
  std::vector<std::string> kinds;
  // Blank lines are skipped and the others are cut to three characters, which is enough to
  // recognise the template line each came from. SEP appears between the rows and not after the
  // last one.
  for (const auto& l : lines)
    if (l.find_first_not_of(' ') != std::string::npos) kinds.push_back(l.substr(0, 3));
  EXPECT_EQ(kinds, (std::vector<std::string>{"H1 ", "H2", "H3", "H5", "H6", "ROW", "SEP", "ROW", "TOT", "T10", "F11",
                                             "F12"}));
  const std::string total = lines[std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("TOT"); }) -
                                  lines.begin()];
  EXPECT_NE(total.find("3,000,000,000"), std::string::npos) << total;
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("T10 끝."); }));
}

// The statement of a partner who paid in advance: its totals and its last balance tell the same story.
TEST_F(StatementPrint, TotalsAgreeWithTheLastBalance) {
  writeTemplate("QMPRT#R0", {"H1", "H2", "H3", "                    ", "H5", "H6", "SEP", "ROW .LST02 .LST07         ",
                             "TOT .SUM04            .SUM06            .SUM07            ", "T10", "F11", "F12"});
  add(row("2024.05.05", 40'000, 0, 40'000));
  add(row("2024.05.20", 110'000, 30'000, 80'000));
  add(row("2024.04.01", 0, 50'000, 0, "선입금"));
  const auto lines = print("거래내역서");
  const auto total = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("TOT"); });
  ASSERT_NE(total, lines.end());
  // The marker TOT is cut off so that only the three totals remain. Trades add up to 40,000 +
  // 110,000 = 150,000 and deposits to 30,000 + 50,000 = 80,000, and the difference of 70,000 is
  // also the last running balance.
  std::istringstream words(total->substr(3));
  std::string trade, deposit, balance;
  words >> trade >> deposit >> balance;
  EXPECT_EQ(trade, "150,000");
  EXPECT_EQ(deposit, "80,000");
  EXPECT_EQ(balance, "70,000");
}

TEST_F(StatementPrint, SpreadsheetTakesTheCaptionedMarkers) {
  add(row("2024.05.01", 40'737, 0, 40'737, "자재대금"));
  // The target has to be set before printing, because the replaced dialog reads it when the report
  // opens it. The output is then rows of cells: one row of captions and one for each transaction.
  target = "EXC";
  print("거래내역서 ( 가나상사 )");
  preview::Reader reader;
  ASSERT_TRUE(reader.open(preview::OutputFilePath()));
  const auto sheet = reader.rows();
  ASSERT_EQ(sheet.size(), 2u);
  EXPECT_EQ(sheet[0], (std::vector<std::string>{"적요일자", "거래내용", "거래금액", "외상금액", "입금금액", "미수잔액",
                                                "비고4", "거래단가", "거래수량", "부 가 세"}));
  EXPECT_EQ(sheet[1][0], "2024.05.01");
}

TEST_F(StatementPrint, UnknownLayoutShowsTheMissingTemplateAndPrintsNothing) {
  ini::writeString(paths::logFile("QMLST.INI"), "QMLST", "FORM", "7");
  add(row("2024.05.01", 1, 0, 1));
  print("거래내역서");
  // The template is looked for before the dialog opens, so the user gets one message naming the
  // file and is not asked for print settings.
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(".TXT"), std::string::npos) << messages[0];
}

TEST_F(StatementPrint, ShippedLayoutsLeaveNoMarkerBehind) {
  add(row("2024.05.01", 40'737, 0, 40'737, "자재대금"));
  // Each form number selects another of the installed layouts. A marker still visible in the
  // preview would be one that the report does not know how to fill.
  for (int form = 0; form <= 4; ++form) {
    ini::writeString(paths::logFile("QMLST.INI"), "QMLST", "FORM", std::to_string(form));
    const auto lines = print("거래내역서 ( 가나상사 )");
    ASSERT_FALSE(lines.empty()) << form;
    for (const auto& l : lines) {
      EXPECT_EQ(l.find(".LST"), std::string::npos) << form << ": " << l;
      EXPECT_EQ(l.find(".SUM"), std::string::npos) << form << ": " << l;
    }
  }
}

}  // namespace
