// Data folder creation: see DataFolderSetup.h.
#include "DataFolderSetup.h"

#include <stdexcept>

#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

const char* const kFolders[] = {"LOG",   "MEMO", "IMAGE", "sys",  "COIN",   "TIME",   "DOCRUN", "BackUp",
                                "zipcode", "DATA", "MONTH", "BILL", "DocPay", "DocMem", "DocAut"};

bool holdsTables(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string ext = entry.path().extension().string();
    if (paths::sameName(ext, ".DBF")) return true;
  }
  return false;
}

}  // namespace

void RegisterAllTables() {
  schema::registerBaseTables();
  dispatch::registerTables();
}

void CreateDataFolder(const fs::path& dir) {
  if (holdsTables(dir))
    throw std::runtime_error("이미 자료가 들어있는 폴더입니다: " + dir.string() +
                             "\r기존 자료를 보호하기 위해 아무것도 만들지 않았습니다.");
  RegisterAllTables();
  fs::create_directories(dir);
  for (const char* folder : kFolders) fs::create_directories(dir / folder);
  for (const auto& layout : schema::all()) {
    const fs::path path = dir / layout.file;
    xb::Table::create(path.string(), layout.fields, layout.encrypted ? schema::kUsersTablePassword : "");
    if (layout.opener.empty()) continue;
    xb::Table table;
    OpenCatalogueTable(layout.opener, dir, table, false);
    table.close();
  }
}
