// The planner and annual-event windows as the operator meets them: the planner opening on today with a
// new year's table, a typed slot time ordered in and the focus on its text, the memo mode, and the
// register showing only active events with its count, refusing an impossible date, saving an active one.
#include "books/ui/uYearData.h"
#include "books/ui/uYearMain.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/ui/FindNextDialog.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "books/AnnualEventRecord.h"
#include "books/DayPlanner.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/TypeText.h"
#include "base/textwidth.h"
#include "books/ui/xDateAdd.h"

#include <filesystem>

namespace {

class PlannerWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    books::registerTables();
    DataFolderFixture::SetUp();
  }
  void addEvent(const char* md, const char* cal, const char* text, const char* active = "Y") {
    xb::Table events;
    OpenAnnualEventTable(dir.path(), events, true);
    events.append();
    books::AnnualEventRecord{md, cal, text, active, "", ""}.write(events);
    events.post();
    events.commit();
  }
};

TEST_F(PlannerWindows, ThePlannerOpensOnTodayAndOrdersATypedSlotTime) {
  {
    xb::Table planner;
    books::OpenPlannerDays(dir.path(), planner, 2024);
    books::AddPlannerDay(planner, 2024, "5", "15");
    std::array<books::PlannerSlot, books::kSlotCount> daySlots;
    for (auto& s : daySlots) s.time = std::string(books::kEmptySlotTime);
    daySlots[0] = {"09:00", "회의"};
    daySlots[1] = {"13:00", "점심"};
    books::SaveSlots(planner, daySlots);
  }
  TFormYearMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.shownYear(), 2024);
  EXPECT_EQ(w.table().getString("DATE"), "2024.05.15");
  EXPECT_EQ(w.timeEdit(1)->text(), QStringLiteral("09:00"));

  w.timeEdit(5)->setFocus();
  QTest::keyClicks(w.timeEdit(5), QStringLiteral("0830"));
  w.textEdit(5)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(w.timeEdit(1)->text(), QStringLiteral("08:30"));
  EXPECT_EQ(w.timeEdit(2)->text(), QStringLiteral("09:00"));
  EXPECT_EQ(w.timeEdit(3)->text(), QStringLiteral("13:00"));
  EXPECT_EQ(QApplication::focusWidget(), w.textEdit(1));
  const auto day = books::PlannerDayRecord::read(w.table());
  EXPECT_EQ(day.daySlots[0].time, "08:30");
  EXPECT_EQ(day.daySlots[1].text, "회의");
  w.close();
}

// The planner's time boxes are the shared time box: "0830", "830" and "08:30" typed wherever a click left the
// caret are 08:30; an impossible time is refused before anything is stored and keeps the focus; Enter goes on to
// the text of the time typed, a click goes where the operator clicked.
TEST_F(PlannerWindows, TimeBoxesTakeTimesWhereverTheCaretStandsAndRefuseImpossibleOnes) {
  struct Case {
    const char* name;
    bool clickedIn;      // entered by a click at the box's right end, else by the program's focus
    const char* typed;
    bool leftByClick;    // left by clicking the tenth slot's text, else by Enter
    const char* stored;  // the first slot's time afterwards; 14:00 stays second unless refused
    bool refused;
  } cases[] = {
      {"four digits after a click", true, "0830", false, "08:30", false},
      {"three digits after a click", true, "830", false, "08:30", false},
      {"with its colon", true, "08:30", false, "08:30", false},
      {"an impossible time", false, "2599", false, "14:00", true},
      {"an impossible time after a click", true, "2599", false, "14:00", true},
      {"left with the mouse", true, "0930", true, "09:30", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    {
      std::filesystem::remove_all(dir.path() / "TIME");
      xb::Table planner;
      books::OpenPlannerDays(dir.path(), planner, 2024);
      books::AddPlannerDay(planner, 2024, "5", "15");
      std::array<books::PlannerSlot, books::kSlotCount> daySlots;
      for (auto& s : daySlots) s.time = std::string(books::kEmptySlotTime);
      daySlots[0] = {"14:00", "배차회의"};
      books::SaveSlots(planner, daySlots);
    }
    TFormYearMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TxEdit* box = w.timeEdit(5);
    if (c.clickedIn) {
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    } else {
      box->setFocus();
    }
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    if (c.refused) {
      // The refusal's message window takes the activation first: the box is not left by that either.
      QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QApplication::sendEvent(box, &away);
      EXPECT_EQ(books::PlannerDayRecord::read(w.table()).daySlots[0].time, c.stored);
    }
    if (c.leftByClick)
      QTest::mouseClick(w.textEdit(10), Qt::LeftButton, {}, QPoint(4, w.textEdit(10)->height() / 2));
    else
      QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    const auto day = books::PlannerDayRecord::read(w.table());
    EXPECT_EQ(day.daySlots[0].time, c.stored);
    if (c.refused) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("입력한 시간이 올바르지 않습니다 (25:99)"), std::string::npos) << messages[0];
      EXPECT_TRUE(box->hasFocus());
      EXPECT_EQ(day.daySlots[1].time, std::string(books::kEmptySlotTime));
      EXPECT_EQ(day.daySlots[0].text, "배차회의");
      QTest::keyClick(box, Qt::Key_Escape);  // the text of entry comes back
      EXPECT_EQ(box->text(), QStringLiteral("  :  "));
    } else {
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(day.daySlots[1].time, "14:00");
      EXPECT_EQ(day.daySlots[1].text, "배차회의");
      EXPECT_EQ(QApplication::focusWidget(), c.leftByClick ? w.textEdit(10) : w.textEdit(1));
    }
    w.close();
  }
}

// After the solar/lunar picker the event's text is next: what the operator types lands there and is stored.
TEST_F(PlannerWindows, ANewEventsTextTypedAfterThePickerIsStored) {
  TFormYearData w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.keys()->press(Qt::Key_F2);
  TxEdit* date = w.edit("QMMS02M");
  date->setFocus();
  QTest::keyClicks(date, QStringLiteral("0505"));
  QTest::keyClick(date, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), w.edit("QMMS03"));
  onNextModal([](QWidget* picker) { picker->findChild<QPushButton*>(QStringLiteral("BitBtnOk"))->click(); });
  QTest::keyClick(w.edit("QMMS03"), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(w.edit("QMMS03")->text(), QStringLiteral("양"));
  ASSERT_EQ(w.focusWidget(), w.edit("QMMS04"));
  type(w.focusWidget(), QStringLiteral("어린이날"));
  w.keys()->press(Qt::Key_F12);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(TrimBlanks(w.table().getString("QMMS04")), "어린이날");
  EXPECT_EQ(w.table().getString("QMMS02M"), "05.05");

  // An event without its date is refused at entry, saying so.
  w.keys()->press(Qt::Key_F2);
  w.edit("QMMS04")->setText(QStringLiteral("생일"));
  w.keys()->press(Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("기념일자가 없습니다.", 0), 0u) << messages[0];
  EXPECT_EQ(w.card()->title(), QStringLiteral("신규입력"));
  w.close();
}

// A second lunar month may have thirty days (lunar 2024.02.30 is solar 2024.04.08): a lunar 02.30 is stored,
// a solar one is refused.
TEST_F(PlannerWindows, ALunarThirtiethIsAnEventDayASolarOneIsNot) {
  TFormYearData w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  for (const char* calendar : {"음", "양"}) {
    SCOPED_TRACE(calendar);
    messages.clear();
    w.keys()->press(Qt::Key_F2);
    TxEdit* date = w.edit("QMMS02M");
    date->setFocus();
    QTest::keyClicks(date, QStringLiteral("0230"));
    w.edit("QMMS03")->setFocus();
    w.edit("QMMS03")->selectAll();
    type(w.edit("QMMS03"), QString::fromUtf8(calendar));
    w.edit("QMMS04")->setFocus();
    type(w.edit("QMMS04"), QStringLiteral("할머니생신"));
    w.keys()->press(Qt::Key_F12);
    if (std::string(calendar) == "음") {
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(w.table().getString("QMMS02M"), "02.30");
      EXPECT_EQ(TrimBlanks(w.table().getString("QMMS03")), "음");
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("있을 수 없는 날짜입니다"), std::string::npos) << messages[0];
      EXPECT_EQ(w.card()->title(), QStringLiteral("신규입력"));
      w.keys()->press(Qt::Key_Escape);
    }
  }
  w.close();
}

// A day the year lacks is refused by the add-day dialog itself, which stays open on the box at fault; the
// corrected day is added.
TEST_F(PlannerWindows, TheAddDayRefusalKeepsTheDialogOpenOnTheBoxAtFault) {
  TFormYearMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  bool stayedOpen = false;
  QWidget* focusAfter = nullptr;
  TxEdit* dayBox = nullptr;
  onNextModal([&](QWidget* dialog) {
    auto* add = dynamic_cast<TFormDateAdd*>(dialog);
    ASSERT_TRUE(add);
    dayBox = add->editDay();
    add->editMonth()->setText(QStringLiteral("02"));
    add->editDay()->setText(QStringLiteral("30"));
    QPushButton* ok = add->findChild<QPushButton*>(QStringLiteral("BitBtnOk"));
    ok->click();
    stayedOpen = add->isVisible();
    focusAfter = add->focusWidget();
    add->editDay()->setText(QStringLiteral("28"));
    ok->click();
  });
  w.keys()->press(Qt::Key_F2);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(focusAfter, dayBox);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("2024년에는 02월 30일이 없습니다.", 0), 0u) << messages[0];
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.table().getString("DATE"), "2024.02.28");
  w.close();
}

// The find dialog stays open for the next find, so the register's grid follows each match meanwhile.
TEST_F(PlannerWindows, TheEventGridFollowsEachMatchOfTheOpenFindDialog) {
  addEvent("03.01", "양", "삼일절");
  addEvent("05.05", "양", "어린이날");
  addEvent("08.15", "양", "광복절");
  TFormYearData w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  std::vector<QString> shown;
  onNextModal([&](QWidget* dialog) {
    auto* find = dynamic_cast<FindNextDialog*>(dialog);
    ASSERT_TRUE(find);
    find->editText()->setText(QStringLiteral("절"));
    for (int i = 0; i < 2; ++i) {
      find->findNext();
      const QModelIndex at = w.grid()->view()->currentIndex();
      shown.push_back(w.grid()->model()->index(at.row(), 0).data().toString());
    }
  });
  w.keys()->press(Qt::Key_F5);
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("03.01"), QStringLiteral("08.15")}));
  w.close();
}

TEST_F(PlannerWindows, TheMemoModeSavesTheMemoWithItsSummary) {
  {
    xb::Table planner;
    books::OpenPlannerDays(dir.path(), planner, 2024);
    books::AddPlannerDay(planner, 2024, "5", "15");
  }
  TFormYearMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.memo()->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(w.memoMode());
  EXPECT_FALSE(w.keys()->button("BitBtnAdd")->isEnabled());
  EXPECT_TRUE(w.keys()->button("BitBtnMemoSave")->isEnabled());
  w.memo()->setPlainText(QStringLiteral("거래처 방문\n선물 준비"));
  w.keys()->button("BitBtnMemoSave")->click();
  EXPECT_FALSE(w.memoMode());
  EXPECT_EQ(w.table().getString("STR1"), "거래처 방문,선물 준비");
  EXPECT_EQ(w.table().getMemo("MEMO1"), "거래처 방문\r\n선물 준비");
  w.close();
}

TEST_F(PlannerWindows, WithoutTheEventTableThePlannerSaysSoAndWorksWithoutTheCopy) {
  std::filesystem::remove(dir.path() / "QMMS.DBF");
  std::filesystem::remove(dir.path() / "QMMS.NSX");
  TFormYearMain w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("QMMS.DBF"), std::string::npos);
  EXPECT_FALSE(w.keys()->button("BitBtnYearData")->isEnabled());
  EXPECT_TRUE(w.keys()->button("BitBtnMonth")->isEnabled());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "TIME" / "QM2024.DBF"));
  w.close();

  TFormYearData events;
  events.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&events));
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_FALSE(events.keys()->button("BitBtnNew")->isEnabled());
  events.close();
}

TEST_F(PlannerWindows, TheRegisterShowsActiveEventsRefusesImpossibleDatesAndSavesActiveOnes) {
  addEvent("12.25", "양", "성탄절");
  addEvent("01.01", "음", "설날");
  addEvent("06.01", "양", "지난행사", "N");
  TFormYearData w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.countLabel()->text(), QStringLiteral("연중행사 2건"));
  EXPECT_EQ(w.edit("QMMS02M")->text(), QStringLiteral("01.01"));

  w.keys()->press(Qt::Key_F2);
  EXPECT_EQ(w.card()->title(), QStringLiteral("신규입력"));
  w.edit("QMMS02M")->setText(QStringLiteral("02.30"));
  w.edit("QMMS03")->setText(QStringLiteral("양"));
  w.edit("QMMS04")->setText(QStringLiteral("없는날"));
  w.keys()->press(Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(w.card()->title(), QStringLiteral("신규입력"));
  w.edit("QMMS02M")->setText(QStringLiteral("05.05"));
  w.edit("QMMS04")->setText(QStringLiteral("어린이날"));
  w.keys()->press(Qt::Key_F12);
  EXPECT_EQ(w.card()->title(), QStringLiteral("자료조회"));
  EXPECT_EQ(w.countLabel()->text(), QStringLiteral("연중행사 3건"));
  EXPECT_EQ(w.table().getString("QMMS04"), "어린이날");
  EXPECT_EQ(w.table().getString("QMMS05"), "Y");
  w.close();
}


// Two desks on one day, in the order they act: both show it, desk B saves slot 5 (and the memo) or removes the
// day, then A types a slot and leaves it. On the day shown when the planner opens and on a day chosen first
// with the arrow key: B's slot and memo stay under A's slot 4; a slot 5 both typed is asked, both answers
// honoured, and the panel shows what is stored; a removed day is refused naming it.
TEST_F(PlannerWindows, ASlotSavedOnOneDeskSurvivesTheOtherDesksSlot) {
  enum class DeskB { OtherSlot, SameSlotYes, SameSlotNo, Removed };
  struct Case {
    const char* what;
    bool chosenFirst;
    DeskB b;
  } cases[] = {
      {"opening day, other slot", false, DeskB::OtherSlot},   {"opening day, same slot yes", false, DeskB::SameSlotYes},
      {"opening day, same slot no", false, DeskB::SameSlotNo}, {"opening day, removed", false, DeskB::Removed},
      {"chosen day, other slot", true, DeskB::OtherSlot},     {"chosen day, same slot yes", true, DeskB::SameSlotYes},
      {"chosen day, same slot no", true, DeskB::SameSlotNo},   {"chosen day, removed", true, DeskB::Removed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    answerYes = c.b == DeskB::SameSlotYes;
    {
      xb::Table planner;
      books::OpenPlannerDays(dir.path(), planner, 2024);
      for (planner.first(); !planner.eof(); planner.first()) planner.remove();
      books::AddPlannerDay(planner, 2024, "5", "15");
      books::AddPlannerDay(planner, 2024, "5", "16");
    }
    TFormYearMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    if (c.chosenFirst) {
      w.grid()->view()->setFocus();
      QTest::keyClick(w.grid()->view(), Qt::Key_Down);
    }
    const std::string date = c.chosenFirst ? "2024.05.16" : "2024.05.15";
    ASSERT_EQ(w.table().getString("DATE"), date);

    xb::Table deskB;
    books::OpenPlannerDays(dir.path(), deskB, 2024);
    ASSERT_TRUE(deskB.seek(date));
    if (c.b == DeskB::Removed) {
      books::DeletePlannerDay(deskB);
    } else {
      deskB.edit();
      deskB.setString("H05", "10:00");
      deskB.setString("T05", "B-plan");
      deskB.setMemo("MEMO1", "B메모");
      deskB.setString("STR1", "B메모");
      deskB.post();
      deskB.commit();
    }

    const int slot = c.b == DeskB::SameSlotYes || c.b == DeskB::SameSlotNo ? 5 : 4;
    w.textEdit(slot)->setFocus();
    type(w.textEdit(slot), QStringLiteral("A계획"));
    // The question box takes the activation from the box the focus went on to, as on the screen: that box is
    // not saved meanwhile, so the question is asked once.
    const auto recorder = message_box::install({});
    message_box::install({recorder.inform, [&](const std::string& question) {
                            if (QWidget* focused = QApplication::focusWidget()) {
                              QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                              QApplication::sendEvent(focused, &away);
                            }
                            return recorder.askYesNo(question);
                          }});
    w.textEdit(7)->setFocus();
    QApplication::processEvents();
    message_box::install(recorder);

    xb::Table t;
    books::OpenPlannerDays(dir.path(), t, 2024);
    if (c.b == DeskB::Removed) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("일자(" + date + ")을(를) 삭제하여"), std::string::npos) << messages[0];
      EXPECT_EQ(t.count(), 1u);
      w.close();
      continue;
    }
    ASSERT_TRUE(t.seek(date));
    const books::PlannerDayRecord day = books::PlannerDayRecord::read(t);
    const std::string five = c.b == DeskB::SameSlotYes ? "A계획" : "B-plan";
    EXPECT_EQ(day.daySlots[4], (books::PlannerSlot{"10:00", five}));
    if (c.b == DeskB::OtherSlot) {
      EXPECT_EQ(day.daySlots[3].text, "A계획");
      EXPECT_TRUE(messages.empty()) << messages[0];
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("일정05 : B-plan → A계획"), std::string::npos) << messages[0];
    }
    EXPECT_EQ(day.memo, "B메모");
    EXPECT_EQ(day.summary, "B메모");
    // The panel shows the day as stored now, so the next box left writes nothing back.
    EXPECT_EQ(w.textEdit(5)->text(), QString::fromStdString(five));
    EXPECT_EQ(w.timeEdit(5)->text(), QStringLiteral("10:00"));
    EXPECT_EQ(w.memo()->toPlainText(), QStringLiteral("B메모"));
    w.close();
  }
}


// The annual-event register on the event it shows when it opens, or on one chosen first with the arrow key:
// desk B saves 참고사항 of that event (or removes it), A types 기념내용 (and 참고사항 where both change it)
// and saves with F12. B's note and the companion program's longer name stay; a note both changed is asked,
// both answers honoured; a removed event is refused naming it, nothing written.
TEST_F(PlannerWindows, TheRegisterKeepsTheOtherDesksChangeOfTheEventShown) {
  enum class DeskB { OtherField, SameFieldYes, SameFieldNo, Removed };
  struct Case {
    const char* what;
    bool chosenFirst;
    DeskB b;
  } cases[] = {
      {"opening row, other field", false, DeskB::OtherField},  {"opening row, same field yes", false, DeskB::SameFieldYes},
      {"opening row, same field no", false, DeskB::SameFieldNo}, {"opening row, removed", false, DeskB::Removed},
      {"chosen row, other field", true, DeskB::OtherField},    {"chosen row, same field yes", true, DeskB::SameFieldYes},
      {"chosen row, same field no", true, DeskB::SameFieldNo},  {"chosen row, removed", true, DeskB::Removed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    answerYes = c.b == DeskB::SameFieldYes;
    {
      xb::Table events;
      OpenAnnualEventTable(dir.path(), events, true);
      for (events.first(); !events.eof(); events.first()) events.remove();
      events.commit();
    }
    xb::Table setup;
    OpenAnnualEventTable(dir.path(), setup, true);
    for (const auto& [md, text] : {std::pair{"01.01", "설날"}, std::pair{"12.25", "성탄절"}}) {
      setup.append();
      books::AnnualEventRecord{md, "양", text, "Y", "홍길동 고객님 가족", ""}.write(setup);
      setup.post();
    }
    setup.commit();
    TFormYearData w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    if (c.chosenFirst) {
      w.grid()->view()->setFocus();
      QTest::keyClick(w.grid()->view(), Qt::Key_Down);
    }
    const std::string md = c.chosenFirst ? "12.25" : "01.01";
    ASSERT_EQ(w.edit("QMMS02M")->text(), QString::fromStdString(md));

    xb::Table deskB;
    OpenAnnualEventTable(dir.path(), deskB, true);
    for (deskB.first(); !deskB.eof() && deskB.getString("QMMS02M") != md; deskB.next()) {
    }
    ASSERT_FALSE(deskB.eof());
    const std::uint32_t recno = deskB.recNo();
    if (c.b == DeskB::Removed) {
      deskB.remove();
    } else {
      deskB.edit();
      deskB.setString("QMMS08", "B참고");
      deskB.post();
    }
    deskB.commit();

    w.keys()->press(Qt::Key_F3);
    w.edit("QMMS04")->setFocus();
    w.edit("QMMS04")->selectAll();
    type(w.edit("QMMS04"), QStringLiteral("A내용"));
    if (c.b == DeskB::SameFieldYes || c.b == DeskB::SameFieldNo) {
      w.edit("QMMS08")->setFocus();
      w.edit("QMMS08")->selectAll();
      type(w.edit("QMMS08"), QStringLiteral("A참고"));
    }
    w.keys()->press(Qt::Key_F12);

    xb::Table t;
    OpenAnnualEventTable(dir.path(), t, false);
    if (c.b == DeskB::Removed) {
      ASSERT_EQ(messages.size(), 1u);
      // Named as the register showed it, not as typed since.
      const std::string text = c.chosenFirst ? "성탄절" : "설날";
      EXPECT_NE(messages[0].find("연중행사(" + md + " 양력 " + text + " - 홍길동 고객님 가족)을(를) 삭제하여"),
                std::string::npos)
          << messages[0];
      EXPECT_EQ(t.count(), 1u);
      w.close();
      continue;
    }
    ASSERT_TRUE(t.go(recno));
    const auto stored = books::AnnualEventRecord::read(t);
    EXPECT_EQ(stored.text, "A내용");
    EXPECT_EQ(stored.name, "홍길동 고객님 가족");
    EXPECT_EQ(stored.note, c.b == DeskB::SameFieldYes ? "A참고" : "B참고");
    if (c.b == DeskB::OtherField) {
      EXPECT_TRUE(messages.empty()) << messages[0];
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("참고사항 : B참고 → A참고"), std::string::npos) << messages[0];
    }
    w.close();
  }
}

}  // namespace
