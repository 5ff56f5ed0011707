// The .NSX trees: B+trees of (key, record number) entries with per-child entry counts - descents, ranks,
// single inserts and removals (unique tags keep a second tree of each key's first entry), counting, and the
// full check of every tree.
#include "xbase/IndexFormat.h"

#include "xbase/Error.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace xb {

using namespace nsx;

// ---- keys -----------------------------------------------------------------------------------------

std::string IndexFile::stored(int tagIdx, std::string_view key) const {
  const TagInfo& t = tags_[size_t(tagIdx)];
  // A key shorter than the width is kept short and works as a prefix in the searches below, while
  // extra bytes are cut off. This differs from storeEntry, which throws on any other length.
  std::string s(key.substr(0, size_t(t.definition.keyWidth)));
  // Complementing each byte reverses the byte order, so one ascending comparison serves both
  // directions: 0x41 becomes 0xBE and 0x42 becomes 0xBD, which puts 0x42 first.
  if (t.definition.descending)
    for (auto& c : s) c = char(~uint8_t(c));
  return s;
}

// Builds the bytes that the trees compare: the key, complemented for a descending tag, then the
// record number. The key must have the tag's exact width, or the record number would land at the
// wrong offset.
void IndexFile::storeEntry(int tagIdx, std::string_view key, uint32_t recno, StoredEntry& out) const {
  const TagInfo& t = tags_[size_t(tagIdx)];
  const size_t width = size_t(t.definition.keyWidth);
  if (key.size() != width)
    throw Error("색인 키의 길이가 태그와 다릅니다: " + t.definition.name + " " + std::to_string(key.size()) + "/" +
                std::to_string(t.definition.keyWidth));
  static_assert(sizeof out.bytes >= size_t(kMaxKeyWidth) + 4);
  std::memcpy(out.bytes, key.data(), width);
  if (t.definition.descending)
    for (size_t i = 0; i < width; ++i) out.bytes[i] = char(~uint8_t(out.bytes[i]));
  // Big-endian order makes a plain byte comparison rank equal keys by record number. The number is
  // not complemented, so equal keys run from the lowest record up even in a descending tag.
  putBE32(reinterpret_cast<uint8_t*>(out.bytes) + width, recno);
}

std::string IndexFile::storedEntry(int tagIdx, std::string_view key, uint32_t recno) const {
  StoredEntry e;
  storeEntry(tagIdx, key, recno, e);
  return std::string(e.data(), tags_[size_t(tagIdx)].esz);
}

// ---- tree operations ------------------------------------------------------------------------------

namespace {
// The last child whose separator satisfies `below` (child 0 when none): the child holding the first
// entry for which `below` is false.
template <class Below>
int chooseChild(IndexFile::Page& p, uint32_t esz, Below below) {
  // The search starts at 1 because child 0 is the fallback and its separator is not tested. With
  // four children whose separators 1 and 2 are below and 3 is not, mid 2 sets ans to 2, mid 3
  // fails, and 2 is returned.
  int lo = 1, hi = p.n() - 1, ans = 0;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (below(p.nodeEntry(mid, esz))) { ans = mid; lo = mid + 1; } else hi = mid - 1;
  }
  return ans;
}
// Binary search for the first leaf slot where `below` turns false, or n when it holds throughout.
// `below` must be true for a leading run of entries and false after it, otherwise the halving
// drops the wrong side.
template <class Below>
int firstNotBelow(IndexFile::Page& p, uint32_t esz, Below below) {
  int lo = 0, hi = p.n();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (below(p.leafEntry(mid, esz))) lo = mid + 1; else hi = mid;
  }
  return lo;
}
// A node already keeps the entry count of each child, so the sum needs this one page and no
// descent.
uint64_t subtreeCount(IndexFile::Page& p, uint32_t esz) {
  if (p.level() == 0) return uint64_t(p.n());
  uint64_t s = 0;
  for (int i = 0; i < p.n(); ++i) s += p.count(i, esz);
  return s;
}
}  // namespace

// Inserts below `p` and reports through the out parameters. splitPage 0 means no split. Otherwise
// the caller must add a child with splitKey, splitPage and splitCount directly right of the one it
// descended into. A splitCount of UINT32_MAX marks a duplicate, and the callers must then leave
// their counts alone.
void IndexFile::insertRec(int tagIdx, int which, Page& p, int level, const uint8_t* entry,
                          std::string& splitKey, uint32_t& splitPage, uint32_t& splitCount) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  const uint32_t esz = t.esz;
  const int treeId = tagIdx * 2 + which;
  splitPage = 0;
  if (level == 0) {
    int pos = firstNotBelow(p, esz, [&](const uint8_t* e) { return compareBytes(e, entry, esz) < 0; });
    if (pos < p.n() && compareBytes(p.leafEntry(pos, esz), entry, esz) == 0) {
      splitCount = UINT32_MAX;  // already present: nothing changes
      return;
    }
    int n = p.n();
    if (uint32_t(n) < t.leafCap) {
      // The range runs from the insertion slot to the end of the grown entry area, as entries
      // before `pos` keep their bytes.
      touch(p, kPageHeader + size_t(pos) * esz, kPageHeader + size_t(n + 1) * esz);
      std::memmove(p.leafEntry(pos + 1, esz), p.leafEntry(pos, esz), size_t(n - pos) * esz);
      std::memcpy(p.leafEntry(pos, esz), entry, esz);
      p.setN(n + 1);
      splitCount = 0;
      return;
    }
    touch(p);
    // A full leaf is laid out with the new entry in a side buffer first, so the halves can be cut
    // without regard to which one receives it.
    std::vector<uint8_t> all(size_t(n + 1) * esz);
    std::memcpy(all.data(), p.leafEntry(0, esz), size_t(pos) * esz);
    std::memcpy(&all[size_t(pos) * esz], entry, esz);
    std::memcpy(&all[size_t(pos + 1) * esz], p.leafEntry(pos, esz), size_t(n - pos) * esz);
    // Appends at the end of the order (the usual case) leave the left page full.
    int left = pos == n ? n : (n + 1) / 2;
    // With n = 4 and pos = 2, left is 5 / 2 = 2 and right is 3. With pos = 4, an append, left
    // stays 4 and right is 1.
    int right = n + 1 - left;
    Page& r = newPage(treeId, 0);
    std::memcpy(p.leafEntry(0, esz), all.data(), size_t(left) * esz);
    p.setN(left);
    std::memcpy(r.leafEntry(0, esz), &all[size_t(left) * esz], size_t(right) * esz);
    r.setN(right);
    // The new leaf takes over p's old successor before p.setNext overwrites that number. The
    // successor's back link is changed too, so the chain reads the same in both directions.
    r.setNext(p.next());
    r.setPrev(p.no);
    if (p.next() != 0) {
      Page& nx = page(p.next(), treeId, 0);
      touch(nx);
      nx.setPrev(r.no);
    }
    p.setNext(r.no);
    // The separator is the whole first entry of the right leaf, record number included, so even a
    // run of equal keys can be divided between leaves.
    splitKey.assign(reinterpret_cast<const char*>(r.leafEntry(0, esz)), esz);
    splitPage = r.no;
    splitCount = uint32_t(right);
    return;
  }
  // An entry equal to a separator belongs to the child on its right, hence <=. An entry lower than
  // all separators goes to child 0 without updating that slot's separator, so separator 0 may be
  // higher than entries beneath it and must not be relied on.
  int i = chooseChild(p, esz, [&](const uint8_t* e) { return compareBytes(e, entry, esz) <= 0; });
  std::string ck;
  uint32_t cp = 0, cc = 0;
  insertRec(tagIdx, which, page(p.child(i, esz), treeId, level - 1), level - 1, entry, ck, cp, cc);
  // The duplicate mark is passed up before any count is raised, so the whole path stays as it was.
  if (cc == UINT32_MAX) { splitCount = UINT32_MAX; return; }
  // Still this page: the cache never moves its pages, and a descent that met a page it could not trust
  // (the one place a cached page is let go of) has thrown.
  Page& q = p;
  // A node entry is esz bytes of separator, four of child page number and four of count. Without a
  // split only the count changes, so just those four bytes are touched.
  const size_t countAt = size_t(q.nodeEntry(i, esz) - q.d) + esz + 4;
  touch(q, countAt, countAt + 4);
  q.setCount(i, esz, q.count(i, esz) + 1);
  splitCount = 0;
  if (cp == 0) return;
  touch(q);
  // The child's count was raised for the new entry, and the part that moved to the new page now
  // comes off. A child of 4 that grew to 5 and gave away 3 ends at 2.
  q.setCount(i, esz, q.count(i, esz) - cc);
  int n = q.n();
  const uint32_t nsz = esz + 8;
  std::vector<uint8_t> ins(nsz);
  std::memcpy(ins.data(), ck.data(), esz);
  put32(&ins[esz], cp);
  put32(&ins[esz + 4], cc);
  // The new page holds the upper part of child i, so it must stand immediately after it to keep
  // the separators ascending.
  int pos = i + 1;
  if (uint32_t(n) < t.nodeCap) {
    std::memmove(q.nodeEntry(pos + 1, esz), q.nodeEntry(pos, esz), size_t(n - pos) * nsz);
    std::memcpy(q.nodeEntry(pos, esz), ins.data(), nsz);
    q.setN(n + 1);
    return;
  }
  // A full node is split like a full leaf, including the full left page on an append, but there
  // are no sibling links to mend here.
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
  // The right node's first separator is copied up and also stays in its slot 0, where chooseChild
  // does not look at it.
  splitKey.assign(reinterpret_cast<const char*>(r.nodeEntry(0, esz)), esz);
  splitPage = r.no;
  splitCount = uint32_t(subtreeCount(r, esz));
}

// The root's level is not known until the page is read, so -1 is passed in place of an expected
// one. The depth check then bounds the loops and recursion that count down from this level.
IndexFile::Page& IndexFile::topPage(int tagIdx, int which) {
  Page& p = page(tags_[size_t(tagIdx)].root[which], tagIdx * 2 + which, -1);
  if (p.level() > kMaxDepth) damaged("트리 깊이");
  return p;
}

int IndexFile::levelOfRoot(int tagIdx, int which) { return topPage(tagIdx, which).level(); }

void IndexFile::treeInsert(int tagIdx, int which, const uint8_t* entry) {
  TagInfo& t = tags_[size_t(tagIdx)];
  const int treeId = tagIdx * 2 + which;
  // Root 0 stands for an empty tree, and the first entry creates a single leaf as the root.
  if (t.root[which] == 0) {
    Page& r = newPage(treeId, 0);
    std::memcpy(r.leafEntry(0, t.esz), entry, t.esz);
    r.setN(1);
    t.root[which] = r.no;
    return;
  }
  Page& old = topPage(tagIdx, which);
  const int level = old.level();
  std::string sk;
  uint32_t sp = 0, sc = 0;
  insertRec(tagIdx, which, old, level, entry, sk, sp, sc);
  // Both a plain insert and a duplicate leave sp at 0, and the root stays where it is.
  if (sp == 0) return;
  // This has to be counted after the insert, when the old root holds only its left part. An append
  // to a full root leaf of 4 gives a new root with counts 4 and 1.
  uint64_t leftCount = subtreeCount(old, t.esz);
  Page& nr = newPage(treeId, level + 1);
  // The old root becomes child 0 of a root one level higher. Growing only at the top keeps all
  // leaves at the same depth.
  std::memcpy(nr.nodeEntry(0, t.esz), old.level() == 0 ? old.leafEntry(0, t.esz) : old.nodeEntry(0, t.esz), t.esz);
  put32(nr.nodeEntry(0, t.esz) + t.esz, old.no);
  put32(nr.nodeEntry(0, t.esz) + t.esz + 4, uint32_t(leftCount));
  std::memcpy(nr.nodeEntry(1, t.esz), sk.data(), t.esz);
  put32(nr.nodeEntry(1, t.esz) + t.esz, sp);
  put32(nr.nodeEntry(1, t.esz) + t.esz + 4, sc);
  nr.setN(2);
  t.root[which] = nr.no;
}

// Removes the entry below `pageNo`, or returns false with nothing changed when it is absent.
// `emptied` tells the caller that this page has been freed and its slot must go. Pages are not
// merged when they run low, they stay until their last entry leaves.
bool IndexFile::removeRec(int tagIdx, int which, uint32_t pageNo, int level, const uint8_t* entry, bool& emptied) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  const uint32_t esz = t.esz;
  const int treeId = tagIdx * 2 + which;
  Page& p = page(pageNo, treeId, level);
  emptied = false;
  if (level == 0) {
    int pos = firstNotBelow(p, esz, [&](const uint8_t* e) { return compareBytes(e, entry, esz) < 0; });
    if (pos >= p.n() || compareBytes(p.leafEntry(pos, esz), entry, esz) != 0) return false;
    int n = p.n();
    touch(p, kPageHeader + size_t(pos) * esz, kPageHeader + size_t(n) * esz);
    std::memmove(p.leafEntry(pos, esz), p.leafEntry(pos + 1, esz), size_t(n - pos - 1) * esz);
    p.setN(n - 1);
    if (n - 1 == 0) {
      // The neighbours are joined around the leaf before it is freed, so no empty leaf remains in
      // the chain. treeLowerBound relies on this when it takes slot 0 of the next leaf.
      uint32_t prev = p.prev(), next = p.next();
      if (prev != 0) { Page& pp = page(prev, treeId, 0); touch(pp); pp.setNext(next); }
      if (next != 0) { Page& np = page(next, treeId, 0); touch(np); np.setPrev(prev); }
      freePage(pageNo);
      emptied = true;
    }
    return true;
  }
  // This must be the same choice as in insertRec, or an entry could be looked for in a child that
  // does not hold it.
  int i = chooseChild(p, esz, [&](const uint8_t* e) { return compareBytes(e, entry, esz) <= 0; });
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
  // The freed child's count leaves with its slot, so nothing is subtracted. If slot 0 goes, the
  // next child moves into it and from then on also takes entries below its old separator.
  std::memmove(q.nodeEntry(i, esz), q.nodeEntry(i + 1, esz), size_t(n - i - 1) * nsz);
  q.setN(n - 1);
  // A node without children is freed as well, and the news passes up one level, possibly as far as
  // the root.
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
  // The root page itself was freed, so the tree returns to the empty state that treeInsert starts
  // from.
  if (emptied) { t.root[which] = 0; return true; }
  // A root with a single child only adds a level to every descent.
  for (int guard = 0; guard < kMaxDepth; ++guard) {
    Page& r = page(t.root[which], tagIdx * 2 + which, -1);
    if (r.level() == 0 || r.n() > 1) break;
    // The child number is read before the page is freed. The loop goes on because the child may
    // itself be a node with a single child.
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

// Counts the entries below `prefix`, comparing only the prefix's length. For keys AA, AB, AB, B
// and prefix AB the result is 1, or 3 with `inclusive`, which also counts entries that begin with
// the prefix.
uint64_t IndexFile::treeRank(int tagIdx, int which, std::string_view prefix, bool inclusive) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  if (t.root[which] == 0) return 0;
  const size_t plen = std::min<size_t>(prefix.size(), t.esz);
  auto below = [&](const uint8_t* e) {
    int c = compareBytes(e, reinterpret_cast<const uint8_t*>(prefix.data()), plen);
    return inclusive ? c <= 0 : c < 0;
  };
  uint64_t rank = 0;
  Page* p = &topPage(tagIdx, which);
  for (int level = p->level(); level > 0; --level) {
    int i = chooseChild(*p, t.esz, below);
    // Separator i is below, so the children left of it lie wholly below and are added by count
    // without being read. With counts 3, 4, 5 and i = 2, 7 is added and only child 2 is searched
    // further.
    for (int j = 0; j < i; ++j) rank += p->count(j, t.esz);
    p = &page(p->child(i, t.esz), tagIdx * 2 + which, level - 1);
  }
  return rank + uint64_t(firstNotBelow(*p, t.esz, below));
}

// Finds the first entry not below `prefix`, or with `after` the first one past all entries that
// begin with it. False means there is no such entry, and `leaf` and `slot` are then left unset.
bool IndexFile::treeLowerBound(int tagIdx, int which, std::string_view prefix, bool after, uint32_t& leaf,
                               int& slot) {
  const TagInfo& t = tags_[size_t(tagIdx)];
  if (t.root[which] == 0) return false;
  const size_t plen = std::min<size_t>(prefix.size(), t.esz);
  auto below = [&](const uint8_t* e) {
    int c = compareBytes(e, reinterpret_cast<const uint8_t*>(prefix.data()), plen);
    return after ? c <= 0 : c < 0;
  };
  uint32_t no = t.root[which];
  Page* p = &topPage(tagIdx, which);
  for (int level = p->level(); level > 0; --level) {
    no = p->child(chooseChild(*p, t.esz, below), t.esz);
    p = &page(no, tagIdx * 2 + which, level - 1);
  }
  Page& lp = *p;
  int s = firstNotBelow(lp, t.esz, below);
  if (s < lp.n()) { leaf = no; slot = s; return true; }
  // The descent picks the last child whose separator is below, so all entries of its leaf may be
  // below too. The answer is then the first entry of the next leaf, if there is one.
  if (lp.next() == 0) return false;
  page(lp.next(), tagIdx * 2 + which, 0);
  leaf = lp.next();
  slot = 0;
  return true;
}

// `n` counts from 1, and 0 finds nothing. With child counts 3, 4, 5 and n = 6, rest starts at 5,
// drops to 2 past the first child and fits into the second, whose slot 2 is the sixth entry.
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

// Follows the outermost child on one side down to its leaf without comparing keys.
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
  StoredEntry e;
  storeEntry(ti, key, recno, e);
  const auto* ep = reinterpret_cast<const uint8_t*>(e.data());
  const TagInfo& t = tags_[size_t(ti)];
  beginWrite();
  try {
    treeInsert(ti, 0, ep);
    if (t.definition.unique) {
      // The first tree holds the lowest record of each key; a lower record takes the key over.
      uint32_t leaf; int slot;
      // The key bytes come from the stored entry, already complemented for a descending tag, as
      // the tree functions expect.
      std::string_view k(e.data(), size_t(t.definition.keyWidth));
      if (treeLowerBound(ti, 1, k, false, leaf, slot)) {
        Page& p = page(leaf, ti * 2 + 1, 0);
        const uint8_t* cur = p.leafEntry(slot, t.esz);
        if (std::memcmp(cur, e.data(), size_t(t.definition.keyWidth)) == 0) {
          // The keys are equal, so comparing whole entries compares record numbers. If record 9
          // holds the key, inserting 4 replaces it, while inserting 12 or 9 again leaves the
          // second tree alone.
          if (std::memcmp(cur, e.data(), t.esz) > 0) {
            // The old entry is copied out first, because treeRemove shifts the bytes of the very
            // page that `cur` points into.
            std::string old(reinterpret_cast<const char*>(cur), t.esz);
            treeRemove(ti, 1, reinterpret_cast<const uint8_t*>(old.data()));
            treeInsert(ti, 1, ep);
          }
          // This return skips the endWrite at the bottom, so the write has to be closed here.
          endWrite();
          return;
        }
      }
      treeInsert(ti, 1, ep);
    }
  } catch (...) {
    // A failure may come after one tree has changed and before the other, so the whole update is
    // abandoned and the error passed on.
    abandonUpdate();
    throw;
  }
  endWrite();
}

bool IndexFile::remove(int tag, std::string_view key, uint32_t recno) {
  int ti = tagIndex(tag);
  StoredEntry e;
  storeEntry(ti, key, recno, e);
  const auto* ep = reinterpret_cast<const uint8_t*>(e.data());
  const TagInfo& t = tags_[size_t(ti)];
  bool removed = false;
  beginWrite();
  try {
    removed = treeRemove(ti, 0, ep);
    // The second removal succeeds only if this record held the key there. If records 4, 9 and 12
    // share a key, removing 9 ends here, while removing 4 goes on to look for an heir.
    if (removed && t.definition.unique && treeRemove(ti, 1, ep)) {
      uint32_t leaf; int slot;
      std::string_view k(e.data(), size_t(t.definition.keyWidth));
      // The first tree has already lost the entry, so its first match for the key is the lowest
      // record left, 9 in that case. If the next entry has another key, the key is gone from both
      // trees.
      if (treeLowerBound(ti, 0, k, false, leaf, slot)) {
        Page& p = page(leaf, ti * 2, 0);
        const uint8_t* cur = p.leafEntry(slot, t.esz);
        if (std::memcmp(cur, e.data(), size_t(t.definition.keyWidth)) == 0) {
          std::string heir(reinterpret_cast<const char*>(cur), t.esz);
          treeInsert(ti, 1, reinterpret_cast<const uint8_t*>(heir.data()));
        }
      }
    }
  } catch (...) {
    abandonUpdate();
    throw;
  }
  // Reached also when nothing was found, so that each beginWrite is closed whether or not an entry
  // was removed.
  endWrite();
  return removed;
}

// ---- counting -------------------------------------------------------------------------------------

std::vector<uint64_t> IndexFile::entryCounts() {
  return reading([&] {
    std::vector<uint64_t> out;
    // This takes the first tree even for unique tags, so records with repeated keys are included,
    // unlike in count().
    for (int ti = 0; ti < tagCount(); ++ti) out.push_back(treeCount(ti, 0));
    return out;
  });
}

// Counts go through the retrying read path like every walk: a count that meets another process's commit
// half-way is counted again under the lock.
uint64_t IndexFile::count(int tag) {
  int ti = tagIndex(tag);
  // A unique tag is counted in its second tree, which gives the number of distinct keys.
  return reading([&] { return treeCount(ti, tags_[size_t(ti)].definition.unique ? 1 : 0); });
}

uint64_t IndexFile::countBefore(int tag, std::string_view key) {
  int ti = tagIndex(tag);
  std::string k = stored(ti, key);
  // The rank follows the tag's own order: in a descending tag, the entries before a key are those
  // with higher keys. A short key acts as a prefix.
  return reading([&] { return treeRank(ti, tags_[size_t(ti)].definition.unique ? 1 : 0, k, false); });
}

uint64_t IndexFile::countThrough(int tag, std::string_view key) {
  int ti = tagIndex(tag);
  std::string k = stored(ti, key);
  return reading([&] { return treeRank(ti, tags_[size_t(ti)].definition.unique ? 1 : 0, k, true); });
}

uint64_t IndexFile::countBeforeEntry(int tag, std::string_view key, uint32_t recno) {
  int ti = tagIndex(tag);
  // The full entry, record number included, gives a position among equal keys. The key must have
  // its exact width here, as storeEntry throws otherwise.
  std::string e = storedEntry(ti, key, recno);
  return reading([&] { return treeRank(ti, tags_[size_t(ti)].definition.unique ? 1 : 0, e, false); });
}

// ---- verification ---------------------------------------------------------------------------------

void IndexFile::verify() {
  reading([&] { verifyTrees(); });
}

void IndexFile::verifyTrees() {
  // One budget covers all trees together, since a page belongs in one place only. Needing more
  // visits than there are pages means that some page was reached twice.
  uint64_t budget = pageCount_;
  for (int ti = 0; ti < tagCount(); ++ti) {
    const TagInfo& t = tags_[size_t(ti)];
    for (int which = 0; which < 2; ++which) {
      if (t.root[which] == 0) continue;
      if (which == 1 && !t.definition.unique) damaged("유일 태그가 아닌데 두 번째 트리가 있습니다");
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
            // The order must be strict, so two identical entries count as damage too.
            if (i > 0 && std::memcmp(p.leafEntry(i - 1, esz), e, esz) >= 0) damaged("잎 페이지 순서");
            if ((lo && std::memcmp(e, lo, esz) < 0) || (hi && std::memcmp(e, hi, esz) >= 0)) damaged("분기 키");
          }
          // Children are walked from left to right, so this list ends up in key order and can be
          // held against the leaf links afterwards.
          leaves.push_back(no);
          return uint64_t(p.n());
        }
        uint64_t sum = 0;
        for (int i = 0; i < p.n(); ++i) {
          Page& q = page(no, treeId, level);
          // Child 0 takes its lower bound from the parent instead of its own separator, which
          // inserts may have left too high. The last child likewise inherits `hi`.
          const uint8_t* clo = i == 0 ? lo : q.nodeEntry(i, esz);
          std::string hiCopy;
          const uint8_t* chi = hi;
          if (i + 1 < q.n()) { hiCopy.assign(reinterpret_cast<const char*>(q.nodeEntry(i + 1, esz)), esz);
                               chi = reinterpret_cast<const uint8_t*>(hiCopy.data()); }
          std::string loCopy;
          // The bounds are copied so that they do not point into a cached page while the recursion
          // reads others.
          if (clo) { loCopy.assign(reinterpret_cast<const char*>(clo), esz); clo = reinterpret_cast<const uint8_t*>(loCopy.data()); }
          // Starts at the pair 1 and 2, because separator 0 carries no ordering promise.
          if (i > 1 && std::memcmp(q.nodeEntry(i - 1, esz), q.nodeEntry(i, esz), esz) >= 0) damaged("분기 순서");
          uint32_t expect = q.count(i, esz);
          uint64_t got = self(self, q.child(i, esz), level - 1, clo, chi);
          // The parent's stored count must equal what the walk really found, as treeRank and
          // treeNth skip whole children on the strength of it.
          if (got != expect) damaged("항목 수");
          sum += got;
        }
        return sum;
      };
      walk(walk, t.root[which], levelOfRoot(ti, which), nullptr, nullptr);
      for (size_t i = 0; i < leaves.size(); ++i) {
        Page& p = page(leaves[i], treeId, 0);
        // For leaves 5, 8, 3 in key order, page 8 must name 5 before it and 3 after it, and the
        // two outer links must be 0.
        if (p.prev() != (i ? leaves[i - 1] : 0) || p.next() != (i + 1 < leaves.size() ? leaves[i + 1] : 0))
          damaged("잎 페이지 연결");
      }
    }
  }
}

}  // namespace xb
