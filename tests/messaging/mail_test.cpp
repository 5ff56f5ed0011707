// E-mail without windows against a local mail sink: the message text (encoded-words, charset, base64 body),
// the account's keys, the test mail to several addresses and to a stopped sink, the bulk run with blank,
// refused and cancelled rows and its failure log, the mailto link, the export name and the templates.
#include "messaging/Mail.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/textwidth.h"
#include "codec/codec.h"
#include "messaging/FakeSmtp.h"
#include "messaging/SendForm.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace messaging;

namespace {

// Decodes independently of the code under test, so a fault in the encoder can't cancel itself out.
// Line breaks, "=" and other characters outside the alphabet are skipped, which lets a wrapped
// body be passed as it is.
std::string unbase64(std::string_view text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    const auto at = digits.find(c);
    if (at == std::string::npos) continue;
    // Each digit adds six bits, and a byte is taken as soon as eight are there. For "TWFu", "T"
    // and "W" give 12 bits: the upper eight are "M" and four wait for the next digit. Bits left at
    // the end are padding and are dropped.
    v = v << 6 | static_cast<unsigned>(at);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(v >> bits & 0xff);
    }
  }
  return out;
}

// The header block and the decoded body of a message text.
struct Parsed {
  std::string headers, body;
};
// Splits at the first empty line. The headers keep the line break of their last line, because
// header() looks for one to find where a value ends.
Parsed parse(const std::string& text) {
  const auto end = text.find("\r\n\r\n");
  return {text.substr(0, end + 2), unbase64(text.substr(end + 4))};
}

// Gives the value of the first header with this name, without its line break, or an empty text
// when there is none. The 2 accounts for the colon and the blank.
std::string header(const std::string& headers, const std::string& name) {
  const auto at = headers.find(name + ": ");
  if (at == std::string::npos) return {};
  return headers.substr(at + name.size() + 2, headers.find("\r\n", at) - at - name.size() - 2);
}

// Expects at most one encoded-word: it cuts the head and the closing "?=" and decodes what lies
// between. A value without the head, such as plain ASCII, comes back unchanged.
std::string decodedWord(const std::string& value) {
  const std::string head = "=?UTF-8?B?";
  if (!value.starts_with(head)) return value;
  return unbase64(value.substr(head.size(), value.size() - head.size() - 2));
}

class MailTest : public DataFolderFixture {
protected:
  void SetUp() override {
    messaging::registerTables();
    DataFolderFixture::SetUp();
    // Points the account at the local sink, on whatever port it got. The blank user means no
    // log-in, so tests that need one set it themselves.
    account.site = "127.0.0.1";
    account.port = std::to_string(sink.port());
    account.user = "";
    account.addr = "me@hangil.test";
  }
  MailTransport transport() const { return SmtpTransport(account, 3000, 5000); }
  // A list of blank rows, which a test fills as far as it needs; the rest count as rows without an
  // address.
  std::vector<MailRow> rows(int n) const { return std::vector<MailRow>(static_cast<std::size_t>(n)); }

  // The base class is built before this member, so dir already exists when the sink gets its
  // folder.
  FakeSmtp sink{dir.path() / "sink"};
  MailAccount account;
};

TEST(MailTextTest, HeadersCarryNoLineBreakAndTheBodyIsBase64InItsCharset) {
  MailMessage m;
  m.fromAddress = "me@hangil.test";
  // A line break kept here would end the To header and make the rest of the name a header of its
  // own.
  m.toName = "홍\r\nBcc: evil@x.test";
  m.toAddress = "a@x.test";
  m.subject = "안내\r\n드립니다";
  m.htmlBody = "<b>안녕</b>\n둘째 줄";
  // The same message goes through both charsets. In each the single "\n" of the body becomes
  // "\r\n", and for euc-kr the text is converted to CP949 before the base64 step.
  const struct {
    MailCharset charset;
    const char* type;
    std::string body;
  } cases[] = {{MailCharset::Utf8, "text/html; charset=UTF-8", "<b>안녕</b>\r\n둘째 줄"},
               {MailCharset::EucKr, "text/html; charset=euc-kr", codec::toCp949("<b>안녕</b>\r\n둘째 줄")}};
  for (const auto& c : cases) {
    m.charset = c.charset;
    const Parsed p = parse(BuildMailText(m));
    EXPECT_EQ(header(p.headers, "MIME-Version"), "1.0");
    EXPECT_EQ(header(p.headers, "Content-Type"), c.type);
    EXPECT_EQ(p.body, c.body);
    // The line break's two characters each turn into a blank, hence the two blanks between the
    // words.
    EXPECT_EQ(decodedWord(header(p.headers, "Subject")), "안내  드립니다");
    EXPECT_EQ(p.headers.find("\r\nBcc"), std::string::npos);
    const std::string to = header(p.headers, "To");
    // Base64 holds no blank, so the first one separates the encoded name from the address.
    EXPECT_EQ(decodedWord(to.substr(0, to.find(' '))), "홍  Bcc: evil@x.test");
    EXPECT_TRUE(to.ends_with("<a@x.test>"));
    // Looks at every "\n" in the headers, since a bare one may be taken for a line end by some
    // servers.
    for (std::size_t at = p.headers.find('\n'); at != std::string::npos; at = p.headers.find('\n', at + 1))
      EXPECT_EQ(p.headers[at - 1], '\r');
  }
}

TEST_F(MailTest, TheAccountKeepsItsDefaultsAndThePasswordsCase) {
  const MailAccount fresh = ReadMailAccount();
  EXPECT_EQ(fresh.port, "25");
  EXPECT_EQ(fresh.pass, "4069");
  EXPECT_NE(fresh.site.find(kDefaultMailService), std::string::npos);
  MailAccount a = fresh;
  a.pass = "AbC9";
  StoreMailAccount(a);
  // Read straight from the settings file, so a reader that undid a changed case couldn't hide it.
  EXPECT_EQ(ini::readString(paths::logFile("QMUSER.INI"), "Mail", "Pass", ""), "AbC9");
  EXPECT_EQ(ReadMailAccount().pass, "AbC9");
  // With the default service the log-in is the address; with another server a blank address stays blank.
  a.addr = "  ";
  a.user = "kim@hanmaeum.example";
  // An address of nothing but blanks counts as missing and is replaced by the log-in.
  EXPECT_EQ(CompletedAddress(a), "kim@hanmaeum.example");
  a.site = "mail.other.test";
  EXPECT_EQ(CompletedAddress(a), "  ");
}

TEST_F(MailTest, TheTestMailReachesEveryAddressFromTheAddressAndAStoppedSinkFails) {
  REQUIRE_SMTP(sink);
  // One text with two addresses serves as sender and recipients: each address gets a mail of its
  // own, and the first is the sender of both.
  account.addr = "a@x.test, b@x.test";
  EXPECT_EQ(SendTestMail(account, "<p>시험</p>", transport()), kTestSent);
  const auto mails = sink.mails();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].rcpt, "<a@x.test>");
  EXPECT_EQ(mails[1].rcpt, "<b@x.test>");
  for (const auto& m : mails) {
    EXPECT_EQ(m.from, "<a@x.test>");
    const Parsed p = parse(m.text);
    EXPECT_EQ(decodedWord(header(p.headers, "Subject")), kTestSubject);
    EXPECT_EQ(header(p.headers, "Content-Type"), "text/html; charset=UTF-8");
    EXPECT_EQ(p.body, "<p>시험</p>");
  }
  // The transport is built anew from the account, so the next attempt has to connect to a port
  // where nobody answers.
  sink.stop();
  const std::string failed = SendTestMail(account, "x", transport());
  EXPECT_TRUE(failed.starts_with("실패 : ")) << failed;
  // The text has to go on after the prefix: the reason must be there too.
  EXPECT_GT(failed.size(), std::string("실패 : ").size());
}

TEST_F(MailTest, ARunSendsOneMessagePerAddressedRowAndCountsTheBlankOnes) {
  REQUIRE_SMTP(sink);
  // Four rows are filled, but the last of them has no "@" and counts as blank: 998 - 3 = 995. The
  // third also checks that blanks around an address are cut.
  std::vector<MailRow> list = rows(998);
  list[0] = {"one@x.test", "김하나"};
  list[1] = {"two@x.test", "이둘"};
  list[2] = {" three@x.test ", "박셋"};
  list[3] = {"no-at-sign", "최넷"};
  const MailRunResult r = RunMailSend(list, account, " 공지 ", "첫 줄\n둘째 줄", transport());
  EXPECT_EQ(r.summary, "3명에게 성공적으로 메일을 보냈습니다\r\n공백 : 995");
  const auto mails = sink.mails();
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_EQ(mails[2].rcpt, "<three@x.test>");
  for (const auto& m : mails) {
    EXPECT_EQ(m.from, "<me@hangil.test>");
    EXPECT_EQ(m.rcpt.find(' '), std::string::npos);
    const Parsed p = parse(m.text);
    // A bulk run sends euc-kr while the test mail uses UTF-8, so the body is compared with its
    // CP949 bytes.
    EXPECT_EQ(header(p.headers, "Content-Type"), "text/html; charset=euc-kr");
    EXPECT_EQ(p.body, codec::toCp949("첫 줄\r\n둘째 줄"));
    EXPECT_EQ(decodedWord(header(p.headers, "Subject")), "공지");
  }
  const std::string to = header(parse(mails[0].text).headers, "To");
  EXPECT_EQ(decodedWord(to.substr(0, to.find(' '))), "김하나");
}

TEST_F(MailTest, ARefusedRowIsLoggedAndACancelledRunNamesTheRowsLeft) {
  REQUIRE_SMTP(sink);
  // The refused row stands between two good ones: the run has to go on after it. 2 sent, 1 failed
  // and 995 blank make up the 998 rows.
  sink.refuse({"two@x.test"});
  std::vector<MailRow> list = rows(998);
  list[0] = {"one@x.test", "김하나"};
  list[1] = {"two@x.test", "이둘"};
  list[2] = {"three@x.test", "박셋"};
  const MailRunResult r = RunMailSend(list, account, "공지", "본문", transport());
  const std::string summary = "2명에게 성공적으로 메일을 보냈습니다\r\n실패 : 1\r\n공백 : 995";
  EXPECT_EQ(r.summary, summary);
  const auto log = paths::logFile("VRERR.TXT");
  WriteMailLog(log, r);
  std::ifstream in(log, std::ios::binary);
  // The extra parentheses around the first iterator keep the compiler from reading this line as a
  // function declaration. Binary mode above keeps the "\r\n" as written.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The log is CP949 and counts rows from 1, so list[1] is row 2. The error's "\r" before the
  // server's answer becomes a blank, which keeps the reason on one line.
  EXPECT_EQ(bytes, codec::toCp949("[실패]     2 이둘 - two@x.test\r\n      메일서버가 받는 사람 주소(two@x.test)를 "
                                  "거부했습니다 서버 응답 : 550 no such user\r\n\r\n" +
                                  summary + "\r\n\r\n"));

  // Stopped before row 2: nothing more goes, and the addressed rows left are named.
  const MailRunResult cancelled =
      RunMailSend(list, account, "공지", "본문", transport(), [](int row) { return row < 2; });
  // The callback is asked before a row is sent and gets its number counted from 1: row 1 goes and
  // row 2 stops the run. The two addressed rows left are counted as cancelled, the blank ones
  // aren't, and counts of zero are left out of the summary.
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.summary, "1명에게 성공적으로 메일을 보냈습니다\r\n취소 : 2");
}

MailMessage oneMail(const std::string& to) {
  MailMessage m;
  m.fromAddress = "me@hangil.test";
  m.toAddress = to;
  m.subject = "s";
  m.htmlBody = "b";
  return m;
}

// A password goes over TLS only: a server that offers STARTTLS and refuses it, or offers no STARTTLS and
// wants a log-in, ends the session before AUTH, unless the account allows a log-in in the clear.
TEST_F(MailTest, APasswordNeverGoesInTheClearUnlessTheAccountAllowsIt) {
  REQUIRE_SMTP(sink);
  account.user = "me@hangil.test";
  account.pass = "Secret99";
  // The second case shows that plainLogin doesn't help once STARTTLS was offered and refused; it
  // counts only where none is offered, as in the fourth. A server offering nothing gets the mail
  // without a log-in, though the account has a password.
  const struct {
    const char* offers;
    bool plainLogin;
    const char* failure;  // the start of the Korean text; empty when the mail goes
    bool loggedIn;
  } cases[] = {
      {"starttls auth", false, "메일서버(127.0.0.1:", false},
      {"starttls auth", true, "메일서버(127.0.0.1:", false},
      {"auth", false, "메일서버(127.0.0.1:", false},
      {"auth", true, "", true},
      {"", false, "", false},
      {"require-auth", false, "메일서버 로그인에 실패했습니다", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.offers) + (c.plainLogin ? " / clear log-in allowed" : ""));
    // Removes the commands recorded by the previous case, so an AUTH seen below belongs to this
    // one.
    std::filesystem::remove(dir.path() / "sink" / "commands.txt");
    const std::size_t before = sink.mails().size();
    sink.offer(c.offers);
    account.plainLogin = c.plainLogin;
    const std::string error = SendMailMessage(oneMail("a@x.test"), transport());
    bool auth = false, mailFrom = false;
    for (const std::string& line : sink.commands()) {
      if (line.starts_with("AUTH")) auth = true;
      if (line.starts_with("MAIL")) mailFrom = true;
    }
    EXPECT_EQ(auth, c.loggedIn);
    if (*c.failure) {
      EXPECT_TRUE(error.starts_with(c.failure)) << error;
      // The count before the case is the measure, because mails of earlier cases stay in the sink.
      EXPECT_EQ(sink.mails().size(), before);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(sink.mails().size(), before + 1);
    }
    if (std::string(c.offers).starts_with("starttls")) {
      EXPECT_NE(error.find("STARTTLS)을 거부하여"), std::string::npos) << error;
      EXPECT_NE(error.find("서버 응답 : 454 4.7.0 TLS not available"), std::string::npos) << error;
      // The session ends before MAIL too, so the message doesn't go in the clear either.
      EXPECT_FALSE(mailFrom);
    }
  }
}

// Each failure names what failed in Korean, then the server's own answer.
TEST_F(MailTest, EveryFailureNamesWhatFailedAndTheServersAnswer) {
  REQUIRE_SMTP(sink);
  sink.refuse({"gone@x.test"});
  // Takes the account as a parameter, since each failure needs a different one.
  const auto send = [&](const MailAccount& a, const char* to) {
    return SendMailMessage(oneMail(to), SmtpTransport(a, 3000, 5000));
  };
  EXPECT_EQ(send(account, "gone@x.test"),
            "메일서버가 받는 사람 주소(gone@x.test)를 거부했습니다\r서버 응답 : 550 no such user");
  MailAccount login = account;
  login.user = "me@hangil.test";
  login.pass = "wrong";
  // The sink offers no TLS here, so without this the session would end before the wrong password
  // reached the server.
  login.plainLogin = true;
  sink.offer("bad-login");
  EXPECT_EQ(send(login, "a@x.test"), "메일서버 로그인에 실패했습니다. 아이디와 비밀번호를 확인하세요\r서버 응답 : "
                                     "535 5.7.8 Username and Password not accepted");
  sink.offer("silent");
  // Waits 300 instead of 5000 for the answer that never comes, which keeps the test short. Neither
  // this text nor the next has a server answer to add.
  EXPECT_EQ(SendMailMessage(oneMail("a@x.test"), SmtpTransport(account, 3000, 300)),
            "메일서버(127.0.0.1:" + account.port + ")가 응답하지 않습니다");
  MailAccount closed = account;
  // Stopped after the cases that need a running sink. The port in the account stays, so the
  // attempt fails at connecting.
  sink.stop();
  EXPECT_EQ(send(closed, "a@x.test"),
            "메일서버(127.0.0.1:" + account.port + ")에 연결할 수 없습니다. 서버명과 포트번호를 확인하세요");
  // A blank server name is reported as missing setup, not as a failed connection.
  closed.site = "";
  EXPECT_EQ(send(closed, "a@x.test"), "메일서버가 설정되어 있지 않습니다");
}

TEST(MailtoTest, TheLinkIsPercentEncodedAndTakesNinetyRows) {
  std::vector<MailRow> list(100);
  for (int i = 0; i < 100; ++i) list[static_cast<std::size_t>(i)].address = "r" + std::to_string(i + 1) + "@x.test";
  // "&" and "#" would end the subject or the whole link if left as they are, and the line break
  // has to arrive as "%0D%0A". The syllable "가" becomes its three UTF-8 bytes, EA B0 80.
  const std::string link = MailtoLink("me@x.test", "A&B", "<p>가 #1</p>\n끝", list);
  EXPECT_TRUE(link.starts_with("mailto:me@x.test?subject=A%26B&body=%3Cp%3E%EA%B0%80%20%231%3C%2Fp%3E%0D%0A"));
  EXPECT_NE(link.find("&bcc=r1@x.test%3Br2@x.test%3B"), std::string::npos);
  // Each address is followed by an encoded semicolon, the last one included. The rows after the
  // 90th are left out without an error.
  EXPECT_TRUE(link.ends_with("r89@x.test%3Br90@x.test%3B"));
  EXPECT_EQ(link.find("r91@"), std::string::npos);
  EXPECT_EQ(link.find('\n'), std::string::npos);
  EXPECT_EQ(link.find('#'), std::string::npos);
}

TEST_F(MailTest, TheExportNameCarriesTheDay) {
  // The year has two digits, and the month is padded to two, so May gives "05".
  EXPECT_EQ(std::filesystem::path(MailExportName(2024, 5, 31)), paths::programDir() / "DOC" / "MAIL--24-05-31.xlsx");
}

TEST_F(MailTest, TemplatesCutTheSubjectAt50BytesAndAChangeKeepsTheRow) {
  xb::Table t;
  OpenMailTemplateTable(dir.path(), t, true);
  // 49 ASCII bytes and a Hangul syllable: the syllable would end past byte 50, so it goes.
  const MailTemplateRecord cut = MailTemplateRecord::Make("인사", std::string(49, 'a') + "가나", "<p>본문</p>\n끝");
  EXPECT_EQ(cut.title, std::string(49, 'a'));
  EXPECT_EQ(cut.body, "<p>본문</p>\r\n끝");
  // True appends a row; false below changes the current one, which is still the row just added.
  SaveMailTemplate(t, true, cut);
  SaveMailTemplate(t, false, MailTemplateRecord::Make("인사", "바뀐 제목", "새 본문"));
  // A second table object reads what was stored, not what the first one may still hold in memory.
  xb::Table other;
  OpenMailTemplateTable(dir.path(), other, true);
  other.first();
  const MailTemplateRecord r = MailTemplateRecord::read(other);
  // The stored title comes back padded with blanks to the width of its field, so it is trimmed
  // before comparing.
  EXPECT_EQ(TrimBlanks(r.title), "바뀐 제목");
  EXPECT_EQ(r.body, "새 본문");
  EXPECT_EQ(other.count(), 1u);
  EXPECT_EQ(DeleteMailTemplateQuestion(r), "메시지 그룹 : 인사\r\r메시지 내용 : 바뀐 제목\r\r\r 확실히 삭제하겠습니까 ?");
}


// An e-mail template changed on two desks, B first: B's subject stays under A's body; a body both changed
// is asked, and answered no keeps B's.
TEST_F(MailTest, ATemplateChangedOnTwoDesksKeepsWhatTheOtherChanged) {
  xb::Table deskA, deskB;
  OpenMailTemplateTable(dir.path(), deskA, true);
  OpenMailTemplateTable(dir.path(), deskB, true);
  SaveMailTemplate(deskA, true, MailTemplateRecord::Make("인사", "제목", "본문"));
  // The second pass builds on the first: the row then holds B's subject and A's body, and both
  // desks change that body.
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both);
    messages.clear();
    // Both desks must start from the row as the previous pass left it; a stale copy would look
    // like a change of their own.
    deskA.refresh();
    deskB.refresh();
    deskA.first();
    deskB.first();
    // Taken before either desk saves. Against this state a save can tell its own changes from
    // those the other desk stored in the meantime.
    const RowAsRead readA = RowAsRead::of(deskA), readB = RowAsRead::of(deskB);
    MailTemplateRecord a = MailTemplateRecord::read(deskA), b = MailTemplateRecord::read(deskB);
    (both ? b.body : b.title) = both ? "B본문" : "B제목";
    SaveMailTemplate(deskB, false, b, &readB);
    a.body = both ? "A본문" : "A본문0";
    // A still holds the old subject in its record. Since A didn't change it, the save must not
    // write it over B's.
    SaveMailTemplate(deskA, false, a, &readA);
    xb::Table t;
    OpenMailTemplateTable(dir.path(), t, false);
    t.first();
    const MailTemplateRecord r = MailTemplateRecord::read(t);
    EXPECT_EQ(TrimBlanks(r.title), "B제목");
    EXPECT_EQ(r.body, both ? "B본문" : "A본문0");
    // The question comes up just when both changed the same field; changes to different fields are
    // merged without asking.
    EXPECT_EQ(messages.size(), both ? 1u : 0u);
  }
}

}  // namespace
