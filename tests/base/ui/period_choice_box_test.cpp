// The shared day / month / period choice: the dates each kind stands for, month ends, days no calendar has,
// a period turned round, the defaults from the clock, and the boxes shown and focused for each kind.
#include "base/clock.h"
#include "base/ui/PeriodChoiceBox.h"
#include "base/ui/TxEdit.h"
#include "support/ProcessState.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Kind = PeriodChoiceBox::Kind;

// Types text into the boxes of a PeriodChoiceBox and checks the first and last day that period()
// makes of it, then checks the defaults, the visible boxes, the focus and the extra choice. The
// table rows each pass through GivesItsFirstAndLastDay, while the tests after the table build
// their own widgets. Both fixtures hold a clock fixed at 15 March 2024, 10:30, so the dates the
// boxes start with are the same on each run.
struct PeriodCase {
  const char* name;
  Kind kind;
  const char* first;  // the day, the month or the from day
  // Put into a box only when kind is Kind::Period; the test ignores it for Day and Month rows.
  const char* to;     // the to day of a period
  const char* wantFirst;  // null: no period
  const char* wantLast;
};

class PeriodOfChoice : public ::testing::TestWithParam<PeriodCase> {
protected:
  // As a fixture member it exists before the test body constructs its choice and outlives it.
  FixedClock clock{clock_::fromCivil(2024, 3, 15, 10, 30)};
};

TEST_P(PeriodOfChoice, GivesItsFirstAndLastDay) {
  const PeriodCase& c = GetParam();
  PeriodChoiceBox choice;
  // Only the boxes of the chosen kind are filled; the others keep their defaults. A Month row for
  // 2024.02 leaves the day box on 2024.03.15, so a result taken from the wrong box would show.
  choice.setKind(c.kind);
  TxEdit* first = c.kind == PeriodChoiceBox::Day ? choice.editDay()
                  : c.kind == PeriodChoiceBox::Month ? choice.editMonth()
                                                     : choice.editFrom();
  first->setText(QString::fromUtf8(c.first));
  if (c.kind == PeriodChoiceBox::Period) choice.editTo()->setText(QString::fromUtf8(c.to));
  const auto period = choice.period();
  if (!c.wantFirst) {
    // The streamed members are evaluated only when the expectation fails, which is when the
    // optional holds a value, so an empty one is not dereferenced.
    EXPECT_FALSE(period.has_value()) << period->first << " ~ " << period->last;
    return;
  }
  // Has to stop the test on failure, because the next lines dereference the optional.
  ASSERT_TRUE(period.has_value());
  EXPECT_EQ(period->first, c.wantFirst);
  EXPECT_EQ(period->last, c.wantLast);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PeriodOfChoice,
    ::testing::Values(
        PeriodCase{"Day", Kind::Day, "2024.03.15", "", "2024.03.15", "2024.03.15"},
        PeriodCase{"LeapDay", Kind::Day, "2024.02.29", "", "2024.02.29", "2024.02.29"},
        PeriodCase{"DayNoLeapYear", Kind::Day, "2023.02.29", "", nullptr, nullptr},
        PeriodCase{"DayThirteenthMonth", Kind::Day, "2024.13.01", "", nullptr, nullptr},
        PeriodCase{"DayHalfTyped", Kind::Day, "2024.03.  ", "", nullptr, nullptr},
        PeriodCase{"DayEmpty", Kind::Day, "", "", nullptr, nullptr},
        PeriodCase{"MonthOf31", Kind::Month, "2024.01", "", "2024.01.01", "2024.01.31"},
        PeriodCase{"MonthOf30", Kind::Month, "2024.04", "", "2024.04.01", "2024.04.30"},
        PeriodCase{"FebruaryOfLeapYear", Kind::Month, "2024.02", "", "2024.02.01", "2024.02.29"},
        PeriodCase{"FebruaryOf28", Kind::Month, "2023.02", "", "2023.02.01", "2023.02.28"},
        PeriodCase{"FebruaryOfCentury", Kind::Month, "1900.02", "", "1900.02.01", "1900.02.28"},
        PeriodCase{"December", Kind::Month, "2024.12", "", "2024.12.01", "2024.12.31"},
        PeriodCase{"MonthZero", Kind::Month, "2024.00", "", nullptr, nullptr},
        PeriodCase{"Range", Kind::Period, "2024.02.28", "2024.03.01", "2024.02.28", "2024.03.01"},
        PeriodCase{"RangeOfOneDay", Kind::Period, "2024.03.01", "2024.03.01", "2024.03.01", "2024.03.01"},
        PeriodCase{"RangeTurnedRound", Kind::Period, "2024.03.02", "2024.03.01", nullptr, nullptr},
        PeriodCase{"RangeAcrossYears", Kind::Period, "2023.12.31", "2024.01.01", "2023.12.31", "2024.01.01"},
        PeriodCase{"RangeImpossibleEnd", Kind::Period, "2024.04.01", "2024.04.31", nullptr, nullptr},
        PeriodCase{"RangeImpossibleStart", Kind::Period, "2024.02.30", "2024.03.31", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

class PeriodChoiceBoxTest : public ::testing::Test {
protected:
  // Keyboard focus belongs to the active window, so the focus checks can only hold after this
  // wait.
  void show(QWidget& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  FixedClock clock{clock_::fromCivil(2024, 3, 15, 10, 30)};
};

// One date feeds four boxes: the day and to boxes take 15 March, the month box its year and month,
// and the from box the first of that month. Without options there is no Other radio, so radio()
// returns null for it and callers must check.
TEST_F(PeriodChoiceBoxTest, DefaultsComeFromTheClock) {
  PeriodChoiceBox choice;
  EXPECT_EQ(choice.kind(), PeriodChoiceBox::Day);
  EXPECT_EQ(choice.editDay()->text(), QStringLiteral("2024.03.15"));
  EXPECT_EQ(choice.editMonth()->text(), QStringLiteral("2024.03"));
  EXPECT_EQ(choice.editFrom()->text(), QStringLiteral("2024.03.01"));
  EXPECT_EQ(choice.editTo()->text(), QStringLiteral("2024.03.15"));
  EXPECT_EQ(choice.radio(PeriodChoiceBox::Other), nullptr);
}

// Each kind shows its own boxes and puts the focus in the first; Enter in the from day goes to the to day
// and from the last box on past the hidden ones to the control after the choice.
TEST_F(PeriodChoiceBoxTest, ShowsAndFocusesTheChosenKindsBoxes) {
  for (const auto arrangement : {PeriodChoiceBox::Options::Arrangement::Rows, PeriodChoiceBox::Options::Arrangement::Columns}) {
    // Owns the choice and the edit after it through Qt parenting, so both are deleted at the end
    // of each pass.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    PeriodChoiceBox::Options options;
    options.arrangement = arrangement;
    // A choice built without options has no Other radio, so the click on it further down depends
    // on this caption.
    options.otherCaption = QStringLiteral("전  체");
    auto* choice = new PeriodChoiceBox(options, &form);
    // Qt's default tab order follows creation, so this edit must be constructed after the choice
    // to be the one Enter reaches.
    auto* after = new TxEdit(&form);
    layout->addWidget(choice);
    layout->addWidget(after);
    show(form);
    ASSERT_TRUE(choice->editDay()->hasFocus());
    QTest::keyClick(choice->editDay(), Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus());

    // The focus has just moved on to the edit outside the choice, so this click must bring it back
    // into the from box.
    choice->radio(PeriodChoiceBox::Period)->click();
    EXPECT_TRUE(choice->editFrom()->isVisible());
    EXPECT_TRUE(choice->editTo()->isVisible());
    EXPECT_FALSE(choice->editDay()->isVisible());
    EXPECT_FALSE(choice->editMonth()->isVisible());
    ASSERT_TRUE(choice->editFrom()->hasFocus());
    QTest::keyClick(choice->editFrom(), Qt::Key_Return);
    EXPECT_TRUE(choice->editTo()->hasFocus());
    EXPECT_EQ(choice->firstText(), "2024.03.01");
    EXPECT_EQ(choice->toText(), "2024.03.15");

    choice->radio(PeriodChoiceBox::Month)->click();
    EXPECT_TRUE(choice->editMonth()->hasFocus());
    EXPECT_FALSE(choice->editTo()->isVisible());
    // firstText() gives the box's own text, not a completed date: a month stays 2024.03, although
    // period() would start it on 2024.03.01.
    EXPECT_EQ(choice->firstText(), "2024.03");

    choice->radio(PeriodChoiceBox::Other)->click();
    EXPECT_EQ(choice->kind(), PeriodChoiceBox::Other);
    for (TxEdit* e : {choice->editDay(), choice->editMonth(), choice->editFrom(), choice->editTo()})
      EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(choice->firstText(), "");
    // Other yields an optional with a value, whereas an impossible date or a reversed range yields
    // none, so callers can tell the two apart.
    const auto all = choice->period();
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->first, "");
    EXPECT_EQ(all->last, "");
  }
}

TEST_F(PeriodChoiceBoxTest, TheExtraChoiceListedFirstOrLast) {
  for (const bool first : {true, false}) {
    PeriodChoiceBox::Options options;
    options.arrangement = PeriodChoiceBox::Options::Arrangement::Columns;
    options.otherCaption = QStringLiteral("전체 접수일자");
    options.otherFirst = first;
    PeriodChoiceBox choice(options);
    // findChildren() returns direct children in the order they were added, so the front and back
    // of the list show where the extra radio was placed.
    QList<QRadioButton*> radios = choice.findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 4);
    EXPECT_EQ((first ? radios.front() : radios.back())->text(), QStringLiteral("전체 접수일자"));
  }
}

}  // namespace
