// The tax invoice drawn whole on blank A4 (see uQMPrt3SQuick.h).
#include "tax/ui/uQMPrt3SQuick.h"

#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "base/MessageBox.h"
#include "print/ui/PrinterTarget.h"
#include "tax/uQMPrt3S.h"
#include "xbase/Table.h"

using namespace tax;

TFormQMPrt3SQuick::TFormQMPrt3SQuick(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral(" 세금계산서"));
}

// Returns no pages when either table is missing. PageCount limits the rows read, not the pages
// made: with WalkRows, a count of 3 and five rows, the first three are read, and if one is refused
// two pages result. The walk moves TaxTable's current row and does not put it back.
std::vector<DrawnPage> TFormQMPrt3SQuick::BuildPages() {
  std::vector<DrawnPage> pages;
  if (!TaxTable || !TaxItemTable) return pages;
  if (WalkRows) TaxTable->first();
  for (int counter = 0; counter < PageCount && !TaxTable->eof(); ++counter) {
    const FormDocument doc = GatherFormDocument(*TaxTable, *TaxItemTable, TaxSettings, InvoiceGatherRule(TaxSettings));
    const std::string problem = InvoiceCellsProblem(InvoiceForm::S2, doc, TaxSettings);
    if (problem.empty())
      pages.push_back(BuildDrawnInvoicePage(doc, TaxSettings));
    else
      ShowMessageBox(problem);
    if (!WalkRows) break;
    TaxTable->next();
  }
  return pages;
}

// Draws in units of 1/96 inch and leaves margin and resolution to the caller's transform.
void TFormQMPrt3SQuick::PaintPage(QPainter& painter, const DrawnPage& page) {
  for (const DrawnCopy& copy : page.copies) {
    const QColor colour = copy.buyer ? QColor(0, 0, 128) : QColor(255, 0, 0);
    painter.setPen(QPen(colour, 1));
    for (const DrawnCell& c : copy.cells) {
      const QRectF r(c.left, c.top, c.width, c.height);
      if (c.frame) painter.drawRoundedRect(r, 3, 3);
      if (c.lines.empty()) continue;
      QFont font(QString::fromStdString(c.font));
      // A pixel size follows the painter's scale; a point size would be enlarged by the printer's
      // resolution as well.
      font.setPixelSize(c.fontSize);
      font.setBold(c.bold);
      painter.setFont(font);
      // The lines share the cell height equally: a height of 40 with two lines gives 20 each, the
      // second starting 20 below the top. Empty cells were skipped above, so the divisor is at
      // least 1.
      const double step = c.height / static_cast<double>(c.lines.size());
      for (std::size_t i = 0; i < c.lines.size(); ++i)
        painter.drawText(QRectF(c.left, c.top + step * static_cast<double>(i), c.width, step), Qt::AlignCenter,
                         QString::fromStdString(c.lines[i]));
    }
    painter.setPen(Qt::black);
    for (const DrawnLabel& l : copy.labels) {
      if (l.text.empty()) continue;
      QFont font(QString::fromStdString(l.font));
      font.setPixelSize(l.fontSize);
      painter.setFont(font);
      painter.drawText(QRectF(l.left, l.top, l.width, l.fontSize * 1.5), Qt::AlignLeft | Qt::AlignTop,
                       QString::fromStdString(l.text));
    }
  }
}

void TFormQMPrt3SQuick::PrintTo(QPrinter& printer, const std::vector<DrawnPage>& pages) {
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageSize(QPageSize(QPageSize::A4));
  // Puts the origin at the paper's corner, so the margin below is measured from the paper edge.
  printer.setFullPage(true);
  printer.setDocName(QStringLiteral(" 세금계산서"));
  QPainter painter;
  // The empty check comes first, so no print job is started without pages.
  if (pages.empty() || !painter.begin(&printer)) return;
  const double dpi = printer.resolution();
  // The shift is in printer dots and must come before the scaling, which would otherwise enlarge
  // it. At 600 dpi a millimetre is about 23.6 dots and the scale is 6.25.
  painter.translate(kDrawnMarginMm / 25.4 * dpi, kDrawnMarginMm / 25.4 * dpi);
  painter.scale(dpi / 96.0, dpi / 96.0);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Beginning the painter already opens the first page, so three pages need two calls.
    if (i > 0) printer.newPage();
    PaintPage(painter, pages[i]);
  }
  painter.end();
}

void TFormQMPrt3SQuick::Preview() {
  // Built once and kept for the dialog's lifetime: each repaint draws these pages again without
  // reading the tables or repeating messages.
  const std::vector<DrawnPage> pages = BuildPages();
  if (pages.empty()) return;
  auto printer = printers::create(-1);
  if (!printer) printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setPageOrientation(QPageLayout::Portrait);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setFullPage(true);
  QPrintPreviewDialog preview(printer.get(), this, Qt::Window | Qt::WindowStaysOnTopHint);
  preview.setWindowTitle(QStringLiteral(" 세금계산서"));
  preview.setGeometry(0, 0, 1024, 768);
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &pages](QPrinter* p) { PrintTo(*p, pages); });
  if (auto* view = preview.findChild<QPrintPreviewWidget*>()) {
    view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    view->setZoomFactor(1.0);
  }
  preview.exec();
}
