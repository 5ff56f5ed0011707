// The transaction statement on paper (see uQMPrt3T.h).
#include "tax/uQMPrt3T.h"

#include "base/MessageBox.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "print/TxDBReport.h"
#include "print/printtemplates.h"

namespace tax {

namespace {

// Prints a transaction statement by turning the gathered rows into pages and sending these to the
// printer one after another. Run picks the form from SGS_GFORM, loads a text template for T4 and
// T5, and has the report gather and print each record. Pages then works in one of two ways: T2 and
// T3 resolve lists of placements, while T4 and T5 fill the template's placeholders line by line.
// ReadDocument and Pages both depend on form_, and the template must be loaded before a T4 or T5
// page is built.
bool yes(const std::string& s) { return s == "Y"; }

constexpr int kT2Rows = 14;
constexpr int kTemplateRows = 15;
constexpr int kT3Rows = 18;
// One character per template row, used as the last letter of its placeholders. It must hold at
// least kTemplateRows characters, because StatementEntries indexes it without a check.
constexpr std::string_view kRowCodes = "123456789ABCDEFGH";

// Markers count too, since they take up a printed row. Pages uses the count as the number of rows
// from slot 0 onward, and a result of 0 means no page on T2, T4 and T5.
int slotsInUse(const FormDocument& doc) {
  int c = 0;
  for (const FormSlot& s : doc.rowSlots)
    if (s.used || s.marker) ++c;
  return c;
}

// Pages for c rows at `rows` a page: one more for each of five page lengths the rows exceed.
int pageCount(int c, int rows) {
  // With 30 rows at 14 a page, 30 exceeds 14 and 28 but not 42, which gives 3 pages. The result is
  // never below 1 or above 6.
  int n = 1;
  for (int k = 1; k <= 5; ++k)
    if (c > rows * k) ++n;
  return n;
}

const FormSlot& slotAt(const FormDocument& doc, std::size_t index) {
  // Stands in for slots past the end, so a page can be filled up to its fixed number of rows
  // without a bounds check by the caller. It is static because a reference to it is returned.
  static const FormSlot empty;
  return index < doc.rowSlots.size() ? doc.rowSlots[index] : empty;
}

// Takes one line step for any slot. The caller passes y, which grows from row to row and spreads
// the rows further than that step.
void rowT2(CopyLayout& l, const FormSlot& slot, const TSGSet& s, double y) {
  if (slot.marker) {
    l.push_back(PlaceAt(1, 6, slot.item, 0, y));
    return;
  }
  const bool shown = !IsBlank(slot.item);
  std::string text;
  // SGS_GDATE wins when both settings are on. For item "Paper" and standard "A4" on 03/15 it gives
  // "03.15 Paper A4", SGS_GTrmOK alone gives "Paper A4", and with neither the item stands alone.
  if (yes(s.SGS_GDATE))
    text = TrimBlanks(slot.month + "." + slot.day + " " + TrimBlanks(slot.item) + " " + TrimBlanks(slot.standard));
  else if (yes(s.SGS_GTrmOK))
    text = TrimBlanksRight(slot.item) + " " + TrimBlanks(slot.standard);
  else
    text = TrimBlanks(slot.item);
  // The standard gets its own column only when it was not already joined to the item text above.
  const bool apart = !yes(s.SGS_GDATE) && !yes(s.SGS_GTrmOK);
  // Only an exact "N" shows quantity and price; an empty setting hides them.
  const bool prices = s.SGS_NODANS == "N";
  l.push_back(PlaceAt(1, 6, text, 0, y, shown));
  l.push_back(PlaceAt(0, 28, TrimBlanks(slot.standard), 0, y, shown && apart));
  l.push_back(PlaceAt(0, 38, Masked(slot.quantity, "9,999,999"), 0, y, shown && prices));
  l.push_back(PlaceAt(0, 46, Masked(slot.price, "999,999,999"), 0, y, shown && prices));
  l.push_back(PlaceAt(0, 56, slot.unit, 0, y, shown));
  l.push_back(PlaceAt(0, 61, Masked(slot.supply, "99,999,999,999"), 0.2, y, shown));
  l.push_back(PlaceAt(0, 72, Masked(slot.vat, "9,999,999,999"), 0.4, y, shown && yes(s.SGS_BUGAOK)));
}

void rowT3(CopyLayout& l, const FormSlot& slot, const TSGSet& s) {
  if (slot.marker) {
    l.push_back(PlacePlain(1, 1, slot.item));
    return;
  }
  // A row is shown only if its month is filled as well. The hidden texts are still added to the
  // layout with their step.
  const bool shown = slot.used && !IsBlank(slot.month);
  l.push_back(PlacePlain(1, 1, slot.month, shown));
  l.push_back(PlacePlain(0, 4, slot.day, shown));
  l.push_back(PlacePlain(0, 7, slot.item, shown));
  l.push_back(PlacePlain(0, 26, slot.standard, shown));
  l.push_back(PlacePlain(0, 35, Masked(slot.quantity, "99,999,999"), shown));
  l.push_back(PlacePlain(0, 46, Masked(slot.price, "999,999"), shown));
  l.push_back(PlacePlain(0, 55, Masked(slot.supply, "9,999,999,999"), shown));
  l.push_back(PlacePlain(0, 69, Masked(slot.vat, "999,999,999"), shown && yes(s.SGS_BUGAOK)));
}

// Splits at the same place as rest, so for the same text and width the two give the first line and
// what is left for the second.
std::string head(const std::string& text, int width) {
  std::string h, rest;
  SplitTextAt(text, 1, width, h, rest);
  return h;
}

std::string rest(const std::string& text, int width) {
  std::string h, r;
  SplitTextAt(text, 1, width, h, r);
  return r;
}

}  // namespace

// A value other than "1" to "4", including an empty one, gives known false, and Run then stops
// with a message.
StatementFormChoice StatementFormOf(const std::string& gform) {
  if (gform == "1") return {true, StatementForm::T2, "QMPRT#T2.TXT"};
  if (gform == "2") return {true, StatementForm::T3, "QMPRT#T3.TXT"};
  if (gform == "3") return {true, StatementForm::T4, "QMPRT#T4.TXT"};
  if (gform == "4") return {true, StatementForm::T5, "QMPRT#T5.TXT"};
  return {};
}

CopyLayout TQMPrt3T::PlacePageT2(int page, int pages) const {
  const TSGSet& s = TaxSettings;
  const TaxRecord& h = Document.header;
  CopyLayout l;
  // The page count appears only when there is more than one page, for example "2 / 3".
  l.push_back(PlaceAt(0, 74, std::to_string(page) + " / " + std::to_string(pages), 0, 0.5, pages > 1));
  l.push_back(PlaceAt(2, 6, Chars(h.issueDate, 1, 4), 0, -0.1));
  l.push_back(PlaceAt(0, 14, Chars(h.issueDate, 6, 2), 0, -0.1));
  l.push_back(PlaceAt(0, 21, Chars(h.issueDate, 9, 2), 0, -0.1));
  l.push_back(PlaceAt(2, 18, SpacedNumber(s.SGS_FRNO), 0, -0.1));
  l.push_back(PlaceAt(0, 58, SpacedNumber(h.bizNo), 0, -0.1));
  l.push_back(PlaceAt(2, 16, s.SGS_FRCOMP, 0, -0.1));
  l.push_back(PlaceAt(0, 34, s.SGS_FRNAME, 0, -0.1));
  l.push_back(PlaceAt(0, 55, TrimBlanks(h.firm), 0, -0.1));
  l.push_back(PlaceAt(0, 73, TrimBlanks(h.representative), 0, -0.1));
  const bool second1 = !IsBlank(s.SGS_FRADDR2), second2 = !IsBlank(h.address2);
  // Both branches go down two lines, 2 at once or 1 + 1, so the business kinds below stay in place
  // whichever addresses are filled.
  if (!second1 && !second2) {
    l.push_back(PlaceAt(2, 16, s.SGS_FRADDR1));
    l.push_back(PlaceAt(0, 55, h.address1));
  } else {
    // The side with a second line takes both lines; the other side's one line goes on the first unless only
    // the supplier has two.
    l.push_back(PlaceAt(1, 16, s.SGS_FRADDR1, 0, 0.7));
    l.push_back(PlaceAt(0, 55, h.address1, 0, 0.7, !(second1 && !second2)));
    l.push_back(PlaceAt(1, 16, s.SGS_FRADDR2, 0, 0.7, second1));
    l.push_back(PlaceAt(0, 55, second2 ? h.address2 : h.address1, 0, 0.7, second2 || second1));
  }
  // Each entry holds a column, a text and the width at which the text breaks: 14 for the business
  // type and 16 for the item. Both lines are placed for all four, the second one being empty for
  // short texts.
  const std::pair<int, std::pair<std::string, int>> kinds[] = {{16, {s.SGS_FRUP, 14}},
                                                               {31, {s.SGS_FRJONG, 16}},
                                                               {55, {TrimBlanks(h.businessType), 14}},
                                                               {70, {TrimBlanks(h.businessItem), 16}}};
  for (std::size_t i = 0; i < 4; ++i)
    l.push_back(PlaceAt(i == 0 ? 2 : 0, kinds[i].first, Small9(head(kinds[i].second.first, kinds[i].second.second))));
  for (std::size_t i = 0; i < 4; ++i)
    l.push_back(PlaceAt(i == 0 ? 1 : 0, kinds[i].first, Small9(rest(kinds[i].second.first, kinds[i].second.second))));
  Placement top = PlaceAt(2, 0, "");
  top.baseOffsets = false;
  l.push_back(top);
  // Index of the page's first slot: page 1 starts at 0, page 2 at 14.
  const std::size_t first = static_cast<std::size_t>(kT2Rows * (page - 1));
  // The loop always runs through 14 rows so that the totals stay in place on a short page. The
  // offset rises by 0.46 a row, from 0.76 at row 1 to 6.74 at row 14, which is why the step to the
  // totals afterwards is as large as 9.
  for (int r = 1; r <= kT2Rows; ++r)
    rowT2(l, slotAt(Document, first + static_cast<std::size_t>(r - 1)), s, 0.46 * r + 0.3);
  const bool last = page == pages;
  // In modes "2" and "4" the total cell shows the balance in place of the document's grand total,
  // on all pages.
  const bool balanceTotal = s.SGS_GMISMODE == "2" || s.SGS_GMISMODE == "4";
  l.push_back(PlaceAt(9, 12, Masked(Document.supplyTotal, "99,999,999,999"), 0, -0.4));
  l.push_back(PlaceAt(0, 31, Masked(Document.vatTotal, "99,999,999,999"), 0, -0.4, yes(s.SGS_BUGAOK)));
  l.push_back(PlaceAt(0, 52, Masked(balanceTotal ? h.balance : Document.grandTotal, "99,999,999,999"), 0, -0.4));
  // The amounts owed appear on the last page only. Mode "1" prints the earlier debt and the
  // balance; mode "2" prints only the earlier debt here, since its balance is already in the total
  // cell.
  const bool owed = last && (s.SGS_GMISMODE == "1" || s.SGS_GMISMODE == "2");
  const bool balance = last && s.SGS_GMISMODE == "1";
  // The step sits on an empty text of its own that is always shown, apart from the texts that may
  // be hidden.
  l.push_back(PlaceAt(2, 0, ""));
  l.push_back(PlaceAt(0, 5, "이전미수", 0.4, -0.4, owed));
  l.push_back(PlaceAt(0, 12, Masked(h.owedBefore, "99,999,999,999"), 0, -0.4, owed));
  l.push_back(PlaceAt(0, 24, "결제잔액", 0.2, -0.4, balance));
  l.push_back(PlaceAt(0, 31, Masked(h.balance, "99,999,999,999"), 0, -0.4, balance));
  l.push_back(PlaceAt(0, 45, s.SGS_GLINE, 0, -0.4, last && yes(s.SGS_GLINEOK)));
  l.push_back(PlaceAt(1, 0, ""));
  return l;
}

// Places only the customer's side of the statement, with no supplier data, and a single copy on
// one page.
CopyLayout TQMPrt3T::PlaceFormT3() const {
  const TSGSet& s = TaxSettings;
  const TaxRecord& h = Document.header;
  CopyLayout l;
  l.push_back(PlacePlain(3, 46, SpacedNumber(h.bizNo)));
  l.push_back(PlacePlain(3, 46, TrimBlanks(h.firm)));
  l.push_back(PlacePlain(0, 62, TrimBlanks(h.representative)));
  l.push_back(PlacePlain(3, 46, TrimBlanks(h.address1)));
  // The mark starts three columns further right for a receipt than for another kind of issue.
  l.push_back(PlacePlain(0, 75, h.issueKind == kIssueReceipt ? "   ===" : "==="));
  l.push_back(PlacePlain(1, 46, TrimBlanks(h.address2)));
  l.push_back(PlacePlain(2, 46, TrimBlanks(h.businessType)));
  l.push_back(PlacePlain(0, 61, TrimBlanks(h.businessItem)));
  l.push_back(PlacePlain(0, 74, Masked(Document.grandTotal, "99,999,999,999")));
  l.push_back(PlacePlain(4, 0, ""));
  // Places exactly 18 rows, with empty ones where slots run out, so the totals below are found on
  // the same line each time.
  for (std::size_t r = 0; r < static_cast<std::size_t>(kT3Rows); ++r) rowT3(l, slotAt(Document, r), s);
  l.push_back(PlacePlain(3, 54, Masked(Document.supplyTotal, "99,999,999,999")));
  l.push_back(PlacePlain(0, 67, Masked(Document.vatTotal, "9,999,999,999"), yes(s.SGS_BUGAOK)));
  l.push_back(PlacePlain(7, 0, ""));
  return l;
}

std::vector<TemplateEntry> StatementEntries(const FormDocument& doc, const TSGSet& s, int page, int pages,
                                            std::size_t first) {
  const TaxRecord& h = doc.header;
  const bool last = page == pages;
  // Placeholders without data here are listed with an empty value. The supply and VAT totals, .FS
  // and .HS, are filled on the last page only, whereas .SUMMONEY and .HANMONEY carry the grand
  // total on each page.
  std::vector<TemplateEntry> e = {
      {".PYYYY", " " + Chars(h.issueDate, 1, 4), ""},
      {".PMM", "  " + Chars(h.issueDate, 6, 2), ""},
      {".PDD", "  " + Chars(h.issueDate, 9, 2), ""},
      {".FRNAME", s.SGS_FRNAME, ""},
      {".NAME", TrimBlanks(h.firm), ""},
      {".INFO", TrimBlanks(h.representative), ""},
      {".BURU", "", ""},
      {".GHOME", "", ""},
      {".GMAIL", "", ""},
      {".GLINE", yes(s.SGS_GLINEOK) ? s.SGS_GLINE : std::string(), ""},
      {".SUMMONEY", Masked(doc.grandTotal, "999,999,999"), ""},
      {".HANMONEY", NumberToKorean(doc.grandTotal) + " 원정", ""},
      {".FRNO", SpacedNumber(s.SGS_FRNO), ""},
      {".FRCOMP", s.SGS_FRCOMP, ""},
      {".FRADDR1", s.SGS_FRADDR1, ""},
      {".FRADDR2", s.SGS_FRADDR2, ""},
      {".FRUP", s.SGS_FRUP, ""},
      {".FRJONG", s.SGS_FRJONG, ""},
      {".FS", last ? Masked(doc.supplyTotal, "9999,999,999") : std::string(), ""},
      {".HS", last ? Masked(doc.vatTotal, "9,999,999") : std::string(), ""},
      {".SUMMISU", "", ""},
      {".PAGE", pages > 1 ? std::to_string(page) + " / " + std::to_string(pages) : std::string(), ""},
  };
  for (int r = 0; r < kTemplateRows; ++r) {
    // Row 0 gets code 1, row 9 gets A and row 14 gets F, so the last row's item belongs to .CF in
    // the template.
    const std::string c(1, kRowCodes[static_cast<std::size_t>(r)]);
    const FormSlot& slot = slotAt(doc, first + static_cast<std::size_t>(r));
    const bool line = slot.used;
    // Gives an empty text for an unused row instead of leaving the entry out, so the placeholders
    // of all 15 rows have a value on a short page.
    auto value = [&](bool when, std::string v) { return when ? std::move(v) : std::string(); };
    e.push_back({".B" + c, value(line, slot.month + slot.day), ""});
    // The item is the one field also filled for a marker. Text beyond 19 columns is cut off, as is
    // the standard beyond 16, because a template row has one line.
    e.push_back({".C" + c, value(line || slot.marker, head(slot.item, 19)), ""});
    e.push_back({".D" + c, value(line, head(slot.standard, 16)), ""});
    e.push_back({".E" + c, value(line, Masked(slot.quantity, "9,999")), ""});
    e.push_back({".F" + c, value(line, Masked(slot.supply, "999,999,999")), ""});
    e.push_back({".G" + c, value(line, Masked(slot.price, "99,999,999")), ""});
    e.push_back({".H" + c, value(line, Masked(slot.vat, "9,999,999")), ""});
  }
  return e;
}

StatementPage TQMPrt3T::FillPageT4(int page, int pages, std::size_t first) const {
  const std::vector<TemplateEntry> entries = StatementEntries(Document, TaxSettings, page, pages, first);
  StatementPage out;
  // Starts at index 1, so entry 0 of the template is not printed. Lines past the end of the
  // template come out empty.
  for (int i = 1; i <= kStatementPrintedLines; ++i) {
    const std::string line = i < static_cast<int>(Template.size()) ? Template[static_cast<std::size_t>(i)] : "";
    // The end mark may stand anywhere in a line, and that line itself is not printed.
    if (line.find(".EOF") != std::string::npos) break;
    out.push_back({i, 1, 0, 0, FillTemplate(line, entries), PlaceKind::Plain});
  }
  return out;
}

void TQMPrt3T::StartDocument() { Document = FormDocument{}; }

void TQMPrt3T::ReadDocument() {
  if (form_ == StatementForm::None) return;
  // Detail rows are always requested, unlike the invoice, where SGS_DETOK decides. The same rule
  // serves all four forms, and Pages does the splitting into pages later.
  GatherRule rule{kMaxLines + 1, true, yes(TaxSettings.SGS_GSPCOK), kT2Rows};
  Document = GatherFormDocument(*TaxTable, *TaxItemTable, TaxSettings, rule);
}

std::vector<StatementPage> TQMPrt3T::Pages() const {
  std::vector<StatementPage> pages;
  const int c = slotsInUse(Document);
  switch (form_) {
    case StatementForm::T2: {
      if (c == 0) break;
      const int n = pageCount(c, kT2Rows);
      for (int p = 1; p <= n; ++p) {
        const CopyLayout layout = PlacePageT2(p, n);
        // Starts again at 0 for each page, but is shared by the page's two copies so that the
        // second follows the first.
        int line = 0;
        StatementPage page = ResolveCopy(layout, {2, 0, -0.3}, line);
        const StatementPage second = ResolveCopy(layout, {5, 0, 0.44}, line);
        page.insert(page.end(), second.begin(), second.end());
        pages.push_back(std::move(page));
      }
      break;
    }
    case StatementForm::T3: {
      int line = 0;
      // T3 is the one form that gives a page even when no slot is in use.
      pages.push_back(ResolveCopy(PlaceFormT3(), {}, line));
      break;
    }
    case StatementForm::T4:
    case StatementForm::T5: {
      if (c == 0) break;
      const int n = pageCount(c, kTemplateRows);
      // Page 2 starts at slot 15, since a template page holds 15 rows.
      for (int p = 1; p <= n; ++p)
        pages.push_back(FillPageT4(p, n, static_cast<std::size_t>(kTemplateRows * (p - 1))));
      break;
    }
    case StatementForm::None: break;
  }
  return pages;
}

void TQMPrt3T::PrintDocument(TxPrtOn& printer) {
  bool first = true;
  for (const StatementPage& page : Pages()) {
    // A new page is started only between pages, so the first goes on the page already open and no
    // blank one follows the last.
    if (!first) printer.NewPage();
    first = false;
    PlaceOnPrinter(printer, page);
  }
}

void TQMPrt3T::Run(const std::string& title) {
  const StatementFormChoice choice = StatementFormOf(TaxSettings.SGS_GFORM);
  if (!choice.known) {
    ShowMessageBox("환경설정의 SGS_GFORM 값 \"" + TaxSettings.SGS_GFORM + "\" 은(는) 거래명세서 양식에 없습니다");
    return;
  }
  FormKey = choice.key;
  form_ = choice.form;
  // Only T4 and T5 need a template. FormKey has to be set before this, as it names the form to
  // load, and if loading fails nothing is printed.
  if ((form_ == StatementForm::T4 || form_ == StatementForm::T5) &&
      !LoadPrintForm(FormKey, Template, kStatementTemplateLines))
    return;
  TxDBReport2 report;
  setUpReport(report, title);
  // T3 and T5 match neither branch and keep the pitch and orientation the report already has.
  if (form_ == StatementForm::T2) {
    report.CPI = "12";
    report.LPI = 8;
  } else if (form_ == StatementForm::T4) {
    report.Landscape = true;
    report.FontSize = 8;
    report.LPI = 8;
    // Two statements side by side, each with its items and standards whole, are 179 characters wide: at 15
    // an inch a landscape A4 page holds 166 of them, and the supplier's copy would lose its right edge.
    report.CPI = "17";
  }
  report.OnRecord = [this] {
    StartDocument();
    ReadDocument();
  };
  // Holds the local report by reference, which works because report.Run returns before the report
  // goes out of scope. Its Printer is looked up only when a record is printed.
  report.OnPrint = [&] { PrintDocument(*report.Printer); };
  report.Run();
}

}  // namespace tax
