// The period run list printed through the set-up dialog's printer target on a test printer that writes a
// PDF: 100 runs, every customer name and the fare total readable in the PDF, Hangul on the rendered page.
#include "base/openers.h"
#include "base/ui/PrintWindows.h"
#include "base/ui/PrinterTarget.h"
#include "base/ui/TFormPrtPageSetUp.h"
#include "customers/uHBPrt31.h"
#include "dispatch/DispatchTables.h"
#include "support/SourceTree.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(-1);
  return QString::fromUtf8(p.readAllStandardOutput());
}

struct Registered {
  Registered() { dispatch::registerTables(); }
};

class HBPrt31Pdf : public DataFolderFixture {
protected:
  static void SetUpTestSuite() { static Registered once; }
};

}  // namespace

TEST_F(HBPrt31Pdf, HundredRunsOnThePdfPrinter) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
    GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
  const fs::path source = SourceTree() / "data/sys";
  InstallPrintTemplates(source, dir.path());
  xb::Table runs, customers;
  OpenCatalogueTable("OpenKWRunHistoryTable", dir.path(), runs, false);
  runs.setIndexOrder("KWH04");
  OpenCatalogueTable("OpenKWCustomerTable", dir.path(), customers, false);
  customers.setIndexOrder("QMM05");
  std::int64_t total = 0;
  for (int i = 1; i <= 100; ++i) {
    runs.append();
    runs.setString("KWH01", dispatch::RightAlignNumber(std::to_string(i)));
    runs.setString("KWH02", "고객" + std::to_string(i));
    runs.setString("KWH04", "2024.05.01");
    runs.setString("KWH06", "서울 강남구");
    runs.setString("KWH08", "부산 해운대구");
    runs.setInt("KWH11", 12345 * i);
    total += 12345 * i;
    runs.post();
  }
  runs.first();

  const QString pdf = QString::fromStdString((dir / "runs.pdf").string());
  printers::installPdfPrinter("PDF", pdf);
  const auto previous = SetPrintSetupDialog([](TxPrtOn& p, const std::string& key) {
    TFormPrtPageSetUp dialog(key, p);
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_F5); });
    dialog.exec();
    TakePrintSetup(dialog, p);
  });
  THBPrt31 report;
  report.Runs = &runs;
  report.Customers = &customers;
  report.Run("기간별 운행현황");
  SetPrintSetupDialog(previous);
  printers::installPdfPrinter({}, {});

  const QString text = run("pdftotext", {pdf, "-"});
  for (int i = 1; i <= 100; ++i)
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("고객%1(?!\\d)").arg(i)))) << i;
  EXPECT_TRUE(text.contains(QString::fromStdString(FormatAmount(total)).trimmed())) << FormatAmount(total);
  EXPECT_GT(text.count('\f'), 1);  // more than one page

  const QString png = QString::fromStdString((dir / "page").string());
  run("pdftoppm", {"-r", "40", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, png});
  QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height());  // the report presets landscape
  if (qEnvironmentVariableIsSet("ORV_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("ORV_KEEP_PDF"));
}
