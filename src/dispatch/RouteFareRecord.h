// One row of the route-fare table KWA: its field names, its fields as typed members, the one read and
// write through the table engine, and the route key its tag KWA12 (KWA12+KWA22) is sought by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace xb {
class Table;
}

namespace dispatch {

struct RouteFareRecord {
  // The field names of KWA.DBF. Tags KWA12 (origin+destination) and KWA22 are named after their fields.
  static constexpr const char* kOrigin = "KWA12";
  static constexpr const char* kDestination = "KWA22";
  static constexpr const char* kDistance = "KWA03";
  static constexpr const char* kMinutes = "KWA04";
  static constexpr const char* kFare = "KWA05";
  static constexpr const char* kKind = "KWA06";
  static constexpr const char* kNote = "KWA07";

  // Text as stored (trailing blanks dropped). A number left blank on the row (a generated route has no
  // fare, distance or time yet) is no value, and stays blank when the record is written back.
  std::string origin;                     // KWA12
  std::string destination;                // KWA22
  std::optional<std::int64_t> distance;   // KWA03, km
  std::optional<std::int64_t> minutes;    // KWA04
  std::optional<std::int64_t> fare;       // KWA05, won
  std::string kind;                       // KWA06: kAutoMark for a generated route
  std::string note;                       // KWA07

  // The key of tag KWA12 for this route (see RouteFareKey).
  std::string key() const;

  static RouteFareRecord read(const xb::Table& fares);
  // Every field into the row being edited or appended; the caller posts.
  void write(xb::Table& fares) const;

  bool operator==(const RouteFareRecord&) const = default;
};

}  // namespace dispatch
