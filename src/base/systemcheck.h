// The system check's routines without windows; so far the index removal that follows a restore.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace systemcheck {

// Deletes the index files (.NSX) of the data folder and of its COIN, TIME and DATA folders so that every
// table rebuilds its index on its next open. A table's index is deleted only while the table is held
// exclusively; after the first table that cannot be held, no further index is deleted. Returns the tables
// ("KWH.DBF", "COIN/x.DBF") whose index was kept because they were in use.
std::vector<std::string> DeleteIndexFiles(const std::filesystem::path& dataFolder);

}  // namespace systemcheck
