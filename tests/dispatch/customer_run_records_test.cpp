// The customer and run records: every field survives a write and a read, the keys and marks they derive,
// the address-pair rule, and that a row written through a record holds the bytes the field-by-field
// writers stored, padding and blank amounts included.
#include "dispatch/CustomerRecord.h"
#include "dispatch/RunRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "base/addresspair.h"
#include "base/openers.h"
#include "dispatch/DispatchTables.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "xbase/Table.h"

using namespace dispatch;

namespace {

// The stored bytes of row `recno` (deleted flag included), straight from the file.
std::string rowBytes(const std::filesystem::path& dbf, std::uint32_t recno) {
  // The dBASE header stores its own length at byte 8 and the record length at byte 10, each as two
  // bytes with the low one first. Rows follow the header without gaps and are numbered from 1, so
  // row 3 starts at headerLength + 2 * recordLength.
  const std::string file = readFile(dbf);
  auto le16 = [&](std::size_t at) {
    // Going through unsigned char keeps a byte of 0x80 or more from turning negative when widened:
    // bytes 0x41 0x02 give 0x0241, which is 577.
    return static_cast<std::size_t>(static_cast<unsigned char>(file[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(file[at + 1])) << 8;
  };
  const std::size_t headerLength = le16(8), recordLength = le16(10);
  return file.substr(headerLength + (recno - 1) * recordLength, recordLength);
}

// Opens the customer and run history tables on a fresh data folder and offers two ways to look at
// a row: through the table's fields, or as raw bytes of the DBF file. The base SetUp has to run
// before the openers.
class CustomerRunRecords : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenHBCustomerTable(dir.path(), kwm, false);
    OpenHBRunHistoryTable(dir.path(), kwh, false, false, "KWH.DBF");
  }
  // Adds one row and returns its record number. The callable takes no arguments and fills the row
  // through the table it captured; it runs between append and post, so whatever it sets belongs to
  // the new row.
  template <class Write>
  std::uint32_t append(xb::Table& t, Write write) {
    t.append();
    write();
    t.post();
    t.commit();
    return t.recNo();
  }
  // Commits first because rowBytes reads the file on disk and not the table's own buffer.
  std::string bytesOf(xb::Table& t, const char* file, std::uint32_t recno) {
    t.commit();
    return rowBytes(dir.path() / file, recno);
  }

  xb::Table kwm, kwh;
};

// The values differ from one another, so two fields swapped between write and read make the
// comparison fail. The kept address differs from the shown one for the same reason.
CustomerRecord everyCustomerField() {
  CustomerRecord c;
  c.name = "홍길동";
  c.info = "한빛상사 김과장";
  c.category = "VIP";
  // Customer numbers are ten characters wide and right-aligned: eight blanks and "42".
  c.number = "        42";
  c.registered = "2024.03.01";
  c.mobile = "010-1234-5678";
  c.phone = "02  -555-1234";
  c.phone1 = "031-111-2222";
  c.phone2 = "032-333-4444";
  c.phone3 = "033-555-6666";
  c.postCode = "04530";
  c.address = "서울 중구 명동길";
  c.detail = "12 (명동)";
  c.keptPostCode = "100-021";
  c.keptAddress = "서울 중구 명동1가";
  c.keptDetail = "1번지";
  c.mailingFlag = "2";
  c.smsFlag = "0";
  c.roadNameFlag = "Y";
  c.mark = "0815";
  c.note1 = "매주 월요일 오전";
  c.note2 = "후문 이용";
  c.memberNo = "M-7";
  c.lastRun = "2024.05.14";
  c.runCount = 12;
  c.runAmount = 1234567890;
  c.periodRuns = 3;
  // A negative amount, so that the sign has to survive the numeric field as well.
  c.periodAmount = -45000;
  // Zero is a stored figure and must not come back as blank.
  c.listFigure1 = 0;
  c.listFigure2 = 7;
  c.listFigure3 = 99;
  return c;
}

// A finished run: arrival time, driver, due and paid amounts are all present. The fare, the due
// amount and the paid amount differ, so a mix-up among the three shows.
RunRecord everyRunField() {
  RunRecord r;
  r.orderNo = "240515-0007";
  r.customerNo = "        42";
  r.name = "홍길동";
  r.info = "한빛상사";
  r.departDate = "2024.05.15";
  r.departTime = " 9:30";
  r.origin = "서울 강남";
  r.arrivalTime = "13:05";
  r.destination = "부산 해운대";
  r.elapsed = "03:35";
  r.driver = "박기사";
  r.fare = 350000;
  r.mobile = "010-1234-5678";
  r.cargo = "냉장 식품 2파레트";
  r.due = 300000;
  r.receivedTime = "08:59:41";
  r.receivedDate = "2024.05.14";
  r.paid = 0;
  r.arrivalDate = "2024.05.15";
  r.vehicleType = "윙바디";
  r.tonnage = "5톤";
  r.callSerial = "20240514-085941-01";
  return r;
}

}  // namespace

TEST_F(CustomerRunRecords, EveryCustomerFieldSurvivesAWriteAndARead) {
  const CustomerRecord written = everyCustomerField();
  const std::uint32_t recno = append(kwm, [&] { written.write(kwm); });
  // Closing and reopening makes the read come from the stored file, not from values still held by
  // the open table.
  kwm.close();
  OpenHBCustomerTable(dir.path(), kwm, false);
  ASSERT_TRUE(kwm.go(recno));
  EXPECT_EQ(CustomerRecord::read(kwm), written);
}

TEST_F(CustomerRunRecords, EveryRunFieldSurvivesAWriteAndARead) {
  const RunRecord written = everyRunField();
  const std::uint32_t recno = append(kwh, [&] { written.write(kwh); });
  kwh.close();
  OpenHBRunHistoryTable(dir.path(), kwh, false, false, "KWH.DBF");
  ASSERT_TRUE(kwh.go(recno));
  EXPECT_EQ(RunRecord::read(kwh), written);
}

// Blank and 0 are different bytes and both occur: a run not yet assigned has no planned payment at all.
TEST_F(CustomerRunRecords, BlankAmountsStayBlankAndZeroStaysZero) {
  // Only paid is given a value; due stays an empty optional and must reach the file as blanks.
  RunRecord r;
  r.paid = 0;
  const std::uint32_t recno = append(kwh, [&] { r.write(kwh); });
  kwh.go(recno);
  EXPECT_EQ(kwh.getString(kwh::due), "");
  EXPECT_EQ(kwh.getString(kwh::paid), "0");
  const RunRecord back = RunRecord::read(kwh);
  EXPECT_FALSE(back.due.has_value());
  // Comparing with a filled optional fails for an empty result as well as for a wrong amount.
  EXPECT_EQ(back.paid, std::optional<std::int64_t>(0));
}

// The keys are rebuilt on each write. The name key joins date, name, info and mobile, then the
// four phones, each after a comma. Blanks and hyphens go from the numbers, so "02  -555-1234"
// becomes 025551234. The address key drops blanks and raises small letters but keeps hyphens:
// "abc-12" with "b동 3호" ends as ABC-12B동3호.
TEST_F(CustomerRunRecords, TheCustomerSearchKeysAreRebuiltFromTheFields) {
  CustomerRecord c = everyCustomerField();
  c.address = "서울 강남구 abc-12";
  c.detail = "b동 3호";
  append(kwm, [&] { c.write(kwm); });
  EXPECT_EQ(kwm.getString(kwm::nameKey),
            "2024.03.01홍길동한빛상사김과장01012345678,025551234,0311112222,0323334444,0335556666");
  EXPECT_EQ(kwm.getString(kwm::noteKey), "매주월요일오전후문이용");
  EXPECT_EQ(kwm.getString(kwm::addressKey), "서울강남구ABC-12B동3호");

  // A stale key in the row never survives a write: the members decide.
  kwm.edit();
  // The stale key is in the row when the record is read, so this also shows that reading does not
  // carry it along. Emptying the phone leaves its comma in place, which gives ",," and keeps the
  // later numbers in their positions.
  kwm.setString(kwm::nameKey, "stale");
  CustomerRecord again = CustomerRecord::read(kwm);
  again.phone = "";
  again.write(kwm);
  kwm.post();
  EXPECT_EQ(kwm.getString(kwm::nameKey), "2024.03.01홍길동한빛상사김과장01012345678,,0311112222,0323334444,0335556666");
}

TEST_F(CustomerRunRecords, TheRunDerivesItsPeriodDateAndCompletionMark) {
  // The completion mark depends on the arrival time alone here. An empty field and the bare "  :
  // " mask mean not arrived, while "00:00" is a real arrival at midnight. The period date is
  // 2024.05.15 with or without an arrival, and so is not the received date, which is one day
  // earlier.
  struct Case {
    const char* arrival;
    const char* mark;
  } cases[] = {{"", ""}, {"  :  ", ""}, {"00:00", "완료"}, {"13:05", "완료"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.arrival + "'");
    RunRecord r = everyRunField();
    r.arrivalTime = c.arrival;
    append(kwh, [&] { r.write(kwh); });
    EXPECT_EQ(kwh.getString(kwh::completed), c.mark);
    EXPECT_EQ(kwh.getString(kwh::periodDate), "2024.05.15");
  }
}

TEST(AddressPair, TheReplacedKindIsKeptAndShownAgain) {
  using addresspair::AddressPair;
  using addresspair::PostalAddress;
  // Three different addresses, so each expected result shows which one was shown, kept or dropped.
  const PostalAddress parcel{"100-021", "서울 중구 명동1가", "1번지"};
  const PostalAddress road{"04530", "서울 중구 명동길", "12"};
  const PostalAddress typed{"04531", "서울 중구 충무로", "2"};
  // A save always shows the address on the card. The formerly shown address moves to the kept
  // place only when the kind changes; in the third case the old road address is simply overwritten
  // and the kept parcel stays.
  struct SaveCase {
    const char* name;
    AddressPair stored;
    bool roadName;
    PostalAddress card;
    AddressPair saved;
  } saves[] = {
      {"parcel switched to road keeps the parcel", {false, parcel, {}}, true, road, {true, road, parcel}},
      {"road switched to parcel keeps the road", {true, road, parcel}, false, typed, {false, typed, road}},
      {"same kind leaves the kept one alone", {true, road, parcel}, true, typed, {true, typed, parcel}},
      {"a new card keeps nothing", {}, false, typed, {false, typed, {}}},
  };
  for (const SaveCase& c : saves) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(addresspair::AfterSave(c.stored, c.roadName, c.card), c.saved);
  }

  // The click rule is not symmetric. Unticking a road card brings back the kept parcel address,
  // but ticking a parcel card ignores the kept road address and asks for a conversion. With a
  // blank address on the card there is nothing to convert, so the stored parcel address is shown
  // instead.
  struct ClickCase {
    const char* name;
    AddressPair stored;
    bool ticked, shownBlank;
    std::optional<PostalAddress> shown;  // nothing: converted through the address register
  } clicks[] = {
      {"road card ticked shows the road address", {true, road, parcel}, true, false, road},
      {"road card unticked shows the kept parcel", {true, road, parcel}, false, false, parcel},
      {"parcel card unticked shows it again", {false, parcel, road}, false, false, parcel},
      {"parcel card ticked is converted", {false, parcel, road}, true, false, std::nullopt},
      {"parcel card ticked over a blank address", {false, parcel, road}, true, true, parcel},
  };
  for (const ClickCase& c : clicks) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(addresspair::AfterRoadNameClick(c.stored, c.ticked, c.shownBlank), c.shown);
  }
}

// Two rows are built with the same content, one by field name and one through the record, and
// their raw bytes compared. Fields that neither side sets count too: a record writing 0 where the
// other row has blanks, as for the period figures, would fail.
TEST_F(CustomerRunRecords, ACustomerRecordWritesTheBytesOfTheFieldByFieldWriter) {
  // A new card as the register's save wrote it, one field at a time.
  const std::uint32_t old = append(kwm, [&] {
    kwm.setString("QMM01", "홍길동");
    kwm.setString("QMM02", "한빛상사");
    kwm.setString("QMM04", "VIP");
    kwm.setString("QMM05", "        42");
    kwm.setString("QMM07", "2024.03.01");
    kwm.setString("QMM12", "010-1234-5678");
    kwm.setString("QMM27", "02  -555-1234");
    kwm.setString("QMM28", "");
    kwm.setString("QMM34", "");
    kwm.setString("QMM35", "");
    kwm.setString("QMM39", "2");
    kwm.setString("QMM49", "1");
    // The record below is never given this key; its write has to arrive at the same text. The
    // three empty extra phones leave the trailing commas.
    kwm.setString("QMM55", "2024.03.01홍길동한빛상사01012345678,025551234,,,");
    kwm.setString("QMM56", "매주월요일");
    kwm.setString("QMM66", "서울중구명동길12");
    kwm.setString("KWM01", "매주 월요일");
    kwm.setString("KWM02", "");
    kwm.setString("KWM05", "M-7");
    kwm.setString("KWS06", "2024.03.01");
    kwm.setInt("KWS07", 0);
    kwm.setInt("KWS08", 0);
    kwm.setString("QMM80", "Y");
    kwm.setString("QMM21", "04530");
    kwm.setString("QMM22", "서울 중구 명동길");
    kwm.setString("QMM23", "12");
  });
  CustomerRecord c;
  c.name = "홍길동";
  c.info = "한빛상사";
  c.category = "VIP";
  c.number = "        42";
  c.registered = "2024.03.01";
  c.mobile = "010-1234-5678";
  c.phone = "02  -555-1234";
  // The switches are stored as different characters: mailing on is "2" in QMM39, messages on is
  // "1" in QMM49.
  c.setMailing(true);
  c.setSms(true);
  c.note1 = "매주 월요일";
  c.memberNo = "M-7";
  c.lastRun = "2024.03.01";
  c.runCount = 0;
  c.runAmount = 0;
  // One call has to account for the road-name flag in QMM80, the three address fields and the
  // search key in QMM66.
  c.saveAddress(true, {"04530", "서울 중구 명동길", "12"});
  const std::uint32_t made = append(kwm, [&] { c.write(kwm); });
  EXPECT_EQ(bytesOf(kwm, "KWM.DBF", made), bytesOf(kwm, "KWM.DBF", old));
}

// KWH77 has no counterpart among the members set below, so the record must derive it. With no
// arrival time the completion mark must stay blank, and the unset due and paid amounts must not
// turn into 0.
TEST_F(CustomerRunRecords, ARunRecordWritesTheBytesOfTheFieldByFieldWriter) {
  // A new order's history row as the order save wrote it: no arrival, no driver, blank amounts stay blank.
  const std::uint32_t old = append(kwh, [&] {
    kwh.setString("KWH00", "240515-0007");
    kwh.setString("KWH01", "        42");
    kwh.setString("KWH02", "홍길동");
    kwh.setString("KWH03", "한빛상사");
    kwh.setString("KWH04", "2024.05.15");
    kwh.setString("KWH05", " 9:30");
    kwh.setString("KWH06", "서울 강남");
    kwh.setString("KWH08", "부산 해운대");
    kwh.setInt("KWH11", 350000);
    kwh.setString("KWH12", "010-1234-5678");
    kwh.setString("KWH13", "냉장 식품");
    kwh.setString("KWH15", "08:59:41");
    kwh.setString("KWH16", "2024.05.14");
    kwh.setString("KWH41", "2024.05.15");
    kwh.setString("KWH42", "윙바디");
    kwh.setString("KWH43", "5톤");
    kwh.setString("KWH77", "2024.05.15");
  });
  RunRecord r;
  r.orderNo = "240515-0007";
  r.customerNo = "        42";
  r.name = "홍길동";
  r.info = "한빛상사";
  r.departDate = "2024.05.15";
  r.departTime = " 9:30";
  r.origin = "서울 강남";
  r.destination = "부산 해운대";
  r.fare = 350000;
  r.mobile = "010-1234-5678";
  r.cargo = "냉장 식품";
  r.receivedTime = "08:59:41";
  r.receivedDate = "2024.05.14";
  r.arrivalDate = "2024.05.15";
  r.vehicleType = "윙바디";
  r.tonnage = "5톤";
  const std::uint32_t made = append(kwh, [&] { r.write(kwh); });
  EXPECT_EQ(bytesOf(kwh, "KWH.DBF", made), bytesOf(kwh, "KWH.DBF", old));
}

// Rows of earlier versions hold blank flags and blank figures; a save that reads and writes the row again
// changes none of the fields it was not asked to change.
TEST_F(CustomerRunRecords, ReadingAndWritingARowAgainLeavesItsBytes) {
  // The leading blanks of the name must survive the round trip although the key drops them. QMM55
  // holds exactly what the record rebuilds for this row, a name and four commas, because a write
  // replaces the key and any other text would change the bytes.
  const std::uint32_t customer = append(kwm, [&] {
    kwm.setString("QMM01", "  앞 공백");
    kwm.setString("QMM05", "         7");
    kwm.setString("QMM55", "앞공백,,,,");
    kwm.setString("QMM99", "0815");
  });
  const std::string customerBefore = bytesOf(kwm, "KWM.DBF", customer);
  kwm.go(customer);
  // Read and write happen inside one edit of the same row, the way a save changes an existing
  // card.
  kwm.edit();
  CustomerRecord::read(kwm).write(kwm);
  kwm.post();
  EXPECT_EQ(bytesOf(kwm, "KWM.DBF", customer), customerBefore);

  // The mark and the period date agree with the arrival time and departure date, so deriving them
  // again yields the same bytes.
  const std::uint32_t run = append(kwh, [&] {
    kwh.setString("KWH01", "         7");
    kwh.setString("KWH04", "2024.05.15");
    kwh.setString("KWH07", "10:00");
    kwh.setString("KWH19", "완료");
    kwh.setString("KWH77", "2024.05.15");
  });
  const std::string runBefore = bytesOf(kwh, "KWH.DBF", run);
  kwh.go(run);
  kwh.edit();
  RunRecord::read(kwh).write(kwh);
  kwh.post();
  EXPECT_EQ(bytesOf(kwh, "KWH.DBF", run), runBefore);
}
