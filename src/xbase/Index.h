// The compound index file of a table (.NSX): named tags, each a B+tree of (key bytes, record number)
// entries with per-page entry counts, shared between processes under OFD byte-range locks.
#pragma once

#include "xbase/Error.h"
#include "xbase/MappedRows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xb {

namespace nsx {
struct CheckLanes;
}

// What a tag indexes. Texts are UTF-8 in memory (stored CP949 on disk).
struct TagSpec {
  std::string name;        // at most 10 characters, compared without regard to case
  std::string expression;  // key expression text
  std::string condition;   // for-condition text; empty = every row
  int keyWidth = 0;        // bytes of every key of the tag
  bool unique = false;     // dBase meaning: one entry per distinct key, the lowest record that has it
  bool descending = false;
};

enum class IndexOpenStatus {
  Ok,
  Missing,      // no such file
  Foreign,      // not our signature or version
  Interrupted,  // a writer died in the middle of an update
  Damaged,      // header inconsistent with the file (truncated, bad tag directory)
};

class IndexCursor;

class IndexFile {
public:
  static constexpr uint32_t kPageSize = 4096;
  static constexpr uint32_t kPageHeaderBytes = 16;
  static constexpr int kMaxTags = 64;
  static constexpr int kMaxKeyWidth = 480;

  // Creates (replacing) an index file holding the given tags, all empty.
  static std::unique_ptr<IndexFile> create(const std::string& path, const std::vector<TagSpec>& tags);
  // Opens an existing file; nullptr with `status` saying why when the caller has to build it afresh.
  // Throws xb::Error only for failures of the system (permissions, I/O). On a read-only file system (or a
  // file we may not write) the file is opened for reading only.
  // `mendable`: an interrupted or damaged file whose tag directory reads is returned all the same (status
  // Interrupted or Damaged), for the caller to mend in place (see setRebuilder and mend) - not when it is
  // open for reading only.
  static std::unique_ptr<IndexFile> open(const std::string& path, IndexOpenStatus* status = nullptr,
                                         bool mendable = false);

  ~IndexFile();
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;

  const std::string& path() const { return path_; }
  int tagCount() const { return static_cast<int>(tags_.size()); }
  const TagSpec& tag(int number) const;             // numbered from 1
  int tagNumber(std::string_view name) const;       // 0 when there is no such tag

  // Fills an empty tag from unsorted entries: `keys` holds recnos.size() keys of keyWidth bytes each.
  void build(int tag, std::span<const uint32_t> recnos, std::string_view keys);
  // The same from the caller's memory, which holds the entries as the tag stores them (entryBytes each,
  // put in place by putEntry) in any order: no copy of what may be hundreds of megabytes. They are sorted
  // where they lie, and left in no order the caller can count on.
  // `distinct`: no entry is there twice (each row gives one), so none is looked for to be dropped.
  uint32_t entryBytes(int tag) const { return tags_[size_t(tagIndex(tag))].esz; }
  void putEntry(int tag, uint8_t* at, std::string_view key, uint32_t recno) const;
  void buildFrom(int tag, uint8_t* entries, size_t n, bool distinct = false);
  // Room on the disk for `bytes` more of the file, reserved past its end when the blocks it holds do not
  // already cover it, so that a full disk refuses a change before any of it is written. 0, or the
  // errno of the refusal; a file system that cannot reserve counts as room. Inside an update, the size
  // it reads is the one the update's page writes go by.
  int reserveRoom(uint64_t bytes);
  // Gives back the memory a build keeps for the next one: tags filled one after another sort in the same
  // memory instead of each taking (and the system clearing) fresh memory.
  void endBuilds();

  // Single changes; each takes the write lock itself unless an update is open.
  void insert(int tag, std::string_view key, uint32_t recno);
  bool remove(int tag, std::string_view key, uint32_t recno);  // false: no such entry

  // Groups changes under one write lock and one change-counter step. Nested calls are counted.
  void beginUpdate();
  void commitUpdate();
  // Gives up an update after an error: the file is left marked for rebuilding.
  void abandonUpdate();
  // Keeps the file marked as being updated after the updates end, while it holds entries of records that
  // have not reached the table yet (an exclusive data set's buffered appends): a writer killed then
  // leaves an index that is rebuilt, not one that names rows the table never got.
  void holdUpdateMark(bool hold);
  // Durable writers (the full commit level sync the table on every change but this file only at commit):
  // before their first change the file carries a mark, synced to the disk, naming the system's boot, and
  // they hold a shared lock that tells an opener they live. An opener that finds the mark with nobody
  // holding it knows the writer is gone: in the same boot its changes are all in the system's cache and
  // are synced now; after a power cut some may be lost, and the file is marked for rebuilding.
  void holdUnsynced();
  // Syncs, and drops the mark when no other durable writer holds it.
  void releaseUnsynced();

  // Visible entries (after unique filtering) of the tag.
  uint64_t count(int tag);
  // Visible entries that order before `key` (a key compares by its first key.size() bytes).
  uint64_t countBefore(int tag, std::string_view key);
  // Visible entries whose first key.size() bytes order at or before `key`.
  uint64_t countThrough(int tag, std::string_view key);

  // Visible entries that order before the entry (key, recno): the entry's rank, counted from 0.
  uint64_t countBeforeEntry(int tag, std::string_view key, uint32_t recno);
  // Every tag's entries, duplicates of a unique tag's keys included, read at one moment.
  std::vector<uint64_t> entryCounts();

  // The change counter of the file, read under the lock (every writer steps it).
  uint64_t changeCounter();
  // The change counter as this object last saw it, without touching the file.
  uint64_t lastSeenCounter() const { return counter_; }
  // The next reading looks whether the file changed (a data set's walk or count begins); until then the
  // pages found current serve every reading, as the rows a walk read serve the walk.
  void lookAfresh() { glanced_ = false; }

  // Writes cached changes through to the disk (fdatasync).
  void sync();
  // Takes over a freshly built file that has been renamed into this one's place; cursors stay usable
  // and find their entries again in the new file.
  void adopt(std::unique_ptr<IndexFile> fresh);

  // Walks every tree checking order, links and counts, bounded by the page count; throws xb::Error.
  void verify();

  // What fills the emptied tags again (through build) when a writer died half-way through an update or
  // the file is found damaged while others share it: under the write lock, which every other reader and
  // writer waits for, the trees are built afresh in place. Without one such a file raises xb::Error.
  void setRebuilder(std::function<void(IndexFile&)> rebuild) { rebuilder_ = std::move(rebuild); }
  // Builds the trees afresh in place when the file is (still) interrupted or damaged, or fails the
  // caller's own check (run under the write lock): for a file opened `mendable`. True when it was built
  // here, false when it was sound (another process mended it first).
  bool mend(const std::function<bool()>& alsoSound = nullptr);
  bool readOnly() const { return readOnly_; }

  // Keeps the file to itself: no locks are taken (the caller holds the table exclusively).
  void setExclusive(bool exclusive) { exclusive_ = exclusive; }
  bool exclusive() const { return exclusive_; }

  struct Page;  // a cached page; its layout is private to the index (IndexFormat.h)
  struct BuildMemory;

private:
  friend class IndexCursor;
  struct TagInfo {
    TagSpec definition;
    uint32_t esz = 0;      // stored entry size: key + 4-byte record number
    uint32_t leafCap = 0;
    uint32_t nodeCap = 0;
    uint32_t root[2] = {0, 0};  // [0] every entry; [1] first entry per key (unique tags only)
  };

  IndexFile(std::string path, int fd);

  // Locking and header.
  struct RetryRead {};
  // A page or link found impossible while reading: what the reading run meets is mended, not trusted.
  struct Damage : Error {
    using Error::Error;
  };
  // Runs a reading operation; one that met a writer's change half-way runs again under the lock. Every
  // read of the trees goes through here: RetryRead never leaves it. A reading nested in another lets it
  // through to the outer one, whose pages are the ones that went stale.
  template <class F>
  auto reading(F&& f) {
    if (readDepth_ > 0 || writeDepth_ > 0) {
      struct Nested {
        IndexFile& f;
        explicit Nested(IndexFile& f) : f(f) { f.lockRead(); }
        ~Nested() { f.unlockRead(); }
      } nested(*this);
      return f();
    }
    bool mendedInReading = false;
    for (int attempt = 0;; ++attempt) {
      forceLock_ = attempt > 0;
      try {
        struct Guard {
          IndexFile& f;
          explicit Guard(IndexFile& f) : f(f) { f.lockRead(); }
          ~Guard() { f.unlockRead(); }
        } guard(*this);
        return f();
      } catch (const RetryRead&) {
        // Under the lock nothing moves: a second retry means the file is not what it claims to be.
        if (attempt > 0) damaged("읽는 중 바뀜");
      } catch (const Damage&) {
        // Damage met half-way (a page that cannot be, a walk that ends before the last leaf) is never
        // answered from: the trees are built afresh, once, and the reading runs again on them.
        if (mendedInReading || !rebuilder_ || readOnly_) throw;
        mendedInReading = true;
        mendFoundDamage(counter_);
      }
    }
  }
  bool cacheCurrent();
  void lockForMiss();
  void noteFileKind();
  void lockRead();
  void unlockRead();
  // Reads the fixed header under the lock; false when it says a writer was interrupted.
  bool readHeader();
  uint64_t numbersCheck(const uint8_t* tops);
  // Whether the trees' roots and the pages just below them agree with the header and each other.
  bool structureSound();
  // With the write lock held: a header saying interrupted, or unsound trees, are built afresh.
  void rebuildInPlace();
  void mendUnderWriteLock();
  // Builds the trees afresh after a reading found them damaged, unless the file changed since the state
  // `seen` (another process mended it first).
  void mendFoundDamage(uint64_t seen);
  // Whether a page read from the file can be a page of tree `treeId` (level < 0: any level): its check
  // bytes, kind, entry count, entries in order, children inside the file.
  // `sums`: where the sums of its check go (Page::sums).
  bool pageSound(const uint8_t* d, int treeId, int level, nsx::CheckLanes* sums = nullptr) const;
  void mendAbandoned();
  void verifyTrees();
  void writeFixedHeader();
  // The file mapped shared for the header's numbers and the pages it holds (a local file): see IndexFile.cpp.
  uint8_t* mapping();
  void forgetMapping();
  bool glanceMapped(uint64_t& counter, uint32_t& busy);
  bool writeMappedHeader(const uint8_t* buf, size_t len);
  bool markMapped();  // the update flag alone raised in the mapping (beginWrite)
  bool numbersAsRead() const;
  bool unmarkMapped();  // the counter and the flag alone stored at an update's end (endWrite)
  bool readMappedHeader(uint8_t* buf, size_t len);
  void setLock(short type);
  bool lockAt(off_t at, short type, bool wait);
  void dropCache();
  // A page buffer (its bytes as left), and the cache's buffers given back for the next: see IndexFile.cpp.
  static std::unique_ptr<Page> takePage();
  void clearCache();
  void readPage(uint32_t no, uint8_t* into);
  bool readPageMapped(uint32_t no, uint8_t* into);

  // Pages.
  Page& page(uint32_t no, int treeId, int level);
  [[gnu::noinline]] Page* pageFromFile(uint32_t no, int treeId, int level);  // not cached: read and checked
  // A cached page that is not what its caller took it for: let go of, and the file found damaged.
  [[noreturn, gnu::noinline, gnu::cold]] void refusePage(uint32_t no);
  Page& newPage(int treeId, int level);
  void freePage(uint32_t no);
  // Marks bytes [from, to) of a cached page (the whole page by default) for writing at the update's end.
  void touch(Page& p, size_t from = kPageHeaderBytes, size_t to = kPageSize);
  void flushDirty();
  void trimCache();

  // Trees: `tree` is tag index * 2 + (0 all, 1 first).
  std::string stored(int tagIdx, std::string_view key) const;
  std::string storedEntry(int tagIdx, std::string_view key, uint32_t recno) const;
  // The same where the caller keeps it: an insert or a removal allocates nothing for its entry.
  struct StoredEntry {
    char bytes[kMaxKeyWidth + 4];
    const char* data() const { return bytes; }
  };
  void storeEntry(int tagIdx, std::string_view key, uint32_t recno, StoredEntry& out) const;
  int tagIndex(int number) const;
  void treeInsert(int tagIdx, int which, const uint8_t* entry);
  bool treeRemove(int tagIdx, int which, const uint8_t* entry);
  uint64_t treeCount(int tagIdx, int which);
  // Entries whose first prefix.size() bytes compare below `prefix` (inclusive: at or below).
  uint64_t treeRank(int tagIdx, int which, std::string_view prefix, bool inclusive);
  // The first entry whose first prefix.size() bytes compare at or above `prefix` (strictly above
  // when `after`); false when none.
  bool treeLowerBound(int tagIdx, int which, std::string_view prefix, bool after, uint32_t& leaf, int& slot);
  bool treeNth(int tagIdx, int which, uint64_t n, uint32_t& leaf, int& slot);
  bool treeEdge(int tagIdx, int which, bool last, uint32_t& leaf, int& slot);
  std::unique_ptr<BuildMemory> buildMemory_;
  uint32_t buildTree(int tagIdx, int which, const uint8_t* sorted, size_t n);
  // `p`: the tree's page at `level` the entry goes under, from page().
  void insertRec(int tagIdx, int which, Page& p, int level, const uint8_t* entry,
                 std::string& splitKey, uint32_t& splitPage, uint32_t& splitCount);
  bool removeRec(int tagIdx, int which, uint32_t pageNo, int level, const uint8_t* entry, bool& emptied);
  int levelOfRoot(int tagIdx, int which);
  Page& topPage(int tagIdx, int which);  // the tree's top page, of a level a descent can go down from
  [[noreturn]] void damaged(const std::string& what) const;
  void beginWrite();
  void endWrite();

  std::string path_;
  int fd_ = -1;
  bool exclusive_ = false;
  int readDepth_ = 0;
  int writeDepth_ = 0;
  bool lockHeld_ = false;
  bool optimistic_ = false;  // reading from the cache without the lock
  bool forceLock_ = false;
  bool holdMark_ = false;
  bool unsyncedHeld_ = false;
  bool readOnly_ = false;
  bool abandoned_ = false;
  bool markedAlone_ = false;  // the update under way raised the flag alone (beginWrite)  // an update was given up: trees in memory and in the file are not to be trusted
  std::function<void(IndexFile&)> rebuilder_;
  bool local_ = false;  // not on a network share: a reader may glance at the header without the lock
  // The mapping (MappedRows.h) and the pages the file surely holds: those the header counted as last read
  // or written (pages are written before the header counts them), and those written past them since.
  // mapRefused_: the system refused the mapping or the file was cut under it; calls from then on.
  MappedFile map_;
  bool mapRefused_ = false;
  uint32_t filePages_ = 0;
  bool glanced_ = false;  // the cache was found current since the last lookAfresh
  // The fixed header's bytes as last read or written under the lock: a header write starts from them
  // instead of reading them again.
  uint8_t fixed_[64] = {};
  uint64_t sizeSeen_ = 0, heldSeen_ = 0;  // the file's size and blocks held, as reserveRoom last looked
  short lockType_ = 0;
  uint64_t counter_ = 0;        // change counter as last read
  std::vector<uint8_t> checkedOf_;  // the page numbers checked last (numbersCheck), and their check
  uint64_t checked_ = 0;
  uint64_t generation_ = 1;     // steps whenever cached positions may be stale
  uint32_t headerPages_ = 1;
  uint32_t pageCount_ = 0;
  uint32_t freeHead_ = 0;
  bool headerSealed_ = false;  // the fields last read agreed with their check
  std::vector<TagInfo> tags_;
  std::unordered_map<uint32_t, std::unique_ptr<Page>> cache_;
  std::vector<uint32_t> dirty_;
  std::vector<Page*> flushed_;  // the pages a flush wrote, found once (flushDirty)
  // An update's stores into the mapping (flushDirty), made under one guard: the pieces, and the pages
  // they belong to, written again by pwrite should the file have been cut under the mapping.
  struct MappedStore {
    char* at;
    const char* from;
    size_t n;
  };
  std::vector<MappedStore> stores_;
  std::vector<uint32_t> storedPages_;
};

// A position in one tag's visible order. Keys given and returned are natural keys (never complemented);
// a descending tag walks them from high to low. The cursor survives changes to the file: it remembers
// its entry and finds its place again when the file moved under it.
class IndexCursor {
public:
  IndexCursor(IndexFile& file, int tag);

  bool first();
  bool last();
  bool next();    // false at the end (the cursor is then past the end)
  bool prior();   // false at the start (the cursor is then before the start)
  // Soft seek: stops on the first entry at or after `key` in the tag's order; true when that entry's
  // key begins with `key`. Past every entry the cursor is at the end.
  bool seek(std::string_view key);
  // The last entry whose first key.size() bytes order at or before `key`; false when none.
  bool seekLast(std::string_view key);
  // Stops on the exact entry when present (true), else on the entry after it.
  bool seekEntry(std::string_view key, uint32_t recno);
  // The n-th visible entry, counted from 1; false (and past the end) when there are fewer.
  bool gotoPosition(uint64_t n);

  bool valid() const { return state_ == State::On; }
  bool atEnd() const { return state_ == State::End; }
  bool atStart() const { return state_ == State::Start; }
  std::string key() const;
  void key(std::string& out) const;  // the same into `out`, reusing its storage
  uint32_t recno() const;
  uint64_t position();  // 1-based rank of the current entry in the tag (0 when not on one)
  // Compares the current entry's first key.size() key bytes with `key` in the tag's order.
  int compareKey(std::string_view key) const;

  int tag() const { return tag_; }

private:
  enum class State { Start, On, End };
  bool settle(uint32_t leaf, int slot);
  bool settle(IndexFile::Page& leaf, int slot);  // the leaf already at hand
  bool step(bool forward);

  IndexFile& file_;
  int tag_;
  int idx_;
  int which_;
  State state_ = State::Start;
  std::string entry_;  // stored form of the current entry
  uint32_t leaf_ = 0;
  int slot_ = 0;
  uint64_t gen_ = 0;
};

}  // namespace xb
