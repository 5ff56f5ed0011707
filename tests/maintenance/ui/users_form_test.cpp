// The users form refuses a list a sign-in could not tell apart or would let anybody in with: two IDs that
// differ only in case, an ID without a password; and it says that its rights need a sign-in outside this system.
#include "base/openers.h"
#include "base/schema.h"
#include "base/ui/TxEdit.h"
#include "maintenance/ui/uQMPass21.h"
#include "support/DataFolderFixture.h"
#include "support/TypeText.h"
#include "xbase/Table.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace {

class UsersForm : public DataFolderFixture {
protected:
  // Types into a cell as the supervisor does: the cell's edit opens, takes the keys and Return closes it.
  static void typeCell(TFormQMPass21& form, int row, int column, const char* text) {
    QTableWidget* grid = form.grid();
    grid->setCurrentCell(row, column);
    grid->edit(grid->model()->index(row, column));
    auto* editor = grid->viewport()->findChild<TxEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    type(editor, QString::fromUtf8(text));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::vector<std::string> storedIds() {
    xb::Table t;
    OpenUserTableIn(dir.path(), t, schema::kUsersTablePassword);
    std::vector<std::string> ids;
    for (t.first(); !t.eof(); t.next()) {
      std::string id = t.getString("UserID");
      while (!id.empty() && id.back() == ' ') id.pop_back();
      if (!id.empty()) ids.push_back(id);
    }
    return ids;
  }
};

}  // namespace

TEST_F(UsersForm, TwoIdsAlikeButForCaseAndAnIdWithoutPasswordAreRefused) {
  const struct {
    const char* name;
    const char* id2;
    const char* pw2;
    const char* id3;
    const char* pw3;
    const char* refusal;  // nullptr: saved
    int column;           // the cell made current by the refusal
  } cases[] = {
      {"admin and ADMIN", "admin", "one1", "ADMIN", "two2",
       "아이디가 겹칩니다 ( 2번째 사용자: admin, 3번째 사용자: ADMIN ).", 1},
      {"one ID twice", "kim", "one1", "kim", "two2", "아이디가 겹칩니다 ( 2번째 사용자: kim, 3번째 사용자: kim ).", 1},
      {"no password", "admin", "one1", "lee", "", "패스워드가 없습니다 ( 3번째 사용자: lee ).", 2},
      {"different IDs", "admin", "one1", "lee", "two2", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    TFormQMPass21 form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const auto* note = form.findChild<QLabel*>(QStringLiteral("LabelNoSignIn"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible()) << "the rights need a sign-in outside this system";
    typeCell(form, 1, 1, c.id2);
    typeCell(form, 1, 2, c.pw2);
    typeCell(form, 2, 1, c.id3);
    if (*c.pw3) typeCell(form, 2, 2, c.pw3);
    form.grid()->setCurrentCell(0, 0);
    QTest::keyClick(&form, Qt::Key_F12);
    if (c.refusal) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].substr(0, std::string(c.refusal).size()), c.refusal) << messages[0];
      EXPECT_NE(form.result(), QDialog::Accepted);
      EXPECT_EQ(form.grid()->currentRow(), 2);
      EXPECT_EQ(form.grid()->currentColumn(), c.column);
      EXPECT_TRUE(storedIds().empty()) << "nothing is written until it is mended";
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(form.result(), QDialog::Accepted);
      EXPECT_EQ(storedIds(), (std::vector<std::string>{"admin", "lee"}));
    }
  }
}
