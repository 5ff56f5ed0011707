// The SMS dispatcher with its windows: see SmsGateways.h.
#include "messaging/ui/SmsGateways.h"

#include <QApplication>
#include <QPointer>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormProgressTerm.h"
#include "messaging/SmsRequest.h"
#include "messaging/ui/uQMSmsMunjane.h"
#include "platform/SmsComComponent.h"

namespace {

struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

SmsGateways::SmsGateways(QWidget* owner) : owner_(owner), munjane_(new TFormQMSmsMunjane(owner)) {}

SmsGateways::~SmsGateways() {
  if (registered_) handover::install<handover::SmsForm>({});
  // Without an owner the form is ours to free; with one, its owner frees it.
  if (!owner_) delete munjane_;
}

bool SmsGateways::Send(const TxSMS& request) {
  const std::string gateway = messaging::GetGatewayNo();
  if (gateway != "5") {
    // The SureM and Namoo gateways send through COM components; on a system without them that is said first.
    if (gateway == "1" || gateway == "2" || gateway == "3") {
      const auto& component = platform::smsComComponent(gateway == "3" ? "Namoo" : "SureM");
      if (!component.available()) {
        ShowMessageBox(component.unavailableText() + "\r" + messaging::GatewayNotAvailableText(gateway));
        return true;
      }
    }
    const std::string text = messaging::GatewayNotAvailableText(gateway);
    if (!text.empty()) ShowMessageBox(text);
    return true;
  }
  messaging::FormFill fill;
  {
    BusyCursor busy;
    const std::string sender = messaging::ConfiguredSender();
    if (request.mode == "A") {
      TFormProgressTerm progress;
      progress.SetTitle(QStringLiteral("단체발송 주소록 생성중입니다."));
      bool shown = false;
      fill = messaging::FillFromRequest(request, sender, [&](int row, int maximum) {
        if (!shown) {
          progress.SetMax(maximum);
          progress.show();
          shown = true;
        }
        progress.SetPosition(row);
        return !progress.cancelled();
      });
    } else {
      fill = messaging::FillFromRequest(request, sender);
    }
  }
  munjane_->Fill(fill);
  ShowForward(munjane_);
  if (fill.full) ShowMessageBox(messaging::CapacityReachedText(fill.block.Count()));
  if (request.autoSend) munjane_->AutoSend();
  QApplication::processEvents();
  return true;
}

void SmsGateways::ShowGatewayForm() {
  if (messaging::GetGatewayNo() == "5") ShowForward(munjane_);
}

void SmsGateways::registerAsSender() {
  handover::install<handover::SmsForm>([this](const TxSMS& request) { return Send(request); });
  registered_ = true;
}

std::unique_ptr<SmsGateways> InstallSmsGateways(QWidget* owner) {
  auto gateways = std::make_unique<SmsGateways>(owner);
  gateways->registerAsSender();
  return gateways;
}
