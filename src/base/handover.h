// The hand-over directory: the one place where a window asks for a window of another subsystem (the
// customer card, the driver card, an order form of a call, the partners' side windows, the SMS form, the
// label window). Each hand-over is a type of its own; the program registers the windows it has at start,
// and a caller whose hand-over is not available shows its button disabled.
#pragma once

#include <functional>
#include <string>
#include <utility>

struct TxSMS;
struct MailLabelRequest;
namespace xb {
class Table;
}

namespace handover {

// The customer register on the customer with this number (ten characters, right-aligned); false when the
// card being typed there could not be saved first, and so was not left. `busy` is true while the register is
// visible and was opened from the menu: the user is working on a card there, which must not be taken over.
struct CustomerCard {
  std::function<bool()> busy;
  std::function<bool(const std::string& customerNo)> show;
  explicit operator bool() const { return static_cast<bool>(show); }
};

// The driver register on the driver with this number, for a caller on that number.
struct DriverCard : std::function<void(const std::string& callingNumber, const std::string& driverNo)> {
  using function::function;
};

// The order form of a call (an open one comes forward), on the customer when a number is given.
struct OrderForm
    : std::function<void(const std::string& callSerial, const std::string& customerNo, const std::string& callingNumber)> {
  using function::function;
};

// The document files of the owner key ("M" + customer number, "C" + partner number), titled with the name.
struct DocumentFiles : std::function<void(const std::string& ownerKey, const std::string& ownerName)> {
  using function::function;
};

// The calls received from a record of a kind ("P" customers, "C" partners) and key (its number).
struct ReceivedCalls : std::function<void(const std::string& kind, const std::string& key)> {
  using function::function;
};

// The bulk e-mail form, shown with its recipient list: mode "A" every addressed row of `dataSet`, whose
// fields are named; "P" one recipient, the two texts being the name and the address themselves; any other
// mode an empty list. The list is built before the call returns, so a caller may put its filter back then.
struct MailRequest {
  std::string mode;
  xb::Table* dataSet = nullptr;
  std::string nameField, addressField;
};
struct MailForm : std::function<void(const MailRequest& request)> {
  using function::function;
};

// The SMS send form filled from a request (base/sms.h); the answer is the request's Send.
struct SmsForm : std::function<bool(const TxSMS& request)> {
  using function::function;
};

// The configured gateway's send form brought to the front as it is, without a fill (base/sms.h).
struct SmsGatewayForm : std::function<void()> {
  using function::function;
};

// The label window printing mailing labels (base/sms.h).
struct MailLabels : std::function<void(const MailLabelRequest& request)> {
  using function::function;
};

namespace detail {
template <class Handover>
Handover& slot() {
  static Handover entry;
  return entry;
}
}  // namespace detail

// Registers the window behind a hand-over (an empty one removes it) and returns the one it replaces.
// Any type that tests true when set can be a hand-over; the spreadsheet windows' are declared beside
// their requests.
template <class Handover>
Handover install(Handover entry) {
  return std::exchange(detail::slot<Handover>(), std::move(entry));
}

template <class Handover>
bool available() {
  return static_cast<bool>(detail::slot<Handover>());
}

// The registered window; test available() first.
template <class Handover>
const Handover& entry() {
  return detail::slot<Handover>();
}

// Registers an entry for as long as the guard lives, then puts back the one it replaced.
template <class Handover>
class Registration {
public:
  explicit Registration(Handover entry) : previous_(install<Handover>(std::move(entry))) {}
  ~Registration() { install<Handover>(std::move(previous_)); }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

private:
  Handover previous_;
};

// The message shown while the customer register is busy: the board's, and the ledger's and lists' wording.
extern const char* const kCustomerRegisterBusy;
extern const char* const kCustomerRegisterBusyForLedger;

// Shows the customer in the register when it is free, else shows the caller's busy text. False when the
// customer was not shown (busy, no register, or a typed card there that could not be saved).
bool GotoCustomer(const std::string& customerNo, const char* busyText = kCustomerRegisterBusy);

// The side windows; false when there is none.
bool ShowDocumentFiles(const std::string& ownerKey, const std::string& ownerName);
bool ShowReceivedCalls(const std::string& kind, const std::string& key);

}  // namespace handover
