// The electronic tax-invoice service's client: its operations as a table, the SOAP 1.1 request built and its
// answer read by pure functions, the exchange over the program's one HTTP client, and the service settings
// kept in [ETAX] of the data folder's LOG/QMETAX.INI.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tax {

// The partner certification key every call starts with. It is sent to the service and nowhere else.
inline constexpr const char* kETaxCertKey = "E6B0C942-7D1A-4F83-B27C-0D95A1E8F366";

inline constexpr const char* kETaxFile = "QMETAX.INI";
inline constexpr const char* kETaxSection = "ETAX";
inline constexpr const char* kETaxNoAddress =
    "전자세금계산서 서비스 주소가 설정되지 않았습니다.\r"
    "전자세금계산서 창의 [2.전자세금계산서 로그인 및 회원가입] 탭에서 서비스주소를 입력하세요.";
inline constexpr const char* kETaxAddressNeedsSupervisor =
    "서비스주소는 관리자 권한이 있는 사용자만 바꿀 수 있습니다.\r전산관리자에게 문의하십시오.";
inline constexpr const char* kETaxBadAddress = "서비스주소는 http:// 또는 https:// 로 시작하는 인터넷 주소로 입력하세요.";

// What an operation's answer holds.
enum class ETaxAnswer { Number, Text, State };

struct ETaxOperation {
  const char* name;
  bool corpNum;                    // CorpNum follows CERTKEY
  std::vector<const char*> args;   // the further arguments in order
  ETaxAnswer answer;
};
// The 20 operations the program calls.
const std::vector<ETaxOperation>& ETaxOperations();
// The operation of that name; throws std::logic_error for one the table lacks.
const ETaxOperation& ETaxOperationNamed(std::string_view name);

// One element of a request: a text, or child elements; an element not set is left out of the request.
struct XmlField {
  std::string name;
  std::string text;
  std::vector<XmlField> children;
  bool set = true;

  static XmlField Text(std::string name, std::string text) { return {std::move(name), std::move(text), {}, true}; }
  static XmlField Unset(std::string name) { return {std::move(name), {}, {}, false}; }
  static XmlField Node(std::string name, std::vector<XmlField> children) {
    return {std::move(name), {}, std::move(children), true};
  }
};

// The SOAP 1.1 envelope (UTF-8) of `operation` in namespace `ns`: CERTKEY, then CorpNum where the operation
// takes one, then `args` as given.
std::string BuildETaxEnvelope(std::string_view ns, std::string_view operation, std::string_view corpNum,
                              const std::vector<XmlField>& args);

// The answer read by local names: the operation's result element (its text, or BarobillState of a state).
struct ETaxReply {
  bool ok = false;
  std::string error;   // Korean, when not ok
  std::string text;    // the result's text
  std::int64_t number = 0;  // the result as a number (State: BarobillState); 0 when not a number
};
ETaxReply ParseETaxAnswer(std::string_view operation, std::string_view body, ETaxAnswer kind);

// A failed exchange (transport, time-out, HTTP status, SOAP fault, unreadable answer); the message is the
// Korean sentence alone and never holds what was sent. What failed technically (the operation, the network
// library's cause) goes to the change log, not to the operator.
class ETaxError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// [ETAX] of <data folder>/LOG/QMETAX.INI, every key as read with its default.
struct ETaxSettings {
  std::string MODE, NO, COMP, NAME, POST, ADDR1, ADDR2, UP, JONG, CONTACT, JUMIN, TEL1, TEL2, MOBILE, EMAIL, ID,
      PW, FILE, ETC1, ETC2;
  // The service itself: its address, namespace and FTP server.
  std::string URL, NS, FTPHOST;
  int FTPPORT = 9030;
  // The data folder read from, whose change log takes the technical side of a failed call.
  std::filesystem::path DataFolder;

  std::string CorpNum() const;  // NO without dashes
};
std::filesystem::path ETaxSettingsFile(const std::filesystem::path& dataFolder);
ETaxSettings ReadETaxSettings(const std::filesystem::path& dataFolder);
// Writes the three option switches.
void WriteETaxOptions(const std::filesystem::path& dataFolder, bool file, bool etc1, bool etc2);
// Writes the service's address (URL) as typed, trimmed; an address that is no http or https address is
// refused with kETaxBadAddress (returned) and nothing is written. Blank clears it. Only the supervisor may
// change it (else kETaxAddressNeedsSupervisor); a change is written to the change log as "ETX".
std::string WriteETaxAddress(const std::filesystem::path& dataFolder, const std::string& url);

// The change-log row of a failed call: kind "ETX", action "오류", the operation (as far as the field
// holds it) and a short cause: "시간초과", "접속거부", "주소없음", "인증서", "접속실패", "HTTP <status>",
// "서비스오류" (a fault the service answered) or "응답오류" (an answer that cannot be read).
inline constexpr const char* kETaxLogKind = "ETX";
inline constexpr const char* kETaxLogAction = "오류";
// The cause of a transport failure from the network library's text (English).
std::string ETaxTransportCause(std::string_view libraryText);
// Appends that row to the change log of `dataFolder`. A log that cannot be written is left so: the
// operator's message about the call must come through all the same.
void LogETaxFailure(const std::filesystem::path& dataFolder, std::string_view operation, std::string_view cause);

// Time limits of a call; tests shorten them.
struct ETaxTimeouts {
  long connectMs = 10000;
  long callMs = 30000;
};
ETaxTimeouts SetETaxTimeouts(ETaxTimeouts t);  // returns the earlier limits

// A client bound to the settings' address and namespace. Without an address it refuses at once.
class ETaxClient {
public:
  explicit ETaxClient(const ETaxSettings& settings);
  // One call: throws ETaxError when the exchange fails.
  ETaxReply Call(std::string_view operation, const std::vector<XmlField>& args = {}) const;
  // The number an operation answered.
  std::int64_t Number(std::string_view operation, const std::vector<XmlField>& args = {}) const;
  std::string Text(std::string_view operation, const std::vector<XmlField>& args = {}) const;
  // The service's text of an error code.
  std::string ErrorText(std::int64_t code) const;
  // The code in decimal, " : " and its text.
  std::string CodeAndText(std::int64_t code) const;

private:
  // Logs the technical side and throws the Korean `message`.
  [[noreturn]] void fail(std::string_view operation, const std::string& message, std::string_view cause) const;

  std::string url_, ns_, corpNum_;
  std::filesystem::path dataFolder_;
};

}  // namespace tax
