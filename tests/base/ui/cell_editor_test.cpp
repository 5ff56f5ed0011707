// The grid cells' editor in an editable grid offscreen: a character without a CP949 form is refused with
// the box's message whether it is the key that opens the cell, a key typed in it or an input-method
// commit, what can be stored reaches the model on Enter, and the editor takes the grid's input hints.
#include "base/MessageBox.h"
#include "base/ui/CellEditor.h"
#include "base/ui/TxEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

class CellEditorGrid : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = message_box::install({[this](const std::string& t) { messages.push_back(t); },
                                      [](const std::string&) { return false; }});
    model.setRowCount(3);
    model.setColumnCount(2);
    view.setModel(&model);
    view.setItemDelegate(new CellEditDelegate(&view));
    view.setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setCurrentIndex(model.index(0, 1));
    view.setFocus();
  }
  void TearDown() override { message_box::install(previous_); }

  TxEdit* editor() const { return view.viewport()->findChild<TxEdit*>(); }
  static void key(QWidget* w, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
  }
  static void commit(QWidget* w, const QString& text) {
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QApplication::sendEvent(w, &ev);
  }
  // Closes the editor with the key, and lets it go.
  static void close(QWidget* editor, Qt::Key k) {
    QTest::keyClick(editor, k);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QStandardItemModel model;
  QTableView view;
  std::vector<std::string> messages;
  message_box::Handlers previous_;
};

TEST_F(CellEditorGrid, ACharacterWithoutCp949FormIsRefusedHoweverItArrives) {
  key(&view, kEmoji);  // the key that opens the cell
  ASSERT_NE(editor(), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("\xF0\x9F\x98\x80"), std::string::npos);
  key(editor(), QStringLiteral("김"));
  key(editor(), kEmoji);
  commit(editor(), QStringLiteral("하") + kEmoji);
  commit(editor(), QStringLiteral("나"));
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
