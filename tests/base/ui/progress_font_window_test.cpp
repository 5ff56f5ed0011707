// The progress windows (the stop key reaching a running loop, the position texts) and the font chooser.
#include "base/ui/TFormFontChange.h"
#include "base/ui/TFormProgress.h"
#include "base/ui/TFormProgressTerm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Runs two progress windows and a font dialog, checking their texts and how they answer keys. Here
// a press and a release of the stop key are queued at record 250, and StepIt() lets them through,
// so cancelled() is already true when the loop asks. The font tests queue their checks on a zero
// timer before exec(), because exec() blocks until the dialog closes.
TEST(ProgressTerm, F12OrEscDuringTheLoopStopsItAtTheNextRecord) {
  for (const Qt::Key key : {Qt::Key_F12, Qt::Key_Escape}) {
    TFormProgressTerm progress;
    progress.SetTitle(QStringLiteral("  자료 정리  "));
    progress.SetMax(100000);
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    EXPECT_EQ(progress.groupBox()->title(), QStringLiteral(" 자료 정리 "));
    EXPECT_EQ(progress.pos(), QPoint(100, 100));

    int done = 0;
    for (int record = 1; record <= 100000; ++record) {
      if (record == 250) {
        // The key arrives as the user would press it: queued, delivered while the loop lets events through.
        QCoreApplication::postEvent(&progress, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(&progress, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
      }
      // Counted before StepIt(), so the record during which the key arrives still counts as done:
      // 250, not 249.
      ++done;
      progress.StepIt();
      if (progress.cancelled()) break;
    }
    EXPECT_EQ(done, 250) << key;
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.labelPosition()->text(), QStringLiteral("250 / 100000"));
  }
}

TEST(ProgressTerm, PositionAndCount) {
  TFormProgressTerm progress;
  progress.SetMax(40);
  progress.SetPosition(7);
  EXPECT_EQ(progress.bar()->value(), 7);
  EXPECT_EQ(progress.labelPosition()->text(), QStringLiteral("7 / 40"));
  // StepIt() continues from the count set here, so 10 becomes 11, whatever position was shown
  // before.
  progress.SetCount(10);
  progress.StepIt();
  EXPECT_EQ(progress.count(), 11);
  EXPECT_EQ(progress.labelPosition()->text(), QStringLiteral("11 / 40"));
  EXPECT_FALSE(progress.cancelled());
  // The button sets the same flag as the keys, and does so without a loop running.
  progress.buttonStop()->click();
  EXPECT_TRUE(progress.cancelled());
}

TEST(Progress, ShowsTheCountOnlyForLongRuns) {
  struct Case {
    int max;
    QString shown;
  };
  // The bar takes 37 in all three cases, but a maximum of 100 still hides the number and 500 shows
  // it.
  for (const Case& c : {Case{50, QString()}, Case{100, QString()}, Case{500, QStringLiteral("37")}}) {
    SCOPED_TRACE(c.max);
    TFormProgress progress;
    progress.SetMax(c.max);
    progress.SetPosition(37);
    EXPECT_EQ(progress.bar()->value(), 37);
    EXPECT_EQ(progress.labelCount()->text(), c.shown);
  }
  TFormProgress progress;
  progress.SetMax(500);
  progress.SetPosition(300);
  // No SetPosition() follows, so SetMax() itself must empty the label that 300 of 500 had filled.
  progress.SetMax(80);  // a shorter run clears the count left from the longer one
  EXPECT_EQ(progress.labelCount()->text(), QString());
}

TEST(FontChange, ShowsTheInitialChoiceAndReturnsTheNewOne) {
  TFormFontChange dialog;
  dialog.SampleText = QStringLiteral("거래처 목록");
  dialog.InitialFontName = QStringLiteral("굴림체");
  // Sizes cross the interface as text: "11" becomes 11 in the spin box, and the 14 set there comes
  // back as "14".
  dialog.InitialFontSize = QStringLiteral("11");
  QTimer::singleShot(0, [&dialog] {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 폰트(Font)지정 : 거래처 목록"));
    EXPECT_EQ(dialog.comboFont()->currentText(), QStringLiteral("굴림체"));
    EXPECT_EQ(dialog.spinSize()->value(), 11);
    EXPECT_EQ(dialog.labelPreview()->text(), QStringLiteral("거래처 목록"));
    EXPECT_EQ(dialog.labelPreview()->font().pointSize(), 11);
    dialog.spinSize()->setValue(14);
    EXPECT_EQ(dialog.labelPreview()->font().pointSize(), 14);
    // Typed in, not picked from the list, and the preview must follow at once. QFont::family()
    // returns the requested name, so the font need not be installed.
    dialog.comboFont()->setEditText(QStringLiteral("NanumGothic"));
    EXPECT_EQ(dialog.labelPreview()->font().family(), QStringLiteral("NanumGothic"));
    QTest::keyClick(&dialog, Qt::Key_F12);
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.fontName(), QStringLiteral("NanumGothic"));
  EXPECT_EQ(dialog.fontSize(), QStringLiteral("14"));
}

TEST(FontChange, BlankSampleGetsTheDefaultTextAndEscCancels) {
  TFormFontChange dialog;
  // Blanks alone count as no sample: the title loses its part after the colon and the preview gets
  // a standard sentence.
  dialog.SampleText = QStringLiteral("   ");
  dialog.InitialFontName = QStringLiteral("NanumGothic");
  dialog.InitialFontSize = QStringLiteral("9");
  QTimer::singleShot(0, [&dialog] {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 폰트(Font)지정"));
    EXPECT_EQ(dialog.labelPreview()->text(), QStringLiteral("현재 지정된 글씨체와 크기입니다"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}
