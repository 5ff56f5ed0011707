// The claim on a row: see recordclaim.h.
#include "base/recordclaim.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "xbase/Lock.h"

RecordClaim::RecordClaim(const std::filesystem::path& tableFile, std::uint32_t recno) {
  const int fd = ::open(tableFile.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  bool got = false;
  try {
    got = xb::lockRange(fd, xb::kClaimLockBase + recno, 1, xb::LockKind::Write, std::chrono::milliseconds(0));
  } catch (...) {
  }
  if (got)
    fd_ = fd;
  else
    ::close(fd);
}

RecordClaim::~RecordClaim() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor lets go of its lock
}
