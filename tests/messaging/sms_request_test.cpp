// The SMS dispatcher's rules: which gateway and sender a request goes out with, what a request puts into a
// gateway form in each mode, and the collection of a group from a data set with its duplicate marks.
#include "messaging/SmsRequest.h"
#include "messaging/SendForm.h"

#include <gtest/gtest.h>

#include "base/ini.h"
#include "base/paths.h"
#include "base/schema.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace messaging;

namespace {

// Gives the tests an [SMS] section to write to and a small register to collect from. The table is
// a member because the group request keeps a pointer to it, so it has to outlive the call that
// reads it.
class SmsRequestTest : public DataFolderFixture {
protected:
  void setSms(const char* key, const char* value) { ini::writeString(paths::logFile("QMUSER.INI"), "SMS", key, value); }

  // A small register: name, mobile, other phone, consent flag and number.
  struct Row {
    const char* name;
    const char* mobile;
    const char* other;
    const char* consent;
  };
  // Creates the file, then fills it through a shared cursor that stays open for the test. NO
  // counts the rows from 1, so a collected key tells which row it came from.
  void makeTable(const std::vector<Row>& rows) {
    const std::string file = (dir.path() / "PEOPLE.DBF").string();
    xb::Table::create(file, schema::parseFields("NAME C20, HP C14, TEL C14, OK C1, NO C10"));
    table.open(file, xb::OpenMode::Shared);
    int n = 0;
    for (const Row& r : rows) {
      table.append();
      table.setString("NAME", r.name);
      table.setString("HP", r.mobile);
      table.setString("TEL", r.other);
      table.setString("OK", r.consent);
      table.setString("NO", std::to_string(++n));
      table.post();
    }
  }
  // Points at the fixture's table, so makeTable has to run before the request is used.
  TxSMS groupRequest() {
    TxSMS r;
    r.mode = "A";
    r.dataSet = &table;
    r.nameField = "NAME";
    r.mobileField = "HP";
    r.altPhoneField = "TEL";
    r.consentField = "OK";
    r.keyField = "NO";
    return r;
  }
  xb::Table table;
};

TEST_F(SmsRequestTest, GatewayAndSenderFollowTheWorkstationSettings) {
  EXPECT_EQ(GetGatewayNo(), "5");
  setSms("SMS", "7");
  EXPECT_EQ(GetGatewayNo(), "7");
  EXPECT_EQ(ConfiguredSender(), "");
  setSms("OKTele", "Y");
  // "0" is the sender while OKTele is on and no number is stored; a stored UserTele replaces it.
  EXPECT_EQ(ConfiguredSender(), "0");
  setSms("UserTele", "02-123-4567");
  EXPECT_EQ(ConfiguredSender(), "02-123-4567");
  std::filesystem::remove_all(paths::logDir());
  // With the folder gone the answer is "0", not the "5" given when only the key is absent.
  EXPECT_EQ(GetGatewayNo(), "0");
}

TEST_F(SmsRequestTest, ListLinesKeepTheirColumns) {
  const std::string line = ListLine('*', 12, "010-1234-5678", "홍길동");
  // Mark, number right-aligned in five places, ")" and two blanks put the phone at offset 9;
  // padded to 16, it leaves the name at offset 25.
  EXPECT_EQ(line, "*   12)  010-1234-5678   홍길동");
  EXPECT_EQ(ListLineName(line), "홍길동");
  // The 19 characters are cut to 16, so a long number does not push the name out of its column.
  EXPECT_EQ(ListLine(' ', 1, "010-1234-5678-99999", "김").substr(9, 16), "010-1234-5678-99");
}

TEST_F(SmsRequestTest, ModesNAndPFillTheFormAndASecondRecipientNeedsMoreThanTenCharacters) {
  TxSMS n;
  n.mode = "N";
  n.recipient1.text = "안녕";
  FormFill f = FillFromRequest(n, "0");
  EXPECT_EQ(f.to, "");
  EXPECT_TRUE(f.lines.empty());
  EXPECT_EQ(f.sender, "0");
  EXPECT_EQ(f.message, "안녕");

  TxSMS p;
  p.mode = "P";
  p.recipient1 = {"기사", " 010-111-2222 ", "배차", "010-9999-0000"};
  // Exactly ten characters, one too few to count as a second recipient.
  p.recipient2 = {"고객", "0101234567", "출발", ""};
  f = FillFromRequest(p, "0");
  EXPECT_EQ(f.to, "010-111-2222");
  // The recipient's own sender number wins over the "0" passed in as the default.
  EXPECT_EQ(f.sender, "010-9999-0000");
  EXPECT_FALSE(f.twoRecipients);
  ASSERT_EQ(f.lines.size(), 1u);

  p.recipient2.phone = "010-1234-5678";
  f = FillFromRequest(p, "0");
  EXPECT_TRUE(f.twoRecipients);
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[1], ListLine(' ', 2, "010-1234-5678", "고객"));
  EXPECT_EQ(f.toR, "010-1234-5678");
  EXPECT_EQ(f.messageR, "출발");
  // The second recipient has no sender of its own, and the default is not filled in for it.
  EXPECT_EQ(f.fromR, "");
  EXPECT_FALSE(f.hasBlock);
}

TEST_F(SmsRequestTest, ModeACollectsMobilesMarksRepeatsAndLeavesOutLandlinesAndRefusals) {
  // The first three rows are one number in three spellings. 라 has only a landline and 마 refuses
  // with "0", while the empty consent of 나 counts as agreement. 바 has no usable mobile, so its
  // other phone is taken: four recipients from six rows.
  makeTable({{"가", "010-1111-2222", "", "1"},
             {"나", "01011112222", "", ""},
             {"다", "010 1111 2222", "", "1"},
             {"라", "02-123-4567", "", "1"},
             {"마", "010-3333-4444", "", "0"},
             {"바", "123", "011-555-6666", "1"}});
  const FormFill f = FillFromRequest(groupRequest(), "");
  ASSERT_TRUE(f.hasBlock);
  ASSERT_EQ(f.block.Count(), 4);
  EXPECT_EQ(f.to, "단체발송(4)");
  EXPECT_EQ(f.block.DupeCount, 2);
  const std::string marks = {f.block.Items[0].Mark, f.block.Items[1].Mark, f.block.Items[2].Mark};
  // The first occurrence stays unmarked and each later one gets "*", so DupeCount is 2, not 3.
  EXPECT_EQ(marks, " **");
  EXPECT_EQ(f.block.Items[0].Phone, "010-1111-2222");
  EXPECT_EQ(f.block.Items[3].Phone, "011-555-6666");
  EXPECT_EQ(f.block.Items[3].Name, "바");
  // The key is that of the sixth row, although the recipient is fourth in the block.
  EXPECT_EQ(f.block.Items[3].Key, "6");
  ASSERT_EQ(f.lines.size(), 4u);
  EXPECT_EQ(f.lines[1], ListLine('*', 2, "010-1111-2222", "나"));
}

TEST_F(SmsRequestTest, ModeAWithoutADataSetTakesTheRecipientsTheCallerGathered) {
  TxSMS r;
  r.mode = "A";
  r.addRecipient({"가", "010-1111-2222", "", ""});
  r.addRecipient({"나", "010-1111-2222", "", ""});
  const FormFill f = FillFromRequest(r, "");
  ASSERT_EQ(f.block.Count(), 2);
  EXPECT_EQ(f.block.Items[1].Mark, '*');
  EXPECT_EQ(f.block.DupeCount, 1);
  EXPECT_EQ(f.to, "단체발송(2)");
}

TEST_F(SmsRequestTest, ModeAOnAnEmptyDataSetGivesAnEmptyGroup) {
  makeTable({});
  const FormFill f = FillFromRequest(groupRequest(), "");
  EXPECT_EQ(f.to, "단체발송(0)");
  EXPECT_TRUE(f.lines.empty());
  EXPECT_FALSE(f.full);
}

TEST_F(SmsRequestTest, ModeAStopsWhenTheUserCancelsAndKeepsWhatItGathered) {
  makeTable({{"가", "010-1111-2222", "", ""}, {"나", "010-1111-3333", "", ""}, {"다", "010-1111-4444", "", ""}});
  std::vector<int> maxima;
  const FormFill f = FillFromRequest(groupRequest(), "", [&](int row, int maximum) {
    maxima.push_back(maximum);
    // The callback gets the row number from 1 and is asked before that row is taken: false at row
    // 3 leaves two recipients after three calls.
    return row < 3;
  });
  EXPECT_EQ(f.block.Count(), 2);
  EXPECT_EQ(maxima, (std::vector<int>{3, 3, 3}));
}

TEST_F(SmsRequestTest, ModeAStopsAtTheBlocksCapacityAndSaysHowManyItTook) {
  const std::string file = (dir.path() / "MANY.DBF").string();
  xb::Table::create(file, schema::parseFields("HP C14"));
  {
    // The exclusive cursor has to be closed before the file is opened shared below; the inner
    // block sees to that.
    xb::Table many;
    many.open(file, xb::OpenMode::Exclusive);
    for (int i = 0; i < TSmsRecipientBlock::kCapacity + 2; ++i) {
      many.append();
      many.setString("HP", "010" + std::to_string(10000000 + i));
      many.post();
    }
  }
  table.open(file, xb::OpenMode::Shared);
  TxSMS r;
  r.mode = "A";
  r.dataSet = &table;
  r.mobileField = "HP";
  const FormFill f = FillFromRequest(r, "");
  EXPECT_TRUE(f.full);
  EXPECT_EQ(f.block.Count(), 69999);
  EXPECT_EQ(f.to, "단체발송(69999)");
  // The last one taken is i = 69998: 10000000 + 69998 gives 10069998 behind the 010. The two rows
  // after it are left out.
  EXPECT_EQ(f.block.Items.back().Phone, "010-1006-9998");
  EXPECT_EQ(CapacityReachedText(f.block.Count()),
            "단체발송 주소록은 69,999명까지 만들 수 있습니다.\r앞의 69,999명만 가져왔습니다.");
}

TEST(SendFormRulesTest, PersonalisingReplacesNameAndDropsDateWithoutRegardToCase) {
  // The name is trimmed before it goes in. .Date leaves nothing behind, so the blanks on either
  // side of it remain as two.
  EXPECT_EQ(Personalise(".name님 .Date 안녕 .NAME", " 홍길동 "), "홍길동님  안녕 홍길동");
  EXPECT_EQ(Personalise("그대로", "김"), "그대로");
}

}  // namespace
