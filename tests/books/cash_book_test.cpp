// The cash book's month tables, entry rules, save and delete with the balance walk, search and import.
#include "CashBookFixture.h"

#include "support/ChildProcess.h"
#include "support/WhileAsked.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "base/openers.h"
#include "base/textwidth.h"
#include "books/BankLedger.h"
#include "books/LedgerRecord.h"
#include "books/DayPlanner.h"

namespace fs = std::filesystem;
using books::CashBookWriter;
using books::CashEntryRecord;
using books::CashMonth;

using CashBookMonth = CashBookFixture;

TEST_F(CashBookMonth, OpeningAMissingMonthCreatesItsTableWithThreeTags) {
  EXPECT_TRUE(fs::exists(dir.path() / "COIN" / "DB202405.DBF"));
  ASSERT_EQ(table.tagCount(), 3);
  EXPECT_EQ(table.tag(1).name, "QMB01");
  EXPECT_EQ(table.tag(2).name, "QMB02");
  EXPECT_EQ(table.tag(3).name, "QMB03");
  EXPECT_EQ(table.recordCount(), 0u);
}

TEST(CashMonthSteps, MonthsWrapAtTheYearEnds) {
  EXPECT_EQ((CashMonth{2024, 12}.next()), (CashMonth{2025, 1}));
  EXPECT_EQ((CashMonth{2025, 1}.previous()), (CashMonth{2024, 12}));
  EXPECT_EQ((CashMonth{2025, 1}.key()), "202501");
  EXPECT_EQ((CashMonth{2024, 2}.days()), 29);
  EXPECT_EQ((CashMonth{2023, 2}.days()), 28);
  EXPECT_EQ((CashMonth{2024, 4}.days()), 30);
}

TEST(CashEntryRules, DayBoxAndDaysOfTheMonth) {
  EXPECT_EQ(books::PadCashDay("7"), "07");
  EXPECT_EQ(books::PadCashDay(" 7 "), "07");
  EXPECT_EQ(books::PadCashDay("12"), "12");
  struct Case {
    const char* day;
    CashMonth month;
    bool real;
  } cases[] = {{"00", {2024, 5}, false}, {"01", {2024, 5}, true},  {"31", {2024, 5}, true},
               {"31", {2024, 4}, false}, {"29", {2024, 2}, true},  {"29", {2023, 2}, false},
               {"7 ", {2024, 5}, false}, {"", {2024, 5}, false},   {"3a", {2024, 5}, false}};
  for (const auto& c : cases) EXPECT_EQ(books::IsDayOfMonth(c.day, c.month), c.real) << c.day;
  EXPECT_EQ(books::NewCashEntryDay(31, {2024, 2}), "29");
  EXPECT_EQ(books::NewCashEntryDay(15, {2024, 2}), "15");
  EXPECT_EQ(books::NewCashEntryDay(5, {2024, 5}), "05");
}

TEST(CashEntryRules, VatOfTheExpenseElseOfTheIncome) {
  struct Case {
    bool box;
    std::int64_t expense, income, vat;
  } cases[] = {{true, 0, 10'000, 909}, {true, 20'000, 10'000, 1'818}, {true, 11'000, 0, 1'000},
               {false, 11'000, 0, 0},  {true, 0, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(books::CashEntryVat(c.box, c.expense, c.income), c.vat) << c.expense << " " << c.income;
}

class CashBookBalances : public CashBookFixture {
protected:
  void SetUp() override {
    CashBookFixture::SetUp();
    first = add(entry("01", "입금", 100'000, 0));
    third = add(entry("03", "식대", 0, 20'000));
    add(entry("05", "유류대", 0, 30'000));
  }
  std::uint32_t first = 0, third = 0;
};

TEST_F(CashBookBalances, EachEntryHoldsTheRunningSumInDayOrder) {
  EXPECT_EQ(rows(), (std::vector<Row>{{"01", "입금", 100'000}, {"03", "식대", 80'000}, {"05", "유류대", 50'000}}));
}

TEST_F(CashBookBalances, AnEntryMovedLaterAndADeleteRewriteFromTheEarlierPlace) {
  auto moved = entry("07", "식대", 0, 20'000);
  ASSERT_TRUE(CashBookWriter(table).save(moved, false, third, shown).written);
  EXPECT_EQ(rows(), (std::vector<Row>{{"01", "입금", 100'000}, {"05", "유류대", 70'000}, {"07", "식대", 50'000}}));

  table.go(first);
  const auto r = CashBookWriter(table).remove();
  ASSERT_TRUE(r.written) << r.message;
  EXPECT_EQ(rows(), (std::vector<Row>{{"05", "유류대", -30'000}, {"07", "식대", -50'000}}));
  EXPECT_NE(r.recno, 0u);
}

TEST_F(CashBookBalances, AnEntryMovedEarlierAndSameDayEntriesFollowTheirRecordOrder) {
  add(entry("03", "택배", 0, 5'000));
  auto moved = entry("02", "식대", 0, 20'000);
  ASSERT_TRUE(CashBookWriter(table).save(moved, false, third, shown).written);
  EXPECT_EQ(rows(), (std::vector<Row>{{"01", "입금", 100'000},
                                      {"02", "식대", 80'000},
                                      {"03", "택배", 75'000},
                                      {"05", "유류대", 45'000}}));
}

// Two cash books on one month, as two workstations: a change saved on one desk keeps what the other desk stored
// (its amount, and so the balances after it), a field both changed is asked about, and an entry removed
// meanwhile is refused naming it.
TEST_F(CashBookBalances, AChangeSavedOnOneDeskKeepsTheOtherDesksAmountAndTheBalances) {
  using R = books::CashEntryRecord;
  xb::Table other;
  books::OpenCashMonth(dir.path(), other, shown);
  struct Desk {
    xb::Table* t;
    R entry;
    RowAsRead asRead;
  };
  auto read = [&](xb::Table& t) {
    t.refresh();
    EXPECT_TRUE(t.go(third));
    return Desk{&t, R::read(t), RowAsRead::of(t)};
  };
  auto save = [&](Desk& d) { return CashBookWriter(*d.t).save(d.entry, false, third, shown, &d.asRead); };
  auto storedThird = [&] {
    other.refresh();
    EXPECT_TRUE(other.go(third));
    return R::read(other);
  };
  auto balances = [&] {
    table.refresh();
    return rows();
  };

  // Both show 식대 (20,000); B makes it 27,000, then A, which typed a remark only, saves.
  Desk a = read(table), b = read(other);
  b.entry.expense = 27'000;
  ASSERT_TRUE(save(b).written);
  a.entry.remark = "A비고";
  const auto r = save(a);
  ASSERT_TRUE(r.written) << r.message;
  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_EQ(storedThird().expense, 27'000);
  EXPECT_EQ(TrimBlanks(storedThird().remark), "A비고");
  EXPECT_EQ(balances(), (std::vector<Row>{{"01", "입금", 100'000}, {"03", "식대", 73'000}, {"05", "유류대", 43'000}}));

  // Both change the amount: A is asked, naming it; the answer decides the amount and the balances after it,
  // A's other change is written either way.
  struct Case {
    bool keepMine;
    std::int64_t other, mine, stored;
  } cases[] = {{false, 25'000, 21'000, 25'000}, {true, 26'000, 22'000, 22'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keepMine);
    messages.clear();
    answerYes = c.keepMine;
    a = read(table);
    b = read(other);
    b.entry.expense = c.other;
    ASSERT_TRUE(save(b).written);
    a.entry.expense = c.mine;
    a.entry.other = c.keepMine ? "A기타" : "A기타2";
    ASSERT_TRUE(save(a).written);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("금전출납 자료(03일 식대)"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("지출금액 : " + books::CashAmountText(c.other) + " → " + books::CashAmountText(c.mine)),
              std::string::npos)
        << messages[0];
    EXPECT_EQ(storedThird().expense, c.stored);
    EXPECT_EQ(TrimBlanks(storedThird().other), a.entry.other);
    EXPECT_EQ(TrimBlanks(storedThird().remark), "A비고");
    EXPECT_EQ(balances(), (std::vector<Row>{{"01", "입금", 100'000},
                                            {"03", "식대", 100'000 - c.stored},
                                            {"05", "유류대", 70'000 - c.stored}}));
  }

  // Removed on B after A showed it: refused naming it, nothing written.
  messages.clear();
  a = read(table);
  other.go(third);
  ASSERT_TRUE(CashBookWriter(other).remove().written);
  const auto before = balances();
  a.entry.remark = "또 고침";
  const auto refused = save(a);
  EXPECT_FALSE(refused.written);
  EXPECT_NE(refused.message.find("다른 컴퓨터에서 이 금전출납 자료(03일 식대)을(를) 삭제하여"), std::string::npos)
      << refused.message;
  EXPECT_EQ(balances(), before);
  EXPECT_EQ(balances().size(), 2u);
}

// The VAT of an entry is worked out from the merged amounts and VAT box, whichever desk changed which: never
// merged on its own, never asked about; an amount both changed is asked naming it. The balances follow.
TEST_F(CashBookBalances, TwoDesksKeepTheVatWorkedOutFromTheMergedEntry) {
  using R = books::CashEntryRecord;
  using Change = std::function<void(R&)>;
  // As the window leaves a box: the VAT worked out again.
  auto typed = [](Change c) {
    return [c](R& e) {
      c(e);
      e.vat = e.vatByRule();
    };
  };
  const Change income440 = typed([](R& e) { e.income = 440'000; });
  const Change income330 = typed([](R& e) { e.income = 330'000; });
  const Change untick = typed([](R& e) { e.vatIncluded = false; });
  const Change tick = typed([](R& e) { e.vatIncluded = true; });
  const Change remark = [](R& e) { e.remark = "비고 바꿈"; };
  const Change vatTypedOver = [](R& e) { e.vat = 5'000; };
  struct Case {
    const char* what;
    bool ticked;  // the entry as both desks read it
    Change b, a;
    bool yes;
    bool included;
    std::int64_t income;
    const char* asked;          // "" when nothing is asked
    std::int64_t typedVat = -1;  // a VAT typed over, kept beside its own amounts
  } cases[] = {
      {"B unticks, A changes the income", true, untick, income440, true, false, 440'000, ""},
      {"B ticks, A changes the income", false, tick, income440, true, true, 440'000, ""},
      {"both change the income, yes", true, income330, income440, true, true, 440'000, "수입금액 : 330,000 → 440,000"},
      {"both change the income, no", true, income330, income440, false, true, 330'000, "수입금액 : 330,000 → 440,000"},
      {"B unticks, A another box", true, untick, remark, true, false, 220'000, ""},
      {"B another box, A types over the VAT", true, remark, vatTypedOver, true, true, 220'000, "", 5'000},
      {"B unticks, A types over the VAT", true, untick, vatTypedOver, true, false, 220'000, ""},
  };
  xb::Table other;
  books::OpenCashMonth(dir.path(), other, shown);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    R sale = entry("07", "매출", 220'000, 0);
    sale.vatIncluded = c.ticked;
    sale.vat = sale.vatByRule();
    const std::uint32_t rec = add(sale);
    messages.clear();
    answerYes = c.yes;
    table.refresh();
    other.refresh();
    ASSERT_TRUE(table.go(rec));
    ASSERT_TRUE(other.go(rec));
    const RowAsRead readA = RowAsRead::of(table), readB = RowAsRead::of(other);
    R a = R::read(table), b = R::read(other);
    c.b(b);
    ASSERT_TRUE(CashBookWriter(other).save(b, false, rec, shown, &readB).written);
    c.a(a);
    const auto r = CashBookWriter(table).save(a, false, rec, shown, &readA);
    ASSERT_TRUE(r.written) << r.message;

    table.refresh();
    ASSERT_TRUE(table.go(rec));
    const R stored = R::read(table);
    EXPECT_EQ(stored.vatIncluded, c.included);
    EXPECT_EQ(stored.income, c.income);
    EXPECT_EQ(stored.vat, c.typedVat >= 0 ? c.typedVat : stored.vatByRule());
    EXPECT_EQ(firstBrokenBalance(table), -1);
    ASSERT_EQ(messages.size(), *c.asked ? 1u : 0u);
    if (*c.asked) {
      EXPECT_NE(messages[0].find(c.asked), std::string::npos) << messages[0];
      EXPECT_EQ(messages[0].find("부 가 세"), std::string::npos) << messages[0];
    }
    table.go(rec);
    ASSERT_TRUE(CashBookWriter(table).remove().written);
  }
}

// A change that gives an entry new notes stores them in the memo file once, as a new entry's save does; a
// change that leaves them stores nothing there.
TEST_F(CashBookBalances, NewNotesOfAChangeAreStoredInTheMemoFileOnce) {
  using R = books::CashEntryRecord;
  const fs::path memo = fs::path(table.path()).replace_extension(".ZOZ");
  ASSERT_TRUE(fs::exists(memo)) << memo;
  const std::string notes = "거래처에 영수증 보냄";
  const auto before = fs::file_size(memo);
  R withNotes = entry("09", "메모", 1'000, 0);
  withNotes.notes = notes;
  add(withNotes);
  const auto once = fs::file_size(memo) - before;
  ASSERT_GT(once, 0u);

  struct Case {
    const char* what;
    std::string notes;
    bool otherDeskFirst;  // another desk saved another box of the entry in between
    std::uintmax_t growth;
  } cases[] = {
      {"new notes", "다른 " + notes, false, once},
      {"new notes over another desk's change", "딴 " + notes, true, once},
      {"the notes left as they are", "", false, 0},
  };
  xb::Table other;
  books::OpenCashMonth(dir.path(), other, shown);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table.refresh();
    ASSERT_TRUE(table.go(third));
    const RowAsRead read = RowAsRead::of(table);
    R a = R::read(table);
    if (c.otherDeskFirst) {
      other.refresh();
      ASSERT_TRUE(other.go(third));
      const RowAsRead readB = RowAsRead::of(other);
      R b = R::read(other);
      b.remark = "B비고";
      ASSERT_TRUE(CashBookWriter(other).save(b, false, third, shown, &readB).written);
    }
    if (!c.notes.empty()) a.notes = c.notes;
    a.other = "고침";
    const auto size = fs::file_size(memo);
    ASSERT_TRUE(CashBookWriter(table).save(a, false, third, shown, &read).written);
    EXPECT_EQ(fs::file_size(memo) - size, c.growth);
    table.refresh();
    ASSERT_TRUE(table.go(third));
    EXPECT_EQ(R::read(table).notes, a.notes);
  }
}

// A later entry held for a moment by another desk's save: the save waits for it rather than refusing.
TEST_F(CashBookBalances, ASaveWaitsForAnEntryAnotherDeskHoldsForAMoment) {
  xb::Table other;
  books::OpenCashMonth(dir.path(), other, shown);
  ASSERT_TRUE(other.go(third));
  other.edit();
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.cancel();
  });
  const auto r = CashBookWriter(table, std::chrono::seconds(20)).save(entry("02", "입금", 5'000, 0), true, 0, shown);
  letGo.join();
  EXPECT_TRUE(r.written) << r.message;
  EXPECT_EQ(firstBrokenBalance(table), -1);
}

// While A's operator reads the question about an amount both desks changed, the month is not locked: B saves
// another entry with no wait for a lock, then changes the same amount once more, which A is asked about again
// before anything is written. A's answer is stored with the balances walked from it.
TEST_F(CashBookBalances, AQuestionOpenOnOneDeskHoldsNoLockOfTheMonth) {
  using R = books::CashEntryRecord;
  xb::Table other;
  books::OpenCashMonth(dir.path(), other, shown);
  ASSERT_TRUE(table.go(third));
  R mine = R::read(table);
  const RowAsRead asRead = RowAsRead::of(table);
  auto otherSaves = [&](std::uint32_t recno, auto change) {
    other.refresh();
    EXPECT_TRUE(other.go(recno));
    R e = R::read(other);
    const RowAsRead read = RowAsRead::of(other);
    change(e);
    // No wait at all: a month held by the open question refuses this save.
    return CashBookWriter(other, std::chrono::milliseconds(0)).save(e, false, recno, shown, &read);
  };
  ASSERT_TRUE(otherSaves(third, [](R& e) { e.expense = 25'000; }).written);

  for (const bool keepMine : {true, false}) {
    SCOPED_TRACE(keepMine);
    WhileAsked desk([&](int n) {
      if (n == 0) {
        const auto r = otherSaves(first, [](R& e) { e.remark = "B비고"; });
        EXPECT_TRUE(r.written) << r.message;
        EXPECT_TRUE(otherSaves(third, [](R& e) { e.expense = 26'000; }).written);
      }
    }, [&](int) { return keepMine; });
    R typed = mine;
    typed.expense = 21'000;
    const auto r = CashBookWriter(table).save(typed, false, third, shown, &asRead);
    ASSERT_TRUE(r.written) << r.message;
    ASSERT_EQ(desk.questions.size(), 2u);
    EXPECT_NE(desk.questions[0].find("25,000 → 21,000"), std::string::npos) << desk.questions[0];
    EXPECT_NE(desk.questions[1].find("26,000 → 21,000"), std::string::npos) << desk.questions[1];
    const std::int64_t stored = keepMine ? 21'000 : 26'000;
    table.refresh();
    EXPECT_EQ(rows(), (std::vector<Row>{{"01", "입금", 100'000},
                                        {"03", "식대", 100'000 - stored},
                                        {"05", "유류대", 70'000 - stored}}));
    ASSERT_TRUE(table.go(first));
    EXPECT_EQ(TrimBlanks(R::read(table).remark), "B비고");
    // The next round starts from what B stored.
    ASSERT_TRUE(otherSaves(third, [](R& e) { e.expense = 25'000; }).written);
    ASSERT_TRUE(otherSaves(first, [](R& e) { e.remark = ""; }).written);
  }
}

TEST_F(CashBookBalances, AChangeInOneMonthLeavesTheOthers) {
  open({2024, 6});
  add(entry("02", "입금", 7'000, 0));
  open({2024, 5});
  add(entry("02", "입금", 1'000, 0));
  open({2024, 6});
  EXPECT_EQ(rows(), (std::vector<Row>{{"02", "입금", 7'000}}));
}

TEST_F(CashBookBalances, ADayTheMonthLacksIsRefusedAndNothingIsWritten) {
  open({2024, 4});
  for (const char* day : {"00", "31", "", "x1"}) {
    const auto r = CashBookWriter(table).save(entry(day, "식대", 0, 1'000), true, 0, shown);
    EXPECT_FALSE(r.written) << day;
    EXPECT_EQ(r.message, books::kCashDayNotInMonth);
  }
  EXPECT_EQ(table.recordCount(), 0u);
}

TEST_F(CashBookBalances, DeletingInAnEmptyMonthSaysSo) {
  open({2024, 7});
  const auto r = CashBookWriter(table).remove();
  EXPECT_FALSE(r.written);
  EXPECT_EQ(r.message, books::kNoCashEntryToDelete);
}

TEST_F(CashBookBalances, TheFullRecomputationRepairsEveryBalance) {
  table.setIndexOrder(CashEntryRecord::kDescriptionTag);
  for (table.first(); !table.eof(); table.next()) {
    table.edit();
    table.setInt(CashEntryRecord::kBalance, 1);
    table.post();
  }
  ASSERT_TRUE(CashBookWriter(table).recalcAll().written);
  EXPECT_EQ(table.indexOrder(), CashEntryRecord::kDescriptionTag);
  EXPECT_EQ(rows(), (std::vector<Row>{{"01", "입금", 100'000}, {"03", "식대", 80'000}, {"05", "유류대", 50'000}}));
}

TEST_F(CashBookMonth, ABalanceBeyondItsFieldWritesNothingAndNamesTheEntry) {
  add(entry("01", "입금", 999'999'999, 0));
  const auto r = CashBookWriter(table).save(entry("02", "추가입금", 1, 0), true, 0, shown);
  EXPECT_FALSE(r.written);
  EXPECT_NE(r.message.find("02일 추가입금"), std::string::npos) << r.message;
  EXPECT_EQ(table.recordCount(), 1u);

  // An earlier entry that pushes a later one out is refused too, naming the later one.
  add(entry("10", "지출", 0, 500'000'000));
  const auto early = CashBookWriter(table).save(entry("01", "큰지출", 0, 700'000'000), true, 0, shown);
  EXPECT_FALSE(early.written);
  EXPECT_NE(early.message.find("10일 지출"), std::string::npos) << early.message;
  EXPECT_EQ(rows(), (std::vector<Row>{{"01", "입금", 999'999'999}, {"10", "지출", 499'999'999}}));
}

TEST_F(CashBookMonth, TwoProcessesSavingIntoOneMonthKeepTheInvariant) {
  constexpr int kEach = 200;
  const fs::path folder = dir.path();
  std::vector<pid_t> children;
  for (int w = 0; w < 2; ++w)
    children.push_back(spawn([folder, w] {
      xb::Table t;
      books::OpenCashMonth(folder, t, {2024, 5});
      std::mt19937 random(17 + w);
      for (int i = 0; i < kEach; ++i) {
        auto e = entry(std::to_string(1 + random() % 31), "작업" + std::to_string(w), random() % 1000,
                       random() % 1000);
        if (!CashBookWriter(t).save(e, true, 0, {2024, 5}).written) return false;
      }
      return true;
    }));
  for (pid_t p : children) EXPECT_EQ(exitCode(p), 0);
  table.refresh();
  EXPECT_EQ(table.recordCount(), 2u * kEach);
  EXPECT_EQ(firstBrokenBalance(table), -1);
}

// Three workstations changing the entries of one month over and over, each save over the entry as its desk read
// it: no save is refused because another desk's save held an entry for its moment, and the balances hold.
TEST_F(CashBookMonth, ThreeDesksChangingOneMonthAreNeverRefusedForAMomentsHold) {
  constexpr int kDesks = 3, kEach = 150, kEntries = 8;
  for (int i = 0; i < kEntries; ++i) add(entry(std::to_string(1 + 3 * i), "항목" + std::to_string(i), 1000, 0));
  const fs::path folder = dir.path();
  std::vector<pid_t> children;
  for (int w = 0; w < kDesks; ++w)
    children.push_back(spawn([folder, w] {
      xb::Table t;
      books::OpenCashMonth(folder, t, {2024, 5});
      std::mt19937 random(31 + w);
      int refused = 0;
      for (int i = 0; i < kEach; ++i) {
        t.refresh();
        const std::uint32_t recno = 1 + random() % kEntries;
        if (!t.go(recno)) return false;
        const RowAsRead read = RowAsRead::of(t);
        CashEntryRecord e = CashEntryRecord::read(t);
        e.income = 1 + random() % 100000;
        if (!CashBookWriter(t).save(e, false, recno, {2024, 5}, &read).written) ++refused;
      }
      std::FILE* f = std::fopen((folder / ("refused" + std::to_string(w))).c_str(), "w");
      if (!f) return false;
      std::fprintf(f, "%d", refused);
      std::fclose(f);
      return true;
    }));
  for (pid_t p : children) EXPECT_EQ(exitCode(p), 0);
  int refused = 0;
  for (int w = 0; w < kDesks; ++w) {
    std::FILE* f = std::fopen((folder / ("refused" + std::to_string(w))).c_str(), "r");
    ASSERT_NE(f, nullptr);
    int n = -1;
    EXPECT_EQ(std::fscanf(f, "%d", &n), 1);
    std::fclose(f);
    refused += n;
  }
  EXPECT_EQ(refused, 0) << "of " << kDesks * kEach << " saves";
  table.refresh();
  EXPECT_EQ(firstBrokenBalance(table), -1);
}

TEST(CashEntrySearch, MatchesDescriptionThenRemarkAnywhereOrWhole) {
  struct Case {
    const char *description, *remark, *text;
    bool caseSensitive, anywhere, match;
  } cases[] = {
      {"식대", "", "식대", false, true, true},        {"간식", "점심 식대", "식대", false, true, true},
      {"식대", "", "식대", false, false, true},       {"간식", "점심 식대", "식대", false, false, false},
      {"식대", "회식", "식대", false, false, false},  {"fuel", "", "FUEL", false, false, true},
      {"fuel", "", "FUEL", true, true, false},        {"fuel", "", " fu ", false, true, true},
      {"식대", "", "", false, true, false},           {"식대", "", "  ", false, true, false},  // nothing to find
      {"", "", "", false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(books::CashEntryMatches(c.description, c.remark, c.text, c.caseSensitive, c.anywhere), c.match)
        << c.description << "/" << c.remark << "/" << c.text;
}

TEST_F(CashBookMonth, ASecondSearchFindsTheNextMatch) {
  add(entry("01", "식대", 0, 1));
  add(entry("02", "유류대", 0, 1));
  add(entry("03", "간식", 0, 1, "점심 식대"));
  std::string line;
  ASSERT_TRUE(books::FindCashEntry(table, "식대", false, true, true, line));
  EXPECT_EQ(line, "식대, ");
  ASSERT_TRUE(books::FindCashEntry(table, "식대", false, true, false, line));
  EXPECT_EQ(line, "간식, 점심 식대");
  EXPECT_FALSE(books::FindCashEntry(table, "식대", false, true, false, line));
  EXPECT_TRUE(table.eof());
}

class CashBookImport : public CashBookFixture {
protected:
  static sheet::RowCells cells(std::vector<std::string> nine) {
    sheet::RowCells c;
    for (std::size_t i = 0; i < nine.size(); ++i) c[i] = nine[i];
    return c;
  }
  std::string import(std::string_view policy, const sheet::RowCells& c) {
    return books::ImportCashRow(table, shown, policy, c);
  }
  std::vector<sheet::RowCells> sheetRows{
      cells({"5", "식대", "점심", "12000", "", "999", "", "기타", "줄1\n줄2"}),
      cells({"05", "식대", "저녁", "15000"}),
      cells({"10", "입금", "", "", "300000"}),
      cells({"11", "유류대", "", "50,000", "", "", "4545"}),
      cells({"20", "택배", "", "3000"}),
  };
};

TEST_F(CashBookImport, ASheetImportedTwiceUnderSkipIsDuplicateTheSecondTime) {
  for (const auto& r : sheetRows) EXPECT_EQ(import("skip", r), "N");
  for (const auto& r : sheetRows) EXPECT_EQ(import("skip", r), "D");
  EXPECT_EQ(table.recordCount(), 5u);
  table.setIndexOrder(CashEntryRecord::kDayTag);
  table.first();
  const auto e = CashEntryRecord::read(table);
  EXPECT_EQ(e.day, "05");
  EXPECT_EQ(e.expense, 12'000);
  EXPECT_EQ(e.notes, "줄1\r\n줄2");
  EXPECT_FALSE(e.vatIncluded);
}

TEST_F(CashBookImport, OverKeepsTheMatchingEntrysRecordAndFlag) {
  auto kept = entry("05", "식대", 0, 1'000, "점심");
  kept.vatIncluded = true;
  const std::uint32_t recno = add(kept);
  EXPECT_EQ(import("over", sheetRows[0]), "N");
  EXPECT_EQ(table.recordCount(), 1u);
  table.go(recno);
  const auto e = CashEntryRecord::read(table);
  EXPECT_EQ(e.expense, 12'000);
  EXPECT_TRUE(e.vatIncluded);
}

// A blank row answers "E"; a row left out for a reason answers it with the reason, so that the import's
// result names the row: a day the month lacks, a cell that is no number or beyond its field.
TEST_F(CashBookImport, RowsLeftOutAnswerEWithTheirReason) {
  open({2024, 4});
  struct Case {
    std::vector<std::string> row;
    const char* answer;
    std::int64_t stored;  // the expense or income written, for "N"
  } cases[] = {
      {{"", " "}, "E", 0},
      {{"", "식대"}, "E\t일자가 비어 있습니다", 0},
      {{"00", "식대"}, "E\t일자가 해당월에 없습니다 (00)", 0},
      {{"31", "식대"}, "E\t일자가 해당월에 없습니다 (31)", 0},
      {{"32", "식대"}, "E\t일자가 해당월에 없습니다 (32)", 0},
      {{"01", "식대", "", "1234567890"}, "E\t지출 칸의 숫자가 너무 큽니다 (1234567890)", 0},
      {{"01", "식대", "", "", "", "", "123456789"}, "E\t부가세 칸의 숫자가 너무 큽니다 (123456789)", 0},
      {{"01", "식대", "", "", "", "-99999999"}, "N", 0},
      {{"01", "식대", "", "", "", "-999999999"}, "E\t잔액 칸의 숫자가 너무 큽니다 (-999999999)", 0},
      {{"02", "식대", "", "", "12,345.67"}, "N", 12'345},
      {{"03", "식대", "", "", "1.5E+3"}, "N", 1'500},
      {{"04", "식대", "", "TRUE"}, "E\t지출 칸이 숫자가 아닙니다 (TRUE)", 0},
      {{"04", "식대", "", "#DIV/0!"}, "E\t지출 칸이 숫자가 아닙니다 (#DIV/0!)", 0},
      {{"04", "식대", "", "없음"}, "E\t지출 칸이 숫자가 아닙니다 (없음)", 0},
      {{"04", "식대", "", "", "1E+15"}, "E\t수입 칸의 숫자가 너무 큽니다 (1E+15)", 0},
      {{"04", "식대", "", "", "2.5E+16"}, "E\t수입 칸의 숫자가 너무 큽니다 (2.5E+16)", 0},
      {{"04", "식대", "", "", "12a3"}, "E\t수입 칸이 숫자가 아닙니다 (12a3)", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row[0] + " " + c.row[1] + " " + (c.row.size() > 3 ? c.row[3] : "") + (c.row.size() > 4 ? c.row[4] : ""));
    EXPECT_EQ(import("init", cells(c.row)), c.answer);
    if (std::string_view(c.answer) == "N") {
      const auto e = CashEntryRecord::read(table);
      EXPECT_EQ(e.income + e.expense, c.stored);
    }
  }
  EXPECT_EQ(table.recordCount(), 3u);  // only the rows answered "N"
}

TEST_F(CashBookImport, TheMonthIsRecomputedAfterTheImport) {
  for (const auto& r : sheetRows) import("skip", r);
  EXPECT_NE(firstBrokenBalance(table), -1);
  ASSERT_TRUE(CashBookWriter(table).recalcAll().written);
  EXPECT_EQ(firstBrokenBalance(table), -1);
}

// A save or a deletion killed after any of its writes: the month opened next holds every balance as the running
// sum, however many rows the killed change had rewritten. Stress counts go to the test's output.
TEST_F(CashBookMonth, AChangeKilledAfterAnyWriteIsWalkedAgainAtTheNextOpen) {
  constexpr int kLater = 12;
  for (int d = 2; d < 2 + kLater; ++d) add(entry(std::to_string(d), "입금" + std::to_string(d), 1'000 * d, 0));
  table.close();
  const fs::path folder = dir.path();
  int kills = 0, halfBeforeOpen = 0, halfAfterOpen = 0;
  for (const bool remove : {false, true}) {
    // A save writes the entry, then the later balances; a deletion removes the entry, then the same: one
    // point after each write and one after the commit.
    for (int point = 0; point <= kLater + 1; ++point) {
      SCOPED_TRACE((remove ? "deletion killed at " : "save killed at ") + std::to_string(point));
      const int code = killWhenReady([&](const std::function<void()>& ready) {
        books::SetCashWalkHook([&](int written) {
          if (written != point) return;
          ready();
          standStill();
        });
        xb::Table t;
        books::OpenCashMonth(folder, t, {2024, 5});
        if (remove) {
          t.setIndexOrder(CashEntryRecord::kDayTag);
          t.first();
          CashBookWriter(t).remove();
        } else {
          CashBookWriter(t).save(entry("01", "첫입금", 500, 0), true, 0, {2024, 5});
        }
      });
      if (code != 100 + SIGKILL) continue;  // fewer writes than the point: nothing was cut
      ++kills;
      {
        xb::Table raw;
        OpenCashBookYear(folder, raw, true, "202405", false);
        if (firstBrokenBalance(raw) != -1) ++halfBeforeOpen;
      }
      xb::Table next;
      books::OpenCashMonth(folder, next, {2024, 5});
      EXPECT_FALSE(books::CashMonthWalkCutShort(next));
      const int broken = firstBrokenBalance(next);
      EXPECT_EQ(broken, -1);
      if (broken != -1) ++halfAfterOpen;
    }
  }
  std::printf("cash-book kills: %d, months half rewritten before the next open: %d, after it: %d\n", kills,
              halfBeforeOpen, halfAfterOpen);
  EXPECT_GT(kills, 2 * kLater);
  EXPECT_GT(halfBeforeOpen, 0);  // the kills did cut changes short
  EXPECT_EQ(halfAfterOpen, 0);
}

// A later entry another workstation holds (its card open for a change): the save that would rewrite its balance
// writes nothing, not even the entry, and names the held entry.
TEST_F(CashBookMonth, ASaveWhoseLaterEntryIsHeldWritesNothingAndNamesIt) {
  add(entry("05", "식대", 0, 10'000));
  const std::uint32_t held = add(entry("20", "택배", 0, 3'000));
  xb::Table other;
  books::OpenCashMonth(dir.path(), other, shown);
  ASSERT_TRUE(other.go(held));
  other.edit();
  const auto r = CashBookWriter(table, std::chrono::milliseconds(200)).save(entry("10", "입금", 50'000, 0), true, 0,
                                                                            shown);
  EXPECT_FALSE(r.written);
  EXPECT_NE(r.message.find("20일 택배 자료를 다른 컴퓨터에서 사용중입니다"), std::string::npos) << r.message;
  table.refresh();
  EXPECT_EQ(table.recordCount(), 2u);
  EXPECT_FALSE(books::CashMonthWalkCutShort(table));
  other.cancel();
  EXPECT_TRUE(CashBookWriter(table).save(entry("10", "입금", 50'000, 0), true, 0, shown).written);
  EXPECT_EQ(firstBrokenBalance(table), -1);
}

// Two workstations importing one sheet at once under "skip": each row is stored once, in the cash book and in
// the bank ledger alike.
TEST_F(CashBookImport, TwoImportsOfOneSheetAtOnceStoreEachRowOnce) {
  constexpr int kRows = 300;
  const fs::path folder = dir.path();
  table.close();
  struct Register {
    const char* name;
    std::function<void(xb::Table&)> open;
    std::function<sheet::RowHandler(xb::Table&)> handler;
    std::function<sheet::Row(int)> row;
  } registers[] = {
      {"cash book", [&](xb::Table& t) { books::OpenCashMonth(folder, t, {2024, 5}); t.setIndexOrder(CashEntryRecord::kDescriptionTag); },
       [](xb::Table& t) { return books::CashRowHandler(t, {2024, 5}); },
       [](int i) { return sheet::Row{std::to_string(1 + i % 28), "적요" + std::to_string(i), "", "1000"}; }},
      {"bank ledger", [&](xb::Table& t) { OpenBankLedgerTable(folder, t, true); t.setIndexOrder("QMB02"); },
       [](xb::Table& t) { return books::BankRowHandler(t); },
       [](int i) { return sheet::Row{"2024.05." + std::string(i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28), "적요" + std::to_string(i), "국민은행", "0", "1000"}; }},
  };
  for (const Register& r : registers) {
    SCOPED_TRACE(r.name);
    std::vector<sheet::Row> rows{{"title"}};
    for (int i = 0; i < kRows; ++i) rows.push_back(r.row(i));
    std::vector<pid_t> children;
    for (int w = 0; w < 2; ++w)
      children.push_back(spawn([&] {
        xb::Table t;
        r.open(t);
        const auto counts = sheet::importRows(rows, "skip", r.handler(t));
        return counts.blank == 0;
      }));
    for (pid_t p : children) EXPECT_EQ(exitCode(p), 0);
    xb::Table t;
    r.open(t);
    EXPECT_EQ(t.recordCount(), static_cast<std::uint32_t>(kRows));
  }
}

// Workstations opening a new period at the same moment: each finds the period's table made, by itself or by
// another, and none is refused.
TEST_F(CashBookMonth, ManyOpenersOfANewPeriodAtOnceAllOpenIt) {
  const fs::path folder = dir.path();
  constexpr int kOpeners = 6, kPeriods = 8;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int w = 0; w < kOpeners; ++w)
    children.push_back(spawn([&] {
      ::close(go[1]);
      char c;
      if (read(go[0], &c, 1) != 0) return false;  // every opener starts when the pipe closes
      bool all = true;
      for (int p = 0; p < kPeriods; ++p) {
        try {
          xb::Table month, planner;
          books::OpenCashMonth(folder, month, {2030, 1 + p});
          books::OpenPlannerDays(folder, planner, 2030 + p);
          all = all && month.recordCount() == 0 && planner.isOpen();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "%s\n", e.what());
          all = false;
        }
      }
      return all;
    }));
  ::close(go[0]);
  ::close(go[1]);
  int failed = 0;
  for (pid_t p : children) failed += exitCode(p) != 0;
  EXPECT_EQ(failed, 0);
  for (int p = 0; p < kPeriods; ++p) {
    xb::Table month;
    books::OpenCashMonth(folder, month, {2030, 1 + p});
    EXPECT_EQ(month.recordCount(), 0u);
  }
  // No aside file is left behind.
  for (const auto& e : fs::recursive_directory_iterator(folder))
    EXPECT_NE(e.path().filename().string().front(), '~') << e.path();
}
