// A walk over a list of record numbers in the list's own order. A report that picks its rows through one
// tag's key range and sorts them itself walks them as a tag would, without walking the whole table.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "xbase/Table.h"

namespace xb {

class RecordListOrder final : public Order {
public:
  explicit RecordListOrder(std::vector<std::uint32_t> recnos) : list_(std::move(recnos)) {}
  std::uint32_t first() override { return list_.empty() ? 0 : list_[pos_ = settled(0)]; }
  std::uint32_t last() override { return list_.empty() ? 0 : list_[pos_ = settled(list_.size() - 1)]; }
  std::uint32_t next() override {
    place();
    return pos_ + 1 < list_.size() ? list_[++pos_] : 0;
  }
  std::uint32_t prior() override {
    place();
    return pos_ > 0 && pos_ <= list_.size() - 1 ? list_[--pos_] : 0;
  }
  // A row outside the list leaves the walk where it was. The row is looked up only when a step starts
  // from it: a walk that begins at the first or last row (as a report does, straight after taking the
  // list) never builds the lookup, which for a month's rows is tens of thousands of entries.
  void sync(std::uint32_t recno, const char*) override {
    if (pos_ < list_.size() && list_[pos_] == recno) {
      wanted_ = 0;
      return;
    }
    wanted_ = recno;
  }

private:
  std::size_t settled(std::size_t pos) {
    wanted_ = 0;
    return pos;
  }
  void place() {
    if (wanted_ == 0) return;
    if (place_.empty()) {
      place_.reserve(list_.size());
      for (std::size_t i = 0; i < list_.size(); ++i) place_.emplace(list_[i], i);
    }
    if (const auto it = place_.find(wanted_); it != place_.end()) pos_ = it->second;
    wanted_ = 0;
  }

  std::vector<std::uint32_t> list_;
  std::unordered_map<std::uint32_t, std::size_t> place_;  // built on the first step from a synced row
  std::size_t pos_ = 0;
  std::uint32_t wanted_ = 0;  // the row a sync asked for, not yet looked up (0: none)
};

}  // namespace xb
