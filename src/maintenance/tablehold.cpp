// Exclusive holds on table files through the engine's open lock; see tablehold.h.
#include "maintenance/tablehold.h"

#include "xbase/Lock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
