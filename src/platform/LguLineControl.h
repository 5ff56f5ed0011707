// The LG U+ internet-phone control, one per line: the carrier's component that logs a line in and dials,
// picks up, rejects, holds, records and forwards its calls. It is a Windows component with no Linux
// counterpart: the interface is what Pellinor asks of it, the Linux behaviour says the service is not
// available here, and a scripted double lets tests answer for the carrier.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LguLineControl {
public:
  // The control's events, each one text of "|"-separated items; each handler may be empty. They arrive on
  // the thread that owns the control.
  struct Events {
    std::function<void(const std::string&)> loginResult;
    std::function<void(const std::string&)> ring;
    std::function<void(const std::string&)> channelList;
    std::function<void(const std::string&)> channelOut;
  };

  virtual ~LguLineControl() = default;

  // False where the component cannot exist; then every operation fails and unavailableText says why.
  virtual bool available() const = 0;
  virtual std::string unavailableText() const = 0;

  // Asks for a log-in; not zero when the request was taken. The outcome comes as a log-in result event.
  virtual int logIn(std::string_view line, std::string_view password, int mode) = 0;
  virtual void logOut() = 0;
  virtual void dial(std::string_view number, std::string_view text, int mode) = 0;
  // Picks up a call ringing at an extension (empty: any).
  virtual void pickUp(std::string_view extension) = 0;
  virtual void reject() = 0;
  virtual void hold() = 0;
  virtual void releaseHold() = 0;
  virtual void startRecording() = 0;
  virtual void stopRecording() = 0;
  // Sets or clears call forwarding; false when the service refused it.
  virtual bool setForwarding(std::string_view mode, std::string_view kind, std::string_view target,
                             std::string_view start, int a, int b) = 0;

  void setEvents(Events events) { events_ = std::move(events); }

protected:
  Events events_;
};

// A new control for line `line` (1 to 9): from the installed factory, or the Linux stand-in.
std::unique_ptr<LguLineControl> createLguLineControl(int line);

// Installs the factory new controls come from (tests); an empty one goes back to the Linux stand-in.
// Returns the one it replaces.
using LguLineControlFactory = std::function<std::unique_ptr<LguLineControl>(int line)>;
LguLineControlFactory installLguLineControlFactory(LguLineControlFactory factory);

// A double that answers as scripted, keeps every operation asked of it as one line of text, and raises the
// events a test asks for.
class ScriptedLguLineControl : public LguLineControl {
public:
  bool installed = true;
  int loginAnswer = 1;
  bool forwardingAccepted = true;
  std::vector<std::string> operations;  // "logIn <line>|<password>|0", "hold", "setForwarding 1|0|...", ...

  bool available() const override { return installed; }
  std::string unavailableText() const override { return "LG U+ control not installed"; }
  int logIn(std::string_view line, std::string_view password, int mode) override;
  void logOut() override { operations.emplace_back("logOut"); }
  void dial(std::string_view number, std::string_view text, int mode) override;
  void pickUp(std::string_view extension) override;
  void reject() override { operations.emplace_back("reject"); }
  void hold() override { operations.emplace_back("hold"); }
  void releaseHold() override { operations.emplace_back("releaseHold"); }
  void startRecording() override { operations.emplace_back("startRecording"); }
  void stopRecording() override { operations.emplace_back("stopRecording"); }
  bool setForwarding(std::string_view mode, std::string_view kind, std::string_view target, std::string_view start,
                     int a, int b) override;

  void raiseLoginResult(const std::string& text);
  void raiseRing(const std::string& text);
  void raiseChannelList(const std::string& text);
  void raiseChannelOut(const std::string& text);
};

}  // namespace platform
