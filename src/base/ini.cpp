// Settings files read and edited line by line, so that a write touches one line and keeps every other
// byte; the new text replaces the file atomically under a folder lock shared by both programs.
#include "base/ini.h"

#include "codec/codec.h"
#include "base/paths.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace ini {
namespace {

// One line of the file: its text without the line end, and where it starts and ends in the file
// (`end` includes the line end, if any).
struct Line {
  std::string_view text;
  std::size_t begin = 0;
  std::size_t end = 0;
};

enum class Kind { Other, Section, Key };

struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // key's value, trimmed
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// CR LF, LF and a bare CR each end a line: files edited on other systems (or cut short after the CR of
// a CR LF) must not have their last line glued to the next key written.
std::vector<Line> splitLines(std::string_view content) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t stop = content.find_first_of("\r\n", pos);
    std::size_t next;
    if (stop == std::string_view::npos) {
      stop = next = content.size();
    } else {
      next = stop + 1;
      if (content[stop] == '\r' && next < content.size() && content[next] == '\n') ++next;
    }
    lines.push_back({content.substr(pos, stop - pos), pos, next});
    pos = next;
  }
  return lines;
}

bool endsWithLineEnd(std::string_view s) { return !s.empty() && (s.back() == '\n' || s.back() == '\r'); }

Parsed parse(std::string_view line) {
  std::string_view s = trim(line);
  if (s.empty() || s.front() == ';') return {};
  if (s.front() == '[') {
    std::size_t close = s.find(']');
    std::string_view name = s.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    return {Kind::Section, trim(name), {}};
  }
  std::size_t eq = s.find('=');
  if (eq == std::string_view::npos) return {};
  return {Kind::Key, trim(s.substr(0, eq)), trim(s.substr(eq + 1))};
}

// Names on disk are CP949: a lead byte and its trail byte are compared exactly (a trail byte may look
// like an ASCII letter), single bytes without regard to ASCII case.
bool sameCp949Name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (codec::isLeadByte(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The line range of every section named `section`: [header, first line after the section).
struct SectionRange {
  std::size_t header;
  std::size_t end;
};

std::vector<SectionRange> findSections(const std::vector<Line>& lines, std::string_view section) {
  std::vector<SectionRange> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Parsed p = parse(lines[i].text);
    if (p.kind != Kind::Section || !sameCp949Name(p.name, section)) continue;
    std::size_t j = i + 1;
    while (j < lines.size() && parse(lines[j].text).kind != Kind::Section) ++j;
    found.push_back({i, j});
    i = j - 1;
  }
  return found;
}

std::optional<std::size_t> findKey(const std::vector<Line>& lines, const SectionRange& range, std::string_view key) {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    Parsed p = parse(lines[i].text);
    if (p.kind == Kind::Key && sameCp949Name(p.name, key)) return i;
  }
  return std::nullopt;
}

// The file's bytes, or nothing when it cannot be read (readers then give the default).
std::optional<std::string> readFile(const fs::path& file, int* error = nullptr) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno;
    return std::nullopt;
  }
  std::string content;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

// The file as it is spelled on disk (another case of the same name counts as the same file).
fs::path onDisk(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0) return file;  // the common case costs one look-up
  return paths::resolve(file.string());
}

// The CP949 form of a section or key name; nothing when it has none (then it cannot be in any file).
std::optional<std::string> nameOnDisk(std::string_view name) {
  std::string out;
  if (!codec::tryToCp949(name, out)) return std::nullopt;
  return out;
}

[[noreturn]] void fail(const fs::path& file, const std::string& why) {
  throw std::runtime_error("설정 파일 " + file.string() + "에 저장할 수 없습니다: " + why);
}

[[noreturn]] void failErrno(const fs::path& file, int err) { fail(file, std::strerror(err)); }

mode_t newFileMode() {
  static const mode_t mode = [] {
    mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// Holds an exclusive lock on the file's folder, so that two writers (of this or the other program)
// never read the same old text and lose one another's change.
class FolderLock {
public:
  FolderLock(const fs::path& folder, const fs::path& file) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) failErrno(file, errno);
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        int err = errno;
        ::close(fd_);
        failErrno(file, err);
      }
    }
  }
  ~FolderLock() { ::close(fd_); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  int fd() const { return fd_; }

private:
  int fd_ = -1;
};

// Writes `content` to a temporary file beside `file`, flushes it to the disk and renames it over
// `file`: a reader sees either the old or the new text, never a half-written one.
void replaceFile(const fs::path& file, std::string_view content, int folderFd) {
  std::string tmpl = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) failErrno(file, errno);
  auto abandon = [&](int err) {
    ::close(fd);
    ::unlink(tmpl.c_str());
    failErrno(file, err);
  };
  struct stat st {};
  mode_t mode = ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();
  if (::fchmod(fd, mode) != 0) abandon(errno);
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) abandon(errno);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) abandon(errno);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    failErrno(file, err);
  }
  if (::rename(tmpl.c_str(), file.c_str()) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    failErrno(file, err);
  }
  // The new text is in place; without the folder's sync a power cut could still bring the old one back,
  // which the caller must hear of. A folder its file system cannot sync (EINVAL) has nothing to lose.
  int rc;
  do rc = ::fsync(folderFd);
  while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno != EINVAL) failErrno(file, errno);
}

// Reads the file under the folder lock, lets `edit` change its text and writes the result back when
// it changed. `create`: make the folder and the file when missing (writers); else a missing file is
// left alone (erasers).
template <class Edit>
void editFile(const fs::path& given, bool create, Edit edit) {
  fs::path file = onDisk(given);
  std::error_code ec;
  if (fs::is_symlink(file, ec)) file = fs::canonical(file, ec);
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (create) {
    fs::create_directories(folder, ec);
    if (ec) fail(file, ec.message());
  } else if (!fs::exists(file, ec)) {
    return;
  }
  FolderLock lock(folder, file);
  int readError = 0;
  std::optional<std::string> old = readFile(file, &readError);
  if (!old && readError != ENOENT) failErrno(file, readError);
  if (!old && !create) return;
  std::string content = old.value_or(std::string());
  std::string updated = edit(std::as_const(content));
  if (old && updated == *old) return;
  replaceFile(file, updated, lock.fd());
}

// The line end used for new lines: the file's own (CR LF when it has any), CR LF for a new file.
std::string_view lineEnd(std::string_view content) {
  if (content.empty() || content.find("\r\n") != std::string_view::npos) return "\r\n";
  if (content.find('\n') != std::string_view::npos) return "\n";
  return content.find('\r') != std::string_view::npos ? "\r" : "\r\n";
}

// A name that would read back as something else (blanks around it, a line break, a comment or section
// mark at its start) is refused rather than written.
void checkName(const fs::path& file, std::string_view name, std::string_view what, std::string_view forbidden) {
  if (trim(name).empty() || trim(name) != name || name.front() == ';' || name.front() == '[' ||
      name.find_first_of(forbidden) != std::string_view::npos)
    fail(file, std::string(what) + " 이름 '" + std::string(name) + "'은(는) 설정 파일에 쓸 수 없습니다");
}

std::string setKey(std::string_view content, std::string_view section, std::string_view key,
                   std::string_view value) {
  std::vector<Line> lines = splitLines(content);
  std::string_view eol = lineEnd(content);
  std::vector<SectionRange> sections = findSections(lines, section);
  std::string result;
  if (sections.empty()) {
    result.assign(content);
    if (!result.empty() && !endsWithLineEnd(result)) result += eol;
    result += '[';
    result += section;
    result += ']';
    result += eol;
    result += key;
    result += '=';
    result += value;
    result += eol;
    return result;
  }
  const SectionRange& range = sections.front();
  if (auto at = findKey(lines, range, key)) {
    const Line& line = lines[*at];
    // The key keeps its spelling and the blanks around '='; only the value changes.
    std::size_t start = line.text.find('=') + 1;
    while (start < line.text.size() && isBlank(line.text[start])) ++start;
    std::string_view keyPart = line.text.substr(0, start);
    result.assign(content.substr(0, line.begin));
    result += keyPart;
    result += value;
    result += content.substr(line.begin + line.text.size());
    return result;
  }
  // A new key goes after the last key of the section, before the blank lines that separate it from the next.
  std::size_t after = range.header;
  for (std::size_t i = range.header + 1; i < range.end; ++i)
    if (parse(lines[i].text).kind == Kind::Key) after = i;
  const Line& prev = lines[after];
  result.assign(content.substr(0, prev.end));
  if (prev.end == prev.begin + prev.text.size()) result += eol;  // the last line had no line end
  result += key;
  result += '=';
  result += value;
  result += eol;
  result += content.substr(prev.end);
  return result;
}

std::string removeLines(std::string_view content, const std::vector<Line>& lines,
                        const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
  std::string result;
  std::size_t pos = 0;
  for (auto [first, last] : ranges) {
    result += content.substr(pos, lines[first].begin - pos);
    pos = lines[last - 1].end;
  }
  result += content.substr(pos);
  return result;
}

}  // namespace

std::string readString(const fs::path& file, std::string_view section, std::string_view key, std::string_view def) {
  auto sectionName = nameOnDisk(section);
  auto keyName = nameOnDisk(key);
  if (!sectionName || !keyName) return std::string(def);
  auto content = readFile(onDisk(file));
  if (!content) return std::string(def);
  std::vector<Line> lines = splitLines(*content);
  auto sections = findSections(lines, *sectionName);
  if (sections.empty()) return std::string(def);
  auto at = findKey(lines, sections.front(), *keyName);
  if (!at) return std::string(def);
  return codec::toUtf8(parse(lines[*at].text).value);
}

std::int64_t readInt(const fs::path& file, std::string_view section, std::string_view key, std::int64_t def) {
  std::string text = readString(file, section, key, "");
  std::string_view s = trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return def;
  return value;
}

void writeString(const fs::path& file, std::string_view section, std::string_view key, std::string_view value) {
  checkName(file, section, "구역", "]\r\n");
  checkName(file, key, "항목", "=\r\n");
  if (value.find_first_of("\r\n") != std::string_view::npos)
    fail(file, "값에 줄바꿈 문자가 들어 있습니다");
  std::string sectionCp = codec::toCp949(section);
  std::string keyCp = codec::toCp949(key);
  std::string valueCp = codec::toCp949(value);
  editFile(file, true, [&](const std::string& content) { return setKey(content, sectionCp, keyCp, valueCp); });
}

void writeStrings(const fs::path& file, const std::vector<Entry>& entries) {
  std::vector<Entry> cp;
  cp.reserve(entries.size());
  for (const Entry& e : entries) {
    checkName(file, e.section, "구역", "]\r\n");
    checkName(file, e.key, "항목", "=\r\n");
    if (e.value.find_first_of("\r\n") != std::string::npos) fail(file, "값에 줄바꿈 문자가 들어 있습니다");
    cp.push_back({codec::toCp949(e.section), codec::toCp949(e.key), codec::toCp949(e.value)});
  }
  editFile(file, true, [&](const std::string& content) {
    std::string updated = content;
    for (const Entry& e : cp) updated = setKey(updated, e.section, e.key, e.value);
    return updated;
  });
}

void writeInt(const fs::path& file, std::string_view section, std::string_view key, std::int64_t value) {
  writeString(file, section, key, std::to_string(value));
}

std::vector<std::string> readKeys(const fs::path& file, std::string_view section) {
  std::vector<std::string> keys;
  for (Entry& e : readSection(file, section)) keys.push_back(std::move(e.key));
  return keys;
}

std::vector<Entry> readSection(const fs::path& file, std::string_view section) {
  std::vector<Entry> entries;
  auto sectionName = nameOnDisk(section);
  if (!sectionName) return entries;
  auto content = readFile(onDisk(file));
  if (!content) return entries;
  std::vector<Line> lines = splitLines(*content);
  auto sections = findSections(lines, *sectionName);
  if (sections.empty()) return entries;
  std::vector<std::string_view> seen;
  for (std::size_t i = sections.front().header + 1; i < sections.front().end; ++i) {
    Parsed p = parse(lines[i].text);
    if (p.kind != Kind::Key || p.name.empty()) continue;
    bool dup = false;
    for (auto s : seen) dup = dup || sameCp949Name(s, p.name);
    if (dup) continue;
    seen.push_back(p.name);
    entries.push_back({std::string(section), codec::toUtf8(p.name), codec::toUtf8(p.value)});
  }
  return entries;
}

void eraseKey(const fs::path& file, std::string_view section, std::string_view key) {
  auto sectionName = nameOnDisk(section);
  auto keyName = nameOnDisk(key);
  if (!sectionName || !keyName) return;
  editFile(file, false, [&](const std::string& content) {
    std::vector<Line> lines = splitLines(content);
    std::vector<std::pair<std::size_t, std::size_t>> drop;
    // Every section of that name loses the key, so that no second copy comes to light afterwards.
    for (const auto& range : findSections(lines, *sectionName))
      for (std::size_t i = range.header + 1; i < range.end; ++i) {
        Parsed p = parse(lines[i].text);
        if (p.kind == Kind::Key && sameCp949Name(p.name, *keyName)) drop.emplace_back(i, i + 1);
      }
    return removeLines(content, lines, drop);
  });
}

void eraseSection(const fs::path& file, std::string_view section) {
  auto sectionName = nameOnDisk(section);
  if (!sectionName) return;
  editFile(file, false, [&](const std::string& content) {
    std::vector<Line> lines = splitLines(content);
    std::vector<std::pair<std::size_t, std::size_t>> drop;
    for (const auto& range : findSections(lines, *sectionName)) drop.emplace_back(range.header, range.end);
    return removeLines(content, lines, drop);
  });
}

}  // namespace ini
