// A file the operator asked for (a report's PDF or text file, a spreadsheet export) written whole or not at
// all: the bytes go to a temporary file beside the target, which takes the target's name only once every
// byte reached the disk and the file was closed. A failure names the file and the cause in Korean and
// leaves no cut file behind; a file that was there before is kept as it was.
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

// The whole of `bytes` as the target's content (see WholeFileWriter).
void WriteWholeFile(const std::filesystem::path& target, std::string_view bytes);
