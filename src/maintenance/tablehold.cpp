// Exclusive holds on table files through the engine's open lock, and who holds one; see tablehold.h.
#include "maintenance/tablehold.h"

#include "xbase/Lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Whether the open file description behind `fd` of process `pid` holds a lock: the kernel lists a
// description's locks among its details.
bool holdsLock(const std::string& pid, const std::string& fd) {
  std::ifstream info("/proc/" + pid + "/fdinfo/" + fd);
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("lock:", 0) == 0) return true;
  return false;
}

// Whether process `pid` (a /proc name) has the file `target` open with a lock.
bool processHolds(const std::string& pid, const struct stat& target) {
  std::error_code ec;
  for (fs::directory_iterator it("/proc/" + pid + "/fd", ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::stat(it->path().c_str(), &st) != 0 || st.st_dev != target.st_dev || st.st_ino != target.st_ino) continue;
    if (holdsLock(pid, it->path().filename().string())) return true;
  }
  return false;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The name a process goes by: its command name, else the name of its program file.
std::string programName(const std::string& pid) {
  std::string name;
  std::getline(std::ifstream("/proc/" + pid + "/comm"), name);
  if (name.empty()) {
    std::error_code ec;
    name = fs::read_symlink("/proc/" + pid + "/exe", ec).filename().string();
  }
  return name;
}

bool isCallerIdProgram(const std::string& name) {
  const std::string n = lower(name);
  return n == "pellinor" || n == "pellinor.exe";
}

// The file servers through which other workstations reach the data folder: their holds are those workstations'.
bool isFileServer(const std::string& name) {
  const std::string n = lower(name);
  return n == "smbd" || n == "ksmbd" || n == "nfsd" || n == "afpd";
}

}  // namespace

TableHolds::~TableHolds() { releaseAll(); }

bool TableHolds::hold(const fs::path& table) {
  const int fd = ::open(table.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  bool held = false;
  try {
    held = xb::lockRange(fd, xb::kOpenLock, 1, xb::LockKind::Write, std::chrono::milliseconds(0));
  } catch (const std::exception&) {
    held = false;
  }
  if (!held) {
    ::close(fd);
    return false;
  }
  fds_.push_back(fd);
  return true;
}

void TableHolds::releaseAll() {
  for (int fd : fds_) ::close(fd);
  fds_.clear();
}

bool TableHolds::OpenHere(const fs::path& table) {
  struct stat target {};
  if (::stat(table.c_str(), &target) != 0) return false;
  return processHolds("self", target);
}

TableHolds::Holder TableHolds::WhoHolds(const fs::path& table) {
  Holder who;
  struct stat target {};
  if (::stat(table.c_str(), &target) != 0) return who;
  if (OpenHere(table)) {
    who.kind = Holder::Kind::ThisProgram;
    who.pid = ::getpid();
    return who;
  }
  {
    TableHolds probe;
    if (probe.hold(table)) return who;
  }
  // A process of another user shows nothing of its descriptors: such a holder counts as not found.
  const std::string self = std::to_string(::getpid());
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string pid = it->path().filename().string();
    if (pid.empty() || pid == self || !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    if (!processHolds(pid, target)) continue;
    const std::string name = programName(pid);
    if (isFileServer(name)) continue;
    who.kind = isCallerIdProgram(name) ? Holder::Kind::CallerIdProgram : Holder::Kind::OtherProgram;
    who.program = name;
    who.pid = static_cast<pid_t>(std::stol(pid));
    // The caller-ID companion is named before any other holder: it is the one most often left running.
    if (who.kind == Holder::Kind::CallerIdProgram) return who;
  }
  if (who.kind == Holder::Kind::Nobody) who.kind = Holder::Kind::OtherWorkstation;
  return who;
}
