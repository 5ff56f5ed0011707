// Route fares for tests, written through the route-fare record as a route typed into the table would be:
// RouteFareBuilder("서울", "부산").fare(350000).addTo(fares).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/openers.h"
#include "dispatch/RouteFareRecord.h"
#include "xbase/Table.h"

class RouteFareBuilder {
public:
  RouteFareBuilder(std::string from, std::string to) {
    r_.origin = std::move(from);
    r_.destination = std::move(to);
  }

  RouteFareBuilder& fare(std::int64_t v) { return set(r_.fare, v); }
  RouteFareBuilder& km(std::int64_t v) { return set(r_.distance, v); }
  RouteFareBuilder& minutes(std::int64_t v) { return set(r_.minutes, v); }
  // KWA06: dispatch::kAutoMark for a generated route.
  RouteFareBuilder& mark(std::string v) {
    r_.kind = std::move(v);
    return *this;
  }

  const dispatch::RouteFareRecord& record() const { return r_; }

  std::uint32_t addTo(xb::Table& fares) const {
    fares.append();
    r_.write(fares);
    fares.post();
    fares.commit();
    return fares.recNo();
  }
  std::uint32_t addTo(const std::filesystem::path& dataFolder) const {
    xb::Table fares;
    OpenHBRouteFareTable(dataFolder, fares, false, false, "KWA.DBF");
    return addTo(fares);
  }

private:
  RouteFareBuilder& set(std::optional<std::int64_t>& field, std::int64_t v) {
    field = v;
    return *this;
  }
  dispatch::RouteFareRecord r_;
};
