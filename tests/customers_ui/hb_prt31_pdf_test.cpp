// The period run list printed through the set-up dialog's printer target on a test printer that writes a
// PDF: 100 runs, every customer name and the fare total readable in the PDF, Hangul on the rendered page;
// likewise the customer card and the customer list.
#include "base/openers.h"
#include "base/ui/PrintWindows.h"
#include "base/ui/PrinterTarget.h"
#include "base/ui/TFormPrtPageSetUp.h"
#include "customers/uHBPrt02.h"
#include "customers/uHBPrt31.h"
#include "customers/uHBPrtA0.h"
#include "dispatch/DispatchTables.h"
#include "support/SourceTree.h"
#include "support/DataFolderFixture.h"
#include "support/PdfPrint.h"
#include "xbase/Table.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Prints the run list, the customer card and the customer list into PDFs through PrintToPdf, then
// reads back the text and the first page's image. The tables are registered before the first test
// opens one. Each test installs the templates, fills its tables, goes back to the first row and
// hands the tables to the report. The text shows what was printed, the image which way the page
// lies.
struct Registered {
  Registered() { dispatch::registerTables(); }
};

class HBPrt31Pdf : public DataFolderFixture {
protected:
  // The local static is built on the first call only, so repeating the suite in one process does
  // not register the tables again.
  static void SetUpTestSuite() { static Registered once; }
  QImage firstPage(const QString& pdf) { return PdfFirstPage(pdf, QString::fromStdString((dir / "page").string())); }
};

}  // namespace

TEST_F(HBPrt31Pdf, HundredRunsOnThePdfPrinter) {
  // Without the poppler tools the PDF cannot be read back, so the test is skipped and not failed.
  if (PopplerMissing())
    GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
  const fs::path source = SourceTree() / "data/sys";
  InstallPrintTemplates(source, dir.path());
  xb::Table runs, customers;
  OpenCatalogueTable("OpenKWRunHistoryTable", dir.path(), runs, false);
  runs.setIndexOrder("KWH04");
  // This table stays empty: the runs must print even though none of their customers is found.
  OpenCatalogueTable("OpenKWCustomerTable", dir.path(), customers, false);
  customers.setIndexOrder("QMM05");
  std::int64_t total = 0;
  for (int i = 1; i <= 100; ++i) {
    runs.append();
    runs.setString("KWH01", dispatch::RightAlignNumber(std::to_string(i)));
    runs.setString("KWH02", "고객" + std::to_string(i));
    // All runs share one date, so the index on KWH04 does not decide their order and the test does
    // not check it.
    runs.setString("KWH04", "2024.05.01");
    runs.setString("KWH06", "서울 강남구");
    runs.setString("KWH08", "부산 해운대구");
    // The fares add up to 12345 * 5050 = 62,342,250, the total looked for in the text.
    runs.setInt("KWH11", 12345 * i);
    total += 12345 * i;
    runs.post();
  }
  // Appending leaves the cursor at the end of the table, so it is put back before the report runs.
  runs.first();

  const QString pdf = QString::fromStdString((dir / "runs.pdf").string());
  const QString text = PrintToPdf(pdf, [&] {
    THBPrt31 report;
    // The report gets plain pointers; the tables must outlive its Run().
    report.Runs = &runs;
    report.Customers = &customers;
    report.Run("기간별 운행현황");
  });
  // The lookahead refuses a following digit, so 고객1 is not taken as found because 고객10 or 고객100 is
  // there.
  for (int i = 1; i <= 100; ++i)
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("고객%1(?!\\d)").arg(i)))) << i;
  EXPECT_TRUE(text.contains(QString::fromStdString(FormatAmount(total)).trimmed())) << FormatAmount(total);
  // pdftotext ends every page with a form feed, so a single page would already count 1.
  EXPECT_GT(text.count('\f'), 1);  // more than one page

  const QImage page = firstPage(pdf);
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height());  // the report presets landscape
}

TEST_F(HBPrt31Pdf, CustomerCardAndCustomerListOnThePdfPrinter) {
  if (PopplerMissing()) GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  xb::Table runs, customers;
  OpenHBRunHistoryTable(dir.path(), runs, false, false, "KWH.DBF");
  OpenHBCustomerTable(dir.path(), customers, false);
  customers.setIndexOrder("QMM05");
  // Two customers tell the two reports apart: the card must show only the first, the list both.
  for (const auto& [number, name] : {std::pair{"7", "홍길동"}, {"8", "김철수"}}) {
    customers.append();
    customers.setString("QMM05", dispatch::RightAlignNumber(number));
    customers.setString("QMM01", name);
    customers.setString("QMM07", "2024.02.01");
    customers.setString("QMM22", "서울특별시 강남구 역삼동");
    // The totals are set by hand and the runs below carry no fare, so 1,500,000 on the card can
    // come only from the customer's row.
    customers.setInt("KWS07", 2);
    customers.setInt("KWS08", 1500000);
    customers.post();
  }
  for (int i = 1; i <= 2; ++i) {
    runs.append();
    runs.setString("KWH01", dispatch::RightAlignNumber("7"));
    runs.setString("KWH04", "2024.02.0" + std::to_string(i));
    runs.setString("KWH05", "09:00");
    runs.setString("KWH06", "서울 강남구");
    runs.setString("KWH08", "부산 해운대구");
    runs.post();
  }
  // The card is printed for the row the cursor is on, which must be customer 7, the owner of both
  // runs.
  customers.first();
  const QString card = QString::fromStdString((dir / "card.pdf").string());
  // The PDF text has its blanks as control characters or none at all: compare without them.
  const QString cardText = PrintToPdf(card, [&] { PrintCustomerCards(customers, runs, false); }).remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
  EXPECT_TRUE(cardText.contains(QStringLiteral("홍길동"))) << cardText.toStdString();
  EXPECT_TRUE(cardText.contains(QStringLiteral("1,500,000")));
  // With the blanks gone, date, time, origin and destination of the second run join into one
  // string, which also checks their order.
  EXPECT_TRUE(cardText.contains(QStringLiteral("2024.02.0209:00서울강남구부산해운대구")));
  EXPECT_FALSE(cardText.contains(QStringLiteral("김철수")));  // the register prints its customer only
  const QImage cardPage = firstPage(card);
  ASSERT_FALSE(cardPage.isNull());
  EXPECT_LT(cardPage.width(), cardPage.height());

  // Back to the first row, so the list does not depend on where the card's print left the cursor.
  customers.first();
  const QString list = QString::fromStdString((dir / "list.pdf").string());
  const QString listText = PrintToPdf(list, [&] {
    THBPrt02 print;
    print.Customers = &customers;
    print.Run("고 객 관 리 대 장");
  }).remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
  // The title is passed with a blank between its letters; removing the blanks joins it into one
  // word.
  EXPECT_TRUE(listText.contains(QStringLiteral("고객관리대장")));
  EXPECT_TRUE(listText.contains(QStringLiteral("홍길동")));
  EXPECT_TRUE(listText.contains(QStringLiteral("김철수")));
  const QImage listPage = firstPage(list);
  ASSERT_FALSE(listPage.isNull());
  // The list lies landscape, where the card above stands upright.
  EXPECT_GT(listPage.width(), listPage.height());
}
