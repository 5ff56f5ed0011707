// main() of window tests: a QApplication on the offscreen platform, then every GoogleTest case.
#include "base/ui/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  Application app(argc, argv, QStringLiteral("OrvantaTest"));
  return RUN_ALL_TESTS();
}
