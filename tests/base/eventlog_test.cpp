// The change log: rows written with the clock and operator, the export range filters, and restoring a
// logged deletion through a handler.
#include "base/eventlog.h"
#include "base/openers.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

#include <chrono>
#include <stdexcept>

namespace {

class EventLogTest : public DataFolderFixture {
protected:
  // The base class goes first because the log table is opened in the folder it provides; TearDown
  // runs the other way round and closes the table before the folder is given up.
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenEventLogTable(dir.path(), log, false);
  }
  void TearDown() override {
    log.close();
    DataFolderFixture::TearDown();
  }

  // Leaves the table on the new row, which the tests rely on when they read or restore it straight
  // away. Time, result and operator (QMEVENT02, 06 and 07) are not set.
  void addRow(const std::string& date, const std::string& kind, const std::string& action, const std::string& before) {
    log.append();
    log.setString("QMEVENT01", date);
    log.setString("QMEVENT03", kind);
    log.setString("QMEVENT04", action);
    log.setString("QMEVENT05", before);
    log.post();
  }

  xb::Table log;
};

}  // namespace

TEST_F(EventLogTest, WritesTodayNowAndTheDefaultOperator) {
  WriteEventLog("ONE", "변경", "         7", "        12", log);
  // Closing and reopening makes the checks below read what reached the file, not what the open
  // table still holds in memory.
  log.close();
  OpenEventLogTable(dir.path(), log, false);
  ASSERT_EQ(log.count(), 1u);
  log.first();
  EXPECT_EQ(log.getString("QMEVENT01"), "2024.05.15");
  EXPECT_EQ(log.getString("QMEVENT02"), "09:41");
  EXPECT_EQ(log.getString("QMEVENT03"), "ONE");
  EXPECT_EQ(log.getString("QMEVENT04"), "변경");
  EXPECT_EQ(log.getString("QMEVENT05"), "         7");
  EXPECT_EQ(log.getString("QMEVENT06"), "        12");
  EXPECT_EQ(log.getString("QMEVENT07"), "VELDOR");
}

TEST_F(EventLogTest, LongValuesAreCutAtTheFieldWidthWithoutSplittingASyllable) {
  // Each value is longer than its field. "ALLCLEAR-EXTRA" keeps 10 of its 14 characters, and the
  // last value keeps five of six syllables, also 10 bytes at two bytes a syllable.
  WriteEventLog("ALLX", "정리작업", "ALLCLEAR-EXTRA", "가나다라마바", log);
  EXPECT_EQ(log.getString("QMEVENT03"), "ALL");
  EXPECT_EQ(log.getString("QMEVENT04"), "정리");
  EXPECT_EQ(log.getString("QMEVENT05"), "ALLCLEAR-E");
  EXPECT_EQ(log.getString("QMEVENT06"), "가나다라마");
}

TEST_F(EventLogTest, RangeFiltersKeepTheDaysEachChoiceMeans) {
  // The last day of April and the first of June stand just outside May, so a limit that is off by
  // one day shows up.
  for (const char* d : {"2024.04.30", "2024.05.01", "2024.05.02", "2024.05.15", "2024.05.31", "2024.06.01"})
    addRow(d, "KWM", "삭제", "         1");
  struct Case {
    // Mode 1 takes one day and mode 2 a month, both from first alone; mode 3 runs from first to
    // to. Dates written year first with fixed digits sort as text in calendar order, and a period
    // whose end precedes its start finds nothing.
    int mode;
    const char* first;
    const char* to;
    std::vector<std::string> dates;
  } cases[] = {
      {1, "2024.05.15", "", {"2024.05.15"}},
      {2, "2024.05", "", {"2024.05.01", "2024.05.02", "2024.05.15", "2024.05.31"}},
      // A period holds both of its own end days, as the month does.
      {3, "2024.05.01", "2024.05.31", {"2024.05.01", "2024.05.02", "2024.05.15", "2024.05.31"}},
      {3, "2024.05.31", "2024.06.01", {"2024.05.31", "2024.06.01"}},
      {3, "2024.05.15", "2024.05.15", {"2024.05.15"}},
      {3, "2024.05.31", "2024.05.01", {}},
      // Typed text stays a literal: a quote in it cannot widen the filter to every row.
      {1, "2024.05.15\" .or. \"x\" < \"y", "", {}},
      {3, "2024.05.01", "0\" .or. \"a\" < \"b", {}},
  };
  for (const Case& c : cases) {
    log.setFilter(EventLogRangeFilter(c.mode, c.first, c.to));
    std::vector<std::string> seen;
    // first() has to follow setFilter, so that the walk starts on a row that passes the new
    // filter.
    for (log.first(); !log.eof(); log.next()) {
      seen.push_back(log.getString("QMEVENT01"));
    }
    EXPECT_EQ(seen, c.dates) << "mode " << c.mode;
  }
}

TEST_F(EventLogTest, OnlyDeletionRowsCanBeRestored) {
  const std::pair<const char*, bool> cases[] = {
      {"삭제", true}, {"변경", false}, {"입력", false}, {"수정", false}, {"자동", false}};
  for (const auto& [action, restorable] : cases) {
    addRow("2024.05.15", "KWM", action, "         1");
    // IsRestorableEvent judges the row the table stands on, here the one just added.
    EXPECT_EQ(IsRestorableEvent(log), restorable) << action;
  }
}

TEST_F(EventLogTest, RestoreRecordsTheHandlersAnswerAndMovesOn) {
  struct Case {
    const char* name;
    EventRestoreHandler handler;
    const char* result;
  } cases[] = {
      {"restored", [](const std::string&, const std::string&) { return true; }, "복구성공"},
      {"refused", [](const std::string&, const std::string&) { return false; }, "복구실패"},
      {"no handler", nullptr, "복구실패"},
  };
  for (const Case& c : cases) {
    addRow("2024.05.15", "KWM", "삭제", "        42");
    // Kept because the next addRow moves the table off this row. Rows pile up from case to case,
    // so the number differs each time.
    const std::uint32_t row = log.recNo();
    // Gives the restore a following row to step to; without it row + 1 would not exist.
    addRow("2024.05.15", "QMC", "수정", "        43");
    log.go(row);
    EXPECT_EQ(RestoreLoggedDeletion(log, c.handler), std::string(c.result) == "복구성공") << c.name;
    EXPECT_EQ(log.recNo(), row + 1) << c.name;
    // The restore has moved on, so the table must go back before the recorded result can be read.
    log.go(row);
    EXPECT_EQ(log.getString("QMEVENT06"), c.result) << c.name;
    // The row is not left locked: another workstation can take it at once.
    xb::Table other;
    OpenEventLogTable(dir.path(), other, false);
    // A short wait makes a lock left behind fail the test quickly.
    other.setLockWait(std::chrono::milliseconds(50));
    ASSERT_TRUE(other.go(row));
    EXPECT_NO_THROW(other.edit()) << c.name;
    // Drops the trial edit, so this second table holds nothing when the next case starts.
    other.cancel();
  }
}

TEST_F(EventLogTest, RestoreHandsTheNumberAndKindToTheHandler) {
  addRow("2024.05.15", "QMC", "삭제", "        42");
  std::string number, kind;
  // The handler gets the number from QMEVENT05 first, with its leading blanks, then the kind from
  // QMEVENT03.
  RestoreLoggedDeletion(log, [&](const std::string& n, const std::string& k) {
    number = n;
    kind = k;
    return true;
  });
  EXPECT_EQ(number, "        42");
  EXPECT_EQ(kind, "QMC");
}

TEST_F(EventLogTest, AFailingHandlerIsRecordedAsAFailureAndReported) {
  addRow("2024.05.15", "KWM", "삭제", "        42");
  const std::uint32_t row = log.recNo();
  // The return type is spelled out because a body that only throws would be deduced as void, which
  // does not fit a handler returning bool.
  EXPECT_THROW(RestoreLoggedDeletion(log, [](const std::string&, const std::string&) -> bool {
                 throw std::runtime_error("table locked");
               }),
               std::runtime_error);
  log.go(row);
  EXPECT_EQ(log.getString("QMEVENT06"), "복구실패");
  // The exception reaches the caller only after the failure is written, and no edit may stay open
  // behind it.
  EXPECT_EQ(log.state(), xb::Table::State::Browse);
}

TEST_F(EventLogTest, ParkingRowsAreNotRestored) {
  addRow("2024.05.15", "CRD", "삭제", "        42");
  bool called = false;
  // The handler would answer true, so a false result together with called still false shows that
  // the CRD row is turned away before any handler runs.
  EXPECT_FALSE(RestoreLoggedDeletion(log, [&](const std::string&, const std::string&) { return called = true; }));
  EXPECT_FALSE(called);
  // A refused kind gets no result text, unlike a failed restore, which records one.
  EXPECT_EQ(log.getString("QMEVENT06"), "");
  EXPECT_EQ(messages, std::vector<std::string>{"주차관리에서는 지원되지 않는 기능입니다"});
}
