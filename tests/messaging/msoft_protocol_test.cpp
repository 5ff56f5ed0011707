// The M-Soft wire format: the bodies of each kind, the price answer's fields, the picture's remote name and
// the send date.
#include "messaging/MSoftProtocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "codec/codec.h"
#include "messaging/MunjaneProtocol.h"

using namespace messaging::msoft;

TEST(MSoftProtocol, EachKindCarriesItsFieldsInOrder) {
  // Subject and file are filled in for each kind, so the bodies below also show what a kind leaves
  // out: SMS drops both, LMS drops the file, and MMS carries both but no sKind. The send date
  // stays empty, and so dSendDate is missing from all three.
  Message m;
  m.recipient = "010 1";
  m.sender = "02";
  m.content = "a";
  m.subject = "t\n";
  m.file = "test1.jpg";
  const Account account{"id", "pw"};
  m.kind = Kind::SMS;
  EXPECT_EQ(SendBody(account, m), "sid=id&spw=pw&sRecv=010+1&sSend=02&sContent=a&sKind=SMS");
  m.kind = Kind::LMS;
  EXPECT_EQ(SendBody(account, m), "sid=id&spw=pw&sTitle=t%0a&sRecv=010+1&sSend=02&sContent=a&sKind=LMS");
  m.kind = Kind::MMS;
  EXPECT_EQ(SendBody(account, m), "sid=id&spw=pw&sTitle=t%0a&sRecv=010+1&sSend=02&sContent=a&sFile=test1.jpg");
  // MMS is posted to its own page, which is how the server can tell it apart without an sKind.
  EXPECT_STREQ(SendPath(Kind::MMS), "/sendmsg/SendMMS_Proc.asp");
  EXPECT_STREQ(SendPath(Kind::LMS), "/sendmsg/SendMsg_Proc.asp");
}

TEST(MSoftProtocol, PricesTakeAFieldOnlyWithItsClosingBar) {
  // SMS and LMS prices count just when a bar follows them: "18|45" gives 18 and 0, and "18" alone
  // gives nothing. The MMS price is the last field and needs no bar after it. Text that is no
  // number reads as 0.
  const struct {
    const char* answer;
    std::int64_t sms, lms, mms;
  } cases[] = {
      {"18|45|200", 18, 45, 200}, {"0|0|0", 0, 0, 0}, {"18|45", 18, 0, 0}, {"18", 0, 0, 0}, {"<html>|x|", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const Prices p = ParsePrices(c.answer);
    EXPECT_EQ(p.sms, c.sms) << c.answer;
    EXPECT_EQ(p.lms, c.lms) << c.answer;
    EXPECT_EQ(p.mms, c.mms) << c.answer;
  }
  // A price of 0 gives a count of 0 instead of a division; otherwise the count is rounded down,
  // 100 / 18 = 5.
  EXPECT_EQ(AffordableCount(100, 0), 0);
  EXPECT_EQ(AffordableCount(100, 18), 5);
}

TEST(MSoftProtocol, TheRemoteNameTakesTheFileNamesFirstDotNotTheFolders) {
  const auto at = clock_::fromCivil(2024, 5, 31, 14, 30, 0);
  // The name is "test", the time as yymmddhhmmss, and the file name from its first dot on. The
  // folder is cut off first, at a slash or a backslash, so ".lee" and ".b" play no part.
  // "photo.x.jpg" therefore keeps ".x.jpg", and a name without a dot gets no extension.
  EXPECT_EQ(RemoteName("/home/kim.lee/photo.jpg", at), "test240531143000.jpg");
  EXPECT_EQ(RemoteName("C:\\a.b\\photo.x.jpg", at), "test240531143000.x.jpg");
  EXPECT_EQ(RemoteName("/tmp/photo", at), "test240531143000");
}

TEST(MSoftProtocol, SendDateAndCodes) {
  EXPECT_EQ(SendDate("2024.05.31", "14:30"), "2024-05-31 14:30");
  // A leading space is allowed, but text that starts with markup gives 0, which SendCodeText
  // reports as an unknown error.
  EXPECT_EQ(ParseCode(" 12"), 12);
  EXPECT_EQ(ParseCode("<b>1</b>"), 0);
  EXPECT_EQ(SendCodeText(0, "", Kind::LMS), "******** 전송실패: 알수없는 오류 ()");
  // Any code above zero tried in these tests counts as sent, and the text starts with the kind's
  // name.
  EXPECT_EQ(SendCodeText(3, "3", Kind::LMS), "LMS 전송을 완료하였습니다");
}

namespace {

// A form body read back: each name with its value decoded from the wire (percent bytes and "+", CP949).
std::multimap<std::string, std::string> readBody(const std::string& body) {
  // A multimap keeps a name that occurs twice as two entries, so a smuggled second sRecv shows up
  // in the counts.
  std::multimap<std::string, std::string> fields;
  for (std::size_t at = 0; at < body.size();) {
    // The last pair has no & after it; find then gives npos, and the minimum turns that into the
    // end of the body.
    const std::size_t end = std::min(body.find('&', at), body.size());
    const std::string pair = body.substr(at, end - at);
    const std::size_t eq = pair.find('=');
    std::string bytes;
    // Without an equals sign eq is npos and eq + 1 wraps to 0, so a bare "c" becomes a field named
    // c with the value c. A raw & in a value thus shows up as an extra field.
    for (std::size_t i = eq + 1; i < pair.size(); ++i) {
      if (pair[i] == '+') bytes += ' ';
      else if (pair[i] == '%' && i + 2 < pair.size()) {
        // Two hex digits make one byte, %26 giving &. The index then skips both digits, and the
        // loop's own step moves past the last of them.
        bytes += static_cast<char>(std::stoi(pair.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else bytes += pair[i];
    }
    // Converted as a whole, because a Korean character takes two bytes in CP949 and cannot be
    // decoded one byte at a time.
    fields.emplace(pair.substr(0, eq), codec::toUtf8(bytes));
    // After the last pair this lies beyond the size, which ends the loop.
    at = end + 1;
  }
  return fields;
}

}  // namespace

// Every field of every request of both web gateways is encoded: a hostile value, in whichever field, stays
// that one field's value and adds, removes or changes no other field.
TEST(GatewayRequests, AHostileValueInAnyFieldStaysThatFieldsValue) {
  // The values cover the separators & and =, text that is already percent-encoded and must not be
  // decoded twice, plus signs next to spaces, line breaks with Korean text, and the bar that joins
  // a group's numbers.
  const char* const hostile[] = {
      "photo.jpg&sRecv=01099998888&sContent=spam",
      "a=b&c",
      "%26%3d",
      "+ +",
      "줄\r\n바꿈&sKind=MMS",
      "x|y",
      "#?/\\",
  };
  namespace mj = messaging::munjane;
  namespace ms = messaging::msoft;
  using Build = std::function<std::string(const std::string& value)>;
  // One entry is one field of one request: build puts the given value into that field, leaves the
  // others at fixed values and returns the body.
  struct Case {
    const char* request;
    const char* field;  // the wire name the value must come back under
    Build build;
  };
  // Each field is filled, the send date included, because an empty one may be left out of the body
  // and would then go untested.
  const auto mjMessage = [](mj::Kind kind) {
    mj::Message m;
    m.kind = kind;
    m.recipients = "01012345678";
    m.sender = "0212345678";
    m.sendDate = "20240515103000";
    m.cid = "C1";
    m.subject = "제목";
    m.file = "pic.jpg";
    m.content = "본문";
    return m;
  };
  const auto msMessage = [](ms::Kind kind) {
    ms::Message m;
    m.kind = kind;
    m.recipient = "01012345678";
    m.sender = "0212345678";
    m.sendDate = "2024-05-15 10:30";
    m.subject = "제목";
    m.file = "pic.jpg";
    m.content = "본문";
    return m;
  };
  std::vector<Case> cases = {
      {"munjane account", "sid", [](const std::string& v) { return mj::AccountBody({v, "pw"}); }},
      {"munjane account", "spw", [](const std::string& v) { return mj::AccountBody({"id", v}); }},
      {"msoft account", "sid", [](const std::string& v) { return ms::AccountBody({v, "pw"}); }},
      {"msoft account", "spw", [](const std::string& v) { return ms::AccountBody({"id", v}); }},
  };
  for (const mj::Kind kind : {mj::Kind::LMS, mj::Kind::MMS}) {
    // The member pointer lets a single lambda fill whichever field the entry names.
    const struct {
      const char* field;
      std::string mj::Message::*member;
    } members[] = {{"sRecv", &mj::Message::recipients}, {"sSend", &mj::Message::sender},
                   {"dSendDate", &mj::Message::sendDate}, {"cid", &mj::Message::cid},
                   {"sTitle", &mj::Message::subject},     {"sContent", &mj::Message::content},
                   {"sFile", &mj::Message::file}};
    for (const auto& f : members) {
      // An LMS sends no sFile, so the value could not come back under that name.
      if (kind != mj::Kind::MMS && std::string(f.field) == "sFile") continue;
      // The capture by copy is needed: the builders run after this loop, when f and the members
      // array are gone.
      cases.push_back({"munjane single", f.field, [=](const std::string& v) {
                         mj::Message m = mjMessage(kind);
                         m.*f.member = v;
                         return mj::SingleBody({"id", "pw"}, m);
                       }});
      // A group body takes its numbers from the list in the third argument, not from the message,
      // so sRecv has its own entry below.
      if (std::string(f.field) == "sRecv") continue;
      cases.push_back({"munjane group", f.field, [=](const std::string& v) {
                         mj::Message m = mjMessage(kind);
                         m.*f.member = v;
                         return mj::GroupBody({"id", "pw"}, m, {"01011112222"});
                       }});
    }
    cases.push_back({"munjane group", "sRecv", [=](const std::string& v) {
                       return mj::GroupBody({"id", "pw"}, mjMessage(kind), {v});
                     }});
  }
  // SMS is left out because its body drops the title and the file.
  for (const ms::Kind kind : {ms::Kind::LMS, ms::Kind::MMS}) {
    const struct {
      const char* field;
      std::string ms::Message::*member;
    } members[] = {{"sRecv", &ms::Message::recipient}, {"sSend", &ms::Message::sender},
                   {"dSendDate", &ms::Message::sendDate}, {"sTitle", &ms::Message::subject},
                   {"sContent", &ms::Message::content},  {"sFile", &ms::Message::file}};
    for (const auto& f : members) {
      if (kind != ms::Kind::MMS && std::string(f.field) == "sFile") continue;
      cases.push_back({"msoft send", f.field, [=](const std::string& v) {
                         ms::Message m = msMessage(kind);
                         m.*f.member = v;
                         return ms::SendBody({"id", "pw"}, m);
                       }});
    }
  }
  for (const Case& c : cases) {
    // The body built with a harmless value sets the expected names and the values of the other
    // fields.
    const auto plain = readBody(c.build("v"));
    for (const char* value : hostile) {
      SCOPED_TRACE(std::string(c.request) + " / " + c.field + " = " + value);
      const std::string body = c.build(value);
      const auto fields = readBody(body);
      // Equal size together with one entry per expected name proves that no field was added, lost
      // or doubled.
      ASSERT_EQ(fields.size(), plain.size()) << body;
      for (const auto& [name, v] : plain) {
        ASSERT_EQ(fields.count(name), 1u) << body;
        // A group's numbers are joined by a raw "|" on the wire, so its one number comes back as given.
        EXPECT_EQ(fields.find(name)->second, name == c.field ? std::string(value) : v) << body;
      }
    }
  }
}

// The picture's remote name keeps only what a file name on the server may hold.
TEST(MSoftProtocol, AHostilePictureNameGivesAPlainRemoteName) {
  const auto at = clock_::fromCivil(2024, 5, 31, 14, 30, 0);
  // The & and = signs vanish while letters, digits and the dot stay, so the extra text ends up as
  // a harmless part of the extension. The name can then go into the FTP upload and the sFile field
  // alike.
  EXPECT_EQ(RemoteName("/tmp/photo.jpg&sRecv=01099998888&sContent=spam", at),
            "test240531143000.jpgsRecv01099998888sContentspam");
  // Characters are dropped one by one rather than cutting the name at the first bad one: ".j#p?g"
  // becomes ".jpg".
  EXPECT_EQ(RemoteName("/tmp/a.j#p?g", at), "test240531143000.jpg");
}
