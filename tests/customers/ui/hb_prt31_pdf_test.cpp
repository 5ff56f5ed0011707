// The period run list printed through the set-up dialog's printer target on a test printer that writes a
// PDF: 100 runs, every customer name and the fare total readable in the PDF, Hangul on the rendered page;
// likewise the customer card, the customer list, the best-customer list and the driver summary of a month.
#include "base/openers.h"
#include "print/ui/PrintWindows.h"
#include "print/ui/PrinterTarget.h"
#include "print/ui/TFormPrtPageSetUp.h"
#include "customers/PeriodFigures.h"
#include "customers/uHBPrt02.h"
#include "customers/uHBPrt31.h"
#include "customers/uHBPrt52.h"
#include "customers/uHBPrtA0.h"
#include "customers/uKWPrt38.h"
#include "dispatch/DispatchTables.h"
#include "support/SourceTree.h"
#include "support/DataFolderFixture.h"
#include "xbase/Expr.h"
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

// The constructor does the registering, so making one object is enough to fill the table
// catalogue.
struct Registered {
  Registered() { dispatch::registerTables(); }
};

class HBPrt31Pdf : public DataFolderFixture {
protected:
  // The function-local static is constructed on the first pass only, so the registration happens
  // once per process even when the suite is set up again in a repeated run.
  static void SetUpTestSuite() { static Registered once; }
  // Each call hands over the same "page" path in the test's own folder, so a test that renders two
  // PDFs uses it twice; keep the returned image rather than the files.
  QImage firstPage(const QString& pdf) { return PdfFirstPage(pdf, QString::fromStdString((dir / "page").string())); }
};

}  // namespace

TEST_F(HBPrt31Pdf, HundredRunsOnThePdfPrinter) {
  ASSERT_FALSE(PopplerMissing()) << "pdftotext and pdftoppm (poppler-utils) are not installed";
  const fs::path source = SourceTree() / "data/sys";
  InstallPrintTemplates(source, dir.path());
  xb::Table runs, customers;
  OpenCatalogueTable("OpenKWRunHistoryTable", dir.path(), runs, false);
  runs.setIndexOrder("KWH04");
  OpenCatalogueTable("OpenKWCustomerTable", dir.path(), customers, false);
  customers.setIndexOrder("QMM05");
  // The sum is 12345 * (1 + ... + 100) = 12345 * 5050 = 62342250, built up beside the rows so that
  // the printed total is checked against an independent figure.
  std::int64_t total = 0;
  for (int i = 1; i <= 100; ++i) {
    runs.append();
    runs.setString("KWH01", dispatch::RightAlignNumber(std::to_string(i)));
    // The names searched for below are written here, into the run itself; this test appends no
    // customer rows.
    runs.setString("KWH02", "고객" + std::to_string(i));
    runs.setString("KWH04", "2024.05.01");
    runs.setString("KWH06", "서울 강남구");
    runs.setString("KWH08", "부산 해운대구");
    runs.setInt("KWH11", 12345 * i);
    total += 12345 * i;
    runs.post();
  }
  // Appending leaves the cursor on the last run, so it goes back to the first before the report
  // gets the table.
  runs.first();

  const QString pdf = QString::fromStdString((dir / "runs.pdf").string());
  // The report only borrows the tables through pointers and lives inside the lambda; the tables
  // are locals of the test and outlive it.
  const QString text = PrintToPdf(pdf, [&] {
    THBPrt31 report;
    report.Runs = &runs;
    report.Customers = &customers;
    report.Run("기간별 운행현황");
  });
  // Every character sits in its own cell, so pdftotext may read a Hangul name with blanks between.
  const QString bare = QString(text).remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
  // The lookahead keeps 고객1 from being found inside 고객10 or 고객100. As the blanks are gone, it also
  // requires that no digit of a neighbouring column follows the name directly.
  for (int i = 1; i <= 100; ++i)
    EXPECT_TRUE(bare.contains(QRegularExpression(QStringLiteral("고객%1(?!\\d)").arg(i)))) << i;
  // Outer padding from FormatAmount is trimmed because the stripped text has no blanks left to
  // match it.
  EXPECT_TRUE(bare.contains(QString::fromStdString(FormatAmount(total)).trimmed())) << FormatAmount(total);
  // pdftotext ends each page with a form feed, so a single page already counts one. The count
  // needs the raw text, since \s strips form feeds from the bare copy.
  EXPECT_GT(text.count('\f'), 1);  // more than one page

  const QImage page = firstPage(pdf);
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height());  // the report presets landscape
}

TEST_F(HBPrt31Pdf, CustomerCardAndCustomerListOnThePdfPrinter) {
  ASSERT_FALSE(PopplerMissing()) << "pdftotext and pdftoppm (poppler-utils) are not installed";
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  xb::Table runs, customers;
  OpenHBRunHistoryTable(dir.path(), runs, false, false, "KWH.DBF");
  OpenHBCustomerTable(dir.path(), customers, false);
  // With the numbers right-aligned, this order puts customer 7 before customer 8, so first() below
  // lands on 홍길동.
  customers.setIndexOrder("QMM05");
  for (const auto& [number, name] : {std::pair{"7", "홍길동"}, {"8", "김철수"}}) {
    customers.append();
    customers.setString("QMM05", dispatch::RightAlignNumber(number));
    customers.setString("QMM01", name);
    customers.setString("QMM07", "2024.02.01");
    customers.setString("QMM22", "서울특별시 강남구 역삼동");
    customers.setInt("KWS07", 2);
    // The runs added below carry no fare, so the 1,500,000 expected on the card has to come from
    // this field and not from adding up runs.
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
  // The card is printed for the customer under the cursor, which the loop left on 김철수.
  customers.first();
  const QString card = QString::fromStdString((dir / "card.pdf").string());
  // The PDF text has its blanks as control characters or none at all: compare without them.
  const QString cardText = PrintToPdf(card, [&] { PrintCustomerCards(customers, runs, false); }).remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
  EXPECT_TRUE(cardText.contains(QStringLiteral("홍길동"))) << cardText.toStdString();
  EXPECT_TRUE(cardText.contains(QStringLiteral("1,500,000")));
  // This is the second run read across its row: 2024.02.02, 09:00, 서울 강남구, 부산 해운대구, with the
  // blanks taken out.
  EXPECT_TRUE(cardText.contains(QStringLiteral("2024.02.0209:00서울강남구부산해운대구")));
  EXPECT_FALSE(cardText.contains(QStringLiteral("김철수")));  // the register prints its customer only
  const QImage cardPage = firstPage(card);
  ASSERT_FALSE(cardPage.isNull());
  EXPECT_LT(cardPage.width(), cardPage.height());

  // The card printing used the same table, so the list does not rely on where that left the
  // cursor.
  customers.first();
  const QString list = QString::fromStdString((dir / "list.pdf").string());
  const QString listText = PrintToPdf(list, [&] {
    THBPrt02 print;
    print.Customers = &customers;
    print.Run("고 객 관 리 대 장");
  }).remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
  EXPECT_TRUE(listText.contains(QStringLiteral("고객관리대장")));
  EXPECT_TRUE(listText.contains(QStringLiteral("홍길동")));
  EXPECT_TRUE(listText.contains(QStringLiteral("김철수")));
  const QImage listPage = firstPage(list);
  ASSERT_FALSE(listPage.isNull());
  EXPECT_GT(listPage.width(), listPage.height());
}

TEST_F(HBPrt31Pdf, BestCustomerListOnThePdfPrinterShowsATotalBeyond32Bits) {
  ASSERT_FALSE(PopplerMissing()) << "pdftotext and pdftoppm (poppler-utils) are not installed";
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  xb::Table runs, customers;
  OpenHBRunHistoryTable(dir.path(), runs, false, false, "KWH.DBF");
  OpenHBCustomerTable(dir.path(), customers, false);
  customers.append();
  customers.setString("QMM05", dispatch::RightAlignNumber("7"));
  customers.setString("QMM01", "홍길동");
  customers.setString("QMM07", "2024.02.01");
  customers.post();
  for (const char* day : {"2024.05.02", "2024.05.03"}) {
    runs.append();
    runs.setString("KWH01", dispatch::RightAlignNumber("7"));
    runs.setString("KWH04", day);
    // Each fare fits a signed 32-bit integer (at most 2,147,483,647), but the two together make
    // 3,000,000,000; a sum kept in 32 bits would wrap to -1,294,967,296.
    runs.setInt("KWH11", 1500000000);
    runs.post();
  }
  // The runs must be posted before this call and the report run after it: the report is given only
  // the customers table and no runs to count or add up.
  customers::ComputePeriodFigures(customers, runs, "2024.05.01", "2024.05.31");
  customers.setIndexOrder("KWS10");
  customers.first();
  // The layout is 149 columns wide: landscape A4 holds it at 15 characters an inch, not at the default 12.
  PrintSetupSettings setup;
  // At 15 characters an inch 149 columns take about 9.9 inches of the 11.7 inch width; at 12 they
  // would need about 12.4.
  setup.CPI = "15";
  WritePrintSetup("HBPRT#52", setup);
  const QString pdf = QString::fromStdString((dir / "best.pdf").string());
  const QString text = PrintToPdf(pdf, [&] {
    THBPrt52 print;
    print.Customers = &customers;
    print.Run("우수고객명단 ( 월별 : 2024.05 )");
  });
  // The PDF text has no blanks: the registration date, the empty last-run date, 2 runs and the total.
  const QString bare = QString(text).remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
  EXPECT_TRUE(bare.contains(QStringLiteral("2024.02.0123,000,000,000"))) << text.toStdString();
  EXPECT_TRUE(bare.contains(QStringLiteral("우수고객명단(월별:2024.05)"))) << text.toStdString();
  EXPECT_TRUE(bare.contains(QStringLiteral("홍길동")));
  const QImage page = firstPage(pdf);
  ASSERT_FALSE(page.isNull());
  // The glyphs are drawn: the page is not blank paper.
  int inked = 0;
  // Text can be extracted from a PDF whose glyphs never show, so the rendered pixels are counted
  // as well. Only those darker than grey 200 count, which leaves out paper and faint edges.
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) inked += qGray(page.pixel(x, y)) < 200;
  EXPECT_GT(inked, 100);
}

TEST_F(HBPrt31Pdf, DriverSummaryOfAMonthOnThePdfPrinter) {
  ASSERT_FALSE(PopplerMissing()) << "pdftotext and pdftoppm (poppler-utils) are not installed";
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  xb::Table runs;
  OpenCatalogueTable("OpenKWRunHistoryTable", dir.path(), runs, false);
  runs.setIndexOrder("KWH04");
  // Nine rows count: March dates with state 완료. The other March rows have an empty state or 배차 and
  // fares of 900,000, the April ones 800,000, so a row let in by mistake changes a total. 최동훈 has
  // only such rows and must not appear.
  const struct {
    const char* driver;
    std::int64_t fare;
    const char* date;
    const char* state;
  } fixture[] = {
      {"김철수", 1'500'000'000, "2024.03.01", "완료"}, {"이영희", 50'000, "2024.03.02", "완료"},
      {"김철수", 1'500'000'000, "2024.03.03", "완료"}, {"박민수", 70'000, "2024.03.04", "완료"},
      {"이영희", 50'000, "2024.03.05", "완료"},        {"김철수", 100'000, "2024.03.06", "완료"},
      {"이영희", 50'000, "2024.03.07", "완료"},        {"박민수", 30'000, "2024.03.08", "완료"},
      {"이영희", 50'000, "2024.03.09", "완료"},        {"김철수", 900'000, "2024.03.10", ""},
      {"박민수", 900'000, "2024.03.11", "배차"},       {"최동훈", 900'000, "2024.03.12", ""},
      {"김철수", 800'000, "2024.04.01", "완료"},       {"최동훈", 800'000, "2024.04.02", "완료"},
  };
  for (const auto& r : fixture) {
    runs.append();
    runs.setString("KWH04", r.date);
    runs.setString("KWH10", r.driver);
    runs.setInt("KWH11", r.fare);
    runs.setString("KWH19", r.state);
    // The month filter below reads this field, not KWH04, so both get the date.
    runs.setString("KWH77", r.date);
    runs.post();
  }
  // Characters 1 to 7 of 2024.03.01 are 2024.03, which drops the April rows. The state is not
  // tested here, so leaving out unfinished runs is up to the report. The filter is set before
  // first() so that the cursor starts on a row that passes.
  runs.setFilter("substr(KWH77,1,7) = " + xb::quote("2024.03"));
  runs.first();

  const QString pdf = QString::fromStdString((dir / "drivers.pdf").string());
  const QString text = PrintToPdf(pdf, [&] {
    TKWPrt38 report;
    report.Runs = &runs;
    report.Run("기사님별 운행집계 ( 월별: 2024.03 )");
  });
  // The PDF text has its blanks as control characters or none at all: each line is compared without them.
  QStringList lines;
  const QRegularExpression blanks(QStringLiteral("[\\s\\x01]"));
  // The text is split before stripping, because \s would remove the line breaks too. The list's
  // contains() then compares whole lines, so a stray figure in a row fails the check.
  for (const QString& l : text.split('\n')) lines.push_back(QString(l).remove(blanks));
  // Line 1: 김철수, 3 runs, 3,000,100,000 beside 박민수, 2 runs, 100,000; line 2: 이영희 alone.
  EXPECT_TRUE(lines.contains(QStringLiteral("김철수33,000,100,000|박민수2100,000"))) << text.toStdString();
  // Four runs of 50,000 make 200,000, and the bar with nothing after it is the empty right half.
  // 이영희 follows 박민수 although her fares are higher and her first run earlier, so the expected order
  // is by name.
  EXPECT_TRUE(lines.contains(QStringLiteral("이영희4200,000|")));
  // 3 + 4 + 2 = 9 runs and 3,000,100,000 + 200,000 + 100,000 = 3,000,400,000, run together once
  // the blanks are gone.
  EXPECT_TRUE(lines.contains(QStringLiteral("합계93,000,400,000")));
  EXPECT_FALSE(text.contains(QStringLiteral("최동훈")));

  const QImage page = firstPage(pdf);
  ASSERT_FALSE(page.isNull());
  EXPECT_LT(page.width(), page.height());
}
