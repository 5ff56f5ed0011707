// The positional model of the paper-form prints: a document gathered into item rows (detail or summary),
// the amounts as cell texts, and a copy of a form as a table of placements that one placer walks onto the
// line printer. The tax invoice and statement prints and the company-document prints build on it.
#pragma once

#include "tax/TaxSettings.h"
#include "tax/TaxTables.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TxPrtOn;
class TxDBReport2;

namespace xb {
class Table;
}

namespace tax {

inline constexpr const char* kBlankMarkerText = "       --- 이하여백 ---";

// One printed item row.
struct FormSlot {
  bool used = false;    // holds a line of the document
  bool marker = false;  // the row under the last line that says the rest is blank
  std::string month, day, item, standard, unit;
  std::int64_t quantity = 0, price = 0, supply = 0, vat = 0;
  // Item and 규격 together are not blank.
  bool HasText() const;
};

struct FormDocument {
  TaxRecord header;
  std::vector<FormSlot> rowSlots;  // the printed rows, always `rows` of them
  int lineCount = 0;            // lines the document has
  std::int64_t supplyTotal = 0, vatTotal = 0, grandTotal = 0;
};

// How a document is gathered: `rows` printed rows; detail rows or one summary row; a marker row.
struct GatherRule {
  int rows = 4;
  bool detail = true;
  bool marker = false;
  int markerPageRows = 0;  // above 0: no marker when the lines fill whole pages of this many rows
};

// The unit price a form prints for a line: a VAT-inclusive line first loses its VAT from the supply; then
// SGS_ORGDAN divides the supply by the quantity (half to even) and SGS_NEWDAN, overriding it, divides supply
// plus VAT (remainder dropped). A quantity of 0 keeps the stored price, whatever the switches.
void RecomputeUnitPrice(FormSlot& slot, bool vatIncluded, const TSGSet& settings);

// Reads the current header of `headers` and its lines from `lines` (tag QMTAXB01). In detail form the totals
// come from every line, so that the form never states less than the document, and the first rows print; in
// summary form one row states QMTAX13 and QMTAX14.
FormDocument GatherFormDocument(const xb::Table& headers, xb::Table& lines, const TSGSet& settings,
                                const GatherRule& rule);

// The amount right-aligned in `width` blanks-padded characters, one a cell.
std::string CellText(std::int64_t amount, int width);
// The empty cells in front of an amount of `width` cells.
int BlankCount(std::int64_t amount, int width);
// True when the amount's text fits `cells` cells.
bool FitsCells(std::int64_t amount, int cells);
// The first 12 characters of a business number, each followed by a blank, so that each falls into a box.
std::string SpacedNumber(std::string_view number);
// The character at 1-based `position` of an ASCII text such as a date or a number; a blank past its end.
std::string CharAt(std::string_view text, int position);
// Characters `from`..`from+count-1` (1-based), blanks past the end.
std::string Chars(std::string_view text, int from, int count);

enum class PlaceKind {
  Offset,  // PrintTextOffset: x in character widths and y in line heights, plus the copy's base offsets
  Plain,   // PrintText: on the grid
  Pixel,   // PrintTextAt: x and y in printer pixels
};

// One value of a form: `step` lines below the current line, at `column`. A placement whose condition fails
// still makes its line current, so switches never shift what follows.
struct Placement {
  int step = 0;
  int column = 0;
  double x = 0, y = 0;
  std::string text;
  bool when = true;
  PlaceKind kind = PlaceKind::Offset;
  bool baseOffsets = true;
};
using CopyLayout = std::vector<Placement>;

// Builders of placements: in character widths and line heights, on the grid, in printer pixels.
Placement PlaceAt(int step, int column, std::string text, double x = 0, double y = 0, bool when = true);
Placement PlacePlain(int step, int column, std::string text, bool when = true);
Placement PlacePixel(int step, int column, std::string text, int dx, int dy);
// The amount by a number mask (never cut).
std::string Masked(std::int64_t value, const char* mask);
// The text in the 9-point font of the line printer's markup; empty stays empty.
std::string Small9(const std::string& text);

// Where a copy starts: N lines below the current line, with base offsets added to every Offset placement.
struct CopyBase {
  int step = 0;
  double x0 = 0, y0 = 0;
};

// A placement as the placer resolved it: the absolute line and the offsets handed to the printer.
struct PlacedText {
  int line = 0;
  int column = 0;
  double x = 0, y = 0;
  std::string text;
  PlaceKind kind = PlaceKind::Offset;
};

// Walks the copy from `line` (advanced to the copy's last line): the resolved texts whose condition holds.
std::vector<PlacedText> ResolveCopy(const CopyLayout& layout, const CopyBase& base, int& line);
// Prints resolved texts; an empty text draws nothing.
void PlaceOnPrinter(TxPrtOn& printer, const std::vector<PlacedText>& texts);

// What the invoice and statement prints take from their caller, and the form report they run.
struct PaperFormPrint {
  xb::Table* TaxTable = nullptr;
  xb::Table* TaxItemTable = nullptr;
  int RangeOption = 0;
  bool AllRecords = false;
  TSGSet TaxSettings;
  std::string FormKey;

protected:
  // One document a page over TaxTable, keyed by FormKey; marked rows preset the range from the first.
  void setUpReport(TxDBReport2& report, const std::string& title) const;
};

}  // namespace tax
