#include "xbase/MappedRows.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <unistd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <ucontext.h>

namespace xb {

namespace {

#if defined(__x86_64__) && defined(__linux__)
// One number read or stored by a single move of these few instructions: a fault on the move resumes at
// their fault exit, which answers false (the handler moves the instruction pointer there). Nothing is saved
// beforehand, so a guarded number costs a call where the jump buffer cost a hundred instructions, and every
// post reads and stores a header number or two. A plain move is an acquiring load and a releasing store on
// this machine, and the call keeps the compiler from moving memory accesses across it.
#define XB_GUARDED_MOVES 1
extern "C" {
bool xbMappedLoad32(const void* at, std::uint32_t* value);
bool xbMappedLoad64(const void* at, std::uint64_t* value);
bool xbMappedStore32(void* at, std::uint32_t value);
bool xbMappedStore64(void* at, std::uint64_t value);
bool xbMappedLoadPair(const void* first, std::uint32_t* a, const void* second, std::uint64_t* b);
extern const char xbMappedMovesBegin[], xbMappedMovesEnd[], xbMappedMovesFault[];
}
asm(R"(
  .text
  .p2align 4
  .globl xbMappedMovesBegin, xbMappedMovesEnd, xbMappedMovesFault
  .globl xbMappedLoad32, xbMappedLoad64, xbMappedStore32, xbMappedStore64, xbMappedLoadPair
  .hidden xbMappedMovesBegin, xbMappedMovesEnd, xbMappedMovesFault
  .hidden xbMappedLoad32, xbMappedLoad64, xbMappedStore32, xbMappedStore64, xbMappedLoadPair
  .type xbMappedLoad32, @function
  .type xbMappedLoad64, @function
  .type xbMappedStore32, @function
  .type xbMappedStore64, @function
  .type xbMappedLoadPair, @function
xbMappedMovesBegin:
xbMappedLoad32:
  movl (%rdi), %eax
  movl %eax, (%rsi)
  movl $1, %eax
  ret
xbMappedLoad64:
  movq (%rdi), %rax
  movq %rax, (%rsi)
  movl $1, %eax
  ret
xbMappedStore32:
  movl %esi, (%rdi)
  movl $1, %eax
  ret
xbMappedStore64:
  movq %rsi, (%rdi)
  movl $1, %eax
  ret
xbMappedLoadPair:
  movl (%rdi), %eax
  movl %eax, (%rsi)
  movq (%rdx), %rax
  movq %rax, (%rcx)
  movl $1, %eax
  ret
xbMappedMovesEnd:
xbMappedMovesFault:
  xorl %eax, %eax
  ret
  .size xbMappedLoad32, xbMappedLoad64 - xbMappedLoad32
  .size xbMappedLoad64, xbMappedStore32 - xbMappedLoad64
  .size xbMappedStore32, xbMappedStore64 - xbMappedStore32
  .size xbMappedStore64, xbMappedLoadPair - xbMappedStore64
  .size xbMappedLoadPair, xbMappedMovesEnd - xbMappedLoadPair
)");
#endif

// The copy under way on this thread, to go back to when its read meets a page past the file's end.
// Initial-exec: the handler reads it without a call that could allocate.
__attribute__((tls_model("initial-exec"))) thread_local sigjmp_buf* tGuard = nullptr;
struct sigaction previousBus {};

void onBus(int sig, siginfo_t* info, void* context) {
#ifdef XB_GUARDED_MOVES
  // A guarded move met the cut: it answers false from its fault exit.
  greg_t& pc = static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP];
  if (pc >= reinterpret_cast<greg_t>(xbMappedMovesBegin) && pc < reinterpret_cast<greg_t>(xbMappedMovesEnd)) {
    pc = reinterpret_cast<greg_t>(xbMappedMovesFault);
    return;
  }
#endif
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

// Once a process; after that a look at one flag (std::call_once also set thread-local state at every call,
// which every guarded load and store of a header's number paid for).
void catchBus() {
  static const bool caught = [] {
    struct sigaction sa {};
    sa.sa_sigaction = onBus;
    // SA_NODEFER: SIGBUS stays unblocked after the jump back, so no copy needs to save the signal mask.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGBUS, &sa, &previousBus);
    return true;
  }();
  (void)caught;
}

// Ends the watch on every way out of a read but the jump, where the handler has ended it.
struct Watch {
  explicit Watch(sigjmp_buf* guard) { tGuard = guard; }
  ~Watch() { tGuard = nullptr; }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

}  // namespace

// A mapping of one file, made through an open file description of its own that takes no lock: a mapping holds
// the description it was made through, and the data set's own would keep its locks past its close.
struct MappedRegion {
  char* base = nullptr;
  std::uint64_t size = 0;
  std::uint64_t dev = 0, ino = 0;
  bool writable = false;
  int fd = -1;  // the own description (-1: the mapping was made through the data set's, and is its alone)
  // Per stretch of kPresentStretchBytes: whether someone of the process made its pages present already.
  std::unique_ptr<std::atomic<std::uint8_t>[]> present;
  std::size_t stretches = 0;
  // What the process's data sets found of the two roads of a jump's single row, and how often they try
  // them (JumpRoads::pread): a walk's first jump, then its later steps (MappedFile::JumpKind).
  JumpRoads::Shared jumpRoad[2];
  // A bit per page: read through the mapping by someone of the process already (MappedFile::touch).
  std::unique_ptr<std::atomic<std::uint64_t>[]> touched;
  std::size_t pages = 0;
  void sized(std::uint64_t bytes) {
    size = bytes;
    stretches = std::size_t(bytes / MappedFile::kPresentStretchBytes + 1);
    present = std::make_unique<std::atomic<std::uint8_t>[]>(stretches);
    pages = std::size_t(bytes / kPageBytes + 1);
    touched = std::make_unique<std::atomic<std::uint64_t>[]>(pages / 64 + 1);
  }
  static constexpr std::uint64_t kPageBytes = 4096;
  ~MappedRegion() {
    if (base) ::munmap(base, size);
    if (fd >= 0) ::close(fd);
  }
};

namespace {

// The mappings the process keeps, the one used last at the end. Every data set of a file shares one: a data
// set opened afresh (a window's lookup, a report) finds the pages earlier ones touched already in place,
// where a mapping of its own met each page again with a fault, on a virtual machine ten to fifty times the
// pread of a row. Kept a while after the last data set closes, as the program opens the same tables again
// and again; a file no longer named (replaced by a pack, deleted) is let go of at the next new mapping.
constexpr std::size_t kKeptRegions = 12;
std::mutex regionsMutex;
std::vector<std::shared_ptr<MappedRegion>> keptRegions;

std::shared_ptr<MappedRegion> regionFor(int fd, std::uint64_t bytes, bool writable, bool alone) {
  // Room to grow: appends of other workstations do not remap at every look.
  const std::uint64_t want = bytes + bytes / 4 + (std::uint64_t(1) << 20);
  const int prot = writable ? PROT_READ | PROT_WRITE : PROT_READ;
  if (alone) {
    void* p = ::mmap(nullptr, want, prot, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return nullptr;
    auto region = std::make_shared<MappedRegion>();
    region->base = static_cast<char*>(p);
    region->sized(want);
    region->writable = writable;
    return region;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return nullptr;
  std::lock_guard lock(regionsMutex);
  auto& kept = keptRegions;
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    MappedRegion& r = **it;
    if (r.dev != std::uint64_t(st.st_dev) || r.ino != std::uint64_t(st.st_ino) || r.writable != writable) continue;
    if (r.size >= bytes) {
      std::shared_ptr<MappedRegion> found = *it;
      kept.erase(it);
      kept.push_back(found);
      return found;
    }
    kept.erase(it);  // too small: a larger one replaces it (those who hold it keep it until they let go)
    break;
  }
  for (auto it = kept.begin(); it != kept.end();) {
    struct stat s {};
    if (::fstat((*it)->fd, &s) != 0 || s.st_nlink == 0) it = kept.erase(it);
    else ++it;
  }
  char path[48];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const int own = ::open(path, (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  void* p = ::mmap(nullptr, want, prot, MAP_SHARED, own >= 0 ? own : fd, 0);
  if (p == MAP_FAILED) {
    if (own >= 0) ::close(own);
    return nullptr;
  }
  auto region = std::make_shared<MappedRegion>();
  region->base = static_cast<char*>(p);
  region->sized(want);
  region->dev = std::uint64_t(st.st_dev);
  region->ino = std::uint64_t(st.st_ino);
  region->writable = writable;
  region->fd = own;
  if (own >= 0) {
    kept.push_back(region);
    if (kept.size() > kKeptRegions) kept.erase(kept.begin());
  }
  return region;
}

}  // namespace

bool MappedFile::remap(int fd, std::uint64_t bytes, bool writable) {
  drop();
  if (bytes == 0) return false;
  catchBus();
  std::shared_ptr<MappedRegion> region = regionFor(fd, bytes, writable, alone_);
  if (!region) return false;
  base_ = region->base;
  size_ = region->size;
  region_ = std::move(region);
  fd_ = fd;
  writable_ = writable;
  return true;
}

bool MappedFile::firstLookAt(std::uint64_t offset) {
  if (!region_) return false;
  const std::size_t stretch = std::size_t(offset / kPresentStretchBytes);
  if (stretch >= region_->stretches) return false;
  std::atomic<std::uint8_t>& seen = region_->present[stretch];
  return seen.load(std::memory_order_relaxed) == 0 && seen.exchange(1, std::memory_order_relaxed) == 0;
}

namespace {

// The stretches of kPresentStretchBytes lying whole in [from, from + bytes) and in `region`.
std::pair<std::size_t, std::size_t> wholeStretches(const MappedRegion& region, std::uint64_t from,
                                                   std::uint64_t bytes) {
  const std::uint64_t s = MappedFile::kPresentStretchBytes;
  const std::size_t first = std::size_t((from + s - 1) / s);
  const std::size_t end = std::min(std::size_t((from + bytes) / s), region.stretches);
  return {first, std::max(first, end)};
}

}  // namespace

bool MappedFile::presentIn(std::uint64_t from, std::uint64_t bytes) const {
  if (!region_) return false;
  const auto [first, end] = wholeStretches(*region_, from, bytes);
  if (first == end) return false;
  for (std::size_t i = first; i < end; ++i)
    if (region_->present[i].load(std::memory_order_relaxed) == 0) return false;
  return true;
}

void MappedFile::markPresent(std::uint64_t from, std::uint64_t bytes) {
  if (!region_) return;
  const auto [first, end] = wholeStretches(*region_, from, bytes);
  for (std::size_t i = first; i < end; ++i) region_->present[i].store(1, std::memory_order_relaxed);
}

bool MappedFile::touchedBefore(std::uint64_t offset, std::uint64_t bytes) const {
  if (!region_ || bytes == 0) return false;
  const std::uint64_t last = (offset + bytes - 1) / MappedRegion::kPageBytes;
  if (last >= region_->pages) return false;
  for (std::uint64_t page = offset / MappedRegion::kPageBytes; page <= last; ++page)
    if ((region_->touched[page / 64].load(std::memory_order_relaxed) & (std::uint64_t(1) << (page % 64))) == 0)
      return false;
  return true;
}

void MappedFile::touch(std::uint64_t offset, std::uint64_t bytes) {
  if (!region_ || bytes == 0) return;
  const std::uint64_t last = std::min<std::uint64_t>((offset + bytes - 1) / MappedRegion::kPageBytes,
                                                     region_->pages - 1);
  for (std::uint64_t page = offset / MappedRegion::kPageBytes; page <= last; ++page) {
    std::atomic<std::uint64_t>& word = region_->touched[page / 64];
    const std::uint64_t bit = std::uint64_t(1) << (page % 64);
    if ((word.load(std::memory_order_relaxed) & bit) == 0) word.fetch_or(bit, std::memory_order_relaxed);
  }
}

JumpRoads::Shared* MappedFile::jumpRoad(JumpKind kind) const {
  return region_ ? &region_->jumpRoad[kind] : nullptr;
}

void MappedFile::drop() {
  region_.reset();
  base_ = nullptr;
  size_ = 0;
  fd_ = -1;
  writable_ = false;
}

bool readMapped(void (*read)(void* context), void* context) {
  catchBus();
  sigjmp_buf guard;
  if (sigsetjmp(guard, 0) != 0) return false;
  Watch watch(&guard);
  read(context);
  return true;
}

namespace {

// For n rows `stride` bytes apart from `from`, each row's deleted mark and its bytes [pieceAt, pieceAt +
// pieceLen) to `to`, rows `toStride` apart there, the piece at `toPieceAt`. With `ahead`, the piece's lines
// are asked for that many rows early: rows further apart than the hardware looks (a prefetch past the file's
// end is dropped, never a fault). A plain loop over the mapping, with nothing to give back should it be left
// half-way.
struct PieceCopy {
  char* to;
  const char* from;
  std::size_t stride;
  std::uint32_t n;
  std::size_t pieceAt, pieceLen, toStride, toPieceAt;
  std::uint32_t ahead;
};

bool copyPieces(PieceCopy copy) {
  return readMapped(
      [](void* context) {
        const PieceCopy& c = *static_cast<const PieceCopy*>(context);
        char* to = c.to;
        const char* from = c.from;
        for (std::uint32_t i = 0; i < c.n; ++i, to += c.toStride, from += c.stride) {
          if (c.ahead != 0 && c.n - i > c.ahead) {
            const char* ahead = from + c.ahead * c.stride;
            __builtin_prefetch(ahead);
            const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(ahead + c.pieceAt + c.pieceLen - 1);
            for (std::uintptr_t at = reinterpret_cast<std::uintptr_t>(ahead + c.pieceAt) & ~std::uintptr_t(63);
                 at <= last; at += 64)
              __builtin_prefetch(reinterpret_cast<const char*>(at));
          }
          to[0] = from[0];
          std::memcpy(to + c.toPieceAt, from + c.pieceAt, c.pieceLen);
        }
      },
      &copy);
}

}  // namespace

bool gatherRowPieces(char* to, const char* from, std::size_t stride, std::uint32_t n, std::size_t pieceAt,
                     std::size_t pieceLen) {
  return copyPieces({to, from, stride, n, pieceAt, pieceLen, stride, pieceAt, 0});
}

bool packRowPieces(char* to, const char* from, std::size_t stride, std::uint32_t n, std::size_t pieceAt,
                   std::size_t pieceLen) {
  return copyPieces({to, from, stride, n, pieceAt, pieceLen, pieceLen + 1, 1, 16});
}

bool stampsEveryWrite(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2/3/4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
      return true;
    default:
      return false;
  }
}

bool stampOf(int fd, FileStamp& stamp, bool& settled) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &sx) != 0) return false;
  stamp.dev = (std::uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  stamp.ino = sx.stx_ino;
  stamp.size = sx.stx_size;
  stamp.ctimeSec = sx.stx_ctime.tv_sec;
  stamp.ctimeNsec = sx.stx_ctime.tv_nsec;
  stamp.mtimeSec = sx.stx_mtime.tv_sec;
  stamp.mtimeNsec = sx.stx_mtime.tv_nsec;
  // Read after the stamp: a tick later than the last change means every later write stamps a later time.
  // Times with no fraction at all are taken for a file system that keeps whole seconds (ext3's small
  // inodes): a write is then sure to show only two seconds on.
  timespec now {};
  if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return false;
  const bool whole = stamp.ctimeNsec == 0 && stamp.mtimeNsec == 0;
  const std::int64_t nowNs = std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
  const std::int64_t lastNs = std::max(stamp.ctimeSec * 1000000000 + stamp.ctimeNsec,
                                       stamp.mtimeSec * 1000000000 + stamp.mtimeNsec);
  settled = nowNs - lastNs > (whole ? std::int64_t(2000000000) : 0);
  return true;
}

void presentMapped(const char* from, std::size_t n) {
#ifdef MADV_POPULATE_READ
  static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = std::uintptr_t(from) & ~(page - 1);
  const std::uintptr_t end = std::uintptr_t(from) + n;
  (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_READ);
#else
  (void)from;
  (void)n;
#endif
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

namespace {

template <class T>
bool loadNumber(const T* at, T& value) {
  struct Load {
    const T* at;
    T value;
  } c{at, 0};
  if (!readMapped([](void* context) {
        auto& c = *static_cast<Load*>(context);
        c.value = __atomic_load_n(c.at, __ATOMIC_ACQUIRE);
      }, &c))
    return false;
  value = c.value;
  return true;
}

template <class T>
bool storeNumber(T* at, T value) {
  struct Store {
    T* at;
    T value;
  } c{at, value};
  return readMapped([](void* context) {
        auto& c = *static_cast<Store*>(context);
        __atomic_store_n(c.at, c.value, __ATOMIC_RELEASE);
      }, &c);
}

}  // namespace

#ifdef XB_GUARDED_MOVES
bool loadMapped(const std::uint32_t* at, std::uint32_t& value) {
  catchBus();
  return xbMappedLoad32(at, &value);
}
bool loadMapped(const std::uint64_t* at, std::uint64_t& value) {
  catchBus();
  return xbMappedLoad64(at, &value);
}
bool storeMapped(std::uint32_t* at, std::uint32_t value) {
  catchBus();
  return xbMappedStore32(at, value);
}
bool storeMapped(std::uint64_t* at, std::uint64_t value) {
  catchBus();
  return xbMappedStore64(at, value);
}
bool loadMappedPair(const std::uint32_t* first, std::uint32_t& a, const std::uint64_t* second, std::uint64_t& b) {
  catchBus();
  return xbMappedLoadPair(first, &a, second, &b);
}
#else
bool loadMappedPair(const std::uint32_t* first, std::uint32_t& a, const std::uint64_t* second, std::uint64_t& b) {
  struct Pair {
    const std::uint32_t* first;
    const std::uint64_t* second;
    std::uint32_t a;
    std::uint64_t b;
  } c{first, second, 0, 0};
  if (!readMapped([](void* context) {
        auto& c = *static_cast<Pair*>(context);
        c.a = __atomic_load_n(c.first, __ATOMIC_ACQUIRE);
        c.b = __atomic_load_n(c.second, __ATOMIC_ACQUIRE);
      }, &c))
    return false;
  a = c.a;
  b = c.b;
  return true;
}
bool loadMapped(const std::uint32_t* at, std::uint32_t& value) { return loadNumber(at, value); }
bool loadMapped(const std::uint64_t* at, std::uint64_t& value) { return loadNumber(at, value); }
bool storeMapped(std::uint32_t* at, std::uint32_t value) { return storeNumber(at, value); }
bool storeMapped(std::uint64_t* at, std::uint64_t value) { return storeNumber(at, value); }
#endif

}  // namespace xb
