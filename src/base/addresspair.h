// The pair of addresses a card keeps (customers, partners): the address in force, of the kind its
// road-name flag names, and the one of the other kind that a switch of kind replaced, so the "도로명" box
// can show it again.
#pragma once

#include <optional>
#include <string>

namespace addresspair {

struct PostalAddress {
  std::string postCode, address, detail;
  bool operator==(const PostalAddress&) const = default;
};

struct AddressPair {
  bool roadName = false;  // the kind of `current`
  PostalAddress current;  // the address in force (for customers QMM21-QMM23)
  PostalAddress kept;     // the other kind, as a switch left it (QMM81-QMM83)
  bool operator==(const AddressPair&) const = default;
};

// The pair stored when a card is saved with `card` as its address, of the kind `roadName` names: a switch
// of kind keeps the stored address in `kept`; otherwise `kept` stays as it was.
AddressPair AfterSave(const AddressPair& stored, bool roadName, const PostalAddress& card);

// The address a stored card shows when its road-name box is set to `ticked`. A card stored with a road-name
// address keeps both kinds and shows the ticked one. One stored with a parcel-number address shows it again,
// except when the box is ticked over a shown address that is not blank: that one is converted through the
// address register instead, so nothing is returned.
std::optional<PostalAddress> AfterRoadNameClick(const AddressPair& stored, bool ticked, bool shownAddressBlank);

}  // namespace addresspair
