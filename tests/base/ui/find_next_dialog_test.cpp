// The registers' find-next dialog: the request it hands its register, the scope that moves on to
// "현재부터" after each search and back to "처음부터" when the text is edited, the found line, and the
// register's message when nothing more matches.
#include "base/ui/FindNextDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "base/ui/TxEdit.h"
#include "support/DataFolderFixture.h"

namespace {

class FindNextDialogTest : public DataFolderFixture {};

TEST_F(FindNextDialogTest, SearchesWithItsSettingsAndMovesTheScopeOn) {
  std::vector<FindRequest> asked;
  FindNextDesign design;
  design.notFound = "없습니다";
  design.find = [&](const FindRequest& r) -> std::optional<std::string> {
    asked.push_back(r);
    if (asked.size() == 1) return std::string("05.05 (어린이날)");
    return std::nullopt;
  };
  FindNextDialog dialog(design);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(QApplication::focusWidget(), dialog.editText());
  QTest::keyClicks(dialog.editText(), QStringLiteral("abc"));
  QTest::keyClick(dialog.editText(), Qt::Key_Return);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "abc");
  EXPECT_TRUE(asked[0].fromStart);
  EXPECT_TRUE(asked[0].anywhere);
  EXPECT_FALSE(asked[0].caseSensitive);
  EXPECT_EQ(dialog.result()->text(), QStringLiteral("05.05 (어린이날)"));
  EXPECT_TRUE(dialog.fromCurrent()->isChecked());

  dialog.caseSensitive()->setChecked(true);
  dialog.findNext();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_FALSE(asked[1].fromStart);
  EXPECT_TRUE(asked[1].caseSensitive);
  EXPECT_EQ(messages, std::vector<std::string>{"없습니다"});

  QTest::keyClicks(dialog.editText(), QStringLiteral("d"));
  EXPECT_TRUE(dialog.fromStart()->isChecked());
}

}  // namespace
