// IndexCursor: a position in one tag's visible order that survives other writers' changes to the file.
#include "xbase/IndexFormat.h"

#include "xbase/Error.h"

#include <algorithm>
#include <cstring>

namespace xb {

using namespace nsx;

// ---- cursor ---------------------------------------------------------------------------------------

IndexCursor::IndexCursor(IndexFile& file, int tag)
    : file_(file), tag_(tag), idx_(file.tagIndex(tag)), which_(file.tags_[size_t(idx_)].definition.unique ? 1 : 0) {}

// The tree number is the tag index doubled plus which_, the numbering buildTree stamps on its
// pages: tag 3 has tree 6 for all entries and tree 7 for the first entry of each key.
bool IndexCursor::settle(uint32_t leaf, int slot) { return settle(file_.page(leaf, idx_ * 2 + which_, 0), slot); }

// Taking a position means copying the entry out as well as noting its page and slot, because after
// a change to the file only the entry can lead back to the place. The result is always true, so
// callers can return it directly.
bool IndexCursor::settle(IndexFile::Page& p, int slot) {
  const auto& t = file_.tags_[size_t(idx_)];
  const char* e = reinterpret_cast<const char*>(p.leafEntry(slot, t.esz));
  // A walk settles on every step: the entry's bytes are copied over the last one's in place.
  if (entry_.size() == t.esz) std::memcpy(entry_.data(), e, t.esz);
  else entry_.assign(e, t.esz);
  leaf_ = p.no;
  slot_ = slot;
  // leaf_ and slot_ are trusted only while this equals the file's generation; step() compares the
  // two before using them.
  gen_ = file_.generation_;
  state_ = State::On;
  return true;
}

bool IndexCursor::first() {
  return file_.reading([&] {
    uint32_t leaf; int slot;
    // An empty tree leaves the cursor at End here and at Start in last(), so a further move the
    // same way returns false.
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

// Moves one entry from a cursor that is On. With the generation unchanged it follows the leaf
// links; otherwise it searches from the tree's root for the neighbour of the remembered entry.
bool IndexCursor::step(bool forward) {
  const auto& t = file_.tags_[size_t(idx_)];
  const int treeId = idx_ * 2 + which_;
  if (gen_ == file_.generation_) {
    IndexFile::Page& p = file_.page(leaf_, treeId, 0);
    if (forward) {
      if (slot_ + 1 < p.n()) return settle(p, slot_ + 1);
      uint32_t nx = p.next();
      if (nx == 0) {
        // The end of the chain has to be the tree's last leaf: a walk never ends early on a broken link.
        uint32_t lastLeaf = 0; int lastSlot = 0;
        if (!file_.treeEdge(idx_, which_, true, lastLeaf, lastSlot) || lastLeaf != leaf_) file_.damaged("잎 페이지 연결");
        state_ = State::End;
        return false;
      }
      IndexFile::Page& q = file_.page(nx, treeId, 0);
      // Each page must carry the order forward; this also ends any cycle in the page links.
      if (std::memcmp(q.leafEntry(0, t.esz), entry_.data(), t.esz) <= 0) file_.damaged("잎 페이지 연결");
      return settle(q, 0);
    }
    // Mirror of the forward walk: the previous leaf's last entry must sort strictly before the
    // current one.
    if (slot_ > 0) return settle(p, slot_ - 1);
    uint32_t pv = p.prev();
    if (pv == 0) {
      uint32_t firstLeaf = 0; int firstSlot = 0;
      if (!file_.treeEdge(idx_, which_, false, firstLeaf, firstSlot) || firstLeaf != leaf_) file_.damaged("잎 페이지 연결");
      state_ = State::Start;
      return false;
    }
    IndexFile::Page& q = file_.page(pv, treeId, 0);
    if (std::memcmp(q.leafEntry(q.n() - 1, t.esz), entry_.data(), t.esz) >= 0) file_.damaged("잎 페이지 연결");
    return settle(q, q.n() - 1);
  }
  // The file changed since we stood here: find our place again from the remembered entry.
  uint32_t leaf; int slot;
  if (forward) {
    // Strictly after the remembered entry, so the walk neither repeats it nor depends on its still
    // being there.
    if (!file_.treeLowerBound(idx_, which_, entry_, true, leaf, slot)) { state_ = State::End; return false; }
    return settle(leaf, slot);
  }
  // Counts the entries sorting before ours, which is also the one-based number of the one wanted:
  // if ours is fifth, four precede it and the fourth is the target.
  uint64_t before = file_.treeRank(idx_, which_, entry_, false);
  if (before == 0) { state_ = State::Start; return false; }
  if (!file_.treeNth(idx_, which_, before, leaf, slot)) { state_ = State::Start; return false; }
  return settle(leaf, slot);
}

bool IndexCursor::next() {
  // From Start the first entry is next, while End is final in this direction; prior() treats the
  // two the other way round.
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
    // On a miss the cursor stays on the first entry past the key, so false does not mean it has no
    // position. Only when nothing follows does it go to End.
    return entry_.compare(0, k.size(), k) == 0;
  });
}

// True means only that an entry was landed on, possibly one with a smaller key; compareKey() can
// tell.
bool IndexCursor::seekLast(std::string_view key) {
  return file_.reading([&] {
    std::string k = file_.stored(idx_, key);
    uint64_t through = file_.treeRank(idx_, which_, k, true);
    uint32_t leaf; int slot;
    if (through == 0 || !file_.treeNth(idx_, which_, through, leaf, slot)) { state_ = State::Start; return false; }
    return settle(leaf, slot);
  });
}

// The record number takes part in the search, so one entry among equal keys can be found. In a
// unique tag only each key's first entry is there to match.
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
    // Positions count from 1: zero falls before the first entry, and a number past the last falls
    // at End.
    if (!file_.treeNth(idx_, which_, n, leaf, slot)) { state_ = n == 0 ? State::Start : State::End; return false; }
    return settle(leaf, slot);
  });
}

std::string IndexCursor::key() const {
  std::string k;
  key(k);
  return k;
}

// Does not look at the state: once the walk has run off either end, this still gives the key last
// settled on, whereas recno() gives 0.
void IndexCursor::key(std::string& out) const {
  const auto& t = file_.tags_[size_t(idx_)];
  const size_t w = size_t(t.definition.keyWidth);
  if (out.size() == w && entry_.size() >= w) std::memcpy(out.data(), entry_.data(), w);
  else out.assign(entry_, 0, w);
  // Descending keys are stored with every bit flipped, so flipping again restores them: stored
  // 0xBE becomes 0x41.
  if (t.definition.descending)
    for (auto& c : out) c = char(~uint8_t(c));
}

uint32_t IndexCursor::recno() const {
  if (state_ != State::On) return 0;
  // The last four bytes, high byte first, so that equal keys sort by record number under a plain
  // byte comparison.
  return getBE32(reinterpret_cast<const uint8_t*>(entry_.data()) + entry_.size() - 4);
}

int IndexCursor::compareKey(std::string_view key) const {
  // Compared where they lie (no stored copy of `key`): a walk compares on every step.
  const auto& t = file_.tags_[size_t(idx_)];
  // A short key is compared by its leading part only, so "AB" equals an entry of "ABC"; the
  // trailing record number is kept out.
  const size_t n = std::min({key.size(), size_t(t.definition.keyWidth), entry_.size() - 4});
  if (!t.definition.descending) return std::memcmp(entry_.data(), key.data(), n);
  const auto* e = reinterpret_cast<const uint8_t*>(entry_.data());
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  for (size_t i = 0; i < n; ++i) {
    // The sign follows index order, not key order: in a descending tag an entry "B" (stored 0xBD)
    // against "A" (0xBE) gives -1, since B comes first.
    const uint8_t stored = uint8_t(~k[i]);
    if (e[i] != stored) return e[i] < stored ? -1 : 1;
  }
  return 0;
}

uint64_t IndexCursor::position() {
  if (state_ != State::On) return 0;
  return file_.reading([&] {
    // Worked out from the tree on each call, so it reflects entries other writers have added or
    // removed ahead of this one.
    return file_.treeRank(idx_, which_, entry_, false) + 1;
  });
}

}  // namespace xb
