// The positional model of the paper-form prints (see TaxPaperForm.h).
#include "tax/TaxPaperForm.h"

#include "base/textnumber.h"
#include "base/textwidth.h"
#include "print/TxDBReport.h"
#include "print/TxPrtOn.h"
#include "tax/TaxTables.h"
#include "xbase/Table.h"

#include <cstdlib>

namespace tax {

// Turns a tax document into printable rows and puts its values at positions on a paper form.
// GatherFormDocument reads the header and its lines, has RecomputeUnitPrice adjust each detail row
// and sums the totals. The text helpers cut or pad values to the boxes of a form, and the Place
// builders wrap them with relative positions. ResolveCopy then turns the relative steps into
// absolute lines, which PlaceOnPrinter prints; its line argument is carried on, so that a
// following copy can start from there.
bool FormSlot::HasText() const { return !IsBlank(item + standard); }

void RecomputeUnitPrice(FormSlot& slot, bool vatIncluded, const TSGSet& settings) {
  // This changes the supply in place, so call it once per slot. It comes before the quantity test
  // so that a line without a quantity also enters the totals net of VAT.
  if (vatIncluded) slot.supply -= slot.vat;
  // A line without a quantity has no price to derive: the stored one stands.
  if (slot.quantity == 0) return;
  if (vatIncluded && settings.SGS_ORGDAN == "Y") {
    const std::int64_t q = slot.supply / slot.quantity;
    const std::int64_t r = slot.supply % slot.quantity;
    std::int64_t price = q;
    const std::int64_t twice = 2 * std::llabs(r), whole = std::llabs(slot.quantity);
    const bool negative = (slot.supply < 0) != (slot.quantity < 0);
    // Rounds half to even: 25 / 10 stays 2, while 35 / 10 becomes 4. The sign comes from the
    // operands because the quotient may be 0: -7 / 10 gives 0 remainder -7 and is rounded to -1.
    if (r != 0 && (twice > whole || (twice == whole && (q % 2 != 0)))) price += negative ? -1 : 1;
    slot.price = price;
  }
  // Applies to VAT-exclusive lines too. Supply 1,000 plus VAT 100 over quantity 3 gives 366; for
  // an inclusive line the sum restores the gross amount.
  if (settings.SGS_NEWDAN == "Y") slot.price = (slot.supply + slot.vat) / slot.quantity;
}

namespace {

std::string datePart(std::string_view date, int from) { return Chars(date, from, 2); }

}  // namespace

FormDocument GatherFormDocument(const xb::Table& headers, xb::Table& lines, const TSGSet& settings,
                                const GatherRule& rule) {
  FormDocument doc;
  doc.header = TaxRecord::read(headers);
  // Unused rows stay as default slots. The row count is cast to an unsigned size, so it must not
  // be negative.
  doc.rowSlots.assign(static_cast<std::size_t>(rule.rows), FormSlot{});
  std::vector<TaxLineRecord> found;
  // The caller's table is left in this order and at another position.
  lines.setIndexOrder("QMTAXB01");
  // One seek per possible line code keeps the lines in code order; a missing code is skipped and
  // leaves no empty row.
  for (int n = 1; n <= kMaxLines; ++n)
    if (lines.seek(TaxLineKey(doc.header.number, LineCode(n))) && !lines.eof())
      found.push_back(TaxLineRecord::read(lines));
  doc.lineCount = static_cast<int>(found.size());
  int used = 0;
  if (rule.detail) {
    for (const TaxLineRecord& line : found) {
      FormSlot slot;
      slot.used = true;
      // With a date such as "2024.05.17", position 6 gives "05" and position 9 gives "17".
      slot.month = datePart(line.date, 6);
      slot.day = datePart(line.date, 9);
      slot.item = line.item;
      slot.standard = line.standard;
      slot.quantity = line.quantity;
      slot.unit = CenterText(TrimBlanks(line.unit), 6);
      slot.price = line.price;
      slot.supply = line.amount;
      slot.vat = line.vat;
      // Must come before the sums, which need the supply without VAT.
      RecomputeUnitPrice(slot, line.vatIncluded, settings);
      doc.supplyTotal += slot.supply;
      doc.vatTotal += slot.vat;
      if (used < rule.rows) doc.rowSlots[static_cast<std::size_t>(used++)] = slot;
    }
  } else if (rule.rows > 0) {
    FormSlot& slot = doc.rowSlots[0];
    slot.used = true;
    slot.month = datePart(doc.header.issueDate, 6);
    slot.day = datePart(doc.header.issueDate, 9);
    slot.quantity = 1;
    slot.price = slot.supply = doc.header.supply;
    slot.vat = doc.header.vat;
    if (!found.empty()) {
      if (found.size() > 1) {
        // Three lines of which the first is named A give "A 외2건"; the standard is filled in only
        // when there is a single line.
        slot.item = TrimBlanks(found[0].item) + " 외" + std::to_string(found.size() - 1) + "건";
      } else {
        slot.item = TrimBlanks(found[0].item);
        slot.standard = found[0].standard;
      }
    }
    doc.supplyTotal = doc.header.supply;
    doc.vatTotal = doc.header.vat;
    used = 1;
  }
  doc.grandTotal = doc.supplyTotal + doc.vatTotal;
  // The first test also guards the remainder against a division by zero. With 8 rows and pages of
  // 4, 4 used rows get no marker, while 5 put it at index 5.
  const bool wholePages = rule.markerPageRows > 0 && used % rule.markerPageRows == 0;
  if (rule.marker && used >= 1 && used < rule.rows && !wholePages) {
    FormSlot& marker = doc.rowSlots[static_cast<std::size_t>(used)];
    marker.marker = true;
    marker.month = "xx";
    marker.item = kBlankMarkerText;
  }
  return doc;
}

std::string CellText(std::int64_t amount, int width) { return PadLeft(std::to_string(amount), width); }

// A minus sign takes a cell as well. The result is negative when the amount is longer than the
// width, which FitsCells can tell beforehand.
int BlankCount(std::int64_t amount, int width) {
  return width - static_cast<int>(std::to_string(amount).size());
}

bool FitsCells(std::int64_t amount, int cells) { return static_cast<int>(std::to_string(amount).size()) <= cells; }

std::string SpacedNumber(std::string_view number) {
  std::string out;
  std::size_t at = 0;
  for (int i = 0; i < 12; ++i) {
    // Whole characters are taken, so a multi-byte one is not split. Past the end each round adds a
    // single blank.
    if (at < number.size()) {
      const TextChar c = TextCharAt(number, at);
      out.append(number.substr(at, c.bytes));
      at += c.bytes;
    }
    out += ' ';
  }
  return out;
}

std::string CharAt(std::string_view text, int position) { return Chars(text, position, 1); }

std::string Chars(std::string_view text, int from, int count) {
  std::string out;
  for (int i = from; i < from + count; ++i) {
    // Counts bytes, not characters. A position below 1 wraps to a huge index and yields a blank.
    const std::size_t at = static_cast<std::size_t>(i - 1);
    out += at < text.size() ? text[at] : ' ';
  }
  return out;
}

Placement PlaceAt(int step, int column, std::string text, double x, double y, bool when) {
  return {step, column, x, y, std::move(text), when, PlaceKind::Offset, true};
}
Placement PlacePlain(int step, int column, std::string text, bool when) {
  return {step, column, 0, 0, std::move(text), when, PlaceKind::Plain, true};
}
Placement PlacePixel(int step, int column, std::string text, int dx, int dy) {
  return {step, column, static_cast<double>(dx), static_cast<double>(dy), std::move(text), true, PlaceKind::Pixel,
          true};
}
std::string Masked(std::int64_t value, const char* mask) { return FormatByMask(std::to_string(value), mask); }
// Wrapping an empty text in markup would make it non-empty, and PlaceOnPrinter would no longer
// skip it.
std::string Small9(const std::string& text) { return text.empty() ? std::string() : "#F09" + text + "#L"; }

std::vector<PlacedText> ResolveCopy(const CopyLayout& layout, const CopyBase& base, int& line) {
  std::vector<PlacedText> out;
  bool first = true;
  for (const Placement& p : layout) {
    line += first ? base.step + p.step : p.step;
    first = false;
    if (!p.when) continue;
    PlacedText t{line, p.column, p.x, p.y, p.text, p.kind};
    if (p.kind == PlaceKind::Offset && p.baseOffsets) {
      t.x += base.x0;
      t.y += base.y0;
    }
    out.push_back(std::move(t));
  }
  return out;
}

void PlaceOnPrinter(TxPrtOn& printer, const std::vector<PlacedText>& texts) {
  for (const PlacedText& t : texts) {
    if (t.text.empty()) continue;
    switch (t.kind) {
      // The printer's offset calls take y before x.
      case PlaceKind::Offset: printer.PrintTextOffset(t.line, t.column, t.text, t.y, t.x); break;
      case PlaceKind::Plain: printer.PrintText(t.line, t.column, t.text); break;
      case PlaceKind::Pixel:
        printer.PrintTextAt(t.line, t.column, t.text, static_cast<int>(t.y), static_cast<int>(t.x));
        break;
    }
  }
}

void PaperFormPrint::setUpReport(TxDBReport2& report, const std::string& title) const {
  report.Title = title;
  report.ReportKey = FormKey;
  report.DataSet = TaxTable;
  report.RangeSelectable = RangeOption == 1;
  report.FromStartOnly = AllRecords;
  // Without marks the current document, not the whole register: a run over every document by mistake
  // costs a stack of paper forms.
  if (RangeOption == 1 && !AllRecords) report.SuggestedRange = "현재위치";
  // A table at its end has no current document to name.
  if (!AllRecords && TaxTable && !TaxTable->eof()) report.DocumentName = TaxTable->getString(qmtax::number);
}

}  // namespace tax
