// The SMS dispatcher with its windows: the gateway send forms, created once at program start, and the
// sender that base's SendSms hands every request to (the hand-over handover::SmsForm). It reads which
// gateway the workstation uses, fills that gateway's form from the request (collecting a group under the
// progress window) and shows it.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "base/sms.h"

class QWidget;
class TFormQMSmsMunjane;

class SmsGateways {
public:
  explicit SmsGateways(QWidget* owner);
  ~SmsGateways();
  SmsGateways(const SmsGateways&) = delete;
  SmsGateways& operator=(const SmsGateways&) = delete;

  // TxSMS.Send: true, whatever the gateway did.
  bool Send(const TxSMS& request);
  // Brings the configured gateway's form forward as it stands, without filling it.
  void ShowGatewayForm();

  TFormQMSmsMunjane* munjane() const { return munjane_; }
  // The form of a gateway number ("1" to "5"); null for any other.
  TFormQMSmsMunjane* formOf(const std::string& gateway) const;

  // Makes this the sender SendSms hands requests to, until it goes.
  void registerAsSender();

private:
  QWidget* owner_;
  bool registered_ = false;
  TFormQMSmsMunjane* munjane_;
  TFormQMSmsMunjane* msoft_;
  TFormQMSmsMunjane* surem_;
  TFormQMSmsMunjane* namoo_;
};

// Creates the gateway forms and registers their dispatcher as the SMS send form; it is removed when the
// returned object goes.
std::unique_ptr<SmsGateways> InstallSmsGateways(QWidget* owner);
