// A row of the run history KWH as one value: the names of its fields, every field as a typed member, and
// the two fields every write derives (the period date and the completion mark the period reports select on).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace xb {
class Table;
}

namespace dispatch {

// The field names of KWH. Tag names are the names of the fields they begin with.
namespace kwh {
inline constexpr char orderNo[] = "KWH00";
inline constexpr char customerNo[] = "KWH01";
inline constexpr char name[] = "KWH02";
inline constexpr char info[] = "KWH03";
inline constexpr char departDate[] = "KWH04";
inline constexpr char departTime[] = "KWH05";
inline constexpr char origin[] = "KWH06";
inline constexpr char arrivalTime[] = "KWH07";
inline constexpr char destination[] = "KWH08";
inline constexpr char elapsed[] = "KWH09";
inline constexpr char driver[] = "KWH10";
inline constexpr char fare[] = "KWH11";
inline constexpr char mobile[] = "KWH12";
inline constexpr char cargo[] = "KWH13";
inline constexpr char due[] = "KWH14";
inline constexpr char receivedTime[] = "KWH15";
inline constexpr char receivedDate[] = "KWH16";
inline constexpr char paid[] = "KWH17";
inline constexpr char completed[] = "KWH19";
inline constexpr char arrivalDate[] = "KWH41";
inline constexpr char vehicleType[] = "KWH42";
inline constexpr char tonnage[] = "KWH43";
inline constexpr char periodDate[] = "KWH77";
inline constexpr char callSerial[] = "KWH78";
// The amounts of a run, which every grid shows with thousands separators.
inline constexpr const char* amounts[] = {fare, due, paid};
}  // namespace kwh

// The completion mark of an arrived run in KWH19.
inline constexpr const char* kRunCompleted = "완료";

// Texts are held as the engine reads them (blanks on the right dropped, those on the left kept), so a row
// read and written again is the same bytes. An amount that is blank on disk is an empty optional: a run
// not yet assigned or not yet arrived has blank KWH14 and KWH17, not 0.
struct RunRecord {
  std::string orderNo;               // KWH00 "YYMMDD-nnnn"
  std::string customerNo;            // KWH01, right-aligned in ten characters
  std::string name, info;            // KWH02 KWH03
  std::string departDate;            // KWH04 "YYYY.MM.DD"
  std::string departTime;            // KWH05 "HH:MM"
  std::string origin;                // KWH06
  std::string arrivalTime;           // KWH07 "HH:MM", blank or "  :  " while on the road
  std::string destination;           // KWH08
  std::string elapsed;               // KWH09 "HH:MM"
  std::string driver;                // KWH10
  std::optional<std::int64_t> fare;  // KWH11
  std::string mobile;                // KWH12
  std::string cargo;                 // KWH13
  std::optional<std::int64_t> due;   // KWH14, the payment planned at assignment
  std::string receivedTime;          // KWH15 "HH:MM:SS"
  std::string receivedDate;          // KWH16 "YYYY.MM.DD"
  std::optional<std::int64_t> paid;  // KWH17, the payment taken at arrival
  std::string arrivalDate;           // KWH41 "YYYY.MM.DD"
  std::string vehicleType;           // KWH42
  std::string tonnage;               // KWH43
  std::string callSerial;            // KWH78, the call-log row the order came from

  // KWH77: the departure date, which the period reports select on.
  const std::string& periodDate() const { return departDate; }
  // KWH19: kRunCompleted once the run has arrived, else empty; the period reports count only marked runs.
  std::string completionMark() const;

  // The record buffer's row, also one being appended.
  static RunRecord read(const xb::Table& runs);
  // Every field into the record being edited or appended, KWH77 and KWH19 derived from the members.
  void write(xb::Table& runs) const;

  bool operator==(const RunRecord&) const = default;
};

}  // namespace dispatch
