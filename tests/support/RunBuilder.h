// Run-history rows for tests, built on dispatch::RunRecord and written through its own write, so a fixture
// holds the period date and completion mark the program derives. Only the fields a test names are filled.
#pragma once

#include <cstdint>
#include <string>

#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "xbase/Table.h"

class RunBuilder {
public:
  // The customer number as typed; it is stored right-aligned.
  explicit RunBuilder(const std::string& customerNo) { r_.customerNo = dispatch::RightAlignNumber(customerNo); }

  RunBuilder& orderNo(std::string v) { return set(r_.orderNo, std::move(v)); }
  RunBuilder& name(std::string v) { return set(r_.name, std::move(v)); }
  RunBuilder& info(std::string v) { return set(r_.info, std::move(v)); }
  RunBuilder& departs(std::string date, std::string time = {}) {
    r_.departDate = std::move(date);
    r_.departTime = std::move(time);
    return *this;
  }
  RunBuilder& route(std::string from, std::string to) {
    r_.origin = std::move(from);
    r_.destination = std::move(to);
    return *this;
  }
  // An arrival time makes the run completed ("완료"), as the arrival does.
  RunBuilder& arrives(std::string time, std::string elapsed = {}) {
    r_.arrivalTime = std::move(time);
    r_.elapsed = std::move(elapsed);
    return *this;
  }
  RunBuilder& driver(std::string v) { return set(r_.driver, std::move(v)); }
  RunBuilder& fare(std::int64_t v) {
    r_.fare = v;
    return *this;
  }
  RunBuilder& due(std::int64_t v) {
    r_.due = v;
    return *this;
  }
  RunBuilder& paid(std::int64_t v) {
    r_.paid = v;
    return *this;
  }
  RunBuilder& mobile(std::string v) { return set(r_.mobile, std::move(v)); }
  RunBuilder& cargo(std::string v) { return set(r_.cargo, std::move(v)); }
  RunBuilder& received(std::string date, std::string time) {
    r_.receivedDate = std::move(date);
    r_.receivedTime = std::move(time);
    return *this;
  }
  RunBuilder& arrivalDate(std::string v) { return set(r_.arrivalDate, std::move(v)); }
  RunBuilder& vehicle(std::string type, std::string tonnage) {
    r_.vehicleType = std::move(type);
    r_.tonnage = std::move(tonnage);
    return *this;
  }
  RunBuilder& callSerial(std::string v) { return set(r_.callSerial, std::move(v)); }

  const dispatch::RunRecord& record() const { return r_; }

  // Appends the row and posts it; the data set stands on it. Its record number.
  std::uint32_t appendTo(xb::Table& runs) const {
    runs.append();
    r_.write(runs);
    runs.post();
    return runs.recNo();
  }

private:
  RunBuilder& set(std::string& field, std::string v) {
    field = std::move(v);
    return *this;
  }
  dispatch::RunRecord r_;
};
