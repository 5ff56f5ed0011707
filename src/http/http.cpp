// The HTTP client over libcurl: see http.h.
#include "http/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>

namespace http {

namespace {

// Sends HTTP posts, FTP uploads and mail through libcurl, and takes addresses apart with its URL
// parser. Each exchange has a handle of its own, with no connection shared between calls. Problems
// come back in the result's error or stage, not as exceptions of its own. libcurl holds only
// pointers to the sinks, readers, lists and post bodies, so these must live until the transfer
// ends. The one-time global start precedes the handles, because libcurl's start may not be safe to
// run from several threads at once.
void initOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where an answer's body goes, up to kMaxAnswerBytes: a peer that sends more (with or without announcing
// its length) ends the exchange.
struct Sink {
  // Points into the caller's Response; not owned.
  std::string* body = nullptr;
  bool tooLarge = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  const std::size_t n = size * count;
  // Written as a subtraction so that it cannot overflow: the body never grows past the limit, so
  // the difference is never negative. With 10 bytes of room left a piece of 10 is kept and one of
  // 11 refused whole.
  if (n > kMaxAnswerBytes - sink->body->size()) {
    // libcurl would report no more than a write error; the flag lets perform() name the real
    // cause.
    sink->tooLarge = true;
    return 0;  // anything but n makes libcurl stop with a write error
  }
  sink->body->append(data, n);
  return n;
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};

using Easy = std::unique_ptr<CURL, EasyDeleter>;

// Common settings of both HTTP posts. The handle keeps the sink's address, so the sink must
// outlive the transfer. An empty handle means libcurl could not create one, and callers check for
// it.
Easy newHandle(const std::string& url, const Options& options, Sink& sink) {
  initOnce();
  Easy curl(curl_easy_init());
  if (!curl) return curl;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A redirect is not followed: a 302 comes back as the answer and perform() reports it as "HTTP
  // 302".
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // The certificate must lead to a trusted issuer, and the next option makes it match the host
  // name; otherwise the transfer fails.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.requestTimeoutMs);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  if (!options.userAgent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, options.userAgent.c_str());
  // Stops an answer whose announced length is already too large; collect() catches one that does
  // not announce it.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  return curl;
}

// Runs the transfer and sorts its end: too large, transport error, status outside 200 to 299, or
// success. ok is set only on the last path, so each early return leaves a failure.
void perform(CURL* c, Response& response, const Sink& sink) {
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  const CURLcode rc = curl_easy_perform(c);
  // Read before the error checks, so a status that did arrive is there even when the transfer
  // broke off; it is 0 when none came.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    // clear() alone would keep the memory, which may be close to the limit by now.
    response.body.clear();
    response.body.shrink_to_fit();
    response.error = kAnswerTooLarge;
    return;
  }
  if (rc != CURLE_OK) {
    response.body.clear();
    // libcurl's detailed text is used when it wrote one, its general text for the code otherwise.
    response.error = detail[0] ? detail : curl_easy_strerror(rc);
    return;
  }
  if (response.status < 200 || response.status > 299) {
    // The body stays, so the caller can read what the server said about the refusal.
    response.error = "HTTP " + std::to_string(response.status);
    return;
  }
  response.ok = true;
}

}  // namespace

Response postForm(const std::string& url, const std::string& body, const std::string& contentType,
                  const Options& options) {
  Response response;
  Sink sink{&response.body};
  Easy curl = newHandle(url, options, sink);
  if (!curl) {
    response.error = "HTTP client could not start";
    return response;
  }
  std::unique_ptr<curl_slist, SlistDeleter> headers(
      curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str()));
  for (const std::string& line : options.headers) curl_slist_append(headers.get(), line.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
  // libcurl does not copy the body, which must stay unchanged until perform() returns. The
  // explicit size lets it contain zero bytes.
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  perform(curl.get(), response, sink);
  return response;
}

// Reads the whole file into memory and sends it as the single part of a multipart form. An
// unreadable file ends the call before any connection is made.
Response postFile(const std::string& url, const std::string& field, const std::filesystem::path& file,
                  const std::string& partType, const Options& options) {
  Response response;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    response.error = "cannot read " + file.filename().string();
    return response;
  }
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Sink sink{&response.body};
  Easy curl = newHandle(url, options, sink);
  if (!curl) {
    response.error = "HTTP client could not start";
    return response;
  }
  std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(curl.get()));
  curl_mimepart* part = curl_mime_addpart(mime.get());
  curl_mime_name(part, field.c_str());
  curl_mime_filename(part, file.filename().string().c_str());
  curl_mime_type(part, partType.c_str());
  // Given with its length, so a binary file goes out whole, zero bytes included.
  curl_mime_data(part, data.data(), data.size());
  // libcurl writes the multipart content type and its boundary itself, so none is set here.
  curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
  perform(curl.get(), response, sink);
  return response;
}

namespace {

// The size query's header lines and any listing are not wanted.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// The text being sent and how far it has gone. It borrows the data and starts at 0, so each
// transfer needs a new one.
struct Reader {
  const std::string* data;
  std::size_t at = 0;
};

// Hands libcurl the next piece: 100000 bytes with room for 65536 go out as 65536, then 34464, then
// 0, which libcurl takes as the end.
std::size_t feed(char* out, std::size_t size, std::size_t count, void* source) {
  auto* r = static_cast<Reader*>(source);
  const std::size_t n = std::min(size * count, r->data->size() - r->at);
  std::memcpy(out, r->data->data() + r->at, n);
  r->at += n;
  return n;
}

}  // namespace

// Uploads the file, then asks the server for the stored size and compares. Success needs both
// steps. An empty host, an unreadable file or an empty remote path is refused before any
// connection.
FtpPutResult ftpPut(const FtpTarget& target, const std::filesystem::path& file, const std::string& remotePath,
                    const std::vector<std::string>& folders) {
  FtpPutResult result;
  // incomplete is set only when the upload itself reported success but the size check did not bear
  // it out.
  auto fail = [&](std::string why, bool incomplete = false) {
    result.error = std::move(why);
    result.incomplete = incomplete;
    return result;
  };
  const std::string server = target.host + ":" + std::to_string(target.port);
  if (target.host.empty()) return fail("FTP 서버의 주소가 설정되지 않았습니다.");
  std::ifstream in(file, std::ios::binary);
  if (!in || remotePath.empty()) return fail("올릴 파일을 읽을 수 없습니다: " + file.filename().string());
  // Kept in memory, so the size compared at the end is the size sent, even if the file on disk
  // changes meanwhile.
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  initOnce();
  Easy curl(curl_easy_init());
  if (!curl) return fail("FTP 전송을 시작할 수 없습니다.");
  CURL* c = curl.get();
  std::string path = remotePath;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  // Without its leading slashes the path is taken from the log-in folder; a second slash after the
  // host would mean the server's root. "/a/b.txt" and "a/b.txt" give the same URL.
  const std::string url = "ftp://" + server + "/" + path;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERNAME, target.user.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, target.password.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, target.timeoutMs);
  // The same limit holds for connecting and for the whole transfer, so it must leave time for the
  // largest file.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, target.timeoutMs);
  // "-": the address of the control connection's own end, where the server connects back.
  if (target.active) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, discard);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
  // The folders right after the log-in; one that exists already refuses, which the "*" lets pass.
  std::unique_ptr<curl_slist, SlistDeleter> mkd;
  // Appending returns the head of the list, so ownership is released for the call and taken back
  // with the result. The folders are made in the order given, so a parent must come before its
  // children.
  for (const std::string& f : folders) mkd.reset(curl_slist_append(mkd.release(), ("*MKD " + f).c_str()));
  if (mkd) curl_easy_setopt(c, CURLOPT_QUOTE, mkd.get());
  Reader reader{&data};
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  // The upload replaces a file of the same name and is not added to its end.
  curl_easy_setopt(c, CURLOPT_APPEND, 0L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, feed);
  curl_easy_setopt(c, CURLOPT_READDATA, &reader);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK)
    return fail("FTP 서버(" + server + ")에 파일을 올리지 못했습니다 (" + (detail[0] ? detail : curl_easy_strerror(rc)) + ")");
  // The stored file's size, asked separately: the store's own success says nothing of what the server kept.
  curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
  // The same handle runs again. With uploading off and no body wanted, libcurl asks for the file's
  // size without fetching it.
  curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(c, CURLOPT_FILETIME, 0L);
  detail[0] = '\0';
  rc = curl_easy_perform(c);
  // libcurl also gives -1 for a length it does not know, so a missing size counts as a missing
  // file.
  curl_off_t size = -1;
  if (rc != CURLE_OK || curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK || size < 0)
    return fail("FTP 서버(" + server + ")에 올린 파일이 없습니다: 서버가 파일을 저장하지 않았습니다.", true);
  // The cast is sound because negative sizes have returned above. 4096 bytes stored of 5000 sent
  // is reported as incomplete.
  if (static_cast<std::uint64_t>(size) != data.size())
    return fail("FTP 서버(" + server + ")에 파일이 온전히 저장되지 않았습니다 (보낸 크기 " + std::to_string(data.size()) +
                    "바이트, 서버에 저장된 크기 " + std::to_string(size) + "바이트).",
                true);
  return result;
}

// For callers that need only yes or no: no folders are made, and the reason for a failure is
// dropped.
bool ftpStore(const FtpTarget& target, const std::filesystem::path& file, const std::string& remoteName) {
  return ftpPut(target, file, remoteName).ok();
}

namespace {

// What the exchange showed of itself: the last command's verb (never its argument, which for AUTH is the
// credential), the server's last answer line, and what its EHLO offered.
struct SmtpTrace {
  std::string lastCommand, lastReply;
  bool greeted = false, startTlsOffered = false, authOffered = false;
  bool noStartTls = false;  // TLS was required and the server offered no STARTTLS
  bool quitting = false;    // QUIT went: its answer is not what failed
};

// A server's text as printable ASCII, so no byte of it can break the message it is shown in.
std::string printable(std::string_view text) {
  std::string out;
  // Cut to 300 bytes; each byte outside the range becomes one "?", so a Korean letter in UTF-8
  // shows as three.
  for (char c : text.substr(0, std::min<std::size_t>(text.size(), 300)))
    out += static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f ? c : '?';
  return out;
}

// libcurl's debug callback. It only watches the dialogue and fills the trace for classify(); it
// has to return 0. Incoming text may hold several lines, so it is split here.
int traceSmtp(CURL*, curl_infotype type, char* data, std::size_t size, void* target) {
  auto* trace = static_cast<SmtpTrace*>(target);
  const std::string_view text(data, size);
  if (trace->quitting) return 0;
  if (type == CURLINFO_HEADER_IN) {
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(at, end - at);
      at = end + 1;
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
      // Too short for a three-digit reply code.
      if (line.size() < 3) continue;
      trace->greeted = true;
      trace->lastReply = printable(line);
      // An EHLO answer has the code, a separator and then one extension: from "250-STARTTLS" the
      // fifth character on gives "STARTTLS". Replies to other commands are not searched for
      // offers.
      if (trace->lastCommand == "EHLO" && line.size() > 4) {
        std::string offer(line.substr(4));
        for (char& c : offer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (offer.starts_with("STARTTLS")) trace->startTlsOffered = true;
        if (offer.starts_with("AUTH")) trace->authOffered = true;
      }
    }
  } else if (type == CURLINFO_HEADER_OUT) {
    std::string verb(text.substr(0, std::min(text.find_first_of(" \r\n"), text.size())));
    for (char& c : verb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (verb == "QUIT") trace->quitting = true;
    // Only these verbs are kept. The lines that follow AUTH carry encoded credentials and match
    // none of them, so they are never stored and lastCommand stays "AUTH".
    static const char* const known[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA"};
    for (const char* k : known)
      if (verb == k) trace->lastCommand = verb;
  }
  return 0;
}

// Turns libcurl's code and the trace into the stage that failed. The order of the tests decides: a
// timeout during AUTH counts as Login, one during MAIL as Timeout, and a "530" reply to MAIL as
// Login, not Sender.
SmtpResult classify(CURLcode rc, const SmtpTrace& trace, bool implicitTls) {
  SmtpResult r;
  if (rc == CURLE_OK) return r;
  r.reply = trace.lastReply;
  const bool tlsError = rc == CURLE_SSL_CONNECT_ERROR || rc == CURLE_PEER_FAILED_VERIFICATION ||
                        rc == CURLE_SSL_CERTPROBLEM || rc == CURLE_SSL_CACERT_BADFILE ||
                        rc == CURLE_SSL_ISSUER_ERROR || rc == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
  // No reply line was seen. With TLS from the start the handshake comes before the greeting, so a
  // TLS error belongs here as well.
  if (!trace.greeted) {
    if (implicitTls && tlsError) r.stage = SmtpStage::Tls;
    else if (rc == CURLE_OPERATION_TIMEDOUT) r.stage = SmtpStage::Timeout;
    else r.stage = SmtpStage::Connect;
    return r;
  }
  if (rc == CURLE_USE_SSL_FAILED) {
    // A refusal of STARTTLS, or no STARTTLS offered where TLS is required: the verb last sent tells which.
    r.stage = trace.lastCommand == "STARTTLS" ? SmtpStage::TlsRefused : SmtpStage::TlsMissing;
    return r;
  }
  if (tlsError || trace.lastCommand == "STARTTLS") r.stage = SmtpStage::Tls;
  else if (rc == CURLE_LOGIN_DENIED || trace.lastCommand == "AUTH" || trace.lastReply.starts_with("530"))
    r.stage = SmtpStage::Login;
  else if (rc == CURLE_OPERATION_TIMEDOUT) r.stage = SmtpStage::Timeout;
  else if (trace.lastCommand == "MAIL") r.stage = SmtpStage::Sender;
  else if (trace.lastCommand == "RCPT") r.stage = SmtpStage::Recipient;
  else if (trace.lastCommand == "DATA") r.stage = SmtpStage::Message;
  else r.stage = SmtpStage::Other;
  return r;
}

// One connection. `useSsl` is libcurl's STARTTLS policy; the log-in goes only when `login` is set.
SmtpResult sendOnce(const SmtpAccount& account, const std::string& from, const std::string& to,
                    const std::string& message, long useSsl, bool login, SmtpTrace& trace) {
  Easy curl(curl_easy_init());
  if (!curl) return {SmtpStage::Setup, {}, "no client"};
  CURL* c = curl.get();
  // On port 465 TLS begins with the connection. On others, such as 587, the session starts plain
  // and useSsl decides about STARTTLS.
  const bool implicitTls = account.port == 465;
  const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + account.host + ":" +
                          std::to_string(account.port);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!implicitTls) curl_easy_setopt(c, CURLOPT_USE_SSL, useSsl);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, account.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, account.messageTimeoutMs);
  // libcurl logs in only when the server announces AUTH.
  if (login && !account.user.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, account.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.c_str());
  }
  // libcurl calls the debug function only in verbose mode, and classify() depends on what it
  // records.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, traceSmtp);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &trace);
  const std::string mailFrom = "<" + from + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
  std::unique_ptr<curl_slist, SlistDeleter> rcpt(curl_slist_append(nullptr, ("<" + to + ">").c_str()));
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  // No size is given, so the message ends where feed() returns 0.
  Reader reader{&message};
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, feed);
  curl_easy_setopt(c, CURLOPT_READDATA, &reader);
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  const CURLcode rc = curl_easy_perform(c);
  SmtpResult r = classify(rc, trace, implicitTls);
  // Tells sendMail() that the missing offer was the reason, the one failure that can lead to a
  // second try.
  trace.noStartTls = r.stage == SmtpStage::TlsMissing && !implicitTls;
  if (!r.ok()) r.detail = detail[0] ? std::string(detail) : std::string(curl_easy_strerror(rc));
  return r;
}

}  // namespace

// Makes at most two connections: one that insists on TLS, and one in the clear only when the
// server offered no TLS. Other failures are returned from the first.
SmtpResult sendMail(const SmtpAccount& account, const std::string& from, const std::string& to,
                    const std::string& message) {
  if (account.host.empty()) return {SmtpStage::Setup, {}, "no server"};
  initOnce();
  // TLS is required first: a server that offers STARTTLS and then refuses it ends the session there, before
  // any log-in, and so does a failed handshake.
  SmtpTrace trace;
  SmtpResult r = sendOnce(account, from, to, message, static_cast<long>(CURLUSESSL_ALL), true, trace);
  if (!trace.noStartTls || trace.startTlsOffered) return r;
  // The server offers no TLS at all: the message may go in the clear, the password only when the account
  // says so.
  const bool wouldLogIn = !account.user.empty() && trace.authOffered;
  // The server wants a log-in that the account does not allow in the clear, so the first result
  // stands and nothing more is sent.
  if (wouldLogIn && !account.clearLogin) return r;
  // A new trace, because the first may already be marked as quitting and would then ignore the
  // whole second session.
  SmtpTrace clear;
  return sendOnce(account, from, to, message, static_cast<long>(CURLUSESSL_NONE), account.clearLogin, clear);
}

// Takes an address apart. ok needs both a scheme and a host; parts the address lacks stay empty.
UrlParts ParseUrl(const std::string& address) {
  UrlParts parts;
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  // Without flags libcurl accepts no address that lacks a scheme, so a bare host name returns with
  // ok unset.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return parts;
  const auto part = [&](CURLUPart which) {
    char* text = nullptr;
    std::string out;
    if (curl_url_get(url.get(), which, &text, 0) == CURLUE_OK && text) out = text;
    // The text is libcurl's own allocation and is freed after copying; freeing null does nothing.
    curl_free(text);
    return out;
  };
  parts.scheme = part(CURLUPART_SCHEME);
  parts.user = part(CURLUPART_USER);
  parts.password = part(CURLUPART_PASSWORD);
  parts.host = part(CURLUPART_HOST);
  const std::string port = part(CURLUPART_PORT);
  // 0 means the address names no port; the scheme's usual port is not filled in.
  parts.port = port.empty() ? 0 : std::atoi(port.c_str());
  parts.path = part(CURLUPART_PATH);
  parts.query = part(CURLUPART_QUERY);
  parts.fragment = part(CURLUPART_FRAGMENT);
  parts.ok = !parts.scheme.empty() && !parts.host.empty();
  return parts;
}

// A full URL gives its host; a bare host name does not parse and comes back unchanged.
std::string HostOrText(const std::string& address) {
  const UrlParts url = ParseUrl(address);
  return url.ok ? url.host : address;
}

}  // namespace http
