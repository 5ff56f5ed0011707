// The M-Soft gateway behind its send form: see MSoftGateway.h.
#include "messaging/MSoftGateway.h"

#include <cstdio>

#include "base/boxrules.h"
#include "base/clock.h"
#include "base/ini.h"
#include "base/layout.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "http/http.h"
#include "messaging/MunjaneClient.h"

namespace messaging {

using namespace msoft;

// Runs one send form against the gateway. Login reads the account and sets loggedIn_; Send logs in
// when that flag is off and passes on to CheckAndSend, which checks the inputs and chooses SendOne
// or SendGroup. Requests go through post, which turns a failed request into an answer text picked
// by the caller, so failures and real answers are decoded by the same protocol functions.
// RefreshBalance fills balance_ and prices_, which the balance report and the group's shortage
// check then read without asking again. The functions at the end keep the message and options in
// two ini files.
const char* const kMSoftHostMissing =
    "엠소프트 문자메시지 서버 주소가 설정되어 있지 않습니다.\r\r"
    "{ 부가서비스-문자메시지 회원가입 및 이용안내 }의 [ 2. 엠소프트 ] 서버주소에\r"
    "서버 주소(https://...)를 입력하세요";

namespace {

// The answer of a request that got none (no connection, a time-out, a status other than 2xx).
const char* const kNoAnswer = "\x01";

const char* const kAccountHint = "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서";

// "###,###": thousands separated, 0 as an empty text.
std::string pattern(std::int64_t n) { return n == 0 ? std::string() : Thousands(n); }

// The sms flag wins: a picture chosen while it is set is ignored. Otherwise the picture alone
// decides between LMS and MMS.
Kind kindOf(const SendInputs& in) { return in.sms ? Kind::SMS : (in.picture.empty() ? Kind::LMS : Kind::MMS); }

std::filesystem::path keptIni() { return paths::logFile("QMSMSMSG.INI"); }

}  // namespace

std::string HostNameOf(std::string_view url) { return http::ParseUrl(std::string(url)).host; }

MSoftGateway::MSoftGateway(SendFormView& view) : SendGateway(view) {
  transport = munjane::DefaultTransport();
  prices_.sms = 18;
}

// loggedIn_ and account_ stay as they were. With balance_ at 0 and the SMS price at 18, a group
// SMS of up to 90 bytes counts 0 affordable messages, so RefreshBalance has to run before such a
// send can pass its shortage check.
void MSoftGateway::ResetForShow() {
  balance_ = 0;
  prices_ = {};
  prices_.sms = 18;
  QuietMode = false;
}

// `failure` must be a text the caller's parser understands, such as "-7" for a send or "0|0|0" for
// prices. An unusable host gives the same text without sending a request.
std::string MSoftGateway::post(const char* path, const std::string& body, const std::string& failure) const {
  if (!munjane::IsUsableHost(account_.host)) return failure;
  return munjane::MunjaneClient(account_.host, transport).post(path, body, failure);
}

bool MSoftGateway::Login(bool showSuccess) {
  // Read anew at each log-in, so account settings changed since the last one take effect.
  account_ = ReadMSoftAccount();
  if (account_.id.empty() || account_.password.empty()) {
    ShowNotice(std::string("오류 : 아이디/패스워드가 공백이면 안됩니다\r\r") + kAccountHint +
               "\r         문자서비스(SMS)의 아이디/패스워드를 등록하세요");
    return false;
  }
  // Cleared before the request, together with the account buttons, so that each failure return
  // below leaves the form logged out.
  loggedIn_ = false;
  view_.setGroupTitle(" 전송정보 / " + account_.id);
  view_.setAccountButtons(false);
  if (!munjane::IsUsableHost(account_.host)) {
    ShowNotice(kMSoftHostMissing);
    return false;
  }
  const std::string answer = post(kLoginPath, AccountBody(wireAccount()), kNoAnswer);
  // Tested before ParseCode, which would read this marker as 0 and report a refused log-in instead
  // of an unreachable server.
  if (answer == kNoAnswer) {
    ShowNotice("엠소프트 문자메시지 서버(" + account_.host + ")에 연결할 수 없습니다.\r\r"
               "인터넷에 정상적으로 연결되는지 확인하시고\r"
               "{ 부가서비스-문자메시지 회원가입 및 이용안내 }의 [ 2. 엠소프트 ] 서버주소를 확인하세요");
    return false;
  }
  // Only 1 is a success. An answer that is no number becomes 0 and gets the general failure text.
  const std::int64_t code = ParseCode(answer);
  if (code == 1) {
    loggedIn_ = true;
    view_.setAccountButtons(true);
    if (showSuccess) ShowNotice("\r로그인에 성공하였습니다.\r\r");
    return true;
  }
  ShowNotice(LoginCodeText(static_cast<int>(code)) + "\r\r인터넷에 정상적으로 연결되는지 확인하시고\r" + kAccountHint +
             " 아이디/패스워드를 확인하세요");
  return false;
}

void MSoftGateway::RefreshBalance() {
  // A failed request reads as -1, which sets it apart from a true balance of 0. An answer that is
  // no number also reads as 0 and passes as an empty balance.
  const std::string answer = post(kBalancePath, AccountBody(wireAccount()), std::to_string(kBalanceFailed));
  balance_ = ParseCode(answer);
  prices_ = ParsePrices(post(kPricePath, AccountBody(wireAccount()), kPriceFailed));
  // The labels keep their earlier texts in this case, though balance_ and prices_ have already
  // been replaced.
  if (balance_ < 0) {
    ShowNotice("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오");
    return;
  }
  // A balance of 1000 at an SMS price of 18 shows "1,000", "18" and "55"; a figure of 0 shows as
  // an empty label.
  view_.setBalanceLabels(pattern(balance_), pattern(prices_.sms), pattern(AffordableCount(balance_, prices_.sms)));
}

// Works from the stored figures and sends nothing. A kind whose price is 0 is listed with a count
// of 0.
std::string MSoftGateway::BalanceReport() const {
  const auto line = [&](const char* head, std::int64_t price) {
    return std::string(head) + FormatByMask(std::to_string(price), "99,999,999") + "      가능 건수 : " +
           FormatByMask(std::to_string(AffordableCount(balance_, price)), "9,999,999");
  };
  return "사용 가능한 금액 : " + FormatByMask(std::to_string(balance_), "99,999,999") + "\r\r" +
         line("   SMS 건당 금액 : ", prices_.sms) + "\r\r" + line("   LMS 건당 금액 : ", prices_.lms) + "\r\r" +
         line("   MMS 건당 금액 : ", prices_.mms);
}

// An empty result means there is no usable server address and so no page to open.
std::string MSoftGateway::AccountPage(std::string_view path) const {
  if (!munjane::IsUsableHost(account_.host)) return {};
  std::string url = munjane::MunjaneClient(account_.host, transport).url(path) + "?sId=" + account_.id;
  if (path == kUserPath) url += "&spw=" + account_.password;
  return url;
}

void MSoftGateway::Send(SendInputs inputs) {
  // A failed Login has already told the user why, so the command ends here without another notice.
  if (loggedIn_ || Login(false)) CheckAndSend(inputs);
}

// Timing, subject and cost concern the whole command, so a refusal there ends it for both
// recipients. The later checks concern the first recipient only and clear `ok` instead of
// returning, which lets the second recipient still be sent.
void MSoftGateway::CheckAndSend(SendInputs& in) {
  std::string sendDate;
  if (!ConfirmTiming(in, sendDate, SendDate, kSmsBytes)) return;
  if (!in.sms && IsBlank(in.subject)) {
    ShowNotice("LMS/MMS 문자전송에는 문자제목이 필요합니다");
    return;
  }
  if (!ConfirmCost(in, kSmsBytes, account_.askBeforeSend)) return;
  const std::string sender = TrimBlanks(in.from);
  const std::string message = GetMessageText(in.message);
  bool ok = true;
  if (IsBlank(sender)) {
    ShowNotice("오류 : 보내는 사람 전화번호가 공백이면 안됩니다");
    ok = false;
  }
  if (ok && IsBlank(message)) {
    ShowNotice(kBlankMessage);
    ok = false;
  }
  const std::string number = TrimBlanks(in.to);
  // A group marker is not a phone number, so it is exempt from the number check below.
  const bool group = IsGroupMarker(number);
  if (ok && !group && !IsSendableNumber(number)) {
    ShowNotice(kBadNumber);
    ok = false;
  }
  if (ok) {
    if (group)
      SendGroup(sender, message, sendDate, in);
    else
      SendOne(sender, number, 1, sendDate, message, in);
  }
  if (!TwoRecipients) return;
  // The second recipient brings its own sender, number and message but shares the send date,
  // subject, picture and kind with the first.
  SendSecond(in, [&](const std::string& senderR, const std::string& numberR, const std::string& messageR) {
    SendOne(senderR, numberR, 2, sendDate, messageR, in);
  });
}

// FTP needs a bare host name, so it is taken out of the gateway's web address; the port comes from
// the account settings.
bool MSoftGateway::UploadPictureByFtp(const std::string& picture, const std::string& remoteName) const {
  http::FtpTarget target;
  target.host = HostNameOf(account_.host);
  target.port = account_.ftpPort;
  target.user = kFtpUser;
  target.password = kFtpPassword;
  target.active = true;
  target.timeoutMs = kFtpTimeoutMs;
  return http::ftpStore(target, picture, remoteName);
}

bool MSoftGateway::SendOne(const std::string& sender, const std::string& number, int recipientNo,
                           const std::string& sendDate, const std::string& message, const SendInputs& in) {
  Message m;
  m.kind = kindOf(in);
  m.recipient = number;
  m.sender = sender;
  m.sendDate = sendDate;
  // Filled in for each kind; SendBody leaves it out of an SMS.
  m.subject = TrimBlanks(in.subject) + "\n";
  m.content = WireText(message);
  std::string answer;
  if (m.kind == Kind::MMS) {
    // Preset to -6, so a failed upload is reported as a picture failure and no send request is
    // made. The request goes out only once the file it names is on the server.
    answer = std::to_string(kPictureFailed);
    const std::string remote = RemoteName(in.picture, clock_::now());
    if (UploadPictureByFtp(in.picture, remote)) {
      m.file = remote;
      answer = post(kMmsPath, SendBody(wireAccount(), m), std::to_string(kSendFailed));
    }
  } else {
    answer = post(kSendPath, SendBody(wireAccount(), m), std::to_string(kSendFailed));
  }
  const std::int64_t code = ParseCode(answer);
  // The first of two recipients ends here without a notice, closing the form or refreshing the
  // balance; the call for the second does those.
  if (TwoRecipients && recipientNo == 1) return code > 0;
  ShowNotice(SendCodeText(code, answer, m.kind));
  // A closing form needs no new balance. In the other cases, failures included, the labels are
  // brought up to date.
  if (code > 0 && in.closeAfterSuccess)
    view_.closeForm();
  else
    RefreshBalance();
  return code > 0;
}

void MSoftGateway::SendGroup(const std::string& sender, const std::string& message, const std::string& sendDate,
                             const SendInputs& in) {
  const bool skipDup = account_.skipDuplicates;
  // The number of messages the group needs, compared below with what the balance can pay.
  const int number = NumberToSend(Recipients, skipDup);
  Message m;
  m.kind = kindOf(in);
  m.sender = sender;
  m.sendDate = sendDate;
  m.subject = TrimBlanks(in.subject) + "\n";

  // A price of 0 (the failed price answer among others) pays for nothing and cannot be divided by: the
  // check is left to the gateway, which answers -3 when the cash runs out.
  const auto shortage = [&](const char* head, std::int64_t price) -> std::string {
    // With a balance of 1000 and a price of 18, 55 messages can be paid: a group of 60 gets the
    // shortage line with 55, a group of 50 gets an empty text and goes on.
    if (price <= 0) return {};
    const std::int64_t can = AffordableCount(balance_, price);
    return can < number ? std::string(head) + FormatByMask(std::to_string(can), "9,999,999") : std::string();
  };
  std::string lines;
  // Measured on the text in the box, before names are put in. An SMS text over 90 bytes gets no
  // shortage line.
  if (m.kind == Kind::SMS && MessageBytes(in.message) <= kSmsBytes) lines = shortage("SMS 가능건수 : ", prices_.sms);
  else if (m.kind == Kind::LMS) lines = shortage("LSM 가능건수 : ", prices_.lms);
  else if (m.kind == Kind::MMS) lines = shortage("MMS 가능건수 : ", prices_.mms);
  if (!lines.empty()) {
    ShowNotice("단체발송 " + std::to_string(number) + "건을 보내기에 잔액이 부족합니다\r\r" + lines +
               "\r\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다");
    return;
  }
  if (m.kind == Kind::MMS) {
    // The picture is uploaded once, before the loop, and each recipient's request names the same
    // remote file. A failed upload ends the group before anyone is sent to.
    const std::string remote = RemoteName(in.picture, clock_::now());
    if (!UploadPictureByFtp(in.picture, remote)) {
      ShowNotice("첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. 고객지원실로 문의주세요");
      return;
    }
    m.file = remote;
  }

  const int count = static_cast<int>(Recipients.Items.size());
  int attempted = 0, failures = 0;
  view_.progressStart(count);
  // Progress counts each slot, skipped ones too. When progressStep returns false the loop stops,
  // the remaining recipients get nothing, and the report below still gives the count reached.
  for (int i = 0; i < count; ++i) {
    if (!view_.progressStep(i + 1)) break;
    const TSmsRecipient& slot = Recipients.Items[static_cast<std::size_t>(i)];
    if (!IsSent(slot, skipDup)) continue;
    m.recipient = slot.Phone;
    // Only the number and content change from one recipient to the next; the other fields of `m`
    // are set once above.
    m.content = WireText(Personalise(message, TrimBlanks(slot.Name)));
    ++attempted;
    // A code of 0 or below is a failure, as for a single send: an HTML page reads as 0.
    if (ParseCode(post(SendPath(m.kind), SendBody(wireAccount(), m), std::to_string(kSendFailed))) <= 0) ++failures;
  }
  view_.progressEnd();
  // `attempted` includes the failed requests, which are counted again on their own line when there
  // are any.
  std::string report = "단체발송을 완료하였습니다 ( " + std::to_string(attempted) + " )\r" +
                       DuplicateLine(Recipients, skipDup) + "\r";
  if (failures > 0) report += std::to_string(failures) + "개의 자료가 전송시에 오류가 발생하였습니다";
  ShowNotice(report + "\r성공여부는 [전송결과조회]에서 확인이 가능합니다");
  RefreshBalance();
}

void StoreKeptLines(const MSoftKept& kept, const char* section, const char* endMark) {
  // The error code keeps a failed folder creation from throwing; the writes are tried regardless.
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
  WriteStringIni(section, "UserSave", kept.save ? "Y" : "N");
  WriteStringIni(section, "UserDown", kept.down ? "Y" : "N");
  // Two lines fill SENDMESS000 and SENDMESS001 and put the end mark in SENDMESS002. Higher keys
  // left by a longer message lie behind the mark and are not read back.
  for (const auto& [key, value] : KeptMessageKeys(kept.lines, endMark)) ini::writeString(keptIni(), "SMS", key, value);
  ini::writeString(keptIni(), "SMS", "SENDHEAD", kept.subject);
}

MSoftKept ReadKeptLines(const char* section, const char* endMark) {
  MSoftKept kept;
  kept.save = ReadStringIni(section, "UserSave", "N") == "Y";
  kept.down = ReadStringIni(section, "UserDown", "N") == "Y";
  for (int i = 0; i < kKeptLines; ++i) {
    // The end mark is also the default, so a missing key ends the message just as a stored mark
    // does.
    const std::string value = ini::readString(keptIni(), "SMS", KeptMessageKey(i), endMark);
    if (value.starts_with(endMark)) break;
    // Takes off the "/" put before each stored line. That prefix is why a line that itself begins
    // with the end mark does not stop the loop.
    kept.lines.push_back(value.empty() ? value : value.substr(1));
  }
  kept.subject = boxrules::settingText(ini::readString(keptIni(), "SMS", "SENDHEAD", "_"));
  return kept;
}

void StoreMSoftKept(const MSoftKept& kept) { StoreKeptLines(kept, "MSoft", "KIM"); }
MSoftKept ReadMSoftKept() { return ReadKeptLines("MSoft", "KIM"); }

}  // namespace messaging
