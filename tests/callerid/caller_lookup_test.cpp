// The caller lookup among customers, drivers and partners, the record check, the caller memo files and
// the mobile number split.
#include "callerid/CallerLookup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/memofiles.h"
#include "base/textwidth.h"
#include "callerid/CallerService.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Table.h"
#include "support/CallerRows.h"

using namespace callerid;

namespace {

class LookupTest : public CallerRowsFixture {
protected:
  // The service's tables in the orders the lookup relies on.
  TCallerData lookup(const std::string& number, LookupSettings settings = {}) {
    if (!service.on()) {
      EXPECT_TRUE(service.start(dir.path()));
    }
    return LookupCaller(service.lookupTables(), number, settings);
  }
  CallerService service;
};

TEST_F(LookupTest, CustomerBeforePartnerAndDriverBeforePartner) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  addPartner("1", "한빛상사", "010-1111-2222");
  addDriver("5", "박기사", "010-3333-4444");
  addPartner("2", "대한물류", "010-3333-4444");

  const TCallerData c = lookup("01011112222");
  EXPECT_EQ(c.kind, "P");
  EXPECT_EQ(c.recordNo, "         3");
  EXPECT_EQ(c.name, "김철수/정보3");
  const TCallerData d = lookup("01033334444");
  EXPECT_EQ(d.kind, "D");
  EXPECT_EQ(d.recordNo, "         5");
  EXPECT_EQ(d.name, "박기사/카고");
}

TEST_F(LookupTest, TwoCustomersGiveTheLastOrTheFirstInKeyOrder) {
  // QMM55 begins with the registration date, so the earlier date comes first in key order.
  addCustomer("8", "나중", "02-777-8888", "", "2024.03.01");
  addCustomer("9", "먼저", "02-777-8888", "", "2023.03.01");
  EXPECT_EQ(lookup("027778888", {true, true}).name, "나중/정보8");
  EXPECT_EQ(lookup("027778888", {true, false}).name, "먼저/정보9");
}

TEST_F(LookupTest, AreaCodeIsDroppedOnlyWithDDDNO) {
  addCustomer("4", "지역", "555-1234", "");  // stored without its area code
  EXPECT_EQ(lookup("0315551234", {true, true}).kind, "P");
  EXPECT_EQ(lookup("0315551234", {true, true}).name, "지역/정보4");
  EXPECT_TRUE(lookup("0315551234", {false, true}).name.empty());
}

// A customer holding the whole number outranks one holding it without its area code, whichever of the two
// comes last in key order; a driver holding the short form is found only when no customer holds either.
TEST_F(LookupTest, WholeNumberOutranksTheNumberWithoutItsAreaCode) {
  addCustomer("6", "지역", "555-1234", "", "2024.03.01");
  addCustomer("7", "전체", "031-555-1234", "", "2023.03.01");
  addDriver("2", "박기사", "031-777-1234");
  EXPECT_EQ(lookup("0315551234", {true, true}).name, "전체/정보7");
  EXPECT_EQ(lookup("0315551234", {true, false}).name, "전체/정보7");
  EXPECT_EQ(lookup("0425551234", {true, true}).name, "지역/정보6");
  EXPECT_EQ(lookup("0427771234", {true, true}).kind, "D");
  EXPECT_TRUE(lookup("0425551234", {false, true}).name.empty());
}

TEST_F(LookupTest, SearchNumberByPrefix) {
  struct Case {
    const char* number;
    bool areaCode;
    const char* expected;
  };
  for (const Case& c : {Case{"0212345678", true, "12345678"}, Case{"01012345678", true, "01012345678"},
                        Case{"0311234567", true, "1234567"}, Case{"07012345678", true, "12345678"},
                        Case{"12345678", true, "12345678"}, Case{"0212345678", false, "0212345678"}})
    EXPECT_EQ(SearchNumber(c.number, c.areaCode), c.expected) << c.number;
}

TEST_F(LookupTest, DescriptionsAreLaidOutPerKind) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  addDriver("5", "박기사", "010-3333-4444");
  addPartner("2", "대한물류", "051-222-3333", "2");
  const TCallerData c = lookup("01011112222");
  EXPECT_EQ(c.description,
            " 고객번호 : 3\r\n 고객성명 : " + PadRight("김철수", service.customers.field("QMM01").width) +
                "\r\n 고객정보 : " + PadRight("정보3", service.customers.field("QMM02").width) + "\r\n 전화번호 : 02-555-1234   \r\n 휴.대.폰 : 010-1111-2222 \r\n 기타전화 : " +
                std::string(14, ' ') + "\r\n 기타전화 : " + std::string(14, ' ') + "\r\n 기타전화 : " +
                std::string(14, ' ') + "\r\n 기타사항 : " + std::string(40, ' ') + "\r\n 기타사항 : " +
                std::string(40, ' '));
  const TCallerData d = lookup("01033334444");
  EXPECT_EQ(d.description.substr(0, d.description.find("\r\n")), " 기사성명 : " + PadRight("박기사", service.drivers.field("KWN03").width));
  EXPECT_EQ(TrimBlanks(d.address1), "경기 수원시");
  const TCallerData p = lookup("0512223333");
  EXPECT_EQ(p.kind, "C");
  EXPECT_EQ(p.name, PadRight("대한물류", service.partners.field("QMM01").width));
  // Direct mail to the head office: its address is shown.
  EXPECT_EQ(TrimBlanks(p.address1), "서울 중구");
  EXPECT_EQ(p.description.substr(0, p.description.find("\r\n")), " 관리번호 : 2");
}

TEST_F(LookupTest, QuotesInTheNumberNeverBreakTheQuery) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  for (const char* number : {"0101111\"2222", "'01011112222'", "1\" $ QMM01 .or. \"x"})
    EXPECT_EQ(lookup(number).recordNo, "") << number;
  EXPECT_EQ(service.customers.filter(), "");
}

TEST_F(LookupTest, RecordExistsSeeksEachKindInItsOwnTable) {
  addCustomer("3", "김철수", "02-555-1234", "");
  addDriver("5", "박기사", "010-3333-4444");
  addPartner("7", "대한물류", "051-222-3333");
  lookup("0");
  const auto t = service.lookupTables();
  EXPECT_TRUE(CallerRecordExists(t, "         3", "P"));
  EXPECT_FALSE(CallerRecordExists(t, "         5", "P"));
  EXPECT_TRUE(CallerRecordExists(t, "         5", "D"));
  EXPECT_FALSE(CallerRecordExists(t, "         3", "D"));
  EXPECT_TRUE(CallerRecordExists(t, "         7", "C"));
  EXPECT_FALSE(CallerRecordExists(t, "         3", "C"));
  EXPECT_EQ(service.customers.indexOrderName(), "QMM55");
  EXPECT_EQ(service.drivers.indexOrderName(), "KWN65");
  EXPECT_EQ(service.partners.indexOrderName(), "QMM65");
}

TEST_F(LookupTest, DriverMemoNeverOverwritesTheCustomerMemoOfTheSameNumber) {
  ASSERT_TRUE(SaveCallerMemo({"고객 메모"}, {}, dir.path(), "         5", "P"));
  ASSERT_TRUE(SaveCallerMemo({"기사 메모"}, {}, dir.path(), "         5", "D"));
  ASSERT_TRUE(SaveCallerMemo({"업체 메모"}, {}, dir.path(), "         5", "C"));
  EXPECT_EQ(LoadCallerMemo(dir.path(), "         5", "P"), std::vector<std::string>{"고객 메모"});
  EXPECT_EQ(LoadCallerMemo(dir.path(), "         5", "D"), std::vector<std::string>{"기사 메모"});
  EXPECT_EQ(CallerMemoPath(dir.path(), "         5", "D").filename(), "HBD-5.TXT");
  EXPECT_EQ(CallerMemoPath(dir.path(), "         5", "C").filename(), "QMC-5.TXT");
  EXPECT_TRUE(LoadCallerMemo(dir.path(), "         6", "P").empty());
}

TEST(ExtractMobileNumber, SplitsTheMobileOff) {
  struct Case {
    const char* text;
    const char* rest;
    const char* mobile;
  };
  for (const Case& c : {Case{"02-123-4567 010-1234-5678", "02-123-4567", "010-1234-5678"},
                        Case{"휴대폰 010-1234-5678", "", "010-1234-5678"},
                        Case{"010-1111-2222 / 019-333-4444", "010-1111-2222 /", "019-333-4444"},
                        Case{"02-123-4567", "02-123-4567", ""},
                        Case{"사무실 02-123-4567 011-999-0000", "02-123-4567", "011-999-0000"}}) {
    const MobileSplit s = ExtractMobileNumber(c.text);
    EXPECT_EQ(s.mobile, c.mobile) << c.text;
    EXPECT_EQ(s.rest, c.rest) << c.text;
  }
}

}  // namespace

// The customer lookup through the telephone tags finds what the walk of every customer finds: each number
// is looked up with the tags, then again after the index was made without them (the walk), under every
// setting. Telephones are stored in each of the four fields and the mobile, with and without area code,
// hyphens and blanks; one number is held by several customers.
TEST_F(LookupTest, TelephoneTagsFindWhatTheWalkOfEveryCustomerFinds) {
  auto add = [this](const char* no, const char* date, dispatch::CustomerKeyFields k) {
    xb::Table t;
    OpenHBCustomerTable(dir.path(), t, false);
    k.date = date;
    k.name = std::string("고객") + no;
    t.append();
    t.setString("QMM05", dispatch::RightAlignNumber(no));
    t.setString("QMM07", k.date);
    t.setString("QMM01", k.name);
    t.setString("QMM12", k.mobile);
    t.setString("QMM27", k.phone);
    t.setString("QMM28", k.phone1);
    t.setString("QMM34", k.phone2);
    t.setString("QMM35", k.phone3);
    t.setString("QMM55", dispatch::BuildQMM55(k));
    t.post();
    t.commit();
  };
  auto with = [](const char* mobile, const char* phone, const char* p1 = "", const char* p2 = "",
                 const char* p3 = "") {
    dispatch::CustomerKeyFields k;
    k.mobile = mobile;
    k.phone = phone;
    k.phone1 = p1;
    k.phone2 = p2;
    k.phone3 = p3;
    return k;
  };
  add("1", "2024.01.02", with("010-1111-2222", "02-555-1234"));
  add("2", "2024.03.01", with("", "777-8888"));                  // a landline without its area code
  add("3", "2023.03.01", with("", "031-777-8888"));              // the same number with it
  add("4", "2024.02.01", with("", "", "02 333 4444"));           // blanks, in the second telephone
  add("5", "2024.02.02", with("", "", "", "0424445555"));        // no separators, in the third
  add("6", "2024.02.03", with("", "", "", "", "051-666-7777"));  // in the fourth
  add("7", "2022.05.05", with("010-9999-0000", ""));             // one mobile, three customers
  add("8", "2025.05.05", with("", "", "010-9999-0000"));
  add("9", "2023.05.05", with("", "", "", "", "01099990000"));
  add("10", "2024.04.04", with("", "02-1234-5678"));
  add("11", "2024.04.05", with("", "031-1234-5678"));           // the same local number elsewhere
  const char* numbers[] = {"01011112222", "025551234",   "0315551234", "0317778888", "0427778888",
                           "7778888",     "0233334444",  "0424445555", "0516667777", "01099990000",
                           "0212345678",  "0312345678",  "12345678",   "0709876543", "01012345678",
                           "5551234",     "1234",        "2222",       ""};
  const LookupSettings settings[] = {{true, true}, {true, false}, {false, true}, {false, false}};

  auto lookAll = [&] {
    std::vector<std::string> found;
    for (const char* n : numbers)
      for (const LookupSettings& s : settings) {
        const TCallerData d = lookup(n, s);
        found.push_back(d.kind + d.recordNo);
      }
    return found;
  };
  const std::vector<std::string> tagged = lookAll();
  EXPECT_EQ(tagged[0], "P         1");
  EXPECT_EQ(tagged[4 * 3 + 0], "P         3");   // the whole number outranks the local one
  EXPECT_EQ(tagged[4 * 4 + 0], "P         2");   // the local number of customer 2 and 3, the last by key
  EXPECT_EQ(tagged[4 * 4 + 1], "P         3");
  EXPECT_EQ(tagged[4 * 9 + 0], "P         8");
  EXPECT_EQ(tagged[4 * 9 + 1], "P         7");
  EXPECT_EQ(tagged[4 * 13 + 0], "P");            // no one

  // The same index without the telephone tags: an index file made before them.
  service.close();
  {
    xb::Table t;
    t.open((dir.path() / "KWM.DBF").string(), xb::OpenMode::Exclusive);
    std::vector<xb::TagSpec> older;
    for (int n = 1; n <= t.tagCount(); ++n)
      if (!t.tag(n).name.starts_with("TELR")) older.push_back(t.tag(n));
    ASSERT_LT(older.size(), static_cast<std::size_t>(t.tagCount()));
    t.createIndex(older);
    t.close();
  }
  const std::vector<std::string> walked = lookAll();
  for (std::size_t i = 0; i < walked.size(); ++i)
    EXPECT_EQ(tagged[i], walked[i]) << numbers[i / 4] << " setting " << i % 4;
}

// An index file of the format before the present one, made before the telephone tags existed, is built
// afresh on the first open, with them: the lookup seeks from then on.
TEST_F(LookupTest, AnIndexOfTheFormerFormatGainsTheTelephoneTags) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  const std::string table = (dir.path() / "KWM.DBF").string();
  {
    xb::Table t;
    t.open(table, xb::OpenMode::Exclusive);
    std::vector<xb::TagSpec> older;
    for (int n = 1; n <= t.tagCount(); ++n)
      if (!t.tag(n).name.starts_with("TELR")) older.push_back(t.tag(n));
    t.createIndex(older);
    t.close();
  }
  {
    // The format's number stands after the 8 bytes of the file's mark.
    std::fstream f(dir.path() / "KWM.NSX", std::ios::in | std::ios::out | std::ios::binary);
    const char former[4] = {2, 0, 0, 0};
    f.seekp(8);
    f.write(former, 4);
  }
  xb::Table t;
  OpenHBCustomerTable(dir.path(), t, false);
  std::vector<std::string> names;
  for (int n = 1; n <= t.tagCount(); ++n) names.push_back(t.tag(n).name);
  for (const char* tag : {"TELR12", "TELR27", "TELR28", "TELR34", "TELR35"})
    EXPECT_NE(std::find(names.begin(), names.end(), tag), names.end()) << tag;
  t.close();
  EXPECT_EQ(lookup("025551234").recordNo, "         3");
}

// A telephone changed on a customer moves its key in the telephone tag: the new number finds the
// customer, the old one no longer does.
TEST_F(LookupTest, AChangedTelephoneIsFoundByItsNewNumber) {
  addCustomer("3", "김철수", "02-555-1234", "");
  EXPECT_EQ(lookup("025551234").recordNo, "         3");
  {
    xb::Table t;
    OpenHBCustomerTable(dir.path(), t, false);
    t.first();
    t.edit();
    dispatch::CustomerKeyFields k;
    k.date = "2024.01.02";
    k.name = "김철수";
    k.phone = "02-666-4321";
    t.setString("QMM27", k.phone);
    t.setString("QMM55", dispatch::BuildQMM55(k));
    t.post();
    t.commit();
  }
  EXPECT_EQ(lookup("026664321").recordNo, "         3");
  EXPECT_EQ(lookup("025551234").recordNo, "");
}

// Telephones as operators type them — text after the number, a remark in brackets, the number only in the
// information text — are found by the lookup exactly as by the walk of every customer, under every
// setting: the telephone tags answer first, and the walk answers for what they miss.
TEST_F(LookupTest, TelephonesTypedWithTextAfterTheNumberAreFoundAsTheWalkFindsThem) {
  struct Case {
    const char* field;  // where the operator typed it
    const char* stored;
    const char* called;
  };
  const Case cases[] = {
      {"QMM12", "01021000233-12", "01021000233"},       // a mobile with an extension behind it
      {"QMM12", "0111000338(집)", "0111000338"},         // a remark in brackets
      {"QMM27", "02-555-1234 내선 12", "025551234"},
      {"QMM27", "031-777-8888(야간)", "0317778888"},
      {"QMM28", "010 4321 8765번", "01043218765"},
      {"QMM34", "02-333-4444~5", "023334444"},
      {"QMM35", "051-666-7777 / 팩스", "0516667777"},
      {"QMM02", "야간연락 010-5555-6666", "01055556666"},  // only in the information text
      {"QMM02", "본사02-2345-6789", "0223456789"},
      {"QMM27", "☎ 02-888-9999", "028889999"},           // the number at the end: the tags find it
      {"QMM12", "010-7777-1212", "01077771212"},
      {"QMM27", "1588-1234", "15881234"},
      {"QMM27", "010.2222.3333", "01022223333"},         // dots stay in the key: neither finds it
  };
  int no = 0;
  for (const Case& c : cases) {
    ++no;
    dispatch::CustomerKeyFields k;
    k.date = "2024.01.02";
    k.name = "고객" + std::to_string(no);
    k.info = std::string_view(c.field) == "QMM02" ? c.stored : "";
    k.mobile = std::string_view(c.field) == "QMM12" ? c.stored : "";
    k.phone = std::string_view(c.field) == "QMM27" ? c.stored : "";
    k.phone1 = std::string_view(c.field) == "QMM28" ? c.stored : "";
    k.phone2 = std::string_view(c.field) == "QMM34" ? c.stored : "";
    k.phone3 = std::string_view(c.field) == "QMM35" ? c.stored : "";
    xb::Table t;
    OpenHBCustomerTable(dir.path(), t, false);
    t.append();
    t.setString("QMM05", dispatch::RightAlignNumber(std::to_string(no)));
    t.setString("QMM07", k.date);
    t.setString("QMM01", k.name);
    t.setString(c.field, c.stored);
    t.setString("QMM55", dispatch::BuildQMM55(k));
    t.post();
    t.commit();
  }
  const LookupSettings settings[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  no = 0;
  for (const Case& c : cases) {
    ++no;
    for (const LookupSettings& s : settings) {
      SCOPED_TRACE(std::string(c.stored) + (s.areaCode ? " DDDNO" : "") + (s.lastMatch ? " CurGo" : ""));
      const TCallerData found = lookup(c.called, s);
      xb::Table& customers = service.lookupTables().customers;
      const std::string walked =
          FindCustomerByWalk(customers, c.called, s) ? PadLeft(TrimBlanks(customers.getString("QMM05")), 10) : "";
      EXPECT_EQ(found.recordNo, walked);
      if (std::string_view(c.stored) != "010.2222.3333") {
        EXPECT_EQ(TrimBlanks(found.recordNo), std::to_string(no));
      }
    }
  }
}
