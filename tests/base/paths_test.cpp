// Paths: both separators, doubled separators, case-insensitive resolution against the disk, and the
// program folder.
#include "base/paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

// Each part of a path is matched on its own: a part found on disk takes the spelling of the disk,
// and one that is not found keeps the spelling it was given. Neither New nor Sub exists here, so
// that path comes back with only its separators changed.
TEST(Paths, ResolvesEachComponentAgainstTheDisk) {
  TempDir dir;
  fs::create_directories(dir / "sys");
  fs::create_directories(dir / "MEMO");
  fs::create_directories(dir / "DocPay");
  std::ofstream(dir / "sys" / "Report.TXT") << "x";
  const std::string base = dir.path().string();
  struct Case {
    std::string given;
    fs::path expected;
  };
  const Case cases[] = {
      {base + "\\SYS\\report.txt", dir / "sys" / "Report.TXT"},
      {base + "/sys//REPORT.txt", dir / "sys" / "Report.TXT"},
      {base + "\\\\memo\\HBM-1.TXT", dir / "MEMO" / "HBM-1.TXT"},  // new file keeps its spelling
      {base + "/DOCPAY/", dir / "DocPay"},
      {base + "/New/Sub\\File.INI", dir / "New" / "Sub" / "File.INI"},
  };
  for (const Case& c : cases) EXPECT_EQ(paths::resolve(c.given), c.expected) << c.given;
  // A leading separator in the second argument does not make it absolute; it is still taken below
  // the given folder.
  EXPECT_EQ(paths::join(dir.path(), "\\SYS\\report.txt"), dir / "sys" / "Report.TXT");
  EXPECT_EQ(paths::join(dir.path() / "", "memo"), dir / "MEMO");
  // With an empty base the result stays relative and gets no leading slash.
  EXPECT_EQ(paths::join(fs::path(), "a\\b"), fs::path("a/b"));
}

// Needs a file system that tells the two folder names apart.
TEST(Paths, PrefersTheExactNameWhenSeveralCasesExist) {
  TempDir dir;
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "DATA");
  EXPECT_EQ(paths::join(dir.path(), "data"), dir / "data");
  EXPECT_EQ(paths::join(dir.path(), "DATA"), dir / "DATA");
  // No exact match exists, so the choice must not depend on the order in which the directory is
  // read. Capital letters have lower byte values, so "DATA" comes before "data".
  EXPECT_EQ(paths::join(dir.path(), "Data"), dir / "DATA");  // first in byte order
}

TEST(Paths, SameNameIgnoresAsciiCaseOnly) {
  EXPECT_TRUE(paths::sameName("QMUSER.INI", "qmuser.ini"));
  // The Korean bytes have to match exactly; only the ASCII letters after them are folded.
  EXPECT_TRUE(paths::sameName("자료/DocPay", "자료/DOCPAY"));
  EXPECT_FALSE(paths::sameName("QMUSER.INI", "QMUSER.IN"));
  EXPECT_FALSE(paths::sameName("a_b", "a-b"));
}

TEST(Paths, ProgramFolderFromOverrideEnvironmentOrExecutable) {
  TempDir dir;
  fs::create_directories(dir / "Log");
  // The three sources are tried in order: the override, then the environment variable, then the
  // folder of the running executable. Each step below removes one source to reach the next.
  paths::setProgramDir(dir.path());
  EXPECT_EQ(paths::programDir(), dir.path());
  EXPECT_EQ(paths::logDir(), dir / "Log");  // the folder as it is spelled on disk
  EXPECT_EQ(paths::logFile("QMUSER.INI"), dir / "Log" / "QMUSER.INI");
  // An empty path clears the override. Left in place, it would hide the environment variable in
  // the next check.
  paths::setProgramDir({});

  ::setenv("ORVANTA_PROGRAM_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(paths::programDir(), dir.path());
  ::unsetenv("ORVANTA_PROGRAM_DIR");
  EXPECT_EQ(paths::programDir(), fs::read_symlink("/proc/self/exe").parent_path());
}
