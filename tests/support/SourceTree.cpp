// The source tree of the build: see SourceTree.h.
#include "support/SourceTree.h"

std::filesystem::path SourceTree() { return ORV_SOURCE_TREE; }
