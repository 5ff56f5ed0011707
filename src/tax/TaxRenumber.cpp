// Renumbering the tax documents: see TaxRenumber.h.
#include "tax/TaxRenumber.h"

#include <unordered_map>
#include <vector>

#include "base/numberinglock.h"
#include "base/renumbering.h"
#include "base/textwidth.h"
#include "tax/TaxEntry.h"
#include "tax/TaxTables.h"
#include "xbase/CursorGuard.h"
#include "xbase/Table.h"

namespace tax {

std::string PaddedTaxNumber(const std::string& stored, int digits) {
  const std::string trimmed = TrimBlanks(stored);
  if (static_cast<int>(trimmed.size()) >= digits) return trimmed;
  return std::string(static_cast<std::size_t>(digits) - trimmed.size(), '0') + trimmed;
}

TaxRenumberResult RenumberTaxDocuments(xb::Table& headers, xb::Table& lines, int digits, RenumberProgress& progress,
                                       std::chrono::milliseconds lockWait) {
  TaxRenumberResult result;
  headers.refresh();
  const std::uint64_t rows = headers.recordCount();
  std::uint64_t capacity = 1;
  for (int i = 0; i < digits && capacity <= rows; ++i) capacity *= 10;
  if (digits < 1 || capacity - 1 < rows) {
    result.outcome = TaxRenumberResult::Outcome::TooFewDigits;
    result.message = kRenumberTooFewDigits;
    return result;
  }
  if (digits > kNumberWidth) {
    result.outcome = TaxRenumberResult::Outcome::TooManyDigits;
    result.message = kRenumberTooManyDigits;
    return result;
  }

  numbering::NumberingLock lock(headers.path(), lockWait, kTaxNumberingBusy);
  headers.refresh();
  xb::CursorGuard keepHeaders(headers, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
  xb::CursorGuard keepLines(lines, xb::CursorGuard::Order);
  if (!headers.filter().empty()) headers.clearFilter();
  headers.setIndexOrder(0);

  // Every new number first: a run that would merge two documents must change nothing.
  struct Change {
    std::uint32_t recno;
    std::string oldNumber, newNumber;
  };
  std::vector<Change> changes;
  std::unordered_map<std::string, std::pair<std::uint32_t, std::string>> finalNumbers;  // -> recno, old
  for (headers.first(); !headers.eof(); headers.next()) {
    const std::string stored = headers.getString(qmtax::number);
    const std::string trimmed = TrimBlanks(stored);
    const std::string padded = PaddedTaxNumber(stored, digits);
    if (padded != trimmed) changes.push_back({headers.recNo(), stored, padded});
    auto [it, fresh] = finalNumbers.try_emplace(padded, headers.recNo(), trimmed);
    if (!fresh && (padded != trimmed || it->second.second != padded)) {
      result.outcome = TaxRenumberResult::Outcome::Collision;
      result.message = "문서번호 \"" + it->second.second + "\"와(과) \"" + trimmed + "\"가 모두 \"" + padded +
                       "\"이(가) 되므로 문서번호를 정리할 수 없습니다.\r한 문서의 번호를 먼저 바꾼 후 다시 진행하세요.";
      return result;
    }
  }

  const xb::CommitLevel headerLevel = headers.commitLevel();
  const xb::CommitLevel lineLevel = lines.commitLevel();
  headers.setCommitLevel(xb::CommitLevel::Normal);
  lines.setCommitLevel(xb::CommitLevel::Normal);
  lines.setIndexOrder(qmtaxb::number);
  progress.start(kRenumberTitle, 1, static_cast<int>(rows));
  result.outcome = TaxRenumberResult::Outcome::Completed;
  try {
    for (const Change& c : changes) {
      progress.advance();
      progress.letEventsThrough();
      if (progress.stopRequested()) {
        result.outcome = TaxRenumberResult::Outcome::Stopped;
        break;
      }
      if (!headers.go(c.recno)) continue;
      headers.edit();
      headers.setString(qmtax::number, c.newNumber);
      headers.post();
      headers.commit();
      const std::string oldKey = TaxNumberText(TrimBlanksRight(c.oldNumber));
      while (lines.seek(oldKey)) {
        lines.edit();
        lines.setString(qmtaxb::number, c.newNumber);
        lines.post();
        lines.commit();
      }
      ++result.changed;
    }
  } catch (...) {
    headers.setCommitLevel(headerLevel);
    lines.setCommitLevel(lineLevel);
    progress.hide();
    throw;
  }
  // One sync for the whole run, at the level the tables were opened with.
  headers.setCommitLevel(headerLevel);
  lines.setCommitLevel(lineLevel);
  headers.commit();
  lines.commit();
  progress.hide();
  result.message = kRenumberDone;
  return result;
}

}  // namespace tax
