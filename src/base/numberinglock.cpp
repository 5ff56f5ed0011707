// The numbering lock: see numberinglock.h.
#include "base/numberinglock.h"

#include <fcntl.h>
#include <unistd.h>

#include "xbase/Lock.h"

namespace numbering {

NumberingLock::NumberingLock(const std::filesystem::path& tableFile, std::chrono::milliseconds wait,
                             const std::string& busyMessage) {
  fd_ = ::open(tableFile.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0)
    throw NumberingLockError("번호를 부여할 수 없습니다: " + tableFile.string() +
                             "\r자료폴더의 이 파일에 쓸 수 있는지 확인하세요.");
  if (!xb::lockRange(fd_, xb::kSectionLock, 1, xb::LockKind::Write, wait)) {
    ::close(fd_);
    fd_ = -1;
    throw NumberingLockError(busyMessage);
  }
}

NumberingLock::~NumberingLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor lets go of its lock
}

}  // namespace numbering
