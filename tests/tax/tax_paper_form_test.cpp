// The tax invoice on paper forms without a window: documents gathered from real tables, the unit-price rules,
// the cell texts and the placements of each form, resolved to lines and columns and drawn on a recording
// surface.
#include <gtest/gtest.h>

#include "base/openers.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "print/TxPrtOn.h"
#include "tax/TaxPrintFixture.h"
#include "tax/TaxPaperForm.h"
#include "tax/uQMPrt3S.h"
#include "xbase/Table.h"

#include <algorithm>

using namespace tax;

namespace {

// Checks what the invoice printer places on its paper forms by driving TQMPrt3S on the fixture's
// tables, mostly without a print run. The helpers build on one another: print() binds the tables
// and settings, printFor() selects the form and reads the document, and placed() hands back the
// resulting texts with their line and column. Settings and the header table's position must
// therefore be right before a helper is called. find() and textAt() then look a cell up by
// position, while plain tests cover the price and cell-text functions and the last test draws on a
// recording surface.
class PaperFormTest : public tax_print_test::TaxPrintFixture {
protected:
  TQMPrt3S print(const std::string& sform = "1") {
    TQMPrt3S p;
    p.TaxTable = &headers;
    p.TaxItemTable = &lines;
    // A copy: the form number set next stays out of the fixture's settings, and a later change to
    // those does not reach this printer.
    p.TaxSettings = settings;
    p.TaxSettings.SGS_SFORM = sform;
    // Run() chooses the form; the tests drive the document steps as the runner does.
    p.FormKey = InvoiceFormOf(sform).key;
    return p;
  }

  std::vector<PlacedText> placed(const std::string& sform = "1") {
    TQMPrt3S p = printFor(sform);
    return p.Placed();
  }
  // Fits only documents that the form accepts, because a refusal by ReadDocument() fails the test
  // here. The test of an amount that is too wide drives the same steps itself.
  TQMPrt3S printFor(const std::string& sform) {
    TQMPrt3S p = print(sform);
    p.Select(InvoiceFormOf(sform).form);
    p.StartDocument();
    EXPECT_TRUE(p.ReadDocument());
    return p;
  }

};

using tax_print_test::Line;

// The result points into the vector passed in, so that vector must be kept in a variable for as
// long as the pointer is used.
const PlacedText* find(const std::vector<PlacedText>& all, int line, int column) {
  auto it = std::find_if(all.begin(), all.end(), [&](const PlacedText& t) { return t.line == line && t.column == column; });
  return it == all.end() ? nullptr : &*it;
}
std::string textAt(const std::vector<PlacedText>& all, int line, int column) {
  const PlacedText* t = find(all, line, column);
  return t ? t->text : "<none>";
}

}  // namespace

TEST_F(PaperFormTest, S2PlacesBothCopiesOnTheFormsLinesWhateverTheSwitches) {
  addDocument("1000-00001", itemsOf(2));
  for (const char* seqok : {"N", "Y"}) {
    settings.SGS_SEQOK = seqok;
    const auto all = placed();
    for (int copy = 0; copy < 2; ++copy) {
      const int d = 33 * copy;
      SCOPED_TRACE(std::string("SEQOK ") + seqok + " copy " + std::to_string(copy + 1));
      EXPECT_EQ(textAt(all, 5 + d, 18), SpacedNumber("987-65-43210"));
      EXPECT_EQ(textAt(all, 5 + d, 54), "1 2 3 - 4 5 - 6 7 8 9 0 ");
      ASSERT_NE(find(all, 5 + d, 54), nullptr);
      EXPECT_DOUBLE_EQ(find(all, 5 + d, 54)->x, 0.9);
      EXPECT_EQ(textAt(all, 15 + d, 8), "2024");
      EXPECT_EQ(textAt(all, 15 + d, 43), "0");
      EXPECT_EQ(textAt(all, 18 + d, 14), "품목1");
      EXPECT_EQ(textAt(all, 20 + d, 14), "품목2");
      EXPECT_EQ(textAt(all, 27 + d, 8), FormatByMask("22000", "99,999,999,999"));
      EXPECT_EQ(textAt(all, 27 + d, 77), "청구");
      // The one cell here that depends on the switch: it is placed under "N" and left out under
      // "Y".
      EXPECT_EQ(find(all, 3 + d, 68) != nullptr, std::string(seqok) != "Y");
    }
    EXPECT_DOUBLE_EQ(find(all, 5, 54)->y, 0.5);
    EXPECT_DOUBLE_EQ(find(all, 38, 54)->y, 0.4);
  }
}

// The supply has ten one-digit cells at columns 25, 27 and so on to 43. 1234500 has seven digits,
// so three cells stay blank and column 22 states 3. Zero still takes one digit, which leaves nine
// blanks, unless SGS_ZEROBUGA is "Y" and neither digits nor count are placed.
TEST_F(PaperFormTest, AmountCellsHoldTheDigitsRightAlignedWithTheirBlankCount) {
  const struct {
    std::vector<Line> items;
    std::string zerobuga;
    std::vector<std::string> cells;  // columns 25..43
    std::string count;               // column 22, "<none>" when not placed
  } cases[] = {
      {{{"운송", 1, 1234500, 1234500, 123450}}, "N", {" ", " ", " ", "1", "2", "3", "4", "5", "0", "0"}, "3"},
      {{}, "N", {" ", " ", " ", " ", " ", " ", " ", " ", " ", "0"}, "9"},
      {{}, "Y", std::vector<std::string>(10, "<none>"), "<none>"},
  };
  for (const auto& c : cases) {
    static int n = 0;
    // Earlier documents stay in the table, so every case needs its own number and a seek to it.
    // One digit is appended, which keeps the number's length for up to nine cases.
    const std::string number = "2000-0000" + std::to_string(++n);
    addDocument(number, c.items);
    seekDocument(number);
    settings.SGS_ZEROBUGA = c.zerobuga;
    const auto all = placed();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(textAt(all, 15, 25 + 2 * i), c.cells[static_cast<std::size_t>(i)]) << n << " cell " << i;
    EXPECT_EQ(textAt(all, 15, 22), c.count) << n;
  }
}

TEST_F(PaperFormTest, DetailStatesEveryLineAndSummaryOneRow) {
  addDocument("1000-00001", itemsOf(7), 70000, 7000);
  {
    const auto all = placed();
    for (int row = 0; row < 4; ++row) EXPECT_EQ(textAt(all, 18 + 2 * row, 14), "품목" + std::to_string(row + 1));
    // The cells state the seven lines: 70,000.
    EXPECT_EQ(textAt(all, 15, 35), "7");
    EXPECT_EQ(textAt(all, 15, 22), "5");
    EXPECT_EQ(textAt(all, 27, 8), FormatByMask("77000", "99,999,999,999"));
  }
  settings.SGS_DETOK = "X";
  {
    const auto all = placed();
    // "X" folds the document into one row: the first item's name and the count of the other six,
    // with quantity 1 and the whole supply as unit price.
    EXPECT_EQ(textAt(all, 18, 14), "품목1 외6건");
    EXPECT_EQ(textAt(all, 18, 44), FormatByMask("1", "999,999"));
    EXPECT_EQ(textAt(all, 18, 51), FormatByMask("70000", "999,999,999"));
    EXPECT_EQ(textAt(all, 18, 61), FormatByMask("70000", "9,999,999,999"));
    EXPECT_EQ(textAt(all, 18, 74), FormatByMask("7000", "999,999,999"));
    EXPECT_EQ(textAt(all, 20, 14), "<none>");
  }
  settings.SGS_DETOK = "N";
  const auto all = placed();
  // "N" keeps the summary row's supply but places neither quantity nor unit price.
  EXPECT_EQ(textAt(all, 18, 44), "<none>");
  EXPECT_EQ(textAt(all, 18, 51), "<none>");
  EXPECT_EQ(textAt(all, 18, 61), FormatByMask("70000", "9,999,999,999"));
}

TEST_F(PaperFormTest, MarkerFollowsTheLastLineOnlyWhenRowsAreLeft) {
  settings.SGS_SSPCOK = "Y";
  addDocument("1000-00001", itemsOf(2));
  auto all = placed();
  EXPECT_EQ(textAt(all, 22, 8), kBlankMarkerText);
  EXPECT_EQ(textAt(all, 24, 8), "");  // the empty fourth row: month empty
  EXPECT_EQ(find(all, 22, 11), nullptr);
}

// With ORGDAN on a VAT-inclusive document, the VAT first comes off the supply, 1100 - 100 = 1000,
// and the price is that supply over the quantity, 1000 / 3 giving 333. NEWDAN divides supply plus
// VAT instead and drops the fraction, 1100 / 3 giving 366. With quantity 0 there is no division,
// yet the supply is still reduced.
TEST(UnitPrice, RecomputedFromSupplyAndVatAsTheSwitchesSay) {
  const struct {
    bool included;
    const char* orgdan;
    const char* newdan;
    std::int64_t quantity, price, supply, vat;
    std::int64_t wantPrice, wantSupply;
  } cases[] = {
      {false, "Y", "N", 3, 500, 1000, 100, 500, 1000},  // not VAT-inclusive: ORGDAN leaves it
      {true, "Y", "N", 4, 0, 1110, 100, 252, 1010},     // 252.5 -> even 252
      {true, "Y", "N", 4, 0, 1114, 100, 254, 1014},     // 253.5 -> even 254
      {true, "Y", "N", 3, 0, 1100, 100, 333, 1000},
      {false, "N", "Y", 3, 0, 1000, 100, 366, 1000},    // (1000+100) div 3
      {true, "Y", "Y", 3, 0, 1100, 100, 366, 1000},     // NEWDAN overrides
      {true, "Y", "Y", 0, 777, 1100, 100, 777, 1000},   // no quantity: stored price
  };
  for (const auto& c : cases) {
    FormSlot s;
    s.quantity = c.quantity;
    s.price = c.price;
    s.supply = c.supply;
    s.vat = c.vat;
    TSGSet set;
    set.SGS_ORGDAN = c.orgdan;
    set.SGS_NEWDAN = c.newdan;
    RecomputeUnitPrice(s, c.included, set);
    EXPECT_EQ(s.price, c.wantPrice) << c.supply << "/" << c.quantity;
    EXPECT_EQ(s.supply, c.wantSupply);
  }
}

// A spaced number has twelve positions, each followed by a blank. "12" fills two of them and the
// other ten add one blank each, 4 + 10 = 14 characters in all.
TEST(CellTexts, SpacedNumbersAndCounts) {
  EXPECT_EQ(SpacedNumber("123-45-67890"), "1 2 3 - 4 5 - 6 7 8 9 0 ");
  EXPECT_EQ(SpacedNumber("12"), "1 2" + std::string(11, ' '));  // a position past the end: a blank alone
  EXPECT_EQ(CellText(1234500, 10), "   1234500");
  EXPECT_EQ(BlankCount(0, 10), 9);
  EXPECT_TRUE(FitsCells(9999999999, 10));
  EXPECT_FALSE(FitsCells(10000000000, 10));
}

// Supply and VAT both have ten digits. The supply fits its ten cells, but S2 has fewer for the
// VAT, so ReadDocument() refuses the document and reports its number.
TEST_F(PaperFormTest, AnAmountWiderThanItsCellsLeavesTheDocumentOutWithAMessage) {
  addDocument("1000-00009", {{"대형", 1, 0, 9000000000, 1000000000}});
  TQMPrt3S p = print();
  p.Select(InvoiceForm::S2);
  p.StartDocument();
  EXPECT_FALSE(p.ReadDocument());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("1000-00009"), std::string::npos);
  // S4 has ten VAT cells: the same document fits there.
  p.Select(InvoiceForm::S4);
  EXPECT_TRUE(p.ReadDocument());
}

// Goes through Run(), since it is the run that must stop and report a form number it cannot match.
TEST_F(PaperFormTest, AnUnknownFormNamesItsSettingInsteadOfAnEmptyRun) {
  addDocument("1000-00001", itemsOf(1));
  TQMPrt3S p = print("9");
  p.Run("세금계산서 인쇄");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("SGS_SFORM"), std::string::npos);
}

TEST_F(PaperFormTest, S4CutsLongNamesWithoutSplittingACharacter) {
  addDocument("1000-00001", itemsOf(1));
  headers.first();
  headers.edit();
  headers.setString(headers.fieldIndex(qmtax::firm), "가나다라마바사아자차");  // 20 bytes
  headers.post();
  headers.first();
  settings.SGS_FRCOMP = "가나다 상사 주식회사";  // 20 bytes, a blank at byte 7 and 12
  const auto all = placed("3");
  // Names: both long, heads on line 5 (+2 then +1), rests on line 6.
  EXPECT_EQ(textAt(all, 5, 62), "가나다라마바사");
  EXPECT_EQ(textAt(all, 6, 62), "아자차");
  EXPECT_EQ(find(all, 5, 62)->y, 50);
  EXPECT_EQ(textAt(all, 6, 83), "김대표");
  // The seller's name is cut by width, not at a blank: 6 + 1 + 4 + 1 bytes reach the second blank,
  // and one more syllable makes 14.
  const std::string head = textAt(all, 5, 18);
  EXPECT_EQ(TextWidth(head), 14);
}

TEST_F(PaperFormTest, EachFormsCopiesFollowOneAnotherOnTheRecordingSurface) {
  addDocument("1000-00001", itemsOf(3));
  // Keeps the drawn texts in drawing order, so the test can compare pixel positions without a
  // printer.
  class Recording : public PrintSurface {
  public:
    bool beginJob(const std::string&) override { return true; }
    void newPage() override { ++pages; }
    void endJob() override {}
    PrintFont font() const override { return f; }
    void setFont(const PrintFont& x) override { f = x; }
    void drawText(int x, int y, const std::string& t) override { drawn.push_back({x, y, t}); }
    struct D {
      int x, y;
      std::string t;
    };
    std::vector<D> drawn;
    PrintFont f{"굴림체", 10};
    int pages = 0;
  };
  for (const char* form : {"1", "2", "3", "4"}) {
    auto surface = std::make_shared<Recording>();
    TxPrtOn printer;
    // 1200 pixels over 120 lines and 120 columns come to 10 pixels each, the factor applied to the
    // column offset in the last check.
    printer.PageHeightPx = printer.PageWidthPx = 1200;
    printer.LinesPerPage = 120;
    printer.CharsPerLine = 120;
    printer.BodyEndLine = 120;
    printer.Target = "PRT";
    printer.Surface = surface;
    TQMPrt3S p = printFor(form);
    p.PrintDocument(printer);
    SCOPED_TRACE(form);
    // PrintDocument() starts no page of its own; both copies go on the current one.
    EXPECT_EQ(surface->pages, 0);
    // The buyer's firm shows once per copy, on the grid's line and column plus its offsets.
    const int copies = std::string(form) == "2" ? 1 : 2;
    EXPECT_EQ(std::count_if(surface->drawn.begin(), surface->drawn.end(), [](auto& d) { return d.t == "한빛상사"; }),
              copies);
    const auto all = p.Placed();
    const PlacedText* firm = nullptr;
    // Stops at the first match, the counterpart of the first drawn one that find_if returns below.
    for (const auto& t : all)
      if (t.text == "한빛상사") {
        firm = &t;
        break;
      }
    ASSERT_NE(firm, nullptr);
    const auto drawnFirm = std::find_if(surface->drawn.begin(), surface->drawn.end(), [](auto& d) { return d.t == "한빛상사"; });
    EXPECT_EQ(drawnFirm->x, printer.ColumnToX(firm->column) + static_cast<int>(firm->x * 10));
  }
}
