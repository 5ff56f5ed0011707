// The board, driver and route-fare records: every field survives a write and a read, blank numbers stay
// blank, the driver's search key follows the stored fields, and a row written by a record holds the same
// bytes as one written field by field the way the save routines always wrote it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "base/openers.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRecord.h"
#include "dispatch/RouteFareRecord.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace dispatch;

namespace {

// Fixture that gives each test the board, driver and route-fare tables, open as kwd, kwn and kwa
// under dir. Tests put rows in through append() and check them in two ways: by reading a record
// back, or by comparing the raw bytes of the current row.
class BoardDriverFareRecords : public DataFolderFixture {
protected:
  // The tables are registered first, then the base set-up runs, then the three openers, which take
  // their folder from dir.path().
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenHBOrderBoardTable(dir.path(), kwd, true, false, "KWD.DBF");
    OpenHBDriverTable(dir.path(), kwn, true);
    OpenHBRouteFareTable(dir.path(), kwa, true, false, "KWA.DBF");
  }

  // The stored bytes of the current row, the deleted flag included.
  static std::string bytes(const xb::Table& t) { return std::string(t.record(), t.recordLength()); }

  // Works for any record type with a write(xb::Table&). write() only fills the current row, so
  // append() has to come before it and post() and commit() after it. The returned record number
  // lets callers go() back to the new row.
  template <class Record>
  static std::uint32_t append(xb::Table& t, const Record& r) {
    t.append();
    r.write(t);
    t.post();
    t.commit();
    return t.recNo();
  }

  // Copies the full width of the field straight from the row buffer, so padding is kept and a
  // blank number can be told apart from a stored zero.
  static std::string rawField(const xb::Table& t, const char* name) {
    const auto& f = t.field(name);
    return std::string(t.record() + f.offset, f.width);
  }

  // The driver table's memo file, whatever the case of its name.
  static std::uintmax_t memoFileSize(const std::filesystem::path& folder) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      std::string name = e.path().filename().string();
      // toupper is undefined for negative values, and char may be signed, hence the cast through
      // unsigned char.
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (name == "KWN.ZOZ") return e.file_size();
    }
    // Zero stands for "no memo file found", so a caller comparing two sizes must first check that
    // the size is above zero.
    return 0;
  }

  xb::Table kwd, kwn, kwa;
};

// Board row with a value in each field the tests compare. The figures fit together: 14:00 to 18:30
// gives 04:30, and 1300000 plus 50000 gives the fare of 1350000. The paid amount is negative so
// that the sign has to survive storage too.
BoardRecord fullBoardRow() {
  BoardRecord r;
  r.orderNo = "240305-0001";
  r.customerNo = RightAlignNumber("17");
  r.name = "한빛상사";
  r.info = "김 과장";
  r.departDate = "2024.03.05";
  r.departTime = "14:00";
  r.origin = "서울 강남";
  r.arrivalTime = "18:30";
  r.destination = "부산 해운대";
  r.elapsed = "04:30";
  r.driver = "홍길동";
  r.fare = 1350000;
  r.mobile = "010-2222-3333";
  r.cargo = "기계부품";
  r.planned = 1200000;
  r.receivedTime = "09:41:07";
  r.receivedDate = "2024.03.04";
  r.paid = -5000;
  r.driverMobile = "010-9999-8888";
  r.remark = BoardRecord::kReservedMark;
  r.baseFare = 1300000;
  r.extraFare = 50000;
  r.arrivalDue = "2024.03.06";
  r.vehicleType = "카고";
  r.tonnage = "5톤";
  r.callSerial = "000123";
  return r;
}

// Driver with all optional values set, including a two-line memo whose line break must come back
// unchanged. The search key is not set here, because write() fills it from the other fields.
DriverRecord fullDriver() {
  DriverRecord r;
  r.number = RightAlignNumber("7");
  r.registered = "2024.01.02";
  r.name = "김철수";
  r.garage = "수원";
  r.vehicle = "카고";
  r.mobile = "010-1234-5678";
  r.plate = "경기12가3456";
  r.tonnage = "5톤";
  r.residentNo = "700101-1234567";
  r.status = "대기";
  r.todayRuns = 3;
  r.todayPaid = 450000;
  r.spare = "A1";
  r.lastDate = "2024.05.15";
  r.lastTime = "09:00";
  r.lastArrival = "13:20";
  r.postalCode = "441-100";
  r.address1 = "경기 수원시 권선구";
  r.address2 = "세류동 12-3";
  r.phone = "031-222-3333";
  r.memo = "첫째 줄\r\n둘째 줄";
  return r;
}

// Route with all three optional numbers set. Tests dereference them without checking, so they must
// keep a value here.
RouteFareRecord fullRoute() {
  RouteFareRecord r;
  r.origin = "서울";
  r.destination = "부산 해운대";
  r.distance = 420;
  r.minutes = 300;
  r.fare = 650000;
  r.kind = "자동";
  r.note = "고속도로 경유";
  return r;
}

TEST_F(BoardDriverFareRecords, EveryFieldComesBackAsWritten) {
  const BoardRecord board = fullBoardRow();
  kwd.go(append(kwd, board));
  EXPECT_EQ(BoardRecord::read(kwd), board);
  EXPECT_TRUE(BoardRecord::read(kwd).reserved());

  const DriverRecord driver = fullDriver();
  kwn.go(append(kwn, driver));
  EXPECT_EQ(DriverRecord::read(kwn), driver);
  // A skipped memo reads as no value, not as empty text, so the expected record needs its memo
  // reset before the comparison.
  DriverRecord withoutMemo = driver;
  withoutMemo.memo.reset();
  EXPECT_EQ(DriverRecord::read(kwn, DriverRecord::Memo::Skip), withoutMemo);

  const RouteFareRecord route = fullRoute();
  kwa.go(append(kwa, route));
  EXPECT_EQ(RouteFareRecord::read(kwa), route);
}

// A number no writer set reads as no value and is written back blank; zero is a value and is written "0".
TEST_F(BoardDriverFareRecords, BlankNumbersStayBlankAndZeroStaysZero) {
  // Distance and minutes are left unset while fare is an explicit 0, which puts both cases in one
  // row.
  RouteFareRecord generated;
  generated.origin = "서울";
  generated.destination = "대전";
  generated.kind = "자동";
  generated.fare = 0;
  kwa.go(append(kwa, generated));
  const RouteFareRecord read = RouteFareRecord::read(kwa);
  EXPECT_FALSE(read.distance.has_value());
  EXPECT_FALSE(read.minutes.has_value());
  ASSERT_TRUE(read.fare.has_value());
  EXPECT_EQ(*read.fare, 0);
  // The distance field is 5 bytes wide and the fare field 12, so an unset distance is five blanks
  // and a fare of 0 is eleven blanks followed by "0".
  EXPECT_EQ(rawField(kwa, RouteFareRecord::kDistance), std::string(5, ' '));
  EXPECT_EQ(rawField(kwa, RouteFareRecord::kFare), std::string(11, ' ') + "0");

  // Writing the record back over a row that has a number clears it.
  kwa.edit();
  // Here the row already holds "0". An unset number must therefore overwrite the field with
  // blanks; skipping it in write() would leave the old digit behind.
  RouteFareRecord cleared = read;
  cleared.fare.reset();
  cleared.write(kwa);
  kwa.post();
  EXPECT_EQ(rawField(kwa, RouteFareRecord::kFare), std::string(12, ' '));
}

TEST_F(BoardDriverFareRecords, DriverSearchKeyIsBuiltFromTheStoredFields) {
  struct Case {
    const char* what;
    DriverRecord driver;
  };
  DriverRecord latin = fullDriver();
  latin.plate = "seoul 12-ga";
  DriverRecord longName = fullDriver();
  // With 21 syllables the name cannot fit in 20 bytes, so the stored name is shorter than the one
  // in the record.
  longName.name = "가나다라마바사아자차카타파하가나다라마바사";  // past KWN03's 20 bytes
  DriverRecord bare;
  bare.number = RightAlignNumber("9");
  bare.name = "이영희";
  for (const Case& c : {Case{"full", fullDriver()}, Case{"latin plate", latin}, Case{"long name", longName},
                        Case{"bare", bare}}) {
    SCOPED_TRACE(c.what);
    kwn.go(append(kwn, c.driver));
    const std::string key = kwn.getString(DriverRecord::kSearchKey);
    // The expected key is rebuilt from values read back from the row, not from c.driver. For the
    // long name the two differ, and the key has to match what is stored.
    EXPECT_EQ(key, BuildKWN65({kwn.getString(DriverRecord::kNumber), kwn.getString(DriverRecord::kName),
                               kwn.getString(DriverRecord::kPhone), kwn.getString(DriverRecord::kMobile),
                               kwn.getString(DriverRecord::kPlate)}));
    EXPECT_EQ(key.find(' '), std::string::npos);
    EXPECT_EQ(key.find('-'), std::string::npos);
  }
  EXPECT_NE(kwn.getString(DriverRecord::kName), longName.name);  // the key above saw the cut name
  kwn.setIndexOrder(DriverRecord::kSearchKey);
  // The number and name alone are enough for the seek, although the key goes on with phone, mobile
  // and plate. The padding of the aligned number is not part of the key, so the search text starts
  // directly with 7.
  EXPECT_TRUE(kwn.seek("7김철수"));

  // The new number keeps this row apart from the earlier rows numbered 7. Its plate "seoul 12-ga"
  // must appear in the key as "SEOUL12GA": upper case, without the blank or the hyphen.
  latin.number = RightAlignNumber("8");
  append(kwn, latin);
  EXPECT_NE(kwn.getString(DriverRecord::kSearchKey).find("SEOUL12GA"), std::string::npos);
}

TEST_F(BoardDriverFareRecords, RouteKeyFindsTheRouteByItsTag) {
  append(kwa, fullRoute());
  RouteFareRecord back = fullRoute();
  // The second route joins the same two places in the opposite direction, so the key must depend
  // on which one is the origin for each seek to land on its own row.
  std::swap(back.origin, back.destination);
  append(kwa, back);
  kwa.setIndexOrder(RouteFareRecord::kOrigin);
  ASSERT_TRUE(kwa.seek(fullRoute().key()));
  EXPECT_EQ(RouteFareRecord::read(kwa), fullRoute());
  ASSERT_TRUE(kwa.seek(back.key()));
  EXPECT_EQ(RouteFareRecord::read(kwa), back);
}

// The rows as the order save, the driver save and the route import wrote them field by field, next to the
// same rows written by the records.
TEST_F(BoardDriverFareRecords, RowsAreByteIdenticalToRowsWrittenFieldByField) {
  // Fields that neither side sets are compared as well, since bytes() covers the whole row.
  // write() must leave them just as append() does.
  const BoardRecord board = fullBoardRow();
  kwd.append();
  kwd.setString("KWD00", board.orderNo);
  kwd.setString("KWD01", board.customerNo);
  kwd.setString("KWD02", board.name);
  kwd.setString("KWD03", board.info);
  kwd.setString("KWD04", board.departDate);
  kwd.setString("KWD05", board.departTime);
  kwd.setString("KWD06", board.origin);
  kwd.setString("KWD07", board.arrivalTime);
  kwd.setString("KWD08", board.destination);
  kwd.setString("KWD09", board.elapsed);
  kwd.setString("KWD10", board.driver);
  kwd.setInt("KWD11", *board.fare);
  kwd.setString("KWD12", board.mobile);
  kwd.setString("KWD13", board.cargo);
  kwd.setInt("KWD14", *board.planned);
  kwd.setString("KWD15", board.receivedTime);
  kwd.setString("KWD16", board.receivedDate);
  kwd.setInt("KWD17", *board.paid);
  kwd.setString("KWD18", board.driverMobile);
  // The mark is spelled out here while the record uses kReservedMark, so changing the constant's
  // stored text makes the comparison fail.
  kwd.setString("KWD19", "예약");
  kwd.setInt("KWD36", *board.baseFare);
  kwd.setInt("KWD37", *board.extraFare);
  kwd.setString("KWD41", board.arrivalDue);
  kwd.setString("KWD42", board.vehicleType);
  kwd.setString("KWD43", board.tonnage);
  kwd.setString("KWD78", board.callSerial);
  kwd.post();
  // This is a copy of the row buffer, taken before the next append moves the table to another row.
  const std::string byFields = bytes(kwd);
  kwd.go(append(kwd, board));
  EXPECT_EQ(bytes(kwd), byFields);

  // A new order as the order save appended it: no driver, no arrival, so those numbers stay blank.
  BoardRecord fresh;
  // Planned and paid have no value, and the field-by-field row never touches KWD14 and KWD17.
  // Writing an unset number must give the same bytes as leaving the field alone after append().
  fresh.orderNo = "240305-0002";
  fresh.customerNo = RightAlignNumber("3");
  fresh.fare = 0;
  fresh.baseFare = 0;
  fresh.extraFare = 0;
  kwd.append();
  kwd.setString("KWD00", fresh.orderNo);
  kwd.setString("KWD01", fresh.customerNo);
  kwd.setInt("KWD11", 0);
  kwd.setInt("KWD36", 0);
  kwd.setInt("KWD37", 0);
  kwd.setString("KWD19", "");
  kwd.post();
  const std::string freshByFields = bytes(kwd);
  kwd.go(append(kwd, fresh));
  EXPECT_EQ(bytes(kwd), freshByFields);

  DriverRecord driver = fullDriver();
  // The values cleared here are those the field-by-field row below does not set, so both rows
  // start from the same content.
  driver.memo.reset();
  driver.todayRuns.reset();
  driver.todayPaid.reset();
  driver.spare.clear();
  driver.lastDate = driver.lastTime = driver.lastArrival = "";
  kwn.append();
  kwn.setString("KWN01", driver.number);
  kwn.setString("KWN02", driver.registered);
  kwn.setString("KWN03", driver.name);
  kwn.setString("KWN04", driver.garage);
  kwn.setString("KWN05", driver.vehicle);
  kwn.setString("KWN06", driver.mobile);
  kwn.setString("KWN07", driver.plate);
  kwn.setString("KWN08", driver.tonnage);
  kwn.setString("KWN09", driver.residentNo);
  kwn.setString("KWN31", driver.postalCode);
  kwn.setString("KWN32", driver.address1);
  kwn.setString("KWN33", driver.address2);
  kwn.setString("KWN34", driver.phone);
  // Building the key from the record's own values is enough here because they fit their columns. A
  // name cut on storage would need the stored value instead.
  kwn.setString("KWN65", BuildKWN65({driver.number, driver.name, driver.phone, driver.mobile, driver.plate}));
  kwn.setString("KWN10", driver.status);
  kwn.post();
  const std::string driverByFields = bytes(kwn);
  kwn.go(append(kwn, driver));
  EXPECT_EQ(bytes(kwn), driverByFields);

  const RouteFareRecord route = fullRoute();
  kwa.append();
  kwa.setString("KWA12", route.origin);
  kwa.setString("KWA22", route.destination);
  kwa.setInt("KWA05", *route.fare);
  kwa.setInt("KWA03", *route.distance);
  kwa.setInt("KWA04", *route.minutes);
  kwa.setString("KWA06", route.kind);
  kwa.setString("KWA07", route.note);
  kwa.post();
  const std::string routeByFields = bytes(kwa);
  kwa.go(append(kwa, route));
  EXPECT_EQ(bytes(kwa), routeByFields);
}

// A record read and written back changes nothing; a driver read without its memo leaves the memo entry
// where it was instead of storing a copy.
TEST_F(BoardDriverFareRecords, ReadingAndWritingBackChangesNoByte) {
  kwd.go(append(kwd, fullBoardRow()));
  const std::string board = bytes(kwd);
  kwd.edit();
  // read() returns a complete record before write() starts, so the row can be its own source.
  // edit() must come first, as write() does not open the row for changes.
  BoardRecord::read(kwd).write(kwd);
  kwd.post();
  EXPECT_EQ(bytes(kwd), board);

  kwn.go(append(kwn, fullDriver()));
  kwn.commit();
  const std::string driver = bytes(kwn);
  const auto memoSize = memoFileSize(dir.path());
  // Without this check, a memo file that was never found would give 0 both times and the size
  // comparison below would pass for nothing.
  ASSERT_GT(memoSize, 0u);
  kwn.edit();
  // An unset memo is treated differently from an unset number: write() leaves the memo field as it
  // is, where a number would be blanked.
  DriverRecord::read(kwn, DriverRecord::Memo::Skip).write(kwn);
  kwn.post();
  kwn.commit();
  EXPECT_EQ(bytes(kwn), driver);
  EXPECT_EQ(memoFileSize(dir.path()), memoSize);
  // A full read shows that the row still leads to the original text, which equal bytes and an
  // equal file size alone do not show.
  EXPECT_EQ(DriverRecord::read(kwn).memo, fullDriver().memo);
}

}  // namespace
