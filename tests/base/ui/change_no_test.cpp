// The number-change dialogs offscreen: refusals shown in the result line, the remembered "move on" box,
// cancelling, and a renumbering run through the dialog.
#include "base/layout.h"
#include "base/openers.h"
#include "base/ui/ChangeUniqueNo.h"
#include "base/ui/TFormChangeNo.h"
#include "base/ui/TFormChangeNoAuto.h"
#include "base/ui/TFormProgressTerm.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Each test runs against a partner table with numbers 1 to 3 and an event log, both in the
// fixture's data folder. ChangeUniqueNo and ChangeUniqueNoAuto block in a modal dialog, so a test
// first queues its answer, then makes the call, and afterwards compares the table, the log rows
// and the old>new pairs collected by OnChange.
class ChangeNoTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenPartnerTable(dir.path(), partners, false);
    OpenEventLogTable(dir.path(), events, false);
    for (const char* n : {"1", "2", "3"}) {
      partners.append();
      // UniqueNoText right-aligns the number in ten characters, so the text index on QMM05 sorts
      // numerically: 9 comes before 10.
      partners.setString("QMM05", UniqueNoText(n));
      partners.setString("QMM01", std::string("상사") + n);
      partners.post();
    }
    partners.commit();
    partners.setIndexOrder("QMM05");
    partners.first();
    // change holds plain pointers to the fixture's tables, so both must stay open until the call
    // under test returns.
    change.Table = &partners;
    change.EventTable = &events;
    change.KeyField = "QMM05";
    change.OnChange = [this](const std::string& o, const std::string& n) { changed.push_back(o + ">" + n); };
  }
  void TearDown() override {
    // The tables lie in the fixture's folder, so they are closed before the base class tears down.
    partners.close();
    events.close();
    DataFolderFixture::TearDown();
  }
  // Answers the next modal dialog of type D with `act` once it is shown.
  template <class D>
  void answer(std::function<void(D&)> act) {
    // The zero timer fires only once an event loop runs, which is the dialog's own, so answer must
    // come before the blocking call. act is captured by copy because answer has returned by then.
    // It must close the dialog, or the call never returns.
    QTimer::singleShot(0, [act] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return act(*d);
    });
  }
  xb::Table partners;
  xb::Table events;
  TLibProcChange change;
  std::vector<std::string> changed;
};

}  // namespace

TEST_F(ChangeNoTest, BlankAndTakenNumbersAreRefusedInTheResultLine) {
  const struct {
    const char* typed;
    QString result;
  } cases[] = {{"", QStringLiteral("변경후 고유번호가 공백이므로 작업이 불가능합니다.")},
               {"1", QStringLiteral("변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.")},
               {"3", QStringLiteral("변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.")}};
  // Built directly and shown without a modal loop, so keys can be sent straight to it and no
  // queued answer is needed.
  TFormChangeNo dialog(partners, "QMM05", partners.getString("QMM05"), "", false);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 고유번호(관리번호,고객번호,접수번호)변경"));
  EXPECT_EQ(dialog.xEditBNo()->text(), QStringLiteral("         1"));
  EXPECT_FALSE(dialog.xEditAName()->isVisibleTo(&dialog));
  for (const auto& c : cases) {
    dialog.xEditANo()->setText(QString::fromLatin1(c.typed));
    // F12 acts as the OK button. Typing 1, the record's own number, counts as taken just like 3.
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(dialog.LabelResult()->text(), c.result) << c.typed;
    EXPECT_TRUE(dialog.isVisible());
  }
}

TEST_F(ChangeNoTest, ANumberInUseIsRefusedAndNothingIsWritten) {
  answer<TFormChangeNo>([](TFormChangeNo& d) {
    d.xEditANo()->setText(QStringLiteral("2"));
    d.buttonOK()->click();
    EXPECT_EQ(d.LabelResult()->text(), QStringLiteral("변경후 고유번호가 이미 존재하므로 작업이 불가능합니다."));
    EXPECT_TRUE(d.isVisible());
    // The refusal leaves the dialog open, so Escape is what lets ChangeUniqueNo return, with
    // false.
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_FALSE(ChangeUniqueNo(change));
  EXPECT_TRUE(changed.empty());
  events.refresh();
  EXPECT_EQ(events.count(), 0u);
  std::vector<std::string> numbers;
  for (partners.first(); !partners.eof(); partners.next()) numbers.push_back(partners.getString("QMM05"));
  EXPECT_EQ(numbers, (std::vector<std::string>{"         1", "         2", "         3"}));
}

TEST_F(ChangeNoTest, OkChangesTheNumberAndRemembersTheMoveOnBox) {
  answer<TFormChangeNo>([](TFormChangeNo& d) {
    // The blanks around 9 are dropped and the number is padded again, giving the ten-character
    // form expected below.
    d.xEditANo()->setText(QStringLiteral(" 9 "));
    d.CheckBoxPos()->setChecked(true);
    d.buttonOK()->click();
  });
  EXPECT_TRUE(ChangeUniqueNo(change));
  EXPECT_EQ(changed, std::vector<std::string>{"         1>         9"});
  // Renumbering 1 to 9 puts that record last in the index (2, 3, 9). Stepping on from its new
  // place would reach the end, yet the record expected is 2, its follower in the old order.
  EXPECT_EQ(partners.getString("QMM05"), "         2") << "moved on to the record that followed";
  EXPECT_EQ(ReadFoundIni("xChangeNo"), 1);
  events.refresh();
  EXPECT_EQ(events.count(), 1u);
}

TEST_F(ChangeNoTest, CancelLeavesTheSameRecordAndChangesNothing) {
  // Starting on the second record tells staying put apart from a jump back to the first.
  partners.next();
  const std::uint32_t current = partners.recNo();
  answer<TFormChangeNo>([](TFormChangeNo& d) {
    d.xEditANo()->setText(QStringLiteral("9"));
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_FALSE(ChangeUniqueNo(change));
  EXPECT_EQ(partners.recNo(), current);
  EXPECT_EQ(partners.getString("QMM05"), "         2");
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(events.count(), 0u);
}

TEST_F(ChangeNoTest, TheRunDialogRefusesABlankNumberThenRenumbers) {
  answer<TFormChangeNoAuto>([](TFormChangeNoAuto& d) {
    // The first click meets an empty box and is refused; the dialog stays open, so the second
    // click can start the run.
    d.buttonOK()->click();
    EXPECT_EQ(d.LabelResult()->text(), QStringLiteral("변경후 고유번호가 공백이므로 작업이 불가능합니다."));
    d.xEditANo()->setText(QStringLiteral("10"));
    d.buttonOK()->click();
  });
  EXPECT_TRUE(ChangeUniqueNoAuto(change));
  EXPECT_EQ(changed.size(), 3u);
  events.refresh();
  // One log row for each of the three records, renumbered 10 to 12, and one more for the run.
  EXPECT_EQ(events.count(), 4u);
  ASSERT_EQ(messages.size(), 1u);
  // rfind from position 0 tests only how the message begins; the rest may vary.
  EXPECT_EQ(messages[0].rfind("작업을 완료하였습니다.", 0), 0u);
}

TEST_F(ChangeNoTest, F12InTheProgressWindowStopsTheRunAtTheRecordWhereItWasPressed) {
  // A longer table: records 4 to 40 after the three of the fixture.
  for (int n = 4; n <= 40; ++n) {
    partners.append();
    partners.setString("QMM05", UniqueNoText(std::to_string(n)));
    partners.post();
  }
  partners.commit();
  partners.first();
  bool windowShown = false;
  // This replaces the fixture's OnChange, so it has to collect the pairs itself.
  change.OnChange = [&](const std::string& o, const std::string& n) {
    changed.push_back(o + ">" + n);
    if (o != UniqueNoText("12")) return;
    // The user presses F12 while record 12 is being done; the key waits in the queue like a real one.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TFormProgressTerm*>(w); p && p->isVisible()) {
        windowShown = true;
        // A posted event is handled only when the run next processes events, so record 12 is
        // finished before the stop takes effect. The queue owns and deletes the event, hence the
        // new.
        QCoreApplication::postEvent(p, new QKeyEvent(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier));
        QCoreApplication::postEvent(p, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier));
      }
  };
  answer<TFormChangeNoAuto>([](TFormChangeNoAuto& d) {
    // Starting at 100 keeps the new numbers, at most 100 to 139, clear of the existing 1 to 40.
    d.xEditANo()->setText(QStringLiteral("100"));
    QTest::keyClick(&d, Qt::Key_F12);
  });
  // A stopped run still returns true, as its first twelve changes stand.
  EXPECT_TRUE(ChangeUniqueNoAuto(change));
  EXPECT_TRUE(windowShown);
  EXPECT_EQ(changed.size(), 12u);
  // The twelfth record gets 100 + 11 = 111.
  EXPECT_EQ(changed.back(), "        12>       111");
  EXPECT_EQ(messages, std::vector<std::string>{"사용자가 작업을 중단시켰습니다."});
  // Records 1 to 12 carry 100 to 111, each with its log row; record 13 on is untouched.
  partners.setIndexOrder("QMM05");
  std::vector<std::string> numbers;
  for (partners.first(); !partners.eof(); partners.next()) numbers.push_back(partners.getString("QMM05"));
  ASSERT_EQ(numbers.size(), 40u);
  EXPECT_EQ(numbers.front(), UniqueNoText("13"));
  // The untouched records 13 to 40 are 28 in number and fill places 0 to 27, so 100 follows at 28
  // and 111 ends the list at 39.
  EXPECT_EQ(numbers[27], UniqueNoText("40"));
  EXPECT_EQ(numbers[28], UniqueNoText("100"));
  EXPECT_EQ(numbers.back(), UniqueNoText("111"));
  events.refresh();
  // Twelve rows for the records changed and one for the run, even though it was cut short.
  EXPECT_EQ(events.count(), 13u);
}
