// The partner's statement on the test printer that writes a PDF: two unpaid trades of 1,500,000,000 won
// total 3,000,000,000 in the totals line, and the page carries the Hangul title.
#include "partners/TransactionPrint.h"
#include "partners/Transactions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include "base/openers.h"
#include "dispatch/DispatchTables.h"
#include "print/printtemplates.h"
#include "support/DataFolderFixture.h"
#include "support/PdfPrint.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

namespace {

class StatementPdf : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
  }
};

TEST_F(StatementPdf, TotalsPast32BitsAndHangulOnThePage) {
  ASSERT_FALSE(PopplerMissing()) << "pdftotext and pdftoppm (poppler-utils) are not installed";
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  const std::string owner = partners::TransactionOwnerKey("1", partners::kPartnerKind);
  xb::Table rows;
  OpenTransactionTable(dir.path(), rows, false);
  partners::ShowOwnerTransactions(rows, owner);
  for (const char* date : {"2024.05.01", "2024.05.02"}) {
    partners::TransactionRecord r;
    r.owner = owner;
    r.kind = partners::kPartnerKind;
    r.date = date;
    r.content = "자재대금";
    r.trade = r.receivable = 1'500'000'000;
    partners::SaveTransaction(rows, r, true, 0);
  }
  const partners::StatementScope month{partners::StatementScope::Month, "2024.05"};
  rows.setFilter(partners::StatementFilter(owner, month));
  rows.first();
  const QString pdf = QString::fromStdString((dir / "statement.pdf").string());
  const QString text = PrintToPdf(pdf, [&] {
    TQMPrtR0 report;
    report.Rows = &rows;
    report.DataFolder = dir.path();
    report.Execute(partners::StatementTitle("가나상사", month));
  });
  const QString bare = QString(text).remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
  EXPECT_TRUE(bare.contains(QStringLiteral("거래내역서(가나상사,월별:2024.05)"))) << text.toStdString();
  // The second row's balance, and in the totals line the trades' sum, no deposit and the last balance.
  EXPECT_EQ(text.count(QStringLiteral("3,000,000,000")), 3) << text.toStdString();
  EXPECT_TRUE(bare.contains(QStringLiteral("합계3,000,000,00003,000,000,000"))) << text.toStdString();
  const QImage page = PdfFirstPage(pdf, QString::fromStdString((dir / "page").string()));
  ASSERT_FALSE(page.isNull());
  int inked = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) inked += qGray(page.pixel(x, y)) < 200;
  EXPECT_GT(inked, 100);
}

}  // namespace
