// The window keys: one key bound to buttons of different states reaches the one the state enables.
#include "base/ui/FunctionKeys.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>

namespace {

using W = FunctionKey::When;

TEST(FunctionKeys, EscCancelsWhileEditingAndClosesWhileBrowsing) {
  QWidget window;
  FunctionKeys keys(&window, {{Qt::Key_F12, "저장[F12]", "Save", W::Editing, FunctionKey::Need::Nothing, true},
                              {Qt::Key_Escape, "취소[Esc]", "Cancel", W::Editing, FunctionKey::Need::Nothing, true},
                              {Qt::Key_Escape, "작업완료[Esc]", "Close", W::Browse, FunctionKey::Need::Nothing, true}});
  std::string ran;
  keys.setAction("Save", [&] { ran += "save "; });
  keys.setAction("Cancel", [&] { ran += "cancel "; });
  keys.setAction("Close", [&] { ran += "close "; });
  keys.watch();

  struct Case {
    bool browsing;
    int key;
    const char* expect;
  };
  for (const Case& c : {Case{true, Qt::Key_Escape, "close "}, Case{false, Qt::Key_Escape, "cancel "},
                        Case{true, Qt::Key_F12, ""}, Case{false, Qt::Key_F12, "save "}}) {
    ran.clear();
    keys.update(c.browsing, {});
    QTest::keyClick(&window, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(ran, c.expect) << "browsing " << c.browsing << " key " << c.key;
    // A bound key is taken even when no button of it can act, so it never reaches the window's default.
    EXPECT_TRUE(keys.press(c.key));
  }
  EXPECT_FALSE(keys.press(Qt::Key_F3));
}

}  // namespace
