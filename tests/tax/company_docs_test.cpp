// The company-document rules on a real data folder: the management number, the company save and its
// duplicate check (register companies and partner rows), a changed number carrying the lines, the delete
// of a company with its lines, the line amounts, the line save (dates, document numbers of other
// companies), the find, and the module's two sets of setting defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/numberinglock.h"
#include "base/openers.h"
#include "base/paths.h"
#include "support/DataFolderFixture.h"
#include "tax/CompanyDocSettings.h"
#include "tax/CompanyDocTables.h"
#include "tax/TaxTables.h"
#include "xbase/Table.h"

using namespace tax;

namespace {

// Works on two open tables for the saves, while the checks read through tables opened afresh. The
// messages shown are collected in messages, and answerYes decides the reply to a question; tests
// clear the former before the step they check.
class CompanyDocTest : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenCompanyRegTable(dir.path(), companies, true);
    OpenCompanyDocLineTable(dir.path(), lines, true);
  }

  // Takes the number as typed and leaves aligning it to SaveCompany. The request otherwise keeps
  // its defaults, which stand for a new company; changes set newCompany to false and give own and
  // oldNumber.
  CompanySaveResult saveNew(const std::string& number, const std::string& name = "한빛상사") {
    CompanyRecord c;
    c.number = number;
    c.name = name;
    CompanySaveRequest r;
    r.lockWait = std::chrono::milliseconds(2000);
    return SaveCompany(companies, c, r);
  }
  // Writes the row without SaveCompany, so the number has to arrive already right-aligned. Kind C
  // is what makes it a partner row instead of a register company.
  void addPartnerRow(const std::string& stored) {
    companies.append();
    companies.setString(fxdoc::number, stored);
    companies.setString(fxdoc::kind, "C");
    companies.setString(fxdoc::name, "거래처");
    companies.post();
    companies.commit();
  }
  // A line that passes the save rules: 1,000 times 1 with 100 VAT on a real date. The company may
  // be given unpadded, as the save aligns it. Tests change single fields of it.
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
    // A table of its own, so the result shows what was written to the folder and not the state or
    // position of the table that did the saving.
    xb::Table t;
    OpenCompanyDocLineTable(dir.path(), t, false);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
      out.push_back(t.getString(fxdoclst::company) + "|" + t.getString(fxdoclst::document));
    return out;
  }
  std::vector<std::string> companyNumbers() {
    // Opened separately for the same reason as in lineRows. Partner rows would be listed too,
    // since the kind is not looked at.
    xb::Table t;
    OpenCompanyRegTable(dir.path(), t, false);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getString(fxdoc::number));
    return out;
  }

  xb::Table companies, lines;
};

// A blank number becomes an empty text and not ten blanks, which lets a caller test it with a
// plain comparison. Document numbers are trimmed and upper-cased but get no padding.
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
  // Taken after both set-up rows, so the final comparison covers the three refused saves alone.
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
  // The messages are cleared for each case and compared as a whole list, so a second message would
  // fail as well as a wrong one.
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
  // The first company saved stands in record 1, and the changes below go to it by that number.
  const std::uint32_t first = 1;
  ASSERT_TRUE(saveLine(line("1", "A1")).saved);
  ASSERT_TRUE(saveLine(line("2", "B1")).saved);

  auto change = [&](const std::string& typed) {
    // Each attempt reads the row again, so it starts from what is stored and not from an earlier
    // attempt.
    companies.go(first);
    CompanyRecord c = CompanyRecord::read(companies);
    c.number = typed;
    CompanySaveRequest r;
    r.newCompany = false;
    // Naming its own record keeps the row from counting as a duplicate of itself. The old number
    // tells which lines to carry along; it stays right for all three calls because the first is
    // refused and the second stores the same number.
    r.own = first;
    r.oldNumber = "         1";
    return SaveCompany(companies, c, r);
  };
  EXPECT_EQ(change("2").outcome, CompanySaveResult::Outcome::Duplicate);
  EXPECT_EQ(change(" 1").outcome, CompanySaveResult::Outcome::Saved);  // its own number is no duplicate
  ASSERT_EQ(change("9").outcome, CompanySaveResult::Outcome::Saved);
  // A1 moved from company 1 to 9 and now sorts behind B1, whose company was not touched.
  EXPECT_EQ(lineRows(), (std::vector<std::string>{"         2|B1", "         9|A1"}));
}

// 12 is the beginning of 123, so a comparison of typed prefixes would take company 123's line as
// well. Three lines are used so that stopping after the first one deleted would be noticed.
TEST_F(CompanyDocTest, DeleteTakesTheCompanysLinesAndNoOthers) {
  ASSERT_EQ(saveNew("12").outcome, CompanySaveResult::Outcome::Saved);
  ASSERT_EQ(saveNew("123").outcome, CompanySaveResult::Outcome::Saved);
  for (const char* doc : {"D1", "D2", "D3"}) ASSERT_TRUE(saveLine(line("12", doc)).saved);
  ASSERT_TRUE(saveLine(line("123", "E1")).saved);

  // The seek needs the number order, and the delete works on the row the seek leaves current.
  companies.setIndexOrder(fxdoc::kTagNumber);
  ASSERT_TRUE(companies.seek("        12"));
  DeleteCompanyWithLines(companies);
  EXPECT_EQ(companyNumbers(), std::vector<std::string>{"       123"});
  EXPECT_EQ(lineRows(), std::vector<std::string>{"       123|E1"});
}

// Fractions of the VAT are dropped: 10 percent of 105 is 10.5 and gives 10, and the part contained
// in 105 is 105 / 11 = 9.54 and gives 9. For 11,000 times 10 included, 110,000 / 11 gives 10,000.
TEST(CompanyLineAmounts, TableOfCases) {
  struct Case {
    const char* what;
    // A price and quantity that are both set decide the supply value; when either is 0 the supply
    // passed in stays. That is why 20,000 with quantity 0 keeps 50,000.
    std::int64_t price, quantity, supply;
    bool included;
    // A price or quantity beyond its range becomes 0, after which the supply counts as typed: 700
    // gives 70 VAT. A product beyond the range, 300,000,000 times 10, sets price, quantity and
    // supply to 1 instead, whose VAT rounds down to 0.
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
    // The fourth argument is the VAT rate in percent.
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
  // No company 5 is saved in this test; a line is accepted without its company being in the
  // register.
  CompanyDocLine l = line("5", "A1");
  l.month = "5";
  l.day = "7";
  ASSERT_TRUE(saveLine(l).saved);
  lines.first();
  EXPECT_EQ(lines.getString(fxdoclst::month), "05");
  EXPECT_EQ(lines.getString(fxdoclst::day), "07");
  EXPECT_EQ(lines.getString(fxdoclst::company), "         5");

  // In turn: a day February lacks, a thirteenth month, the 29th in a common year, a year of two
  // digits and a letter in the month. Each is refused with a single message.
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
  // The counterpart of the refused 2023 date: 2024 is a leap year, so February 29 is accepted,
  // also when typed without the zero.
  CompanyDocLine leap = line("5", "A3");
  leap.month = "2";
  leap.day = "29";
  EXPECT_TRUE(saveLine(leap).saved);
  // A1 and A3 remain; no attempt at A2 left a row.
  EXPECT_EQ(lineRows().size(), 2u);
}

TEST_F(CompanyDocTest, DocumentNumberOfAnotherCompanyIsRefusedNamingIt) {
  // The companies are registered with names because the refusal is expected to show the name of
  // the one holding the number.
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
  // A change gives the record it belongs to. The count of 1 afterwards shows that the row was
  // rewritten and not appended beside the old one.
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
  // Seventeen Korean characters take 34 bytes in CP949. The limit counts bytes, so ten such
  // characters would fill the field.
  l.item = "아주아주아주아주아주아주긴품목이름";  // beyond 20 bytes
  EXPECT_FALSE(saveLine(l).saved);
  EXPECT_EQ(lines.recordCount(), 0u);
}

TEST_F(CompanyDocTest, FindMatchesNumberDateAndNameAsTheOptionsSay) {
  for (const auto& [n, name] : {std::pair{"1", "Alpha 물류"}, {"2", "beta 상사"}, {"3", "Alpha 상회"}})
    ASSERT_EQ(saveNew(n, name).outcome, CompanySaveResult::Outcome::Saved);
  // The search follows the current order, so sorting by number fixes the sequence 1, 2, 3 that the
  // expectations rely on.
  companies.setIndexOrder(fxdoc::kTagNumber);
  companies.first();

  // With the default options the search begins at the first row, ignores case and accepts a part
  // of the text.
  EXPECT_TRUE(FindCompany(companies, "alpha", {}));
  EXPECT_EQ(CompanyFoundText(companies), "1, , Alpha 물류");
  // Without fromStart the search goes on behind the current row: from company 1 it passes 2 and
  // stops at 3. Repeating it finds nothing more and leaves 3 current.
  EXPECT_TRUE(FindCompany(companies, "alpha", {.fromStart = false}));
  EXPECT_EQ(CompanyFoundText(companies), "3, , Alpha 상회");
  EXPECT_FALSE(FindCompany(companies, "alpha", {.fromStart = false}));
  EXPECT_EQ(companies.getString(fxdoc::number), "         3");  // row unchanged
  EXPECT_FALSE(FindCompany(companies, "ALPHA", {.caseSensitive = true}));
  // Whole-text match: number, blank date and name as stored, trimmed.
  EXPECT_FALSE(FindCompany(companies, "beta 상사", {.substring = false}));
  // The ten blanks fill the place of the empty date between number and name. Case is still
  // ignored, as only substring was switched off.
  EXPECT_TRUE(FindCompany(companies, "2" + std::string(10, ' ') + "BETA 상사", {.substring = false}));
}

// The dialog shows what the window uses, so saving it for one change writes nothing else; no supplier is
// made up, and without one the prints are refused.
TEST_F(CompanyDocTest, SettingsDialogShowsTheWindowsValuesAndNoSupplierIsMadeUp) {
  // The values before any change, kept for the comparison at the end of the test.
  const TSGSet s = LoadCompanyDocSettings();
  EXPECT_EQ(s.SGS_FRCOMP, "");
  EXPECT_EQ(s.SGS_SLINEOK, "Y");
  EXPECT_FALSE(MissingSupplier(s, "인쇄", kCompanyDocSettingsName).empty());
  auto dialog = ReadCompanyDocDialogValues();
  EXPECT_EQ(dialog["SGS_FRCOMP"], "");
  EXPECT_EQ(dialog["SGS_SLINEOK"], "Y");
  EXPECT_EQ(dialog.size(), 22u);

  EXPECT_EQ(InvoiceFormValue(3), "3");
  // A choice beyond the list falls back to the form value 3.
  EXPECT_EQ(InvoiceFormValue(7), "3");
  EXPECT_EQ(StatementFormValue(1), "1");
  dialog["SGS_SFORM"] = InvoiceFormValue(3);
  dialog["SGS_GFORM"] = StatementFormValue(1);
  WriteCompanyDocDialogValues(dialog);
  const auto file = paths::logFile(kCompanyDocSettingsFile);
  // Read from the settings file itself, so the check does not depend on the loader used below.
  EXPECT_EQ(ini::readString(file, "SGS", "SGS_SFORM", ""), "3");
  EXPECT_EQ(ini::readString(file, "SGS", "SGS_GFORM", ""), "1");
  const TSGSet after = LoadCompanyDocSettings();
  for (const CompanyDocSettingKey& k : CompanyDocSettingKeys()) {
    // Keys without a window field have a null member pointer, which must not be applied to the
    // settings. Wrapping the names in std::string makes the comparison go by text.
    if (k.field && k.key != std::string("SGS_SFORM") && k.key != std::string("SGS_GFORM")) {
      EXPECT_EQ(after.*k.field, s.*k.field) << k.key;
    }
  }
}

// Two desks with one company open: desk B saves its change first, then desk A saves. A field only B changed
// stays B's; a field both changed is asked about and the answer decides it; a number A changes carries the
// lines and keeps B's field; a company B removed is refused naming it, nothing written.
TEST_F(CompanyDocTest, TwoDesksSavingOneCompanyKeepWhatTheOtherChanged) {
  ASSERT_EQ(saveNew("5", "가나물류").outcome, CompanySaveResult::Outcome::Saved);
  ASSERT_TRUE(saveLine(line("5", "D1")).saved);
  // The cases share this one row and build on each other. The renumbering case has to stay last,
  // because the earlier ones expect number 5.
  const std::uint32_t recno = 1;
  struct Case {
    const char* what;
    const char* bItem;   // B's 종목
    const char* aItem;   // A's 종목, "" when A leaves it
    const char* aNumber; // A's number, "" when A keeps it
    bool yes;
    const char* storedItem;
    const char* storedNumber;
    bool asked;
  } cases[] = {
      {"other field", "B종목1", "", "", false, "B종목1", "         5", false},
      {"both, yes", "B종목2", "A종목2", "", true, "A종목2", "         5", true},
      {"both, no", "B종목3", "A종목3", "", false, "B종목3", "         5", true},
      {"A renumbers", "B종목4", "", "6", false, "B종목4", "         6", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    answerYes = c.yes;
    xb::Table deskA, deskB;
    OpenCompanyRegTable(dir.path(), deskA, true);
    OpenCompanyRegTable(dir.path(), deskB, true);
    ASSERT_TRUE(deskA.go(recno));
    ASSERT_TRUE(deskB.go(recno));
    // Both snapshots are taken before either desk saves. The save compares them with the stored
    // row to tell which fields another desk has changed in the meantime.
    const RowAsRead readA = RowAsRead::of(deskA), readB = RowAsRead::of(deskB);
    CompanyRecord a = CompanyRecord::read(deskA), b = CompanyRecord::read(deskB);
    // Kept apart, since a.number may be replaced below while the lines must still be found under
    // the number that was read.
    const std::string numberRead = a.number;
    CompanySaveRequest r;
    r.newCompany = false;
    r.own = recno;
    r.lockWait = std::chrono::milliseconds(2000);
    r.oldNumber = numberRead;
    // One request serves both desks, so asRead has to be switched to the snapshot of the desk that
    // saves.
    r.asRead = &readB;
    b.businessItem = c.bItem;
    ASSERT_EQ(SaveCompany(deskB, b, r).outcome, CompanySaveResult::Outcome::Saved);
    r.asRead = &readA;
    // A changes this field in every case. It must be stored even when the question about 종목 is
    // answered no: the answer settles the disputed field and does not cancel the save.
    a.representative = std::string("대표 ") + c.what;
    if (*c.aItem) a.businessItem = c.aItem;
    if (*c.aNumber) a.number = c.aNumber;
    ASSERT_EQ(SaveCompany(deskA, a, r).outcome, CompanySaveResult::Outcome::Saved);

    xb::Table t;
    OpenCompanyRegTable(dir.path(), t, false);
    ASSERT_TRUE(t.go(recno));
    const CompanyRecord stored = CompanyRecord::read(t);
    EXPECT_EQ(stored.businessItem, c.storedItem);
    EXPECT_EQ(stored.representative, std::string("대표 ") + c.what);
    EXPECT_EQ(stored.number, c.storedNumber);
    EXPECT_EQ(lineRows(), std::vector<std::string>{std::string(c.storedNumber) + "|D1"});
    if (c.asked) {
      ASSERT_EQ(messages.size(), 1u);
      // The question shows the stored value first and then the one about to be saved.
      EXPECT_NE(messages[0].find(std::string("종목 : ") + c.bItem + " → " + c.aItem), std::string::npos) << messages[0];
    } else {
      // The streamed text is evaluated only when the check fails, so messages[0] is not touched
      // while the list is empty.
      EXPECT_TRUE(messages.empty()) << messages[0];
    }
  }

  xb::Table deskA, deskB;
  OpenCompanyRegTable(dir.path(), deskA, true);
  OpenCompanyRegTable(dir.path(), deskB, true);
  ASSERT_TRUE(deskA.go(recno));
  ASSERT_TRUE(deskB.go(recno));
  // Read while the company still exists; without this snapshot there would be no earlier state for
  // A's save to miss.
  const RowAsRead readA = RowAsRead::of(deskA);
  CompanyRecord a = CompanyRecord::read(deskA);
  DeleteCompanyWithLines(deskB);
  a.representative = "지운 뒤";
  CompanySaveRequest r;
  r.newCompany = false;
  r.own = recno;
  r.oldNumber = a.number;
  r.asRead = &readA;
  try {
    SaveCompany(deskA, a, r);
    // Reached only if the save did not throw. RowGoneError is the expected way out.
    FAIL() << "saved into a removed company";
  } catch (const RowGoneError& e) {
    EXPECT_NE(std::string(e.what()).find("업체(가나물류)"), std::string::npos) << e.what();
  }
  // A's save brought back neither the company nor its line.
  EXPECT_TRUE(companyNumbers().empty());
  EXPECT_TRUE(lineRows().empty());
}

// The question of a change both desks made is asked with no lock held: while it is open the other desk locks
// the row and takes the numbering lock at once.
TEST_F(CompanyDocTest, TheQuestionOfAClashHoldsNoLock) {
  ASSERT_EQ(saveNew("5", "가나물류").outcome, CompanySaveResult::Outcome::Saved);
  ASSERT_TRUE(saveLine(line("5", "D1")).saved);
  // One round for the company save and one for the line save, each on record 1 of its table.
  for (const bool lineSave : {false, true}) {
    SCOPED_TRACE(lineSave);
    xb::Table deskA, deskB;
    if (lineSave) {
      OpenCompanyDocLineTable(dir.path(), deskA, true);
      OpenCompanyDocLineTable(dir.path(), deskB, true);
    } else {
      OpenCompanyRegTable(dir.path(), deskA, true);
      OpenCompanyRegTable(dir.path(), deskB, true);
    }
    ASSERT_TRUE(deskA.go(1));
    ASSERT_TRUE(deskB.go(1));
    const RowAsRead readA = RowAsRead::of(deskA);
    const char* field = lineSave ? fxdoclst::standard : fxdoc::businessItem;
    // B writes the row directly, without the save function, which is enough to make A's snapshot
    // outdated in the field A is about to change.
    deskB.edit();
    deskB.setString(field, "B");
    deskB.post();
    deskB.commit();
    std::vector<std::string> whileAsked;
    // The second function answers the question, so its body runs in the middle of A's save, at the
    // very moment that has to be free of locks.
    const auto before = message_box::install({[](const std::string&) {}, [&](const std::string&) {
      // With no waiting time a lock that is held fails at once, instead of blocking the test
      // inside the question.
      deskB.setLockWait(std::chrono::milliseconds(0));
      try {
        // Edit takes the row lock and cancel gives it back without writing. The numbering lock is
        // taken next and ends with the try block, so A can go on once the answer is given.
        deskB.edit();
        deskB.cancel();
        numbering::NumberingLock lock(deskB.path(), std::chrono::milliseconds(0), "busy");
        whileAsked.push_back("free");
      } catch (const std::exception& e) {
        // Keeps the error text, so the comparison below prints which lock was in the way.
        whileAsked.push_back(e.what());
      }
      return true;
    }});
    if (lineSave) {
      CompanyDocLine l = CompanyDocLine::read(deskA);
      l.standard = "A";
      LineSaveRequest r;
      r.newLine = false;
      r.own = 1;
      r.asRead = &readA;
      EXPECT_TRUE(SaveCompanyDocLine(deskA, l, r).saved);
    } else {
      CompanyRecord c = CompanyRecord::read(deskA);
      c.businessItem = "A";
      CompanySaveRequest r;
      r.newCompany = false;
      r.own = 1;
      r.oldNumber = c.number;
      r.asRead = &readA;
      EXPECT_EQ(SaveCompany(deskA, c, r).outcome, CompanySaveResult::Outcome::Saved);
    }
    // Put back before the checks, because the installed function refers to variables of this
    // round.
    message_box::install(before);
    // A single entry also proves that the question was asked exactly once.
    EXPECT_EQ(whileAsked, std::vector<std::string>{"free"});
    // B's table must be read anew to show what A wrote after answering yes.
    deskB.refresh();
    ASSERT_TRUE(deskB.go(1));
    EXPECT_EQ(deskB.getString(field), "A");
  }
}

// The same for a document line: B's 규격 stays under A's price, a 규격 both changed is asked, a line B
// deleted is refused naming it.
TEST_F(CompanyDocTest, TwoDesksSavingOneLineKeepWhatTheOtherChanged) {
  ASSERT_EQ(saveNew("5", "가나물류").outcome, CompanySaveResult::Outcome::Saved);
  ASSERT_TRUE(saveLine(line("5", "D1")).saved);
  struct Case {
    const char* what;
    const char* bStandard;
    const char* aStandard;  // "" when A leaves it
    // The reply to the question. In the case where nothing is asked it has no effect.
    bool yes;
    const char* stored;
    bool asked;
  } cases[] = {
      {"other field", "B규격1", "", false, "B규격1", false},
      {"both, yes", "B규격2", "A규격2", true, "A규격2", true},
      {"both, no", "B규격3", "A규격3", false, "B규격3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    answerYes = c.yes;
    xb::Table deskA, deskB;
    OpenCompanyDocLineTable(dir.path(), deskA, true);
    OpenCompanyDocLineTable(dir.path(), deskB, true);
    ASSERT_TRUE(deskA.go(1));
    ASSERT_TRUE(deskB.go(1));
    const RowAsRead readA = RowAsRead::of(deskA), readB = RowAsRead::of(deskB);
    CompanyDocLine a = CompanyDocLine::read(deskA), b = CompanyDocLine::read(deskB);
    LineSaveRequest r;
    r.newLine = false;
    r.own = 1;
    r.lockWait = std::chrono::milliseconds(2000);
    r.asRead = &readB;
    b.standard = c.bStandard;
    ASSERT_TRUE(SaveCompanyDocLine(deskB, b, r).saved);
    r.asRead = &readA;
    // Price and supply are set together, so they agree with the quantity of 1.
    a.price = a.supply = 2000;
    if (*c.aStandard) a.standard = c.aStandard;
    ASSERT_TRUE(SaveCompanyDocLine(deskA, a, r).saved);
    xb::Table t;
    OpenCompanyDocLineTable(dir.path(), t, false);
    ASSERT_TRUE(t.go(1));
    EXPECT_EQ(t.getString(fxdoclst::standard), c.stored);
    // A's price is stored whichever way the question about 규격 was answered.
    EXPECT_EQ(t.getInt(fxdoclst::price), 2000);
    EXPECT_EQ(messages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_NE(messages[0].find(std::string("규격 : ") + c.bStandard + " → " + c.aStandard), std::string::npos)
          << messages[0];
    }
  }
  xb::Table deskA, deskB;
  OpenCompanyDocLineTable(dir.path(), deskA, true);
  OpenCompanyDocLineTable(dir.path(), deskB, true);
  ASSERT_TRUE(deskA.go(1));
  ASSERT_TRUE(deskB.go(1));
  const RowAsRead readA = RowAsRead::of(deskA);
  CompanyDocLine a = CompanyDocLine::read(deskA);
  DeleteCompanyDocLine(deskB);
  // The error below still names 운송료, the item as it was read, and not this new text.
  a.item = "지운 뒤";
  LineSaveRequest r;
  r.newLine = false;
  r.own = 1;
  r.asRead = &readA;
  try {
    SaveCompanyDocLine(deskA, a, r);
    FAIL() << "saved into a removed line";
  } catch (const RowGoneError& e) {
    EXPECT_NE(std::string(e.what()).find("발행내역(D1 운송료)"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(lineRows().empty());
}

// A company change with a new memo stores it in the memo file once, as a new company's save does, also over
// another desk's change of another box; a memo another desk changed too is asked about and the answer stored.
TEST_F(CompanyDocTest, ANewMemoOfAChangedCompanyIsStoredInTheMemoFileOnce) {
  // The memo file lies beside the company table, with the same name and another extension.
  const std::filesystem::path memoFile = std::filesystem::path(companies.path()).replace_extension(".ZOZ");
  ASSERT_EQ(saveNew("5", "가나물류").outcome, CompanySaveResult::Outcome::Saved);
  // The save leaves the new company current, so its record number can be taken here.
  const std::uint32_t recno = companies.recNo();
  ASSERT_TRUE(std::filesystem::exists(memoFile)) << memoFile;
  const auto before = std::filesystem::file_size(memoFile);
  {
    // A new company with a memo serves as the measure: the growth of the file during this save is
    // what storing one memo costs.
    CompanyRecord c;
    c.number = "6";
    c.name = "다른상사";
    c.memo = "처음 메모";
    CompanySaveRequest r;
    r.lockWait = std::chrono::milliseconds(2000);
    ASSERT_EQ(SaveCompany(companies, c, r).outcome, CompanySaveResult::Outcome::Saved);
  }
  const auto once = std::filesystem::file_size(memoFile) - before;
  // Guards the measure, since with a growth of 0 the comparison below would prove nothing.
  ASSERT_GT(once, 0u);
  struct Case {
    const char* what;
    const char* bMemo;  // "" when B saves another box
    const char* aMemo;
    bool yes;
    const char* stored;
    bool asked;
  } cases[] = {
      {"A alone", "", "나중 메모", true, "나중 메모", false},
      {"both, yes", "비 메모", "에이 메모", true, "에이 메모", true},
      {"both, no", "비 메모2", "에이 메모2", false, "비 메모2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    answerYes = c.yes;
    xb::Table deskA, deskB;
    OpenCompanyRegTable(dir.path(), deskA, true);
    OpenCompanyRegTable(dir.path(), deskB, true);
    ASSERT_TRUE(deskA.go(recno));
    ASSERT_TRUE(deskB.go(recno));
    const RowAsRead readA = RowAsRead::of(deskA), readB = RowAsRead::of(deskB);
    CompanyRecord a = CompanyRecord::read(deskA), b = CompanyRecord::read(deskB);
    CompanySaveRequest r;
    r.newCompany = false;
    r.own = recno;
    r.oldNumber = a.number;
    r.lockWait = std::chrono::milliseconds(2000);
    r.asRead = &readB;
    // B changes either the memo, for a clash, or another field, so that A's save has to merge with
    // a changed row without asking.
    if (*c.bMemo)
      b.memo = c.bMemo;
    else
      b.businessType = std::string("업태 ") + c.what;
    ASSERT_EQ(SaveCompany(deskB, b, r).outcome, CompanySaveResult::Outcome::Saved);
    // Measured after B's save, so that only A's writing counts.
    const auto size = std::filesystem::file_size(memoFile);
    r.asRead = &readA;
    a.memo = c.aMemo;
    ASSERT_EQ(SaveCompany(deskA, a, r).outcome, CompanySaveResult::Outcome::Saved);
    if (!c.asked) {
      // 나중 메모 is as long as 처음 메모, so one stored copy makes the file grow by the same amount. A
      // memo written a second time during the merge would show as a larger growth.
      EXPECT_EQ(std::filesystem::file_size(memoFile) - size, once);
    }
    EXPECT_EQ(messages.size(), c.asked ? 1u : 0u);
    xb::Table t;
    OpenCompanyRegTable(dir.path(), t, false);
    ASSERT_TRUE(t.go(recno));
    EXPECT_EQ(CompanyRecord::read(t).memo, c.stored);
  }
}

// The supply value and the VAT of a line are worked out from the merged price, quantity and VAT box, whoever
// changed which: never merged box by box, never asked about. A clash of an input is asked naming the input.
TEST_F(CompanyDocTest, TwoDesksKeepTheLinesAmountsWorkedOutFromTheMergedInputs) {
  using Change = std::function<void(CompanyDocLine&)>;
  // As the window leaves a box: the amounts worked out again.
  auto typed = [](Change c) {
    // The change is copied into the returned function, as the argument itself is gone once typed
    // returns.
    return [c](CompanyDocLine& l) {
      c(l);
      l.workOutAmounts();
    };
  };
  const Change none = [](CompanyDocLine&) {};
  const Change price200 = typed([](CompanyDocLine& l) { l.price = 200000; });
  const Change quantity5 = typed([](CompanyDocLine& l) { l.quantity = 5; });
  const Change quantity6 = typed([](CompanyDocLine& l) { l.quantity = 6; });
  const Change unticked = typed([](CompanyDocLine& l) { l.vatIncluded = false; });
  // Not wrapped in typed, because the item has no part in the amounts.
  const Change itemB = [](CompanyDocLine& l) { l.item = "보관료"; };
  // Left unwrapped on purpose: working the amounts out again would replace the typed 1,000.
  const Change vatTypedOver = [](CompanyDocLine& l) { l.vat = 1000; };
  // The line starts at 180,000 times 4. When B sets the price to 200,000 and A the quantity to 5,
  // B saves 800,000 and A 900,000, but the merged line must hold 1,000,000, a supply value neither
  // desk had. Merging the supply as a field of its own would keep one of the two wrong figures.
  struct Case {
    const char* what;
    Change b, a;
    bool yes;
    std::int64_t price, quantity;
    bool included;
    const char* asked;  // the input named, "" when nothing is asked
    // It survives when B changed just the item. When B changed the price, 0 stands here, because
    // the VAT is then worked out again and the typed value is dropped.
    std::int64_t typedVat = 0;  // a VAT the operator typed over, kept beside its own inputs
  } cases[] = {
      {"B price, A quantity", price200, quantity5, true, 200000, 5, true, ""},
      {"B price, A nothing of the amounts", price200, itemB, true, 200000, 4, true, ""},
      {"B nothing of the amounts, A quantity", itemB, quantity5, true, 180000, 5, true, ""},
      {"both quantity, yes", quantity6, quantity5, true, 180000, 5, true, "수량 : 6 → 5"},
      {"both quantity, no", quantity6, quantity5, false, 180000, 6, true, "수량 : 6 → 5"},
      {"B unticks the VAT box, A quantity", unticked, quantity5, true, 180000, 5, false, ""},
      {"B ticks nothing, A unticks, both price", price200,
       typed([](CompanyDocLine& l) {
         // A alone changes this box, so it stays unticked although the answer no gives the
         // disputed price to B.
         l.vatIncluded = false;
         l.price = 190000;
       }),
       false, 200000, 4, false, "단가 : 200,000 → 190,000"},
      {"A types over the VAT, B the item", itemB, vatTypedOver, true, 180000, 4, true, "", 1000},
      {"A types over the VAT, B the price", price200, vatTypedOver, true, 200000, 4, true, ""},
      {"nobody's amounts", none, itemB, true, 180000, 4, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round creates company 7 anew, which works because the previous round deleted it at its
    // end.
    ASSERT_EQ(saveNew("7", "라마상사").outcome, CompanySaveResult::Outcome::Saved);
    CompanyDocLine first = line("7", "D7");
    first.price = 180000;
    first.quantity = 4;
    first.vatIncluded = true;
    first.workOutAmounts();
    ASSERT_EQ(first.supply, 720000);
    // The record number comes from the save, since the line of a later round need not stand in
    // record 1.
    const LineSaveResult made = saveLine(first);
    ASSERT_TRUE(made.saved);
    messages.clear();
    answerYes = c.yes;
    xb::Table deskA, deskB;
    OpenCompanyDocLineTable(dir.path(), deskA, true);
    OpenCompanyDocLineTable(dir.path(), deskB, true);
    ASSERT_TRUE(deskA.go(made.recno));
    ASSERT_TRUE(deskB.go(made.recno));
    const RowAsRead readA = RowAsRead::of(deskA), readB = RowAsRead::of(deskB);
    CompanyDocLine a = CompanyDocLine::read(deskA), b = CompanyDocLine::read(deskB);
    LineSaveRequest r;
    r.newLine = false;
    r.own = made.recno;
    r.lockWait = std::chrono::milliseconds(2000);
    r.asRead = &readB;
    // B is applied and saved first, so A's save below is the one that finds a changed row and has
    // to merge.
    c.b(b);
    ASSERT_TRUE(SaveCompanyDocLine(deskB, b, r).saved);
    r.asRead = &readA;
    c.a(a);
    ASSERT_TRUE(SaveCompanyDocLine(deskA, a, r).saved);

    xb::Table t;
    OpenCompanyDocLineTable(dir.path(), t, false);
    ASSERT_TRUE(t.go(made.recno));
    const CompanyDocLine stored = CompanyDocLine::read(t);
    EXPECT_EQ(stored.price, c.price);
    EXPECT_EQ(stored.quantity, c.quantity);
    EXPECT_EQ(stored.vatIncluded, c.included);
    // A copy of the stored line recalculated from its own inputs gives the VAT to expect, with no
    // figure worked out by hand for each case.
    CompanyDocLine byRule = stored;
    byRule.workOutAmounts();
    EXPECT_EQ(stored.supply, c.price * c.quantity);
    EXPECT_EQ(stored.vat, c.typedVat != 0 ? c.typedVat : byRule.vat);
    // Fatal, because messages[0] is read next when a question was expected.
    ASSERT_EQ(messages.size(), *c.asked ? 1u : 0u);
    if (*c.asked) {
      EXPECT_NE(messages[0].find(c.asked), std::string::npos) << messages[0];
      // The question may name the input but neither 공급가액 nor 부가세액, which follow from the inputs
      // and are not for the operator to choose.
      EXPECT_EQ(messages[0].find("공급가액"), std::string::npos) << messages[0];
      EXPECT_EQ(messages[0].find("부가세액"), std::string::npos) << messages[0];
    }
    // Works on the row saveNew left current; companies is not moved in between. Without it the
    // next round's saveNew would be refused as a duplicate.
    DeleteCompanyWithLines(companies);
  }
}

}  // namespace
