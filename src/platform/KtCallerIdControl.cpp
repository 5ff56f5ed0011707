// The KT internet caller-ID control on Linux: see KtCallerIdControl.h.
#include "platform/KtCallerIdControl.h"

#include <algorithm>

namespace platform {

namespace {

// What Linux offers in place of the carrier's component: no service, and a plain statement of it.
class LinuxKtControl : public KtCallerIdControl {
public:
  bool available() const override { return false; }
  std::string unavailableText() const override {
    return "KT OPEN API 서비스는 이 시스템(Linux)에서 사용할 수 없습니다.";
  }
  // The fixed -1 differs from 200, the one code the interface counts as success, so a caller that
  // skips available() still sees a failed log-in.
  int logIn(int, std::string_view, std::string_view, std::string_view) override { return kNoService; }
  void logOut() override {}
  void openRegistration() override {}
  int signUp(std::string_view) override { return kNoService; }
  int missedCallCount(int) override { return 0; }
  // An empty list agrees with the count of 0 above, so a caller that pages by count has nothing to
  // fetch.
  std::vector<KtMissedCall> missedCalls(int, int, int) override { return {}; }
  int storedMessageCount(int) override { return 0; }
  std::vector<KtStoredMessage> storedMessages(int, int, int) override { return {}; }
  void clearMissedCall(std::string_view) override {}
  void clearStoredMessage(std::string_view) override {}

private:
  // Not a code the service answers with, so it never reads as a success.
  static constexpr int kNoService = -1;
};

// The slot is built on first use, so it is ready even for code that runs before main. It is handed
// out by reference because installKtControlFactory replaces its content in place.
KtControlFactory& factory() {
  static KtControlFactory installed;
  return installed;
}

template <typename T>
std::vector<T> slice(const std::vector<T>& all, int first, int count) {
  // A start outside the list is pulled to its nearest end: with 5 entries, -2 becomes 0 and 9
  // becomes 5, which gives an empty result instead of an iterator past the end.
  const auto from = static_cast<std::size_t>(std::clamp(first, 0, static_cast<int>(all.size())));
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge unsigned
  // number. With 5 entries, first 3 and count 10, the end is min(5, 13) = 5, so two entries come
  // back.
  const auto to = std::min(all.size(), from + static_cast<std::size_t>(std::max(count, 0)));
  return {all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to)};
}

template <typename T>
void eraseSequence(std::vector<T>& items, std::string_view sequence) {
  // Every entry with this sequence goes, duplicates included; an unknown sequence leaves the list
  // as it was.
  std::erase_if(items, [&](const T& item) { return item.sequence == sequence; });
}

}  // namespace

std::unique_ptr<KtCallerIdControl> createKtCallerIdControl() {
  // The slot is read at each call, so a newly installed factory affects later controls and not
  // those already handed out.
  if (factory()) return factory()();
  return std::make_unique<LinuxKtControl>();
}

KtControlFactory installKtControlFactory(KtControlFactory replacement) {
  // After the swap the parameter holds the former factory. A test can keep it and install it again
  // to restore the earlier state.
  std::swap(factory(), replacement);
  return replacement;
}

int ScriptedKtControl::logIn(int mode, std::string_view applicationKey, std::string_view id,
                             std::string_view password) {
  operations.push_back("logIn " + std::to_string(mode) + "|" + std::string(applicationKey) + "|" + std::string(id) +
                       "|" + std::string(password));
  // Only the scripted code comes back; no login event is raised here. A test that needs the event
  // calls raiseLogin itself.
  return loginCode;
}

int ScriptedKtControl::signUp(std::string_view applicationKey) {
  operations.push_back("signUp " + std::string(applicationKey));
  return signUpCode;
}

std::vector<KtMissedCall> ScriptedKtControl::missedCalls(int, int first, int count) {
  return slice(missed, first, count);
}

std::vector<KtStoredMessage> ScriptedKtControl::storedMessages(int, int first, int count) {
  return slice(stored, first, count);
}

void ScriptedKtControl::clearMissedCall(std::string_view sequence) {
  // Recorded before the erase, so a request for a sequence that is not in the list still shows in
  // operations.
  operations.push_back("clearMissedCall " + std::string(sequence));
  eraseSequence(missed, sequence);
}

void ScriptedKtControl::clearStoredMessage(std::string_view sequence) {
  operations.push_back("clearStoredMessage " + std::string(sequence));
  eraseSequence(stored, sequence);
}

void ScriptedKtControl::raiseConnect(int result) {
  // Calling an empty std::function throws, hence the test here and in the other raise methods. The
  // handler runs inside this call, on the caller's thread.
  if (events_.connect) events_.connect(result);
}

void ScriptedKtControl::raiseLogin(int code) {
  if (events_.login) events_.login(code);
}

void ScriptedKtControl::raiseCall(const KtCallEvent& call) {
  if (events_.call) events_.call(call);
}

void ScriptedKtControl::raiseMessage(const KtMessageEvent& message) {
  if (events_.message) events_.message(message);
}

}  // namespace platform
