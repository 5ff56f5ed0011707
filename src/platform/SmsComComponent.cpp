// The SMS gateways' COM components on Linux: see SmsComComponent.h.
#include "platform/SmsComComponent.h"

namespace platform {

namespace {

// What Linux offers in place of a COM component: nothing to create, and a plain statement of it.
class LinuxSmsComComponent : public SmsComComponent {
public:
  explicit LinuxSmsComComponent(std::string gateway) : gateway_(std::move(gateway)) {}
  bool available() const override { return false; }
  bool send(std::string_view, std::string_view, std::string_view, std::string& error) override {
    // A caller that sends without asking available() first still gets the text meant for the user.
    error = unavailableText();
    return false;
  }
  std::string unavailableText() const override {
    return gateway_ + " 문자메시지 구성요소(COM)는 이 시스템(Linux)에서 사용할 수 없습니다.";
  }

private:
  std::string gateway_;
};

// One slot serves all gateways, and it shares ownership of the component put into it.
std::shared_ptr<SmsComComponent>& installed() {
  static std::shared_ptr<SmsComComponent> component;
  return component;
}

}  // namespace

SmsComComponent& smsComComponent(std::string_view gateway) {
  // The reference does not keep the component alive: once another is installed, it stays valid
  // only while someone still holds the former pointer.
  if (installed()) return *installed();
  static LinuxSmsComComponent surem("SureM"), namoo("Namoo");
  return gateway == "Namoo" ? static_cast<SmsComComponent&>(namoo) : static_cast<SmsComComponent&>(surem);
}

std::shared_ptr<SmsComComponent> installSmsComComponent(std::shared_ptr<SmsComComponent> component) {
  std::swap(installed(), component);
  return component;
}

bool ScriptedSmsComComponent::send(std::string_view sender, std::string_view recipient, std::string_view text,
                                   std::string& error) {
  if (!installed || !accept) {
    // A missing component takes precedence over a refusal, so the refusal text appears only when
    // installed is true and accept is false.
    error = installed ? refusal : unavailableText();
    return false;
  }
  // Only accepted messages are kept, and error is left untouched on success.
  sent.push_back({std::string(sender), std::string(recipient), std::string(text)});
  return true;
}

std::string ScriptedSmsComComponent::unavailableText() const { return "component not installed"; }

}  // namespace platform
