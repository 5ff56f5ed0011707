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
  explicit RecordListOrder(std::vector<std::uint32_t> recnos) : list_(std::move(recnos)) {
    place_.reserve(list_.size());
    for (std::size_t i = 0; i < list_.size(); ++i) place_.emplace(list_[i], i);
  }
  std::uint32_t first() override { return list_.empty() ? 0 : list_[pos_ = 0]; }
  std::uint32_t last() override { return list_.empty() ? 0 : list_[pos_ = list_.size() - 1]; }
  std::uint32_t next() override { return pos_ + 1 < list_.size() ? list_[++pos_] : 0; }
  std::uint32_t prior() override { return pos_ > 0 && pos_ <= list_.size() - 1 ? list_[--pos_] : 0; }
  // A row outside the list leaves the walk where it was.
  void sync(std::uint32_t recno, const char*) override {
    if (const auto it = place_.find(recno); it != place_.end()) pos_ = it->second;
  }

private:
  std::vector<std::uint32_t> list_;
  std::unordered_map<std::uint32_t, std::size_t> place_;
  std::size_t pos_ = 0;
};

}  // namespace xb
