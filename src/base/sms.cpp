// The SMS request and its hand-over: see sms.h.
#include "base/sms.h"

#include <utility>

#include "base/MessageBox.h"
#include "base/handover.h"

const char* const kSmsNotAvailable =
    "문자메시지(SMS) 전송 기능이 아직 설치되지 않았습니다.\r문자를 보낼 수 없습니다.";

bool TxSMS::addRecipient(SmsRecipient recipient) {
  // With 69998 recipients one more still fits; at 69999 the new one is refused and the list stays
  // unchanged.
  if (recipients.size() >= kMaxRecipients) return false;
  recipients.push_back(std::move(recipient));
  return true;
}

bool TxSMS::Send() const { return SendSms(*this); }

bool SendSms(const TxSMS& request) {
  if (!handover::available<handover::SmsForm>()) {
    ShowMessageBox(kSmsNotAvailable);
    return false;
  }
  // The form's own answer is passed on, so false does not always mean that the form is missing;
  // the message above is shown only in that case.
  return handover::entry<handover::SmsForm>()(request);
}

void ShowSmsGatewayForm() {
  if (handover::available<handover::SmsGatewayForm>()) handover::entry<handover::SmsGatewayForm>()();
}

void PrintMailLabels(const MailLabelRequest& request) {
  if (handover::available<handover::MailLabels>()) handover::entry<handover::MailLabels>()(request);
}
