// The tax documents' rules on a real data folder: number proposals, the entry limits and VAT, the save
// (compacted lines, a changed number, duplicate numbers alone and between two processes, values too wide for
// an older folder's fields), renumbering, the settings' two sets of defaults, and the register's scopes.
#include <gtest/gtest.h>

#include <set>

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/renumbering.h"
#include "base/schema.h"
#include "support/ChildProcess.h"
#include "support/DataFolderFixture.h"
#include "tax/TaxEntry.h"
#include "tax/TaxRegister.h"
#include "tax/TaxRenumber.h"
#include "tax/TaxSettings.h"
#include "tax/TaxTables.h"

using namespace tax;

namespace {

class TaxTest : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    open();
  }
  void open() {
    OpenTaxInvoiceTable(dir.path(), headers, true);
    OpenTaxInvoiceItemTable(dir.path(), lines, true);
  }

  TaxDocument document(const std::string& number, std::vector<std::string> items) {
    TaxDocument doc = NewTaxDocument(headers);
    doc.header.number = number;
    doc.header.firm = "한빛상사";
    doc.header.bizNo = "123-45-67890";
    for (std::size_t i = 0; i < items.size(); ++i) {
      doc.rows[i].item = items[i];
      doc.rows[i].price = 1000 * static_cast<std::int64_t>(i + 1);
      doc.rows[i].amount = doc.rows[i].price;
    }
    return doc;
  }
  TaxSaveResult saveNew(TaxDocument& doc) {
    TaxSaveRequest r;
    r.lockWait = std::chrono::milliseconds(5000);
    return SaveTaxDocument(headers, lines, doc, r);
  }
  TaxSaveResult saveChange(TaxDocument& doc, std::uint32_t recno, const std::string& oldNumber) {
    TaxSaveRequest r;
    r.newDocument = false;
    r.own = recno;
    r.oldNumber = oldNumber;
    return SaveTaxDocument(headers, lines, doc, r);
  }
  // "number:code:item" of every live line, in tag order.
  std::vector<std::string> lineRows() {
    xb::Table t;
    OpenTaxInvoiceItemTable(dir.path(), t, false);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
      out.push_back(t.getString(qmtaxb::number) + ":" + t.getString(qmtaxb::code) + ":" + t.getString(qmtaxb::item));
    return out;
  }
  std::vector<std::string> numbers() {
    xb::Table t;
    OpenTaxInvoiceTable(dir.path(), t, false);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getString(qmtax::number));
    return out;
  }
  void addHeader(const std::string& number) {
    headers.append();
    headers.setString(qmtax::number, number);
    headers.post();
    headers.commit();
  }
  void addLine(const std::string& number, char code) {
    lines.append();
    lines.setString(qmtaxb::number, number);
    lines.setString(qmtaxb::code, std::string(1, code));
    lines.setString(qmtaxb::item, "품목");
    lines.post();
    lines.commit();
  }

  xb::Table headers, lines;
};

struct NoProgress : RenumberProgress {
  void start(const std::string&, int, int) override {}
  void advance() override {}
  bool stopRequested() override { return false; }
  void hide() override {}
  void letEventsThrough() override {}
};

TEST_F(TaxTest, ProposalStartsAfterTheStartValueAndKeepsWidthAndZeros) {
  EXPECT_EQ(ProposeTaxNumber(headers), "1000-00001");
  addHeader("1000-00009");
  EXPECT_EQ(ProposeTaxNumber(headers), "1000-00010");
}

TEST(TaxEntryRules, LimitsAmountsAndVat) {
  TSGSet on;
  on.SGS_BUGAOK = "Y";
  on.SGS_BUGAPER = "10";
  TSGSet off = on;
  off.SGS_BUGAOK = "N";

  EXPECT_EQ(LimitPrice(2'140'000'000).value, 2'140'000'000);
  EXPECT_EQ(LimitPrice(2'140'000'000).message, nullptr);
  EXPECT_EQ(LimitPrice(2'140'000'001).value, 0);
  EXPECT_STREQ(LimitPrice(2'140'000'001).message, "단가의 최대범위(21억)를 넘어섰습니다.");
  EXPECT_EQ(LimitQuantity(10'000'000).value, 0);
  EXPECT_EQ(RowAmount(300'000'000, 8).value, 1);
  EXPECT_STREQ(RowAmount(300'000'000, 8).message, "공급가액의 최대범위(21억)를 넘어섰습니다.");
  EXPECT_EQ(RowAmount(-5000, 3).value, -15000);

  struct Case {
    std::int64_t amount;
    bool included;
    const TSGSet* settings;
    std::int64_t vat;
  } cases[] = {
      {1005, false, &on, 100}, {1015, false, &on, 102}, {11000, true, &on, 1000},
      {-1005, false, &on, -100}, {11000, true, &off, 0}, {1015, false, &off, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RowVat(c.amount, c.included, *c.settings), c.vat) << c.amount;

  std::array<TaxEntryRow, kMaxLines> rows{};
  rows[0].amount = 11000;
  rows[0].vatIncluded = true;
  rows[0].vat = 1000;
  rows[3].amount = 5000;
  rows[3].vat = 500;
  const TaxTotals t = ComputeTotals(rows);
  EXPECT_EQ(t.supply, 15000);
  EXPECT_EQ(t.vat, 1500);
  EXPECT_EQ(t.total, 16500);

  // Twenty lines at their limit pass the 32-bit range; the sums stay exact.
  std::array<TaxEntryRow, kMaxLines> full{};
  for (auto& r : full) r.amount = kAmountLimit;
  EXPECT_EQ(ComputeTotals(full).supply, 20 * kAmountLimit);

  EXPECT_EQ(RecomputeBalance(110000, 5000, 20000, 7), 95000);
  EXPECT_EQ(RecomputeBalance(110000, 0, 20000, 7), 7);
}

TEST_F(TaxTest, SaveStoresHeaderAndCompactsLinesOfEmptiedRows) {
  TaxDocument doc = document("A-7", {"운송료", "상차비", "하차비"});
  doc.header.partnerNo = "42";
  ASSERT_EQ(saveNew(doc).outcome, TaxSaveResult::Outcome::Saved);
  headers.refresh();
  headers.setIndexOrder(qmtax::number);
  ASSERT_TRUE(headers.seek(TaxNumberText("A-7")));
  EXPECT_EQ(headers.getString(qmtax::partnerNo), "        42");
  EXPECT_EQ(headers.getString(qmtax::searchText), "A7,1234567890,한빛상사");
  EXPECT_EQ(lineRows(), (std::vector<std::string>{"A-7:1:운송료", "A-7:2:상차비", "A-7:3:하차비"}));

  TaxDocument changed = LoadTaxDocument(headers, lines);
  EXPECT_EQ(changed.rows[2].item, "하차비");
  changed.rows[1].item = "";
  ASSERT_EQ(saveChange(changed, headers.recNo(), "A-7").outcome, TaxSaveResult::Outcome::Saved);
  EXPECT_EQ(lineRows(), (std::vector<std::string>{"A-7:1:운송료", "A-7:2:하차비"}));

  TaxDocument renamed = LoadTaxDocument(headers, lines);
  renamed.header.number = "A-1";
  ASSERT_EQ(saveChange(renamed, headers.recNo(), "A-7").outcome, TaxSaveResult::Outcome::Saved);
  EXPECT_EQ(lineRows(), (std::vector<std::string>{"A-1:1:운송료", "A-1:2:하차비"}));
  EXPECT_EQ(numbers(), std::vector<std::string>{"A-1"});
}

TEST_F(TaxTest, DuplicateNumbersAreAskedInNewModeAndRefusedInChangeMode) {
  TaxDocument first = document("1000-00001", {"운송료"});
  ASSERT_EQ(saveNew(first).outcome, TaxSaveResult::Outcome::Saved);

  answerYes = false;
  TaxDocument again = document("1000-00001", {"운송료"});
  EXPECT_EQ(saveNew(again).outcome, TaxSaveResult::Outcome::Declined);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], kDuplicateTaxNumberAsk);
  EXPECT_EQ(numbers().size(), 1u);
  EXPECT_EQ(lineRows().size(), 1u);

  answerYes = true;
  ASSERT_EQ(saveNew(again).outcome, TaxSaveResult::Outcome::Saved);
  EXPECT_EQ(again.header.number, "1000-00002");

  TaxDocument blank = document("   ", {"운송료"});
  EXPECT_EQ(saveNew(blank).outcome, TaxSaveResult::Outcome::BlankNumber);

  headers.setIndexOrder(qmtax::number);
  ASSERT_TRUE(headers.seek(TaxNumberText("1000-00002")));
  TaxDocument clash = LoadTaxDocument(headers, lines);
  clash.header.number = "1000-00001";
  EXPECT_EQ(saveChange(clash, headers.recNo(), "1000-00002").outcome, TaxSaveResult::Outcome::Duplicate);
  EXPECT_EQ(messages.back(), kDuplicateTaxNumber);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1000-00001", "1000-00002"}));
}

TEST_F(TaxTest, ValueTooWideForAnOlderFoldersFieldWritesNothing) {
  headers.close();
  lines.close();
  // An older data folder whose firm field holds only 10 bytes.
  schema::TableLayout narrow = *schema::find("QMTAX.DBF");
  for (auto& f : narrow.fields)
    if (f.name == qmtax::firm) f.width = 10;
  std::filesystem::remove(dir.path() / "QMTAX.DBF");
  std::filesystem::remove(dir.path() / "QMTAX.NSX");
  xb::Table::create((dir.path() / "QMTAX.DBF").string(), narrow.fields);
  open();

  TaxDocument doc = document("B-1", {"운송료"});
  doc.header.firm = "한빛화물운송상사";  // 16 bytes
  const TaxSaveResult r = saveNew(doc);
  EXPECT_EQ(r.outcome, TaxSaveResult::Outcome::TooWide);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("업체상호"), std::string::npos);
  EXPECT_TRUE(numbers().empty());
  EXPECT_TRUE(lineRows().empty());
}

TEST_F(TaxTest, TwoProcessesSavingNewDocumentsStoreDistinctNumbers) {
  answerYes = true;
  auto worker = [this] {
    xb::Table h, l;
    OpenTaxInvoiceTable(dir.path(), h, true);
    OpenTaxInvoiceItemTable(dir.path(), l, true);
    for (int i = 0; i < 100; ++i) {
      TaxDocument doc = NewTaxDocument(h);
      doc.rows[0].item = "운송료";
      TaxSaveRequest r;
      r.lockWait = std::chrono::milliseconds(20000);
      if (SaveTaxDocument(h, l, doc, r).outcome != TaxSaveResult::Outcome::Saved) return false;
    }
    return true;
  };
  const pid_t a = spawn(worker);
  const pid_t b = spawn(worker);
  EXPECT_EQ(exitCode(a), 0);
  EXPECT_EQ(exitCode(b), 0);
  const std::vector<std::string> stored = numbers();
  EXPECT_EQ(stored.size(), 200u);
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), 200u);
}

TEST_F(TaxTest, RenumberingPadsShortNumbersAndCarriesLines) {
  for (const char* n : {"10", "9", "2000"}) addHeader(n);
  addLine("10", '1');
  addLine("9", '1');
  addLine("9", '2');
  NoProgress progress;
  const TaxRenumberResult r = RenumberTaxDocuments(headers, lines, 4, progress);
  EXPECT_EQ(r.outcome, TaxRenumberResult::Outcome::Completed);
  EXPECT_EQ(r.message, "작업을 완료하였습니다.");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"0009", "0010", "2000"}));
  EXPECT_EQ(lineRows(), (std::vector<std::string>{"0009:1:품목", "0009:2:품목", "0010:1:품목"}));
}

TEST_F(TaxTest, RenumberingThatWouldMergeTwoDocumentsChangesNothing) {
  for (const char* n : {"9", "0009", "15"}) addHeader(n);
  addLine("9", '1');
  NoProgress progress;
  const TaxRenumberResult r = RenumberTaxDocuments(headers, lines, 4, progress);
  EXPECT_EQ(r.outcome, TaxRenumberResult::Outcome::Collision);
  EXPECT_NE(r.message.find("\"9\""), std::string::npos);
  EXPECT_NE(r.message.find("\"0009\""), std::string::npos);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"0009", "15", "9"}));
  EXPECT_EQ(lineRows(), std::vector<std::string>{"9:1:품목"});
}

TEST_F(TaxTest, RenumberingRefusesTooFewOrTooManyDigits) {
  for (int i = 0; i < 10; ++i) addHeader(std::to_string(i));
  NoProgress progress;
  EXPECT_EQ(RenumberTaxDocuments(headers, lines, 1, progress).message,
            "자릿수가 전체 자료갯수보다 적으므로 처리가불가능합니다");
  EXPECT_EQ(RenumberTaxDocuments(headers, lines, 11, progress).outcome,
            TaxRenumberResult::Outcome::TooManyDigits);
  EXPECT_EQ(numbers().front(), "0");
}

TEST_F(TaxTest, SettingsRegisterAndDialogDefaultsAgreeAfterOneSave) {
  const TSGSet before = LoadTaxSettings();
  EXPECT_EQ(before.SGS_SFORM, "1");
  EXPECT_EQ(before.SGS_BUGAPER, "10");
  EXPECT_EQ(before.SGS_BUGAOK, "Y");
  EXPECT_EQ(before.SGS_SLINEOK, "Y");
  EXPECT_EQ(before.SGS_SLINE, "_");
  std::map<std::string, std::string> dialog = ReadTaxSettingsDialogValues();
  EXPECT_EQ(dialog["SGS_FRCOMP"], "업체명");
  EXPECT_EQ(dialog["SGS_SLINE"], "하단여백");
  EXPECT_EQ(dialog["SGS_SLINEOK"], "N");
  EXPECT_EQ(dialog["SGS_FRTEL2"], "전화번호2");
  WriteTaxSettingsDialogValues(dialog);
  const TSGSet after = LoadTaxSettings();
  EXPECT_EQ(after.SGS_FRCOMP, "업체명");
  EXPECT_EQ(after.SGS_SLINE, "하단여백");
  EXPECT_EQ(after.SGS_SLINEOK, "N");
  // The dialog writes SGS_GTrmOK however an older file spelled it.
  ini::writeString(paths::logFile("QMTYPE.INI"), "SGS", "SGS_GTRMOK", "Y");
  EXPECT_EQ(LoadTaxSettings().SGS_GTrmOK, "Y");
}

TEST(TaxRegisterRules, ScopeFiltersAndSearches) {
  TaxScope none;
  none.mode = ScopeMode::None;
  EXPECT_EQ(TaxScopeFilter(none), "( QMTAX21 <> \"제외\" )");
  TaxScope month;
  month.mode = ScopeMode::Month;
  month.month = "2024.05";
  EXPECT_EQ(TaxScopeFilter(month), "( QMTAX21 <> \"제외\" ) .and. ( substr(QMTAX02,1,7) = \"2024.05\" )");
  month.issueChoice = 3;
  EXPECT_EQ(TaxScopeFilter(month), "( QMTAX21 <> \"제외\" ) .and. ( substr(QMTAX02,1,7) = \"2024.05\" ) .and. "
                                   "( QMTAX29 = \"연동완료\" .or. QMTAX29 = \"발행완료\" )");
  TaxScope typed;
  typed.day = "2024\".05";
  EXPECT_EQ(TaxScopeFilter(typed).find("\"2024\".05\""), std::string::npos);  // quoted, never broken open

  EXPECT_EQ(TaxSearchFilter(" 123-45 ", false), "\"12345\" $ QMTAX65");
  EXPECT_EQ(TaxSearchFilter("2024.05", true), "\"2024.05\" $ QMTAX02");
  EXPECT_EQ(TaxSearchFilter("   ", false), "");
  EXPECT_EQ(TaxPartnerSeekKey("/ 42"), "        42");
  EXPECT_EQ(TaxPartnerSeekKey("42"), "");
  EXPECT_EQ(TaxRecordLabel(3, 10, 0), "3 / 10");
  EXPECT_EQ(TaxRecordLabel(3, 10, 4), "4");
  EXPECT_EQ(RowColourOf("발행완료"), TaxRowColour::Normal);
  EXPECT_EQ(RowColourOf("삭제완료"), TaxRowColour::Red);
  EXPECT_EQ(RowColourOf("연동예정"), TaxRowColour::Blue);
}

}  // namespace
