// The tax invoice's S2 form on the test printer that writes a PDF: the values land where the line grid and
// their offsets put them, and the page renders with Hangul on it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>

#include "print/TxPrtOn.h"
#include "print/ui/PrinterTarget.h"
#include "support/PdfPrint.h"
#include "support/SkipReason.h"
#include "tax/TaxPrintFixture.h"
#include "tax/uQMPrt3S.h"

using namespace tax;

namespace {

struct Box {
  double x = 0, y = 0;
};

// The first box pdftotext finds on page 1 for each word, in page order.
std::map<QString, Box> firstBoxes(const QString& pdf) {
  std::map<QString, Box> out;
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
  const QString html = RunForOutput("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  for (auto m = word.globalMatch(html); m.hasNext();) {
    const auto hit = m.next();
    out.try_emplace(hit.captured(3), Box{hit.captured(1).toDouble(), hit.captured(2).toDouble()});
  }
  return out;
}

class PaperFormPdf : public tax_print_test::TaxPrintFixture {};

}  // namespace

TEST_F(PaperFormPdf, S2ValuesStandOnTheGridPlusTheirOffsets) {
  if (PopplerMissing()) SKIP_FOR_ENVIRONMENT("pdftotext and pdftoppm (poppler-utils) are not installed");
  settings.SGS_FRNO = "111-11-11111";
  settings.SGS_BUGAOK = "N";
  bizNo = "823-56-78900";  // no "4": the supply digit is the first one on the page
  addDocument("1000-00001", {{"화물운송료", 1, 4567000, 4567000, 456700}});
  const QString pdf = QString::fromStdString((dir.path() / "s2.pdf").string());
  printers::installPdfPrinter("PDF", pdf);
  auto printer = printers::create(-1);
  ASSERT_TRUE(printer);
  TxPrtOn p;
  p.Target = "PRT";
  p.ApplyGeometry(printers::geometry(*printer, 6, 12));
  auto surface = std::make_shared<QtPrintSurface>(printer);
  surface->setFont({"굴림체", 10});
  p.Surface = surface;
  TQMPrt3S print;
  print.TaxTable = &headers;
  print.TaxItemTable = &lines;
  print.TaxSettings = settings;
  print.Select(InvoiceForm::S2);
  print.StartDocument();
  ASSERT_TRUE(print.ReadDocument());
  ASSERT_TRUE(p.BeginOutput("세금계산서 인쇄", {}));
  print.PrintDocument(p);
  p.EndOutput();
  printers::installPdfPrinter({}, {});
  if (qEnvironmentVariableIsSet("ORV_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("ORV_KEEP_PDF") + "s2.pdf");

  const auto boxes = firstBoxes(pdf);
  const double pt = 72.0 / printer->resolution();
  // The surface draws inside the printable area, which starts at the printer's own margins.
  const QPointF origin = printer->pageLayout().paintRectPoints().topLeft();
  auto expectAt = [&](const QString& word, int line, int column, double dy, double dx) {
    ASSERT_TRUE(boxes.count(word)) << word.toStdString();
    const double x = (p.ColumnToX(column) + std::trunc(p.PageWidthPx * dx / p.CharsPerLine)) * pt;
    const double y = (p.LineToY(line) + std::trunc(p.PageHeightPx * dy / p.LinesPerPage)) * pt;
    EXPECT_NEAR(boxes.at(word).x, origin.x() + x, 1.0) << word.toStdString();
    EXPECT_NEAR(boxes.at(word).y, origin.y() + y, 1.0) << word.toStdString();
  };
  expectAt("8", 5, 54, 0.5, 0.9);  // the buyer's number "823-..." spaced: its first box
  expectAt("4", 15, 31, 0.5, 0.9);  // supply "   4567000": the first digit in the fourth cell

  const QImage page = PdfFirstPage(pdf, QString::fromStdString((dir.path() / "s2").string()));
  ASSERT_FALSE(page.isNull());
  int ink = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(ink, 20);
}
