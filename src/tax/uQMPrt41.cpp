// The company-document tax invoice on the continuous form (see uQMPrt41.h).
#include "tax/uQMPrt41.h"

#include "base/textnumber.h"
#include "base/textwidth.h"

namespace tax {

namespace {

// Lays out one tax invoice as a list of texts with relative positions: each placement gives the
// lines to move down from the one before and a column. Placed builds that list from Document's
// header, totals and first four row slots and turns it into final positions with a single
// ResolveCopy call. Since the steps add up, adding, dropping or reordering a placement moves
// everything after it.
constexpr int kRows = 4;

std::string cut(const std::string& text, int width, bool head) {
  std::string h, rest;
  SplitTextAt(text, 1, width, h, rest);
  return head ? h : rest;
}

}  // namespace

CompanyDocPrint::FormShape TQMPrt41::Shape() const { return {"QMPRT#41", "", 0, 0, kRows, 11, 10, false}; }

std::vector<PlacedText> TQMPrt41::Placed() const {
  const TaxRecord& h = Document.header;
  CopyLayout l;
  l.push_back(PlacePlain(3, 46, h.bizNo));
  l.push_back(PlacePlain(3, 45, h.firm));
  l.push_back(PlacePlain(0, 67, h.representative));
  l.push_back(PlacePlain(2, 45, h.address1));
  l.push_back(PlacePlain(1, 45, h.address2));
  const std::string type = TrimBlanks(h.businessType), item = TrimBlanks(h.businessItem);
  // Both branches go down three lines in total, 3 or 2 + 1, so the date below keeps its line. An
  // item exactly 16 wide takes the second branch, where the first part holds it whole and the rest
  // is empty.
  if (TextWidth(type) <= 16 && TextWidth(item) <= 15) {
    l.push_back(PlacePlain(3, 46, type));
    l.push_back(PlacePlain(0, 63, item));
  } else {
    l.push_back(PlacePlain(2, 46, cut(type, 16, true)));
    l.push_back(PlacePlain(0, 63, cut(item, 16, true)));
    l.push_back(PlacePlain(1, 46, cut(type, 16, false)));
    l.push_back(PlacePlain(0, 63, cut(item, 16, false)));
  }
  l.push_back(PlacePlain(4, 2, Chars(h.issueDate, 1, 4)));
  l.push_back(PlacePlain(0, 8, Chars(h.issueDate, 6, 2)));
  l.push_back(PlacePlain(0, 12, Chars(h.issueDate, 9, 2)));
  l.push_back(PlacePlain(0, 16, Masked(Document.supplyTotal, "99999999999")));
  l.push_back(PlacePlain(0, 25, Masked(Document.vatTotal, "9999999999")));
  for (int r = 0; r < kRows; ++r) {
    const int step = r == 0 ? 6 : 2;
    const FormSlot& slot = Document.rowSlots[static_cast<std::size_t>(r)];
    const bool line = slot.used;
    // An unused slot writes one blank per field, so the row still takes up its lines and the total
    // stays put.
    auto value = [&](std::string text) { return line ? std::move(text) : std::string(" "); };
    l.push_back(PlacePlain(step, 1, value(slot.month)));
    l.push_back(PlacePlain(0, 3, value(slot.day)));
    l.push_back(PlacePlain(0, 5, value(slot.item)));
    l.push_back(PlacePlain(0, 18, value(slot.standard)));
    l.push_back(PlacePlain(0, 21, value(Masked(slot.quantity, "99,999,999"))));
    l.push_back(PlacePlain(0, 34, value(Masked(slot.price, "9999"))));
    l.push_back(PlacePlain(0, 36, value(Masked(slot.supply, "9,999,999,999"))));
    l.push_back(PlacePlain(0, 48, value(Masked(slot.vat, "999,999,999"))));
  }
  l.push_back(PlacePlain(6, 1, Masked(Document.grandTotal, "99,999,999,999")));
  // The mark's place tells the kind: a receipt pushes it three columns right, from 54 to 57.
  l.push_back(PlacePlain(1, 54, h.issueKind == kIssueReceipt ? "   ===" : "==="));
  l.push_back(PlacePlain(9, 0, ""));
  int line = 0;
  return ResolveCopy(l, {}, line);
}

}  // namespace tax
