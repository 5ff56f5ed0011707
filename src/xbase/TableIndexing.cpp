// The data set's side of its index: attaching <name>.NSX at open, building it, walking by tag, soft
// seek, key ranges, logical positions, counts under order and range, and bookmarks.
#include "xbase/Table.h"

#include "codec/codec.h"
#include "xbase/Error.h"
#include "xbase/Lock.h"
#include "xbase/TableIndex.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace xb {

bool Table::indexUsable(const std::string& tablePath) {
  try {
    return TableIndex::usable(TableIndex::pathFor(tablePath));
  } catch (const Error&) {
    return false;  // a tree that cannot be read is as good as damaged; opening the table says why
  }
}

bool Table::ensureIndex(const std::string& tablePath, const std::vector<TagSpec>& tags,
                        std::chrono::milliseconds wait) {
  if (indexUsable(tablePath)) return false;
  {
    // An index a writer left half-way (or found damaged) whose tags still fit the table is built afresh
    // in place as the table opens, whoever else has it open.
    Table t;
    t.open(tablePath, OpenMode::Shared, wait);
    if (t.hasIndex()) return true;
  }
  // Missing, foreign or unfit: only a data set with the table to itself may write a new file. Workstations
  // starting together all find it so; the first builds it while the others wait on the build lock, and
  // they look again once they have it, instead of waiting for a table the first keeps open.
  int fd = ::open(tablePath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EROFS || errno == EACCES))
    throw Error("테이블 '" + tablePath + "'의 색인을 쓸 수 없는 곳이라 새로 만들 수 없습니다. 아무것도 저장할 수 없습니다.");
  if (fd < 0) throw Error("테이블 파일 '" + tablePath + "'을(를) 열 수 없습니다: " + std::strerror(errno));
  struct Close {
    int fd;
    ~Close() { ::close(fd); }  // drops the build lock
  } close{fd};
  if (!lockRange(fd, kIndexBuildLock, 1, LockKind::Write, wait))
    throw Error("테이블 '" + tablePath + "'의 색인을 다른 곳에서 만들고 있어 기다리다 그만두었습니다.");
  if (indexUsable(tablePath)) return false;
  Table t;
  t.open(tablePath, OpenMode::Exclusive, wait);
  if (t.hasIndex()) return false;  // built (or mended) by another starter meanwhile
  t.createIndex(tags);
  t.close();
  return true;
}

// The rows an index mended in place must hold: the table as it stands in the file, its count put right as
// at open (a killed appender's whole row kept, a torn one cut), read afresh. Every writer of a shared
// table holds the index's write lock over its rows, as the mending one does now, so none is half-way.
std::uint32_t Table::countForIndexMend() {
  if (mode_ == OpenMode::Shared) {
    repairCount();
    resetCaches();
  }
  return count_;
}

void Table::attachIndex() {
  detachIndex();
  IndexOpenStatus st;
  TableIndex::MendSource source;
  if (!readOnly_) {
    source.read = [this](std::uint32_t r) { return readRecord(r); };
    source.count = [this] { return countForIndexMend(); };
  }
  auto ix = TableIndex::open(TableIndex::pathFor(path_), header_.fields, &st, std::move(source));
  // Without a usable index the table still opens in record order; ensureIndex builds the index.
  if (!ix) return;
  ix->setExclusive(mode_ == OpenMode::Exclusive);
  ix->setSource([this](std::uint32_t r) { return readRecord(r); }, [this] { return count_; });
  index_ = std::move(ix);
  hook_ = index_.get();
}

void Table::detachIndex() {
  if (indexOrder_) order_ = nullptr;
  indexOrder_ = nullptr;
  orderTag_ = 0;
  if (index_ && hook_ == index_.get()) hook_ = nullptr;
  index_.reset();
}

void Table::createIndex(const std::vector<TagSpec>& tags) {
  requireOpen();
  if (mode_ != OpenMode::Exclusive)
    throw Error("테이블 '" + name_ + "'의 색인을 만들려면 단독으로 열어야 합니다.");
  requireNoAppendRun("색인 만들기");
  if (state_ == State::Edit || state_ == State::Append) cancel();
  flushPending();  // the new index must name only rows the file holds
  int keep = orderTag_;
  setOrder(nullptr);
  detachIndex();
  auto ix = TableIndex::build(TableIndex::pathFor(path_), header_.fields, tags, count_,
                              [this](std::uint32_t r) { return readRecord(r); });
  ix->setExclusive(true);
  ix->setSource([this](std::uint32_t r) { return readRecord(r); }, [this] { return count_; });
  index_ = std::move(ix);
  hook_ = index_.get();
  if (keep != 0 && keep <= tagCount()) setIndexOrder(keep);
}

void Table::reindex() {
  requireOpen();
  if (!index_) throw Error("테이블 '" + name_ + "'에 색인이 없습니다.");
  std::vector<TagSpec> tags;
  for (int n = 1; n <= tagCount(); ++n) tags.push_back(tag(n));
  createIndex(tags);
}

int Table::tagCount() const { return index_ ? index_->tagCount() : 0; }

const TagSpec& Table::tag(int number) const {
  if (!index_ || number < 1 || number > index_->tagCount())
    throw Error("테이블 '" + name_ + "'에 색인 태그 " + std::to_string(number) + "이(가) 없습니다.");
  return index_->tag(number);
}

void Table::setIndexOrder(int number) {
  requireOpen();
  if (number == 0) {
    setOrder(nullptr);
    return;
  }
  tag(number);  // refuses a tag the index does not have
  auto order = std::make_unique<IndexOrder>(*index_, number);
  order->setExists([this](std::uint32_t r) { return recordExists(r); });
  IndexOrder* raw = order.get();
  order_ = std::move(order);
  indexOrder_ = raw;
  orderTag_ = number;
  index_->setActiveOrder(raw);
  if (recno_ != 0) order_->sync(recno_, rec_.data());
}

void Table::setIndexOrder(std::string_view tagName) {
  requireOpen();
  int n = index_ ? index_->tagNumber(tagName) : 0;
  if (n == 0) throw Error("테이블 '" + name_ + "'에 색인 태그 '" + std::string(tagName) + "'이(가) 없습니다.");
  setIndexOrder(n);
}

std::string Table::indexOrderName() const { return orderTag_ ? tag(orderTag_).name : std::string(); }

bool Table::recordExists(std::uint32_t recno) {
  if (index_ && index_->othersWrote()) seeOtherWriters();
  if (recno <= count_) return true;
  seeOtherWriters();
  return recno <= count_;
}

std::string Table::seekKeyOf(std::string_view text) const {
  if (!indexOrder_) throw Error("테이블 '" + name_ + "'은(는) 색인 순서가 아니어서 찾을 수 없습니다.");
  if (index_->keyKind(orderTag_) == Value::Kind::Number) {
    std::string t(text);
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    return numberKey(v);
  }
  return storableCp949(text);
}

bool Table::seek(std::string_view key) { return seekKey(seekKeyOf(key)); }

bool Table::seekNumber(double value) {
  seekKeyOf("");  // refuses a data set without an index order
  return seekKey(numberKey(value));
}

bool Table::seekKey(std::string_view key) {
  newWalk();
  requireOpen();
  if (!indexOrder_) throw Error("테이블 '" + name_ + "'은(는) 색인 순서가 아니어서 찾을 수 없습니다.");
  if (state_ == State::Edit || state_ == State::Append) cancel();
  bool found = false;
  std::uint32_t r = walkForward(indexOrder_->seek(key, found));
  if (r == 0) {
    clearPosition();
    bof_ = false;
    return false;
  }
  settle(r);
  eof_ = bof_ = false;
  return indexOrder_->keyBeginsWith(key);
}

void Table::setRange(std::optional<std::string> from, std::optional<std::string> to) {
  std::optional<std::string> f, t;
  if (from) f = seekKeyOf(*from);
  if (to) t = seekKeyOf(*to);
  setRangeKeys(std::move(f), std::move(t));
}

void Table::setRangeKeys(std::optional<std::string> from, std::optional<std::string> to) {
  requireOpen();
  if (!indexOrder_) {
    if (!from && !to) return;
    throw Error("테이블 '" + name_ + "'은(는) 색인 순서가 아니어서 범위를 정할 수 없습니다.");
  }
  indexOrder_->setRange(std::move(from), std::move(to));
  first();
}

void Table::declareFilterRange(std::string_view expression, std::string_view tagName, std::string from,
                               std::string to) {
  requireOpen();
  const int number = index_ ? index_->tagNumber(tagName) : 0;
  if (number == 0) throw Error("테이블 '" + name_ + "'에 색인 태그 '" + std::string(tagName) + "'이(가) 없습니다.");
  auto key = [&](const std::string& text) {
    return index_->keyKind(number) == Value::Kind::Number ? numberKey(std::strtod(text.c_str(), nullptr))
                                                           : storableCp949(text);
  };
  filterRange_ = FilterRange{std::string(expression), std::string(tagName), key(from), key(to)};
}

std::optional<std::uint32_t> Table::countDeclaredRange() {
  if (!filterRange_ || !filter_ || showDeleted_ || filterText_ != filterRange_->filter || !index_) return std::nullopt;
  if (indexOrder_ && (indexOrder_->rangeFrom() || indexOrder_->rangeTo())) return std::nullopt;
  const int number = index_->tagNumber(filterRange_->tag);
  if (number == 0) return std::nullopt;
  // Tags hold the live rows only, which is what the filter lets through while deleted rows are hidden.
  if (index_->othersWrote()) seeOtherWriters();
  IndexOrder range(*index_, number);
  range.setRange(filterRange_->from, filterRange_->to);
  return static_cast<std::uint32_t>(range.count());
}

std::uint32_t Table::countInOrder() {
  if (!filter_) return static_cast<std::uint32_t>(indexOrder_->count());
  // A whole tag of every live row holds the rows the record order shows, so they are counted there
  // without the walk through the tag.
  const TagSpec& walked = tag(orderTag_);
  if (!showDeleted_ && !indexOrder_->rangeFrom() && !indexOrder_->rangeTo() && walked.condition.empty() && !walked.unique) {
    if (index_->othersWrote()) seeOtherWriters();
    return countVisibleRows();
  }
  // A filter can only be counted row by row; a second cursor leaves the data set where it is.
  IndexOrder walk(*index_, orderTag_);
  walk.setRange(indexOrder_->rangeFrom(), indexOrder_->rangeTo());
  walk.setExists([this](std::uint32_t r) { return recordExists(r); });
  // The rows are marked in key order and read in record order: reading them in key order jumps about the
  // file, which on a large table costs several times the filter itself.
  std::vector<std::uint8_t> inOrder(std::size_t(count_) + 1, 0);
  for (std::uint32_t r = walk.first(); r != 0; r = walk.next())
    if (r <= count_) inOrder[r] = 1;
  std::uint32_t n = 0;
  for (std::uint32_t r = 1; r <= count_; ++r)
    if (inOrder[r] && visible(readRecord(r))) ++n;
  return n;
}

std::uint32_t Table::position() {
  requireOpen();
  if (recno_ == 0) return 0;
  if (indexOrder_ && !filter_) return static_cast<std::uint32_t>(indexOrder_->position(recno_, rec_.data()));
  std::uint32_t n = 0;
  bool reached = false;
  for (std::uint32_t r = order_->first(); r != 0; r = order_->next()) {
    if (visible(readRecord(r))) ++n;
    if (r == recno_) {
      reached = true;
      break;
    }
  }
  order_->sync(recno_, rec_.data());
  return reached ? n : 0;
}

bool Table::gotoBookmark(const Bookmark& mark) {
  newWalk();
  requireOpen();
  if (mark.order != orderTag_) setIndexOrder(mark.order);
  return go(mark.recno);
}

}  // namespace xb
