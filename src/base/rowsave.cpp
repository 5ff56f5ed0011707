// The save rule of every form that edits a stored row: what the operator changed is written over what is
// stored now, nothing else.
#include "base/rowsave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <cstring>
#include <system_error>

#include "base/MessageBox.h"
#include "base/memofiles.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "codec/codec.h"
#include "xbase/Lock.h"
#include "xbase/Table.h"

namespace {

bool isMemo(const xb::Table& t, int i) { return t.field(i).type == 'M'; }

bool listed(const std::vector<std::string>& names, const std::string& field);

// A field's value to compare: its bytes, a memo field's text (its block number changes with every write).
std::string valueOf(const xb::Table& t, int i) {
  return isMemo(t, i) ? t.getMemo(i) : std::string(t.getRaw(i));
}

// A telephone as its box lays it out; blank stays blank.
std::string phoneLaidOut(std::string_view text) {
  const std::string trimmed = TrimBlanks(text);
  return trimmed.empty() ? trimmed : FormatPhoneNo(trimmed);
}

// A value as the save compares it: what a box's layout does to it is no change. `raw` is valueOf's text.
std::string comparable(const RowSaveRule& rule, const xb::Table& t, int i, const std::string& raw) {
  if (!rule.telephones.empty() && listed(rule.telephones, t.field(i).name)) {
    // The bytes are CP949; the layout only moves digits, blanks and dashes, which are the same in both.
    return phoneLaidOut(raw);
  }
  return raw;
}

// A whole amount as every amount box shows it: thousands separated.
std::string amountShown(std::string text) {
  const bool negative = !text.empty() && text[0] == '-';
  std::string digits = negative ? text.substr(1) : text;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return text;
  std::string out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k != 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return negative ? "-" + out : out;
}

std::string shownOf(const RowSaveRule& rule, const xb::Table& t, int i) {
  std::string text = TrimBlanks(isMemo(t, i) ? t.getMemo(i) : t.getString(i));
  if (t.field(i).type == 'N' && t.field(i).decimals == 0) text = amountShown(text);
  if (listed(rule.telephones, t.field(i).name)) text = phoneLaidOut(text);
  if (const auto eol = text.find_first_of("\r\n"); eol != std::string::npos) text = text.substr(0, eol) + " …";
  return text.empty() ? "(없음)" : text;
}

bool listed(const std::vector<std::string>& names, const std::string& field) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
    return std::equal(n.begin(), n.end(), field.begin(), field.end(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                  std::toupper(static_cast<unsigned char>(b)); });
  });
}

std::string captionOf(const RowSaveRule& rule, const std::string& field) {
  for (const auto& [name, caption] : rule.captions)
    if (listed({name}, field)) return caption;
  return field;
}

// A memo's lines as the operator sees them: blanks at line ends and blank lines at the end do not count.
std::vector<std::string> memoShape(const std::vector<std::string>& lines) {
  std::vector<std::string> shape;
  for (const std::string& line : lines) shape.push_back(TrimBlanksRight(line));
  while (!shape.empty() && shape.back().empty()) shape.pop_back();
  return shape;
}

}  // namespace

RowAsRead RowAsRead::of(const xb::Table& t) {
  RowAsRead row;
  // A walk past the last row (a grid filling itself) leaves the data set at eof still holding that row, and
  // that row is what the window shows: it is the row read. A row being appended is not stored yet.
  if (!t.isOpen() || t.recNo() == 0 || t.state() == xb::Table::State::Append) return row;
  row.recno = t.recNo();
  for (int i = 0; i < t.fieldCount(); ++i) row.values.push_back(valueOf(t, i));
  return row;
}

std::string RowGoneMessage(std::string_view what, std::string_view name) {
  std::string named(what);
  if (!TrimBlanks(name).empty()) named += "(" + TrimBlanks(name) + ")";
  return "다른 컴퓨터에서 이 " + named + "을(를) 삭제하여 저장하지 않았습니다.\r화면을 닫고 다시 조회하십시오.";
}

std::string RowNotReadMessage(std::string_view what, std::string_view name) {
  std::string named(what);
  if (!TrimBlanks(name).empty()) named += "(" + TrimBlanks(name) + ")";
  return "이 화면이 읽은 " + named + "의 내용을 알 수 없어 저장하지 않았습니다.\r"
         "다른 컴퓨터에서 고친 내용을 지우지 않도록, 화면을 닫고 다시 조회한 뒤 고치십시오.";
}

RowAsRead RowReadFor(const RowAsRead* asRead, std::uint32_t recno) {
  return asRead && recno != 0 && asRead->recno == recno ? *asRead : RowAsRead{};
}

std::string RowClashQuestion(std::string_view what, std::string_view name, const std::vector<FieldClash>& clashes) {
  std::string named(what);
  if (!TrimBlanks(name).empty()) named += "(" + TrimBlanks(name) + ")";
  std::string text = "다른 컴퓨터에서 이 " + named + "을(를) 먼저 고쳐 저장하였습니다.\r"
                     "이 화면에서도 고친 항목 (다른 컴퓨터 → 이 화면):\r\r";
  for (const FieldClash& c : clashes) text += "  " + c.caption + " : " + c.stored + " → " + c.mine + "\r";
  text += "\r[예] 이 화면의 내용으로 저장합니다.\r"
          "[아니오] 이 항목은 다른 컴퓨터에서 고친 내용을 둡니다 (나머지는 저장합니다).";
  return text;
}

RowSaveOutcome MergeOverStored(xb::Table& t, const RowAsRead& asRead, const RowSaveRule& rule, std::string_view name,
                               const std::function<void(xb::Table&)>& write) {
  RowSaveOutcome out;
  const int n = t.fieldCount();
  if (asRead.empty() || static_cast<int>(asRead.values.size()) != n)
    throw RowNotReadError(RowNotReadMessage(rule.what, name));
  // The stored values the operator was asked about, so that a save locked again after the question asks only
  // about what changed once more in the meantime.
  std::vector<std::string> answeredStored;
  for (;;) {
    if (!t.go(asRead.recno)) throw RowGoneError(RowGoneMessage(rule.what, name));
    t.edit();
    try {
      if (t.isDeleted()) throw RowGoneError(RowGoneMessage(rule.what, name));
      std::vector<std::string> stored(n), storedRaw(n), storedShown(n);
      for (int i = 0; i < n; ++i) {
        stored[i] = valueOf(t, i);
        storedRaw[i] = t.getRaw(i);
        storedShown[i] = shownOf(rule, t, i);
      }
      for (const std::string& id : rule.identity) {
        const int i = t.fieldIndex(id);
        if (i >= 0 && stored[i] != asRead.values[i]) throw RowGoneError(RowGoneMessage(rule.what, name));
      }
      write(t);
      std::vector<bool> keepStored(n, false);
      std::vector<FieldClash> clashes;
      std::vector<int> clashing;
      for (int i = 0; i < n; ++i) {
        const std::string& field = t.field(i).name;
        const std::string mine = comparable(rule, t, i, valueOf(t, i));
        const std::string read = comparable(rule, t, i, asRead.values[i]);
        const std::string storedNow = comparable(rule, t, i, stored[i]);
        const bool mineChanged = mine != read;
        const bool storedChanged = storedNow != read;
        if (listed(rule.keptByWork, field) || listed(rule.derived, field) || !mineChanged) {
          keepStored[i] = true;
        } else if (storedChanged && mine != storedNow) {
          clashes.push_back({field, captionOf(rule, field), storedShown[i], shownOf(rule, t, i)});
          clashing.push_back(i);
        }
      }
      if (!clashes.empty()) {
        const bool asked = !answeredStored.empty() && std::all_of(clashing.begin(), clashing.end(), [&](int i) {
          return answeredStored[i] == stored[i];
        });
        if (!asked) {
          t.cancel();
          out.clashes = clashes;
          out.keptMine = AskYesNo(RowClashQuestion(rule.what, name, clashes));
          answeredStored = stored;
          continue;
        }
        if (!out.keptMine)
          for (int i : clashing) keepStored[i] = true;
      }
      for (int i = 0; i < n; ++i)
        if (keepStored[i]) t.setRaw(i, storedRaw[i]);
      if (rule.rederive) rule.rederive(t);
      out.written.clear();
      // A memo field's reference is new only once the post stores its text: its text tells.
      for (int i = 0; i < n; ++i)
        if (isMemo(t, i) ? valueOf(t, i) != stored[i] : t.getRaw(i) != storedRaw[i]) out.written.push_back(t.field(i).name);
      return out;
    } catch (...) {
      if (t.state() == xb::Table::State::Edit) t.cancel();
      throw;
    }
  }
}

RowSaveOutcome SaveOverStored(xb::Table& t, const RowAsRead& asRead, const RowSaveRule& rule, std::string_view name,
                              const std::function<void(xb::Table&)>& write) {
  RowSaveOutcome out = MergeOverStored(t, asRead, rule, name, write);
  try {
    t.post();
  } catch (...) {
    if (t.state() == xb::Table::State::Edit) t.cancel();
    throw;
  }
  return out;
}

namespace {

// The memo lock of a folder of memo files: an OFD write lock on a small file beside them, taken by every
// workstation's save of a memo there for its read, comparison and write, never while a question is open.
constexpr std::chrono::milliseconds kMemoLockWait{10000};

class MemoLock {
public:
  MemoLock(const std::filesystem::path& folder, std::chrono::milliseconds wait, const std::string& busy) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / "MEMO.LCK";
    // The lock file is never a link: one left in the data folder would have every save create or lock a file
    // wherever it points.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0 && errno == ELOOP) throw std::runtime_error(notAFile(file));
    if (fd_ < 0)
      throw std::runtime_error("메모파일을 저장할 수 없습니다: " + file.string() + " (" + std::strerror(errno) + ")");
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      throw std::runtime_error(notAFile(file));
    }
    if (!xb::lockRange(fd_, 0, 1, xb::LockKind::Write, wait)) {
      ::close(fd_);
      fd_ = -1;
      throw std::runtime_error(busy);
    }
  }
  ~MemoLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor lets go of its lock
  }
  MemoLock(const MemoLock&) = delete;
  MemoLock& operator=(const MemoLock&) = delete;

private:
  static std::string notAFile(const std::filesystem::path& file) {
    return "메모 잠금 파일 " + file.string() + "이(가) 보통 파일이 아니라 링크나 장치여서 메모를 저장하지 않았습니다.\r"
           "이 파일을 지운 후 다시 저장하십시오.";
  }
  int fd_ = -1;
};

}  // namespace

bool SaveMemoOverStored(const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                        const std::filesystem::path& file, std::string_view what, std::string_view name,
                        std::chrono::milliseconds wait) {
  const std::vector<std::string> mine = memoShape(lines), read = memoShape(asRead);
  if (mine == read) return false;
  if (file.empty()) throw std::runtime_error("메모파일의 이름이 될 수 없는 번호입니다. 메모를 저장하지 않았습니다.");
  std::string named(what);
  if (!TrimBlanks(name).empty()) named += "(" + TrimBlanks(name) + ")";
  const std::string busy = "다른 컴퓨터에서 이 " + named + "의 메모를 저장하고 있어 메모를 저장하지 못했습니다.\r"
                           "잠시 후 다시 저장하십시오.";
  // The file as it stood when the operator was asked about it: asked once, the answer holds unless the file
  // changed once more while the question was open.
  std::optional<std::vector<std::string>> answered;
  for (;;) {
    std::optional<MemoLock> lock;
    lock.emplace(file.parent_path(), wait, busy);
    const std::vector<std::string> stored = memoShape(LoadMemoFromFile(file));
    if (stored == mine) return false;
    if (stored != read && stored != answered) {
      lock.reset();
      if (!AskYesNo("다른 컴퓨터에서 이 " + named + "의 메모를 먼저 고쳐 저장하였습니다.\r\r"
                    "[예] 이 화면의 메모로 저장합니다.\r[아니오] 다른 컴퓨터에서 고친 메모를 둡니다."))
        return false;
      answered = stored;
      continue;
    }
    SaveEditedMemo(lines, file);
    return true;
  }
}

bool SaveMemoOverStored(const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                        const std::filesystem::path& file, std::string_view what, std::string_view name) {
  return SaveMemoOverStored(lines, asRead, file, what, name, kMemoLockWait);
}

RowSaveAnswers AskOverStored(xb::Table& t, const RowAsRead& asRead, const RowSaveRule& rule, std::string_view name,
                             const std::function<void(xb::Table&)>& write) {
  RowSaveAnswers answers;
  answers.asRead = asRead;
  // The stored row under the last lock the merge took: what the operator's answer was given against.
  std::vector<std::string> storedThen;
  answers.asked = MergeOverStored(t, asRead, rule, name, [&](xb::Table& row) {
    storedThen.clear();
    for (int i = 0; i < row.fieldCount(); ++i) storedThen.push_back(valueOf(row, i));
    write(row);
  });
  if (t.state() == xb::Table::State::Edit) t.cancel();
  for (const FieldClash& c : answers.asked.clashes) {
    const int i = t.fieldIndex(c.field);
    if (i < 0) continue;
    if (answers.asked.keptMine)
      answers.asRead.values[static_cast<std::size_t>(i)] = storedThen[static_cast<std::size_t>(i)];
    else
      answers.keepStored.push_back(c.field);
  }
  return answers;
}

RowSaveOutcome MergeAnswered(xb::Table& t, const RowSaveAnswers& answers, const RowSaveRule& rule,
                             std::string_view name, const std::function<void(xb::Table&)>& write) {
  // A question here would be read under the caller's lock: it is turned into RowAskAgain instead.
  struct NoQuestion {
    message_box::Handlers previous;
    NoQuestion() {
      previous = message_box::install({});
      message_box::Handlers mine = previous;
      mine.askYesNo = [](const std::string&) -> bool { throw RowAskAgain(); };
      message_box::install(mine);
    }
    ~NoQuestion() { message_box::install(previous); }
  } noQuestion;
  RowSaveOutcome out = MergeOverStored(t, answers.asRead, rule, name, [&](xb::Table& row) {
    // A field answered no keeps what is stored now: this screen's value never reaches it.
    std::vector<std::pair<int, std::string>> kept;
    for (const std::string& field : answers.keepStored)
      if (const int i = row.fieldIndex(field); i >= 0) kept.emplace_back(i, std::string(row.getRaw(i)));
    write(row);
    for (const auto& [i, raw] : kept) row.setRaw(i, raw);
  });
  out.clashes = answers.asked.clashes;
  out.keptMine = answers.asked.keptMine;
  return out;
}

RowSaveOutcome SaveAnswered(xb::Table& t, const RowSaveAnswers& answers, const RowSaveRule& rule,
                            std::string_view name, const std::function<void(xb::Table&)>& write) {
  RowSaveOutcome out = MergeAnswered(t, answers, rule, name, write);
  try {
    t.post();
  } catch (...) {
    if (t.state() == xb::Table::State::Edit) t.cancel();
    throw;
  }
  return out;
}

RowAsRead AskOverStoredAsRead(xb::Table& t, const RowAsRead& asRead, const RowSaveRule& rule, std::string_view name,
                              const std::function<void(xb::Table&)>& write) {
  const RowSaveOutcome out = MergeOverStored(t, asRead, rule, name, write);
  RowAsRead answered = asRead;
  if (out.clashes.empty()) {
    t.cancel();
    return answered;
  }
  // What this screen writes in the clashing fields, and what is stored in them: a field answered "mine" is
  // taken as read at the stored value (so this screen's value counts as the only change), a field answered
  // "theirs" as read at this screen's value (so it counts as unchanged here and the stored value stays).
  std::vector<std::string> mine, stored;
  try {
    write(t);
    for (int i = 0; i < t.fieldCount(); ++i) mine.push_back(valueOf(t, i));
  } catch (...) {
    t.cancel();
    throw;
  }
  t.cancel();
  if (!t.go(asRead.recno)) throw RowGoneError(RowGoneMessage(rule.what, name));
  for (int i = 0; i < t.fieldCount(); ++i) stored.push_back(valueOf(t, i));
  for (const FieldClash& c : out.clashes) {
    const int i = t.fieldIndex(c.field);
    if (i >= 0) answered.values[i] = out.keptMine ? stored[i] : mine[i];
  }
  return answered;
}

RowAsRead BlankRowAsRead(const xb::Table& t, const RowSaveRule& rule) {
  RowAsRead row = RowAsRead::of(t);
  for (int i = 0; i < static_cast<int>(row.values.size()); ++i) {
    const std::string& field = t.field(i).name;
    if (listed(rule.identity, field) || listed(rule.keptByWork, field) || listed(rule.derived, field)) continue;
    row.values[i] = isMemo(t, i) ? std::string() : std::string(t.field(i).width, ' ');
  }
  return row;
}

std::string TextAsRead(const xb::Table& t, const RowAsRead& row, std::string_view field) {
  const int i = t.fieldIndex(field);
  if (i < 0 || static_cast<std::size_t>(i) >= row.values.size()) return {};
  const std::string& value = row.values[static_cast<std::size_t>(i)];
  return TrimBlanks(isMemo(t, i) ? value : codec::toUtf8Storable(value));
}
