// A partner's business registration: its row of FXDOC (number + kind "C", beside the companies of the tax
// documents), the search key FXDOC65, what a new one proposes, and the save that keeps FXDOC02 and the memo.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xb {
class Table;
}

namespace partners {

struct BusinessRegistration {
  static constexpr const char* kOwner = "FXDOC01";
  static constexpr const char* kTrade = "FXDOC03";
  static constexpr const char* kRepresentative = "FXDOC04";
  static constexpr const char* kAddress1 = "FXDOC05";
  static constexpr const char* kAddress2 = "FXDOC06";
  static constexpr const char* kBusinessType = "FXDOC07";
  static constexpr const char* kBusinessItem = "FXDOC09";
  static constexpr const char* kNumber = "FXDOC12";
  static constexpr const char* kContact = "FXDOC24";
  static constexpr const char* kMobile = "FXDOC25";
  static constexpr const char* kEMail = "FXDOC26";
  static constexpr const char* kReceiptKind = "FXDOC31";
  static constexpr const char* kReceiptId = "FXDOC32";
  static constexpr const char* kSubPlace = "FXDOC34";
  static constexpr const char* kKind = "FXDOC35";
  static constexpr const char* kSearchKey = "FXDOC65";
  static constexpr const char* kOwnerTag = "FXDOC01";  // FXDOC01+FXDOC35

  std::string owner, trade, representative, address1, address2, businessType, businessItem, number;
  std::string contact, mobile, eMail, receiptKind, receiptId, subPlace, kind;

  // Registration and sub-place numbers as stored, the other texts trimmed.
  static BusinessRegistration read(const xb::Table& rows);
  bool operator==(const BusinessRegistration&) const = default;
};

// What the card hands over for a registration not stored yet.
struct RegistrationProposal {
  std::string trade, representative, address1, address2, contact, mobile, eMail;
};

// Number, representative, trade name and receipt identification joined by ",", blanks and "-" removed.
std::string BusinessSearchKey(const BusinessRegistration& r);
// The owner's row (deleted rows do not count), positioned on it; none when absent.
std::optional<BusinessRegistration> FindBusinessRegistration(xb::Table& rows, std::string_view ownerNo,
                                                            std::string_view kind);
// The boxes of a new registration: the card's texts trimmed, the receipt kind "개인".
BusinessRegistration ProposedRegistration(std::string_view ownerNo, std::string_view kind,
                                          const RegistrationProposal& card);
// Writes the owner's row (appended when absent) with the search key; the creation date and memo stay.
void SaveBusinessRegistration(xb::Table& rows, const BusinessRegistration& r);

}  // namespace partners
