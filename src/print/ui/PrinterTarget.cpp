// The line printer's printer target on Qt PrintSupport (see PrinterTarget.h).
#include "print/ui/PrinterTarget.h"

#include "base/ui/FileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPrinterInfo>
#include <QTextLayout>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// The next character of UTF-8 text from `i` on, with its width in columns (ASCII one, everything else two,
// as in CP949); a stray byte is U+FFFD.
char32_t nextChar(const std::string& s, std::size_t& i, int& columns) {
  // A stray byte moves `i` on by just one, so decoding picks up again at the very next byte, and a
  // broken sequence can yield several U+FFFD of two columns each.
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    columns = 1;
    return b;
  }
  columns = 2;
  // The lead byte gives the number of bytes that follow; -1 marks a continuation byte standing
  // where a character should start. The size test below keeps a sequence cut off at the end of the
  // text from being read past it.
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || b >= 0xF8 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte, and each following byte adds six. For EA B0
  // 80, extra is 2 and the mask 0x0F, so c goes 0xA, 0x2B0, 0xAC00 (가).
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (t & 0x3F);
  }
  i += extra + 1;
  return c;
}

// A printer that writes to a fixed PDF file. While at least one is registered, names(),
// defaultName() and create() offer these alone and leave the system's printers out.
struct PdfPrinter {
  QString name;
  QString file;
};
std::vector<PdfPrinter>& pdfPrinters() {
  static std::vector<PdfPrinter> list;
  return list;
}

}  // namespace

// An empty name becomes 굴림체 and a size of zero or less becomes 9 points. Fixed pitch and the
// typewriter hint steer Qt's substitute when the family is not installed.
QFont ToQFont(const PrintFont& f) {
  QFont font(QString::fromStdString(f.name.empty() ? std::string("굴림체") : f.name));
  font.setPointSize(f.size > 0 ? f.size : 9);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  return font;
}

QtPrintSurface::QtPrintSurface(std::shared_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

// A job still open is ended while the printer it paints on is alive. Nothing is delivered from
// here; that happens in endJob() alone.
QtPrintSurface::~QtPrintSurface() {
  if (painter_.isActive()) painter_.end();
}

// Returns false when the painter cannot start on the printer, and throws FileSaveError when the
// temporary file cannot be made. With a delivery file set, the printer draws into a temporary PDF
// that deliver() copies over at the end.
bool QtPrintSurface::beginJob(const std::string& title) {
  printer_->setDocName(QString::fromStdString(title));
  if (!deliverTo_.empty()) {
    // The named file is tried first, so a read-only file or a missing folder is said before the pages are
    // drawn, not after.
    delivery_ = std::make_unique<WholeFileWriter>(deliverTo_);
    // What killed saves left in the temporary folder goes now (up to a megabyte each).
    RemoveGoneSaveTemporaries(QDir::tempPath().toStdString());
    pdfTemp_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QLatin1Char('/') +
                                                QString::fromStdString(SaveTemporaryName("orv-print", ".pdf")));
    if (!pdfTemp_->open()) {
      // Dropped before the throw, so that a later endJob() finds no delivery to carry out.
      delivery_.reset();
      throw FileSaveError(deliverTo_, "임시 폴더(" + QDir::tempPath().toStdString() + ")에 파일을 만들 수 없습니다");
    }
    // The temporary file has its final name only once it is open, and the printer must know that
    // name before the painter begins.
    printer_->setOutputFileName(pdfTemp_->fileName());
  }
  if (!painter_.begin(printer_.get())) return false;
  // A font chosen before the job was merely remembered; it can be measured and selected now that
  // the painter is active.
  setFont(font_);
  return true;
}

void QtPrintSurface::newPage() {
  if (painter_.isActive()) printer_->newPage();
}

void QtPrintSurface::endJob() {
  // Ending the painter completes the PDF, so it has to come before deliver() reads the file back.
  if (painter_.isActive()) painter_.end();
  if (delivery_) deliver();
}

// The print engine reports no failed write: the temporary file is whole when it ends with the document's
// end mark, which is written last.
void QtPrintSurface::deliver() {
  // Both members are emptied first, so whichever way this function is left, a second endJob() does
  // not deliver again, and the temporary file goes with the local variable.
  const std::unique_ptr<WholeFileWriter> delivery = std::move(delivery_);
  const std::unique_ptr<QTemporaryFile> temp = std::move(pdfTemp_);
  QFile written(temp->fileName());
  QByteArray bytes;
  // A file that cannot be opened leaves `bytes` empty and so fails the end mark test below like a
  // truncated one.
  if (written.open(QIODevice::ReadOnly)) bytes = written.readAll();
  if (!bytes.trimmed().endsWith("%%EOF"))
    throw FileSaveError(deliverTo_, "임시 폴더(" + QDir::tempPath().toStdString() +
                                        ")에 인쇄 내용을 끝까지 쓰지 못했습니다 (디스크에 남은 공간을 확인하세요)");
  delivery->write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  delivery->commit();
}

bool QtPrintSurface::aborted() const { return printer_->printerState() == QPrinter::Aborted; }

void QtPrintSurface::setFont(const PrintFont& font) {
  font_ = font;
  if (!painter_.isActive()) return;
  FontCache& cache = cacheFor(font);
  // Kept as an index, not a pointer, because adding a font to fonts_ may move the entries.
  current_ = static_cast<std::size_t>(&cache - fonts_.data());
  painter_.setFont(cache.qfont);
}

// Zero or less makes drawText() fall back to the font's own half-width advance.
void QtPrintSurface::setCellWidth(double pixels) { cellWidth_ = pixels; }

// Finds or adds the entry for a font. The reference returned holds only until another new font is
// added.
QtPrintSurface::FontCache& QtPrintSurface::cacheFor(const PrintFont& font) {
  for (FontCache& c : fonts_)
    if (c.font == font) return c;
  FontCache& c = fonts_.emplace_back();
  c.font = font;
  c.qfont = ToQFont(font);
  // Measured against the printer, so ascent and advance are in its dots and not in screen pixels.
  const QFontMetricsF metrics(c.qfont, printer_.get());
  c.ascent = static_cast<int>(std::lround(metrics.ascent()));
  c.halfAdvance = metrics.horizontalAdvance(QLatin1Char('0'));
  return c;
}

// faces_, lineGlyphs_ and linePositions_ grow together: one index names a face and its two
// buffers. The faces are shared by all cached fonts.
int QtPrintSurface::faceIndex(const QRawFont& face) {
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i] == face) return static_cast<int>(i);
  faces_.push_back(face);
  lineGlyphs_.emplace_back();
  linePositions_.emplace_back();
  return static_cast<int>(faces_.size() - 1);
}

// The glyph Qt itself would draw for the character in the current font, fallback included, found once.
QtPrintSurface::Glyph QtPrintSurface::lookUp(char32_t c) {
  QTextLayout layout(QString::fromUcs4(&c, 1), fonts_[current_].qfont, printer_.get());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QList<quint32> indexes = run.glyphIndexes();
    // Glyph index 0 is a font's "missing character" box, so such a run is passed over.
    if (!indexes.isEmpty() && indexes.front() != 0) return {faceIndex(run.rawFont()), indexes.front()};
  }
  return {};
}

QtPrintSurface::Glyph QtPrintSurface::glyphOf(char32_t c) {
  FontCache& cache = fonts_[current_];
  if (c < 128) {
    if (!cache.asciiKnown[c]) {
      cache.ascii[c] = lookUp(c);
      cache.asciiKnown[c] = true;
    }
    return cache.ascii[c];
  }
  // A character without a glyph is cached like the others, so the costly layout in lookUp() is not
  // repeated for it.
  const auto found = cache.others.constFind(c);
  if (found != cache.others.constEnd()) return *found;
  const Glyph g = lookUp(c);
  cache.others.insert(c, g);
  return g;
}

// Places each character on a column grid instead of by its own advance, so columns line up even
// when a fallback font supplies the glyph. `y` is the top of the line. Glyphs are first gathered
// per face, then drawn one run per face.
void QtPrintSurface::drawText(int x, int y, const std::string& text) {
  if (!painter_.isActive() || text.empty()) return;
  if (fonts_.empty()) setFont(font_);
  const FontCache& cache = fonts_[current_];
  const double cell = cellWidth_ > 0 ? cellWidth_ : cache.halfAdvance;
  // Glyphs wider than their cells are drawn narrower; positions are in the squeezed units.
  const double squeeze = cache.halfAdvance > cell ? cell / cache.halfAdvance : 1.0;
  int column = 0;
  for (std::size_t i = 0; i < text.size();) {
    int columns = 1;
    const char32_t c = nextChar(text, i, columns);
    // Blanks, the two-column ideographic one included, draw nothing but still move the column on
    // below.
    if (c != U' ' && c != U'\u3000') {
      const Glyph g = glyphOf(c);
      if (g.face >= 0) {
        lineGlyphs_[g.face].push_back(g.index);
        linePositions_[g.face].emplace_back(column * cell / squeeze, 0.0);
      }
    }
    column += columns;
  }
  const bool squeezed = squeeze < 1.0;
  if (squeezed) {
    painter_.save();
    painter_.translate(x, y + cache.ascent);
    painter_.scale(squeeze, 1.0);
  }
  // Glyph runs are placed by their baseline, hence the ascent. When squeezed, the translation
  // already holds the offset, and adding it here would count it twice.
  const QPointF origin = squeezed ? QPointF() : QPointF(x, y + cache.ascent);
  for (std::size_t f = 0; f < faces_.size(); ++f) {
    if (lineGlyphs_[f].empty()) continue;
    QGlyphRun run;
    run.setRawFont(faces_[f]);
    run.setGlyphIndexes(QList<quint32>(lineGlyphs_[f].begin(), lineGlyphs_[f].end()));
    run.setPositions(QList<QPointF>(linePositions_[f].begin(), linePositions_[f].end()));
    run.setUnderline(cache.font.underline);
    painter_.drawGlyphRun(origin, run);
    // The buffers outlive the call; left filled, they would draw this text again with the next
    // one.
    lineGlyphs_[f].clear();
    linePositions_[f].clear();
  }
  if (squeezed) painter_.restore();
}

namespace printers {

// The order of this list is what the index of create() refers to.
QStringList names() {
  QStringList list;
  for (const auto& p : pdfPrinters()) list << p.name;
  if (!pdfPrinters().empty()) return list;
  list << QPrinterInfo::availablePrinterNames();
  return list;
}

bool any() { return !names().isEmpty(); }

QString defaultName() {
  if (!pdfPrinters().empty()) return pdfPrinters().front().name;
  return QPrinterInfo::defaultPrinterName();
}

// Null when there is no printer at all. An index out of range means the default: the first
// registered PDF printer, or else the system's default printer, or the first one listed when the
// system names no default.
std::shared_ptr<QPrinter> create(int index) {
  const QStringList all = names();
  if (all.isEmpty()) return nullptr;
  if (index < 0 || index >= all.size()) index = -1;
  if (!pdfPrinters().empty()) {
    const PdfPrinter& p = pdfPrinters()[index < 0 ? 0 : index];
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(600);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(p.file);
    printer->setPrinterName(QString());
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
  }
  const QPrinterInfo info = index < 0 ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(all[index]);
  auto printer = std::make_shared<QPrinter>(info.isNull() ? QPrinterInfo::printerInfo(all[0]) : info,
                                            QPrinter::HighResolution);
  return printer;
}

// Measures the printable area, not the sheet, in dots at the printer's resolution; height and
// vertical dpi are passed ahead of width and horizontal dpi.
PageGeometry geometry(QPrinter& printer, int lpi, double cpi) {
  const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
  return ComputePageGeometry(r.height(), r.width(), printer.logicalDpiY(), printer.logicalDpiX(), lpi, cpi);
}

QString pdfTargetName() { return QStringLiteral("PDF 파일로 저장"); }

// No output file is set here; beginJob() points the printer at its temporary file when the surface
// has a delivery file.
std::shared_ptr<QPrinter> createPdf(bool landscape) {
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setResolution(600);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setPrinterName(QString());
  // A4 less the margins that leave 4,676 by 6,744 dots at 600 dpi: the page the set-up measures without a
  // printer, so a layout that fits the one fits the other.
  const QPageLayout layout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(6.0, 5.8, 6.0, 5.8), QPageLayout::Millimeter);
  printer->setPageLayout(layout);
  return printer;
}

// Suggests the report key as file name, or VELDOR.pdf when the key is empty.
QString ChoosePdfFile(QWidget* parent, const std::string& reportKey) {
  return ChooseSaveFile(parent, QStringLiteral("PDF 파일로 저장"),
                        QString::fromStdString((reportKey.empty() ? std::string("VELDOR") : reportKey) + ".pdf"),
                        QStringLiteral("PDF 파일(*.pdf)"), QStringLiteral("pdf"));
}

// An empty file name clears the whole list, whatever `name` is, and brings the system's printers
// back. Otherwise the printer is appended, and the first one registered stays the default.
void installPdfPrinter(const QString& name, const QString& pdfFile) {
  if (pdfFile.isEmpty()) {
    pdfPrinters().clear();
    return;
  }
  pdfPrinters().push_back({name, pdfFile});
}

}  // namespace printers
