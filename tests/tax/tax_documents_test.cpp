// The tax documents' rules on a real data folder: number proposals, the entry limits and VAT, the save
// (compacted lines, a changed number, duplicate numbers alone and between two processes, values too wide for
// an older folder's fields), renumbering, the settings' two sets of defaults, and the register's scopes.
#include <gtest/gtest.h>

#include <functional>

#include <signal.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "base/ini.h"
#include "base/numberinglock.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/renumbering.h"
#include "base/schema.h"
#include "base/textwidth.h"
#include "support/ChildProcess.h"
#include "support/DataFolderFixture.h"
#include "support/WhileAsked.h"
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

  // Empty tax tables and no journal, for a case that runs over again.
  void freshTables() {
    headers.close();
    lines.close();
    for (const char* name : {"QMTAX.DBF", "QMTAXB.DBF"}) {
      const std::filesystem::path table = dir.path() / name;
      std::filesystem::remove(table);
      std::filesystem::remove(std::filesystem::path(table).replace_extension(".NSX"));
      xb::Table::create(table.string(), schema::find(name)->fields);
    }
    std::filesystem::remove(TaxRenumberJournal(dir.path() / "QMTAX.DBF"));
    open();
  }
  // Under the numbering lock, with a cut renumbering finished: the documents whose lines are not the ones
  // their last save wrote (the count in QMTAX19, each item "D" and the firm), and the lines whose number
  // no document holds.
  // With `unpad`, every number then loses its leading zeros, headers and lines alike, so that the next
  // renumbering has every document to do again.
  std::pair<int, int> checkUnderLock(bool unpad = false) {
    numbering::NumberingLock lock(headers.path(), std::chrono::milliseconds(20000), "busy");
    headers.refresh();
    lines.refresh();
    FinishInterruptedTaxRenumbering(headers, lines);
    std::map<std::string, std::pair<std::string, int>> documents;  // number -> firm, lines expected
    for (headers.first(); !headers.eof(); headers.next())
      documents[TaxNumberText(headers.getString(qmtax::number))] =
          std::make_pair(TrimBlanks(headers.getString(qmtax::firm)), std::stoi(headers.getString(qmtax::remark1)));
    std::map<std::string, int> found;
    int orphans = 0;
    std::set<std::string> wrong;
    for (lines.first(); !lines.eof(); lines.next()) {
      const std::string number = TaxNumberText(lines.getString(qmtaxb::number));
      auto it = documents.find(number);
      if (it == documents.end()) {
        ++orphans;
        continue;
      }
      ++found[number];
      if (TrimBlanks(lines.getString(qmtaxb::item)) != "D" + it->second.first) wrong.insert(number);
    }
    int lost = 0;
    for (const auto& [number, expected] : documents)
      if (found[number] != expected.second || wrong.count(number)) ++lost;
    if (unpad) {
      for (xb::Table* t : {&headers, &lines}) {
        const char* field = t == &headers ? qmtax::number : qmtaxb::number;
        t->setIndexOrder(0);
        const xb::CommitLevel level = t->commitLevel();
        t->setCommitLevel(xb::CommitLevel::Normal);  // one sync at the end, as a renumbering does
        for (t->first(); !t->eof(); t->next()) {
          const std::string number = TrimBlanks(t->getString(field));
          const std::size_t digits = number.find_first_not_of('0');
          if (digits == 0 || digits == std::string::npos) continue;
          t->edit();
          t->setString(field, number.substr(digits));
          t->post();
          t->commit();
        }
        t->setCommitLevel(level);
        t->commit();
      }
    }
    return {lost, orphans};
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

// A run cut short by a kill at any step is finished by the next run or by the next save, and nothing is
// lost: every document keeps all its lines under its new number, and no line is left under an old one.
TEST_F(TaxTest, RenumberingKilledAtAnyStepIsFinishedByTheNextRunOrSave) {
  // The journal, then for each of the two documents changed: before its lines, after each line, after
  // its header (3 lines of "9", 2 of "10").
  constexpr int kSteps = 1 + (1 + 3 + 1) + (1 + 2 + 1);
  for (int step = 0; step < kSteps; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    freshTables();
    for (const char* n : {"9", "10", "2000"}) addHeader(n);
    for (char code : {'1', '2', '3'}) addLine("9", code);
    for (char code : {'1', '2'}) addLine("10", code);
    addLine("2000", '1');
    const int killed = killWhenReady([&](const std::function<void()>& ready) {
      xb::Table h, l;
      OpenTaxInvoiceTable(dir.path(), h, true);
      OpenTaxInvoiceItemTable(dir.path(), l, true);
      SetTaxRenumberHook([&](int at) {
        if (at != step) return;
        ready();
        standStill();
      });
      NoProgress progress;
      RenumberTaxDocuments(h, l, 4, progress);
    });
    ASSERT_EQ(killed, 100 + SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(TaxRenumberJournal(headers.path())));

    std::vector<std::string> expected{"0009:1:품목", "0009:2:품목", "0009:3:품목",
                                      "0010:1:품목", "0010:2:품목", "2000:1:품목"};
    if (step % 2 == 0) {
      NoProgress progress;
      EXPECT_EQ(RenumberTaxDocuments(headers, lines, 4, progress).outcome, TaxRenumberResult::Outcome::Completed);
    } else {
      // A save of another document finishes the cut run before it looks at numbers.
      TaxDocument other = document("3000", {"운송료"});
      ASSERT_EQ(saveNew(other).outcome, TaxSaveResult::Outcome::Saved);
      expected.push_back("3000:1:운송료");
    }
    std::vector<std::string> expectedNumbers{"0009", "0010", "2000"};
    if (step % 2) expectedNumbers.push_back("3000");
    EXPECT_EQ(numbers(), expectedNumbers);
    EXPECT_EQ(lineRows(), expected);
    EXPECT_FALSE(std::filesystem::exists(TaxRenumberJournal(headers.path())));
  }
  // Those were all the steps there are.
  freshTables();
  for (const char* n : {"9", "10", "2000"}) addHeader(n);
  for (char code : {'1', '2', '3'}) addLine("9", code);
  for (char code : {'1', '2'}) addLine("10", code);
  int steps = 0;
  SetTaxRenumberHook([&](int) { ++steps; });
  NoProgress progress;
  RenumberTaxDocuments(headers, lines, 4, progress);
  SetTaxRenumberHook({});
  EXPECT_EQ(steps, kSteps);
}

// A document loaded before another workstation renumbered it is not saved back under its old number: the
// save is refused and nothing of the renumbered document changes.
TEST_F(TaxTest, SaveOfADocumentRenumberedElsewhereIsRefused) {
  TaxDocument doc = document("9", {"운송료", "상차비"});
  ASSERT_EQ(saveNew(doc).outcome, TaxSaveResult::Outcome::Saved);
  headers.setIndexOrder(qmtax::number);
  ASSERT_TRUE(headers.seek(TaxNumberText("9")));
  const std::uint32_t own = headers.recNo();
  TaxDocument loaded = LoadTaxDocument(headers, lines);

  const pid_t other = spawn([this] {
    xb::Table h, l;
    OpenTaxInvoiceTable(dir.path(), h, true);
    OpenTaxInvoiceItemTable(dir.path(), l, true);
    NoProgress progress;
    return RenumberTaxDocuments(h, l, 4, progress).changed == 1;
  });
  ASSERT_EQ(exitCode(other), 0);

  loaded.rows[1].item = "";
  loaded.rows[0].item = "하차비";
  const TaxSaveResult r = saveChange(loaded, own, "9");
  EXPECT_EQ(r.outcome, TaxSaveResult::Outcome::Stale);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), StaleTaxDocumentMessage("9"));
  EXPECT_EQ(numbers(), std::vector<std::string>{"0009"});
  EXPECT_EQ(lineRows(), (std::vector<std::string>{"0009:1:운송료", "0009:2:상차비"}));

  // Loaded again, the document saves.
  ASSERT_TRUE(headers.go(own));
  TaxDocument again = LoadTaxDocument(headers, lines);
  again.rows[1].item = "";
  EXPECT_EQ(saveChange(again, own, again.header.number).outcome, TaxSaveResult::Outcome::Saved);
  EXPECT_EQ(lineRows(), std::vector<std::string>{"0009:1:운송료"});
}

// Two entry forms on one data folder, as two workstations: a change saved on one desk keeps what the other
// desk stored (a header box, the items and their totals), a box both changed and items both changed are
// asked about, and a document removed meanwhile is refused naming it.
TEST_F(TaxTest, ADocumentSavedOnOneDeskKeepsWhatTheOtherDeskStored) {
  TaxDocument doc = document("9", {"운송료", "상차비"});
  doc.header.supply = doc.header.total = 3000;
  ASSERT_EQ(saveNew(doc).outcome, TaxSaveResult::Outcome::Saved);
  const std::uint32_t own = headers.recNo();
  xb::Table headersB, linesB;
  OpenTaxInvoiceTable(dir.path(), headersB, true);
  OpenTaxInvoiceItemTable(dir.path(), linesB, true);
  struct Desk {
    xb::Table *h, *l;
    TaxDocument doc;
    RowAsRead asRead;
    std::array<TaxEntryRow, kMaxLines> rows;
  };
  auto load = [&](xb::Table& h, xb::Table& l) {
    h.refresh();
    l.refresh();
    EXPECT_TRUE(h.go(own));
    TaxDocument d = LoadTaxDocument(h, l);
    return Desk{&h, &l, d, RowAsRead::of(h), d.rows};
  };
  auto save = [&](Desk& d) {
    TaxSaveRequest r;
    r.newDocument = false;
    r.own = own;
    r.oldNumber = d.asRead.values.empty() ? "" : TrimBlanks(d.asRead.values[0]);
    r.asRead = &d.asRead;
    r.rowsAsRead = &d.rows;
    r.lockWait = std::chrono::milliseconds(5000);
    return SaveTaxDocument(*d.h, *d.l, d.doc, r).outcome;
  };
  xb::Table readerH, readerL;
  OpenTaxInvoiceTable(dir.path(), readerH, false);
  OpenTaxInvoiceItemTable(dir.path(), readerL, false);
  auto stored = [&] {
    readerH.refresh();
    readerL.refresh();
    EXPECT_TRUE(readerH.go(own));
    return LoadTaxDocument(readerH, readerL);
  };

  // B writes 기타1 and an item with its total; A, which typed the contact only, saves after.
  Desk a = load(headers, lines), b = load(headersB, linesB);
  b.doc.header.remark1 = "B기타";
  b.doc.rows[1].item = "하차비";
  b.doc.rows[1].amount = 5000;
  b.doc.header.supply = b.doc.header.total = 6000;
  ASSERT_EQ(save(b), TaxSaveResult::Outcome::Saved);
  a.doc.header.contact = "A담당";
  ASSERT_EQ(save(a), TaxSaveResult::Outcome::Saved);
  EXPECT_TRUE(messages.empty()) << messages[0];
  TaxDocument now = stored();
  EXPECT_EQ(now.header.remark1, "B기타");
  EXPECT_EQ(now.header.contact, "A담당");
  EXPECT_EQ(now.rows[1].item, "하차비");
  EXPECT_EQ(now.rows[1].amount, 5000);
  EXPECT_EQ(now.header.total, 6000);

  // Both change 기타2: A is asked, naming the box; the answer decides that box alone.
  for (const bool keepMine : {false, true}) {
    SCOPED_TRACE(keepMine);
    messages.clear();
    answerYes = keepMine;
    a = load(headers, lines);
    b = load(headersB, linesB);
    b.doc.header.remark2 = keepMine ? "B둘2" : "B둘";
    ASSERT_EQ(save(b), TaxSaveResult::Outcome::Saved);
    a.doc.header.remark2 = keepMine ? "A둘2" : "A둘";
    a.doc.header.mobile = keepMine ? "010-2" : "010-1";
    ASSERT_EQ(save(a), TaxSaveResult::Outcome::Saved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("세금계산서(9)"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("기타2 : " + b.doc.header.remark2 + " → " + a.doc.header.remark2), std::string::npos)
        << messages[0];
    now = stored();
    EXPECT_EQ(now.header.remark2, keepMine ? a.doc.header.remark2 : b.doc.header.remark2);
    EXPECT_EQ(now.header.mobile, a.doc.header.mobile);
    EXPECT_EQ(now.rows[1].item, "하차비");
  }

  // Both change the items: A is asked once; no keeps B's items and totals, yes writes A's. A's header change
  // is written either way.
  for (const bool keepMine : {false, true}) {
    SCOPED_TRACE(keepMine);
    messages.clear();
    answerYes = keepMine;
    a = load(headers, lines);
    b = load(headersB, linesB);
    b.doc.rows[0].item = keepMine ? "B품목2" : "B품목";
    b.doc.header.supply = b.doc.header.total = keepMine ? 8000 : 7000;
    ASSERT_EQ(save(b), TaxSaveResult::Outcome::Saved);
    a.doc.rows[0].item = keepMine ? "A품목2" : "A품목";
    a.doc.rows[2].item = "추가";
    a.doc.header.supply = a.doc.header.total = keepMine ? 9500 : 9000;
    a.doc.header.email = keepMine ? "a2@x" : "a@x";
    ASSERT_EQ(save(a), TaxSaveResult::Outcome::Saved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("세금계산서(9)의 품목"), std::string::npos) << messages[0];
    now = stored();
    const Desk& kept = keepMine ? a : b;
    EXPECT_EQ(now.rows[0].item, kept.doc.rows[0].item);
    EXPECT_EQ(now.rows[2].item, kept.doc.rows[2].item);
    EXPECT_EQ(now.header.total, kept.doc.header.total);
    EXPECT_EQ(now.header.email, a.doc.header.email);
  }

  // Removed on B after A loaded it: refused naming it, nothing written.
  messages.clear();
  a = load(headers, lines);
  headersB.refresh();
  headersB.go(own);
  DeleteTaxDocument(headersB, linesB);
  a.doc.header.remark1 = "또 고침";
  EXPECT_EQ(save(a), TaxSaveResult::Outcome::Stale);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("다른 컴퓨터에서 이 문서(9)의 문서번호를 바꾸었거나 문서를 삭제하여"), std::string::npos)
      << messages[0];
  EXPECT_TRUE(numbers().empty());
  EXPECT_TRUE(lineRows().empty());
}

// The balance of a document is worked out from the merged total, earlier outstanding and received amounts,
// whichever desk changed which: never merged on its own, never asked about. Items both desks changed are asked
// about naming each line that differs, with its values on both desks.
TEST_F(TaxTest, TwoDesksKeepTheBalanceWorkedOutAndNameTheItemLinesAsked) {
  // As the window leaves the boxes: the row's amount and VAT, the totals, the balance.
  auto workOut = [](TaxDocument& d) {
    for (TaxEntryRow& r : d.rows) {
      if (IsBlank(r.item)) continue;
      r.amount = RowAmount(r.price, r.quantity).value;
      r.vat = r.amount / 10;
    }
    const TaxTotals t = ComputeTotals(d.rows);
    d.header.supply = t.supply;
    d.header.vat = t.vat;
    d.header.total = t.total;
    d.header.balance = RecomputeBalance(d.header.total, d.header.owedBefore, d.header.received, d.header.balance);
  };
  using Change = std::function<void(TaxDocument&)>;
  const Change received2 = [](TaxDocument& d) { d.header.received = 2'000; };
  const Change received3 = [](TaxDocument& d) { d.header.received = 3'000; };
  const Change price1500 = [](TaxDocument& d) { d.rows[0].price = 1'500; };
  const Change price2000 = [](TaxDocument& d) { d.rows[0].price = 2'000; };
  const Change contact = [](TaxDocument& d) { d.header.contact = "담당 바꿈"; };
  struct Case {
    const char* what;
    Change b, a;
    bool yes;
    std::int64_t price, received;
    std::vector<std::string> asked;  // what the question names; none when nothing is asked
  } cases[] = {
      {"B the received amount, A an item's price", received2, price2000, true, 2'000, 2'000, {}},
      {"B an item's price, A the received amount", price2000, received3, true, 2'000, 3'000, {}},
      {"B another box, A an item's price", contact, price2000, true, 2'000, 0, {}},
      {"both the received amount, yes", received2, received3, true, 1'000, 3'000, {"입금금액 : 2,000 → 3,000"}},
      {"both the received amount, no", received2, received3, false, 1'000, 2'000, {"입금금액 : 2,000 → 3,000"}},
      {"both an item, yes", price1500, price2000, true, 2'000, 0,
       {"세금계산서(11)의 품목", "1번 : 운송료 1,500 × 1 = 1,500, 부가세 150 → 운송료 2,000 × 1 = 2,000, 부가세 200"}},
      {"both an item, no", price1500, price2000, false, 1'500, 0,
       {"1번 : 운송료 1,500 × 1 = 1,500, 부가세 150 → 운송료 2,000 × 1 = 2,000, 부가세 200"}},
  };
  xb::Table headersB, linesB;
  OpenTaxInvoiceTable(dir.path(), headersB, true);
  OpenTaxInvoiceItemTable(dir.path(), linesB, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TaxDocument doc = document("11", {"운송료", "상차비"});
    doc.header.owedBefore = 5'000;
    workOut(doc);
    ASSERT_EQ(saveNew(doc).outcome, TaxSaveResult::Outcome::Saved);
    const std::uint32_t own = headers.recNo();
    messages.clear();
    answerYes = c.yes;
    struct Desk {
      xb::Table *h, *l;
      TaxDocument doc;
      RowAsRead asRead;
      std::array<TaxEntryRow, kMaxLines> rows;
    };
    auto load = [&](xb::Table& h, xb::Table& l) {
      h.refresh();
      l.refresh();
      EXPECT_TRUE(h.go(own));
      TaxDocument d = LoadTaxDocument(h, l);
      return Desk{&h, &l, d, RowAsRead::of(h), d.rows};
    };
    auto save = [&](Desk& d, const Change& change) {
      change(d.doc);
      workOut(d.doc);
      TaxSaveRequest r;
      r.newDocument = false;
      r.own = own;
      r.oldNumber = "11";
      r.asRead = &d.asRead;
      r.rowsAsRead = &d.rows;
      r.lockWait = std::chrono::milliseconds(5000);
      return SaveTaxDocument(*d.h, *d.l, d.doc, r).outcome;
    };
    Desk a = load(headers, lines), b = load(headersB, linesB);
    ASSERT_EQ(save(b, c.b), TaxSaveResult::Outcome::Saved);
    ASSERT_EQ(save(a, c.a), TaxSaveResult::Outcome::Saved);

    xb::Table h, l;
    OpenTaxInvoiceTable(dir.path(), h, false);
    OpenTaxInvoiceItemTable(dir.path(), l, false);
    ASSERT_TRUE(h.go(own));
    const TaxDocument stored = LoadTaxDocument(h, l);
    EXPECT_EQ(stored.rows[0].price, c.price);
    EXPECT_EQ(stored.header.received, c.received);
    EXPECT_EQ(stored.header.total, ComputeTotals(stored.rows).total);
    EXPECT_EQ(stored.header.balance, stored.header.total + stored.header.owedBefore - stored.header.received);
    ASSERT_EQ(messages.size(), c.asked.empty() ? 0u : 1u);
    for (const std::string& named : c.asked) {
      EXPECT_NE(messages[0].find(named), std::string::npos) << messages[0];
    }
    if (!c.asked.empty()) {
      EXPECT_EQ(messages[0].find("결제잔액"), std::string::npos) << messages[0];
    }
    h.close();
    l.close();
    headers.go(own);
    DeleteTaxDocument(headers, lines);
  }
}

// While A's operator reads a question (the items both desks changed, then a box both changed), the numbering
// lock is not held: B saves another document with no wait for the lock, and changes the box once more, which A
// is asked about again before anything is written.
TEST_F(TaxTest, AQuestionOpenOnOneDeskHoldsNoNumberingLock) {
  TaxDocument other = document("8", {"운임"});
  ASSERT_EQ(saveNew(other).outcome, TaxSaveResult::Outcome::Saved);
  TaxDocument doc = document("9", {"운송료"});
  ASSERT_EQ(saveNew(doc).outcome, TaxSaveResult::Outcome::Saved);
  const std::uint32_t own = headers.recNo();
  xb::Table headersB, linesB;
  OpenTaxInvoiceTable(dir.path(), headersB, true);
  OpenTaxInvoiceItemTable(dir.path(), linesB, true);
  // Desk B loads the document standing at `number`, changes it and saves it, waiting for no lock.
  auto otherSaves = [&](const std::string& number, auto change) {
    headersB.refresh();
    linesB.refresh();
    headersB.setIndexOrder(qmtax::number);
    EXPECT_TRUE(headersB.seek(TaxNumberText(number)));
    TaxDocument d = LoadTaxDocument(headersB, linesB);
    const RowAsRead read = RowAsRead::of(headersB);
    const auto rows = d.rows;
    change(d);
    TaxSaveRequest r;
    r.newDocument = false;
    r.own = headersB.recNo();
    r.oldNumber = number;
    r.asRead = &read;
    r.rowsAsRead = &rows;
    r.lockWait = std::chrono::milliseconds(0);
    return SaveTaxDocument(headersB, linesB, d, r).outcome;
  };
  ASSERT_TRUE(headers.go(own));
  TaxDocument a = LoadTaxDocument(headers, lines);
  const RowAsRead readA = RowAsRead::of(headers);
  const auto rowsA = a.rows;
  ASSERT_EQ(otherSaves("9", [](TaxDocument& d) {
              d.rows[0].item = "B품목";
              d.header.remark2 = "B둘";
            }),
            TaxSaveResult::Outcome::Saved);

  WhileAsked desk([&](int n) {
    EXPECT_EQ(otherSaves("8", [n](TaxDocument& d) { d.header.remark1 = "B" + std::to_string(n); }),
              TaxSaveResult::Outcome::Saved);
    if (n == 1) {
      EXPECT_EQ(otherSaves("9", [](TaxDocument& d) { d.header.remark2 = "B셋"; }), TaxSaveResult::Outcome::Saved);
    }
  }, [](int) { return true; });
  a.rows[0].item = "A품목";
  a.header.remark2 = "A둘";
  TaxSaveRequest r;
  r.newDocument = false;
  r.own = own;
  r.oldNumber = "9";
  r.asRead = &readA;
  r.rowsAsRead = &rowsA;
  r.lockWait = std::chrono::milliseconds(0);
  ASSERT_EQ(SaveTaxDocument(headers, lines, a, r).outcome, TaxSaveResult::Outcome::Saved);
  ASSERT_EQ(desk.questions.size(), 3u);
  EXPECT_NE(desk.questions[0].find("세금계산서(9)의 품목"), std::string::npos) << desk.questions[0];
  EXPECT_NE(desk.questions[1].find("기타2 : B둘 → A둘"), std::string::npos) << desk.questions[1];
  EXPECT_NE(desk.questions[2].find("기타2 : B셋 → A둘"), std::string::npos) << desk.questions[2];
  EXPECT_EQ(lineRows(), (std::vector<std::string>{"8:1:운임", "9:1:A품목"}));
  xb::Table check;
  OpenTaxInvoiceTable(dir.path(), check, false);
  check.setIndexOrder(qmtax::number);
  ASSERT_TRUE(check.seek(TaxNumberText("9")));
  EXPECT_EQ(TrimBlanks(check.getString(qmtax::remark2)), "A둘");
  ASSERT_TRUE(check.seek(TaxNumberText("8")));
  EXPECT_EQ(TrimBlanks(check.getString(qmtax::remark1)), "B2");
}

// "Yes" to the duplicate-number question takes a number nobody holds: the last number in text order need
// not be the greatest, and rows outside the register's scope hold numbers too.
TEST_F(TaxTest, DuplicateNumberAnsweredYesTakesTheNextFreeNumber) {
  for (const char* n : {"9", "10", "11"}) addHeader(n);
  EXPECT_EQ(ProposeTaxNumber(headers), "12");

  headers.setFilter("QMTAX01 <> \"12\"");
  addHeader("12");
  EXPECT_EQ(ProposeTaxNumber(headers), "13");
  EXPECT_EQ(headers.filter(), "QMTAX01 <> \"12\"");

  answerYes = true;
  TaxDocument doc = document("9", {"운송료"});
  ASSERT_EQ(saveNew(doc).outcome, TaxSaveResult::Outcome::Saved);
  EXPECT_EQ(doc.header.number, "13");
  EXPECT_EQ(std::count(messages.begin(), messages.end(), std::string(kDuplicateTaxNumberAsk)), 1);
}

// Renumberings killed at random moments while another workstation edits documents (changing their lines
// and taking their numbers back to short ones): after each run is finished, every document has the lines
// its last save gave it, and no line is left without its document.
TEST_F(TaxTest, RenumberingsKilledAtRandomWhileAnotherWorkstationEditsLoseNoLines) {
  constexpr int kDocuments = 24;
  for (int d = 1; d <= kDocuments; ++d) {
    TaxDocument doc = document(std::to_string(d), {"D" + std::to_string(d), "D" + std::to_string(d)});
    doc.header.firm = std::to_string(d);
    doc.header.remark1 = "2";  // the number of lines its last save gave it
    ASSERT_EQ(saveNew(doc).outcome, TaxSaveResult::Outcome::Saved);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
  const pid_t editor = spawn([&] {
    xb::Table h, l;
    OpenTaxInvoiceTable(dir.path(), h, true);
    OpenTaxInvoiceItemTable(dir.path(), l, true);
    std::mt19937 random(7);
    while (std::chrono::steady_clock::now() < until) {
      h.refresh();
      if (!h.go(1 + random() % kDocuments)) continue;
      const std::uint32_t own = h.recNo();
      TaxDocument doc = LoadTaxDocument(h, l);
      const std::string loaded = doc.header.number;
      const int count = 1 + static_cast<int>(random() % 4);
      for (int n = 0; n < kMaxLines; ++n) doc.rows[n].item = n < count ? "D" + doc.header.firm : "";
      doc.header.remark1 = std::to_string(count);
      // Back to the number without its zeros, so that the next renumbering has work.
      const std::size_t digits = doc.header.number.find_first_not_of('0');
      if (digits != std::string::npos) doc.header.number = doc.header.number.substr(digits);
      TaxSaveRequest r;
      r.newDocument = false;
      r.own = own;
      r.oldNumber = loaded;
      r.lockWait = std::chrono::milliseconds(20000);
      SaveTaxDocument(h, l, doc, r);  // refused when renumbered meanwhile: picked again
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // an operator's pace, not a lock hog
    }
    return true;
  });
  std::mt19937 random(11);
  int runs = 0, cut = 0, lossRuns = 0, orphans = 0;
  while (std::chrono::steady_clock::now() < until) {
    const int digits = 4 + static_cast<int>(random() % 3);
    killWhenReady(
        [&](const std::function<void()>& ready) {
          xb::Table h, l;
          OpenTaxInvoiceTable(dir.path(), h, true);
          OpenTaxInvoiceItemTable(dir.path(), l, true);
          ready();
          NoProgress progress;
          RenumberTaxDocuments(h, l, digits, progress, std::chrono::milliseconds(20000));
        },
        std::chrono::microseconds(random() % 40000));
    ++runs;
    if (std::filesystem::exists(TaxRenumberJournal(headers.path()))) ++cut;  // killed inside its writes
    const auto [lost, left] = checkUnderLock(true);
    if (lost) ++lossRuns;
    orphans += left;
  }
  EXPECT_EQ(exitCode(editor), 0);
  const auto [lost, left] = checkUnderLock();
  EXPECT_GT(runs, 0);
  EXPECT_EQ(lossRuns + (lost ? 1 : 0), 0) << "of " << runs << " renumberings";
  EXPECT_EQ(orphans + left, 0) << "of " << runs << " renumberings";
  RecordProperty("renumberings", runs);
  RecordProperty("cut", cut);
}

// Saving the dialog for one change keeps every other value as the register had it, and no supplier is
// ever made up: without one, prints and electronic issue are refused, naming the settings dialog.
TEST_F(TaxTest, SettingsDialogSavedForOneChangeKeepsEveryOtherValueAndInventsNoSupplier) {
  const TSGSet before = LoadTaxSettings();
  EXPECT_EQ(before.SGS_SFORM, "1");
  EXPECT_EQ(before.SGS_BUGAPER, "10");
  EXPECT_EQ(before.SGS_SLINEOK, "Y");
  for (const std::string* supplier : {&before.SGS_FRNO, &before.SGS_FRCOMP, &before.SGS_FRNAME, &before.SGS_FRADDR1,
                                      &before.SGS_FRUP, &before.SGS_FRJONG})
    EXPECT_EQ(*supplier, "");
  const std::string refusal = MissingSupplier(before, "인쇄", kTaxSettingsDialogName);
  EXPECT_NE(refusal.find("세금계산서/거래명세서 환경설정"), std::string::npos);
  EXPECT_NE(refusal.find("인쇄할 수 없습니다"), std::string::npos);

  // One change in the dialog, the rest as shown.
  std::map<std::string, std::string> dialog = ReadTaxSettingsDialogValues();
  dialog["SGS_BUGAPER"] = "8";
  WriteTaxSettingsDialogValues(dialog);
  TSGSet after = LoadTaxSettings();
  TSGSet expected = before;
  expected.SGS_BUGAPER = "8";
  for (const TaxSettingKey& k : TaxSettingKeys())
    if (k.field) {
      EXPECT_EQ(after.*k.field, expected.*k.field) << k.key;
    }
  EXPECT_FALSE(MissingSupplier(after, "전자발행", kTaxSettingsDialogName).empty());

  dialog["SGS_FRNO"] = "123-45-67890";
  dialog["SGS_FRCOMP"] = "한빛운송";
  WriteTaxSettingsDialogValues(dialog);
  after = LoadTaxSettings();
  EXPECT_EQ(MissingSupplier(after, "인쇄", kTaxSettingsDialogName), "");
  dialog["SGS_FRNO"] = "   -  -     ";  // the box left at its empty mask
  WriteTaxSettingsDialogValues(dialog);
  EXPECT_FALSE(MissingSupplier(LoadTaxSettings(), "인쇄", kTaxSettingsDialogName).empty());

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

// A sub-place number stored by older windows as the mask's bare dashes means no number; a real one is kept.
TEST_F(TaxTest, ASubPlaceOfBareDashesReadsEmpty) {
  const struct {
    const char* stored;
    const char* read;
  } cases[] = {{"   -  -", ""}, {"-", ""}, {"", ""}, {"123-45-6", "123-45-6"}};
  for (const auto& c : cases) {
    headers.append();
    headers.setString(qmtax::number, "D1");
    headers.setString(qmtax::subPlace, c.stored);
    headers.post();
    EXPECT_EQ(TrimBlanks(TaxRecord::read(headers).subPlace), c.read) << '"' << c.stored << '"';
  }
}
