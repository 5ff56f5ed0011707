// MakeDataFolder: see DataFolder.h.
#include "support/DataFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <map>
#include <string>
#include <system_error>

#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

const char* const kFolders[] = {"LOG",  "MEMO",  "IMAGE", "sys",    "COIN",   "TIME",   "DOCRUN", "BackUp",
                                "zipcode", "DATA", "MONTH", "BILL", "DocPay", "DocMem", "DocAut"};

void buildDataFolder(const fs::path& dir) {
  fs::create_directories(dir);
  for (const char* name : kFolders) fs::create_directories(paths::join(dir, name));
  for (const auto& layout : schema::all()) {
    const fs::path path = dir / layout.file;
    xb::Table::create(path.string(), layout.fields, layout.encrypted ? schema::kUsersTablePassword : "");
    if (layout.opener.empty()) continue;
    xb::Table table;
    OpenCatalogueTable(layout.opener, dir, table, false);
  }
}

// What the folder holds depends only on the registered layouts, which a test program adds to (or replaces)
// as it goes; the folder made for one set of layouts is the same for every test that asks for it.
std::string layoutsKey() {
  std::string key;
  for (const auto& layout : schema::all()) {
    key += layout.file + '|' + layout.opener + (layout.encrypted ? "|E" : "|");
    for (const auto& f : layout.fields)
      key += '|' + f.name + ':' + f.type + std::to_string(f.width) + '.' + std::to_string(f.decimals);
    key += '\n';
  }
  return key;
}

// Making a folder costs the users table's key derivation twice (creating and opening it) and every index
// build, which under the sanitizers was most of many a test program's time. Each set of layouts is made
// once per process, in a folder of its own, and copied for every test after the first. The process that
// made the folders removes them; a forked child leaves them to it.
class Masters {
public:
  ~Masters() {
    if (getpid() != owner_ || root_.empty()) return;
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path masterFor(const std::string& key) {
    if (auto it = made_.find(key); it != made_.end()) return it->second;
    if (root_.empty() || owner_ != getpid()) {
      owner_ = getpid();
      std::string pattern = (fs::temp_directory_path() / "orv-datafolders-XXXXXX").string();
      if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
      root_ = pattern;
      made_.clear();
    }
    const fs::path master = root_ / std::to_string(made_.size());
    buildDataFolder(master);
    made_.emplace(key, master);
    return master;
  }

private:
  pid_t owner_ = 0;
  fs::path root_;
  std::map<std::string, fs::path> made_;
};

}  // namespace

void MakeDataFolder(const fs::path& dir) {
  static Masters masters;
  schema::registerBaseTables();
  const fs::path master = masters.masterFor(layoutsKey());
  fs::create_directories(dir);
  fs::copy(master, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
