// The all-runs register without its window: a run put back on the board under its own number (or, without
// one, the next free number in both rows), refused while the board holds it, and the run import THBHimport.
#include "base/handover.h"
#include "dispatch/RunBuffer.h"

#include <gtest/gtest.h>

#include "base/openers.h"
#include "sheets/sheetentry.h"
#include "base/text.h"
#include "dispatch/Assignment.h"
#include "dispatch/DispatchTables.h"
#include "support/RunBuilder.h"
#include "support/BoardRowBuilder.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace dispatch;

namespace {

// The board (kwd) and the run history (kwh) stay open through each test, and their current records
// matter: RunIsOnBoard and PutRunBack work on the run the history stands on. Tests therefore
// position kwh first, by atRun or first.
class RunBuffer : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenHBOrderBoardTable(dir.path(), kwd, true, false, "KWD.DBF");
    OpenHBRunHistoryTable(dir.path(), kwh, true, false, "KWH.DBF");
    kwh.setIndexOrder("KWH00");  // the register's order
  }
  // An order as the run history (and, while it is open, the board) holds it once a driver has taken it.
  void order(const std::string& number, const std::string& time, bool onBoard) {
    RunBuilder("7")
        .orderNo(number)
        .name("한빛상사")
        .info("본사")
        .departs("2024.05.15", time)
        .arrives("16:30")
        .driver("홍길동")
        .fare(350000)
        .due(300000)
        .received("2024.05.15", "09:41:07")
        .appendTo(kwh);
    // Written out here because one test deletes the run through a second data set on the same
    // file.
    kwh.commit();
    if (!onBoard) return;
    // The base fare of 300000 and the extra fare of 50000 add up to the run's fare of 350000.
    BoardRowBuilder(number)
        .customer("7")
        .departs("2024.05.15", time)
        .driver("홍길동", "010-9999-8888")
        .reserved()
        .baseFare(300000)
        .extraFare(50000)
        .addTo(kwd);
  }
  // The ASSERT leaves only this helper, so after a miss the calling test is marked failed but
  // carries on.
  void atRun(const std::string& number) { ASSERT_TRUE(SeekExact(kwh, "KWH00", "KWH00", number)) << number; }
  // The run import as the import window walks a sheet: the title row, then `rows`.
  sheet::ImportCounts import(const std::vector<sheet::Row>& rows, const std::string& policy = "skip") {
    sheet::ImportCounts counts;
    // The import passes over this first row: three data rows give a total of 3, not 4.
    std::vector<sheet::Row> sheetRows{{"고객번호", "고객성명"}};
    sheetRows.insert(sheetRows.end(), rows.begin(), rows.end());
    // Stands in for the import window while this object lives. THBHimport calls it with its row
    // handler, and the lambda feeds the prepared rows through that handler.
    Installed<sheet::SheetImporter> importer(handover::install<sheet::SheetImporter>, [&](const sheet::SheetImport& r) {
      // The import works in the KWH15 order and must give back KWH00 afterwards. A caller that has
      // chosen another order has to return to KWH00 first, or the check below fails.
      EXPECT_EQ(r.target->indexOrderName(), "KWH15");
      counts = sheet::importRows(sheetRows, policy, r.handler);
      return true;
    });
    EXPECT_TRUE(THBHimport(kwh));
    EXPECT_EQ(kwh.indexOrderName(), "KWH00") << "the list's order comes back";
    return counts;
  }
  xb::Table kwd, kwh;
};

TEST_F(RunBuffer, RunTakenOffTheBoardComesBackUnderItsOwnNumberOnce) {
  order("240515-0001", "14:00", true);
  kwd.setIndexOrder("KWD00");
  kwd.first();
  // Takes away the current board row, here the only one. The run history keeps its own row, and
  // that is what the put-back rebuilds the board row from.
  TakeOffBoard(kwd);
  atRun("240515-0001");
  ASSERT_FALSE(RunIsOnBoard(kwd, kwh));

  const PutBackResult r = PutRunBack(kwd, kwh);
  ASSERT_EQ(r.outcome, PutBackResult::Outcome::PutBack);
  EXPECT_EQ(r.orderNo, "240515-0001");
  // The result names the new board row by record number, so the test goes straight to it without a
  // search.
  ASSERT_TRUE(kwd.go(r.boardRecord));
  EXPECT_EQ(kwd.getString("KWD00"), "240515-0001");
  // Customer numbers are right-aligned in ten characters: nine blanks and "7". Searches need the
  // same form.
  EXPECT_EQ(kwd.getString("KWD01"), "         7");
  EXPECT_EQ(kwd.getString("KWD03"), "본사");
  EXPECT_EQ(kwd.getString("KWD10"), "홍길동");
  EXPECT_EQ(kwd.getString("KWD05"), "14:00");
  EXPECT_EQ(kwd.getString("KWD07"), "16:30");
  EXPECT_EQ(kwd.getString("KWD15"), "09:41:07");
  EXPECT_EQ(kwd.getInt("KWD11"), 350000);
  EXPECT_EQ(kwd.getInt("KWD14"), 300000);
  for (const char* empty : {"KWD18", "KWD19", "KWD36", "KWD37"}) EXPECT_EQ(kwd.getString(empty), "") << empty;
  kwh.go(r.runRecord);
  EXPECT_EQ(kwh.getString("KWH00"), "240515-0001") << "the run itself is unchanged";
  EXPECT_EQ(kwh.count(), 1u);

  EXPECT_TRUE(RunIsOnBoard(kwd, kwh));
  // The first put-back has filled the board, so a repeat must be refused and leave the single row
  // alone.
  const PutBackResult again = PutRunBack(kwd, kwh);
  EXPECT_EQ(again.outcome, PutBackResult::Outcome::OnBoard);
  EXPECT_EQ(again.message, kRunAlreadyOnBoard);
  EXPECT_EQ(kwd.count(), 1u);
}

TEST_F(RunBuffer, SecondOrderOfACustomerAtTheSameTimeComesBack) {
  order("240515-0001", "14:00", true);
  // Same customer, date and time as the first order, but not on the board. A run with a number is
  // compared by that number; matching by departure and customer would wrongly report this one as
  // present.
  order("240515-0002", "14:00", false);
  atRun("240515-0001");
  EXPECT_TRUE(RunIsOnBoard(kwd, kwh));
  atRun("240515-0002");
  EXPECT_FALSE(RunIsOnBoard(kwd, kwh)) << "departure, time and customer are those of the first order";
  const PutBackResult r = PutRunBack(kwd, kwh);
  ASSERT_EQ(r.outcome, PutBackResult::Outcome::PutBack);
  EXPECT_EQ(r.orderNo, "240515-0002");
  EXPECT_EQ(kwd.count(), 2u);
}

TEST_F(RunBuffer, ImportedRunComesBackWithTheNextNumberInBothRows) {
  order("240515-0001", "09:00", true);
  // This order is in the history only. The next number has to take it into account: the board
  // alone ends at 0001 and would suggest 0002, which is already used.
  order("240515-0002", "10:00", false);
  import({{"7", "한빛상사", "", "", "2024.05.15", "09:00:00", "2024.05.15", "14:00"}});
  kwh.first();  // numberless runs stand first in the number order
  ASSERT_EQ(kwh.getString("KWH00"), "");
  // Kept because numbering changes the key of the active order, so the run will no longer stand
  // first.
  const std::uint32_t imported = kwh.recNo();

  const PutBackResult r = PutRunBack(kwd, kwh);
  ASSERT_EQ(r.outcome, PutBackResult::Outcome::PutBack);
  EXPECT_EQ(r.orderNo, "240515-0003");
  EXPECT_EQ(r.runRecord, imported);
  // The history must still stand on the same run after its key has changed from blank to
  // 240515-0003.
  EXPECT_EQ(kwh.recNo(), imported);
  EXPECT_EQ(kwh.getString("KWH00"), "240515-0003");
  kwd.go(r.boardRecord);
  EXPECT_EQ(kwd.getString("KWD00"), "240515-0003");
  EXPECT_EQ(kwd.getString("KWD05"), "14:00");
  // Works because the number was written to both rows. With the run left numberless or numbered
  // differently, the two would not match by number.
  EXPECT_EQ(PutRunBack(kwd, kwh).outcome, PutBackResult::Outcome::OnBoard);
  EXPECT_EQ(kwh.count(), 3u) << "no second copy of the run";
}

TEST_F(RunBuffer, NumberlessRunIsFoundOnTheBoardByDepartureAndCustomer) {
  import({{"7", "한빛상사", "", "", "", "", "2024.05.15", "14:00"}});
  kwh.first();
  // Neither side has a number, so the match falls back on departure date, time and customer.
  BoardRowBuilder().customer("7").departs("2024.05.15", "14:00").addTo(kwd);  // without a number, as an older program left it
  EXPECT_TRUE(RunIsOnBoard(kwd, kwh));
  EXPECT_EQ(PutRunBack(kwd, kwh).outcome, PutBackResult::Outcome::OnBoard);
  EXPECT_EQ(kwh.getString("KWH00"), "") << "a refused run is not numbered";
}

TEST_F(RunBuffer, RunDeletedElsewhereWhileAskedIsNotPutBack) {
  order("240515-0001", "14:00", false);
  atRun("240515-0001");
  {
    xb::Table other;  // another workstation's register
    OpenHBRunHistoryTable(dir.path(), other, true, false, "KWH.DBF");
    // kwh still stands on this row, which it located before the deletion. PutRunBack therefore has
    // to notice that the run is gone instead of relying on the earlier position.
    other.first();
    other.remove();
    other.commit();
  }
  const PutBackResult r = PutRunBack(kwd, kwh);
  EXPECT_EQ(r.outcome, PutBackResult::Outcome::Stopped);
  EXPECT_EQ(r.message, kNoRunToPutBack);
  EXPECT_EQ(kwd.count(), 0u);
}

TEST_F(RunBuffer, ImportAppendsRunsTheReportsCount) {
  const sheet::ImportCounts counts = import(
      {{"12", "김영수", "개인", "010-1234-5678", "2024년3월5일", "8:05", "2024-3-6", "9:00", "서울", "2024/03/06",
        "15:30", "부산", "홍길동", "350,000", "가구", "카고", "5"},
       {"", "번호없음", "", "", "2024.03.05", "", "2024.03.06", "10:00"},
       {"13", "박민지", "", "", "2024.03.05", "", "2024.03.07", "11:00", "", "", "  :  "}});
  EXPECT_EQ(counts.total, 3u);
  // The row without a customer number counts as blank and is not stored: 3 in total, 1 blank, 2
  // processed.
  EXPECT_EQ(counts.blank, 1u);
  EXPECT_EQ(counts.processed(), 2u);
  ASSERT_EQ(kwh.count(), 2u);

  kwh.setIndexOrder("KWH01");
  ASSERT_TRUE(kwh.seek("        12"));
  EXPECT_EQ(kwh.getString("KWH00"), "");
  EXPECT_EQ(kwh.getString("KWH02"), "김영수");
  EXPECT_EQ(kwh.getString("KWH12"), "010-1234-5678");
  // The sheet's "2024년3월5일" is brought to the stored form with dots and two-digit month and day.
  // "2024-3-6" and "2024/03/06" end up the same way below, while the time "8:05" stays as typed.
  EXPECT_EQ(kwh.getString("KWH16"), "2024.03.05");
  EXPECT_EQ(kwh.getString("KWH15"), "8:05");
  EXPECT_EQ(kwh.getString("KWH04"), "2024.03.06");
  EXPECT_EQ(kwh.getString("KWH41"), "2024.03.06");
  EXPECT_EQ(kwh.getString("KWH77"), "2024.03.06");
  EXPECT_EQ(kwh.getString("KWH07"), "15:30");
  // The mark comes from the arrival time of 15:30; the sheet has no column value saying so.
  EXPECT_EQ(kwh.getString("KWH19"), "완료");
  EXPECT_EQ(kwh.getString("KWH10"), "홍길동");
  EXPECT_EQ(kwh.getInt("KWH11"), 350000);
  EXPECT_EQ(kwh.getString("KWH43"), "5");
  ASSERT_TRUE(kwh.seek("        13"));
  // This row has no arrival date, yet the field is filled, with the departure date.
  EXPECT_EQ(kwh.getString("KWH77"), "2024.03.07");
  EXPECT_EQ(kwh.getString("KWH19"), "") << "an arrival of \"  :  \" is no arrival";

  // Back to the order the import helper expects to find again afterwards.
  kwh.setIndexOrder("KWH00");
  import({{"12", "김영수", "", "", "2024.03.05", "", "2024.03.06", "9:00"}});
  EXPECT_EQ(kwh.count(), 3u) << "a row is never taken as existing";
}

TEST_F(RunBuffer, ExportedRunsReadBackIntoTheSameFields) {
  order("240515-0001", "14:00", false);
  const auto columns = RunExportColumns();
  // Selects every column by position, 0 to size - 1, so the round trip covers all exported fields.
  std::vector<int> all(columns.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  std::vector<sheet::Row> rows;
  sheet::tableRows(kwh, columns, all, {}, 10, [&](const sheet::Row& r) {
    rows.push_back(r);
    return true;
  });
  // One title row and one run. Only rows[1] goes back in, since the import helper supplies its own
  // title row.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][13], "운행요금");
  import({rows[1]});
  ASSERT_EQ(kwh.count(), 2u);
  kwh.first();  // the copy, without a number
  const std::uint32_t copy = kwh.recNo();
  atRun("240515-0001");
  // One cursor serves both rows: each pass starts on the original, reads the field, moves to the
  // copy to compare, then returns to the original for the next field.
  for (const auto& c : columns) {
    const std::string original = kwh.getString(c.field);
    kwh.go(copy);
    EXPECT_EQ(kwh.getString(c.field), original) << c.field;
    atRun("240515-0001");
  }
}

}  // namespace
