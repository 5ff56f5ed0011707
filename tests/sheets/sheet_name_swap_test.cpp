// The sheet readers against a name another process swaps between a sheet and a pipe while they read: every
// read ends, with the sheet's rows or a refusal naming the file, never waiting for a writer that never comes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sheets/sheetexport.h"
#include "sheets/sheetimport.h"
#include "support/NameSwap.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

fs::path sheetFixtures() {
  const char* env = std::getenv("ORV_FIXTURES");
  return (env ? fs::path(env) : fs::path(__FILE__).parent_path().parent_path() / "fixtures") / "sheets";
}

TEST(SheetNameSwap, EveryReadEndsWithTheSheetOrARefusalNamingTheFile) {
  TempDir dir;
  sheet::writeXlsx(dir.path() / "made.xlsx", {{"성명", "금액"}, {"홍길동", "1550000"}});
  struct Case {
    const char* name;
    fs::path sheet;
  } cases[] = {{".xls (read by a child process)", sheetFixtures() / "basic.xls"},
               {".xlsx", dir.path() / "made.xlsx"}};
  constexpr int kRounds = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path name = dir.path() / "swapped.xls";
    fs::remove(name);  // the last case may have left it a pipe
    fs::copy_file(c.sheet, name);
    NameSwapper swapper(name, c.sheet);
    const RoundsEnded r = RunRoundsWithin(kRounds, std::chrono::seconds(120), [&](int) {
      try {
        const auto rows = sheet::readSheet(name);
        return rows.size() >= 2 && rows[1].size() >= 2 && rows[1][0] == "홍길동" && rows[1][1] == "1550000" ? 0 : 2;
      } catch (const sheet::NotAFileError& e) {
        return std::string(e.what()).find(name.string()) != std::string::npos ? 1 : 2;
      }
    });
    EXPECT_TRUE(r.ended) << "a read waited for ever";
    EXPECT_EQ(r.read + r.refused, kRounds) << r.read << " read, " << r.refused << " refused";
    EXPECT_EQ(r.wrong, 0);
    RecordProperty(std::string(c.name) + " read", r.read);
    RecordProperty(std::string(c.name) + " refused", r.refused);
  }
}

// The refusal itself, for each kind of name that is no file; a plain file of the name still reads.
TEST(SheetNameSwap, APipeAFolderOrADeviceIsRefusedNamingIt) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.xls").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.xls");
  for (const fs::path& p : {dir.path() / "pipe.xls", dir.path() / "folder.xls", fs::path("/dev/zero")}) {
    SCOPED_TRACE(p.string());
    for (const bool xlsOnly : {false, true}) {
      try {
        xlsOnly ? sheet::readXls(p) : sheet::readSheet(p);
        ADD_FAILURE() << "read";
      } catch (const sheet::NotAFileError& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + p.string() + "\""), std::string::npos) << e.what();
      }
    }
  }
  EXPECT_EQ(sheet::readXls(sheetFixtures() / "basic.xls")[1][0], "홍길동");
}

}  // namespace
