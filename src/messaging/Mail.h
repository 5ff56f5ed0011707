// E-mail without windows: the workstation's SMTP account ([Mail] of LOG/QMUSER.INI), the message text as
// it goes to the server (HTML body in base64, subject and names as encoded-words), one mail through the
// HTTP client's SMTP, the bulk send run with its failure log and summary, the mailto link, and the e-mail
// templates of QMMAIL.DBF.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/rowsave.h"

namespace xb {
class Table;
}

namespace messaging {

// [Mail] of LOG/QMUSER.INI. The defaults belong together: the example service's host, its log-in and
// the matching address.
struct MailAccount {
  std::string site = "smtp.hanmaeum.example";
  std::string port = "25";
  std::string user = "mybox@hanmaeum.example";
  std::string pass = "4069";
  std::string addr = "mybox@hanmaeum.example";
  // The password may go over a connection without TLS (a server that offers no STARTTLS): [Mail]
  // PlainLogin "Y". Off unless the user ticks it.
  bool plainLogin = false;
};
inline constexpr const char* kDefaultMailService = "hanmaeum";
MailAccount ReadMailAccount();
void StoreMailAccount(const MailAccount& account);
// Leaving the user edit: with the default service a blank address takes the log-in (which is the address).
std::string CompletedAddress(const MailAccount& edits);

enum class MailCharset { Utf8, EucKr };

struct MailMessage {
  std::string fromAddress;            // no display name
  std::string toName, toAddress;      // one recipient
  std::vector<std::string> toAddresses;  // several, without names (the test mail); used when not empty
  std::string subject;
  std::string htmlBody;  // UTF-8; line breaks as LF or CR LF
  MailCharset charset = MailCharset::Utf8;
};

// The message's headers and body with CR LF line ends: MIME-Version, Content-Type text/html with its
// charset, a base64 body (in CP949 for euc-kr), Subject and names as RFC 2047 UTF-8 encoded-words, so no
// CR or LF of a name or subject reaches a header.
std::string BuildMailText(const MailMessage& message);

// Sends the message to each of its recipients over a new connection. Empty when every one went; else the
// transport's text of the first failure. The SMTP transport's text is Korean and names what failed (the
// connection to the server, TLS, the log-in, the sender, a refused recipient, the message), with the
// server's own answer on a line after it.
using MailTransport = std::function<std::string(const std::string& from, const std::string& to, const std::string& text)>;
MailTransport SmtpTransport(const MailAccount& account, long connectTimeoutMs = 10000, long messageTimeoutMs = 60000);
std::string SendMailMessage(const MailMessage& message, const MailTransport& transport);

// The addresses of a comma-separated list, trimmed, empty ones dropped.
std::vector<std::string> SplitAddresses(std::string_view list);

// The test mail of the account form: the memo to the address edit's addresses, from the address.
inline constexpr const char* kTestSubject = "나의 메일주소로 메모장의 내용을 보내봅니다";
inline constexpr const char* kTestSent = "성공적으로 메일을 보냈습니다";
std::string SendTestMail(const MailAccount& edits, std::string_view memo, const MailTransport& transport);

// One row of the recipient grid.
struct MailRow {
  std::string address, name;
};

// Mode "A": the rows of the data set, in order, whose address field holds "@" (no gaps for the others).
std::vector<MailRow> MailRowsOf(xb::Table& data, const std::string& nameField, const std::string& addressField);

struct MailRunResult {
  int sent = 0, failed = 0, blank = 0, unsent = 0;
  bool cancelled = false;
  std::string summary;  // what the message box shows, CR LF between its lines
  std::string log;      // LOG/VRERR.TXT in UTF-8 (written in CP949), CR LF
};

// The send run: every row with "@" gets one message (its lines joined by CR LF, euc-kr) from the account's
// address; others count as blank. `proceed(row)` is asked before each row: false stops the run there, and
// the summary names the addressed rows left.
MailRunResult RunMailSend(const std::vector<MailRow>& rows, const MailAccount& account, std::string_view subject,
                          std::string_view body, const MailTransport& transport,
                          const std::function<bool(int row)>& proceed = {});
// Writes the run's log to `file` in CP949, replacing it.
void WriteMailLog(const std::filesystem::path& file, const MailRunResult& result);

// The mailto link of the mail program way: the account's address, the subject, the body and rows 1 to 90
// as bcc, percent-encoded UTF-8.
std::string MailtoLink(const std::string& ownAddress, std::string_view subject, std::string_view body,
                       const std::vector<MailRow>& rows);

// The export file proposed on a day: <program folder>/DOC/MAIL--YY-MM-DD.xlsx.
std::string MailExportName(int year, int month, int day);

// The recipient grid as a sheet, cell for cell: the caption row, then each row's number, address and name.
std::vector<std::vector<std::string>> MailSheetRows(const std::vector<MailRow>& rows);
// A sheet in that layout read back: its first row holds the captions, columns B and C the address and the
// name of each row after it.
std::vector<MailRow> MailRowsOfSheet(const std::vector<std::vector<std::string>>& sheet);

// The e-mail templates of QMMAIL.DBF.
struct MailTemplateRecord {
  static constexpr const char* kGroup = "MAILGRP";
  static constexpr const char* kTitle = "MAILMSG";
  static constexpr const char* kBody = "MAILMEM";
  static constexpr int kGroupBytes = 20;
  static constexpr int kTitleBytes = 50;

  std::string group, title, body;

  static MailTemplateRecord Make(std::string_view group, std::string_view title, std::string_view body);
  static MailTemplateRecord read(const xb::Table& templates);
  void write(xb::Table& templates) const;
  static const RowSaveRule& saveRule();
  // The group and the subject as the editor showed them, as messages name the template (TemplateName).
  static std::string nameAsRead(const xb::Table& templates, const RowAsRead& asRead);
};
// The editor's save: "ADD" appends, "REP" changes the current row; locked, written, posted, then unlocked.
// With `asRead` a change is written over the stored row as the SMS templates' is.
void SaveMailTemplate(xb::Table& templates, bool add, const MailTemplateRecord& record,
                      const RowAsRead* asRead = nullptr);
std::string DeleteMailTemplateQuestion(const MailTemplateRecord& record);

}  // namespace messaging
