// The lines of every page of the last preview file a report wrote, for tests that read a print back.
#pragma once

#include <string>
#include <vector>

#include "print/previewfile.h"

inline std::vector<std::string> PreviewLines() {
  std::vector<std::string> all;
  preview::Reader reader;
  if (!reader.open(preview::OutputFilePath())) return all;
  for (int n = 1; n <= reader.pages(); ++n)
    for (auto& line : reader.pageLines(n)) all.push_back(line);
  return all;
}
