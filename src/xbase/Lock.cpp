// OFD byte-range locks with a bounded wait: see Lock.h. A wait polls F_OFD_SETLK with a growing pause,
// because F_OFD_SETLKW cannot be given a time limit without signals.
#include "xbase/Lock.h"

#include "xbase/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>

namespace xb {
namespace {

int setLock(int fd, std::int64_t start, std::int64_t len, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  fl.l_pid = 0;  // required for OFD locks
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

bool lockRange(int fd, std::int64_t start, std::int64_t len, LockKind kind, std::chrono::milliseconds wait) {
  short type = kind == LockKind::Write ? F_WRLCK : F_RDLCK;
  auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::microseconds(20);
  for (;;) {
    int err = setLock(fd, start, len, type);
    if (err == 0) return true;
    if (err != EAGAIN && err != EACCES) throw Error(std::string("파일 잠금에 실패했습니다: ") + std::strerror(err));
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::microseconds(1000));
  }
}

void unlockRange(int fd, std::int64_t start, std::int64_t len) { setLock(fd, start, len, F_UNLCK); }

}  // namespace xb
