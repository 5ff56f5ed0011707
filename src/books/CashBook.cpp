// The cash book's rules: see CashBook.h.
#include "books/CashBook.h"

#include "base/numberinglock.h"
#include "base/openers.h"
#include "base/textnumber.h"
#include "base/textutil.h"
#include "base/textwidth.h"
#include "books/DayPlanner.h"
#include "xbase/Bytes.h"
#include "xbase/CursorGuard.h"
#include "xbase/Table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <system_error>

#include "xbase/Lock.h"

namespace books {

using R = CashEntryRecord;
using xb::upperAscii;

const char* const kNoCashEntryToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
const char* const kCashDayNotInMonth = "적요일자가 해당월에 없는 날짜입니다.\r\r확인 후 다시 작업바랍니다.";
const char* const kCashEntryNotFound = "해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다.";

namespace {
const char* const kCashBookBusy = "다른 컴퓨터에서 금전관리 자료를 저장하는 중입니다.\r잠시후 다시 작업바랍니다.";

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::string twoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}
}  // namespace

std::string CashMonth::key() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d", year, month);
  return buf;
}

int CashMonth::days() const {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

namespace {

std::function<void(int)> walkHook;

// The mark of a change under way on a month: made (and on the disk) before the first row is written, gone once
// the last is. A mark found when the month opens is a change that was cut short.
std::filesystem::path walkMarkOf(const std::string& tablePath) {
  std::filesystem::path p(tablePath);
  p.replace_extension(".BAL");
  return p;
}

void putWalkMark(const std::filesystem::path& mark, std::string_view firstDay) {
  const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;  // a folder we cannot write to has failed the lock already
  (void)!::write(fd, firstDay.data(), firstDay.size());
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void SetCashWalkHook(std::function<void(int)> hook) { walkHook = std::move(hook); }

bool CashMonthWalkCutShort(const xb::Table& month) {
  std::error_code ec;
  return std::filesystem::exists(walkMarkOf(month.path()), ec);
}

void OpenCashMonth(const std::filesystem::path& dataFolder, xb::Table& month, CashMonth which) {
  OpenCashBookYear(dataFolder, month, true, which.key(), false);
  // A save, a deletion or a recomputation killed half way: the balances are walked again before anyone reads
  // them. One that cannot be walked now (another workstation holds the month) is walked at the next open.
  if (CashMonthWalkCutShort(month)) CashBookWriter(month).recalcAll();
}

std::string PadCashDay(std::string_view typed) { return PadLeft(TrimBlanks(typed), 2, '0'); }

bool IsDayOfMonth(std::string_view day, CashMonth month) {
  if (day.size() != 2 || day[0] < '0' || day[0] > '9' || day[1] < '0' || day[1] > '9') return false;
  const int d = (day[0] - '0') * 10 + (day[1] - '0');
  return d >= 1 && d <= month.days();
}

std::string NewCashEntryDay(int todayDay, CashMonth month) { return twoDigits(std::min(todayDay, month.days())); }

std::int64_t CashEntryVat(bool vatIncluded, std::int64_t expense, std::int64_t income) {
  CashEntryRecord e;
  e.vatIncluded = vatIncluded;
  e.expense = expense;
  e.income = income;
  return e.vatByRule();
}

std::string CashAmountText(std::int64_t amount, bool zeroShown) {
  if (amount == 0 && !zeroShown) return {};
  const std::string digits = std::to_string(amount < 0 ? -static_cast<std::uint64_t>(amount) : amount);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return amount < 0 ? "-" + out : out;
}

// --- the writer ---

struct CashBookWriter::Change {
  enum Kind { Save, Remove, Recalc } kind = Recalc;
  const CashEntryRecord* entry = nullptr;
  bool newEntry = false;
  std::uint32_t recno = 0;  // the changed or removed entry
  const RowAsRead* asRead = nullptr;  // a change: the entry as the window read it
  const RowSaveAnswers* answers = nullptr;  // with asRead: what the operator answered before the lock
  const WorkedOutMerge* amounts = nullptr;  // with answers: the rule and write the answers were given under
};

namespace {

struct WalkItem {
  std::string day;  // as the day tag orders it
  std::uint32_t recno;
  std::int64_t net, stored, balance = 0;
  bool changed;  // the saved entry itself: written whatever its stored balance
};

constexpr std::uint32_t kNewRecord = std::numeric_limits<std::uint32_t>::max();

std::string doesNotFit(std::string_view day, std::string_view description) {
  return TrimBlanks(day) + "일 " + TrimBlanks(description) +
         " 자료의 잔액이 -99,999,999 ~ 999,999,999를 벗어납니다.\r\r아무것도 저장하지 않았습니다.";
}

}  // namespace

CashWriteResult CashBookWriter::save(const CashEntryRecord& entry, bool newEntry, std::uint32_t own,
                                     CashMonth month, const RowAsRead* asRead) {
  if (!IsDayOfMonth(PadCashDay(entry.day), month)) return {false, kCashDayNotInMonth, 0};
  CashEntryRecord stored = entry;
  stored.day = PadCashDay(entry.day);
  if (newEntry || !asRead) return apply(Change{Change::Save, &stored, newEntry, newEntry ? 0 : own, nullptr});
  // The question about a field both desks changed is asked before the month is locked: another desk's save of
  // any entry of the month must not wait while this operator reads it. Should the entry change once more
  // before the lock, the month is let go and the operator asked again.
  // The VAT is never merged: it follows the entry's amounts and VAT box as merged.
  const WorkedOutMerge amounts(R::saveRule(), R::workedOut(), *asRead);
  const int notes = month_.fieldIndex(R::kNotes);
  for (;;) {
    RowSaveAnswers answers;
    try {
      // Asking writes nothing: the notes go into the memo file only with the save under the month's lock, so
      // they are not stored there for a question. Where another desk changed them meanwhile they are, to be
      // asked about.
      answers = AskOverStored(month_, *asRead, amounts.rule(), stored.nameOf(), amounts.write([&](xb::Table& t) {
                                CashEntryRecord asking = stored;
                                if (notes >= 0 && static_cast<std::size_t>(notes) < asRead->values.size() &&
                                    t.getMemo(notes) == asRead->values[static_cast<std::size_t>(notes)])
                                  asking.notes = t.getMemo(notes);
                                asking.write(t);
                              }));
    } catch (const RowGoneError& gone) {
      return {false, gone.what(), 0};
    }
    try {
      return apply(Change{Change::Save, &stored, false, own, asRead, &answers, &amounts});
    } catch (const RowAskAgain&) {
    }
  }
}

CashWriteResult CashBookWriter::remove() {
  if (month_.recNo() == 0 || month_.eof()) return {false, kNoCashEntryToDelete, 0};
  return apply(Change{Change::Remove, nullptr, false, month_.recNo()});
}

CashWriteResult CashBookWriter::recalcAll() { return apply(Change{}); }

CashWriteResult CashBookWriter::apply(const Change& change) {
  std::optional<numbering::NumberingLock> lock;
  try {
    lock.emplace(month_.path(), lockWait_, kCashBookBusy);
  } catch (const numbering::NumberingLockError& e) {
    return {false, e.what(), 0};
  }
  month_.refresh();
  CashWriteResult result;
  {
    xb::CursorGuard keep(month_, xb::CursorGuard::Order | xb::CursorGuard::Filter);
    month_.clearFilter();
    month_.setIndexOrder(R::kDayTag);
    const int fDay = month_.fieldIndex(R::kDay), fIncome = month_.fieldIndex(R::kIncome),
              fExpense = month_.fieldIndex(R::kExpense), fBalance = month_.fieldIndex(R::kBalance);
    std::vector<WalkItem> items;
    items.reserve(month_.recordCount() + 1);
    for (month_.first(); !month_.eof(); month_.next())
      items.push_back({std::string(month_.getBytes(fDay)), month_.recNo(),
                       month_.getInt(fIncome) - month_.getInt(fExpense), month_.getInt(fBalance), 0, false});

    auto own = std::find_if(items.begin(), items.end(), [&](const WalkItem& i) { return i.recno == change.recno; });
    if (change.kind != Change::Recalc && change.recno != 0 && own == items.end()) {
      if (change.asRead) return {false, RowGoneMessage(R::saveRule().what, change.entry->nameOf()), 0};
      return {false, "다른 컴퓨터에서 삭제된 자료입니다.\r\r확인 후 다시 작업바랍니다.", 0};
    }
    // A change writes what its operator changed over the entry as stored now (under the month's lock no other
    // change of it can come between), and the balances follow the entry so merged: an amount another
    // workstation changed meanwhile is neither written back nor rolled back in the balances after it.
    CashEntryRecord merged;
    const CashEntryRecord* entry = change.entry;
    // The memo reference of the merged entry: its notes were stored in the memo file by the merge, and the
    // write below points at them rather than storing them a second time.
    std::optional<std::string> mergedNotes;
    if (change.kind == Change::Save && change.answers) {
      try {
        const auto write = [&](xb::Table& t) { change.entry->write(t); };
        if (change.amounts)
          MergeAnswered(month_, *change.answers, change.amounts->rule(), change.entry->nameOf(),
                        change.amounts->write(write));
        else
          MergeAnswered(month_, *change.answers, R::saveRule(), change.entry->nameOf(), write);
        merged = R::read(month_);
        mergedNotes = std::string(month_.getRaw(month_.fieldIndex(R::kNotes)));
        month_.cancel();
      } catch (const RowGoneError& gone) {
        return {false, gone.what(), 0};
      }
      entry = &merged;
    }
    std::size_t removedAt = 0;
    if (change.kind == Change::Remove) {
      removedAt = static_cast<std::size_t>(own - items.begin());
      items.erase(own);
    } else if (change.kind == Change::Save) {
      const CashEntryRecord& e = *entry;
      if (change.newEntry) own = items.insert(items.end(), WalkItem{e.day, kNewRecord, 0, 0, 0, true});
      own->day = e.day;
      own->net = e.income - e.expense;
      own->changed = true;
      std::stable_sort(items.begin(), items.end(), [](const WalkItem& a, const WalkItem& b) {
        return a.day != b.day ? a.day < b.day : a.recno < b.recno;
      });
    }

    std::int64_t running = 0;
    for (WalkItem& i : items) {
      running += i.net;
      i.balance = running;
      if (running < kMinCashBalance || running > kMaxCashBalance) {
        if (i.changed) return {false, doesNotFit(i.day, entry->description), 0};
        month_.go(i.recno);
        return {false, doesNotFit(month_.getString(fDay), month_.getString(R::kDescription)), 0};
      }
    }

    // Every row the walk rewrites must be free: one held by another workstation refuses the change before
    // anything is written, so that the entry and the balances after it are written together or not at all.
    {
      std::vector<std::uint32_t> rewritten;
      if (change.kind != Change::Recalc && change.recno != 0) rewritten.push_back(change.recno);
      for (const WalkItem& i : items)
        if (i.recno != kNewRecord && i.recno != change.recno && i.balance != i.stored) rewritten.push_back(i.recno);
      const int fd = rewritten.empty() ? -1 : ::open(month_.path().c_str(), O_RDWR | O_CLOEXEC);
      // A row is held only for the moment another desk's save reads or writes it: waited for as long as the
      // month's own lock is, all rows together, before the change is refused.
      const auto deadline = std::chrono::steady_clock::now() + lockWait_;
      for (const std::uint32_t recno : rewritten) {
        if (fd < 0) break;
        const std::int64_t at = xb::kRecordLockBase + recno;
        const auto left = std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                     deadline - std::chrono::steady_clock::now()));
        if (!xb::lockRange(fd, at, 1, xb::LockKind::Write, left)) {
          ::close(fd);
          month_.go(recno);
          return {false,
                  TrimBlanks(month_.getString(fDay)) + "일 " + TrimBlanks(month_.getString(R::kDescription)) +
                      " 자료를 다른 컴퓨터에서 사용중입니다.\r\r아무것도 저장하지 않았습니다. 잠시후 다시 작업바랍니다.",
                  0};
        }
        xb::unlockRange(fd, at, 1);
      }
      if (fd >= 0) ::close(fd);
    }

    const std::filesystem::path mark = walkMarkOf(month_.path());
    putWalkMark(mark, items.empty() ? std::string() : items.front().day);
    int written = 0;
    {  // the rows are committed when the bulk writes end
      BulkWrites bulk(month_);
      std::uint32_t standOn = 0;
      if (change.kind == Change::Save) {
        if (change.newEntry) {
          month_.append();
        } else {
          month_.go(change.recno);
          month_.edit();
          if (mergedNotes) month_.setRaw(month_.fieldIndex(R::kNotes), *mergedNotes);
        }
        entry->write(month_);
        month_.post();
        if (walkHook) walkHook(written++);
        standOn = month_.recNo();
        for (WalkItem& i : items)
          if (i.recno == kNewRecord) i.recno = standOn;
      } else if (change.kind == Change::Remove) {
        month_.go(change.recno);
        month_.edit();
        month_.remove();
        if (walkHook) walkHook(written++);
      }
      for (const WalkItem& i : items) {
        if (!i.changed && i.balance == i.stored) continue;
        month_.go(i.recno);
        month_.edit();
        month_.setInt(fBalance, i.balance);
        month_.post();
        if (walkHook) walkHook(written++);
      }
      // After a delete the table stands on the entry that took its place, else on the one before it.
      if (change.kind == Change::Remove && !items.empty())
        standOn = items[std::min(removedAt, items.size() - 1)].recno;
      result = {true, {}, standOn};
      month_.commit();  // a write that fails throws here and leaves the mark for the next open
    }
    if (walkHook) walkHook(written++);
    std::error_code ec;
    std::filesystem::remove(mark, ec);
  }
  if (result.recno != 0) month_.go(result.recno);
  return result;
}

std::string DeleteCashEntryQuestion(const xb::Table& month) {
  return month.getString(R::kDay) + "일 / " +
         PadRight(month.getString(R::kDescription), R::kDescriptionWidth) +
         "\r\r 확실히 삭제하겠습니까 ?";
}

// --- the search ---

bool CashEntryMatches(std::string_view description, std::string_view remark, std::string_view text,
                      bool caseSensitive, bool anywhere) {
  std::string candidate = TrimBlanks(PadRight(description, R::kDescriptionWidth) + std::string(remark));
  std::string wanted = TrimBlanks(text);
  if (!caseSensitive) {
    candidate = upperAscii(candidate);
    wanted = upperAscii(wanted);
  }
  // An empty text is no hit: a search for nothing finds nothing and says so.
  if (wanted.empty()) return false;
  return anywhere ? candidate.find(wanted) != std::string::npos : candidate == wanted;
}

bool FindCashEntry(xb::Table& month, std::string_view text, bool caseSensitive, bool anywhere, bool fromStart,
                   std::string& resultLine) {
  if (fromStart)
    month.first();
  else if (!month.eof())
    month.next();
  for (; !month.eof(); month.next()) {
    const std::string description = month.getString(R::kDescription), remark = month.getString(R::kRemark);
    if (CashEntryMatches(description, remark, text, caseSensitive, anywhere)) {
      resultLine = TrimBlanks(description) + ", " + TrimBlanks(remark);
      return true;
    }
  }
  return false;
}

// --- the sheet ---

const std::vector<std::pair<std::string, std::string>>& CashSheetColumns() {
  static const std::vector<std::pair<std::string, std::string>> columns{
      {R::kDay, "일자"},     {R::kDescription, "적요"}, {R::kRemark, "비고"},
      {R::kExpense, "지출"}, {R::kIncome, "수입"},      {R::kBalance, "잔액"},
      {R::kVat, "부가세"},   {R::kOther, "기타사항"},   {R::kNotes, "메 모 장"}};
  return columns;
}

namespace {

std::string crlfLines(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

std::string ImportCashRow(xb::Table& month, CashMonth which, std::string_view policy, const sheet::RowCells& cells) {
  if (IsBlank(cells[0] + cells[1])) return "E";
  const std::string day = PadCashDay(cells[0]);
  if (IsBlank(cells[0])) return sheet::rejectRow("일자가 비어 있습니다");
  if (!IsDayOfMonth(day, which)) return sheet::rejectRow("일자가 해당월에 없습니다 (" + TrimBlanks(cells[0]) + ")");
  // Expense, income, balance (N9) and VAT (N8), as the sheet's columns hold them.
  struct Amount {
    int cell, width;
    const char* caption;
  } constexpr amounts[] = {{3, 9, "지출"}, {4, 9, "수입"}, {5, 9, "잔액"}, {6, 8, "부가세"}};
  std::int64_t value[4] = {};
  for (int i = 0; i < 4; ++i) {
    std::string reason;
    if (!sheet::readWholeNumberCell(cells[amounts[i].cell], amounts[i].width, amounts[i].caption, value[i], reason))
      return sheet::rejectRow(reason);
  }
  const std::string description = TrimBlanks(cells[1]);
  const std::string remark = TrimBlanksRight(cells[2]);
  const std::string key =
      PadRight(description, R::kDescriptionWidth) + PadRight(remark, R::kRemarkWidth) + day;

  xb::CursorGuard keep(month, xb::CursorGuard::Order);
  month.setIndexOrder(R::kDescriptionTag);
  const bool present = policy != "init" && month.seek(key);
  if (policy == "skip" && present) return "D";
  if (present) {
    month.edit();
  } else {
    month.append();
  }
  month.setString(R::kDay, day);
  month.setString(R::kDescription, description);
  month.setString(R::kRemark, remark);
  month.setInt(R::kExpense, value[0]);
  month.setInt(R::kIncome, value[1]);
  month.setInt(R::kBalance, value[2]);
  month.setInt(R::kVat, value[3]);
  month.setString(R::kOther, cells[7]);
  month.setMemo(R::kNotes, crlfLines(cells[8]));
  month.post();
  month.commit();
  return "N";
}

sheet::RowHandler CashRowHandler(xb::Table& month, CashMonth which) {
  return sheet::OneStepPerRow(
      month,
      [&month, which](std::string_view policy, const sheet::RowCells& cells) {
        return ImportCashRow(month, which, policy, cells);
      },
      kCashBookBusy);
}

}  // namespace books
