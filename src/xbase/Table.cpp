// The data set over a dBase table: see Table.h. Reads go through a per-data-set record cache filled with
// pread in large chunks when walking and one record at a time when jumping; writes go through storeRecord
// (changes) and appendRecord (new rows), the only places that touch record bytes on disk.
#include "xbase/Table.h"
#include "xbase/TableIndex.h"

#include "codec/codec.h"
#include "xbase/Bytes.h"
#include "xbase/Cipher.h"
#include "xbase/Error.h"
#include "xbase/FileIo.h"
#include "xbase/FileSystemKind.h"
#include "xbase/Holders.h"
#include "xbase/Leftovers.h"
#include "xbase/Lock.h"
#include "xbase/Memo.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace xb {

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;
// The stretch of the file whose first jumps a data set reads with pread (mappedJump). Rows of one customer lie
// far apart, so nearly every jump of a day's lookups met a stretch of its own, and paid a call; a stretch of
// a megabyte keeps a fresh data set's single seek a pread and lets the day's later jumps read the mapping,
// whose pages every data set of the process shares.
constexpr std::size_t kJumpStretchBytes = 1024 * 1024;
// The walks into one stretch after which its jumps read the mapping (mappedJump).
constexpr std::uint32_t kMappedAfterWalks = 3;
// The most a data set keeps of the pieces its filter reads (KeptPieces): a million rows of a 60-byte field.
constexpr std::size_t kKeptPiecesBytes = 64 * 1024 * 1024;
constexpr std::size_t kJumpBlockBytes = 4096;  // about a page of neighbouring rows: a slot of the jump cache
constexpr std::size_t kJumpBlocks = 256;       // blocks a walk keeps, about a megabyte
// A walk that jumps about one stretch of the file (a day's runs in time order) reads a group of blocks at
// once: every read is a system call, which on a virtual machine costs as much as copying some 30 KB. The
// walk's second miss inside one group says it dwells there; a walk whose rows lie far apart (one
// customer's runs over the years) reads one block a row, as a group read would copy mostly rows unused.
constexpr std::uint32_t kGroupBlocks = 16;
static_assert(kJumpBlocks % kGroupBlocks == 0, "a group lies in consecutive slots of the jump cache");
constexpr std::size_t kPendingBytes = 1024 * 1024;
// A tag walk that has read this many rows one by one (a month of rows in date order over a year's file)
// reads the rows its order reaches next in record order instead, as stretches of the file with the unused
// rows between them where those are fewer bytes than a system call is worth: first kAheadFirstRows
// entries, twice as many each time the walk runs past them, at most kAheadBytes of rows. A walk of a few
// screens never gets there (the jump cache serves it better: a read-ahead reads rows it may never reach).
// Rows too far apart to share a read cost one read each, as they would without it; the more entries a
// read-ahead takes, the closer they lie.
constexpr std::uint32_t kAheadAfterMisses = 1024;
// The rows a tag walk reading through the mapping asks for ahead of its jumps (Table::askAhead).
constexpr std::uint32_t kAskAheadRows = 16;
constexpr std::uint32_t kAheadFirstRows = 1024;
constexpr std::size_t kAheadBytes = 2 * 1024 * 1024;
constexpr std::size_t kAheadGapBytes = 32 * 1024;
constexpr std::size_t kAheadStretchBytes = 512 * 1024;

// Reads the rows `order` reaches next (see kAheadAfterMisses) into its read-ahead, for the walk it was
// started for. False, with no more read-ahead in that walk, when the file does not hold them all: the
// walk's own reads of its rows then say what became of the file, as they would without it.
bool readAhead(IndexOrder& order, int fd, std::uint32_t headerLength, std::uint32_t len, std::uint32_t diskCount,
               const RecordCipher* cipher) {
  IndexOrder::ReadAhead& a = order.readAhead();
  const std::uint32_t most = std::uint32_t(std::max<std::size_t>(1, kAheadBytes / len));
  order.upcoming(std::min(a.span, most), a.rows);
  a.span = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(a.span) * 2, most));
  // Rows not yet counted in the file are the data set's own, read from memory.
  std::erase_if(a.rows, [diskCount](std::uint32_t r) { return r > diskCount; });
  std::sort(a.rows.begin(), a.rows.end());
  a.rows.erase(std::unique(a.rows.begin(), a.rows.end()), a.rows.end());
  const std::size_t n = a.rows.size();
  // Taken whole at once: untouched pages cost nothing, and a walk's growing read-aheads take no more.
  if (a.dataBytes < n * len) {
    a.dataBytes = std::size_t(most) * len;
    a.data.reset(new char[a.dataBytes]);
  }
  const std::uint32_t gap = std::uint32_t(std::max<std::size_t>(1, kAheadGapBytes / len));
  const std::uint32_t stretch = std::uint32_t(std::max<std::size_t>(1, kAheadStretchBytes / len));
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && a.rows[j] - a.rows[j - 1] <= gap && a.rows[j] - a.rows[i] < stretch) ++j;
    const std::uint32_t from = a.rows[i];
    const std::size_t bytes = std::size_t(a.rows[j - 1] - from + 1) * len;
    const bool alone = j == i + 1;
    if (!alone && a.runBytes < bytes) {
      a.runBytes = std::size_t(stretch + gap) * len;
      a.run.reset(new char[a.runBytes]);
    }
    char* at = alone ? a.data.get() + i * len : a.run.get();
    if (!readFull(fd, at, bytes, static_cast<off_t>(headerLength + std::uint64_t(from - 1) * len))) {
      a.rows.clear();
      a.span = 0;
      return false;
    }
    for (std::size_t k = i; k < j; ++k) {
      char* row = a.data.get() + k * len;
      if (!alone) std::memcpy(row, at + std::size_t(a.rows[k] - from) * len, len);
      if (cipher) cipher->apply(a.rows[k], row + 1, len - 1);
    }
    i = j;
  }
  return true;
}

// The read-ahead's copy of row `recno` for walk `walk` (nullptr: none). A row may also lie in the jump
// cache: a change of the row is written into both, as a later read-ahead may drop it from this one.
char* aheadCopy(IndexOrder* order, std::uint64_t walk, std::uint32_t recno, std::size_t len) {
  if (!order) return nullptr;
  IndexOrder::ReadAhead& a = order->readAhead();
  if (a.walk != walk || a.rows.empty()) return nullptr;
  const auto at = std::lower_bound(a.rows.begin(), a.rows.end(), recno);
  if (at == a.rows.end() || *at != recno) return nullptr;
  return a.data.get() + std::size_t(at - a.rows.begin()) * len;
}

// Field names are ASCII, so folding a-z is the whole of their case; the C library's toupper, called per
// character, made name lookups a good part of every record read by name.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
           return upper(x) == upper(y);
         });
}

std::string memoPathFor(const std::string& dbfPath) {
  std::filesystem::path p(dbfPath);
  std::filesystem::path upper = p, lower = p;
  upper.replace_extension(".ZOZ");
  lower.replace_extension(".zoz");
  if (!std::filesystem::exists(upper) && std::filesystem::exists(lower)) return lower.string();
  return upper.string();
}

}  // namespace

// Record-number order over the visible and hidden rows alike; the data set skips the hidden ones.
class NaturalOrder final : public Order {
public:
  explicit NaturalOrder(const Table& t) : t_(t) {}
  std::uint32_t first() override { return pos_ = t_.count_ > 0 ? 1 : 0; }
  std::uint32_t last() override { return pos_ = t_.count_; }
  std::uint32_t next() override { return pos_ < t_.count_ ? ++pos_ : 0; }
  std::uint32_t prior() override { return pos_ > 1 ? --pos_ : 0; }
  void sync(std::uint32_t recno, const char*) override { pos_ = recno; }

private:
  const Table& t_;
  std::uint32_t pos_ = 0;
};

// ---------------------------------------------------------------- create

void Table::create(const std::string& path, FieldList fields, const std::string& password) {
  DbfHeader h;
  h.recordLength = layoutFields(fields);
  bool hasMemo = std::any_of(fields.begin(), fields.end(), [](const FieldDef& f) { return f.type == 'M'; });
  if (hasMemo && !password.empty()) throw Error("암호화한 테이블에는 메모 필드를 둘 수 없습니다: " + path);
  h.fields = std::move(fields);
  h.version = hasMemo ? 0x83 : 0x03;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  h.year = tm.tm_year + 1900;
  h.month = tm.tm_mon + 1;
  h.day = tm.tm_mday;
  if (!password.empty()) {
    h.encrypted = true;
    h.extra = RecordCipher::newHeaderBlock(password);
  }
  h.headerLength = static_cast<std::uint32_t>(kDbfPrefix + 32 * h.fields.size() + 1 + h.extra.size());
  if (h.headerLength > 65535) throw Error("필드가 너무 많습니다: " + path);

  std::string memo = memoPathFor(path);
  if (hasMemo && std::filesystem::exists(memo)) MemoFile check(memo, true);  // refuses a file not ours

  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) throw Error("테이블 파일 '" + path + "'이(가) 이미 있습니다.");
    throw Error("테이블 파일 '" + path + "'을(를) 만들 수 없습니다: " + std::strerror(errno));
  }
  std::string bytes = buildHeader(h);
  bytes.push_back(kEndMark);
  bool ok = writeFull(fd, bytes.data(), bytes.size(), 0) && syncData(fd);
  ::close(fd);
  if (!ok) {
    std::filesystem::remove(path);
    throw Error("테이블 파일 '" + path + "'을(를) 쓸 수 없습니다.");
  }
  if (hasMemo) MemoFile::create(memo);
}

// ---------------------------------------------------------------- life cycle

Table::Table() : order_(std::make_unique<NaturalOrder>(*this)) {}

Table::~Table() {
  try {
    close();
  } catch (...) {
    // A destructor cannot report; callers who care call close() themselves.
  }
}

void Table::setCommitLevel(CommitLevel level) {
  if (isOpen() && level != level_) flushPending();
  level_ = level;
}

void Table::setShowDeleted(bool show) { showDeleted_ = show; }

void Table::open(const std::string& path, OpenMode mode) { open(path, mode, lockWait_); }

void Table::open(const std::string& path, OpenMode mode, std::chrono::milliseconds wait) {
  if (isOpen()) close();
  // A table replaced (packed) while we waited for its lock is opened again under its new inode.
  for (int attempt = 0;; ++attempt) {
    bool replaced = false;
    openOnce(path, mode, wait, replaced);
    if (!replaced) break;
    if (attempt >= 10) throw Error("테이블 '" + path + "'이(가) 계속 바뀌고 있어 열 수 없습니다.");
  }
  // Taken before the count is mended below: that mend is a write like any other and dates the header.
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  today_[0] = static_cast<char>(tm.tm_year);
  today_[1] = static_cast<char>(tm.tm_mon + 1);
  today_[2] = static_cast<char>(tm.tm_mday);
  try {
    readHeader();
    localFile_ = !isNetworkFile(fd_);
    stampsKept_ = localFile_ && stampsEveryWrite(fd_);
    rowEndsInText_ = std::any_of(header_.fields.begin(), header_.fields.end(), [&](const FieldDef& f) {
      return std::uint32_t(f.offset + f.width) == header_.recordLength && f.type != 'I' &&
             !(f.type == 'M' && f.width == 4);
    });
    mapHead();
    if (header_.encrypted || RecordCipher::hasHeaderBlock(header_.extra)) {
      if (password_.empty()) throw Error("테이블 '" + name_ + "'은(는) 암호화되어 있습니다. 테이블 암호가 필요합니다.");
      cipher_ = std::make_unique<RecordCipher>(header_.extra, password_, name_);
    }
    bool hasMemo = std::any_of(header_.fields.begin(), header_.fields.end(),
                               [](const FieldDef& f) { return f.type == 'M'; });
    if (hasMemo) memo_ = std::make_unique<MemoFile>(memoPath(), readOnly_);
    repairCount();
  } catch (...) {
    memo_.reset();
    cipher_.reset();
    head_.drop();
    ::close(fd_);
    fd_ = -1;
    throw;
  }
  state_ = State::Browse;
  holder_ = CurrentHolder();
  holders::noteOpen(this, holder_, dev_, ino_);
  order_ = std::make_unique<NaturalOrder>(*this);
  if (!readOnly_) {
    // A pack or an index build killed half-way leaves its temporary beside the table for good.
    const std::filesystem::path table(path_);
    removeDeadLeftovers(table.parent_path().string(),
                        {table.filename().string() + ".pack",
                         std::filesystem::path(TableIndex::pathFor(path_)).filename().string() + ".new"});
  }
  attachIndex();
  first();
}

void Table::openOnce(const std::string& path, OpenMode mode, std::chrono::milliseconds wait, bool& replaced) {
  path_ = path;
  name_ = path;
  mode_ = mode;
  readOnly_ = false;
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0 && (errno == EACCES || errno == EROFS)) {
    readOnly_ = true;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0) {
    if (errno == ENOENT) throw Error("테이블 파일 '" + path + "'이(가) 없습니다.");
    throw Error("테이블 파일 '" + path + "'을(를) 열 수 없습니다: " + std::strerror(errno));
  }
  bool exclusive = mode == OpenMode::Exclusive;
  if (exclusive && readOnly_) {
    ::close(fd_);
    fd_ = -1;
    throw Error("테이블 파일 '" + path + "'은(는) 읽기 전용이라 단독으로 열 수 없습니다.");
  }
  if (!lockRange(fd_, kOpenLock, 1, exclusive ? LockKind::Write : LockKind::Read, wait)) {
    ::close(fd_);
    fd_ = -1;
    throw Error(exclusive ? "테이블 '" + path + "'을(를) 다른 곳에서 쓰고 있어 단독으로 열 수 없습니다."
                          : "테이블 '" + path + "'을(를) 다른 곳에서 단독으로 쓰고 있어 열 수 없습니다.");
  }
  struct stat mine {}, named {};
  if (fstat(fd_, &mine) != 0 || stat(path.c_str(), &named) != 0 || mine.st_ino != named.st_ino ||
      mine.st_dev != named.st_dev) {
    ::close(fd_);
    fd_ = -1;
    replaced = true;
    return;
  }
  dev_ = mine.st_dev;
  ino_ = mine.st_ino;
}

void Table::readHeader() {
  char prefix[kDbfPrefix];
  struct stat st {};
  fstat(fd_, &st);
  std::size_t have = static_cast<std::size_t>(std::min<off_t>(st.st_size, kDbfPrefix));
  if (!readFull(fd_, prefix, have, 0)) ioError("머리부를 읽을 수 없습니다.");
  std::uint32_t len = headerLengthOf(std::string_view(prefix, have));
  std::string bytes(std::max<std::size_t>(have, std::min<off_t>(st.st_size, std::max<std::uint32_t>(len, 1))), '\0');
  if (!readFull(fd_, bytes.data(), bytes.size(), 0)) ioError("머리부를 읽을 수 없습니다.");
  DbfHeader h = parseHeader(bytes, name_);
  header_ = std::move(h);
  diskCount_ = count_ = header_.recordCount;
}

// Crash repair: the file may hold more whole records than its count (an append killed before the
// count was written) or fewer (a count written before its record reached the disk), and a torn record.
void Table::repairCount() {
  bool locked = !readOnly_ && lockRange(fd_, kHeaderLock, 1, LockKind::Write, lockWait_);
  struct Unlock {
    Table* t;
    bool on;
    ~Unlock() {
      if (on) unlockRange(t->fd_, kHeaderLock, 1);
    }
  } unlock{this, locked};
  char c[4];
  if (!readFull(fd_, c, 4, 4)) ioError("머리부를 읽을 수 없습니다.");
  std::uint32_t count = le32(c);
  struct stat st {};
  fstat(fd_, &st);
  std::uint64_t body = st.st_size > off_t(header_.headerLength) ? std::uint64_t(st.st_size) - header_.headerLength : 0;
  std::uint64_t whole = body / header_.recordLength;
  std::uint64_t rest = body % header_.recordLength;
  if (whole > 0xFFFFFFFFull) whole = 0xFFFFFFFFull;
  bool tidyEnd = rest == 0 || rest == 1;  // nothing, or just the end mark
  diskCount_ = count_ = static_cast<std::uint32_t>(whole);
  if (whole == count && tidyEnd) return;
  if (!locked) {
    // Read-only: serve the whole records, repair nothing. Else a live writer holds the lock, and rows
    // beyond the count are its run's, not yet part of the table.
    if (!readOnly_) diskCount_ = count_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, count));
    return;
  }
  off_t end = static_cast<off_t>(header_.headerLength + whole * header_.recordLength);
  if (ftruncate(fd_, end) != 0 || !writeFull(fd_, &kEndMark, 1, end)) ioError("레코드 수를 고칠 수 없습니다.");
  writeCount(static_cast<std::uint32_t>(whole));
  if (!syncData(fd_) && level_ == CommitLevel::Full) ioError("고친 레코드 수를 디스크에 기록할 수 없습니다.");
}

void Table::close() {
  if (!isOpen()) return;
  if (state_ == State::Edit || state_ == State::Append) cancel();
  cancelAppends();
  std::exception_ptr failure;
  try {
    flushPending();
    if (!readOnly_) syncTable("디스크에 기록할 수 없습니다.");
    if (index_) index_->file().releaseUnsynced();
  } catch (...) {
    failure = std::current_exception();
  }
  memo_.reset();
  memoFloorKnown_ = false;
  cipher_.reset();
  head_.drop();
  holders::noteClosed(this);
  ::close(fd_);  // drops every OFD lock of this data set
  fd_ = -1;
  state_ = State::Closed;
  order_ = std::make_unique<NaturalOrder>(*this);
  detachIndex();
  filter_ = nullptr;
  filterScan_ = nullptr;
  filterText_.clear();
  filterBytes_ = {0, 0};
  filterInPlace_ = false;
  filterRange_.reset();
  forgetMapping();
  kept_.bytes.release();
  header_ = DbfHeader{};
  count_ = diskCount_ = 0;
  pending_.clear();
  resetCaches();
  clearPosition();
  if (failure) std::rethrow_exception(failure);
}

// ---------------------------------------------------------------- helpers

void Table::ioError(const std::string& what) const {
  throw Error("테이블 '" + name_ + "': " + what + (errno ? std::string(" (") + std::strerror(errno) + ")" : ""));
}

std::string Table::memoPath() const { return memoPathFor(path_); }

void Table::requireOpen() const {
  if (!isOpen()) throw Error("테이블이 열려 있지 않습니다.");
}

void Table::requireWritable(const char* what) const {
  requireOpen();
  if (readOnly_) throw Error("테이블 '" + name_ + "'은(는) 읽기 전용입니다: " + what + "할 수 없습니다.");
}

int Table::fieldIndex(std::string_view name) const {
  // Names are stored and nearly always asked in upper case: the plain comparison finds those first.
  for (std::size_t i = 0; i < header_.fields.size(); ++i)
    if (header_.fields[i].name == name) return static_cast<int>(i);
  for (std::size_t i = 0; i < header_.fields.size(); ++i)
    if (sameName(header_.fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

int Table::indexOf(std::string_view name) const {
  int i = fieldIndex(name);
  if (i < 0) throw Error("테이블 '" + name_ + "'에 필드 " + std::string(name) + "이(가) 없습니다.");
  return i;
}

void Table::noField(int index) const {
  throw Error("테이블 '" + name_ + "'에 " + std::to_string(index + 1) + "번째 필드가 없습니다.");
}

const FieldDef& Table::field(std::string_view name) const { return field(indexOf(name)); }

void Table::resetCaches() {
  cacheFirst_ = cacheN_ = 0;
  gatherN_ = 0;
  newWalk();
  lastJump_ = 0;
}

// A walk begins (first, last, go, seek): rows and index pages are looked at afresh, and serve the
// walk on once read.
void Table::newWalk() {
  ++jumpWalk_;
  if (index_) index_->file().lookAfresh();
}

void Table::clearPosition() {
  recno_ = 0;
  rec_.assign(std::max<std::uint32_t>(header_.recordLength, 1), ' ');
  eof_ = bof_ = true;
}

// ---------------------------------------------------------------- reading

void Table::loadChunk(std::uint32_t from, std::uint32_t n) {
  std::size_t len = std::size_t(n) * header_.recordLength;
  if (cache_.size() < len) cache_.resize(len);
  cacheN_ = 0;
  off_t at = static_cast<off_t>(header_.headerLength + std::uint64_t(from - 1) * header_.recordLength);
  if (!readFull(fd_, cache_.data(), len, at))
    ioError("레코드 " + std::to_string(from) + "을(를) 읽을 수 없습니다. 파일이 잘렸습니다.");
  if (cipher_)
    for (std::uint32_t i = 0; i < n; ++i)
      cipher_->apply(from + i, cache_.data() + std::size_t(i) * header_.recordLength + 1, header_.recordLength - 1);
  cacheFirst_ = from;
  cacheN_ = n;
}

const char* Table::readRecord(std::uint32_t recno) {
  if (recno > diskCount_) return pending_.data() + std::size_t(recno - diskCount_ - 1) * header_.recordLength;
  if (recno >= cacheFirst_ && recno < cacheFirst_ + cacheN_)
    return cache_.data() + std::size_t(recno - cacheFirst_) * header_.recordLength;
  // A tag walk comes back to rows of blocks it read before: those are not taken for the start of a walk
  // through neighbouring rows, which would read a large chunk for a row at hand.
  if (const char* p = cachedJumpRecord(recno)) {
    lastJump_ = recno;
    return p;
  }
  // A walk through neighbouring rows reads them in large chunks; a jump reads the one row.
  const std::uint32_t near = cacheN_ > 0 ? 0 : lastJump_;
  const bool forward = (cacheN_ > 0 && recno == cacheFirst_ + cacheN_) || (near != 0 && recno == near + 1);
  const bool backward = (cacheN_ > 0 && recno + 1 == cacheFirst_) || (near != 0 && recno + 1 == near);
  lastJump_ = 0;
  // A jump reads its row alone, or the blocks of
  // neighbouring rows where the walk dwells: the rows a tag walk jumps to (one customer's runs over the
  // years) are mostly met once.
  if (!forward && !backward) {
    const char* p = jumpRecord(recno);
    lastJump_ = recno;
    return p;
  }
  std::uint32_t chunk = static_cast<std::uint32_t>(std::max<std::size_t>(1, kChunkBytes / header_.recordLength));
  std::uint32_t from = recno, n = 1;
  if (forward) {
    n = std::min(chunk, diskCount_ - recno + 1);
  } else if (backward) {
    n = std::min(chunk, recno);
    from = recno - n + 1;
  }
  loadChunk(from, n);
  return cache_.data() + std::size_t(recno - cacheFirst_) * header_.recordLength;
}

char* Table::cachedJumpRecord(std::uint32_t recno) {
  if (char* p = spanRecord(recno, false)) return p;
  if (!jumpBlocks_.empty()) {
    const std::uint32_t per = std::uint32_t(std::max<std::size_t>(1, kJumpBlockBytes / header_.recordLength));
    const std::uint32_t block = (recno - 1) / per;
    const JumpBlock& b = jumpBlocks_[block % kJumpBlocks];
    if (b.walk == jumpWalk_ && recno >= b.first && recno < b.first + b.n)
      return jumpCache_.data() + (block % kJumpBlocks) * std::size_t(per) * header_.recordLength +
             std::size_t(recno - b.first) * header_.recordLength;
  }
  return aheadCopy(indexOrder_, jumpWalk_, recno, header_.recordLength);
}

void Table::setJumpSpan(std::uint32_t from, std::uint32_t to) {
  spanFrom_ = from;
  spanTo_ = from == 0 ? 0 : to;
  spanN_ = 0;
  spanWalk_ = spanAsked_ = 0;
  spanHuge_.release();
  spanSmall_.reset();
  spanSmallBytes_ = 0;
  spanData_ = nullptr;
}

// The row in the jump span as this walk read it; `load` reads the span when the walk has not yet. A walk's
// first jump into it reads its row alone: a walk that stops there (a go-to, positioning the list) does not
// pay for the whole stretch.
char* Table::spanRecord(std::uint32_t recno, bool load) {
  if (recno < spanFrom_ || recno > spanTo_ || spanFrom_ == 0) return nullptr;
  if (spanWalk_ != jumpWalk_) {
    if (!load || spanFrom_ > diskCount_) return nullptr;
    if (spanAsked_ != jumpWalk_) {
      spanAsked_ = jumpWalk_;
      return nullptr;
    }
    const std::uint32_t n = std::min(spanTo_, diskCount_) - spanFrom_ + 1;
    const std::size_t bytes = std::size_t(n) * header_.recordLength;
    constexpr std::size_t kHugeSpanBytes = std::size_t(2) << 20;  // one huge page
    if (bytes >= kHugeSpanBytes) {
      spanHuge_.reserve(bytes);
      spanData_ = reinterpret_cast<char*>(spanHuge_.data());
    } else {
      if (bytes > spanSmallBytes_) {
        spanSmall_.reset(new char[bytes]);
        spanSmallBytes_ = bytes;
      }
      spanData_ = spanSmall_.get();
    }
    spanWalk_ = 0;
    char* data = spanData_;
    const off_t at = static_cast<off_t>(header_.headerLength + std::uint64_t(spanFrom_ - 1) * header_.recordLength);
    if (!readFull(fd_, data, bytes, at))
      ioError("레코드 " + std::to_string(spanFrom_) + "을(를) 읽을 수 없습니다. 파일이 잘렸습니다.");
    if (cipher_)
      for (std::uint32_t i = 0; i < n; ++i)
        cipher_->apply(spanFrom_ + i, data + std::size_t(i) * header_.recordLength + 1, header_.recordLength - 1);
    spanN_ = n;
    spanWalk_ = jumpWalk_;
  }
  if (recno - spanFrom_ >= spanN_) return nullptr;
  return spanData_ + std::size_t(recno - spanFrom_) * header_.recordLength;
}

// Asked by readRecord alone, once it found the row in none of the jump caches.
const char* Table::jumpRecord(std::uint32_t recno) {
  if (char* p = spanRecord(recno, true)) return p;
  if (indexOrder_) {
    IndexOrder::ReadAhead& a = indexOrder_->readAhead();
    if (a.walk != jumpWalk_) {
      a.walk = jumpWalk_;
      a.misses = 0;
      a.span = kAheadFirstRows;
      a.rows.clear();
    }
    // Only a row the walk stepped onto says where it goes next (a count reads rows in record order).
    if (indexOrder_->current() == recno && ++a.misses >= kAheadAfterMisses && a.span > 0 &&
        readAhead(*indexOrder_, fd_, header_.headerLength, header_.recordLength, diskCount_, cipher_.get()))
      if (char* p = cachedJumpRecord(recno)) return p;
  }
  const std::uint32_t per = std::uint32_t(std::max<std::size_t>(1, kJumpBlockBytes / header_.recordLength));
  const std::size_t blockBytes = std::size_t(per) * header_.recordLength;
  if (jumpBlocks_.empty()) {
    jumpCache_.resize(kJumpBlocks * blockBytes);
    jumpBlocks_.resize(kJumpBlocks);
  }
  const std::uint32_t block = (recno - 1) / per;
  const std::uint32_t group = block / kGroupBlocks;
  JumpMiss& missed = jumpMisses_[group % jumpMisses_.size()];
  const bool dwelling = missed.walk == jumpWalk_ && missed.group == group;
  missed = {jumpWalk_, group};
  // The first miss in a group reads its row alone, into the front of its block's slot (copying the rest of
  // the block is a good part of the read when the rows lie far apart); the second reads the whole group,
  // aligned, so that its blocks lie side by side in the file and in the cache and one read fills them.
  const std::uint32_t firstBlock = dwelling ? group * kGroupBlocks : block;
  const std::uint32_t from = dwelling ? firstBlock * per + 1 : recno;
  const std::uint32_t n =
      dwelling ? std::uint32_t(std::min<std::uint64_t>(std::uint64_t(kGroupBlocks) * per, diskCount_ - from + 1)) : 1;
  const std::uint32_t blocks = dwelling ? (n + per - 1) / per : 1;
  char* at = jumpCache_.data() + (firstBlock % kJumpBlocks) * blockBytes;
  for (std::uint32_t i = 0; i < blocks; ++i) jumpBlocks_[(firstBlock + i) % kJumpBlocks] = {};
  const off_t offset = static_cast<off_t>(header_.headerLength + std::uint64_t(from - 1) * header_.recordLength);
  // A walk that dwells among neighbouring rows (a day's runs) reads them a group at a time: nothing to ask
  // ahead for.
  if (dwelling) aheadStopped_ = jumpWalk_;
  const bool mapped = n == 1 && mappedJump(recno, at);
  if (!mapped && !readFull(fd_, at, std::size_t(n) * header_.recordLength, offset))
    ioError("레코드 " + std::to_string(recno) + "을(를) 읽을 수 없습니다. 파일이 잘렸습니다.");
  if (mapped && indexOrder_ && aheadStopped_ != jumpWalk_) askAhead(recno);
  if (cipher_)
    for (std::uint32_t i = 0; i < n; ++i)
      cipher_->apply(from + i, at + std::size_t(i) * header_.recordLength + 1, header_.recordLength - 1);
  for (std::uint32_t i = 0; i < blocks; ++i)
    jumpBlocks_[(firstBlock + i) % kJumpBlocks] = {jumpWalk_, from + i * per, std::min(per, n - i * per)};
  return at + std::size_t(recno - from) * header_.recordLength;
}

// Row `recno`, which a jump reads alone, copied into `to` out of the file's mapping once walks of this data
// set have come back to its stretch (kJumpStretchBytes) often enough to be sure to come again: seeks at
// random over a large table (a day's customer lookups) then cost no call. The first walks into a stretch
// read with pread: making a megabyte's pages present costs about as much as a few dozen preads, which the
// one walk of a report or a first history, met once, never wins back; a row whose pages another data set
// of the process read through the mapping is read there from the first jump. False when the row is to be read
// with pread: a stretch not yet walked into often, pread found the cheaper lately (JumpRoads), a share, an
// enciphered table, or a file cut under the mapping. A cut leaves the rest of its page reading as zeros,
// and the pages after it as a signal: a row the cut reaches either ends in a zero or meets the signal. The
// last byte of a row whose last field is text is never a zero, so a row ending in one is read with pread,
// which says what became of the file (a table whose last field holds a binary number is never read so).
bool Table::mappedJump(std::uint32_t recno, char* to) {
  if (!localFile_ || cipher_ || mapRefused_ || !rowEndsInText_ || recno > diskCount_) return false;
  // A walk's first jump comes with the seek that found its row, its later steps with one step of the index:
  // work of another size between jumps, which a road's cost is timed with. Each kind learns its own road: the
  // costs a trial among seeks found told a walk's steps nothing, and a mapping grown dear under a customer's
  // runs went unseen beside the seeks' dearer pread.
  const MappedFile::JumpKind kind = roadWalk_ == jumpWalk_ ? MappedFile::LaterStep : MappedFile::FirstJump;
  roadWalk_ = jumpWalk_;
  const std::size_t len = header_.recordLength;
  const std::uint64_t at = header_.headerLength + std::uint64_t(recno - 1) * len;
  const std::uint64_t end = header_.headerLength + std::uint64_t(diskCount_) * len;
  const std::size_t stretch = std::size_t(at / kJumpStretchBytes);
  if (stretch >= jumpedOnce_.size()) jumpedOnce_.resize(std::max(stretch + 1, 2 * jumpedOnce_.size()));
  JumpStretch& s = jumpedOnce_[stretch];
  if (!s.present && s.lastWalk != jumpWalk_) {
    s.lastWalk = jumpWalk_;
    ++s.walks;
  }
  const std::uint64_t from = std::uint64_t(stretch) * kJumpStretchBytes;
  const std::uint64_t bytes = std::min<std::uint64_t>(kJumpStretchBytes, end - std::min(end, from));
  // A row whose pages another data set of the process read through the mapping (an order board's seeks)
  // is read there once this data set took the mapping: a pread would be a call. Not a row of pages the
  // process never read there, though made present: on a virtual machine the first read of a page through
  // the mapping pays for its address translation, beside a build many times a pread, which a walk met once
  // never wins back. The mapping is not taken for this alone: a first report's walk reads with pread.
  if (!s.present && s.walks < kMappedAfterWalks &&
      !(map_.data() && map_.presentIn(from, bytes) && map_.touchedBefore(at, len)))
    return false;
  if (!map_.cover(fd_, end)) {
    mapRefused_ = true;
    return false;
  }
  if (roads_[kind].pread(JumpRoads::ticks(), map_.jumpRoad(kind))) return false;
  if (!s.present) {
    // The jumps of a day land all over a stretch: its pages are made present in one call, as a fault at
    // each group of pages first touched costs several calls' worth on a virtual machine, and many times
    // that beside a busy one.
    s.present = true;
    if (bytes > 0 && !map_.presentIn(from, bytes)) {
      const std::uint64_t began = JumpRoads::ticks();
      presentMapped(map_.data() + from, std::size_t(bytes));
      map_.markPresent(from, bytes);
      // Paid once, within the time to the next jump of either kind.
      const std::uint64_t took = JumpRoads::ticks() - began;
      for (JumpRoads& r : roads_) r.spent(took);
    }
  }
  map_.touch(at, len);
  if (copyMapped(to, map_.data() + at, len)) return to[len - 1] != 0;
  // The file was cut under the mapping: pread from here on, which says so.
  forgetMapping();
  mapRefused_ = true;
  return false;
}

// A tag walk's rows out of the mapping lie all over a large file (one customer's runs over the years), and a
// row read there waits first for its page's address translation, on a virtual machine a walk of two sets
// of page tables, then for its lines, one row after the other: most of such a walk's time. The rows the
// order reaches next are asked for ahead, a few jumps before they are read, so that those waits overlap
// the walk's own work and each other. An ask never faults: a row cut off or not yet present is simply read
// as it would be.
void Table::askAhead(std::uint32_t recno) {
  if (indexOrder_->current() != recno) return;
  // A seek reads the one row: only a walk's second jump says that more will follow.
  if (aheadWalk_ != jumpWalk_) {
    aheadWalk_ = jumpWalk_;
    askAgainIn_ = 0;
    return;
  }
  if (askAgainIn_ > 0) {
    --askAgainIn_;
    return;
  }
  try {
    indexOrder_->upcoming(kAskAheadRows + 1, askedRows_);
  } catch (const Error&) {
    // The walk's own steps meet what became of the index, and say so where they reach it.
    aheadStopped_ = jumpWalk_;
    return;
  }
  const std::size_t len = header_.recordLength;
  const std::uint64_t end =
      std::min<std::uint64_t>(map_.size(), header_.headerLength + std::uint64_t(diskCount_) * len);
  for (std::size_t i = 1; i < askedRows_.size(); ++i) {
    const std::uint64_t at = header_.headerLength + std::uint64_t(askedRows_[i] - 1) * len;
    if (askedRows_[i] == 0 || at + len > end) continue;
    const char* row = map_.data() + at;
    for (std::size_t o = 0; o < len; o += 64) __builtin_prefetch(row + o);
    __builtin_prefetch(row + len - 1);
  }
  askAgainIn_ = kAskAheadRows / 2 - 1;
}

// Rows [from, from + n) of the file, `recordLength` apart, for a look that reads only their deleted mark and
// the bytes [piece.first, piece.second) of each. Where this data set has read them once before, they come
// from the file's mapping: where they lie when the look tests in place, else those bytes copied into
// gather_ (the other bytes there are not the row's). Otherwise they are read whole into the chunk cache.
const char* Table::rowsForLook(std::uint32_t from, std::uint32_t n, std::pair<int, int> piece, bool inPlace,
                               RowsAt& at) {
  const std::size_t len = header_.recordLength;
  const std::uint32_t per = static_cast<std::uint32_t>(std::max<std::size_t>(1, kChunkBytes / len));
  const std::size_t stretch = (from - 1) / per, last = (from + n - 2) / per;
  if (localFile_ && !cipher_ && !mapRefused_ && from + n - 1 <= diskCount_ && last < lookedOnce_.size() &&
      lookedOnce_[stretch] && lookedOnce_[last]) {
    const std::uint64_t offset = header_.headerLength + std::uint64_t(from - 1) * len;
    if (map_.cover(fd_, offset + std::uint64_t(n) * len)) {
      gatherFirst_ = from;
      gatherWalk_ = jumpWalk_;
      if (inPlace) {
        gatherN_ = n;
        gatherMapped_ = true;
        at = RowsAt::Mapping;
        return map_.data() + offset;
      }
      gatherN_ = 0;
      gatherMapped_ = false;
      if (gather_.size() < std::size_t(n) * len) gather_.resize(std::size_t(n) * len);
      const std::size_t pieceAt = std::size_t(std::max(piece.first, 0));
      const std::size_t pieceLen = piece.second > piece.first ? std::size_t(piece.second - piece.first) : 0;
      if (gatherRowPieces(gather_.data(), map_.data() + offset, len, n, pieceAt, pieceLen)) {
        gatherN_ = n;
        at = RowsAt::Pieces;
        return gather_.data();
      }
    }
    // The file was cut under the mapping (or could not be mapped): pread from here on, which says so.
    forgetMapping();
    mapRefused_ = true;
  }
  loadChunk(from, n);
  if (lookedOnce_.size() <= last) lookedOnce_.resize(last + 1);
  for (std::size_t s = stretch; s <= last; ++s) lookedOnce_[s] = true;
  at = RowsAt::Chunk;
  return cache_.data();
}

// Of n rows at `rec`, the first the filter lets through (`passed`; n: none) and whether it is marked deleted.
// False when the rows are the mapping's and the file was cut under it: the mapping is given up.
bool Table::testRows(const char* rec, std::uint32_t n, RowsAt at, std::uint32_t& passed, bool& deleted) {
  const std::size_t len = header_.recordLength;
  if (at != RowsAt::Mapping) {
    passed = filterScan_(rec, len, n, 0);
    deleted = passed < n && rec[std::size_t(passed) * len] == kDeletedMark;
    return true;
  }
  struct Look {
    Table* table;
    const char* rec;
    std::uint32_t n, passed;
    bool deleted;
  } look{this, rec, n, n, false};
  const bool read = readMapped(
      [](void* context) {
        Look& l = *static_cast<Look*>(context);
        const std::size_t stride = l.table->header_.recordLength;
        l.passed = l.table->filterScan_(l.rec, stride, l.n, 0);
        l.deleted = l.passed < l.n && l.rec[std::size_t(l.passed) * stride] == kDeletedMark;
      },
      &look);
  if (!read) {
    forgetMapping();
    mapRefused_ = true;
    return false;
  }
  passed = look.passed;
  deleted = look.deleted;
  return true;
}

// Of n rows at `rec`, those the filter lets through and the deleted mark does not hide, added to `visible`.
// False (and nothing added) when the rows are the mapping's and the file was cut under it.
bool Table::countPassing(const char* rec, std::uint32_t n, RowsAt at, std::uint32_t& visible) {
  struct Look {
    Table* table;
    const char* rec;
    std::uint32_t n, visible;
  } look{this, rec, n, 0};
  auto count = [](void* context) {
    Look& l = *static_cast<Look*>(context);
    const std::size_t stride = l.table->header_.recordLength;
    const char* r = l.rec;
    for (std::uint32_t i = 0; i < l.n;) {
      const std::uint32_t k = l.table->filterScan_(r, stride, l.n - i, 0);
      i += k;
      r += std::size_t(k) * stride;
      if (i >= l.n) break;
      if (l.table->showDeleted_ || r[0] != kDeletedMark) ++l.visible;
      ++i;
      r += stride;
    }
  };
  if (at != RowsAt::Mapping) {
    count(&look);
  } else if (!readMapped(count, &look)) {
    forgetMapping();
    mapRefused_ = true;
    return false;
  }
  visible += look.visible;
  return true;
}

// A row found in the pieces taken from the mapping, copied whole into the chunk cache for the walk to stand
// on; left to the pread when the file was cut meanwhile.
void Table::takeWholeRow(std::uint32_t recno) {
  const std::size_t len = header_.recordLength;
  if (cache_.size() < len) cache_.resize(len);
  const std::uint64_t at = header_.headerLength + std::uint64_t(recno - 1) * len;
  cacheFirst_ = cacheN_ = 0;
  if (map_.data() && at + len <= map_.size() && copyMapped(cache_.data(), map_.data() + at, len)) {
    cacheFirst_ = recno;
    cacheN_ = 1;
    return;
  }
  forgetMapping();
  mapRefused_ = true;
}

void Table::forgetMapping() {
  map_.drop();
  kept_.rows = 0;
  kept_.walk = 0;
  kept_.lookedStamp.reset();
  mapRefused_ = false;
  lookedOnce_.clear();
  jumpedOnce_.clear();
  gatherN_ = 0;
  gatherMapped_ = false;
}

// Rows [1, k] whose pieces kept_ holds for the filter, current (0: none). A walk asks the file's stamp once
// (its first look) and keeps the answer, as it keeps a chunk it read; a count asks each time. The pieces are
// taken anew from the mapping once every row has been read once with pread and the file is steady: its stamp
// the same as at the look before (a table written to all day is left to the mapping, which costs no copy),
// at rest (a write after this moment is sure to change the stamp) and the same after the copy as before it.
std::uint32_t Table::keptPieces(std::uint32_t end, bool forWalk) {
  const auto [from, to] = filterBytes_;
  const std::size_t len = header_.recordLength, width = to > from ? std::size_t(to - from) : 0;
  // Rows not much wider than the bytes the filter reads are read as well where they lie.
  if (!filterInPlace_ || !stampsKept_ || cipher_ || mapRefused_ || end == 0 || width == 0 || 2 * (width + 1) > len)
    return 0;
  const bool same = kept_.rows != 0 && kept_.span == filterBytes_;
  if (forWalk && kept_.walk == jumpWalk_) return same ? std::min(kept_.rows, end) : 0;
  kept_.walk = jumpWalk_;
  FileStamp now;
  bool settled = false;
  if (!stampOf(fd_, now, settled)) return 0;
  if (same && kept_.stamp == now) return std::min(kept_.rows, end);
  kept_.rows = 0;
  const bool steady = kept_.lookedStamp && *kept_.lookedStamp == now;
  kept_.lookedStamp = now;
  const std::uint32_t per = static_cast<std::uint32_t>(std::max<std::size_t>(1, kChunkBytes / len));
  const std::size_t stretches = (end - 1) / per + 1;
  if (!steady || !settled || end > diskCount_ || stretches > lookedOnce_.size() ||
      !std::all_of(lookedOnce_.begin(), lookedOnce_.begin() + std::ptrdiff_t(stretches), [](bool b) { return b; }))
    return 0;
  const std::size_t bytes = std::size_t(end) * (width + 1);
  if (bytes > kKeptPiecesBytes) return 0;
  if (!map_.cover(fd_, header_.headerLength + std::uint64_t(end) * len)) {
    forgetMapping();
    mapRefused_ = true;
    return 0;
  }
  try {
    kept_.bytes.reserve(bytes);
  } catch (const std::bad_alloc&) {
    return 0;  // no room for them: the look reads the rows where they lie
  }
  char* into = reinterpret_cast<char*>(kept_.bytes.data());
  if (!packRowPieces(into, map_.data() + header_.headerLength, len, end, std::size_t(from), width)) {
    forgetMapping();  // cut under the mapping: pread from here on, which says so
    mapRefused_ = true;
    return 0;
  }
  map_.markPresent(header_.headerLength, std::uint64_t(end) * len);  // the walk made every page present
  FileStamp after;
  bool still = false;
  if (!stampOf(fd_, after, still) || !(after == now)) return 0;
  kept_.span = filterBytes_;
  kept_.stamp = now;
  kept_.rows = end;
  return end;
}

// The rows in the file are read a chunk at a time.
void Table::forEachRowField(int index, const std::function<void(std::string_view bytes)>& visit) {
  const FieldDef& f = field(index);
  const std::size_t len = header_.recordLength;
  const std::uint32_t chunk = static_cast<std::uint32_t>(std::max<std::size_t>(1, kChunkBytes / len));
  const std::uint32_t end = std::min(count_, diskCount_);
  std::uint32_t r = 1;
  while (r <= end) {
    const std::uint32_t rows = std::min(chunk, end - r + 1);
    RowsAt at = RowsAt::Chunk;
    const char* rec = rowsForLook(r, rows, {f.offset, f.offset + f.width}, false, at);
    for (std::uint32_t i = 0; i < rows; ++i)
      visit(std::string_view(rec + i * len + f.offset, static_cast<std::size_t>(f.width)));
    r += rows;
  }
  // The chunk read last is not kept for a walk: it would stand for rows the walk has not reached.
  cacheFirst_ = cacheN_ = 0;
  gatherN_ = 0;
  for (; r <= count_; ++r) visit(std::string_view(readRecord(r) + f.offset, static_cast<std::size_t>(f.width)));
}

// The filter is asked first: in a scan it turns most rows away from the bytes it reads alone, and the
// line holding the deleted mark is then never fetched.
bool Table::visible(const char* rec) const {
  if (filter_ && !filter_(rec)) return false;
  return showDeleted_ || rec[0] != kDeletedMark;
}

void Table::settle(std::uint32_t recno) {
  if (recno == 0) {
    clearPosition();
    return;
  }
  recno_ = recno;
  const char* p = readRecord(recno);
  // Walks settle on every row: the bytes go over the last row's in place.
  if (rec_.size() == header_.recordLength) std::memcpy(rec_.data(), p, header_.recordLength);
  else rec_.assign(p, header_.recordLength);
}

// A forward walk in record order under a filter tests the rows a chunk at a time as read into the chunk
// cache, without going through the order for each row, as the filtered count does. A chunk read in this
// walk serves it on; the next walk reads afresh, so that it sees what other data sets wrote meanwhile.
// Returns the first visible row from `r` on among the rows in the file, or the first row after them (the
// caller's walk goes on from there through the rows not yet written), with the order left on the row
// returned.
std::uint32_t Table::scanChunks(std::uint32_t r) {
  // Without a filter the walk reads the rows in chunks through readRecord. Asked first: a tag walk comes
  // here on every step.
  if (!filterScan_ || indexOrder_) return r;
  auto* natural = dynamic_cast<NaturalOrder*>(order_.get());
  const std::uint32_t end = std::min(count_, diskCount_);
  if (!natural || r > end) return r;
  const std::size_t len = header_.recordLength;
  const std::uint32_t chunk = static_cast<std::uint32_t>(std::max<std::size_t>(1, kChunkBytes / len));
  while (r <= end) {
    if (const std::uint32_t kept = keptPieces(end, true); r <= kept) {
      // The walk stands on the row found; it is read whole from the file as any row a walk steps onto.
      const std::size_t stride = std::size_t(kept_.span.second - kept_.span.first) + 1;
      const char* p = reinterpret_cast<const char*>(kept_.bytes.data()) + std::size_t(r - 1) * stride;
      bool found = false;
      while (r <= kept) {
        const std::uint32_t k = filterScan_(p, stride, kept - r + 1, kept_.span.first - 1);
        r += k;
        p += std::size_t(k) * stride;
        if (r > kept) break;
        if (showDeleted_ || p[0] != kDeletedMark) {
          found = true;
          break;
        }
        ++r;
        p += stride;
      }
      if (found) break;
      continue;
    }
    std::uint32_t left = 0;
    const char* rec = nullptr;
    RowsAt at = RowsAt::Chunk;
    if (scanWalk_ == jumpWalk_ && r >= cacheFirst_ && r < cacheFirst_ + cacheN_) {
      left = cacheFirst_ + cacheN_ - r;
      rec = cache_.data() + std::size_t(r - cacheFirst_) * len;
    } else if (gatherWalk_ == jumpWalk_ && r >= gatherFirst_ && r < gatherFirst_ + gatherN_) {
      left = gatherFirst_ + gatherN_ - r;
      at = gatherMapped_ ? RowsAt::Mapping : RowsAt::Pieces;
      const char* rows =
          gatherMapped_ ? map_.data() + header_.headerLength + std::size_t(gatherFirst_ - 1) * len : gather_.data();
      rec = rows + std::size_t(r - gatherFirst_) * len;
    } else {
      left = std::min(chunk, end - r + 1);
      rec = rowsForLook(r, left, filterBytes_, filterInPlace_, at);
      if (at == RowsAt::Chunk) scanWalk_ = jumpWalk_;
    }
    // The filter runs over the rows where they lie; the deleted mark is read of the rows it lets through
    // only. Rows cut under the mapping are read again with pread.
    std::uint32_t k = 0;
    bool deleted = false;
    if (!testRows(rec, left, at, k, deleted)) continue;
    r += k;
    if (k == left) continue;
    if (showDeleted_ || !deleted) {
      if (at != RowsAt::Chunk) {
        takeWholeRow(r);
        scanWalk_ = jumpWalk_;
      }
      break;
    }
    ++r;
  }
  if (r > end && end == count_) {
    natural->sync(end, nullptr);
    return 0;
  }
  natural->sync(r, nullptr);
  return r;
}

std::uint32_t Table::walkForward(std::uint32_t r) {
  if (r != 0) r = scanChunks(r);
  while (r != 0 && !visible(readRecord(r))) r = order_->next();
  return r;
}

std::uint32_t Table::walkBackward(std::uint32_t r) {
  while (r != 0 && !visible(readRecord(r))) r = order_->prior();
  return r;
}

// ---------------------------------------------------------------- navigation

void Table::first() {
  requireOpen();
  newWalk();
  std::uint32_t r = walkForward(order_->first());
  settle(r);
  bof_ = true;
  eof_ = r == 0;
}

void Table::last() {
  requireOpen();
  newWalk();
  std::uint32_t r = walkBackward(order_->last());
  settle(r);
  eof_ = true;
  bof_ = r == 0;
}

void Table::next() {
  requireOpen();
  if (recno_ == 0) {
    eof_ = true;
    return;
  }
  std::uint32_t r = walkForward(order_->next());
  if (r == 0) {
    order_->sync(recno_, rec_.data());
    eof_ = true;
    return;
  }
  settle(r);
  eof_ = bof_ = false;
}

void Table::prior() {
  requireOpen();
  if (recno_ == 0) {
    bof_ = true;
    return;
  }
  std::uint32_t r = walkBackward(order_->prior());
  if (r == 0) {
    order_->sync(recno_, rec_.data());
    bof_ = true;
    return;
  }
  settle(r);
  eof_ = bof_ = false;
}

bool Table::go(std::uint32_t recno) {
  requireOpen();
  newWalk();
  if (recno == 0 || recno > count_ || !visible(readRecord(recno))) {
    clearPosition();
    return false;
  }
  settle(recno);
  order_->sync(recno_, rec_.data());
  eof_ = bof_ = false;
  return true;
}

std::uint32_t Table::count() {
  requireOpen();
  if (index_) index_->file().lookAfresh();
  if (const std::optional<std::uint32_t> n = countDeclaredRange()) return *n;
  if (indexOrder_) return countInOrder();
  if (showDeleted_ && !filter_) return count_;
  return countVisibleRows();
}

// Rows of the file that are visible, counted in record order. A filter runs over the rows a chunk at a
// time as read into the chunk cache, reading only its own bytes and the deleted mark of the rows it lets
// through.
std::uint32_t Table::countVisibleRows() {
  std::uint32_t n = 0, r = 1;
  const std::uint32_t end = std::min(count_, diskCount_);
  if (filterScan_) {
    const std::size_t len = header_.recordLength;
    const std::uint32_t chunk = static_cast<std::uint32_t>(std::max<std::size_t>(1, kChunkBytes / len));
    // The stamp an earlier look of this data set saw: a count of a file looked at once only (a fresh data
    // set's one count, a report's) is read and let go, where taking its pieces as well cost that count the
    // clearing of fresh memory for them, more than the count itself.
    const std::optional<FileStamp> lookedBefore = kept_.lookedStamp;
    if (const std::uint32_t kept = keptPieces(end, false)) {
      const std::size_t stride = std::size_t(kept_.span.second - kept_.span.first) + 1;
      const std::ptrdiff_t shift = kept_.span.first - 1;
      const char* p = reinterpret_cast<const char*>(kept_.bytes.data());
      for (std::uint32_t i = 0; i < kept;) {
        const std::uint32_t k = filterScan_(p, stride, kept - i, shift);
        i += k;
        p += std::size_t(k) * stride;
        if (i >= kept) break;
        if (showDeleted_ || p[0] != kDeletedMark) ++n;
        ++i;
        p += stride;
      }
      r = kept + 1;
    }
    // A count that reads every row with pread, of a file this data set looked at before in the same state,
    // takes the filter's pieces out of each chunk as it goes, a copy of bytes just read: the counts after it
    // read the pieces alone while the file's stamp stands, where they faulted in every page of the mapping
    // first (several times the cost of the reading) and then went over it again to take the pieces. The
    // stamp at rest before the reading and the same after it says no byte changed meanwhile.
    const auto [pieceFrom, pieceTo] = filterBytes_;
    std::size_t packWidth = pieceTo > pieceFrom ? std::size_t(pieceTo - pieceFrom) : 0;
    FileStamp before;
    bool settled = false;
    if (r != 1 || !filterInPlace_ || !stampsKept_ || cipher_ || end == 0 || 2 * (packWidth + 1) > len ||
        std::size_t(end) * (packWidth + 1) > kKeptPiecesBytes || !stampOf(fd_, before, settled) || !settled ||
        !lookedBefore || !(*lookedBefore == before))
      packWidth = 0;
    if (packWidth != 0) {
      try {
        kept_.bytes.reserve(std::size_t(end) * (packWidth + 1));
        kept_.rows = 0;
      } catch (const std::bad_alloc&) {
        packWidth = 0;  // no room for them: the counts read the rows
      }
    }
    while (r <= end) {
      const std::uint32_t rows = std::min(chunk, end - r + 1);
      RowsAt at = RowsAt::Chunk;
      const char* rec = rowsForLook(r, rows, filterBytes_, filterInPlace_, at);
      if (!countPassing(rec, rows, at, n)) continue;  // cut under the mapping: read again with pread
      if (packWidth != 0 && at != RowsAt::Chunk) packWidth = 0;
      if (packWidth != 0) {
        char* to = reinterpret_cast<char*>(kept_.bytes.data()) + std::size_t(r - 1) * (packWidth + 1);
        for (std::uint32_t i = 0; i < rows; ++i, to += packWidth + 1) {
          to[0] = rec[std::size_t(i) * len];
          std::memcpy(to + 1, rec + std::size_t(i) * len + std::size_t(pieceFrom), packWidth);
        }
      }
      r += rows;
    }
    if (packWidth != 0) {
      FileStamp after;
      bool still = false;
      if (stampOf(fd_, after, still) && after == before) {
        kept_.span = filterBytes_;
        kept_.stamp = before;
        kept_.lookedStamp = before;
        kept_.rows = end;
      }
    }
    // The chunk read last is not kept for a walk: it would stand for rows the walk has not reached.
    cacheFirst_ = cacheN_ = 0;
    gatherN_ = 0;
  }
  for (; r <= count_; ++r)
    if (visible(readRecord(r))) ++n;
  return n;
}

void Table::setOrder(std::unique_ptr<Order> order) {
  requireOpen();
  indexOrder_ = nullptr;
  orderTag_ = 0;
  if (index_) index_->setActiveOrder(nullptr);
  order_ = order ? std::move(order) : std::make_unique<NaturalOrder>(*this);
  if (recno_ != 0) order_->sync(recno_, rec_.data());
}

void Table::clearFilter() {
  filter_ = nullptr;
  filterScan_ = nullptr;
  filterText_.clear();
  filterBytes_ = {0, 0};
  filterInPlace_ = false;
}

// ---------------------------------------------------------------- values

std::string Table::getString(int index) const {
  const FieldDef& f = field(index);
  switch (f.type) {
    case 'M': return getMemo(index);
    case 'I': return std::to_string(readInt(rec_.data(), f));
    case 'N':
    case 'F': {  // numbers are right-aligned: the text is the number alone
      std::string s = readText(rec_.data(), f);
      s.erase(0, s.find_first_not_of(' '));
      return s;
    }
    default: return readText(rec_.data(), f);
  }
}

std::string_view Table::getBytes(int index) const {
  const FieldDef& f = field(index);
  std::string_view s(rec_.data() + f.offset, static_cast<std::size_t>(f.width));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::int64_t Table::getInt(int index) const { return readInt(rec_.data(), field(index)); }
double Table::getDouble(int index) const { return readDouble(rec_.data(), field(index)); }
std::string Table::getDate(int index) const { return readDate(rec_.data(), field(index)); }
bool Table::getBool(int index) const { return readBool(rec_.data(), field(index)); }

std::string Table::getMemo(int index) const {
  const FieldDef& f = field(index);
  if (f.type != 'M') throw Error("필드 " + f.name + "은(는) 메모 필드가 아닙니다.");
  for (const auto& [pending, bytes] : memoPending_)
    if (pending == index) return codec::toUtf8Storable(bytes);
  std::uint32_t block = readMemoRef(rec_.data(), f, name_);
  if (block == 0) return {};
  if (!memo_) throw Error("테이블 '" + name_ + "'의 메모 파일이 없습니다.");
  return codec::toUtf8Storable(memo_->read(block));
}

void Table::notEditing() const {
  throw Error("테이블 '" + name_ + "': 값을 바꾸려면 먼저 수정이나 추가를 시작해야 합니다.");
}

void Table::setString(int index, std::string_view utf8) {
  char* rec = editable(index);
  const FieldDef& f = field(index);
  if (f.type == 'M') return setMemo(index, utf8);
  if (f.type != 'C') throw Error("필드 " + f.name + "은(는) 문자 필드가 아닙니다.");
  writeText(rec, f, utf8);
}

void Table::setBytes(int index, std::string_view cp949) {
  char* rec = editable(index);
  const FieldDef& f = field(index);
  if (f.type != 'C') throw Error("필드 " + f.name + "은(는) 문자 필드가 아닙니다.");
  writeBytes(rec, f, cp949);
}

void Table::setRaw(int index, std::string_view raw) {
  char* rec = editable(index);
  const FieldDef& f = field(index);
  if (raw.size() != static_cast<std::size_t>(f.width)) throw Error("필드 " + f.name + "의 길이가 맞지 않습니다.");
  std::memcpy(rec + f.offset, raw.data(), raw.size());
  if (f.type == 'M') dropPendingMemo(index);
}

void Table::setInt(int index, std::int64_t v) { writeInt(editable(index), field(index), v, name_); }
void Table::setDecimal(int index, std::string_view text) { writeDecimal(editable(index), field(index), text, name_); }

void Table::setDate(int index, std::string_view d) {
  char* rec = editable(index);
  const FieldDef& f = field(index);
  if (f.type != 'D') throw Error("필드 " + f.name + "은(는) 날짜 필드가 아닙니다.");
  writeDate(rec, f, d, name_);
}

void Table::setBool(int index, bool v) {
  char* rec = editable(index);
  const FieldDef& f = field(index);
  if (f.type != 'L') throw Error("필드 " + f.name + "은(는) 논리 필드가 아닙니다.");
  writeBool(rec, f, v);
}

bool Table::sameMemo(std::uint32_t block, const std::string& cp949) const {
  try {
    return memo_->read(block) == cp949;
  } catch (const std::exception&) {
    return false;  // an entry that cannot be read is written anew
  }
}

void Table::setMemo(int index, std::string_view utf8) {
  char* rec = editable(index);
  const FieldDef& f = field(index);
  if (f.type != 'M') throw Error("필드 " + f.name + "은(는) 메모 필드가 아닙니다.");
  if (!memo_) throw Error("테이블 '" + name_ + "'의 메모 파일이 없습니다.");
  std::string bytes = storableCp949(utf8);
  dropPendingMemo(index);
  // The text the field holds already is not stored again: a form that writes all its boxes at every save
  // would otherwise add an entry to the memo file for each save of a memo nobody changed.
  if (const std::uint32_t held = readMemoRef(rec, f, name_); held == 0 ? bytes.empty() : sameMemo(held, bytes))
    return;
  if (bytes.empty()) {
    writeMemoRef(rec, f, 0);
    return;
  }
  // Written at the post: a save that merges its row over the stored one may yet put the stored text back.
  memoPending_.emplace_back(index, std::move(bytes));
}

void Table::dropPendingMemo(int index) {
  std::erase_if(memoPending_, [index](const auto& pending) { return pending.first == index; });
}

void Table::storePendingMemos() {
  if (memoPending_.empty()) return;
  const std::uint32_t floor = memoFloor();
  while (!memoPending_.empty()) {
    const auto& [index, bytes] = memoPending_.front();
    const std::uint32_t block = memo_->write(bytes, level_ == CommitLevel::Full, lockWait_, floor);
    writeMemoRef(rec_.data(), field(index), block);
    memoPending_.erase(memoPending_.begin());
  }
  // The file as long as this data set has seen it: found shorter later, it was cut under the data set.
  memoFloorEnd_ = std::max(memoFloorEnd_, memo_->endBlock());
}

// Every whole row of the file, those past the count and deleted ones too (a recall brings them back).
std::uint32_t Table::memoFloor() {
  const std::uint64_t end = memo_->endBlock();
  if (memoFloorKnown_ && end >= memoFloorEnd_) return memoFloor_;
  std::vector<const FieldDef*> memos;
  for (const FieldDef& f : header_.fields)
    if (f.type == 'M') memos.push_back(&f);
  struct stat st {};
  if (fstat(fd_, &st) != 0) ioError("테이블의 크기를 알 수 없습니다.");
  const std::size_t len = header_.recordLength;
  const std::uint64_t rows =
      std::uint64_t(st.st_size) > header_.headerLength ? (std::uint64_t(st.st_size) - header_.headerLength) / len : 0;
  const std::uint64_t chunk = std::max<std::size_t>(1, kChunkBytes / len);
  std::uint32_t highest = 0;
  std::uint64_t highestRow = 0;
  std::string rowBytes(std::size_t(std::min(rows, chunk)) * len, '\0');
  for (std::uint64_t r = 0; r < rows; r += chunk) {
    const std::size_t n = static_cast<std::size_t>(std::min(chunk, rows - r));
    if (!readFull(fd_, rowBytes.data(), n * len, static_cast<off_t>(header_.headerLength + r * len)))
      ioError("레코드를 읽을 수 없습니다.");
    for (std::size_t i = 0; i < n; ++i)
      for (const FieldDef* f : memos) {
        std::uint32_t block = 0;
        try {
          block = readMemoRef(rowBytes.data() + i * len, *f, name_);
        } catch (const Error&) {
          continue;  // a reference that is no number names no block
        }
        if (block > highest) {
          highest = block;
          highestRow = r + i + 1;
        }
      }
  }
  const std::uint64_t floor = highest == 0 ? 0 : memo_->pastEntry(highest);
  if (floor > end + MemoFile::kLostEntryBlocks)
    throw Error("테이블 '" + name_ + "'의 레코드 " + std::to_string(highestRow) + "이(가) 메모 파일에 없는 메모(" +
                std::to_string(highest) + "번 블록)를 가리키고 있어 메모를 저장하지 않았습니다. 그 레코드의 메모를 "
                "지운 후 다시 하십시오.");
  memoFloor_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(floor, 0xFFFFFFFFu));
  memoFloorEnd_ = end;
  memoFloorKnown_ = true;
  return memoFloor_;
}

// ---------------------------------------------------------------- locks

void Table::lockRecord(std::uint32_t recno) {
  if (!lockRange(fd_, kRecordLockBase + recno, 1, LockKind::Write, lockWait_))
    throw Error("테이블 '" + name_ + "'의 레코드 " + std::to_string(recno) +
                "을(를) 다른 사용자가 쓰고 있습니다. 잠시 후 다시 하십시오.");
  lockedRecord_ = recno;
}

void Table::unlockRecord(std::uint32_t recno) {
  unlockRange(fd_, kRecordLockBase + recno, 1);
  if (lockedRecord_ == recno) lockedRecord_ = 0;
}

// ---------------------------------------------------------------- changes

void Table::edit() {
  requireWritable("수정");
  if (state_ == State::Edit || state_ == State::Append) return;
  if (recno_ == 0) throw Error("테이블 '" + name_ + "': 수정할 레코드가 없습니다.");
  lockRecord(recno_);
  // Read the row afresh under the lock, so an edit never starts from another data set's stale copy. Only
  // the row itself is read and its cached copy replaced: dropping the whole cache made a walk that edits
  // row after row read a full chunk ahead again for every row.
  if (recno_ <= diskCount_) {
    std::string fresh(header_.recordLength, '\0');
    const off_t at = static_cast<off_t>(header_.headerLength + std::uint64_t(recno_ - 1) * header_.recordLength);
    if (!readFull(fd_, fresh.data(), fresh.size(), at)) {
      unlockRecord(recno_);
      ioError("레코드 " + std::to_string(recno_) + "을(를) 읽을 수 없습니다. 파일이 잘렸습니다.");
    }
    if (cipher_) cipher_->apply(recno_, fresh.data() + 1, header_.recordLength - 1);
    if (recno_ >= cacheFirst_ && recno_ < cacheFirst_ + cacheN_)
      std::memcpy(cache_.data() + std::size_t(recno_ - cacheFirst_) * header_.recordLength, fresh.data(),
                  fresh.size());
    char* kept = cachedJumpRecord(recno_);
    if (kept) std::memcpy(kept, fresh.data(), fresh.size());
    if (char* ahead = aheadCopy(indexOrder_, jumpWalk_, recno_, fresh.size()); ahead && ahead != kept)
      std::memcpy(ahead, fresh.data(), fresh.size());
    rec_ = std::move(fresh);
  } else {
    rec_.assign(readRecord(recno_), header_.recordLength);
  }
  before_ = rec_;
  memoPending_.clear();
  state_ = State::Edit;
}

void Table::append() {
  requireWritable("추가");
  if (state_ == State::Edit || state_ == State::Append) cancel();
  before_ = rec_;  // to return to on cancel
  memoPending_.clear();
  rec_.assign(header_.recordLength, ' ');
  state_ = State::Append;
}

void Table::post() {
  requireOpen();
  if (state_ == State::Edit) {
    struct Unlock {
      Table* t;
      std::uint32_t r;
      ~Unlock() { t->unlockRecord(r); }
    } unlock{this, recno_};
    storePendingMemos();
    if (rec_ != before_) storeRecord(recno_, rec_.data(), before_.data());
    state_ = State::Browse;
  } else if (state_ == State::Append) {
    storePendingMemos();
    std::uint32_t r = appendRecord(rec_.data());
    state_ = State::Browse;
    recno_ = r;
    order_->sync(recno_, rec_.data());
    eof_ = bof_ = false;
  }
}

void Table::cancel() {
  memoPending_.clear();
  if (state_ == State::Edit) {
    rec_ = before_;
    unlockRecord(recno_);
  } else if (state_ == State::Append) {
    rec_ = before_;
  }
  if (state_ != State::Closed) state_ = State::Browse;
}

void Table::remove() {
  requireWritable("삭제");
  if (state_ == State::Append) {
    cancel();
    return;
  }
  if (state_ != State::Edit) edit();
  rec_[0] = kDeletedMark;
  post();
  if (showDeleted_ && !filter_) return;
  std::uint32_t here = recno_;
  std::uint32_t r = walkForward(order_->next());
  if (r == 0) {
    order_->sync(here, rec_.data());
    r = walkBackward(order_->prior());
    settle(r);
    eof_ = true;
    bof_ = r == 0;
    return;
  }
  settle(r);
  eof_ = bof_ = false;
}

void Table::recall() {
  requireWritable("복구");
  if (state_ != State::Edit) edit();
  rec_[0] = kLiveMark;
  post();
}

void Table::writeToDisk(std::uint32_t recno, const char* plain, std::size_t n, bool endMark, bool synced) {
  // n records starting at recno, enciphered when the table is, followed by the end mark when asked; on the
  // disk before it returns when `synced` at the full commit level.
  std::size_t len = n * header_.recordLength;
  const char* out = plain;
  std::string& buf = writeBuf_;  // kept between writes: no allocation per appended row
  if (cipher_ || endMark) {
    buf.assign(plain, len);
    if (cipher_)
      for (std::size_t i = 0; i < n; ++i)
        cipher_->apply(recno + static_cast<std::uint32_t>(i), buf.data() + i * header_.recordLength + 1,
                       header_.recordLength - 1);
    if (endMark) buf.push_back(kEndMark);
    out = buf.data();
    len = buf.size();
  }
  off_t at = static_cast<off_t>(header_.headerLength + std::uint64_t(recno - 1) * header_.recordLength);
  if (synced && level_ == CommitLevel::Full) {
    // Only the rows' own bytes are synced: a sync of the whole file would also write the count's page,
    // changed by the post before, and every opener counts the whole rows the file holds anyway.
    if (!writeFullSynced(fd_, out, len, at)) ioError("레코드를 디스크에 기록할 수 없습니다.");
    return;
  }
  if (!writeFull(fd_, out, len, at)) ioError("레코드를 쓸 수 없습니다.");
}

// The header's first page mapped shared (a local file, numbers stored as the machine stores them): the
// count is read and stored there with no system call, guarded against a file cut to nothing under it,
// where the call that names the file takes over.
void Table::mapHead() {
  head_.drop();
  if constexpr (std::endian::native == std::endian::little)
    if (localFile_) head_.cover(fd_, kHeadBytes, !readOnly_);
}

bool Table::loadHeadCount(std::uint32_t& count) {
  if (!head_.data()) return false;
  if (loadMapped(reinterpret_cast<const std::uint32_t*>(head_.data() + 4), count)) return true;
  head_.drop();  // cut under the mapping: the calls say so from here on
  return false;
}

// The date and the count, the count stored last and whole: a reader of the mapping never sees it torn.
bool Table::storeHeadCount(std::uint32_t count) {
  if (!head_.data() || readOnly_) return false;
  // The date changes once a day: read with the version byte as one number, it is mostly as it was, and
  // the count alone is stored.
  std::uint32_t front = 0;
  if (!loadMapped(reinterpret_cast<const std::uint32_t*>(head_.data()), front)) {
    head_.drop();
    return false;
  }
  if (std::memcmp(reinterpret_cast<const char*>(&front) + 1, today_, 3) == 0) {
    if (storeMapped(reinterpret_cast<std::uint32_t*>(head_.data() + 4), count)) return true;
    head_.drop();
    return false;
  }
  struct Store {
    char* head;
    const char* today;
    std::uint32_t count;
  } c{head_.data(), today_, count};
  if (readMapped([](void* context) {
        auto& c = *static_cast<Store*>(context);
        if (std::memcmp(c.head + 1, c.today, 3) != 0) std::memcpy(c.head + 1, c.today, 3);
        __atomic_store_n(reinterpret_cast<std::uint32_t*>(c.head + 4), c.count, __ATOMIC_RELEASE);
      }, &c))
    return true;
  head_.drop();
  return false;
}

// The record count in the file header. A writer's count may land a byte at a time, so a count that grew
// may have been read half-written; the rows it counts are written before it, so one beyond the rows the
// file holds is read again, after the look at the file has let it land.
std::uint32_t Table::diskRecordCount() {
  auto stored = [&] {
    std::uint32_t mapped = 0;
    if (loadHeadCount(mapped)) return mapped;
    char c[4];
    if (!readFull(fd_, c, 4, 4)) ioError("머리부를 읽을 수 없습니다.");
    return le32(c);
  };
  const std::uint32_t seen = stored();
  if (seen <= diskCount_) return seen;
  std::uint64_t size = 0;
  if (fileSize(fd_, size) && size >= header_.headerLength &&
      (size - header_.headerLength) / header_.recordLength >= seen)
    return seen;
  return stored();
}

void Table::writeCount(std::uint32_t count) {
  // At the full commit level with pwrite: a store into the mapping after each sync faulted to make the page
  // writable again, and each sync write-protected it, flushing the page tables of every processor.
  if (level_ != CommitLevel::Full && storeHeadCount(count)) return;
  char b[7];
  std::memcpy(b, today_, 3);
  putLe32(b + 3, count);
  if (!writeFull(fd_, b, sizeof b, 1)) ioError("머리부를 쓸 수 없습니다.");
}

namespace {
// Spans a record change and the index changes it causes: from its start the index is marked as being
// updated, so a writer that dies in between leaves it to be built afresh instead of disagreeing with the
// table. A change that failed before any key was touched ends clean (nothing to rebuild); one that failed
// among the keys leaves the mark.
class IndexUpdate {
public:
  explicit IndexUpdate(TableIndex* ix) : ix_(ix) {
    if (ix_) ix_->file().beginUpdate();
  }
  ~IndexUpdate() {
    if (ix_ && open_) ix_->file().abandonUpdate();
  }
  IndexUpdate(const IndexUpdate&) = delete;
  IndexUpdate& operator=(const IndexUpdate&) = delete;
  TableIndex* index() const { return ix_; }
  // Writes the keys out and clears the mark; a failure leaves the file marked for rebuilding.
  void commit() {
    if (!ix_ || !open_) return;
    open_ = false;
    ix_->file().commitUpdate();
  }
  // Ends an update whose keys were never touched: as clean as it began.
  void endUntouched() noexcept {
    if (!ix_ || !open_) return;
    open_ = false;
    try {
      ix_->file().commitUpdate();
    } catch (...) {
      // Only the mark is left, and the index is rebuilt; the failure being reported is the caller's.
    }
  }
  void abandon() noexcept {
    if (!ix_ || !open_) return;
    open_ = false;
    ix_->file().abandonUpdate();
  }

private:
  TableIndex* ix_;
  bool open_ = true;
};
}  // namespace

// The full commit level syncs every change of the table at once but the index only at commit: the index
// carries a mark, synced before its first change, that sends it for rebuilding should the system go down.
void Table::markIndexUnsynced() {
  if (level_ == CommitLevel::Full && index_ && hook_ == index_.get()) index_->file().holdUnsynced();
}

void Table::syncTable(const char* what) {
  if (level_ == CommitLevel::Full && !syncData(fd_)) ioError(what);
}

// Room for the pages that one change of every tag can need (a split on each level and a new root, for
// both trees of a unique tag), reserved past the end of the index file before its keys change: the keys
// then reach the file even when the disk fills meanwhile, and a full disk fails the post before the row
// is written instead of after. Called under the index's write lock, so nobody else grows the file between
// the look and the use.
void Table::reserveIndexRoom() {
  if (!index_ || hook_ != index_.get() || !localFile_) return;
  std::uint64_t need = 0;
  for (int n = 1; n <= index_->tagCount(); ++n) {
    const TagSpec& t = index_->tag(n);
    need += std::uint64_t(t.unique ? 2 : 1) * (t.keyWidth > 120 ? 16 : 10) * IndexFile::kPageSize;
  }
  const int err = index_->file().reserveRoom(need);
  if (err == 0) return;
  Error refused("테이블 '" + name_ + "'의 색인 파일을 늘릴 수 없습니다 (" + std::strerror(err) +
                "). 디스크의 빈 공간을 확인하십시오.");
  errno = err;
  throw refused;
}

// Ends the file at `records` whole records and the end mark: takes back a row whose post failed.
void Table::cutBackTo(std::uint32_t records) {
  const off_t end = static_cast<off_t>(header_.headerLength + std::uint64_t(records) * header_.recordLength);
  if (ftruncate(fd_, end + 1) != 0 || !writeFull(fd_, &kEndMark, 1, end)) return;  // a torn tail is repaired at open
  if (level_ == CommitLevel::Full) syncData(fd_);
}

void Table::storeRecord(std::uint32_t recno, const char* after, const char* before) {
  markIndexUnsynced();
  if (recno > diskCount_) {
    IndexUpdate update(hook_ == index_.get() ? index_.get() : nullptr);
    std::memcpy(pending_.data() + std::size_t(recno - diskCount_ - 1) * header_.recordLength, after,
                header_.recordLength);
    try {
      if (hook_) hook_->changed(recno, before, after);
      update.commit();
    } catch (...) {
      std::memcpy(pending_.data() + std::size_t(recno - diskCount_ - 1) * header_.recordLength, before,
                  header_.recordLength);
      throw;
    }
    return;
  }
  IndexUpdate update(hook_ == index_.get() ? index_.get() : nullptr);
  // The row first, then its keys; whichever fails, the row is put back as it was.
  try {
    reserveIndexRoom();
    writeToDisk(recno, after, 1, false, true);
  } catch (...) {
    const int err = errno;
    try {
      writeToDisk(recno, before, 1, false);
    } catch (...) {
    }
    update.endUntouched();
    errno = err;
    throw;
  }
  try {
    if (hook_) hook_->changed(recno, before, after);
    update.commit();
  } catch (...) {
    update.abandon();
    try {
      writeToDisk(recno, before, 1, false);
      if (level_ == CommitLevel::Full) syncData(fd_);
    } catch (...) {
    }
    throw;
  }
  if (recno >= cacheFirst_ && recno < cacheFirst_ + cacheN_)
    std::memcpy(cache_.data() + std::size_t(recno - cacheFirst_) * header_.recordLength, after,
                header_.recordLength);
  if (!gatherMapped_ && recno >= gatherFirst_ && recno < gatherFirst_ + gatherN_)
    std::memcpy(gather_.data() + std::size_t(recno - gatherFirst_) * header_.recordLength, after,
                header_.recordLength);
  if (recno <= kept_.rows) kept_.rows = 0;  // our own write: the pieces are taken again when at rest
  char* kept = cachedJumpRecord(recno);
  if (kept) std::memcpy(kept, after, header_.recordLength);
  if (char* ahead = aheadCopy(indexOrder_, jumpWalk_, recno, header_.recordLength); ahead && ahead != kept)
    std::memcpy(ahead, after, header_.recordLength);
}

std::uint32_t Table::appendRecord(const char* rec) {
  if (count_ == 0xFFFFFFFFu) throw Error("테이블 '" + name_ + "'이(가) 가득 찼습니다.");
  markIndexUnsynced();
  if (appendRun_ || (mode_ == OpenMode::Exclusive && level_ == CommitLevel::Normal)) {
    // Nobody else can append: keep the row in memory and write rows in batches (a run's uncounted until
    // its commit). Until they are counted the index names rows the table lacks, so it stays marked for
    // rebuilding should we die meanwhile (a run's update stays open, which marks it as well).
    IndexUpdate update(hook_ == index_.get() ? index_.get() : nullptr);
    if (!appendRun_ && pending_.empty() && update.index()) update.index()->file().holdUpdateMark(true);
    pending_.insert(pending_.end(), rec, rec + header_.recordLength);
    std::uint32_t r = ++count_;
    try {
      if (hook_) hook_->appended(r, rec);
      update.commit();
    } catch (...) {
      pending_.resize(pending_.size() - header_.recordLength);
      --count_;
      if (appendRun_) {
        // The failed update took the run's whole index update with it, leaving the index marked for
        // rebuilding: the run's other rows go too, so the table and its rebuilt index agree.
        update.abandon();
        runIndex_ = false;
        cancelAppends();
      }
      throw;
    }
    if (pending_.size() >= kPendingBytes) {
      try {
        flushPending();
      } catch (...) {
        if (appendRun_) cancelAppends();
        throw;
      }
    }
    return r;
  }
  // The index's write lock before the table's header lock: a workstation mending an interrupted index takes
  // them in this order too.
  IndexUpdate update(hook_ == index_.get() ? index_.get() : nullptr);
  bool shared = mode_ == OpenMode::Shared;
  if (shared && !lockRange(fd_, kHeaderLock, 1, LockKind::Write, lockWait_)) {
    update.endUntouched();
    throw Error("테이블 '" + name_ + "'에 다른 사용자가 추가하고 있습니다. 잠시 후 다시 하십시오.");
  }
  struct Unlock {
    Table* t;
    bool on;
    ~Unlock() {
      if (on) unlockRange(t->fd_, kHeaderLock, 1);
    }
  } unlock{this, shared};
  if (shared)  // other data sets may have appended since we last looked
    diskCount_ = count_ = std::max(count_, diskRecordCount());
  const std::uint32_t r = diskCount_ + 1;
  // What can fail comes first and is taken back when it does: the room for the keys, the row (and end
  // mark) with its sync, then the keys. Then the count, which makes the row part of the table for every
  // reader, still inside the index's update: a writer killed between keys and count leaves the index marked,
  // so it is mended rather than left naming a row the table does not count. At the full commit level the
  // one sync covers the row; the count need not reach the disk before the post returns, as every opener
  // counts the whole rows the file holds.
  try {
    reserveIndexRoom();
    writeToDisk(r, rec, 1, true, true);
  } catch (...) {
    const int err = errno;
    cutBackTo(r - 1);
    update.endUntouched();
    errno = err;
    throw;
  }
  bool counted = false;
  try {
    if (hook_) hook_->appended(r, rec);
    writeCount(r);
    counted = true;
    update.commit();
  } catch (...) {
    update.abandon();
    if (counted) {
      try {
        writeCount(r - 1);
      } catch (...) {
        // The row is cut off below; an opener counts the whole rows the file holds.
      }
    }
    cutBackTo(r - 1);
    throw;
  }
  diskCount_ = count_ = r;
  return r;
}

// A run's rows are written beyond the count, which its commit writes: the buffer stays small (growing it
// by the whole run, every new page of it a fault, cost more than the rows' own work).
void Table::flushPending() {
  if (pending_.empty()) return;
  std::uint32_t n = static_cast<std::uint32_t>(pending_.size() / header_.recordLength);
  writeToDisk(diskCount_ + 1, pending_.data(), n, true);
  if (!appendRun_) writeCount(diskCount_ + n);
  diskCount_ += n;
  pending_.clear();
  if (index_) index_->file().holdUpdateMark(false);
}

void Table::beginAppends() {
  requireWritable("추가");
  if (appendRun_) throw Error("테이블 '" + name_ + "'에 이미 추가 묶음을 시작했습니다.");
  if (state_ == State::Edit || state_ == State::Append) cancel();
  flushPending();  // the run's rows are then all of the buffer
  // The index's write lock before the table's header lock, as every append takes them.
  TableIndex* ix = hook_ == index_.get() ? index_.get() : nullptr;
  if (ix) ix->file().beginUpdate();
  const bool shared = mode_ == OpenMode::Shared;
  if (shared && !lockRange(fd_, kHeaderLock, 1, LockKind::Write, lockWait_)) {
    if (ix) {
      try {
        ix->file().commitUpdate();
      } catch (...) {
        // Only the mark is left, and the index is rebuilt; the refusal is what the caller hears.
      }
    }
    throw Error("테이블 '" + name_ + "'에 다른 사용자가 추가하고 있습니다. 잠시 후 다시 하십시오.");
  }
  appendRun_ = true;
  runIndex_ = ix != nullptr;
  if (shared)  // other data sets may have appended since we last looked
    diskCount_ = count_ = std::max(count_, diskRecordCount());
  runBase_ = count_;
}

void Table::cancelAppends() noexcept {
  if (!appendRun_) return;
  appendRun_ = false;
  // A row marked deleted holds no key: the run's keys are taken back the way a delete takes them.
  // After a failed key update the index is already given up (and marked): its keys are left alone.
  const bool undoKeys = hook_ && (runIndex_ || hook_ != index_.get());
  try {
    std::string row, gone;
    for (std::uint32_t r = count_; r > runBase_ && undoKeys; --r) {
      row.assign(readRecord(r), header_.recordLength);
      gone = row;
      gone[0] = kDeletedMark;
      hook_->changed(r, row.data(), gone.data());
    }
    if (runIndex_) index_->file().commitUpdate();
  } catch (...) {
    if (runIndex_) index_->file().abandonUpdate();  // left marked, and rebuilt from the table
  }
  runIndex_ = false;
  pending_.clear();
  if (count_ > runBase_) cutBackTo(runBase_);  // the rows written so far, beyond the count
  diskCount_ = count_ = runBase_;
  if (mode_ == OpenMode::Shared) {
    try {
      unlockRange(fd_, kHeaderLock, 1);
    } catch (...) {
      // The lock goes with the descriptor at close at the latest.
    }
  }
  if (recno_ > count_) clearPosition();
  resetCaches();
}

// The run's last rows reach the file, then the count makes them all part of the table, then the index's
// update ends. A writer killed before the count leaves whole rows beyond it, which the next opener counts
// (with the index marked for rebuilding, and so built afresh from them).
void Table::commitAppendRun() {
  if (count_ > runBase_) {
    try {
      flushPending();
      syncTable("디스크에 기록할 수 없습니다.");
      writeCount(count_);
    } catch (...) {
      const int err = errno;
      try {
        writeCount(runBase_);
      } catch (...) {
        // The rows are cut off below; an opener counts the whole rows the file holds.
      }
      cancelAppends();
      errno = err;
      throw;
    }
  }
  appendRun_ = false;
  struct Unlock {
    Table* t;
    ~Unlock() {
      if (t->mode_ == OpenMode::Shared) unlockRange(t->fd_, kHeaderLock, 1);
    }
  } unlock{this};
  if (runIndex_) {
    runIndex_ = false;
    index_->file().commitUpdate();  // a failure leaves it marked, and it is rebuilt from the counted rows
  }
}

void Table::requireNoAppendRun(const char* what) const {
  if (appendRun_) throw Error("테이블 '" + name_ + "'의 추가 묶음을 마치기 전에는 " + what + "할 수 없습니다.");
}

void Table::commit() {
  requireOpen();
  if (appendRun_) commitAppendRun();
  flushPending();
  // Normal level hands the buffered rows and index pages to the system, where every other data set
  // and workstation reads them; only the full level pays for a sync to the disk, as it does per post.
  const bool full = level_ == CommitLevel::Full;
  if (!readOnly_) syncTable("디스크에 기록할 수 없습니다.");
  if (hook_) hook_->committed(full);
}

void Table::zap() {
  requireWritable("비우기");
  if (mode_ != OpenMode::Exclusive) throw Error("테이블 '" + name_ + "'을(를) 비우려면 단독으로 열어야 합니다.");
  requireNoAppendRun("비우기");
  if (state_ == State::Edit || state_ == State::Append) cancel();
  pending_.clear();
  markIndexStale();  // it names rows that are about to go, until it is built afresh below
  if (ftruncate(fd_, header_.headerLength) != 0 || !writeFull(fd_, &kEndMark, 1, header_.headerLength))
    ioError("테이블을 비울 수 없습니다.");
  writeCount(0);
  if (memo_) memo_->clear(level_ == CommitLevel::Full);
  memoFloorKnown_ = false;
  syncTable("테이블을 비운 것을 디스크에 기록할 수 없습니다.");
  diskCount_ = count_ = 0;
  resetCaches();
  forgetMapping();
  if (hook_) hook_->zapped();
  clearPosition();
}

void Table::pack() {
  requireWritable("압축");
  if (mode_ != OpenMode::Exclusive) throw Error("테이블 '" + name_ + "'을(를) 압축하려면 단독으로 열어야 합니다.");
  requireNoAppendRun("압축");
  if (state_ == State::Edit || state_ == State::Append) cancel();
  flushPending();
  std::string tmp = path_ + ".pack" + leftoverMark();  // a packer killed half-way is known by its name
  int out = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) ioError("압축용 임시 파일을 만들 수 없습니다.");
  auto fail = [&](const char* what) {
    ::close(out);
    ::unlink(tmp.c_str());
    ioError(what);
  };
  // The new file is ours alone before anyone can see it under the table's name.
  if (!lockRange(out, kOpenLock, 1, LockKind::Write, std::chrono::milliseconds(0))) fail("임시 파일을 잠글 수 없습니다.");
  DbfHeader h = header_;
  std::string head = buildHeader(h);
  if (!writeFull(out, head.data(), head.size(), 0)) fail("임시 파일에 쓸 수 없습니다.");
  const std::size_t len = header_.recordLength;
  std::string batch;
  std::uint32_t kept = 0;
  off_t at = static_cast<off_t>(header_.headerLength);
  auto flush = [&] {
    if (!writeFull(out, batch.data(), batch.size(), at)) fail("임시 파일에 쓸 수 없습니다.");
    at += static_cast<off_t>(batch.size());
    batch.clear();
  };
  for (std::uint32_t r = 1; r <= count_; ++r) {
    const char* rec = readRecord(r);
    if (rec[0] == kDeletedMark) continue;
    ++kept;
    std::size_t pos = batch.size();
    batch.append(rec, len);
    if (cipher_) cipher_->apply(kept, batch.data() + pos + 1, len - 1);
    if (batch.size() >= kChunkBytes) flush();
  }
  batch.push_back(kEndMark);
  flush();
  char b[7];
  std::memcpy(b, today_, 3);
  putLe32(b + 3, kept);
  if (!writeFull(out, b, sizeof b, 1) || !syncAll(out)) fail("임시 파일을 기록할 수 없습니다.");
  markIndexStale();  // its record numbers are the old file's until it is built afresh below
  if (::rename(tmp.c_str(), path_.c_str()) != 0) fail("압축한 파일로 바꿀 수 없습니다.");
  // The rename is done: the new file is the table, whatever the folder's sync says; a failed one is
  // reported (at the full commit level) once the data set stands on the new file.
  const bool folderSynced = syncFolderOf(path_);
  const int folderError = errno;
  struct stat st {};
  fstat(out, &st);
  resetCaches();
  forgetMapping();
  ::close(fd_);
  fd_ = out;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  holders::noteOpen(this, holder_, dev_, ino_);
  localFile_ = !isNetworkFile(fd_);
  stampsKept_ = localFile_ && stampsEveryWrite(fd_);
  mapHead();
  header_.recordCount = kept;
  diskCount_ = count_ = kept;
  resetCaches();
  if (hook_) hook_->packed();
  first();
  if (!folderSynced && level_ == CommitLevel::Full) {
    errno = folderError;
    ioError("압축한 파일을 디스크에 기록할 수 없습니다.");
  }
}

// Before the table file changes under every record number at once (zap, pack): the index is left marked
// for rebuilding, on the disk, so that a writer killed before the index is built afresh leaves one that is
// rebuilt at the next open instead of one that names the old rows.
void Table::markIndexStale() {
  if (!index_ || hook_ != index_.get()) return;
  index_->file().holdUpdateMark(true);
  index_->file().sync();
}

void Table::seeOtherWriters() {
  // Another data set changed the index, so it may have changed records and appended rows too.
  resetCaches();
  if (mode_ == OpenMode::Exclusive || appendRun_) return;  // a run holds the append lock: none came
  diskCount_ = count_ = std::max(diskCount_, diskRecordCount());
}

void Table::refresh() {
  requireOpen();
  flushPending();
  struct stat named {};
  if (stat(path_.c_str(), &named) != 0 || named.st_ino != ino_ || named.st_dev != dev_) {
    // The file was replaced under its name (a pack elsewhere, a restore): open the new one.
    std::uint32_t keep = recno_;
    // An index order belongs to the index of the old file: it is chosen again on the new one.
    int tag = orderTag_;
    auto order = indexOrder_ ? nullptr : std::move(order_);
    std::string path = path_;
    OpenMode mode = mode_;
    auto filter = filter_;
    auto filterScan = filterScan_;
    std::string filterText = filterText_;
    const std::pair<int, int> filterBytes = filterBytes_;
    const bool filterInPlace = filterInPlace_;
    close();
    open(path, mode);
    filter_ = filter;
    filterScan_ = filterScan;
    filterText_ = filterText;
    filterBytes_ = filterBytes;
    filterInPlace_ = filterInPlace;
    if (order) setOrder(std::move(order));
    if (tag != 0 && index_ && tag <= tagCount()) setIndexOrder(tag);
    if (hook_) hook_->refreshed();
    if (keep == 0 || !go(keep)) first();
    return;
  }
  if (state_ == State::Edit || state_ == State::Append) return;  // the row being changed stays as it is
  if (!appendRun_) diskCount_ = count_ = std::max(diskCount_, diskRecordCount());
  resetCaches();
  if (hook_) hook_->refreshed();
  if (recno_ != 0 && recno_ <= count_) {
    rec_.assign(readRecord(recno_), header_.recordLength);
    order_->sync(recno_, rec_.data());
  }
}

}  // namespace xb
