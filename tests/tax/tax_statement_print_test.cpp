// The transaction statement on paper without a window: the pages of the positional forms and the template
// forms for documents of different lengths, and the shipped templates filled without a marker left.
#include <gtest/gtest.h>

#include "base/textnumber.h"
#include "print/TxPrtOn.h"
#include "print/printsetup.h"
#include "print/printtemplates.h"
#include "support/SourceTree.h"
#include "tax/TaxPrintFixture.h"
#include "tax/uQMPrt3T.h"

#include <algorithm>
#include <filesystem>
#include <regex>

using namespace tax;

namespace {

class StatementTest : public tax_print_test::TaxPrintFixture {
protected:
  TQMPrt3T statement(StatementForm form) {
    TQMPrt3T p;
    p.TaxTable = &headers;
    p.TaxItemTable = &lines;
    p.TaxSettings = settings;
    p.Select(form);
    if (form == StatementForm::T4 || form == StatementForm::T5) {
      EXPECT_TRUE(LoadPrintForm(SourceTree() / "data", form == StatementForm::T4 ? "QMPRT#T4.TXT" : "QMPRT#T5.TXT",
                                p.Template, kStatementTemplateLines));
    }
    p.StartDocument();
    p.ReadDocument();
    return p;
  }
};

bool has(const StatementPage& page, const std::string& text) {
  return std::any_of(page.begin(), page.end(), [&](const PlacedText& t) { return t.text == text; });
}
bool contains(const StatementPage& page, const std::string& text) {
  return std::any_of(page.begin(), page.end(),
                     [&](const PlacedText& t) { return t.text.find(text) != std::string::npos; });
}

}  // namespace

TEST_F(StatementTest, T2SpreadsLinesOverPagesWithTotalsOnEachAndBalancesOnTheLast) {
  settings.SGS_GSPCOK = "Y";
  settings.SGS_GMISMODE = "1";
  settings.SGS_GLINEOK = "Y";
  settings.SGS_GLINE = "감사합니다";
  addDocument("1000-00001", itemsOf(15));
  const auto pages = statement(StatementForm::T2).Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(has(pages[0], "1 / 2"));
  EXPECT_TRUE(has(pages[1], "2 / 2"));
  for (const auto& page : pages) {
    EXPECT_TRUE(has(page, FormatByMask("150000", "99,999,999,999")));  // supply
    EXPECT_TRUE(has(page, FormatByMask("15000", "99,999,999,999")));   // VAT
    EXPECT_TRUE(has(page, FormatByMask("165000", "99,999,999,999")));  // total
  }
  for (const char* last : {"이전미수", "결제잔액", "감사합니다"}) {
    EXPECT_FALSE(has(pages[0], last)) << last;
    EXPECT_TRUE(has(pages[1], last)) << last;
  }
  EXPECT_TRUE(has(pages[1], "품목15"));
  EXPECT_TRUE(has(pages[1], kBlankMarkerText));
  // Row 1 of each copy: below the header block, and the second copy 44 lines lower.
  auto lineOf = [&](const StatementPage& page, const std::string& text) {
    std::vector<int> out;
    for (const auto& t : page)
      if (t.text == text) out.push_back(t.line);
    return out;
  };
  const auto rows = lineOf(pages[0], "품목1");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], 16);
  EXPECT_EQ(rows[1], 60);
}

TEST_F(StatementTest, FourteenLinesFillOnePageWithoutMarker) {
  settings.SGS_GSPCOK = "Y";
  addDocument("1000-00001", itemsOf(14));
  const auto pages = statement(StatementForm::T2).Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_FALSE(has(pages[0], kBlankMarkerText));
  EXPECT_FALSE(contains(pages[0], " / "));
}

TEST_F(StatementTest, ADocumentWithoutLinesPrintsOnlyOnT3) {
  addDocument("1000-00001", {});
  for (StatementForm form : {StatementForm::T2, StatementForm::T4, StatementForm::T5})
    EXPECT_TRUE(statement(form).Pages().empty());
  const auto t3 = statement(StatementForm::T3).Pages();
  ASSERT_EQ(t3.size(), 1u);
  EXPECT_TRUE(has(t3[0], "한빛상사"));
  EXPECT_TRUE(has(t3[0], FormatByMask("0", "99,999,999,999")));
}

TEST_F(StatementTest, T4TakesFifteenRowsAPageAndTheTotalsOnTheLast) {
  settings.SGS_GSPCOK = "Y";
  addDocument("1000-00001", itemsOf(20, 1000));
  const TQMPrt3T p = statement(StatementForm::T4);
  const auto pages = p.Pages();
  ASSERT_EQ(pages.size(), 2u);
  // Page 1 holds lines 1-15; page 2 lines 16-20 and the marker, the rest of its rows empty.
  EXPECT_TRUE(contains(pages[0], "품목15"));
  EXPECT_FALSE(contains(pages[0], "품목16"));
  EXPECT_TRUE(contains(pages[1], "품목20"));
  EXPECT_TRUE(contains(pages[1], "--- 이하"));  // cut at the template's column
  const auto first = StatementEntries(p.Document, p.TaxSettings, 1, 2, 0);
  const auto second = StatementEntries(p.Document, p.TaxSettings, 2, 2, 15);
  auto value = [](const std::vector<TemplateEntry>& e, const std::string& name) {
    for (const auto& x : e)
      if (x.name == name) return x.value;
    return std::string("<none>");
  };
  EXPECT_EQ(value(first, ".FS"), "");
  EXPECT_EQ(value(first, ".HS"), "");
  EXPECT_EQ(value(second, ".FS"), FormatByMask("20000", "9999,999,999"));
  EXPECT_EQ(value(second, ".HS"), FormatByMask("2000", "9,999,999"));
  EXPECT_EQ(value(second, ".C5"), "품목20");
  EXPECT_EQ(value(second, ".C6").find("--- 이하여백") != std::string::npos, true);
  EXPECT_EQ(value(second, ".B7"), "");
  EXPECT_EQ(value(second, ".PAGE"), "2 / 2");
}

TEST_F(StatementTest, ShippedTemplatesLeaveNoMarkerAndNameBothParties) {
  settings.SGS_FRNAME = "홍공급";
  settings.SGS_GLINEOK = "Y";
  settings.SGS_GLINE = "하단문구";
  addDocument("1000-00001", itemsOf(3));
  const std::regex marker(R"(\.[A-Z]{1,}[0-9A-Z]*)");
  for (StatementForm form : {StatementForm::T4, StatementForm::T5}) {
    const auto pages = statement(form).Pages();
    ASSERT_EQ(pages.size(), 1u);
    std::string all;
    for (const auto& t : pages[0]) all += t.text + "\n";
    EXPECT_FALSE(std::regex_search(all, marker)) << all;
    // The title is the page's first printed line (the file's first line is the template's own name).
    EXPECT_NE(pages[0].front().text.find("거 래 명 세 서"), std::string::npos) << all;
    EXPECT_NE(all.find("홍공급"), std::string::npos);
    EXPECT_NE(all.find("한빛상사"), std::string::npos);
    EXPECT_NE(all.find("하단문구"), std::string::npos);
    EXPECT_NE(all.find(NumberToKorean(33000) + " 원정"), std::string::npos);
    EXPECT_EQ(all.find(".EOF"), std::string::npos);
  }
}

// F7/F8 with nothing marked start the set-up at the current document, not at "처음부터" over the whole
// register; the operator may still choose another range. Marked rows still print from the first.
TEST_F(StatementTest, WithoutMarksThePrintStartsAtTheCurrentDocumentAndTheRangeStaysOpen) {
  addDocument("1000-00001", itemsOf(1));
  addDocument("1000-00002", itemsOf(1));
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "marked" : "no marks");
    PrintSetupSettings chosen;
    PrintSetupLocks locks;
    const PrintSetupDialog previous = SetPrintSetupDialog([&](TxPrtOn& p, const std::string&) {
      chosen.TARGETMODE = "처음부터";  // as the operator left it last time
      locks = ApplyPrintPresets(p, chosen);
      p.Target = "EXIT";
    });
    TQMPrt3T p;
    p.TaxTable = &headers;
    p.TaxItemTable = &lines;
    p.TaxSettings = settings;
    p.TaxSettings.SGS_GFORM = "1";
    p.RangeOption = 1;
    p.AllRecords = marked;
    p.Run("거래명세서 인쇄");
    SetPrintSetupDialog(previous);
    EXPECT_EQ(chosen.TARGETMODE, marked ? "처음부터" : "현재위치");
    EXPECT_EQ(locks.range, marked);
  }
}

// Two statements side by side on one landscape page: the page the report presets must hold the whole width
// of the shipped layout, or the supplier's copy loses its right edge on paper.
TEST_F(StatementTest, TheTwoSidedStatementsPresetPageHoldsItsWholeLayout) {
  addDocument("1000-00001", itemsOf(1));
  std::filesystem::create_directories(dir.path() / "sys");
  std::filesystem::copy_file(SourceTree() / "data" / "sys" / "QMPRT#T4.TXT", dir.path() / "sys" / "QMPRT#T4.TXT");
  PrintSetupSettings chosen;
  const PrintSetupDialog previous = SetPrintSetupDialog([&](TxPrtOn& p, const std::string&) {
    ApplyPrintPresets(p, chosen);
    p.Target = "EXIT";
  });
  TQMPrt3T p;
  p.TaxTable = &headers;
  p.TaxItemTable = &lines;
  p.TaxSettings = settings;
  p.TaxSettings.SGS_GFORM = "3";
  p.Run("거래명세서 인쇄");
  SetPrintSetupDialog(previous);
  ASSERT_NE(chosen.ORIENTATIONS, 1) << "landscape";
  const PageGeometry page;
  TxPrtOn sheet;
  sheet.LeftMargin = chosen.LEFTMARGIN;
  sheet.ApplyGeometry(ComputePageGeometry(page.pageWidthPx, page.pageHeightPx, page.dpiY, page.dpiX, chosen.LPI,
                                          std::stod(chosen.CPI)));
  EXPECT_GE(sheet.PageColumns(), TemplateWidth(SourceTree() / "data", "QMPRT#T4")) << "at " << chosen.CPI << " an inch";
}
