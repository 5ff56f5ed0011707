// The COM components of the SureM and Namoo SMS gateways, as the send forms call them: SureM's SMS object
// (log-in, send, balance) and MMS object (send), and Namoo's message object (log-in, send with its result
// object, balance, last error, price, results and payment pages). They are Windows components: on Linux
// none is installed, "installed" and "register" stand in for the registry, and no call is ever made. A
// scripted double records every call and answers as a test sets it (results, department code, balance,
// price, raised errors).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// An error status the component raised (the forms do not catch it below the command).
struct ComponentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SuremLoginResult {
  int result = 0;
  std::wstring deptCode;
  int balance = 0, price = 0;
};

struct SuremSmsCall {
  std::wstring id, password, deptCode, sender;
  std::wstring recv1, recv2, recv3, name, send1, send2, send3, part, date, time;
};

struct SuremMmsCall {
  std::wstring sequence, id, deptCode, recipient, sender, subject, message, when, picture;
};

class SuremComponents {
public:
  virtual ~SuremComponents() = default;
  // The server files are in the program folder and their classes are registered.
  virtual bool installed() const = 0;
  // Registers the server files ("레지스터등록").
  virtual void registerServers() = 0;
  virtual SuremLoginResult login(const std::wstring& id, const std::wstring& password) = 0;
  // One SMS part; balance and price come back through their references.
  virtual int sendSms(const SuremSmsCall& call, int& balance, int& price) = 0;
  virtual int balance(const std::wstring& id, const std::wstring& password, const std::wstring& deptCode,
                      int& balance, int& price) = 0;
  virtual int sendMms(const SuremMmsCall& call) = 0;
};

struct NamooSendResult {
  bool success = false;
  bool hasResult = false;  // a result object came back
  int errorCode = 0;
  std::wstring errorText;
};

class NamooComponent {
public:
  virtual ~NamooComponent() = default;
  virtual bool installed() const = 0;
  virtual void registerServer() = 0;
  virtual bool login(const std::wstring& id, const std::wstring& password) = 0;
  virtual NamooSendResult send(const std::wstring& reservation, const std::wstring& number,
                               const std::wstring& sender, const std::wstring& message) = 0;
  // The balance object's two figures.
  virtual bool balance(int& first, int& second) = 0;
  virtual int lastErrorCode() = 0;
  virtual std::wstring lastErrorText() = 0;
  virtual int price() = 0;
  virtual void showResults() = 0;
  virtual void showPayment() = 0;
};

// The components in use: the Linux stand-ins unless a test installed doubles. install* returns the one it
// replaces; an empty pointer goes back to the stand-in.
SuremComponents& suremComponents();
NamooComponent& namooComponent();
std::shared_ptr<SuremComponents> installSuremComponents(std::shared_ptr<SuremComponents> c);
std::shared_ptr<NamooComponent> installNamooComponent(std::shared_ptr<NamooComponent> c);

// The message shown when a component is not there: it names the component and says it is not available.
std::string ComponentMissingText(const std::string& component);

// Doubles for the tests.
class ScriptedSurem : public SuremComponents {
public:
  bool isInstalled = true;
  int registrations = 0;
  SuremLoginResult loginAnswer{1, L"D01", 1000, 20};
  std::vector<int> smsResults{1};  // one per call, the last repeating
  std::vector<int> mmsResults{1};
  int balanceResult = 1;
  int balanceNow = 1000, priceNow = 20;
  bool raise = false;  // every call raises a ComponentError
  int logins = 0, balances = 0;
  std::vector<SuremSmsCall> smsCalls;
  std::vector<SuremMmsCall> mmsCalls;

  bool installed() const override { return isInstalled; }
  void registerServers() override { ++registrations; }
  SuremLoginResult login(const std::wstring& id, const std::wstring& password) override;
  int sendSms(const SuremSmsCall& call, int& balance, int& price) override;
  int balance(const std::wstring& id, const std::wstring& password, const std::wstring& deptCode, int& balance,
              int& price) override;
  int sendMms(const SuremMmsCall& call) override;
};

class ScriptedNamoo : public NamooComponent {
public:
  bool isInstalled = true;
  int registrations = 0;
  bool loginAnswer = true;
  std::vector<NamooSendResult> sendResults{{true, true, 0, L""}};
  bool balanceAnswer = true;
  int first = 1000, second = 0, priceNow = 20;
  int errorCode = 0;
  std::wstring errorText;
  bool raise = false;
  int logins = 0, balances = 0, results = 0, payments = 0;
  struct Sent {
    std::wstring reservation, number, sender, message;
  };
  std::vector<Sent> sent;

  bool installed() const override { return isInstalled; }
  void registerServer() override { ++registrations; }
  bool login(const std::wstring& id, const std::wstring& password) override;
  NamooSendResult send(const std::wstring& reservation, const std::wstring& number, const std::wstring& sender,
                       const std::wstring& message) override;
  bool balance(int& a, int& b) override;
  int lastErrorCode() override { return errorCode; }
  std::wstring lastErrorText() override { return errorText; }
  int price() override { return priceNow; }
  void showResults() override { ++results; }
  void showPayment() override { ++payments; }
};

}  // namespace platform
