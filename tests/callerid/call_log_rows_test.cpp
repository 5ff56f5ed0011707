// The call-log window's rows on disk: the newest calls of a full load, the poll that walks the rows
// another workstation appended by record number, and the copy of a call.
#include "callerid/CallLogRows.h"

#include <gtest/gtest.h>

#include "base/openers.h"
#include "base/textwidth.h"
#include "callerid/CallerService.h"
#include "support/CallerRows.h"
#include "xbase/Table.h"

using namespace callerid;

namespace {

class CallLogRowsTest : public CallerRowsFixture {
protected:
  void SetUp() override {
    CallerRowsFixture::SetUp();
    OpenCallLogTable(dir.path(), here, false);
    OpenCallLogTable(dir.path(), there, false);
  }
  // A call written through `log` (here, or another workstation's data set on the same folder).
  static CallLogRow add(xb::Table& log, const std::string& dateTime, const std::string& data,
                        const std::string& stat = "T") {
    CallLogRow row;
    row.date = dateTime.substr(0, 10);
    row.time = dateTime.substr(11, 5);
    row.tele = data;
    row.data = data;
    row.mode = "P";
    row.stat = stat;
    row.snum = "c" + data;
    row.memo = "메모 " + data;
    AppendCallLogRow(log, row);
    return row;
  }
  static std::vector<std::string> numbers(const std::vector<CallLogRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.data);
    return out;
  }
  xb::Table here, there;
};

TEST_F(CallLogRowsTest, ALoadHoldsTheNewestCallsOldestFirstAndPassesDeletedOnes) {
  add(here, "2024.05.15 09:02", "102");
  add(here, "2024.05.15 09:01", "101");
  add(here, "2024.05.15 09:04", "104");
  add(here, "2024.05.15 09:03", "103");
  here.go(4);
  here.remove();
  here.commit();
  add(here, "2024.05.15 09:05", "105");

  CallLogLoad all = LoadCallLog(here);
  EXPECT_EQ(numbers(all.rows), (std::vector<std::string>{"101", "102", "104", "105"}));
  EXPECT_EQ(all.recordCount, 5u);
  EXPECT_EQ(all.rows[0].position, 2u);
  EXPECT_EQ(all.rows[0].memo, "메모 101");
  // Past the limit the oldest calls give way, not the newest.
  EXPECT_EQ(numbers(LoadCallLog(here, 2).rows), (std::vector<std::string>{"104", "105"}));
  EXPECT_TRUE(LoadCallLog(there, 0).rows.empty());
}

TEST_F(CallLogRowsTest, APollFindsEveryRowAppendedElsewhereWhateverItsDate) {
  add(here, "2024.05.15 09:00", "100");
  add(here, "2024.05.15 10:00", "200");
  const CallLogLoad load = LoadCallLog(here);

  // Nothing new: only the current row is read.
  CallLogPoll quiet = PollCallLog(here, load.recordCount, 2);
  ASSERT_TRUE(quiet.current);
  EXPECT_EQ(quiet.current->data, "200");
  EXPECT_TRUE(quiet.appended.empty());

  // Another workstation whose clock is behind, a row it deleted again, and a copy of an old call.
  add(there, "2024.05.15 08:00", "080");
  add(there, "2024.05.15 11:00", "110");
  there.go(4);
  there.remove();
  there.commit();
  add(there, "2024.05.15 09:00", "100");
  CallLogPoll poll = PollCallLog(here, load.recordCount, 2);
  EXPECT_EQ(numbers(poll.appended), (std::vector<std::string>{"080", "100"}));
  EXPECT_EQ(poll.recordCount, 5u);
  EXPECT_TRUE(PollCallLog(here, poll.recordCount, 2).appended.empty());
}

TEST_F(CallLogRowsTest, APollSeesTheCurrentRowChangedElsewhereAndAnEmptyLogIsNoError) {
  CallLogPoll empty = PollCallLog(here, 0, 0);
  EXPECT_FALSE(empty.current);
  EXPECT_TRUE(empty.appended.empty());

  add(here, "2024.05.15 09:00", "100");
  there.refresh();
  ASSERT_TRUE(there.go(1));
  there.edit();
  there.setString("CIDNAME", "김철수");
  there.setString("CIDADDR", "서울▷부산");
  there.setString("CIDSERI", "3");
  there.setString("CIDBUFF", "B");
  there.post();
  there.commit();
  const CallLogPoll poll = PollCallLog(here, 1, 1);
  ASSERT_TRUE(poll.current);
  EXPECT_EQ(poll.current->name, "김철수");
  EXPECT_EQ(poll.current->addr, "서울▷부산");
  EXPECT_EQ(poll.current->seri, "3");
  EXPECT_EQ(poll.current->buff, "B");

  // A row deleted elsewhere is no current row any more.
  there.go(1);
  there.remove();
  there.commit();
  EXPECT_FALSE(PollCallLog(here, 1, 1).current);
}

TEST_F(CallLogRowsTest, ACopyTakesItsNewSerialAndDateAndLeavesTheMemo) {
  CallLogRow source = add(here, "2024.05.15 09:00", "0212345678", "S");
  source.seri = "7";
  source.name = "김철수";
  source.buff = "B";
  const CallLogRow copy = CopyCallRow(here, source, "c240516-101500000-00001", "2024.05.16 10:15");
  EXPECT_EQ(copy.position, 2u);
  there.refresh();
  ASSERT_TRUE(there.go(2));
  const CallLogRow stored = ReadCallLogRow(there);
  EXPECT_EQ(stored.dateTime(), "2024.05.16 10:15");
  EXPECT_EQ(stored.snum, "c240516-101500000-00001");
  EXPECT_EQ(stored.seri, "7");
  EXPECT_EQ(stored.name, "김철수");
  EXPECT_EQ(stored.data, "0212345678");
  EXPECT_EQ(stored.stat, "S");
  EXPECT_EQ(stored.buff, "B");
  EXPECT_TRUE(stored.memo.empty());
}

}  // namespace
