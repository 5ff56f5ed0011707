// The system check's routines; see systemcheck.h.
#include "base/systemcheck.h"

#include "base/paths.h"
#include "base/tablehold.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace systemcheck {

// Goes through the data folder first, then its three subfolders, removing each index while its
// table is held. The list of kept tables doubles as the stop signal across all folders.
std::vector<std::string> DeleteIndexFiles(const fs::path& dataFolder) {
  std::vector<std::string> kept;
  std::vector<std::pair<fs::path, std::string>> folders{{dataFolder, ""}};
  for (const char* sub : {"COIN", "TIME", "DATA"}) {
    const fs::path folder = paths::join(dataFolder, sub);
    folders.emplace_back(folder, folder.filename().string() + "/");
  }
  for (const auto& [folder, prefix] : folders) {
    std::error_code ec;
    std::vector<fs::path> indexes;
    // A missing folder sets ec, so the loop ends at once and the folder counts as empty.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string ext = it->path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
      if (ext == ".NSX" && it->is_regular_file()) indexes.push_back(it->path());
    }
    // Directory order is unspecified; sorting fixes which indexes go before the first busy table.
    std::sort(indexes.begin(), indexes.end());
    for (const fs::path& index : indexes) {
      const std::string stem = index.stem().string();
      const fs::path table = paths::join(folder, stem + ".DBF");
      TableHolds hold;
      // After a busy KWH.DBF, a later COIN/x.DBF is listed without trying to hold it.
      if (!kept.empty() || !hold.hold(table)) {
        kept.push_back(prefix + table.filename().string());
        continue;
      }
      fs::remove(index, ec);
    }
  }
  return kept;
}

}  // namespace systemcheck
