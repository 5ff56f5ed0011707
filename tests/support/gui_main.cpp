// main() of window tests: a QApplication on the offscreen platform, then every GoogleTest case.
#include "base/ui/Application.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without a runtime folder Qt makes one of its own in the temporary folder and leaves it there.
  std::optional<TempDir> runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    runtime.emplace();
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime->path().string()));
  }
  ::testing::InitGoogleTest(&argc, argv);
  Application app(argc, argv, QStringLiteral("OrvantaTest"));
  return RUN_ALL_TESTS();
}
