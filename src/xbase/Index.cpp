// The .NSX compound index: file header, tag directory, B+tree pages with subtree counts, page cache
// kept honest by the header's change counter, and the OFD lock that orders readers and writers.
#include "xbase/Index.h"

#include "base/codec.h"
#include "xbase/Error.h"
#include "xbase/FileSystemKind.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace xb {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'N', 'S', 'X', '\x1a', '\0'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kFixedHeader = 64;
constexpr uint32_t kPageHeader = 16;
static_assert(kPageHeader == IndexFile::kPageHeaderBytes);
constexpr off_t kLockOffset = off_t(1) << 40;  // beyond any real file size: a region only for locking
constexpr off_t kUnsyncedLock = kLockOffset + 1;  // shared by every live writer with changes not yet synced
constexpr uint32_t kUnsyncedAt = 48;  // 16 bytes: the boot of the writers with unsynced changes, zero when none
constexpr int kMaxDepth = 40;
constexpr size_t kCacheLimit = 8192;  // pages kept per open index; beyond it pages not used lately go

constexpr uint8_t kLeaf = 'L';
constexpr uint8_t kNode = 'N';
constexpr uint8_t kFree = 'F';

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t get64(const uint8_t* p) { return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32; }
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void put64(uint8_t* p, uint64_t v) { put32(p, uint32_t(v)); put32(p + 4, uint32_t(v >> 32)); }
void putBE32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v); }
uint32_t getBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::string sysError(const std::string& what, const std::string& path) {
  return what + " (" + path + "): " + std::strerror(errno);
}

void preadAll(int fd, void* buf, size_t len, off_t at, const std::string& path) {
  auto* p = static_cast<uint8_t*>(buf);
  while (len > 0) {
    ssize_t r = ::pread(fd, p, len, at);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw Error(sysError("색인 파일을 읽을 수 없습니다", path));
    }
    if (r == 0) throw Error("색인 파일이 손상되었습니다(잘린 파일): " + path);
    p += r; len -= size_t(r); at += r;
  }
}

void pwriteAll(int fd, const void* buf, size_t len, off_t at, const std::string& path) {
  auto* p = static_cast<const uint8_t*>(buf);
  while (len > 0) {
    ssize_t r = ::pwrite(fd, p, len, at);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw Error(sysError("색인 파일에 쓸 수 없습니다", path));
    }
    p += r; len -= size_t(r); at += r;
  }
}

// The system's boot identity (16 bytes); false when it cannot be read.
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

std::string upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r) if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

}  // namespace

struct IndexFile::Page {
  uint32_t no = 0;
  bool dirty = false;
  // Bytes past the page header changed since the page was last written (the header goes every time):
  // an insert changes one leaf's tail and one count per inner page, not whole pages.
  uint16_t dirtyFrom = 0, dirtyTo = 0;
  bool used = true;  // touched since the last eviction sweep
  uint8_t d[kPageSize];

  uint8_t type() const { return d[0]; }
  int level() const { return d[1]; }
  int n() const { return get16(d + 2); }
  void setN(int v) { put16(d + 2, uint16_t(v)); }
  int tree() const { return get16(d + 4); }
  uint32_t next() const { return get32(d + 8); }
  uint32_t prev() const { return get32(d + 12); }
  void setNext(uint32_t v) { put32(d + 8, v); }
  void setPrev(uint32_t v) { put32(d + 12, v); }
  uint8_t* leafEntry(int i, uint32_t esz) { return d + kPageHeader + size_t(i) * esz; }
  uint8_t* nodeEntry(int i, uint32_t esz) { return d + kPageHeader + size_t(i) * (esz + 8); }
  uint32_t child(int i, uint32_t esz) { return get32(nodeEntry(i, esz) + esz); }
  uint32_t count(int i, uint32_t esz) { return get32(nodeEntry(i, esz) + esz + 4); }
  void setCount(int i, uint32_t esz, uint32_t v) { put32(nodeEntry(i, esz) + esz + 4, v); }
};

// ---- opening and creating -------------------------------------------------------------------------

IndexFile::IndexFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

IndexFile::~IndexFile() {
  try {
    releaseUnsynced();
  } catch (...) {
    // The mark stays: the next opener syncs the file.
  }
  unmapPages();
  unmapHeader();
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases its OFD locks
}

void IndexFile::mapHeader() {
  unmapHeader();
  // On a network share another workstation's header changes do not reach the mapping: there the header is
  // only ever read and written through the file, under the lock.
  if (isNetworkFile(fd_)) return;
  void* m = MAP_FAILED;
  if constexpr (std::endian::native == std::endian::little)  // the header's numbers are stored in place
    m = ::mmap(nullptr, kPageSize, readOnly_ ? PROT_READ : PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  // Without it every read takes the lock and the header goes through pread and pwrite.
  if (m != MAP_FAILED) header_ = static_cast<uint8_t*>(m);
}

void IndexFile::unmapHeader() {
  if (header_) ::munmap(header_, kPageSize);
  header_ = nullptr;
}

void IndexFile::unmapPages() {
  if (map_) ::munmap(map_, mapLen_);
  map_ = nullptr;
  mapLen_ = 0;
  fileBytes_ = 0;
  sizeChecked_ = false;
}

// Page `no` in the mapping of the file; null when it has to go through pread and pwrite (a network
// share, a page the file does not hold yet, no mapping to be had). The file's size is looked up once
// per lock session, so a page past the end is never touched through the mapping.
uint8_t* IndexFile::mappedPage(uint32_t no) {
  if (!header_) return nullptr;  // the header is mapped exactly where the pages may be
  const uint64_t end = (uint64_t(no) + 1) * kPageSize;
  if (!sizeChecked_) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return nullptr;
    fileBytes_ = uint64_t(st.st_size);
    sizeChecked_ = true;
  }
  if (end > fileBytes_) return nullptr;
  if (end > mapLen_) {
    // Room to grow: bytes past the end of the file are never touched before the file holds them.
    uint64_t want = fileBytes_ + fileBytes_ / 4 + (uint64_t(16) << 20);
    want = (want + kPageSize - 1) / kPageSize * kPageSize;
    void* m = ::mmap(nullptr, size_t(want), readOnly_ ? PROT_READ : PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (m == MAP_FAILED) return nullptr;
    if (map_) ::munmap(map_, mapLen_);  // nothing points into it: pages are copied out
    map_ = static_cast<uint8_t*>(m);
    mapLen_ = size_t(want);
  }
  return map_ + uint64_t(no) * kPageSize;
}

void IndexFile::readPage(uint32_t no, uint8_t* into) {
  if (const uint8_t* m = mappedPage(no)) std::memcpy(into, m, kPageSize);
  else preadAll(fd_, into, kPageSize, off_t(no) * kPageSize, path_);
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
      if (&u != &t && upper(u.name) == upper(t.name)) throw Error("색인 태그 이름이 중복됩니다: " + t.name);
    std::string name = codec::toCp949(upper(t.name)), expr = codec::toCp949(t.expression),
                cond = codec::toCp949(t.condition);
    if (expr.size() > 0xffff || cond.size() > 0xffff) throw Error("색인 식이 너무 깁니다: " + t.name);
    dir.push_back(uint8_t((t.unique ? 1 : 0) | (t.descending ? 2 : 0)));
    uint8_t w[2]; put16(w, uint16_t(t.keyWidth)); dir.insert(dir.end(), w, w + 2);
    dir.push_back(uint8_t(name.size())); dir.insert(dir.end(), name.begin(), name.end());
    put16(w, uint16_t(expr.size())); dir.insert(dir.end(), w, w + 2); dir.insert(dir.end(), expr.begin(), expr.end());
    put16(w, uint16_t(cond.size())); dir.insert(dir.end(), w, w + 2); dir.insert(dir.end(), cond.begin(), cond.end());
  }
  size_t headerBytes = kFixedHeader + 8 * tags.size() + dir.size();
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
  std::memcpy(&head[kFixedHeader + 8 * tags.size()], dir.data(), dir.size());

  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw Error(sysError("색인 파일을 만들 수 없습니다", path));
  std::unique_ptr<IndexFile> f(new IndexFile(path, fd));
  pwriteAll(fd, head.data(), head.size(), 0, path);
  f->headerPages_ = headerPages;
  f->pageCount_ = headerPages;
  f->counter_ = 1;
  f->mapHeader();
  for (const auto& t : tags) {
    TagInfo ti;
    ti.spec = t;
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
      kFixedHeader + 8ull * tagCount + dirBytes > uint64_t(headerPages) * kPageSize ||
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
  const uint8_t* q = head.data() + kFixedHeader + 8 * tagCount;
  const uint8_t* end = q + dirBytes;
  auto need = [&](size_t n) { return size_t(end - q) >= n; };
  for (uint32_t i = 0; i < tagCount; ++i) {
    TagInfo ti;
    if (!need(4)) return say(IndexOpenStatus::Damaged);
    uint8_t flags = q[0];
    ti.spec.unique = flags & 1;
    ti.spec.descending = flags & 2;
    ti.spec.keyWidth = get16(q + 1);
    size_t nameLen = q[3];
    q += 4;
    if (!need(nameLen + 2)) return say(IndexOpenStatus::Damaged);
    ti.spec.name = codec::toUtf8(std::string_view(reinterpret_cast<const char*>(q), nameLen));
    q += nameLen;
    size_t exprLen = get16(q); q += 2;
    if (!need(exprLen + 2)) return say(IndexOpenStatus::Damaged);
    ti.spec.expression = codec::toUtf8(std::string_view(reinterpret_cast<const char*>(q), exprLen));
    q += exprLen;
    size_t condLen = get16(q); q += 2;
    if (!need(condLen)) return say(IndexOpenStatus::Damaged);
    ti.spec.condition = codec::toUtf8(std::string_view(reinterpret_cast<const char*>(q), condLen));
    q += condLen;
    if ((flags & ~3) != 0 || ti.spec.keyWidth < 1 || ti.spec.keyWidth > kMaxKeyWidth || ti.spec.name.empty())
      return say(IndexOpenStatus::Damaged);
    ti.esz = uint32_t(ti.spec.keyWidth) + 4;
    ti.leafCap = (kPageSize - kPageHeader) / ti.esz;
    ti.nodeCap = (kPageSize - kPageHeader) / (ti.esz + 8);
    f->tags_.push_back(std::move(ti));
  }
  f->headerPages_ = headerPages;
  f->mapHeader();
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

const TagSpec& IndexFile::tag(int number) const { return tags_[size_t(tagIndex(number))].spec; }

int IndexFile::tagNumber(std::string_view name) const {
  std::string u = upper(name);
  for (size_t i = 0; i < tags_.size(); ++i)
    if (upper(tags_[i].spec.name) == u) return int(i) + 1;
  return 0;
}

int IndexFile::tagIndex(int number) const {
  if (number < 1 || number > tagCount()) throw Error("색인 태그 번호가 없습니다: " + std::to_string(number));
  return number - 1;
}

void IndexFile::damaged(const std::string& what) const {
  throw Error("색인 파일이 손상되었습니다(" + what + "). 색인을 다시 만드십시오: " + path_);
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
  } catch (...) {
    if (lock) setLock(F_UNLCK);
    throw;
  }
  if (lock) setLock(F_UNLCK);
}

bool IndexFile::readHeader() {
  uint8_t buf[kFixedHeader + 8 * kMaxTags];
  size_t len = kFixedHeader + 8 * tags_.size();
  if (header_) std::memcpy(buf, header_, len);  // under the lock: the file's current bytes
  else preadAll(fd_, buf, len, 0, path_);
  if (std::memcmp(buf, kMagic, 8) != 0) damaged("머리글");
  uint64_t c = get64(buf + 24);
  if (c != counter_) {
    dropCache();
    counter_ = c;
  }
  pageCount_ = get32(buf + 20);
  freeHead_ = get32(buf + 36);
  for (size_t i = 0; i < tags_.size(); ++i)
    for (int w = 0; w < 2; ++w) tags_[i].root[w] = get32(buf + kFixedHeader + 8 * i + 4 * w);
  return get32(buf + 32) == 0;
}

// Cheap checks of what a damaged file most often gets wrong, made under the lock where the header is
// read at open: the header's page numbers inside the file, each tree's top page of the right kind and
// tree with a sane number of entries, the counts it keeps of the pages below it, and a file with all its
// trees empty holding only free pages. Pages are read past the cache, which is left as it was found.
bool IndexFile::structureSound() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw Error(sysError("색인 파일을 열 수 없습니다", path_));
  if (pageCount_ < headerPages_ || uint64_t(pageCount_) * kPageSize > uint64_t(st.st_size)) return false;
  if (freeHead_ != 0 && (freeHead_ < headerPages_ || freeHead_ >= pageCount_)) return false;
  sizeChecked_ = false;
  std::vector<uint8_t> top(kPageSize), below(kPageSize);
  auto sane = [&](const uint8_t* d, const TagInfo& t, int treeId) {
    const int n = get16(d + 2);
    const bool leaf = d[0] == kLeaf;
    return (leaf || d[0] == kNode) && get16(d + 4) == treeId && leaf == (d[1] == 0) && d[1] <= kMaxDepth &&
           n >= 1 && uint32_t(n) <= (leaf ? t.leafCap : t.nodeCap);
  };
  auto inFile = [&](uint32_t no) { return no >= headerPages_ && no < pageCount_; };
  bool anyTree = false;
  for (size_t ti = 0; ti < tags_.size(); ++ti) {
    const TagInfo& t = tags_[ti];
    if (t.root[1] != 0 && (!t.spec.unique || t.root[0] == 0)) return false;
    if (t.spec.unique && t.root[0] != 0 && t.root[1] == 0) return false;
    uint64_t counts[2] = {0, 0};
    for (int w = 0; w < 2; ++w) {
      const uint32_t root = t.root[w];
      if (root == 0) continue;
      anyTree = true;
      if (!inFile(root)) return false;
      readPage(root, top.data());
      const int treeId = int(ti) * 2 + w;
      if (!sane(top.data(), t, treeId)) return false;
      const int n = get16(top.data() + 2);
      if (top[1] == 0) {
        counts[w] = uint64_t(n);
        continue;
      }
      for (int i = 0; i < n; ++i) {
        const uint8_t* e = top.data() + kPageHeader + size_t(i) * (t.esz + 8);
        const uint32_t child = get32(e + t.esz), stored = get32(e + t.esz + 4);
        if (!inFile(child) || child == root) return false;
        readPage(child, below.data());
        if (!sane(below.data(), t, treeId) || below[1] != top[1] - 1) return false;
        const int cn = get16(below.data() + 2);
        uint64_t sum = 0;
        if (below[1] == 0) sum = uint64_t(cn);
        else
          for (int j = 0; j < cn; ++j) sum += get32(below.data() + kPageHeader + size_t(j) * (t.esz + 8) + t.esz + 4);
        if (sum != stored) return false;
        counts[w] += stored;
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
      if (below[0] != kFree) return false;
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
  } catch (...) {
    writeDepth_ = 0;
    dropCache();
    throw;
  }
}

void IndexFile::writeFixedHeader() {
  if (header_) {
    // In place in the shared page: the fields, then the counter, then the update flag, in that order
    // (see cacheCurrent).
    put32(header_ + 20, pageCount_);
    put32(header_ + 36, freeHead_);
    for (size_t i = 0; i < tags_.size(); ++i)
      for (int w = 0; w < 2; ++w) put32(header_ + kFixedHeader + 8 * i + 4 * w, tags_[i].root[w]);
    __atomic_store_n(reinterpret_cast<uint64_t*>(header_ + 24), counter_, __ATOMIC_RELEASE);
    __atomic_store_n(reinterpret_cast<uint32_t*>(header_ + 32), uint32_t(writeDepth_ > 0 || holdMark_ ? 1 : 0),
                     __ATOMIC_RELEASE);
    return;
  }
  uint8_t buf[kFixedHeader + 8 * kMaxTags];
  size_t len = kFixedHeader + 8 * tags_.size();
  preadAll(fd_, buf, kFixedHeader, 0, path_);
  put32(buf + 20, pageCount_);
  put64(buf + 24, counter_);
  put32(buf + 32, writeDepth_ > 0 || holdMark_ ? 1 : 0);
  put32(buf + 36, freeHead_);
  for (size_t i = 0; i < tags_.size(); ++i)
    for (int w = 0; w < 2; ++w) put32(buf + kFixedHeader + 8 * i + 4 * w, tags_[i].root[w]);
  pwriteAll(fd_, buf, len, 0, path_);
}

void IndexFile::dropCache() {
  cache_.clear();
  dirty_.clear();
  ++generation_;
}

void IndexFile::trimCache() {
  sizeChecked_ = false;  // called as every lock session begins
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
        it = cache_.erase(it);
      }
    }
}

bool IndexFile::cacheCurrent() const {
  // The header page is mapped: a glance at the change counter and the update flag costs no system call.
  if (!header_ || cache_.empty() || forceLock_) return false;
  // The flag first: a writer steps the counter before it clears the flag, so a cleared flag seen here
  // means the counter read next is at least that writer's.
  uint32_t busy = __atomic_load_n(reinterpret_cast<const uint32_t*>(header_ + 32), __ATOMIC_ACQUIRE);
  uint64_t c = __atomic_load_n(reinterpret_cast<const uint64_t*>(header_ + 24), __ATOMIC_ACQUIRE);
  return c == counter_ && busy == 0;
}

void IndexFile::lockRead() {
  if (readDepth_++ > 0 || writeDepth_ > 0) return;
  if (exclusive_) { trimCache(); return; }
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
    trimCache();
    writeDepth_ = 1;
    writeFixedHeader();  // marks the file as being updated until endWrite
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
    writeFixedHeader();
  } catch (...) {
    dropCache();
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
  if (!exclusive_) setLock(F_UNLCK);
}

uint64_t IndexFile::changeCounter() {
  return reading([&] { return counter_; });
}

// ---- pages ----------------------------------------------------------------------------------------

IndexFile::Page& IndexFile::page(uint32_t no, int treeId, int level) {
  if (no < headerPages_ || no >= pageCount_) damaged("페이지 번호 " + std::to_string(no));
  auto it = cache_.find(no);
  Page* p;
  if (it != cache_.end()) {
    p = it->second.get();
    p->used = true;
  } else {
    if (optimistic_) {
      lockForMiss();
      if (no >= pageCount_) damaged("페이지 번호 " + std::to_string(no));
    }
    std::unique_ptr<Page> np(new Page);  // no zeroing: the page is read over it
    np->no = no;
    readPage(no, np->d);
    p = np.get();
    cache_.emplace(no, std::move(np));
  }
  const TagInfo& t = tags_[size_t(treeId / 2)];
  bool ok = p->tree() == treeId && (p->type() == kLeaf || p->type() == kNode) &&
            (p->type() == kLeaf) == (p->level() == 0) && p->n() >= 1 &&
            uint32_t(p->n()) <= (p->type() == kLeaf ? t.leafCap : t.nodeCap) &&
            (level < 0 || p->level() == level);
  if (!ok) {
    cache_.erase(no);
    damaged("페이지 " + std::to_string(no));
  }
  return *p;
}

IndexFile::Page& IndexFile::newPage(int treeId, int level) {
  uint32_t no;
  auto np = std::make_unique<Page>();
  if (freeHead_ != 0) {
    no = freeHead_;
    if (no < headerPages_ || no >= pageCount_) damaged("빈 페이지 목록");
    // A page freed in this same update is only in the cache so far: the file still holds its old bytes.
    auto cached = cache_.find(no);
    if (cached != cache_.end())
      std::memcpy(np->d, cached->second->d, kPageSize);
    else
      readPage(no, np->d);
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
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
  // Pages the file holds are copied into the mapping; the rest (new pages past the end, or every page
  // on a network share) go by pwrite, a run of neighbouring pages in one call.
  std::vector<iovec> run;
  uint32_t runFirst = 0;
  auto writeRun = [&] {
    size_t at = 0;
    while (at < run.size()) {
      const size_t n = std::min<size_t>(run.size() - at, 1024);  // the system's bound on pieces per call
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
    fileBytes_ = std::max<uint64_t>(fileBytes_, (uint64_t(runFirst) + run.size()) * kPageSize);
    run.clear();
  };
  for (uint32_t no : dirty_) {
    auto it = cache_.find(no);
    if (it == cache_.end()) continue;
    if (uint8_t* m = mappedPage(no)) {
      // Only the changed bytes: the rest of the mapped page already holds what the cache holds (the
      // cache is dropped whenever the file moved under it).
      const Page& pg = *it->second;
      std::memcpy(m, pg.d, kPageHeader);
      if (pg.dirtyTo > pg.dirtyFrom) std::memcpy(m + pg.dirtyFrom, pg.d + pg.dirtyFrom, pg.dirtyTo - pg.dirtyFrom);
    } else {
      if (!run.empty() && runFirst + run.size() != no) writeRun();
      if (run.empty()) runFirst = no;
      run.push_back({it->second->d, kPageSize});
    }
  }
  if (!run.empty()) writeRun();
  for (uint32_t no : dirty_) {
    auto it = cache_.find(no);
    if (it != cache_.end()) it->second->dirty = false;
  }
  dirty_.clear();
}

// ---- keys -----------------------------------------------------------------------------------------

std::string IndexFile::stored(int tagIdx, std::string_view key) const {
  const TagInfo& t = tags_[size_t(tagIdx)];
  std::string s(key.substr(0, size_t(t.spec.keyWidth)));
  if (t.spec.descending)
    for (auto& c : s) c = char(~uint8_t(c));
  return s;
}

std::string IndexFile::storedEntry(int tagIdx, std::string_view key, uint32_t recno) const {
  const TagInfo& t = tags_[size_t(tagIdx)];
  if (key.size() != size_t(t.spec.keyWidth))
    throw Error("색인 키의 길이가 태그와 다릅니다: " + t.spec.name + " " + std::to_string(key.size()) + "/" +
                std::to_string(t.spec.keyWidth));
  std::string s = stored(tagIdx, key);
  s.resize(t.esz);
  putBE32(reinterpret_cast<uint8_t*>(s.data()) + t.spec.keyWidth, recno);
  return s;
}

// ---- tree operations ------------------------------------------------------------------------------

namespace {
// The last child whose separator satisfies `below` (child 0 when none): the child holding the first
// entry for which `below` is false.
template <class Below>
int chooseChild(IndexFile::Page& p, uint32_t esz, Below below) {
  int lo = 1, hi = p.n() - 1, ans = 0;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (below(p.nodeEntry(mid, esz))) { ans = mid; lo = mid + 1; } else hi = mid - 1;
  }
  return ans;
}
template <class Below>
int firstNotBelow(IndexFile::Page& p, uint32_t esz, Below below) {
  int lo = 0, hi = p.n();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (below(p.leafEntry(mid, esz))) lo = mid + 1; else hi = mid;
  }
  return lo;
}
uint64_t subtreeCount(IndexFile::Page& p, uint32_t esz) {
  if (p.level() == 0) return uint64_t(p.n());
  uint64_t s = 0;
  for (int i = 0; i < p.n(); ++i) s += p.count(i, esz);
  return s;
}
}  // namespace

void IndexFile::insertRec(int tagIdx, int which, uint32_t pageNo, int level, const uint8_t* entry,
                          std::string& splitKey, uint32_t& splitPage, uint32_t& splitCount) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  const uint32_t esz = t.esz;
  const int treeId = tagIdx * 2 + which;
  Page& p = page(pageNo, treeId, level);
  splitPage = 0;
  if (level == 0) {
    int pos = firstNotBelow(p, esz, [&](const uint8_t* e) { return std::memcmp(e, entry, esz) < 0; });
    if (pos < p.n() && std::memcmp(p.leafEntry(pos, esz), entry, esz) == 0) {
      splitCount = UINT32_MAX;  // already present: nothing changes
      return;
    }
    int n = p.n();
    if (uint32_t(n) < t.leafCap) {
      touch(p, kPageHeader + size_t(pos) * esz, kPageHeader + size_t(n + 1) * esz);
      std::memmove(p.leafEntry(pos + 1, esz), p.leafEntry(pos, esz), size_t(n - pos) * esz);
      std::memcpy(p.leafEntry(pos, esz), entry, esz);
      p.setN(n + 1);
      splitCount = 0;
      return;
    }
    touch(p);
    std::vector<uint8_t> all(size_t(n + 1) * esz);
    std::memcpy(all.data(), p.leafEntry(0, esz), size_t(pos) * esz);
    std::memcpy(&all[size_t(pos) * esz], entry, esz);
    std::memcpy(&all[size_t(pos + 1) * esz], p.leafEntry(pos, esz), size_t(n - pos) * esz);
    // Appends at the end of the order (the usual case) leave the left page full.
    int left = pos == n ? n : (n + 1) / 2;
    int right = n + 1 - left;
    Page& r = newPage(treeId, 0);
    std::memcpy(p.leafEntry(0, esz), all.data(), size_t(left) * esz);
    p.setN(left);
    std::memcpy(r.leafEntry(0, esz), &all[size_t(left) * esz], size_t(right) * esz);
    r.setN(right);
    r.setNext(p.next());
    r.setPrev(p.no);
    if (p.next() != 0) {
      Page& nx = page(p.next(), treeId, 0);
      touch(nx);
      nx.setPrev(r.no);
    }
    p.setNext(r.no);
    splitKey.assign(reinterpret_cast<const char*>(r.leafEntry(0, esz)), esz);
    splitPage = r.no;
    splitCount = uint32_t(right);
    return;
  }
  int i = chooseChild(p, esz, [&](const uint8_t* e) { return std::memcmp(e, entry, esz) <= 0; });
  uint32_t child = p.child(i, esz);
  std::string ck;
  uint32_t cp = 0, cc = 0;
  insertRec(tagIdx, which, child, level - 1, entry, ck, cp, cc);
  if (cc == UINT32_MAX) { splitCount = UINT32_MAX; return; }
  Page& q = page(pageNo, treeId, level);  // still cached: the map never moves its pages
  const size_t countAt = size_t(q.nodeEntry(i, esz) - q.d) + esz + 4;
  touch(q, countAt, countAt + 4);
  q.setCount(i, esz, q.count(i, esz) + 1);
  splitCount = 0;
  if (cp == 0) return;
  touch(q);
  q.setCount(i, esz, q.count(i, esz) - cc);
  int n = q.n();
  const uint32_t nsz = esz + 8;
  std::vector<uint8_t> ins(nsz);
  std::memcpy(ins.data(), ck.data(), esz);
  put32(&ins[esz], cp);
  put32(&ins[esz + 4], cc);
  int pos = i + 1;
  if (uint32_t(n) < t.nodeCap) {
    std::memmove(q.nodeEntry(pos + 1, esz), q.nodeEntry(pos, esz), size_t(n - pos) * nsz);
    std::memcpy(q.nodeEntry(pos, esz), ins.data(), nsz);
    q.setN(n + 1);
    return;
  }
  std::vector<uint8_t> all(size_t(n + 1) * nsz);
  std::memcpy(all.data(), q.nodeEntry(0, esz), size_t(pos) * nsz);
  std::memcpy(&all[size_t(pos) * nsz], ins.data(), nsz);
  std::memcpy(&all[size_t(pos + 1) * nsz], q.nodeEntry(pos, esz), size_t(n - pos) * nsz);
  int left = pos == n ? n : (n + 1) / 2;
  int right = n + 1 - left;
  Page& r = newPage(treeId, level);
  std::memcpy(q.nodeEntry(0, esz), all.data(), size_t(left) * nsz);
  q.setN(left);
  std::memcpy(r.nodeEntry(0, esz), &all[size_t(left) * nsz], size_t(right) * nsz);
  r.setN(right);
  splitKey.assign(reinterpret_cast<const char*>(r.nodeEntry(0, esz)), esz);
  splitPage = r.no;
  splitCount = uint32_t(subtreeCount(r, esz));
}

int IndexFile::levelOfRoot(int tagIdx, int which) {
  uint32_t root = tags_[size_t(tagIdx)].root[which];
  Page& p = page(root, tagIdx * 2 + which, -1);
  if (p.level() > kMaxDepth) damaged("트리 깊이");
  return p.level();
}

void IndexFile::treeInsert(int tagIdx, int which, const uint8_t* entry) {
  TagInfo& t = tags_[size_t(tagIdx)];
  const int treeId = tagIdx * 2 + which;
  if (t.root[which] == 0) {
    Page& r = newPage(treeId, 0);
    std::memcpy(r.leafEntry(0, t.esz), entry, t.esz);
    r.setN(1);
    t.root[which] = r.no;
    return;
  }
  int level = levelOfRoot(tagIdx, which);
  std::string sk;
  uint32_t sp = 0, sc = 0;
  insertRec(tagIdx, which, t.root[which], level, entry, sk, sp, sc);
  if (sp == 0) return;
  Page& old = page(t.root[which], treeId, level);
  uint64_t leftCount = subtreeCount(old, t.esz);
  Page& nr = newPage(treeId, level + 1);
  std::memcpy(nr.nodeEntry(0, t.esz), old.level() == 0 ? old.leafEntry(0, t.esz) : old.nodeEntry(0, t.esz), t.esz);
  put32(nr.nodeEntry(0, t.esz) + t.esz, old.no);
  put32(nr.nodeEntry(0, t.esz) + t.esz + 4, uint32_t(leftCount));
  std::memcpy(nr.nodeEntry(1, t.esz), sk.data(), t.esz);
  put32(nr.nodeEntry(1, t.esz) + t.esz, sp);
  put32(nr.nodeEntry(1, t.esz) + t.esz + 4, sc);
  nr.setN(2);
  t.root[which] = nr.no;
}

bool IndexFile::removeRec(int tagIdx, int which, uint32_t pageNo, int level, const uint8_t* entry, bool& emptied) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  const uint32_t esz = t.esz;
  const int treeId = tagIdx * 2 + which;
  Page& p = page(pageNo, treeId, level);
  emptied = false;
  if (level == 0) {
    int pos = firstNotBelow(p, esz, [&](const uint8_t* e) { return std::memcmp(e, entry, esz) < 0; });
    if (pos >= p.n() || std::memcmp(p.leafEntry(pos, esz), entry, esz) != 0) return false;
    int n = p.n();
    touch(p, kPageHeader + size_t(pos) * esz, kPageHeader + size_t(n) * esz);
    std::memmove(p.leafEntry(pos, esz), p.leafEntry(pos + 1, esz), size_t(n - pos - 1) * esz);
    p.setN(n - 1);
    if (n - 1 == 0) {
      uint32_t prev = p.prev(), next = p.next();
      if (prev != 0) { Page& pp = page(prev, treeId, 0); touch(pp); pp.setNext(next); }
      if (next != 0) { Page& np = page(next, treeId, 0); touch(np); np.setPrev(prev); }
      freePage(pageNo);
      emptied = true;
    }
    return true;
  }
  int i = chooseChild(p, esz, [&](const uint8_t* e) { return std::memcmp(e, entry, esz) <= 0; });
  bool childEmptied = false;
  if (!removeRec(tagIdx, which, p.child(i, esz), level - 1, entry, childEmptied)) return false;
  Page& q = page(pageNo, treeId, level);
  if (!childEmptied) {
    const size_t countAt = size_t(q.nodeEntry(i, esz) - q.d) + esz + 4;
    touch(q, countAt, countAt + 4);
    q.setCount(i, esz, q.count(i, esz) - 1);
    return true;
  }
  touch(q);
  int n = q.n();
  const uint32_t nsz = esz + 8;
  std::memmove(q.nodeEntry(i, esz), q.nodeEntry(i + 1, esz), size_t(n - i - 1) * nsz);
  q.setN(n - 1);
  if (n - 1 == 0) {
    freePage(pageNo);
    emptied = true;
  }
  return true;
}

bool IndexFile::treeRemove(int tagIdx, int which, const uint8_t* entry) {
  TagInfo& t = tags_[size_t(tagIdx)];
  if (t.root[which] == 0) return false;
  int level = levelOfRoot(tagIdx, which);
  bool emptied = false;
  if (!removeRec(tagIdx, which, t.root[which], level, entry, emptied)) return false;
  if (emptied) { t.root[which] = 0; return true; }
  // A root with a single child only adds a level to every descent.
  for (int guard = 0; guard < kMaxDepth; ++guard) {
    Page& r = page(t.root[which], tagIdx * 2 + which, -1);
    if (r.level() == 0 || r.n() > 1) break;
    uint32_t child = r.child(0, t.esz);
    freePage(r.no);
    t.root[which] = child;
  }
  return true;
}

uint64_t IndexFile::treeCount(int tagIdx, int which) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  if (t.root[which] == 0) return 0;
  return subtreeCount(page(t.root[which], tagIdx * 2 + which, -1), t.esz);
}

uint64_t IndexFile::treeRank(int tagIdx, int which, std::string_view prefix, bool inclusive) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  if (t.root[which] == 0) return 0;
  const size_t plen = std::min<size_t>(prefix.size(), t.esz);
  auto below = [&](const uint8_t* e) {
    int c = std::memcmp(e, prefix.data(), plen);
    return inclusive ? c <= 0 : c < 0;
  };
  uint64_t rank = 0;
  uint32_t no = t.root[which];
  int level = levelOfRoot(tagIdx, which);
  for (; level > 0; --level) {
    Page& p = page(no, tagIdx * 2 + which, level);
    int i = chooseChild(p, t.esz, below);
    for (int j = 0; j < i; ++j) rank += p.count(j, t.esz);
    no = p.child(i, t.esz);
  }
  Page& leaf = page(no, tagIdx * 2 + which, 0);
  return rank + uint64_t(firstNotBelow(leaf, t.esz, below));
}

bool IndexFile::treeLowerBound(int tagIdx, int which, std::string_view prefix, bool after, uint32_t& leaf,
                               int& slot) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  if (t.root[which] == 0) return false;
  const size_t plen = std::min<size_t>(prefix.size(), t.esz);
  auto below = [&](const uint8_t* e) {
    int c = std::memcmp(e, prefix.data(), plen);
    return after ? c <= 0 : c < 0;
  };
  uint32_t no = t.root[which];
  for (int level = levelOfRoot(tagIdx, which); level > 0; --level) {
    Page& p = page(no, tagIdx * 2 + which, level);
    no = p.child(chooseChild(p, t.esz, below), t.esz);
  }
  Page& lp = page(no, tagIdx * 2 + which, 0);
  int s = firstNotBelow(lp, t.esz, below);
  if (s < lp.n()) { leaf = no; slot = s; return true; }
  if (lp.next() == 0) return false;
  page(lp.next(), tagIdx * 2 + which, 0);
  leaf = lp.next();
  slot = 0;
  return true;
}

bool IndexFile::treeNth(int tagIdx, int which, uint64_t n, uint32_t& leaf, int& slot) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  if (t.root[which] == 0 || n == 0) return false;
  uint32_t no = t.root[which];
  uint64_t rest = n - 1;
  for (int level = levelOfRoot(tagIdx, which); level > 0; --level) {
    Page& p = page(no, tagIdx * 2 + which, level);
    int i = 0;
    for (; i < p.n(); ++i) {
      uint32_t c = p.count(i, t.esz);
      if (rest < c) break;
      rest -= c;
    }
    if (i == p.n()) return false;
    no = p.child(i, t.esz);
  }
  Page& lp = page(no, tagIdx * 2 + which, 0);
  if (rest >= uint64_t(lp.n())) damaged("항목 수");
  leaf = no;
  slot = int(rest);
  return true;
}

bool IndexFile::treeEdge(int tagIdx, int which, bool last, uint32_t& leaf, int& slot) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  if (t.root[which] == 0) return false;
  uint32_t no = t.root[which];
  for (int level = levelOfRoot(tagIdx, which); level > 0; --level) {
    Page& p = page(no, tagIdx * 2 + which, level);
    no = p.child(last ? p.n() - 1 : 0, t.esz);
  }
  Page& lp = page(no, tagIdx * 2 + which, 0);
  leaf = no;
  slot = last ? lp.n() - 1 : 0;
  return true;
}

// ---- public changes -------------------------------------------------------------------------------

void IndexFile::insert(int tag, std::string_view key, uint32_t recno) {
  int ti = tagIndex(tag);
  std::string e = storedEntry(ti, key, recno);
  const auto* ep = reinterpret_cast<const uint8_t*>(e.data());
  const TagInfo& t = tags_[size_t(ti)];
  beginWrite();
  try {
    treeInsert(ti, 0, ep);
    if (t.spec.unique) {
      // The first tree holds the lowest record of each key; a lower record takes the key over.
      uint32_t leaf; int slot;
      std::string_view k(e.data(), size_t(t.spec.keyWidth));
      if (treeLowerBound(ti, 1, k, false, leaf, slot)) {
        Page& p = page(leaf, ti * 2 + 1, 0);
        const uint8_t* cur = p.leafEntry(slot, t.esz);
        if (std::memcmp(cur, e.data(), size_t(t.spec.keyWidth)) == 0) {
          if (std::memcmp(cur, e.data(), t.esz) > 0) {
            std::string old(reinterpret_cast<const char*>(cur), t.esz);
            treeRemove(ti, 1, reinterpret_cast<const uint8_t*>(old.data()));
            treeInsert(ti, 1, ep);
          }
          endWrite();
          return;
        }
      }
      treeInsert(ti, 1, ep);
    }
  } catch (...) {
    abandonUpdate();
    throw;
  }
  endWrite();
}

bool IndexFile::remove(int tag, std::string_view key, uint32_t recno) {
  int ti = tagIndex(tag);
  std::string e = storedEntry(ti, key, recno);
  const auto* ep = reinterpret_cast<const uint8_t*>(e.data());
  const TagInfo& t = tags_[size_t(ti)];
  bool removed = false;
  beginWrite();
  try {
    removed = treeRemove(ti, 0, ep);
    if (removed && t.spec.unique && treeRemove(ti, 1, ep)) {
      uint32_t leaf; int slot;
      std::string_view k(e.data(), size_t(t.spec.keyWidth));
      if (treeLowerBound(ti, 0, k, false, leaf, slot)) {
        Page& p = page(leaf, ti * 2, 0);
        const uint8_t* cur = p.leafEntry(slot, t.esz);
        if (std::memcmp(cur, e.data(), size_t(t.spec.keyWidth)) == 0) {
          std::string heir(reinterpret_cast<const char*>(cur), t.esz);
          treeInsert(ti, 1, reinterpret_cast<const uint8_t*>(heir.data()));
        }
      }
    }
  } catch (...) {
    abandonUpdate();
    throw;
  }
  endWrite();
  return removed;
}

// ---- bulk build -----------------------------------------------------------------------------------

namespace {
// Sorts n fixed-size entries into byte order in place: a most-significant-byte radix sort that moves the
// entries through `tmp` (as large as the entries) and hands small groups to a comparison sort. Bytes
// that every entry of a group shares (the blanks that pad most keys) cost one counting pass each.
void sortEntries(uint8_t* a, uint8_t* tmp, size_t n, uint32_t esz, uint32_t depth) {
  constexpr size_t kSmall = 64;
  while (n > 1 && depth < esz) {
    if (n <= kSmall) {
      const uint8_t* ptr[kSmall];
      for (size_t i = 0; i < n; ++i) ptr[i] = a + i * esz;
      const size_t rest = esz - depth;
      std::sort(ptr, ptr + n, [&](const uint8_t* x, const uint8_t* y) { return std::memcmp(x + depth, y + depth, rest) < 0; });
      for (size_t i = 0; i < n; ++i) std::memcpy(tmp + i * esz, ptr[i], esz);
      std::memcpy(a, tmp, n * esz);
      return;
    }
    size_t count[256] = {};
    for (size_t i = 0; i < n; ++i) ++count[a[i * esz + depth]];
    if (count[a[depth]] == n) { ++depth; continue; }
    size_t start[256], at[256];
    size_t sum = 0;
    for (int b = 0; b < 256; ++b) { start[b] = at[b] = sum; sum += count[b]; }
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* e = a + i * esz;
      std::memcpy(tmp + (at[e[depth]]++) * esz, e, esz);
    }
    std::memcpy(a, tmp, n * esz);
    for (int b = 0; b < 256; ++b)
      if (count[b] > 1) sortEntries(a + start[b] * esz, tmp + start[b] * esz, count[b], esz, depth + 1);
    return;
  }
}
}  // namespace

uint32_t IndexFile::buildTree(int tagIdx, int which, const std::vector<const uint8_t*>& sorted) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  const int treeId = tagIdx * 2 + which;
  if (sorted.empty()) return 0;
  struct Child { const uint8_t* first; uint32_t page; uint64_t count; };
  std::vector<Child> level;
  // Leaves, written in one run of pages.
  size_t nLeaves = (sorted.size() + t.leafCap - 1) / t.leafCap;
  uint32_t firstPage = pageCount_;
  std::vector<uint8_t> buf(nLeaves * kPageSize, 0);
  for (size_t L = 0; L < nLeaves; ++L) {
    uint8_t* d = &buf[L * kPageSize];
    size_t from = L * t.leafCap, to = std::min(sorted.size(), from + t.leafCap);
    d[0] = kLeaf; d[1] = 0;
    put16(d + 2, uint16_t(to - from));
    put16(d + 4, uint16_t(treeId));
    put32(d + 8, L + 1 < nLeaves ? uint32_t(firstPage + L + 1) : 0);
    put32(d + 12, L > 0 ? uint32_t(firstPage + L - 1) : 0);
    for (size_t i = from; i < to; ++i) std::memcpy(d + kPageHeader + (i - from) * t.esz, sorted[i], t.esz);
    level.push_back({sorted[from], uint32_t(firstPage + L), to - from});
  }
  pwriteAll(fd_, buf.data(), buf.size(), off_t(firstPage) * kPageSize, path_);
  pageCount_ += uint32_t(nLeaves);
  for (int lv = 1; level.size() > 1; ++lv) {
    if (lv > kMaxDepth) damaged("트리 깊이");
    size_t nNodes = (level.size() + t.nodeCap - 1) / t.nodeCap;
    firstPage = pageCount_;
    buf.assign(nNodes * kPageSize, 0);
    std::vector<Child> up;
    for (size_t N = 0; N < nNodes; ++N) {
      uint8_t* d = &buf[N * kPageSize];
      size_t from = N * t.nodeCap, to = std::min(level.size(), from + t.nodeCap);
      d[0] = kNode; d[1] = uint8_t(lv);
      put16(d + 2, uint16_t(to - from));
      put16(d + 4, uint16_t(treeId));
      uint64_t sum = 0;
      for (size_t i = from; i < to; ++i) {
        uint8_t* e = d + kPageHeader + (i - from) * (t.esz + 8);
        std::memcpy(e, level[i].first, t.esz);
        put32(e + t.esz, level[i].page);
        put32(e + t.esz + 4, uint32_t(level[i].count));
        sum += level[i].count;
      }
      up.push_back({level[from].first, uint32_t(firstPage + N), sum});
    }
    pwriteAll(fd_, buf.data(), buf.size(), off_t(firstPage) * kPageSize, path_);
    pageCount_ += uint32_t(nNodes);
    level.swap(up);
  }
  return level[0].page;
}

void IndexFile::build(int tag, const std::vector<uint32_t>& recnos, std::string_view keys) {
  int ti = tagIndex(tag);
  const TagInfo& t = tags_[size_t(ti)];
  const size_t w = size_t(t.spec.keyWidth), n = recnos.size();
  if (keys.size() != n * w) throw Error("색인 만들기: 키의 수가 레코드 수와 다릅니다: " + t.spec.name);
  std::vector<uint8_t> ents(n * t.esz);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* e = &ents[i * t.esz];
    std::memcpy(e, keys.data() + i * w, w);
    if (t.spec.descending)
      for (size_t j = 0; j < w; ++j) e[j] = uint8_t(~e[j]);
    putBE32(e + w, recnos[i]);
  }
  // The entries are sorted where they lie, by their bytes (key, then big-endian record number).
  const uint32_t esz = t.esz;
  {
    std::vector<uint8_t> scratch(n * esz);
    sortEntries(ents.data(), scratch.data(), n, esz, 0);
  }
  std::vector<const uint8_t*> sorted;
  sorted.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = &ents[i * esz];
    if (!sorted.empty() && std::memcmp(sorted.back(), e, esz) == 0) continue;
    sorted.push_back(e);
  }
  beginWrite();
  try {
    TagInfo& tw = tags_[size_t(ti)];
    if (tw.root[0] != 0 || tw.root[1] != 0) {
      endWrite();  // nothing was changed: the file stays sound
      throw Error("색인 만들기: 태그가 비어 있지 않습니다: " + t.spec.name);
    }
    tw.root[0] = buildTree(ti, 0, sorted);
    if (t.spec.unique) {
      std::vector<const uint8_t*> firsts;
      for (const uint8_t* e : sorted)
        if (firsts.empty() || std::memcmp(firsts.back(), e, w) != 0) firsts.push_back(e);
      tw.root[1] = buildTree(ti, 1, firsts);
    }
  } catch (...) {
    abandonUpdate();
    throw;
  }
  endWrite();
}

// ---- counting -------------------------------------------------------------------------------------

std::vector<uint64_t> IndexFile::entryCounts() {
  return reading([&] {
    std::vector<uint64_t> out;
    for (int ti = 0; ti < tagCount(); ++ti) out.push_back(treeCount(ti, 0));
    return out;
  });
}

// Counts go through the retrying read path like every walk: a count that meets another process's commit
// half-way is counted again under the lock.
uint64_t IndexFile::count(int tag) {
  int ti = tagIndex(tag);
  return reading([&] { return treeCount(ti, tags_[size_t(ti)].spec.unique ? 1 : 0); });
}

uint64_t IndexFile::countBefore(int tag, std::string_view key) {
  int ti = tagIndex(tag);
  std::string k = stored(ti, key);
  return reading([&] { return treeRank(ti, tags_[size_t(ti)].spec.unique ? 1 : 0, k, false); });
}

uint64_t IndexFile::countThrough(int tag, std::string_view key) {
  int ti = tagIndex(tag);
  std::string k = stored(ti, key);
  return reading([&] { return treeRank(ti, tags_[size_t(ti)].spec.unique ? 1 : 0, k, true); });
}

uint64_t IndexFile::countBeforeEntry(int tag, std::string_view key, uint32_t recno) {
  int ti = tagIndex(tag);
  std::string e = storedEntry(ti, key, recno);
  return reading([&] { return treeRank(ti, tags_[size_t(ti)].spec.unique ? 1 : 0, e, false); });
}

void IndexFile::sync() {
  if (readOnly_) return;  // nothing of ours to write
  if (::fdatasync(fd_) != 0) throw Error(sysError("색인 파일을 디스크에 기록할 수 없습니다", path_));
}

void IndexFile::adopt(std::unique_ptr<IndexFile> fresh) {
  if (writeDepth_ > 0 || readDepth_ > 0) throw Error("색인을 쓰는 중에는 바꿀 수 없습니다: " + path_);
  std::swap(fd_, fresh->fd_);
  readOnly_ = fresh->readOnly_;
  unmapPages();
  fresh->unmapPages();
  mapHeader();
  headerPages_ = fresh->headerPages_;
  pageCount_ = fresh->pageCount_;
  freeHead_ = fresh->freeHead_;
  counter_ = fresh->counter_;
  tags_ = std::move(fresh->tags_);
  holdMark_ = false;  // the fresh file is whole
  unsyncedHeld_ = false;  // the old file's lock went with its descriptor
  cache_.clear();
  dirty_.clear();
  ++generation_;
}

// ---- verification ---------------------------------------------------------------------------------

void IndexFile::verify() {
  reading([&] { verifyTrees(); });
}

void IndexFile::verifyTrees() {
  uint64_t budget = pageCount_;
  for (int ti = 0; ti < tagCount(); ++ti) {
    const TagInfo& t = tags_[size_t(ti)];
    for (int which = 0; which < 2; ++which) {
      if (t.root[which] == 0) continue;
      if (which == 1 && !t.spec.unique) damaged("유일 태그가 아닌데 두 번째 트리가 있습니다");
      const int treeId = ti * 2 + which;
      std::vector<uint32_t> leaves;
      // Returns the subtree's entry count; lo/hi bound its entries (hi exclusive) when given.
      auto walk = [&](auto& self, uint32_t no, int level, const uint8_t* lo, const uint8_t* hi) -> uint64_t {
        if (budget-- == 0) damaged("페이지 순환");
        Page& p = page(no, treeId, level);
        const uint32_t esz = t.esz;
        if (level == 0) {
          for (int i = 0; i < p.n(); ++i) {
            const uint8_t* e = p.leafEntry(i, esz);
            if (i > 0 && std::memcmp(p.leafEntry(i - 1, esz), e, esz) >= 0) damaged("잎 페이지 순서");
            if ((lo && std::memcmp(e, lo, esz) < 0) || (hi && std::memcmp(e, hi, esz) >= 0)) damaged("분기 키");
          }
          leaves.push_back(no);
          return uint64_t(p.n());
        }
        uint64_t sum = 0;
        for (int i = 0; i < p.n(); ++i) {
          Page& q = page(no, treeId, level);
          const uint8_t* clo = i == 0 ? lo : q.nodeEntry(i, esz);
          std::string hiCopy;
          const uint8_t* chi = hi;
          if (i + 1 < q.n()) { hiCopy.assign(reinterpret_cast<const char*>(q.nodeEntry(i + 1, esz)), esz);
                               chi = reinterpret_cast<const uint8_t*>(hiCopy.data()); }
          std::string loCopy;
          if (clo) { loCopy.assign(reinterpret_cast<const char*>(clo), esz); clo = reinterpret_cast<const uint8_t*>(loCopy.data()); }
          if (i > 1 && std::memcmp(q.nodeEntry(i - 1, esz), q.nodeEntry(i, esz), esz) >= 0) damaged("분기 순서");
          uint32_t expect = q.count(i, esz);
          uint64_t got = self(self, q.child(i, esz), level - 1, clo, chi);
          if (got != expect) damaged("항목 수");
          sum += got;
        }
        return sum;
      };
      walk(walk, t.root[which], levelOfRoot(ti, which), nullptr, nullptr);
      for (size_t i = 0; i < leaves.size(); ++i) {
        Page& p = page(leaves[i], treeId, 0);
        if (p.prev() != (i ? leaves[i - 1] : 0) || p.next() != (i + 1 < leaves.size() ? leaves[i + 1] : 0))
          damaged("잎 페이지 연결");
      }
    }
  }
}

// ---- cursor ---------------------------------------------------------------------------------------

IndexCursor::IndexCursor(IndexFile& file, int tag)
    : file_(file), tag_(tag), idx_(file.tagIndex(tag)), which_(file.tags_[size_t(idx_)].spec.unique ? 1 : 0) {}

bool IndexCursor::settle(uint32_t leaf, int slot) { return settle(file_.page(leaf, idx_ * 2 + which_, 0), slot); }

bool IndexCursor::settle(IndexFile::Page& p, int slot) {
  const auto& t = file_.tags_[size_t(idx_)];
  const char* e = reinterpret_cast<const char*>(p.leafEntry(slot, t.esz));
  // A walk settles on every step: the entry's bytes are copied over the last one's in place.
  if (entry_.size() == t.esz) std::memcpy(entry_.data(), e, t.esz);
  else entry_.assign(e, t.esz);
  leaf_ = p.no;
  slot_ = slot;
  gen_ = file_.generation_;
  state_ = State::On;
  return true;
}

bool IndexCursor::first() {
  return file_.reading([&] {
    uint32_t leaf; int slot;
    if (!file_.treeEdge(idx_, which_, false, leaf, slot)) { state_ = State::End; return false; }
    return settle(leaf, slot);
  });
}

bool IndexCursor::last() {
  return file_.reading([&] {
    uint32_t leaf; int slot;
    if (!file_.treeEdge(idx_, which_, true, leaf, slot)) { state_ = State::Start; return false; }
    return settle(leaf, slot);
  });
}

bool IndexCursor::step(bool forward) {
  const auto& t = file_.tags_[size_t(idx_)];
  const int treeId = idx_ * 2 + which_;
  if (gen_ == file_.generation_) {
    IndexFile::Page& p = file_.page(leaf_, treeId, 0);
    if (forward) {
      if (slot_ + 1 < p.n()) return settle(p, slot_ + 1);
      uint32_t nx = p.next();
      if (nx == 0) { state_ = State::End; return false; }
      IndexFile::Page& q = file_.page(nx, treeId, 0);
      // Each page must carry the order forward; this also ends any cycle in the page links.
      if (std::memcmp(q.leafEntry(0, t.esz), entry_.data(), t.esz) <= 0) file_.damaged("잎 페이지 연결");
      return settle(q, 0);
    }
    if (slot_ > 0) return settle(p, slot_ - 1);
    uint32_t pv = p.prev();
    if (pv == 0) { state_ = State::Start; return false; }
    IndexFile::Page& q = file_.page(pv, treeId, 0);
    if (std::memcmp(q.leafEntry(q.n() - 1, t.esz), entry_.data(), t.esz) >= 0) file_.damaged("잎 페이지 연결");
    return settle(q, q.n() - 1);
  }
  // The file changed since we stood here: find our place again from the remembered entry.
  uint32_t leaf; int slot;
  if (forward) {
    if (!file_.treeLowerBound(idx_, which_, entry_, true, leaf, slot)) { state_ = State::End; return false; }
    return settle(leaf, slot);
  }
  uint64_t before = file_.treeRank(idx_, which_, entry_, false);
  if (before == 0) { state_ = State::Start; return false; }
  if (!file_.treeNth(idx_, which_, before, leaf, slot)) { state_ = State::Start; return false; }
  return settle(leaf, slot);
}

bool IndexCursor::next() {
  if (state_ == State::Start) return first();
  if (state_ == State::End) return false;
  return file_.reading([&] {
    return step(true);
  });
}

bool IndexCursor::prior() {
  if (state_ == State::End) return last();
  if (state_ == State::Start) return false;
  return file_.reading([&] {
    return step(false);
  });
}

bool IndexCursor::seek(std::string_view key) {
  return file_.reading([&] {
    std::string k = file_.stored(idx_, key);
    uint32_t leaf; int slot;
    if (!file_.treeLowerBound(idx_, which_, k, false, leaf, slot)) { state_ = State::End; return false; }
    settle(leaf, slot);
    return entry_.compare(0, k.size(), k) == 0;
  });
}

bool IndexCursor::seekLast(std::string_view key) {
  return file_.reading([&] {
    std::string k = file_.stored(idx_, key);
    uint64_t through = file_.treeRank(idx_, which_, k, true);
    uint32_t leaf; int slot;
    if (through == 0 || !file_.treeNth(idx_, which_, through, leaf, slot)) { state_ = State::Start; return false; }
    return settle(leaf, slot);
  });
}

bool IndexCursor::seekEntry(std::string_view key, uint32_t recno) {
  return file_.reading([&] {
    std::string e = file_.storedEntry(idx_, key, recno);
    uint32_t leaf; int slot;
    if (!file_.treeLowerBound(idx_, which_, e, false, leaf, slot)) { state_ = State::End; return false; }
    settle(leaf, slot);
    return entry_ == e;
  });
}

bool IndexCursor::gotoPosition(uint64_t n) {
  return file_.reading([&] {
    uint32_t leaf; int slot;
    if (!file_.treeNth(idx_, which_, n, leaf, slot)) { state_ = n == 0 ? State::Start : State::End; return false; }
    return settle(leaf, slot);
  });
}

std::string IndexCursor::key() const {
  std::string k;
  key(k);
  return k;
}

void IndexCursor::key(std::string& out) const {
  const auto& t = file_.tags_[size_t(idx_)];
  const size_t w = size_t(t.spec.keyWidth);
  if (out.size() == w && entry_.size() >= w) std::memcpy(out.data(), entry_.data(), w);
  else out.assign(entry_, 0, w);
  if (t.spec.descending)
    for (auto& c : out) c = char(~uint8_t(c));
}

uint32_t IndexCursor::recno() const {
  if (state_ != State::On) return 0;
  return getBE32(reinterpret_cast<const uint8_t*>(entry_.data()) + entry_.size() - 4);
}

int IndexCursor::compareKey(std::string_view key) const {
  // Compared where they lie (no stored copy of `key`): a walk compares on every step.
  const auto& t = file_.tags_[size_t(idx_)];
  const size_t n = std::min({key.size(), size_t(t.spec.keyWidth), entry_.size() - 4});
  if (!t.spec.descending) return std::memcmp(entry_.data(), key.data(), n);
  const auto* e = reinterpret_cast<const uint8_t*>(entry_.data());
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t stored = uint8_t(~k[i]);
    if (e[i] != stored) return e[i] < stored ? -1 : 1;
  }
  return 0;
}

uint64_t IndexCursor::position() {
  if (state_ != State::On) return 0;
  return file_.reading([&] {
    return file_.treeRank(idx_, which_, entry_, false) + 1;
  });
}

}  // namespace xb
