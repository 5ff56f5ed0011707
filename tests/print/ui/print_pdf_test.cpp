// The printer target on a test printer that writes a PDF: Korean lines, markup stretches and page breaks
// come out as text that pdftotext reads back, on pages that pdftoppm renders with ink on them.
#include "print/TxPrtOn.h"
#include "print/printsetup.h"
#include "print/ui/PrinterTarget.h"
#include "../ShippedTemplates.h"
#include "support/TempDir.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(-1);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(PrintPdf, LinesMarkupAndPagesReachThePdf) {
  ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
      << "pdftotext and pdftoppm (poppler-utils) are not installed";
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

namespace {

struct Word {
  double xMin = 0, xMax = 0;
};

// The words pdftotext finds on the PDF's first page with their boxes (points), by their text.
QMap<QString, Word> wordBoxes(const QString& pdf) {
  QMap<QString, Word> words;
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
  const QString html = run("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  for (auto m = word.globalMatch(html); m.hasNext();) {
    const auto hit = m.next();
    words.insert(hit.captured(3), {hit.captured(1).toDouble(), hit.captured(2).toDouble()});
  }
  return words;
}

}  // namespace

// A report's columns are counted in CP949 bytes: whatever Hangul comes before, a column starts at the same
// x on every line, one cell of the set-up's characters per inch apart.
TEST(PrintPdf, ColumnsLineUpWhateverHangulComesFirst) {
  ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
      << "pdftotext and pdftoppm (poppler-utils) are not installed";
  TempDir dir;
  const QString pdf = QString::fromStdString((dir / "grid.pdf").string());
  printers::installPdfPrinter("PDF", pdf);
  auto printer = printers::create(-1);
  ASSERT_TRUE(printer);
  TxPrtOn p;
  p.Target = "PRT";
  p.ApplyGeometry(printers::geometry(*printer, 8, 15));
  auto surface = std::make_shared<QtPrintSurface>(printer);
  surface->setFont({"굴림체", 9});
  p.Surface = surface;
  // Count at column 13, amount right-aligned to column 29 (the long ones from column 17).
  const struct {
    const char* line;
    const char* count;
    const char* amount;
    bool fromColumn17;
  } rows[] = {
      {"김철수      3   3,000,100,000", "3", "3,000,100,000", true},
      {"이영희      4         200,000", "4", "200,000", false},
      {"ABCDEF      5   1,234,567,890", "5", "1,234,567,890", true},
      {"AB 가나     6   9,876,543,210", "6", "9,876,543,210", true},
      // A bold stretch's markers take no room on the printer: its count sits at column 13 too.
      {"#B09박민수#L      8         800,000", "8", "800,000", false},
  };
  ASSERT_TRUE(p.BeginOutput("칸 맞춤", {}));
  int line = 1;
  for (const auto& r : rows) p.PrintText(line++, 5, r.line);
  p.EndOutput();
  printers::installPdfPrinter({}, {});
  if (qEnvironmentVariableIsSet("ORV_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("ORV_KEEP_PDF"));

  const QMap<QString, Word> words = wordBoxes(pdf);
  for (const auto& r : rows) {
    ASSERT_TRUE(words.contains(r.count)) << r.line;
    ASSERT_TRUE(words.contains(r.amount)) << r.line;
  }
  const double cell = 72.0 / 15;  // points per column at 15 characters per inch
  const double tolerance = 0.25;
  const Word& first = words[rows[0].count];
  EXPECT_NEAR(words[rows[0].amount].xMin - first.xMin, 4 * cell, tolerance);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_NEAR(words[r.count].xMin, first.xMin, tolerance);
    EXPECT_NEAR(words[r.amount].xMax, words[rows[0].amount].xMax, tolerance);
    if (r.fromColumn17) {
      EXPECT_NEAR(words[r.amount].xMin, words[rows[0].amount].xMin, tolerance);
    }
  }
  EXPECT_NEAR(words["김철수"].xMin, words["ABCDEF"].xMin, tolerance);
  EXPECT_NEAR(words["김철수"].xMin, words["박민수"].xMin, tolerance);
}

namespace {

// The PDF target's surface, noting how far right each drawn line reaches.
class MeasuringSurface : public PrintSurface {
public:
  explicit MeasuringSurface(std::shared_ptr<QPrinter> printer) : pdf(std::move(printer)) {}
  bool beginJob(const std::string& title) override { return pdf.beginJob(title); }
  void newPage() override { pdf.newPage(); }
  void endJob() override { pdf.endJob(); }
  PrintFont font() const override { return pdf.font(); }
  void setFont(const PrintFont& font) override { pdf.setFont(font); }
  void setCellWidth(double pixels) override {
    cell = pixels;
    pdf.setCellWidth(pixels);
  }
  void drawText(int x, int y, const std::string& text) override {
    std::string bare = text;
    bare.erase(bare.find_last_not_of(' ') + 1);
    const double right = x + TextWidth(bare) * cell;
    if (right > widest) widest = right, widestLine = bare;
    pdf.drawText(x, y, text);
  }
  QtPrintSurface pdf;
  double cell = 0;
  double widest = 0;
  std::string widestLine;
};

}  // namespace

// Every shipped template printed to "PDF 파일로 저장" on the page its report key starts with: no line
// reaches past the page's printable width, so nothing is cut off the paper. The templates of one
// orientation share one PDF, a page each, as a run of reports would.
TEST(PrintPdf, EveryShippedTemplatePrintsWithinThePdfPage) {
  TempDir dir;
  const auto all = shipped::All();
  ASSERT_GE(all.size(), 50u);
  int printed = 0;
  for (const bool landscape : {false, true}) {
    auto printer = printers::createPdf(landscape);
    printer->setOutputFileName(QString::fromStdString((dir / (landscape ? "wide.pdf" : "tall.pdf")).string()));
    auto surface = std::make_shared<MeasuringSurface>(printer);
    surface->setFont({PrintSetupSettings{}.FONTNAME, PrintSetupSettings{}.FONTSIZE});
    ASSERT_TRUE(surface->beginJob(landscape ? "wide" : "tall"));
    bool first = true;
    for (const shipped::Template& t : all) {
      const PrintSetupSettings s = DefaultPrintSetup(t.key);
      if ((s.ORIENTATIONS != 1) != landscape) continue;
      SCOPED_TRACE(t.file);
      if (!first) surface->newPage();
      first = false;
      TxPrtOn p;
      p.Target = "PRT";
      p.LeftMargin = s.LEFTMARGIN;
      p.TopMargin = s.TOPMARGIN;
      p.NoPageBreak = true;
      p.ApplyGeometry(printers::geometry(*printer, s.LPI, std::stod(s.CPI)));
      p.Surface = surface;
      surface->setCellWidth(static_cast<double>(p.PageWidthPx) / p.CharsPerLine);  // as BeginOutput does
      surface->widest = 0;
      for (std::size_t n = 0; n < t.lines.size(); ++n)
        p.PrintText(static_cast<int>(n) + 1, 1, shipped::FilledAtValueWidths(t.lines[n]));
      EXPECT_LE(surface->widest, p.PageWidthPx + 0.5) << surface->widestLine;
      EXPECT_GT(surface->widest, p.PageWidthPx / 3.0);  // something was drawn
      ++printed;
    }
    surface->endJob();
    EXPECT_GT(fs::file_size(dir / (landscape ? "wide.pdf" : "tall.pdf")), 0u);
  }
  EXPECT_EQ(printed, static_cast<int>(all.size()));
}
