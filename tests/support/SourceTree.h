// The source tree of the build, for tests that read the shipped data files (templates, fixtures). It is
// fixed at build time: a compiler cache that rewrites paths relative to its base makes __FILE__ relative,
// which would tie such tests to the folder they are started from.
#pragma once

#include <filesystem>

std::filesystem::path SourceTree();
