// The tax invoice drawn on blank A4: the page model's named labels for a document, and the painted pages
// on the PDF test printer, one per marked document, each value where its label stands.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

#include "print/ui/PrinterTarget.h"
#include "support/PdfPrint.h"
#include "support/SkipReason.h"
#include "tax/DrawnInvoice.h"
#include "tax/TaxPrintFixture.h"
#include "tax/ui/uQMPrt3SQuick.h"

using namespace tax;

namespace {

// Checks the drawn tax invoice at two levels: the page model that BuildPages returns, and the PDF
// that PrintTo paints from it. Both tests fill the fixture's header and item tables with
// addDocument, then pass them to a form through setUp before building pages. The first test reads
// labels by name, while the second recovers word positions from the PDF with pdftotext and
// compares them with label coordinates.
class DrawnInvoice : public tax_print_test::TaxPrintFixture {
protected:
  void setUp(TFormQMPrt3SQuick& f, bool walk, int pages) {
    f.TaxTable = &headers;
    f.TaxItemTable = &lines;
    f.WalkRows = walk;
    f.PageCount = pages;
    f.TaxSettings = settings;
  }
};

std::string text(const DrawnPage& page, const std::string& name) {
  const DrawnLabel* l = page.label(name);
  return l ? l->text : "<none>";
}

}  // namespace

TEST_F(DrawnInvoice, LabelsCarryTheDocumentOnBothCopies) {
  settings.SGS_SSPCOK = "Y";
  addDocument("1000-00001", {{"운송", 1, 1234500, 1234500, 123450}, {"상차", 1, 0, 0, 0}});
  TFormQMPrt3SQuick f;
  setUp(f, false, 1);
  const auto pages = f.BuildPages();
  ASSERT_EQ(pages.size(), 1u);
  const DrawnPage& page = pages[0];
  // The two copies share label names apart from the underscore that ends the second copy's prefix.
  for (const std::string prefix : {"QRLabel", "QRLabel_"}) {
    // The supply total 1234500 is right-aligned in ten cells: seven digits leave three leading
    // blanks, which is the "3" expected from CntGong.
    const std::string digits[] = {" ", " ", " ", "1", "2", "3", "4", "5", "0", "0"};
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(text(page, prefix + "Gong" + (i < 9 ? "0" : "") + std::to_string(i + 1)), digits[i]) << i;
    EXPECT_EQ(text(page, prefix + "CntGong"), "3");
    EXPECT_EQ(text(page, prefix + "Tax02Y"), "2024");
    EXPECT_EQ(text(page, prefix + "Doc01"), "1000-00001");
    EXPECT_EQ(text(page, prefix + "Pum03"), kBlankMarkerText);
    EXPECT_EQ(text(page, prefix + "Doc03"), "한빛상사");
  }
  EXPECT_EQ(page.label("QRLabel_Tax02Y")->top - page.label("QRLabelTax02Y")->top, 522);
  EXPECT_EQ(page.copies[0].cells[1].lines[0], "( 청색 )");
  EXPECT_EQ(page.copies[1].cells[1].lines[0], "( 적색 )");
}

TEST_F(DrawnInvoice, MarkedDocumentsGiveOnePageEachWithTheYearWhereItsLabelStands) {
  if (PopplerMissing()) SKIP_FOR_ENVIRONMENT("pdftotext and pdftoppm (poppler-utils) are not installed");
  for (int i = 1; i <= 5; ++i) addDocument("1000-0000" + std::to_string(i), itemsOf(i));
  const QString pdf = QString::fromStdString((dir.path() / "drawn.pdf").string());
  printers::installPdfPrinter("PDF", pdf);
  auto printer = printers::create(-1);
  ASSERT_TRUE(printer);
  TFormQMPrt3SQuick f;
  setUp(f, true, 5);
  f.PrintTo(*printer, f.BuildPages());
  printers::installPdfPrinter({}, {});
  // The variable's value is joined directly to the file name, so a directory needs its trailing
  // slash. QFile::copy won't overwrite an existing file.
  if (qEnvironmentVariableIsSet("ORV_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("ORV_KEEP_PDF") + "drawn.pdf");

  const QString plain = RunForOutput("pdftotext", {"-layout", pdf, "-"});
  // pdftotext ends each page with a form feed, so this counts pages.
  EXPECT_EQ(plain.count('\f'), 5);
  static const QRegularExpression year(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">2024</word>)re"));
  const QString html = RunForOutput("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  std::vector<std::pair<double, double>> years;
  for (auto m = year.globalMatch(html); m.hasNext();) {
    const auto hit = m.next();
    years.emplace_back(hit.captured(1).toDouble(), hit.captured(2).toDouble());
  }
  // Must stop here on a mismatch, since both entries are indexed below.
  ASSERT_EQ(years.size(), 2u) << html.toStdString();
  // The 10 mm margin in points, about 28.35.
  const double margin = 10 / 25.4 * 72;
  // Label units are 1/96 inch, hence 0.75 points each: 28.35 + 22 * 0.75 gives about 44.85.
  EXPECT_NEAR(years[0].first, margin + 22 * 0.75, 2);
  EXPECT_NEAR(years[0].second, margin + 245 * 0.75, 2);
  EXPECT_NEAR(years[1].first, years[0].first, 0.5);
  // Subtracting the two positions cancels margin and font offsets, allowing a tighter tolerance;
  // 391.5 is the model's 522 offset times 0.75.
  EXPECT_NEAR(years[1].second - years[0].second, 391.5, 0.5);
}
