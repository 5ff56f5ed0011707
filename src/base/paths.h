// File and folder names as the program writes them: joined with "\" or "/", doubled separators accepted,
// each component found on disk without regard to case. Also the program folder and its LOG folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace paths {

// Joins the parts with one separator between them; "\" and "/" in any part both separate folders and a
// doubled separator counts once. Each component that exists on disk in another case is taken in the case
// it has on disk; a component that does not exist keeps the spelling given (so new files get it).
std::filesystem::path resolve(std::string_view path);
std::filesystem::path join(const std::filesystem::path& base, std::string_view relative);

// Folder of the running executable, or ORVANTA_PROGRAM_DIR when set. `setProgramDir` overrides both (tests).
std::filesystem::path programDir();
void setProgramDir(const std::filesystem::path& dir);

// <program folder>/LOG, and a settings file in it ("QMUSER.INI" -> <program folder>/LOG/QMUSER.INI).
std::filesystem::path logDir();
std::filesystem::path logFile(std::string_view name);

// Case-insensitive comparison of two file or folder names.
bool sameName(std::string_view a, std::string_view b);

}  // namespace paths
