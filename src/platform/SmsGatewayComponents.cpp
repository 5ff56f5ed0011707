// The SureM and Namoo components on Linux and their doubles: see SmsGatewayComponents.h.
#include "platform/SmsGatewayComponents.h"

#include <algorithm>

namespace platform {

namespace {

// Linux has no COM: the stand-ins say they are not installed, and the forms make no call then. A call
// that slips through raises, as a component that cannot be created would.
[[noreturn]] void absent() { throw ComponentError("SMS COM component is not available on this system"); }

// The two registry questions can be asked freely, while calls on the component itself throw
// ComponentError. Registering changes nothing, so installed() stays false afterwards.
class LinuxSurem : public SuremComponents {
public:
  bool installed() const override { return false; }
  void registerServers() override {}
  SuremLoginResult login(const std::wstring&, const std::wstring&) override { absent(); }
  int sendSms(const SuremSmsCall&, int&, int&) override { absent(); }
  int balance(const std::wstring&, const std::wstring&, const std::wstring&, int&, int&) override { absent(); }
  int sendMms(const SuremMmsCall&) override { absent(); }
};

// Same split as LinuxSurem: installed() and registerServer() return normally, and the rest throw,
// even the plain queries such as price() and lastErrorCode().
class LinuxNamoo : public NamooComponent {
public:
  bool installed() const override { return false; }
  void registerServer() override {}
  bool login(const std::wstring&, const std::wstring&) override { absent(); }
  NamooSendResult send(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&) override {
    absent();
  }
  bool balance(int&, int&) override { absent(); }
  int lastErrorCode() override { absent(); }
  std::wstring lastErrorText() override { absent(); }
  int price() override { absent(); }
  void showResults() override { absent(); }
  void showPayment() override { absent(); }
};

std::shared_ptr<SuremComponents>& suremSlot() {
  static std::shared_ptr<SuremComponents> c;
  return c;
}
std::shared_ptr<NamooComponent>& namooSlot() {
  static std::shared_ptr<NamooComponent> c;
  return c;
}

// Picks the answer for a call by its zero-based index and repeats the last one when the script
// runs out. With the script {1, 0}, indexes 0, 1 and 2 give 1, 0 and 0. An empty script gives T{}:
// 0 for an int, an unsuccessful result for NamooSendResult.
template <class T>
T next(std::vector<T>& script, std::size_t calls) {
  return script.empty() ? T{} : script[std::min(calls, script.size() - 1)];
}

}  // namespace

SuremComponents& suremComponents() {
  static LinuxSurem linux;
  // The slot is looked up at each call. A reference kept across an install still points at the
  // former component, which lives on only if somebody holds it.
  return suremSlot() ? *suremSlot() : linux;
}

NamooComponent& namooComponent() {
  static LinuxNamoo linux;
  return namooSlot() ? *namooSlot() : linux;
}

std::shared_ptr<SuremComponents> installSuremComponents(std::shared_ptr<SuremComponents> c) {
  // The former pointer ends up in c and goes back to the caller, who can install it again later.
  std::swap(suremSlot(), c);
  return c;
}

std::shared_ptr<NamooComponent> installNamooComponent(std::shared_ptr<NamooComponent> c) {
  std::swap(namooSlot(), c);
  return c;
}

std::string ComponentMissingText(const std::string& component) {
  return "문자메시지 구성요소 \"" + component + "\"는 이 시스템(Linux)에서 사용할 수 없습니다.";
}

SuremLoginResult ScriptedSurem::login(const std::wstring&, const std::wstring&) {
  // Tested before anything is counted, here and in the other scripted calls, so a call that raises
  // leaves the counters and recorded lists unchanged.
  if (raise) throw ComponentError("scripted error");
  ++logins;
  return loginAnswer;
}

int ScriptedSurem::sendSms(const SuremSmsCall& call, int& balance, int& price) {
  if (raise) throw ComponentError("scripted error");
  smsCalls.push_back(call);
  // Both figures are filled in whatever the result code. Sending does not deduct the price, so the
  // balance stays at balanceNow until the test changes it.
  balance = balanceNow;
  price = priceNow;
  // The call was recorded just above, so size minus 1 is its own index: the first call sees size 1
  // and takes entry 0.
  return next(smsResults, smsCalls.size() - 1);
}

int ScriptedSurem::balance(const std::wstring&, const std::wstring&, const std::wstring&, int& balance, int& price) {
  if (raise) throw ComponentError("scripted error");
  ++balances;
  balance = balanceNow;
  price = priceNow;
  return balanceResult;
}

int ScriptedSurem::sendMms(const SuremMmsCall& call) {
  if (raise) throw ComponentError("scripted error");
  mmsCalls.push_back(call);
  // Indexed by the MMS calls alone, so SMS parts sent in between do not use up mmsResults.
  return next(mmsResults, mmsCalls.size() - 1);
}

bool ScriptedNamoo::login(const std::wstring&, const std::wstring&) {
  if (raise) throw ComponentError("scripted error");
  ++logins;
  return loginAnswer;
}

NamooSendResult ScriptedNamoo::send(const std::wstring& reservation, const std::wstring& number,
                                    const std::wstring& sender, const std::wstring& message) {
  if (raise) throw ComponentError("scripted error");
  sent.push_back({reservation, number, sender, message});
  // The message is recorded even when the scripted result is a failure, so sent lists attempts,
  // not successes.
  return next(sendResults, sent.size() - 1);
}

bool ScriptedNamoo::balance(int& a, int& b) {
  if (raise) throw ComponentError("scripted error");
  ++balances;
  // The figures are set even when balanceAnswer is false, so a test can pair a failed answer with
  // values.
  a = first;
  b = second;
  return balanceAnswer;
}

}  // namespace platform
