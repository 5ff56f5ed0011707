// The shipped print templates: a new data folder gets them all, and adding them to an existing folder fills
// in only the missing ones, never over a layout the user has edited.
#include "app/setup/DataFolderSetup.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

TEST(PrintTemplatesInstall, NewDataFolderGetsEveryShippedTemplate) {
  TempDir dir;
  CreateDataFolder(dir.path());
  int shipped = 0;
  for (const auto& e : fs::directory_iterator(DefaultTemplateFolder())) {
    ++shipped;
    EXPECT_EQ(bytesOf(dir / "sys" / e.path().filename().string()), bytesOf(e.path())) << e.path();
  }
  EXPECT_GT(shipped, 0);
  EXPECT_TRUE(fs::exists(dir / "sys" / "KWPRT#31.TXT"));
  EXPECT_TRUE(fs::exists(dir / "sys" / "HBPRT#01.TXT"));  // the driver list
}

TEST(PrintTemplatesInstall, ExistingFolderKeepsItsEditedTemplates) {
  TempDir dir;
  CreateDataFolder(dir.path());
  // The user's edited copy, in another case, and one shipped template removed.
  fs::remove(dir / "sys" / "KWPRT#31.TXT");
  std::ofstream(dir / "sys" / "kwprt#31.txt", std::ios::binary) << "edited\r\n";
  std::ostringstream out, err;
  EXPECT_EQ(RunSetup({"--templates", dir.path().string()}, out, err), 0) << err.str();
  EXPECT_EQ(bytesOf(dir / "sys" / "kwprt#31.txt"), "edited\r\n");
  EXPECT_FALSE(fs::exists(dir / "sys" / "KWPRT#31.TXT"));  // no second copy beside the edited one

  fs::remove(dir / "sys" / "kwprt#31.txt");
  EXPECT_EQ(RunSetup({"--templates", dir.path().string()}, out, err), 0) << err.str();
  EXPECT_EQ(bytesOf(dir / "sys" / "KWPRT#31.TXT"), bytesOf(DefaultTemplateFolder() / "KWPRT#31.TXT"));
}
