// A table's index as the data set uses it: the .NSX file with each tag's key and condition compiled
// against the table's fields, kept current on every record change, and the index order that walks a tag
// within a key range.
#pragma once

#include "xbase/Expr.h"
#include "xbase/Field.h"
#include "xbase/Index.h"
#include "xbase/Table.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xb {

class IndexOrder;

// Reads record `recno` (1-based, plain bytes with the deleted flag at offset 0).
using RecordSource = std::function<const char*(uint32_t recno)>;

class TableIndex final : public WriteHook {
public:
  // The index file of a table file: <name>.NSX beside it (a lower-case .nsx that exists is taken).
  static std::string pathFor(const std::string& tablePath);

  // Where an index mended in place takes its rows from: `count` says how many rows the table holds as it
  // stands in the file (called with the index's write lock held, which every writer of the table takes
  // before its rows), `read` reads them.
  struct MendSource {
    RecordSource read;
    std::function<uint32_t()> count;
  };

  // Opens the index file; nullptr (with the reason) when it is missing or cannot be used with these fields.
  // With a source, an index a writer left half-way or found damaged is built afresh in place, while other
  // data sets and processes keep it open and wait for it, and so is one found so later on.
  static std::unique_ptr<TableIndex> open(const std::string& indexPath, const FieldList& fields,
                                          IndexOpenStatus* status = nullptr, MendSource mendFrom = {});
  // Whether the index file opens sound and its tags agree with each other as a table's must (see rowsAgree).
  static bool usable(const std::string& indexPath);
  // Every tag without a condition holds every live row of the table: as many entries as each other.
  static bool rowsAgree(IndexFile& file);

  // Builds a new index file with these tags (key widths are taken from the expressions) from the
  // records 1..count, writing it beside the old one and renaming it into place.
  static std::unique_ptr<TableIndex> build(const std::string& indexPath, const FieldList& fields,
                                           std::vector<TagSpec> tags, uint32_t count, const RecordSource& read);

  ~TableIndex();

  IndexFile& file() { return *file_; }
  int tagCount() const { return static_cast<int>(tags_.size()); }
  const TagSpec& tag(int number) const { return file_->tag(number); }
  int tagNumber(std::string_view name) const { return file_->tagNumber(name); }
  Value::Kind keyKind(int number) const;

  // The tag's key of a record, and whether the record belongs in the tag (live and passing the condition).
  std::string keyOf(int number, const char* record) const;
  bool holds(int number, const char* record) const;

  // Where the records come from when the index is built afresh after a zap or a pack.
  void setSource(RecordSource read, std::function<uint32_t()> count) {
    read_ = std::move(read);
    count_ = std::move(count);
  }

  // Record changes, told right after the record reached the table file.
  void appended(uint32_t recno, const char* record) override;
  void changed(uint32_t recno, const char* before, const char* after) override;
  // Every record is gone (zap) or renumbered (pack): the index is built afresh from the table.
  void zapped() override { rebuild(); }
  void packed() override { rebuild(); }
  void rebuild();
  void committed(bool sync) override;

  // True once after another data set or process changed the index (and so, probably, the table).
  bool othersWrote();

  // The table is held exclusively: the index file needs no locks.
  void setExclusive(bool exclusive) { file_->setExclusive(exclusive); }

  // The order the data set walks, told before a change moves or removes the row it stands on.
  void setActiveOrder(IndexOrder* order) { active_ = order; }

private:
  struct Compiled {
    Expr key;
    std::optional<Expr> condition;
  };
  TableIndex(std::unique_ptr<IndexFile> file, std::vector<Compiled> compiled, FieldList fields);
  static std::vector<Compiled> compile(const std::vector<TagSpec>& tags, const FieldList& fields);
  static void fill(IndexFile& f, const std::vector<Compiled>& compiled, uint32_t count, const RecordSource& read);

  std::unique_ptr<IndexFile> file_;
  std::vector<Compiled> tags_;
  FieldList fields_;
  IndexOrder* active_ = nullptr;
  std::string scratch_[2];
  RecordSource read_;
  std::function<uint32_t()> count_;
  MendSource mend_;
  uint64_t known_ = 0;  // the change counter after our own last write
};

// Walks one tag of a table's index, bounded by an optional key range; yields record numbers.
// Keys are CP949 bytes in the tag's natural form; a range runs from `from` to `to` in the tag's order
// (for a descending tag `from` is the higher key), `to` including every key that begins with it.
class IndexOrder final : public Order {
public:
  IndexOrder(TableIndex& index, int tag);
  ~IndexOrder();

  int tag() const { return tag_; }
  uint32_t first() override;
  uint32_t last() override;
  uint32_t next() override;
  uint32_t prior() override;
  void sync(uint32_t recno, const char* record) override;

  // Records the table does not hold yet (another writer's append half done) are stepped over.
  void setExists(std::function<bool(uint32_t)> exists) { exists_ = std::move(exists); }

  // Soft seek within the range: the record at or after `key`; 0 when none. `found`: its key begins with `key`.
  uint32_t seek(std::string_view key, bool& found);
  // Whether the current entry's key begins with `key`.
  bool keyBeginsWith(std::string_view key) const;

  void setRange(std::optional<std::string> from, std::optional<std::string> to);
  const std::optional<std::string>& rangeFrom() const { return from_; }
  const std::optional<std::string>& rangeTo() const { return to_; }

  // Entries of the tag within the range, and the 1-based place of (record, its bytes) among them
  // (0 when the record is not among them).
  uint64_t count();
  uint64_t position(uint32_t recno, const char* record);

  // Called by the index before the row the cursor stands on changes: remembers its neighbours so that a
  // walk continues where it was, wherever the changed row goes.
  void beforeChange(uint32_t recno);

  // The record numbers of up to `n` entries from the current one on (itself first), in the direction of
  // the last step (first and next forward, last and prior back), within the range; the cursor stays.
  void upcoming(std::size_t n, std::vector<uint32_t>& out) const;
  // The record of the entry the cursor stands on within the range (0: none).
  uint32_t current() const { return here(); }

  // Rows a long walk through this order will reach, read ahead of it by the table (see Table::jumpRecord)
  // and kept for that one walk: `rows` sorted, their bytes side by side in `data`.
  struct ReadAhead {
    uint64_t walk = 0;    // the table's walk the rows were read for
    uint32_t misses = 0;  // rows that walk had to read one by one
    uint32_t span = 0;    // entries the next read-ahead takes; 0: none more in this walk
    std::vector<uint32_t> rows;
    // Taken as needed and never cleared or copied: all of it is read over before use.
    std::unique_ptr<char[]> data;
    std::unique_ptr<char[]> run;  // a stretch of the file as read, the rows picked from it
    std::size_t dataBytes = 0, runBytes = 0;
  };
  ReadAhead& readAhead() { return ahead_; }

private:
  uint32_t rawFirst();
  uint32_t rawLast();
  uint32_t rawNext();
  uint32_t rawPrior();
  uint32_t admit(uint32_t r, bool forward);
  bool inRange() const;
  uint32_t here() const;
  uint64_t countBeforeFrom();

  TableIndex& index_;
  int tag_;
  IndexCursor cursor_;
  std::optional<std::string> from_, to_;
  struct Remembered { std::string key; uint32_t recno; };
  std::optional<Remembered> nextAfterChange_, priorAfterChange_;
  std::function<bool(uint32_t)> exists_;
  std::string stay_;  // the entry a step leaves, to return to when the step runs out of the range
  bool back_ = false;  // the last step went back
  ReadAhead ahead_;
};

}  // namespace xb
