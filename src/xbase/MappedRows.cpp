#include "xbase/MappedRows.h"

#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>

namespace xb {

namespace {

// The copy under way on this thread, to go back to when its read meets a page past the file's end.
// Initial-exec: the handler reads it without a call that could allocate.
__attribute__((tls_model("initial-exec"))) thread_local sigjmp_buf* tGuard = nullptr;
struct sigaction previousBus {};

void onBus(int sig, siginfo_t* info, void* context) {
  if (sigjmp_buf* guard = tGuard) {
    tGuard = nullptr;
    siglongjmp(*guard, 1);
  }
  // Not a copy of ours: the signal goes where it would have gone without us.
  if ((previousBus.sa_flags & SA_SIGINFO) && previousBus.sa_sigaction) {
    previousBus.sa_sigaction(sig, info, context);
    return;
  }
  if (!(previousBus.sa_flags & SA_SIGINFO) && previousBus.sa_handler != SIG_DFL && previousBus.sa_handler != SIG_IGN) {
    previousBus.sa_handler(sig);
    return;
  }
  // The default: the faulting read runs again and ends the process as it would have.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGBUS, &fallback, nullptr);
}

void catchBus() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_sigaction = onBus;
    // SA_NODEFER: SIGBUS stays unblocked after the jump back, so no copy needs to save the signal mask.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGBUS, &sa, &previousBus);
  });
}

// Ends the watch on every way out of a read but the jump, where the handler has ended it.
struct Watch {
  explicit Watch(sigjmp_buf* guard) { tGuard = guard; }
  ~Watch() { tGuard = nullptr; }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

}  // namespace

bool MappedFile::cover(int fd, std::uint64_t bytes) {
  if (base_ && fd == fd_ && size_ >= bytes) return true;
  drop();
  if (bytes == 0) return false;
  catchBus();
  // Room to grow: appends of other workstations do not remap at every look.
  const std::uint64_t want = bytes + bytes / 4 + (std::uint64_t(1) << 20);
  void* p = ::mmap(nullptr, want, PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return false;
  base_ = static_cast<char*>(p);
  size_ = want;
  fd_ = fd;
  return true;
}

void MappedFile::drop() {
  if (base_) ::munmap(base_, size_);
  base_ = nullptr;
  size_ = 0;
  fd_ = -1;
}

bool readMapped(void (*read)(void* context), void* context) {
  catchBus();
  sigjmp_buf guard;
  if (sigsetjmp(guard, 0) != 0) return false;
  Watch watch(&guard);
  read(context);
  return true;
}

// The copies are plain loops over the mapping, with nothing to give back should they be left half-way.
bool gatherRowPieces(char* to, const char* from, std::size_t stride, std::uint32_t n, std::size_t pieceAt,
                     std::size_t pieceLen) {
  struct Gather {
    char* to;
    const char* from;
    std::size_t stride;
    std::uint32_t n;
    std::size_t pieceAt, pieceLen;
  } g{to, from, stride, n, pieceAt, pieceLen};
  return readMapped(
      [](void* context) {
        const Gather& g = *static_cast<const Gather*>(context);
        char* to = g.to;
        const char* from = g.from;
        for (std::uint32_t i = 0; i < g.n; ++i, to += g.stride, from += g.stride) {
          to[0] = from[0];
          std::memcpy(to + g.pieceAt, from + g.pieceAt, g.pieceLen);
        }
      },
      &g);
}

bool copyMapped(char* to, const char* from, std::size_t n) {
  struct Copy {
    char* to;
    const char* from;
    std::size_t n;
  } c{to, from, n};
  return readMapped([](void* context) {
        const Copy& c = *static_cast<const Copy*>(context);
        std::memcpy(c.to, c.from, c.n);
      }, &c);
}

}  // namespace xb
