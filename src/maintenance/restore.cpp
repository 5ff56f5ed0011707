// The restore's archive reading and all-or-nothing extraction; see restore.h.
#include "maintenance/restore.h"

#include "codec/codec.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "base/startup.h"
#include "base/tablefilecheck.h"
#include "maintenance/leftovers.h"
#include "maintenance/tablehold.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/Dbf.h"
#include "xbase/Error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace restore {
namespace {

bool validUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += extra + 1;
  }
  return true;
}

std::string entryName(zip_t* za, zip_uint64_t i) {
  const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
  std::string name = raw ? raw : "";
  if (!validUtf8(name)) name = codec::toUtf8(name);
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

bool isLink(zip_t* za, zip_uint64_t i) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) < 0) return false;
  return opsys == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// The parts of a safe path, without "." and empty parts.
std::vector<std::string> partsOf(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = slash + 1;
  }
  return parts;
}

struct Opened {
  zip_t* za = nullptr;
  std::string error;
  ~Opened() {
    if (za) zip_discard(za);
  }
};

void openArchive(const fs::path& archive, Opened& out) {
  int code = 0;
  out.za = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (out.za != nullptr) {
    zip_set_default_password(out.za, backup::kArchivePassword);
    return;
  }
  // Said in Korean alone: the library's own words are English.
  if (code == ZIP_ER_MULTIDISK)
    out.error = "여러 장의 디스켓에 나누어 보관된 백업파일은 이 프로그램에서 복구할 수 없습니다.";
  else if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_SEEK)
    out.error = "백업파일을 열 수 없습니다.\r" + archive.string();
  else if (code == ZIP_ER_NOZIP)
    out.error = "백업파일이 ZIP 파일이 아닙니다.\r" + archive.string();
  else
    out.error = "백업파일이 손상되었습니다.\r" + archive.string();
}

std::string foldCase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

constexpr const char* kStagingPrefix = ".restore-";
constexpr const char* kJournalHead = "ORVANTA-RESTORE 1";

std::function<void(int)>& moveHook() {
  static std::function<void(int)> hook;
  return hook;
}

// The journal of one restore, in its staging folder. Phases: "extract" (nothing in the data folder touched
// yet), "move" (files are being moved; an interrupted restore is rolled back) and "done" (every file moved;
// an interrupted restore is finished). `items` are the targets relative to the data folder in move order,
// each with whether a file stood there before.
struct Journal {
  std::string host;
  long pid = 0;
  std::string phase;
  struct Item {
    std::string path;
    bool existed = false;
  };
  std::vector<Item> items;
};

// Paths go on one line each: control bytes, blanks and "%" as %XX.
std::string escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c <= 0x20 || c == '%' || c == 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto hex = [](char c) {
      return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

fs::path journalFile(const fs::path& staging) { return staging / "journal"; }

// Replaces the journal in one step (a temporary written and flushed to the disk, then renamed), so that a
// kill or a power cut leaves either the earlier phase or the new one.
bool writeJournal(const fs::path& staging, const Journal& j) {
  std::string text = std::string(kJournalHead) + "\nhost " + escape(j.host) + "\npid " + std::to_string(j.pid) +
                     "\nphase " + j.phase + "\n";
  for (const auto& item : j.items) text += std::string("item ") + (item.existed ? "1 " : "0 ") + escape(item.path) + "\n";
  const fs::path temp = staging / "journal.new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), journalFile(staging).c_str()) == 0;
  if (ok) {
    const int dir = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return ok;
}

// False when there is no journal or it is not one of ours.
bool readJournal(const fs::path& staging, Journal& j) {
  std::ifstream in(journalFile(staging), std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != kJournalHead) return false;
  while (std::getline(in, line)) {
    const auto blank = line.find(' ');
    if (blank == std::string::npos) return false;
    const std::string key = line.substr(0, blank);
    const std::string value = line.substr(blank + 1);
    if (key == "host") {
      j.host = unescape(value);
    } else if (key == "pid") {
      j.pid = leftovers::ParsePid(value);
    } else if (key == "phase") {
      j.phase = value;
    } else if (key == "item") {
      if (value.size() < 3 || (value[0] != '0' && value[0] != '1') || value[1] != ' ') return false;
      j.items.push_back({unescape(value.substr(2)), value[0] == '1'});
    }
  }
  return j.pid > 0 && !j.phase.empty();
}

fs::path movedAside(const fs::path& staging, std::size_t k) { return staging / "old" / std::to_string(k); }
fs::path extracted(const fs::path& staging, std::size_t k) { return staging / "new" / std::to_string(k); }

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Puts back what stood in the data folder before the moves, from whatever point they reached: each step
// is decided by what is still in the staging folder, so it may run again after being interrupted itself.
bool rollBack(const fs::path& staging, const fs::path& dataFolder, const Journal& j) {
  bool ok = true;
  for (std::size_t k = j.items.size(); k-- > 0;) {
    const fs::path target = dataFolder / j.items[k].path;
    std::error_code ec;
    if (j.items[k].existed) {
      if (present(movedAside(staging, k))) fs::rename(movedAside(staging, k), target, ec);
    } else if (!present(extracted(staging, k))) {
      fs::remove(target, ec);
    }
    if (ec) ok = false;
  }
  return ok;
}

// Makes the moves that an interrupted restore had left after its commit.
bool rollForward(const fs::path& staging, const fs::path& dataFolder, const Journal& j) {
  bool ok = true;
  for (std::size_t k = 0; k < j.items.size(); ++k) {
    if (!present(extracted(staging, k))) continue;
    const fs::path target = dataFolder / j.items[k].path;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    fs::rename(extracted(staging, k), target, ec);
    if (ec) ok = false;
  }
  return ok;
}

// Removes the journal last, so that a removal cut short leaves either a journal that still tells the truth
// (its files were moved already or are no longer needed) or a folder holding nothing of worth.
void removeStaging(const fs::path& staging) {
  std::error_code ec;
  std::vector<fs::path> parts;
  for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() != "journal") parts.push_back(it->path());
  for (const fs::path& p : parts) fs::remove_all(p, ec);
  fs::remove(journalFile(staging), ec);
  fs::remove(staging, ec);
}

// The staging folder of the running restore; the lock file in it is held (flock) for the restore's whole
// run, so that a recovery on this workstation never takes a live restore's folder, whatever its process id.
// It is kept when a roll-back could not put everything back: the next start tries again.
struct Staging {
  fs::path dir;
  int lockFd = -1;
  bool keep = false;
  ~Staging() {
    if (!dir.empty() && !keep) removeStaging(dir);
    if (lockFd >= 0) ::close(lockFd);
  }
};

// Whether a staging folder without a journal holds nothing but what a restore makes before its journal
// exists, or what its removal leaves last.
bool holdsNothingOfWorth(const fs::path& staging) {
  std::error_code ec;
  for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name != "journal.new" && name != "lock") return false;
  }
  return !ec;
}

// Takes the staging folder's lock when no live process holds it; -1 when one does.
int takeLock(const fs::path& staging) {
  const int fd = ::open((staging / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool hasExtension(const std::string& path, const char* ext) {
  return path.size() > 4 && foldCase(path.substr(path.size() - 4)) == ext;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  auto plain = [](const fs::path& p) {
    std::error_code e;
    std::string text = fs::weakly_canonical(p, e).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  return plain(a) == plain(b);
}

bool isTableName(const std::string& path) { return hasExtension(path, ".dbf"); }

// The stored path without "." and empty parts: "COIN//./DB202612.DBF" is "COIN/DB202612.DBF".
std::string plainPath(const std::string& path) {
  std::string joined;
  for (const std::string& part : partsOf(path)) joined += (joined.empty() ? "" : "/") + part;
  return joined;
}

// The table whose memo file `memo` is: its stored path with ".DBF" for ".ZOZ", matched without regard to case.
std::string tableOfMemo(const std::string& memo) {
  const std::string plain = plainPath(memo);
  return foldCase(plain.substr(0, plain.size() - 4) + ".dbf");
}

std::string refusal(const std::string& path, const fs::path& archive, const tablecheck::Fault& fault) {
  return "백업파일의 " + path + "은(는) " + fault.what + "\r" + archive.string() +
         (fault.detail.empty() ? "" : "\r(" + fault.detail + ")");
}

// Room past the files themselves: the journal and the staging folder's own entries.
constexpr std::uint64_t kStagingRoom = 64 * 1024;

FreeSpaceProbe& freeSpaceProbe() {
  static FreeSpaceProbe probe;
  return probe;
}

// The room the disk of `folder` has left; a disk that does not say is taken to have room, and a write that
// then fails says so.
std::uint64_t freeSpace(const fs::path& folder) {
  if (freeSpaceProbe()) return freeSpaceProbe()(folder);
  std::error_code ec;
  const fs::space_info info = fs::space(folder, ec);
  return ec ? std::numeric_limits<std::uint64_t>::max() : info.available;
}

// Megabytes with one decimal, rounded up for what is needed and down for what is there, so that the two
// never show alike when one is short.
std::string megabytes(std::uint64_t bytes, bool up) {
  const std::uint64_t tenths = (bytes * 10 + (up ? 1024 * 1024 - 1 : 0)) / (1024 * 1024);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

std::string diskFullMessage(std::uint64_t needed, std::uint64_t available, const fs::path& dataFolder) {
  return "자료폴더의 디스크에 남은 공간이 모자라 복구하지 않습니다.\r\r복구에 필요한 공간: " + megabytes(needed, true) +
         "\r남은 공간: " + megabytes(available, false) + "\r\r디스크에서 " + megabytes(needed - available, true) +
         " 이상을 비운 후 다시 복구하십시오.\r" + dataFolder.string();
}

// [SERVER] ServerName of this workstation's settings as written, and whether it is there at all.
struct ServerNameSetting {
  bool present = false;
  std::string value;
};

ServerNameSetting readServerName() {
  const fs::path file = paths::logFile("QMUSER.INI");
  for (const std::string& key : ini::readKeys(file, "SERVER"))
    if (paths::sameName(key, "ServerName")) return {true, ini::readString(file, "SERVER", "ServerName", "")};
  return {};
}

void writeServerName(const ServerNameSetting& setting) {
  const fs::path file = paths::logFile("QMUSER.INI");
  if (setting.present)
    ini::writeString(file, "SERVER", "ServerName", setting.value);
  else
    ini::eraseKey(file, "SERVER", "ServerName");
}

}  // namespace

void SetFreeSpaceProbe(FreeSpaceProbe probe) { freeSpaceProbe() = std::move(probe); }

const std::vector<std::string>& RequiredTables() {
  static const std::vector<std::string> tables = {"KWD.DBF", "KWM.DBF", "KWN.DBF"};
  return tables;
}

std::string NotABackupReason(const std::vector<std::string>& stored, const fs::path& archive) {
  std::set<std::string> held;
  for (const std::string& p : stored) held.insert(foldCase(p));
  std::string missing;
  for (const std::string& table : RequiredTables())
    if (!held.count(foldCase(table))) missing += (missing.empty() ? "" : ", ") + table;
  if (missing.empty()) return {};
  return "이 프로그램의 백업파일이 아니어서 복구하지 않습니다.\r" + archive.string() + "\r(" + missing +
         "이(가) 들어 있지 않습니다.)";
}

std::string InUseHereMessage(const std::string& table, const std::vector<std::string>& windows) {
  std::string names;
  for (const std::string& w : windows) names += (names.empty() ? "[" : ", [") + w + "]";
  // Held by this program outside its windows (a routine at work): only its end or a new start lets go.
  if (names.empty())
    return "이 프로그램의 다른 작업에서 " + table + " 자료를 사용하고 있어 복구하지 않습니다.\r" +
           "그 작업이 끝난 후, 또는 프로그램을 다시 시작한 후 다시 복구하십시오.";
  return "이 프로그램의 " + names + " 창에서 " + table + " 자료를 사용하고 있어 복구하지 않습니다.\r" +
         "창을 닫은 후 다시 복구하십시오.";
}

std::string InUseMessage(const std::string& table, const TableHolds::Holder& holder) {
  using Kind = TableHolds::Holder::Kind;
  const std::string refused = " " + table + " 자료를 사용하고 있어 복구하지 않습니다.\r";
  switch (holder.kind) {
  case Kind::ThisProgram:
    return InUseHereMessage(table, {});
  case Kind::CallerIdProgram:
    // Named as the program calls itself, whatever its file is called.
    return "이 컴퓨터의 발신자표시 프로그램(Pellinor)에서" + refused +
           "발신자표시 프로그램을 종료한 후 다시 복구하십시오.";
  case Kind::OtherProgram:
    return "이 컴퓨터의 다른 프로그램(" + holder.program + ", 프로세스 번호 " + std::to_string(holder.pid) + ")에서" +
           refused + "그 프로그램을 종료한 후 다시 복구하십시오.";
  case Kind::Nobody:
  case Kind::OtherWorkstation:
    break;
  }
  return "네트워크상의 다른 컴퓨터에서" + refused +
         "다른 컴퓨터의 관리프로그램과 발신자표시 프로그램을 모두 종료한 후 다시 복구하십시오.";
}

bool IsSafeEntryPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return false;
  if (path.size() >= 2 && path[1] == ':') return false;
  for (const std::string& part : partsOf(path))
    if (part == "..") return false;
  return !partsOf(path).empty();
}

bool IsNetworkPathForm(const std::string& folder) {
  return folder.rfind("\\\\", 0) == 0 || folder.rfind("//", 0) == 0;
}

std::string ServerOnlyMessage(const std::string& dataFolder) {
  return "이 작업은 서버(Server)에서만 가능합니다.  클라이언트(Client)에서\r관리프로그램을 완전히 종료하고 서버 "
         "컴퓨터위치에서 복구작업을\r다시 시도하십시오\r\r" +
         dataFolder;
}

Listing ReadArchive(const fs::path& archive) {
  Listing out;
  Opened z;
  openArchive(archive, z);
  if (!z.za) {
    out.error = z.error;
    return out;
  }
  const zip_int64_t n = zip_get_num_entries(z.za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const auto idx = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.za, idx, 0, &st) < 0) continue;
    ArchiveEntry e;
    e.path = entryName(z.za, idx);
    e.directory = !e.path.empty() && e.path.back() == '/';
    const auto parts = partsOf(e.path);
    e.name = parts.empty() ? e.path : parts.back();
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) e.folder += (k ? "/" : "") + parts[k];
    e.modified = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
    e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    out.entries.push_back(std::move(e));
  }
  out.ok = true;
  return out;
}

std::string EntryLine(const ArchiveEntry& e) {
  char when[32] = {};
  std::tm tm{};
  localtime_r(&e.modified, &tm);
  std::strftime(when, sizeof when, "%Y.%m.%d  %H:%M", &tm);
  return PadRight(e.name, 18) + when + FormatByMask(std::to_string(e.size), "999,999,999") + "  " +
         PadRight(e.folder, 10);
}

Result RestoreArchive(const fs::path& archive, const fs::path& dataFolder, const backup::ProgressFn& progress) {
  Result r;
  const fs::path settingBefore = GetDataPath();
  const ServerNameSetting serverNameBefore = readServerName();
  FinishInterruptedRestores(dataFolder);
  Opened z;
  openArchive(archive, z);
  if (!z.za) {
    r.error = z.error;
    return r;
  }
  const zip_int64_t n = zip_get_num_entries(z.za, 0);
  // 1. Every name must stay inside the data folder, and no file may take the place of a folder (one there
  // now, or one that another entry needs), before anything is written.
  struct Item {
    zip_uint64_t index;
    std::string path;
    std::uint64_t size;
    bool encrypted;
  };
  std::vector<Item> items;
  std::set<std::string> foldersNeeded;  // case-folded, as the data folder's names are matched
  std::uint64_t totalBytes = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    const auto idx = static_cast<zip_uint64_t>(i);
    const std::string name = entryName(z.za, idx);
    if (!IsSafeEntryPath(name) || isLink(z.za, idx)) {
      r.error = "자료폴더 밖을 가리키는 파일이 있어 복구하지 않습니다.\r" + name;
      return r;
    }
    const auto parts = partsOf(name);
    std::string folder;
    for (std::size_t k = 0; k + (name.back() == '/' ? 0 : 1) < parts.size(); ++k)
      foldersNeeded.insert(foldCase(folder += (k ? "/" : "") + parts[k]));
    if (name.back() == '/') continue;
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(z.za, idx, 0, &st);
    const std::uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    items.push_back({idx, name, size, encrypted});
    totalBytes += size;
  }
  {
    std::vector<std::string> stored;
    for (const Item& item : items) stored.push_back(item.path);
    r.error = NotABackupReason(stored, archive);
    if (!r.error.empty()) return r;
  }
  {
    // The data folder's names are matched without regard to case: two entries that differ only in case
    // would both be put in one place, the later over the earlier.
    std::map<std::string, std::string> seen;
    for (const Item& item : items) {
      const auto [at, added] = seen.emplace(foldCase(plainPath(item.path)), item.path);
      if (added) continue;
      r.error = (at->second == item.path
                     ? "백업파일에 " + item.path + "이(가) 두 번 들어 있어 복구하지 않습니다."
                     : "백업파일에 " + at->second + "과(와) " + item.path +
                           "이(가) 대소문자만 다른 이름으로 함께 들어 있어 복구하지 않습니다.\r(같은 자료를 두 번 담은 "
                           "백업파일은 어느 쪽이 맞는지 알 수 없습니다.)") +
                "\r" + archive.string();
      return r;
    }
  }
  for (const Item& item : items) {
    const std::string joined = plainPath(item.path);
    std::error_code ec;
    if (foldersNeeded.count(foldCase(joined)) || fs::is_directory(paths::join(dataFolder, item.path), ec) ||
        foldCase(partsOf(item.path).front()).rfind(kStagingPrefix, 0) == 0) {
      r.error = "폴더와 이름이 같은 파일이 있어 복구하지 않습니다.\r" + item.path;
      return r;
    }
  }
  // 2. Test and extract into a staging folder on the data folder's own file system, which must have room for
  // every file at once: the files they replace are only moved aside.
  {
    const std::uint64_t needed = totalBytes + kStagingRoom;
    const std::uint64_t available = freeSpace(dataFolder);
    if (available < needed) {
      r.error = diskFullMessage(needed, available, dataFolder);
      return r;
    }
  }
  Staging staging;
  const fs::path stagingDir = dataFolder / (kStagingPrefix + std::to_string(::getpid()));
  std::error_code ec;
  Journal journal{leftovers::ThisHost(), static_cast<long>(::getpid()), "extract", {}};
  if (!fs::create_directory(stagingDir, ec) || ec) {
    r.error = "복구할 임시폴더를 만들 수 없습니다.\r" + stagingDir.string();
    return r;
  }
  staging.dir = stagingDir;
  if (!writeJournal(stagingDir, journal) || (staging.lockFd = takeLock(stagingDir)) < 0 ||
      !fs::create_directories(stagingDir / "new", ec) || ec) {
    r.error = "복구할 임시폴더를 만들 수 없습니다.\r" + stagingDir.string();
    return r;
  }
  std::uint64_t doneBytes = 0;
  std::vector<char> buf(1 << 16);
  for (std::size_t k = 0; k < items.size(); ++k) {
    const Item& item = items[k];
    zip_file_t* zf = zip_fopen_index(z.za, item.index, 0);
    if (zf == nullptr) {
      const int code = zip_error_code_zip(zip_get_error(z.za));
      r.error = (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD ? "백업파일의 암호가 맞지 않습니다.\r"
                 : item.encrypted ? "백업파일의 암호가 맞지 않거나 파일이 손상되었습니다.\r"
                                  : "백업파일이 손상되었습니다.\r") +
                item.path;
      return r;
    }
    const fs::path out = extracted(stagingDir, k);
    std::ofstream file(out, std::ios::binary);
    // A table is checked as it comes, so that one padded with what is no rows is refused at once.
    std::optional<tablecheck::TableBytesCheck> table;
    // The fields some opener of the program opens it with; none for a table no opener reads (DATA's).
    const std::optional<xb::FieldList> layout = isTableName(item.path) ? TableLayoutAt(plainPath(item.path)) : std::nullopt;
    if (isTableName(item.path)) table.emplace(item.path, layout ? &*layout : nullptr);
    zip_int64_t got = 0;
    while ((got = zip_fread(zf, buf.data(), buf.size())) > 0) {
      if (table && !table->feed(std::string_view(buf.data(), static_cast<std::size_t>(got)))) {
        // Bytes past the rows end the reading at once. A header that does not read may be a wrong password
        // that got past the cipher's one-byte check: the entry's checksum at its end tells that apart.
        if (table->finish().inRows) {
          zip_fclose(zf);
          r.error = refusal(item.path, archive, table->finish());
          return r;
        }
        while ((got = zip_fread(zf, buf.data(), buf.size())) > 0) {
        }
        break;
      }
      file.write(buf.data(), got);
      doneBytes += static_cast<std::uint64_t>(got);
      if (progress && !progress(totalBytes ? 0.9 * double(doneBytes) / double(totalBytes) : 0.0)) {
        zip_fclose(zf);
        r.error = "복구작업을 취소하였습니다.";
        return r;
      }
    }
    const int code = got < 0 ? zip_error_code_zip(zip_file_get_error(zf)) : 0;
    zip_fclose(zf);
    file.close();
    if (got < 0 || !file) {
      // The old zip cipher checks a password by one byte, so one wrong password in 256 gets past the
      // check and only shows as bad data: for a ciphered entry the two causes cannot be told apart.
      if (!file && got >= 0) {
        // Room taken by something else since the restore began: said as such, with what the rest needs.
        const std::uint64_t available = freeSpace(dataFolder);
        const std::uint64_t rest = totalBytes - std::min(totalBytes, doneBytes) + kStagingRoom;
        if (available < rest) {
          r.error = diskFullMessage(rest, available, dataFolder);
          return r;
        }
      }
      const char* why = code == ZIP_ER_WRONGPASSWD ? "백업파일의 암호가 맞지 않습니다.\r"
                        : !file                     ? "복구할 파일을 쓸 수 없습니다.\r"
                        : item.encrypted            ? "백업파일의 암호가 맞지 않거나 파일이 손상되었습니다.\r"
                                                    : "백업파일이 손상되었습니다.\r";
      r.error = why + item.path;
      return r;
    }
    const tablecheck::Fault fault = table ? table->finish() : tablecheck::Fault{};
    if (fault.found()) {
      r.error = refusal(item.path, archive, fault);
      return r;
    }
    if (table && table->tornCountedRow())
      r.notes.push_back("백업파일의 " + item.path + "은(는) 마지막 레코드가 다 기록되기 전에 백업되어, 그 레코드를 뺀 " +
                        std::to_string(table->wholeRows()) + "개의 레코드를 복구하였습니다.");
  }
  // A memo file is held against its table's rows: the archive's table, else the one it will stand beside.
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!hasExtension(items[k].path, ".zoz")) continue;
    const std::string tableName = tableOfMemo(items[k].path);
    fs::path tableFile;
    for (std::size_t j = 0; j < items.size() && tableFile.empty(); ++j)
      if (foldCase(plainPath(items[j].path)) == tableName) tableFile = extracted(stagingDir, j);
    if (tableFile.empty()) {
      const std::string memoPath = plainPath(items[k].path);
      const fs::path beside = paths::join(dataFolder, memoPath.substr(0, memoPath.size() - 4) + ".DBF");
      std::error_code missing;
      if (fs::is_regular_file(beside, missing)) tableFile = beside;
    }
    const tablecheck::Fault fault = tablecheck::CheckMemoFile(extracted(stagingDir, k), tableFile);
    if (fault.found()) {
      r.error = refusal(items[k].path, archive, fault);
      return r;
    }
  }
  // 3. Every table about to be replaced must be ours alone while it is replaced.
  TableHolds holds;
  std::vector<fs::path> targets;
  for (const Item& item : items) {
    targets.push_back(paths::join(dataFolder, item.path));
    if (isTableName(item.path) && !holds.hold(targets.back())) {
      r.tableInUse = item.path;
      r.holder = TableHolds::WhoHolds(targets.back());
      r.inUseHere = r.holder.kind == TableHolds::Holder::Kind::ThisProgram;
      r.error = InUseMessage(item.path, r.holder);
      return r;
    }
  }
  if (progress && !progress(0.9)) {
    r.error = "복구작업을 취소하였습니다.";
    return r;
  }
  // 4. Move into place; on any failure move back what was there. The journal names every target first, so
  // that a kill at any point of the moves is rolled back by the next start or restore.
  const std::string moveFailed = "복구한 파일을 제자리에 옮기지 못하여 원래대로 되돌렸습니다.\r";
  fs::create_directories(stagingDir / "old", ec);
  journal.phase = "move";
  std::set<fs::path> willExist;  // targets an earlier entry of the same name puts in place
  for (std::size_t k = 0; k < items.size(); ++k) {
    const fs::path rel = targets[k].lexically_relative(dataFolder);
    if (rel.empty() || *rel.begin() == "..") {
      r.error = moveFailed + items[k].path;
      return r;
    }
    const bool existed = present(targets[k]) || willExist.count(targets[k]);
    willExist.insert(targets[k]);
    journal.items.push_back({rel.string(), existed});
  }
  if (ec || !writeJournal(stagingDir, journal)) {
    r.error = "복구할 임시폴더를 만들 수 없습니다.\r" + stagingDir.string();
    return r;
  }
  std::string failure;
  int rename = 0;
  auto step = [&] {
    if (moveHook()) moveHook()(rename);
    ++rename;
  };
  for (std::size_t k = 0; k < items.size() && failure.empty(); ++k) {
    const fs::path& target = targets[k];
    fs::create_directories(target.parent_path(), ec);
    // What stands there now must be what the journal says, or the roll-back would put back the wrong thing.
    if (present(target) != journal.items[k].existed) {
      failure = items[k].path;
      break;
    }
    if (journal.items[k].existed) {
      step();
      fs::rename(target, movedAside(stagingDir, k), ec);
      if (ec) {
        failure = items[k].path;
        break;
      }
    }
    step();
    fs::rename(extracted(stagingDir, k), target, ec);
    if (ec) failure = items[k].path;
  }
  // The commit: from here on an interrupted restore is finished rather than rolled back.
  if (failure.empty()) {
    step();
    journal.phase = "done";
    if (!writeJournal(stagingDir, journal)) failure = items.empty() ? archive.filename().string() : items.back().path;
    if (failure.empty()) step();
  }
  if (!failure.empty()) {
    if (rollBack(stagingDir, dataFolder, journal)) {
      // Everything is back: the folder's removal needs no journal to be safe.
      journal.phase = "extract";
      journal.items.clear();
      writeJournal(stagingDir, journal);
    } else {
      staging.keep = true;
    }
    r.error = moveFailed + failure;
    return r;
  }
  if (progress) progress(1.0);
  r.restored = true;
  r.files = static_cast<int>(items.size());
  const fs::path settingAfter = GetDataPath();
  std::error_code missing;
  if (!sameFolder(settingBefore, settingAfter) && !fs::is_directory(paths::resolve(settingAfter.string()), missing)) {
    // A folder that is not there (a drive of the machine the backup came from, a share not connected) would
    // leave every window without its tables: the workstation keeps working on the folder it had.
    writeServerName(serverNameBefore);
    r.dataFolderKept = "복구한 설정 파일(LOG/QMUSER.INI)이 가리키는 자료폴더가 이 컴퓨터에 없어 그 설정은 따르지 "
                       "않았습니다.\r\r없는 폴더: " +
                       settingAfter.string() + "\r\r지금까지와 같이 다음 폴더의 자료로 작업합니다.\r" +
                       GetDataPath().string() +
                       "\r\r다른 폴더의 자료로 작업하려면 그 폴더를 만들거나 연결한 후 [서버지정]에서 지정하십시오.";
  } else if (!sameFolder(settingBefore, settingAfter)) {
    r.dataFolderMoved = "복구한 설정 파일(LOG/QMUSER.INI)이 다른 자료폴더를 가리킵니다.\r"
                        "지금부터 다음 폴더의 자료로 작업합니다. 맞는 폴더인지 확인하십시오.\r\r" +
                        settingAfter.string() + "\r\r(복구한 자료는 " + dataFolder.string() + "에 있습니다.)";
  }
  return r;
}

Recovery FinishInterruptedRestores(const fs::path& dataFolder) {
  Recovery done;
  const std::string host = leftovers::ThisHost();
  std::vector<fs::path> folders;
  std::error_code ec;
  for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kStagingPrefix, 0) == 0 && it->is_directory(ec)) folders.push_back(it->path());
  }
  for (const fs::path& staging : folders) {
    Journal j;
    const bool journalled = readJournal(staging, j);
    if (journalled && j.host != host) continue;  // only that workstation can tell whether its restore lives
    if (!journalled) {
      // Made by a restore killed before its journal was written or while its folder was being removed, or by
      // a program that kept no journal: only the first two are harmless to remove.
      const long pid = leftovers::ParsePid(staging.filename().string().substr(std::string(kStagingPrefix).size()));
      if (pid > 0 && (pid == ::getpid() || leftovers::ProcessIsGone(pid)) && holdsNothingOfWorth(staging)) {
        removeStaging(staging);
        ++done.removed;
      }
      continue;
    }
    if (j.pid != ::getpid() && !leftovers::ProcessIsGone(j.pid)) continue;
    const int lock = takeLock(staging);
    if (lock < 0) continue;  // a live restore, or another program recovering it right now
    bool ok = true;
    if (j.phase == "move") {
      ok = rollBack(staging, dataFolder, j);
      if (ok) ++done.rolledBack;
    } else if (j.phase == "done") {
      ok = rollForward(staging, dataFolder, j);
      if (ok) ++done.finished;
    }
    // A step that failed (a file in use, no room) is tried again at the next start.
    if (ok) {
      removeStaging(staging);
      ++done.removed;
    }
    ::close(lock);
  }
  return done;
}

void SetMoveHook(std::function<void(int rename)> hook) { moveHook() = std::move(hook); }

}  // namespace restore
