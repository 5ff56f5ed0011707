// The line printer's "PRT" target on Qt PrintSupport: a drawing surface over a QPrinter at its own
// resolution, and the list of printers, a thin layer over the system's (CUPS) list into which tests install a
// printer that writes a PDF file.
#pragma once

#include "print/TxPrtOn.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPointF>
#include <QPrinter>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QWidget>
#include <string>
#include <array>
#include <memory>
#include <vector>

class QtPrintSurface : public PrintSurface {
public:
  explicit QtPrintSurface(std::shared_ptr<QPrinter> printer);
  ~QtPrintSurface() override;

  // With a file to deliver to (deliverTo), beginJob throws FileSaveError when that file cannot be
  // written, and endJob throws it when the finished document could not be put there whole.
  bool beginJob(const std::string& title) override;
  void newPage() override;
  void endJob() override;
  // The PDF file the operator named: the printer writes a private temporary file, and the finished
  // document takes the named file's place only when it is whole.
  void deliverTo(const std::string& pdfFile) { deliverTo_ = pdfFile; }
  bool aborted() const override;
  PrintFont font() const override { return font_; }
  void setFont(const PrintFont& font) override;
  void setCellWidth(double pixels) override;
  // Every character starts on the column grid (Hangul two columns, ASCII one); a font wider than its
  // cells is squeezed into them, so nothing spills into the next column.
  void drawText(int x, int y, const std::string& text) override;

  QPrinter& printer() { return *printer_; }

private:
  // A character's glyph: the index of its face in faces_ (the chosen font or the one Qt falls back to
  // for it) and the glyph there; face -1 draws nothing.
  struct Glyph {
    int face = -1;
    quint32 index = 0;
  };
  // What one font needs for drawing: the glyphs looked up so far, its ascent and one column's width.
  struct FontCache {
    PrintFont font;
    QFont qfont;
    std::array<Glyph, 128> ascii{};
    std::array<bool, 128> asciiKnown{};
    QHash<char32_t, Glyph> others;
    int ascent = 0;
    double halfAdvance = 0;
  };
  FontCache& cacheFor(const PrintFont& font);
  Glyph lookUp(char32_t c);
  Glyph glyphOf(char32_t c);
  int faceIndex(const QRawFont& face);

  void deliver();

  std::shared_ptr<QPrinter> printer_;
  std::string deliverTo_;
  std::unique_ptr<WholeFileWriter> delivery_;
  std::unique_ptr<QTemporaryFile> pdfTemp_;
  QPainter painter_;
  PrintFont font_;
  double cellWidth_ = 0;
  std::vector<FontCache> fonts_;
  std::size_t current_ = 0;
  std::vector<QRawFont> faces_;
  // Per face, the glyphs and positions of the line being drawn (kept to spare allocations).
  std::vector<std::vector<quint32>> lineGlyphs_;
  std::vector<std::vector<QPointF>> linePositions_;
};

// The font of a markup kind or of the dialog's choice, fixed pitch, at its point size.
QFont ToQFont(const PrintFont& font);

namespace printers {

// The installed printers' names, the test printers first.
QStringList names();
bool any();
// The name of the printer index -1 stands for.
QString defaultName();
// A printer for the index in names(); an index beyond the list (or -1) is the default printer. Null when
// there is none.
std::shared_ptr<QPrinter> create(int index);
// The page geometry of the printer in its orientation, at its resolution.
PageGeometry geometry(QPrinter& printer, int lpi, double cpi);

// The set-up's own target beside the installed printers, so a workstation without a printer can print: an
// A4 PDF file at 600 dpi whose printable page is the page the set-up measures without a printer. Its
// PRINTERINDEX in QMPRINT.INI (and in the label set-up's QMDM.INI) is kPdfIndex.
inline constexpr int kPdfIndex = -2;
QString pdfTargetName();  // "PDF 파일로 저장"
std::shared_ptr<QPrinter> createPdf(bool landscape);
// The save dialog of the PDF target, the shared file dialog (the workstation's last folder, else the data
// folder's DOC) with the report key as the file's name; the chosen file, ".pdf" added when it has no extension, or empty when cancelled.
QString ChoosePdfFile(QWidget* parent, const std::string& reportKey);

// Installs a printer named `name` that writes a PDF file at 600 dpi (tests); an empty file name removes
// every test printer. While one is installed the system's printers are hidden, so tests see only theirs.
void installPdfPrinter(const QString& name, const QString& pdfFile);

}  // namespace printers
