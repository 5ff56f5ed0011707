// A file the operator asked for (a report's PDF or text file, a spreadsheet export) written whole or not at
// all: the bytes go to a temporary file beside the target, which takes the target's name only once every
// byte reached the disk and the file was closed. A failure names the file and the cause in Korean and
// leaves no cut file behind; a file that was there before is kept as it was.
//
// Every temporary file of a save carries this workstation's name and the saver's process id
// (".<name>.~<host>-<pid>.XXXXXX" beside the target, "orv-….~<host>-<pid>.XXXXXX.<ext>" in the temporary
// folder), so that what a killed save left is told from what a save still running (in another program of
// this workstation) is writing: the next save into that folder, and the program's start, remove the former.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// Why a file could not be written, in Korean: the message names the file and the cause.
class FileSaveError : public std::runtime_error {
public:
  FileSaveError(const std::filesystem::path& file, const std::string& cause);
  FileSaveError(const std::filesystem::path& file, int err);
  const std::filesystem::path& file() const { return file_; }
  const std::string& cause() const { return cause_; }

private:
  std::filesystem::path file_;
  std::string cause_;
};

// The cause of a system error as the operator reads it ("디스크에 남은 공간이 없습니다" for ENOSPC, …).
std::string FileSaveCause(int err);

class WholeFileWriter {
public:
  // Prepares the target: a read-only file, a missing folder or a folder that takes no new file throws
  // FileSaveError at once, before any work is spent on the content. A target that is not a plain file
  // (a device) is written in place, as nothing can be renamed over it.
  explicit WholeFileWriter(const std::filesystem::path& target);
  // Without commit() the temporary file is removed and the target stays as it was.
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Adds bytes. A failed write is kept and reported by commit(), so a writer never stops halfway through
  // its own loop; nothing more is written after it.
  void write(std::string_view bytes);
  // Writes what is left, flushes it to the disk, closes it and gives it the target's name; throws
  // FileSaveError (and removes the temporary file) when any of that failed.
  void commit();
  const std::filesystem::path& target() const { return target_; }

private:
  void flush();
  void discard();

  std::filesystem::path target_;
  std::filesystem::path real_;  // the file the target names (a link followed)
  std::filesystem::path temp_;  // empty: written in place
  int fd_ = -1;
  int error_ = 0;
  std::string buffer_;
};

// Removes from `folder` the temporary files of saves of this workstation whose process is gone, and in the
// program's own DOC and temporary folders also the unmarked ones of earlier versions, a day old.
void RemoveGoneSaveTemporaries(const std::filesystem::path& folder);
// The same at the program's start, for the folders saves go to without being asked: <program folder>/DOC
// and the temporary folder.
void RemoveGoneSaveTemporaries();
// The name of a temporary file of this process in the temporary folder, "<prefix>.~<host>-<pid>.XXXXXX<suffix>"
// (the six X for mkostemps or QTemporaryFile to fill); prefix is "orv-print" (suffix ".pdf") or "orv-sheet"
// (".xlsx"), as the sweep above knows no others.
std::string SaveTemporaryName(std::string_view prefix, std::string_view suffix);

// The whole of `bytes` as the target's content (see WholeFileWriter).
void WriteWholeFile(const std::filesystem::path& target, std::string_view bytes);
