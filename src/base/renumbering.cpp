// The single number change and the renumbering run over a table's current order.
#include "base/renumbering.h"

#include "base/memofiles.h"

#include "base/MessageBox.h"
#include "base/eventlog.h"
#include "base/text.h"
#include "xbase/Table.h"

#include <stdexcept>

namespace {

// Locks the record, writes the log row, then the new number: a record that cannot be locked is left
// without a log row, and a log row that cannot be written leaves the record as it was.
void ChangeOneRecord(TLibProcChange& change, const std::string& oldNo, const std::string& newNo,
                     const std::string* newExtra) {
  xb::Table& t = *change.Table;
  t.edit();
  try {
    WriteEventLog("ONE", "변경", oldNo, newNo, *change.EventTable);
    t.setString(change.KeyField, newNo);
    // A null newExtra leaves the extra field as it is; an empty string would be written into it.
    if (newExtra) t.setString(change.ExtraField, *newExtra);
    t.post();
  } catch (...) {
    t.cancel();
    throw;
  }
  t.commit();
}

}  // namespace

std::string UniqueNoText(std::string_view typed) { return PadLeft(TrimBlanks(typed), kUniqueNoWidth); }

// Tells whether a row of the whole table carries the number. The filter is lifted first so that
// hidden rows count too, and filter and bookmark are put back on both the normal and the error
// path.
bool UniqueNoExists(xb::Table& table, std::string_view keyField, std::string_view number) {
  const xb::Table::Bookmark mark = table.bookmark();
  const std::string filter = table.filter();
  bool found = false;
  try {
    table.clearFilter();
    table.setIndexOrder(keyField);
    // The key found is compared again with only trailing blanks ignored. Leading blanks still
    // count, so callers pass the number as UniqueNoText pads it.
    found = table.seek(number) && !table.eof() && TrimBlanksRight(table.getString(keyField)) == TrimBlanksRight(number);
  } catch (...) {
    table.setFilter(filter);
    table.gotoBookmark(mark);
    throw;
  }
  table.setFilter(filter);
  table.gotoBookmark(mark);
  return found;
}

// The cheap checks come first, so the table is searched only for a number that is neither blank
// nor unfit as a file name key.
NewNumberCheck CheckNewUniqueNo(xb::Table& table, std::string_view keyField, std::string_view after) {
  const std::string number = UniqueNoText(after);
  if (IsBlank(number)) return NewNumberCheck::Blank;
  if (!IsFileNameKey(number)) return NewNumberCheck::Characters;
  return UniqueNoExists(table, keyField, number) ? NewNumberCheck::Exists : NewNumberCheck::Ok;
}

void ApplyUniqueNoChange(TLibProcChange& change, std::uint32_t recno, const std::string& oldNo,
                         const std::string& oldExtra, const std::string& newNo, const std::string& newExtra,
                         std::uint32_t followingRecno) {
  xb::Table& t = *change.Table;
  if (!t.go(recno)) throw std::runtime_error("변경할 자료를 찾을 수 없습니다. 다른 곳에서 삭제되었을 수 있습니다.");
  const bool withExtra = !IsBlank(change.ExtraField);
  ChangeOneRecord(change, oldNo, newNo, withExtra ? &newExtra : nullptr);
  // The move comes before the callbacks, so they find the table on the following record; 0 stays
  // on the changed one.
  if (followingRecno != 0) t.go(followingRecno);
  if (change.OnChangeDetail)
    change.OnChangeDetail(oldNo, oldExtra, withExtra, newExtra, newNo);
  else if (change.OnChange)
    change.OnChange(oldNo, newNo);
}

RenumberOutcome RenumberFrom(TLibProcChange& change, std::string_view firstNew, RenumberProgress& progress) {
  xb::Table& t = *change.Table;
  std::string newNo = UniqueNoText(firstNew);
  std::string oldNo = t.getString(change.KeyField);
  const std::uint32_t start = t.recNo();

  progress.start("관리번호 자동변경", static_cast<int>(t.position()), static_cast<int>(t.count()));
  // One "ALL" row opens the run with its first pair of numbers; ChangeOneRecord then adds a "ONE"
  // row per record.
  WriteEventLog("ALL", "자동", oldNo, newNo, *change.EventTable);

  auto finish = [&](RenumberOutcome outcome, const char* text) {
    progress.hide();
    ShowMessageBox(text);
    return outcome;
  };

  for (;;) {
    // The following record is noted before the write, because a new number can move this row when
    // the order is on the key field.
    const xb::Table::Bookmark here = t.bookmark();
    t.next();
    const std::uint32_t following = t.eof() ? 0 : t.recNo();
    t.gotoBookmark(here);
    // Rows not yet renumbered count as well, the current one included: with rows 5, 6 and 7, a run
    // from row 5 with first number 6 ends at once as Duplicate, nothing renumbered.
    const bool exists = UniqueNoExists(t, change.KeyField, newNo);

    progress.advance();
    // A stop or a duplicate leaves the current record unchanged, while those done earlier keep
    // their new numbers.
    if (progress.stopRequested()) return finish(RenumberOutcome::Stopped, "사용자가 작업을 중단시켰습니다.");
    if (exists)
      return finish(RenumberOutcome::Duplicate,
                    "작업을 중단합니다.\r\r동일한 관리번호가 발견되어 작업을 중단합니다.\r"
                    "중단위치에서 관리번호를 다시 부여하여 작업을 진행하면 됩니다");

    ChangeOneRecord(change, oldNo, newNo, nullptr);
    if (change.OnChange) change.OnChange(oldNo, newNo);
    progress.letEventsThrough();

    // A following record that another workstation has meanwhile deleted ends the run like the end of data.
    if (following == 0 || !t.go(following))
      return finish(RenumberOutcome::EndOfData, "작업을 중단합니다.\r\r자료의 마지막에 도달하였습니다.");
    if (following == start)
      return finish(RenumberOutcome::Completed,
                    "작업을 완료하였습니다.\r\r초기자료위치와 다음자료위치가 동일하면 자료의 마지막으로\r"
                    "인식하여 작업을 중단합니다.\r마지막까지 작업이 정상적으로 완료되지않은 경우에\r"
                    "중단된 위치 다음부터 작업을 다시 시도하십시오.");
    oldNo = t.getString(change.KeyField);
    // The next number follows from the one just given, not from the record's old number; the
    // padding is trimmed first and put back afterwards.
    newNo = UniqueNoText(IncNumberText(TrimBlanks(newNo)));
  }
}
