// The SMS dispatcher with its windows: see SmsGateways.h.
#include "messaging/ui/SmsGateways.h"

#include <QApplication>
#include <QPointer>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/textwidth.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormProgressTerm.h"
#include "messaging/SmsRequest.h"
#include "messaging/ui/uQMSmsMunjane.h"
#include "messaging/ComGateways.h"
#include "messaging/MSoftGateway.h"

namespace {

// Routes each SMS request to the send form of the configured gateway. Four instances of one form
// class are created up front, three of them told apart by the configurations built here, and
// formOf maps the gateway numbers onto them. Send looks up the form, builds the fill, puts it into
// the form, shows it and then starts an automatic send if the request wants one. registerAsSender
// hands Send and ShowGatewayForm to the rest of the program, and the destructor takes them back.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  // Qt stacks override cursors, so each set needs its own restore; the destructor gives it even
  // when the scan throws.
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

namespace {

// The other gateways as configurations of the one send form.
template <class Gateway>
SendFormConfig configOf(const char* name, const char* caption, int limit) {
  SendFormConfig c;
  c.name = name;
  c.caption = QString::fromUtf8(caption);
  c.counterLimit = limit;
  // A factory is stored because the gateway needs a view to be built with, and none exists while
  // the configuration is put together. It captures nothing, so it can outlive this call.
  c.makeGateway = [](messaging::SendFormView& view) { return std::make_unique<Gateway>(view); };
  return c;
}

SendFormConfig msoftConfig() {
  SendFormConfig c = configOf<messaging::MSoftGateway>("FormQMSmsMSoftCall", " 문자메시지-엠소프트", 91);
  c.kept = SendFormConfig::Kept::Lines;
  c.keptSection = "MSoft";
  c.keptEndMark = "KIM";
  c.normalWidth = 558;
  c.twoRecipientWidth = 759;
  c.pages[0] = "/payment/pay1.asp";
  c.pages[1] = messaging::msoft::kUserPath;
  c.pages[2] = messaging::msoft::kUserPath;
  return c;
}

SendFormConfig suremConfig() {
  SendFormConfig c = configOf<messaging::SuremGateway>("FormQMSmsSuremCall", " 문자메시지-슈어엠", 89);
  c.kept = SendFormConfig::Kept::Lines;
  c.keptSection = "SureM";
  c.keptEndMark = "KTJ";
  c.subjectChars = 90;
  c.subjectCaption = " 문자 제목 ";
  c.pack = true;
  c.systemButton = "레지스터등록";
  // Null in all three places: this gateway brings no page paths, unlike msoftConfig.
  c.pages[0] = c.pages[1] = c.pages[2] = nullptr;
  return c;
}

SendFormConfig namooConfig() {
  SendFormConfig c = configOf<messaging::NamooGateway>("FormQMSmsNamooCall", " 문자메시지-나무넷", 81);
  c.kept = SendFormConfig::Kept::Namoo;
  c.normalWidth = 563;
  c.twoRecipientWidth = 766;
  c.subjectChars = 0;
  // The chain switches off five parts of the form at once.
  c.kinds = c.picture = c.excel = c.exclusion = c.manage = false;
  c.pack = true;
  c.systemButton = "레지스터";
  c.namooExtras = true;
  c.loginCaption = "로그인";
  c.resultCaption = "전송결과";
  c.helpCaption = "도움말";
  c.pages[0] = c.pages[1] = c.pages[2] = nullptr;
  return c;
}

}  // namespace

SmsGateways::SmsGateways(QWidget* owner)
    : owner_(owner),
      munjane_(new TFormQMSmsMunjane(owner)),
      msoft_(new TFormQMSmsMunjane(owner, msoftConfig())),
      surem_(new TFormQMSmsMunjane(owner, suremConfig())),
      namoo_(new TFormQMSmsMunjane(owner, namooConfig())) {}

TFormQMSmsMunjane* SmsGateways::formOf(const std::string& gateway) const {
  if (gateway == "5") return munjane_;
  if (gateway == "4") return msoft_;
  if (gateway == "1" || gateway == "2") {
    // Numbers "1" and "2" share one form, so looking it up also changes it: the gateway number and
    // the window title are switched before it is returned. The cast holds because suremConfig
    // builds this form's gateway as a SuremGateway.
    auto& surem = static_cast<messaging::SuremGateway&>(surem_->gateway());
    surem.GatewayNo = gateway;
    surem_->setWindowTitle(QString::fromStdString(surem.Caption()));
    return surem_;
  }
  if (gateway == "3") return namoo_;
  return nullptr;
}

SmsGateways::~SmsGateways() {
  // The installed callbacks hold this object's address, so they must be gone before it is. An
  // object that never registered leaves the hand-overs alone.
  if (registered_) {
    handover::install<handover::SmsForm>({});
    handover::install<handover::SmsGatewayForm>({});
  }
  // Without an owner the form is ours to free; with one, its owner frees it.
  if (!owner_)
    for (TFormQMSmsMunjane* form : {munjane_, msoft_, surem_, namoo_}) delete form;
}

bool SmsGateways::Send(const TxSMS& request) {
  // Read anew for each request, so a changed gateway setting applies from the next one. "0", which
  // stands for a missing LOG folder, has no form, and the request ends here with true.
  TFormQMSmsMunjane* form = formOf(messaging::GetGatewayNo());
  if (!form) return true;
  messaging::FormFill fill;
  {
    // The block around this ends the wait cursor and the progress window before the form or a
    // message box appears.
    BusyCursor busy;
    const std::string sender = messaging::ConfiguredSender();
    if (request.mode == "A") {
      TFormProgressTerm progress;
      progress.SetTitle(QStringLiteral("단체발송 주소록 생성중입니다."));
      bool shown = false;
      fill = messaging::FillFromRequest(request, sender, [&](int row, int maximum) {
        // The maximum is known only once the scan reports, so the window is set up on the first
        // call and stays hidden if no call comes.
        if (!shown) {
          progress.SetMax(maximum);
          progress.show();
          shown = true;
        }
        progress.SetPosition(row);
        // False stops the scan, but Send does not stop with it: the form is still filled and shown
        // with what came back.
        return !progress.cancelled();
      });
    } else {
      fill = messaging::FillFromRequest(request, sender);
    }
  }
  if (form == namoo_) {
    // The senders a request brings are not replaced by the kept ones when the form shows.
    auto& namoo = static_cast<messaging::NamooGateway&>(namoo_->gateway());
    // Both flags have to be set before Fill and ShowForward below, since they decide what showing
    // the form may replace.
    namoo.KeepSender = request.mode == "A";
    namoo.KeepSenderR = fill.twoRecipients && !IsBlank(request.recipient2.sender);
  }
  form->Fill(fill);
  ShowForward(form);
  if (fill.full) ShowMessageBox(messaging::CapacityReachedText(fill.block.Count()));
  // Comes last, after the form is filled and shown and the capacity message has been given.
  if (request.autoSend) form->AutoSend();
  QApplication::processEvents();
  return true;
}

void SmsGateways::ShowGatewayForm() {
  if (TFormQMSmsMunjane* form = formOf(messaging::GetGatewayNo())) ShowForward(form);
}

void SmsGateways::registerAsSender() {
  // The callback keeps a bare pointer to this object. Copying is deleted and the destructor
  // uninstalls it, so the pointer does not outlast its object.
  handover::install<handover::SmsForm>([this](const TxSMS& request) { return Send(request); });
  handover::install<handover::SmsGatewayForm>([this] { ShowGatewayForm(); });
  registered_ = true;
}

std::unique_ptr<SmsGateways> InstallSmsGateways(QWidget* owner) {
  // Held on the heap, the object keeps its address when the pointer is returned, which the
  // registered callbacks depend on.
  auto gateways = std::make_unique<SmsGateways>(owner);
  gateways->registerAsSender();
  return gateways;
}
