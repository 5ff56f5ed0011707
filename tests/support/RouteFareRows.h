// A row of the route-fare table for tests of the route-fare rules and windows, written and committed
// through its own data set as a route typed into the table would be.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/openers.h"
#include "xbase/Table.h"

inline void AddRouteFare(const std::filesystem::path& dataFolder, const std::string& from, const std::string& to,
                         std::int64_t fare, std::int64_t km = 0, std::int64_t minutes = 0,
                         const std::string& mark = "") {
  xb::Table t;
  OpenHBRouteFareTable(dataFolder, t, false, false, "KWA.DBF");
  t.append();
  t.setString("KWA12", from);
  t.setString("KWA22", to);
  t.setInt("KWA05", fare);
  t.setInt("KWA03", km);
  t.setInt("KWA04", minutes);
  t.setString("KWA06", mark);
  t.post();
  t.commit();
}
