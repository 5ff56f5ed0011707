// The backup's archive, log row and upload; see backup.h.
#include "maintenance/backup.h"

#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/kernelfolders.h"
#include "base/text.h"
#include "base/textwidth.h"
#include "maintenance/leftovers.h"
#include "xbase/Table.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace fs = std::filesystem;

namespace backup {
namespace {

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

bool hasExtension(const std::string& name, const char* ext) {
  const std::string u = upper(name);
  const std::string e = ext;
  return u.size() > e.size() && u.compare(u.size() - e.size(), e.size(), e) == 0;
}

// The regular files of a folder by upper-case name (the name as on disk is the value); sorted.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) out.emplace(upper(it->path().filename().string()), it->path().filename().string());
  }
  return out;
}

std::string twoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string dateText(const clock_::Civil& c, const char* sep) {
  return std::to_string(c.year) + sep + twoDigits(c.month) + sep + twoDigits(c.day);
}

std::string computerName() {
  char buf[257] = {};
  if (gethostname(buf, 256) != 0) return {};
  return buf;
}

// An archive is written under a name of its own beside the target ("<target>.~<host>-<pid>", and libzip
// writes that through "<that>.XXXXXX"), and only renamed over the target when complete: the earlier archive
// stays whole until the new one is.
std::string temporaryMark(const std::string& host) { return ".~" + host + "-"; }

// The temporary beside `target`: the target's name, cut between two characters where the mark and libzip's
// ".XXXXXX" would not fit in what the folder takes, so that every name the folder takes can be the archive's.
fs::path temporaryFor(const fs::path& target) {
  const std::string tail = temporaryMark(leftovers::ThisHost()) + std::to_string(::getpid());
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t limit = max > 0 ? static_cast<std::size_t>(max) : 255;
  const std::size_t libzipPart = 7;
  const std::size_t room = limit > tail.size() + libzipPart ? limit - tail.size() - libzipPart : 0;
  std::string name = target.filename().string();
  if (name.size() > room) {
    std::size_t n = room;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    name.resize(n);
  }
  return folder / (name + tail);
}

// Removes the temporaries that killed backups of this workstation left in `folder`.
void removeDeadTemporaries(const fs::path& folder) {
  const std::string mark = temporaryMark(leftovers::ThisHost());
  std::error_code ec;
  std::vector<fs::path> gone;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::size_t at = name.rfind(mark);
    if (at == std::string::npos) continue;
    std::string digits = name.substr(at + mark.size());
    const std::size_t dot = digits.find('.');
    if (dot != std::string::npos) {
      if (digits.size() - dot - 1 != 6) continue;  // libzip's six random letters
      digits.resize(dot);
    }
    const long pid = leftovers::ParsePid(digits);
    if (pid > 0 && pid != static_cast<long>(::getpid()) && leftovers::ProcessIsGone(pid)) gone.push_back(it->path());
  }
  for (const fs::path& p : gone) fs::remove(p, ec);
}

bool flushToDisk(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Why a write failed, in the user's words, from the system's error number.
std::string writeFailure(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return "디스크에 남은 공간이 없습니다.";
    case EFBIG:
      return "파일이 너무 커서 이 디스크에 쓸 수 없습니다.";
    case EROFS:
      return "읽기 전용 디스크라서 쓸 수 없습니다.";
    case EACCES:
    case EPERM:
      return "저장할 폴더에 쓸 권한이 없습니다.";
    case EIO:
      return "디스크에 쓰는 중 오류가 났습니다.";
    default:
      return "이 폴더에는 백업파일을 만들 수 없습니다.";
  }
}

// Why libzip failed, from its error: its own words are English.
std::string zipFailure(zip_error_t* ze) {
  const int code = zip_error_code_zip(ze);
  const int sys = zip_error_system_type(ze) == ZIP_ET_SYS ? zip_error_code_system(ze) : 0;
  switch (code) {
    case ZIP_ER_READ:
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
    case ZIP_ER_CHANGED:
      return "보관할 자료 파일을 읽을 수 없습니다.";
    case ZIP_ER_MEMORY:
      return "메모리가 부족합니다.";
    default:
      return writeFailure(sys);
  }
}

struct ZipState {
  const ProgressFn* progress;
  bool stopped = false;
};

}  // namespace

std::vector<std::string> CollectFiles(const fs::path& dataFolder, bool includePictures) {
  std::vector<std::string> out;
  // Tables with their memo files; `prefix` is the stored folder ("" or "COIN/").
  auto addTables = [&](const fs::path& folder, const std::string& prefix, bool withMemo, bool skipShared) {
    const auto files = filesOf(folder);
    for (const auto& [key, name] : files) {
      if (!hasExtension(key, ".DBF")) continue;
      if (skipShared && (key == "POSTCODE.DBF" || key.rfind("QMSONG", 0) == 0)) continue;
      out.push_back(prefix + name);
      if (!withMemo) continue;
      const auto memo = files.find(key.substr(0, key.size() - 4) + ".ZOZ");
      if (memo != files.end()) out.push_back(prefix + memo->second);
    }
  };
  auto addMatching = [&](const char* folderName, const char* ext) {
    const fs::path folder = paths::join(dataFolder, folderName);
    const std::string prefix = folder.filename().string() + "/";
    for (const auto& [key, name] : filesOf(folder))
      if (ext == nullptr || hasExtension(key, ext)) out.push_back(prefix + name);
  };
  addTables(dataFolder, "", true, true);
  for (const char* sub : {"COIN", "TIME", "DATA"}) {
    const fs::path folder = paths::join(dataFolder, sub);
    addTables(folder, folder.filename().string() + "/", true, false);
  }
  addMatching("MONTH", nullptr);
  if (includePictures) addMatching("IMAGE", nullptr);
  for (const char* sub : {"BILL", "DocPay", "DocMem"}) {
    const fs::path folder = paths::join(dataFolder, sub);
    addTables(folder, folder.filename().string() + "/", false, false);
  }
  addMatching("SYS", ".TXT");
  addMatching("MEMO", ".TXT");
  addMatching("LOG", ".INI");
  return out;
}

bool MakeArchive(const fs::path& dataFolder, const std::vector<std::string>& files, const fs::path& target,
                 const ProgressFn& progress, std::string* error) {
  const fs::path temp = temporaryFor(target);
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    std::error_code ec;
    fs::remove(temp, ec);
    return false;
  };
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // Reading a folder of special files can block for ever: such a folder is refused before it is looked at.
  if (IsSpecialFileFolder(folder)) return fail("이 폴더에는 백업파일을 만들 수 없습니다.");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(ec.value() == ENOENT || ec.value() == ENOTDIR ? "저장할 폴더를 만들 수 없습니다."
                                                                    : writeFailure(ec.value()));
  removeDeadTemporaries(folder);
  fs::remove(temp, ec);
  // A folder that takes no file is told before any work, with the reason the system gives.
  {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(writeFailure(errno));
    ::close(fd);
    fs::remove(temp, ec);
  }
  int zerr = 0;
  zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
  if (za == nullptr) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, zerr);
    const std::string why = zipFailure(&ze);
    zip_error_fini(&ze);
    return fail(why);
  }
  for (const std::string& name : files) {
    const fs::path file = dataFolder / name;
    zip_source_t* src = zip_source_file(za, file.c_str(), 0, -1);
    if (src == nullptr) {
      const std::string why = zipFailure(zip_get_error(za)) + "\r" + file.string();
      zip_discard(za);
      return fail(why);
    }
    const zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0 || zip_file_set_encryption(za, static_cast<zip_uint64_t>(idx), ZIP_EM_TRAD_PKWARE,
                                           kArchivePassword) < 0) {
      if (idx < 0) zip_source_free(src);
      const std::string why = zipFailure(zip_get_error(za)) + "\r" + file.string();
      zip_discard(za);
      return fail(why);
    }
  }
  ZipState state{&progress};
  if (progress) {
    zip_register_progress_callback_with_state(
        za, 0.01,
        [](zip_t*, double done, void* ud) {
          auto* s = static_cast<ZipState*>(ud);
          if (!(*s->progress)(done)) s->stopped = true;
        },
        nullptr, &state);
    zip_register_cancel_callback_with_state(
        za, [](zip_t*, void* ud) { return static_cast<ZipState*>(ud)->stopped ? 1 : 0; }, nullptr, &state);
  }
  if (zip_close(za) < 0) {
    const std::string why = state.stopped ? std::string(kCancelled) : zipFailure(zip_get_error(za));
    zip_discard(za);
    return fail(why);
  }
  if (files.empty()) {
    // libzip writes no file for an empty archive; an empty archive is still an archive.
    static const char kEmptyZip[22] = {'P', 'K', 5, 6};
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    const bool written = f != nullptr && std::fwrite(kEmptyZip, 1, sizeof kEmptyZip, f) == sizeof kEmptyZip;
    const int err = errno;
    if (f && std::fclose(f) != 0 && written) return fail(writeFailure(errno));
    if (!written) return fail(writeFailure(err));
  }
  errno = 0;
  if (!flushToDisk(temp)) return fail(writeFailure(errno));
  fs::rename(temp, target, ec);
  if (ec) return fail(writeFailure(ec.value()));
  return true;
}

fs::path ArchiveFolder(const fs::path& dataFolder) {
  const std::string dir = ini::readString(paths::logFile("QMBACK.INI"), "BACKUP", "DIRECTORY", "");
  const fs::path standard = paths::join(dataFolder, "BackUp");
  // A folder of special files kept by an earlier version would hang the file dialogs that start there.
  return dir.empty() ? standard : OrdinaryFolderOr(paths::resolve(dir), standard);
}

void SaveArchiveFolder(const fs::path& folder) {
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  ini::writeString(paths::logFile("QMBACK.INI"), "BACKUP", "DIRECTORY", text);
}

std::string LocalArchiveName(clock_::TimePoint t) {
  const auto c = clock_::toCivil(t);
  return "veldor-" + dateText(c, "-") + "-" + twoDigits(c.hour) + twoDigits(c.minute) + ".zip";
}

std::string WebArchiveName(const std::string& installation, clock_::TimePoint t, std::int64_t masterCount) {
  const auto c = clock_::toCivil(t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "-%02d-%02d-%02d-%02d%02d-%06lld.zip", c.year % 100, c.month, c.day, c.hour,
                c.minute, static_cast<long long>(masterCount));
  // The installation's name is a setting: no separator may make it a folder, and a name starting with "-"
  // reads as an option to every program that is handed it. Without one, the local archives' own prefix.
  std::string name;
  for (const char ch : installation)
    if (ch != '/' && ch != '\\' && static_cast<unsigned char>(ch) >= 0x20) name += ch;
  name = TrimBlanks(name);
  const std::size_t start = name.find_first_not_of("-. ");
  name = start == std::string::npos ? std::string() : name.substr(start);
  return (name.empty() ? std::string("veldor") : name) + buf;
}

std::string NoWebServerMessage() {
  return "웹 백업 서버가 지정되지 않았습니다.\r" + paths::logFile("QMBACK.INI").string() +
         " 의 [WEB] 항목에서 Host(서버 주소)를 지정한 후 다시 하십시오.";
}

std::int64_t MasterRecordCount(const fs::path& dataFolder) {
  const fs::path file = paths::join(dataFolder, "KWM.DBF");
  std::error_code ec;
  if (!fs::exists(file, ec)) return 0;
  try {
    xb::Table table;
    table.open(file.string(), xb::OpenMode::Shared);
    const std::int64_t n = table.recordCount();
    table.close();
    return n;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string SizeInMegabytes(std::uint64_t bytes) {
  // Tenths of a megabyte, cut (not rounded), as the log has always shown.
  const std::uint64_t tenths = bytes * 10 / (1024 * 1024);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}

WebServer ReadWebServer() {
  const fs::path file = paths::logFile("QMBACK.INI");
  WebServer s;
  s.host = ini::readString(file, "WEB", "Host", "");
  s.port = static_cast<int>(ini::readInt(file, "WEB", "Port", 3387));
  s.user = ini::readString(file, "WEB", "User", "");
  s.password = ini::readString(file, "WEB", "Password", "");
  s.installation = ini::readString(file, "WEB", "Installation", "");
  return s;
}

std::string UploadArchive(const WebServer& server, const std::string& name, const fs::path& localPath,
                          clock_::TimePoint backupTime, http::FtpPutResult* outcome) {
  if (server.host.empty()) {
    if (outcome) outcome->error = "웹서버가 설정되지 않았습니다.";
    return "0";
  }
  const auto c = clock_::toCivil(backupTime);
  const std::string folder = "/WEB-BACK/" + dateText(c, "-");
  http::FtpTarget target;
  target.host = server.host;
  target.port = server.port;
  target.user = server.user;
  target.password = server.password;
  target.active = false;
  target.timeoutMs = 50000;
  // The parent folder first, for a server that has none yet.
  const http::FtpPutResult put = http::ftpPut(target, localPath, folder + "/" + TrimBlanks(name), {"/WEB-BACK", folder});
  if (outcome) *outcome = put;
  if (!put.ok()) return "0";
  return "1|" + dateText(c, ".") + " " + twoDigits(c.hour) + ":" + twoDigits(c.minute);
}

void AppendLogRow(const fs::path& dataFolder, const LogRow& row) {
  xb::Table table;
  OpenBackupLogTable(dataFolder, table, true);
  table.append();
  table.setString("QMBACK01", row.date);
  table.setString("QMBACK02", row.time);
  table.setString("QMBACK03", row.computer);
  table.setString("QMBACK04", row.place);
  // The size stands right-aligned in its column, as every row of the log has it.
  table.setString("QMBACK05", PadLeft(row.sizeMb, 8));
  table.setInt("QMBACK11", row.masterCount);
  table.post();
  table.commit();
  table.close();
}

Outcome RunBackup(const Request& r) {
  auto say = [&](const std::string& text) {
    if (r.messageLine) r.messageLine(text);
  };
  auto bar = [&](const char* format) {
    if (r.barFormat) r.barFormat(format);
  };
  const auto now = clock_::now();
  const std::int64_t count = MasterRecordCount(r.dataFolder);
  bar("%.0f%% Ready");
  WebServer server;
  fs::path archive;
  bool remember = false;
  if (r.web) {
    server = ReadWebServer();
    // Without a server there is nothing to send to: said before any work, with where it is set.
    if (TrimBlanks(server.host).empty()) return {Outcome::Failed, NoWebServerMessage(), {}};
    archive = paths::join(paths::programDir(), "BackUp") / WebArchiveName(server.installation, now, count);
  } else {
    const fs::path folder = ArchiveFolder(r.dataFolder);
    const std::string name = LocalArchiveName(now);
    if (r.useLastLocation) {
      archive = folder / name;
    } else {
      const auto chosen = r.askPath ? r.askPath(folder, name) : std::nullopt;
      if (!chosen || chosen->empty()) return {};
      archive = *chosen;
      remember = true;
    }
  }
  const std::vector<std::string> files = CollectFiles(r.dataFolder);
  bar("%.0f%% Compress");
  {
    // A leftover of an interrupted run of the old program.
    std::error_code ec;
    fs::remove(paths::join(paths::programDir(), "BackUp/VELDOR.ZIP"), ec);
  }
  std::string why;
  if (!MakeArchive(r.dataFolder, files, archive, r.progress, &why)) {
    if (why == kCancelled) return {Outcome::Stopped, kCancelled, {}};
    return {Outcome::Failed, "파일압축에 실패하였습니다.\r" + why + "\r" + archive.string(), {}};
  }
  // Only a folder that took a whole archive is offered again.
  if (remember) SaveArchiveFolder(archive.parent_path());
  std::error_code ec;
  const auto bytes = fs::file_size(archive, ec);
  LogRow row{dateText(clock_::toCivil(now), "."), {}, computerName(), {}, SizeInMegabytes(ec ? 0 : bytes), count};
  const auto c = clock_::toCivil(now);
  row.time = twoDigits(c.hour) + ":" + twoDigits(c.minute);
  std::string message;
  const std::string name = archive.filename().string();
  if (r.web) {
    say("전송작업");
    http::FtpPutResult put;
    const std::string result = UploadArchive(server, name, archive, now, &put);
    // An archive the server cut or threw away is no backup: said as such, with both sizes.
    if (result.rfind("1", 0) != 0 && put.incomplete)
      return {Outcome::Failed, "웹서버에 [" + name + "] 보관하지 못했습니다.\r" + put.error + "\r고객지원실로 문의하세요", archive};
    if (result.rfind("1", 0) != 0) return {Outcome::Failed, "웹서버에 연결이 되지 않습니다. 고객지원실로 문의하세요", archive};
    row.date = result.substr(2, 10);
    row.time = result.substr(13, 5);
    row.place = "웹" + name;
    message = "웹서버에 [" + name + "] 보관하였습니다.\r";
    fs::remove(archive, ec);
  } else {
    row.place = archive.string();
    message = "저장위치 [ " + archive.string() + " ] 파일을 보관하였습니다.\r";
  }
  std::replace(row.place.begin(), row.place.end(), '\\', '/');
  std::replace(message.begin(), message.end(), '\\', '/');
  AppendLogRow(r.dataFolder, row);
  return {Outcome::Done, message, archive};
}

}  // namespace backup
