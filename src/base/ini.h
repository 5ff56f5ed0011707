// Settings files with Windows profile semantics: sections and keys match without regard to case, a
// missing file, section or key yields the caller's default (readers never fail), a write changes one key
// and keeps every other byte of the file, and values are CP949 on disk. Orvanta and Pellinor share these
// files, so every write replaces the file atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ini {

// The value of [section] key, trimmed of surrounding blanks; `def` when the file, section or key is missing.
std::string readString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                       std::string_view def);

// The value as a whole number; `def` when missing or not a number.
std::int64_t readInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                     std::int64_t def);

// Sets [section] key = value, creating the folder, the file and the section when missing. The rest of the
// file is kept byte for byte. Throws std::runtime_error with a Korean message when the file cannot be
// written (the old file is then untouched).
void writeString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view value);
void writeInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
              std::int64_t value);
// Many keys in one replacement of the file (a window storing dozens of settings at once).
struct Entry {
  std::string section, key, value;
};
void writeStrings(const std::filesystem::path& file, const std::vector<Entry>& entries);

// The keys of a section in file order (empty when missing).
std::vector<std::string> readKeys(const std::filesystem::path& file, std::string_view section);
// The keys of a section with their values as readString gives them, the first of duplicates, in file
// order (a window reading dozens of settings at once).
std::vector<Entry> readSection(const std::filesystem::path& file, std::string_view section);

// Removes one key, or a whole section; nothing happens when it is missing.
void eraseKey(const std::filesystem::path& file, std::string_view section, std::string_view key);
void eraseSection(const std::filesystem::path& file, std::string_view section);

}  // namespace ini
