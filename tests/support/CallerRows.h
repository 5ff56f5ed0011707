// A data folder with the caller-ID tables and a few customers, drivers and partners written with their
// search keys as the registers write them, for the caller lookup and the call log's tests.
#pragma once

#include <string>

#include "base/openers.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerRecord.h"
#include "support/DataFolderFixture.h"
#include "support/DriverBuilder.h"
#include "xbase/Table.h"

// Prepares a data folder for the caller tests and fills it one register row at a time. SetUp has
// to run before the add methods, as they all write into the folder the base fixture provides as
// dir. Customers and partners are written here field by field with their search keys, while
// drivers go through DriverBuilder. Every call opens its table anew.
class CallerRowsFixture : public DataFolderFixture {
protected:
  void SetUp() override {
    // Registration comes first, so it is already in place when the base set-up runs.
    dispatch::registerTables();
    DataFolderFixture::SetUp();
  }

  void addCustomer(const std::string& number, const std::string& name, const std::string& phone,
                   const std::string& mobile, const std::string& date = "2024.01.02") {
    xb::Table t;
    OpenHBCustomerTable(dir.path(), t, false);
    // The key is built from the same four values that go into the columns, so the row and its key
    // agree.
    dispatch::CustomerKeyFields k;
    k.date = date;
    k.name = name;
    k.phone = phone;
    k.mobile = mobile;
    t.append();
    t.setString("QMM05", dispatch::RightAlignNumber(number));
    t.setString("QMM07", date);
    t.setString("QMM01", name);
    // The untrimmed argument makes each customer's texts distinct: number "7" gives "정보7" and "역삼동
    // 7", while QMM05 holds it right-aligned.
    t.setString("QMM02", "정보" + number);
    t.setString("QMM27", phone);
    t.setString("QMM12", mobile);
    t.setString("QMM22", "서울 강남구");
    t.setString("QMM23", "역삼동 " + number);
    t.setString("QMM55", dispatch::BuildQMM55(k));
    t.post();
    t.commit();
  }

  void addDriver(const std::string& number, const std::string& name, const std::string& mobile) {
    // Vehicle and plate are the same for every driver; only number, name, mobile and the second
    // address part tell two of them apart.
    DriverBuilder(number, name)
        .vehicle("카고")
        .mobile(mobile)
        .plate("서울12가3456")
        .address("경기 수원시", "차고지 " + number)
        .addTo(dir.path());
  }

  void addPartner(const std::string& number, const std::string& name, const std::string& sitePhone,
                  const std::string& dmChoice = "1") {
    xb::Table t;
    OpenPartnerTable(dir.path(), t, false);
    partners::PartnerKeyFields k;
    k.date = "2024.01.02";
    k.name = name;
    k.sitePhone = sitePhone;
    k.siteAddress = "부산 해운대구";
    k.headAddress = "서울 중구";
    t.append();
    t.setString("QMM05", dispatch::RightAlignNumber(number));
    t.setString("QMM01", name);
    t.setString("QMM27", sitePhone);
    t.setString("QMM39", dmChoice);
    // Both addresses are taken from the key fields, so the columns match what the three keys below
    // are built from.
    t.setString("QMM22", k.siteAddress);
    t.setString("QMM32", k.headAddress);
    t.setString("QMM64", partners::BuildQMM64(k));
    t.setString("QMM65", partners::BuildQMM65(k));
    t.setString("QMM66", partners::BuildQMM66(k));
    t.post();
    t.commit();
  }
};
