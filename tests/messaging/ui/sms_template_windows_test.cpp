// The template picker and editor and the spreadsheet numbers window: previews by the current row, the
// rights on the edit buttons and their keys, Esc leaving the send form's text alone, the editor's save,
// and a cancelled file choice or a loaded sheet in the send form.
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "base/openers.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "messaging/SendForm.h"
#include "messaging/SmsTemplates.h"
#include "messaging/ui/SmsGateways.h"
#include "messaging/ui/uQMSMSExcel.h"
#include "messaging/ui/uQMSmsMessage.h"
#include "messaging/ui/uQMSmsMsgGet.h"
#include "messaging/ui/uQMSmsMunjane.h"
#include "sheets/sheetexport.h"
#include "support/DataFolderFixture.h"
#include "support/Modal.h"
#include "support/TypeText.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

namespace {

// Writes template rows or a number sheet into the fixture's folder, drives the real windows over
// them, and compares what those windows show with what a table handle reads back. A window run
// modally holds the test inside its own event loop, so whatever answers it is queued first, with a
// zero-delay timer or onNextModal, and runs while the opening call is still waiting. Messages
// raised on the way are gathered in messages, and answerYes settles yes/no questions; a test that
// loops over cases has to reset both. Korean literals go through UTF-8 on their way to Qt.
QString qs(const char* s) { return QString::fromUtf8(s); }

class SmsTemplateWindowsTest : public DataFolderFixture {
protected:
  void SetUp() override {
    messaging::registerTables();
    DataFolderFixture::SetUp();
  }
  // Appends to whatever the table already holds and closes its handle before a window opens its
  // own. Texts count from 1 while grid rows count from 0, so in a table that was empty row r shows
  // "text r+1".
  void addTemplates(int n) {
    xb::Table t;
    OpenSmsTemplateTable(dir.path(), t, true);
    for (int i = 1; i <= n; ++i)
      messaging::SaveTemplate(t, true, messaging::SmsTemplateRecord::FromText("g", "text " + std::to_string(i)));
    t.close();
  }
};

TEST_F(SmsTemplateWindowsTest, ThePickerPreviewsTheCurrentTemplateAndTheFollowingFive) {
  addTemplates(7);
  TFormQMSMSMessage picker(nullptr);
  EXPECT_EQ(picker.windowTitle(), qs(" 문자메시지 - 이모티콘"));
  EXPECT_EQ(picker.staticTextRec()->text(), qs("1 / 7"));
  // Preview k shows the template k rows below the current one: from row 0, preview 5 is the sixth.
  EXPECT_EQ(picker.preview(5)->toPlainText(), qs("text 6"));
  // Row 6 is the last of seven, so previews 1 to 5 run past the end and must be emptied, not keep
  // the texts from row 0.
  picker.grid()->goToRow(6);
  EXPECT_EQ(picker.staticTextRec()->text(), qs("7 / 7"));
  EXPECT_EQ(picker.preview(0)->toPlainText(), qs("text 7"));
  for (int k = 1; k < 6; ++k) EXPECT_TRUE(picker.preview(k)->toPlainText().isEmpty()) << k;
  // exec() returns only once the picker closes, so the click has to be queued before it.
  QTimer::singleShot(0, &picker, [&] { picker.findChild<QPushButton*>(qs("BitBtnOK"))->click(); });
  EXPECT_EQ(picker.exec(), QDialog::Accepted);
  EXPECT_EQ(picker.MessageText, qs("text 7"));
}

TEST_F(SmsTemplateWindowsTest, EscLeavesTheSendFormsTextAsItWas) {
  addTemplates(2);
  SmsGateways gateways(nullptr);
  TFormQMSmsMunjane& form = *gateways.munjane();
  form.memoMessage()->setPlainText(qs("그대로"));
  // The picker is created by the button's handler, so the test has no pointer to it and looks for
  // it among the top-level windows once its event loop runs.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* picker = qobject_cast<TFormQMSMSMessage*>(w)) QTest::keyClick(picker, Qt::Key_Escape);
  });
  form.findChild<QPushButton*>(qs("SpeedButtonLoad"))->click();
  EXPECT_EQ(form.memoMessage()->toPlainText(), qs("그대로"));
}

TEST_F(SmsTemplateWindowsTest, AnEmptyTableCountsZeroAndDeleteSaysThereIsNothing) {
  TFormQMSMSMessage picker(nullptr);
  EXPECT_EQ(picker.staticTextRec()->text(), qs("0 / 0"));
  picker.DeleteTemplate();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
  picker.reject();
  EXPECT_TRUE(picker.MessageText.isEmpty());
}

TEST_F(SmsTemplateWindowsTest, TheEditorAddsAndChangesTheCurrentTemplate) {
  addTemplates(1);
  xb::Table t;
  OpenSmsTemplateTable(dir.path(), t, true);
  // "REP" edits the row the passed table stands on, so the table has to be positioned before the
  // editor is built.
  t.first();
  {
    TFormQMSMSMsgGet editor(qs("REP"), t, nullptr);
    EXPECT_EQ(editor.memoMessage()->toPlainText(), qs("text 1"));
    EXPECT_EQ(editor.memoMessage()->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Shows how the two fields differ: the summary joins the trimmed, non-blank lines with commas
    // ("가,나"), while the text keeps its blank line and spaces and only turns line ends into CR LF.
    editor.memoMessage()->setPlainText(qs("가\n\n 나 "));
    editor.Save();
  }
  {
    // Uses the same table, still holding a row, yet "ADD" must start blank and append, which makes
    // the count 2.
    TFormQMSMSMsgGet editor(qs("ADD"), t, nullptr);
    EXPECT_TRUE(editor.memoMessage()->toPlainText().isEmpty());
    editor.editGroup()->setText(qs("새"));
    editor.memoMessage()->setPlainText(qs("b"));
    editor.Save();
  }
  EXPECT_EQ(t.count(), 2u);
  t.first();
  const auto first = messaging::SmsTemplateRecord::read(t);
  EXPECT_EQ(first.summary, "가,나");
  EXPECT_EQ(first.text, "가\r\n\r\n 나 ");
}

TEST_F(SmsTemplateWindowsTest, ACancelledFileChoiceLeavesLoadedFalse) {
  TFormQMSMSExcel sheet(nullptr);
  // An empty name is what Qt's file dialog returns on cancel.
  sheet.chooseFile = [] { return QString(); };
  sheet.Open();
  EXPECT_FALSE(sheet.Loaded);
  EXPECT_TRUE(sheet.findChild<QPushButton*>(qs("SpeedButtonOpen"))->isEnabled());
}

TEST_F(SmsTemplateWindowsTest, ASheetFillsTheSendFormsListWithItsDuplicateMarks) {
  const auto file = dir.path() / "numbers.xlsx";
  std::vector<sheet::Row> rows;
  for (int i = 0; i < 8; ++i) rows.push_back({"0101111000" + std::to_string(i), "고객" + std::to_string(i)});
  // Row 7 repeats row 2's number, 01011110002. All eight rows stay in the list, the first of the
  // pair carries the star, and one duplicate is counted.
  rows[7][0] = rows[2][0];
  sheet::writeXlsx(file, rows);
  SmsGateways gateways(nullptr);
  TFormQMSmsMunjane& form = *gateways.munjane();
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = qobject_cast<TFormQMSMSExcel*>(w)) {
        s->chooseFile = [&] { return QString::fromStdString(file.string()); };
        s->Open();
      }
  });
  form.LoadNumbers();
  EXPECT_EQ(form.editTo()->text(), qs("단체발송(8)"));
  ASSERT_EQ(form.listNames()->count(), 8);
  EXPECT_TRUE(form.listNames()->item(2)->text().startsWith(qs("*")));
  EXPECT_EQ(form.gateway().Recipients.DupeCount, 1);
}


// Two desks on one template, in the order they act: A opens the editor (F3) on the template the picker shows
// when it opens, or on one chosen first with the arrow key; desk B saves its group or its text, or deletes it;
// A types the text and saves with F12. B's group stays under A's text; a text both changed is asked, both
// answers honoured (the summary follows the text kept); a deleted template is refused naming it, nothing
// appended, and the editor stays open with what was typed.
TEST_F(SmsTemplateWindowsTest, TheEditorKeepsTheOtherDesksChangeOfTheTemplate) {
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
    // Only the "same field yes" case answers yes; with no, desk B's text stays.
    answerYes = c.b == DeskB::SameFieldYes;
    {
      xb::Table t;
      OpenSmsTemplateTable(dir.path(), t, true);
      // Goes back to the first row after each removal, until none is left, so every case starts
      // with exactly three templates.
      for (t.first(); !t.eof(); t.first()) t.remove();
      t.commit();
    }
    addTemplates(3);
    TFormQMSMSMessage picker(nullptr);
    picker.show();
    QApplication::setActiveWindow(&picker);
    if (c.chosenFirst) {
      picker.grid()->view()->setFocus();
      QTest::keyClick(picker.grid()->view(), Qt::Key_Down);
    }
    ASSERT_EQ(picker.staticTextRec()->text(), c.chosenFirst ? qs("2 / 3") : qs("1 / 3"));
    const std::string original = c.chosenFirst ? "text 2" : "text 1";
    bool stayedOpen = false;
    std::uint32_t edited = 0;
    // Registered before F3, which does not return until the editor closes. A failed ASSERT in here
    // leaves only this handler, not the test.
    onNextModal([&](QWidget* window) {
      auto* editor = qobject_cast<TFormQMSMSMsgGet*>(window);
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(editor->memoMessage()->toPlainText(), QString::fromStdString(original));
      xb::Table deskB;
      OpenSmsTemplateTable(dir.path(), deskB, true);
      // Finds the row by its text, which is unique within a case.
      for (deskB.first(); !deskB.eof() && deskB.getMemo("SMSMEM") != original; deskB.next()) {
      }
      ASSERT_FALSE(deskB.eof());
      // Taken before desk B changes anything, because the save is given the row as it was read.
      // The record number finds the row again after its text has changed.
      const RowAsRead readB = RowAsRead::of(deskB);
      edited = readB.recno;
      if (c.b == DeskB::Removed) {
        deskB.remove();
        deskB.commit();
      } else {
        auto b = messaging::SmsTemplateRecord::read(deskB);
        if (c.b == DeskB::OtherField) b.group = "B그룹";
        else b = messaging::SmsTemplateRecord::FromText(b.group, "B글");
        messaging::SaveTemplate(deskB, false, b, &readB);
        deskB.commit();
      }
      QApplication::setActiveWindow(editor);
      editor->memoMessage()->setFocus();
      // Selecting everything makes the typing replace the loaded text instead of adding to it.
      editor->memoMessage()->selectAll();
      type(editor->memoMessage(), qs("A글"));
      QTest::keyClick(editor, Qt::Key_F12);
      // Noted inside the handler, while the editor surely still exists.
      stayedOpen = editor->isVisible();
    });
    QTest::keyClick(&picker, Qt::Key_F3);

    xb::Table t;
    OpenSmsTemplateTable(dir.path(), t, false);
    if (c.b == DeskB::Removed) {
      EXPECT_TRUE(stayedOpen);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("문자메시지(g: " + original + ")을(를) 삭제하여"), std::string::npos) << messages[0];
      // Three templates less the removed one; a save that appended would make it 3.
      EXPECT_EQ(t.count(), 2u);
      continue;
    }
    EXPECT_FALSE(stayedOpen);
    ASSERT_TRUE(t.go(edited));
    const auto stored = messaging::SmsTemplateRecord::read(t);
    EXPECT_EQ(TrimBlanks(stored.group), c.b == DeskB::OtherField ? "B그룹" : "g");
    const std::string text = c.b == DeskB::SameFieldNo ? "B글" : "A글";
    EXPECT_EQ(stored.text, text);
    EXPECT_EQ(stored.summary, text);
    if (c.b == DeskB::OtherField) {
      EXPECT_TRUE(messages.empty()) << messages[0];
    } else {
      ASSERT_EQ(messages.size(), 1u);
      // The question names desk B's stored text first, then A's, whichever answer follows.
      EXPECT_NE(messages[0].find("메시지 내용 : B글 → A글"), std::string::npos) << messages[0];
    }
  }
}

}  // namespace
