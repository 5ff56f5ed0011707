// The company-document prints without a window: one document of a real data folder gathered with its net
// amounts, the placements of the invoices 41, 43, 45 and 47 and of the statements 42 and 46 (pages, totals,
// cells, cut names), the document left out when its totals overflow the cells, and the document window's
// print command (refusals, the setting's print, the lines given back to the company).
#include <gtest/gtest.h>

#include "base/openers.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "codec/codec.h"
#include "print/TxPrtOn.h"
#include "support/DataFolderFixture.h"
#include "support/ProcessState.h"
#include "tax/CompanyDocPrint.h"
#include "tax/CompanyDocTables.h"
#include "tax/uQMPrt41.h"
#include "tax/uQMPrt42.h"
#include "tax/uQMPrt43.h"
#include "tax/uQMPrt45.h"
#include "tax/uQMPrt46.h"
#include "xbase/Table.h"

#include <algorithm>
#include <memory>

using namespace tax;

namespace {

// The number in the form the tables hold it, right-aligned in ten characters. The fixture writes
// rows directly, without SaveCompany to align them, so a shorter text here would not match the
// stored form.
const std::string kCompany = "         1";

// Holds one company and its settings ready for every test. Rows are written straight into the two
// tables, so a test can store amounts that the window's line rules would have recalculated.
class CompanyDocPrintTest : public DataFolderFixture {
protected:
  // The base SetUp has to run before the tables are opened, because they are opened in its data
  // folder.
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenCompanyRegTable(dir.path(), companies, true);
    OpenCompanyDocLineTable(dir.path(), lines, true);
    addCompany(kCompany, "한빛상사");
    settings.SGS_FRNO = "987-65-43210";
    settings.SGS_FRCOMP = "한국화물";
    settings.SGS_ZEROHIDE = settings.SGS_ZEROBUGA = "N";
    settings.SGS_DANOK = "Y";
    // Left at N on purpose: the VAT test below expects the VAT in the cells although this setting
    // is off.
    settings.SGS_BUGAOK = "N";
  }

  void addCompany(const std::string& number, const std::string& name) {
    CompanyRecord c;
    c.number = number;
    c.name = name;
    c.representative = "김대표";
    c.bizNo = "123-45-67890";
    c.businessType = "운수업";
    c.businessItem = "화물";
    companies.append();
    c.write(companies);
    // Set again after write, so the row ends up with exactly the text passed in.
    companies.setString(fxdoc::number, number);
    companies.post();
  }

  // Stores the amounts as given and checks nothing between them. Tests use this for lines with
  // price and quantity 0 but a supply value, or for a supply too wide for the cells.
  void addLine(const std::string& document, const std::string& item, std::int64_t price, std::int64_t quantity,
               std::int64_t supply, std::int64_t vat, bool included = false, const std::string& company = kCompany) {
    CompanyDocLine l;
    l.company = company;
    l.document = document;
    l.year = "2024";
    l.month = "05";
    l.day = "07";
    l.item = item;
    l.price = price;
    l.quantity = quantity;
    l.supply = supply;
    l.vat = vat;
    l.vatIncluded = included;
    lines.append();
    l.write(lines);
    lines.post();
  }
  // Items are named 품목1 to 품목n so that a test can find each by its text. With the default amount,
  // 16 lines total 160,000 supply and 16,000 VAT, or 176,000 together.
  void addLines(const std::string& document, int n, std::int64_t amount = 10000) {
    for (int i = 1; i <= n; ++i) addLine(document, "품목" + std::to_string(i), amount, 1, amount, amount / 10);
  }

  // The company current and the lines narrowed to the document, as the window hands them over.
  template <class Print>
  Print prepared(const std::string& document, const std::string& kind = kIssueReceipt) {
    // The print gets pointers to the fixture's own tables, so it depends on their current company,
    // order and filter. A later call narrows the same line table to another document; take the
    // placements of one print before preparing the next.
    companies.first();
    lines.setIndexOrder(fxdoclst::kTagDocument);
    lines.setFilter(DocumentLinesFilter(document));
    lines.first();
    Print p;
    p.CompanyTable = &companies;
    p.LineTable = &lines;
    p.DocumentNo = document;
    p.WrittenDate = "2024.05.20";
    p.ReceiptKind = kind;
    p.TaxSettings = settings;
    p.StartDocument();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns the print.
    EXPECT_TRUE(p.ReadDocument());
    return p;
  }

  xb::Table companies, lines;
  TSGSet settings;
};

// Compares the whole text, padding blanks included, so "===" does not match "   ===".
bool has(const std::vector<PlacedText>& all, const std::string& text) {
  return std::any_of(all.begin(), all.end(), [&](const PlacedText& t) { return t.text == text; });
}
int countOf(const std::vector<PlacedText>& all, const std::string& text) {
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const PlacedText& t) { return t.text == text; }));
}
// Gives the first text at that spot. A missing cell yields a marker that no expected figure
// contains, so it shows up in the joined cell strings instead of passing as a blank.
std::string textAt(const std::vector<PlacedText>& all, int line, int column) {
  for (const PlacedText& t : all)
    if (t.line == line && t.column == column) return t.text;
  return "<none>";
}


}  // namespace

// Each print's placements of one document, by its number.
class CompanyDocPrints : public CompanyDocPrintTest {
public:
  // Turns the print number into its class, which lets the case tables loop over prints. The
  // statement 46 has its pages joined into one list, so equal line numbers there may belong to
  // different pages.
  std::vector<PlacedText> placed(int print, const std::string& document) {
    switch (print) {
      case 41: return prepared<TQMPrt41>(document).Placed();
      case 42: return prepared<TQMPrt42>(document).Placed();
      case 43: return prepared<TQMPrt43>(document).Placed();
      case 45: return prepared<TQMPrt45>(document).Placed();
      case 47: return prepared<TQMPrt47>(document).Placed();
      default: {
        std::vector<PlacedText> all;
        for (const auto& page : prepared<TQMPrt46>(document).Pages()) all.insert(all.end(), page.begin(), page.end());
        return all;
      }
    }
  }
};

// A1 holds 22,000 with 2,000 VAT inside, so 20,000 net, or 10,000 for each of its 2 units. A2 has
// neither price nor quantity, and its net supply of 10,000 can only come from 11,000 less 1,000.
TEST_F(CompanyDocPrints, VatIncludedLinesPrintTheirNetAmountsAndNoSwitchHidesTheVat) {
  addLine("A1", "운송료", 11000, 2, 22000, 2000, true);
  addLine("A2", "보관료", 0, 0, 11000, 1000, true);
  struct Case {
    int print, priceColumn, supplyColumn, vatColumn;
  };
  // The trimmed texts a column holds.
  auto column = [](const std::vector<PlacedText>& all, int col) {
    std::vector<std::string> out;
    for (const PlacedText& t : all)
      if (t.column == col) out.push_back(TrimBlanks(t.text));
    return out;
  };
  auto holds = [](const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  // The expected amounts are the same for the three prints; the columns are what differs between
  // their layouts.
  for (const Case c : {Case{45, 47, 56, 68}, Case{46, 47, 62, 72}, Case{47, 42, 51, 64}}) {
    SCOPED_TRACE(c.print);
    const auto first = placed(c.print, "A1");
    EXPECT_TRUE(holds(column(first, c.priceColumn), "10,000"));
    EXPECT_TRUE(holds(column(first, c.supplyColumn), "20,000"));
    EXPECT_TRUE(holds(column(first, c.vatColumn), "2,000")) << "SGS_BUGAOK N hides no VAT";
    const auto second = placed(c.print, "A2");
    EXPECT_TRUE(holds(column(second, c.supplyColumn), "10,000"));
    EXPECT_TRUE(holds(column(second, c.vatColumn), "1,000"));
  }
}

// Sixteen lines are one more than a page holds, which gives the smallest document with a second
// page. Texts are expected twice because each page carries two copies of the statement.
TEST_F(CompanyDocPrints, StatementPrintsEveryLineFifteenToAPageWithPageMarksAndTotals) {
  addLines("B16", 16);
  const TQMPrt46 p = prepared<TQMPrt46>("B16");
  const auto pages = p.Pages();
  // Fatal on purpose, since the checks below index both pages.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(countOf(pages[0], "1 / 2"), 2);
  EXPECT_EQ(countOf(pages[1], "2 / 2"), 2);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(countOf(pages[0], "품목" + std::to_string(i)), 2) << i;
  EXPECT_FALSE(has(pages[0], "품목16"));
  EXPECT_EQ(countOf(pages[1], "품목16"), 2);
  // Both pages state the totals of the whole document. The first page's own fifteen lines would
  // come to 150,000, so a page subtotal would fail here.
  for (const auto& page : pages) {
    EXPECT_TRUE(has(page, FormatByMask("160000", "99,999,999,999")));
    EXPECT_TRUE(has(page, FormatByMask("16000", "99,999,999,999")));
    EXPECT_TRUE(has(page, FormatByMask("176000", "99,999,999,999")));
  }

  // A hundred lines at fifteen to a page fill six pages and leave ten lines for a seventh. Line i
  // belongs on page index (i - 1) / 15: 15 gives 0, 16 gives 1 and 100 gives 6.
  addLines("C100", 100, 100);
  const TQMPrt46 hundred = prepared<TQMPrt46>("C100");
  const auto all = hundred.Pages();
  ASSERT_EQ(all.size(), 7u);
  EXPECT_TRUE(has(all[6], "7 / 7"));
  EXPECT_TRUE(has(all[6], "품목100"));
  for (int i = 1; i <= 100; ++i)
    EXPECT_EQ(countOf(all[static_cast<std::size_t>((i - 1) / 15)], "품목" + std::to_string(i)), 2) << i;
}

TEST_F(CompanyDocPrints, StatementPagesFollowOneAnotherOnTheRecordingSurface) {
  addLines("B16", 16);
  class Recording : public PrintSurface {
  public:
    // Accepts the job so that printing goes on to the drawing calls.
    bool beginJob(const std::string&) override { return true; }
    void newPage() override { ++pages; }
    void endJob() override {}
    PrintFont font() const override { return f; }
    void setFont(const PrintFont& x) override { f = x; }
    void drawText(int, int, const std::string& t) override { drawn.push_back(t); }
    std::vector<std::string> drawn;
    PrintFont f{"굴림체", 10};
    int pages = 0;
  };
  // Shared with the printer, so the test can still read what was drawn after the print is done.
  auto surface = std::make_shared<Recording>();
  TxPrtOn printer;
  // The printer is set up by hand, without the set-up dialog. 1200 pixels over 120 lines and 120
  // characters make ten pixels for each.
  printer.PageHeightPx = printer.PageWidthPx = 1200;
  printer.LinesPerPage = 120;
  printer.CharsPerLine = 120;
  printer.BodyEndLine = 120;
  printer.Target = "PRT";
  printer.Surface = surface;
  TQMPrt46 p = prepared<TQMPrt46>("B16");
  p.PrintDocument(printer);
  // Two statement pages need one break between them; the first page is drawn without a newPage
  // call.
  EXPECT_EQ(surface->pages, 1);
  EXPECT_EQ(std::count(surface->drawn.begin(), surface->drawn.end(), "품목16"), 2);
  EXPECT_EQ(std::count(surface->drawn.begin(), surface->drawn.end(), "2 / 2"), 2);
}

TEST_F(CompanyDocPrints, ContinuousInvoiceOfOneLineTotalsItAndBlanksTheOtherRows) {
  addLine("D1", "운송료", 5000, 2, 10000, 1000);
  // The receipt and claim kinds share the amounts and differ in where the mark stands. Both the
  // expected form and the absence of the other form are checked, as has compares leading blanks
  // too.
  for (const std::string kind : {kIssueReceipt, kIssueClaim}) {
    const auto all = prepared<TQMPrt41>("D1", kind).Placed();
    EXPECT_TRUE(has(all, Masked(10000, "99999999999")));
    EXPECT_TRUE(has(all, Masked(1000, "9999999999")));
    EXPECT_TRUE(has(all, Masked(11000, "99,999,999,999")));
    // Rows 2 to 4: a blank in each of the row's eight columns.
    EXPECT_EQ(countOf(all, " "), 3 * 8);
    EXPECT_TRUE(has(all, kind == kIssueReceipt ? "   ===" : "==="));
    EXPECT_FALSE(has(all, kind == kIssueReceipt ? "===" : "   ==="));
  }
}

TEST_F(CompanyDocPrints, InvoicesPrintTheirRowsButStateEveryLineOfTheDocument) {
  // Six lines of 20,000 make 120,000, a digit more than the four printed rows' 80,000.
  addLines("E6", 6, 20000);
  addLines("E20", 20);
  struct Case {
    int print;
    const char* document;
    int rows;
    int column;          // where the whole document's figure shows first
    std::string figure;  // blank count of the cells, or the masked total
  };
  // A total of 120,000 has six digits, leaving 4 blanks in ten cells (45) and 5 in eleven (47 and
  // 43). Summing just the four printed rows would give 80,000 and one blank more. For 42, twenty
  // lines make 200,000 although 18 rows print.
  const Case cases[] = {{45, "E6", 4, 22, "4"},
                        {47, "E6", 4, 17, "5"},
                        {43, "E6", 4, 17, "5"},
                        {41, "E6", 4, 16, Masked(120000, "99999999999")},
                        {42, "E20", 18, 54, Masked(200000, "99,999,999,999")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.print);
    const auto all = placed(c.print, c.document);
    // 41 and 42 print one copy of the document, the others two.
    const int copies = c.print == 41 || c.print == 42 ? 1 : 2;
    EXPECT_EQ(countOf(all, "품목" + std::to_string(c.rows)), copies);
    // The line after the last row must be absent as text, while its amount still counts in the
    // figure checked next.
    EXPECT_EQ(countOf(all, "품목" + std::to_string(c.rows + 1)), 0);
    const auto at = std::find_if(all.begin(), all.end(), [&](const PlacedText& t) { return t.column == c.column; });
    ASSERT_NE(at, all.end());
    EXPECT_EQ(at->text, c.figure);
  }
  // 45's ten supply cells from column 25, two apart: "    120000".
  const auto all45 = placed(45, "E6");
  // The supply cells stand on the same line as the blank count, so that cell is used to find it.
  const int line = std::find_if(all45.begin(), all45.end(), [](const PlacedText& t) { return t.column == 22; })->line;
  std::string cells;
  for (int i = 0; i < 10; ++i) cells += textAt(all45, line, 25 + 2 * i);
  EXPECT_EQ(cells, "    120000");
}

TEST_F(CompanyDocPrints, TheOtherMakersInvoiceCountsBlanksAndFillsTheLastCellsInBothCopies) {
  addLine("F1", "운송료", 0, 0, 1234567, 123456);
  const auto all = placed(43, "F1");
  // The gaps between these cells are uneven, two or three columns, so the positions are listed
  // instead of computed.
  const int supplyCols[] = {22, 24, 27, 29, 32, 34, 37, 39, 42, 44, 46};
  std::vector<int> countLines;
  for (const PlacedText& t : all)
    if (t.column == 17) {
      EXPECT_EQ(t.text, "4");
      countLines.push_back(t.line);
    }
  // One blank count for each of the two copies. Seven digits in eleven cells leave the 4 blanks
  // expected above.
  ASSERT_EQ(countLines.size(), 2u);
  for (int line : countLines) {
    std::string cells;
    for (int col : supplyCols) cells += textAt(all, line, col);
    EXPECT_EQ(cells, "    1234567");
  }
}

TEST_F(CompanyDocPrints, LongNamesAndBusinessTypesAreCutWithoutHalvingACharacter) {
  companies.first();
  companies.edit();
  companies.setString(fxdoc::name, "A가나다라마바사");          // 15 bytes: the 14th byte halves 사
  companies.setString(fxdoc::businessType, "B가나다라마바사아");  // 17 bytes: the 16th byte halves 아
  companies.post();
  addLine("G1", "운송료", 1000, 1, 1000, 100);
  const auto invoice43 = placed(43, "G1");
  // The first part keeps its 14 bytes by ending in a blank where half of 사 would have stood, and
  // the whole character moves to the second part.
  EXPECT_TRUE(has(invoice43, "A가나다라마바 "));
  EXPECT_TRUE(has(invoice43, "사"));
  const auto invoice41 = placed(41, "G1");
  EXPECT_TRUE(has(invoice41, "B가나다라마바사 "));
  EXPECT_TRUE(has(invoice41, "아"));
  // Half of a two-byte character would not survive the way to CP949 and back, so a text that
  // returns unchanged was cut between characters.
  for (const auto* all : {&invoice43, &invoice41})
    for (const PlacedText& t : *all) EXPECT_EQ(codec::toUtf8(codec::toCp949(t.text)), t.text) << t.text;
}

TEST_F(CompanyDocPrints, ADocumentWhoseTotalsOverflowTheCellsIsLeftOutWithAMessageNamingIt) {
  // Eleven digits: one more than the ten supply cells of 45, and exactly what 47 can hold.
  addLine("H1", "운송료", 0, 0, 12345678901LL, 1000);
  MessageBoxRecorder messages;
  companies.first();
  lines.setFilter(DocumentLinesFilter("H1"));
  // Set up by hand, because prepared expects ReadDocument to succeed.
  TQMPrt45 p;
  p.CompanyTable = &companies;
  p.LineTable = &lines;
  p.DocumentNo = "H1";
  p.TaxSettings = settings;
  p.StartDocument();
  EXPECT_FALSE(p.ReadDocument());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].find("H1"), std::string::npos);
  TQMPrt47 wide;
  wide.CompanyTable = &companies;
  wide.LineTable = &lines;
  wide.DocumentNo = "H1";
  wide.StartDocument();
  EXPECT_TRUE(wide.ReadDocument()) << "eleven cells hold it";
}

// The window's print command with the set-up answered "EXIT": refusals, the print chosen, the lines given back.
class CompanyDocPrintCommand : public CompanyDocPrintTest {
protected:
  void SetUp() override {
    CompanyDocPrintTest::SetUp();
    // Answering EXIT ends the command at the set-up, so nothing is printed, yet the outcome still
    // tells which print was chosen. The former dialog is kept for TearDown.
    previous = SetPrintSetupDialog([](TxPrtOn& p, const std::string&) { p.Target = "EXIT"; });
    addLines("K1", 2);
    addLine("K2", "보관료", 1000, 1, 1000, 100);
    // A number with both kinds of quote, to reach the quoting of the document filter. With K1's
    // two lines and K2 the company now has four lines, the count expected after printing.
    addLine("Z\"9'", "인용", 1000, 1, 1000, 100);
    SelectCompanyLines(lines, kCompany);
    companies.first();
  }
  void TearDown() override {
    // The dialog hook outlives the test object, so it is put back or later tests would get the
    // EXIT answer.
    SetPrintSetupDialog(previous);
    CompanyDocPrintTest::TearDown();
  }
  CompanyDocPrintOutcome run(bool invoice, const std::string& number) {
    return PrintCompanyDocument(companies, lines, kCompany, settings, invoice, {number, "2024.05.20", kIssueReceipt});
  }
  PrintSetupDialog previous;
  MessageBoxRecorder messages;
};

TEST_F(CompanyDocPrintCommand, RefusesABlankOrForeignNumberAndAValueOutsideTheFormList) {
  EXPECT_EQ(run(true, "  ").message, kBlankDocumentNumber);
  EXPECT_EQ(run(false, "").message, kBlankDocumentNumber);
  EXPECT_EQ(run(true, "K9").message, kUnknownDocumentNumber);
  // M1 exists, but under company 2. It must be refused just like the number that no line has.
  addLine("M1", "남의것", 1000, 1, 1000, 100, false, "         2");
  EXPECT_EQ(run(true, "M1").message, kUnknownDocumentNumber);
  settings.SGS_SFORM = "4";
  const auto invoice = run(true, "K1");
  EXPECT_EQ(invoice.print, 0);
  EXPECT_NE(invoice.message.find("SGS_SFORM"), std::string::npos);
  settings.SGS_GFORM = "7";
  // SGS_SFORM still holds the refused 4 here, yet the message names SGS_GFORM: a statement is
  // judged by its own setting.
  EXPECT_NE(run(false, "K1").message.find("SGS_GFORM"), std::string::npos);
  // Two blank numbers, two unknown ones and two bad settings: each refusal shows one message box.
  EXPECT_EQ(messages.shown.size(), 6u);
}

TEST_F(CompanyDocPrintCommand, RunsTheSettingsPrintAndGivesTheLinesBackToTheCompany) {
  struct Case {
    const char* sform;
    const char* gform;
    int invoice, statement;
  };
  // SGS_SFORM 0 to 3 choose the invoices 45, 41, 43 and 47. For the statement, SGS_GFORM 1 chooses
  // 42, while 0 and 2 both choose 46.
  for (const Case c : {Case{"0", "0", 45, 46}, Case{"1", "1", 41, 42}, Case{"2", "2", 43, 46}, Case{"3", "0", 47, 46}}) {
    settings.SGS_SFORM = c.sform;
    settings.SGS_GFORM = c.gform;
    // Starting on the last line tells a restored position apart from a mere return to the first
    // line.
    lines.last();
    const std::uint32_t before = lines.recNo();
    // Typed in lower case, the number still finds K1.
    const auto invoice = run(true, "k1");
    EXPECT_EQ(invoice.print, c.invoice);
    EXPECT_TRUE(invoice.message.empty());
    EXPECT_EQ(lines.recNo(), before) << "the invoice gives back the line that was current";
    EXPECT_EQ(run(false, "K2").print, c.statement);
    lines.first();
    const std::uint32_t first = lines.recNo();
    lines.last();
    run(false, "K2");
    EXPECT_EQ(lines.recNo(), first) << "the statement stands on the company's first line";
    std::uint32_t count = 0;
    // Walks the table to its end; a document filter left in place would give 1 for K2 instead of
    // 4.
    for (lines.first(); !lines.eof(); lines.next()) ++count;
    EXPECT_EQ(count, 4u) << "the company's lines, unfiltered by the document";
  }
  // Runs with the last case's settings, where SGS_SFORM is 3, hence 47.
  EXPECT_EQ(run(true, "Z\"9'").print, 47) << "a number with quotes goes into the filter quoted";
}
