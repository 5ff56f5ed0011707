// A data set over one dBase table (<name>.DBF, with <name>.ZOZ for memo fields): a cursor that opens the
// table shared or exclusive, walks its rows in an order, reads and writes field values as UTF-8 text and
// whole numbers, and keeps the table consistent between data sets and processes with OFD locks.
//
// Rows marked deleted are invisible to every walk, count and filter unless setShowDeleted(true) (record
// order and go() only: the tags hold live rows).
// Navigation follows the usual data-set rules: first() sets bof, last() sets eof, next() past the last
// visible row sets eof and stays on that row, prior() before the first sets bof and stays.
#pragma once

#include "xbase/BulkMemory.h"
#include "xbase/Dbf.h"
#include "xbase/Field.h"
#include "xbase/Index.h"
#include "xbase/JumpRoads.h"
#include "xbase/MappedRows.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace xb {

class MemoFile;
class RecordCipher;
class TableIndex;
class IndexOrder;

enum class OpenMode { Shared, Exclusive };

// Full: every post is written through and synced (fdatasync). Normal: the system buffers writes; an
// exclusive data set even keeps its appends in memory until commit, close or a read that needs them.
enum class CommitLevel { Normal, Full };

// The walk of a data set over record numbers: natural (record-number) order or an index tag.
// Record number 0 means "none". next() and prior() that find nothing leave the position unchanged.
class Order {
public:
  virtual ~Order() = default;
  virtual std::uint32_t first() = 0;
  virtual std::uint32_t last() = 0;
  virtual std::uint32_t next() = 0;
  virtual std::uint32_t prior() = 0;
  // Places the order on record `recno` whose bytes are `record` (an index order finds it by its key).
  virtual void sync(std::uint32_t recno, const char* record) = 0;
};

// Told of every change of the table's records, right after the record bytes are written, so that indexes
// stay current. Record bytes are the plain (deciphered) record, offset 0 the deleted flag.
class WriteHook {
public:
  virtual ~WriteHook() = default;
  virtual void appended(std::uint32_t recno, const char* record) = 0;
  // Edits, deletes and recalls (a delete or recall differs in byte 0 only).
  virtual void changed(std::uint32_t recno, const char* before, const char* after) = 0;
  virtual void zapped() = 0;
  // The table was rewritten without its deleted rows: record numbers have changed.
  virtual void packed() = 0;
  // commit(): buffered index pages should reach the disk (`sync`: and be synced).
  virtual void committed(bool sync) { (void)sync; }
  // refresh(): other data sets may have changed the table; drop cached pages.
  virtual void refreshed() {}
};

class Table {
public:
  enum class State { Closed, Browse, Edit, Append };

  static constexpr std::chrono::milliseconds kDefaultLockWait{60000};

  // Creates <path> (and its memo file when a field is of type M) with the fields in the given order.
  // Refuses an existing table file, and a memo file of that name that is not ours. A non-empty password
  // makes an encrypted table (which may not have memo fields).
  static void create(const std::string& path, FieldList fields, const std::string& password = {});

  Table();
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // --- settings, before open ---
  void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
  std::chrono::milliseconds lockWait() const { return lockWait_; }
  void setCommitLevel(CommitLevel level);
  CommitLevel commitLevel() const { return level_; }
  void setPassword(std::string password) { password_ = std::move(password); }
  // The rare caller that must see rows marked deleted (renumbering, the system check). Tags hold live rows
  // only, so walks and counts in an index order still pass the deleted ones by; record order and go()
  // reach them.
  void setShowDeleted(bool show);
  bool showDeleted() const { return showDeleted_; }

  // --- open and close ---
  // Opens the table and goes to the first visible row. Shared fails while another data set holds the
  // table exclusively; exclusive fails while any other data set or process has it open. Both wait up to
  // `wait` (0: fail at once), by default the lock wait.
  void open(const std::string& path, OpenMode mode = OpenMode::Shared);
  void open(const std::string& path, OpenMode mode, std::chrono::milliseconds wait);
  // Posts nothing: an unposted edit or append is cancelled. Writes buffered appends.
  void close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  OpenMode mode() const { return mode_; }
  bool readOnly() const { return readOnly_; }
  State state() const { return state_; }

  // --- fields ---
  const FieldList& fields() const { return header_.fields; }
  int fieldCount() const { return static_cast<int>(header_.fields.size()); }
  // Index of the field (names compare without regard to case), -1 when there is none.
  int fieldIndex(std::string_view name) const;
  // Inline, its refusal out of line: a row written field by field asks for each field twice or more.
  const FieldDef& field(int index) const {
    if (static_cast<std::size_t>(static_cast<unsigned>(index)) >= header_.fields.size()) noField(index);
    return header_.fields[static_cast<std::size_t>(index)];
  }
  const FieldDef& field(std::string_view name) const;
  std::uint32_t recordLength() const { return header_.recordLength; }
  std::uint32_t headerLength() const { return header_.headerLength; }

  // --- navigation ---
  void first();
  void last();
  void next();
  void prior();
  // Goes to record `recno`. False, leaving no current row (eof and bof), when the number is out of range or
  // the row is hidden (deleted, or outside the filter).
  bool go(std::uint32_t recno);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  std::uint32_t recNo() const { return recno_; }
  // Records in the file, deleted ones included.
  std::uint32_t recordCount() const { return count_; }
  // Visible rows: not deleted (unless shown) and passing the filter.
  std::uint32_t count();
  bool isDeleted() const { return recno_ != 0 && rec_[0] == kDeletedMark; }

  // The order of the walk; null restores natural order. The data set stays on its current row.
  void setOrder(std::unique_ptr<Order> order);
  Order& order() { return *order_; }
  // Rows `from` through `to`, when a walk jumps among them, are read in one piece and kept for the rest of
  // that walk (each walk reads them afresh, as it would its jumps); 0, 0 ends it. For a walk over a list
  // of rows in an order of its own (a report's sorted list) whose rows lie far more scattered than the
  // jump blocks a walk keeps: each row then costs one read of its block. Holds (to - from + 1) rows.
  void setJumpSpan(std::uint32_t from, std::uint32_t to);
  void setWriteHook(WriteHook* hook) { hook_ = hook; }

  // A filter expression over the fields (see Expr.h); rows that fail it are invisible. Empty clears it.
  void setFilter(std::string_view expression);
  void clearFilter();
  const std::string& filter() const { return filterText_; }
  // Declares that the filter `expression` keeps exactly the rows whose key in tag `tagName` lies in the
  // range `from` through `to` (text as setRange takes it). Whenever that filter is set, no range bounds the
  // order and deleted rows are hidden, count() counts that range of the tag instead of testing every row.
  // The declaration outlives other filters set in between, and ends with another one or close().
  void declareFilterRange(std::string_view expression, std::string_view tagName, std::string from, std::string to);

  // --- index tags (<name>.NSX beside the table) ---
  // Whether the table's index file exists and can be used; a missing, foreign, interrupted or damaged one
  // cannot, and is built afresh by ensureIndex (an interrupted or damaged one also by any data set that
  // opens or uses the table).
  static bool indexUsable(const std::string& tablePath);
  // Builds the index with these tags (in this order, numbered from 1) when it cannot be used: an
  // interrupted or damaged one in place as the table opens shared; a missing or foreign one with the table
  // opened exclusively (waiting up to `wait`) under a build lock, after which a starter that waited looks
  // again. True when it built.
  static bool ensureIndex(const std::string& tablePath, const std::vector<TagSpec>& tags,
                          std::chrono::milliseconds wait = kDefaultLockWait);
  // Exclusive data sets: writes a new index file with these tags (key widths come from the expressions)
  // and renames it into place; reindex() does the same with the tags the file has.
  void createIndex(const std::vector<TagSpec>& tags);
  void reindex();
  bool hasIndex() const { return index_ != nullptr; }
  int tagCount() const;
  const TagSpec& tag(int number) const;
  // Walks by tag number (0: record order) or name; the data set stays on its row. The range is cleared.
  void setIndexOrder(int number);
  void setIndexOrder(std::string_view tagName);
  int indexOrder() const { return orderTag_; }
  std::string indexOrderName() const;
  // Soft seek in the current tag: stops on the first visible row whose key is at or after `key` (text as
  // typed, UTF-8; a number for numeric tags) and tells whether its key begins with `key`. With no such row
  // the data set is at eof.
  bool seek(std::string_view key);
  bool seekKey(std::string_view cp949Key);
  bool seekNumber(double value);
  // Bounds every walk and count of the current tag to keys from `from` through `to` (either may be open).
  void setRange(std::optional<std::string> from, std::optional<std::string> to);
  void setRangeKeys(std::optional<std::string> fromCp949, std::optional<std::string> toCp949);
  void clearRange() { setRangeKeys(std::nullopt, std::nullopt); }
  // 1-based place of the current row among the visible rows of the order and range (0: no row).
  std::uint32_t position();

  struct Bookmark {
    int order = 0;
    std::uint32_t recno = 0;
  };
  Bookmark bookmark() const { return {orderTag_, recno_}; }
  // Restores the order and the row; false (no current row) when the row is no longer visible.
  bool gotoBookmark(const Bookmark& mark);

  // --- field values of the current row (or of the row being edited or appended) ---
  std::string getString(int index) const;
  std::string getString(std::string_view name) const { return getString(indexOf(name)); }
  // The CP949 bytes of a character field, trailing blanks removed: no conversion, for keys and copies.
  std::string_view getBytes(int index) const;
  std::int64_t getInt(int index) const;
  std::int64_t getInt(std::string_view name) const { return getInt(indexOf(name)); }
  double getDouble(int index) const;
  double getDouble(std::string_view name) const { return getDouble(indexOf(name)); }
  std::string getDate(int index) const;
  std::string getDate(std::string_view name) const { return getDate(indexOf(name)); }
  bool getBool(int index) const;
  bool getBool(std::string_view name) const { return getBool(indexOf(name)); }
  std::string getMemo(int index) const;
  std::string getMemo(std::string_view name) const { return getMemo(indexOf(name)); }
  // Raw bytes of the current row (offset 0 the deleted flag), recordLength() long.
  const char* record() const { return rec_.data(); }
  // Hands `visit` the stored bytes (CP949, blanks kept) of one field of every row, deleted rows too, in
  // record order, without moving off the current row or looking at the order or filter. A whole-table look
  // at one narrow field then reads that field where the row lies instead of copying every row.
  void forEachRowField(int index, const std::function<void(std::string_view bytes)>& visit);

  // Setters need edit() or append(). Character fields cut at a character boundary; text with no CP949 form
  // throws xb::Error, as does a number that does not fit its field.
  void setString(int index, std::string_view utf8);
  void setString(std::string_view name, std::string_view utf8) { setString(indexOf(name), utf8); }
  void setBytes(int index, std::string_view cp949);
  // The field's stored bytes as another read of it gave them (exactly the field's width), any type: a save
  // that keeps what another data set stored in a field copies them back unchanged.
  void setRaw(int index, std::string_view raw);
  std::string_view getRaw(int index) const {
    const FieldDef& f = field(index);
    return {rec_.data() + f.offset, static_cast<std::size_t>(f.width)};
  }
  void setInt(int index, std::int64_t v);
  void setInt(std::string_view name, std::int64_t v) { setInt(indexOf(name), v); }
  void setDecimal(int index, std::string_view text);
  void setDecimal(std::string_view name, std::string_view text) { setDecimal(indexOf(name), text); }
  void setDate(int index, std::string_view yyyymmdd);
  void setDate(std::string_view name, std::string_view yyyymmdd) { setDate(indexOf(name), yyyymmdd); }
  void setBool(int index, bool v);
  void setBool(std::string_view name, bool v) { setBool(indexOf(name), v); }
  // Memo text is stored in the memo file at post(), so a cancelled edit, or setRaw() putting the field's
  // stored reference back, leaves no entry behind; getMemo() reads the text set meanwhile. Line breaks are
  // kept as given. Setting the text the field already holds stores nothing.
  void setMemo(int index, std::string_view utf8);
  void setMemo(std::string_view name, std::string_view utf8) { setMemo(indexOf(name), utf8); }

  // --- changes ---
  // Locks the current row (waiting up to the lock wait) and reads it afresh.
  void edit();
  // A blank new row; post() adds it at the end.
  void append();
  void post();
  void cancel();
  // Marks the current row deleted and moves to the next visible row (or the prior one at the end).
  void remove();
  // Clears the deleted mark of the current row.
  void recall();
  // Exclusive only: removes every row.
  void zap();
  // Exclusive only: rewrites the table without its deleted rows, atomically (new file renamed into place).
  void pack();
  // Writes buffered changes out to the file; at the full commit level also syncs them to the disk. Ends a
  // run of appends by making its rows part of the table.
  void commit();
  // A run of appends that other data sets see all at once, at commit(): the table's append lock (and the
  // index's write lock) are taken here and held until commit() or cancelAppends(), and the rows go beyond
  // the table's count meanwhile (in memory, and in the file in batches). While the run lasts, other data sets' appends wait for the lock (the
  // lock wait) and fail, and their reads and changes of the index wait for the run's end; edits of rows
  // the table held before the run are written through as usual. cancelAppends(), close() and a failed
  // append give the run's rows up and leave the table as it was; a data set standing on one of them is
  // then on no row. Zap, pack and index builds are refused during a run. See AppendRun.
  void beginAppends();
  void cancelAppends() noexcept;
  bool inAppendRun() const { return appendRun_; }
  // Sees the changes of other data sets: re-reads the header and the current row, reopening the file when
  // it was replaced; writes this data set's buffered appends first.
  void refresh();

private:
  friend class NaturalOrder;

  int indexOf(std::string_view name) const;
  void requireOpen() const;
  void requireWritable(const char* what) const;
  char* editable(int index) {
    if (state_ != State::Edit && state_ != State::Append) notEditing();
    (void)field(index);
    return rec_.data();
  }
  [[noreturn]] void noField(int index) const;
  [[noreturn]] void notEditing() const;
  void openOnce(const std::string& path, OpenMode mode, std::chrono::milliseconds wait, bool& replaced);
  void readHeader();
  void repairCount();
  void resetCaches();
  void clearPosition();
  const char* readRecord(std::uint32_t recno);
  void loadChunk(std::uint32_t from, std::uint32_t n);
  const char* jumpRecord(std::uint32_t recno);
  bool mappedJump(std::uint32_t recno, char* to);
  void askAhead(std::uint32_t recno);
  char* cachedJumpRecord(std::uint32_t recno);
  char* spanRecord(std::uint32_t recno, bool load);
  void newWalk();
  bool visible(const char* rec) const;
  void settle(std::uint32_t recno);  // make `recno` current (0: none)
  std::uint32_t walkForward(std::uint32_t r);
  std::uint32_t scanChunks(std::uint32_t r);
  std::uint32_t walkBackward(std::uint32_t r);
  // The one place through which every record change reaches the file (and the write hook).
  void storeRecord(std::uint32_t recno, const char* after, const char* before);
  std::uint32_t appendRecord(const char* rec);
  void writeToDisk(std::uint32_t recno, const char* plain, std::size_t n, bool endMark, bool synced = false);
  void writeCount(std::uint32_t count);
  std::uint32_t diskRecordCount();
  void mapHead();
  bool loadHeadCount(std::uint32_t& count);
  bool storeHeadCount(std::uint32_t count);
  // Where the rows handed to a look lie: whole in the chunk cache, as pieces in gather_, or in the mapping
  // (to be read only under readMapped).
  enum class RowsAt : std::uint8_t { Chunk, Pieces, Mapping };
  const char* rowsForLook(std::uint32_t from, std::uint32_t n, std::pair<int, int> piece, bool inPlace, RowsAt& at);
  bool testRows(const char* rec, std::uint32_t n, RowsAt at, std::uint32_t& passed, bool& deleted);
  bool countPassing(const char* rec, std::uint32_t n, RowsAt at, std::uint32_t& visible);
  void takeWholeRow(std::uint32_t recno);
  void forgetMapping();
  std::uint32_t keptPieces(std::uint32_t end, bool forWalk);
  void flushPending();
  void commitAppendRun();
  void requireNoAppendRun(const char* what) const;
  void lockRecord(std::uint32_t recno);
  void unlockRecord(std::uint32_t recno);
  [[noreturn]] void ioError(const std::string& what) const;
  std::string memoPath() const;

  void attachIndex();
  std::uint32_t countForIndexMend();
  void detachIndex();
  void seeOtherWriters();
  void markIndexStale();
  void markIndexUnsynced();
  void syncTable(const char* what);
  void reserveIndexRoom();
  void cutBackTo(std::uint32_t records);
  bool recordExists(std::uint32_t recno);
  std::string seekKeyOf(std::string_view text) const;
  std::uint32_t countInOrder();
  std::uint32_t countVisibleRows();

  // settings
  std::chrono::milliseconds lockWait_ = kDefaultLockWait;
  CommitLevel level_ = CommitLevel::Normal;
  std::string password_;
  bool showDeleted_ = false;

  // the open file
  std::string path_;
  std::string name_;  // file name for messages
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  const void* holder_ = nullptr;  // who opened it (see Holders.h)
  OpenMode mode_ = OpenMode::Shared;
  bool readOnly_ = false;
  DbfHeader header_;
  std::uint32_t count_ = 0;       // records, buffered appends included
  std::uint32_t diskCount_ = 0;   // records whose count is in the file header
  char today_[3] = {};            // header date bytes of this session
  std::unique_ptr<MemoFile> memo_;
  bool sameMemo(std::uint32_t block, const std::string& cp949) const;
  // Memo texts set since edit() or append() (field index, CP949 bytes), written to the memo file at post().
  std::vector<std::pair<int, std::string>> memoPending_;
  void dropPendingMemo(int index);
  void storePendingMemos();
  // No new memo entry starts before memoFloor_: past what the highest memo reference of any row may read, so
  // that a row naming a block past the memo file's end (a file cut short) is never given another row's text.
  // Found at the first memo write, and again once the memo file is found shorter than this data set saw it
  // (memoFloorEnd_, in blocks).
  std::uint32_t memoFloor();
  std::uint32_t memoFloor_ = 0;
  std::uint64_t memoFloorEnd_ = 0;
  bool memoFloorKnown_ = false;
  std::unique_ptr<RecordCipher> cipher_;

  // the index and the tag being walked (orderTag_ 0: record order; indexOrder_ is then null)
  std::unique_ptr<TableIndex> index_;
  IndexOrder* indexOrder_ = nullptr;
  int orderTag_ = 0;

  // the cursor
  std::unique_ptr<Order> order_;
  WriteHook* hook_ = nullptr;
  std::function<bool(const char*)> filter_;
  std::string filterText_;
  // declareFilterRange: the filter text, its tag and its range (keys in the tag's form).
  struct FilterRange {
    std::string filter, tag, from, to;
  };
  std::optional<FilterRange> filterRange_;
  // The count of the declared range while its filter is set; none when it cannot stand for the filter.
  std::optional<std::uint32_t> countDeclaredRange();
  // Of n rows laid out `stride` bytes apart, the first the filter lets through (n: none), for scans; with a
  // shift, of the pieces kept_ holds (Expr::firstPassing).
  std::function<std::uint32_t(const char*, std::size_t, std::uint32_t, std::ptrdiff_t)> filterScan_;
  State state_ = State::Closed;
  std::uint32_t recno_ = 0;
  std::string rec_;     // current row (or the row being edited or appended)
  std::string before_;  // the row as it was when edit() began
  bool eof_ = true, bof_ = true;
  std::uint32_t lockedRecord_ = 0;

  // Rows are read with pread into the caches below. Where a data set looks over rows it has read once
  // already, the bytes a filter reads (and the deleted mark) are taken from a mapping of the file instead
  // (MappedRows.h): a small part of each row and no call. The first look at a stretch of rows is always the
  // pread, as on a virtual machine the first touch of each page of a mapping can cost several times the
  // copy. Another program that cuts the file (a foreign dBase program, an older copy written over it) leaves
  // an error naming the table, or rows as they were, never a signal. localFile_: not on a network share.
  bool localFile_ = false;
  // lookedOnce_: the stretches of rows (kChunkBytes each) read with pread so far; gather_: rows
  // [gatherFirst_, gatherFirst_ + gatherN_) as taken from the mapping by walk gatherWalk_, only those bytes
  // (or, for a filter that tests in place, where they lie in the mapping).
  MappedFile map_;
  // The file's first page, where the record count lies (mapHead).
  static constexpr std::uint64_t kHeadBytes = 4096;
  MappedFile head_{MappedFile::Sharing::Alone};  // written through at every post: its own
  bool mapRefused_ = false;  // the mapping failed or the file was cut under it: pread only, until reopened
  std::vector<bool> lookedOnce_;
  // Per stretch of kJumpStretchBytes (mappedJump): the walks that jumped into it so far (the last of them
  // and how many), and whether its pages were made present in the mapping; rowEndsInText_: the last field
  // is text, so the last byte of a row is never a zero.
  struct JumpStretch {
    std::uint64_t lastWalk = 0;
    std::uint32_t walks = 0;
    bool present = false;
  };
  std::vector<JumpStretch> jumpedOnce_;
  // Which road a jump the mapping could serve takes (mappedJump), for a walk's first jump and for its later
  // steps apart (MappedFile::JumpKind); roadWalk_: the walk that jumped last.
  JumpRoads roads_[2];
  std::uint64_t roadWalk_ = 0;
  bool rowEndsInText_ = false;
  std::vector<char> gather_;
  std::uint32_t gatherFirst_ = 0, gatherN_ = 0;
  std::uint64_t gatherWalk_ = 0;
  bool gatherMapped_ = false;  // the rows are not copied: they are the mapping's own
  // From the second look over every row on, a filter that tests in place reads the pieces of rows it reads
  // (each row's deleted mark and the bytes [span.first, span.second)) kept side by side, while the file's
  // stamp says no byte of it changed: rows some hundred bytes apart cost a fetch of memory each, and on a
  // virtual machine a walk of the page tables too, where pieces side by side stream in. Rows 1..rows.
  struct KeptPieces {
    std::pair<int, int> span{0, 0};
    std::uint32_t rows = 0;
    // Kept while the data set is open: fresh memory costs its clearing (on a virtual machine about as much
    // as taking the pieces), and the pieces are taken again into it whenever the file changed. Small
    // pages: a fault asking for a huge one waited for the system to compact memory, several times longer.
    BulkMemory bytes{BulkMemory::Pages::Small};
    FileStamp stamp;
    std::uint64_t walk = 0;                // the walk that asked the stamp last
    std::optional<FileStamp> lookedStamp;  // the stamp at the look before
  } kept_;
  bool stampsKept_ = false;  // the file system stamps every write (stampsEveryWrite)
  std::pair<int, int> filterBytes_{0, 0};  // the bytes [first, end) of a row the filter reads
  bool filterInPlace_ = false;             // the filter's scan may run over the mapping (Expr::testsInPlace)
  std::uint32_t lastJump_ = 0;  // the row a jump read last (a walk from it reads chunks)
  // Rows a walk jumped to, read with pread (a row alone, or a group of blocks of neighbouring rows where the
  // walk dwells) and kept for the one walk (until the next first, last, go or seek): a jump to a row read
  // before costs no call.
  struct JumpBlock {
    std::uint64_t walk = 0;
    std::uint32_t first = 0, n = 0;
  };
  RowBytes jumpCache_;
  std::vector<JumpBlock> jumpBlocks_;
  // Groups of neighbouring blocks (kGroupBlocks) the walk has read a block of, by group number modulo
  // the slots: the second miss in a group reads all of it.
  struct JumpMiss {
    std::uint64_t walk = 0;
    std::uint32_t group = 0;
  };
  std::array<JumpMiss, 64> jumpMisses_{};
  std::uint64_t scanWalk_ = 0;  // the walk whose filtered scan read the chunk cache's rows
  std::uint64_t jumpWalk_ = 1;
  // The rows an index walk reaches next, whose bytes in the mapping were asked for ahead (askAhead), and
  // the jumps of walk aheadWalk_ before they are asked for again; aheadStopped_: a walk that dwelt.
  std::vector<std::uint32_t> askedRows_;
  std::uint64_t aheadWalk_ = 0, aheadStopped_ = 0;
  std::uint32_t askAgainIn_ = 0;
  // The jump span (setJumpSpan): rows [spanFrom_, spanFrom_ + spanN_) as read by walk spanWalk_, at
  // spanData_ in memory not zeroed first. A stretch of a huge page or more lies in huge pages (each fresh
  // small page would cost a fault), a smaller one in small pages (a huge page is zeroed whole however little
  // of it is used). spanAsked_ is the walk that last jumped into it before it was read.
  std::uint32_t spanFrom_ = 0, spanTo_ = 0, spanN_ = 0;
  std::uint64_t spanWalk_ = 0, spanAsked_ = 0;
  BulkMemory spanHuge_{BulkMemory::Pages::Huge};
  std::unique_ptr<char[]> spanSmall_;
  std::size_t spanSmallBytes_ = 0;
  char* spanData_ = nullptr;
  // read cache (enciphered tables): plain records [cacheFirst_, cacheFirst_ + cacheN_)
  RowBytes cache_;
  std::uint32_t cacheFirst_ = 0, cacheN_ = 0;
  // appends of an exclusive normal-commit data set not yet written: records diskCount_+1 .. count_
  // During a run of appends (beginAppends) the run's rows: those written go beyond the count until commit.
  std::vector<char> pending_;
  std::string writeBuf_;
  bool appendRun_ = false;
  bool runIndex_ = false;         // the run holds the index's update open
  std::uint32_t runBase_ = 0;     // records counted when the run began
};

// A run of appends (Table::beginAppends) for one piece of work: given up unless commit() was called, so an
// error thrown out of the work leaves the table as it was.
class AppendRun {
public:
  explicit AppendRun(Table& table) : table_(table) { table_.beginAppends(); }
  ~AppendRun() {
    if (open_) table_.cancelAppends();
  }
  AppendRun(const AppendRun&) = delete;
  AppendRun& operator=(const AppendRun&) = delete;
  void commit() {
    open_ = false;
    table_.commit();
  }

private:
  Table& table_;
  bool open_ = true;
};

}  // namespace xb
