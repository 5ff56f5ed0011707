// The company-document transaction statement (see uQMPrt46.h).
#include "tax/uQMPrt46.h"

#include "base/textnumber.h"
#include "base/textwidth.h"
#include "print/TxPrtOn.h"

namespace tax {

namespace {

// Splits a statement over as many pages as its row slots need and lays out each page as two copies
// of one layout. Pages counts and resolves the pages, PlacePage composes one of them, and row46
// adds a single row. PrintDocument sends the pages to the printer one by one, while Placed joins
// them into a flat list without page breaks. Every page has the same number of rows, and the
// totals on each are those held for the whole document.
bool yes(const std::string& s) { return s == "Y"; }

// Both the empty and the filled row move down exactly one line, and a slot with a blank item
// counts as empty even when used. With SGS_GDATE at "Y" the date, item and standard become one
// text from column 6 instead of two columns.
void row46(CopyLayout& l, const FormSlot& slot, const TSGSet& s, double y) {
  if (!slot.used || IsBlank(slot.item)) {
    l.push_back(PlaceAt(1, 0, ""));
    return;
  }
  if (yes(s.SGS_GDATE)) {
    l.push_back(PlaceAt(1, 6, slot.month + "." + slot.day + " " + TrimBlanks(slot.item) + " " + TrimBlanks(slot.standard),
                        0, y));
  } else {
    l.push_back(PlaceAt(1, 6, slot.item, 0, y));
    l.push_back(PlaceAt(0, 28, slot.standard, 0, y));
  }
  l.push_back(PlaceAt(0, 38, Masked(slot.quantity, "99,999"), 0, y));
  l.push_back(PlaceAt(0, 47, Masked(slot.price, "9,999,999,999"), 0, y));
  l.push_back(PlaceAt(0, 62, Masked(slot.supply, "99,999,999,999"), 0, y));
  l.push_back(PlaceAt(0, 72, Masked(slot.vat, "9,999,999,999"), 0, y));
}

}  // namespace

CopyLayout TQMPrt46::PlacePage(int page, int pages) const {
  const TSGSet& s = TaxSettings;
  const TaxRecord& h = Document.header;
  CopyLayout l;
  l.push_back(PlaceAt(0, 74, std::to_string(page) + " / " + std::to_string(pages)));
  l.push_back(PlaceAt(2, 6, Chars(h.issueDate, 1, 4)));
  l.push_back(PlaceAt(0, 14, Chars(h.issueDate, 6, 2)));
  l.push_back(PlaceAt(0, 21, Chars(h.issueDate, 9, 2)));
  l.push_back(PlaceAt(2, 18, SpacedNumber(s.SGS_FRNO)));
  l.push_back(PlaceAt(0, 58, SpacedNumber(h.bizNo)));
  l.push_back(PlaceAt(2, 16, s.SGS_FRCOMP));
  l.push_back(PlaceAt(0, 34, s.SGS_FRNAME));
  l.push_back(PlaceAt(0, 55, h.firm));
  l.push_back(PlaceAt(0, 73, h.representative));
  const bool second1 = !IsBlank(s.SGS_FRADDR2), second2 = !IsBlank(h.address2);
  // The single step of 2 here equals the 1 + 1 of the other branch, so the lines below do not
  // move.
  if (!second1 && !second2) {
    l.push_back(PlaceAt(2, 16, s.SGS_FRADDR1));
    l.push_back(PlaceAt(0, 55, h.address1));
  } else {
    // The side with a second line takes both lines; the other side's one line goes on the first unless only
    // the supplier has two.
    l.push_back(PlaceAt(1, 16, s.SGS_FRADDR1, 0, 0.5));
    l.push_back(PlaceAt(0, 55, h.address1, 0, 0.5, !(second1 && !second2)));
    l.push_back(PlaceAt(1, 16, s.SGS_FRADDR2, 0, 0.5, second1));
    l.push_back(PlaceAt(0, 55, second2 ? h.address2 : h.address1, 0, 0.5, second2 || second1));
  }
  l.push_back(PlaceAt(2, 16, s.SGS_FRUP));
  l.push_back(PlaceAt(0, 30, s.SGS_FRJONG));
  l.push_back(PlaceAt(0, 55, h.businessType));
  l.push_back(PlaceAt(0, 69, h.businessItem));
  // The rows start where the two-line business block of the A4 form ends.
  Placement top = PlaceAt(3, 0, "");
  top.baseOffsets = false;
  l.push_back(top);
  // Stands in for slots past the end, so a short last page still takes its full number of lines
  // before the totals.
  static const FormSlot empty;
  const std::size_t first = static_cast<std::size_t>(kStatementRowsPerPage * (page - 1));
  for (int r = 1; r <= kStatementRowsPerPage; ++r) {
    const std::size_t at = first + static_cast<std::size_t>(r - 1);
    // The offset is worked out from r, not added up, so an empty row does not disturb those after
    // it: row 1 gets 0.76, row 2 gets 1.22.
    row46(l, at < Document.rowSlots.size() ? Document.rowSlots[at] : empty, s, 0.46 * r + 0.3);
  }
  l.push_back(PlaceAt(9, 12, Masked(Document.supplyTotal, "99,999,999,999"), 0, 0.2));
  l.push_back(PlaceAt(0, 31, Masked(Document.vatTotal, "99,999,999,999"), 0, 0.2));
  l.push_back(PlaceAt(0, 52, Masked(Document.grandTotal, "99,999,999,999"), 0, 0.2));
  l.push_back(PlaceAt(3, 4, s.SGS_GLINE, 0, -0.5, yes(s.SGS_GLINEOK)));
  return l;
}

std::vector<std::vector<PlacedText>> TQMPrt46::Pages() const {
  std::vector<std::vector<PlacedText>> pages;
  const int c = static_cast<int>(Document.rowSlots.size());
  // Rounds up: one slot more than a page holds gives two pages, and no slots give no page at all.
  const int n = (c + kStatementRowsPerPage - 1) / kStatementRowsPerPage;
  for (int p = 1; p <= n; ++p) {
    const CopyLayout layout = PlacePage(p, n);
    int line = 0;
    std::vector<PlacedText> page = ResolveCopy(layout, {2, 0, -0.3}, line);
    const std::vector<PlacedText> second = ResolveCopy(layout, {5, 0, 0.44}, line);
    page.insert(page.end(), second.begin(), second.end());
    pages.push_back(std::move(page));
  }
  return pages;
}

CompanyDocPrint::FormShape TQMPrt46::Shape() const { return {"QMPRT#46", "12", 8, 9, 0, 11, 10}; }

std::vector<PlacedText> TQMPrt46::Placed() const {
  std::vector<PlacedText> all;
  for (const auto& page : Pages()) all.insert(all.end(), page.begin(), page.end());
  return all;
}

void TQMPrt46::PrintDocument(TxPrtOn& printer) {
  bool first = true;
  for (const auto& page : Pages()) {
    // Breaks only between pages, so no blank sheet follows the last.
    if (!first) printer.NewPage();
    first = false;
    PlaceOnPrinter(printer, page);
  }
}

}  // namespace tax
