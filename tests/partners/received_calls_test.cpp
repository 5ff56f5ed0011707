// The received calls of a record: only the calls of its own kind and number, from both call tables, the
// newest 3,000 of them listed oldest first, and the marked number.
#include "partners/ReceivedCalls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/openers.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace partners;

namespace {

class ReceivedCallsTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenCallArchiveTable(dir.path(), archive, false);
    OpenCallLogTable(dir.path(), recent, false);
  }
  // Call n of a record: its date and time grow with n.
  static void add(xb::Table& calls, const std::string& number, const std::string& kind, int n,
                  const std::string& name, const std::string& buff = "") {
    char date[16], time[8];
    std::snprintf(date, sizeof date, "2024.%02d.%02d", 1 + n / 600 % 12, 1 + n / 24 % 25);
    std::snprintf(time, sizeof time, "%02d:%02d", n % 24, n % 60);
    calls.append();
    calls.setString("CIDDATE", date);
    calls.setString("CIDTIME", time);
    calls.setString("CIDTELE", "010-0000-" + std::to_string(n));
    calls.setString("CIDSERI", number);
    calls.setString("CIDMODE", kind);
    calls.setString("CIDNAME", name);
    calls.setString("CIDLINE", "1");
    calls.setString("CIDBUFF", buff);
    calls.post();
  }
  xb::Table archive, recent;
};

TEST_F(ReceivedCallsTest, APartnerAndACustomerOfTheSameNumberSeeOnlyTheirOwn) {
  add(archive, "         7", "C", 1, "거래처 칠");
  add(archive, "         7", "P", 2, "고객 칠");
  add(recent, "         7", "C", 3, "거래처 칠", "B");
  add(recent, "        17", "C", 4, "다른 거래처");
  add(recent, "         7", "D", 5, "기사 칠");
  archive.commit();
  recent.commit();

  const auto partner = ReceivedCallRows(dir.path(), "C", "         7");
  ASSERT_EQ(partner.size(), 2u);
  EXPECT_EQ(partner[0].number, "   1");
  EXPECT_EQ(partner[0].phone, "010-0000-1");
  EXPECT_FALSE(partner[0].marked);
  EXPECT_EQ(partner[1].number, "   2");
  EXPECT_EQ(partner[1].phone, "010-0000-3");
  EXPECT_TRUE(partner[1].marked);
  EXPECT_EQ(partner[1].name, "거래처 칠");
  EXPECT_EQ(partner[1].line, "1");

  EXPECT_EQ(ReceivedCallRows(dir.path(), "C", "7").size(), 2u);  // the number as a box may show it

  const auto customer = ReceivedCallRows(dir.path(), "P", "         7");
  ASSERT_EQ(customer.size(), 1u);
  EXPECT_EQ(customer[0].name, "고객 칠");
  EXPECT_TRUE(ReceivedCallRows(dir.path(), "P", "         8").empty());
}

// The caller-ID companion registers a call under the number as its lookup trims it, left-aligned; those
// calls are the record's as much as the right-aligned ones, and all of them come in time order.
TEST_F(ReceivedCallsTest, CallsRegisteredUnderTheLeftAlignedNumberAreListedInTimeOrder) {
  add(archive, "7", "C", 10, "등록된 호출");
  add(archive, "         7", "C", 20, "연결된 호출");
  add(recent, "7", "C", 30, "등록된 호출");
  add(recent, "         7", "C", 25, "연결된 호출");
  add(recent, "70", "C", 40, "다른 거래처");
  add(recent, "7", "P", 50, "고객");
  archive.commit();
  recent.commit();
  std::vector<std::string> phones;
  for (const ReceivedCall& c : ReceivedCallRows(dir.path(), "C", "7")) phones.push_back(c.phone);
  EXPECT_EQ(phones, (std::vector<std::string>{"010-0000-10", "010-0000-20", "010-0000-25", "010-0000-30"}));
  EXPECT_EQ(ReceivedCallRows(dir.path(), "C", "7", 2).front().phone, "010-0000-25");
}

TEST_F(ReceivedCallsTest, TheNewestThreeThousandAreListedOldestFirst) {
  for (int n = 0; n < 3500; ++n) add(archive, "         7", "C", n, "보관");
  for (int n = 3500; n < 3510; ++n) add(recent, "         7", "C", n, "최근");
  archive.commit();
  recent.commit();
  const auto rows = ReceivedCallRows(dir.path(), "C", "         7");
  ASSERT_EQ(rows.size(), 3000u);
  EXPECT_EQ(rows.front().phone, "010-0000-510");
  EXPECT_EQ(rows.front().number, "   1");
  EXPECT_EQ(rows[2989].phone, "010-0000-3499");
  EXPECT_EQ(rows.back().phone, "010-0000-3509");
  EXPECT_EQ(rows.back().number, "3000");
}

TEST_F(ReceivedCallsTest, TheSheetIsNamedByTheTrimmedNumber) {
  EXPECT_EQ(ReceivedCallsSheetPath("         7"), dir.path() / "DOC" / "VELDOR-수신내역-7.xlsx");
}

}  // namespace
