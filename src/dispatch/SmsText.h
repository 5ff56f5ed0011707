// The SMS texts of an order: the driver text and the customer text built from the board settings'
// templates, and the customer SMS request the board hands to the messaging subsystem.
#pragma once

#include <cstdint>
#include <string>

#include "base/sms.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/BoardSettings.h"

namespace xb {
class Table;
}

namespace dispatch {

// The order's values the templates refer to, as stored (UTF-8, trailing blanks removed).
struct SmsOrder {
  std::string customerName;  // KWD02
  std::string customerInfo;  // KWD03
  std::string departDate;    // KWD04 "YYYY.MM.DD"
  std::string departTime;    // KWD05
  std::string origin;        // KWD06
  std::string arrivalDate;   // KWD41
  std::string destination;   // KWD08
  std::string fare;          // KWD11 as stored
  std::string cargo;         // KWD13
  std::string vehicleType;   // KWD42
  std::string tonnage;       // KWD43
  std::string driverName;    // KWD10
  std::string customerMobile;  // KWD12
  std::string driverMobile;    // KWD18
};

// The values of the board's current row.
SmsOrder ReadSmsOrder(const xb::Table& board);

// The driver text: KWS_BMessage with its placeholders replaced (".고객명", ".고객정보", ".고객전화",
// ".출발일자", ".출발시간", ".출발지", ".도착일자", ".도착지", ".운행요금", ".화물내용", ".차종", ".톤수"),
// trimmed; empty when KWS_BMessageOK is not "Y". The customer's telephone comes from the detail panel.
std::string DriverSmsText(const TKWSet& settings, const SmsOrder& order, const BoardDetail& panel);

// The customer text: KWS_GMessage with ".기사명" and ".기사휴대폰" replaced, trimmed; empty when
// KWS_GMessageOK is not "Y".
std::string CustomerSmsText(const TKWSet& settings, const SmsOrder& order, const BoardDetail& panel);

// The request of the customer SMS (F12): one recipient, the order's customer, with the customer text, sent
// from the driver's mobile number when KWS_GPhoneOK is "Y".
TxSMS CustomerSmsRequest(xb::Table& board, const TKWSet& settings, const BoardDetail& panel);

}  // namespace dispatch
