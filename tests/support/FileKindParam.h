// A test fixture parameter that runs a test twice: on local files, and as if every file lay on a network
// share, where the engine reads the file's header only under its lock.
#pragma once

#include "xbase/FileSystemKindTesting.h"

#include <gtest/gtest.h>
#include <string>

class OnLocalAndNetworkFiles : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { xb::testing::forceNetworkFiles(GetParam()); }
  void TearDown() override { xb::testing::forceNetworkFiles(false); }
};

inline std::string fileKindName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Network" : "Local";
}

// INSTANTIATE_FILE_KINDS(Suite): the suite's tests on local files and on network files.
#define INSTANTIATE_FILE_KINDS(Suite) \
  INSTANTIATE_TEST_SUITE_P(Files, Suite, ::testing::Bool(), fileKindName)
