// The rows of a data folder's change log (QMEVENT.DBF) as "kind action before after", trimmed, in file
// order: what a test of a logged change compares against.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/openers.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

inline std::vector<std::string> ChangeLogRows(const std::filesystem::path& dataFolder) {
  xb::Table events;
  OpenEventLogTable(dataFolder, events, false);
  std::vector<std::string> rows;
  for (events.first(); !events.eof(); events.next()) {
    std::string row;
    for (const char* field : {"QMEVENT03", "QMEVENT04", "QMEVENT05", "QMEVENT06"})
      row += (row.empty() ? "" : " ") + TrimBlanks(events.getString(field));
    rows.push_back(row);
  }
  return rows;
}
