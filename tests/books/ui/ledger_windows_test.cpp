// The bank, loan and card ledger windows as the operator meets them: the bank ledger opening on its last
// row browsing with the balances walked on save, the picker's padded names, the order chooser's keys, the
// loan ledger always opening in date order, and the filter keys clearing the reports' account filter; the
// bank's name list kept from its keys; the reports' range dialogs, the bank's period list's with a description.
#include "books/ui/LedgerDialogs.h"
#include "books/ui/LedgerMain.h"
#include "books/ui/xQMScope91.h"

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "base/layout.h"
#include "base/textwidth.h"
#include "base/openers.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "books/AnnualEventRecord.h"
#include "books/BankLedger.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "phrases/ui/uQMTable.h"

namespace {

using books::LedgerKind;

// Tests here seed the ledger tables on disk first, then open a real window on the same data folder
// and drive it through its function keys. The helpers work through a table of their own that is
// gone when they return, so what a window shows has come from the stored files and not from shared
// memory.
class LedgerWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
  }
  // Fills in just the name and leaves the record's other values at their defaults. The field
  // layout comes from the family of the kind, so one helper serves the bank, loan and card lists.
  void addName(LedgerKind kind, const std::string& name) {
    xb::Table t;
    books::OpenLedgerList(kind, dir.path(), t, true);
    t.append();
    books::ListRecord{{name}}.write(t, books::Family(kind).listFields);
    t.post();
    t.commit();
  }
  // Appends one row, record number 0 standing for a new one. For the bank, a is money in and b
  // money out. The last two amounts are stored as zero, so a test that checks balances has to run
  // the recompute itself after seeding.
  void addRow(LedgerKind kind, const std::string& date, const std::string& text, const std::string& name,
              std::int64_t a, std::int64_t b = 0) {
    xb::Table t;
    books::OpenLedger(kind, dir.path(), t, true);
    books::LedgerRecord r;
    r.date = date;
    r.text = text;
    r.name = name;
    r.amounts = {a, b, 0, 0};
    books::SaveLedgerRow(t, 0, r);
  }
};

// Seeds 1,000,000 in on 10 January and 200,000 out on 10 February, which leaves 800,000. The entry
// of 50,000 out on 20 January falls between them, so the save has to correct a row it did not
// write: 950,000 on the new row, then 750,000 on the February one.
TEST_F(LedgerWindows, BankLedgerOpensOnItsLastRowAndASaveWalksTheBalance) {
  addRow(LedgerKind::Bank, "2024.01.10", "급여", "국민은행", 1000000);
  addRow(LedgerKind::Bank, "2024.02.10", "카드", "국민은행", 0, 200000);
  books::RecomputeBankBalances(dir.path(), true, "국민은행");
  TFormBankMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 예금관리"));
  EXPECT_EQ(w.card()->title(), QStringLiteral("자료조회"));
  EXPECT_EQ(w.table().recNo(), 2u);
  EXPECT_EQ(w.recordLabel()->text(), QStringLiteral("2 / 2"));
  EXPECT_EQ(w.edit("QMB11")->text().trimmed(), QStringLiteral("0"));

  w.keys()->press(Qt::Key_F2);
  EXPECT_EQ(w.card()->title(), QStringLiteral("신규입력"));
  // The fixture's working day is 15 May 2024, and a new card proposes it. The test then overwrites
  // it with an earlier date.
  EXPECT_EQ(w.edit("QMB01")->text(), QStringLiteral("2024.05.15"));
  w.edit("QMB01")->setText(QStringLiteral("2024.01.20"));
  w.edit("QMB02")->setText(QStringLiteral("가스"));
  w.edit("QMB12")->setText(QStringLiteral("50000"));
  w.edit("QMB03")->setText(QStringLiteral("국민은행"));
  w.keys()->press(Qt::Key_F12);
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(w.card()->title(), QStringLiteral("자료조회"));
  // The new row is appended as record 3 although its date puts it second, and the window is left
  // standing on it.
  EXPECT_EQ(w.table().recNo(), 3u);
  EXPECT_EQ(w.table().getInt("QMB13"), 950000);
  // Goes by record number: record 2 is the February row, whose balance drops from 800,000 to
  // 750,000.
  w.table().go(2);
  EXPECT_EQ(w.table().getInt("QMB13"), 750000);
  w.close();
}

// The balance mode is shared: one switched by another workstation while the window is open is the one the next
// save walks by.
TEST_F(LedgerWindows, ASaveWalksByTheBalanceModeAsItStandsNow) {
  books::WriteBankSettings(dir.path(), false, true);  // overall when the window opens
  addRow(LedgerKind::Bank, "2024.01.10", "급여", "국민은행", 1000000);
  addRow(LedgerKind::Bank, "2024.01.15", "급여", "신한은행", 500000);
  books::RecomputeBankBalances(dir.path(), false, "");
  TFormBankMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Written after the window has opened, so a mode remembered from the opening would be out of
  // date by the time F12 is pressed.
  books::WriteBankSettings(dir.path(), true, true);  // another workstation: per account
  w.keys()->press(Qt::Key_F2);
  w.edit("QMB01")->setText(QStringLiteral("2024.01.20"));
  w.edit("QMB02")->setText(QStringLiteral("이자"));
  w.edit("QMB11")->setText(QStringLiteral("100"));
  w.edit("QMB03")->setText(QStringLiteral("국민은행"));
  w.keys()->press(Qt::Key_F12);
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
  w.table().go(3);
  // The amounts tell the two modes apart. Per account the new row gives 1,000,000 + 100 =
  // 1,000,100; walked overall it would take in the other bank's 500,000 as well and give
  // 1,500,100.
  EXPECT_EQ(w.table().getInt("QMB13"), 1000100);
  w.close();
}

// Under a bank filter the counter counts the rows shown and the place among them, never record numbers.
TEST_F(LedgerWindows, TheCounterUnderABankFilterCountsTheRowsShown) {
  for (int i = 1; i <= 3; ++i) addRow(LedgerKind::Bank, "2024.01.1" + std::to_string(i), "급여", "국민은행", 1000);
  for (int i = 4; i <= 5; ++i) addRow(LedgerKind::Bank, "2024.01.1" + std::to_string(i), "급여", "신한은행", 1000);
  // The list holds this one name, so accepting the picker without moving in it can choose no other
  // bank.
  addName(LedgerKind::Bank, "신한은행");
  TFormBankMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.recordLabel()->text(), QStringLiteral("5 / 5"));
  // Has to be set up before the key press, because the picker is modal and the press does not
  // return until it is closed.
  onNextModal([](QWidget* picker) { static_cast<QDialog*>(picker)->accept(); });
  w.keys()->press(Qt::Key_F10);
  const QString label = w.recordLabel()->text();
  // Either of the two rows may be the current one, so both places are accepted. The rows shown are
  // records 4 and 5, so a counter built on record numbers could not pass.
  EXPECT_TRUE(label == QStringLiteral("1 / 2") || label == QStringLiteral("2 / 2")) << label.toStdString();
  w.close();
}

TEST_F(LedgerWindows, PickersReturnTheNamePaddedToTheirListsWidth) {
  struct Case {
    LedgerKind kind;
    // Counted in columns, a Hangul syllable taking two. The four syllables fill 8 columns, so the
    // bank's 20 leave 12 blanks. In UTF-8 the syllables take 12 bytes, which makes the string 24
    // bytes long, the width plus 4.
    int width;
  } cases[] = {{LedgerKind::Bank, 20}, {LedgerKind::Loan, 12}, {LedgerKind::Card, 14}};
  for (const Case& c : cases) {
    addName(c.kind, "국민은행");
    TFormLedgerSeek picker(c.kind);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.accept();
    EXPECT_EQ(picker.SelectedName, books::PaddedName("국민은행", c.width));
    EXPECT_EQ(static_cast<int>(picker.SelectedName.size()), c.width + 4);  // two Hangul bytes more in UTF-8
  }
  // Queued before the picker opens and run by the picker's own event loop, where it cancels the
  // dialog. A cancelled pick must come back as no value, which a caller can tell from a blank
  // name.
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) static_cast<QDialog*>(modal)->reject();
  });
  EXPECT_FALSE(PickLedgerName(LedgerKind::Bank, nullptr).has_value());
}

// The chooser works directly on the table handed to it, so its effect is read from the table's
// order. The digit on the key is not the tag number: 5 selects tag 3.
TEST_F(LedgerWindows, FiveInTheBankOrderChooserSelectsTheBankOrderAndCloses) {
  xb::Table t;
  OpenBankLedgerTable(dir.path(), t, true);
  TFormLedgerSort sort(LedgerKind::Bank, t);
  sort.show();
  QTest::keyClick(&sort, Qt::Key_5);
  EXPECT_EQ(t.indexOrder(), 3);
  EXPECT_FALSE(sort.isVisible());
  TFormLedgerSort again(LedgerKind::Bank, t);
  again.show();
  // The table still has tag 3 from the first chooser, so this shows that the colon key closes the
  // dialog with that order in force.
  QTest::keyClick(&again, Qt::Key_Colon);
  EXPECT_EQ(t.indexOrder(), 3);
  EXPECT_FALSE(again.isVisible());
}

// The February row is stored first, so date order and record order disagree: the last row by date
// is record 1. That is how the final check can tell a true date order from a table simply left at
// its end.
TEST_F(LedgerWindows, LoanLedgerOpensInDateOrderEvenAfterTheOrderWasChanged) {
  addRow(LedgerKind::Loan, "2024.02.25", "2024.02", "가대출", 100);
  addRow(LedgerKind::Loan, "2024.01.25", "2024.01", "나대출", 100);
  TFormLentMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.table().indexOrder(), 1);
  w.table().setIndexOrder(2);
  w.close();
  // The same window object is shown again, so the order must be set on each showing and not just
  // when the window is built.
  w.show();
  EXPECT_EQ(w.table().indexOrder(), 1);
  EXPECT_EQ(w.table().recNo(), 1u);  // the last row in date order
  // The card ledger keeps its order in [CardMain] SORT.
  TFormCardMain card;
  card.show();
  card.table().setIndexOrder(2);
  card.close();
  // Read after the close, by which time the changed order must have reached the settings. The loan
  // window, given the same change, came back in order 1.
  EXPECT_EQ(ReadStringIni("CardMain", "SORT", ""), "2");
}

TEST_F(LedgerWindows, AMissingLedgerIsNamedAndTheWindowStaysEmpty) {
  // Removed before the window exists, so opening it meets the missing file. The operator gets one
  // message naming it, and the window must still close normally with no table open.
  std::filesystem::remove(dir.path() / "QMLENT.DBF");
  TFormLentMain w;
  w.show();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("QMLENT.DBF"), std::string::npos);
  EXPECT_FALSE(w.table().isOpen());
  w.close();
}
TEST_F(LedgerWindows, BankListAddsChangesCancelsAndDeletesFromItsKeys) {
  TFormLedgerData w(LedgerKind::Bank);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 은행자료"));
  const auto count = [&w] { return w.findChild<QLabel*>(QStringLiteral("LabelCount"))->text(); };
  // Field numbers count from 0, as the edit boxes do, while the table's names count from 1:
  // stored(2) reads QMG03. It reads whichever record the window's table stands on, with the
  // padding blanks trimmed.
  const auto stored = [&w](int field) { return TrimBlanks(w.table().getString("QMG0" + std::to_string(field + 1))); };
  EXPECT_EQ(count(), QStringLiteral("0 / 0"));
  // With no record to act on, F4 says so and asks nothing.
  w.keys()->press(Qt::Key_F4);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], books::kNothingToDelete);

  w.keys()->press(Qt::Key_F2);
  EXPECT_EQ(w.cardState().state(), CardState::State::NewEntry);
  w.edit(0)->setText(QStringLiteral("국민은행"));
  w.edit(2)->setText(QStringLiteral("123-45"));
  w.edit(4)->setText(QStringLiteral("2024.05.01"));
  w.keys()->press(Qt::Key_F12);
  EXPECT_TRUE(w.cardState().browsing());
  EXPECT_EQ(w.table().recordCount(), 1u);
  EXPECT_EQ(count(), QStringLiteral("1 / 1"));
  EXPECT_EQ(stored(0), "국민은행");
  EXPECT_EQ(stored(2), "123-45");
  EXPECT_EQ(stored(4), "2024.05.01");

  // A change left with Esc writes nothing; saved with F12 it rewrites the same record.
  for (const bool save : {false, true}) {
    // The Esc pass must come first: both passes expect to find 123-45 on the card, and the F12
    // pass replaces it for good.
    w.keys()->press(Qt::Key_F3);
    EXPECT_EQ(w.cardState().state(), CardState::State::Change);
    EXPECT_EQ(w.edit(2)->text(), QStringLiteral("123-45"));
    w.edit(2)->setText(save ? QStringLiteral("999-99") : QStringLiteral("555-55"));
    w.keys()->press(save ? Qt::Key_F12 : Qt::Key_Escape);
    EXPECT_TRUE(w.cardState().browsing());
    // Esc during a change gives up the change and keeps the window open; the same key while
    // browsing closes it, as the end of the test checks.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.table().recordCount(), 1u);
    EXPECT_EQ(stored(2), save ? "999-99" : "123-45");
    EXPECT_EQ(w.edit(2)->text(), save ? QStringLiteral("999-99") : QStringLiteral("123-45"));
  }

  // Deleting asks first, naming the bank.
  for (const bool yes : {false, true}) {
    // Drops the earlier messages so that the one counted below is this pass's question. The
    // refusal comes first, since it leaves the record there for the second pass to delete.
    messages.clear();
    answerYes = yes;
    w.keys()->press(Qt::Key_F4);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("국민은행", 0), 0u) << messages[0];
    EXPECT_EQ(count(), yes ? QStringLiteral("0 / 0") : QStringLiteral("1 / 1"));
  }
  w.keys()->press(Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

// Every amount box of the ledgers and the loan list takes the whole width of its field: the digits are typed
// into the box and the stored row is read back.
TEST_F(LedgerWindows, AmountBoxesTakeTheirFieldsWholeWidth) {
  // Types real key strokes, since setting the text directly would not show which digits the box
  // refuses as they are typed. Events are processed first so that the box has taken the focus, and
  // Return completes the entry before its grouped text is compared.
  const auto typeInto = [](TxEdit* box, const char* digits) {
    box->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(box, QString::fromLatin1(digits));
    QTest::keyClick(box, Qt::Key_Return);
  };
  struct Entry {
    LedgerKind kind;
    const char* field;
    const char* typed;
    std::int64_t stored;
    const char* shown;
  } entries[] = {
      {LedgerKind::Bank, "QMB11", "12345", 12345, "12,345"},
      {LedgerKind::Bank, "QMB12", "9876543", 9876543, "9,876,543"},
      {LedgerKind::Bank, "QMB11", "123456789", 123456789, "123,456,789"},
      {LedgerKind::Bank, "QMB12", "1234567890", 123456789, "123,456,789"},  // a tenth digit is refused
      {LedgerKind::Loan, "QMB11", "1208000", 1208000, "1,208,000"},
      {LedgerKind::Loan, "QMB12", "987654321", 987654321, "987,654,321"},
      {LedgerKind::Card, "QMB11", "55000", 55000, "55,000"},
      {LedgerKind::Card, "QMB12", "3300000", 3300000, "3,300,000"},
      {LedgerKind::Card, "QMB13", "120000", 120000, "120,000"},
      {LedgerKind::Card, "QMB14", "999999999", 999999999, "999,999,999"},
  };
  for (const Entry& c : entries) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    std::unique_ptr<TFormLedgerMain> w;
    if (c.kind == LedgerKind::Bank) w = std::make_unique<TFormBankMain>();
    if (c.kind == LedgerKind::Loan) w = std::make_unique<TFormLentMain>();
    if (c.kind == LedgerKind::Card) w = std::make_unique<TFormCardMain>();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The tables outlive each window, so rows pile up from one case to the next. The second bank
    // case starts with 1 record and must find its own row as record 2.
    const std::uint32_t before = w->table().recordCount();
    w->keys()->press(Qt::Key_F2);
    w->edit("QMB01")->setText(QStringLiteral("2024.05.15"));
    w->edit("QMB02")->setText(c.kind == LedgerKind::Bank ? QStringLiteral("급여") : QStringLiteral("2024.05"));
    w->edit("QMB03")->setText(QStringLiteral("국민은행"));
    typeInto(w->edit(c.field), c.typed);
    EXPECT_EQ(w->edit(c.field)->text().trimmed().toStdString(), c.shown);
    w->keys()->press(Qt::Key_F12);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    messages.clear();
    ASSERT_EQ(w->table().recordCount(), before + 1);
    w->table().go(before + 1);
    EXPECT_EQ(w->table().getInt(c.field), c.stored);
    w->close();
  }

  // The loan list: its loan amount takes ten digits, its monthly interest nine.
  struct ListEntry {
    int field;
    const char* typed;
    std::int64_t stored;
  } listEntries[] = {{4, "30000000", 30000000}, {4, "1234567890", 1234567890}, {5, "250000", 250000},
                     {5, "123456789", 123456789}};
  // Each pass adds another entry under the same name, and the list must take it without a message.
  for (const ListEntry& c : listEntries) {
    SCOPED_TRACE(c.typed);
    TFormLedgerData w(LedgerKind::Loan);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.keys()->press(Qt::Key_F2);
    w.edit(0)->setText(QStringLiteral("신용대출"));
    typeInto(w.edit(c.field), c.typed);
    w.keys()->press(Qt::Key_F12);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    messages.clear();
    // The field name is looked up by the same index as the edit box, so box and stored field
    // cannot drift apart. The table is not moved first: after the save the window must be standing
    // on the new entry.
    EXPECT_EQ(w.table().getInt(books::Family(LedgerKind::Loan).listFields[static_cast<std::size_t>(c.field)].field),
              c.stored);
  }
}

TEST_F(LedgerWindows, BankRangeDialogGivesItsDescriptionAndPicksOneWhenBlank) {
  {
    TFormQMScope91 dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 예금관리 범위설정"));
    // Enter in the day moves on to the description; Enter in a blank description opens the phrase picker
    // and then moves on to the button.
    dialog.editDay()->setFocus();
    QTest::keyClick(dialog.editDay(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.editText());
    QString picker;
    onNextModal([&](QWidget* list) {
      EXPECT_TRUE(qobject_cast<TFormQMTable*>(list));
      picker = list->windowTitle();
    });
    QTest::keyClick(dialog.editText(), Qt::Key_Return);
    // The title is filled in by the callback, so a blank one would mean that no picker opened.
    EXPECT_FALSE(picker.isEmpty());
    EXPECT_EQ(dialog.focusWidget(), dialog.buttonOK());
    dialog.radioMonth()->setChecked(true);
    dialog.editText()->setText(QStringLiteral("급여"));
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The month choice is mode 2, and the first date is then cut to its year and month, 2024.05.
    // Those seven characters are what the filter below compares with the start of QMB01.
    EXPECT_EQ(dialog.scopeMode(), 2);
    EXPECT_EQ(dialog.firstText(), "2024.05");
    EXPECT_EQ(dialog.scopeText(), "급여");
    const books::ReportScope scope{dialog.scopeMode(), dialog.firstText(), dialog.toText(), dialog.scopeText()};
    EXPECT_EQ(books::ReportFilter(books::LedgerReport::Bank93, scope, ""),
              "substr(QMB01,1,7) = \"2024.05\" .and. QMB02 = \"급여\"");
  }
  {
    TFormQMScope91 cancelled;
    cancelled.show();
    cancelled.editText()->setText(QStringLiteral("급여"));
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    // Mode 0 is how a cancelled dialog shows itself to its caller. The description typed before
    // Esc must not come through either.
    EXPECT_EQ(cancelled.scopeMode(), 0);
    EXPECT_EQ(cancelled.scopeText(), "");
  }
}

TEST_F(LedgerWindows, BankReportKeysOpenTheirRangeDialogsAndACancelPrintsNothing) {
  TFormBankMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  struct Case {
    Qt::Key key;
    const char* button;
    bool withText;
  } cases[] = {{Qt::Key_F8, "SpeedButtonP93", true}, {Qt::Key_F9, "SpeedButtonP94", false}};
  for (const Case& c : cases) {
    EXPECT_TRUE(w.keys()->button(c.button)->isEnabled()) << c.button;
    bool opened = false, withText = false;
    onNextModal([&](QWidget* dialog) {
      // Both keys must open a TFormQMScope92. The F8 dialog passes both casts, being a
      // TFormQMScope91 as well, so the second cast is what separates the range with a description
      // from the plain one.
      opened = qobject_cast<TFormQMScope92*>(dialog) != nullptr;
      withText = qobject_cast<TFormQMScope91*>(dialog) != nullptr;
      // Closes the modal dialog so that the key press below can return. Esc must end the report
      // there, with no message shown.
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    w.keys()->press(c.key);
    EXPECT_TRUE(opened) << c.button;
    EXPECT_EQ(withText, c.withText) << c.button;
  }
  EXPECT_TRUE(messages.empty());
  w.close();
}

}  // namespace
