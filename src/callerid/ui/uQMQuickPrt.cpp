// The caller pop-up's print form: see uQMQuickPrt.h.
#include "callerid/ui/uQMQuickPrt.h"

#include "print/ui/PrinterTarget.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The platform's plain message dialog, not the program's own message box: the report engine speaks here.
void tellNoPrinter() {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                  QStringLiteral("Quick Report에서 프린터를 필요로 합니다"), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("QuickReportMessage"));
  box.exec();
}

}  // namespace

// The widgets only mirror the page at a reduced size; what is printed is drawn by `paintPage` from
// `image_`. The form has no parent, so whoever creates it must also delete it.
TFormQMQuickPrt::TFormQMQuickPrt() : QWidget(nullptr) {
  setObjectName(QStringLiteral("FormQMQuickPrt"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  auto* report = new QWidget(this);
  report->setObjectName(QStringLiteral("QuickRep1"));
  auto* band = new QWidget(report);
  band->setObjectName(QStringLiteral("QRBand1"));
  band->setFixedHeight(7);
  band->setAutoFillBackground(true);
  band->setPalette(QPalette(Qt::white));
  imageLabel_ = new QLabel(report);
  imageLabel_->setObjectName(QStringLiteral("QRImage1"));
  imageLabel_->setScaledContents(true);
  // A quarter of the printed size in whole pixels, 237 by 169.
  imageLabel_->setFixedSize(kImageWidth / 4, kImageHeight / 4);
  auto* reportLayout = new QVBoxLayout(report);
  reportLayout->addWidget(band);
  reportLayout->addWidget(imageLabel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(report);
}

// The full picture is kept for printing, while the label gets a pixmap that it scales to its own
// size.
void TFormQMQuickPrt::setImage(const QImage& image) {
  image_ = image;
  imageLabel_->setPixmap(QPixmap::fromImage(image));
}

void TFormQMQuickPrt::paintPage(QPainter& painter) const {
  // Makes the page constants the drawing units; the viewport set by the caller stretches them to
  // the printer's pixels.
  painter.setWindow(0, 0, kPageWidth, kPageHeight);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.fillRect(QRect(0, 0, kPageWidth, 7), Qt::white);
  // The picture is stretched to this rectangle whatever its own proportions; a null image leaves
  // the page blank.
  painter.drawImage(QRect(kImageLeft, kImageTop, kImageWidth, kImageHeight), image_);
}

bool TFormQMQuickPrt::PrintLandscapeImage() {
  std::shared_ptr<QPrinter> printer = printers::create(-1);
  if (!printer) {
    tellNoPrinter();
    return false;
  }
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setPageOrientation(QPageLayout::Landscape);
  // Puts the origin at the corner of the paper instead of the margins, which the full-sheet
  // viewport below relies on.
  printer->setFullPage(true);
  printer->setDocName(QStringLiteral("발신자표시"));
  // Declared after the printer, so it is destroyed first and never outlives the device it paints
  // on.
  QPainter painter;
  if (!painter.begin(printer.get())) {
    tellNoPrinter();
    return false;
  }
  // The whole sheet, whatever the printer's resolution, is the designed 96-dpi page.
  painter.setViewport(printer->pageLayout().fullRectPixels(printer->resolution()));
  paintPage(painter);
  // Ending the painter finishes the job, so a failure here is reported like one at the start.
  if (!painter.end()) {
    tellNoPrinter();
    return false;
  }
  return true;
}
