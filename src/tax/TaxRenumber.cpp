// Renumbering the tax documents: see TaxRenumber.h.
#include "tax/TaxRenumber.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "base/numberinglock.h"
#include "base/renumbering.h"
#include "base/textwidth.h"
#include "tax/TaxEntry.h"
#include "tax/TaxTables.h"
#include "xbase/CursorGuard.h"
#include "xbase/Error.h"
#include "xbase/FileIo.h"
#include "xbase/Table.h"

namespace tax {
namespace {

constexpr const char* kJournalHead = "QMTAX renumbering 1";

struct Change {
  std::uint32_t recno = 0;
  std::string oldNumber, newNumber;  // as the tables hold them (TaxNumberText)
};

std::function<void(int)>& hook() {
  static std::function<void(int)> h;
  return h;
}

// Numbers are written as hex, so that no byte a user typed into one can break the journal's lines.
std::string toHex(std::string_view s) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool fromHex(std::string_view hex, std::string& out) {
  if (hex.size() % 2) return false;
  auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

[[noreturn]] void journalFailure(const std::filesystem::path& file) {
  throw xb::Error("문서번호를 정리할 수 없습니다: 작업기록 파일 " + file.string() +
                  "을(를) 쓸 수 없습니다.\r자료폴더에 쓸 수 있는지, 디스크에 남은 공간이 있는지 확인하세요.");
}

// The plan, on the disk before the first row changes: written aside, synced, renamed into place.
void writeJournal(const std::filesystem::path& file, const std::vector<Change>& changes) {
  std::string text = std::string(kJournalHead) + "\n";
  for (const Change& c : changes)
    text += std::to_string(c.recno) + " " + toHex(c.oldNumber) + " " + toHex(c.newNumber) + "\n";
  const std::string aside = file.string() + ".new";
  const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) journalFailure(file);
  const bool written = xb::writeFull(fd, text.data(), text.size(), 0) && xb::syncAll(fd);
  ::close(fd);
  if (!written || std::rename(aside.c_str(), file.c_str()) != 0 || !xb::syncFolderOf(file.string())) {
    ::unlink(aside.c_str());
    journalFailure(file);
  }
}

// The plan of a run cut short; empty without a journal. A journal that cannot be read whole is one that
// never reached its place (the rename is the last step of writing it), so it cannot be there half.
std::vector<Change> readJournal(const std::filesystem::path& file) {
  std::vector<Change> changes;
  std::ifstream in(file, std::ios::binary);
  if (!in) return changes;
  std::string line;
  if (!std::getline(in, line) || line != kJournalHead) return changes;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Change c;
    std::string oldHex, newHex;
    if (!(fields >> c.recno >> oldHex >> newHex) || !fromHex(oldHex, c.oldNumber) || !fromHex(newHex, c.newNumber))
      continue;
    changes.push_back(std::move(c));
  }
  return changes;
}

void removeJournal(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  xb::syncFolderOf(file.string());
}

void callHook(int* step) {
  if (!step) return;
  if (hook()) hook()(*step);
  ++*step;
}

// Every line still under the old number goes to the new one.
void moveLines(xb::Table& lines, const Change& c, int* step = nullptr) {
  while (lines.seek(c.oldNumber)) {
    if (TaxNumberText(lines.getString(qmtaxb::number)) != c.oldNumber) break;
    lines.edit();
    lines.setString(qmtaxb::number, c.newNumber);
    lines.post();
    lines.commit();
    callHook(step);
  }
}

// The header, when it still holds the old number (a second pass over a finished document changes nothing).
void moveHeader(xb::Table& headers, const Change& c) {
  if (!headers.go(c.recno) || headers.isDeleted()) return;
  if (TaxNumberText(headers.getString(qmtax::number)) != c.oldNumber) return;
  headers.edit();
  headers.setString(qmtax::number, c.newNumber);
  headers.post();
  headers.commit();
}

// The run's writes at the normal commit level; the tables synced once at the end, before the journal goes.
class RunCommits {
public:
  RunCommits(xb::Table& headers, xb::Table& lines)
      : headers_(headers), lines_(lines), headerLevel_(headers.commitLevel()), lineLevel_(lines.commitLevel()) {
    headers_.setCommitLevel(xb::CommitLevel::Normal);
    lines_.setCommitLevel(xb::CommitLevel::Normal);
  }
  ~RunCommits() {
    headers_.setCommitLevel(headerLevel_);
    lines_.setCommitLevel(lineLevel_);
  }
  void syncAll() {
    headers_.setCommitLevel(xb::CommitLevel::Full);
    lines_.setCommitLevel(xb::CommitLevel::Full);
    headers_.commit();
    lines_.commit();
    headers_.setCommitLevel(xb::CommitLevel::Normal);
    lines_.setCommitLevel(xb::CommitLevel::Normal);
  }

private:
  xb::Table& headers_;
  xb::Table& lines_;
  xb::CommitLevel headerLevel_, lineLevel_;
};

}  // namespace

std::filesystem::path TaxRenumberJournal(const std::filesystem::path& headersFile) {
  return headersFile.parent_path() / "QMTAX.RENUMBER";
}

void SetTaxRenumberHook(std::function<void(int step)> hook_) { hook() = std::move(hook_); }

int FinishInterruptedTaxRenumbering(xb::Table& headers, xb::Table& lines) {
  const std::filesystem::path journal = TaxRenumberJournal(headers.path());
  if (!std::filesystem::exists(journal)) return 0;
  const std::vector<Change> changes = readJournal(journal);
  {
    xb::CursorGuard keepHeaders(headers, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
    xb::CursorGuard keepLines(lines, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
    if (!headers.filter().empty()) headers.clearFilter();
    if (!lines.filter().empty()) lines.clearFilter();
    headers.refresh();
    lines.refresh();
    lines.setIndexOrder(qmtaxb::number);
    RunCommits commits(headers, lines);
    for (const Change& c : changes) {
      moveLines(lines, c);
      moveHeader(headers, c);
    }
    commits.syncAll();
  }
  removeJournal(journal);
  return static_cast<int>(changes.size());
}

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
  FinishInterruptedTaxRenumbering(headers, lines);
  headers.refresh();
  lines.refresh();
  xb::CursorGuard keepHeaders(headers, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);
  xb::CursorGuard keepLines(lines, xb::CursorGuard::Order | xb::CursorGuard::Filter);
  if (!headers.filter().empty()) headers.clearFilter();
  if (!lines.filter().empty()) lines.clearFilter();
  headers.setIndexOrder(0);

  // Every new number first: a run that would merge two documents must change nothing.
  std::vector<Change> changes;
  std::unordered_map<std::string, std::pair<std::uint32_t, std::string>> finalNumbers;  // -> recno, old
  for (headers.first(); !headers.eof(); headers.next()) {
    const std::string stored = headers.getString(qmtax::number);
    const std::string trimmed = TrimBlanks(stored);
    const std::string padded = PaddedTaxNumber(stored, digits);
    if (padded != trimmed) changes.push_back({headers.recNo(), TaxNumberText(TrimBlanksRight(stored)), TaxNumberText(padded)});
    auto [it, fresh] = finalNumbers.try_emplace(padded, headers.recNo(), trimmed);
    if (!fresh && (padded != trimmed || it->second.second != padded)) {
      result.outcome = TaxRenumberResult::Outcome::Collision;
      result.message = "문서번호 \"" + it->second.second + "\"와(과) \"" + trimmed + "\"가 모두 \"" + padded +
                       "\"이(가) 되므로 문서번호를 정리할 수 없습니다.\r한 문서의 번호를 먼저 바꾼 후 다시 진행하세요.";
      return result;
    }
  }

  lines.setIndexOrder(qmtaxb::number);
  progress.start(kRenumberTitle, 1, static_cast<int>(rows));
  result.outcome = TaxRenumberResult::Outcome::Completed;
  const std::filesystem::path journal = TaxRenumberJournal(headers.path());
  try {
    RunCommits commits(headers, lines);
    int step = 0;
    if (!changes.empty()) {
      writeJournal(journal, changes);
      callHook(&step);
    }
    for (const Change& c : changes) {
      progress.advance();
      progress.letEventsThrough();
      if (progress.stopRequested()) {
        result.outcome = TaxRenumberResult::Outcome::Stopped;
        break;
      }
      callHook(&step);
      moveLines(lines, c, &step);
      moveHeader(headers, c);
      callHook(&step);
      ++result.changed;
    }
    commits.syncAll();
  } catch (...) {
    // The journal stays: the next run, save or deletion finishes what this one started.
    progress.hide();
    throw;
  }
  // A stopped run keeps what it did; the documents it did not reach keep their numbers.
  if (!changes.empty()) removeJournal(journal);
  progress.hide();
  result.message = kRenumberDone;
  return result;
}

}  // namespace tax
