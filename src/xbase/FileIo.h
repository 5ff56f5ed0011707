// Whole reads and writes at an offset, and the engine's syncs: the one place that loops over short
// pread/pwrite calls and the one place a sync's failure is seen (tests can make syncs fail here).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace xb {

// Reads exactly n bytes at `at`; false on an error (errno set) or when the file ends first (errno 0).
bool readFull(int fd, void* buf, std::size_t n, off_t at);
// Writes exactly n bytes at `at`; false on an error (errno set, ENOSPC for a full disk).
bool writeFull(int fd, const void* buf, std::size_t n, off_t at);

// Writes exactly n bytes at `at` and has them on the disk, with what the file needs to read them back (its
// size), before it returns: those bytes alone, where a sync of the file would also write every other page
// changed since the last one. False (errno set) when the write or the sync failed.
bool writeFullSynced(int fd, const void* buf, std::size_t n, off_t at);

// The file's size and the bytes the file system holds for it (st_blocks * 512), without asking for its
// times: a look at a file's change time makes the system stamp the next write to it with a fine-grained
// time, which writes the file's inode again at every change. False (errno set) on an error.
bool fileSize(int fd, std::uint64_t& size, std::uint64_t* held = nullptr);

// fdatasync / fsync of the file; false (errno set) when the system could not write it to the disk.
bool syncData(int fd);
bool syncAll(int fd);
// fsync of the folder holding `path`, so that a rename or a new file there survives a power cut. A file
// system that cannot sync a folder (EINVAL) counts as done.
bool syncFolderOf(const std::string& path);

}  // namespace xb
