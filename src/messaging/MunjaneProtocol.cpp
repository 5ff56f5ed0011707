// The Munjane gateway's wire format: see MunjaneProtocol.h.
#include "messaging/MunjaneProtocol.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "codec/codec.h"
#include "base/textwidth.h"

namespace messaging::munjane {

std::string FormEncode(std::string_view utf8) {
  std::string bytes;
  if (!codec::tryToCp949(utf8, bytes)) throw std::runtime_error("KS 완성형(CP949)으로 나타낼 수 없는 글자가 있습니다.");
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (unsigned char c : bytes) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("@*._-$!'()").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string JoinFields(const std::vector<Field>& fields) {
  std::string body;
  for (const Field& f : fields) {
    if (f.value.empty()) continue;
    if (!body.empty()) body += '&';
    body += f.name;
    body += '=';
    body += f.value;
  }
  return body;
}

std::string AccountBody(const Account& account) {
  return JoinFields({{"sid", FormEncode(account.id)}, {"spw", FormEncode(account.password)}});
}

namespace {

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::SMS: return "SMS";
    case Kind::LMS: return "LMS";
    case Kind::MMS: return "MMS";
  }
  return "SMS";
}

// The fields of a send in the order the gateway's table gives for each kind; `recv` is already on the wire.
// Every value is encoded, the session id and the file name the gateway handed back too: an answer of
// "x&sRecv=..." must stay one value.
std::vector<Field> sendFields(const Account& a, const Message& m, const std::string& recv, bool group) {
  const Field sid{"sid", FormEncode(a.id)}, spw{"spw", FormEncode(a.password)}, sRecv{"sRecv", recv},
      sSend{"sSend", FormEncode(m.sender)}, date{"dSendDate", FormEncode(m.sendDate)}, cid{"cid", FormEncode(m.cid)},
      kind{"sKind", kindName(m.kind)}, title{"sTitle", m.kind == Kind::SMS ? std::string() : FormEncode(m.subject)},
      content{"sContent", FormEncode(m.content)}, file{"sFile", FormEncode(m.file)};
  switch (m.kind) {
    case Kind::SMS:
      if (group) return {sid, spw, {"sTitle", ""}, sRecv, sSend, date, cid, kind, content};
      return {sid, spw, cid, sRecv, sSend, date, kind, content};
    case Kind::LMS: return {sid, spw, sRecv, sSend, date, cid, kind, title, content};
    case Kind::MMS:
      if (group) return {sid, spw, sRecv, sSend, date, file, cid, kind, title, content};
      return {sid, spw, sRecv, sSend, date, cid, file, kind, title, content};
  }
  return {};
}

}  // namespace

std::string SingleBody(const Account& account, const Message& message) {
  return JoinFields(sendFields(account, message, FormEncode(message.recipients), false));
}

std::string GroupBody(const Account& account, const Message& message, const std::vector<std::string>& numbers) {
  std::string recv;
  for (const std::string& n : numbers) {
    if (!recv.empty()) recv += '|';
    recv += FormEncode(n);
  }
  return JoinFields(sendFields(account, message, recv, true));
}

std::int64_t ParseCode(std::string_view text, std::int64_t fallback) {
  const std::string t = TrimBlanks(text);
  std::size_t at = 0;
  bool negative = false;
  if (at < t.size() && t[at] == '-') {
    negative = true;
    ++at;
  }
  if (at == t.size() || t.size() - at > 15) return fallback;
  std::int64_t n = 0;
  for (; at < t.size(); ++at) {
    if (t[at] < '0' || t[at] > '9') return fallback;
    n = n * 10 + (t[at] - '0');
  }
  return negative ? -n : n;
}

namespace {

int codeOf(std::string_view text, int fallback) {
  const std::int64_t n = ParseCode(text, fallback);
  return n < -1000000 || n > 1000000 ? fallback : static_cast<int>(n);
}

// A price or balance as the gateway writes it ("1,234.50": digits with commas, a decimal point and digits):
// 0 for a blank field or a negative figure; nothing for any other text or a figure of kMaxFigure or more
// ("1e300", "inf", "nan", twenty digits), which only a broken or hostile peer sends.
std::optional<double> decimalOf(std::string_view text) {
  // Blanks, tabs and the line end an answer may close with are no part of the figure.
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  std::string plain;
  for (char c : text)
    if (c != ',') plain += c;
  if (plain.empty()) return 0.0;
  // A negative figure (an account in debt) counts as nothing left, as it always has.
  const bool negative = plain.front() == '-';
  if (negative) plain.erase(0, 1);
  const auto point = plain.find('.');
  const std::string whole = plain.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : plain.substr(point + 1);
  const auto digits = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !digits(whole) || !digits(fraction) || (point != std::string::npos && fraction.empty()))
    return std::nullopt;
  const double v = std::strtod(plain.c_str(), nullptr);
  if (!(v < kMaxFigure)) return std::nullopt;
  return negative ? 0.0 : v;
}

}  // namespace

LoginAnswer ParseLogin(std::string_view answer) {
  LoginAnswer out;
  const auto bar = answer.find('|');
  if (bar == std::string_view::npos) return out;
  out.cid = std::string(answer.substr(bar + 1));
  // The session id goes back in every request and the account pages' address, which carry CP949 only: one
  // without a CP949 form (bytes the code page does not know) makes the answer a failure.
  if (!codec::isCp949Text(out.cid)) {
    out.cid.clear();
    return out;
  }
  out.code = codeOf(answer.substr(0, bar), 0);
  out.hasCid = true;
  return out;
}

std::string LoginCodeText(int code, std::string_view answer) {
  switch (code) {
    case 0: return "***** 로그인(0) 반환값 오류 <" + std::string(answer) + "> *********";
    case 2: return "***** 로그인(1) 아이디 또는 비밀번호를 다시 확인하세요 *********";
    case 3: return "***** 로그인(2) 일시정지회원 *********";
    case 9: return "***** 로그인(3) 시스템오류 *********";
    default: return "***** 로그인(9) 로그인을 실패하였습니다 **********";
  }
}

BalanceAnswer ParseBalance(std::string_view answer) {
  BalanceAnswer out;
  std::vector<std::string_view> fields;
  std::string_view rest = answer;
  // A field counts only when the "|" that ends it is present; the sixth is whatever remains.
  while (fields.size() < 5) {
    const auto bar = rest.find('|');
    if (bar == std::string_view::npos) break;
    fields.push_back(rest.substr(0, bar));
    rest.remove_prefix(bar + 1);
  }
  if (fields.size() == 5) fields.push_back(rest);
  std::optional<double> figures[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  for (std::size_t i = 1; i < fields.size(); ++i) {
    figures[i - 1] = decimalOf(fields[i]);
    if (!figures[i - 1]) return BalanceAnswer{};  // a figure out of range makes the whole answer a failure
  }
  if (fields.size() > 0) out.code = codeOf(fields[0], 0);
  out.balance = static_cast<std::int64_t>(*figures[0]);
  out.smsPrice = *figures[1];
  out.lmsPrice = *figures[2];
  out.mmsPrice = *figures[3];
  out.freeCount = static_cast<std::int64_t>(*figures[4]);
  return out;
}

SendAnswer ParseSend(std::string_view answer) {
  SendAnswer out;
  const auto first = answer.find('|');
  if (first == std::string_view::npos) return out;
  out.code = codeOf(answer.substr(0, first), 0);
  const std::string_view rest = answer.substr(first + 1);
  const auto second = rest.find('|');
  if (second == std::string_view::npos) return out;
  out.detail = std::string(rest.substr(0, second));
  out.count = ParseCode(out.detail, 0);
  return out;
}

std::string SendCodeText(const SendAnswer& a, Kind kind) {
  const std::string stars = " ****************";
  switch (a.code) {
    case -12: return "******** 전송실패(-12) 수신거부ip : <" + a.detail + "> ***********";
    case -11: return "******** 전송실패(-11) 수신거부tel : <" + a.detail + "> ***********";
    case -10: return "******** 전송실패(-10) 금지어필터링 : <" + a.detail + "> ***********";
    case -9: return "******** 전송실패(-9) 시스템오류" + stars;
    case -8: return "******** 전송실패(-8) 승인번호오류" + stars;
    case -4: return "******** 전송실패(-4) 날짜정보 글자수 오류 ***********";
    case -3: return "******** 전송실패(-3) 보유캐쉬 모자름" + stars;
    case -2: return "******** 전송실패(-2) 아이디/비밀번호 일치하지 않음" + stars;
    case -1: return "******** 전송실패(-1) 제목길이 36바이트 초과" + stars;
    default: break;
  }
  if (a.code <= 0) return "******** 기타전송실패(" + std::to_string(a.code) + ") " + a.detail + stars;
  switch (kind) {
    case Kind::SMS: return "SMS 전송을 완료하였습니다";
    case Kind::MMS: return "MMS 전송을 완료하였습니다";
    case Kind::LMS: return "LMS 전송을 완료하였습니다";
  }
  return {};
}

std::int64_t AffordableCount(std::int64_t balance, double price) {
  if (!(price > 0)) return 0;
  const double count = static_cast<double>(balance) / price;
  // A price of a tiny fraction of a won would give a count no whole number holds.
  return count < kMaxFigure ? static_cast<std::int64_t>(count) : static_cast<std::int64_t>(kMaxFigure);
}

std::string SendDate(std::string_view date, std::string_view time) {
  std::string out;
  for (char c : date)
    if (c >= '0' && c <= '9') out += c;
  for (char c : time)
    if (c >= '0' && c <= '9') out += c;
  return out + "00";
}

}  // namespace messaging::munjane
