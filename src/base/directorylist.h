// Listing a folder by a wildcard mask: folders (with "." and "..") and the files that are not empty, each
// with its name padded to 32 columns, size, and the date and time of its last write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DirectoryEntry {
  std::string name;  // padded with blanks (or cut) to 32 CP949 bytes
  std::int64_t size = 0;  // bytes; files of 2 GB and more keep their size
  std::string date;  // "YYYY.MM.DD" of the last write
  std::string time;  // "HH:MM" of the last write
  std::string kind;  // "D" folder, "F" file
};
using aDirectory = std::vector<DirectoryEntry>;

inline constexpr int kDirectoryNameWidth = 32;

// Fills `entries` with every folder and every non-empty file of the mask's folder whose name matches the
// mask's last part ("*" and "?", letter case ignored, "*.*" matching every name), in the order the file
// system returns them. A folder that cannot be read gives no entries.
void ListDirectory(std::string_view mask, aDirectory& entries);
