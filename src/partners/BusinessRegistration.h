// A partner's business registration: its row of FXDOC (number + kind "C", beside the companies of the tax
// documents), the search key FXDOC65, what a new one proposes, and the save that writes only what its
// operator changed over the row as stored now, whichever window (this one or the company register) wrote it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/rowsave.h"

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
inline constexpr const char* kRegistrationBusy =
    "다른 컴퓨터에서 사업자정보를 저장하는 중이라 저장하지 못했습니다.\r잠시후 다시 저장하세요.";

// The owner's row (deleted rows do not count), positioned on it; none when absent. `asRead` receives the row
// as read (empty without a row).
std::optional<BusinessRegistration> FindBusinessRegistration(xb::Table& rows, std::string_view ownerNo,
                                                            std::string_view kind, RowAsRead* asRead = nullptr);
// How the window's save writes over the stored row: the boxes by their captions, the owner number and kind
// say which row it is, the search key is worked out again from the merged row.
const RowSaveRule& BusinessRegistrationSaveRule();
// The boxes of a new registration: the card's texts trimmed, the receipt kind "개인".
BusinessRegistration ProposedRegistration(std::string_view ownerNo, std::string_view kind,
                                          const RegistrationProposal& card);
// Writes the owner's row with the search key; the creation date and memo stay. With the row as the window
// read it, only the boxes changed from it are written over the row as stored now (a box another workstation
// changed too is asked about, a row removed or renumbered meanwhile throws RowGoneError naming it). Without
// one (the window showed no row), the row is appended under the numbering lock of FXDOC.DBF, unless another
// workstation added it meanwhile: then this save is merged over it as over a blank row, so that what the other
// desk typed stays where this window's boxes are empty and a box both filled differently is asked about.
// `proposed` is what such a window showed (the card's data): a box left as proposed is no change of its
// operator's, so it never goes over what the other desk stored there. Throws std::runtime_error
// (kRegistrationBusy) when the lock is not had within `wait`.
void SaveBusinessRegistration(xb::Table& rows, const BusinessRegistration& r, const RowAsRead* asRead = nullptr,
                              const BusinessRegistration* proposed = nullptr,
                              std::chrono::milliseconds wait = std::chrono::seconds(60));

}  // namespace partners
