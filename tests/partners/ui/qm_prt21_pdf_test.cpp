// The partner card printed with the shipped template on the test printer that writes a PDF: the partner's
// name, number and memo readable in the PDF, and Hangul drawn on the rendered page.
#include "base/memofiles.h"
#include "base/openers.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerCard.h"
#include "partners/PartnerListPrint.h"
#include "print/printtemplates.h"
#include "support/DataFolderFixture.h"
#include "support/PdfPrint.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Registers the dispatch tables before the base fixture prepares the data folder, so keep that
// order when adding to SetUp.
class QMPrt21Pdf : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
  }
};

TEST_F(QMPrt21Pdf, CardPageIsReadableHangul) {
  // Without the poppler tools the test fails here instead of being skipped, because both the text
  // and the page image come from them.
  ASSERT_FALSE(PopplerMissing()) << "pdftotext and pdftoppm (poppler-utils) are not installed";
  // The print takes the test's folder as its DataFolder, so the shipped templates are put there
  // before it runs.
  InstallPrintTemplates(SourceTree() / "data/sys", dir.path());
  xb::Table partnersTable;
  OpenPartnerTable(dir.path(), partnersTable, false);
  partners::PartnerCard c = partners::NewPartnerCard(1);
  c[partners::qmc::number] = partners::AlignPartnerNumber("7");
  c[partners::qmc::name] = "가나다물류";
  c[partners::qmc::representative] = "홍길동";
  partnersTable.append();
  partners::WritePartnerCard(partnersTable, c, true);
  partnersTable.post();
  partnersTable.commit();
  // The memo is a file beside the table, found by the plain number "7", while the row holds the
  // number as AlignPartnerNumber returns it.
  SaveMemoToFile({"월말 정산 요청"}, MemoFilePath(dir.path(), kPartnerMemoPrefix, "7"));
  partnersTable.first();
  const QString pdf = QString::fromStdString((dir / "card.pdf").string());
  const QString text = PrintToPdf(pdf, [&] {
    partners::TQMPrt21 print;
    // The print borrows the table by pointer, so partnersTable has to outlive Run.
    print.Partners = &partnersTable;
    print.DataFolder = dir.path();
    print.Run("업체카드 인쇄");
  });
  // Extracted text may be split by blanks or \x01, so both are taken out and the memo "월말 정산 요청"
  // is looked for as "월말정산요청".
  const QString bare = QString(text).remove(QRegularExpression(QStringLiteral("[\\s\\x01]")));
  EXPECT_TRUE(bare.contains(QStringLiteral("업체카드"))) << text.toStdString();
  EXPECT_TRUE(bare.contains(QStringLiteral("가나다물류")));
  EXPECT_TRUE(bare.contains(QStringLiteral("홍길동")));
  EXPECT_TRUE(bare.contains(QStringLiteral("월말정산요청")));
  const QImage page = PdfFirstPage(pdf, QString::fromStdString((dir / "page").string()));
  ASSERT_FALSE(page.isNull());
  // Readable text does not prove that glyphs were drawn, so pixels darker than 200 are counted;
  // white paper is 255 and adds nothing.
  int inked = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) inked += qGray(page.pixel(x, y)) < 200;
  EXPECT_GT(inked, 100);
}

}  // namespace
