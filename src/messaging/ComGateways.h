// The two gateways whose service is reached through COM components, behind their send forms: SureM
// (gateways "1" and "2": log-in, balance, SMS in 88-byte parts with a pause between them, MMS) and Namoo
// (gateway "3": log-in, balance, SMS of at most 80 bytes, the second panel's sender and kept lines). When
// the component is not installed (always on Linux) they say so and call nothing. Everything but the windows.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "messaging/SendForm.h"
#include "platform/SmsGatewayComponents.h"

namespace messaging {

// The recipient or sender number in the three parts the SureM component takes.
std::array<std::string, 3> SplitPhone(std::string_view digits);

// A text cut into parts of at most `width` CP949 bytes, never through a double-byte character.
std::vector<std::string> SplitParts(std::string_view text, int width);

// The UTF-8 text as the wide string a component takes, and back.
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// Waits before the next part of a long text: until more than one whole second has passed since the
// previous part started, on a monotonic clock. Tests put a recorder in its place.
using PartPause = std::function<void(std::chrono::steady_clock::time_point previousStart)>;
PartPause DefaultPartPause(std::function<void()> letMessagesRun);

struct ComAccount {
  std::string id, password;
  bool askBeforeSend = false, skipDuplicates = true, cash = false;
};

class SuremGateway : public SendGateway {
public:
  explicit SuremGateway(SendFormView& view);

  std::string GatewayNo = "1";
  bool LoginTried = false;
  PartPause pause;

  // At show: false, with one message naming the component, when it is not installed.
  bool CheckComServers() override;
  // " 문자메시지-슈어엠" or " 문자메시지-슈어엠2".
  std::string Caption() const;
  bool Login(bool showSuccess) override;
  void RefreshBalance() override;
  std::string BalanceReport() const override;
  // The send command: the question before everything, a log-in when none was tried, then CheckAndSend.
  // A component error ends the command with its text.
  void Send(SendInputs inputs) override;
  void CheckAndSend(SendInputs& inputs);

  const ComAccount& account() const { return account_; }
  int balance() const { return balance_; }
  int price() const { return price_; }

private:
  int SendText(const std::array<std::string, 3>& sender, const std::string& number, const std::string& name,
               const std::string& text, const std::string& date, const std::string& time);
  int SendMms(const std::string& sequence, const std::string& sender, const std::string& number,
              const SendInputs& in, const std::string& message, const std::string& when);
  void SendOne(const std::string& sender, const std::string& number, int recipientNo, const std::string& date,
               const std::string& time, const std::string& message, const std::string& name, const SendInputs& in);
  void SendGroup(const std::string& sender, const std::string& message, const std::string& date,
                 const std::string& time, const SendInputs& in);
  void showLabels();

  ComAccount account_;
  std::wstring deptCode_;
  int balance_ = 0, price_ = 0;
};

// The SMS and MMS reports of a SureM result other than 1 (1 gives the completion text).
std::string SuremSmsText(int result);
std::string SuremMmsText(int result);
std::string SuremLoginText(int result);

// What the Namoo form keeps: options, the two senders and five lines of at most 16 bytes.
struct NamooKept {
  bool dupe = false, save = false, down = false;
  std::string sendFrom, sendFromR;
  std::array<std::string, 5> lines;
  // A group's message belongs to that group: closing the form over one leaves the kept lines alone.
  bool storeLines = true;
};

class NamooGateway : public SendGateway {
public:
  explicit NamooGateway(SendFormView& view);

  bool LoginTried = false;
  bool CheckBoxDupe = false;
  // Set by each fill: the sender edits keep the request's numbers, not the stored ones.
  bool KeepSender = false, KeepSenderR = false;

  // At show: false, with the message (shown even when quiet), when the component is not installed.
  bool CheckComServers() override;
  bool Login(bool showSuccess) override;
  void RefreshBalance() override;
  std::string BalanceReport() const override;
  void Send(SendInputs inputs) override;
  void CheckAndSend(SendInputs& inputs);

  // The counter: bytes of the box as sent and whether it is over 80 (red).
  static CounterState Count(std::string_view text);
  // The message as sent: the box's lines, each padded to 16 bytes, cut to its first 80 bytes.
  static std::string MessageOf(std::string_view text);

  // The component's own results or payment page; a missing component says so.
  void ShowComponentPage(bool payment);

  // The [Namoo] keys of LOG/QMSTRING.INI; the senders only where no request keeps them.
  void Store(const NamooKept& kept) const;
  NamooKept Read() const;

  const ComAccount& account() const { return account_; }

private:
  void SendOne(const std::string& sender, const std::string& number, int recipientNo, const std::string& reservation,
               const std::string& message, const SendInputs& in);
  void SendGroup(const std::string& sender, const std::string& message, const std::string& reservation);

  ComAccount account_;
  std::string cost_, danga_, count_;
};

}  // namespace messaging
