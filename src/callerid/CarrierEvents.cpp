// The carriers' answers: see CarrierEvents.h.
#include "callerid/CarrierEvents.h"

#include <initializer_list>

#include "base/textphone.h"

namespace callerid {
namespace {

// Turns the carriers' answers into status texts and line states. An event text is split into items
// at the bars, each item is recognised by the label it contains, and the value is cut out at a
// fixed position behind it. The Apply functions change just the fields their event speaks of, so a
// line's state builds up from one event to the next.
constexpr std::size_t kMaxItems = 19;

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

bool holds(std::string_view item, std::string_view part) { return item.find(part) != std::string_view::npos; }

bool holdsAny(std::string_view item, std::initializer_list<std::string_view> parts) {
  for (auto p : parts)
    if (holds(item, p)) return true;
  return false;
}

// The item's text from character `from` (counted from 1) on.
std::string valueFrom(std::string_view item, std::size_t from) {
  // An item that ends before `from` gives an empty text, where substr alone would throw for a
  // start past the end. "STATUS:1" from 8 gives "1".
  return from - 1 >= item.size() ? std::string() : std::string(item.substr(from - 1));
}

}  // namespace

std::string KtLoginStatusText(int code) {
  switch (code) {
    case 200: return "서버로 요청성공함";
    case 301: return "다른 위치에서 로그인";
    case 401: return "미등록 아이디로 로그인";
    case 402: return "비밀번호 오류횟수 초과(5회 제한)";
    case 403: return "임시비밀번호 로그인";
    case 404: return "임시비밀번호 설정";
    case 405: return "비밀번호 오류";
    case 407: return "접속 IP 오류";
    case 408: return "미등록 PC";
    case 500: return "기타(https/http 요청실패)";
    case 502: return "협정 만료일이 지났음";
    case 503: return "인증키 유효기간이 지났음";
    case 504: return "인증키 비활성";
    case 505: return "인증키 타입이 틀릴 경우";
    default: return "기타 요청 실패";
  }
}

std::vector<std::string> SplitCarrierEvent(std::string_view text) {
  std::vector<std::string> items;
  // "A||B| " gives "A", "" and "B": an empty item between bars is kept, a blank tail is not. Items
  // beyond the limit are still walked over but dropped.
  while (!blank(text)) {
    const auto bar = text.find('|');
    const std::string_view item = text.substr(0, bar);
    if (items.size() < kMaxItems) items.emplace_back(item);
    text = bar == std::string_view::npos ? std::string_view{} : text.substr(bar + 1);
  }
  return items;
}

// The status text is composed after the loop, so the items may come in any order. An answer
// without a number or extension keeps the one the line already had.
void ApplyLoginResult(InternetLineState& line, std::string_view text) {
  std::string status, message;
  for (const auto& item : SplitCarrierEvent(text)) {
    if (holds(item, "STATUS:")) status = valueFrom(item, 8);
    if (holds(item, "EXTEN:")) line.extension = valueFrom(item, 12);
    if (holds(item, "CALLERID:")) line.number = valueFrom(item, 10);
    if (holds(item, "MSG:") && !holds(item, "DOMAIN:")) message = valueFrom(item, 5);
  }
  // The service answers with a text: any status after "0" in text order is a success.
  if (status > "0") {
    line.loggedIn = true;
    line.status = "로그인 성공함 전화번호(" + line.number + ")  내선번호(" + line.extension + ")";
    return;
  }
  line.loggedIn = false;
  if (status == "-1")
    line.status = "로그인 실패함 ( 계정없음 )";
  else if (status == "-2")
    line.status = "로그인 실패함 ( 패스워드 오류 )";
  else
    line.status = "로그인 실패함 ( " + message + " )";
}

void ApplyRing(InternetLineState& line, std::string_view text) {
  for (const auto& item : SplitCarrierEvent(text)) {
    if (holds(item, "ISDIAL:")) line.direction = valueFrom(item, 8);
    // holds() finds a label anywhere in the item, so items that also name one of these other
    // fields are left out. Ringing starts only with an item that passes; ISDIAL alone changes just
    // the direction.
    if (holds(item, "CALLERID:") && !holdsAny(item, {"CHANNEL:", "RECHANNEL:", "INEXTEN:", "AGENT:", "UNIQUEID:"})) {
      line.party = FormatPhoneNo(valueFrom(item, 10));
      line.ringing = true;
    }
  }
}

void ApplyChannelList(InternetLineState& line, std::string_view text) {
  for (const auto& item : SplitCarrierEvent(text))
    if (holds(item, "CALLER1ID:") && !holdsAny(item, {"CHANNELLIST", "CHANNEL1:", "CHANNEL2:", "CALLER2ID:",
                                                       "INEXTEN:", "UNIQUEID1:", "UNIQUEID2:"}))
      line.party = FormatPhoneNo(valueFrom(item, 11));
  // Done even when no CALLER1ID item was found; the party taken from the ring then stays.
  line.ringing = false;
  line.connected = true;
}

// A call that ended is neither held nor recorded any more: the next call starts with "보류" and "시작".
void ApplyChannelOut(InternetLineState& line) {
  // The log-in and the last party are kept, so the line is ready for its next call.
  line.ringing = line.connected = line.onHold = line.recording = false;
}

}  // namespace callerid
