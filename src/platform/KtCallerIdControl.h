// The KT internet caller-ID control: the carrier's component that logs a workstation in to its service and
// reports calls and text messages. It is a Windows component with no Linux counterpart: the interface is what
// Pellinor asks of it, the Linux behaviour says the service is not available here, and a scripted double lets
// tests answer for the carrier.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An entry of the control's missed-call list.
struct KtMissedCall {
  std::string dateTime, sequence, caller, callee;
};

// An entry of the control's stored-message list.
struct KtStoredMessage {
  std::string dateTime, sequence, message, caller, callee;
};

// What the control reports of one call (its call event).
struct KtCallEvent {
  std::string caller, callee, result, callSequence, missedSequence;
};

// What the control reports of one text message (its message event).
struct KtMessageEvent {
  std::string caller, callee, message, messageSequence;
};

class KtCallerIdControl {
public:
  // The control's events; each handler may be empty. They arrive on the thread that owns the control.
  struct Events {
    std::function<void(int result)> connect;  // 1: connected to the service
    std::function<void(int code)> login;      // the service's answer to a log-in (200: logged in)
    std::function<void(const KtCallEvent&)> call;
    std::function<void(const KtMessageEvent&)> message;
  };

  virtual ~KtCallerIdControl() = default;

  // False where the component cannot exist; then every operation fails and unavailableText says why.
  virtual bool available() const = 0;
  virtual std::string unavailableText() const = 0;

  // Logs in; the result code of the service (200 alone is success).
  virtual int logIn(int mode, std::string_view applicationKey, std::string_view id, std::string_view password) = 0;
  virtual void logOut() = 0;
  // Opens the control's own registration window.
  virtual void openRegistration() = 0;
  // Starts the service's sign-up; its result code.
  virtual int signUp(std::string_view applicationKey) = 0;

  virtual int missedCallCount(int mode) = 0;
  virtual std::vector<KtMissedCall> missedCalls(int mode, int first, int count) = 0;
  virtual int storedMessageCount(int mode) = 0;
  virtual std::vector<KtStoredMessage> storedMessages(int mode, int first, int count) = 0;
  virtual void clearMissedCall(std::string_view sequence) = 0;
  virtual void clearStoredMessage(std::string_view sequence) = 0;

  void setEvents(Events events) { events_ = std::move(events); }

protected:
  Events events_;
};

// A new control: from the installed factory, or the Linux stand-in.
std::unique_ptr<KtCallerIdControl> createKtCallerIdControl();

// Installs the factory new controls come from (tests); an empty one goes back to the Linux stand-in.
// Returns the one it replaces.
using KtControlFactory = std::function<std::unique_ptr<KtCallerIdControl>()>;
KtControlFactory installKtControlFactory(KtControlFactory factory);

// A double that answers as scripted, keeps every operation asked of it as one line of text, and raises the
// events a test asks for.
class ScriptedKtControl : public KtCallerIdControl {
public:
  bool installed = true;
  int loginCode = 200;
  int signUpCode = 200;
  std::vector<KtMissedCall> missed;
  std::vector<KtStoredMessage> stored;
  std::vector<std::string> operations;  // "logIn 1|<key>|<id>|<password>", "logOut", ...

  bool available() const override { return installed; }
  std::string unavailableText() const override { return "KT control not installed"; }
  int logIn(int mode, std::string_view applicationKey, std::string_view id, std::string_view password) override;
  void logOut() override { operations.emplace_back("logOut"); }
  void openRegistration() override { operations.emplace_back("openRegistration"); }
  int signUp(std::string_view applicationKey) override;
  int missedCallCount(int) override { return static_cast<int>(missed.size()); }
  std::vector<KtMissedCall> missedCalls(int, int first, int count) override;
  int storedMessageCount(int) override { return static_cast<int>(stored.size()); }
  std::vector<KtStoredMessage> storedMessages(int, int first, int count) override;
  void clearMissedCall(std::string_view sequence) override;
  void clearStoredMessage(std::string_view sequence) override;

  void raiseConnect(int result);
  void raiseLogin(int code);
  void raiseCall(const KtCallEvent& call);
  void raiseMessage(const KtMessageEvent& message);
};

}  // namespace platform
