// The range dialog offscreen: defaults from the program clock, the three kinds, Enter to the button,
// F12, Esc, and its remembered position.
#include "base/clock.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/ui/TxEdit.h"
#include "base/ui/uQMScope92.h"
#include "base/ui/RadioGroupKeys.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the dialog through key presses and clicks, then reads back its boxes, its result and the
// scope it reports. The fixture points the program folder at a temporary directory and fixes the
// clock, so default dates and the stored position do not depend on the machine. Tests that rely on
// focus first call show(). The reported mode is 0 until a range is confirmed, then 1 for a day, 2
// for a month and 3 for a period.
class QMScope92Test : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "LOG");
    clock.emplace(clock_::fromCivil(2024, 3, 15, 10, 30));
  }

  // Waits until the window is active, because the focus checks after it hold only in an active
  // window. A failed ASSERT here ends this helper, not the calling test.
  void show(TFormQMScope92& dlg) {
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  }

  TempDir dir;
  // Declared after dir because its initializer reads dir.path(): members are built in declaration
  // order and destroyed in reverse, so the directory outlives it.
  ProgramFolder programFolder{dir.path()};
  // Empty until SetUp fills it, so every dialog, being created in a test body, already sees 15
  // March 2024.
  std::optional<FixedClock> clock;
};

}  // namespace

TEST_F(QMScope92Test, DefaultsComeFromTheClock) {
  TFormQMScope92 dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral(" 범위설정"));
  EXPECT_EQ(dlg.radioDay()->text(), QStringLiteral("일  별"));
  EXPECT_EQ(dlg.radioMonth()->text(), QStringLiteral("월  별"));
  EXPECT_EQ(dlg.radioPeriod()->text(), QStringLiteral("기간별"));
  EXPECT_EQ(dlg.buttonOK()->text(), QStringLiteral("설정[F12]"));
  EXPECT_EQ(dlg.editDay()->text(), QStringLiteral("2024.03.15"));
  EXPECT_EQ(dlg.editMonth()->text(), QStringLiteral("2024.03"));
  // The period runs from the first of the clock's month to the clock's day, so 15 March gives
  // 03.01 to 03.15.
  EXPECT_EQ(dlg.editFrom()->text(), QStringLiteral("2024.03.01"));
  EXPECT_EQ(dlg.editTo()->text(), QStringLiteral("2024.03.15"));
  EXPECT_TRUE(dlg.radioDay()->isChecked());
  EXPECT_EQ(dlg.scopeMode(), 0);
}

TEST_F(QMScope92Test, DayByEnterAndF12) {
  TFormQMScope92 dlg;
  show(dlg);
  EXPECT_TRUE(dlg.editDay()->isVisible());
  EXPECT_FALSE(dlg.editMonth()->isVisible());
  EXPECT_FALSE(dlg.editFrom()->isVisible());
  ASSERT_TRUE(dlg.editDay()->hasFocus());
  // Home puts the caret before the first digit, so the eight digits typed without dots replace the
  // default and read back as 2023.12.31.
  QTest::keyClick(dlg.editDay(), Qt::Key_Home);
  QTest::keyClicks(dlg.editDay(), QStringLiteral("20231231"));
  QTest::keyClick(dlg.editDay(), Qt::Key_Return);
  EXPECT_TRUE(dlg.buttonOK()->hasFocus());
  QTest::keyClick(dlg.buttonOK(), Qt::Key_F12);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.scopeMode(), 1);
  EXPECT_EQ(dlg.firstText(), "2023.12.31");
  // A single day fills only the first text; the end text belongs to a period.
  EXPECT_EQ(dlg.toText(), "");
}

TEST_F(QMScope92Test, MonthAndPeriod) {
  {
    TFormQMScope92 dlg;
    show(dlg);
    dlg.radioMonth()->click();
    EXPECT_TRUE(dlg.editMonth()->isVisible());
    EXPECT_FALSE(dlg.editDay()->isVisible());
    ASSERT_TRUE(dlg.editMonth()->hasFocus());
    QTest::keyClick(dlg.editMonth(), Qt::Key_Home);
    QTest::keyClicks(dlg.editMonth(), QStringLiteral("202402"));
    QTest::keyClick(dlg.editMonth(), Qt::Key_Return);
    ASSERT_TRUE(dlg.buttonOK()->hasFocus());
    QTest::keyClick(dlg.buttonOK(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.scopeMode(), 2);
    EXPECT_EQ(dlg.firstText(), "2024.02");
  }
  {
    TFormQMScope92 dlg;
    show(dlg);
    dlg.radioPeriod()->click();
    ASSERT_TRUE(dlg.editFrom()->hasFocus());
    // Return in the first box leads to the second, not to the button. Neither date is edited, so
    // F12 confirms the defaults taken from the clock.
    QTest::keyClick(dlg.editFrom(), Qt::Key_Return);
    EXPECT_TRUE(dlg.editTo()->hasFocus());
    QTest::keyClick(dlg.editTo(), Qt::Key_F12);
    EXPECT_EQ(dlg.scopeMode(), 3);
    EXPECT_EQ(dlg.firstText(), "2024.03.01");
    EXPECT_EQ(dlg.toText(), "2024.03.15");
  }
}

TEST_F(QMScope92Test, EscCancelsWithoutAResult) {
  TFormQMScope92 dlg;
  show(dlg);
  QTest::keyClick(dlg.editDay(), Qt::Key_Escape);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.scopeMode(), 0);
}

// Every dialog built on this one offers a way out beside its OK: the button and Esc close it with no range.
TEST_F(QMScope92Test, CancelButtonAndEscLeaveWithoutARange) {
  // Each way out gets a fresh dialog switched to the period, whose boxes already hold default
  // dates. The empty first text at the end shows that those defaults are not reported after a
  // cancel.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Esc" : "button");
    TFormQMScope92 dlg;
    show(dlg);
    ASSERT_TRUE(dlg.buttonCancel());
    EXPECT_EQ(dlg.buttonCancel()->text(), QStringLiteral("취소[Esc]"));
    EXPECT_TRUE(dlg.buttonCancel()->isVisible());
    dlg.radioPeriod()->click();
    if (byKey)
      QTest::keyClick(dlg.editFrom(), Qt::Key_Escape);
    else
      dlg.buttonCancel()->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.scopeMode(), 0);
    EXPECT_EQ(dlg.firstText(), "");
  }
}

TEST_F(QMScope92Test, PositionIsKeptUnderItsKey) {
  const auto ini = dir.path() / "LOG" / "QMPOSITION.INI";
  {
    TFormQMScope92 dlg;
    show(dlg);
    // The temporary folder holds no stored position yet, so these are the coordinates of a first
    // opening.
    EXPECT_EQ(dlg.pos().y(), 330);  // the outer corner
    EXPECT_EQ(dlg.pos().x(), 360);
    dlg.move(100, 120);
    dlg.close();
  }
  EXPECT_FALSE(ini::readString(ini, "QMScope92", "TOP", "").empty());
}

// A day no calendar has, typed and confirmed with F12 in its box: refused with the message every date box
// gives, the dialog stays open and the focus is back in the box; a real day then closes it.
TEST_F(QMScope92Test, AnImpossibleDayIsRefusedWithItsMessageAndTheFocusBack) {
  struct Case {
    const char* name;
    bool period;
    // Read only when period is true; the day case has a single box.
    int box;  // 0 the day or from box, 1 the to box
    const char* message;
  } cases[] = {
      {"a day", false, 0, "일자의 날짜가 올바르지 않습니다 (2026.02.30).\r\r날짜를 고친후 다시 저장하세요."},
      {"the first day of a period", true, 0,
       "시작일자의 날짜가 올바르지 않습니다 (2026.02.30).\r\r날짜를 고친후 다시 저장하세요."},
      {"the last day of a period", true, 1,
       "종료일자의 날짜가 올바르지 않습니다 (2026.02.30).\r\r날짜를 고친후 다시 저장하세요."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the message counts below start from zero.
    MessageBoxRecorder boxes;
    TFormQMScope92 dlg;
    show(dlg);
    if (c.period) dlg.radioPeriod()->setChecked(true);
    TxEdit* box = !c.period ? dlg.editDay() : c.box == 0 ? dlg.editFrom() : dlg.editTo();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Home);
    // February 2026 has 28 days: the 30th must be refused, and the 28th typed later is the last
    // day that passes.
    QTest::keyClicks(box, QStringLiteral("20260230"));
    QTest::keyClick(box, Qt::Key_F12);
    EXPECT_EQ(boxes.shown, std::vector<std::string>{c.message});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.scopeMode(), 0);
    EXPECT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClicks(box, QStringLiteral("20260228"));
    QTest::keyClick(box, Qt::Key_F12);
    // Still the one message from the refusal, so the second F12 raised none.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
}

// From the keyboard alone: Shift+Tab out of the date lands on the chosen kind, not on the last radio
// button, and the arrows then choose the kind they move to.
TEST_F(QMScope92Test, TabLandsOnTheChosenKindAndArrowsChoose) {
  InstallRadioGroupKeys(QCoreApplication::instance());
  TFormQMScope92 dlg;
  show(dlg);
  ASSERT_TRUE(dlg.editDay()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  // Polls for up to two seconds, since the focus may arrive after the key event has returned.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.radioDay()->hasFocus(); }, 2000)) << "Shift+Tab did not land on the chosen kind";
  QTest::keyClick(dlg.radioDay(), Qt::Key_Down);
  EXPECT_TRUE(dlg.radioMonth()->isChecked());
  // Sent to whichever widget has the focus: reaching the period shows that the first arrow moved
  // the focus along with the choice.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_TRUE(dlg.radioPeriod()->isChecked());
  EXPECT_TRUE(dlg.editFrom()->isVisible());
}
