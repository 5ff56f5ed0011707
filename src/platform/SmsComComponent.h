// The COM message components two SMS gateways send through (SureM's message and MMS objects, Namoo's
// message object). They are Windows components and cannot exist on Linux: the interface here is what the
// gateway forms ask of them, the Linux behaviour says they are not available, and a scripted double lets
// tests stand in for an installed component.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SmsComComponent {
public:
  virtual ~SmsComComponent() = default;
  // True when the component is installed and can be created.
  virtual bool available() const = 0;
  // Sends one message; false with `error` set when the component refused it.
  virtual bool send(std::string_view sender, std::string_view recipient, std::string_view text,
                    std::string& error) = 0;
  // The user's text when the component is missing.
  virtual std::string unavailableText() const = 0;
};

// The component of a gateway ("SureM", "Namoo"): the installed double, or the Linux stand-in.
SmsComComponent& smsComComponent(std::string_view gateway);

// Installs a component for every gateway (tests); an empty pointer goes back to the Linux stand-in.
// Returns the one it replaces.
std::shared_ptr<SmsComComponent> installSmsComComponent(std::shared_ptr<SmsComComponent> component);

// A double that answers as scripted and keeps what it was asked to send.
class ScriptedSmsComComponent : public SmsComComponent {
public:
  bool installed = true;
  bool accept = true;
  std::string refusal = "refused";
  struct Sent {
    std::string sender, recipient, text;
  };
  std::vector<Sent> sent;

  bool available() const override { return installed; }
  bool send(std::string_view sender, std::string_view recipient, std::string_view text, std::string& error) override;
  std::string unavailableText() const override;
};

}  // namespace platform
