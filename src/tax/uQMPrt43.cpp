// The company-document tax invoice on another maker's A4 sheet (see uQMPrt43.h).
#include "tax/uQMPrt43.h"

#include "base/textnumber.h"
#include "base/textwidth.h"
#include "tax/uQMPrt3S.h"

#include <utility>

namespace tax {

namespace {

// Composes one copy of the invoice and resolves it twice with different bases, so both copies on
// the sheet carry the same content. Steps are relative to the placement before, so copy43 and its
// helpers must append in the sheet's order from top to bottom. The names and the addresses each
// use exactly two lines whichever arrangement is chosen, which keeps everything below them in
// place. TaxSettings supplies the issuer's details and the switches that hide zero values.
constexpr int kRows = 4;
constexpr int kNameWidth = 14;

bool yes(const std::string& s) { return s == "Y"; }

Placement pixel(int step, int column, std::string text, int dx, int dy, bool when = true) {
  Placement p = PlacePixel(step, column, std::move(text), dx, dy);
  p.when = when;
  return p;
}

// A name longer than the box: its first 14 bytes, never half a character, and the rest.
struct Name {
  bool longer = false;
  std::string head, rest;
};
Name nameOf(const std::string& text) {
  Name n;
  n.head = TrimBlanks(text);
  n.longer = TextWidth(n.head) > kNameWidth;
  if (n.longer) {
    // SplitTextAt writes its first part into n.head, so the source has to be a separate copy.
    const std::string whole = n.head;
    SplitTextAt(whole, 1, kNameWidth, n.head, n.rest);
  }
  return n;
}

// If either name is too long, its head goes on the first line and its rest on the second, beside
// the other side's name. A supplier of 20 single-byte characters and a buyer of 10 give the
// supplier's first 14, then its last 6 next to the whole buyer. With two short names a single step
// of 2 reaches the same line.
void names(CopyLayout& l, const TSGSet& s, const TaxRecord& h) {
  const Name supplier = nameOf(s.SGS_FRCOMP), buyer = nameOf(h.firm);
  if (!supplier.longer && !buyer.longer) {
    l.push_back(PlacePlain(2, 18, s.SGS_FRCOMP));
    l.push_back(PlacePlain(0, 39, s.SGS_FRNAME));
    l.push_back(PlacePlain(0, 62, h.firm));
    l.push_back(PlacePlain(0, 83, h.representative));
    return;
  }
  bool first = true;
  // Yields 1 on the first call and 0 after it, so whichever side comes first moves down and the
  // other joins its line. Setting first back to true opens the second line.
  auto step = [&first] { return std::exchange(first, false) ? 1 : 0; };
  if (supplier.longer) l.push_back(pixel(step(), 18, supplier.head, 0, 50));
  if (buyer.longer) l.push_back(pixel(step(), 62, buyer.head, 0, 50));
  first = true;
  l.push_back(supplier.longer ? pixel(step(), 18, supplier.rest, 0, 40) : PlacePlain(step(), 18, s.SGS_FRCOMP));
  l.push_back(PlacePlain(0, 39, s.SGS_FRNAME));
  l.push_back(buyer.longer ? pixel(0, 62, buyer.rest, 0, 40) : PlacePlain(0, 62, h.firm));
  l.push_back(PlacePlain(0, 83, h.representative));
}

// Each case adds up to two lines. When just one side has a second address, the other side's single
// address goes on the second line.
void addresses(CopyLayout& l, const TSGSet& s, const TaxRecord& h) {
  const bool second1 = !IsBlank(s.SGS_FRADDR2), second2 = !IsBlank(h.address2);
  if (second1 && second2) {
    l.push_back(pixel(1, 18, s.SGS_FRADDR1, 0, 50));
    l.push_back(pixel(0, 62, h.address1, 0, 50));
    l.push_back(pixel(1, 18, s.SGS_FRADDR2, 0, 50));
    l.push_back(pixel(0, 62, h.address2, 0, 50));
  } else if (second1) {
    l.push_back(pixel(1, 18, s.SGS_FRADDR1, 0, 50));
    l.push_back(pixel(1, 18, s.SGS_FRADDR2, 0, 50));
    l.push_back(PlacePlain(0, 62, h.address1));
  } else if (second2) {
    l.push_back(pixel(1, 62, h.address1, 0, 50));
    l.push_back(pixel(1, 62, h.address2, 0, 50));
    l.push_back(PlacePlain(0, 18, s.SGS_FRADDR1));
  } else {
    l.push_back(PlacePlain(2, 18, s.SGS_FRADDR1));
    l.push_back(PlacePlain(0, 62, h.address1));
  }
}

void itemLine(CopyLayout& l, int step, const FormSlot& slot, bool first, int dy, const TSGSet& s) {
  if (!first && IsBlank(slot.month)) {
    l.push_back(PlacePlain(step, 0, ""));
    return;
  }
  l.push_back(pixel(step, 6, slot.month, 0, dy));
  l.push_back(pixel(0, 8, ".", 0, dy));
  l.push_back(pixel(0, 9, slot.day, 0, dy));
  l.push_back(pixel(0, 12, slot.item, 0, dy));
  l.push_back(pixel(0, 33, slot.standard, 0, dy));
  // In later rows SGS_ZEROHIDE at "Y" drops both values if either is 0: quantity 5 at price 0
  // prints neither. The first row judges each by itself, so there the 5 stays and only the price
  // goes.
  const bool together = !yes(s.SGS_ZEROHIDE) || slot.quantity * slot.price != 0;
  const bool quantity = first ? (s.SGS_ZEROHIDE == "N" || slot.quantity > 0) : together;
  const bool price = first ? (s.SGS_ZEROHIDE == "N" || slot.price > 0) : together;
  l.push_back(pixel(0, 44, Masked(slot.quantity, "999"), 0, dy, quantity));
  l.push_back(pixel(0, 48, Masked(slot.price, "99,999,999"), 0, dy, price));
  const bool amounts = !yes(s.SGS_ZEROBUGA) || slot.supply * slot.vat != 0;
  l.push_back(pixel(0, 59, Masked(slot.supply, "99,999,999,999"), 0, dy, amounts));
  l.push_back(pixel(0, 74, Masked(slot.vat, "9,999,999,999"), 0, dy, amounts));
}

CopyLayout copy43(const FormDocument& doc, const TSGSet& s) {
  const TaxRecord& h = doc.header;
  CopyLayout l;
  const int numberCols[] = {72, 75, 82, 86, 90, 93}, numberChars[] = {1, 2, 4, 5, 6, 7};
  for (int i = 0; i < 6; ++i)
    l.push_back(pixel(0, numberCols[i], CharAt(h.number, numberChars[i]), (i == 2 || i == 5) ? 20 : 0, 30));
  l.push_back(PlacePlain(2, 22, SpacedNumber(s.SGS_FRNO)));
  l.push_back(PlacePlain(0, 66, SpacedNumber(h.bizNo)));
  names(l, s, h);
  addresses(l, s, h);
  l.push_back(PlacePlain(2, 18, s.SGS_FRUP));
  l.push_back(PlacePlain(0, 35, s.SGS_FRJONG));
  l.push_back(PlacePlain(0, 62, h.businessType));
  l.push_back(PlacePlain(0, 79, h.businessItem));
  l.push_back(PlacePlain(4, 6, h.issueDate));
  PlaceS4AmountCells(l, doc, true);
  // The offsets fall by 20 pixels a row to adjust the spacing that whole line steps give. There is
  // one entry per row, so a larger kRows needs more entries.
  const int dys[] = {20, 0, -20, -40};
  for (int r = 0; r < kRows; ++r)
    itemLine(l, r == 0 ? 3 : 2, doc.rowSlots[static_cast<std::size_t>(r)], r == 0, dys[r], s);
  l.push_back(PlacePlain(2, 87, h.issueKind));
  l.push_back(pixel(0, 5, Masked(doc.grandTotal, "99,999,999,999"), 0, 40));
  return l;
}

}  // namespace

CompanyDocPrint::FormShape TQMPrt43::Shape() const { return {"QMPRT#43", "15", 6, 0, kRows, 11, 10}; }

std::vector<PlacedText> TQMPrt43::Placed() const {
  const CopyLayout layout = copy43(Document, TaxSettings);
  int line = 0;
  std::vector<PlacedText> all = ResolveCopy(layout, {2, 0, 0}, line);
  const std::vector<PlacedText> second = ResolveCopy(layout, {8, 0, 0}, line);
  all.insert(all.end(), second.begin(), second.end());
  return all;
}

}  // namespace tax
