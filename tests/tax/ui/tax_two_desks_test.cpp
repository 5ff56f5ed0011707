// Tax documents and their item lines on two desks over one data folder: desk A is the register and its entry
// form, desk B saves through the document rules on its own data sets while A's form is open. On the document the
// register shows when it opens and on one chosen first in its grid, a box B changed survives A's save of another,
// a box or the items both changed are asked about (yes keeps A's, no B's), and a document B removed is refused
// naming it. While A's question is open B saves another document at once; a save refused because another desk
// holds the numbering lock is said in the form, which saves once the lock is free.
#include "tax/ui/uQMTaxMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <optional>
#include <string>

#include "base/numberinglock.h"
#include "base/openers.h"
#include "base/textwidth.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "base/ui/qtext.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/TypeText.h"
#include "support/WhileAsked.h"
#include "tax/TaxEntry.h"
#include "tax/TaxTables.h"
#include "tax/ui/uQMTaxItem.h"

using namespace tax;
using qtext::str;

namespace {

enum class Start { Opening, Chosen };
enum class OtherDesk { ChangesAnotherBox, ChangesTheSameBox, ChangesTheItems, Removes };

struct Case {
  const char* name;
  Start start;
  OtherDesk other;
  bool answer;
};
constexpr Case kCases[] = {
    {"opening, another box", Start::Opening, OtherDesk::ChangesAnotherBox, false},
    {"opening, same box, yes", Start::Opening, OtherDesk::ChangesTheSameBox, true},
    {"opening, same box, no", Start::Opening, OtherDesk::ChangesTheSameBox, false},
    {"opening, items, yes", Start::Opening, OtherDesk::ChangesTheItems, true},
    {"opening, items, no", Start::Opening, OtherDesk::ChangesTheItems, false},
    {"opening, removed", Start::Opening, OtherDesk::Removes, false},
    {"chosen, another box", Start::Chosen, OtherDesk::ChangesAnotherBox, false},
    {"chosen, same box, yes", Start::Chosen, OtherDesk::ChangesTheSameBox, true},
    {"chosen, same box, no", Start::Chosen, OtherDesk::ChangesTheSameBox, false},
    {"chosen, items, yes", Start::Chosen, OtherDesk::ChangesTheItems, true},
    {"chosen, items, no", Start::Chosen, OtherDesk::ChangesTheItems, false},
    {"chosen, removed", Start::Chosen, OtherDesk::Removes, false},
};

class TaxOnTwoDesks : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenTaxInvoiceTable(dir.path(), headersB, true);
    OpenTaxInvoiceItemTable(dir.path(), linesB, true);
  }

  void addDocument(const std::string& number) {
    TaxDocument d = NewTaxDocument(headersB);
    d.header.number = number;
    d.header.firm = "한빛상사";
    d.rows[0].item = "운송료";
    d.rows[0].price = d.rows[0].amount = 1000;
    d.header.supply = d.header.total = 1000;
    TaxSaveRequest r;
    ASSERT_EQ(SaveTaxDocument(headersB, linesB, d, r).outcome, TaxSaveResult::Outcome::Saved);
  }

  // Desk B: loads the document `number`, lets `change` edit it and saves it, waiting `wait` for the lock.
  template <class Change>
  TaxSaveResult::Outcome otherSaves(const std::string& number, Change change,
                                    std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) {
    headersB.refresh();
    linesB.refresh();
    headersB.setIndexOrder(qmtax::number);
    EXPECT_TRUE(headersB.seek(TaxNumberText(number))) << number;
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
    r.lockWait = wait;
    return SaveTaxDocument(headersB, linesB, d, r).outcome;
  }

  // The stored document `number` (nullopt once removed).
  std::optional<TaxDocument> stored(const std::string& number) {
    xb::Table h, l;
    OpenTaxInvoiceTable(dir.path(), h, false);
    OpenTaxInvoiceItemTable(dir.path(), l, false);
    h.setIndexOrder(qmtax::number);
    if (!h.seek(TaxNumberText(number))) return std::nullopt;
    return LoadTaxDocument(h, l);
  }

  xb::Table headersB, linesB;
};

TEST_F(TaxOnTwoDesks, TheDocumentOnOpeningAndAChosenOneKeepWhatTheOtherDeskStored) {
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ++n;
    // Two fresh documents each round; the register opens on one of them.
    addDocument(std::to_string(100 + 2 * n));
    addDocument(std::to_string(101 + 2 * n));
    messages.clear();
    TFormQMTaxMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (c.start == Start::Chosen) {
      const std::uint32_t opening = window.taxTable().recNo();
      QTableView* view = window.grid()->view();
      view->setFocus();
      QTest::keyClick(view, view->currentIndex().row() > 0 ? Qt::Key_Up : Qt::Key_Down);
      ASSERT_NE(window.taxTable().recNo(), opening);
    }
    const std::string mine = "A" + std::to_string(n), theirs = "B" + std::to_string(n);
    std::string number;
    std::optional<TaxDocument> before;
    std::vector<std::string> questions;
    onNextModal([&](QWidget* w) {
      auto* form = dynamic_cast<TFormQMTaxItem*>(w);
      ASSERT_NE(form, nullptr);
      number = TrimBlanks(str(form->edit(qmtax::number)->text()));
      before = stored(number);
      ASSERT_TRUE(before);
      // B saves while A's form is open.
      switch (c.other) {
        case OtherDesk::ChangesAnotherBox:
          ASSERT_EQ(otherSaves(number, [&](TaxDocument& d) { d.header.remark1 = theirs; }), TaxSaveResult::Outcome::Saved);
          break;
        case OtherDesk::ChangesTheSameBox:
          ASSERT_EQ(otherSaves(number, [&](TaxDocument& d) { d.header.remark2 = theirs; }), TaxSaveResult::Outcome::Saved);
          break;
        case OtherDesk::ChangesTheItems:
          ASSERT_EQ(otherSaves(number, [&](TaxDocument& d) { d.rows[0].item = theirs + "품목"; }),
                    TaxSaveResult::Outcome::Saved);
          break;
        case OtherDesk::Removes:
          headersB.refresh();
          linesB.refresh();
          headersB.setIndexOrder(qmtax::number);
          ASSERT_TRUE(headersB.seek(TaxNumberText(number)));
          DeleteTaxDocument(headersB, linesB);
          break;
      }
      QApplication::setActiveWindow(form);
      TxEdit* box = c.other == OtherDesk::ChangesTheItems ? form->row(1).item : form->edit(qmtax::remark2);
      box->setFocus();
      box->selectAll();
      type(box, QString::fromStdString(mine) + (c.other == OtherDesk::ChangesTheItems ? QStringLiteral("품목")
                                                                                        : QString()));
      // While A's operator reads a question, B saves another document without waiting for any lock.
      const std::string another = std::to_string(std::stoi(number) % 2 == 0 ? std::stoi(number) + 1
                                                                             : std::stoi(number) - 1);
      WhileAsked asked(
          [&](int) {
            EXPECT_EQ(otherSaves(another, [&](TaxDocument& d) { d.header.contact = "B곧"; },
                                 std::chrono::milliseconds(0)),
                      TaxSaveResult::Outcome::Saved);
          },
          [&](int) { return c.answer; });
      if (c.start == Start::Opening)
        QTest::keyClick(form, Qt::Key_F12);
      else
        QTest::mouseClick(form->buttonSave(), Qt::LeftButton);
      questions = asked.questions;
    });
    window.keys()->press(Qt::Key_F3);
    ASSERT_FALSE(number.empty());

    const auto after = stored(number);
    switch (c.other) {
      case OtherDesk::ChangesAnotherBox:
        EXPECT_TRUE(questions.empty() && messages.empty());
        ASSERT_TRUE(after);
        EXPECT_EQ(TrimBlanks(after->header.remark1), theirs);
        EXPECT_EQ(TrimBlanks(after->header.remark2), mine);
        break;
      case OtherDesk::ChangesTheSameBox:
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].find("기타2 : " + theirs + " → " + mine), std::string::npos) << questions[0];
        ASSERT_TRUE(after);
        EXPECT_EQ(TrimBlanks(after->header.remark2), c.answer ? mine : theirs);
        break;
      case OtherDesk::ChangesTheItems:
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].find("세금계산서(" + number + ")의 품목"), std::string::npos) << questions[0];
        ASSERT_TRUE(after);
        EXPECT_EQ(TrimBlanks(after->rows[0].item), (c.answer ? mine : theirs) + "품목");
        break;
      case OtherDesk::Removes:
        EXPECT_TRUE(questions.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("(" + number + ")"), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("삭제"), std::string::npos) << messages[0];
        EXPECT_FALSE(after);
        break;
    }
    window.close();
  }
}

// Another desk holds the numbering lock (renumbering, or saving): F12 is refused with the reason said in the
// form, 자료저장[F12] stays available, and once the lock is let go the same F12 saves what was typed. A deletion
// refused for the same reason is said in the register.
TEST_F(TaxOnTwoDesks, ASaveRefusedForABusyLockLeavesTheFormAbleToSave) {
  addDocument("7");
  TFormQMTaxMain window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.taxTable().setLockWait(std::chrono::milliseconds(50));
  onNextModal([&](QWidget* w) {
    auto* form = dynamic_cast<TFormQMTaxItem*>(w);
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form);
    TxEdit* box = form->edit(qmtax::remark2);
    box->setFocus();
    box->selectAll();
    type(box, QStringLiteral("A기타"));
    {
      numbering::NumberingLock held(window.taxTable().path(), std::chrono::milliseconds(0), "busy");
      QTest::keyClick(form, Qt::Key_F12);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], kTaxNumberingBusy);
      EXPECT_TRUE(form->isVisible());
      EXPECT_TRUE(form->buttonSave()->isEnabled());
      EXPECT_EQ(box->text(), QStringLiteral("A기타"));
    }
    QTest::keyClick(form, Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
  });
  window.keys()->press(Qt::Key_F3);
  const auto after = stored("7");
  ASSERT_TRUE(after);
  EXPECT_EQ(TrimBlanks(after->header.remark2), "A기타");
  EXPECT_EQ(messages.size(), 1u);

  // Ctrl+D while the lock is held: the refusal is said in the register and the document stays.
  messages.clear();
  answerYes = true;
  {
    numbering::NumberingLock held(window.taxTable().path(), std::chrono::milliseconds(0), "busy");
    window.grid()->view()->setFocus();
    QTest::keyClick(window.grid()->view(), Qt::Key_D, Qt::ControlModifier);
  }
  ASSERT_EQ(messages.size(), 2u);  // the question, then the refusal
  EXPECT_EQ(messages[1], kTaxNumberingBusy);
  EXPECT_TRUE(stored("7"));
}

}  // namespace
