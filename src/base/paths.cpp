// Path joining and case-insensitive resolution against the disk, and the program folder.
#include "base/paths.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace paths {
namespace {

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && isSeparator(path[i])) ++i;
    std::size_t start = i;
    while (i < path.size() && !isSeparator(path[i])) ++i;
    if (i > start) parts.push_back(path.substr(start, i - start));
  }
  return parts;
}

bool entryExists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The name of the entry of `dir` that matches `name` without regard to case; when several do, the
// first in byte order, so that the choice does not depend on the order the directory lists them in.
std::optional<std::string> findInFolder(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return std::nullopt;
  std::optional<std::string> best;
  for (const auto& entry : it) {
    std::string found = entry.path().filename().string();
    if (sameName(found, name) && (!best || found < *best)) best = std::move(found);
  }
  return best;
}

std::mutex programDirMutex;
std::optional<fs::path> programDirOverride;

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  return true;
}

fs::path resolve(std::string_view path) {
  fs::path result = !path.empty() && isSeparator(path.front()) ? fs::path("/") : fs::path();
  bool onDisk = true;  // every component so far exists, so the next one is worth looking up
  for (std::string_view part : components(path)) {
    if (!onDisk || part == "." || part == "..") {
      result /= std::string(part);
      continue;
    }
    fs::path exact = result / std::string(part);
    if (entryExists(exact)) {
      result = std::move(exact);
    } else if (auto found = findInFolder(result, part)) {
      result /= *found;
    } else {
      onDisk = false;
      result = std::move(exact);
    }
  }
  return result;
}

fs::path join(const fs::path& base, std::string_view relative) {
  if (base.empty()) return resolve(relative);
  std::string whole = base.string();
  whole += '/';
  whole += relative;
  return resolve(whole);
}

fs::path programDir() {
  {
    std::lock_guard lock(programDirMutex);
    if (programDirOverride) return *programDirOverride;
  }
  if (const char* env = std::getenv("ORVANTA_PROGRAM_DIR"); env && *env) return resolve(env);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path();
  return exe.parent_path();
}

void setProgramDir(const fs::path& dir) {
  std::lock_guard lock(programDirMutex);
  if (dir.empty())
    programDirOverride.reset();
  else
    programDirOverride = dir;
}

fs::path logDir() { return join(programDir(), "LOG"); }

fs::path logFile(std::string_view name) { return join(logDir(), name); }

}  // namespace paths
