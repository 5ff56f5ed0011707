// The one way a test may skip: for a limit of the machine it runs on that no package can lift (no root for a
// mount, a kernel that refuses a system-call filter, a printer set up on the machine). The message starts with
// a fixed prefix, by which scripts/test-skips tells such a skip from any other; a missing program is never a
// reason to skip, since scripts/install-deps installs every program the tests start.
#pragma once

#include <gtest/gtest.h>

#define ORV_ENVIRONMENT_SKIP_PREFIX "environment limit: "

// SKIP_FOR_ENVIRONMENT("needs root to mount a tmpfs") << more: skips the rest of the test, saying why.
#define SKIP_FOR_ENVIRONMENT(why) GTEST_SKIP() << ORV_ENVIRONMENT_SKIP_PREFIX << (why)
