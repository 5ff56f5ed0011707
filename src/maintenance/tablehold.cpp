// Exclusive holds on table files through the engine's open lock; see tablehold.h.
#include "maintenance/tablehold.h"

#include "xbase/Lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

TableHolds::~TableHolds() { releaseAll(); }

bool TableHolds::hold(const std::filesystem::path& table) {
  const int fd = ::open(table.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  bool held = false;
  try {
    held = xb::lockRange(fd, xb::kOpenLock, 1, xb::LockKind::Write, std::chrono::milliseconds(0));
  } catch (const std::exception&) {
    held = false;
  }
  if (!held) {
    ::close(fd);
    return false;
  }
  fds_.push_back(fd);
  return true;
}

void TableHolds::releaseAll() {
  for (int fd : fds_) ::close(fd);
  fds_.clear();
}

bool TableHolds::OpenHere(const std::filesystem::path& table) {
  struct stat target {};
  if (::stat(table.c_str(), &target) != 0) return false;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::stat(it->path().c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
      return true;
  }
  return false;
}
