// The Munjane gateway behind its send form: see MunjaneGateway.h.
#include "messaging/MunjaneGateway.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "base/clock.h"
#include "base/textwidth.h"

namespace messaging {

using namespace munjane;

// Logs in to the gateway, checks a message and its cost, and sends it to one number, two numbers
// or a group. Send() logs in first, because that reads the account and stores the cid_ which later
// requests carry. CheckAndSend() then asks for confirmation and hands over to SendOne() or
// SendGroup(), which turn the gateway's answer into a notice. The last balance answer is shared
// state: it feeds the labels, the report and the group's shortage test, and is fetched again after
// most sends.
const char* const kMunjaneHostMissing =
    "문자메시지 서버 주소가 설정되어 있지 않습니다.\r\r"
    "LOG/QMUSER.INI의 [SMS] User5Host에 서버 주소(https://...)를 지정하세요";

namespace {

const char* const kAccountHint = "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서";

// A price with two decimals ("18.00"), or with as many as it needs (up to two) when `trim`.
std::string priceText(double price, bool trim) {
  // With `trim`, 18.50 becomes "18.5" and 18.00 becomes "18", the dot going with the last zero;
  // without it both decimals stay. The whole part is formatted separately to get its thousands
  // separators.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", price);
  std::string s = buf;
  const auto dot = s.find('.');
  std::string whole = Thousands(static_cast<std::int64_t>(std::floor(price)));
  std::string frac = s.substr(dot + 1);
  if (trim) {
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    return frac.empty() ? whole : whole + "." + frac;
  }
  return whole + "." + frac;
}

// Line 1 and line 2 of the message, each trimmed, as the subject of an MMS without one.
std::string subjectFromMessage(std::string_view message) {
  // Carriage returns are skipped and the second line feed ends the scan, so "Sale\r\ntoday\nbye"
  // gives "Saletoday": the two lines are joined with nothing between them.
  std::string first, second;
  std::string* into = &first;
  for (char c : message) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (into == &second) break;
      into = &second;
      continue;
    }
    *into += c;
  }
  return TrimBlanks(first) + TrimBlanks(second);
}

}  // namespace

MunjaneGateway::MunjaneGateway(SendFormView& view) : SendGateway(view) { balance_.smsPrice = 18; }

// Puts back the SMS price of 18 that the constructor sets, so a price is there before the first
// balance answer. The account and cid_ stay as the last login left them.
void MunjaneGateway::ResetForShow() {
  balance_ = {};
  balance_.smsPrice = 18;
  QuietMode = false;
}

bool MunjaneGateway::Login(bool showSuccess) {
  account_ = ReadMunjaneAccount();
  if (account_.id.empty() || account_.password.empty()) {
    ShowNotice(std::string("오류 : 아이디/패스워드가 공백이면 안됩니다\r\r") + kAccountHint +
               "\r         문자서비스(SMS)의 아이디/패스워드를 등록하세요");
    return false;
  }
  view_.setGroupTitle(" 전송정보 / " + account_.id);
  // The buttons go off before the host check and the request, so each failure below leaves them
  // off; code 1 alone turns them on again.
  view_.setAccountButtons(false);
  if (!IsUsableHost(account_.host)) {
    ShowNotice(kMunjaneHostMissing);
    return false;
  }
  const std::string answer = client().post(kLoginPath, AccountBody(wireAccount()), kLoginFailed);
  const LoginAnswer login = ParseLogin(answer);
  // Stored whatever the result code is; an answer without a cid keeps the earlier one.
  if (login.hasCid) cid_ = login.cid;
  if (login.code == 1) {
    view_.setAccountButtons(true);
    if (showSuccess) ShowNotice("\r로그인에 성공하였습니다.\r\r");
    return true;
  }
  ShowNotice(LoginCodeText(login.code, answer) + "\r\r인터넷에 정상적으로 연결되는지 확인하시고\r" + kAccountHint +
             " 아이디/패스워드를 확인하세요");
  return false;
}

void MunjaneGateway::RefreshBalance() {
  if (!IsUsableHost(account_.host)) return;
  const std::string answer = client().post(kBalancePath, AccountBody(wireAccount()), kBalanceFailed);
  balance_ = ParseBalance(answer);
  if (balance_.code == 1 && balance_.smsPrice > 0) {
    view_.setBalanceLabels(Thousands(balance_.balance), priceText(balance_.smsPrice, true),
                           Thousands(AffordableCount(balance_.balance, balance_.smsPrice)));
    return;
  }
  // After a failed query the prices are 1 rather than 0, so the shortage test in SendGroup() still
  // runs, against the balance that ParseBalance() returned.
  balance_.smsPrice = balance_.lmsPrice = balance_.mmsPrice = 1;
  balance_.freeCount = 1;
  ShowNotice("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오");
}

// Makes no request: the figures are those of the last balance answer, so call RefreshBalance()
// first for current ones.
std::string MunjaneGateway::BalanceReport() const {
  const auto line = [&](const char* head, double price) {
    return std::string(head) + priceText(price, false) + " (" + Thousands(AffordableCount(balance_.balance, price)) + ")";
  };
  std::string text = "사용 가능한 금액 : " + Thousands(balance_.balance);
  if (balance_.freeCount > 0) text += "    무료 건수 : " + Thousands(balance_.freeCount);
  text += "\r\r" + line("   SMS 단가(가능건수) : ", balance_.smsPrice);
  text += "\r\r" + line("   LMS 단가(가능건수) : ", balance_.lmsPrice);
  text += "\r\r" + line("   MMS 단가(가능건수) : ", balance_.mmsPrice);
  return text;
}

// Empty when the host cannot be used, so a caller must test for that before opening the page. The
// ID, password and cid are form-encoded, since a raw "&" in one of them would start a new
// parameter.
std::string MunjaneGateway::AccountPage(std::string_view path) const {
  if (!IsUsableHost(account_.host)) return {};
  return client().url(path) + "?sId=" + FormEncode(account_.id) + "&sPw=" + FormEncode(account_.password) +
         "&cid=" + FormEncode(cid_);
}

void MunjaneGateway::Send(SendInputs inputs) {
  if (Login(false)) CheckAndSend(inputs);
}

void MunjaneGateway::CheckAndSend(SendInputs& in) {
  std::string sendDate;
  if (!ConfirmTiming(in, sendDate, SendDate, kSmsBytes)) return;
  // Done before the cost question, and written into the inputs, so the second recipient's message
  // goes out with the same subject.
  if (!in.sms && IsBlank(in.subject)) in.subject = subjectFromMessage(in.message);
  if (!ConfirmCost(in, kSmsBytes, account_.askBeforeSend)) return;
  const std::string sender = TrimBlanks(in.from);
  const std::string message = GetMessageText(in.message);
  // From here `ok` lets the first failing check give the only notice of this part, without
  // returning, because the second recipient is still tried below.
  bool ok = true;
  if (sender.size() < 4) {
    ShowNotice("오류 : 보내는 사람 전화번호를 4자리 이상 입력하세요");
    ok = false;
  }
  if (ok && IsBlank(message)) {
    ShowNotice(kBlankMessage);
    ok = false;
  }
  const bool group = IsGroupMarker(TrimBlanks(in.to));
  const std::string number = TrimBlanks(in.to);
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
  // The second recipient brings its own sender, number and text; the send date, subject, picture
  // and message kind are shared with the first.
  SendSecond(in, [&](const std::string& senderR, const std::string& numberR, const std::string& messageR) {
    SendOne(senderR, numberR, 2, sendDate, messageR, in);
  });
}

std::string MunjaneGateway::UploadPicture(const std::string& picture) {
  const std::string answer = client().upload(UploadablePicture(picture));
  // "1|a.jpg" gives "a.jpg". A bare "1|" has no name behind it and counts as a failure, which
  // callers recognise by the empty string.
  return answer.starts_with("1") && answer.size() > 2 ? answer.substr(2) : std::string();
}

bool MunjaneGateway::SendOne(const std::string& sender, const std::string& number, int recipientNo,
                             const std::string& sendDate, const std::string& message, const SendInputs& in) {
  Message m;
  m.recipients = number;
  m.sender = sender;
  m.sendDate = sendDate;
  m.cid = cid_;
  m.subject = TrimBlanks(in.subject) + "\n";
  m.content = WireText(message);
  std::string answer;
  if (in.sms) {
    m.kind = Kind::SMS;
    answer = client().post(kSendPath, SingleBody(wireAccount(), m), kSendFailed);
  } else if (!in.picture.empty()) {
    m.kind = Kind::MMS;
    m.file = UploadPicture(in.picture);
    // A failed upload puts a fixed answer in place of the gateway's, so nothing is sent and the
    // code below reports it like any other send result.
    answer = m.file.empty() ? kPictureFailed : client().post(kSendPath, SingleBody(wireAccount(), m), kSendFailed);
  } else {
    m.kind = Kind::LMS;
    answer = client().post(kSendPath, SingleBody(wireAccount(), m), kSendFailed);
  }
  const SendAnswer result = ParseSend(answer);
  // With two recipients the first send ends here: the notice, the balance refresh and the closing
  // of the form are left to the second, which still needs the form.
  if (TwoRecipients && recipientNo == 1) return result.code > 0;
  ShowNotice(SendCodeText(result, m.kind));
  if (result.code > 0 && in.closeAfterSuccess)
    view_.closeForm();
  else
    RefreshBalance();
  return result.code > 0;
}

void MunjaneGateway::SendGroup(const std::string& sender, const std::string& message, const std::string& sendDate,
                               const SendInputs& in) {
  const bool skipDup = account_.skipDuplicates;
  // Counted with the same skipDup that the batching below uses, so the number shown and tested
  // leaves out the duplicates that are not sent.
  const int number = NumberToSend(Recipients, skipDup);
  Message m;
  m.kind = in.sms ? Kind::SMS : (in.picture.empty() ? Kind::LMS : Kind::MMS);
  m.sender = sender;
  m.sendDate = sendDate;
  m.cid = cid_;
  m.subject = TrimBlanks(in.subject) + "\n";
  m.content = WireText(message);

  // A price of 0 pays for nothing and is no reason to refuse: the gateway itself answers -3 then.
  const auto shortage = [&](const char* head, double price) -> std::string {
    if (price <= 0) return {};
    const std::int64_t can = AffordableCount(balance_.balance, price);
    // If 40 can be paid and 50 are to go, the line names 40; if exactly 50 can be paid, the result
    // is empty and the run goes on.
    return can < number ? std::string(head) + Thousands(can) : std::string();
  };
  std::string lines;
  if (in.sms && MessageBytes(in.message) <= kSmsBytes) lines = shortage("SMS 가능건수 : ", balance_.smsPrice);
  else if (!in.sms && in.picture.empty()) lines = shortage("LSM 가능건수 : ", balance_.lmsPrice);
  else if (!in.sms) lines = shortage("MMS 가능건수 : ", balance_.mmsPrice);
  if (!lines.empty()) {
    ShowNotice("단체발송 " + std::to_string(number) + "건을 보내기에 잔액이 부족합니다\r\r" + lines +
               "\r\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다");
    return;
  }
  // The picture is uploaded once and its stored name goes into every batch. This precedes the
  // first batch, so a failed upload stops the run with nothing sent.
  if (m.kind == Kind::MMS) {
    m.file = UploadPicture(in.picture);
    if (m.file.empty()) {
      ShowNotice("첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. 고객지원실로 문의주세요");
      return;
    }
  }

  std::vector<std::vector<std::string>> batches;
  for (const TSmsRecipient& slot : Recipients.Items) {
    if (!IsSent(slot, skipDup)) continue;
    // A batch is opened only when a number is waiting for it, so none is empty: 2 * kBatchSize + 1
    // numbers make three batches, the last holding one.
    if (batches.empty() || batches.back().size() == static_cast<std::size_t>(kBatchSize)) batches.emplace_back();
    batches.back().push_back(slot.Phone);
  }
  std::int64_t sent = 0;
  std::optional<SendAnswer> failed;
  bool cancelled = false;
  view_.progressStart(static_cast<int>(batches.size()));
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const SendAnswer answer =
        ParseSend(client().post(kGroupPath, GroupBody(wireAccount(), m, batches[i]), kSendFailed));
    if (IsFailure(answer.code)) {
      // The first failure is kept for the final notice, but the remaining batches are still sent,
      // and `sent` adds up the counts of those that succeeded.
      if (!failed) failed = answer;
    } else {
      sent += answer.count;
    }
    // The progress step comes after the batch has gone out, so a cancel holds back only later
    // batches. One that arrives at the last batch is ignored, as nothing is left to stop.
    if (!view_.progressStep(static_cast<int>(i + 1)) && i + 1 < batches.size()) {
      cancelled = true;
      break;
    }
  }
  view_.progressEnd();
  const std::string sentLine = Thousands(sent) + "개의 자료가 전송되었습니다";
  // A failure outranks a cancel in the notice; both still tell how many messages were sent before
  // the end.
  if (failed)
    ShowNotice(SendCodeText(*failed, m.kind) + "\r\r" + sentLine);
  else if (cancelled)
    ShowNotice("단체발송을 중단하였습니다 ( " + std::to_string(number) + " )\r" + sentLine +
               "\r성공여부는 [전송결과조회]에서 확인이 가능합니다");
  else
    ShowNotice("단체발송을 완료하였습니다 ( " + std::to_string(number) + " )\r" + DuplicateLine(Recipients, skipDup) +
               "\r" + sentLine + "\r성공여부는 [전송결과조회]에서 확인이 가능합니다");
  RefreshBalance();
}

}  // namespace messaging
