// The company-document transaction statement on the continuous form (see uQMPrt42.h).
#include "tax/uQMPrt42.h"

#include "base/textnumber.h"
#include "base/textwidth.h"

namespace tax {

namespace {
// Builds the statement as one running list of placements, each a number of lines below the one
// before, and resolves it once into final positions. The head with the grand total comes first,
// then one line per row slot, then the column totals, whose line depends on the number of slots in
// Document.
constexpr int kRows = 18;
}

CompanyDocPrint::FormShape TQMPrt42::Shape() const { return {"QMPRT#42", "", 0, 0, kRows, 11, 10}; }

std::vector<PlacedText> TQMPrt42::Placed() const {
  const TaxRecord& h = Document.header;
  CopyLayout l;
  l.push_back(PlacePlain(3, 46, h.bizNo));
  l.push_back(PlacePlain(3, 46, h.firm));
  l.push_back(PlacePlain(0, 62, h.representative));
  l.push_back(PlacePlain(3, 46, h.address1));
  l.push_back(PlacePlain(0, 75, h.issueKind == kIssueReceipt ? "   ===" : "==="));
  l.push_back(PlacePlain(1, 46, h.address2));
  l.push_back(PlacePlain(2, 46, h.businessType));
  l.push_back(PlacePlain(0, 61, h.businessItem));
  l.push_back(PlacePlain(0, 74, Masked(Document.grandTotal, "99,999,999,999")));
  // Moves down only: with the first row's own step of 1, that row lands 4 + 1 = 5 lines below the
  // grand total.
  l.push_back(PlacePlain(4, 0, ""));
  for (const FormSlot& slot : Document.rowSlots) {
    // Unused slots still add their placements with the flag off, which keeps the row's line step
    // in the list.
    const bool line = slot.used;
    l.push_back(PlacePlain(1, 1, slot.month, line));
    l.push_back(PlacePlain(0, 4, slot.day, line));
    l.push_back(PlacePlain(0, 7, slot.item, line));
    l.push_back(PlacePlain(0, 26, slot.standard, line));
    l.push_back(PlacePlain(0, 35, Masked(slot.quantity, "99,999,999"), line));
    l.push_back(PlacePlain(0, 46, Masked(slot.price, "999,999"), line));
    l.push_back(PlacePlain(0, 55, Masked(slot.supply, "9,999,999,999"), line));
    l.push_back(PlacePlain(0, 69, Masked(slot.vat, "999,999,999"), line));
  }
  l.push_back(PlacePlain(3, 54, Masked(Document.supplyTotal, "99,999,999,999")));
  l.push_back(PlacePlain(0, 67, Masked(Document.vatTotal, "9,999,999,999")));
  l.push_back(PlacePlain(7, 0, ""));
  int line = 0;
  return ResolveCopy(l, {}, line);
}

}  // namespace tax
