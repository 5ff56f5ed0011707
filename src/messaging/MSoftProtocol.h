// The M-Soft gateway's wire format, as pure functions: the request bodies, the parsing of its answers, the
// Korean texts of its result codes, the remote name of an uploaded picture and the kept message's keys.
// The transport lives in MSoftGateway (posts through the HTTP client, the picture over FTP).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"

namespace messaging::msoft {

inline constexpr const char* kLoginPath = "/member/Login_proc.asp";
inline constexpr const char* kBalancePath = "/member/CashCheck_proc.asp";
inline constexpr const char* kPricePath = "/member/price_proc.asp";
inline constexpr const char* kSendPath = "/sendmsg/SendMsg_Proc.asp";
inline constexpr const char* kMmsPath = "/sendmsg/SendMMS_Proc.asp";
inline constexpr const char* kPaymentPath = "/payment/pay1.asp";
inline constexpr const char* kUserPath = "/user/login.asp";

// The answers taken when a request fails in any way.
inline constexpr int kLoginFailed = 3;
inline constexpr std::int64_t kBalanceFailed = -1;
inline constexpr const char* kPriceFailed = "0|0|0";
inline constexpr int kSendFailed = -7;
inline constexpr int kPictureFailed = -6;

// The fixed account of the gateway's upload area.
inline constexpr const char* kFtpUser = "ftpuser";
inline constexpr const char* kFtpPassword = "rxn8652";
inline constexpr int kFtpPort = 21;
inline constexpr long kFtpTimeoutMs = 50000;

inline constexpr int kSmsBytes = 90;

enum class Kind { SMS, LMS, MMS };

struct Account {
  std::string id;
  std::string password;
};

// sid and spw, form-encoded: the login, balance and price requests.
std::string AccountBody(const Account& account);

// One message of a send request (plain texts; the builder encodes).
struct Message {
  Kind kind = Kind::SMS;
  std::string recipient;
  std::string sender;
  std::string sendDate;  // empty: at once; else "YYYY-MM-DD HH:MM"
  std::string subject;   // LMS/MMS: the subject trimmed, with a line feed after it
  std::string file;      // MMS: the uploaded picture's remote name
  std::string content;
};
std::string SendBody(const Account& account, const Message& message);
// The path a message of the kind is posted to.
const char* SendPath(Kind kind);

// "YYYY-MM-DD HH:MM" from "YYYY.MM.DD" and "HH:MM".
std::string SendDate(std::string_view date, std::string_view time);

// The whole answer as a number (StrToIntSafe): anything that is not one whole number reads as 0.
std::int64_t ParseCode(std::string_view answer);

struct Prices {
  std::int64_t sms = 0, lms = 0, mms = 0;
};
// "sms|lms|mms": a field only when its closing "|" is there, the MMS price is the rest.
Prices ParsePrices(std::string_view answer);

// How many messages the balance pays at the price; 0 for a price of 0 or below (never a division by it).
std::int64_t AffordableCount(std::int64_t balance, std::int64_t price);

// The failure text of a login code other than 1.
std::string LoginCodeText(int code);
// The report of a send's code (the whole answer goes into the unknown-failure text).
std::string SendCodeText(std::int64_t code, std::string_view answer, Kind kind);

// "test" + yymmddhhnnss of `now` + the file name from its first "." on.
std::string RemoteName(std::string_view localPath, clock_::TimePoint now);

// The kept message: SENDMESS000.. one key a line ("/" + line), the end mark ("KIM" here, "KTJ" for the SureM
// form) under the next number.
std::vector<std::pair<std::string, std::string>> KeptMessageKeys(const std::vector<std::string>& lines,
                                                                 std::string_view endMark = "KIM");
// The key of line `n`.
std::string KeptMessageKey(int n);
// The limit of lines read back.
inline constexpr int kKeptLines = 250;

}  // namespace messaging::msoft
