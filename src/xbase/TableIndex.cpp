// TableIndex and IndexOrder: see TableIndex.h.
#include "xbase/TableIndex.h"

#include "xbase/BulkMemory.h"
#include "xbase/Error.h"
#include "xbase/FileIo.h"
#include "xbase/IndexFormat.h"
#include "xbase/Leftovers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace xb {

namespace {


// Key width in bytes, fixed for numbers and logicals and taken from the expression for strings.
// build stores it in each tag and open compares it with the stored width, so both must get it from
// here.
int widthOf(const Expr& e) {
  switch (e.kind()) {
    case Value::Kind::Number: return 8;
    case Value::Kind::Bool: return 1;
    case Value::Kind::String: break;
  }
  return e.width();
}

// The rename of a freshly built index reaches the disk. A file system that cannot sync a directory
// (EINVAL) keeps its names by other means; any other failure is reported.
void syncDirectoryOf(const std::string& path) {
  if (!syncFolderOf(path))
    throw Error("색인 파일의 폴더를 디스크에 기록할 수 없습니다 (" + std::filesystem::path(path).parent_path().string() +
                "): " + std::strerror(errno));
}

}  // namespace

// ---- TableIndex -----------------------------------------------------------------------------------

std::string TableIndex::pathFor(const std::string& tablePath) {
  std::filesystem::path p(tablePath);
  std::filesystem::path upper = p, lower = p;
  upper.replace_extension(".NSX");
  lower.replace_extension(".nsx");
  // The upper-case name wins when both files exist and also when neither does, so a first build
  // creates NAME.NSX.
  if (!std::filesystem::exists(upper) && std::filesystem::exists(lower)) return lower.string();
  return upper.string();
}

// known_ reads file_ after the parameter has been moved away. That works because the class
// declares file_ before known_, and members are initialised in declaration order.
TableIndex::TableIndex(std::unique_ptr<IndexFile> file, std::vector<Compiled> compiled, FieldList fields)
    : file_(std::move(file)), tags_(std::move(compiled)), fields_(std::move(fields)), known_(file_->lastSeenCounter()) {}

TableIndex::~TableIndex() = default;

// The result keeps the order of the tags, so tag number n is found at n - 1. An empty condition
// stays nullopt, which the callers read as "every live row".
std::vector<TableIndex::Compiled> TableIndex::compile(const std::vector<TagSpec>& tags, const FieldList& fields) {
  std::vector<Compiled> out;
  for (const auto& t : tags) {
    Compiled c{Expr::compile(t.expression, fields), std::nullopt};
    if (!t.condition.empty()) c.condition = Expr::compileFilter(t.condition, fields);
    out.push_back(std::move(c));
  }
  return out;
}

std::unique_ptr<TableIndex> TableIndex::open(const std::string& indexPath, const FieldList& fields,
                                             IndexOpenStatus* status, MendSource mendFrom) {
  // Mending needs both functions: the count to know how far to go and the reader to fetch the
  // rows. With just one of them, open behaves as if no source was given.
  const bool mendable = mendFrom.read && mendFrom.count;
  IndexOpenStatus found = IndexOpenStatus::Ok;
  auto file = IndexFile::open(indexPath, &found, mendable);
  if (status) *status = found;
  if (!file) return nullptr;
  std::vector<TagSpec> specs;
  for (int n = 1; n <= file->tagCount(); ++n) specs.push_back(file->tag(n));
  std::vector<Compiled> compiled;
  try {
    compiled = compile(specs, fields);
  } catch (const Error&) {
    // The table's fields no longer fit the tags: the index has to be built again.
    if (status) *status = IndexOpenStatus::Damaged;
    return nullptr;
  }
  // An expression can still compile after a field changed its length. A key built on a field
  // widened from 10 to 12 bytes would no longer match the stored entries, so the width is compared
  // too.
  for (size_t i = 0; i < specs.size(); ++i)
    if (widthOf(compiled[i].key) != specs[i].keyWidth) {
      if (status) *status = IndexOpenStatus::Damaged;
      return nullptr;
    }
  if (found == IndexOpenStatus::Ok && !mendable && !rowsAgree(*file)) {
    if (status) *status = IndexOpenStatus::Damaged;
    return nullptr;
  }
  std::unique_ptr<TableIndex> ix(new TableIndex(std::move(file), std::move(compiled), fields));
  if (mendable) {
    // Stored before the rebuilder is set, because the rebuilder reads it through self at each
    // later call. The raw pointer stays good since the object lives on the heap and owns the file
    // that holds the callback.
    ix->mend_ = std::move(mendFrom);
    TableIndex* self = ix.get();
    ix->file_->setRebuilder([self](IndexFile& f) { fill(f, self->tags_, self->mend_.count(), self->mend_.read); });
    // Checked again under the write lock, where it is mended if need be: another process may be at it.
    IndexFile& f = *ix->file_;
    if (found != IndexOpenStatus::Ok || !rowsAgree(f)) f.mend([&f] { return rowsAgree(f); });
    if (status) *status = IndexOpenStatus::Ok;
    // Read again because mending may have moved the counter; otherwise othersWrote would report
    // our own mend as somebody else's change.
    ix->known_ = f.lastSeenCounter();
  }
  return ix;
}

bool TableIndex::usable(const std::string& indexPath) {
  IndexOpenStatus st;
  auto file = IndexFile::open(indexPath, &st);
  return file && rowsAgree(*file);
}

// Compares the entry counts of the tags without a condition. Counts of 100, 40 and 100 agree if
// the second tag has a condition; 100 and 99 without conditions do not. With fewer than two such
// tags there is nothing to compare and the answer is true.
bool TableIndex::rowsAgree(IndexFile& file) {
  std::vector<uint64_t> counts;
  try {
    counts = file.entryCounts();
  } catch (const Error&) {
    return false;  // a top page that does not read is damage too
  }
  std::optional<uint64_t> every;
  for (int n = 1; n <= file.tagCount(); ++n) {
    if (!file.tag(n).condition.empty()) continue;
    if (every && *every != counts[size_t(n - 1)]) return false;
    every = counts[size_t(n - 1)];
  }
  return true;
}

namespace {

// A key's field copied into its entry: a call of memcpy for each of a few million short fields was a good
// part of a build; copies of fixed size, overlapping where the field is shorter, are a couple of moves.
inline void copyField(uint8_t* to, const char* from, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n > 16 && n <= 32) {
    uint64_t a[2], b[2];
    std::memcpy(a, from, 16);
    std::memcpy(b, from + n - 16, 16);
    std::memcpy(to, a, 16);
    std::memcpy(to + n - 16, b, 16);
  } else if (n >= 4 && n < 8) {
    uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace

// Works in two passes: one walk over the records drops each live row's entry into the next free
// slot of every tag that takes it, then buildFrom turns each tag's slots into its tree. Rows are
// read once, however many tags there are.
void TableIndex::fill(IndexFile& f, const std::vector<Compiled>& compiled, uint32_t count, const RecordSource& read) {
  // Room for every row at once, taken once: growing a buffer of millions of keys copies it over and over,
  // and fresh memory costs the system a clearing of every page touched.
  const size_t tags = compiled.size();
  // A destructor, so that endBuilds also runs when reading a record or evaluating a key throws.
  struct EndBuilds {
    IndexFile& f;
    ~EndBuilds() { f.endBuilds(); }
  } endBuilds{f};
  // Each key goes straight to its place among the tag's entries, in the form the tag stores it: the build
  // sorts them where they lie.
  std::vector<uint8_t*> entries(tags);
  std::vector<size_t> width(tags), esz(tags), held(tags, 0);
  std::vector<bool> descending(tags);
  // A key of whole fields side by side (most tags) is copied from the record as it stands, without
  // evaluating the expression for each row.
  std::vector<std::vector<std::pair<int, int>>> pieces(tags);
  for (size_t t = 0; t < tags; ++t) {
    width[t] = size_t(widthOf(compiled[t].key));
    if (compiled[t].key.kind() == Value::Kind::String) pieces[t] = compiled[t].key.fieldPieces();
    size_t piecesWidth = 0;
    for (auto [offset, len] : pieces[t]) piecesWidth += size_t(len);
    if (piecesWidth != width[t]) pieces[t].clear();  // the general road then says what is wrong with the key
    // Fields that lie side by side in the record are one copy.
    auto& p = pieces[t];
    // The pieces (1,5), (6,3), (20,2) become (1,8), (20,2). After a merge i stays put, so the
    // grown piece is compared with its new neighbour.
    for (size_t i = 1; i < p.size();) {
      if (p[i - 1].first + p[i - 1].second == p[i].first) {
        p[i - 1].second += p[i].second;
        p.erase(p.begin() + std::ptrdiff_t(i));
      } else {
        ++i;
      }
    }
    esz[t] = f.entryBytes(int(t) + 1);
    descending[t] = f.tag(int(t) + 1).descending;
  }
  // The tags' entries side by side in one piece, one mapping for the whole build.
  size_t total = 0;
  // Each tag gets room for all rows, even if its condition will admit few. With 100 rows and
  // entries of 14 and 20 bytes the total is 3400 and the second tag starts at 1400.
  for (size_t t = 0; t < tags; ++t) total += size_t(count) * esz[t];
  // The extra byte keeps the request above zero for an empty table.
  BulkMemory entryMem(total + 1);
  entryMem.prefault(total);
  // The step adds the current tag's size before t moves on; the other way round it would use the
  // next tag's size and read past esz after the last.
  for (size_t t = 0, at = 0; t < tags; at += size_t(count) * esz[t], ++t) entries[t] = entryMem.data() + at;
  std::string k;
  for (uint32_t r = 1; r <= count; ++r) {
    const char* rec = read(r);
    if (rec[0] == kDeletedMark) continue;
    for (size_t t = 0; t < tags; ++t) {
      if (compiled[t].condition && !compiled[t].condition->test(rec)) continue;
      uint8_t* const entry = entries[t] + held[t] * esz[t];
      ++held[t];
      // A descending tag goes the general way, since putEntry knows the form in which it stores
      // its keys.
      if (!pieces[t].empty() && !descending[t]) {
        // Straight into the entry, as putEntry would put it: the fields, then the record's number.
        uint8_t* at = entry;
        for (auto [offset, len] : pieces[t]) {
          copyField(at, rec + offset, size_t(len));
          at += len;
        }
        nsx::putBE32(at, r);
        continue;
      }
      compiled[t].key.key(rec, k);
      // The slots have a fixed size, so a key of another length must not reach putEntry.
      if (k.size() != width[t]) throw Error("색인 만들기: 키의 길이가 태그와 다릅니다: " + f.tag(int(t) + 1).name);
      f.putEntry(int(t) + 1, entry, k, r);
    }
  }
  for (size_t t = 0; t < tags; ++t) {
    // held[t] is the number of slots really filled, which is below count when rows are deleted or
    // fail the condition.
    f.buildFrom(int(t) + 1, entries[t], held[t], true);
  }
}

std::unique_ptr<TableIndex> TableIndex::build(const std::string& indexPath, const FieldList& fields,
                                              std::vector<TagSpec> tags, uint32_t count, const RecordSource& read) {
  auto compiled = compile(tags, fields);
  // The widths must be set before create, which receives these tags to lay out the file.
  for (size_t i = 0; i < tags.size(); ++i) tags[i].keyWidth = widthOf(compiled[i].key);
  std::string tmp = indexPath + ".new" + leftoverMark();  // a build killed half-way is known by its name
  try {
    auto f = IndexFile::create(tmp, tags);
    f->setExclusive(true);
    fill(*f, compiled, count, read);
    // Synced before the rename, so that the final name does not come to stand for contents still
    // missing from the disk.
    f->sync();
  } catch (...) {
    // The error code overload does not throw, so a failed clean-up cannot replace the error that
    // is passed on.
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    throw;
  }
  if (::rename(tmp.c_str(), indexPath.c_str()) != 0)
    throw Error("색인 파일을 바꿀 수 없습니다 (" + indexPath + "): " + std::strerror(errno));
  syncDirectoryOf(indexPath);
  IndexOpenStatus st;
  // Opened again under its final name; the object that wrote the file knew it by the temporary
  // one.
  auto file = IndexFile::open(indexPath, &st);
  if (!file) throw Error("새로 만든 색인 파일을 열 수 없습니다: " + indexPath);
  return std::unique_ptr<TableIndex>(new TableIndex(std::move(file), std::move(compiled), fields));
}

Value::Kind TableIndex::keyKind(int number) const { return tags_.at(size_t(number - 1)).key.kind(); }

std::string TableIndex::keyOf(int number, const char* record) const {
  return tags_.at(size_t(number - 1)).key.key(record);
}

// A deleted row belongs to no tag. This is how changed handles deletion and recall: setting the
// mark looks like leaving every tag, clearing it like entering them.
bool TableIndex::holds(int number, const char* record) const {
  if (record[0] == kDeletedMark) return false;
  const auto& c = tags_.at(size_t(number - 1)).condition;
  return !c || c->test(record);
}

void TableIndex::appended(uint32_t recno, const char* record) {
  if (record[0] == kDeletedMark) return;
  file_->beginUpdate();
  try {
    for (int n = 1; n <= tagCount(); ++n) {
      if (!holds(n, record)) continue;
      tags_[size_t(n - 1)].key.key(record, scratch_[0]);
      file_->insert(n, scratch_[0], recno);
    }
  } catch (...) {
    file_->abandonUpdate();
    throw;
  }
  file_->commitUpdate();
  known_ = file_->lastSeenCounter();
}

// Per tag there are four cases: in neither before nor after, nothing; only before, remove; only
// after, insert; in both, remove and insert unless the key is the same. An equal key needs no
// write because the record number has not changed either.
void TableIndex::changed(uint32_t recno, const char* before, const char* after) {
  file_->beginUpdate();
  try {
    for (int n = 1; n <= tagCount(); ++n) {
      bool hb = holds(n, before), ha = holds(n, after);
      if (!hb && !ha) continue;
      if (hb) tags_[size_t(n - 1)].key.key(before, scratch_[0]);
      if (ha) tags_[size_t(n - 1)].key.key(after, scratch_[1]);
      if (hb && ha && scratch_[0] == scratch_[1]) continue;
      // Must come before the removal, while the cursor still stands on the old entry and its
      // neighbours can be read.
      if (active_ && active_->tag() == n) active_->beforeChange(recno);
      if (hb) file_->remove(n, scratch_[0], recno);
      if (ha) file_->insert(n, scratch_[1], recno);
    }
  } catch (...) {
    file_->abandonUpdate();
    throw;
  }
  file_->commitUpdate();
  known_ = file_->lastSeenCounter();
}

void TableIndex::rebuild() {
  std::vector<TagSpec> specs;
  for (int n = 1; n <= tagCount(); ++n) specs.push_back(file_->tag(n));
  bool exclusive = file_->exclusive();
  // With no source set the count is 0, so an empty index is built and read_ is not called.
  auto fresh = build(file_->path(), fields_, specs, count_ ? count_() : 0, read_);
  // The existing IndexFile takes over the new file instead of being replaced, because the cursors
  // of living orders were made from a reference to it.
  file_->adopt(std::move(fresh->file_));
  file_->setExclusive(exclusive);
  known_ = file_->lastSeenCounter();
}

// Reports a change once: with known_ at 7 and the counter at 9 it returns true, then false until
// the counter moves again. A caller that gets true must act on it.
bool TableIndex::othersWrote() {
  uint64_t now = file_->lastSeenCounter();
  if (now == known_) return false;
  known_ = now;
  return true;
}

void TableIndex::committed(bool sync) {
  if (sync) file_->sync();
}

// ---- IndexOrder -----------------------------------------------------------------------------------

IndexOrder::IndexOrder(TableIndex& index, int tag) : index_(index), tag_(tag), cursor_(index.file(), tag) {}

IndexOrder::~IndexOrder() = default;

// A bound is compared over its own length, so a key that begins with to_ compares equal and is
// inside: "KIM" as upper bound still admits "KIMCHI".
bool IndexOrder::inRange() const {
  if (!cursor_.valid()) return false;
  if (from_ && cursor_.compareKey(*from_) < 0) return false;
  if (to_ && cursor_.compareKey(*to_) > 0) return false;
  return true;
}

uint32_t IndexOrder::here() const { return inRange() ? cursor_.recno() : 0; }

uint32_t IndexOrder::rawFirst() {
  nextAfterChange_.reset();
  priorAfterChange_.reset();
  // The seek may land beyond to_ when the range is empty; here then gives 0.
  if (from_) cursor_.seek(*from_);
  else cursor_.first();
  return here();
}

uint32_t IndexOrder::rawLast() {
  nextAfterChange_.reset();
  priorAfterChange_.reset();
  if (to_) cursor_.seekLast(*to_);
  else cursor_.last();
  return here();
}

uint32_t IndexOrder::rawNext() {
  priorAfterChange_.reset();
  if (nextAfterChange_) {
    // Copied first, since the reset on the next line destroys the original.
    Remembered r = *nextAfterChange_;
    nextAfterChange_.reset();
    // Record number 0 means the changed row had no neighbour on this side.
    if (r.recno == 0) return 0;
    cursor_.seekEntry(r.key, r.recno);
    return here();
  }
  if (cursor_.atStart()) return rawFirst();
  if (!cursor_.valid()) return 0;
  cursor_.key(stay_);  // into kept storage: no allocation per step
  uint32_t recno = cursor_.recno();
  if (cursor_.next() && inRange()) return cursor_.recno();
  // Without this a failed step would leave the cursor outside the range, and a following prior
  // would start from the wrong entry.
  cursor_.seekEntry(stay_, recno);  // nothing further: stay where we were
  return 0;
}

uint32_t IndexOrder::rawPrior() {
  nextAfterChange_.reset();
  if (priorAfterChange_) {
    Remembered r = *priorAfterChange_;
    priorAfterChange_.reset();
    if (r.recno == 0) return 0;
    cursor_.seekEntry(r.key, r.recno);
    return here();
  }
  if (cursor_.atEnd()) return rawLast();
  if (!cursor_.valid()) return 0;
  cursor_.key(stay_);  // into kept storage: no allocation per step
  uint32_t recno = cursor_.recno();
  if (cursor_.prior() && inRange()) return cursor_.recno();
  cursor_.seekEntry(stay_, recno);
  return 0;
}

uint32_t IndexOrder::admit(uint32_t r, bool forward) {
  while (r != 0 && exists_ && !exists_(r)) r = forward ? rawNext() : rawPrior();
  return r;
}

uint32_t IndexOrder::first() {
  back_ = false;
  return admit(rawFirst(), true);
}
uint32_t IndexOrder::last() {
  back_ = true;
  return admit(rawLast(), false);
}
uint32_t IndexOrder::next() {
  back_ = false;
  return admit(rawNext(), true);
}
uint32_t IndexOrder::prior() {
  back_ = true;
  return admit(rawPrior(), false);
}

// Walks a copy of the cursor and repeats the bounds test on it, as inRange looks at cursor_ alone.
// The numbers are not passed through exists_, so a caller may get rows the table does not hold
// yet.
void IndexOrder::upcoming(std::size_t n, std::vector<uint32_t>& out) const {
  out.clear();
  if (!inRange()) return;
  IndexCursor c = cursor_;
  while (out.size() < n) {
    out.push_back(c.recno());
    if (!(back_ ? c.prior() : c.next())) break;
    if ((from_ && c.compareKey(*from_) < 0) || (to_ && c.compareKey(*to_) > 0)) break;
  }
}

void IndexOrder::sync(uint32_t recno, const char* record) {
  nextAfterChange_.reset();
  priorAfterChange_.reset();
  cursor_.seekEntry(index_.keyOf(tag_, record), recno);
}

// With entries A/5, B/7, C/9 and the cursor on 7, changing B to Z would make the next step run off
// the end; the remembered C/9 lets it go on to 9.
void IndexOrder::beforeChange(uint32_t recno) {
  if (!cursor_.valid() || cursor_.recno() != recno) return;
  IndexCursor ahead = cursor_;
  if (ahead.next()) nextAfterChange_ = Remembered{ahead.key(), ahead.recno()};
  else nextAfterChange_ = Remembered{{}, 0};
  IndexCursor behind = cursor_;
  if (behind.prior()) priorAfterChange_ = Remembered{behind.key(), behind.recno()};
  else priorAfterChange_ = Remembered{{}, 0};
}

uint32_t IndexOrder::seek(std::string_view key, bool& found) {
  nextAfterChange_.reset();
  priorAfterChange_.reset();
  cursor_.seek(key);
  // A key below the range is lifted to its start. One above the range needs no such step, because
  // here returns 0 for it.
  if (cursor_.valid() && from_ && cursor_.compareKey(*from_) < 0) cursor_.seek(*from_);
  uint32_t r = admit(here(), true);
  found = r != 0 && keyBeginsWith(key);
  return r;
}

// A key longer than the tag's width cannot be the beginning of any entry, so it is refused before
// the comparison.
bool IndexOrder::keyBeginsWith(std::string_view key) const {
  return cursor_.valid() && key.size() <= size_t(index_.tag(tag_).keyWidth) && cursor_.compareKey(key) == 0;
}

// Leaves the cursor where it is, possibly outside the new bounds; Table::setRangeKeys calls first
// right after.
void IndexOrder::setRange(std::optional<std::string> from, std::optional<std::string> to) {
  from_ = std::move(from);
  to_ = std::move(to);
}

uint64_t IndexOrder::countBeforeFrom() { return from_ ? index_.file().countBefore(tag_, *from_) : 0; }

// Takes the difference of two ranks without walking: 70 entries through to_ and 20 before from_
// make 50. Bounds the wrong way round give 0 instead of wrapping below zero.
uint64_t IndexOrder::count() {
  uint64_t through = to_ ? index_.file().countThrough(tag_, *to_) : index_.file().count(tag_);
  uint64_t before = countBeforeFrom();
  return through > before ? through - before : 0;
}

// Works from the record's key and number, so the cursor is neither used nor moved. Rank 25 in the
// tag with 20 entries before the range gives place 5; rank 20 or less lies ahead of the range and
// gives 0.
uint64_t IndexOrder::position(uint32_t recno, const char* record) {
  if (recno == 0 || !index_.holds(tag_, record)) return 0;
  std::string key = index_.keyOf(tag_, record);
  IndexFile& f = index_.file();
  uint64_t rank = f.countBeforeEntry(tag_, key, recno) + 1;
  uint64_t before = countBeforeFrom();
  if (rank <= before) return 0;
  if (to_ && rank > f.countThrough(tag_, *to_)) return 0;
  return rank - before;
}

}  // namespace xb
