// Drivers for tests, written through the driver record as the register writes them (search key included):
// DriverBuilder("7", "김철수").mobile("010-1234-5678").addTo(drivers).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/openers.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRecord.h"
#include "xbase/Table.h"

class DriverBuilder {
public:
  // The number as typed: stored right-aligned, as the register stores it.
  DriverBuilder(const std::string& number, const std::string& name) {
    r_.number = dispatch::RightAlignNumber(number);
    r_.name = name;
  }

  DriverBuilder& mobile(std::string v) { return set(r_.mobile, std::move(v)); }
  DriverBuilder& phone(std::string v) { return set(r_.phone, std::move(v)); }
  DriverBuilder& garage(std::string v) { return set(r_.garage, std::move(v)); }
  DriverBuilder& vehicle(std::string v) { return set(r_.vehicle, std::move(v)); }
  DriverBuilder& plate(std::string v) { return set(r_.plate, std::move(v)); }
  DriverBuilder& tonnage(std::string v) { return set(r_.tonnage, std::move(v)); }
  DriverBuilder& registered(std::string v) { return set(r_.registered, std::move(v)); }
  // KWN10: "휴가" on leave, "대기" waiting.
  DriverBuilder& status(std::string v) { return set(r_.status, std::move(v)); }
  DriverBuilder& address(std::string first, std::string second) {
    r_.address1 = std::move(first);
    r_.address2 = std::move(second);
    return *this;
  }
  // The latest run assigned and the day's totals, as assignments and arrivals leave them.
  DriverBuilder& lastRun(std::string date, std::string time, std::string arrival = "") {
    r_.lastDate = std::move(date);
    r_.lastTime = std::move(time);
    r_.lastArrival = std::move(arrival);
    return *this;
  }
  DriverBuilder& today(std::int64_t runs, std::int64_t paid) {
    r_.todayRuns = runs;
    r_.todayPaid = paid;
    return *this;
  }

  const dispatch::DriverRecord& record() const { return r_; }

  // Appends, posts and commits; the data set stands on the new row, whose number is returned.
  std::uint32_t addTo(xb::Table& drivers) const {
    drivers.append();
    r_.write(drivers);
    drivers.post();
    drivers.commit();
    return drivers.recNo();
  }
  std::uint32_t addTo(const std::filesystem::path& dataFolder) const {
    xb::Table drivers;
    OpenHBDriverTable(dataFolder, drivers, false);
    return addTo(drivers);
  }

private:
  DriverBuilder& set(std::string& field, std::string v) {
    field = std::move(v);
    return *this;
  }
  dispatch::DriverRecord r_;
};
