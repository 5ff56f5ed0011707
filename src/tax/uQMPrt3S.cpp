// The tax invoice on pre-printed paper forms (see uQMPrt3S.h).
#include "tax/uQMPrt3S.h"

#include "base/MessageBox.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "print/TxDBReport.h"

namespace tax {

namespace {

// Lays out a tax invoice as a list of texts, each with a line step from the text before it, a
// column and a fine offset, and prints it. Run picks the form from SGS_SFORM and hooks into the
// report, so that a record is gathered into Document, checked against the form's digit cells and
// then printed. Placed resolves the layouts of InvoiceCopies with one line counter, so a layout's
// steps must add up the same whatever the data. The form must be set, by Run or Select, before
// ReadDocument and Placed. A setting passed to yes is on only when exactly "Y".
bool yes(const std::string& s) { return s == "Y"; }

// Amounts stay empty when SGS_ZEROBUGA is set and the form has no total.
bool amountsShown(const FormDocument& doc, const TSGSet& s) { return !(yes(s.SGS_ZEROBUGA) && doc.grandTotal == 0); }

// Decides for quantity or unit price, whichever the caller passes as value. SGS_DETOK is compared
// with "N" itself, so an empty setting does not hide anything. SGS_NODANS counts only when the
// caller passes nodans as true, which the S2/S3 line does and the S4/S5 line does not.
bool quantityShown(const FormSlot& slot, std::int64_t value, const TSGSet& s, bool nodans) {
  if (yes(s.SGS_ZEROHIDE) && value == 0) return false;
  if (s.SGS_DETOK == "N" && slot.item.find(" 외") != std::string::npos) return false;
  return !(nodans && yes(s.SGS_NODANS));
}
// One answer for both amounts of a line: with SGS_ZEROBUGA on, a supply of 50000 with a VAT of 0
// hides the supply as well.
bool lineAmountShown(const FormSlot& slot, const TSGSet& s) {
  return !(yes(s.SGS_ZEROBUGA) && (slot.supply == 0 || slot.vat == 0));
}

// Each slot takes exactly one step of two lines, whether it is a marker, a filled row or an empty
// one, so the rows below keep their place on the paper.
void itemLineS23(CopyLayout& l, const FormSlot& slot, const TSGSet& s) {
  if (slot.marker) {
    l.push_back(PlaceAt(2, 8, slot.item));
    return;
  }
  l.push_back(PlaceAt(2, 8, slot.month, 0.7));
  l.push_back(PlaceAt(0, 11, slot.day, 0.3));
  const bool text = slot.HasText();
  std::string item = TrimBlanks(slot.item);
  // The standard has no column of its own on this form: it is printed only when SGS_DANOK joins it
  // to the item, as in "Paper A4".
  if (yes(s.SGS_DANOK) && !IsBlank(slot.standard)) item += " " + TrimBlanks(slot.standard);
  l.push_back(PlaceAt(0, 14, item, 0, 0, text));
  l.push_back(PlaceAt(0, 39, slot.unit, 0, 0, text));
  l.push_back(PlaceAt(0, 44, Masked(slot.quantity, "999,999"), 0, 0, text && quantityShown(slot, slot.quantity, s, true)));
  l.push_back(PlaceAt(0, 51, Masked(slot.price, "999,999,999"), -0.4, 0, text && quantityShown(slot, slot.price, s, true)));
  // VAT needs this flag and SGS_BUGAOK as well, so switching SGS_BUGAOK off leaves the supply
  // amount in place.
  const bool amounts = text && lineAmountShown(slot, s);
  l.push_back(PlaceAt(0, 61, Masked(slot.supply, "9,999,999,999"), 0, 0, amounts));
  l.push_back(PlaceAt(0, 74, Masked(slot.vat, "999,999,999"), 0, 0, amounts && yes(s.SGS_BUGAOK)));
}

// Both parties' address: two lines in one line slot when the second is filled.
void addressPair(CopyLayout& l, int step, int column, const std::string& first, const std::string& second,
                 double up, double down) {
  // The second address has step 0 and differs only by its offset, so one or two addresses use up
  // the same number of lines and whatever follows does not move.
  if (!IsBlank(second)) {
    l.push_back(PlaceAt(step, column, first, 0, up));
    l.push_back(PlaceAt(0, column, second, 0, down));
  } else {
    l.push_back(PlaceAt(step, column, first));
  }
}

// Shared by S2 (continuous false) and S3 (continuous true). They differ only in how the four
// business kinds are set and in the step to the date line after them.
CopyLayout layoutS23(const FormDocument& doc, const TSGSet& s, bool continuous) {
  const TaxRecord& h = doc.header;
  CopyLayout l;
  l.push_back(PlaceAt(0, 79, "", 0.5));
  l.push_back(PlaceAt(1, 68, h.number, 0, 0.3, !yes(s.SGS_SEQOK)));
  PlaceS2Parties(l, h, s);
  const std::pair<int, std::string> kinds[] = {
      {15, s.SGS_FRUP}, {31, s.SGS_FRJONG}, {51, h.businessType}, {67, h.businessItem}};
  if (continuous) {
    for (std::size_t i = 0; i < 4; ++i) l.push_back(PlaceAt(i == 0 ? 2 : 0, kinds[i].first, kinds[i].second));
  } else {
    std::string heads[4], rests[4];
    // Text wider than 16 columns runs on to a second line. The two loops below put all four first
    // parts on one line before the next line starts, because steps only go downward and a row has
    // to be finished first.
    for (std::size_t i = 0; i < 4; ++i) SplitTextAt(kinds[i].second, 1, 16, heads[i], rests[i]);
    for (std::size_t i = 0; i < 4; ++i) l.push_back(PlaceAt(i == 0 ? 2 : 0, kinds[i].first, Small9(heads[i])));
    for (std::size_t i = 0; i < 4; ++i) l.push_back(PlaceAt(i == 0 ? 1 : 0, kinds[i].first, Small9(rests[i]), 0, -0.2));
  }
  const bool amounts = amountsShown(doc, s);
  // Both texts are ten characters long, but the VAT loop starts at character 2 and fills nine
  // cells. InvoiceCellsProblem therefore allows VAT only nine places on this form, otherwise the
  // leading digit would be lost.
  const std::string supply = CellText(doc.supplyTotal, 10), vat = CellText(doc.vatTotal, 10);
  // The step makes up for the extra line of split kinds: 2 + 4 on the continuous form and 2 + 1 +
  // 3 on the other both come to six lines. The date is cut by position, so "2024-03-15" gives
  // 2024, 03 and 15.
  l.push_back(PlaceAt(continuous ? 4 : 3, 8, Chars(h.issueDate, 1, 4), 0.7));
  l.push_back(PlaceAt(0, 13, Chars(h.issueDate, 6, 2), 0.4));
  l.push_back(PlaceAt(0, 17, Chars(h.issueDate, 9, 2), 0.4));
  l.push_back(PlaceAt(0, 22, std::to_string(BlankCount(doc.supplyTotal, 10)), 0, 0, amounts));
  for (int i = 0; i < 10; ++i) l.push_back(PlaceAt(0, 25 + 2 * i, CharAt(supply, i + 1), 0, 0, amounts));
  for (int i = 0; i < 9; ++i)
    l.push_back(PlaceAt(0, 45 + 2 * i, CharAt(vat, i + 2), 0, 0, amounts && yes(s.SGS_BUGAOK)));
  // An empty text that is there only for its line step, leading from the amount cells to the rows.
  l.push_back(PlaceAt(1, 0, ""));
  for (const FormSlot& slot : doc.rowSlots) itemLineS23(l, slot, s);
  // Another text that only steps, this one marked not to take the offsets of the copy's base.
  Placement end = PlaceAt(3, 0, "");
  end.baseOffsets = false;
  l.push_back(end);
  l.push_back(PlaceAt(0, 8, Masked(doc.grandTotal, "99,999,999,999"), 0, 0.2, amounts));
  l.push_back(PlaceAt(0, 77, h.issueKind, 0, -0.4));
  l.push_back(PlaceAt(2, 9, s.SGS_SLINE, 0, 0.5, yes(s.SGS_SLINEOK)));
  return l;
}

// The item line of S4 (pixel offsets) and S5 (character offsets): nothing for an empty slot, the marker
// alone at the month column.
void itemLineS45(CopyLayout& l, const FormSlot& slot, const TSGSet& s, bool s4, int dy) {
  // Takes both kinds of offset and uses one: S4 applies dy in pixels and ignores x, S5 applies x
  // in characters and ignores dy.
  auto put = [&](int step, int column, std::string text, double x, bool when) {
    Placement p = s4 ? PlacePixel(step, column, std::move(text), 0, dy) : PlaceAt(step, column, std::move(text), x);
    p.when = when;
    l.push_back(std::move(p));
  };
  if (slot.marker) {
    put(2, s4 ? 6 : 8, slot.item, 0, true);
    return;
  }
  // The empty text still carries the two-line step, so a blank row keeps its height and the total
  // below stays on its line.
  if (!slot.HasText()) {
    put(2, 0, "", 0, true);
    return;
  }
  const bool amounts = lineAmountShown(slot, s);
  if (s4) {
    put(2, 6, slot.month, 0, true);
    put(0, 8, ".", 0, true);
    put(0, 9, slot.day, 0, true);
    put(0, 12, slot.item, 0, true);
    put(0, 33, slot.standard, 0, true);
    // The last argument is false here and in the S5 branch, so SGS_NODANS does not hide quantity
    // and price on these two forms.
    put(0, 44, Masked(slot.quantity, "999"), 0, quantityShown(slot, slot.quantity, s, false));
    put(0, 48, Masked(slot.price, "99,999,999"), 0, quantityShown(slot, slot.price, s, false));
    put(0, 59, Masked(slot.supply, "99,999,999,999"), 0, amounts);
    put(0, 74, Masked(slot.vat, "9,999,999,999"), 0, amounts && yes(s.SGS_BUGAOK));
  } else {
    put(2, 8, slot.month, 0, true);
    put(0, 11, slot.day, 0, true);
    put(0, 14, slot.item, 0, true);
    // The standard moves five columns to the right when SGS_DANOK is on, which leaves more room
    // for the item before it.
    put(0, yes(s.SGS_DANOK) ? 31 : 26, slot.standard, 0, true);
    put(0, 36, Masked(slot.quantity, "999,999"), -0.2, quantityShown(slot, slot.quantity, s, false));
    put(0, 42, Masked(slot.price, "99,999,999"), -0.4, quantityShown(slot, slot.price, s, false));
    put(0, 51, Masked(slot.supply, "99,999,999,999"), 0, amounts);
    put(0, 64, Masked(slot.vat, "9,999,999,999"), 0, amounts && yes(s.SGS_BUGAOK));
  }
}

// S4's name or address block: a side that needs two lines takes them one line step each with its offsets;
// the other side's texts go on the block's last line.
struct Side {
  int column;
  std::string first, second;  // second empty: one line
  // Vertical pixel offsets of the two lines. They apply only when second is filled; a single line
  // is placed without offsets.
  int firstDy, secondDy;
  std::vector<std::pair<int, std::string>> others;  // plain texts on the last line
};
// Goes down two lines in all cases, either in one step of 2 or in two steps of 1. If only b has
// two lines, b.first goes on the upper line, and a.first and b.second share the lower one.
void twoSidedBlock(CopyLayout& l, const Side& a, const Side& b) {
  const bool twoA = !a.second.empty(), twoB = !b.second.empty();
  if (!twoA && !twoB) {
    bool first = true;
    for (const Side* side : {&a, &b}) {
      l.push_back(PlacePlain(first ? 2 : 0, side->column, side->first));
      first = false;
      for (const auto& [column, text] : side->others) l.push_back(PlacePlain(0, column, text));
    }
    return;
  }
  // The step belongs to whichever text is placed first on a line. It cannot be tied to side a,
  // because a is skipped here when it has only one line.
  bool first = true;
  for (const Side* side : {&a, &b})
    if (!side->second.empty()) {
      l.push_back(PlacePixel(first ? 1 : 0, side->column, side->first, 0, side->firstDy));
      first = false;
    }
  first = true;
  for (const Side* side : {&a, &b}) {
    if (!side->second.empty())
      l.push_back(PlacePixel(first ? 1 : 0, side->column, side->second, 0, side->secondDy));
    else
      l.push_back(PlacePlain(first ? 1 : 0, side->column, side->first));
    first = false;
    for (const auto& [column, text] : side->others) l.push_back(PlacePlain(0, column, text));
  }
}

// A name wider than 14 columns is split into two lines. The other text, the representative's name,
// stays with the side and is printed on the block's last line.
Side nameSide(int column, const std::string& name, int otherColumn, const std::string& other) {
  Side side{column, TrimBlanks(name), "", 50, 40, {{otherColumn, other}}};
  if (TextWidth(side.first) > 14) {
    std::string head, rest;
    SplitTextAt(side.first, 1, 14, head, rest);
    side.first = head;
    // twoSidedBlock takes an empty second as a one-line side, so a single blank stands in to keep
    // the two-line placing.
    side.second = rest.empty() ? std::string(" ") : rest;
  }
  return side;
}

CopyLayout layoutS4(const FormDocument& doc, const TSGSet& s) {
  const TaxRecord& h = doc.header;
  CopyLayout l;
  // Character 3 of the number is skipped because the form has cells for the other six: "12-3456"
  // fills them with 1, 2, 3, 4, 5 and 6.
  const int numberCols[] = {72, 75, 82, 86, 90, 93}, numberChars[] = {1, 2, 4, 5, 6, 7};
  for (int i = 0; i < 6; ++i)
    l.push_back(PlacePixel(0, numberCols[i], CharAt(h.number, numberChars[i]), (i == 2 || i == 5) ? 20 : 0, 30));
  l.push_back(PlacePlain(2, 22, SpacedNumber(s.SGS_FRNO)));
  l.push_back(PlacePlain(0, 66, SpacedNumber(h.bizNo)));
  twoSidedBlock(l, nameSide(18, s.SGS_FRCOMP, 39, s.SGS_FRNAME), nameSide(62, h.firm, 83, h.representative));
  auto addressSide = [](int column, const std::string& a1, const std::string& a2) {
    // A second address of blanks only is turned into an empty string, since twoSidedBlock tests
    // for empty and would otherwise reserve a line for it.
    return Side{column, a1, IsBlank(a2) ? std::string() : a2, 50, 50, {}};
  };
  twoSidedBlock(l, addressSide(18, s.SGS_FRADDR1, s.SGS_FRADDR2), addressSide(62, h.address1, h.address2));
  l.push_back(PlacePlain(2, 18, s.SGS_FRUP));
  l.push_back(PlacePlain(0, 35, s.SGS_FRJONG));
  l.push_back(PlacePlain(0, 62, h.businessType));
  l.push_back(PlacePlain(0, 79, h.businessItem));
  l.push_back(PlacePlain(4, 6, h.issueDate));
  // These cells all have step 0 and so land on the line of the issue date placed just before.
  PlaceS4AmountCells(l, doc, yes(s.SGS_BUGAOK));
  l.push_back(PlacePlain(1, 0, ""));
  // Each row of a group of four sits 20 pixels higher against its text line than the row before,
  // so the rows lie slightly closer together than two full lines.
  const int dys[] = {20, 0, -20, -40};
  for (std::size_t i = 0; i < doc.rowSlots.size(); ++i) itemLineS45(l, doc.rowSlots[i], s, true, dys[i % 4]);
  l.push_back(PlacePlain(2, 87, h.issueKind));
  l.push_back(PlacePixel(0, 5, Masked(doc.grandTotal, "99,999,999,999"), 0, 40));
  return l;
}

CopyLayout layoutS5(const FormDocument& doc, const TSGSet& s) {
  const TaxRecord& h = doc.header;
  CopyLayout l;
  const int numberCols[] = {60, 63, 69, 72, 75, 78}, numberChars[] = {1, 2, 4, 5, 6, 7};
  for (int i = 0; i < 6; ++i) l.push_back(PlaceAt(0, numberCols[i], CharAt(h.number, numberChars[i]), 0, 0.2));
  PlaceS5Parties(l, h, s);
  const bool amounts = amountsShown(doc, s);
  // S5 has one more cell than S2 for each amount: eleven for supply and ten for VAT, and here the
  // VAT loop prints the text from its first character.
  const std::string supply = CellText(doc.supplyTotal, 11), vat = CellText(doc.vatTotal, 10);
  // This form takes a two-digit year: characters 3 and 4 of "2024-03-15" give 24.
  l.push_back(PlaceAt(4, 8, Chars(h.issueDate, 3, 2)));
  l.push_back(PlaceAt(0, 11, Chars(h.issueDate, 6, 2)));
  l.push_back(PlaceAt(0, 14, Chars(h.issueDate, 9, 2)));
  l.push_back(PlaceAt(0, 17, std::to_string(BlankCount(doc.supplyTotal, 11)), 0.2, 0, amounts));
  for (int i = 0; i < 11; ++i) l.push_back(PlaceAt(0, 20 + 2 * i, CharAt(supply, i + 1), 0, 0, amounts));
  for (int i = 0; i < 10; ++i)
    l.push_back(PlaceAt(0, 42 + 2 * i, CharAt(vat, i + 1), 0, 0, amounts && yes(s.SGS_BUGAOK)));
  l.push_back(PlaceAt(1, 0, ""));
  for (const FormSlot& slot : doc.rowSlots) itemLineS45(l, slot, s, false, 0);
  // Hidden amounts also drop the receipt and claim circles. The single step of 3 replaces the 2 +
  // 1 steps below, so the layout keeps its length and the second copy its position.
  if (!amounts) {
    l.push_back(PlaceAt(3, 0, ""));
    return l;
  }
  l.push_back(PlaceAt(2, 73, h.issueKind == kIssueReceipt ? "○" : "  ", 0, -0.4));
  l.push_back(PlaceAt(1, 7, Masked(doc.grandTotal, "99,999,999,999"), 0, -0.4));
  l.push_back(PlaceAt(0, 73, h.issueKind == kIssueClaim ? "○" : "  "));
  return l;
}

}  // namespace

// Takes six lines in three steps and ends on the address line, from which the caller's next step
// counts.
void PlaceS2Parties(CopyLayout& l, const TaxRecord& h, const TSGSet& s) {
  l.push_back(PlaceAt(2, 18, SpacedNumber(s.SGS_FRNO)));
  l.push_back(PlaceAt(0, 54, SpacedNumber(h.bizNo)));
  l.push_back(PlaceAt(2, 15, s.SGS_FRCOMP));
  l.push_back(PlaceAt(0, 35, s.SGS_FRNAME));
  l.push_back(PlaceAt(0, 51, h.firm));
  l.push_back(PlaceAt(0, 74, h.representative));
  addressPair(l, 2, 15, s.SGS_FRADDR1, s.SGS_FRADDR2, -0.3, 0.5);
  addressPair(l, 0, 51, h.address1, h.address2, -0.3, 0.5);
}

void PlaceS5Parties(CopyLayout& l, const TaxRecord& h, const TSGSet& s) {
  l.push_back(PlaceAt(2, 18, SpacedNumber(s.SGS_FRNO)));
  // Characters 4 and 7 are the separators and are left out: "123-45-67890" fills the ten cells
  // with its digits alone.
  const int bizCols[] = {51, 53, 55, 61, 63, 70, 72, 74, 76, 78}, bizChars[] = {1, 2, 3, 5, 6, 8, 9, 10, 11, 12};
  for (int i = 0; i < 10; ++i) l.push_back(PlaceAt(0, bizCols[i], CharAt(h.bizNo, bizChars[i])));
  l.push_back(PlaceAt(2, 16, s.SGS_FRCOMP));
  l.push_back(PlaceAt(0, 33, s.SGS_FRNAME));
  l.push_back(PlaceAt(0, 51, h.firm));
  l.push_back(PlaceAt(0, 69, h.representative));
  addressPair(l, 2, 16, s.SGS_FRADDR1, s.SGS_FRADDR2, -0.4, 0.3);
  addressPair(l, 0, 51, h.address1, h.address2, -0.4, 0.3);
  l.push_back(PlaceAt(2, 16, s.SGS_FRUP));
  l.push_back(PlaceAt(0, 31, s.SGS_FRJONG));
  l.push_back(PlaceAt(0, 51, h.businessType));
  l.push_back(PlaceAt(0, 67, h.businessItem));
}

// Has no line step of its own, so the caller must already be on the amount line. vatShown affects
// the VAT cells only; the blank count and the supply are placed in any case.
void PlaceS4AmountCells(CopyLayout& l, const FormDocument& doc, bool vatShown) {
  l.push_back(PlacePixel(0, 17, std::to_string(BlankCount(doc.supplyTotal, 11)), 40, 0));
  const std::string supply = CellText(doc.supplyTotal, 11), vat = CellText(doc.vatTotal, 10);
  const int supplyCols[] = {22, 24, 27, 29, 32, 34, 37, 39, 42, 44, 46};
  // Pixel corrections for cells that do not fall on a whole column. Each entry belongs to the
  // column at the same index, so the two arrays must be changed together.
  const int supplyDx[] = {10, 0, 0, 20, 0, 20, -10, 4, -10, 0, 10};
  for (int i = 0; i < 11; ++i) l.push_back(PlacePixel(0, supplyCols[i], CharAt(supply, i + 1), supplyDx[i], 0));
  const int vatCols[] = {52, 54, 55, 58, 60, 63, 65, 68, 70, 72};
  const int vatDx[] = {0, 0, 30, 0, 30, 0, 10, 0, 10, 30};
  for (int i = 0; i < 10; ++i) {
    Placement p = PlacePixel(0, vatCols[i], CharAt(vat, i + 1), vatDx[i], 0);
    p.when = vatShown;
    l.push_back(p);
  }
}

// Compares the whole string, so an empty value or one with a stray blank ends in the default
// result with known false, which Run reports.
InvoiceFormChoice InvoiceFormOf(const std::string& sform) {
  if (sform == "1") return {true, InvoiceForm::S2, "QMPRT#S2.TXT"};
  if (sform == "2") return {true, InvoiceForm::S3, "QMPRT#S3.TXT"};
  if (sform == "3") return {true, InvoiceForm::S4, "QMPRT#S4.TXT"};
  if (sform == "4") return {true, InvoiceForm::S5, "QMPRT#S5.TXT"};
  if (sform == "5") return {true, InvoiceForm::None, "QMPRT#S6.TXT"};
  return {};
}

GatherRule InvoiceGatherRule(const TSGSet& settings) {
  return {4, yes(settings.SGS_DETOK), yes(settings.SGS_SSPCOK)};
}

std::vector<std::pair<CopyBase, CopyLayout>> InvoiceCopies(InvoiceForm form, const FormDocument& doc,
                                                           const TSGSet& s) {
  switch (form) {
    case InvoiceForm::S2: {
      // The layout is built once and used for both copies; only the base differs between them.
      CopyLayout l = layoutS23(doc, s, false);
      return {{{2, 0.9, 0.5}, l}, {{6, 0.9, 0.4}, l}};
    }
    case InvoiceForm::S3: return {{{1, 0.9, 0.5}, layoutS23(doc, s, true)}};
    case InvoiceForm::S4: {
      CopyLayout l = layoutS4(doc, s);
      return {{{2, 0, 0}, l}, {{8, 0, 0}, l}};
    }
    case InvoiceForm::S5: {
      CopyLayout l = layoutS5(doc, s);
      return {{{0, 0, 0.3}, l}, {{6, 0, 0.2}, l}};
    }
    case InvoiceForm::None: break;
  }
  return {};
}

std::string InvoiceCellsProblem(InvoiceForm form, const FormDocument& doc, const TSGSet& settings) {
  if (form == InvoiceForm::None) return {};
  const bool wide = form == InvoiceForm::S4 || form == InvoiceForm::S5;
  // Supply is checked always, VAT only when SGS_BUGAOK has it printed. The limits must match the
  // cell loops of the layouts: an 11-digit supply is refused on S2 and S3 but accepted on S4 and
  // S5.
  const bool fits = FitsCells(doc.supplyTotal, wide ? 11 : 10) &&
                    (!yes(settings.SGS_BUGAOK) || FitsCells(doc.vatTotal, wide ? 10 : 9));
  if (fits) return {};
  return "문서번호 " + doc.header.number + " : 공급가액 또는 세액이 용지의 칸보다 길어 인쇄하지 않습니다";
}

void TQMPrt3S::StartDocument() { Document = FormDocument{}; }

bool TQMPrt3S::ReadDocument() {
  // Without a layout there is nothing to fit, so Document is left as it is and the record counts
  // as accepted.
  if (form_ == InvoiceForm::None) return true;
  Document = GatherFormDocument(*TaxTable, *TaxItemTable, TaxSettings, InvoiceGatherRule(TaxSettings));
  const std::string problem = InvoiceCellsProblem(form_, Document, TaxSettings);
  if (problem.empty()) return true;
  ShowMessageBox(problem);
  return false;
}

std::vector<PlacedText> TQMPrt3S::Placed() const {
  std::vector<PlacedText> all;
  // One counter runs through all copies, so the second is placed below the first and the order of
  // InvoiceCopies matters.
  int line = 0;
  for (const auto& [base, layout] : InvoiceCopies(form_, Document, TaxSettings)) {
    auto copy = ResolveCopy(layout, base, line);
    all.insert(all.end(), copy.begin(), copy.end());
  }
  return all;
}

void TQMPrt3S::PrintDocument(TxPrtOn& printer) { PlaceOnPrinter(printer, Placed()); }

void TQMPrt3S::Run(const std::string& title) {
  const InvoiceFormChoice choice = InvoiceFormOf(TaxSettings.SGS_SFORM);
  if (!choice.known) {
    ShowMessageBox("환경설정의 SGS_SFORM 값 \"" + TaxSettings.SGS_SFORM + "\" 은(는) 세금계산서 양식에 없습니다");
    return;
  }
  FormKey = choice.key;
  form_ = choice.form;
  TxDBReport2 report;
  setUpReport(report, title);
  // S5 is not listed and keeps the character and line pitch the report already has.
  if (form_ == InvoiceForm::S2 || form_ == InvoiceForm::S3 || form_ == InvoiceForm::S4) {
    report.CPI = "12";
    report.LPI = 6;
  }
  // Carries the result of OnRecord over to OnAccept. Both lambdas hold it by reference, which
  // works because report.Run finishes before this method returns.
  bool accepted = true;
  report.OnRecord = [&] {
    StartDocument();
    accepted = ReadDocument();
  };
  report.OnAccept = [&] { return accepted; };
  report.OnPrint = [&] { PrintDocument(*report.Printer); };
  report.Run();
}

}  // namespace tax
