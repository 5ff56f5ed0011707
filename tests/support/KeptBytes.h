// Output files compared byte for byte with the copies kept in tests/fixtures/print/bytes, so that a change
// of a print's code cannot change a byte of what it writes. ORV_WRITE_PREVIEW_FIXTURES=1 writes the kept
// copies from the current code instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/FileText.h"
#include "support/SourceTree.h"

inline void ExpectKeptBytes(const std::filesystem::path& file, const std::string& name) {
  const std::filesystem::path fixture = SourceTree() / "tests/fixtures/print/bytes" / name;
  const std::string have = readFile(file);
  ASSERT_FALSE(have.empty()) << file;
  if (std::getenv("ORV_WRITE_PREVIEW_FIXTURES")) {
    std::filesystem::create_directories(fixture.parent_path());
    std::ofstream(fixture, std::ios::binary) << have;
    return;
  }
  const std::string want = readFile(fixture);
  ASSERT_EQ(have.size(), want.size()) << name;
  const auto diff = std::mismatch(have.begin(), have.end(), want.begin());
  EXPECT_TRUE(diff.first == have.end()) << name << " differs at byte " << (diff.first - have.begin());
}
