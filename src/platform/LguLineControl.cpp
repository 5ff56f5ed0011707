// The LG U+ internet-phone control on Linux: see LguLineControl.h.
#include "platform/LguLineControl.h"

#include <initializer_list>

namespace platform {

namespace {

// What Linux offers in place of the carrier's component: no service, and a plain statement of it.
class LinuxLguLineControl : public LguLineControl {
public:
  bool available() const override { return false; }
  std::string unavailableText() const override {
    return "LG U+ 인터넷전화 서비스는 이 시스템(Linux)에서 사용할 수 없습니다.";
  }
  // Zero means the request was not taken, so the caller has no log-in result event to wait for.
  int logIn(std::string_view, std::string_view, int) override { return 0; }
  void logOut() override {}
  void dial(std::string_view, std::string_view, int) override {}
  void pickUp(std::string_view) override {}
  void reject() override {}
  void hold() override {}
  void releaseHold() override {}
  void startRecording() override {}
  void stopRecording() override {}
  // Reported as a refusal, so the caller does not take the forwarding as set or cleared.
  bool setForwarding(std::string_view, std::string_view, std::string_view, std::string_view, int, int) override {
    return false;
  }
};

// Built on first use and returned by reference, so createLguLineControl and
// installLguLineControlFactory work on the same slot.
LguLineControlFactory& factory() {
  static LguLineControlFactory installed;
  return installed;
}

// Builds the argument part of a recorded operation. An empty part after the first text still adds
// its bar: 1, 0, two empty parts, 0 and 0 give "1|0|||0|0".
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts) {
    if (!out.empty()) out += '|';
    out += p;
  }
  return out;
}

}  // namespace

std::unique_ptr<LguLineControl> createLguLineControl(int line) {
  if (factory()) return factory()(line);
  return std::make_unique<LinuxLguLineControl>();
}

LguLineControlFactory installLguLineControlFactory(LguLineControlFactory replacement) {
  // The swap puts the former factory in the parameter, which hands it back to the caller for a
  // later restore.
  std::swap(factory(), replacement);
  return replacement;
}

int ScriptedLguLineControl::logIn(std::string_view line, std::string_view password, int mode) {
  // The view of the to_string temporary stays valid until this statement ends, and joined has
  // copied its characters by then. Storing the views for later use would leave them dangling.
  operations.push_back("logIn " + joined({line, password, std::to_string(mode)}));
  return loginAnswer;
}

void ScriptedLguLineControl::dial(std::string_view number, std::string_view text, int mode) {
  operations.push_back("dial " + joined({number, text, std::to_string(mode)}));
}

void ScriptedLguLineControl::pickUp(std::string_view extension) {
  operations.push_back("pickUp " + std::string(extension));
}

bool ScriptedLguLineControl::setForwarding(std::string_view mode, std::string_view kind, std::string_view target,
                                           std::string_view start, int a, int b) {
  operations.push_back("setForwarding " + joined({mode, kind, target, start, std::to_string(a), std::to_string(b)}));
  // The request is recorded whatever the answer, so a test can also check the arguments of a
  // refused one.
  return forwardingAccepted;
}

void ScriptedLguLineControl::raiseLoginResult(const std::string& text) {
  // A handler that was not set is skipped, here and in the other raise methods. The text is passed
  // on unchanged, so the test supplies the "|"-separated items itself.
  if (events_.loginResult) events_.loginResult(text);
}

void ScriptedLguLineControl::raiseRing(const std::string& text) {
  if (events_.ring) events_.ring(text);
}

void ScriptedLguLineControl::raiseChannelList(const std::string& text) {
  if (events_.channelList) events_.channelList(text);
}

void ScriptedLguLineControl::raiseChannelOut(const std::string& text) {
  if (events_.channelOut) events_.channelOut(text);
}

}  // namespace platform
