// Mark codes in a selection field: starting a marking, toggling one record, marking a filter's records,
// and showing only the marked ones.
#include "base/recordmarking.h"

#include "base/MessageBox.h"
#include "xbase/CursorGuard.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kMarkCodes = 9999;  // "0000" to "9998"

std::function<void()>& EventPump() {
  static std::function<void()> pump;
  return pump;
}

std::function<int()>& CodeDraw() {
  static std::function<int()> draw;
  return draw;
}

void LetEventsThrough() {
  if (EventPump()) EventPump()();
}

std::string CodeText(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", n);
  return buf;
}

int DrawNumber() {
  if (CodeDraw()) return CodeDraw()();
  static std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<int> draw(0, kMarkCodes - 1);
  return draw(engine);
}

// The codes the records carry, whatever the filter and including deleted records (a restore brings
// those back). The mark filter compares from the field's start, so a field counts by its first four bytes.
std::vector<bool> CodesInUse(xb::Table& table, std::string_view markField) {
  std::vector<bool> used(kMarkCodes, false);
  const int field = table.fieldIndex(markField);
  if (field < 0) throw std::invalid_argument("선택표시 필드 " + std::string(markField) + "이(가) 없습니다.");
  table.forEachRowField(field, [&used](std::string_view value) {
    if (value.size() < 4) return;
    int n = 0;
    for (int i = 0; i < 4; ++i) {
      if (value[i] < '0' || value[i] > '9') return;
      n = n * 10 + (value[i] - '0');
    }
    if (n < kMarkCodes) used[n] = true;
  });
  return used;
}

}  // namespace

void SetMarkingEventPump(std::function<void()> pump) { EventPump() = std::move(pump); }

void SetMarkCodeDraw(std::function<int()> draw) { CodeDraw() = std::move(draw); }

std::string NewMarkCode() { return CodeText(DrawNumber()); }

std::string DrawMarkCode(xb::Table& table, std::string_view markField) {
  const std::vector<bool> used = CodesInUse(table, markField);
  if (std::find(used.begin(), used.end(), false) == used.end())
    throw std::runtime_error("선택표시에 쓸 번호가 남아있지 않습니다. 이전 선택표시를 지운 후 다시 하십시오.");
  int n = DrawNumber();
  while (n < 0 || n >= kMarkCodes || used[n]) n = DrawNumber();
  return CodeText(n);
}

bool StartMarking(xb::Table& table, std::string_view markField, std::string& markCode, int& markCount,
                  bool& filterActive) {
  if (!table.isOpen()) return false;
  table.clearFilter();
  markCode = DrawMarkCode(table, markField);
  markCount = 0;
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
  table.clearFilter();
  markCode = DrawMarkCode(table, markField);
  filterText = std::string(filter);
  const std::uint32_t total = table.count();
  table.setFilter(filter);
  // The rows are listed before any is written: writing the mark may move a row in the order (or out of a
  // filter on the mark field), and a walk that changes what it walks would skip or repeat rows. They are
  // listed and marked in record order, the window's tag put back afterwards: which rows the filter lets
  // through does not depend on the order, and a walk in tag order reads the rows one by one all over the
  // file, several times the cost of reading it front to back.
  const int order = table.indexOrder();
  xb::CursorGuard keepOrder(table, xb::CursorGuard::Order);
  if (order != 0) table.setIndexOrder(0);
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
  if (order != 0) table.setIndexOrder(order);
  table.first();
  count = marked;
  markCount = marked;
  ShowMessageBox("전체 " + std::to_string(total) + "개중에\r\r" + std::to_string(marked) +
                 "개의 자료가 선택되었습니다.\r");
  return true;
}

std::string MarkFilterText(std::string_view markField, std::string_view markCode, std::string_view filterInForce) {
  std::string text = std::string(markField) + " = " + xb::quote(markCode);
  // A filter holding .or. binds looser than .and.: unbracketed, it would let unmarked rows through.
  if (!filterInForce.empty()) text = "(" + text + ") .and. (" + std::string(filterInForce) + ")";
  return text;
}

bool FilterByValue(xb::Table& table, std::string_view markField, std::string_view markCode, int markCount,
                   std::string_view savedFilter, bool filterActive, std::uint32_t& recNo) {
  if (!table.isOpen()) return false;
  recNo = table.recNo();
  if (markCount <= 0) return true;
  const std::string_view inForce = filterActive ? savedFilter : std::string_view();
  table.setFilter(MarkFilterText(markField, markCode, inForce));
  table.first();
  if (table.eof()) {
    table.setFilter(inForce);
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
