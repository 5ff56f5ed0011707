// The partner record of QMC.DBF: how the next partner number is made, the three search keys every save
// rebuilds, the direct-mail postal code and the road-name / lot-number address pairs. Used by the partner
// card and by test fixtures that write partners the way the card does.
#pragma once

#include <string>
#include <string_view>

#include "base/addresspair.h"

namespace xb {
class Table;
}

namespace partners {

// The number a new partner is offered: the last QMM05 in partner-number order (nine blanks and "0" in an
// empty table), incremented with its width and leading zeros kept, right-aligned in ten bytes. The
// table's order and position are put back.
std::string NextPartnerNumber(xb::Table& partners);

struct PartnerKeyFields {
  std::string date, name, representative, contact;             // QMM07 QMM01 QMC08 QMC18
  std::string representativeMobile, contactMobile;              // QMM13 QMM12
  std::string sitePhone, siteFax, sitePhone2;                   // QMM27 QMM28 QMM29
  std::string headPhone, headPhone2, headFax;                   // QMM34 QMM36 QMM35
  std::string extra1, extra2, extra3, extra4;                   // QMC41 QMC42 QMC43 QMC44
  std::string siteAddress, siteDetail, headAddress, headDetail; // QMM22 QMM23 QMM32 QMM33
};

// The search keys, each without blanks and cut to its field's width (no character split).
std::string BuildQMM64(const PartnerKeyFields& p);  // the four extra fields (QMC41, 42, 43, 44)
std::string BuildQMM65(const PartnerKeyFields& p);  // date, names, mobiles and the telephones behind commas; no "-"
std::string BuildQMM66(const PartnerKeyFields& p);  // both addresses

// QMM17: the business-site postal code when the direct-mail choice QMM39 is "1", else the head office's.
std::string DirectMailPostCode(std::string_view choice, std::string_view sitePostCode, std::string_view headPostCode);

using PartnerAddress = addresspair::PostalAddress;

struct SavedAddressPair {
  std::string flag;       // "Y" road-name form, "N" lot-number form
  PartnerAddress address; // what the address fields hold after the save
  PartnerAddress kept;    // the other form, as kept
};

// One address pair at a save (business site QMM80 with QMM21-23 and QMM81-83, head office QMM90 with
// QMM31-33 and QMM91-93): switching the form keeps the stored address in the other form's copy, cut to
// `keptDetailWidth` (50 for the site, 40 for the head office).
SavedAddressPair SaveAddressPair(std::string_view storedFlag, const PartnerAddress& stored,
                                 const PartnerAddress& kept, const PartnerAddress& card, bool roadNameBox,
                                 int keptDetailWidth);

}  // namespace partners
