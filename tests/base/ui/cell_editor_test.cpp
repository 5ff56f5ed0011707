// The grid cells' editor in an editable grid offscreen: a character without a CP949 form is refused with
// the box's message whether it is the key that opens the cell, a key typed in it or an input-method
// commit, what can be stored reaches the model on Enter, and the editor takes the grid's input hints.
#include "base/ui/CellEditor.h"
#include "base/ui/TxEdit.h"
#include "support/ProcessState.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

class CellEditorGrid : public ::testing::Test {
protected:
  void SetUp() override {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c) model.setItem(r, c, new QStandardItem);
    view.setModel(&model);
    view.setItemDelegate(new CellEditDelegate(&view));
    view.setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setCurrentIndex(model.index(0, 1));
    view.setFocus();
  }

  TxEdit* editor() const { return view.viewport()->findChild<TxEdit*>(); }
  // Closes the editor with the key, and lets it go.
  static void close(QWidget* editor, Qt::Key k) {
    QTest::keyClick(editor, k);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QStandardItemModel model;
  QTableView view;
  MessageBoxRecorder boxes;
  std::vector<std::string>& messages = boxes.shown;
};

TEST_F(CellEditorGrid, ACharacterWithoutCp949FormIsRefusedHoweverItArrives) {
  keyText(&view, kEmoji);  // the key that opens the cell
  ASSERT_NE(editor(), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("\xF0\x9F\x98\x80"), std::string::npos);
  keyText(editor(), QStringLiteral("김"));
  keyText(editor(), kEmoji);
  commitText(editor(), QStringLiteral("하") + kEmoji);
  commitText(editor(), QStringLiteral("나"));
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(editor()->text(), QStringLiteral("김나"));
  close(editor(), Qt::Key_Return);
  EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("김나"));

  // A cell that already holds text opens with it.
  view.setCurrentIndex(model.index(0, 1));
  view.edit(model.index(0, 1));
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->text(), QStringLiteral("김나"));
}

TEST_F(CellEditorGrid, TheEditorTakesTheGridsInputHints) {
  for (const Qt::InputMethodHints hints : {Qt::InputMethodHints(Qt::ImhPreferLatin), Qt::InputMethodHints(Qt::ImhNone)}) {
    view.setInputMethodHints(hints);
    view.edit(model.index(1, 0));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->inputMethodHints(), hints);
    close(editor(), Qt::Key_Escape);
  }
}

}  // namespace
