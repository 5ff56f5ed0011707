// The restore without its windows: reading a backup archive's directory and putting its files back into the
// data folder all at once or not at all.
#pragma once

#include "maintenance/backup.h"
#include "maintenance/tablehold.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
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

// The tables every backup of this system holds at its root: the order board, the customers and the drivers.
// An archive without them is not a backup of this system, whatever else it holds.
const std::vector<std::string>& RequiredTables();

// Why an archive holding `paths` (stored "/" paths) is not a backup of this system, naming `archive`; ""
// when it holds every required table.
std::string NotABackupReason(const std::vector<std::string>& paths, const std::filesystem::path& archive);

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
  // A table that could not be taken for the restore, who holds it, and whether that is this program itself
  // (then the window holding it is to be named).
  std::string tableInUse;
  TableHolds::Holder holder;
  bool inUseHere = false;
  // Said to the supervisor after a restore whose settings (LOG/QMUSER.INI) moved the data folder elsewhere:
  // from then on the programs work on that folder.
  std::string dataFolderMoved;
  // Said instead when the restored settings named a folder that is not there: the workstation keeps its
  // data folder (the setting is put back) and is told why.
  std::string dataFolderKept;
  // What was restored otherwise than the archive holds it, one sentence each (Korean): a table whose last
  // row a killed writer left torn, restored without it.
  std::vector<std::string> notes;
};

// The refusal when this program's own windows hold `table`, naming them (their captions; none: a routine of
// this program holds it).
std::string InUseHereMessage(const std::string& table, const std::vector<std::string>& windows);
// The refusal when `holder` keeps `table` open: this program, the caller-ID companion of this workstation,
// another program here, or another workstation; each with what to close.
std::string InUseMessage(const std::string& table, const TableHolds::Holder& holder);

// Refuses an archive that is not a backup of this system (a required table missing, a table that is not a
// readable one) and tests every entry (password, CRC, path, no file where a folder is), extracts into the staging folder
// ".restore-<pid>" of the data folder, holds every table it replaces exclusively and only then moves the
// files into place; any failure puts back what was there. A journal in the staging folder says how far the
// moves came, so that a restore killed half-way is put back whole by FinishInterruptedRestores (which runs
// first). `progress` may stop the work before anything is moved.
Result RestoreArchive(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                      const backup::ProgressFn& progress = {});

// What FinishInterruptedRestores did.
struct Recovery {
  int rolledBack = 0;  // restores killed while moving: every file as before the restore
  int finished = 0;    // restores killed after their last move: every file as in the archive
  int removed = 0;     // staging folders removed (these and those of restores killed before moving)
};

// Puts right the restores of this workstation whose process is gone: by each staging folder's journal every
// file goes back to what it was, or on to the archive's, and the staging folder is removed. Staging folders
// of live restores and of other workstations are left alone. Both programs call it as they start.
Recovery FinishInterruptedRestores(const std::filesystem::path& dataFolder);

// The room left on the disk of a folder, in bytes; the restore refuses an archive whose files need more.
// Tests give their own answer; an empty probe puts the disk's own back.
using FreeSpaceProbe = std::function<std::uint64_t(const std::filesystem::path& folder)>;
void SetFreeSpaceProbe(FreeSpaceProbe probe);

// For crash tests: called at each point of the move phase with its number (from 0): before each rename, then
// before and after the commit that makes the restore count as done.
void SetMoveHook(std::function<void(int rename)> hook);

}  // namespace restore
