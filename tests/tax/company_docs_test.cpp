// The company-document rules on a real data folder: the management number, the company save and its
// duplicate check (register companies and partner rows), a changed number carrying the lines, the delete
// of a company with its lines, the line amounts, the line save (dates, document numbers of other
// companies), the find, and the module's two sets of setting defaults.
#include <gtest/gtest.h>

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "support/DataFolderFixture.h"
#include "tax/CompanyDocSettings.h"
#include "tax/CompanyDocTables.h"
#include "tax/TaxTables.h"

using namespace tax;

namespace {

class CompanyDocTest : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenCompanyRegTable(dir.path(), companies, true);
    OpenCompanyDocLineTable(dir.path(), lines, true);
  }

  CompanySaveResult saveNew(const std::string& number, const std::string& name = "한빛상사") {
    CompanyRecord c;
    c.number = number;
    c.name = name;
    CompanySaveRequest r;
    r.lockWait = std::chrono::milliseconds(2000);
    return SaveCompany(companies, c, r);
  }
  void addPartnerRow(const std::string& stored) {
    companies.append();
    companies.setString(fxdoc::number, stored);
    companies.setString(fxdoc::kind, "C");
    companies.setString(fxdoc::name, "거래처");
    companies.post();
    companies.commit();
  }
  CompanyDocLine line(const std::string& company, const std::string& document) {
    CompanyDocLine l;
    l.company = company;
    l.document = document;
    l.year = "2024";
    l.month = "05";
    l.day = "15";
    l.item = "운송료";
    l.price = 1000;
    l.quantity = 1;
    l.supply = 1000;
    l.vat = 100;
    return l;
  }
  LineSaveResult saveLine(CompanyDocLine l) {
    LineSaveRequest r;
    r.lockWait = std::chrono::milliseconds(2000);
    return SaveCompanyDocLine(lines, l, r);
  }
  // "company|document" of every live line, in tag LST01 order.
  std::vector<std::string> lineRows() {
    xb::Table t;
    OpenCompanyDocLineTable(dir.path(), t, false);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
      out.push_back(t.getString(fxdoclst::company) + "|" + t.getString(fxdoclst::document));
    return out;
  }
  std::vector<std::string> companyNumbers() {
    xb::Table t;
    OpenCompanyRegTable(dir.path(), t, false);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getString(fxdoc::number));
    return out;
  }

  xb::Table companies, lines;
};

TEST(CompanyNumberRule, TrimsUpperCasesAndRightAligns) {
  EXPECT_EQ(CompanyNumberText("123"), "       123");
  EXPECT_EQ(CompanyNumberText("  ab-7 "), "      AB-7");
  EXPECT_EQ(CompanyNumberText("   "), "");
  EXPECT_EQ(DocumentNumberText(" a-01 "), "A-01");
}

TEST_F(CompanyDocTest, NumberIsStoredRightAlignedWhateverWasTyped) {
  ASSERT_EQ(saveNew("123 ").outcome, CompanySaveResult::Outcome::Saved);
  EXPECT_EQ(companyNumbers(), std::vector<std::string>{"       123"});
}

TEST_F(CompanyDocTest, BlankAndHeldNumbersWriteNothing) {
  ASSERT_EQ(saveNew("123").outcome, CompanySaveResult::Outcome::Saved);
  addPartnerRow("       777");
  const std::uint32_t before = companies.recordCount();
  struct Case {
    const char* typed;
    CompanySaveResult::Outcome outcome;
    const char* message;
  } cases[] = {
      {"  ", CompanySaveResult::Outcome::BlankNumber, kBlankCompanyNumber},
      {"123", CompanySaveResult::Outcome::Duplicate, kDuplicateCompanyNumber},
      {"777", CompanySaveResult::Outcome::Duplicate, kDuplicateCompanyNumber},  // only a partner row holds it
  };
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_EQ(saveNew(c.typed).outcome, c.outcome) << c.typed;
    EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.typed;
  }
  EXPECT_EQ(companies.recordCount(), before);
}

TEST_F(CompanyDocTest, ChangedNumberIsCheckedAgainstOthersAndCarriesTheLines) {
  ASSERT_EQ(saveNew("1").outcome, CompanySaveResult::Outcome::Saved);
  ASSERT_EQ(saveNew("2").outcome, CompanySaveResult::Outcome::Saved);
  const std::uint32_t first = 1;
  ASSERT_TRUE(saveLine(line("1", "A1")).saved);
  ASSERT_TRUE(saveLine(line("2", "B1")).saved);

  auto change = [&](const std::string& typed) {
    companies.go(first);
    CompanyRecord c = CompanyRecord::read(companies);
    c.number = typed;
    CompanySaveRequest r;
    r.newCompany = false;
    r.own = first;
    r.oldNumber = "         1";
    return SaveCompany(companies, c, r);
  };
  EXPECT_EQ(change("2").outcome, CompanySaveResult::Outcome::Duplicate);
  EXPECT_EQ(change(" 1").outcome, CompanySaveResult::Outcome::Saved);  // its own number is no duplicate
  ASSERT_EQ(change("9").outcome, CompanySaveResult::Outcome::Saved);
  EXPECT_EQ(lineRows(), (std::vector<std::string>{"         2|B1", "         9|A1"}));
}

TEST_F(CompanyDocTest, DeleteTakesTheCompanysLinesAndNoOthers) {
  ASSERT_EQ(saveNew("12").outcome, CompanySaveResult::Outcome::Saved);
  ASSERT_EQ(saveNew("123").outcome, CompanySaveResult::Outcome::Saved);
  for (const char* doc : {"D1", "D2", "D3"}) ASSERT_TRUE(saveLine(line("12", doc)).saved);
  ASSERT_TRUE(saveLine(line("123", "E1")).saved);

  companies.setIndexOrder(fxdoc::kTagNumber);
  ASSERT_TRUE(companies.seek("        12"));
  DeleteCompanyWithLines(companies);
  EXPECT_EQ(companyNumbers(), std::vector<std::string>{"       123"});
  EXPECT_EQ(lineRows(), std::vector<std::string>{"       123|E1"});
}

TEST(CompanyLineAmounts, TableOfCases) {
  struct Case {
    const char* what;
    std::int64_t price, quantity, supply;
    bool included;
    std::int64_t wantPrice, wantQuantity, wantSupply, wantVat;
    std::size_t messages;
  } cases[] = {
      {"VAT included", 11'000, 10, 0, true, 11'000, 10, 110'000, 10'000, 0},
      {"typed supply, net", 0, 0, 105, false, 0, 0, 105, 10, 0},
      {"typed supply, included", 0, 0, 105, true, 0, 0, 105, 9, 0},
      {"product too large", 300'000'000, 10, 0, false, 1, 1, 1, 0, 1},
      {"quantity 0 keeps the supply", 20'000, 0, 50'000, false, 20'000, 0, 50'000, 5'000, 0},
      {"price too large", 2'140'000'001, 3, 700, false, 0, 3, 700, 70, 1},
      {"quantity too large", 5, 10'000'000, 0, false, 5, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const LineAmounts a = RecalculateLine(c.price, c.quantity, c.supply, 10, c.included);
    EXPECT_EQ(a.price, c.wantPrice) << c.what;
    EXPECT_EQ(a.quantity, c.wantQuantity) << c.what;
    EXPECT_EQ(a.supply, c.wantSupply) << c.what;
    EXPECT_EQ(a.vat, c.wantVat) << c.what;
    EXPECT_EQ(a.messages.size(), c.messages) << c.what;
  }
  EXPECT_EQ(RecalculateLine(300'000'000, 10, 0, 10, false).messages,
            std::vector<std::string>{"공급가액의 최대범위(21억)를 넘어섰습니다."});
}

TEST_F(CompanyDocTest, LineDatesGetTheirZerosAndImpossibleDatesAreRefused) {
  CompanyDocLine l = line("5", "A1");
  l.month = "5";
  l.day = "7";
  ASSERT_TRUE(saveLine(l).saved);
  lines.first();
  EXPECT_EQ(lines.getString(fxdoclst::month), "05");
  EXPECT_EQ(lines.getString(fxdoclst::day), "07");
  EXPECT_EQ(lines.getString(fxdoclst::company), "         5");

  struct Bad {
    const char *year, *month, *day;
  } bad[] = {{"2024", "02", "30"}, {"2024", "13", "01"}, {"2023", "02", "29"}, {"24", "01", "01"}, {"2024", "1a", "1"}};
  for (const Bad& b : bad) {
    CompanyDocLine x = line("5", "A2");
    x.year = b.year;
    x.month = b.month;
    x.day = b.day;
    messages.clear();
    EXPECT_FALSE(saveLine(x).saved) << b.year << "." << b.month << "." << b.day;
    EXPECT_EQ(messages.size(), 1u);
  }
  CompanyDocLine leap = line("5", "A3");
  leap.month = "2";
  leap.day = "29";
  EXPECT_TRUE(saveLine(leap).saved);
  EXPECT_EQ(lineRows().size(), 2u);
}

TEST_F(CompanyDocTest, DocumentNumberOfAnotherCompanyIsRefusedNamingIt) {
  ASSERT_EQ(saveNew("1", "가나물류").outcome, CompanySaveResult::Outcome::Saved);
  ASSERT_EQ(saveNew("2", "다라상회").outcome, CompanySaveResult::Outcome::Saved);
  ASSERT_TRUE(saveLine(line("1", "2024-001")).saved);
  EXPECT_TRUE(saveLine(line("1", "2024-001")).saved);  // the same company's next line

  messages.clear();
  EXPECT_FALSE(saveLine(line("2", "2024-001")).saved);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("가나물류"), std::string::npos) << messages[0];
  EXPECT_EQ(lineRows().size(), 2u);
}

TEST_F(CompanyDocTest, ChangingALineKeepsItsRowAndUpperCasesTheNumber) {
  ASSERT_TRUE(saveLine(line("1", "a1")).saved);
  lines.first();
  CompanyDocLine l = CompanyDocLine::read(lines);
  EXPECT_EQ(l.document, "A1");
  l.item = "하차비";
  LineSaveRequest r;
  r.newLine = false;
  r.own = lines.recNo();
  ASSERT_TRUE(SaveCompanyDocLine(lines, l, r).saved);
  EXPECT_EQ(lines.recordCount(), 1u);
  lines.first();
  EXPECT_EQ(lines.getString(fxdoclst::item), "하차비");
  EXPECT_EQ(LastDocumentNumber(lines), "A1");
}

TEST_F(CompanyDocTest, TooWideValuesWriteNothing) {
  CompanyDocLine l = line("1", "A1");
  l.item = "아주아주아주아주아주아주긴품목이름";  // beyond 20 bytes
  EXPECT_FALSE(saveLine(l).saved);
  EXPECT_EQ(lines.recordCount(), 0u);
}

TEST_F(CompanyDocTest, FindMatchesNumberDateAndNameAsTheOptionsSay) {
  for (const auto& [n, name] : {std::pair{"1", "Alpha 물류"}, {"2", "beta 상사"}, {"3", "Alpha 상회"}})
    ASSERT_EQ(saveNew(n, name).outcome, CompanySaveResult::Outcome::Saved);
  companies.setIndexOrder(fxdoc::kTagNumber);
  companies.first();

  EXPECT_TRUE(FindCompany(companies, "alpha", {}));
  EXPECT_EQ(CompanyFoundText(companies), "1, , Alpha 물류");
  EXPECT_TRUE(FindCompany(companies, "alpha", {.fromStart = false}));
  EXPECT_EQ(CompanyFoundText(companies), "3, , Alpha 상회");
  EXPECT_FALSE(FindCompany(companies, "alpha", {.fromStart = false}));
  EXPECT_EQ(companies.getString(fxdoc::number), "         3");  // row unchanged
  EXPECT_FALSE(FindCompany(companies, "ALPHA", {.caseSensitive = true}));
  // Whole-text match: number, blank date and name as stored, trimmed.
  EXPECT_FALSE(FindCompany(companies, "beta 상사", {.substring = false}));
  EXPECT_TRUE(FindCompany(companies, "2" + std::string(10, ' ') + "BETA 상사", {.substring = false}));
}

// The dialog shows what the window uses, so saving it for one change writes nothing else; no supplier is
// made up, and without one the prints are refused.
TEST_F(CompanyDocTest, SettingsDialogShowsTheWindowsValuesAndNoSupplierIsMadeUp) {
  const TSGSet s = LoadCompanyDocSettings();
  EXPECT_EQ(s.SGS_FRCOMP, "");
  EXPECT_EQ(s.SGS_SLINEOK, "Y");
  EXPECT_FALSE(MissingSupplier(s, "인쇄", kCompanyDocSettingsName).empty());
  auto dialog = ReadCompanyDocDialogValues();
  EXPECT_EQ(dialog["SGS_FRCOMP"], "");
  EXPECT_EQ(dialog["SGS_SLINEOK"], "Y");
  EXPECT_EQ(dialog.size(), 22u);

  EXPECT_EQ(InvoiceFormValue(3), "3");
  EXPECT_EQ(InvoiceFormValue(7), "3");
  EXPECT_EQ(StatementFormValue(1), "1");
  dialog["SGS_SFORM"] = InvoiceFormValue(3);
  dialog["SGS_GFORM"] = StatementFormValue(1);
  WriteCompanyDocDialogValues(dialog);
  const auto file = paths::logFile(kCompanyDocSettingsFile);
  EXPECT_EQ(ini::readString(file, "SGS", "SGS_SFORM", ""), "3");
  EXPECT_EQ(ini::readString(file, "SGS", "SGS_GFORM", ""), "1");
  const TSGSet after = LoadCompanyDocSettings();
  for (const CompanyDocSettingKey& k : CompanyDocSettingKeys())
    if (k.field && k.key != std::string("SGS_SFORM") && k.key != std::string("SGS_GFORM")) {
      EXPECT_EQ(after.*k.field, s.*k.field) << k.key;
    }
}

}  // namespace
