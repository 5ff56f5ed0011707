// Mark codes in a selection field: starting a marking, toggling one record, marking a filter's records,
// and showing only the marked ones.
#include "base/recordmarking.h"

#include "base/MessageBox.h"
#include "xbase/Table.h"

#include <cstdio>
#include <random>
#include <vector>

namespace {

std::function<void()>& EventPump() {
  static std::function<void()> pump;
  return pump;
}

void LetEventsThrough() {
  if (EventPump()) EventPump()();
}

}  // namespace

void SetMarkingEventPump(std::function<void()> pump) { EventPump() = std::move(pump); }

std::string NewMarkCode() {
  static std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<int> draw(0, 9998);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", draw(engine));
  return buf;
}

bool StartMarking(xb::Table& table, std::string& markCode, int& markCount, bool& filterActive) {
  if (!table.isOpen()) return false;
  markCode = NewMarkCode();
  markCount = 0;
  table.clearFilter();
  filterActive = false;
  table.last();
  LetEventsThrough();
  return true;
}

bool ToggleMark(xb::Table& table, std::string_view markField, std::string_view markCode, int& markCount) {
  if (!table.isOpen()) return false;
  if (table.recNo() == 0) return true;
  table.edit();
  try {
    if (table.getString(markField) != markCode) {
      table.setString(markField, markCode);
      table.post();
      ++markCount;
    } else {
      table.setString(markField, "");
      table.post();
      --markCount;
    }
  } catch (...) {
    table.cancel();
    throw;
  }
  table.commit();
  table.next();
  return true;
}

bool MarkAll(xb::Table& table, std::string_view markField, std::string_view filter, int& count,
             std::string& filterText, int& markCount, std::string& markCode) {
  if (!table.isOpen()) return false;
  markCode = NewMarkCode();
  filterText = std::string(filter);
  table.clearFilter();
  const std::uint32_t total = table.count();
  table.setFilter(filter);
  // The rows are listed before any is written: writing the mark may move a row in the order (or out of a
  // filter on the mark field), and a walk that changes what it walks would skip or repeat rows.
  std::vector<std::uint32_t> rows;
  for (table.first(); !table.eof(); table.next()) rows.push_back(table.recNo());
  int marked = 0;
  for (const std::uint32_t recno : rows) {
    if (!table.go(recno)) continue;
    table.edit();
    try {
      table.setString(markField, markCode);
      table.post();
    } catch (...) {
      table.cancel();
      table.commit();
      throw;
    }
    ++marked;
  }
  table.commit();
  table.first();
  count = marked;
  markCount = marked;
  ShowMessageBox("전체 " + std::to_string(total) + "개중에\r\r" + std::to_string(marked) +
                 "개의 자료가 선택되었습니다.\r");
  return true;
}

std::string MarkFilterText(std::string_view markField, std::string_view markCode, std::string_view savedFilter) {
  std::string text = std::string(markField) + " = \"" + std::string(markCode) + "\"";
  if (!savedFilter.empty()) text += " .and. " + std::string(savedFilter);
  return text;
}

bool FilterByValue(xb::Table& table, std::string_view markField, std::string_view markCode, int markCount,
                   std::string_view savedFilter, std::uint32_t& recNo) {
  if (!table.isOpen()) return false;
  recNo = table.recNo();
  if (markCount <= 0) return true;
  table.setFilter(MarkFilterText(markField, markCode, savedFilter));
  table.first();
  if (table.eof()) {
    table.setFilter(savedFilter);
    table.go(recNo);
  }
  return true;
}

bool RestoreFilter(xb::Table& table, std::string_view savedFilter, bool filterActive, std::uint32_t recNo) {
  if (!table.isOpen()) return false;
  if (filterActive)
    table.setFilter(savedFilter);
  else
    table.clearFilter();
  table.go(recNo);
  return true;
}
