// The restore's archive reading and all-or-nothing extraction; see restore.h.
#include "maintenance/restore.h"

#include "codec/codec.h"
#include "base/paths.h"
#include "maintenance/tablehold.h"
#include "base/textnumber.h"
#include "base/textwidth.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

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

std::string zipErrorText(int code) {
  zip_error_t ze;
  zip_error_init_with_code(&ze, code);
  std::string text = zip_error_strerror(&ze);
  zip_error_fini(&ze);
  return text;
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
  if (code == ZIP_ER_MULTIDISK)
    out.error = "여러 장의 디스켓에 나누어 보관된 백업파일은 이 프로그램에서 복구할 수 없습니다.";
  else if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN)
    out.error = "백업파일을 열 수 없습니다.\r" + archive.string();
  else
    out.error = "백업파일이 손상되었거나 ZIP 파일이 아닙니다.\r" + archive.string() + "\r(" + zipErrorText(code) + ")";
}

// Removes the staging folder whatever happens.
struct Staging {
  fs::path dir;
  ~Staging() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

}  // namespace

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
  Opened z;
  openArchive(archive, z);
  if (!z.za) {
    r.error = z.error;
    return r;
  }
  const zip_int64_t n = zip_get_num_entries(z.za, 0);
  // 1. Every name must stay inside the data folder before anything is written.
  struct Item {
    zip_uint64_t index;
    std::string path;
    std::uint64_t size;
  };
  std::vector<Item> items;
  std::uint64_t totalBytes = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    const auto idx = static_cast<zip_uint64_t>(i);
    const std::string name = entryName(z.za, idx);
    if (!IsSafeEntryPath(name) || isLink(z.za, idx)) {
      r.error = "자료폴더 밖을 가리키는 파일이 있어 복구하지 않습니다.\r" + name;
      return r;
    }
    if (name.back() == '/') continue;
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(z.za, idx, 0, &st);
    const std::uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    items.push_back({idx, name, size});
    totalBytes += size;
  }
  // 2. Test and extract into a staging folder on the data folder's own file system.
  Staging staging;
  staging.dir = dataFolder / (".restore-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(staging.dir, ec);
  if (!fs::create_directories(staging.dir / "new", ec) || ec) {
    r.error = "복구할 임시폴더를 만들 수 없습니다.\r" + staging.dir.string();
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
                                                                         : "백업파일이 손상되었습니다.\r") +
                item.path;
      return r;
    }
    const fs::path out = staging.dir / "new" / std::to_string(k);
    std::ofstream file(out, std::ios::binary);
    zip_int64_t got = 0;
    while ((got = zip_fread(zf, buf.data(), buf.size())) > 0) {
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
      const char* why = code == ZIP_ER_WRONGPASSWD ? "백업파일의 암호가 맞지 않습니다.\r"
                        : !file                     ? "복구할 파일을 쓸 수 없습니다.\r"
                                                    : "백업파일이 손상되었습니다.\r";
      r.error = why + item.path;
      return r;
    }
  }
  // 3. Every table about to be replaced must be ours alone while it is replaced.
  TableHolds holds;
  std::vector<fs::path> targets;
  for (const Item& item : items) {
    targets.push_back(paths::join(dataFolder, item.path));
    std::string upper = item.path;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    const bool table = upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".DBF") == 0;
    if (table && !holds.hold(targets.back())) {
      r.error = "다른 곳에서 사용중인 자료가 있어 복구하지 않습니다.\r" + item.path;
      return r;
    }
  }
  if (progress && !progress(0.9)) {
    r.error = "복구작업을 취소하였습니다.";
    return r;
  }
  // 4. Move into place; on any failure move back what was there.
  fs::create_directories(staging.dir / "old", ec);
  struct Moved {
    fs::path target;
    fs::path old;  // empty: there was no file
  };
  std::vector<Moved> moved;
  std::string failure;
  for (std::size_t k = 0; k < items.size() && failure.empty(); ++k) {
    const fs::path& target = targets[k];
    fs::create_directories(target.parent_path(), ec);
    Moved m{target, {}};
    if (fs::exists(fs::symlink_status(target, ec))) {
      m.old = staging.dir / "old" / std::to_string(k);
      fs::rename(target, m.old, ec);
      if (ec) {
        failure = items[k].path;
        break;
      }
    }
    fs::rename(staging.dir / "new" / std::to_string(k), target, ec);
    moved.push_back(m);
    if (ec) failure = items[k].path;
  }
  if (!failure.empty()) {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      std::error_code ignore;
      fs::remove(it->target, ignore);
      if (!it->old.empty()) fs::rename(it->old, it->target, ignore);
    }
    r.error = "복구한 파일을 제자리에 옮기지 못하여 원래대로 되돌렸습니다.\r" + failure;
    return r;
  }
  if (progress) progress(1.0);
  r.restored = true;
  r.files = static_cast<int>(items.size());
  return r;
}

}  // namespace restore
