// Composing the order's SMS texts from the templates: see SmsText.h.
#include "dispatch/SmsText.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "dispatch/BoardRecord.h"
#include "xbase/Table.h"

namespace dispatch {
namespace {

std::string withoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// "MM.DD" out of "YYYY.MM.DD": characters 6 to 10.
std::string monthDay(const std::string& date) { return date.size() > 5 ? date.substr(5, 5) : std::string(); }

// The fare as the driver reads it: "9,999,999" without the blanks that align it, which would only take room in
// a message of forty syllables. That mask holds seven digits and would drop the leading digits of a larger fare,
// which the order form accepts, so such a fare gets as many as it needs.
std::string fareText(const std::string& fare) {
  std::string digits = DigitsOnly(fare, false);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  std::string mask = "9,999,999";
  for (std::size_t nines = 7; nines < digits.size(); ++nines) mask.insert(0, nines % 3 == 0 ? "9," : "9");
  return TrimBlanks(FormatNumberMask(fare, mask));
}

std::string fill(std::string text, const std::vector<std::pair<const char*, std::string>>& values) {
  for (const auto& [marker, value] : values) text = ReplaceTextAll(text, marker, value);
  return TrimBlanks(text);
}

}  // namespace

SmsOrder ReadSmsOrder(const xb::Table& board) {
  SmsOrder o;
  const BoardRecord r = BoardRecord::read(board);
  o.customerName = r.name;
  o.customerInfo = r.info;
  o.departDate = r.departDate;
  o.departTime = r.departTime;
  o.origin = r.origin;
  o.arrivalDate = r.arrivalDue;
  o.destination = r.destination;
  o.fare = r.fare ? std::to_string(*r.fare) : std::string();
  o.cargo = r.cargo;
  o.vehicleType = r.vehicleType;
  o.tonnage = r.tonnage;
  o.driverName = r.driver;
  o.customerMobile = r.mobile;
  o.driverMobile = r.driverMobile;
  return o;
}

std::string DriverSmsText(const TKWSet& settings, const SmsOrder& o, const BoardDetail& panel) {
  if (settings.BMessageOK != "Y") return {};
  const std::string mobile = TrimBlanks(panel.mobile);
  const std::string phone = withoutBlanks(TextWidth(mobile) >= 10 ? panel.mobile : panel.phone);
  return fill(settings.BMessage, {
                                     {".고객명", TrimBlanks(o.customerName)},
                                     {".고객정보", TrimBlanks(o.customerInfo)},
                                     {".고객전화", phone},
                                     {".출발일자", monthDay(o.departDate)},
                                     {".출발시간", TrimBlanks(o.departTime)},
                                     {".출발지", TrimBlanks(o.origin)},
                                     {".도착일자", monthDay(o.arrivalDate)},
                                     {".도착지", TrimBlanks(o.destination)},
                                     {".운행요금", "[" + fareText(TrimBlanks(o.fare)) + "]"},
                                     {".화물내용", TrimBlanks(o.cargo)},
                                     {".차종", TrimBlanks(o.vehicleType)},
                                     {".톤수", TrimBlanks(o.tonnage)},
                                 });
}

std::string CustomerSmsText(const TKWSet& settings, const SmsOrder& o, const BoardDetail& panel) {
  if (settings.GMessageOK != "Y") return {};
  return fill(settings.GMessage, {
                                     {".기사명", TrimBlanks(o.driverName)},
                                     {".기사휴대폰", withoutBlanks(panel.driverMobile)},
                                 });
}

TxSMS CustomerSmsRequest(xb::Table& board, const TKWSet& settings, const BoardDetail& panel) {
  const SmsOrder order = ReadSmsOrder(board);
  TxSMS request;
  request.mode = "P";
  request.dataSet = &board;
  request.recipient1.name = order.customerName;
  request.recipient1.phone = order.customerMobile;
  request.recipient1.text = CustomerSmsText(settings, order, panel);
  if (settings.GPhoneOK == "Y") request.recipient1.sender = order.driverMobile;
  return request;
}

}  // namespace dispatch
