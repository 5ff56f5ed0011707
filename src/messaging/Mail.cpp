// E-mail without windows: see Mail.h.
#include "messaging/Mail.h"

#include <fstream>

#include "base/ini.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "codec/codec.h"
#include "http/http.h"
#include "messaging/SendForm.h"
#include "messaging/SmsTemplates.h"
#include "xbase/Table.h"

namespace messaging {

namespace {

std::filesystem::path userIni() { return paths::logFile("QMUSER.INI"); }

// Each group of three bytes becomes four digits of six bits. A short last group is filled with
// "=": the single byte "A" (0x41) gives v = 0x410000, whose first two digits are both 16, so the
// result is "QQ==".
std::string base64(std::string_view bytes) {
  static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Positions past the end read as 0, so the last group needs no separate branch. The cast to
    // unsigned char keeps bytes from 0x80 up from turning negative and spilling ones into the
    // higher bits of v.
    const auto b = [&](std::size_t k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u; };
    const unsigned v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[v & 63] : '=';
  }
  return out;
}

// Line breaks and other controls never reach a header: they become blanks.
std::string headerSafe(std::string_view text) {
  // The text keeps its length, and UTF-8 bytes from 0x80 up pass unchanged: the unsigned cast
  // below stops them from comparing as less than 0x20.
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

// An RFC 2047 encoded-word in UTF-8, or the text itself when it is plain printable ASCII.
std::string encodedWord(std::string_view text) {
  // Controls are made blanks before the choice of form, so both the plain and the encoded result
  // are free of them. "=" and "?" force encoding because plain text holding them could be read as
  // an encoded-word itself.
  const std::string safe = headerSafe(text);
  bool plain = true;
  for (unsigned char c : safe)
    if (c >= 0x7f || c == '=' || c == '?' || c == '"') plain = false;
  return plain ? safe : "=?UTF-8?B?" + base64(safe) + "?=";
}

// An address alone, with nothing that could end the header or the angle brackets.
std::string bareAddress(std::string_view address) {
  // Only the brackets and controls go; other characters between them stay, so "<a@b>" becomes
  // "a@b". BuildMailText uses the result in the headers and SendMailMessage passes the same form
  // to the transport, which keeps the two in step.
  std::string out;
  for (char c : TrimBlanks(address))
    if (static_cast<unsigned char>(c) >= 0x20 && c != '<' && c != '>') out += c;
  return out;
}

// Lines are joined with CR LF whatever breaks MessageLines split them at. Each line adds its own
// CR LF and the last one is cut off again, so a non-empty result always has the two characters to
// remove.
std::string crlfText(std::string_view text) {
  std::string out;
  for (const std::string& line : MessageLines(text)) out += line + "\r\n";
  if (!out.empty()) out.resize(out.size() - 2);
  return out;
}

std::string percentEncoded(std::string_view text) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken as unsigned so that c >> 4 stays within 0 to 15 as an index. A blank becomes
  // %20 and CR LF becomes %0D%0A, and an "&" in a subject becomes %26 instead of starting a new
  // link parameter. "@" stays readable.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '@') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

MailAccount ReadMailAccount() {
  // A default-built account supplies the fallback for each text key, so the defaults live in the
  // struct alone.
  const MailAccount d;
  MailAccount a;
  a.site = ini::readString(userIni(), "Mail", "Site", d.site);
  a.port = ini::readString(userIni(), "Mail", "Port", d.port);
  a.user = ini::readString(userIni(), "Mail", "User", d.user);
  a.pass = ini::readString(userIni(), "Mail", "Pass", d.pass);
  a.addr = ini::readString(userIni(), "Mail", "Addr", d.addr);
  // Just an exact "Y" turns this on; a missing key or any other text leaves it off.
  a.plainLogin = ini::readString(userIni(), "Mail", "PlainLogin", "N") == "Y";
  return a;
}

void StoreMailAccount(const MailAccount& a) {
  // The folder may not exist before the first save. With the error code a failure to create it
  // does not throw, and the writes below are still tried.
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
  ini::writeString(userIni(), "Mail", "Site", a.site);
  ini::writeString(userIni(), "Mail", "Port", a.port);
  ini::writeString(userIni(), "Mail", "User", a.user);
  ini::writeString(userIni(), "Mail", "Pass", a.pass);
  ini::writeString(userIni(), "Mail", "Addr", a.addr);
  ini::writeString(userIni(), "Mail", "PlainLogin", a.plainLogin ? "Y" : "N");
}

std::string CompletedAddress(const MailAccount& edits) {
  // The service name may stand anywhere in the host. An address already typed is left alone, and
  // with another host a blank address stays blank.
  if (IsBlank(edits.addr) && edits.site.find(kDefaultMailService) != std::string::npos) return edits.user;
  return edits.addr;
}

// Builds the headers, a blank line and then the body. A filled toAddresses wins over toName and
// toAddress, and its entries are joined as "<a>, <b>" without names. The charset choice affects
// the body alone: the subject and the name are UTF-8 encoded-words either way.
std::string BuildMailText(const MailMessage& m) {
  const bool euc = m.charset == MailCharset::EucKr;
  std::string to;
  if (!m.toAddresses.empty()) {
    for (const std::string& a : m.toAddresses) to += (to.empty() ? "" : ", ") + ("<" + bareAddress(a) + ">");
  } else {
    const std::string name = TrimBlanks(m.toName);
    to = (name.empty() ? "" : encodedWord(name) + " ") + "<" + bareAddress(m.toAddress) + ">";
  }
  std::string text;
  text += "From: <" + bareAddress(m.fromAddress) + ">\r\n";
  text += "To: " + to + "\r\n";
  text += "Subject: " + encodedWord(m.subject) + "\r\n";
  text += "MIME-Version: 1.0\r\n";
  text += std::string("Content-Type: text/html; charset=") + (euc ? "euc-kr" : "UTF-8") + "\r\n";
  text += "Content-Transfer-Encoding: base64\r\n\r\n";
  // The order matters: line ends are settled first, then the text is converted to the declared
  // charset, and base64 comes last because it must carry the bytes the charset header promises.
  const std::string body = crlfText(m.htmlBody);
  const std::string encoded = base64(euc ? codec::toCp949(body) : body);
  // MIME allows at most 76 characters on an encoded line. A body of 60 bytes gives 80 digits, so
  // one line of 76 and one of 4.
  for (std::size_t i = 0; i < encoded.size(); i += 76) text += encoded.substr(i, 76) + "\r\n";
  return text;
}

namespace {

// Turns the stage at which the sending stopped into the text a MailTransport returns. An empty
// text means success, so every stage but None must give some words. None and Setup return at once;
// the others break out so that the server's reply can be added below.
std::string failureText(const http::SmtpResult& r, const http::SmtpAccount& smtp, const std::string& from,
                        const std::string& to) {
  using http::SmtpStage;
  const std::string server = smtp.host + ":" + std::to_string(smtp.port);
  std::string text;
  switch (r.stage) {
    case SmtpStage::None: return {};
    case SmtpStage::Setup: return "메일서버가 설정되어 있지 않습니다";
    case SmtpStage::Connect: text = "메일서버(" + server + ")에 연결할 수 없습니다. 서버명과 포트번호를 확인하세요"; break;
    case SmtpStage::Timeout: text = "메일서버(" + server + ")가 응답하지 않습니다"; break;
    case SmtpStage::TlsRefused:
      text = "메일서버(" + server + ")가 암호화 연결(STARTTLS)을 거부하여 전송을 중단했습니다. 비밀번호는 보내지 않았습니다";
      break;
    case SmtpStage::TlsMissing:
      text = "메일서버(" + server + ")가 암호화 연결(STARTTLS)을 제공하지 않아 전송을 중단했습니다. 비밀번호는 보내지 않았습니다"
             "\r암호화 없이 로그인하려면 이메일 환경설정에서 허용하세요";
      break;
    case SmtpStage::Tls: text = "메일서버(" + server + ")와 암호화 연결(TLS)을 맺지 못했습니다 (인증서를 확인할 수 없음)"; break;
    case SmtpStage::Login: text = "메일서버 로그인에 실패했습니다. 아이디와 비밀번호를 확인하세요"; break;
    case SmtpStage::Sender: text = "메일서버가 보내는 사람 주소(" + from + ")를 거부했습니다"; break;
    case SmtpStage::Recipient: text = "메일서버가 받는 사람 주소(" + to + ")를 거부했습니다"; break;
    case SmtpStage::Message: text = "메일서버가 메일 내용을 거부했습니다"; break;
    case SmtpStage::Other: text = "메일서버(" + server + ")와 주고받는 중에 전송이 끊겼습니다"; break;
  }
  // "\r" is the line break of these message texts; RunMailSend turns it into a blank before the
  // text goes to the log.
  if (!r.reply.empty()) text += "\r서버 응답 : " + r.reply;
  return text;
}

}  // namespace

// The returned function holds its own copy of the trimmed settings, so it may outlive the account
// and later edits to that account do not reach it.
MailTransport SmtpTransport(const MailAccount& account, long connectTimeoutMs, long messageTimeoutMs) {
  http::SmtpAccount smtp;
  smtp.host = TrimBlanks(account.site);
  smtp.port = static_cast<int>(StrToIntSafe(TrimBlanks(account.port)));
  smtp.user = TrimBlanks(account.user);
  smtp.password = TrimBlanks(account.pass);
  smtp.clearLogin = account.plainLogin;
  smtp.connectTimeoutMs = connectTimeoutMs;
  smtp.messageTimeoutMs = messageTimeoutMs;
  return [smtp](const std::string& from, const std::string& to, const std::string& text) {
    return failureText(http::sendMail(smtp, from, to, text), smtp, from, to);
  };
}

std::string SendMailMessage(const MailMessage& message, const MailTransport& transport) {
  // The text is built once, so all recipients get the same message and each sees the full To line.
  const std::string text = BuildMailText(message);
  const std::string from = bareAddress(message.fromAddress);
  if (message.toAddresses.empty()) return transport(from, bareAddress(message.toAddress), text);
  // The first failure ends the loop. Recipients before it have already been sent their mail, and
  // those after it are not tried.
  for (const std::string& to : message.toAddresses) {
    const std::string error = transport(from, bareAddress(to), text);
    if (!error.empty()) return error;
  }
  return {};
}

std::vector<std::string> SplitAddresses(std::string_view list) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // The end of the list counts as a last comma, and stepping past it ends the loop. For "a, ,b"
  // the pieces start at 0, 2 and 4: "a" is kept, the blank one is dropped, "b" is kept, and at
  // becomes 6, beyond the size of 5.
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string one = TrimBlanks(list.substr(at, comma - at));
    if (!one.empty()) out.push_back(one);
    at = comma + 1;
  }
  return out;
}

std::string SendTestMail(const MailAccount& edits, std::string_view memo, const MailTransport& transport) {
  MailMessage m;
  m.toAddresses = SplitAddresses(edits.addr);
  // The sender is the user's own (first) address: an empty sender is refused by many servers.
  if (!m.toAddresses.empty()) m.fromAddress = m.toAddresses.front();
  m.subject = kTestSubject;
  m.htmlBody = std::string(memo);
  // Without a recipient the transport is never called. Success, too, returns a text here, unlike
  // SendMailMessage, so the result can be shown as it is.
  if (m.toAddresses.empty()) return std::string("실패 : ") + "받는 사람 메일주소가 없습니다";
  const std::string error = SendMailMessage(m, transport);
  return error.empty() ? std::string(kTestSent) : "실패 : " + error;
}

std::vector<MailRow> MailRowsOf(xb::Table& data, const std::string& nameField, const std::string& addressField) {
  std::vector<MailRow> rows;
  // Moves the table's own position and leaves it at the end; a caller that needs the current row
  // must restore it.
  for (data.first(); !data.eof(); data.next()) {
    const std::string address = data.getString(addressField);
    if (address.find('@') != std::string::npos) rows.push_back({address, data.getString(nameField)});
  }
  return rows;
}

// One failed mail does not stop the run: it is counted and logged, and the next row follows. Rows
// are numbered from 1, for proceed as well as in the log.
MailRunResult RunMailSend(const std::vector<MailRow>& rows, const MailAccount& account, std::string_view subject,
                          std::string_view body, const MailTransport& transport,
                          const std::function<bool(int row)>& proceed) {
  MailRunResult r;
  // One message serves the whole run; the loop changes just the recipient's name and address.
  MailMessage m;
  m.fromAddress = TrimBlanks(account.addr);
  m.subject = TrimBlanks(subject);
  m.htmlBody = std::string(body);
  m.charset = MailCharset::EucKr;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const bool addressed = rows[i].address.find('@') != std::string::npos;
    // After a refusal proceed is not asked again, but the loop goes on to count what is left. With
    // five rows, row 2 lacking "@" and a stop at row 4, the result is sent 2, blank 1 and unsent
    // 2, if no mail fails.
    if (r.cancelled || (proceed && !proceed(row))) {
      r.cancelled = true;
      if (addressed) ++r.unsent;
      continue;
    }
    if (!addressed) {
      ++r.blank;
      continue;
    }
    m.toName = TrimBlanks(rows[i].name);
    m.toAddress = TrimBlanks(rows[i].address);
    const std::string error = SendMailMessage(m, transport);
    if (error.empty()) {
      ++r.sent;
    } else {
      ++r.failed;
      // Why it failed, on the line under the row, its own line breaks made blanks.
      std::string why = error;
      for (char& c : why)
        if (c == '\r' || c == '\n') c = ' ';
      r.log += "[실패] " + IntToStrPad(row, 5) + " " + m.toName + " - " + m.toAddress + "\r\n      " + why +
               "\r\n\r\n";
    }
  }
  // The sent line is always there, even with 0. The failed and blank lines appear when above 0,
  // and the cancelled line after any stop, even if no addressed row was left.
  r.summary = std::to_string(r.sent) + "명에게 성공적으로 메일을 보냈습니다";
  if (r.failed > 0) r.summary += "\r\n실패 : " + std::to_string(r.failed);
  if (r.blank > 0) r.summary += "\r\n공백 : " + std::to_string(r.blank);
  if (r.cancelled) r.summary += "\r\n취소 : " + std::to_string(r.unsent);
  r.log += r.summary + "\r\n\r\n";
  return r;
}

void WriteMailLog(const std::filesystem::path& file, const MailRunResult& result) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Binary mode keeps the CR LF pairs as they are; text mode on Windows would write an extra CR.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << codec::toCp949(result.log);
}

std::string MailtoLink(const std::string& ownAddress, std::string_view subject, std::string_view body,
                       const std::vector<MailRow>& rows) {
  std::string bcc;
  // The cap keeps the link from growing with the grid. Every address is followed by ";", the last
  // one too, and the joined list is percent-encoded as a whole.
  for (std::size_t i = 0; i < rows.size() && i < 90; ++i) bcc += TrimBlanks(rows[i].address) + ";";
  return "mailto:" + percentEncoded(TrimBlanks(ownAddress)) + "?subject=" + percentEncoded(TrimBlanks(subject)) +
         "&body=" + percentEncoded(crlfText(body)) + "&bcc=" + percentEncoded(bcc);
}

std::string MailExportName(int year, int month, int day) {
  char name[40];
  // Two digits each, so 7 March 2025 gives MAIL--25-03-07.xlsx.
  std::snprintf(name, sizeof name, "MAIL--%02d-%02d-%02d.xlsx", year % 100, month, day);
  return (paths::programDir() / "DOC" / name).string();
}

std::vector<std::vector<std::string>> MailSheetRows(const std::vector<MailRow>& rows) {
  std::vector<std::vector<std::string>> sheet{{" 순번", "이메일", "이름"}};
  sheet.reserve(rows.size() + 1);
  for (std::size_t r = 0; r < rows.size(); ++r)
    sheet.push_back({IntToStrPad(static_cast<int64_t>(r + 1), 5), rows[r].address, rows[r].name});
  return sheet;
}

std::vector<MailRow> MailRowsOfSheet(const std::vector<std::vector<std::string>>& sheet) {
  std::vector<MailRow> rows;
  // Starting at 1 skips the captions and also makes an empty sheet give no rows. Column A, the
  // number, is ignored, and cells a short row lacks read as empty text, so row positions are kept.
  for (std::size_t r = 1; r < sheet.size(); ++r) {
    const auto& cells = sheet[r];
    rows.push_back({cells.size() > 1 ? cells[1] : "", cells.size() > 2 ? cells[2] : ""});
  }
  return rows;
}

MailTemplateRecord MailTemplateRecord::Make(std::string_view group, std::string_view title, std::string_view body) {
  // Cutting comes before trimming, so blanks left at the end by the cut go too. The limits are
  // bytes, not characters; the body has no limit here and just gets CR LF line ends.
  return {TrimBlanksRight(CutText(group, kGroupBytes)), TrimBlanksRight(CutText(title, kTitleBytes)),
          crlfText(body)};
}

MailTemplateRecord MailTemplateRecord::read(const xb::Table& t) {
  return {t.getString(kGroup), t.getString(kTitle), t.getMemo(kBody)};
}

void MailTemplateRecord::write(xb::Table& t) const {
  t.setString(kGroup, group);
  t.setString(kTitle, title);
  t.setMemo(kBody, body);
}

const RowSaveRule& MailTemplateRecord::saveRule() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const RowSaveRule rule{"메일", {{kGroup, "메시지 그룹"}, {kTitle, "메시지 제목"}, {kBody, "메시지 내용"}},
                                {},     {},
                                {},     {}};
  return rule;
}

std::string MailTemplateRecord::nameAsRead(const xb::Table& templates, const RowAsRead& asRead) {
  // Works from the values the editor read, not from the row as it is stored now, so a message
  // names the template the user was looking at.
  return TemplateName(TextAsRead(templates, asRead, kGroup), TextAsRead(templates, asRead, kTitle));
}

void SaveMailTemplate(xb::Table& templates, bool add, const MailTemplateRecord& record, const RowAsRead* asRead) {
  SaveTemplateRow(templates, add, record, asRead);
}

std::string DeleteMailTemplateQuestion(const MailTemplateRecord& record) {
  return "메시지 그룹 : " + TrimBlanks(record.group) + "\r\r메시지 내용 : " + TrimBlanks(record.title) +
         "\r\r\r 확실히 삭제하겠습니까 ?";
}

}  // namespace messaging
