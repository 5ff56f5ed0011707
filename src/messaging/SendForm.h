// What the gateway send forms share without windows: the form's state (its recipient block, quiet mode,
// the second recipient), the view a form offers its gateway (messages, questions, labels, progress), the
// byte counter and the texts of the common checks.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "messaging/SmsRequest.h"

namespace messaging {

// What a gateway's routines ask of the window around them.
class SendFormView {
public:
  virtual ~SendFormView() = default;
  virtual void showMessage(const std::string& text) = 0;  // the modal information box
  virtual bool ask(const std::string& question) = 0;       // the yes/no box, always asked
  virtual void setAccountButtons(bool enabled) {}
  virtual void setGroupTitle(const std::string& title) {}
  virtual void setBalanceLabels(const std::string& cost, const std::string& price, const std::string& count) {}
  virtual void checkReserved() {}  // "예약전송" becomes the chosen way of sending
  virtual void closeForm() {}
  // A group send in batches: started with the number of batches, stepped after each; false stops it.
  virtual void progressStart(int batches) {}
  virtual bool progressStep(int done) { return true; }
  virtual void progressEnd() {}
};

struct SendInputs;

// What every gateway offers its send form: the form's recipient block and request state, log-in, balance,
// the send command and the quiet automatic send. Reports go through the view unless QuietMode is set.
class SendGateway {
public:
  explicit SendGateway(SendFormView& view) : view_(view) {}
  virtual ~SendGateway() = default;

  TSmsRecipientBlock Recipients;
  bool QuietMode = false;
  bool TwoRecipients = false;

  void ShowNotice(const std::string& text) {
    if (!QuietMode) view_.showMessage(text);
  }
  // At show, before the log-in: false when the gateway cannot work on this system (its message said so).
  virtual bool CheckComServers() { return true; }
  virtual bool Login(bool showSuccess) = 0;
  virtual void RefreshBalance() = 0;
  virtual std::string BalanceReport() const = 0;
  virtual void Send(SendInputs inputs) = 0;
  // The shown form's reset of the state kept between sends.
  virtual void ResetForShow() { QuietMode = false; }
  // The address of an account page in the browser ("" when there is none).
  virtual std::string AccountPage(std::string_view path) const { return {}; }
  // The request's automatic send: quiet while it runs, so a later send by hand reports again.
  void AutoSend(SendInputs inputs);

protected:
  // The web gateways' questions before a send, in the order the user meets them. First: an SMS over
  // `smsBytes`, a time still ahead (then reserved, `sendDate` set through the gateway's own `sendDateOf`),
  // a picture on an SMS. False when the message was refused or the user stopped.
  using SendDateOf = std::string (*)(std::string_view date, std::string_view time);
  bool ConfirmTiming(SendInputs& in, std::string& sendDate, SendDateOf sendDateOf, int smsBytes);
  // Then: a plain LMS that would go cheaper as an SMS, or the account's own question before every send.
  bool ConfirmCost(const SendInputs& in, int smsBytes, bool askBeforeSend);
  // The second recipient's panel, checked as the web gateways check it and handed to `send`.
  void SendSecond(const SendInputs& in,
                  const std::function<void(const std::string& sender, const std::string& number,
                                           const std::string& message)>& send);

  SendFormView& view_;
};

// What the form holds when the send command runs.
struct SendInputs {
  std::string to, from, message;        // xEditTo, xEditFrom, MemoMessage
  std::string subject;                  // xEditHead
  bool sms = true;                      // RadioButtonSMS (else RadioButtonMMS)
  bool reserved = false;                // RadioButtonS1 (else RadioButtonS0)
  std::string date, time;               // xEditDate "YYYY.MM.DD", xEditTime "HH:MM"
  std::string picture;                  // the attached picture's file; empty when none
  bool closeAfterSuccess = false;       // CheckBoxDown
  std::string toR, fromR, messageR;     // the second recipient's panel
};

// The lines of a message box's text (CR dropped, split at LF).
std::vector<std::string> MessageLines(std::string_view text);

// The message as it goes out: line breaks as CR LF.
std::string WireText(std::string_view text);

// The byte counter: CP949 bytes of the message as sent (GetMessageText, line breaks as CR LF).
int MessageBytes(std::string_view text);

// The counter's state for a form whose limit is `limit` bytes (Munjane 91): red, and MMS chosen, from it on.
struct CounterState {
  int bytes = 0;
  bool red = false;
  bool sms = true;
};
CounterState CountMessage(std::string_view text, int limit);

// The 24 symbols of xEditS01..xEditS24, in order.
extern const char* const kSymbols[24];

// The message after a symbol click: the message trimmed and the symbol.
std::string AppendSymbol(std::string_view message, std::string_view symbol);

// Toggles the exclusion of slot `line` + 1 ("x" <-> " "), keeping SkipCount; the new mark, or 0 when the
// line has no slot.
char ToggleExclusion(TSmsRecipientBlock& block, int line);

// Recipients a group send counts: Count - SkipCount, less DupeCount when duplicates are skipped.
int NumberToSend(const TSmsRecipientBlock& block, bool skipDuplicates);

// The slots a group send walks, in order: no "x", and no "*" when duplicates are skipped.
bool IsSent(const TSmsRecipient& slot, bool skipDuplicates);

// ".NAME" replaced by the name, ".DATE" removed (without regard to case), for the gateways that personalise.
std::string Personalise(std::string_view message, std::string_view name);

// The duplicate line of a group report, or empty.
std::string DuplicateLine(const TSmsRecipientBlock& block, bool skipDuplicates);

// The texts of the common checks.
inline constexpr const char* kBlankMessage = "오류 : 보낼 메시지가 공백이면 안됩니다";
inline constexpr const char* kBadNumber = "오류 : 받을사람 전화번호가 올바르지 않습니다";
inline constexpr const char* kBlankSenderR = "오류 : 오른쪽의 보내는 사람 전화번호가 공백이면 안됩니다";
inline constexpr const char* kBlankMessageR = "오류 : 오른쪽의 보낼 메시지가 공백이면 안됩니다";
inline constexpr const char* kBadNumberR = "오류 : 오른쪽의 받을사람 전화번호가 올바르지 않습니다";
inline constexpr const char* kTemplateBlank = "메시지창에 내용이 비워있으므로 저장이 안됩니다.";
inline constexpr const char* kAskBeforeSend = "확실히 전송하겠습니까 ?";

// A single recipient number the checks accept: non-blank and at least 10 characters.
bool IsSendableNumber(std::string_view number);

// Appends a template to QMSMS.DBF in `dataFolder`: group empty, the one-line summary and the whole text.
void SaveSmsTemplate(const std::filesystem::path& dataFolder, std::string_view message);

// Registers QMSMS.DBF's and QMMAIL.DBF's layouts with the table registry (the setup program makes it in a new data folder).
void registerTables();

}  // namespace messaging
