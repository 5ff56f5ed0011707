// What a print to the preview wrote: the records (lines and page markers) of the report output file.
#pragma once

#include "print/previewfile.h"

inline long long previewRecords() {
  preview::Reader reader;
  return reader.open(preview::OutputFilePath()) ? static_cast<long long>(reader.records()) : 0;
}
