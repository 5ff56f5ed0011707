// Files written whole or not at all: see wholefile.h.
#include "base/wholefile.h"

#include "base/paths.h"
#include "xbase/Leftovers.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bytes gathered before a write: a report of many short lines costs a few system calls, not one a line.
constexpr std::size_t kChunk = 64 * 1024;

mode_t newFileMode() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// ".~<host>-" of this workstation, as every temporary of its saves carries it before the process id.
std::string hostMark() {
  const std::string mark = xb::leftoverMark();
  return mark.substr(0, mark.rfind('-') + 1);
}

// mkostemp's and QTemporaryFile's six random letters.
bool isRandomPart(std::string_view s) { return s.size() == 6 && s.find_first_of("./") == std::string_view::npos; }

// The process id of the save of this workstation that made the temporary file `name`; 0 when the name is
// no such file.
long saverOf(std::string_view name, const std::string& mark) {
  const std::size_t at = name.rfind(mark);
  if (at == std::string_view::npos) return 0;
  const std::string_view rest = name.substr(at + mark.size());
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return 0;
  const std::string_view digits = rest.substr(0, dot);
  std::string_view random = rest.substr(dot + 1);
  const std::string_view before = name.substr(0, at);
  if (before == "orv-print" && random.ends_with(".pdf")) {
    random.remove_suffix(4);
  } else if (before == "orv-sheet" && random.ends_with(".xlsx")) {
    random.remove_suffix(5);
  } else if (!name.starts_with('.')) {
    return 0;
  }
  if (!isRandomPart(random)) return 0;
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  return std::stol(std::string(digits));
}

// Temporaries of the earlier versions of the program carry no saver: "." + name + "." + six letters beside a
// report or sheet, "orv-print-XXXXXX.pdf" and "orv-sheet-<8 hex>.xlsx" in the temporary folder. No save lasts
// a day, so one untouched that long is a killed save's.
bool isEarlierLeftover(std::string_view name) {
  auto alnum = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
  };
  if (name.starts_with("orv-print-") && name.ends_with(".pdf"))
    return name.size() == 20 && alnum(name.substr(10, 6));
  if (name.starts_with("orv-sheet-") && name.ends_with(".xlsx"))
    return name.size() == 23 && std::all_of(name.begin() + 10, name.begin() + 18, [](char c) {
             return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
  if (!name.starts_with('.') || name.size() < 8 || name[name.size() - 7] != '.' || !alnum(name.substr(name.size() - 6)))
    return false;
  std::string inner(name.substr(1, name.size() - 8));
  std::transform(inner.begin(), inner.end(), inner.begin(), [](unsigned char c) { return std::tolower(c); });
  return inner.size() > 4 && (inner.ends_with(".pdf") || inner.ends_with(".txt") || inner.ends_with(".xlsx"));
}

bool untouchedForADay(const fs::directory_entry& entry) {
  std::error_code ec;
  const auto written = entry.last_write_time(ec);
  return !ec && fs::file_time_type::clock::now() - written > std::chrono::hours(24);
}

bool processIsGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// The longest name, in bytes, the folder takes.
std::size_t nameLimit(const fs::path& folder) {
  const long n = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return n > 0 ? static_cast<std::size_t>(n) : 255;
}

// The first `room` bytes of a name at most, cut between two characters of its UTF-8.
std::string cutName(const std::string& name, std::size_t room) {
  if (name.size() <= room) return name;
  std::size_t n = room;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

std::string failureText(const fs::path& file, const std::string& cause) {
  return "파일을 저장하지 못했습니다.\r\r" + file.string() + "\r\r원인: " + cause;
}

}  // namespace

FileSaveError::FileSaveError(const fs::path& file, const std::string& cause)
    : std::runtime_error(failureText(file, cause)), file_(file), cause_(cause) {}

FileSaveError::FileSaveError(const fs::path& file, int err) : FileSaveError(file, FileSaveCause(err)) {}

std::string FileSaveCause(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return "디스크에 남은 공간이 없습니다";
    case EROFS: return "읽기 전용 디스크라서 쓸 수 없습니다";
    case EACCES:
    case EPERM: return "쓰기 권한이 없습니다 (읽기 전용 파일이거나 폴더에 쓸 수 없습니다)";
    case ENOENT:
    case ENOTDIR: return "저장할 폴더가 없습니다";
    case EISDIR: return "같은 이름의 폴더가 있습니다";
    case ENAMETOOLONG: return "파일 이름이 너무 깁니다";
    case EIO: return "디스크에 쓰는 중에 입출력 오류가 났습니다";
    case EFBIG: return "파일이 너무 큽니다";
    default: return std::string("쓰기 오류 (") + std::strerror(err) + ")";
  }
}

WholeFileWriter::WholeFileWriter(const fs::path& target) : target_(target), real_(target) {
  if (target_.empty() || !target_.has_filename()) throw FileSaveError(target_, "파일 이름이 없습니다");
  std::error_code ec;
  // A link is followed, so the file it names gets the new content and the link stays a link.
  if (fs::is_symlink(target_, ec)) {
    const fs::path resolved = fs::weakly_canonical(target_, ec);
    if (!ec) real_ = resolved;
  }
  struct stat st {};
  const bool exists = ::stat(real_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) throw FileSaveError(target_, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = ::open(real_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) throw FileSaveError(target_, errno);
    return;
  }
  // A file its owner made read-only is not replaced behind their back, though the folder would allow it.
  if (exists && ::access(real_.c_str(), W_OK) != 0) throw FileSaveError(target_, errno);
  const fs::path folder = real_.parent_path().empty() ? fs::path(".") : real_.parent_path();
  const std::string name = real_.filename().string();
  const std::size_t limit = nameLimit(folder);
  if (name.size() > limit) throw FileSaveError(target_, ENAMETOOLONG);
  RemoveGoneSaveTemporaries(folder);
  // The temporary's name is the target's, cut so that its mark still fits in what the folder takes. A file
  // system that counts its limit otherwise than in bytes gets the mark alone.
  const std::string mark = xb::leftoverMark() + ".XXXXXX";
  const std::size_t room = limit > mark.size() + 1 ? limit - mark.size() - 1 : 0;
  std::string tmpl;
  for (const std::size_t keep : {room, std::size_t{0}}) {
    tmpl = (folder / ("." + cutName(name, keep) + mark)).string();
    fd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd_ >= 0 || errno != ENAMETOOLONG) break;
  }
  if (fd_ < 0) throw FileSaveError(target_, errno);
  temp_ = tmpl;
  if (::fchmod(fd_, exists ? (st.st_mode & 07777) : newFileMode()) != 0) {
    const int err = errno;
    discard();
    throw FileSaveError(target_, err);
  }
}

WholeFileWriter::~WholeFileWriter() { discard(); }

void WholeFileWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  buffer_.clear();
}

void WholeFileWriter::flush() {
  std::size_t done = 0;
  while (error_ == 0 && done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      error_ = errno;
    else if (n == 0)
      error_ = EIO;
    else
      done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void WholeFileWriter::write(std::string_view bytes) {
  if (error_ != 0 || fd_ < 0) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kChunk) flush();
}

void WholeFileWriter::commit() {
  if (fd_ < 0) throw FileSaveError(target_, EBADF);
  if (error_ == 0) flush();
  // A device cannot always be synced (EINVAL); that loses nothing of a plain file.
  if (error_ == 0 && ::fsync(fd_) != 0 && !(temp_.empty() && (errno == EINVAL || errno == EROFS))) error_ = errno;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && error_ == 0) error_ = errno;
  if (error_ == 0 && !temp_.empty() && ::rename(temp_.c_str(), real_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    discard();
    throw FileSaveError(target_, error_);
  }
  temp_.clear();
}

namespace {

// The folders saves go to without being asked: only there may a file without a saver's mark be taken for an
// earlier version's temporary; anywhere else it may be the user's own ".invoice.pdf.signed".
bool isProgramsOwnFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::equivalent(folder, paths::programDir() / "DOC", ec)) return true;
  const fs::path temp = fs::temp_directory_path(ec);
  return !ec && fs::equivalent(folder, temp, ec);
}

}  // namespace

void RemoveGoneSaveTemporaries(const fs::path& folder) {
  const bool earlier = isProgramsOwnFolder(folder);
  const std::string mark = hostMark();
  std::vector<fs::path> gone;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const long pid = saverOf(name, mark);
    if (pid > 0 ? pid != static_cast<long>(::getpid()) && processIsGone(pid)
                : earlier && isEarlierLeftover(name) && untouchedForADay(*it))
      gone.push_back(it->path());
  }
  for (const fs::path& file : gone) fs::remove(file, ec);
}

void RemoveGoneSaveTemporaries() {
  RemoveGoneSaveTemporaries(paths::programDir() / "DOC");
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (!ec) RemoveGoneSaveTemporaries(temp);
}

std::string SaveTemporaryName(std::string_view prefix, std::string_view suffix) {
  return std::string(prefix) + xb::leftoverMark() + ".XXXXXX" + std::string(suffix);
}

void WriteWholeFile(const fs::path& target, std::string_view bytes) {
  WholeFileWriter file(target);
  file.write(bytes);
  file.commit();
}
