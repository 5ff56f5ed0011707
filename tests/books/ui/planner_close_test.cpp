// Closing the day planner while a slot box still holds what the operator typed (no Enter, no other box
// clicked): the box is left, and its text stored, before the window lets go of its table.
#include "books/ui/uYearMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "base/ui/TxEdit.h"
#include "books/AnnualEventRecord.h"
#include "books/DayPlanner.h"
#include "support/DataFolderFixture.h"
#include "support/TypeText.h"
#include "xbase/Table.h"

namespace {

class PlannerClosing : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
    xb::Table planner;
    books::OpenPlannerDays(dir.path(), planner, 2024);
    books::AddPlannerDay(planner, 2024, "5", "15");  // the fixed clock's day: the planner opens on it
    std::array<books::PlannerSlot, books::kSlotCount> daySlots;
    for (auto& s : daySlots) s.time = std::string(books::kEmptySlotTime);
    daySlots[0] = {"14:00", "배차회의"};
    books::SaveSlots(planner, daySlots);
  }
  books::PlannerDayRecord storedDay() {
    xb::Table planner;
    books::OpenPlannerDays(dir.path(), planner, 2024);
    EXPECT_TRUE(planner.seek("2024.05.15"));
    return books::PlannerDayRecord::read(planner);
  }
};

TEST_F(PlannerClosing, WhatASlotBoxHoldsIsStoredBeforeTheWindowCloses) {
  enum class Close { EscKey, WindowClose };
  struct Case {
    const char* name;
    bool time;     // a time box, else a text box
    bool clicked;  // entered by a click, else from the keyboard
    Close close;
  } cases[] = {
      {"text entered from the keyboard, Esc", false, false, Close::EscKey},
      {"text entered by a click, Esc", false, true, Close::EscKey},
      {"text entered by a click, window closed", false, true, Close::WindowClose},
      {"time entered from the keyboard, window closed", true, false, Close::WindowClose},
      {"time entered by a click, window closed", true, true, Close::WindowClose},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    TFormYearMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(w.table().getString("DATE"), "2024.05.15");
    TxEdit* box = c.time ? w.timeEdit(4) : w.textEdit(1);
    if (c.clicked)
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    else
      box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    if (c.time) {
      QTest::keyClicks(box, QStringLiteral("0930"));
    } else {
      box->selectAll();
      type(box, QStringLiteral("배차회의 오후로"));
    }
    if (c.close == Close::EscKey)
      QTest::keyClick(box, Qt::Key_Escape);
    else
      w.close();
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(messages.empty()) << messages.front();

    const books::PlannerDayRecord day = storedDay();
    if (c.time) {
      // The new time takes its place before 14:00.
      EXPECT_EQ(day.daySlots[0].time, "09:30");
      EXPECT_EQ(day.daySlots[1].time, "14:00");
      EXPECT_EQ(day.daySlots[1].text, "배차회의");
    } else {
      EXPECT_EQ(day.daySlots[0].time, "14:00");
      EXPECT_EQ(day.daySlots[0].text, "배차회의 오후로");
    }

    // Shown again, the window works on its table as before and shows the day as stored.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.textEdit(c.time ? 2 : 1)->text(), QStringLiteral("배차회의").append(c.time ? "" : " 오후로"));
    w.close();
    QApplication::processEvents();
    EXPECT_TRUE(messages.empty()) << messages.front();

    // The day as it was for the next case.
    xb::Table planner;
    books::OpenPlannerDays(dir.path(), planner, 2024);
    ASSERT_TRUE(planner.seek("2024.05.15"));
    std::array<books::PlannerSlot, books::kSlotCount> daySlots;
    for (auto& s : daySlots) s.time = std::string(books::kEmptySlotTime);
    daySlots[0] = {"14:00", "배차회의"};
    books::SaveSlots(planner, daySlots);
  }
}

// A time the box refuses keeps the window open on the box with the refusal; nothing is stored.
TEST_F(PlannerClosing, ARefusedTimeKeepsTheWindowOpen) {
  TFormYearMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QApplication::setActiveWindow(&w);
  TxEdit* box = w.timeEdit(4);
  box->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QTest::keyClicks(box, QStringLiteral("2599"));
  w.close();
  QApplication::processEvents();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(box->hasFocus());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("25:99"), std::string::npos) << messages[0];
  EXPECT_EQ(storedDay().daySlots[1].time, std::string(books::kEmptySlotTime));
  QTest::keyClick(box, Qt::Key_Escape);  // the text of entry back
  w.close();
  QApplication::processEvents();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
