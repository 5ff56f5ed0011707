// The partner side registers' windows as the operator meets them: the staff window's number proposal and
// refusals, the equipment window's blanks and save, the value-list insertion, and the shipment register's
// captions, save, sort keys and the report that gives the register back its rows and record.
#include "partners/ui/uQMCom.h"
#include "partners/ui/uQMComTable.h"
#include "partners/ui/uQMCorpMember.h"
#include "partners/ui/uQMModelAll.h"
#include "partners/ui/uQMModelMain.h"
#include "partners/ui/uQMModelSeek.h"
#include "partners/ui/uQMModelSet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TableModel.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "partners/EquipmentRecord.h"
#include "partners/PartnerSideTables.h"
#include "partners/ShipmentRecord.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"

namespace {

// Registers both sets of tables before the base fixture sets up the folder. ShipmentWindows builds
// on this class and adds rows after this SetUp.
class SideRegisterWindows : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    partners::registerTables();
    DataFolderFixture::SetUp();
  }
  // A template, so that windows and dialogs of different classes can be passed by reference. It
  // returns void because ASSERT_TRUE needs that.
  template <class W>
  void show(W& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
};

// Walks one staff window through a refused save, a good save and the registration choice; each
// step relies on the state left by the one before.
TEST_F(SideRegisterWindows, StaffWindowProposesNumbersAndRefusesABlankOne) {
  TFormQMCorpMember w;
  w.setPartner("         7", "가나상사", {"123-456", "서울 중구", "1가", "02-1", "02-2"});
  show(w);
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 사원정보관리"));
  w.keys()->press(Qt::Key_F2);
  EXPECT_EQ(w.mode(), QStringLiteral("신규입력"));
  // With no staff stored the last number is 0 and the proposal is 1, both right-aligned in ten
  // characters.
  EXPECT_EQ(w.lastNo()->text(), QStringLiteral("         0"));
  EXPECT_EQ(w.edit("QMCMEM01")->text(), QStringLiteral("         1"));
  w.edit("QMCMEM04")->setText(QStringLiteral("김철수"));
  // Emptying the proposed number is what causes the refusal; the name is filled in, so it cannot
  // be the reason.
  w.edit("QMCMEM01")->clear();
  w.keys()->press(Qt::Key_F12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "관리번호는 공백이서는 안됩니다");
  // A refused save keeps the entry open and stores nothing, so the operator can correct the number
  // and press F12 again, as the next step does.
  EXPECT_EQ(w.mode(), QStringLiteral("신규입력"));
  EXPECT_EQ(w.staff().count(), 0u);

  // The number is typed without padding and is accepted as it is.
  w.edit("QMCMEM01")->setText(QStringLiteral("1"));
  w.keys()->press(Qt::Key_F12);
  EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));
  EXPECT_EQ(w.grid()->model()->rowCount(), 1);
  EXPECT_EQ(w.members().count(), 1u);

  // "안함" blanks the number of a new row.
  w.keys()->press(Qt::Key_F2);
  w.registration()->setCurrentText(QStringLiteral("안함"));
  EXPECT_EQ(w.edit("QMCMEM01")->text(), QString());
  // Choosing 등록 again asks for a fresh proposal: 1 has been saved by now, so the next number is 2.
  w.registration()->setCurrentText(QStringLiteral("등록"));
  EXPECT_EQ(w.edit("QMCMEM01")->text(), QStringLiteral("         2"));
  // Escape gives up the unfinished entry before the window is closed.
  w.keys()->press(Qt::Key_Escape);
  w.close();
}

// Runs the same window twice over one folder. The first round finds no row and shows a blank, the
// second shows what the first saved.
TEST_F(SideRegisterWindows, EquipmentWindowShowsBlanksAndSavesOneRow) {
  for (int round = 0; round < 2; ++round) {
    TFormQMCom w;
    // The owner is the partner's ten-character number followed by C.
    w.setOwner("         7C", "가나상사");
    show(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral(" 기타내역 ( 가나상사 )"));
    EXPECT_EQ(w.caption(1)->text(), QStringLiteral("*Computer"));
    EXPECT_EQ(w.caption(13)->text(), QStringLiteral(" ETC( 3)"));
    EXPECT_FALSE(w.caption(13)->isEnabled());
    EXPECT_EQ(w.value(1)->text(), round == 0 ? QString() : QStringLiteral("노트북"));
    w.value(1)->setText(QStringLiteral("노트북"));
    w.save();
  }
  xb::Table t;
  OpenEquipmentTable(dir.path(), t, false);
  // Two saves for one owner leave one row, so the second save must have changed the stored row and
  // not added another.
  EXPECT_EQ(t.count(), 1u);
}

TEST_F(SideRegisterWindows, ValueListInsertionLeavesTheCursorOnTheBlankToType) {
  {
    // The block ends the life of this table before the window opens the lists itself.
    xb::Table lists;
    OpenTableShared(dir.path(), lists, true, "QMCOMT.DBF");
    // Record number 0 adds a row, so A, B, C and D become records 1 to 4.
    for (const char* v : {"A", "B", "C", "D"}) partners::SaveValueCell(lists, "QMCOMT02", 0, v);
  }
  TFormQMComTable w("QMCOMT02", QStringLiteral("Computer"));
  show(w);
  // The cursor is moved in the table directly, so showCurrent is needed to bring the grid to
  // record 2, the B, before F5 acts on it.
  w.lists().go(2);
  w.grid()->showCurrent();
  w.keys()->press(Qt::Key_F5);
  // The insertion has already put a blank in the column, so typing into it counts as a change
  // (자료수정) and not as a new entry.
  EXPECT_EQ(w.mode(), QStringLiteral("자료수정"));
  // The blank comes after the current row: from B at record 2 the cursor goes to 3. C and D move
  // down by one, which gives A, B, X, C, D below.
  EXPECT_EQ(w.lists().recNo(), 3u);
  w.entry()->setText(QStringLiteral("X"));
  w.keys()->press(Qt::Key_F12);
  std::vector<std::string> column;
  for (w.lists().first(); !w.lists().eof(); w.lists().next()) column.push_back(w.lists().getString("QMCOMT02"));
  EXPECT_EQ(column, (std::vector<std::string>{"A", "B", "X", "C", "D"}));
  w.close();
}

TEST_F(SideRegisterWindows, ShipmentRegisterFollowsItsSettingsAndStaysOnItsPartner) {
  // The setting is stored before the window is built, so that the window opens with it.
  ini::writeString(paths::logFile("QMMODEL.INI"), "FORM", "CHK05", "Y");
  {
    xb::Table t;
    OpenSerialShipmentTable(dir.path(), t, false);
    // A shipment of partner 8. The window is for partner 7, so its grid must start with 0 rows
    // although the table has one.
    partners::SaveShipment(t, 0, {"X1", "X9", "2024.05.02", "TV", "", "", "         8", "다라상사", ""});
  }
  TFormQMModelMain w;
  w.PartnerNo = "         7";
  w.PartnerName = "가나상사";
  show(w);
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 일련번호 출고현황 - 가나상사"));
  EXPECT_EQ(w.caption("QMMODEL05")->text(), QStringLiteral("*제조회사"));
  // Grid columns count from 0, so column 4 is QMMODEL05. The caption carries a star that the grid
  // title does not.
  EXPECT_EQ(w.grid()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("제조회사"));
  EXPECT_EQ(w.grid()->model()->rowCount(), 0);

  for (const char* serial : {"A1", "A2"}) {
    w.keys()->press(Qt::Key_F2);
    // A new entry comes with the window's partner number filled in, which keeps the saved row
    // within this partner's rows.
    EXPECT_EQ(w.edit("QMMODEL07")->text(), QStringLiteral("         7"));
    w.edit("QMMODEL01")->setText(QString::fromUtf8(serial));
    // The day is made from the serial's second character: A1 gives 2024.05.11 and A2 gives
    // 2024.05.12.
    w.edit("QMMODEL03")->setText(QStringLiteral("2024.05.1") + QChar(serial[1]));
    w.edit("QMMODEL04")->setText(QStringLiteral("LED TV"));
    w.keys()->press(Qt::Key_F12);
  }
  ASSERT_EQ(w.grid()->model()->rowCount(), 2);
  // The sort key joins serial, model and partner name with blanks removed: "A2", "LED TV" and
  // "가나상사" give A2LEDTV가나상사. The cursor is on A2 because it was saved last.
  EXPECT_EQ(w.rows().getString("QMMODEL66"), "A2LEDTV가나상사");

  // F7 while typing does nothing; the register keeps only the partner's rows after the report.
  w.keys()->press(Qt::Key_F2);
  w.keys()->press(Qt::Key_F7);
  w.keys()->press(Qt::Key_Escape);
  // Remembered so that the check after the report can tell whether the register came back to the
  // same record.
  const std::uint32_t here = w.rows().recNo();
  // The handler has to be set before report() is called, because the modal dialog holds that call
  // until it is closed. Rejecting it leaves the report without printing being confirmed.
  onNextModal([](QWidget* dialog) {
    auto* d = static_cast<QDialog*>(dialog);
    d->findChild<QRadioButton*>(QString(), Qt::FindChildrenRecursively);
    d->reject();
  });
  w.report();
  EXPECT_EQ(w.rows().recNo(), here);
  EXPECT_EQ(w.grid()->model()->rowCount(), 2);
  w.close();
}

// Stored settings rename the open register's grid titles and captions at once, and back again.
TEST_F(SideRegisterWindows, ShipmentColumnTitlesFollowTheSettingsAsSoonAsTheyAreStored) {
  TFormQMModelMain w;
  w.PartnerNo = "         7";
  w.PartnerName = "가나상사";
  show(w);
  // Reads the title from the model at every call, so it shows the state after the latest settings
  // and not a kept copy.
  auto title = [&w](int column) { return w.grid()->model()->headerData(column, Qt::Horizontal).toString(); };
  EXPECT_EQ(title(3), QStringLiteral("모 델 명"));
  // The second case leaves the typed name in place but clears the check, so the title must go back
  // to 모 델 명: the check decides, not the text.
  const struct {
    bool renamed;
    const char* typed;
    const char* title;
    const char* caption;
  } cases[] = {{true, "기 기 명", "기 기 명", "*기 기 명"}, {false, "기 기 명", "모 델 명", "*모 델 명"}};
  for (const auto& c : cases) {
    // Capturing c by reference is sound because openSettings() runs the dialog, and with it this
    // handler, within the same turn of the loop.
    onNextModal([&c](QWidget* dialog) {
      auto* set = static_cast<TFormQMModelSet*>(dialog);
      // Entry 0 of the settings belongs to QMMODEL04, which is grid column 3.
      set->renamed(0)->setChecked(c.renamed);
      set->name(0)->setText(QString::fromUtf8(c.typed));
      set->save();
    });
    w.openSettings();
    EXPECT_EQ(title(3), QString::fromUtf8(c.title)) << c.renamed;
    EXPECT_EQ(w.caption("QMMODEL04")->text(), QString::fromUtf8(c.caption)) << c.renamed;
  }
  w.close();
}

// Two partners' shipments for the search and the all-partners list.
class ShipmentWindows : public SideRegisterWindows {
protected:
  void SetUp() override {
    SideRegisterWindows::SetUp();
    xb::Table t;
    OpenSerialShipmentTable(dir.path(), t, false);
    // The rows become records 1, 2 and 3 in this order, and the tests below rely on those numbers.
    // A100 is also the beginning of A1000, so a search for A1000 has to tell the two apart.
    partners::SaveShipment(t, 0, {"A100", "A109", "2024.05.02", "LED TV", "", "", "         7", "가나상사", ""});
    partners::SaveShipment(t, 0, {"A1000", "A1009", "2024.05.03", "LED TV", "", "", "         7", "가나상사", ""});
    partners::SaveShipment(t, 0, {"B1", "B9", "2024.05.04", "냉장고", "", "", "         8", "다라상사", ""});
  }
};

// The search starts inside the caller's rows, searches the whole table, says what it found and picks a
// single hit at once.
TEST_F(ShipmentWindows, SearchCountsHitsAndPicksASingleOne) {
  TFormQMModelSeek seek(2, partners::ShipmentPartnerFilter("         7"));
  // Shown without exec(), so the test can call search() itself and read result() after each call.
  seek.show();
  EXPECT_EQ(seek.windowTitle(), QStringLiteral(" 업체자료-일련번호검색"));
  EXPECT_EQ(seek.grid()->model()->rowCount(), 2);
  // The model column is tinted with the colour 16444890 (blue FA, green ED, red DA).
  EXPECT_EQ(seek.grid()->model()->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0xDA, 0xED, 0xFA));
  // The order matters: the blank search follows one without hits and must bring back 2 rows
  // instead of leaving the grid empty.
  const struct {
    const char* typed;
    int rows;
    const char* hint;
  } cases[] = {{"LED TV", 2, "해당자료가 2개 존재합니다."},
               {"없는모델", 0, "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
               {"  ", 2, "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요"}};
  for (const auto& c : cases) {
    seek.search(QString::fromUtf8(c.typed));
    EXPECT_EQ(seek.grid()->model()->rowCount(), c.rows) << c.typed;
    EXPECT_EQ(seek.hint()->text(), QString::fromUtf8(c.hint)) << c.typed;
    // Rejected is also the result a QDialog starts with, so this says that the search has not
    // accepted the dialog.
    EXPECT_EQ(seek.result(), QDialog::Rejected) << c.typed;
  }
  // The only 냉장고 is a shipment of partner 8, outside the two rows the dialog opened with, and it
  // is record 3.
  seek.search(QStringLiteral("냉장고"));
  EXPECT_EQ(seek.result(), QDialog::Accepted);
  EXPECT_EQ(seek.PickRecNo(), 3u);
}

// The list shows every partner's rows with its counter, finds a row through the search, keeps its order
// for the next opening and deletes only after the question.
TEST_F(ShipmentWindows, AllPartnersListSearchesSortsAndDeletes) {
  {
    TFormQMModelAll all(nullptr);
    show(all);
    EXPECT_EQ(all.windowTitle(), QStringLiteral(" 전체 일련번호 출고현황 "));
    EXPECT_EQ(all.grid()->model()->rowCount(), 3);
    EXPECT_EQ(all.rows().recNo(), 3u);  // the last in serial order
    EXPECT_EQ(all.grid()->counter()->text(), QStringLiteral("3 / 3"));
    // A1000 has a single hit, so the search dialog accepts by itself and the list moves to record
    // 2.
    onNextModal([](QWidget* dialog) { static_cast<TFormQMModelSeek*>(dialog)->search(QStringLiteral("A1000")); });
    all.search();
    EXPECT_EQ(all.rows().recNo(), 2u);
    EXPECT_EQ(all.grid()->counter()->text(), QStringLiteral("2 / 3"));
    // Key 2 in the sort dialog picks the order QMMODEL03, the date; the same 2 is read back from
    // the settings below.
    onNextModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_2); });
    all.sort();
    EXPECT_EQ(all.rows().indexOrderName(), "QMMODEL03");
    // With a no the row count must stay at 3; the same call with a yes then brings it to 2.
    answerYes = false;
    all.deleteRow();
    EXPECT_EQ(all.grid()->model()->rowCount(), 3);
    answerYes = true;
    all.deleteRow();
    EXPECT_EQ(all.grid()->model()->rowCount(), 2);
    all.close();
  }
  EXPECT_EQ(partners::ReadShipmentSort("ModelAll1"), 2);
  // A second window, built after the first is gone, can know the order only from what was stored;
  // its 2 rows show that the deletion was stored too.
  TFormQMModelAll again(nullptr);
  show(again);
  EXPECT_EQ(again.rows().indexOrderName(), "QMMODEL03");
  EXPECT_EQ(again.grid()->model()->rowCount(), 2);
  again.close();
}

}  // namespace
