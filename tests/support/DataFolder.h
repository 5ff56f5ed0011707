// Data folders for tests, made without the setup program so that a test links only its own layer and the
// layers below it: the folders the programs expect, and every table registered so far with its index. The
// base's tables are always registered; a subsystem's test registers its own first. The setup program's
// test checks that both make the same folder.
#pragma once

#include <filesystem>

void MakeDataFolder(const std::filesystem::path& dir);
