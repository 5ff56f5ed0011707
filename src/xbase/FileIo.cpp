// Whole reads and writes and the engine's syncs: see FileIo.h.
#include "xbase/FileIo.h"

#include "xbase/FileIoTesting.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace xb {

namespace {
// Reads and writes here advance buffer, count and offset together until the whole request is done,
// retrying calls that a signal interrupts. The syncs consult this one process-wide errno before
// they reach the system, and writeFullSynced gives up its one-step synced write while it is set,
// so a forced failure shows on that path too.
std::atomic<int> forcedSyncError{0};

bool failedByTest() {
  const int err = forcedSyncError.load(std::memory_order_relaxed);
  if (err == 0) return false;
  errno = err;
  return true;
}
}  // namespace

bool readFull(int fd, void* buf, std::size_t n, off_t at) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, at);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) {
      // Zero marks a file that ended early; the bytes read so far stay in the buffer.
      errno = 0;
      return false;
    }
    // Asked for 100 bytes and given 60, the next pass reads 40 at an offset 60 further on.
    p += r;
    n -= static_cast<std::size_t>(r);
    at += r;
  }
  return true;
}

bool writeFull(int fd, const void* buf, std::size_t n, off_t at) {
  auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return false;
    if (w == 0) {  // no progress and no reason given: treat as a full disk rather than spin
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
    at += w;
  }
  return true;
}

bool writeFullSynced(int fd, const void* buf, std::size_t n, off_t at) {
  // The bytes still reach the file; only the sync after them reports the forced error.
  if (forcedSyncError.load(std::memory_order_relaxed) != 0) return writeFull(fd, buf, n, at) && syncData(fd);
  auto* p = static_cast<const char*>(buf);
  bool wrote = false;
  while (n > 0) {
    iovec piece{const_cast<char*>(p), n};
    const ssize_t w = ::pwritev2(fd, &piece, 1, at, RWF_DSYNC);
    if (w < 0 && errno == EINTR) continue;
    // Only before any piece has landed do these errors mean the flag is unsupported; p and n then
    // still cover the whole request.
    if (w < 0 && !wrote && (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL))
      return writeFull(fd, p, n, at) && syncData(fd);  // a system without synced writes: write, then sync
    if (w < 0) return false;
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    wrote = true;
    p += w;
    n -= static_cast<std::size_t>(w);
    at += w;
  }
  return true;
}

bool fileSize(int fd, std::uint64_t& size, std::uint64_t* held) {
  struct statx sx {};
  // The C library's statx answers by itself on a kernel without the call.
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_SIZE | (held ? STATX_BLOCKS : 0u), &sx) != 0) return false;
  size = sx.stx_size;
  // Blocks count in 512-byte units, so 8 give 4096; a sparse file can hold less than its size.
  if (held) *held = sx.stx_blocks * 512;
  return true;
}

bool syncData(int fd) {
  if (failedByTest()) return false;
  int rc;
  do rc = ::fdatasync(fd);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool syncAll(int fd) {
  if (failedByTest()) return false;
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool syncFolderOf(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  // A bare file name has no parent part, so the current folder is synced.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = syncAll(fd) || errno == EINVAL;
  // close may overwrite errno, so the sync's own value is kept for the caller.
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

namespace testing {
void failSyncs(int err) { forcedSyncError.store(err, std::memory_order_relaxed); }
}  // namespace testing

}  // namespace xb
