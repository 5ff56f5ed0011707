// Creating a complete, empty data folder: every registered table with its index, and the folders the
// programs expect. Used by the setup program, by `./run` for the demo folder and by tests.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// Registers the layouts of every subsystem's tables with the layout registry (idempotent).
void RegisterAllTables();

// Creates the data folder in `dir` (created when missing). Throws std::runtime_error with a Korean message
// when `dir` already holds tables (nothing is touched) or when a folder or table cannot be made (whatever
// this call had made is removed again, so the folder can be set up once the cause is mended).
void CreateDataFolder(const std::filesystem::path& dir);

// The folder of the print templates that ship with the program: <program folder>/templates when there is
// one (an installed program), else the repository's data/sys.
std::filesystem::path DefaultTemplateFolder();

// Copies the shipped templates that the data folder's sys folder lacks; never overwrites one that is there.
// Returns the names copied.
std::vector<std::string> InstallDefaultTemplates(const std::filesystem::path& dataFolder);

// The setup program: `args` are its command-line arguments after the program name ("DIR", or "--demo DIR"
// for a folder holding the demo data set of DemoData.h, or "--templates DIR" to add the shipped print
// templates that an existing data folder lacks). Reports to `out` and
// `err` line by line and returns the exit status (0 done, 1 refused or failed, 2 wrong arguments).
int RunSetup(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
