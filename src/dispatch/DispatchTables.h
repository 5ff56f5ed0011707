// The seven dispatch tables (order board, run history, customers, drivers, route fares, route pairs,
// destination work table): their layouts and the value conventions every dispatch screen follows.
#pragma once

#include <string>
#include <string_view>

namespace xb {
class Table;
}

namespace dispatch {

// Registers KWM, KWN, KWD, KWH, KWA, KWC and KWT with the table layout registry.
void registerTables();

// A customer or driver number as stored: trimmed, then right-aligned in ten characters behind blanks
// ("7" -> nine blanks and "7"); a number typed with ten characters (leading zeros) is kept as typed.
std::string RightAlignNumber(std::string_view typed);

// A run has arrived when its arrival time compares greater than "  :  " as text: blanks and "  :  "
// mean not arrived, "00:00" means arrived.
bool IsArrived(std::string_view arrivalTime);

// Moves `t`, ordered by `tag`, to the live row whose `field` holds exactly `value` (both trimmed of blanks);
// a plain seek would stop at any key that merely begins with it. False, and no row chosen, for a blank value.
bool SeekExact(xb::Table& t, std::string_view tag, std::string_view field, std::string_view value);

// The route-fare key of KWA12+KWA22: origin and destination, each padded with blanks to the width of
// KWA12 (32 bytes) and joined. Returned as UTF-8; its CP949 form is exactly 64 bytes.
std::string RouteFareKey(std::string_view origin, std::string_view destination);

struct CustomerKeyFields {
  std::string date, name, info, mobile, phone, phone1, phone2, phone3;  // QMM07 QMM01 QMM02 QMM12 QMM27 QMM28 QMM34 QMM35
  std::string note1, note2;                                            // KWM01 KWM02
  std::string address1, address2;                                      // QMM22 QMM23
};

// The customer search keys, rebuilt on every save of a customer, each cut to its field's width.
std::string BuildQMM55(const CustomerKeyFields& c);  // date+names+mobile, then the four telephones behind commas; no blanks, no "-"
std::string BuildQMM56(const CustomerKeyFields& c);  // notes without blanks
std::string BuildQMM66(const CustomerKeyFields& c);  // address without blanks, upper-cased

struct DriverKeyFields {
  std::string number, name, phone, mobile, plate;  // KWN01 KWN03 KWN34 KWN06 KWN07
};

// The driver search key KWN65, rebuilt on every save of a driver: number + name, then telephone, mobile
// and plate behind commas, upper-cased, without blanks or "-", cut to its field's width.
std::string BuildKWN65(const DriverKeyFields& d);

}  // namespace dispatch
