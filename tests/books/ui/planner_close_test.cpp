// Closing the day planner while a slot box still holds what the operator typed (no Enter, no other box
// clicked): the box is left, and its text stored, before the window lets go of its table.
#include "books/ui/uYearMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <chrono>

#include "base/ui/FunctionKeys.h"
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

// The day's memo typed in memo mode and not saved when the window is closed: asked about; yes saves it as
// 메모저장 does (the other desk's memo asked about, a locked or removed day refused with the window left open
// on the typed memo), no closes writing nothing. A memo as read (nothing typed, or typed and erased) closes
// without a word.
TEST_F(PlannerClosing, AMemoTypedAndNotSavedIsAskedAboutOnClosing) {
  enum class DeskB { None, ChangesMemo, HoldsDay, RemovesDay };
  struct Case {
    const char* name;
    bool typed;   // the two lines typed below the memo as read
    bool erased;  // a character typed and erased, the memo as read again
    bool yes;
    DeskB b;
  } cases[] = {
      {"nothing typed", false, false, true, DeskB::None},
      {"typed and erased", false, true, true, DeskB::None},
      {"typed, yes", true, false, true, DeskB::None},
      {"typed, no", true, false, false, DeskB::None},
      {"typed, the other desk changed the memo, yes", true, false, true, DeskB::ChangesMemo},
      {"typed, the other desk holds the day, yes", true, false, true, DeskB::HoldsDay},
      {"typed, the other desk removed the day, yes", true, false, true, DeskB::RemovesDay},
  };
  const std::string asRead = "기존 메모";
  const std::string mine = "기존 메모\r\n오후 회의\r\n자료 준비";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      xb::Table planner;
      books::OpenPlannerDays(dir.path(), planner, 2024);
      for (planner.first(); !planner.eof(); planner.first()) planner.remove();
      books::AddPlannerDay(planner, 2024, "5", "15");
      std::array<books::PlannerSlot, books::kSlotCount> daySlots;
      for (auto& s : daySlots) s.time = std::string(books::kEmptySlotTime);
      daySlots[0] = {"14:00", "배차회의"};
      books::SaveSlots(planner, daySlots);
      books::SaveMemo(planner, asRead);
    }
    messages.clear();
    answerYes = c.yes;
    TFormYearMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    w.table().setLockWait(std::chrono::milliseconds(50));
    QPlainTextEdit* memo = w.memo();
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(memo->viewport()->width() - 4, 40));
    QApplication::processEvents();
    ASSERT_TRUE(w.memoMode());
    EXPECT_FALSE(w.keys()->button("BitBtnClose")->isEnabled());
    memo->moveCursor(QTextCursor::End);
    if (c.typed) {
      QTest::keyClick(memo, Qt::Key_Return);
      type(memo, QStringLiteral("오후 회의"));
      QTest::keyClick(memo, Qt::Key_Return);
      type(memo, QStringLiteral("자료 준비"));
    }
    if (c.erased) {
      type(memo, QStringLiteral("가"));
      QTest::keyClick(memo, Qt::Key_Backspace);
    }

    xb::Table deskB;
    books::OpenPlannerDays(dir.path(), deskB, 2024);
    ASSERT_TRUE(deskB.seek("2024.05.15"));
    if (c.b == DeskB::ChangesMemo) books::SaveMemo(deskB, "B메모");
    if (c.b == DeskB::HoldsDay) deskB.edit();
    if (c.b == DeskB::RemovesDay) books::DeletePlannerDay(deskB);

    w.close();
    QApplication::processEvents();
    const bool asked = c.typed;
    const bool refused = c.b == DeskB::HoldsDay || c.b == DeskB::RemovesDay;
    if (!asked) {
      EXPECT_TRUE(messages.empty()) << messages.front();
    } else {
      ASSERT_GE(messages.size(), 1u);
      EXPECT_EQ(messages[0], "메모란의 내용이 저장되지 않았습니다.\r\r저장하시겠습니까?");
    }
    EXPECT_EQ(w.isVisible(), refused);

    if (refused) {
      // Refused, said, and the typed memo still on the screen in memo mode.
      ASSERT_EQ(messages.size(), 2u);
      if (c.b == DeskB::RemovesDay) {
        EXPECT_NE(messages[1].find("일자(2024.05.15)을(를) 삭제하여"), std::string::npos) << messages[1];
      } else {
        EXPECT_NE(messages[1].find("다른 사용자가 쓰고 있습니다"), std::string::npos) << messages[1];
      }
      EXPECT_TRUE(w.memoMode());
      EXPECT_EQ(memo->toPlainText().replace('\n', QStringLiteral("\r\n")).toStdString(), mine);
      if (c.b == DeskB::RemovesDay) {
        // The day is gone: closed again, the memo let go when the operator says so.
        answerYes = false;
        w.close();
        QApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
        xb::Table t;
        books::OpenPlannerDays(dir.path(), t, 2024);
        EXPECT_EQ(t.count(), 0u);
        continue;
      }
      // Once the other desk lets the day go, closing again saves the typed memo.
      deskB.cancel();
      w.close();
      QApplication::processEvents();
      EXPECT_FALSE(w.isVisible());
      EXPECT_EQ(messages.size(), 3u);
    }
    if (c.b == DeskB::ChangesMemo) {
      ASSERT_EQ(messages.size(), 2u);
      EXPECT_NE(messages[1].find("B메모"), std::string::npos) << messages[1];
    }

    const books::PlannerDayRecord day = storedDay();
    const std::string stored = c.typed && c.yes ? mine : c.b == DeskB::ChangesMemo ? "B메모" : asRead;
    EXPECT_EQ(day.memo, stored);
    EXPECT_EQ(day.summary, books::MemoSummary(stored));
    EXPECT_EQ(day.daySlots[0], (books::PlannerSlot{"14:00", "배차회의"}));

    // Shown again, the window browses: the memo it was closed from does not take the focus back with it.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_FALSE(w.memoMode());
    EXPECT_TRUE(w.keys()->button("BitBtnClose")->isEnabled());
    w.close();
    QApplication::processEvents();
  }
}

}  // namespace
