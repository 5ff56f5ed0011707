// The SMS request and its hand-over entry: see sms.h.
#include "base/sms.h"

#include <utility>

#include "base/MessageBox.h"

const char* const kSmsNotAvailable =
    "문자메시지(SMS) 전송 기능이 아직 설치되지 않았습니다.\r문자를 보낼 수 없습니다.";

namespace {

SmsSender& registered() {
  static SmsSender sender;
  return sender;
}

}  // namespace

bool TxSMS::addRecipient(SmsRecipient recipient) {
  if (recipients.size() >= kMaxRecipients) return false;
  recipients.push_back(std::move(recipient));
  return true;
}

bool TxSMS::Send() const { return SendSms(*this); }

SmsSender SetSmsSender(SmsSender sender) { return std::exchange(registered(), std::move(sender)); }

bool HasSmsSender() { return static_cast<bool>(registered()); }

bool SendSms(const TxSMS& request) {
  if (!registered()) {
    ShowMessageBox(kSmsNotAvailable);
    return false;
  }
  return registered()(request);
}

namespace {
MailLabelPrinter& labelPrinter() {
  static MailLabelPrinter printer;
  return printer;
}
}  // namespace

MailLabelPrinter SetMailLabelPrinter(MailLabelPrinter printer) { return std::exchange(labelPrinter(), std::move(printer)); }

bool HasMailLabelPrinter() { return static_cast<bool>(labelPrinter()); }

void PrintMailLabels(const MailLabelRequest& request) {
  if (labelPrinter()) labelPrinter()(request);
}
