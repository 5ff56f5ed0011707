// SMS in Orvanta: see MessagingEntry.h.
#include "app/orvanta/MessagingEntry.h"

#include "app/orvanta/uMainHB.h"
#include "base/sms.h"
#include "messaging/ui/SmsGateways.h"
#include "messaging/ui/uQMSmsHelp.h"

// Creates the SMS gateways and passes their ownership to the caller, after binding two entries:
// one sends a request with an empty first recipient, the other runs the help dialog modally.
std::unique_ptr<SmsGateways> InstallMessaging(TFormMainHB& mainWindow) {
  auto gateways = InstallSmsGateways(&mainWindow);
  mainWindow.setHandler(QStringLiteral("MenuQMArreo"), [] {
    TxSMS request;
    request.mode = "N";
    request.recipient1.text.clear();
    request.Send();
  });
  mainWindow.setHandler(QStringLiteral("MenuQMSureHelp"), [&mainWindow] {
    TFormQMSmsHelp form(&mainWindow);
    form.exec();
  });
  return gateways;
}
