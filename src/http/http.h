// The one HTTP client of the programs (SMS gateways, web backup uploads), over libcurl: a POST of a form
// body or of one file as multipart form data (and an FTP store of one file, an SMTP send of one mail), with a fresh connection per request, no redirects followed,
// certificates verified, and time limits. No failure text ever carries the request's body.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace http {

// The largest answer kept. The gateways answer with a line of a few dozen bytes and an upload with a file
// name; anything near this size is a wrong address or a hostile peer, which must not take the memory.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t(1) << 20;
// The failure text of a longer answer (nothing of it is kept).
inline constexpr const char* kAnswerTooLarge = "서버의 응답이 너무 큽니다(1MB 초과). 접속할 주소가 맞는지 확인하세요.";

struct Options {
  std::string userAgent;
  long connectTimeoutMs = 10000;
  long requestTimeoutMs = 30000;
  std::vector<std::string> headers;  // further header lines ("SOAPAction: ...")
};

struct Response {
  bool ok = false;       // the exchange completed and the status is 2xx
  long status = 0;       // 0 when no answer came
  std::string body;      // the answer's body as received (bytes), at most kMaxAnswerBytes; empty when the
                         // exchange broke off
  std::string error;     // why it failed: the transport's text or the status; empty when ok
};

// POSTs `body` (already encoded by the caller) with the given content type.
Response postForm(const std::string& url, const std::string& body, const std::string& contentType,
                  const Options& options);

// POSTs one file as multipart form data: one part named `field`, carrying the file's name and typed
// `partType`. A file that cannot be read fails without any request.
Response postFile(const std::string& url, const std::string& field, const std::filesystem::path& file,
                  const std::string& partType, const Options& options);

// An FTP store: the server, its account, active mode (the server connects back for the data) or passive, and
// one time limit for the whole exchange.
struct FtpTarget {
  std::string host;
  int port = 21;
  std::string user, password;
  bool active = true;
  long timeoutMs = 50000;
};

// What an FTP store came to: done only when the server answered the store with success and then holds
// exactly the file's size.
struct FtpPutResult {
  std::string error;        // why not, in Korean, naming the server; empty when done
  bool incomplete = false;  // the store went through, but the server kept part of the file or none of it
  bool ok() const { return error.empty(); }
};
// Stores `file` as `remotePath` (below the account's start folder), replacing a file of that name, after
// making `folders` there (each may exist already), then asks the stored file's size.
FtpPutResult ftpPut(const FtpTarget& target, const std::filesystem::path& file, const std::string& remotePath,
                    const std::vector<std::string>& folders = {});
// ftpPut into the start folder: true when it arrived whole.
bool ftpStore(const FtpTarget& target, const std::filesystem::path& file, const std::string& remoteName);

// An SMTP account: server and port ("smtp://" Site:Port; port 465 speaks TLS from the start, any other
// takes STARTTLS whenever the server offers it, certificates verified), the log-in (used only when the
// server offers AUTH) and the time limits. A password goes only over TLS, unless `clearLogin` allows a
// server without STARTTLS to take it in the clear.
struct SmtpAccount {
  std::string host;
  int port = 25;
  std::string user, password;
  bool clearLogin = false;
  long connectTimeoutMs = 10000;
  long messageTimeoutMs = 60000;
};

// Where an exchange stopped: what the user is told failed.
enum class SmtpStage {
  None,        // it went
  Setup,       // no server set, or the client could not start
  Connect,     // no connection, or no greeting from the server
  Timeout,     // the server stopped answering
  TlsRefused,  // the server offered STARTTLS (or TLS was asked for) and then refused it
  TlsMissing,  // no STARTTLS offered, and a log-in would have sent the password in the clear
  Tls,         // the TLS handshake or the certificate check failed
  Login,       // the server refused the log-in
  Sender,      // the server refused MAIL FROM
  Recipient,   // the server refused RCPT TO
  Message,     // the server refused DATA or the message
  Other,
};

struct SmtpResult {
  SmtpStage stage = SmtpStage::None;
  std::string reply;   // the server's last answer line as it gave it ("550 no such user"), empty if none
  std::string detail;  // the transport's own text, for the record
  bool ok() const { return stage == SmtpStage::None; }
};

// Sends one message (its headers and body, lines ending CR LF) from `from` to the one recipient over a new
// connection. Once STARTTLS was offered, its refusal ends the session before any log-in.
SmtpResult sendMail(const SmtpAccount& account, const std::string& from, const std::string& to,
                    const std::string& message);

// An address split as a URL (libcurl's own reading, the one every exchange uses): ok is false when the text
// is not a URL of a scheme libcurl knows. port is 0 when the address names none.
struct UrlParts {
  bool ok = false;
  std::string scheme, user, password, host;
  int port = 0;
  std::string path, query, fragment;
};
UrlParts ParseUrl(const std::string& address);
// What an address names in a few characters (the change log's narrow columns): its host, or the text
// itself when it is no URL.
std::string HostOrText(const std::string& address);

}  // namespace http
