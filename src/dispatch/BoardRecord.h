// One row of the order board KWD: its field names, its fields as typed members, and the one read and write
// through the table engine that every board routine and window goes through.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace xb {
class Table;
}

namespace dispatch {

struct RunRecord;

struct BoardRecord {
  // The field names of KWD.DBF. Tags named after a field (KWD00, KWD01, KWD04, KWD78) carry the same name.
  static constexpr const char* kOrderNo = "KWD00";
  static constexpr const char* kCustomerNo = "KWD01";
  static constexpr const char* kName = "KWD02";
  static constexpr const char* kInfo = "KWD03";
  static constexpr const char* kDepartDate = "KWD04";
  static constexpr const char* kDepartTime = "KWD05";
  static constexpr const char* kOrigin = "KWD06";
  static constexpr const char* kArrivalTime = "KWD07";
  static constexpr const char* kDestination = "KWD08";
  static constexpr const char* kElapsed = "KWD09";
  static constexpr const char* kDriver = "KWD10";
  static constexpr const char* kFare = "KWD11";
  static constexpr const char* kMobile = "KWD12";
  static constexpr const char* kCargo = "KWD13";
  static constexpr const char* kPlanned = "KWD14";
  static constexpr const char* kReceivedTime = "KWD15";
  static constexpr const char* kReceivedDate = "KWD16";
  static constexpr const char* kPaid = "KWD17";
  static constexpr const char* kDriverMobile = "KWD18";
  static constexpr const char* kReservation = "KWD19";
  static constexpr const char* kBaseFare = "KWD36";
  static constexpr const char* kExtraFare = "KWD37";
  static constexpr const char* kArrivalDue = "KWD41";
  static constexpr const char* kVehicleType = "KWD42";
  static constexpr const char* kTonnage = "KWD43";
  static constexpr const char* kCallSerial = "KWD78";

  // KWD19 of a reserved order.
  static constexpr const char* kReservedMark = "예약";

  // Text as stored (trailing blanks dropped); dates "YYYY.MM.DD", times "HH:MM". A number left blank on
  // the row is no value, and stays blank when the record is written back.
  std::string orderNo;        // KWD00 "YYMMDD-nnnn"
  std::string customerNo;     // KWD01, right-aligned in ten characters
  std::string name;           // KWD02
  std::string info;           // KWD03
  std::string departDate;     // KWD04
  std::string departTime;     // KWD05
  std::string origin;         // KWD06
  std::string arrivalTime;    // KWD07, blank or "  :  " while not arrived
  std::string destination;    // KWD08
  std::string elapsed;        // KWD09
  std::string driver;         // KWD10, the driver's name
  std::optional<std::int64_t> fare;       // KWD11
  std::string mobile;         // KWD12, the customer's mobile
  std::string cargo;          // KWD13
  std::optional<std::int64_t> planned;    // KWD14, the driver's planned payment
  std::string receivedTime;   // KWD15 "HH:MM:SS"
  std::string receivedDate;   // KWD16
  std::optional<std::int64_t> paid;       // KWD17, paid on arrival
  std::string driverMobile;   // KWD18
  std::string remark;         // KWD19: kReservedMark for a reservation, blank for leaving at once
  std::optional<std::int64_t> baseFare;   // KWD36
  std::optional<std::int64_t> extraFare;  // KWD37
  std::string arrivalDue;     // KWD41
  std::string vehicleType;    // KWD42
  std::string tonnage;        // KWD43
  std::string callSerial;     // KWD78, the call-log serial the order was taken from

  // The current row (or the row being edited or appended).
  static BoardRecord read(const xb::Table& board);
  // The board row of a run: the fields the board shares with the run history under the same number, the
  // board's own left empty.
  static BoardRecord ofRun(const RunRecord& run);
  bool reserved() const;

  // Every field into the row being edited or appended; the caller posts.
  void write(xb::Table& board) const;

  bool operator==(const BoardRecord&) const = default;
};

}  // namespace dispatch
