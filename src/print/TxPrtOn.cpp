// The line printer (see TxPrtOn.h).
#include "print/TxPrtOn.h"

#include "base/handover.h"

#include "codec/codec.h"
#include "base/textwidth.h"
#include "base/textutil.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// Places text by line and column and sends it to whichever output Target names. ShowPrintSetup
// clears Target for the installed dialog to answer, BeginOutput opens the matching job or file,
// and EndOutput closes it. In between, the print methods set CurLine, start a new page when it is
// past the body, and go through draw, which renders markup on a printer surface but blanks it out
// for the preview and the text file. Nothing drawn reaches the spreadsheet buffer; its rows come
// from WriteExcelRow alone.
PrintSetupDialog& setupDialog() {
  static PrintSetupDialog d;
  return d;
}
constexpr char kKinds[] = {'F', 'B', 'U', 'J', 'W'};

using textutil::isDigit;

// Position of the kind's marker when it qualifies as markup in the text, else npos.
std::size_t qualifyingMarker(std::string_view text, char kind) {
  // Only the first "#" plus kind in the text is tested. In "#B14Total#L" the marker is at 0, "14"
  // passes as the size and "#L" is looked for from position 4 on.
  const char marker[] = {'#', kind, '\0'};
  const std::size_t p = text.find(marker);
  if (p == std::string_view::npos) return p;
  const char prt[] = {'P', 'R', 'T', '#', kind, '\0'};
  if (text.find(prt) != std::string_view::npos) return std::string_view::npos;
  if (p + 4 > text.size()) return std::string_view::npos;
  const char a = text[p + 2], b = text[p + 3];
  if (!((isDigit(a) && isDigit(b)) || (a == 'O' && b == 'C'))) return std::string_view::npos;
  if (text.find("#L", p + 4) == std::string_view::npos) return std::string_view::npos;
  return p;
}

}  // namespace

PageGeometry ComputePageGeometry(int pageHeightPx, int pageWidthPx, double dpiY, double dpiX, int lpi, double cpi) {
  PageGeometry g;
  g.pageHeightPx = pageHeightPx;
  g.pageWidthPx = pageWidthPx;
  g.dpiY = dpiY;
  g.dpiX = dpiX;
  // For example, 6744 px at 600 dpi and 6 lines per inch give 67.44 lines, which ApplyGeometry
  // rounds to 67. A resolution of 0 gives 0, which it raises to 1.
  g.linesPerPage = dpiY > 0 ? pageHeightPx / dpiY * lpi : 0;
  g.charsPerLine = dpiX > 0 ? std::trunc(cpi * pageWidthPx / dpiX) : 0;
  return g;
}

namespace markup {

char MarkupKind(std::string_view text) {
  // W is tried first, so it wins even when another kind stands earlier in the text.
  if (qualifyingMarker(text, 'W') != std::string_view::npos) return 'W';
  for (char k : {'F', 'B', 'U', 'J'})
    if (qualifyingMarker(text, k) != std::string_view::npos) return k;
  return 0;
}

bool HasMarkup(std::string_view text) { return MarkupKind(text) != 0; }

std::string StripMarkup(std::string_view text) {
  std::string out(text);
  for (std::size_t from = 0;;) {
    // The earliest stretch of any kind in what is left.
    const std::string_view rest = std::string_view(out).substr(from);
    // npos is the largest value of its type, so the minimum below ignores kinds that do not
    // qualify.
    std::size_t p = std::string_view::npos;
    for (char k : kKinds) p = std::min(p, qualifyingMarker(rest, k));
    if (p == std::string_view::npos) break;
    p += from;
    // The end mark must exist, since qualifyingMarker has checked for it. Both replacements keep
    // the length, so q stays valid: "A#B14Tot#L" becomes "A", four blanks, "Tot" and two blanks.
    const std::size_t q = out.find("#L", p + 4);
    out.replace(p, 4, "    ");
    out.replace(q, 2, "  ");
    from = q + 2;
  }
  return out;
}

}  // namespace markup

TxPrtOn::~TxPrtOn() = default;

bool TxPrtOn::ShowPrintSetup(const std::string& reportKey) {
  // The last answer is cleared so that it cannot be taken for the new one when the dialog sets
  // nothing.
  CurLine = 0;
  Target.clear();
  if (setupDialog())
    setupDialog()(*this, reportKey);
  else
    Target = "EXIT";
  return true;
}

void TxPrtOn::ApplyGeometry(const PageGeometry& g) {
  PageHeightPx = g.pageHeightPx;
  PageWidthPx = g.pageWidthPx;
  // The minimum of 1 keeps the divisions in LineToY and ColumnToX from dividing by zero.
  // BottomMargin must be set before this call, because BodyEndLine is derived from it once.
  LinesPerPage = std::max(1, static_cast<int>(std::lround(g.linesPerPage)));
  CharsPerLine = std::max(1, static_cast<int>(std::lround(g.charsPerLine)));
  BodyEndLine = LinesPerPage - BottomMargin;
}

bool TxPrtOn::BeginOutput(const std::string& title, const std::filesystem::path& bufferFile) {
  PageNo = 1;
  CurLine = 0;
  if (Target == "PRT") {
    if (!Surface) return false;
    Surface->setCellWidth(static_cast<double>(PageWidthPx) / CharsPerLine);
    return Surface->beginJob(title);
  }
  if (Target == "SCR") {
    BufferFile.open(bufferFile);
    BufferFile.writeMarker(preview::kTopPage);
  } else if (Target == "EXC") {
    BufferFile.open(bufferFile);
  } else if (Target == "TXT") {
    // An earlier writer is destroyed first; make_unique alone would open the new file while the
    // old writer still existed.
    TextFile.reset();
    TextFile = std::make_unique<WholeFileWriter>(std::filesystem::path(TextFileName));
  }
  return true;
}

void TxPrtOn::EndOutput() {
  if (Target == "PRT") {
    if (Surface) Surface->endJob();
  } else if (Target == "SCR") {
    BufferFile.writeMarker(preview::kEndPage);
    BufferFile.close();
  } else if (Target == "EXC") {
    BufferFile.close();
  } else if (Target == "TXT") {
    // Moving the writer into a local releases it even when commit throws.
    const std::unique_ptr<WholeFileWriter> file = std::move(TextFile);
    if (file) file->commit();
  }
}

int TxPrtOn::LineToY(int line) const {
  return static_cast<int>(std::trunc(static_cast<double>(TopMargin + line - 1) / LinesPerPage * PageHeightPx));
}

int TxPrtOn::ColumnToX(int column) const {
  return static_cast<int>(std::trunc(static_cast<double>(LeftMargin + column - 1) / CharsPerLine * PageWidthPx));
}

void TxPrtOn::NewPage() {
  ++PageNo;
  CurLine = 0;
  if (Target == "PRT") {
    if (Surface) Surface->newPage();
  } else if (Target == "SCR") {
    BufferFile.writeMarker(preview::kNewPage);
  }
}

void TxPrtOn::breakPageIfBeyondBody() {
  if (!NoPageBreak && CurLine > BodyEndLine) NewPage();
}

void TxPrtOn::writeTextLine(std::string_view utf8) {
  if (!TextFile) return;
  TextFile->write(codec::toCp949(utf8));
  TextFile->write("\r\n");
}

void TxPrtOn::draw(int y, int x, std::string_view text, bool handleMarkup) {
  const bool marked = handleMarkup && markup::HasMarkup(text);
  if (Target == "PRT") {
    if (!Surface) return;
    if (marked)
      PrintMarkup(y, x, text);
    else
      Surface->drawText(x, y, std::string(text));
  } else if (Target == "SCR") {
    BufferFile.writeLine(marked ? markup::StripMarkup(text) : std::string(text));
  } else if (Target == "TXT") {
    writeTextLine(marked ? markup::StripMarkup(text) : std::string(text));
  }
}

void TxPrtOn::PrintText(int line, int column, std::string_view text) {
  CurLine = line;
  breakPageIfBeyondBody();
  draw(LineToY(CurLine) + TopFine, ColumnToX(column) + LeftFine, text, true);
}

void TxPrtOn::PrintTextAt(int line, int column, std::string_view text, int dy, int dx) {
  CurLine = line;
  breakPageIfBeyondBody();
  // The offsets are pixels here, and markup is passed on as plain text.
  draw(LineToY(line) + TopFine + dy, ColumnToX(column) + LeftFine + dx, text, false);
}

void TxPrtOn::PrintTextOffset(int line, int column, std::string_view text, double dy, double dx) {
  CurLine = line;
  breakPageIfBeyondBody();
  // This offset is in lines, not pixels: 0.5 on a page of 6744 px and 67 lines moves the text down
  // 50 px.
  const int y = LineToY(line) + TopFine + static_cast<int>(std::trunc(PageHeightPx * dy / LinesPerPage));
  const int x = ColumnToX(column) + LeftFine + static_cast<int>(std::trunc(PageWidthPx * dx / CharsPerLine));
  draw(y, x, text, true);
}

void TxPrtOn::PrintMarkup(int y, int x, std::string_view text) {
  std::string rest(text);
  auto advance = [&](std::string_view part) {
    // The advance follows the column grid rather than the drawn font, so a larger stretch does not
    // push the text after it further right.
    return static_cast<int>(std::trunc(static_cast<double>(TextWidth(part)) / CharsPerLine * PageWidthPx));
  };
  for (char kind; (kind = markup::MarkupKind(rest)) != 0;) {
    const std::size_t p = qualifyingMarker(rest, kind);
    const std::size_t q = rest.find("#L", p + 4);
    if (p > 0) {
      const std::string before = rest.substr(0, p);
      Surface->drawText(x, y, before);
      x += advance(before);
    }
    const PrintFont saved = Surface->font();
    PrintFont f = saved;
    const std::string size = rest.substr(p + 2, 2);
    if (size == "OC") {
      f.size = 12;
      f.name = "OCR-Bold";
    } else {
      // qualifyingMarker has let through only two digits or "OC", so stoi cannot throw. "00" keeps
      // the current size and changes only the style.
      const int points = std::stoi(size);
      if (points > 0) f.size = points;
    }
    f.bold = kind == 'B' || kind == 'J' || kind == 'W' || f.bold;
    f.italic = kind == 'J' || f.italic;
    f.underline = kind == 'W' || f.underline;
    Surface->setFont(f);
    const std::string stretch = rest.substr(p + 4, q - (p + 4));
    Surface->drawText(x, y, stretch);
    PrintFont back = saved;
    // After B, J or W the styles are switched off, not restored, so a font that was bold before is
    // plain afterwards; name and size do come back.
    if (kind == 'B' || kind == 'J' || kind == 'W') back.bold = back.italic = back.underline = false;
    Surface->setFont(back);
    x += advance(stretch);
    // Dropping everything through "#L" shortens the text on each round, which is what ends the
    // loop.
    rest.erase(0, q + 2);
  }
  if (!rest.empty()) Surface->drawText(x, y, rest);
}

void TxPrtOn::WriteExcelRow(std::span<const TemplateEntry> entries) {
  if (Target != "EXC") return;
  auto counted = [](const TemplateEntry& e) {
    const std::string name = TrimBlanks(e.name);
    std::string upper = name;
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    // Entries with a blank name, an underscore in it or ".SEQ" in either case stay out of both the
    // captions and the values.
    return !name.empty() && name.find('_') == std::string::npos && upper.find(".SEQ") == std::string::npos;
  };
  // The caption row is written only while the buffer has no records, ahead of the first row of
  // values.
  if (BufferFile.records() == 0) {
    std::vector<std::string> captions;
    for (const TemplateEntry& e : entries)
      if (counted(e) && !TrimBlanks(e.caption).empty()) captions.push_back(e.caption);
    BufferFile.writeRow(captions);
  }
  std::vector<std::string> values;
  for (const TemplateEntry& e : entries)
    if (counted(e)) values.push_back(e.value);
  BufferFile.writeRow(values);
}

PrintSetupDialog SetPrintSetupDialog(PrintSetupDialog dialog) { return std::exchange(setupDialog(), std::move(dialog)); }
bool HasBufferExport() { return handover::available<BufferExport>(); }
void ExportBuffer(const std::string& reportKey, const std::filesystem::path& bufferFile) {
  // Without a registered export this does nothing.
  if (HasBufferExport()) handover::entry<BufferExport>()(reportKey, bufferFile);
}
