// Folder listing with Windows-style wildcard masks.
#include "base/directorylist.h"

#include "base/paths.h"
#include "base/text.h"

#include <ctime>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

// Splits the mask at its last slash or backslash, resolves the folder part, then reads that folder
// entry by entry and turns each match with a readable status into a padded, formatted record.
void ListDirectory(std::string_view mask, aDirectory& entries) {
  entries.clear();
  const std::string text(mask);
  const auto cut = text.find_last_of("\\/");
  // The cut keeps the separator, so a mask such as "\*.DBF" still names the root and not an empty
  // folder.
  const std::string folderText = cut == std::string::npos ? "." : text.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? text : text.substr(cut + 1);
  if (pattern.empty() || pattern == "*.*") pattern = "*";
  const std::string folder = paths::resolve(folderText).string();

  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    struct stat st {};
    // An entry whose status cannot be read, such as a link to a missing target, is left out.
    if (::stat((folder + "/" + name).c_str(), &st) != 0) continue;
    const bool isFolder = S_ISDIR(st.st_mode);
    if (!isFolder && st.st_size == 0) continue;
    DirectoryEntry e;
    e.name = PadRight(name, kDirectoryNameWidth);
    e.size = static_cast<std::int64_t>(st.st_size);
    std::tm tm{};
    ::localtime_r(&st.st_mtime, &tm);
    char date[16], time[8];
    std::strftime(date, sizeof date, "%Y.%m.%d", &tm);
    std::strftime(time, sizeof time, "%H:%M", &tm);
    e.date = date;
    e.time = time;
    e.kind = isFolder ? "D" : "F";
    entries.push_back(std::move(e));
  }
  ::closedir(dir);
}
