// The printer target on a test printer that writes a PDF: Korean lines, markup stretches and page breaks
// come out as text that pdftotext reads back, on pages that pdftoppm renders with ink on them.
#include "base/TxPrtOn.h"
#include "base/ui/PrinterTarget.h"
#include "support/TempDir.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(-1);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(PrintPdf, LinesMarkupAndPagesReachThePdf) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
    GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
  TempDir dir;
  const QString pdf = QString::fromStdString((dir / "out.pdf").string());
  printers::installPdfPrinter("PDF 프린터", pdf);
  ASSERT_TRUE(printers::any());
  EXPECT_EQ(printers::names(), QStringList{"PDF 프린터"});
  auto printer = printers::create(5);  // beyond the list: the default printer
  ASSERT_TRUE(printer);
  printer->setPageOrientation(QPageLayout::Landscape);

  TxPrtOn p;
  p.Target = "PRT";
  p.ApplyGeometry(printers::geometry(*printer, 8, 15));
  EXPECT_GT(p.LinesPerPage, 60);  // about eight inches of landscape A4 at 8 lines an inch
  EXPECT_GT(p.CharsPerLine, 150);
  auto surface = std::make_shared<QtPrintSurface>(printer);
  surface->setFont({"굴림체", 7});
  p.Surface = surface;
  ASSERT_TRUE(p.BeginOutput("기간별 운행현황", {}));
  p.PrintText(1, 1, "#B12기간별 운행현황#L  Page:   1");
  p.PrintText(3, 1, "   1 홍길동     서울 강남구          부산 해운대구            150,000");
  p.NewPage();
  p.PrintText(1, 1, "   2 김철수     인천                 대전                      70,000");
  p.EndOutput();
  printers::installPdfPrinter({}, {});
  if (qEnvironmentVariableIsSet("ORV_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("ORV_KEEP_PDF"));

  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("기간별")) << text.toStdString();
  EXPECT_TRUE(text.contains("홍길동")) << text.toStdString();
  EXPECT_TRUE(text.contains("150,000")) << text.toStdString();
  EXPECT_EQ(text.count('\f'), 2);  // two pages
  EXPECT_LT(text.indexOf("홍길동"), text.indexOf('\f'));
  EXPECT_GT(text.indexOf("김철수"), text.indexOf('\f'));

  const QString png = QString::fromStdString((dir / "page").string());
  run("pdftoppm", {"-r", "40", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, png});
  QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height());  // landscape
  int ink = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(ink, 50);
}
