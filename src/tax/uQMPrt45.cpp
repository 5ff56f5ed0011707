// The company-document tax invoices 45 and 47 (see uQMPrt45.h).
#include "tax/uQMPrt45.h"

#include "base/textnumber.h"
#include "base/textwidth.h"
#include "tax/uQMPrt3S.h"

namespace tax {

namespace {

// Builds two invoice layouts from the same kind of document and settings, and resolves each twice
// for the two copies on a page. Each layout function appends number, parties, date, amount cells,
// rows and foot in sheet order, because a placement's step counts from the one before it. In the
// rows, values hidden by a setting stay in the list with their flag off, while a blank later row
// is reduced to its line step.
constexpr int kInvoiceRows = 4;

bool yes(const std::string& s) { return s == "Y"; }

// Quantity and price of the first row each stand alone; of the later rows both go when the quantity is 0.
bool firstRowValueShown(std::int64_t value, const TSGSet& s) { return !(s.SGS_ZEROHIDE != "N" && value <= 0); }
// The price has no say here: with the setting at "Y", quantity 5 and price 0 prints both.
bool laterRowValuesShown(const FormSlot& slot, const TSGSet& s) {
  return !(yes(s.SGS_ZEROHIDE) && slot.quantity == 0);
}
// One zero hides both amounts: with the setting at "Y", supply 1000 and VAT 0 prints neither.
bool rowAmountsShown(const FormSlot& slot, const TSGSet& s) {
  return !(yes(s.SGS_ZEROBUGA) && (slot.supply == 0 || slot.vat == 0));
}

void row45(CopyLayout& l, int step, const FormSlot& slot, bool first, const TSGSet& s) {
  const bool shown = first || !IsBlank(slot.month + slot.item);
  if (!shown) {
    l.push_back(PlaceAt(step, 0, ""));
    return;
  }
  l.push_back(PlaceAt(step, 8, slot.month, 0.7));
  l.push_back(PlaceAt(0, 11, slot.day, 0.3));
  // Only the first row joins item and standard, as item/standard from column 14; a blank standard
  // adds no slash. Later rows keep the two columns whatever the setting.
  if (first && !yes(s.SGS_DANOK)) {
    std::string text = TrimBlanks(slot.item);
    if (!IsBlank(slot.standard)) text += "/" + TrimBlanks(slot.standard);
    l.push_back(PlaceAt(0, 14, text));
  } else {
    l.push_back(PlaceAt(0, 14, slot.item));
    l.push_back(PlaceAt(0, 35, slot.standard));
  }
  const bool later = laterRowValuesShown(slot, s);
  l.push_back(PlaceAt(0, 40, Masked(slot.quantity, "999,999"), -0.2, 0,
                      first ? firstRowValueShown(slot.quantity, s) : later));
  l.push_back(PlaceAt(0, 47, Masked(slot.price, "999,999,999"), -0.4, 0,
                      first ? firstRowValueShown(slot.price, s) : later));
  const bool amounts = rowAmountsShown(slot, s);
  l.push_back(PlaceAt(0, 56, Masked(slot.supply, "9,999,999,999"), 0, 0, amounts));
  l.push_back(PlaceAt(0, 68, Masked(slot.vat, "9,999,999,999"), 0, 0, amounts));
}

CopyLayout layout45(const FormDocument& doc, const TSGSet& s) {
  const TaxRecord& h = doc.header;
  CopyLayout l;
  l.push_back(PlaceAt(0, 79, "", 0.5));
  l.push_back(PlaceAt(1, 68, h.number, 0, 0.2, !yes(s.SGS_SEQOK)));
  PlaceS2Parties(l, h, s);
  l.push_back(PlaceAt(2, 15, s.SGS_FRUP));
  l.push_back(PlaceAt(0, 31, s.SGS_FRJONG));
  l.push_back(PlaceAt(0, 51, h.businessType));
  l.push_back(PlaceAt(0, 67, h.businessItem));
  // Tests the grand total, not its two parts, so supply 1000 with VAT 0 keeps its cells here,
  // although a row with those values hides them.
  const bool amounts = !(yes(s.SGS_ZEROBUGA) && doc.grandTotal == 0);
  const std::string supply = CellText(doc.supplyTotal, 10), vat = CellText(doc.vatTotal, 9);
  l.push_back(PlaceAt(4, 8, Chars(h.issueDate, 1, 4), 0.7));
  l.push_back(PlaceAt(0, 13, Chars(h.issueDate, 6, 2), 0.4));
  l.push_back(PlaceAt(0, 17, Chars(h.issueDate, 9, 2), 0.4));
  l.push_back(PlaceAt(0, 22, std::to_string(BlankCount(doc.supplyTotal, 10)), 0, 0, amounts));
  // Cells are two columns apart: ten from column 25 end at 43, and the VAT cells follow at 45. The
  // width given to CellText and BlankCount and the loop limit must change together.
  for (int i = 0; i < 10; ++i) l.push_back(PlaceAt(0, 25 + 2 * i, CharAt(supply, i + 1), 0, 0, amounts));
  for (int i = 0; i < 9; ++i) l.push_back(PlaceAt(0, 45 + 2 * i, CharAt(vat, i + 1), 0, 0, amounts));
  for (std::size_t r = 0; r < doc.rowSlots.size(); ++r) row45(l, r == 0 ? 3 : 2, doc.rowSlots[r], r == 0, s);
  // The move to the foot is a placement of its own because it alone has baseOffsets switched off.
  Placement end = PlaceAt(3, 0, "");
  end.baseOffsets = false;
  l.push_back(end);
  l.push_back(PlaceAt(0, 9, Masked(doc.grandTotal, "99,999,999,999"), 0, 0.2, amounts));
  l.push_back(PlaceAt(0, 77, h.issueKind, 0, -0.3));
  l.push_back(PlaceAt(3, 9, s.SGS_SLINE, 0, 0, yes(s.SGS_SLINEOK)));
  return l;
}

void row47(CopyLayout& l, const FormSlot& slot, bool first, const TSGSet& s) {
  if (!first && IsBlank(slot.month)) {
    l.push_back(PlaceAt(2, 0, ""));
    return;
  }
  l.push_back(PlaceAt(2, 8, slot.month));
  l.push_back(PlaceAt(0, 11, slot.day));
  l.push_back(PlaceAt(0, 14, slot.item));
  l.push_back(PlaceAt(0, yes(s.SGS_DANOK) ? 31 : 26, slot.standard));
  const bool later = laterRowValuesShown(slot, s);
  l.push_back(PlaceAt(0, 36, Masked(slot.quantity, "999,999"), 0, 0,
                      first ? firstRowValueShown(slot.quantity, s) : later));
  l.push_back(PlaceAt(0, 42, Masked(slot.price, "99,999,999"), 0, 0,
                      first ? firstRowValueShown(slot.price, s) : later));
  const bool amounts = rowAmountsShown(slot, s);
  l.push_back(PlaceAt(0, 51, Masked(slot.supply, "99,999,999,999"), 0, 0, amounts));
  l.push_back(PlaceAt(0, 64, Masked(slot.vat, "9,999,999,999"), 0, 0, amounts));
}

CopyLayout layout47(const FormDocument& doc, const TSGSet& s) {
  const TaxRecord& h = doc.header;
  CopyLayout l;
  // Makes the number exactly seven characters, since the cells read fixed positions; position 3
  // has no cell.
  const std::string number = PadLeft(h.number.substr(0, 7), 7);
  const int numberCols[] = {60, 63, 69, 72, 75, 78}, numberChars[] = {1, 2, 4, 5, 6, 7};
  for (int i = 0; i < 6; ++i) l.push_back(PlaceAt(0, numberCols[i], CharAt(number, numberChars[i]), 0, 0.2));
  PlaceS5Parties(l, h, s);
  const bool amounts = !(yes(s.SGS_ZEROBUGA) && doc.grandTotal == 0);
  const std::string supply = CellText(doc.supplyTotal, 11), vat = CellText(doc.vatTotal, 10);
  l.push_back(PlaceAt(4, 8, Chars(h.issueDate, 3, 2)));
  l.push_back(PlaceAt(0, 11, Chars(h.issueDate, 6, 2)));
  l.push_back(PlaceAt(0, 14, Chars(h.issueDate, 9, 2)));
  l.push_back(PlaceAt(0, 17, std::to_string(BlankCount(doc.supplyTotal, 11)), 0.2, 0, amounts));
  for (int i = 0; i < 11; ++i) l.push_back(PlaceAt(0, 20 + 2 * i, CharAt(supply, i + 1), 0, 0, amounts));
  for (int i = 0; i < 10; ++i) l.push_back(PlaceAt(0, 42 + 2 * i, CharAt(vat, i + 1), 0, 0, amounts));
  // Every row here steps 2 lines, so this extra line puts the first row 3 below the date.
  l.push_back(PlaceAt(1, 0, ""));
  for (std::size_t r = 0; r < doc.rowSlots.size(); ++r) row47(l, doc.rowSlots[r], r == 0, s);
  // Without amounts the foot and its circles are left out. The step of 3 replaces the 2 + 1 of the
  // full foot, so the layout still ends on the same line and the second copy keeps its place.
  if (!amounts) {
    l.push_back(PlaceAt(3, 0, ""));
    return l;
  }
  // The two circles share column 73 on successive lines, receipt above and claim below. Any other
  // kind leaves both blank.
  l.push_back(PlaceAt(2, 73, h.issueKind == kIssueReceipt ? "○" : "  ", 0, -0.4));
  l.push_back(PlaceAt(1, 7, Masked(doc.grandTotal, "99,999,999,999"), 0, -0.4));
  l.push_back(PlaceAt(0, 73, h.issueKind == kIssueClaim ? "○" : "  "));
  return l;
}

// The line counter is shared, so the first copy has to be resolved before the second, which
// carries on from where it ended.
std::vector<PlacedText> resolveCopies(const CopyLayout& layout, CopyBase first, CopyBase second) {
  int line = 0;
  std::vector<PlacedText> all = ResolveCopy(layout, first, line);
  const std::vector<PlacedText> more = ResolveCopy(layout, second, line);
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

}  // namespace

CompanyDocPrint::FormShape TQMPrt45::Shape() const { return {"QMPRT#45", "12", 6, 0, kInvoiceRows, 10, 9}; }
std::vector<PlacedText> TQMPrt45::Placed() const {
  return resolveCopies(layout45(Document, TaxSettings), {1, 0.5, 0.5}, {5, 0.5, 0.4});
}

CompanyDocPrint::FormShape TQMPrt47::Shape() const { return {"QMPRT#47", "12", 6, 8, kInvoiceRows, 11, 10}; }
std::vector<PlacedText> TQMPrt47::Placed() const {
  return resolveCopies(layout47(Document, TaxSettings), {0, 0, 0.3}, {6, 0, 0.2});
}

}  // namespace tax
