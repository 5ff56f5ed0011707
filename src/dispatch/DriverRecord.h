// One row of the driver table KWN: its field names, its fields as typed members, the one read and write
// through the table engine, and the search key KWN65 that every write keeps current.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/rowsave.h"

namespace xb {
class Table;
}

namespace dispatch {

struct DriverRecord {
  // The field names of KWN.DBF. Tags named after a field (KWN01, KWN02, KWN03, KWN65) carry the same name.
  static constexpr const char* kNumber = "KWN01";
  static constexpr const char* kRegistered = "KWN02";
  static constexpr const char* kName = "KWN03";
  static constexpr const char* kGarage = "KWN04";
  static constexpr const char* kVehicle = "KWN05";
  static constexpr const char* kMobile = "KWN06";
  static constexpr const char* kPlate = "KWN07";
  static constexpr const char* kTonnage = "KWN08";
  static constexpr const char* kResidentNo = "KWN09";
  static constexpr const char* kStatus = "KWN10";
  static constexpr const char* kTodayRuns = "KWN11";
  static constexpr const char* kTodayPaid = "KWN12";
  static constexpr const char* kSpare = "KWN13";
  static constexpr const char* kLastDate = "KWN21";
  static constexpr const char* kLastTime = "KWN22";
  static constexpr const char* kLastArrival = "KWN23";
  static constexpr const char* kPostalCode = "KWN31";
  static constexpr const char* kAddress1 = "KWN32";
  static constexpr const char* kAddress2 = "KWN33";
  static constexpr const char* kPhone = "KWN34";
  static constexpr const char* kSearchKey = "KWN65";
  static constexpr const char* kMemo = "KWN88";

  // Text as stored (trailing blanks dropped); dates "YYYY.MM.DD", times "HH:MM". A number left blank on
  // the row is no value, and stays blank when the record is written back.
  std::string number;      // KWN01, right-aligned in ten characters
  std::string registered;  // KWN02
  std::string name;        // KWN03
  std::string garage;      // KWN04
  std::string vehicle;     // KWN05, the vehicle type
  std::string mobile;      // KWN06
  std::string plate;       // KWN07
  std::string tonnage;     // KWN08
  std::string residentNo;  // KWN09
  std::string status;      // KWN10: "휴가" on leave, "대기" waiting after an arrival, or blank
  std::optional<std::int64_t> todayRuns;  // KWN11, runs arrived within the board's day
  std::optional<std::int64_t> todayPaid;  // KWN12, their payments
  std::string spare;       // KWN13
  std::string lastDate;    // KWN21, departure of the latest run assigned
  std::string lastTime;    // KWN22
  std::string lastArrival; // KWN23
  std::string postalCode;  // KWN31
  std::string address1;    // KWN32
  std::string address2;    // KWN33
  std::string phone;       // KWN34
  // KWN88. No value leaves the stored memo as it is: every memo write stores a new memo entry, so a write
  // that does not change the memo must not write it.
  std::optional<std::string> memo;

  enum class Memo { Read, Skip };
  // The current row (or the row being edited or appended); Memo::Skip leaves `memo` without a value.
  static DriverRecord read(const xb::Table& drivers, Memo memo = Memo::Read);
  // Every field into the row being edited or appended, and the search key built from them as stored
  // (cut to their widths); the caller posts.
  void write(xb::Table& drivers) const;

  bool operator==(const DriverRecord&) const = default;

  // How a form's save writes over a stored driver: the day's runs and payments, the last run and arrival
  // belong to the assignments and arrivals that add to them; the search key follows the merged row.
  static const RowSaveRule& saveRule();
};

}  // namespace dispatch
