// The table openers over a data folder made by the setup library: index building when the index is
// missing, default orders, commit levels, period tables created on first use, the road-name table's fixed
// place, and a rebuild that never touches an index while another data set uses the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DataFolderSetup.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "dispatch/DispatchTables.h"
#include "support/TempDir.h"
#include "xbase/Error.h"

namespace fs = std::filesystem;

namespace {

// Opens tables in a freshly made data folder and checks which files, indexes, orders and commit
// levels come out. SetUp makes the folder under the program folder and then stores its path as
// ServerName, so a lookup through the settings and a path passed directly lead to the same place.
// Tests close or remove files and open again, because building and rebuilding an index happens at
// opening. The two plain tests at the end make their own folder, as its creation is part of what
// they check.
struct OpenersTest : ::testing::Test {
  TempDir program;
  fs::path data;
  void SetUp() override {
    paths::setProgramDir(program.path());
    data = program.path() / "data";
    CreateDataFolder(data);
    ini::writeString(program.path() / "LOG" / "QMUSER.INI", "SERVER", "ServerName", data.string());
  }
};

TEST_F(OpenersTest, MissingIndexIsBuiltAndDefaultOrderSelected) {
  {
    xb::Table t;
    OpenPartnerTable(data, t, true);
    // Appended in the order 3, 1, 2, so that the sorted walk at the end can come only from the
    // index and not from the record order.
    for (const char* number : {"         3", "         1", "         2"}) {
      t.append();
      t.setString("QMM05", number);
      // Index 9 is the last of ten characters, the digit itself: the first row is named 업체3.
      t.setString("QMM01", std::string("업체") + number[9]);
      t.post();
    }
  }
  // The block above has closed its table, so the index is not in use when it is deleted.
  fs::remove(data / "QMC.NSX");
  xb::Table t;
  OpenPartnerTable(data, t, true);
  EXPECT_TRUE(fs::exists(data / "QMC.NSX"));
  EXPECT_EQ(t.tagCount(), 11);
  EXPECT_EQ(t.indexOrderName(), "QMM05");
  std::vector<std::string> numbers;
  for (t.first(); !t.eof(); t.next()) numbers.push_back(t.getString("QMM05"));
  EXPECT_EQ(numbers, (std::vector<std::string>{"         1", "         2", "         3"}));
}

TEST_F(OpenersTest, CashBookMonthIsCreatedOnFirstUse) {
  xb::Table t;
  // The period text becomes part of the file name: 202405 gives DB202405.DBF under COIN. SetUp
  // makes no such month, so the opener has to create it.
  OpenCashBookYear(data, t, true, "202405");
  EXPECT_TRUE(fs::exists(data / "COIN" / "DB202405.DBF"));
  ASSERT_EQ(t.fieldCount(), 10);
  EXPECT_EQ(t.field(0).name, "QMB01");
  EXPECT_EQ(t.field(5).type, 'M');
  EXPECT_EQ(t.field(9).name, "QMB14");
  EXPECT_EQ(t.tagCount(), 3);
  EXPECT_EQ(t.recordCount(), 0u);

  xb::Table planner;
  OpenPlannerYear(data, planner, false, 2024);
  // The positions add up: five fields come first, thirty from H01 at 5, and thirty more from T01
  // at 35, which makes 65.
  ASSERT_EQ(planner.fieldCount(), 65);
  EXPECT_EQ(planner.field(5).name, "H01");
  EXPECT_EQ(planner.field(35).name, "T01");
}

// Full commits need both the setting at 1 and the caller's consent; the other two rows each take
// one of them away and expect Normal.
TEST_F(OpenersTest, CommitLevelFollowsTheAutoSaveSetting) {
  struct Case { const char* mode; bool callerAllows; xb::CommitLevel expected; } cases[] = {
      {"1", true, xb::CommitLevel::Full},
      {"1", false, xb::CommitLevel::Normal},
      {"0", true, xb::CommitLevel::Normal},
  };
  for (const auto& c : cases) {
    ini::writeString(program.path() / "LOG" / "QMUSER.INI", "SERVER", "AutoSaveMode", c.mode);
    xb::Table t;
    OpenHBOrderBoardTable(data, t, c.callerAllows);
    EXPECT_EQ(t.commitLevel(), c.expected) << c.mode << " " << c.callerAllows;
  }
}

TEST_F(OpenersTest, RoadNameTableAlwaysComesFromTheProgramFolder) {
  fs::create_directories(program.path() / "ZIPCODE");
  // Created without an index, so the two tags counted below must have been built by the opener.
  xb::Table::create((program.path() / "ZIPCODE" / "ZIPCODE.DBF").string(),
                    schema::parseFields("ZIPCODE C7, ETC C60"));
  xb::Table t;
  // The folder passed does not exist, so a successful opening proves that the argument plays no
  // part in finding this table.
  OpenZipCodeTable("/nowhere/at/all", t, false);
  EXPECT_TRUE(paths::sameName(fs::path(t.path()).parent_path().filename().string(), "ZIPCODE"));
  EXPECT_EQ(t.tagCount(), 2);
}

// The last argument asks for a rebuild, which needs the table to itself. While other has it open
// the request must throw before the index is touched; once other is closed the same call succeeds.
TEST_F(OpenersTest, RebuildWaitsForExclusiveUseAndLeavesTheIndexAlone) {
  xb::Table other;
  OpenPartnerTable(data, other, true);
  const auto before = fs::last_write_time(data / "QMC.NSX");
  xb::Table t;
  // A short wait of 50 ms keeps the expected failure from slowing the test.
  t.setLockWait(std::chrono::milliseconds(50));
  EXPECT_THROW(OpenPartnerTable(data, t, true, true), xb::Error);
  EXPECT_TRUE(fs::exists(data / "QMC.NSX"));
  // Existence alone would not show an index that was deleted and built again; the unchanged time
  // does.
  EXPECT_EQ(fs::last_write_time(data / "QMC.NSX"), before);
  other.close();
  OpenPartnerTable(data, t, true, true);  // alone now: rebuilt
  EXPECT_EQ(t.tagCount(), 11);
}

TEST_F(OpenersTest, RebuildRequestIgnoredByOpenersThatDoNotHonourIt) {
  xb::Table t;
  OpenCallLogTable(data, t, false);
  // Closed first, so the unchanged index time below cannot be put down to the table being in use.
  t.close();
  const auto before = fs::last_write_time(data / "QMCIDT.NSX");
  OpenCallLogTable(data, t, false, true);
  EXPECT_EQ(fs::last_write_time(data / "QMCIDT.NSX"), before);
}

TEST(DataFolderSetup, CreatesEveryTableAndRefusesAFolderWithTables) {
  TempDir dir;
  CreateDataFolder(dir.path());
  for (const char* table : {"KWM.DBF", "KWN.DBF", "KWD.DBF", "KWH.DBF", "KWA.DBF", "KWC.DBF", "KWT.DBF",
                            "QMC.DBF", "QMCIDT.DBF", "QMCID.DBF", "QMEVENT.DBF", "QMWITH.DBF", "QMPASS21.DBF"})
    EXPECT_TRUE(fs::exists(dir.path() / table)) << table;
  for (const char* folder : {"LOG", "MEMO", "IMAGE", "sys", "COIN", "TIME", "DOCRUN", "BackUp"})
    EXPECT_TRUE(fs::is_directory(dir.path() / folder)) << folder;
  EXPECT_TRUE(fs::exists(dir.path() / "KWH.NSX"));

  // The users table opens only with its password.
  xb::Table users;
  OpenUserTableIn(dir.path(), users, schema::kUsersTablePassword);
  EXPECT_EQ(users.fieldCount(), 11);
  users.close();
  xb::Table wrong;
  EXPECT_THROW(OpenUserTableIn(dir.path(), wrong, "00000000"), xb::Error);

  // Taken before the refused call, so equal times show that the existing table was not written
  // again.
  const auto stamp = fs::last_write_time(dir.path() / "KWD.DBF");
  EXPECT_THROW(CreateDataFolder(dir.path()), std::runtime_error);
  EXPECT_EQ(fs::last_write_time(dir.path() / "KWD.DBF"), stamp);
}

TEST(DataFolderSetup, CustomerNumberStoredRightAligned) {
  TempDir dir;
  paths::setProgramDir(dir.path());
  CreateDataFolder(dir.path());
  xb::Table t;
  OpenHBCustomerTable(dir.path(), t, false);
  t.append();
  // The number is padded to ten characters, nine blanks and a 7. Writer and seek must pad alike,
  // and the padding makes text order follow number order: unpadded, 10 would sort before 2.
  t.setString("QMM05", dispatch::RightAlignNumber("7"));
  t.post();
  t.setIndexOrder("QMM05");
  EXPECT_TRUE(t.seek(dispatch::RightAlignNumber("7")));
  EXPECT_EQ(t.getString("QMM05"), "         7");
}

}  // namespace
