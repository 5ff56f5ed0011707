// The .NSX page file: opening and creating it, its header, the OFD locks that order readers and writers,
// the page cache kept honest by the header's change counter, and mending a file a writer left half-way.
#include "xbase/IndexFormat.h"

#include "codec/codec.h"
#include "xbase/Dbf.h"
#include "xbase/Error.h"
#include "xbase/FileIo.h"
#include "xbase/FileSystemKind.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cassert>
#include <mutex>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace xb {

namespace nsx {

std::string sysError(const std::string& what, const std::string& path) {
  return what + " (" + path + "): " + std::strerror(errno);
}

void preadAll(int fd, void* buf, size_t len, off_t at, const std::string& path) {
  if (readFull(fd, buf, len, at)) return;
  if (errno == 0) throw Error("색인 파일이 손상되었습니다(잘린 파일): " + path);
  throw Error(sysError("색인 파일을 읽을 수 없습니다", path));
}

void pwriteAll(int fd, const void* buf, size_t len, off_t at, const std::string& path) {
  if (!writeFull(fd, buf, len, at)) throw Error(sysError("색인 파일에 쓸 수 없습니다", path));
}

void pwritePages(int fd, const uint8_t* buf, size_t pages, uint32_t first, const std::string& path) {
  for (size_t at = 0; at < pages; at += kPagesPerWrite)
    pwriteAll(fd, buf + at * IndexFile::kPageSize, std::min(kPagesPerWrite, pages - at) * IndexFile::kPageSize,
              off_t(first + at) * IndexFile::kPageSize, path);
}

bool bootId(uint8_t out[16]) {
  int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[64];
  ssize_t n = ::read(fd, text, sizeof text);
  ::close(fd);
  int got = 0;
  for (ssize_t i = 0; i < n && got < 32; ++i) {
    char c = text[i];
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    out[got / 2] = uint8_t(got % 2 ? (out[got / 2] | v) : v << 4);
    ++got;
  }
  return got == 32;
}

}  // namespace nsx

using namespace nsx;

// ---- page buffers ---------------------------------------------------------------------------------

namespace {

// The writes of a page a durable writer makes by pwrite before it stores the page through the mapping
// (flushDirty).
constexpr uint8_t kDurableMappedAfter = 4;

// The buffers of pages no index of the process caches any more, for the next page any index reads or
// makes: memory touched for the first time costs a fault, on a virtual machine's shadow page tables some
// tens of microseconds a page, many times the read of the page into a buffer used before. Buffers left by
// one data set serve the next, and a cache dropped because another writer changed the file fills again in
// the same memory. Never freed: a static index may outlive it otherwise.
class SparePages {
public:
  std::unique_ptr<IndexFile::Page> take() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!spare_.empty()) {
        std::unique_ptr<IndexFile::Page> p = std::move(spare_.back());
        spare_.pop_back();
        return p;
      }
    }
    return std::unique_ptr<IndexFile::Page>(new IndexFile::Page);  // no zeroing: the caller fills it
  }
  void give(std::unique_ptr<IndexFile::Page> p) {
    if (!p) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.size() < kCacheLimit) spare_.push_back(std::move(p));
  }

private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<IndexFile::Page>> spare_;
};

// Page buffers carved from slabs, and those given back: a fixed size, so a free list serves.
class PageSlabs {
public:
  void* take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_.empty()) {
      constexpr size_t kPerSlab = 64;
      auto* slab = static_cast<uint8_t*>(::operator new(kPerSlab * sizeof(IndexFile::Page)));
      for (size_t i = kPerSlab; i-- > 0;) free_.push_back(slab + i * sizeof(IndexFile::Page));
    }
    void* p = free_.back();
    free_.pop_back();
    return p;
  }
  void give(void* p) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(p);
  }

private:
  std::mutex mutex_;
  std::vector<void*> free_;
};

PageSlabs& pageSlabs() {
  static PageSlabs* slabs = new PageSlabs;  // never freed, as the pages that may outlive it
  return *slabs;
}

SparePages& sparePages() {
  static SparePages* pages = new SparePages;
  return *pages;
}

}  // namespace

void* IndexFile::Page::operator new(size_t bytes) {
  assert(bytes == sizeof(Page));
  (void)bytes;
  return pageSlabs().take();
}

void IndexFile::Page::operator delete(void* p) noexcept {
  if (p) pageSlabs().give(p);
}

std::unique_ptr<IndexFile::Page> IndexFile::takePage() {
  std::unique_ptr<Page> p = sparePages().take();
  p->dirty = false;
  p->dirtyFrom = p->dirtyTo = 0;
  p->used = true;
  p->writes = 0;
  p->sumsKnown = false;
  p->wasFrom = p->wasTo = 0;
  return p;
}

void IndexFile::clearCache() {
  for (auto& [no, p] : cache_) sparePages().give(std::move(p));
  cache_.clear();
}

// ---- opening and creating -------------------------------------------------------------------------

IndexFile::IndexFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

IndexFile::~IndexFile() {
  try {
    releaseUnsynced();
  } catch (...) {
    // The mark stays: the next opener syncs the file.
  }
  clearCache();
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases its OFD locks
}

// Pages and header are read with pread or out of a guarded mapping (below), never an unguarded one:
// another program that cuts the file leaves an error naming it, never a signal. On a network share another
// workstation's header changes are seen only under the lock, so there every reading takes it.
void IndexFile::noteFileKind() { local_ = !isNetworkFile(fd_); }

// On a local disk the header's numbers and the pages the file holds are read and stored through a shared
// mapping of the file: a glance at the change counter, the header read under the lock, and an update's
// mark, pages and header cost no system call, where each was one (a writer's update came to a dozen). The
// page cache is one, so every process and every pread sees the stores at once. Every access is guarded
// (MappedRows.h): a file cut by another program under it sends this file back to pread and pwrite, which
// name it, never a signal. A page a reader misses is copied out of the mapping where nothing changed since
// its glance (readPageMapped): the lock, the read and the unlock were three calls, and the first touch
// maps the page's neighbours too. Under the lock pages are read with pread: on a virtual machine the
// first touch of a page of a mapping can cost several times the copy; for the same reason an update's
// first write of a page since it was read goes by pwrite, and only pages written again are stored into
// the mapping (flushDirty). Pages past the ones the file surely holds (an update's new pages) go by pwrite, which grows
// it. Numbers are stored in place, so only where the machine's byte order is the file's.
uint8_t* IndexFile::mapping() {
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  if (!local_ || mapRefused_ || fd_ < 0) return nullptr;
  if (!map_.cover(fd_, uint64_t(std::max(filePages_, headerPages_)) * kPageSize, !readOnly_)) {
    mapRefused_ = true;
    return nullptr;
  }
  return reinterpret_cast<uint8_t*>(map_.data());
}

void IndexFile::forgetMapping() {
  map_.drop();
  mapRefused_ = true;
}

// The update flag, then the change counter: a writer steps the counter before it clears the flag, so a
// cleared flag seen here means the counter read next is at least that writer's.
bool IndexFile::glanceMapped(uint64_t& counter, uint32_t& busy) {
  // The header lies in any mapping there is: a reader that finds its pages current pays for one guarded
  // load of the two numbers and nothing else.
  uint8_t* m = map_.data() && !mapRefused_ ? reinterpret_cast<uint8_t*>(map_.data()) : mapping();
  if (!m) return false;
  if (loadMappedPair(reinterpret_cast<const uint32_t*>(m + 32), busy, reinterpret_cast<const uint64_t*>(m + 24),
                     counter))
    return true;
  forgetMapping();
  return false;
}

bool IndexFile::readMappedHeader(uint8_t* buf, size_t len) {
  uint8_t* m = mapping();
  if (!m) return false;
  if (copyMapped(reinterpret_cast<char*>(buf), reinterpret_cast<const char*>(m), len)) return true;
  forgetMapping();
  return false;
}

// The header `buf` built by writeFixedHeader, stored in the order a glance relies on: the page numbers and
// their check, then the counter, then the flag. Setting the flag is ordered before every store after it
// (the update's pages), clearing it after every store before it, so that a writer killed half-way always
// leaves the flag over what it changed.
namespace {
struct HeaderStore {
  uint8_t* m;
  const uint8_t* buf;
  size_t len;
};
}  // namespace

bool IndexFile::writeMappedHeader(const uint8_t* buf, size_t len) {
  uint8_t* m = mapping();
  if (!m || readOnly_) return false;
  HeaderStore c{m, buf, len};
  if (readMapped([](void* context) {
        const auto& c = *static_cast<const HeaderStore*>(context);
        std::memcpy(c.m + 20, c.buf + 20, 4);                     // page count
        std::memcpy(c.m + 36, c.buf + 36, 4);                     // free list
        std::memcpy(c.m + kFixedHeader, c.buf + kFixedHeader, c.len - kFixedHeader);  // tops and their check
        __atomic_store_n(reinterpret_cast<uint64_t*>(c.m + 24), get64(c.buf + 24), __ATOMIC_RELEASE);
        __atomic_store_n(reinterpret_cast<uint32_t*>(c.m + 32), get32(c.buf + 32), __ATOMIC_RELEASE);
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
      }, &c))
    return true;
  forgetMapping();
  return false;
}

// The update flag raised by one guarded store into the mapping, where the whole header went through a
// guard and a check of its numbers at the start of every post. The flag comes before every store of the
// update's pages, as a header written whole puts it.
bool IndexFile::markMapped() {
  uint8_t* m = mapping();
  if (!m || readOnly_) return false;
  if (!storeMapped(reinterpret_cast<uint32_t*>(m + 32), 1)) {
    forgetMapping();
    return false;
  }
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
  put32(fixed_ + 32, 1);
  return true;
}

// Whether the page count, the free list and every tree's top are those the header was read with at the
// update's start (numbersCheck keeps them): their check in the file is then theirs already.
bool IndexFile::numbersAsRead() const {
  const size_t n = 8 * tags_.size();
  if (checkedOf_.size() != n + 8 || get32(checkedOf_.data()) != pageCount_ || get32(checkedOf_.data() + 4) != freeHead_)
    return false;
  for (size_t i = 0; i < tags_.size(); ++i)
    for (int w = 0; w < 2; ++w)
      if (get32(checkedOf_.data() + 8 + 8 * i + 4 * w) != tags_[i].root[w]) return false;
  return true;
}

// The counter, then the flag, each by a guarded store, in the order a header written whole puts them: a
// reader that finds the flag down finds the counter of the change.
bool IndexFile::unmarkMapped() {
  uint8_t* m = mapping();
  if (!m || readOnly_) return false;
  const uint32_t busy = holdMark_ ? 1 : 0;
  if (!storeMapped(reinterpret_cast<uint64_t*>(m + 24), counter_) ||
      !storeMapped(reinterpret_cast<uint32_t*>(m + 32), busy)) {
    forgetMapping();
    return false;
  }
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
  put64(fixed_ + 24, counter_);
  put32(fixed_ + 32, busy);
  return true;
}

int IndexFile::reserveRoom(uint64_t need) {
  if (readOnly_) return 0;
  // Blocks beyond the size are the reserve (a few may be the file system's own bookkeeping: keep a margin).
  // The blocks held as last looked up still cover the change: no look at the file (a call on every post).
  const uint64_t margin = need + 4 * kPageSize;
  if (heldSeen_ >= std::max<uint64_t>(uint64_t(pageCount_) * kPageSize, sizeSeen_) + margin) return 0;
  uint64_t size = 0, held = 0;
  if (!fileSize(fd_, size, &held)) return 0;  // the writes themselves will say what is wrong
  sizeSeen_ = size;
  heldSeen_ = held;
  if (held >= size + margin) return 0;
  heldSeen_ = 0;
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, off_t(size), off_t(2 * need)) == 0) return 0;
  if (errno == EOPNOTSUPP || errno == ENOSYS) return 0;  // nothing to reserve with: the change goes on as before
  return errno;
}

void IndexFile::readPage(uint32_t no, uint8_t* into) {
  preadAll(fd_, into, kPageSize, off_t(no) * kPageSize, path_);
}

// A page a reader that found its pages current misses, copied out of the mapping without the lock (the
// lock, the read and the unlock were three calls for every page a seek met first). The flag and the counter
// looked at again after the copy say whether a writer began meanwhile: a writer raises the flag before it
// changes any page and steps the counter before it lowers it, so a page copied while neither moved is of
// the state the reader's other pages are. Otherwise (or on a share, or past the pages the file surely
// holds) false: the page is read under the lock, which starts the reading again on the file as it is now.
bool IndexFile::readPageMapped(uint32_t no, uint8_t* into) {
  if (no >= filePages_) return false;
  uint8_t* m = mapping();
  if (!m || uint64_t(no + 1) * kPageSize > map_.size()) return false;
  // A page first touched in the mapping costs a fault, on a virtual machine several times a system call: the
  // first page the process misses in a stretch makes the stretch's pages present in one call. A walk's
  // pages lie close together (a build writes each tag's leaves in order), and its next misses, and every
  // other data set's, find them mapped.
  if (map_.firstLookAt(uint64_t(no) * kPageSize)) {
    const uint64_t stretch = MappedFile::kPresentStretchBytes;
    const uint64_t from = uint64_t(no) * kPageSize / stretch * stretch;
    presentMapped(reinterpret_cast<const char*>(m + from),
                  size_t(std::min<uint64_t>(stretch, uint64_t(filePages_) * kPageSize - from)));
  }
  struct Copy {
    const uint8_t* m;
    uint8_t* into;
    uint32_t no;
    uint32_t busy;
    uint64_t counter;
  } c{m, into, no, 1, 0};
  if (!readMapped([](void* context) {
        auto& c = *static_cast<Copy*>(context);
        std::memcpy(c.into, c.m + uint64_t(c.no) * kPageSize, kPageSize);
        __atomic_thread_fence(__ATOMIC_ACQUIRE);
        c.busy = __atomic_load_n(reinterpret_cast<const uint32_t*>(c.m + 32), __ATOMIC_ACQUIRE);
        c.counter = __atomic_load_n(reinterpret_cast<const uint64_t*>(c.m + 24), __ATOMIC_ACQUIRE);
      }, &c)) {
    forgetMapping();
    return false;
  }
  return c.busy == 0 && c.counter == counter_;
}

std::unique_ptr<IndexFile> IndexFile::create(const std::string& path, const std::vector<TagSpec>& tags) {
  if (tags.empty() || tags.size() > size_t(kMaxTags))
    throw Error("색인 태그의 수가 올바르지 않습니다: " + std::to_string(tags.size()));
  std::vector<uint8_t> dir;
  for (const auto& t : tags) {
    if (t.name.empty() || t.name.size() > 10) throw Error("색인 태그 이름이 올바르지 않습니다: " + t.name);
    if (t.keyWidth < 1 || t.keyWidth > kMaxKeyWidth)
      throw Error("색인 키의 길이가 올바르지 않습니다: " + t.name + " " + std::to_string(t.keyWidth));
    for (const auto& u : tags)
      if (&u != &t && upperAscii(u.name) == upperAscii(t.name))
        throw Error("색인 태그 이름이 중복됩니다: " + t.name);
    std::string name = storableCp949(upperAscii(t.name)), expr = storableCp949(t.expression),
                cond = storableCp949(t.condition);
    if (expr.size() > 0xffff || cond.size() > 0xffff) throw Error("색인 식이 너무 깁니다: " + t.name);
    dir.push_back(uint8_t((t.unique ? 1 : 0) | (t.descending ? 2 : 0)));
    uint8_t w[2]; put16(w, uint16_t(t.keyWidth)); dir.insert(dir.end(), w, w + 2);
    dir.push_back(uint8_t(name.size())); dir.insert(dir.end(), name.begin(), name.end());
    put16(w, uint16_t(expr.size())); dir.insert(dir.end(), w, w + 2); dir.insert(dir.end(), expr.begin(), expr.end());
    put16(w, uint16_t(cond.size())); dir.insert(dir.end(), w, w + 2); dir.insert(dir.end(), cond.begin(), cond.end());
  }
  // The trees' tops and their check, the directory, then its check.
  size_t headerBytes = kFixedHeader + 8 * tags.size() + 8 + dir.size() + 8;
  uint32_t headerPages = uint32_t((headerBytes + kPageSize - 1) / kPageSize);
  std::vector<uint8_t> head(size_t(headerPages) * kPageSize, 0);
  std::memcpy(head.data(), kMagic, 8);
  put32(&head[8], kVersion);
  put32(&head[12], kPageSize);
  put32(&head[16], headerPages);
  put32(&head[20], headerPages);
  put64(&head[24], 1);
  put32(&head[40], uint32_t(tags.size()));
  put32(&head[44], uint32_t(dir.size()));
  put64(&head[kFixedHeader + 8 * tags.size()], headerCheck(headerPages, 0, &head[kFixedHeader], tags.size()));
  std::memcpy(&head[kFixedHeader + 8 * tags.size() + 8], dir.data(), dir.size());
  put64(&head[kFixedHeader + 8 * tags.size() + 8 + dir.size()], checkBytes(dir.data(), dir.size(), tags.size()));

  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw Error(sysError("색인 파일을 만들 수 없습니다", path));
  std::unique_ptr<IndexFile> f(new IndexFile(path, fd));
  pwriteAll(fd, head.data(), head.size(), 0, path);
  std::memcpy(f->fixed_, head.data(), kFixedHeader);
  f->headerPages_ = headerPages;
  f->pageCount_ = headerPages;
  f->filePages_ = headerPages;
  f->counter_ = 1;
  f->noteFileKind();
  for (const auto& t : tags) {
    TagInfo ti;
    ti.definition = t;
    ti.esz = uint32_t(t.keyWidth) + 4;
    ti.leafCap = (kPageSize - kPageHeader) / ti.esz;
    ti.nodeCap = (kPageSize - kPageHeader) / (ti.esz + 8);
    f->tags_.push_back(std::move(ti));
  }
  return f;
}

std::unique_ptr<IndexFile> IndexFile::open(const std::string& path, IndexOpenStatus* status, bool mendable) {
  auto say = [&](IndexOpenStatus s) { if (status) *status = s; return nullptr; };
  bool readOnly = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EROFS || errno == EACCES)) {
    // A share mounted read-only (or a file we may not write): the index is read as it is, never mended.
    int saved = errno;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) readOnly = true;
    else errno = saved;
  }
  if (fd < 0) {
    if (errno == ENOENT) return say(IndexOpenStatus::Missing);
    throw Error(sysError("색인 파일을 열 수 없습니다", path));
  }
  std::unique_ptr<IndexFile> f(new IndexFile(path, fd));
  f->readOnly_ = readOnly;
  if (readOnly) mendable = false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw Error(sysError("색인 파일을 열 수 없습니다", path));
  if (st.st_size < off_t(kPageSize)) {
    if (st.st_size >= 8) {
      char m[8];
      preadAll(fd, m, 8, 0, path);
      if (std::memcmp(m, kMagic, 8) == 0) return say(IndexOpenStatus::Damaged);
    }
    return say(IndexOpenStatus::Foreign);
  }
  // A writer of another process may be half-way through; its lock makes us wait until it is done.
  f->setLock(F_RDLCK);
  struct Unlock {
    IndexFile& f;
    ~Unlock() { try { f.setLock(F_UNLCK); } catch (...) {} }
  } unlock{*f};
  if (::fstat(fd, &st) != 0) throw Error(sysError("색인 파일을 열 수 없습니다", path));
  std::vector<uint8_t> p0(kPageSize);
  preadAll(fd, p0.data(), kPageSize, 0, path);
  if (std::memcmp(p0.data(), kMagic, 8) != 0 || get32(&p0[8]) != kVersion || get32(&p0[12]) != kPageSize)
    return say(IndexOpenStatus::Foreign);
  uint32_t headerPages = get32(&p0[16]), tagCount = get32(&p0[40]), dirBytes = get32(&p0[44]);
  bool interrupted = get32(&p0[32]) != 0;
  if (interrupted && !mendable) return say(IndexOpenStatus::Interrupted);
  if (headerPages < 1 || tagCount < 1 || tagCount > uint32_t(kMaxTags) ||
      kFixedHeader + 8ull * tagCount + 8 + dirBytes + 8 > uint64_t(headerPages) * kPageSize ||
      uint64_t(headerPages) * kPageSize > uint64_t(st.st_size))
    return say(IndexOpenStatus::Damaged);
  static const uint8_t kNone[16] = {};
  if (!interrupted && std::memcmp(&p0[kUnsyncedAt], kNone, 16) != 0) {
    uint8_t me[16];
    const bool sameBoot = bootId(me) && std::memcmp(&p0[kUnsyncedAt], me, 16) == 0;
    if (readOnly) {
      // Nobody writes a read-only file: what this boot wrote is there; after a power cut it may not be.
      if (!sameBoot) return say(IndexOpenStatus::Interrupted);
    } else if (f->lockAt(kUnsyncedLock, F_WRLCK, false)) {
      // A durable writer left changes it never synced, and is gone.
      if (sameBoot) {
        // Killed in this boot: every finished change is in the system's cache (an unfinished one left the
        // update flag, seen above). Syncing them makes the file what the durable writer promised.
        f->sync();
        pwriteAll(fd, kNone, 16, kUnsyncedAt, path);
        f->lockAt(kUnsyncedLock, F_UNLCK, true);
      } else {
        // The system went down since: changes the table holds may never have reached this file.
        uint8_t one[4];
        put32(one, 1);
        pwriteAll(fd, one, 4, 32, path);
        f->sync();
        f->lockAt(kUnsyncedLock, F_UNLCK, true);
        if (!mendable) return say(IndexOpenStatus::Interrupted);
        interrupted = true;
      }
    }
  }
  std::vector<uint8_t> head(size_t(headerPages) * kPageSize);
  preadAll(fd, head.data(), head.size(), 0, path);
  const uint8_t* q = head.data() + kFixedHeader + 8 * tagCount + 8;
  const uint8_t* end = q + dirBytes;
  // A flag or a width changed in the directory reads as another tag: the directory carries its own check.
  if (get64(end) != checkBytes(q, dirBytes, tagCount)) return say(IndexOpenStatus::Damaged);
  auto need = [&](size_t n) { return size_t(end - q) >= n; };
  for (uint32_t i = 0; i < tagCount; ++i) {
    TagInfo ti;
    if (!need(4)) return say(IndexOpenStatus::Damaged);
    uint8_t flags = q[0];
    ti.definition.unique = flags & 1;
    ti.definition.descending = flags & 2;
    ti.definition.keyWidth = get16(q + 1);
    size_t nameLen = q[3];
    q += 4;
    if (!need(nameLen + 2)) return say(IndexOpenStatus::Damaged);
    ti.definition.name = codec::toUtf8(std::string_view(reinterpret_cast<const char*>(q), nameLen));
    q += nameLen;
    size_t exprLen = get16(q); q += 2;
    if (!need(exprLen + 2)) return say(IndexOpenStatus::Damaged);
    ti.definition.expression = codec::toUtf8(std::string_view(reinterpret_cast<const char*>(q), exprLen));
    q += exprLen;
    size_t condLen = get16(q); q += 2;
    if (!need(condLen)) return say(IndexOpenStatus::Damaged);
    ti.definition.condition = codec::toUtf8(std::string_view(reinterpret_cast<const char*>(q), condLen));
    q += condLen;
    if ((flags & ~3) != 0 || ti.definition.keyWidth < 1 || ti.definition.keyWidth > kMaxKeyWidth || ti.definition.name.empty())
      return say(IndexOpenStatus::Damaged);
    ti.esz = uint32_t(ti.definition.keyWidth) + 4;
    ti.leafCap = (kPageSize - kPageHeader) / ti.esz;
    ti.nodeCap = (kPageSize - kPageHeader) / (ti.esz + 8);
    f->tags_.push_back(std::move(ti));
  }
  f->headerPages_ = headerPages;
  f->noteFileKind();
  // The tag directory reads: the rest of the header and the trees' tops are checked as every lock
  // session reads them.
  const bool sound = f->readHeader() && f->structureSound();
  if (!sound) {
    if (!mendable) return say(interrupted ? IndexOpenStatus::Interrupted : IndexOpenStatus::Damaged);
    f->dropCache();
    if (status) *status = interrupted ? IndexOpenStatus::Interrupted : IndexOpenStatus::Damaged;
    return f;
  }
  f->dropCache();
  if (status) *status = IndexOpenStatus::Ok;
  return f;
}

const TagSpec& IndexFile::tag(int number) const { return tags_[size_t(tagIndex(number))].definition; }

int IndexFile::tagNumber(std::string_view name) const {
  std::string u = upperAscii(name);
  for (size_t i = 0; i < tags_.size(); ++i)
    if (upperAscii(tags_[i].definition.name) == u) return int(i) + 1;
  return 0;
}

int IndexFile::tagIndex(int number) const {
  if (number < 1 || number > tagCount()) throw Error("색인 태그 번호가 없습니다: " + std::to_string(number));
  return number - 1;
}

void IndexFile::damaged(const std::string& what) const {
  throw Damage("색인 파일이 손상되었습니다(" + what + "). 색인을 다시 만드십시오: " + path_);
}

// ---- locks and header -----------------------------------------------------------------------------

void IndexFile::setLock(short type) { lockAt(kLockOffset, type, true); }

bool IndexFile::lockAt(off_t at, short type, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  while (::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    if (!wait && (errno == EAGAIN || errno == EACCES)) return false;
    throw Error(sysError("색인 파일을 잠글 수 없습니다", path_));
  }
  return true;
}

void IndexFile::holdUnsynced() {
  if (unsyncedHeld_) return;
  lockAt(kUnsyncedLock, F_RDLCK, true);
  try {
    uint8_t me[16];
    if (!bootId(me)) std::memset(me, 0xFF, 16);  // an unknown boot: an opener rebuilds rather than trusts
    uint8_t now[16];
    // Under the write lock: a writer without the header mapping rewrites the fixed header whole.
    const bool lock = !exclusive_ && writeDepth_ == 0 && readDepth_ == 0;
    if (lock) setLock(F_WRLCK);
    try {
      preadAll(fd_, now, 16, kUnsyncedAt, path_);
      if (std::memcmp(now, me, 16) != 0) pwriteAll(fd_, me, 16, kUnsyncedAt, path_);
      std::memcpy(fixed_ + kUnsyncedAt, me, 16);
    } catch (...) {
      if (lock) setLock(F_UNLCK);
      throw;
    }
    if (lock) setLock(F_UNLCK);
    sync();  // the mark is on the disk before any change it covers
  } catch (...) {
    lockAt(kUnsyncedLock, F_UNLCK, true);
    throw;
  }
  unsyncedHeld_ = true;
}

void IndexFile::releaseUnsynced() {
  if (!unsyncedHeld_ || fd_ < 0) return;
  unsyncedHeld_ = false;
  struct Unlock {
    IndexFile& f;
    ~Unlock() { try { f.lockAt(kUnsyncedLock, F_UNLCK, true); } catch (...) {} }
  } unlock{*this};
  sync();
  // Our read lock becomes a write lock only when no other durable writer holds one.
  if (!lockAt(kUnsyncedLock, F_WRLCK, false)) return;
  static const uint8_t kNone[16] = {};
  const bool lock = !exclusive_ && writeDepth_ == 0 && readDepth_ == 0;
  if (lock) setLock(F_WRLCK);
  try {
    pwriteAll(fd_, kNone, 16, kUnsyncedAt, path_);
    std::memset(fixed_ + kUnsyncedAt, 0, 16);
  } catch (...) {
    if (lock) setLock(F_UNLCK);
    throw;
  }
  if (lock) setLock(F_UNLCK);
}

// The check of the header's page numbers (the page count, the free list and the trees' tops at `tops`),
// kept with the numbers it was computed of: an update's reading of the header and its two writes of it
// mostly check the same numbers, as an update that adds no page and moves no top leaves them.
uint64_t IndexFile::numbersCheck(const uint8_t* tops) {
  const size_t n = 8 * tags_.size();
  if (checkedOf_.size() == n + 8 && get32(checkedOf_.data()) == pageCount_ && get32(checkedOf_.data() + 4) == freeHead_ &&
      std::memcmp(checkedOf_.data() + 8, tops, n) == 0)
    return checked_;
  checkedOf_.resize(n + 8);
  put32(checkedOf_.data(), pageCount_);
  put32(checkedOf_.data() + 4, freeHead_);
  std::memcpy(checkedOf_.data() + 8, tops, n);
  checked_ = headerCheck(pageCount_, freeHead_, tops, tags_.size());
  return checked_;
}

bool IndexFile::readHeader() {
  uint8_t buf[kFixedHeader + 8 * kMaxTags + 8];
  size_t len = kFixedHeader + 8 * tags_.size() + 8;
  if (!readMappedHeader(buf, len)) preadAll(fd_, buf, len, 0, path_);
  if (std::memcmp(buf, kMagic, 8) != 0) damaged("머리글");
  std::memcpy(fixed_, buf, kFixedHeader);
  uint64_t c = get64(buf + 24);
  if (c != counter_) {
    dropCache();
    counter_ = c;
  }
  pageCount_ = get32(buf + 20);
  freeHead_ = get32(buf + 36);
  for (size_t i = 0; i < tags_.size(); ++i)
    for (int w = 0; w < 2; ++w) tags_[i].root[w] = get32(buf + kFixedHeader + 8 * i + 4 * w);
  headerSealed_ = get64(buf + kFixedHeader + 8 * tags_.size()) == numbersCheck(buf + kFixedHeader);
  if (headerSealed_) filePages_ = std::max(filePages_, pageCount_);
  return get32(buf + 32) == 0;
}

void IndexFile::writeFixedHeader() {
  uint8_t buf[kFixedHeader + 8 * kMaxTags + 8];
  size_t len = kFixedHeader + 8 * tags_.size() + 8;
  std::memcpy(buf, fixed_, kFixedHeader);
  const uint32_t busy = writeDepth_ > 0 || holdMark_ ? 1 : 0;
  put32(buf + 20, pageCount_);
  put64(buf + 24, counter_);
  put32(buf + 36, freeHead_);
  for (size_t i = 0; i < tags_.size(); ++i)
    for (int w = 0; w < 2; ++w) put32(buf + kFixedHeader + 8 * i + 4 * w, tags_[i].root[w]);
  put64(buf + kFixedHeader + 8 * tags_.size(), numbersCheck(buf + kFixedHeader));
  put32(buf + 32, busy);
  if (!writeMappedHeader(buf, len)) pwriteAll(fd_, buf, len, 0, path_);
  std::memcpy(fixed_, buf, kFixedHeader);
  filePages_ = std::max(filePages_, pageCount_);  // every page it counts is written before it
}

void IndexFile::dropCache() {
  clearCache();
  dirty_.clear();
  ++generation_;
}

void IndexFile::trimCache() {
  if (cache_.size() <= kCacheLimit || !dirty_.empty()) return;
  // Second chance: pages used since the last sweep (the upper levels of every tree, above all) stay;
  // the others go until a quarter of the room is free. The file did not change, so positions held by
  // cursors stay good: a page they need again is read again.
  const size_t target = kCacheLimit - kCacheLimit / 4;
  for (int pass = 0; pass < 2 && cache_.size() > target; ++pass)
    for (auto it = cache_.begin(); it != cache_.end() && cache_.size() > target;) {
      if (pass == 0 && it->second->used) {
        it->second->used = false;
        ++it;
      } else {
        sparePages().give(std::move(it->second));
        it = cache_.erase(it);
      }
    }
}

bool IndexFile::cacheCurrent() {
  // A glance at the change counter and the update flag, one read where the lock, the header and the
  // unlock are three calls. On a share the file's bytes are current only under the lock.
  if (!local_ || cache_.empty() || forceLock_) return false;
  if (glanced_) return true;
  // The read may meet a writer's header half written: a counter it takes for ours then means the reading
  // ran alongside that write and may answer from the state before it. Its pages stay one state either
  // way: a page it must read from the file is read under the lock, which sees the new counter and starts
  // the reading again (lockForMiss).
  uint64_t counter = 0;
  uint32_t busy = 0;
  if (!glanceMapped(counter, busy)) {
    uint8_t b[12];
    if (!readFull(fd_, b, sizeof b, 24)) return false;  // the locked reading says why
    counter = get64(b);
    busy = get32(b + 8);
  }
  glanced_ = counter == counter_ && busy == 0;
  return glanced_;
}

void IndexFile::lockRead() {
  if (readDepth_++ > 0 || writeDepth_ > 0) return;
  if (exclusive_) {
    trimCache();
    if (abandoned_) {
      try {
        mendAbandoned();
      } catch (...) {
        readDepth_ = 0;
        throw;
      }
    }
    return;
  }
  // Nothing changed since our pages were read: they are the file's committed state, so a reader that
  // finds everything in its cache needs no lock. A page it must read from the file takes the lock then.
  trimCache();
  if (cacheCurrent()) { optimistic_ = true; return; }
  setLock(F_RDLCK);
  try {
    while (!readHeader()) {
      // A writer died half-way through an update: nobody can read until the trees are built afresh.
      mendUnderWriteLock();
      setLock(F_RDLCK);
    }
    trimCache();
    glanced_ = true;
  } catch (...) {
    readDepth_ = 0;
    setLock(F_UNLCK);
    throw;
  }
}

void IndexFile::unlockRead() {
  if (--readDepth_ > 0 || writeDepth_ > 0) return;
  if (optimistic_) {
    optimistic_ = false;
    return;
  }
  if (!exclusive_) setLock(F_UNLCK);
}

void IndexFile::lockForMiss() {
  optimistic_ = false;
  setLock(F_RDLCK);
  uint64_t before = counter_;
  // Pages already used came from the state before a writer's change: start the reading again (under the
  // lock, which mends a file a writer left half-way).
  if (!readHeader() || counter_ != before) throw RetryRead{};
}

void IndexFile::beginWrite() {
  if (writeDepth_ > 0) { ++writeDepth_; return; }
  if (readDepth_ > 0) throw Error("색인을 읽는 중에는 고칠 수 없습니다: " + path_);
  if (readOnly_) throw Error("색인 파일이 읽기 전용이라 고칠 수 없습니다: " + path_);
  if (!exclusive_) setLock(F_WRLCK);
  try {
    if (!exclusive_ && !readHeader()) {
      rebuildInPlace();  // the writer before us died half-way
      readHeader();
    }
    if (exclusive_ && abandoned_) mendAbandoned();
    trimCache();
    writeDepth_ = 1;
    // Marks the file as being updated until endWrite. Shared, the header was just read under the lock: when
    // it was sound and unmarked, the flag is the one number to change.
    markedAlone_ = !exclusive_ && headerSealed_ && get32(fixed_ + 32) == 0 && markMapped();
    if (!markedAlone_) writeFixedHeader();
  } catch (...) {
    writeDepth_ = 0;
    if (!exclusive_) setLock(F_UNLCK);
    throw;
  }
}

void IndexFile::endWrite() {
  if (--writeDepth_ > 0) return;
  try {
    flushDirty();
    ++counter_;
    ++generation_;
    // An update that left the page numbers as the header holds them (most: no page added or freed, no new
    // top) changes only the counter and the flag.
    if (!markedAlone_ || !numbersAsRead() || !unmarkMapped()) writeFixedHeader();
    markedAlone_ = false;
  } catch (...) {
    markedAlone_ = false;
    dropCache();
    abandoned_ = true;
    if (!exclusive_) setLock(F_UNLCK);
    throw;
  }
  if (!exclusive_) setLock(F_UNLCK);
}

void IndexFile::beginUpdate() { beginWrite(); }
void IndexFile::commitUpdate() { endWrite(); }

void IndexFile::holdUpdateMark(bool hold) {
  if (hold == holdMark_) return;
  holdMark_ = hold;
  if (writeDepth_ == 0) writeFixedHeader();
}

void IndexFile::abandonUpdate() {
  if (writeDepth_ == 0) return;
  writeDepth_ = 0;
  dropCache();  // the on-disk flag stays set: the next open sees an interrupted update
  abandoned_ = true;
  if (!exclusive_) setLock(F_UNLCK);
}

uint64_t IndexFile::changeCounter() {
  return reading([&] { return counter_; });
}

// ---- pages ----------------------------------------------------------------------------------------

IndexFile::Page& IndexFile::page(uint32_t no, int treeId, int level) {
  // Every step of every descent comes here, nearly always for a cached page: the reading from the file and
  // the refusals are kept out of the way of that path.
  auto it = cache_.find(no);
  Page* p = it != cache_.end() && no >= headerPages_ && no < pageCount_ ? it->second.get() : pageFromFile(no, treeId, level);
  const TagInfo& t = tags_[size_t(treeId / 2)];
  const bool leaf = p->type() == kLeaf;
  const bool ok = p->tree() == treeId && (leaf || p->type() == kNode) && leaf == (p->level() == 0) && p->n() >= 1 &&
                  uint32_t(p->n()) <= (leaf ? t.leafCap : t.nodeCap) && (level < 0 || p->level() == level);
  if (!ok) refusePage(no);
  p->used = true;
  return *p;
}

IndexFile::Page* IndexFile::pageFromFile(uint32_t no, int treeId, int level) {
  if (no < headerPages_ || no >= pageCount_) damaged("페이지 번호 " + std::to_string(no));
  std::unique_ptr<Page> np = takePage();  // the page is read over it
  np->no = no;
  if (!optimistic_ || !readPageMapped(no, np->d)) {
    if (optimistic_) {
      lockForMiss();
      if (no >= pageCount_) damaged("페이지 번호 " + std::to_string(no));
    }
    readPage(no, np->d);
  }
  // Checked once as it comes from the file; the cache holds only pages found sound.
  if (!pageSound(np->d, treeId, level, &np->sums)) damaged("페이지 " + std::to_string(no));
  np->sumsKnown = true;
  Page* p = np.get();
  cache_.emplace(no, std::move(np));
  return p;
}

void IndexFile::refusePage(uint32_t no) {
  sparePages().give(std::move(cache_[no]));
  cache_.erase(no);
  damaged("페이지 " + std::to_string(no));
}

IndexFile::Page& IndexFile::newPage(int treeId, int level) {
  uint32_t no;
  std::unique_ptr<Page> np = takePage();  // cleared below
  if (freeHead_ != 0) {
    no = freeHead_;
    if (no < headerPages_ || no >= pageCount_) damaged("빈 페이지 목록");
    // A page freed in this same update is only in the cache so far: the file still holds its old bytes.
    auto cached = cache_.find(no);
    if (cached != cache_.end()) {
      std::memcpy(np->d, cached->second->d, kPageSize);
    } else {
      readPage(no, np->d);
      if (!pageSealed(np->d, 0)) damaged("빈 페이지 목록");
    }
    if (np->d[0] != kFree) damaged("빈 페이지 목록");
    freeHead_ = np->next();
  } else {
    no = pageCount_++;
  }
  std::memset(np->d, 0, kPageSize);
  np->no = no;
  np->d[0] = level == 0 ? kLeaf : kNode;
  np->d[1] = uint8_t(level);
  put16(np->d + 4, uint16_t(treeId));
  touch(*np);
  Page& ref = *np;
  cache_[no] = std::move(np);
  return ref;
}

void IndexFile::freePage(uint32_t no) {
  auto& p = cache_.at(no);
  std::memset(p->d, 0, kPageSize);
  p->d[0] = kFree;
  p->setNext(freeHead_);
  freeHead_ = no;
  touch(*p);
}

void IndexFile::touch(Page& p, size_t from, size_t to) {
  if (!p.dirty) {
    // A change of a few bytes keeps them as they were, and the page header, for the check (flushDirty).
    p.wasFrom = p.wasTo = 0;
    if (p.sumsKnown && from >= kPageHeader && to > from && to - from <= 64) {
      p.wasFrom = uint16_t(kPageHeader + ((from - kPageHeader) & ~size_t(7)));
      p.wasTo = uint16_t(std::min<size_t>(kPageSize, kPageHeader + ((to - kPageHeader + 7) & ~size_t(7))));
      // At most 72 bytes: a copy of them all, of a size known here, unless they would run past the page.
      static_assert(sizeof p.was >= 72);
      if (p.wasFrom + 72u <= kPageSize) std::memcpy(p.was, p.d + p.wasFrom, 72);
      else std::memcpy(p.was, p.d + p.wasFrom, p.wasTo - p.wasFrom);
      std::memcpy(p.wasHead, p.d, kPageHeader);
    }
    p.dirty = true;
    p.dirtyFrom = uint16_t(from);
    p.dirtyTo = uint16_t(to);
    dirty_.push_back(p.no);
    return;
  }
  p.dirtyFrom = std::min(p.dirtyFrom, uint16_t(from));
  p.dirtyTo = std::max(p.dirtyTo, uint16_t(to));
}

void IndexFile::flushDirty() {
  stores_.clear();  // what a flush that failed left
  storedPages_.clear();
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
  // Pages the file holds are stored into the mapping; the others (new pages past its end, every page on a
  // network share) go by pwrite, a run of neighbouring pages in one call.
  uint8_t* const m = mapping();
  std::vector<iovec> run;
  uint32_t runFirst = 0;
  auto writeRun = [&] {
    size_t at = 0;
    while (at < run.size()) {
      const size_t n = std::min<size_t>(run.size() - at, kPagesPerWrite);
      const off_t off = off_t(runFirst + at) * kPageSize;
      ssize_t w = ::pwritev(fd_, run.data() + at, int(n), off);
      if (w < 0 && errno == EINTR) continue;
      if (w == ssize_t(n * kPageSize)) { at += n; continue; }
      if (w < 0) throw Error(sysError("색인 파일에 쓸 수 없습니다", path_));
      // A short write: the rest page by page.
      for (size_t i = at; i < at + n; ++i)
        pwriteAll(fd_, run[i].iov_base, kPageSize, off_t(runFirst + i) * kPageSize, path_);
      at += n;
    }
    filePages_ = std::max(filePages_, runFirst + uint32_t(run.size()));
    run.clear();
  };
  flushed_.clear();
  for (uint32_t no : dirty_) {
    auto it = cache_.find(no);
    if (it == cache_.end()) continue;
    Page& pg = *it->second;
    flushed_.push_back(&pg);
    uint8_t* d = pg.d;
    const size_t tag = get16(d + 4) / 2u;
    const uint32_t esz = d[0] == kFree || tag >= tags_.size() ? 0 : tags_[tag].esz;
    // A few bytes changed (an inner page's count on every insert below it, an entry added at a leaf's end
    // and the count in its header): the check follows from the sums of the page as the file still holds it
    // (the bytes and header kept by touch), not from all its bytes again.
    uint16_t check = 0;
    const bool few = pg.sumsKnown && pg.wasTo > pg.wasFrom && pg.dirtyFrom >= pg.wasFrom && pg.dirtyTo <= pg.wasTo &&
                     recheckWindow(d, pg.wasHead, pg.was, pg.wasFrom, pg.wasTo, pg.dirtyFrom, pg.dirtyTo, esz, pg.sums,
                                   check);
    if (few) {
      putCheck(d, check);
      assert(pageSealed(d, esz));
    } else {
      sealPage(d, esz, &pg.sums);
      pg.sumsKnown = true;
    }
    pg.wasFrom = pg.wasTo = 0;
    // A page's first write since it was read goes by pwrite; only a page written again (the leaf an
    // append goes on adding to, the pages above it) is stored through the mapping. On a virtual machine
    // the first store into a page of the mapping costs a fault several times a pwrite's price, and most
    // pages an update changes (a random customer's leaf) are changed once while the file is open. Between
    // a durable writer's synced writes such a fault cost tens of pwrites beside a busy machine: it stores
    // only the pages it keeps coming back to (the pages above the leaves, the leaf the appends fill), and a
    // leaf it changes two or three times goes by pwrite each time.
    const bool again = pg.writes >= (unsyncedHeld_ ? kDurableMappedAfter : 1);
    if (pg.writes < 255) ++pg.writes;
    if (again && m && no < filePages_ && uint64_t(no + 1) * kPageSize <= map_.size() && !mapRefused_) {
      // The file holds this page as it was read (the cache goes whenever the file changes under us), so
      // only what changed goes in: the header and the bytes touched, a few of them for an inner page's
      // count, where a whole page on every update made the copies most of an append's time.
      char* at = reinterpret_cast<char*>(m) + uint64_t(no) * kPageSize;
      const char* from = reinterpret_cast<const char*>(d);
      const size_t lo = std::max<size_t>(pg.dirtyFrom, kPageHeader), hi = std::min<size_t>(pg.dirtyTo, kPageSize);
      stores_.push_back({at, from, kPageHeader});
      if (hi > lo) stores_.push_back({at + lo, from + lo, hi - lo});
      storedPages_.push_back(no);
      continue;
    }
    if (!run.empty() && runFirst + run.size() != no) writeRun();
    if (run.empty()) runFirst = no;
    run.push_back({it->second->d, kPageSize});
  }
  if (!run.empty()) writeRun();
  // The stores go in under one guard: each guard costs more than the few bytes most pages change.
  if (!stores_.empty()) {
    const bool stored = readMapped(
        [](void* context) {
          // A page header, or an inner page's count: copies of a size known here, without a call.
          for (const MappedStore& s : *static_cast<const std::vector<MappedStore>*>(context)) {
            if (s.n == kPageHeader) std::memcpy(s.at, s.from, kPageHeader);
            else if (s.n == 4) std::memcpy(s.at, s.from, 4);
            else std::memcpy(s.at, s.from, s.n);
          }
        },
        &stores_);
    stores_.clear();
    if (!stored) {
      // Cut under the mapping: the pages go by pwrite, whole, as on a share (those stored before the cut
      // was met are written again).
      forgetMapping();
      for (uint32_t no : storedPages_) {
        if (!run.empty() && runFirst + run.size() != no) writeRun();
        if (run.empty()) runFirst = no;
        run.push_back({cache_.at(no)->d, kPageSize});
      }
      if (!run.empty()) writeRun();
    }
    storedPages_.clear();
  }
  for (Page* pg : flushed_) pg->dirty = false;
  flushed_.clear();
  dirty_.clear();
}

// ---- syncing and taking over a fresh file ---------------------------------------------------------

void IndexFile::sync() {
  if (readOnly_) return;  // nothing of ours to write
  if (!syncData(fd_)) throw Error(sysError("색인 파일을 디스크에 기록할 수 없습니다", path_));
}

void IndexFile::adopt(std::unique_ptr<IndexFile> fresh) {
  if (writeDepth_ > 0 || readDepth_ > 0) throw Error("색인을 쓰는 중에는 바꿀 수 없습니다: " + path_);
  std::swap(fd_, fresh->fd_);
  readOnly_ = fresh->readOnly_;
  noteFileKind();
  map_.drop();
  mapRefused_ = false;
  filePages_ = fresh->filePages_;
  std::memcpy(fixed_, fresh->fixed_, kFixedHeader);
  headerPages_ = fresh->headerPages_;
  pageCount_ = fresh->pageCount_;
  freeHead_ = fresh->freeHead_;
  counter_ = fresh->counter_;
  tags_ = std::move(fresh->tags_);
  holdMark_ = false;  // the fresh file is whole
  unsyncedHeld_ = false;  // the old file's lock went with its descriptor
  clearCache();
  dirty_.clear();
  ++generation_;
}


// ---- mending --------------------------------------------------------------------------------------

bool IndexFile::pageSound(const uint8_t* d, int treeId, int level, nsx::CheckLanes* sums) const {
  if (treeId < 0 || size_t(treeId / 2) >= tags_.size()) return false;
  const TagInfo& t = tags_[size_t(treeId / 2)];
  const uint32_t esz = t.esz;
  const int n = get16(d + 2);
  const bool leaf = d[0] == kLeaf;
  if (!(leaf || d[0] == kNode) || get16(d + 4) != treeId || leaf != (d[1] == 0) || d[1] > kMaxDepth || n < 1 ||
      uint32_t(n) > (leaf ? t.leafCap : t.nodeCap) || (level >= 0 && d[1] != level) || !pageSealed(d, esz, sums))
    return false;
  const uint8_t* e = d + kPageHeader;
  if (leaf) {
    for (int i = 0; i < n; ++i, e += esz)
      if (getBE32(e + esz - 4) == 0 || (i > 0 && compareBytes(e - esz, e, esz) >= 0)) return false;
    return true;
  }
  // The first separator of an inner page is never compared (a descent starts at child 0), so the order
  // holds from the second on.
  const size_t nsz = esz + 8;
  for (int i = 0; i < n; ++i, e += nsz) {
    const uint32_t child = get32(e + esz);
    if (child < headerPages_ || child >= pageCount_ || get32(e + esz + 4) == 0) return false;
    if (i > 1 && compareBytes(e - nsz, e, esz) >= 0) return false;
  }
  return true;
}

// The checks made under the lock where the header is read at open: the header's page numbers agreeing
// with their check and inside the file; each tree's top page, and (where the file is mapped) the pages just below it, sound pages of
// the right tree and level whose stored counts add up; the edges of each tree reached from its top end
// its leaf chain; and a file with all its trees empty holding only free pages. Pages are read past the
// cache, which is left as it was found.
bool IndexFile::structureSound() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw Error(sysError("색인 파일을 열 수 없습니다", path_));
  if (!headerSealed_ || pageCount_ < headerPages_ || uint64_t(pageCount_) * kPageSize > uint64_t(st.st_size))
    return false;
  if (freeHead_ != 0 && (freeHead_ < headerPages_ || freeHead_ >= pageCount_)) return false;
  std::vector<uint8_t> top(kPageSize), below(kPageSize), under(kPageSize);  // the root, and a page under it
  auto inFile = [&](uint32_t no) { return no >= headerPages_ && no < pageCount_; };
  bool anyTree = false;
  for (size_t ti = 0; ti < tags_.size(); ++ti) {
    const TagInfo& t = tags_[ti];
    if (t.root[1] != 0 && (!t.definition.unique || t.root[0] == 0)) return false;
    if (t.definition.unique && t.root[0] != 0 && t.root[1] == 0) return false;
    uint64_t counts[2] = {0, 0};
    for (int w = 0; w < 2; ++w) {
      const uint32_t root = t.root[w];
      if (root == 0) continue;
      anyTree = true;
      if (!inFile(root)) return false;
      readPage(root, top.data());
      const int treeId = int(ti) * 2 + w;
      if (!pageSound(top.data(), treeId, -1)) return false;
      const int n = get16(top.data() + 2);
      if (top[1] == 0) {
        if (get32(top.data() + 8) != 0 || get32(top.data() + 12) != 0) return false;  // a root leaf is the only one
        counts[w] = uint64_t(n);
        continue;
      }
      for (int i = 0; i < n; ++i) {
        const uint8_t* e = top.data() + kPageHeader + size_t(i) * (t.esz + 8);
        const uint32_t child = get32(e + t.esz), stored = get32(e + t.esz + 4);
        if (child == root) return false;
        counts[w] += stored;
        // On a share every page read is a round trip: there the top page's own fields are all that is
        // checked.
        if (!local_) continue;
        if (child >= pageCount_) return false;
        readPage(child, under.data());
        const uint8_t* c = under.data();
        if (!pageSound(c, treeId, top[1] - 1)) return false;
        const int cn = get16(c + 2);
        uint64_t sum = 0;
        if (c[1] == 0) sum = uint64_t(cn);
        else
          for (int j = 0; j < cn; ++j) sum += get32(c + kPageHeader + size_t(j) * (t.esz + 8) + t.esz + 4);
        if (sum != stored) return false;
      }
      // Down both edges: the first leaf has nothing before it and the last nothing after, so a walk
      // that ends at a leaf without a next one has seen the whole tree.
      for (int side = 0; side < 2 && local_; ++side) {
        std::memcpy(below.data(), top.data(), kPageSize);
        for (int guard = 0; below[1] != 0; ++guard) {
          const int bn = get16(below.data() + 2);
          const uint32_t child = get32(below.data() + kPageHeader + size_t(side ? bn - 1 : 0) * (t.esz + 8) + t.esz);
          if (guard > kMaxDepth || !inFile(child)) return false;
          readPage(child, under.data());
          if (!pageSound(under.data(), treeId, below[1] - 1)) return false;
          std::memcpy(below.data(), under.data(), kPageSize);
        }
        if (get32(below.data() + (side ? 8 : 12)) != 0) return false;
      }
    }
    if (counts[1] > counts[0]) return false;
  }
  if (!anyTree && pageCount_ > headerPages_) {
    // Every tree empty: each page past the header has to be on the free list.
    uint64_t free = 0;
    for (uint32_t no = freeHead_; no != 0; ++free) {
      if (!inFile(no) || free > pageCount_) return false;
      readPage(no, below.data());
      if (below[0] != kFree || !pageSealed(below.data(), 0)) return false;
      no = get32(below.data() + 8);
    }
    if (free != pageCount_ - headerPages_) return false;
  }
  return true;
}

bool IndexFile::mend(const std::function<bool()>& alsoSound) {
  if (readOnly_) damaged("읽기 전용");
  if (!exclusive_) setLock(F_WRLCK);
  bool built = false;
  try {
    bool sound = readHeader() && structureSound();
    if (sound && alsoSound) {
      writeDepth_ = 1;  // its reads run under the write lock held here
      try {
        sound = alsoSound();
      } catch (const Error&) {
        sound = false;
      }
      writeDepth_ = 0;
    }
    if (!sound) {
      rebuildInPlace();
      built = true;
    }
  } catch (...) {
    writeDepth_ = 0;
    if (!exclusive_) setLock(F_UNLCK);
    throw;
  }
  if (!exclusive_) setLock(F_UNLCK);
  return built;
}

void IndexFile::mendUnderWriteLock() {
  // Readers hold the read lock when they find the file interrupted: let go, and take the write lock that
  // keeps everyone else out while the trees are built (two readers upgrading in place would wait for
  // each other for ever). Another process may have mended it meanwhile.
  if (!rebuilder_ || readOnly_) damaged("갱신 중 중단됨");  // not ours to mend: its table's data set will
  setLock(F_UNLCK);
  setLock(F_WRLCK);
  try {
    if (!readHeader()) rebuildInPlace();
  } catch (...) {
    setLock(F_UNLCK);
    throw;
  }
  setLock(F_UNLCK);
}

void IndexFile::mendFoundDamage(uint64_t seen) {
  if (exclusive_) {
    rebuildInPlace();
    return;
  }
  setLock(F_WRLCK);
  try {
    if (!readHeader() || counter_ == seen) rebuildInPlace();
  } catch (...) {
    setLock(F_UNLCK);
    throw;
  }
  setLock(F_UNLCK);
}

void IndexFile::mendAbandoned() {
  // With the file to ourselves nobody reads the header again: what is in memory of an update given up
  // half-way (roots, page count, free list) is as unsound as what it left in the file.
  if (!rebuilder_) damaged("갱신 중 중단됨");
  rebuildInPlace();
}

void IndexFile::rebuildInPlace() {
  // Only the writer that died knew what it had half done: every tree is built afresh from the table, in
  // the pages past the header, while the file stays marked as being updated.
  if (!rebuilder_) damaged("갱신 중 중단됨");
  if (readOnly_) damaged("읽기 전용");
  dropCache();
  pageCount_ = headerPages_;
  freeHead_ = 0;
  for (auto& t : tags_) t.root[0] = t.root[1] = 0;
  writeDepth_ = 1;
  try {
    writeFixedHeader();
    rebuilder_(*this);
    flushDirty();
    ++counter_;
    ++generation_;
    writeDepth_ = 0;
    writeFixedHeader();
    sync();
    abandoned_ = false;
  } catch (...) {
    writeDepth_ = 0;
    dropCache();
    throw;
  }
}

}  // namespace xb
