// The .NSX file's layout as the index's own files share it: header offsets, page kinds, the byte order of
// stored numbers, the cached page, and the plain file I/O every part of the index uses.
#pragma once

#include "xbase/Bytes.h"
#include "xbase/BulkMemory.h"
#include "xbase/Index.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace xb {
namespace nsx {

inline constexpr char kMagic[8] = {'O', 'R', 'V', 'N', 'S', 'X', '\x1a', '\0'};
// 2: pages and the tag directory carry check bytes; 3: so do the header's page numbers (the page count,
// the free list and every tree's top), in the 8 bytes after the trees' tops.
inline constexpr uint32_t kVersion = 3;
inline constexpr uint32_t kFixedHeader = 64;
inline constexpr uint32_t kPageHeader = 16;
static_assert(kPageHeader == IndexFile::kPageHeaderBytes);
inline constexpr off_t kLockOffset = off_t(1) << 40;  // beyond any real file size: a region only for locking
inline constexpr off_t kUnsyncedLock = kLockOffset + 1;  // shared by every live writer with changes not yet synced
inline constexpr uint32_t kUnsyncedAt = 48;  // 16 bytes: the boot of the writers with unsynced changes, zero when none
inline constexpr int kMaxDepth = 40;
inline constexpr size_t kCacheLimit = 8192;  // pages kept per open index; beyond it pages not used lately go

inline constexpr uint8_t kLeaf = 'L';
inline constexpr uint8_t kNode = 'N';
inline constexpr uint8_t kFree = 'F';
inline constexpr uint32_t kCheckAt = 6;  // two bytes of every page header: the check of the page's used bytes

inline uint16_t get16(const uint8_t* p) { return le16(p); }
inline uint32_t get32(const uint8_t* p) { return le32(p); }
inline uint64_t get64(const uint8_t* p) { return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32; }
inline void put16(uint8_t* p, uint16_t v) { putLe16(p, v); }
inline void put32(uint8_t* p, uint32_t v) { putLe32(p, v); }
inline void put64(uint8_t* p, uint64_t v) { put32(p, uint32_t(v)); put32(p + 4, uint32_t(v >> 32)); }
inline void putBE32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v); }
inline uint32_t getBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// memcmp's order of `n` bytes, eight at a time as big-endian numbers: every step of a descent compares keys
// of a dozen to a few dozen bytes, where the call and its byte loop cost more than the comparison. The last
// eight bytes are read in one piece, overlapping bytes already found equal.
inline int compareBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  if (n < 8) return __builtin_memcmp(a, b, n);
  uint64_t x, y;
  for (size_t i = 0; i + 8 < n; i += 8) {
    __builtin_memcpy(&x, a + i, 8);
    __builtin_memcpy(&y, b + i, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  __builtin_memcpy(&x, a + n - 8, 8);
  __builtin_memcpy(&y, b + n - 8, 8);
  if (x == y) return 0;
  return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
}

// The check of `len` bytes: two sums per lane of 8-byte words (each word's value and place count), mixed.
// It finds what a damaged disk or a stray write changes, not what someone forges; cheap enough for every
// page written and every page read from the file.
// Its two sums per lane, before they are mixed: a cached page keeps them, so that a change of a few bytes
// (the count of an inner page, on every insert below it) updates its check without going over it all.
struct CheckLanes {
  uint64_t a[4], b[4];
};

// The whole 32-byte blocks of `p` into the sums, one word a lane at a time.
inline void addBlocksPlain(const uint8_t* p, size_t blocks, uint64_t a[4], uint64_t b[4]) {
  for (size_t i = 0; i < blocks; ++i)
    for (int l = 0; l < 4; ++l) {
      uint64_t w;
      __builtin_memcpy(&w, p + 32 * i + 8 * size_t(l), 8);
      a[l] += w;
      b[l] += a[l];
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with the four lanes in one 256-bit register, where the processor has them: a block is two
// additions, where it was twelve instructions, over every page written whole and every page read.
typedef uint64_t LaneWords __attribute__((vector_size(32), aligned(8)));
__attribute__((target("avx2"))) inline void addBlocksWide(const uint8_t* p, size_t blocks, uint64_t a[4],
                                                          uint64_t b[4]) {
  LaneWords va, vb;
  __builtin_memcpy(&va, a, 32);
  __builtin_memcpy(&vb, b, 32);
  size_t i = 0;
  for (; i + 2 <= blocks; i += 2) {
    LaneWords w0, w1;
    __builtin_memcpy(&w0, p + 32 * i, 32);
    __builtin_memcpy(&w1, p + 32 * i + 32, 32);
    va += w0;
    vb += va;
    va += w1;
    vb += va;
  }
  if (i < blocks) {
    LaneWords w;
    __builtin_memcpy(&w, p + 32 * i, 32);
    va += w;
    vb += va;
  }
  __builtin_memcpy(a, &va, 32);
  __builtin_memcpy(b, &vb, 32);
}

inline bool wideLanes() {
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return wide;
}
#endif

inline void addBlocks(const uint8_t* p, size_t blocks, uint64_t a[4], uint64_t b[4]) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (wideLanes()) return addBlocksWide(p, blocks, a, b);
#endif
  addBlocksPlain(p, blocks, a, b);
}

inline void checkLanes(const uint8_t* p, size_t len, uint64_t seed, CheckLanes& s) {
  uint64_t a[4] = {seed, seed ^ 0x9e3779b97f4a7c15ull, 1, 2}, b[4] = {0, 0, 0, 0};
  const size_t i = len / 32 * 32;
  addBlocks(p, len / 32, a, b);
  uint8_t tail[32] = {};
  __builtin_memcpy(tail, p + i, len - i);
  for (int l = 0; l < 4; ++l) {
    uint64_t w;
    __builtin_memcpy(&w, tail + 8 * l, 8);
    a[l] += w;
    b[l] += a[l];
  }
  for (int l = 0; l < 4; ++l) {
    s.a[l] = a[l];
    s.b[l] = b[l];
  }
}

inline uint64_t checkFinish(const CheckLanes& s, size_t len) {
  uint64_t h = len;
  for (int l = 0; l < 4; ++l) {
    h = (h ^ s.a[l]) * 0xff51afd7ed558ccdull;
    h = (h ^ s.b[l] ^ (h >> 29)) * 0xc4ceb9fe1a85ec53ull;
  }
  return h ^ (h >> 32);
}

inline uint64_t checkBytes(const uint8_t* p, size_t len, uint64_t seed) {
  CheckLanes s;
  checkLanes(p, len, seed, s);
  return checkFinish(s, len);
}

// The check of the header's page numbers: a top set to 0 reads as an empty tree, which a tag with a
// for-condition has no other tag's count to be held against.
inline uint64_t headerCheck(uint32_t pageCount, uint32_t freeHead, const uint8_t* tops, size_t tagCount) {
  uint8_t fixed[8];
  put32(fixed, pageCount);
  put32(fixed + 4, freeHead);
  return checkBytes(tops, 8 * tagCount, checkBytes(fixed, 8, 0x4e535848 + tagCount));
}

// The bytes of a page its check covers: the header and the entries it holds (none for a free page).
inline size_t usedBytes(const uint8_t* d, uint32_t esz) {
  const size_t n = size_t(d[2]) | size_t(d[3]) << 8;
  const size_t each = d[0] == kLeaf ? esz : d[0] == kNode ? esz + 8 : 0;
  return std::min<size_t>(kPageHeader + n * each, 4096);
}

inline uint16_t foldCheck(uint64_t h) { return uint16_t(h ^ (h >> 16) ^ (h >> 48)); }

// `keep`: where the body's sums go, for recheckPage.
inline uint16_t pageCheck(const uint8_t* d, uint32_t esz, CheckLanes* keep = nullptr) {
  uint8_t head[kPageHeader];
  __builtin_memcpy(head, d, kPageHeader);
  head[kCheckAt] = head[kCheckAt + 1] = 0;
  const size_t used = usedBytes(d, esz);
  CheckLanes s;
  checkLanes(d + kPageHeader, used - kPageHeader, checkBytes(head, kPageHeader, 0x4e5358), s);
  if (keep) *keep = s;
  return foldCheck(checkFinish(s, used - kPageHeader));
}

// The seed a page header gives its check (as pageCheck takes it), the check bytes counted as zeros.
inline constexpr uint64_t kLaneSeed = 0x9e3779b97f4a7c15ull;
inline uint64_t headerSeed(const uint8_t* d) {
  // checkBytes of sixteen bytes: no whole block, the tail block the two words and two zero words.
  uint8_t head[kPageHeader];
  __builtin_memcpy(head, d, kPageHeader);
  head[kCheckAt] = head[kCheckAt + 1] = 0;
  uint64_t w0, w1;
  __builtin_memcpy(&w0, head, 8);
  __builtin_memcpy(&w1, head + 8, 8);
  constexpr uint64_t seed = 0x4e5358;
  CheckLanes s{{seed + w0, (seed ^ kLaneSeed) + w1, 1, 2}, {seed + w0, (seed ^ kLaneSeed) + w1, 1, 2}};
  return checkFinish(s, kPageHeader);
}

// The check of page `d` changed from the page whose sums `s` holds (they come out holding those of `d`):
// `head` is that page's header, `was` its bytes from page offset `wasAt` (8-aligned past the header) up to
// `wasTo`. Past the header only the bytes [from, to) changed, and those an entry added at or taken from
// the end brings into or out of the used length (the count in the header says it). Each 8-byte word of a
// lane goes into its `a` once and into its `b` once for every block from its own to the last, the
// zero-padded tail block included, so a block more or fewer adds to every `b` its `a` once more or less;
// the header enters lanes 0 and 1 as the seed, once into `a` and once per block into `b`. An insert at a
// leaf's end (every append in key order) changes the count and one entry: its check costs those bytes,
// not the page's. False, `s` left as it was, when `was` lacks an old byte the change reaches, or the page
// changed its kind or tree.
inline bool recheckWindow(const uint8_t* d, const uint8_t* head, const uint8_t* was, size_t wasAt, size_t wasTo,
                          size_t from, size_t to, uint32_t esz, CheckLanes& s, uint16_t& check) {
  if (head[0] != d[0] || head[4] != d[4] || head[5] != d[5] || from < kPageHeader || to < from) return false;
  const size_t oldLen = usedBytes(head, esz) - kPageHeader, len = usedBytes(d, esz) - kPageHeader;
  size_t lo = from - kPageHeader, hi = to - kPageHeader;
  if (oldLen != len) {
    lo = std::min(lo, std::min(oldLen, len));
    hi = std::max(hi, std::max(oldLen, len));
  }
  lo &= ~size_t(7);
  hi = std::min(hi, std::max(oldLen, len));
  if (lo < hi && lo < oldLen &&
      (kPageHeader + lo < wasAt || kPageHeader + std::min((hi + 7) & ~size_t(7), (oldLen + 7) & ~size_t(7)) > wasTo))
    return false;
  // The sums in locals: stores through `s` could otherwise be taken to change the page's bytes.
  uint64_t a[4], b[4];
  for (int l = 0; l < 4; ++l) a[l] = s.a[l], b[l] = s.b[l];
  const uint64_t blocks = len / 32, moreBlocks = blocks - uint64_t(oldLen / 32);  // modulo 2^64, as the sums
  if (moreBlocks != 0)
    for (int l = 0; l < 4; ++l) b[l] += moreBlocks * a[l];
  if (__builtin_memcmp(head, d, kCheckAt) != 0 ||
      __builtin_memcmp(head + kCheckAt + 2, d + kCheckAt + 2, kPageHeader - kCheckAt - 2) != 0) {
    const uint64_t oldSeed = headerSeed(head), seed = headerSeed(d);
    const uint64_t seedDelta[2] = {seed - oldSeed, (seed ^ kLaneSeed) - (oldSeed ^ kLaneSeed)};
    for (int l = 0; l < 2; ++l) {
      a[l] += seedDelta[l];
      b[l] += seedDelta[l] * (blocks + 1);
    }
  }
  // Whole words are read: `d` is a page, and `was` holds every word it holds a byte of.
  const uint8_t* now = d + kPageHeader;
  for (size_t o = lo; o < hi; o += 8) {
    uint64_t w = 0, v = 0;  // bytes past the used ones count as zeros, as in the tail block
    if (o < len) {
      __builtin_memcpy(&w, now + o, 8);
      if (len - o < 8) w &= (uint64_t(1) << (8 * (len - o))) - 1;
    }
    if (o < oldLen) {
      __builtin_memcpy(&v, was + (kPageHeader + o - wasAt), 8);
      if (oldLen - o < 8) v &= (uint64_t(1) << (8 * (oldLen - o))) - 1;
    }
    const uint64_t delta = w - v;
    a[(o % 32) / 8] += delta;
    b[(o % 32) / 8] += delta * (blocks - o / 32 + 1);
  }
  for (int l = 0; l < 4; ++l) s.a[l] = a[l], s.b[l] = b[l];
  check = foldCheck(checkFinish(s, len));
  return true;
}

// The same with the whole old page at `was`.
inline uint16_t recheckPage(const uint8_t* d, const uint8_t* was, size_t from, size_t to, uint32_t esz, CheckLanes& s) {
  uint16_t check = 0;
  recheckWindow(d, was, was, 0, IndexFile::kPageSize, from, to, esz, s, check);
  return check;
}

inline void putCheck(uint8_t* d, uint16_t c) {
  d[kCheckAt] = uint8_t(c);
  d[kCheckAt + 1] = uint8_t(c >> 8);
}

inline void sealPage(uint8_t* d, uint32_t esz, CheckLanes* keep = nullptr) { putCheck(d, pageCheck(d, esz, keep)); }

inline bool pageSealed(const uint8_t* d, uint32_t esz, CheckLanes* keep = nullptr) {
  return pageCheck(d, esz, keep) == uint16_t(d[kCheckAt] | d[kCheckAt + 1] << 8);
}

std::string sysError(const std::string& what, const std::string& path);
void preadAll(int fd, void* buf, size_t len, off_t at, const std::string& path);
void pwriteAll(int fd, const void* buf, size_t len, off_t at, const std::string& path);
// Pages a write takes at most. The system keeps a file's cached pages in pieces as large as the writes that
// made them, and every later write of one page into a piece goes over all of its blocks: an index built a
// megabyte at a time made each append's page writes cost many times their size. Sixteen pages keep the
// pieces small and the calls few.
constexpr size_t kPagesPerWrite = 16;
// `pages` pages from `buf` to the file from page `first` on, kPagesPerWrite at a time.
void pwritePages(int fd, const uint8_t* buf, size_t pages, uint32_t first, const std::string& path);
// The system's boot identity (16 bytes); false when it cannot be read.
bool bootId(uint8_t out[16]);

// An entry's place in a build's sort: eight of its bytes from the depth being sorted, big-endian so that
// comparing the numbers compares the bytes, and where the entry lies.
struct SortItem {
  uint64_t key;
  uint64_t at;
};

}  // namespace nsx

struct IndexFile::BuildMemory {
  BulkMemory entries;
  // The sort's and the page writer's working room, kept from one tag to the next: fresh memory costs
  // the system a clearing of every page on its first touch.
  std::vector<nsx::SortItem> items;
  std::vector<uint8_t> bucket, pages;
  std::vector<uint32_t> digits;
};

struct IndexFile::Page {
  uint32_t no = 0;
  bool dirty = false;
  // Bytes past the page header changed since the page was last written (the header goes every time):
  // an insert changes one leaf's tail and one count per inner page, not whole pages.
  uint16_t dirtyFrom = 0, dirtyTo = 0;
  bool used = true;  // touched since the last eviction sweep
  uint8_t writes = 0;  // times written out since it was read (at most 255)
  // The sums of the page's check as the file holds it (read, or last written): set when `sumsKnown`.
  bool sumsKnown = false;
  nsx::CheckLanes sums;
  // Bytes [wasFrom, wasTo) and the header as the file holds them, kept by a change of a few bytes
  // (touch): the check of the changed page follows from the sums and these.
  uint16_t wasFrom = 0, wasTo = 0;
  uint8_t wasHead[nsx::kPageHeader];
  uint8_t was[80];
  // Buffers come from slabs of many, never from the general heap: after a large build the heap's free
  // lists are long, and taking one page buffer from them was most of a seek on a freshly opened index.
  static void* operator new(size_t bytes);
  static void operator delete(void* p) noexcept;
  uint8_t d[kPageSize];

  uint8_t type() const { return d[0]; }
  int level() const { return d[1]; }
  int n() const { return nsx::get16(d + 2); }
  void setN(int v) { nsx::put16(d + 2, uint16_t(v)); }
  int tree() const { return nsx::get16(d + 4); }
  uint32_t next() const { return nsx::get32(d + 8); }
  uint32_t prev() const { return nsx::get32(d + 12); }
  void setNext(uint32_t v) { nsx::put32(d + 8, v); }
  void setPrev(uint32_t v) { nsx::put32(d + 12, v); }
  uint8_t* leafEntry(int i, uint32_t esz) { return d + nsx::kPageHeader + size_t(i) * esz; }
  uint8_t* nodeEntry(int i, uint32_t esz) { return d + nsx::kPageHeader + size_t(i) * (esz + 8); }
  uint32_t child(int i, uint32_t esz) { return nsx::get32(nodeEntry(i, esz) + esz); }
  uint32_t count(int i, uint32_t esz) { return nsx::get32(nodeEntry(i, esz) + esz + 4); }
  void setCount(int i, uint32_t esz, uint32_t v) { nsx::put32(nodeEntry(i, esz) + esz + 4, v); }
};

}  // namespace xb
