// Real tables for the restore's tests: an archive entry named like a table must read as one, so a backup made
// in a test holds small true tables where the tests used to put any text.
#pragma once

#include "support/FileText.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

#include <filesystem>
#include <string>

// Writes at `path` a table of one character field holding `text` in one row.
inline void WriteTable(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  xb::Table::create(path.string(), {{"TEXT", 'C', 40}});
  xb::Table t;
  t.open(path.string(), xb::OpenMode::Exclusive);
  t.append();
  t.setString("TEXT", text);
  t.post();
  t.close();
}

// The bytes of such a table.
inline std::string TableBytes(const std::string& text) {
  TempDir scratch;
  WriteTable(scratch / "T.DBF", text);
  return readFile(scratch / "T.DBF");
}
