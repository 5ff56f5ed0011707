// Numbers from a spreadsheet: see SmsSheet.h.
#include "messaging/SmsSheet.h"

#include <unordered_set>

#include "base/textwidth.h"
#include "sheets/sheetimport.h"

namespace messaging {

namespace {
// Turns a spreadsheet into a recipient block in two steps. ReadSheetNumbers makes one slot for
// each row it keeps, blank rows included, so a slot's place still tells its sheet row.
// FillFromSlots then drops the slots without a phone, so block numbers can be lower than row
// numbers, and builds the block and its list lines side by side.
constexpr int kCellBytes = 255;
}

std::string SheetTruncatedText() {
  return "엑셀 파일의 자료가 " + Thousands(TSmsRecipientBlock::kCapacity) + "개를 넘습니다.\r앞의 " +
         Thousands(TSmsRecipientBlock::kCapacity) + "개만 가져왔습니다.";
}

SheetNumbers ReadSheetNumbers(const std::filesystem::path& file) {
  SheetNumbers out;
  std::vector<sheet::Row> rows;
  try {
    rows = sheet::readSheet(file, 2);
  } catch (const std::exception&) {
    // Whatever std::exception the reader throws ends as this one text, with Loaded still false and
    // Slots empty.
    out.failure = std::string(sheet::kCannotOpen);
    return out;
  }
  const std::size_t cap = TSmsRecipientBlock::kCapacity;
  // Taken before the resize, which would hide the excess: 70,000 rows set it and keep 69,999,
  // while exactly 69,999 rows do not.
  out.Truncated = rows.size() > cap;
  if (out.Truncated) rows.resize(cap);
  out.Slots.reserve(rows.size());
  for (const sheet::Row& row : rows) {
    TSmsExcelSlot slot;
    // Trimming comes before the cut, so leading blanks do not use up the 255 bytes.
    if (!row.empty()) slot.Phone = CutText(TrimBlanks(row[0]), kCellBytes);
    if (row.size() > 1) slot.Name = CutText(row[1], kCellBytes);
    out.Slots.push_back(std::move(slot));
  }
  out.Loaded = true;
  return out;
}

void FillFromSlots(TSmsRecipientBlock& block, std::vector<std::string>& lines, const std::vector<TSmsExcelSlot>& slots) {
  block.clear();
  lines.clear();
  // Which slots have the same phone further down: walked from the end, so the earlier one is marked.
  std::vector<char> marks(slots.size(), ' ');
  std::unordered_set<std::string> later;
  // The test runs before the decrement, so the unsigned index stops after 0 and an empty list is
  // never entered. For phones A, B, A the last A goes into the set first, and the first A is the
  // one marked.
  for (std::size_t i = slots.size(); i-- > 0;) {
    if (slots[i].Phone.empty()) continue;
    if (!later.insert(slots[i].Phone).second) marks[i] = '*';
  }
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].Phone.empty()) continue;
    TSmsRecipient r;
    r.Phone = slots[i].Phone;
    r.Name = slots[i].Name;
    r.Mark = marks[i];
    if (r.Mark == '*') ++block.DupeCount;
    block.Items.push_back(r);
    // Count() is read after the push, so the first line is numbered 1 and skipped slots leave no
    // gap.
    lines.push_back(ListLine(r.Mark, block.Count(), r.Phone, r.Name));
  }
}

}  // namespace messaging
