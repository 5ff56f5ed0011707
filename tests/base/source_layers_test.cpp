// The layers of the source tree hold: a folder includes only headers of the folders it may use, so an
// include that points up or sideways fails here rather than as a link error in some later program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/SourceTree.h"

namespace fs = std::filesystem;

namespace {

// The folder an include names: "print/ui/PrintWindows.h" -> "print/ui", "base/text.h" -> "base".
std::string FolderOf(const std::string& include) {
  const auto slash = include.rfind('/');
  return slash == std::string::npos ? std::string() : include.substr(0, slash);
}

// Every project include of the sources directly in `folder` (relative to src/), by file.
std::map<std::string, std::set<std::string>> IncludedFolders(const std::string& folder) {
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::map<std::string, std::set<std::string>> found;
  const fs::path dir = SourceTree() / "src" / folder;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, include) && FolderOf(m[1]) != "")
        found[entry.path().filename().string()].insert(FolderOf(m[1]));
    }
  }
  return found;
}

struct Layer {
  const char* folder;
  std::vector<std::string> allowed;  // folders whose headers it may include (its own is always allowed)
};

void PrintTo(const Layer& layer, std::ostream* os) { *os << "src/" << layer.folder; }

const Layer kLayers[] = {
    {"codec", {}},
    {"xbase", {"codec"}},
    {"base", {"xbase", "codec"}},
    {"base/ui", {"base", "xbase", "codec"}},
    {"http", {}},
    {"calendar", {}},
    {"print", {"base", "xbase", "codec"}},
    {"sheets", {"base", "xbase", "codec"}},
    {"address", {"base", "xbase", "codec"}},
    {"maintenance", {"base", "xbase", "codec", "http"}},  // the web backup goes up through the one FTP client
    {"phrases", {"base", "xbase", "codec"}},
};

class SourceLayers : public ::testing::TestWithParam<Layer> {};

TEST_P(SourceLayers, AFolderIncludesOnlyTheFoldersBelowIt) {
  const Layer& layer = GetParam();
  std::set<std::string> allowed(layer.allowed.begin(), layer.allowed.end());
  allowed.insert(layer.folder);
  for (const auto& [file, folders] : IncludedFolders(layer.folder))
    for (const std::string& f : folders)
      EXPECT_TRUE(allowed.count(f)) << "src/" << layer.folder << "/" << file << " includes a header of " << f;
}

INSTANTIATE_TEST_SUITE_P(Folders, SourceLayers, ::testing::ValuesIn(kLayers),
                         [](const auto& info) {
                           std::string name = info.param.folder;
                           for (char& c : name)
                             if (c == '/') c = '_';
                           return name;
                         });

// A subsystem's windows reach another subsystem's windows only through the hand-over directory.
TEST(SourceLayers, NoSubsystemWindowIncludesAnotherSubsystemsWindows) {
  const std::vector<std::string> subsystems = {"dispatch", "customers", "partners", "consult", "callerid",
                                               "messaging", "tax", "books"};
  for (const std::string& s : subsystems) {
    if (!fs::exists(SourceTree() / "src" / s / "ui")) continue;
    for (const auto& [file, folders] : IncludedFolders(s + "/ui"))
      for (const std::string& other : subsystems)
        if (other != s) {
          EXPECT_FALSE(folders.count(other + "/ui"))
              << "src/" << s << "/ui/" << file << " includes a window of " << other;
        }
  }
}

}  // namespace
