// The line printer every text report writes to: whole lines at a line and a column, sent to the printer,
// the preview file, a text file or the spreadsheet buffer, with the inline size and style markup. The
// printer itself is a drawing surface that the window layer provides, so everything else works without it.
#pragma once

#include "base/wholefile.h"
#include "print/previewfile.h"
#include "print/printtemplates.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

struct PrintFont {
  std::string name;
  int size = 0;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const PrintFont&) const = default;
};

// A page-by-page drawing target in printer pixels (a printer or a PDF file).
class PrintSurface {
public:
  virtual ~PrintSurface() = default;
  virtual bool beginJob(const std::string& title) = 0;  // false: the printer cannot begin
  virtual void newPage() = 0;
  virtual void endJob() = 0;
  virtual bool aborted() const { return false; }
  virtual PrintFont font() const = 0;
  virtual void setFont(const PrintFont& font) = 0;
  // The width of one column of the line grid in surface pixels, set before the job begins; a surface that
  // places characters itself puts column k of every line at the same x, whatever comes before it.
  virtual void setCellWidth(double /*pixels*/) {}
  virtual void drawText(int x, int y, const std::string& text) = 0;  // top-left corner at (x, y)
};

// Lines per page and characters per line of a page at the printer's resolution.
struct PageGeometry {
  int pageHeightPx = 6744;
  int pageWidthPx = 4676;
  double dpiY = 600;
  double dpiX = 600;
  double linesPerPage = 0;
  double charsPerLine = 0;
};
PageGeometry ComputePageGeometry(int pageHeightPx, int pageWidthPx, double dpiY, double dpiX, int lpi,
                                 double cpi);

namespace markup {
// True when some kind's marker ("#F", "#B", "#U", "#J", "#W") is followed by two size characters (digits
// or "OC") and later by "#L", and the text does not hold "PRT" + that marker (a template's file name).
bool HasMarkup(std::string_view text);
// The qualifying kind: the first of F, B, U, J; W wins over all of them. 0 when none qualifies.
char MarkupKind(std::string_view text);
// Each stretch's opening marker and size become four blanks and its "#L" two, so columns stay put.
std::string StripMarkup(std::string_view text);
}  // namespace markup

class TxPrtOn {
public:
  TxPrtOn() = default;
  ~TxPrtOn();
  TxPrtOn(const TxPrtOn&) = delete;
  TxPrtOn& operator=(const TxPrtOn&) = delete;

  int CurLine = 0;
  std::string PrinterName;
  bool PrintNow = false;
  std::string FontName;
  int FontSize = 0;
  int LPI = 0;
  std::string CPI;
  int TopMargin = 0;
  int LeftMargin = 0;
  int BottomMargin = 0;
  std::string Target;
  std::string RangeMode;
  std::string RangeChoice;
  std::string TextFileName;
  // The file the "PRT" target writes when the set-up chose "PDF 파일로 저장"; empty for a printer.
  std::string PdfFileName;
  // The name "PDF 파일로 저장" proposes (see PdfNameOf); empty: the report key.
  std::string PdfName;
  int Copies = 1;
  int LeftFine = 0;
  int TopFine = 0;
  int PageHeightPx = 6744;
  int PageWidthPx = 4676;
  int CharsPerLine = 1;
  int LinesPerPage = 1;
  int BodyEndLine = 1;
  preview::Writer BufferFile;
  // The text file of the "TXT" target while a pass writes it.
  std::unique_ptr<WholeFileWriter> TextFile;
  std::string LoopMenu = "N";
  bool Landscape = false;
  bool RangeSelectable = false;
  bool FontBold = false;
  int PageNo = 1;
  bool FromStartOnly = false;
  // The range the set-up dialog starts at when none is forced, left for the operator to change.
  std::string SuggestedRange;
  bool NoPreview = false;
  bool ExcelAllowed = false;
  bool NoPageBreak = false;
  // The printer of the "PRT" target, set by the set-up dialog.
  std::shared_ptr<PrintSurface> Surface;

  // Shows the set-up dialog for the report key (see SetPrintSetupDialog); always true.
  bool ShowPrintSetup(const std::string& reportKey);

  // Takes the page geometry: LinesPerPage, CharsPerLine (at least 1) and BodyEndLine.
  void ApplyGeometry(const PageGeometry& g);

  // Opens the chosen target's output: the print job, the preview file with ".TopPage", the text file or the
  // spreadsheet buffer. False when the printer cannot begin. Throws when a file cannot be written (an
  // FileSaveError for the text or PDF file the operator named).
  bool BeginOutput(const std::string& title, const std::filesystem::path& bufferFile);
  // Closes it (the preview file ends with ".EndPage"). The text or PDF file takes its name only now, when it
  // is whole; an FileSaveError says why it could not, and no part of it is left.
  void EndOutput();

  void PrintText(int line, int column, std::string_view text);
  void PrintTextAt(int line, int column, std::string_view text, int dy, int dx);
  void PrintTextOffset(int line, int column, std::string_view text, double dy, double dx);
  void WriteExcelRow(std::span<const TemplateEntry> entries);
  void NewPage();
  int GetLine() const { return CurLine; }
  // The columns a line printed from column 1 has before the page's right edge (the left margin taken off).
  int PageColumns() const { return std::max(1, CharsPerLine - std::max(0, LeftMargin)); }

  int LineToY(int line) const;
  int ColumnToX(int column) const;
  void PrintMarkup(int y, int x, std::string_view text);

private:
  void breakPageIfBeyondBody();
  void draw(int y, int x, std::string_view text, bool handleMarkup);
  void writeTextLine(std::string_view utf8);
};

// The set-up dialog that ShowPrintSetup shows: the window layer installs it; without one the answer is "EXIT".
using PrintSetupDialog = std::function<void(TxPrtOn& printer, const std::string& reportKey)>;
PrintSetupDialog SetPrintSetupDialog(PrintSetupDialog dialog);

// The spreadsheet export of the buffer file, a hand-over (base/handover.h) that the spreadsheet windows
// register; until then the spreadsheet target is not offered.
struct BufferExport : std::function<void(const std::string& reportKey, const std::filesystem::path& bufferFile)> {
  using function::function;
};
bool HasBufferExport();
void ExportBuffer(const std::string& reportKey, const std::filesystem::path& bufferFile);
