// The boxes of every card as the operator meets them, typed into from the keyboard or after a click and read
// back from the stored row: a telephone typed whole with dashes or blanks over its "01", its rest typed behind
// it, F12 pressed without leaving the box, an untouched preset, an empty masked box clicked anywhere, a text box
// that a card starts with a blank; then the phrase pick's caret and move, and the sheet exchange's text and
// number cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/openers.h"
#include "base/text.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "books/AnnualEventRecord.h"
#include "books/CashBook.h"
#include "books/LedgerRecord.h"
#include "books/ui/LedgerDialogs.h"
#include "books/ui/LedgerMain.h"
#include "books/ui/uCoinMain.h"
#include "consult/ConsultRecord.h"
#include "consult/ui/uQMFront.h"
#include "customers/ui/uHBGuest.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/uHBDriver.h"
#include "partners/BusinessRegistration.h"
#include "partners/PartnerCard.h"
#include "partners/PartnerRegister.h"
#include "partners/PartnerSideTables.h"
#include "partners/RelationRecord.h"
#include "partners/ui/uCorpMain.h"
#include "partners/ui/uQMRelMain.h"
#include "partners/ui/uQMSaup.h"
#include "phrases/phrases.h"
#include "phrases/ui/uQMTable.h"
#include "sheets/sheetentry.h"
#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"
#include "sheets/ui/SheetWindows.h"
#include "sheets/ui/TFormDBF2Excel.h"
#include "support/SheetXml.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/TypeText.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using books::LedgerKind;

namespace {

using TableOpener = void (*)(const fs::path&, xb::Table&, bool, bool, std::string_view);

// One card opened on a new entry with the boxes it requires filled, as each case starts it.
struct Card {
  std::unique_ptr<QWidget> window;
  std::function<TxEdit*(const char*)> box;
  std::function<std::string(const char*)> stored;  // a field of the row the save wrote, trimmed
};

enum class Window { Partner, Related, Consult, Registration, Customer, Driver, LoanList, BankList };
// How the box is reached: from the keyboard (Tab or Enter from the box before), or by a click at the start, the
// middle or the right end of the box.
enum class Reach { Key, ClickStart, ClickMiddle, ClickEnd };
// How the box is left: Enter moves on, then F12; or F12 pressed while still in it.
enum class Leave { Enter, F12Inside };

class BoxRules : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    partners::registerTables();
    consult::registerTables();
    books::registerTables();
    DataFolderFixture::SetUp();
  }

  std::string lastRow(TableOpener open, const char* field) {
    xb::Table t;
    open(dir.path(), t, false, false, {});
    if (t.recordCount() == 0 || !t.go(static_cast<std::uint32_t>(t.recordCount()))) return "<no row>";
    return TrimBlanks(t.getString(field));
  }

  static void activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }

  Card open(Window which, int serial) {
    Card c;
    const QString serialText = QString::number(serial);
    switch (which) {
      case Window::Partner: {
        auto* w = new TFormCorpMain;
        c.window.reset(w);
        activate(w);
        QTest::keyClick(w, Qt::Key_F2);
        w->edit(partners::qmc::name)->setText(QStringLiteral("상자업체") + serialText);
        c.box = [w](const char* f) { return w->edit(f); };
        c.stored = [this](const char* f) { return lastRow(&OpenPartnerTable, f); };
        break;
      }
      case Window::Related: {
        auto* w = new TFormQMRelMain;
        c.window.reset(w);
        w->OwnerKey = partners::RelationOwnerKey("         7");
        activate(w);
        QTest::keyClick(w, Qt::Key_F2);
        w->box(partners::RelationRecord::kName)->setText(QStringLiteral("홍길동"));
        c.box = [w](const char* f) { return w->box(f); };
        c.stored = [w](const char* f) { return TrimBlanks(w->table().getString(f)); };
        break;
      }
      case Window::Consult: {
        auto* w = new TFormQMFront;
        c.window.reset(w);
        activate(w);
        QTest::keyClick(w, Qt::Key_F2);
        w->edit(consult::ConsultRecord::kConsultant)->setText(QStringLiteral("홍길동"));
        w->edit(consult::ConsultRecord::kSubject)->setText(QStringLiteral("배차 문의"));
        c.box = [w](const char* f) { return w->edit(f); };
        c.stored = [w](const char* f) { return TrimBlanks(w->consults().getString(f)); };
        break;
      }
      case Window::Registration: {
        auto* w = new TFormQMSaup;
        c.window.reset(w);
        w->OwnerNo = std::string(9 - std::min(8, static_cast<int>(serialText.size())), ' ') + serialText.toStdString();
        activate(w);
        w->box(partners::BusinessRegistration::kTrade)->setText(QStringLiteral("가나상사"));
        c.box = [w](const char* f) { return w->box(f); };
        c.stored = [this](const char* f) { return lastRow(&OpenCompanyRegTable, f); };
        break;
      }
      case Window::Customer: {
        auto* w = new TFormHBGuest;
        c.window.reset(w);
        activate(w);
        QTest::keyClick(w, Qt::Key_F2);
        w->edit("QMM01")->setText(QStringLiteral("새손님") + serialText);
        c.box = [w](const char* f) { return w->edit(f); };
        c.stored = [this](const char* f) { return lastRow(&OpenHBCustomerTable, f); };
        break;
      }
      case Window::Driver: {
        auto* w = new TFormHBDriver;
        c.window.reset(w);
        activate(w);
        QTest::keyClick(w->grid()->view(), Qt::Key_F2);
        w->edit("KWN03")->setText(QStringLiteral("박민수"));
        c.box = [w](const char* f) { return w->edit(f); };
        c.stored = [this](const char* f) { return lastRow(&OpenHBDriverTable, f); };
        break;
      }
      case Window::LoanList:
      case Window::BankList: {
        const LedgerKind kind = which == Window::LoanList ? LedgerKind::Loan : LedgerKind::Bank;
        auto* w = new TFormLedgerData(kind);
        c.window.reset(w);
        activate(w);
        w->keys()->press(Qt::Key_F2);
        const auto& fields = books::Family(kind).listFields;
        c.box = [w, &fields](const char* f) {
          for (std::size_t i = 0; i < fields.size(); ++i)
            if (std::string_view(fields[i].field) == f) return w->edit(static_cast<int>(i));
          return static_cast<TxEdit*>(nullptr);
        };
        c.stored = [w](const char* f) { return TrimBlanks(w->table().getString(f)); };
        break;
      }
    }
    return c;
  }
};

void reach(TxEdit* box, Reach how) {
  if (how == Reach::Key) {
    box->setFocus(Qt::TabFocusReason);
    return;
  }
  const int x = how == Reach::ClickStart ? 3 : how == Reach::ClickMiddle ? box->width() / 2 : box->width() - 4;
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(x, box->height() / 2));
}

// Every card: the same typing stores the same value in every window.
TEST_F(BoxRules, EveryTelephoneMaskedAndTextBoxStoresWhatWasTyped) {
  using W = Window;
  using R = Reach;
  using L = Leave;
  namespace qmc = partners::qmc;
  using Rel = partners::RelationRecord;
  using Con = consult::ConsultRecord;
  using Reg = partners::BusinessRegistration;
  struct Case {
    Window window;
    const char* field;
    Reach reach;
    const char* typed;  // nullptr: the box is left untouched
    Leave leave;
    const char* stored;
  } cases[] = {
      // A mobile typed whole, with dashes or blanks, over the "01" preset; its rest behind it; F12 inside.
      {W::Partner, qmc::representativeMobile, R::Key, "010-9876-5432", L::Enter, "010-9876-5432"},
      {W::Partner, qmc::contactMobile, R::Key, "010 2222 3333", L::Enter, "010-2222-3333"},
      {W::Partner, qmc::contactMobile, R::Key, "01011112222", L::F12Inside, "010-1111-2222"},
      {W::Partner, qmc::contactMobile, R::Key, "012345678", L::Enter, "010-1234-5678"},
      {W::Partner, qmc::contactMobile, R::ClickEnd, "01055556666", L::Enter, "010-5555-6666"},
      {W::Partner, qmc::contactMobile, R::Key, nullptr, L::Enter, "01"},
      {W::Partner, qmc::sitePhone, R::ClickMiddle, "0312345678", L::F12Inside, "031 -234-5678"},
      {W::Partner, qmc::sales, R::ClickMiddle, "15억", L::Enter, "15억"},
      {W::Related, Rel::kMobile, R::Key, "010-9876-5432", L::Enter, "010-9876-5432"},
      {W::Related, Rel::kMobile, R::Key, "010 2222 3333", L::Enter, "010-2222-3333"},
      {W::Related, Rel::kMobile, R::Key, "01011112222", L::F12Inside, "010-1111-2222"},
      {W::Related, Rel::kMobile, R::Key, "012345678", L::Enter, "010-1234-5678"},
      {W::Related, Rel::kMobile, R::ClickEnd, "01055556666", L::Enter, "010-5555-6666"},
      {W::Related, Rel::kMobile, R::Key, nullptr, L::Enter, "01"},
      {W::Related, Rel::kHomePhone1, R::ClickEnd, "0312345678", L::Enter, "031 -234-5678"},
      {W::Related, Rel::kInfo, R::ClickMiddle, "ABC", L::F12Inside, "ABC"},
      {W::Consult, Con::kMobile, R::Key, "010-9876-5432", L::Enter, "010-9876-5432"},
      {W::Consult, Con::kMobile, R::Key, "01011112222", L::F12Inside, "010-1111-2222"},
      {W::Consult, Con::kMobile, R::Key, "012345678", L::Enter, "010-1234-5678"},
      {W::Consult, Con::kMobile, R::ClickEnd, "01055556666", L::Enter, "010-5555-6666"},
      {W::Consult, Con::kPhone, R::ClickEnd, "0312345678", L::Enter, "031 -234-5678"},
      {W::Consult, Con::kPhone, R::ClickMiddle, "031-234-5678", L::F12Inside, "031 -234-5678"},
      {W::Consult, Con::kDoneDate, R::ClickMiddle, "20261214", L::Enter, "2026.12.14"},
      {W::Registration, Reg::kMobile, R::ClickEnd, "010-9876-5432", L::Enter, "010-9876-5432"},
      {W::Registration, Reg::kMobile, R::Key, "01011112222", L::F12Inside, "010-1111-2222"},
      {W::Registration, Reg::kNumber, R::ClickEnd, "1234567890", L::Enter, "123-45-67890"},
      {W::Registration, Reg::kContact, R::ClickMiddle, "ABC", L::Enter, "ABC"},
      {W::Customer, "QMM12", R::Key, "010-9876-5432", L::Enter, "010-9876-5432"},
      {W::Customer, "QMM12", R::Key, "01011112222", L::F12Inside, "010-1111-2222"},
      {W::Customer, "QMM12", R::Key, "012345678", L::Enter, "010-1234-5678"},
      {W::Customer, "QMM12", R::ClickEnd, "01055556666", L::Enter, "010-5555-6666"},
      {W::Customer, "QMM27", R::ClickEnd, "0312345678", L::Enter, "031 -234-5678"},
      {W::Driver, "KWN06", R::Key, "010-9876-5432", L::Enter, "010-9876-5432"},
      {W::Driver, "KWN06", R::Key, "01011112222", L::F12Inside, "010-1111-2222"},
      {W::Driver, "KWN06", R::Key, "012345678", L::Enter, "010-1234-5678"},
      {W::Driver, "KWN06", R::ClickEnd, "01055556666", L::Enter, "010-5555-6666"},
      {W::Driver, "KWN34", R::ClickEnd, "0312345678", L::Enter, "031 -234-5678"},
      {W::Driver, "KWN02", R::ClickMiddle, "20261214", L::Enter, "2026.12.14"},
      {W::LoanList, "QML01", R::ClickMiddle, "ABC", L::Enter, "ABC"},
      {W::LoanList, "QML01", R::ClickEnd, "ABC", L::F12Inside, "ABC"},
      {W::LoanList, "QML02", R::ClickMiddle, "20261214", L::Enter, "2026.12.14"},
      {W::BankList, "QMG06", R::ClickEnd, "02-555-1234", L::Enter, "02-555-1234"},
  };
  // No case opens a window of its own (a duplicate list, a refusal): one that does fails its case and is
  // closed, rather than waiting for a key until the test run's time limit.
  QTimer watchdog;
  std::string unexpected;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      unexpected = dialog->metaObject()->className();
      dialog->reject();
    }
  });
  watchdog.start(200);
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.window)) + " " + c.field + " typed " + (c.typed ? c.typed : "nothing"));
    Card card = open(c.window, ++serial);
    if (HasFatalFailure()) return;
    TxEdit* box = card.box(c.field);
    ASSERT_NE(box, nullptr);
    if (c.window == W::Driver && std::string_view(c.field) == "KWN02") box->clear();  // a new driver starts it today
    reach(box, c.reach);
    ASSERT_TRUE(box->hasFocus());
    if (c.typed) type(box, QString::fromUtf8(c.typed));
    if (c.leave == L::Enter) {
      QTest::keyClick(box, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_FALSE(box->hasFocus());
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : card.window.get(), Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_TRUE(messages.empty()) << messages.front();
    messages.clear();
    EXPECT_EQ(card.stored(c.field), c.stored);
    EXPECT_EQ(unexpected, "") << "a window of its own opened";
    unexpected.clear();
    card.window->close();
  }
}

// A phrase picked with Enter in the bank ledger's empty description stands with the caret behind it,
// and the focus has moved on, so that what is typed next never lands in front of it.
TEST_F(BoxRules, APickedPhraseLeavesTheCaretBehindItAndMovesOn) {
  {
    xb::Table phrases;
    OpenPhraseTable(dir.path(), phrases);
    phrases.append();
    phrases.setString("QMB022", "운송료입금");
    phrases.post();
    phrases.commit();
  }
  TFormBankMain w;
  activate(&w);
  w.keys()->press(Qt::Key_F2);
  TxEdit* text = w.edit(books::LedgerRecord::kText);
  text->setFocus(Qt::TabFocusReason);
  onNextModal([](QWidget* window) {
    auto* picker = qobject_cast<TFormQMTable*>(window);
    ASSERT_NE(picker, nullptr);
    picker->EditSearch()->setText(QStringLiteral("/1"));
    picker->search(false);
    picker->choose();
  });
  QTest::keyClick(text, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(text->text(), QStringLiteral("운송료입금"));
  EXPECT_EQ(text->cursorPosition(), text->text().size());
  EXPECT_FALSE(text->hasFocus());
  // What is typed next goes to the box the pick moved on to, never in front of the phrase.
  activate(&w);
  QWidget* next = w.focusWidget();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, text);
  type(next, QStringLiteral("12"));
  EXPECT_EQ(text->text(), QStringLiteral("운송료입금"));
  w.close();
}

// The sheet exchange through the export window: the partner list's text figures typed into the card go out as text
// and come back through the import byte for byte; the cash book's amounts go out as number cells.
TEST_F(BoxRules, TheSheetExchangeKeepsTextAsTextAndWritesNumbersAsNumbers) {
  InstallSheetWindows();
  {
    TFormCorpMain w;
    activate(&w);
    QTest::keyClick(&w, Qt::Key_F2);
    w.edit(partners::qmc::name)->setText(QStringLiteral("한빛상사"));
    for (const auto& [field, typed] : {std::pair{partners::qmc::sales, "15억"}, std::pair{partners::qmc::staff, "약20명"}}) {
      reach(w.edit(field), Reach::ClickMiddle);
      type(w.edit(field), QString::fromUtf8(typed));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    ASSERT_EQ(w.mode(), "조회");
    w.close();
  }
  const fs::path partnerSheet = dir.path() / "DOC" / "partners.xlsx";
  xb::Table partnersTable;
  OpenPartnerTable(dir.path(), partnersTable, true);
  onNextModal([&](QWidget* window) {
    auto* form = qobject_cast<TFormDBF2Excel*>(window);
    ASSERT_NE(form, nullptr);
    form->OutputFileName = partnerSheet.string();
    EXPECT_TRUE(form->save());
  });
  sheet::ExportTable({&partnersTable, sheet::offeredColumns(partners::PartnerExportColumns()), "QMC.DBF", {}});
  const auto rows = sheet::readSheet(partnerSheet);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][13], "15억");
  EXPECT_EQ(rows[1][14], "약20명");
  const auto counts = sheet::importRows(rows, "over", [&](std::string_view policy, const sheet::RowCells& cells) {
    return partners::ImportPartnerRow(partnersTable, policy, cells);
  });
  EXPECT_EQ(counts.processed(), 1u);
  EXPECT_EQ(lastRow(&OpenPartnerTable, partners::qmc::sales), "15억");
  EXPECT_EQ(lastRow(&OpenPartnerTable, partners::qmc::staff), "약20명");
  partnersTable.close();

  // The cash book: an income typed and saved, then the month exported from its own window.
  TFormCoinMain coin;
  activate(&coin);
  coin.keys()->press(Qt::Key_F2);
  coin.editDescription()->setText(QStringLiteral("운송수입"));
  coin.editIncome()->setFocus(Qt::TabFocusReason);
  coin.editIncome()->selectAll();
  type(coin.editIncome(), QStringLiteral("1550000"));
  QTest::keyClick(coin.editIncome(), Qt::Key_F12);
  ASSERT_EQ(coin.grid()->model()->rowCount(), 1);
  const fs::path cashSheet = dir.path() / "DOC" / "cash.xlsx";
  messages.clear();
  onNextModal([&](QWidget* window) {
    auto* form = qobject_cast<TFormDBF2Excel*>(window);
    ASSERT_NE(form, nullptr);
    form->OutputFileName = cashSheet.string();
    EXPECT_TRUE(form->save());
  });
  coin.ExportMonth();
  const auto cash = sheet::readSheet(cashSheet);
  ASSERT_EQ(cash.size(), 2u);
  const std::string xml = sheetXml(cashSheet);
  // Columns: 일자, 적요, 비고, 지출, 수입, 잔액, ...: the income (E2) and the balance (F2) are numbers.
  EXPECT_EQ(cash[1][4], "1550000");
  for (const char* number : {"E2", "F2"}) {
    const std::string cell = cellXml(xml, number);
    EXPECT_NE(cell.find("<v>1550000</v>"), std::string::npos) << number << ": " << cell;
    EXPECT_EQ(cell.find("t=\""), std::string::npos) << number << ": " << cell;
  }
  EXPECT_NE(cellXml(xml, "B2").find("t=\""), std::string::npos) << cellXml(xml, "B2");  // the description is text
  coin.close();
}

}  // namespace
