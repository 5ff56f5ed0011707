// Filling an empty tag of the .NSX in one pass: the entries sorted in memory and written as whole runs of
// leaves and inner pages, bottom up.
#include "xbase/IndexFormat.h"

#include "xbase/BulkMemory.h"
#include "xbase/Error.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <vector>

namespace xb {

using namespace nsx;

// ---- bulk build -----------------------------------------------------------------------------------

namespace {
uint64_t bytesAt(const uint8_t* e, uint32_t depth, uint32_t esz) {
  if (depth + 8 <= esz) {
    uint64_t k;
    std::memcpy(&k, e + depth, 8);
    return __builtin_bswap64(k);
  }
  uint64_t k = 0;
  for (uint32_t j = 0; j < 8; ++j) k = k << 8 | (depth + j < esz ? e[depth + j] : 0);
  return k;
}

// Puts items[0..n) into the byte order of their entries from `depth` on: a least-significant-digit radix
// sort of the eight bytes at `depth` (bytes every item shares cost no pass), then each group that ties
// on them sorted the same way on the next eight. Small groups go to a comparison sort.
void sortItems(const uint8_t* ents, uint32_t esz, SortItem* items, SortItem* tmp, size_t n, uint32_t depth) {
  constexpr size_t kSmall = 48;
  if (n < 2 || depth >= esz) return;
  if (n <= kSmall) {
    // Compared by their next eight bytes as one number, the entries' further bytes only on a tie.
    for (size_t i = 0; i < n; ++i) items[i].key = bytesAt(ents + items[i].at, depth, esz);
    const size_t further = depth + 8 < esz ? esz - depth - 8 : 0;
    std::sort(items, items + n, [&](const SortItem& x, const SortItem& y) {
      if (x.key != y.key) return x.key < y.key;
      return further > 0 && std::memcmp(ents + x.at + depth + 8, ents + y.at + depth + 8, further) < 0;
    });
    return;
  }
  size_t count[8][256] = {};
  for (size_t i = 0; i < n; ++i) {
    const uint64_t k = bytesAt(ents + items[i].at, depth, esz);
    items[i].key = k;
    for (int d = 0; d < 8; ++d) ++count[d][(k >> (8 * d)) & 0xff];
  }
  SortItem* from = items;
  SortItem* to = tmp;
  for (int d = 0; d < 8; ++d) {
    if (count[d][(from[0].key >> (8 * d)) & 0xff] == n) continue;  // every item has the same byte here
    size_t at[256];
    size_t sum = 0;
    for (int b = 0; b < 256; ++b) { at[b] = sum; sum += count[d][b]; }
    for (size_t i = 0; i < n; ++i) to[at[(from[i].key >> (8 * d)) & 0xff]++] = from[i];
    std::swap(from, to);
  }
  if (from != items) std::memcpy(items, from, n * sizeof(SortItem));
  if (depth + 8 >= esz) return;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && items[j].key == items[i].key) ++j;
    if (j - i > 1) sortItems(ents, esz, items + i, tmp + i, j - i, depth + 8);
    i = j;
  }
}

// Entries are a few dozen bytes of a width known only at run time: swapped a word at a time in place
// rather than through three calls to copy.
inline void swapEntries(uint8_t* a, uint8_t* b, uint32_t esz) {
  uint32_t i = 0;
  for (; i + 8 <= esz; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    std::memcpy(a + i, &y, 8);
    std::memcpy(b + i, &x, 8);
  }
  for (; i < esz; ++i) std::swap(a[i], b[i]);
}

// Moves each entry into its bucket: `bucketOf` gives the bucket of an entry, `count` how many entries each
// of the `buckets` holds, in order. Each bucket in turn is filled from its first unsorted place: an entry
// found there that belongs elsewhere swaps with the next free place of its own bucket until one that
// belongs arrives.
template <class BucketOf>
void spread(uint8_t* ents, uint32_t esz, const std::vector<size_t>& count, BucketOf bucketOf) {
  const size_t buckets = count.size();
  std::vector<size_t> next(buckets), end(buckets);
  size_t sum = 0;
  for (size_t b = 0; b < buckets; ++b) {
    next[b] = sum;
    sum += count[b];
    end[b] = sum;
  }
  for (size_t b = 0; b < buckets; ++b) {
    while (next[b] < end[b]) {
      uint8_t* e = ents + next[b] * esz;
      const size_t v = bucketOf(e);
      if (v == b) {
        ++next[b];
        continue;
      }
      swapEntries(e, ents + next[v]++ * esz, esz);
    }
  }
}

// Memory for sorting a bucket that fits in the cache through small items, taken from the build's room.
struct BucketWork {
  static constexpr size_t kBytes = 512 * 1024;  // of entries: about what the cache holds beside the items
  // Written before they are read: what the room held is of no matter. Sized for the `n` entries sorted
  // when they are fewer than the cache holds: a small tag's build would otherwise clear and fault in a
  // couple of megabytes it never uses. The digit counts serve only a sort too large for one bucket.
  BucketWork(uint32_t esz, size_t n, IndexFile::BuildMemory& room)
      : cap(std::max<size_t>(1, std::min(kBytes / esz, n))) {
    if (room.items.size() < 2 * cap) room.items.resize(2 * cap);
    if (room.bucket.size() < cap * esz) room.bucket.resize(cap * esz);
    if (n > cap) room.digits.resize(65536);
    items = room.items.data();
    entries = room.bucket.data();
    digits = room.digits.data();
  }
  size_t cap;
  SortItem* items;
  uint8_t* entries;
  uint32_t* digits;  // 65536 counts of two-byte digits
};

// Puts the n entries of `esz` bytes at `ents` into byte order from `depth` on, where they lie: a
// most-significant-digit radix sort that moves each entry into the bucket of its next two varying bytes
// by swapping (no second array as large as the entries: memory the system has to clear first costs more
// than the sort), until a bucket fits in the cache. Two bytes at a time, since the bytes of keys (digits,
// a few letters) take few values each: one byte alone splits a million entries into a handful of
// buckets, and each such step moves every entry once more. Places where no entry differs (`varies`, the
// blanks and separators keys are full of) are stepped over, and bytes every entry of a bucket shares cost
// one count and no move.
void sortEntries(uint8_t* ents, uint32_t esz, size_t n, uint32_t depth, const uint8_t* varies, BucketWork& work) {
  auto nextVarying = [&](uint32_t at) {
    while (at < esz && !varies[at]) ++at;
    return at;
  };
  depth = nextVarying(depth);
  while (n > 1 && depth < esz) {
    if (n <= work.cap) {
      // Sorted through items that point at the entries, then the entries copied out in that order and back.
      SortItem* items = work.items;
      for (size_t i = 0; i < n; ++i) items[i].at = i * esz;
      sortItems(ents, esz, items, items + n, n, depth);
      uint8_t* out = work.entries;
      for (size_t i = 0; i < n; ++i) std::memcpy(out + i * esz, ents + items[i].at, esz);
      std::memcpy(ents, out, n * esz);
      return;
    }
    const uint32_t second = nextVarying(depth + 1);  // esz: none, taken as a 0 byte
    auto digit = [&](const uint8_t* e) { return size_t(e[depth]) << 8 | (second < esz ? e[second] : 0); };
    uint32_t* count = work.digits;
    std::fill(count, count + 65536, 0u);
    for (size_t i = 0; i < n; ++i) ++count[digit(ents + i * esz)];
    const uint32_t after = second < esz ? nextVarying(second + 1) : esz;
    if (count[digit(ents)] == n) {  // every entry has the same two bytes here
      depth = after;
      continue;
    }
    // The digits met, in order, each numbered by its bucket in `count`'s place.
    std::vector<size_t> sizes;
    for (size_t d = 0; d < 65536; ++d)
      if (count[d] != 0) {
        sizes.push_back(count[d]);
        count[d] = uint32_t(sizes.size() - 1);
      }
    spread(ents, esz, sizes, [&](const uint8_t* e) { return size_t(count[digit(e)]); });
    size_t from = 0;
    for (size_t size : sizes) {
      if (size > 1) sortEntries(ents + from * esz, esz, size, after, varies, work);
      from += size;
    }
    return;
  }
}
}  // namespace

namespace {
// How many entries a bulk-built page of `cap` holds: about three quarters, leaving the rest for inserts.
size_t fillOf(uint32_t cap) { return std::max<size_t>(1, size_t(cap) * 3 / 4); }
// Where the `i`th of `pages` pages sharing `n` entries evenly begins.
size_t share(size_t n, size_t pages, size_t i) { return n * i / pages; }
// Built pages are never written again by the build: the disk may take them now, while the next tag is
// sorted, rather than all at once when the new file is synced. Only a hint; where it is not understood the
// sync writes them.
void startWriting(int fd, off_t at, size_t len) { ::sync_file_range(fd, at, off_t(len), SYNC_FILE_RANGE_WRITE); }
}  // namespace

uint32_t IndexFile::buildTree(int tagIdx, int which, const uint8_t* sorted, size_t n) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  const int treeId = tagIdx * 2 + which;
  if (n == 0) return 0;
  struct Child { const uint8_t* first; uint32_t page; uint64_t count; };
  std::vector<Child> level;
  // Leaves, written in one run of pages, each left with room as other xBase engines leave it: filled to
  // the brim, the first inserts after a build would split nearly every leaf they land in. The entries are
  // spread evenly, so no page is left nearly empty either.
  const size_t leafFill = fillOf(t.leafCap);
  size_t nLeaves = (n + leafFill - 1) / leafFill;
  uint32_t firstPage = pageCount_;
  // Written a batch of pages at a time from one buffer, not from one as large as every leaf.
  constexpr size_t kBatch = 256;
  if (!buildMemory_) buildMemory_ = std::make_unique<BuildMemory>();
  std::vector<uint8_t>& buf = buildMemory_->pages;
  if (buf.size() < std::min(nLeaves, kBatch) * kPageSize) buf.resize(std::min(nLeaves, kBatch) * kPageSize);
  for (size_t L = 0; L < nLeaves; ++L) {
    if (L % kBatch == 0 && L > 0) {
      pwritePages(fd_, buf.data(), kBatch, uint32_t(firstPage + L - kBatch), path_);
      startWriting(fd_, off_t(firstPage + L - kBatch) * kPageSize, kBatch * kPageSize);
    }
    uint8_t* d = &buf[(L % kBatch) * kPageSize];
    const size_t from = share(n, nLeaves, L), to = share(n, nLeaves, L + 1);
    // Only the room past the entries is cleared: the rest is written over.
    const size_t used = kPageHeader + (to - from) * t.esz;
    std::memset(d, 0, kPageHeader);
    std::memset(d + used, 0, kPageSize - used);
    d[0] = kLeaf; d[1] = 0;
    put16(d + 2, uint16_t(to - from));
    put16(d + 4, uint16_t(treeId));
    put32(d + 8, L + 1 < nLeaves ? uint32_t(firstPage + L + 1) : 0);
    put32(d + 12, L > 0 ? uint32_t(firstPage + L - 1) : 0);
    std::memcpy(d + kPageHeader, sorted + from * t.esz, (to - from) * t.esz);
    sealPage(d, t.esz);
    level.push_back({sorted + from * t.esz, uint32_t(firstPage + L), to - from});
  }
  const size_t lastBatch = (nLeaves - 1) / kBatch * kBatch;
  pwritePages(fd_, buf.data(), nLeaves - lastBatch, uint32_t(firstPage + lastBatch), path_);
  startWriting(fd_, off_t(firstPage + lastBatch) * kPageSize, (nLeaves - lastBatch) * kPageSize);
  pageCount_ += uint32_t(nLeaves);
  for (int lv = 1; level.size() > 1; ++lv) {
    if (lv > kMaxDepth) damaged("트리 깊이");
    const size_t nodeFill = fillOf(t.nodeCap);
    size_t nNodes = (level.size() + nodeFill - 1) / nodeFill;
    firstPage = pageCount_;
    if (buf.size() < nNodes * kPageSize) buf.resize(nNodes * kPageSize);
    std::memset(buf.data(), 0, nNodes * kPageSize);
    std::vector<Child> up;
    for (size_t N = 0; N < nNodes; ++N) {
      uint8_t* d = &buf[N * kPageSize];
      const size_t from = share(level.size(), nNodes, N), to = share(level.size(), nNodes, N + 1);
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
      sealPage(d, t.esz);
      up.push_back({level[from].first, uint32_t(firstPage + N), sum});
    }
    pwritePages(fd_, buf.data(), nNodes, firstPage, path_);
    startWriting(fd_, off_t(firstPage) * kPageSize, nNodes * kPageSize);
    pageCount_ += uint32_t(nNodes);
    level.swap(up);
  }
  return level[0].page;
}

void IndexFile::putEntry(int tag, uint8_t* at, std::string_view key, uint32_t recno) const {
  const TagInfo& t = tags_[size_t(tagIndex(tag))];
  const size_t w = size_t(t.definition.keyWidth);
  std::memcpy(at, key.data(), w);
  if (t.definition.descending)
    for (size_t j = 0; j < w; ++j) at[j] = uint8_t(~at[j]);
  putBE32(at + w, recno);
}

void IndexFile::build(int tag, std::span<const uint32_t> recnos, std::string_view keys) {
  const TagInfo& t = tags_[size_t(tagIndex(tag))];
  const size_t w = size_t(t.definition.keyWidth), n = recnos.size();
  if (keys.size() != n * w) throw Error("색인 만들기: 키의 수가 레코드 수와 다릅니다: " + t.definition.name);
  // Written over before they are read: no zeroing of what may be hundreds of megabytes.
  if (!buildMemory_) buildMemory_ = std::make_unique<BuildMemory>();
  buildMemory_->entries.reserve(n * t.esz + 1);
  uint8_t* ents = buildMemory_->entries.data();
  for (size_t i = 0; i < n; ++i) putEntry(tag, ents + i * t.esz, keys.substr(i * w, w), recnos[i]);
  buildFrom(tag, ents, n);
}

void IndexFile::buildFrom(int tag, uint8_t* ents, size_t n, bool distinct) {
  const int ti = tagIndex(tag);
  const TagInfo& t = tags_[size_t(ti)];
  const size_t w = size_t(t.definition.keyWidth);
  const uint32_t esz = t.esz;
  // Sorted by their bytes (key, then big-endian record number). Rows are read in record order, and keys
  // that grow with the rows (order numbers, dates of entry) come in order already: one look along them
  // spares the sort.
  size_t inOrder = 1;
  while (inOrder < n && std::memcmp(ents + (inOrder - 1) * esz, ents + inOrder * esz, esz) < 0) ++inOrder;
  size_t kept = n;
  if (inOrder < n) {
    // The places where any entry differs from the first: the blanks and separators every key has in
    // the same place are then never counted again.
    // Compared eight bytes at a time; an entry's last word may reach into the next entry, whose bytes
    // are not looked at. The last entry is copied out first so that nothing past the entries is read.
    const size_t words = (esz + 7) / 8;
    std::vector<uint64_t> differ(words, 0), first(words, 0), last(words, 0);
    std::memcpy(first.data(), ents, esz);
    std::memcpy(last.data(), ents + (n - 1) * esz, esz);
    auto compare = [&](const uint8_t* e) {
      for (size_t j = 0; j < words; ++j) {
        uint64_t x;
        std::memcpy(&x, e + 8 * j, 8);
        differ[j] |= x ^ first[j];
      }
    };
    for (size_t i = 1; i + 1 < n; ++i) compare(ents + i * esz);
    compare(reinterpret_cast<const uint8_t*>(last.data()));
    std::vector<uint8_t> varies(esz);
    for (uint32_t j = 0; j < esz; ++j) varies[j] = uint8_t(differ[j / 8] >> (8 * (j % 8)));
    if (!buildMemory_) buildMemory_ = std::make_unique<BuildMemory>();
    BucketWork work(esz, n, *buildMemory_);
    sortEntries(ents, esz, n, 0, varies.data(), work);
    if (!distinct) {
      kept = n > 0 ? 1 : 0;
      for (size_t i = 1; i < n; ++i) {
        if (std::memcmp(ents + (kept - 1) * esz, ents + i * esz, esz) == 0) continue;
        if (kept != i) std::memcpy(ents + kept * esz, ents + i * esz, esz);
        ++kept;
      }
    }
  }
  beginWrite();
  try {
    TagInfo& tw = tags_[size_t(ti)];
    if (tw.root[0] != 0 || tw.root[1] != 0) {
      endWrite();  // nothing was changed: the file stays sound
      throw Error("색인 만들기: 태그가 비어 있지 않습니다: " + t.definition.name);
    }
    tw.root[0] = buildTree(ti, 0, ents, kept);
    if (t.definition.unique) {
      // Each key's first entry, gathered at the front once the whole tree is written.
      size_t nFirsts = 0;
      for (size_t i = 0; i < kept; ++i) {
        if (nFirsts > 0 && std::memcmp(ents + (nFirsts - 1) * esz, ents + i * esz, w) == 0) continue;
        if (nFirsts != i) std::memcpy(ents + nFirsts * esz, ents + i * esz, esz);
        ++nFirsts;
      }
      tw.root[1] = buildTree(ti, 1, ents, nFirsts);
    }
  } catch (...) {
    abandonUpdate();
    throw;
  }
  endWrite();
}

void IndexFile::endBuilds() { buildMemory_.reset(); }

}  // namespace xb
