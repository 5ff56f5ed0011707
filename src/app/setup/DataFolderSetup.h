// Creating a complete, empty data folder: every registered table with its index, and the folders the
// programs expect. Used by the setup program, by `./run` for the demo folder and by tests.
#pragma once

#include <filesystem>
#include <string>

// Registers the layouts of every subsystem's tables with the layout registry (idempotent).
void RegisterAllTables();

// Creates the data folder in `dir` (created when missing). Throws std::runtime_error with a Korean message,
// changing nothing, when `dir` already holds tables.
void CreateDataFolder(const std::filesystem::path& dir);
