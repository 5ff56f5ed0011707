// The restore without its windows: reading a backup archive's directory and putting its files back into the
// data folder all at once or not at all.
#pragma once

#include "maintenance/backup.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace restore {

struct ArchiveEntry {
  std::string path;    // "/" path relative to the data folder, UTF-8
  std::string name;    // its last component
  std::string folder;  // the stored folder ("" for the data folder itself)
  std::time_t modified = 0;
  std::uint64_t size = 0;
  bool directory = false;
};

struct Listing {
  bool ok = false;
  std::string error;  // Korean, for the message box
  std::vector<ArchiveEntry> entries;
};

// The archive's entries. Names stored as UTF-8 are taken as they are; others (the old program's) are CP949
// with "\" separators.
Listing ReadArchive(const std::filesystem::path& archive);

// One line of the entry list: name padded to 18, "YYYY.MM.DD  HH:MM", the size in "999,999,999", two
// blanks and the folder padded to 10.
std::string EntryLine(const ArchiveEntry& entry);

// Whether a stored path stays inside the target folder: not absolute, no drive, no "..".
bool IsSafeEntryPath(const std::string& path);

// True for "\\\\server\\share" and "//server/share" forms.
bool IsNetworkPathForm(const std::string& folder);

// The message refusing a restore on a client workstation, with the data folder at its end.
std::string ServerOnlyMessage(const std::string& dataFolder);

struct Result {
  bool restored = false;
  int files = 0;
  std::string error;  // why nothing was restored (Korean); empty when restored
};

// Tests every entry (password, CRC, path), extracts into a staging folder in the data folder, holds every
// table it replaces exclusively and only then moves the files into place; any failure puts back what was
// there. `progress` may stop the work before anything is moved.
Result RestoreArchive(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                      const backup::ProgressFn& progress = {});

}  // namespace restore
