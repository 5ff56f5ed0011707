// The SMS request that registers and the order board hand to the messaging subsystem's send form (the
// hand-over handover::SmsForm, registered at program start); until then a request is answered with a plain
// message that sending is not available.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace xb {
class Table;
}

// One recipient of a request: the gateway window lists the name and number and takes the text as written.
// In modes "N" and "A" recipient 1 carries only the message and the sender of the whole request.
struct SmsRecipient {
  std::string name;
  std::string phone;
  std::string text;    // the message; empty unless the caller composed it
  std::string sender;  // the caller's own sender number; empty leaves the workstation's
  bool operator==(const SmsRecipient&) const = default;
};

// A request as the caller fills it; every field it does not set stays empty or zero.
struct TxSMS {
  // The most recipients one request can carry (a group send over a whole register included).
  static constexpr std::size_t kMaxRecipients = 69999;

  // "N": no recipient (the gateway opens empty), "P": recipients 1 and 2 below, "A": every row that the
  // data set's order and filter let through.
  std::string mode;
  xb::Table* dataSet = nullptr;

  SmsRecipient recipient1;
  SmsRecipient recipient2;

  // Mode "A": fields of the data set. A row whose consent field holds "0" is left out; a row whose mobile
  // field holds fewer than 10 characters takes the number in the alternative field, when one is named.
  std::string consentField;
  std::string keyField;
  std::string nameField;
  std::string mobileField;
  std::string altPhoneField;

  // The gateway window sends at once by itself and shows no message of its own.
  bool autoSend = false;

  // Recipients gathered for a group send, at most kMaxRecipients.
  std::vector<SmsRecipient> recipients;
  // Adds a recipient; false (nothing added) when the request is full.
  bool addRecipient(SmsRecipient recipient);

  // Hands the request to the send form: SendSms(*this).
  bool Send() const;
};

// Hands the request over. Without a send form the user is told that SMS sending is not available yet, and
// false is returned.
bool SendSms(const TxSMS& request);

// Brings the configured gateway's send form to the front as the last request left it: a caller whose group
// request was handed over shows the form again this way, never by a second, empty request (which would
// empty it). Nothing happens without a send form.
void ShowSmsGatewayForm();

// The message shown when there is no send form.
extern const char* const kSmsNotAvailable;

// Mailing labels of the records a data set's filter lets through, printed by the label window (the
// hand-over handover::MailLabels). Registers keep their label button disabled while there is none.
struct MailLabelRequest {
  xb::Table* dataSet = nullptr;
  std::string filter;         // only the rows it lets through get a label
  std::string mailFlagField;  // a row whose flag is empty or "0" gets none
  std::string postCodeField;
  std::string addressField;
  std::string detailField;
  std::string nameField;
  std::string secondNameField;  // information printed instead of or before the name
  std::string numberField;
  // A second address (business site and head office, work and home): naming its postal code makes the
  // flag pick the address, "1" the first, "2" the second, "3" both.
  std::string secondPostCodeField;
  std::string secondAddressField;
  std::string secondDetailField;
  std::string companyField;
  std::string departmentField;
  std::string titleField;
  std::string bossField;     // the representative, named instead of the person
  std::string contactField;  // the contact person, named instead of the representative when chosen
  bool noSelectedPrint = false;  // the run on the marked rows is not offered
};
// Hands the request to the label window; does nothing without one.
void PrintMailLabels(const MailLabelRequest& request);
