// The line printer's printer target on Qt PrintSupport (see PrinterTarget.h).
#include "base/ui/PrinterTarget.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPrinterInfo>
#include <cmath>
#include <vector>

namespace {

// Draws lines of text on a QPrinter and chooses that printer, either from the system or from a
// list of PDF printers kept for the whole process. A job runs from beginJob through setFont,
// drawText and newPage to endJob; without an active painter, drawing and page breaks do nothing.
// names() and create() consult the same PDF list, so an index stays good only while that list is
// unchanged.
struct PdfPrinter {
  QString name;
  QString file;
};
std::vector<PdfPrinter>& pdfPrinters() {
  static std::vector<PdfPrinter> list;
  return list;
}

}  // namespace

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

QtPrintSurface::~QtPrintSurface() {
  if (painter_.isActive()) painter_.end();
}

bool QtPrintSurface::beginJob(const std::string& title) {
  printer_->setDocName(QString::fromStdString(title));
  if (!painter_.begin(printer_.get())) return false;
  // A font chosen before the job was only remembered, as there was no painter to take it; it is
  // applied here, and the ascent measured with it.
  setFont(font_);
  return true;
}

void QtPrintSurface::newPage() {
  if (painter_.isActive()) printer_->newPage();
}

void QtPrintSurface::endJob() {
  if (painter_.isActive()) painter_.end();
}

bool QtPrintSurface::aborted() const { return printer_->printerState() == QPrinter::Aborted; }

void QtPrintSurface::setFont(const PrintFont& font) {
  font_ = font;
  if (!painter_.isActive()) return;
  painter_.setFont(ToQFont(font));
  // Measured against the printer, not the screen, so the ascent is in the same device pixels that
  // drawText adds it to.
  ascent_ = QFontMetrics(painter_.font(), printer_.get()).ascent();
}

void QtPrintSurface::drawText(int x, int y, const std::string& text) {
  if (!painter_.isActive() || text.empty()) return;
  // Callers give the top of the line while QPainter wants the baseline: y 100 with an ascent of 75
  // draws at 175.
  painter_.drawText(x, y + ascent_, QString::fromStdString(text));
}

namespace printers {

QStringList names() {
  QStringList list;
  for (const auto& p : pdfPrinters()) list << p.name;
  if (!pdfPrinters().empty()) return list;
  list << QPrinterInfo::availablePrinterNames();
  return list;
}

bool any() { return !names().isEmpty(); }

std::shared_ptr<QPrinter> create(int index) {
  const QStringList all = names();
  if (all.isEmpty()) return nullptr;
  // Every index outside the list becomes -1, which means the first PDF printer below, or else the
  // system's default.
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
  // With no default printer, or a name the system no longer finds, the first listed printer is
  // taken instead.
  auto printer = std::make_shared<QPrinter>(info.isNull() ? QPrinterInfo::printerInfo(all[0]) : info,
                                            QPrinter::HighResolution);
  return printer;
}

PageGeometry geometry(QPrinter& printer, int lpi, double cpi) {
  // The printable area without the margins, in pixels at the printer's resolution; height and
  // vertical values go before width and horizontal ones in the call below.
  const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
  return ComputePageGeometry(r.height(), r.width(), printer.logicalDpiY(), printer.logicalDpiX(), lpi, cpi);
}

// An empty file clears the whole list whatever the name. Otherwise the entry is appended, and a
// repeated name stays as a second entry.
void installPdfPrinter(const QString& name, const QString& pdfFile) {
  if (pdfFile.isEmpty()) {
    pdfPrinters().clear();
    return;
  }
  pdfPrinters().push_back({name, pdfFile});
}

}  // namespace printers
