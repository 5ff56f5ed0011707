// The SureM and Namoo gateways behind their send forms: see ComGateways.h.
#include "messaging/ComGateways.h"

#include <thread>

#include "base/boxrules.h"
#include "base/clock.h"
#include "base/ini.h"
#include "base/layout.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textwidth.h"

namespace messaging {

namespace {

// Drives two text message components from a send form. In both gateways Send checks that the
// component is installed, logs in if no login was tried yet, and hands the inputs to CheckAndSend,
// which picks SendOne for a typed number or SendGroup for the recipient list; the outcome goes
// back through the form's view. Login has to come first because it reads the account, which SureM
// then passes with its calls along with the department code, while Namoo's send takes no account.
// Text is UTF-8 here and is converted by Wide and Narrow at the component's edge.
const char* const kAccountHint = "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서";
const char* const kCheckAccount = "{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요";
const char* const kBlankAccount = "오류 : 아이디/패스워드가 공백이면 안됩니다\r\r";

std::filesystem::path userIni() { return paths::logFile("QMUSER.INI"); }

// Only the ID and password keys differ between the gateways; the three switches are shared. With
// no entry, asking is off, skipping duplicates is on and cash is off.
ComAccount readAccount(const char* idKey, const char* passKey) {
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
  ComAccount a;
  a.id = TrimBlanks(ini::readString(userIni(), "SMS", idKey, "_"));
  a.password = TrimBlanks(ini::readString(userIni(), "SMS", passKey, "_"));
  a.askBeforeSend = ini::readString(userIni(), "SMS", "ANSW", "N") == "Y";
  a.skipDuplicates = ini::readString(userIni(), "SMS", "DUPE", "Y") == "Y";
  a.cash = ini::readString(userIni(), "SMS", "UserCash", "N") == "Y";
  return a;
}

// "###,###": thousands separated, 0 as an empty text.
std::string pattern(std::int64_t n) { return n == 0 ? std::string() : Thousands(n); }

// Messages a balance pays: 0 for a price of 0 or below, never a division by it.
std::int64_t affordable(std::int64_t balance, std::int64_t price) { return price > 0 ? balance / price : 0; }

// Separators and any other characters fall away, so "02-123-4567" becomes "021234567". A text
// without digits gives an empty result, which the callers treat as a missing number.
std::string digits(std::string_view text) {
  std::string d;
  for (char c : text)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// The reservation's date and time: "00000000"/"000000" at once, else from the edits.
std::pair<std::string, std::string> reservation(const SendInputs& in) {
  // The lengths are tested first because substr throws when its start lies past the end of the
  // text.
  if (!in.reserved || in.date.size() < 10 || in.time.size() < 5) return {"00000000", "000000"};
  // The separators at fixed positions are stepped over and the seconds are set to zero: "09:30"
  // becomes "093000".
  return {in.date.substr(0, 4) + in.date.substr(5, 2) + in.date.substr(8, 2), in.time.substr(0, 2) + in.time.substr(3, 2) + "00"};
}

// A component error ends the command with its text; the form's button comes back in any case.
template <class F>
void guarded(SendFormView& view, F&& f) {
  // Only component errors stop here; any other exception passes on to the caller.
  try {
    f();
  } catch (const platform::ComponentError& e) {
    view.showMessage(std::string("문자메시지 구성요소 오류 : ") + e.what());
  }
}

}  // namespace

// The last group takes whatever is left. Eleven digits split 3-4-4, ten 3-3-4 and nine 2-3-4,
// while a number starting with 013 has a first group of four whatever its length. Groups past the
// end of a short number come back empty.
std::array<std::string, 3> SplitPhone(std::string_view d) {
  const auto part = [&](std::size_t at, std::size_t n) {
    return at >= d.size() ? std::string() : std::string(d.substr(at, n));
  };
  std::size_t a = 3, b = 3;
  if (d.starts_with("013")) a = 4;
  else if (d.size() == 11) b = 4;
  else if (d.size() == 9) a = 2;
  return {part(0, a), part(a, b), part(a + b, std::string_view::npos)};
}

// Cuts a text into parts of at most `width` columns, as StrLength counts them. 200 Latin letters
// at width 88 give parts of 88, 88 and 24; an empty text gives no parts at all, so callers must
// not take parts[0] unchecked.
std::vector<std::string> SplitParts(std::string_view text, int width) {
  std::vector<std::string> parts;
  std::string rest(text), head, next;
  while (!rest.empty()) {
    SplitTextAt(rest, 1, width, head, next);
    // A character the cut would halve moves whole to the next part; its blank stand-in is dropped.
    if (StrLength(head) == width && !next.empty() && head.back() == ' ' &&
        static_cast<unsigned char>(next[0]) >= 0x80)
      head.pop_back();
    // Without this the loop would never end when the width is too small for the next character:
    // the head is emptied above and the rest does not get shorter.
    if (head.empty()) break;
    parts.push_back(head);
    rest = next;
  }
  return parts;
}

// Decodes UTF-8 by its lead byte, which gives the length of the sequence and its first bits; each
// following byte adds six more. The bytes EA B0 80 give 0xA, then 0x2B0, then 0xAC00, the syllable
// "가".
std::wstring Wide(std::string_view s) {
  std::wstring out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    // The test against the size keeps a sequence cut off at the end of the text from being read
    // past it.
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += static_cast<wchar_t>(cp);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

// The reverse of Wide: the size of the code decides how many bytes it takes. 0xAC00 lies below
// 0x10000 and so becomes the three bytes EA B0 80.
std::string Narrow(std::wstring_view w) {
  std::string out;
  for (wchar_t wc : w) {
    const auto c = static_cast<char32_t>(wc);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

PartPause DefaultPartPause(std::function<void()> letMessagesRun) {
  return [run = std::move(letMessagesRun)](std::chrono::steady_clock::time_point previousStart) {
    // The two seconds run from the start of the previous part, not its end: a call that took 1.5
    // seconds is followed by a wait of about half a second, and one that took longer than two by
    // none. The steady clock keeps a change of the system time out of this.
    while (std::chrono::steady_clock::now() - previousStart < std::chrono::seconds(2)) {
      // An empty std::function throws when called, so a pause built without a callback only
      // sleeps.
      if (run) run();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
}

// ---- SureM ------------------------------------------------------------------------------------------

std::string SuremLoginText(int result) {
  switch (result) {
    case 21: return "***** 로그인: Connent 실패 ***********";
    case 22: return "***** 로그인: 데이터 Send 실패 **********";
    case 23: return "***** 로그인: Ack Receive 실패 **********";
    case 40: return "***** 로그인: SMS 서버 이상 **********";
    case 41: return "***** 로그인: 아이디 미등록 사용자 **********";
    case 99: return "***** 로그인: 패스워드가 틀립니다 **********";
    default: return "***** 로그인: 로그인을 실패하였습니다 **********";
  }
}

// SMS and MMS need separate lists because the same number means different things: 80 is a carrier
// fault here and a bad phone number in SuremMmsText, 84 a reservation date here and an
// unregistered content type there.
std::string SuremSmsText(int result) {
  const auto fail = [](const char* what) { return std::string("******** 전송실패: ") + what + " ****************"; };
  switch (result) {
    case 1: return "SMS 전송을 완료하였습니다.";
    case 11: return fail("전화번호이상");
    case 21: return fail("Connect 실패");
    case 23: return fail("데이터 Send 실패");
    case 40: return fail("Ack Receive 실패");
    case 67: return fail("잔액부족");
    case 68: return fail("고객사 코드 이상");
    case 73: return fail("미등록회원");
    case 77: return fail("메시지의 내용이 없음");
    case 78: return fail("전화번호에 문제가 있음");
    case 80: return fail("이동통신사번호이상");
    case 82: return fail("700, 800 금지업체");
    case 84: return fail("예약일자이상");
    case 85: return fail("호출 URL 이상");
    case 99: return fail("데이타포맷오류");
    default: return "SMS 전송이 실패하였습니다.";
  }
}

std::string SuremMmsText(int result) {
  const auto fail = [](const char* what) { return std::string("******** 전송실패: ") + what + " ****************"; };
  switch (result) {
    case 1: return "MMS 전송을 완료하였습니다.";
    case 67: return fail("잔액에러");
    case 69: return fail("알수없는 시스템에러");
    case 70: return fail("건수제한");
    case 73: return fail("미등록 ID");
    case 78: return fail("파일경로오류");
    case 79: return fail("파일열기오류");
    case 80: return fail("전화번호 이상");
    case 84: return fail("미등록 컨텐츠 TYPE");
    case 85: return fail("미지원 파일존재");
    // The number is shown because an unlisted result has no other description.
    default: return "MMS 전송이 실패하였습니다 (" + std::to_string(result) + ")";
  }
}

// The empty callback makes the waits between parts plain sleeps, during which no messages are run.
SuremGateway::SuremGateway(SendFormView& view) : SendGateway(view), pause(DefaultPartPause({})) {}

bool SuremGateway::CheckComServers() {
  if (platform::suremComponents().installed()) return true;
  ShowNotice(platform::ComponentMissingText("SMSCall.DLL / MMSCall.DLL"));
  return false;
}

std::string SuremGateway::Caption() const { return GatewayNo == "1" ? " 문자메시지-슈어엠" : " 문자메시지-슈어엠2"; }

void SuremGateway::showLabels() {
  view_.setBalanceLabels(pattern(balance_), pattern(price_), pattern(affordable(balance_, price_)));
}

bool SuremGateway::Login(bool showSuccess) {
  // GatewayNo selects which of two stored accounts is used. The settings are read again at each
  // login, so an account corrected in them takes effect at the next one.
  account_ = GatewayNo == "1" ? readAccount("UserSID", "UserSPass") : readAccount("UserMID", "UserMPass");
  if (account_.id.empty() || account_.password.empty()) {
    ShowNotice(std::string(kBlankAccount) + kAccountHint + "\r         문자서비스(SMS)의 아이디/패스워드를 등록하세요");
    return false;
  }
  if (!platform::suremComponents().installed()) {
    ShowNotice(platform::ComponentMissingText("SMSCall.DLL"));
    return false;
  }
  // Set before the call, so it records the attempt and not its success; Send logs in by itself
  // only while this is false. The returns above leave it false, so a blank account or a missing
  // component leads to a new login at the next send.
  LoginTried = true;
  const platform::SuremLoginResult r = platform::suremComponents().login(Wide(account_.id), Wide(account_.password));
  view_.setGroupTitle(" 전송정보 / " + account_.id);
  // Switched off first and on again only after success, so a failed second login does not leave
  // the buttons of the earlier one enabled.
  view_.setAccountButtons(false);
  if (r.result == 1) {
    // Kept for later calls: the balance query, SMS and MMS all pass this code.
    deptCode_ = r.deptCode;
    balance_ = r.balance;
    price_ = r.price;
    view_.setAccountButtons(true);
    showLabels();
    if (showSuccess) ShowNotice("\r로그인에 성공하였습니다.\r\r");
    return true;
  }
  ShowNotice(SuremLoginText(r.result) + "\r\r인터넷에 정상적으로 연결되는지 확인하시고\r" + kCheckAccount);
  return false;
}

void SuremGateway::RefreshBalance() {
  if (!platform::suremComponents().installed()) return;
  // The query fills locals, so a failed one leaves the last known balance and price in place.
  int balance = 0, price = 0;
  if (platform::suremComponents().balance(Wide(account_.id), Wide(account_.password), deptCode_, balance, price) != 1) {
    ShowNotice("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오");
    return;
  }
  balance_ = balance;
  price_ = price;
  showLabels();
}

std::string SuremGateway::BalanceReport() const {
  return "사용 가능한 금액 : " + pattern(balance_) + "\r\r건당 금액 : " + pattern(price_) +
         "\r\r사용 가능한 횟수 : " + pattern(affordable(balance_, price_));
}

void SuremGateway::Send(SendInputs inputs) {
  if (account_.askBeforeSend && !view_.ask(kAskBeforeSend)) return;
  if (!platform::suremComponents().installed()) {
    ShowNotice(platform::ComponentMissingText("SMSCall.DLL"));
    return;
  }
  guarded(view_, [&] {
    // The first send logs in without a success notice; if that login fails, this send ends there.
    if (LoginTried || Login(false)) CheckAndSend(inputs);
  });
}

void SuremGateway::CheckAndSend(SendInputs& in) {
  const auto [date, time] = reservation(in);
  const std::string sender = digits(in.from);
  const std::string message = GetMessageText(in.message);
  // A flag instead of a return: the first fault on the left side is the only one shown for it, and
  // the right side below is still checked and sent when there are two recipients.
  bool ok = true;
  if (sender.empty()) {
    ShowNotice("오류 : 보내는 사람 전화번호가 공백이면 안됩니다");
    ok = false;
  }
  if (ok && IsBlank(message)) {
    ShowNotice(kBlankMessage);
    ok = false;
  }
  // With the group marker in the recipient field the numbers come from Recipients, so the length
  // check on the typed text does not apply.
  const bool group = IsGroupMarker(TrimBlanks(in.to));
  const std::string number = digits(in.to);
  if (ok && !group && number.size() < 10) {
    ShowNotice(kBadNumber);
    ok = false;
  }
  if (ok) {
    if (group)
      SendGroup(sender, message, date, time, in);
    else
      SendOne(sender, number, 1, date, time, message, TrimBlanks(in.to), in);
  }
  if (!TwoRecipients) return;
  const std::string senderR = digits(in.fromR);
  const std::string messageR = GetMessageText(in.messageR);
  const std::string numberR = digits(in.toR);
  if (senderR.empty()) return ShowNotice(kBlankSenderR);
  if (IsBlank(messageR)) return ShowNotice(kBlankMessageR);
  if (numberR.size() < 10) return ShowNotice(kBadNumberR);
  SendOne(senderR, numberR, 2, date, time, messageR, TrimBlanks(in.toR), in);
}

// Sends one text to one number as one or more SMS, and returns 1 only when each part was accepted.
// A text without parts makes no call and returns 0.
int SuremGateway::SendText(const std::array<std::string, 3>& sender, const std::string& number,
                           const std::string& name, const std::string& text, const std::string& date,
                           const std::string& time) {
  const auto recv = SplitPhone(number);
  int result = 0;
  std::chrono::steady_clock::time_point started{};
  const std::vector<std::string> parts = SplitParts(text, 88);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // No wait before the first part; later ones are spaced from the moment the previous call
    // began, which is why the time is taken just before each call.
    if (i > 0) pause(started);
    started = std::chrono::steady_clock::now();
    platform::SuremSmsCall call;
    call.id = Wide(account_.id);
    call.password = Wide(account_.password);
    call.deptCode = deptCode_;
    call.sender = Wide(sender[0] + sender[1] + sender[2]);
    call.recv1 = Wide(recv[0]);
    call.recv2 = Wide(recv[1]);
    call.recv3 = Wide(recv[2]);
    call.name = Wide(name);
    call.send1 = Wide(sender[0]);
    call.send2 = Wide(sender[1]);
    call.send3 = Wide(sender[2]);
    call.part = Wide(parts[i]);
    call.date = Wide(date);
    call.time = Wide(time);
    result = platform::suremComponents().sendSms(call, balance_, price_);
    // A text succeeds only when every part did: the first failing part is the text's result.
    if (result != 1) break;
  }
  return result;
}

int SuremGateway::SendMms(const std::string& sequence, const std::string& sender, const std::string& number,
                          const SendInputs& in, const std::string& message, const std::string& when) {
  platform::SuremMmsCall call;
  call.sequence = Wide(sequence);
  call.id = Wide(account_.id);
  call.deptCode = deptCode_;
  call.recipient = Wide(number);
  call.sender = Wide(sender);
  // Only the first 90 columns of the subject are sent. An empty subject gives no parts, hence the
  // test before subject[0].
  const auto subject = SplitParts(in.subject, 90);
  call.subject = Wide(subject.empty() ? std::string() : subject[0]);
  call.message = Wide(message);
  call.when = Wide(when);
  call.picture = Wide(in.picture);
  return platform::suremComponents().sendMms(call);
}

void SuremGateway::SendOne(const std::string& sender, const std::string& number, int recipientNo,
                           const std::string& date, const std::string& time, const std::string& message,
                           const std::string& name, const SendInputs& in) {
  const bool sms = in.sms;
  // SMS takes date and time apart, while MMS takes them joined into fourteen digits, which are all
  // zeros for sending at once. The "0" stands where a group send puts its running number.
  const int result = sms ? SendText(SplitPhone(sender), number, name, WireText(message), date, time)
                         : SendMms("0", sender, number, in, WireText(message), date + time);
  // The first of two recipients ends here without a notice. Going on could close the form while
  // CheckAndSend still has the second message to send.
  if (TwoRecipients && recipientNo == 1) return;
  ShowNotice(sms ? SuremSmsText(result) : SuremMmsText(result));
  // The balance is fetched only when the form stays open to show it.
  if (result == 1 && in.closeAfterSuccess)
    view_.closeForm();
  else
    RefreshBalance();
}

void SuremGateway::SendGroup(const std::string& sender, const std::string& message, const std::string& date,
                             const std::string& time, const SendInputs& in) {
  const bool skipDup = account_.skipDuplicates;
  const int count = Recipients.Count();
  const int number = NumberToSend(Recipients, skipDup);
  view_.progressStart(count);
  // A price of 0 gives no count to compare with: the check is left to the component (result 67).
  if (price_ > 0 && number > affordable(balance_, price_)) {
    // The progress display was started above and must be ended on this early way out too. With a
    // balance of 1000 and a price of 30, 33 messages are affordable, so a list of 34 is refused
    // before anything is sent.
    view_.progressEnd();
    ShowNotice("단체발송 " + std::to_string(number) +
               "건을 보내기에 잔액이 부족합니다\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다");
    return;
  }
  int n = 0, failures = 0;
  for (int i = 0; i < count; ++i) {
    // A false answer stops the run. Messages already sent stay sent, and the report below counts
    // just those tried. The step is the position in the list, so it also advances over skipped
    // recipients.
    if (!view_.progressStep(i + 1)) break;
    const TSmsRecipient& slot = Recipients.Items[static_cast<std::size_t>(i)];
    if (!IsSent(slot, skipDup)) continue;
    // The name goes in before the text is split or sent, since it changes the length and so the
    // places where SendText cuts.
    const std::string text = WireText(Personalise(message, TrimBlanks(slot.Name)));
    // Counted after the skip, so the sequence numbers given to MMS have no gaps.
    ++n;
    int result;
    if (in.sms) {
      result = SendText(SplitPhone(sender), digits(slot.Phone), TrimBlanks(slot.Name), text, date, time);
    } else {
      std::string seq = std::to_string(n);
      // Pads the number with blanks on the left to five characters: 7 becomes four blanks and "7".
      // The size test matters because the subtraction is unsigned and would wrap for a longer
      // number.
      seq.insert(0, seq.size() < 5 ? 5 - seq.size() : 0, ' ');
      result = SendMms(seq, sender, digits(slot.Phone), in, text, date + time);
    }
    // A failure is only counted, and the remaining recipients still get their message.
    if (result != 1) ++failures;
  }
  view_.progressEnd();
  // The number reported is of messages tried, so the failures named below are included in it.
  std::string report = std::string(in.sms ? "SMS" : "MMS") + " 전송을 완료하였습니다 ( " + std::to_string(n) + " )\r" +
                       DuplicateLine(Recipients, skipDup) + "\r";
  if (failures > 0) report += std::to_string(failures) + "개의 자료가 전송시에 오류가 발생하였습니다";
  ShowNotice(report + "\r성공여부는 [전송결과조회]에서 확인이 가능합니다");
  RefreshBalance();
}

// ---- Namoo ------------------------------------------------------------------------------------------

NamooGateway::NamooGateway(SendFormView& view) : SendGateway(view) {}

bool NamooGateway::CheckComServers() {
  if (platform::namooComponent().installed()) return true;
  view_.showMessage(platform::ComponentMissingText("NamooSMSCOM.DLL"));  // even when quiet
  return false;
}

bool NamooGateway::Login(bool showSuccess) {
  account_ = readAccount("UserNID", "UserNPASS");
  if (account_.id.empty() || account_.password.empty()) {
    ShowNotice(std::string(kBlankAccount) + "{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 등록하세요");
    return false;
  }
  view_.setGroupTitle(" 전송정보 / " + account_.id);
  if (!platform::namooComponent().installed()) {
    ShowNotice(platform::ComponentMissingText("NamooSMSCOM.DLL"));
    return false;
  }
  LoginTried = true;
  auto& c = platform::namooComponent();
  // This component gives a plain yes or no; the reason for a refusal is fetched from it
  // afterwards, where SureM's codes are turned into text here.
  if (c.login(Wide(account_.id), Wide(account_.password))) {
    view_.setAccountButtons(true);
    RefreshBalance();
    if (showSuccess) ShowNotice("\r로그인에 성공하였습니다.\r\r");
    return true;
  }
  ShowNotice(std::to_string(c.lastErrorCode()) + ":" + Narrow(c.lastErrorText()) +
             "\r\r인터넷에 정상적으로 연결되는지 확인하시고\r" + kCheckAccount);
  return false;
}

void NamooGateway::RefreshBalance() {
  auto& c = platform::namooComponent();
  if (!c.installed()) return;
  int a = 0, b = 0;
  if (!c.balance(a, b)) {
    ShowNotice("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오.\r\r" + Narrow(c.lastErrorText()));
    return;
  }
  const int p = c.price();
  // The second figure is added as it stands to both the amount and the count. With 1000 and 5 at a
  // price of 20, the labels show 1,005 and 50 + 5 = 55. A price of 0 leaves only the second figure
  // in the count. The sums are made in 64 bits, so two large values do not overflow.
  cost_ = pattern(std::int64_t(a) + b);
  count_ = pattern(affordable(a, p) + b);
  danga_ = pattern(p);
  view_.setBalanceLabels(cost_, danga_, count_);
}

std::string NamooGateway::BalanceReport() const {
  return "사용 가능한 금액 : " + cost_ + "\r\r건당 금액 : " + danga_ + "\r\r사용 가능한 횟수 : " + count_;
}

// Measures the text in the same 16-column lines that MessageOf sends, so the counter and the
// message agree. 80 is still within the limit; 81 turns it red.
CounterState NamooGateway::Count(std::string_view text) {
  CounterState s;
  s.bytes = StrLength(MemoToText(MessageLines(text), 16));
  s.red = s.bytes > 80;
  return s;
}

// Keeps the first 80 columns and drops the rest, which is the part the red counter warns of.
std::string NamooGateway::MessageOf(std::string_view text) {
  const std::string whole = MemoToText(MessageLines(text), 16);
  const auto parts = SplitParts(whole, 80);
  return parts.empty() ? std::string() : parts[0];
}

void NamooGateway::Send(SendInputs inputs) {
  if (!platform::namooComponent().installed()) {
    ShowNotice(platform::ComponentMissingText("NamooSMSCOM.DLL"));
    return;
  }
  guarded(view_, [&] {
    if (LoginTried || Login(false)) CheckAndSend(inputs);
  });
}

void NamooGateway::CheckAndSend(SendInputs& in) {
  // Stays empty unless a reservation with a full date and time was given. Unlike SureM's, this
  // form has no seconds: "09:30" ends it with "0930".
  std::string when;
  if (in.reserved && in.date.size() >= 10 && in.time.size() >= 5)
    when = in.date.substr(0, 4) + in.date.substr(5, 2) + in.date.substr(8, 2) + in.time.substr(0, 2) + in.time.substr(3, 2);
  // A return inside leaves only this side, so a fault on the left does not keep the right one from
  // being checked and sent. Only the left side can stand for the group; on the right a marker is
  // treated as a number and fails the length check.
  const auto side = [&](const std::string& from, const std::string& text, const std::string& to, bool right) {
    const std::string sender = digits(from);
    const std::string message = MessageOf(text);
    if (sender.empty())
      return ShowNotice(right ? "오류 : 오른쪽의 보낼사람 전화번호가 공백이면 안됩니다"
                              : "오류 : 보낼사람 전화번호가 공백이면 안됩니다");
    if (IsBlank(message)) return ShowNotice(right ? kBlankMessageR : kBlankMessage);
    const bool group = !right && IsGroupMarker(TrimBlanks(to));
    const std::string number = digits(to);
    if (!group && number.size() < 10) return ShowNotice(right ? kBadNumberR : kBadNumber);
    if (group)
      SendGroup(sender, message, when);
    else
      SendOne(sender, number, right ? 2 : 1, when, message, in);
  };
  side(in.from, in.message, in.to, false);
  if (TwoRecipients) side(in.fromR, in.messageR, in.toR, true);
}

void NamooGateway::SendOne(const std::string& sender, const std::string& number, int recipientNo,
                           const std::string& reservation, const std::string& message, const SendInputs& in) {
  // Holds the result of the last part tried. When it reports neither success nor a result, no
  // notice appears, but the balance is still refreshed.
  platform::NamooSendResult r;
  for (const std::string& part : SplitParts(message, 80)) {
    r = platform::namooComponent().send(Wide(reservation), Wide(number), Wide(sender), Wide(part));
    if (!r.success) break;  // the first failing part is the message's result
  }
  if (TwoRecipients && recipientNo == 1) return;
  if (r.success)
    ShowNotice("문자메시지 전송을 완료하였습니다.\r\r전송내역은 홈페이지(www.namoo.net)에서 확인이 가능합니다");
  else if (r.hasResult)
    ShowNotice("******** 전송실패: " + std::to_string(r.errorCode) + "-" + Narrow(r.errorText) + " ****************");
  if (in.closeAfterSuccess && r.success)
    view_.closeForm();
  else
    RefreshBalance();
}

void NamooGateway::SendGroup(const std::string& sender, const std::string& message, const std::string& reservation) {
  const int count = Recipients.Count();
  view_.progressStart(count);
  int n = 0, failures = 0;
  for (int i = 0; i < count; ++i) {
    if (!view_.progressStep(i + 1)) break;
    const TSmsRecipient& slot = Recipients.Items[static_cast<std::size_t>(i)];
    // An asterisk alone does not exclude a recipient; the duplicate option has to be on as well.
    // The report below names the excluded ones under the same option.
    if (CheckBoxDupe && slot.Mark == '*') continue;
    const std::string text = Personalise(message, TrimBlanks(slot.Name));
    ++n;
    if (!platform::namooComponent().send(Wide(reservation), Wide(digits(slot.Phone)), Wide(sender), Wide(text)).success)
      ++failures;
  }
  view_.progressEnd();
  std::string report = "문자메시지 전송을 완료하였습니다 ( " + std::to_string(n) + " )\r";
  if (CheckBoxDupe && Recipients.DupeCount > 0)
    report += std::to_string(Recipients.DupeCount) + "개의 자료가 중복되어 발송에서 제외되었습니다";
  report += "\r";
  if (failures > 0) report += std::to_string(failures) + "개의 자료가 전송시에 오류가 발생하였습니다";
  ShowNotice(report + "\r성공여부는 [전송결과조회]에서 확인이 가능합니다");
  RefreshBalance();
}

void NamooGateway::ShowComponentPage(bool payment) {
  if (!platform::namooComponent().installed()) {
    ShowNotice(platform::ComponentMissingText("NamooSMSCOM.DLL"));
    return;
  }
  if (payment)
    platform::namooComponent().showPayment();
  else
    platform::namooComponent().showResults();
}

void NamooGateway::Store(const NamooKept& kept) const {
  WriteStringIni("Namoo", "UserDupe", kept.dupe ? "Y" : "N");
  WriteStringIni("Namoo", "UserSave", kept.save ? "Y" : "N");
  WriteStringIni("Namoo", "UserDown", kept.down ? "Y" : "N");
  // While a sender is marked as kept, the number already stored is left untouched instead of being
  // overwritten by the one on the form.
  if (!KeepSender) WriteStringIni("Namoo", "SENDFROM", kept.sendFrom);
  if (!KeepSenderR) WriteStringIni("Namoo", "SENDFROMR", kept.sendFromR);
  // Without this permission the message lines saved earlier remain in the settings.
  if (!kept.storeLines) return;
  // The slash in front gives even an empty line a stored value, and Read takes it off again. A
  // change to one side needs the same change to the other.
  for (int i = 0; i < 5; ++i)
    WriteStringIni("Namoo", "SENDMESS" + std::to_string(i), "/" + kept.lines[static_cast<std::size_t>(i)]);
}

NamooKept NamooGateway::Read() const {
  NamooKept kept;
  kept.dupe = ReadStringIni("Namoo", "UserDupe", "N") == "Y";
  kept.save = ReadStringIni("Namoo", "UserSave", "N") == "Y";
  kept.down = ReadStringIni("Namoo", "UserDown", "N") == "Y";
  kept.sendFrom = boxrules::settingText(ReadStringIni("Namoo", "SENDFROM", "_"));
  kept.sendFromR = boxrules::settingText(ReadStringIni("Namoo", "SENDFROMR", "_"));
  for (int i = 0; i < 5; ++i) {
    const std::string value = ReadKeptText("Namoo", "SENDMESS" + std::to_string(i), "/");
    // Skips the slash that Store wrote; a value of one character or none holds no text and gives
    // an empty line. Only the first 16 columns are kept. Blanks are trimmed on the right alone, so
    // an indented line keeps its indent.
    const auto parts = SplitParts(value.size() > 1 ? std::string_view(value).substr(1) : std::string_view(), 16);
    kept.lines[static_cast<std::size_t>(i)] = parts.empty() ? std::string() : TrimBlanksRight(parts[0]);
  }
  return kept;
}

}  // namespace messaging
