// Customer rows for tests, built on dispatch::CustomerRecord and written through its own write, so a fixture
// holds exactly what the program stores (search keys included). Only the fields a test names are filled.
#pragma once

#include <cstdint>
#include <string>

#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Table.h"

class CustomerBuilder {
public:
  // `number` as typed; it is stored right-aligned as the register stores it.
  explicit CustomerBuilder(const std::string& number) { r_.number = dispatch::RightAlignNumber(number); }

  CustomerBuilder& name(std::string v) { return set(r_.name, std::move(v)); }
  CustomerBuilder& info(std::string v) { return set(r_.info, std::move(v)); }
  CustomerBuilder& category(std::string v) { return set(r_.category, std::move(v)); }
  CustomerBuilder& registered(std::string v) { return set(r_.registered, std::move(v)); }
  CustomerBuilder& phone(std::string v) { return set(r_.phone, std::move(v)); }
  CustomerBuilder& mobile(std::string v) { return set(r_.mobile, std::move(v)); }
  CustomerBuilder& phone1(std::string v) { return set(r_.phone1, std::move(v)); }
  CustomerBuilder& phone2(std::string v) { return set(r_.phone2, std::move(v)); }
  CustomerBuilder& phone3(std::string v) { return set(r_.phone3, std::move(v)); }
  CustomerBuilder& postCode(std::string v) { return set(r_.postCode, std::move(v)); }
  CustomerBuilder& address(std::string v) { return set(r_.address, std::move(v)); }
  CustomerBuilder& detail(std::string v) { return set(r_.detail, std::move(v)); }
  CustomerBuilder& note1(std::string v) { return set(r_.note1, std::move(v)); }
  CustomerBuilder& note2(std::string v) { return set(r_.note2, std::move(v)); }
  CustomerBuilder& memberNo(std::string v) { return set(r_.memberNo, std::move(v)); }
  CustomerBuilder& lastRun(std::string v) { return set(r_.lastRun, std::move(v)); }
  CustomerBuilder& roadName(bool on) { return set(r_.roadNameFlag, std::string(on ? "Y" : "N")); }
  CustomerBuilder& mailing(bool on) {
    r_.setMailing(on);
    return *this;
  }
  CustomerBuilder& sms(bool on) {
    r_.setSms(on);
    return *this;
  }
  CustomerBuilder& runs(std::int64_t count, std::int64_t amount) {
    r_.runCount = count;
    r_.runAmount = amount;
    return *this;
  }
  CustomerBuilder& period(std::int64_t runs, std::int64_t amount) {
    r_.periodRuns = runs;
    r_.periodAmount = amount;
    return *this;
  }

  const dispatch::CustomerRecord& record() const { return r_; }

  // Appends the row and posts it; the data set stands on it. Its record number.
  std::uint32_t appendTo(xb::Table& customers) const {
    customers.append();
    r_.write(customers);
    customers.post();
    return customers.recNo();
  }

private:
  CustomerBuilder& set(std::string& field, std::string v) {
    field = std::move(v);
    return *this;
  }
  dispatch::CustomerRecord r_;
};
