// main() of the window-manager tests: a private X screen with openbox, then a QApplication on it. Where the
// screen cannot start, the application runs offscreen and every test fails with the reason.
#include "WindowManager.h"
#include "XSession.h"
#include "base/ui/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/TempDir.h"

// On a real X screen Qt's platform plugin talks to the session bus, whose library keeps a buffer to the end
// of the process; that is the library's, not ours, so the leak checker of sanitised builds passes over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Without a runtime folder Qt makes one of its own in the temporary folder and leaves it there.
  std::optional<TempDir> runtime;
  if (!std::getenv("XDG_RUNTIME_DIR") || !*std::getenv("XDG_RUNTIME_DIR")) {
    runtime.emplace();
    setenv("XDG_RUNTIME_DIR", runtime->path().c_str(), 1);
  }
  XSession session;
  std::string why;
  if (session.start(why)) {
    setenv("DISPLAY", session.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    window_manager::setUnavailable(why);
  }
  int rc = 0;
  {
    Application app(argc, argv, QStringLiteral("OrvantaTest"));
    rc = RUN_ALL_TESTS();
  }
  return rc;
}
