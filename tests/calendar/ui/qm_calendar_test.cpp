// The calendar dialog offscreen: today with its lunar labels, the day cells, the keys, the fields and
// what SelectDate hands back.
#include "calendar/ui/uQMCalendar.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

class QMCalendarTest : public DataFolderFixture {
protected:
  static void key(QWidget* w, int k) { QTest::keyClick(w, Qt::Key(k)); }
};

TEST_F(QMCalendarTest, OpensOnTodayWithItsLunarDate) {
  std::string picked;
  // The handler is set before SelectDate is called, since that call does not return until the
  // dialog closes; the checks and keys have to run from inside it.
  onNextModal([](QWidget* w) {
    auto* cal = qobject_cast<TFormQMCalendar*>(w);
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->windowTitle(), QStringLiteral(" 달력"));
    EXPECT_TRUE(cal->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(cal->LabelDate()->text(), QStringLiteral("2024.05.15"));
    EXPECT_EQ(cal->LabelKanJi()->text(), QStringLiteral("갑진(甲辰)년 / 용"));
    // The year shown is the lunar year plus 2333, so 2024 reads 4357.
    EXPECT_EQ(cal->LabelUmDay()->text(), QStringLiteral("4357년 04월 08일 (평달)"));
    EXPECT_EQ(cal->SpinEditYYYY()->value(), 2024);
    EXPECT_EQ(cal->SpinEditMM()->value(), 5);
    // May 2024 begins on a Wednesday: the 15th is cell 18.
    EXPECT_EQ(cal->dayCell(17)->objectName(), QStringLiteral("StaticText18"));
    // dayCell counts from 0 while the object names count from 1. 1 May is index 3, so the 15th is
    // 3 + 14 = 17.
    EXPECT_EQ(cal->dayCell(17)->text(), QStringLiteral("15"));
    EXPECT_FALSE(cal->dayCell(0)->isEnabled());
    // Right moves one day on, to the 16th, and F12 accepts it, which is why SelectDate returns
    // true.
    key(cal, Qt::Key_Right);
    key(cal, Qt::Key_F12);
  });
  EXPECT_TRUE(SelectDate(picked));
  EXPECT_EQ(picked, "2024.05.16");
}

TEST_F(QMCalendarTest, EscapeCancelsButStillGivesTheDay) {
  // The starting "x" shows that a cancelled dialog still overwrites the caller's string. Down adds
  // a week, from the 15th to the 22nd, so callers have to go by the return value.
  std::string picked = "x";
  onNextModal([](QWidget* w) {
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Escape);
  });
  EXPECT_FALSE(SelectDate(picked));
  EXPECT_EQ(picked, "2024.05.22");
}

TEST_F(QMCalendarTest, UpIntoThePreviousMonthAndTheMonthField) {
  // The clock is set before the dialog is built, because the dialog opens on the clock's day.
  clock.set(clock_::fromCivil(2026, 3, 3, 10, 0, 0));
  TFormQMCalendar cal;
  cal.show();
  key(&cal, Qt::Key_Up);
  EXPECT_EQ(cal.selectedText(), "2026.02.24");
  EXPECT_EQ(cal.SpinEditMM()->value(), 2);
  EXPECT_EQ(cal.dayCell(0)->text(), QStringLiteral("25"));  // February 2026 begins on a Sunday
  EXPECT_FALSE(cal.dayCell(6)->isEnabled());
  EXPECT_TRUE(cal.dayCell(7)->isEnabled());

  // Each step changes the month and keeps the day: 24 February, 24 March, 24 April.
  cal.SpinEditMM()->stepUp();
  cal.SpinEditMM()->stepUp();
  EXPECT_EQ(cal.selectedText(), "2026.04.24");
  cal.SpinEditYYYY()->setValue(2100);
  // Month 13 of 2100 is refused, and the field has to go back to 4 so that it agrees with the
  // unchanged selection.
  cal.SpinEditMM()->setValue(13);
  EXPECT_EQ(cal.selectedText(), "2100.04.24");  // no year 2101 to wrap into
  EXPECT_EQ(cal.SpinEditMM()->value(), 4);
  cal.selectDate({2100, 12, 31});
  cal.SpinEditMM()->stepUp();
  EXPECT_EQ(cal.selectedText(), "2100.12.31");
  EXPECT_EQ(cal.SpinEditMM()->value(), 12);
  // Month 0 carries back into December 2099, so the year field has to follow.
  cal.SpinEditMM()->setValue(0);
  EXPECT_EQ(cal.selectedText(), "2099.12.31");
  EXPECT_EQ(cal.SpinEditYYYY()->value(), 2099);
  cal.close();
}

TEST_F(QMCalendarTest, ClickingADayPicksItAndDoubleClickCloses) {
  std::string picked;
  onNextModal([](QWidget* w) {
    auto* cal = static_cast<TFormQMCalendar*>(w);
    QTest::mouseClick(cal->dayCell(0), Qt::LeftButton);  // a day of April: greyed, nothing happens
    EXPECT_EQ(cal->selectedText(), "2024.05.15");
    // Index 5 is 3 May. The double click both selects the day and accepts the dialog.
    QTest::mouseDClick(cal->dayCell(5), Qt::LeftButton);
  });
  EXPECT_TRUE(SelectDate(picked));
  EXPECT_EQ(picked, "2024.05.03");
}

}  // namespace
