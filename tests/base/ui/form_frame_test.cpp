// The frame windows and dialogs share: their description applied, the place kept under the key, staying on
// top over a stay-on-top owner, what closing does, Esc, and the named controls with their window keys.
#include "base/ui/FormFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <memory>

#include "base/ini.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace {

class FormFrameTest : public ::testing::Test {
protected:
  void SetUp() override { std::filesystem::create_directories(dir.path() / "LOG"); }
  std::filesystem::path positions() const { return dir.path() / "LOG" / "QMPOSITION.INI"; }
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
};

// Shows a frame of either kind made from `look`; the caller owns it unless it deletes itself on close.
QWidget* makeFrame(bool dialog, const FrameLook& look, QWidget* parent = nullptr) {
  if (dialog) return new DialogFrame(parent, look);
  return new WindowFrame(parent, look);
}

TEST_F(FormFrameTest, TheDescriptionNamesCaptionsAndKindsTheWindow) {
  struct Case {
    const char* what;
    bool dialog;
    FrameLook look;
    Qt::WindowType type;
  } cases[] = {
      {"window", false, {.name = "FormA", .caption = QStringLiteral(" 접수내역"), .formFont = true}, Qt::Window},
      {"dialog", true, {.name = "FormB", .caption = QStringLiteral(" 서버지정")}, Qt::Dialog},
      {"tool dialog", true, {.name = "FormC", .caption = QStringLiteral(" 환경설정"), .border = FrameBorder::Dialog},
       Qt::Tool},
      {"tool window", false, {.name = "FormD", .border = FrameBorder::Dialog, .stayOnTop = true}, Qt::Tool},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QWidget> w(makeFrame(c.dialog, c.look, nullptr));
    EXPECT_EQ(w->objectName(), QString::fromLatin1(c.look.name));
    EXPECT_EQ(w->windowTitle(), c.look.caption);
    EXPECT_EQ(w->windowType(), c.type);
    EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.look.stayOnTop);
    if (c.look.formFont) {
      EXPECT_EQ(w->font().family(), QStringLiteral("굴림체"));
      EXPECT_EQ(w->font().pixelSize(), 12);
    } else {
      EXPECT_EQ(w->font(), QApplication::font(w.get()));
    }
  }
}

// The place is read at the first show and written at the close, under the key and nowhere else; a
// sizeable border also takes and keeps the size, a fixed one keeps its design.
TEST_F(FormFrameTest, ThePlaceIsRestoredAndSavedUnderItsKey) {
  for (const bool dialog : {false, true}) {
    for (const FrameBorder border : {FrameBorder::Fixed, FrameBorder::Sizeable}) {
      const bool sizeable = border == FrameBorder::Sizeable;
      const std::string key = std::string(dialog ? "uDialog" : "uWindow") + (sizeable ? "S" : "F");
      SCOPED_TRACE(key);
      ini::writeInt(positions(), key, "TOP", 70);
      ini::writeInt(positions(), key, "LEFT", 90);
      ini::writeInt(positions(), key, "HEIGHT", 300);
      ini::writeInt(positions(), key, "WIDTH", 400);
      std::unique_ptr<QWidget> w(
          makeFrame(dialog, {.name = "Form", .key = key, .top = 5, .left = 6, .border = border}));
      w->resize(250, 150);
      w->show();
      EXPECT_EQ(w->pos(), QPoint(90, 70));
      EXPECT_EQ(w->size(), sizeable ? QSize(400, 300) : QSize(250, 150));
      w->move(33, 44);
      w->resize(260, 170);
      w->close();
      EXPECT_EQ(ini::readInt(positions(), key, "TOP", -1), 44);
      EXPECT_EQ(ini::readInt(positions(), key, "LEFT", -1), 33);
      EXPECT_EQ(ini::readInt(positions(), key, "WIDTH", -1), 260);
    }
  }
}

TEST_F(FormFrameTest, AFrameWithoutAKeyKeepsNoPlace) {
  WindowFrame w(nullptr, {.name = "FormQMCallerBig", .border = FrameBorder::Sizeable});
  EXPECT_EQ(w.formLayout(), nullptr);
  EXPECT_TRUE(HasSizeableBorder(&w));
  w.move(12, 34);
  w.show();
  EXPECT_EQ(w.pos(), QPoint(12, 34));
  w.close();
  EXPECT_FALSE(std::filesystem::exists(positions()));
}

// A stay-on-top window (the order board, the caller-ID windows) owning a stay-on-top frame: the frame is
// a window of its own above its owner, not a child drawn inside it, and a plain frame shown meanwhile is
// owned by the stay-on-top one so that it comes above it.
TEST_F(FormFrameTest, AStayOnTopFrameGoesOverAStayOnTopOwner) {
  WindowFrame owner(nullptr, {.name = "Board", .stayOnTop = true});
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  for (const bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "dialog" : "window");
    std::unique_ptr<QWidget> popup(makeFrame(dialog, {.name = "Popup", .stayOnTop = true}, &owner));
    popup->show();
    ASSERT_TRUE(popup->isWindow());
    ASSERT_TRUE(popup->windowHandle());
    EXPECT_TRUE(popup->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(popup->windowHandle()->transientParent(), owner.windowHandle());
    popup->close();
  }
  DialogFrame plain(nullptr, {.name = "Plain"});
  plain.show();
  ASSERT_TRUE(plain.windowHandle());
  EXPECT_EQ(plain.windowHandle()->transientParent(), owner.windowHandle());
  plain.close();
}

TEST_F(FormFrameTest, ClosingHidesKeepsOrDeletesAsDescribed) {
  struct Case {
    const char* what;
    OnClose onClose;
    bool closeAccepted;
    bool kept;
  } cases[] = {
      {"hide", OnClose::Hide, true, true},
      {"hide only", OnClose::HideOnly, false, true},
      {"delete", OnClose::Delete, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<QWidget> w = makeFrame(false, {.name = "Form", .key = "uClose", .onClose = c.onClose});
    w->show();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->close(), c.closeAccepted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(!w.isNull(), c.kept);
    if (!w) continue;
    EXPECT_FALSE(w->isVisible());
    // Kept, it saved its place as it went and comes back shown again.
    EXPECT_EQ(ini::readInt(positions(), "uClose", "TOP", -1), w->y());
    w->show();
    EXPECT_TRUE(w->isVisible());
    w->hide();
    delete w;
  }
}

TEST_F(FormFrameTest, EscClosesOnlyAFrameThatSaysSo) {
  for (const bool escCloses : {true, false}) {
    SCOPED_TRACE(escCloses ? "closes" : "stays");
    WindowFrame w(nullptr, {.name = "Form", .escCloses = escCloses});
    auto* edit = Control<QLineEdit>("xEdit", {}, &w);
    w.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);  // the edit passes Esc on to its window
    EXPECT_EQ(w.isVisible(), !escCloses);
  }
  // A dialog's own Esc still rejects it.
  DialogFrame dialog(nullptr, {.name = "Dialog"});
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(FormFrameTest, ControlsAreNamedAndCaptionedAndTheirKeysPressThemWhenEnabled) {
  WindowFrame w(nullptr, {.name = "Form"});
  auto* check = Control<QCheckBox>("CheckBoxSave", QStringLiteral("남겨둡니다"), &w);
  auto* combo = Control<QComboBox>(QStringLiteral("ComboBox%1").arg(7), {}, &w);
  auto* button = Control<QPushButton>("ButtonSave", QStringLiteral("저장[F12]"), &w);
  EXPECT_EQ(check->objectName(), QStringLiteral("CheckBoxSave"));
  EXPECT_EQ(check->text(), QStringLiteral("남겨둡니다"));
  EXPECT_EQ(combo->objectName(), QStringLiteral("ComboBox7"));
  EXPECT_EQ(combo->parentWidget(), &w);
  int presses = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
  WindowKey(&w, Qt::Key_F12, button);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(presses, 1);
  button->hide();  // a hidden button's key still presses it
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(presses, 2);
  button->setEnabled(false);
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(presses, 2);
}

}  // namespace
