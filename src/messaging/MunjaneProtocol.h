// The Munjane gateway's wire format, as pure functions: the form encoding of its fields, the nine request
// bodies, the parsing of its answers and the Korean texts of its result codes. The transport lives in
// MunjaneClient; the send form's behaviour in MunjaneGateway.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace messaging::munjane {

inline constexpr const char* kContentType = "application/x-www-form-urlencoded";
inline constexpr const char* kUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";
inline constexpr const char* kLoginPath = "/csmember/Login_proc.asp";
inline constexpr const char* kBalancePath = "/csmember/CashCheck_proc.asp";
inline constexpr const char* kSendPath = "/csmember/SendMsg_Proc.asp";
inline constexpr const char* kGroupPath = "/csmember/SendGroupMsg_Proc.asp";
inline constexpr const char* kUploadPath = "/csmember/csUpload.asp";

// The answers taken when a request fails in any way (transport, time-out, a status other than 2xx).
inline constexpr const char* kLoginFailed = "";
inline constexpr const char* kBalanceFailed = "0|0.00|0.00|0.00|0.00|0.00";
inline constexpr const char* kSendFailed = "-21|접속오류|0";
inline constexpr const char* kUploadFailed = "2|접속오류";
inline constexpr const char* kPictureFailed = "-22|사진첨부오류|0";

// The SMS limit in CP949 bytes: a longer message goes out as LMS or MMS.
inline constexpr int kSmsBytes = 90;
// Numbers per group request.
inline constexpr int kBatchSize = 500;

enum class Kind { SMS, LMS, MMS };

// The form encoding of the text's CP949 bytes: letters, digits and @*._-$!'() unchanged, a blank as "+",
// every other byte "%" and two lower-case hex digits. A character without a CP949 form throws
// std::runtime_error (input is refused before it gets here).
std::string FormEncode(std::string_view utf8);

struct Field {
  std::string name;
  std::string value;  // as it goes on the wire
};
// name=value pairs joined by "&"; a field with an empty value is left out.
std::string JoinFields(const std::vector<Field>& fields);

struct Account {
  std::string id;
  std::string password;
};

// The login and the balance request: sid and spw.
std::string AccountBody(const Account& account);

// One message as the send requests carry it (plain texts; the builders encode).
struct Message {
  Kind kind = Kind::SMS;
  std::string recipients;  // a single number, or a batch's numbers each followed by "|" but the last
  std::string sender;
  std::string sendDate;    // empty: at once; else YYYYMMDDhhmm00
  std::string cid;
  std::string subject;     // LMS/MMS: the subject trimmed, with a line feed after it
  std::string file;        // MMS: the name the upload returned
  std::string content;
};
std::string SingleBody(const Account& account, const Message& message);
// `numbers` are joined with a raw "|".
std::string GroupBody(const Account& account, const Message& message, const std::vector<std::string>& numbers);

// A strict whole number: optional blanks, an optional "-", digits; anything else gives `fallback`.
std::int64_t ParseCode(std::string_view text, std::int64_t fallback);

struct LoginAnswer {
  int code = 0;        // 0 when the answer holds no "|", or a session id without a CP949 form
  bool hasCid = false;
  std::string cid;     // everything after the first "|"; empty when refused
};
LoginAnswer ParseLogin(std::string_view answer);
// The failure text of a login code (the whole answer goes into code 0's text).
std::string LoginCodeText(int code, std::string_view answer);

// The bound of the balance answer's figures: a thousand trillion won, far beyond any account, and below
// 2^53, so a double holds every whole won under it exactly and its conversion to int64_t is always defined.
inline constexpr double kMaxFigure = 1e15;

struct BalanceAnswer {
  int code = 0;
  std::int64_t balance = 0;
  double smsPrice = 0, lmsPrice = 0, mmsPrice = 0;
  std::int64_t freeCount = 0;
};
// A field that is no figure, or a figure of kMaxFigure or more, makes the whole answer a failure (code 0,
// all figures 0); a blank or missing field is 0.
BalanceAnswer ParseBalance(std::string_view answer);

struct SendAnswer {
  int code = -23;        // -23 when the answer holds no "|"
  std::string detail;    // between the first and the second "|"
  std::int64_t count = 0;  // the second field as a number (group answers)
};
SendAnswer ParseSend(std::string_view answer);

// The report of a send's code: the failure texts, or the completion text of the kind.
std::string SendCodeText(const SendAnswer& answer, Kind kind);
// True for the codes the failure table names (-12 .. -1) and every other code at or below 0.
inline bool IsFailure(int code) { return code <= 0; }

// How many messages the balance pays at the price: 0 for a price of 0 (never a division by it).
std::int64_t AffordableCount(std::int64_t balance, double price);

// "YYYYMMDDhhmm00" from "YYYY.MM.DD" and "HH:MM".
std::string SendDate(std::string_view date, std::string_view time);

}  // namespace messaging::munjane
