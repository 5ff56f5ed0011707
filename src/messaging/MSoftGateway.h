// The M-Soft gateway behind its send form: login, balance and prices, the send command's checks, single and
// group sends (one request per recipient, personalised) and the picture's FTP upload, reporting through the
// form's view; and the message and options the form keeps between runs. Everything but the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "http/http.h"
#include "messaging/MSoftProtocol.h"
#include "messaging/SendForm.h"
#include "messaging/SmsSettings.h"

namespace messaging {

class MSoftGateway : public SendGateway {
public:
  explicit MSoftGateway(SendFormView& view);

  // Shortened by tests; the user agent is always the gateway's.
  http::Options transport;

  // Reads the account and logs in; false (and the account buttons off) on failure. Without a server
  // address it says where to set it; with a server that does not answer it names the address.
  bool Login(bool showSuccess) override;
  // Posts balance and prices and fills the labels; the Korean notice when the balance failed.
  void RefreshBalance() override;
  // The text of "잔액조회" after a RefreshBalance.
  std::string BalanceReport() const override;

  // The send command: a log-in first unless the one at show succeeded, then CheckAndSend.
  void Send(SendInputs inputs) override;
  void CheckAndSend(SendInputs& inputs);

  // The shown form's reset: the SMS price back to 18 until the first price answer, not quiet.
  void ResetForShow() override;
  // "/payment/pay1.asp" or "/user/login.asp" with the account.
  std::string AccountPage(std::string_view path) const override;

  // Stores `picture` on the gateway's FTP host under `remoteName`; true only when the stored size is above 0.
  bool UploadPictureByFtp(const std::string& picture, const std::string& remoteName) const;

  const MSoftAccount& account() const { return account_; }
  std::int64_t balance() const { return balance_; }
  const msoft::Prices& prices() const { return prices_; }

private:
  bool loggedIn_ = false;
  bool SendOne(const std::string& sender, const std::string& number, int recipientNo, const std::string& sendDate,
               const std::string& message, const SendInputs& inputs);
  void SendGroup(const std::string& sender, const std::string& message, const std::string& sendDate,
                 const SendInputs& inputs);
  std::string post(const char* path, const std::string& body, const std::string& failure) const;
  msoft::Account wireAccount() const { return {account_.id, account_.password}; }

  MSoftAccount account_;
  std::int64_t balance_ = 0;
  msoft::Prices prices_;
};

// The message and option boxes the M-Soft form keeps: [MSoft] UserSave/UserDown of LOG/QMSTRING.INI, the
// message lines and subject in [SMS] of LOG/QMSMSMSG.INI. Lines come back whole.
struct MSoftKept {
  bool save = false, down = false;
  std::vector<std::string> lines;
  std::string subject;
};
void StoreMSoftKept(const MSoftKept& kept);
MSoftKept ReadMSoftKept();
// The same keys under another form's options section and end mark (the SureM form: [SureM], "KTJ").
void StoreKeptLines(const MSoftKept& kept, const char* section, const char* endMark);
MSoftKept ReadKeptLines(const char* section, const char* endMark);

// Said when [SMS] User4Host is not an http(s) address: where the operator sets it.
extern const char* const kMSoftHostMissing;

// The FTP host of a gateway address read as a URL: its host name without scheme, account, port or path;
// empty when the text is no URL.
std::string HostNameOf(std::string_view url);

}  // namespace messaging
