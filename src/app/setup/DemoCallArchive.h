// The demo data set's older calls: QMCID.DBF, the table the call history lists before the recent calls.
#pragma once

#include <filesystem>

// Writes the older calls of the months before the recent call log's first day, from the same callers as
// the recent calls; the number of rows written.
int WriteDemoCallArchive(const std::filesystem::path& dir);
