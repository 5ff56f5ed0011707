// The source tree for tests that read shipped files (templates, fixtures): from the fixtures folder CTest
// names, since a compiler cache may leave __FILE__ relative to a build folder the test does not run in.
#pragma once

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path SourceTree() {
  const char* env = std::getenv("ORV_FIXTURES");
  if (env) return std::filesystem::path(env).parent_path().parent_path();
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}
