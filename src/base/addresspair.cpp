// The address pair of a card: see addresspair.h.
#include "base/addresspair.h"

namespace addresspair {

// Works out which address pair to store and which address to show, changing nothing itself; each
// switch of kind overwrites `kept` with the stored address, even a blank one.
AddressPair AfterSave(const AddressPair& stored, bool roadName, const PostalAddress& card) {
  AddressPair out{roadName, card, stored.kept};
  if (roadName != stored.roadName) out.kept = stored.current;
  return out;
}

std::optional<PostalAddress> AfterRoadNameClick(const AddressPair& stored, bool ticked, bool shownAddressBlank) {
  if (stored.roadName) return ticked ? stored.current : stored.kept;
  if (ticked && !shownAddressBlank) return std::nullopt;
  return stored.current;
}

}  // namespace addresspair
