// MakeDataFolder: see DataFolder.h.
#include "support/DataFolder.h"

#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

void MakeDataFolder(const fs::path& dir) {
  static const char* const kFolders[] = {"LOG",  "MEMO",  "IMAGE", "sys",    "COIN",   "TIME",   "DOCRUN", "BackUp",
                                         "zipcode", "DATA", "MONTH", "BILL", "DocPay", "DocMem", "DocAut"};
  schema::registerBaseTables();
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
