// The Munjane gateway behind its send form: login, balance, the send command's checks, single and group
// sends and the picture upload, reporting through the form's view. Everything but the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "http/http.h"
#include "messaging/MunjaneClient.h"
#include "messaging/MunjaneProtocol.h"
#include "messaging/SendForm.h"
#include "messaging/SmsSettings.h"

namespace messaging {

class MunjaneGateway : public SendGateway {
public:
  explicit MunjaneGateway(SendFormView& view);

  // Shortened by tests; the user agent is always the gateway's.
  http::Options transport = munjane::DefaultTransport();

  // Reads the account and logs in; false (and the account buttons off) on failure.
  bool Login(bool showSuccess) override;
  // Reads balance and prices; on failure prices of 1 and the Korean notice.
  void RefreshBalance() override;
  // The text of "잔액조회" after a RefreshBalance.
  std::string BalanceReport() const override;

  // The send command: Login without the success message, then CheckAndSend.
  void Send(SendInputs inputs) override;
  void CheckAndSend(SendInputs& inputs);

  // The shown form's reset of the state it keeps between sends.
  void ResetForShow() override;

  // The address of an account page opened in the browser after a login ("" without a usable host).
  std::string AccountPage(std::string_view path) const override;

  const MunjaneAccount& account() const { return account_; }
  const std::string& cid() const { return cid_; }
  const munjane::BalanceAnswer& balance() const { return balance_; }

private:
  bool SendOne(const std::string& sender, const std::string& number, int recipientNo, const std::string& sendDate,
               const std::string& message, const SendInputs& inputs);
  void SendGroup(const std::string& sender, const std::string& message, const std::string& sendDate,
                 const SendInputs& inputs);
  std::string UploadPicture(const std::string& picture);
  munjane::Account wireAccount() const { return {account_.id, account_.password}; }
  munjane::MunjaneClient client() const { return munjane::MunjaneClient(account_.host, transport); }

  MunjaneAccount account_;
  std::string cid_;
  munjane::BalanceAnswer balance_;
};

// The notice when no gateway address is set.
extern const char* const kMunjaneHostMissing;

}  // namespace messaging
