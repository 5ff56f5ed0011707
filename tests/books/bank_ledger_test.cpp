// The bank ledger's balances (per account and overall, their lock-free order independence, the balance
// check row, refusals), its settings, its import rows, and the ledger reports' titles and filters.
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/textwidth.h"
#include "books/AnnualEventRecord.h"
#include "books/BankLedger.h"
#include "support/DataFolderFixture.h"
#include "support/WhileAsked.h"
#include "xbase/Table.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;
using books::BankBalanceMode;
using books::LedgerRecord;

// Saves, deletes, imports and searches bank rows in a real data folder and compares the stored
// balances with hand-worked ones. Saves go through the shared mode, which sets whether balances
// run per account or overall and whether a save computes them. balances() then reads them in
// record order, so a row keeps its place in the expected list even when its date moves. The
// two-desk tests read a record and its RowAsRead before either desk saves, then save one after the
// other, so the second save works from an outdated reading. Report titles, filters and sort keys
// are checked without a table.
class BankLedgerTest : public DataFolderFixture {
protected:
  // The tables are registered before the base set-up, which leaves the data folder with these
  // tables in it.
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
  }

  // Amount 0 is the deposit and amount 1 the withdrawal; later tests change them by these
  // positions.
  static LedgerRecord row(const std::string& date, const std::string& text, const std::string& bank,
                          std::int64_t deposit, std::int64_t withdrawal) {
    LedgerRecord r;
    r.date = date;
    r.text = text;
    r.name = bank;
    r.amounts = {deposit, withdrawal, 0, 0};
    return r;
  }

  // Record number 0 adds a row, any other overwrites that record. The returned number is what
  // tests use to change or delete the row later.
  std::uint32_t save(const LedgerRecord& r, std::uint32_t recno = 0) {
    return books::SaveBankRow(dir.path(), recno, r, mode);
  }

  // Balances in record order.
  std::vector<std::int64_t> balances() {
    xb::Table t;
    OpenBankLedgerTable(dir.path(), t, false);
    // Order 0 is record order, not a tag. Deleted rows are passed over, so positions after one
    // shift down.
    t.setIndexOrder(0);
    std::vector<std::int64_t> v;
    for (t.first(); !t.eof(); t.next()) v.push_back(t.getInt("QMB13"));
    return v;
  }

  // Writes a balance straight into the table without a walk, to plant a value that shows whether a
  // later save touched that row.
  void setBalance(std::uint32_t recno, std::int64_t balance) {
    xb::Table t;
    OpenBankLedgerTable(dir.path(), t, true);
    t.go(recno);
    t.edit();
    t.setInt("QMB13", balance);
    t.post();
    t.commit();
  }

  BankBalanceMode mode{true, true};
};

TEST_F(BankLedgerTest, SetupMakesTheSixTablesAndTheOpenerBuildsTheBankTags) {
  for (const char* f : {"QMBANK.DBF", "QMG.DBF", "QML.DBF", "QMD.DBF", "QMLENT.DBF", "QMCARD.DBF"})
    EXPECT_TRUE(fs::exists(dir.path() / f)) << f;
  // With the index file gone, the opener has to build its three tags anew; tags are numbered from
  // 1.
  fs::remove(dir.path() / "QMBANK.NSX");
  xb::Table t;
  OpenBankLedgerTable(dir.path(), t, false);
  ASSERT_EQ(t.tagCount(), 3);
  EXPECT_EQ(t.tag(1).name, "QMB01");
  EXPECT_EQ(t.tag(2).name, "QMB02");
  EXPECT_EQ(t.tag(3).name, "QMB03");
  xb::Table list;
  OpenBankAccountTable(dir.path(), list, false);
  EXPECT_EQ(list.field("QMG01").width, 20);
  xb::Table loans;
  OpenLenderTable(dir.path(), loans, false);
  EXPECT_EQ(loans.field("QML05").width, 10);
}

TEST_F(BankLedgerTest, MissingLedgerIsNamedInKorean) {
  fs::remove(dir.path() / "QMCARD.DBF");
  const std::string m = books::MissingLedgerTable(books::LedgerKind::Card, dir.path());
  EXPECT_NE(m.find("QMCARD.DBF"), std::string::npos);
  EXPECT_TRUE(books::MissingLedgerTable(books::LedgerKind::Bank, dir.path()).empty());
  xb::Table t;
  // Opening a ledger whose table is missing throws, even though MissingLedgerTable reports the
  // same case as text.
  EXPECT_THROW(books::OpenLedger(books::LedgerKind::Card, dir.path(), t, false), std::runtime_error);
}

TEST_F(BankLedgerTest, OverallBalanceFollowsDateOrderWhateverTheGridShows) {
  mode.perAccount = false;
  save(row("2024.01.10", "급여", "A", 1000000, 0));
  save(row("2024.02.10", "카드", "B", 0, 200000));
  save(row("2024.03.10", "공과금", "A", 0, 100000));
  // 1,000,000 less 200,000 is 800,000, less 100,000 is 700,000, with banks A and B in one running
  // sum.
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{1000000, 800000, 700000}));

  // A grid in description order, filtered to one bank, does not change the walk.
  xb::Table grid;
  OpenBankLedgerTable(dir.path(), grid, true);
  grid.setIndexOrder(2);
  grid.setFilter("QMB03 = \"A\"");
  // Stored as the fourth record but dated second: its 950,000 stands last in the list, and the two
  // later rows each drop by 50,000.
  const std::uint32_t moved = save(row("2024.01.20", "가스", "B", 0, 50000));
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{1000000, 750000, 650000, 950000}));
  // Moving the row to 03.20 has to correct the rows after its old date too: they go back to
  // 800,000 and 700,000, and the moved row ends at 650,000.
  save(row("2024.03.20", "가스", "B", 0, 50000), moved);
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{1000000, 800000, 700000, 650000}));
  EXPECT_EQ(grid.indexOrder(), 2);
}

TEST_F(BankLedgerTest, PerAccountSavesLeaveOtherBanksAndAMoveRecomputesBoth) {
  save(row("2024.01.01", "입금", "A", 100, 0));
  save(row("2024.01.02", "입금", "B", 1000, 0));
  save(row("2024.01.03", "입금", "A", 10, 0));
  const std::uint32_t b2 = save(row("2024.01.04", "입금", "B", 2000, 0));
  // Two separate sums: A holds 100 and 110, B holds 1,000 and 3,000.
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{100, 1000, 110, 3000}));
  setBalance(2, 7);  // a B balance no walk of A may touch
  save(row("2024.01.05", "출금", "A", 0, 5));
  // A's new row gives 110 - 5 = 105, and the planted 7 is still there, so B was not walked.
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{100, 7, 110, 3000, 105}));

  // Moved to A: B walks on from the moved row's date (its earlier row keeps what it holds), A takes it in.
  setBalance(2, 1000);
  save(row("2024.01.04", "입금", "A", 2000, 0), b2);
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{100, 1000, 110, 2110, 2105}));
  // Back in B and dated before its other row, the moved row starts B at 2,000 and that other row
  // becomes 3,000. A closes the gap: 110 - 5 = 105.
  save(row("2024.01.01", "입금", "B", 2000, 0), b2);
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{100, 3000, 110, 2000, 105}));
}

TEST_F(BankLedgerTest, BalanceCheckRowRestartsTheBalance) {
  save(row("2024.01.01", "입금", "A", 300000, 0));
  // The deposit of a balance check row is the counted balance itself, not an addition: the sum
  // restarts at 500,000 instead of reaching 800,000, and the next row gives 400,000.
  save(row("2024.01.02", "잔액실사", "A", 500000, 0));
  save(row("2024.01.03", "출금", "A", 0, 100000));
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{300000, 500000, 400000}));
}

TEST_F(BankLedgerTest, WithoutAutoBalanceANewRowWaitsForTheRecompute) {
  // Written straight to the settings file, so the read that follows shows the value is taken from
  // there.
  ini::writeString(dir.path() / "LOG" / "QMBANK.INI", "SET", "BANKAUTO", "N");
  ASSERT_FALSE(books::IsBankAutoBalance(dir.path()));
  mode.autoBalance = books::IsBankAutoBalance(dir.path());
  save(row("2024.01.01", "입금", "A", 100, 0));
  save(row("2024.01.02", "입금", "A", 50, 0));
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{0, 0}));
  {
    xb::Table t;
    OpenBankLedgerTable(dir.path(), t, false);
    t.first();
    EXPECT_EQ(t.getString("QMB13"), "0");  // stored, not left blank
  }
  // The bank is given padded with blanks, as the fixed-width column holds it; other tests pass it
  // bare.
  books::RecomputeBankBalances(dir.path(), true, "A                   ");
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{100, 150}));
}

TEST_F(BankLedgerTest, SettingsAreReadAfreshAndDefaultToPerAccountAndAuto) {
  EXPECT_TRUE(books::IsBankStatPerAccount(dir.path()));
  EXPECT_TRUE(books::IsBankAutoBalance(dir.path()));
  books::WriteBankSettings(dir.path(), false, false);
  // Overall balances are stored as "2" under BANKSTAT, not as N like the automatic setting.
  EXPECT_EQ(ini::readString(dir.path() / "LOG" / "QMBANK.INI", "SET", "BANKSTAT", ""), "2");
  EXPECT_FALSE(books::IsBankStatPerAccount(dir.path()));
  EXPECT_FALSE(books::IsBankAutoBalance(dir.path()));
}

TEST_F(BankLedgerTest, DeleteWalksTheBalancesAfterTheRow) {
  const std::uint32_t first = save(row("2024.01.01", "입금", "A", 100, 0));
  save(row("2024.01.02", "입금", "A", 50, 0));
  // With the first row gone nothing precedes the second, so its walk starts from zero: 50, not
  // 150.
  books::DeleteBankRow(dir.path(), first, mode);
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{50}));

  // A row deleted further on: the walk starts from the bank's last row before it, past another bank's row.
  save(row("2024.01.03", "입금", "B", 1000, 0));
  const std::uint32_t middle = save(row("2024.01.04", "입금", "A", 7, 0));
  save(row("2024.01.05", "출금", "A", 0, 5));
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{50, 1000, 57, 52}));
  // The last A row before the deleted one holds 50 and lies beyond B's row, so the final balance
  // is 50 - 5 = 45 and B keeps 1,000.
  books::DeleteBankRow(dir.path(), middle, mode);
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{50, 1000, 45}));
}

TEST_F(BankLedgerTest, ABalanceTooWideForTheTableOnDiskWritesNothingAndNamesTheRow) {
  fs::remove(dir.path() / "QMBANK.DBF");
  // The old index goes along with the old table, as the table made below has other column widths.
  fs::remove(dir.path() / "QMBANK.NSX");
  fs::remove(dir.path() / "QMBANK.ZOZ");
  xb::Table::create((dir.path() / "QMBANK.DBF").string(),
                    schema::parseFields("QMB01 C10, QMB02 C12, QMB03 C20, QMB04 C26, QMB05 C26, QMB09 M, "
                                        "QMB11 N9, QMB12 N9, QMB13 N9"));
  // 999,999,999 just fills the nine-digit columns, so one more in deposits needs a tenth digit in
  // the balance.
  save(row("2024.01.01", "입금", "A", 999999999, 0));
  try {
    save(row("2024.01.02", "이자", "A", 1, 0));
    FAIL() << "saved";
  } catch (const books::LedgerRefused& e) {
    EXPECT_NE(std::string(e.what()).find("2024.01.02 이자 A"), std::string::npos) << e.what();
  }
  // The refused row is not left behind with a missing balance: one row remains, unchanged.
  EXPECT_EQ(balances(), (std::vector<std::int64_t>{999999999}));
}

TEST_F(BankLedgerTest, ImportRowsAnswerEDOrN) {
  xb::Table t;
  OpenBankLedgerTable(dir.path(), t, true);
  t.setIndexOrder("QMB02");
  const auto handler = books::BankRowHandler(t);
  // Places the values by column: date, description, bank, withdrawal, deposit and so on. The
  // withdrawal comes before the deposit here, the reverse of row().
  auto cells = [](std::vector<std::string> v) {
    sheet::RowCells c;
    for (std::size_t i = 0; i < v.size(); ++i) c[i] = v[i];
    return c;
  };
  struct Case {
    const char* policy;
    std::vector<std::string> cells;
    const char* answer;
  };
  // The cases run in order on one table, so later answers depend on earlier ones. The first four
  // add nothing. "2024-2-1" is stored as 2024.02.01, so the next row with the same date,
  // description and bank is a duplicate: "skip" answers D, while "over" replaces it and answers N.
  const Case cases[] = {
      {"skip", {" ", "급여", "A", "0", "100"}, "E"},
      {"skip", {"2024.02.30", "급여", "A", "0", "100"}, "E\t적요일자가 올바른 날짜가 아닙니다 (2024.02.30)"},
      {"skip", {"2024.02.01", "급여", "A", "0", "1234567890123"}, "E\t입금액 칸의 숫자가 너무 큽니다 (1234567890123)"},
      {"skip", {"2024.02.01", "급여", "A", "TRUE", "100"}, "E\t출금액 칸이 숫자가 아닙니다 (TRUE)"},
      {"skip", {"2024-2-1", "급여", "A", "0", "100", "100", "비고"}, "N"},
      {"skip", {"2024.02.01", "급여", "A", "0", "200"}, "D"},
      {"over", {"2024.02.01", "급여", "A", "0", "300", "300"}, "N"},
  };
  for (const Case& c : cases) EXPECT_EQ(handler(c.policy, cells(c.cells)), c.answer) << c.cells[0] << c.policy;
  EXPECT_EQ(t.count(), 1u);
  t.first();
  EXPECT_EQ(t.getString("QMB01"), "2024.02.01");
  // 300 comes from the "over" row; 100 would mean it was not replaced, and 200 that the skipped
  // duplicate was written.
  EXPECT_EQ(t.getInt("QMB11"), 300);
  EXPECT_EQ(t.getInt("QMB13"), 300);
}

TEST(LedgerReports, TitlesAndFilters) {
  using books::LedgerReport;
  // The first value picks the span: 1 a day, 2 a month, 3 a period, which alone uses the second
  // date.
  const books::ReportScope day{1, "2024.05.01", "", "급여"}, month{2, "2024.05", "", ""},
      period{3, "2024.05.01", "2024.05.31", ""};
  EXPECT_EQ(books::ReportTitle(LedgerReport::Bank93, day), "일별 예금현황 ( 2024.05.01 )");
  EXPECT_EQ(books::ReportTitle(LedgerReport::Loan95, month), "월별 대출현황 ( 2024.05 )");
  EXPECT_EQ(books::ReportTitle(LedgerReport::Card96, period), "기간별 카드내역 ( 2024.05.01 ~ 2024.05.31 )");
  // The description narrows the filter of Bank93, while Bank94 leaves it out for the same scope.
  EXPECT_EQ(books::ReportFilter(LedgerReport::Bank93, day, ""), "QMB01 = \"2024.05.01\" .and. QMB02 = \"급여\"");
  EXPECT_EQ(books::ReportFilter(LedgerReport::Bank94, day, ""), "QMB01 = \"2024.05.01\"");
  // A month compares the first seven characters of the date, 2024.05. A bank of blanks adds no
  // condition, whereas the one below is quoted with its padding kept.
  EXPECT_EQ(books::ReportFilter(LedgerReport::Loan95, month, "  "), "substr(QMB01,1,7) = \"2024.05\"");
  EXPECT_EQ(books::ReportFilter(LedgerReport::Card96, period, "국민카드      "),
            "QMB01 >= \"2024.05.01\" .and. QMB01 <= \"2024.05.31\" .and. QMB03 = \"국민카드      \"");
}

TEST_F(BankLedgerTest, SearchFindsHitsInTurnAndWholeTextNeedsThePadding) {
  save(row("2024.01.01", "급여", "Kb은행", 100, 0));
  save(row("2024.01.02", "이자", "kb은행", 5, 0));
  xb::Table t;
  OpenBankLedgerTable(dir.path(), t, false);
  // The values are the text, match case, search in the middle, and start from the top.
  books::LedgerSearch s{"KB", false, true, true};
  ASSERT_TRUE(books::FindLedgerRow(t, books::LedgerKind::Bank, s));
  EXPECT_EQ(books::FoundLedgerLine(t, books::LedgerKind::Bank), "2024.01.01, 급여, Kb은행");
  s.fromStart = false;
  ASSERT_TRUE(books::FindLedgerRow(t, books::LedgerKind::Bank, s));
  EXPECT_EQ(t.recNo(), 2u);
  // Both rows have been found, and the search ends instead of starting over.
  EXPECT_FALSE(books::FindLedgerRow(t, books::LedgerKind::Bank, s));
  EXPECT_FALSE(books::FindLedgerRow(t, books::LedgerKind::Bank, {"", false, true, true}));
  // A whole-text search compares the columns run together at full width, so 급여 needs its eight
  // blanks before the bank, as on the next line.
  EXPECT_FALSE(books::FindLedgerRow(t, books::LedgerKind::Bank, {"2024.01.01급여 Kb은행", true, false, true}));
  EXPECT_TRUE(books::FindLedgerRow(t, books::LedgerKind::Bank, {"2024.01.01급여        Kb은행", true, false, true}));
  // With case matched, KB fits neither Kb은행 nor kb은행.
  EXPECT_FALSE(books::FindLedgerRow(t, books::LedgerKind::Bank, {"KB", true, true, true}));
}

TEST(LedgerSortKeys, DigitsThenLettersPastTheLastTakeTheLastPunctuationKeepsTheOrder) {
  struct Case {
    char typed;
    int items, answer;
  } cases[] = {{'1', 3, 0}, {'5', 3, 2}, {'2', 2, 1}, {'9', 3, 2}, {':', 3, -1}, {'@', 3, -1}, {'A', 3, 2},
               {'x', 3, -2}, {'0', 3, -2}};
  for (const Case& c : cases) EXPECT_EQ(books::LedgerSortKey(c.typed, c.items), c.answer) << c.typed;
}

// Two desks with the ledger open on one row: desk B changes the withdrawal, desk A then types a remark. A's
// save keeps B's amount and the balances walked from it; a withdrawal changed on both desks is asked about and
// the answer decides the amount and the balances after it; a row removed meanwhile is refused naming it.
TEST_F(BankLedgerTest, AChangeSavedOnOneDeskKeepsTheOtherDesksAmountAndBalances) {
  mode.perAccount = false;
  save(row("2024.01.10", "급여", "A", 1000000, 0));
  const std::uint32_t rent = save(row("2024.01.20", "월세", "A", 0, 300000));
  save(row("2024.01.25", "관리비", "A", 0, 100000));
  // The first round has just B change the withdrawal; in the second both do, starting from the
  // 350,000 the first one stored.
  for (const bool bothChange : {false, true}) {
    SCOPED_TRACE(bothChange);
    messages.clear();
    xb::Table deskA, deskB;
    OpenBankLedgerTable(dir.path(), deskA, true);
    OpenBankLedgerTable(dir.path(), deskB, true);
    ASSERT_TRUE(deskA.go(rent));
    ASSERT_TRUE(deskB.go(rent));
    LedgerRecord a = LedgerRecord::read(deskA), b = LedgerRecord::read(deskB);
    // Taken while both desks see the same row, so B's save leaves readA outdated.
    const RowAsRead readA = RowAsRead::of(deskA), readB = RowAsRead::of(deskB);
    b.amounts[1] = bothChange ? 320000 : 350000;
    books::SaveBankRow(dir.path(), rent, b, mode, &readB);
    a.remark = "A비고";
    if (bothChange) a.amounts[1] = 330000;
    books::SaveBankRow(dir.path(), rent, a, mode, &readA);
    xb::Table t;
    OpenBankLedgerTable(dir.path(), t, false);
    ASSERT_TRUE(t.go(rent));
    EXPECT_EQ(TrimBlanks(t.getString("QMB04")), "A비고");
    // Answered no: the other desk's withdrawal stays.
    const std::int64_t rentPaid = bothChange ? 320000 : 350000;
    EXPECT_EQ(t.getInt("QMB12"), rentPaid);
    // The first round gives 650,000 and 550,000 after the salary, the second 680,000 and 580,000.
    EXPECT_EQ(balances(), (std::vector<std::int64_t>{1000000, 1000000 - rentPaid, 900000 - rentPaid}));
    if (bothChange) {
      ASSERT_EQ(messages.size(), 1u);
      // Named by the caption of its box on the screen.
      EXPECT_NE(messages[0].find("출 금 액 : 320,000 → 330,000"), std::string::npos) << messages[0];
    } else {
      EXPECT_TRUE(messages.empty()) << messages[0];
    }
  }
  xb::Table deskA, deskB;
  OpenBankLedgerTable(dir.path(), deskA, true);
  ASSERT_TRUE(deskA.go(rent));
  LedgerRecord a = LedgerRecord::read(deskA);
  const RowAsRead readA = RowAsRead::of(deskA);
  // The row goes after desk A has read it, so A's save meets a record that is no longer there.
  books::DeleteBankRow(dir.path(), rent, mode);
  a.remark = "지운 뒤";
  try {
    books::SaveBankRow(dir.path(), rent, a, mode, &readA);
    FAIL() << "saved into a removed row";
  } catch (const RowGoneError& e) {
    EXPECT_NE(std::string(e.what()).find("2024.01.20 월세"), std::string::npos) << e.what();
  }
  // The salary and 관리비 rows remain: the refused save did not bring the removed one back.
  EXPECT_EQ(balances().size(), 2u);
}

// Whichever desk changes which of a row's amounts, date, bank or description, every balance stored afterwards
// is the one a full recomputation gives: the balances are walked from the row as merged, never merged
// themselves, and a question names the amount's box, never the balance.
TEST_F(BankLedgerTest, TwoDesksLeaveEveryBalanceAsAFullRecomputationGivesIt) {
  using Change = std::function<void(LedgerRecord&)>;
  const Change withdrawal350 = [](LedgerRecord& r) { r.amounts[1] = 350000; };
  const Change withdrawal330 = [](LedgerRecord& r) { r.amounts[1] = 330000; };
  const Change deposit20 = [](LedgerRecord& r) { r.amounts[0] = 20000; };
  const Change earlier = [](LedgerRecord& r) { r.date = "2024.01.05"; };
  const Change otherBank = [](LedgerRecord& r) { r.name = "B"; };
  const Change balanceCheck = [](LedgerRecord& r) { r.text = std::string(books::kBalanceCheck); };
  // b is applied and saved first, then a. A question is expected just where both change the
  // withdrawal, and yes is the answer it gets.
  struct Case {
    const char* what;
    Change b, a;
    bool yes;
    std::int64_t withdrawal;
    bool asked;
  } cases[] = {
      {"B the withdrawal, A the deposit", withdrawal350, deposit20, true, 350000, false},
      {"B the date, A the withdrawal", earlier, withdrawal330, true, 330000, false},
      {"B the bank, A the withdrawal", otherBank, withdrawal330, true, 330000, false},
      {"B a balance check, A the withdrawal", balanceCheck, withdrawal330, true, 330000, false},
      {"both the withdrawal, yes", withdrawal350, withdrawal330, true, 330000, true},
      {"both the withdrawal, no", withdrawal350, withdrawal330, false, 350000, true},
  };
  // Both modes are run because a changed bank moves the row between two sums per account, yet
  // leaves an overall sum alone.
  for (const bool perAccount : {true, false}) {
    mode.perAccount = perAccount;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (perAccount ? ", per account" : ", overall"));
      {
        // Clears the rows of the case before. The row under test is found again by the number its
        // save returns, not by an assumed position.
        xb::Table t;
        OpenBankLedgerTable(dir.path(), t, true);
        for (t.first(); !t.eof(); t.next()) t.remove();
        t.commit();
      }
      save(row("2024.01.10", "급여", "A", 1000000, 0));
      save(row("2024.01.15", "이자", "B", 5000, 0));
      const std::uint32_t rent = save(row("2024.01.20", "월세", "A", 0, 300000));
      save(row("2024.01.25", "관리비", "A", 0, 100000));
      messages.clear();
      answerYes = c.yes;
      xb::Table deskA, deskB;
      OpenBankLedgerTable(dir.path(), deskA, true);
      OpenBankLedgerTable(dir.path(), deskB, true);
      ASSERT_TRUE(deskA.go(rent));
      ASSERT_TRUE(deskB.go(rent));
      LedgerRecord a = LedgerRecord::read(deskA), b = LedgerRecord::read(deskB);
      const RowAsRead readA = RowAsRead::of(deskA), readB = RowAsRead::of(deskB);
      c.b(b);
      books::SaveBankRow(dir.path(), rent, b, mode, &readB);
      // In the first case, overall, this merges B's 350,000 with A's deposit of 20,000: 1,005,000
      // + 20,000 - 350,000 = 675,000, and the last row follows with 575,000. Per account the same
      // rows of A hold 670,000 and 570,000.
      c.a(a);
      books::SaveBankRow(dir.path(), rent, a, mode, &readA);

      xb::Table t;
      OpenBankLedgerTable(dir.path(), t, false);
      ASSERT_TRUE(t.go(rent));
      EXPECT_EQ(t.getInt("QMB12"), c.withdrawal);
      // Read before the recomputation below, which overwrites the balances in the table.
      const std::vector<std::int64_t> stored = balances();
      if (perAccount) {
        // Each bank has its own sum and needs its own pass, since a case may have moved the row
        // from A to B.
        for (const char* bank : {"A", "B"}) books::RecomputeBankBalances(dir.path(), true, bank);
      } else {
        books::RecomputeBankBalances(dir.path(), false, "");
      }
      EXPECT_EQ(stored, balances());
      ASSERT_EQ(messages.size(), c.asked ? 1u : 0u);
      if (c.asked) {
        EXPECT_NE(messages[0].find("출 금 액 : 350,000 → 330,000"), std::string::npos) << messages[0];
        // B's save changed the balance under A's outdated reading too, yet the question must not
        // offer it as a conflict.
        EXPECT_EQ(messages[0].find("잔액"), std::string::npos) << messages[0];
      }
    }
  }
}

// While A's operator reads the question about a withdrawal both desks changed, the ledger is not locked: B
// saves another row with no wait for a lock, then changes the same withdrawal once more, which A is asked about
// again. A's answer is stored with the balances walked from it.
TEST_F(BankLedgerTest, AQuestionOpenOnOneDeskHoldsNoLockOfTheLedger) {
  mode.perAccount = false;
  const std::uint32_t pay = save(row("2024.01.10", "급여", "A", 1000000, 0));
  const std::uint32_t rent = save(row("2024.01.20", "월세", "A", 0, 300000));
  // Acts as the other desk: it reads the row afresh with its own snapshot, so its saves raise no
  // question of their own.
  auto otherSaves = [&](std::uint32_t recno, auto change) {
    xb::Table t;
    OpenBankLedgerTable(dir.path(), t, true);
    EXPECT_TRUE(t.go(recno));
    LedgerRecord r = LedgerRecord::read(t);
    const RowAsRead read = RowAsRead::of(t);
    change(r);
    // No wait at all: a ledger held by the open question refuses this save.
    const auto wait = books::gLedgerLockWait;
    books::gLedgerLockWait = std::chrono::milliseconds(0);
    try {
      books::SaveBankRow(dir.path(), recno, r, mode, &read);
    } catch (const std::exception& e) {
      // Recorded here instead of thrown on, so the usual lock wait is put back below and the open
      // question can still be answered.
      ADD_FAILURE() << e.what();
    }
    books::gLedgerLockWait = wait;
  };
  for (const bool keepMine : {true, false}) {
    SCOPED_TRACE(keepMine);
    // Puts the withdrawal back to 300,000, since the round before leaves 330,000 in the row.
    otherSaves(rent, [](LedgerRecord& r) { r.amounts[1] = 300000; });
    xb::Table deskA;
    OpenBankLedgerTable(dir.path(), deskA, true);
    ASSERT_TRUE(deskA.go(rent));
    LedgerRecord a = LedgerRecord::read(deskA);
    const RowAsRead readA = RowAsRead::of(deskA);
    // Saved after A's reading, so A's 330,000 meets a stored 320,000 and the first question
    // arises.
    otherSaves(rent, [](LedgerRecord& r) { r.amounts[1] = 320000; });
    WhileAsked desk([&](int n) {
      // Acts during the first question alone, so the second one finds the row at rest and the save
      // can finish.
      if (n != 0) return;
      otherSaves(pay, [](LedgerRecord& r) { r.remark = "B비고"; });
      // Changes the very amount being asked about. An answer given for 320,000 cannot decide over
      // 340,000, so a second question has to follow.
      otherSaves(rent, [](LedgerRecord& r) { r.amounts[1] = 340000; });
    }, [&](int) { return keepMine; });
    a.amounts[1] = 330000;
    books::SaveBankRow(dir.path(), rent, a, mode, &readA);
    ASSERT_EQ(desk.questions.size(), 2u);
    EXPECT_NE(desk.questions[0].find("320,000 → 330,000"), std::string::npos) << desk.questions[0];
    EXPECT_NE(desk.questions[1].find("340,000 → 330,000"), std::string::npos) << desk.questions[1];
    const std::int64_t paid = keepMine ? 330000 : 340000;
    // Keeping A's amount leaves 670,000, keeping the other desk's 660,000.
    EXPECT_EQ(balances(), (std::vector<std::int64_t>{1000000, 1000000 - paid}));
    xb::Table t;
    OpenBankLedgerTable(dir.path(), t, false);
    ASSERT_TRUE(t.go(pay));
    // The remark saved on another row while the question was open is still there after A's save
    // has walked the balances.
    EXPECT_EQ(TrimBlanks(t.getString("QMB04")), "B비고");
    ASSERT_TRUE(t.go(rent));
    EXPECT_EQ(t.getInt("QMB12"), paid);
  }
}
