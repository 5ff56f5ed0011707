// The .NSX file's layout as the index's own files share it: header offsets, page kinds, the byte order of
// stored numbers, the cached page, and the plain file I/O every part of the index uses.
#pragma once

#include "xbase/Bytes.h"
#include "xbase/Index.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace xb {
namespace nsx {

inline constexpr char kMagic[8] = {'O', 'R', 'V', 'N', 'S', 'X', '\x1a', '\0'};
inline constexpr uint32_t kVersion = 1;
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

inline uint16_t get16(const uint8_t* p) { return le16(p); }
inline uint32_t get32(const uint8_t* p) { return le32(p); }
inline uint64_t get64(const uint8_t* p) { return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32; }
inline void put16(uint8_t* p, uint16_t v) { putLe16(p, v); }
inline void put32(uint8_t* p, uint32_t v) { putLe32(p, v); }
inline void put64(uint8_t* p, uint64_t v) { put32(p, uint32_t(v)); put32(p + 4, uint32_t(v >> 32)); }
inline void putBE32(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v); }
inline uint32_t getBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::string sysError(const std::string& what, const std::string& path);
void preadAll(int fd, void* buf, size_t len, off_t at, const std::string& path);
void pwriteAll(int fd, const void* buf, size_t len, off_t at, const std::string& path);
// The system's boot identity (16 bytes); false when it cannot be read.
bool bootId(uint8_t out[16]);

}  // namespace nsx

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
