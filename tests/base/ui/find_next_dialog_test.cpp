// The one find dialog of every window, over a small register: Enter finds the next match from the current
// row and the register's grid follows it, the dialog stays open until Esc, past the last match it says so
// and starts from the top on yes, an empty text finds nothing and says so, and editing the text starts the
// scope at "처음부터" again.
#include "base/ui/FindNextDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "base/openers.h"
#include "base/textwidth.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "support/DataFolderFixture.h"
#include "support/TypeText.h"
#include "xbase/Table.h"

namespace {

class FindNextDialogTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenPartnerTable(dir.path(), table, false);
    for (const char* name : {"대한상사", "미래물산", "대한운수", "한빛", "대한통운"}) {
      table.append();
      table.setString("QMM01", name);
      table.post();
    }
    table.commit();
    table.first();
    auto* rows = new QVBoxLayout(&window);
    grid = new RegisterGrid(table, {{"QMM01", "상호"}}, &window);
    grid->onCurrentChanged([this] { ++told; });
    rows->addWidget(grid->view());
    grid->reload();
    window.show();
  }
  void TearDown() override {
    table.close();
    DataFolderFixture::TearDown();
  }
  // A register's search rule: the name holds the text, from the top or from the row after the current one.
  FindNextDesign design() {
    FindNextDesign d;
    d.notFound = "해당 자료를 찾을수가 없습니다.";
    d.find = [this](const FindRequest& r) -> std::optional<std::string> {
      ++searches;
      if (r.fromStart) table.first();
      else if (!table.eof()) table.next();
      for (; !table.eof(); table.next())
        if (table.getString("QMM01").find(r.text) != std::string::npos) return TrimBlanks(table.getString("QMM01"));
      return std::nullopt;
    };
    return d;
  }
  int gridRow() const { return grid->view()->currentIndex().row(); }

  xb::Table table;
  QWidget window;
  RegisterGrid* grid = nullptr;
  int told = 0;
  int searches = 0;
};

TEST_F(FindNextDialogTest, EnterGoesOnFromMatchToMatchWithTheGridFollowing) {
  FindNextDialog dialog(design(), &window);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(QApplication::focusWidget(), dialog.editText());
  EXPECT_TRUE(dialog.fromStart()->isChecked());
  type(dialog.editText(), QStringLiteral("대한"));

  const struct {
    int row;
    const char* line;
  } steps[] = {{0, "대한상사"}, {2, "대한운수"}, {4, "대한통운"}};
  for (const auto& s : steps) {
    QTest::keyClick(dialog.editText(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter keeps the dialog open";
    EXPECT_EQ(dialog.result()->text(), QString::fromUtf8(s.line));
    EXPECT_EQ(gridRow(), s.row) << s.line;
    EXPECT_TRUE(dialog.fromCurrent()->isChecked());
  }
  EXPECT_EQ(searches, 3) << "one search per Enter";
  EXPECT_GE(told, 2) << "the register hears of each row the grid moved to";
  EXPECT_TRUE(messages.empty());

  // Past the last match: the operator is told and, answering no, stays on the last match.
  QTest::keyClick(dialog.editText(), Qt::Key_Return);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], kFindPastLastMatch);
  EXPECT_EQ(messages[1], "해당 자료를 찾을수가 없습니다.");
  EXPECT_EQ(gridRow(), 4);
  EXPECT_EQ(table.recNo(), grid->model()->recnoAt(4)) << "the data set is back on the grid's row";

  // Answering yes starts again from the top.
  messages.clear();
  answerYes = true;
  QTest::mouseClick(dialog.findChild<QPushButton*>("BitBtnFind"), Qt::LeftButton);
  EXPECT_EQ(messages, std::vector<std::string>{kFindPastLastMatch});
  EXPECT_EQ(dialog.result()->text(), QStringLiteral("대한상사"));
  EXPECT_EQ(gridRow(), 0);

  QTest::keyClick(dialog.editText(), Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FindNextDialogTest, AnEmptyTextFindsNothingAndSaysSo) {
  FindNextDialog dialog(design(), &window);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  for (const char* typed : {"", "   "}) {
    messages.clear();
    dialog.editText()->setText(QString::fromUtf8(typed));
    QTest::keyClick(dialog.editText(), Qt::Key_Return);
    EXPECT_EQ(messages, std::vector<std::string>{kFindTextEmpty}) << '"' << typed << '"';
  }
  EXPECT_EQ(searches, 0);
  EXPECT_TRUE(dialog.result()->text().isEmpty());
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FindNextDialogTest, TheSettingsReachTheSearchAndEditingStartsFromTheTopAgain) {
  std::vector<FindRequest> asked;
  FindNextDesign d = design();
  d.find = [&, inner = d.find](const FindRequest& r) {
    asked.push_back(r);
    return inner(r);
  };
  FindNextDialog dialog(d, &window);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::keyClicks(dialog.editText(), QStringLiteral("abc"));
  dialog.caseSensitive()->setChecked(true);
  dialog.anywhere()->setChecked(false);
  QTest::keyClick(dialog.editText(), Qt::Key_Return);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "abc");
  EXPECT_TRUE(asked[0].fromStart);
  EXPECT_FALSE(asked[0].anywhere);
  EXPECT_TRUE(asked[0].caseSensitive);
  EXPECT_TRUE(dialog.fromCurrent()->isChecked());
  QTest::keyClicks(dialog.editText(), QStringLiteral("d"));
  EXPECT_TRUE(dialog.fromStart()->isChecked());
}

// Both hints read in the dialog under its boxes, above the close button; a window without hints shows
// no empty line for them.
TEST_F(FindNextDialogTest, TheHintLinesStandUnderTheBoxes) {
  FindNextDesign d = design();
  d.textHint = QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다");
  d.fieldsHint = QStringLiteral("적요,비고중 한가지로 검색할 수 있습니다.");
  FindNextDialog dialog(d, &window);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* text = dialog.findChild<QLabel*>(QStringLiteral("LabelTextHint"));
  auto* fields = dialog.findChild<QLabel*>(QStringLiteral("LabelFieldsHint"));
  ASSERT_TRUE(text && fields);
  EXPECT_EQ(text->text(), d.textHint);
  EXPECT_EQ(fields->text(), d.fieldsHint);
  const auto top = [&](QWidget* w) { return w->mapTo(&dialog, QPoint(0, 0)).y(); };
  for (QLabel* line : {text, fields}) {
    EXPECT_TRUE(line->isVisible());
    EXPECT_GT(top(line), top(dialog.fromStart()));
    EXPECT_LT(top(line), top(dialog.findChild<QPushButton*>(QStringLiteral("BitBtnClose"))));
    EXPECT_TRUE(dialog.rect().contains(line->geometry()));
  }
  EXPECT_LT(top(text), top(fields));

  FindNextDialog bare(design(), &window);
  EXPECT_FALSE(bare.findChild<QLabel*>(QStringLiteral("LabelTextHint")));
}

}  // namespace
