// The M-Soft gateway's wire format: see MSoftProtocol.h.
#include "messaging/MSoftProtocol.h"

#include <cstdio>

#include "messaging/MunjaneProtocol.h"

namespace messaging::msoft {

using munjane::FormEncode;
using munjane::JoinFields;

// Builds the gateway's request bodies and reads its answers, holding no state between calls.
// SendDate and RemoteName prepare values for a Message, SendBody encodes it into form fields, and
// ParseCode turns the answer into a number that LoginCodeText or SendCodeText puts into words.
// ParsePrices and AffordableCount serve the balance display and the group's cost check. The last
// two functions lay out a kept message as numbered ini keys.
std::string AccountBody(const Account& account) {
  return JoinFields({{"sid", FormEncode(account.id)}, {"spw", FormEncode(account.password)}});
}

// SMS and LMS share a path and are told apart by the sKind field of the body; MMS has its own path
// and sends sFile instead.
const char* SendPath(Kind kind) { return kind == Kind::MMS ? kMmsPath : kSendPath; }

// Encoding happens here, so a caller passes plain texts; a value encoded beforehand would be
// encoded twice.
std::string SendBody(const Account& account, const Message& m) {
  std::vector<munjane::Field> fields = {{"sid", FormEncode(account.id)}, {"spw", FormEncode(account.password)}};
  // A single SMS carries no subject; a group's is always empty, so it is left out in both cases.
  if (m.kind != Kind::SMS) fields.push_back({"sTitle", FormEncode(m.subject)});
  fields.push_back({"sRecv", FormEncode(m.recipient)});
  fields.push_back({"sSend", FormEncode(m.sender)});
  fields.push_back({"sContent", FormEncode(m.content)});
  fields.push_back({"dSendDate", FormEncode(m.sendDate)});
  if (m.kind == Kind::MMS)
    fields.push_back({"sFile", FormEncode(m.file)});
  else
    fields.push_back({"sKind", m.kind == Kind::SMS ? "SMS" : "LMS"});
  return JoinFields(fields);
}

std::string SendDate(std::string_view date, std::string_view time) {
  // The length check keeps the fixed positions below in range. The separators are skipped, not
  // checked: "YYYY.MM.DD" with "09:30" gives "YYYY-MM-DD 09:30", and anything after the minutes is
  // dropped.
  if (date.size() < 10 || time.size() < 5) return {};
  return std::string(date.substr(0, 4)) + "-" + std::string(date.substr(5, 2)) + "-" + std::string(date.substr(8, 2)) +
         " " + std::string(time.substr(0, 2)) + ":" + std::string(time.substr(3, 2));
}

// The fallback of 0 is neither a log-in success (1) nor a send success (above 0), so an unreadable
// answer to either counts as a failure.
std::int64_t ParseCode(std::string_view answer) { return munjane::ParseCode(answer, 0); }

// "18|45|110" gives 18, 45 and 110. "18|45" gives only the SMS price, since the second field has
// no closing bar, and "18" leaves all three at 0.
Prices ParsePrices(std::string_view answer) {
  Prices p;
  const auto bar1 = answer.find('|');
  if (bar1 == std::string_view::npos) return p;
  p.sms = ParseCode(answer.substr(0, bar1));
  const auto bar2 = answer.find('|', bar1 + 1);
  if (bar2 == std::string_view::npos) return p;
  p.lms = ParseCode(answer.substr(bar1 + 1, bar2 - bar1 - 1));
  p.mms = ParseCode(answer.substr(bar2 + 1));
  return p;
}

// Rounds down: 1000 at a price of 18 pays for 55. A negative balance, as after a failed balance
// request, gives 0.
std::int64_t AffordableCount(std::int64_t balance, std::int64_t price) {
  return price > 0 && balance > 0 ? balance / price : 0;
}

std::string LoginCodeText(int code) {
  switch (code) {
    case 2: return "***** 로그인: 아이디 또는 비밀번호를 다시 확인하세요 *********";
    case 3: return "***** 로그인: 서버접속불능 *********";
    default: return "***** 로그인: 로그인을 실패하였습니다 **********";
  }
}

// Codes -6 and -7 can also come from this program, when the picture upload or the request itself
// failed, and share the texts of the gateway's own codes.
std::string SendCodeText(std::int64_t code, std::string_view answer, Kind kind) {
  switch (code) {
    case -1: return "******** 전송실패: 제목길이 36바이트 초과 ****************";
    case -2: return "******** 전송실패: 아이디/비밀번호 일치하지 않음 ****************";
    case -3: return "******** 전송실패: 보유캐쉬 모자름 ****************";
    case -4: return "******** 전송실패: 날짜정보 글자수 오류 ***********";
    case -5: return "******** 전송실패: 단문 90바이트 초과 / 장문 2000바이트 초과 *************";
    case -6: return "******** 전송실패: 사진첨부 전송실패 *************";
    case -7: return "******** 전송실패: 서버접속불능 *************";
    default: break;
  }
  // Reached by 0 and by negative codes without a text. The raw answer is shown because an answer
  // that is no number has already been reduced to 0.
  if (code <= 0) return "******** 전송실패: 알수없는 오류 (" + std::string(answer) + ")";
  switch (kind) {
    case Kind::SMS: return "SMS 전송을 완료하였습니다";
    case Kind::MMS: return "MMS 전송을 완료하였습니다";
    case Kind::LMS: return "LMS 전송을 완료하였습니다";
  }
  return {};
}

// The folder is cut off first, then the name is taken from its first dot: "C:\a.b\cat.v2.jpg" ends
// in ".v2.jpg" after "test" and twelve time digits. A name without a dot gets no extension.
std::string RemoteName(std::string_view localPath, clock_::TimePoint now) {
  const clock_::Civil t = clock_::toCivil(now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", t.year % 100, t.month, t.day, t.hour, t.minute,
                t.second);
  // The file name's first ".", so that a dotted folder name never puts a path into the remote name.
  const auto slash = localPath.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? localPath : localPath.substr(slash + 1);
  const auto dot = name.find('.');
  // Only letters, digits, dots, "_" and "-" of the local name reach the server's: the name goes into an FTP
  // address and a send request, where "&", "?", "#" or "/" would mean something.
  std::string extension;
  if (dot != std::string_view::npos)
    for (char c : name.substr(dot))
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-')
        extension += c;
  return "test" + std::string(stamp) + extension;
}

std::string KeptMessageKey(int n) {
  char key[32];
  std::snprintf(key, sizeof key, "SENDMESS%03d", n);
  return key;
}

std::vector<std::pair<std::string, std::string>> KeptMessageKeys(const std::vector<std::string>& lines,
                                                                 std::string_view endMark) {
  std::vector<std::pair<std::string, std::string>> keys;
  // The "/" keeps an empty line from being stored as an empty value and a line starting with the
  // end mark from being taken for the mark.
  for (std::size_t i = 0; i < lines.size(); ++i) keys.emplace_back(KeptMessageKey(static_cast<int>(i)), "/" + lines[i]);
  // Written even for an empty message, where it lands in SENDMESS000 and makes the next read
  // return no lines.
  keys.emplace_back(KeptMessageKey(static_cast<int>(lines.size())), std::string(endMark));
  return keys;
}

}  // namespace messaging::msoft
