// The table openers over a data folder made by the setup library: every catalogue entry's tags built when
// the index is missing, default orders, commit levels, period tables created on first use, the address
// tables' places, and failures (missing table, table in use) that build nothing and touch no index.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "app/setup/DataFolderSetup.h"
#include "base/catalogue.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "dispatch/DispatchTables.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "xbase/Error.h"

namespace fs = std::filesystem;

namespace {

struct OpenersTest : ::testing::Test {
  TempDir program;
  ProgramFolder programFolder{program.path()};
  fs::path data;
  void SetUp() override {
    data = program.path() / "data";
    CreateDataFolder(data);
    ini::writeString(program.path() / "LOG" / "QMUSER.INI", "SERVER", "ServerName", data.string());
  }
};

TEST_F(OpenersTest, MissingIndexIsBuiltAndDefaultOrderSelected) {
  {
    xb::Table t;
    OpenPartnerTable(data, t, true);
    for (const char* number : {"         3", "         1", "         2"}) {
      t.append();
      t.setString("QMM05", number);
      t.setString("QMM01", std::string("업체") + number[9]);
      t.post();
    }
  }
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
  fs::remove_all(data / "COIN");
  xb::Table t;
  OpenCashBookYear(data, t, true, "202405");
  EXPECT_TRUE(fs::exists(data / "COIN" / "DB202405.DBF"));
  EXPECT_TRUE(fs::exists(data / "COIN" / "DB202405.ZOZ"));
  struct Field { const char* name; char type; int width; };
  const Field expected[] = {{"QMB01", 'C', 2}, {"QMB02", 'C', 12}, {"QMB03", 'C', 26}, {"QMB04", 'C', 26},
                            {"QMB05", 'C', 3},  {"QMB09", 'M', 10}, {"QMB11", 'N', 9},  {"QMB12", 'N', 9},
                            {"QMB13", 'N', 9},  {"QMB14", 'N', 8}};
  ASSERT_EQ(t.fieldCount(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(t.field(i).name, expected[i].name);
    EXPECT_EQ(t.field(i).type, expected[i].type) << expected[i].name;
    EXPECT_EQ(t.field(i).width, expected[i].width) << expected[i].name;
    EXPECT_EQ(t.field(i).decimals, 0) << expected[i].name;
  }
  ASSERT_EQ(t.tagCount(), 3);
  EXPECT_EQ(t.tag(1).name, "QMB01");
  EXPECT_EQ(t.tag(2).expression, "QMB02+QMB03+QMB01");
  EXPECT_EQ(t.tag(3).name, "QMB03");
  EXPECT_EQ(t.indexOrderName(), "QMB01");
  EXPECT_EQ(t.recordCount(), 0u);
}

// The six period tables: each lands in its sub-folder (the one the setup made, whatever its spelling),
// with its layout's field count and the catalogue's tags.
TEST_F(OpenersTest, PeriodTablesAreCreatedInTheirSubFolders) {
  using Open = std::function<void(xb::Table&)>;
  struct Case {
    const char* opener;
    Open open;
    const char* folder;  // as the setup spells it
    const char* file;
    int fields;
    int probe;           // a field whose place the layout fixes
    const char* probeName;
  } cases[] = {
      {"OpenCashBookYear", [&](xb::Table& t) { OpenCashBookYear(data, t, false, "202312"); }, "COIN",
       "DB202312.DBF", 10, 5, "QMB09"},
      {"OpenPlannerYear", [&](xb::Table& t) { OpenPlannerYear(data, t, false, 2025); }, "TIME", "QM2025.DBF", 65,
       35, "T01"},
      {"OpenBillTable", [&](xb::Table& t) { OpenBillTable(data, t, false, "202405"); }, "BILL", "M202405.DBF", 24,
       20, "BCMS52"},
      {"OpenDocPayTable", [&](xb::Table& t) { OpenDocPayTable(data, t, false, "20240501"); }, "DocPay",
       "p20240501.DBF", 11, 8, "DPAY11"},
      {"OpenDocMemTable", [&](xb::Table& t) { OpenDocMemTable(data, t, false, "20240501"); }, "DocMem",
       "m20240501.DBF", 13, 5, "DMEM07"},
      {"OpenDocAutTable", [&](xb::Table& t) { OpenDocAutTable(data, t, false, "20240501"); }, "DocAut",
       "a20240501.DBF", 12, 11, "DAUT22"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opener);
    xb::Table t;
    c.open(t);
    EXPECT_EQ(fs::path(t.path()), data / c.folder / c.file);
    EXPECT_EQ(t.fieldCount(), c.fields);
    EXPECT_EQ(t.field(c.probe).name, c.probeName);
    const auto& def = catalogue::opener(c.opener);
    ASSERT_EQ(t.tagCount(), static_cast<int>(def.tags.size()));
    for (int n = 1; n <= t.tagCount(); ++n) {
      EXPECT_TRUE(paths::sameName(t.tag(n).name, def.tags[n - 1].name)) << t.tag(n).name;
      EXPECT_EQ(t.tag(n).descending, def.tags[n - 1].descending) << t.tag(n).name;
    }
    t.close();
    // Opened again, the table and its index are found, not made anew.
    const auto stamp = fs::last_write_time(data / c.folder / c.file);
    c.open(t);
    EXPECT_EQ(fs::last_write_time(data / c.folder / c.file), stamp);
  }
  EXPECT_FALSE(fs::exists(data / "DOCPAY"));  // no second folder beside "DocPay"

  // Without its key a period opener cannot name its table.
  xb::Table t;
  EXPECT_THROW(OpenCatalogueTable("OpenCashBookYear", data, t, false), std::invalid_argument);
}

// A period key becomes part of a file name; one that would leave its folder, or a month that is not six
// digits, is refused before anything is made.
TEST_F(OpenersTest, PeriodKeyThatCannotNameItsTableIsRefusedAndNothingIsMade) {
  using Open = std::function<void(xb::Table&)>;
  struct Case {
    const char* what;
    Open open;
  } cases[] = {
      {"month with a separator", [&](xb::Table& t) { OpenCashBookYear(data, t, false, "../../x"); }},
      {"month of five digits", [&](xb::Table& t) { OpenCashBookYear(data, t, false, "20245"); }},
      {"month with a letter", [&](xb::Table& t) { OpenCashBookYear(data, t, false, "2024o5"); }},
      {"empty month", [&](xb::Table& t) { OpenCashBookYear(data, t, false, ""); }},
      {"negative year", [&](xb::Table& t) { OpenPlannerYear(data, t, false, -1); }},
      {"bill key climbing out", [&](xb::Table& t) { OpenBillTable(data, t, false, "/../../evil"); }},
      {"document key with backslash", [&](xb::Table& t) { OpenDocPayTable(data, t, false, "..\\x"); }},
      {"document key with dots", [&](xb::Table& t) { OpenDocMemTable(data, t, false, ".."); }},
      {"empty document key", [&](xb::Table& t) { OpenDocAutTable(data, t, false, ""); }},
  };
  const auto before = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(program.path())) names.insert(e.path().string());
    return names;
  };
  const auto made = before();
  for (const auto& c : cases) {
    xb::Table t;
    EXPECT_THROW(c.open(t), std::invalid_argument) << c.what;
    EXPECT_FALSE(t.isOpen()) << c.what;
  }
  EXPECT_EQ(before(), made);
}

TEST_F(OpenersTest, PeriodFolderThatCannotBeMadeFailsWithAMessage) {
  fs::remove_all(data / "COIN");
  std::ofstream(data / "COIN") << "not a folder";
  xb::Table t;
  try {
    OpenCashBookYear(data, t, false, "202405");
    FAIL() << "opened without its folder";
  } catch (const xb::Error& e) {
    EXPECT_NE(std::string(e.what()).find("폴더를 만들 수 없습니다"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(t.isOpen());
  EXPECT_TRUE(fs::is_regular_file(data / "COIN"));
}

TEST_F(OpenersTest, PeriodOpenerOnAMissingDataFolderMakesNothing) {
  // The mount point of a share that is not mounted: it exists, the data folder inside it does not.
  const fs::path mountPoint = program.path() / "share";
  fs::create_directory(mountPoint);
  using Open = std::function<void(const fs::path&, xb::Table&)>;
  const Open opens[] = {
      [](const fs::path& f, xb::Table& t) { OpenCashBookYear(f, t, false, "202405"); },
      [](const fs::path& f, xb::Table& t) { OpenPlannerYear(f, t, false, 2024); },
      [](const fs::path& f, xb::Table& t) { OpenDocMemTable(f, t, false, "2024"); },
  };
  for (const Open& open : opens) {
    xb::Table t;
    try {
      open(mountPoint / "data", t);
      ADD_FAILURE() << "opened without its data folder";
    } catch (const xb::Error& e) {
      EXPECT_NE(std::string(e.what()).find("자료 폴더가 없습니다"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(t.isOpen());
    EXPECT_TRUE(fs::is_empty(mountPoint));
  }
}

// The indexed openers of tables in the folder the caller names (every entry of the catalogue but the
// period and address tables).
std::vector<const catalogue::OpenerDef*> folderOpeners() {
  std::vector<const catalogue::OpenerDef*> v;
  for (const auto& d : catalogue::openers())
    if (d.place == catalogue::Place::DataFolder || d.place == catalogue::Place::CallerNamed) v.push_back(&d);
  return v;
}

// A table with a character field for every field its tags name, so that any opener can build on it.
void createTableForTags(const fs::path& path, const catalogue::OpenerDef& def) {
  std::set<std::string> names;
  for (const auto& tag : def.tags) {
    std::string key = tag.key;
    for (auto& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (std::size_t p = 0;;) {
      const auto plus = key.find('+', p);
      std::string part = key.substr(p, plus == std::string::npos ? std::string::npos : plus - p);
      // A key of one function of one field: the field inside the parentheses.
      if (const auto open = part.find('('); open != std::string::npos)
        part = part.substr(open + 1, part.find(')') - open - 1);
      names.insert(part);
      if (plus == std::string::npos) break;
      p = plus + 1;
    }
  }
  xb::FieldList fields;
  for (const auto& n : names) fields.push_back({n, 'C', 10});
  xb::Table::create(path.string(), fields);
}

// Every catalogue entry, its index deleted: the opener builds the tags in catalogue order with their
// keys and options, opens the table (shared, the route work table exclusively) and selects the default order.
TEST_F(OpenersTest, EveryOpenerBuildsItsTagsInCatalogueOrder) {
  TempDir scratch;
  for (const auto* def : folderOpeners()) {
    SCOPED_TRACE(def->opener);
    const fs::path path = scratch.path() / def->table;
    if (!fs::exists(path)) createTableForTags(path, *def);
    fs::remove(fs::path(path).replace_extension(".NSX"));
    xb::Table t;
    OpenCatalogueTable(def->opener, scratch.path(), t, false);
    ASSERT_EQ(t.tagCount(), static_cast<int>(def->tags.size()));
    for (int n = 1; n <= t.tagCount(); ++n) {
      const auto& want = def->tags[n - 1];
      EXPECT_TRUE(paths::sameName(t.tag(n).name, want.name)) << t.tag(n).name << " / " << want.name;
      EXPECT_TRUE(paths::sameName(t.tag(n).expression, want.key)) << want.name;
      EXPECT_EQ(t.tag(n).descending, want.descending) << want.name;
      EXPECT_EQ(t.tag(n).unique, want.unique) << want.name;
    }
    EXPECT_TRUE(paths::sameName(t.indexOrderName(), def->tags[def->order - 1].name));
    EXPECT_EQ(t.mode(), def->opener == "OpenJZRouteWorkTable" ? xb::OpenMode::Exclusive : xb::OpenMode::Shared);
  }
}

// Full commit exactly when the caller allows automatic save and AutoSaveMode is not "0", for every opener
// alike; the users table follows the setting alone.
TEST_F(OpenersTest, CommitLevelFollowsTheAutoSaveSetting) {
  using Open = std::function<void(xb::Table&, bool)>;
  std::vector<std::pair<std::string, Open>> openers;
  for (const auto* def : folderOpeners()) {
    if (!schema::find(def->table)) continue;  // only the tables a new data folder holds
    const std::string name = def->opener;
    openers.push_back({name, [this, name](xb::Table& t, bool allow) { OpenCatalogueTable(name, data, t, allow); }});
  }
  openers.push_back({"OpenCashBookYear", [this](xb::Table& t, bool a) { OpenCashBookYear(data, t, a, "202405"); }});
  openers.push_back({"OpenPlannerYear", [this](xb::Table& t, bool a) { OpenPlannerYear(data, t, a, 2024); }});
  openers.push_back({"OpenBillTable", [this](xb::Table& t, bool a) { OpenBillTable(data, t, a, "202405"); }});
  openers.push_back({"OpenDocPayTable", [this](xb::Table& t, bool a) { OpenDocPayTable(data, t, a, "20240501"); }});
  openers.push_back({"OpenDocMemTable", [this](xb::Table& t, bool a) { OpenDocMemTable(data, t, a, "20240501"); }});
  openers.push_back({"OpenDocAutTable", [this](xb::Table& t, bool a) { OpenDocAutTable(data, t, a, "20240501"); }});
  openers.push_back(
      {"OpenTableInFolder", [this](xb::Table& t, bool a) { OpenTableInFolder(data, t, a, "QMWITH.DBF"); }});
  openers.push_back({"OpenTableShared", [this](xb::Table& t, bool a) { OpenTableShared(data, t, a, "QMWITH.DBF"); }});
  ASSERT_GE(openers.size(), 20u);

  struct Case { const char* mode; bool callerAllows; xb::CommitLevel expected; } cases[] = {
      {"1", true, xb::CommitLevel::Full},
      {"1", false, xb::CommitLevel::Normal},
      {"0", true, xb::CommitLevel::Normal},
      {"0", false, xb::CommitLevel::Normal},
  };
  for (const auto& c : cases) {
    ini::writeString(program.path() / "LOG" / "QMUSER.INI", "SERVER", "AutoSaveMode", c.mode);
    for (const auto& [name, open] : openers) {
      xb::Table t;
      open(t, c.callerAllows);
      EXPECT_EQ(t.commitLevel(), c.expected) << name << " AutoSaveMode " << c.mode << " " << c.callerAllows;
    }
    xb::Table users;
    OpenUserTableIn(data, users, schema::kUsersTablePassword);
    EXPECT_EQ(users.commitLevel(), std::string(c.mode) == "1" ? xb::CommitLevel::Full : xb::CommitLevel::Normal);
  }
}

// A missing index while another workstation uses the table: the exclusive open for the build fails with
// the engine's message, no index is made and the data set stays closed.
TEST_F(OpenersTest, MissingIndexWhileTheTableIsInUseFailsWithoutBuilding) {
  xb::Table other;
  // The setup made the ledger; this older folder's narrower one replaces it.
  for (const char* ext : {".DBF", ".NSX", ".ZOZ"}) fs::remove(data / (std::string("QMBANK") + ext));
  xb::Table::create((data / "QMBANK.DBF").string(), schema::parseFields("QMB01 C2, QMB02 C12, QMB03 C26"));
  OpenTableShared(data, other, false, "QMBANK.DBF");
  xb::Table t;
  t.setLockWait(std::chrono::milliseconds(50));
  try {
    OpenBankLedgerTable(data, t, false);
    FAIL() << "opened while another data set held the table";
  } catch (const xb::Error& e) {
    EXPECT_FALSE(std::string(e.what()).empty());
  }
  EXPECT_FALSE(fs::exists(data / "QMBANK.NSX"));
  EXPECT_FALSE(t.isOpen());
  other.close();
  OpenBankLedgerTable(data, t, false);
  EXPECT_EQ(t.tagCount(), 3);
}

TEST_F(OpenersTest, MissingTableFailsWithTheEnginesMessageAndMakesNothing) {
  TempDir empty;
  xb::Table t;
  try {
    OpenHBDriverTable(empty.path(), t, false);
    FAIL() << "opened a table that does not exist";
  } catch (const xb::Error& e) {
    EXPECT_NE(std::string(e.what()).find("KWN"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(t.isOpen());
  EXPECT_TRUE(fs::is_empty(empty.path()));
}

TEST_F(OpenersTest, RoadNameTableAlwaysComesFromTheProgramFolder) {
  fs::create_directories(program.path() / "ZIPCODE");
  xb::Table::create((program.path() / "ZIPCODE" / "ZIPCODE.DBF").string(),
                    schema::parseFields("ZIPCODE C7, ETC C60"));
  xb::Table t;
  OpenZipCodeTable("/nowhere/at/all", t, false);
  EXPECT_TRUE(paths::sameName(fs::path(t.path()).parent_path().filename().string(), "ZIPCODE"));
  EXPECT_EQ(t.tagCount(), 2);
}

// Each postal table is sought where it is kept: the road-name install beside the program holds ZIPCODE.DBF
// alone, and the parcel-number table stays in the data folder; only one put beside the road names is taken there.
TEST_F(OpenersTest, PostCodeTableFromTheProgramFolderOnlyWhenItWasPutThere) {
  // The setup made the data folder's POSTCODE.DBF.
  const auto postcode = schema::parseFields("ZIPCODE C7, ETC C60");
  xb::Table t;
  OpenPostCodeTable(data, t, false);
  EXPECT_EQ(fs::path(t.path()), data / "POSTCODE.DBF");
  t.close();

  fs::create_directories(program.path() / "ZIPCODE");
  xb::Table::create((program.path() / "ZIPCODE" / "ZIPCODE.DBF").string(), postcode);
  OpenPostCodeTable(data, t, false);
  EXPECT_EQ(fs::path(t.path()), data / "POSTCODE.DBF") << "the road-name install alone leaves it where it is";
  t.close();

  xb::Table::create((program.path() / "ZIPCODE" / "POSTCODE.DBF").string(), postcode);
  OpenPostCodeTable(data, t, false);
  EXPECT_EQ(fs::path(t.path()), program.path() / "ZIPCODE" / "POSTCODE.DBF");
  EXPECT_EQ(t.tagCount(), 2);
}

TEST_F(OpenersTest, RegionTableIsTheCallersNameInTheDataFoldersZipcodeFolder) {
  // The setup spells the folder "zipcode"; the opener asks for "ZIPCODE".
  xb::Table::create((data / "zipcode" / "ZIP11.DBF").string(), schema::parseFields("ETC C60"));
  xb::Table t;
  OpenRegionZipTable(data, t, false, false, "ZIP11.DBF");
  EXPECT_EQ(fs::path(t.path()), data / "zipcode" / "ZIP11.DBF");
  EXPECT_TRUE(fs::exists(data / "zipcode" / "ZIP11.NSX"));
  EXPECT_EQ(t.indexOrderName(), "ETC");
  t.close();
  EXPECT_THROW(OpenRegionZipTable(data, t, false), xb::Error);
}

TEST_F(OpenersTest, RebuildWaitsForExclusiveUseAndLeavesTheIndexAlone) {
  xb::Table other;
  OpenPartnerTable(data, other, true);
  const auto before = fs::last_write_time(data / "QMC.NSX");
  xb::Table t;
  t.setLockWait(std::chrono::milliseconds(50));
  EXPECT_THROW(OpenPartnerTable(data, t, true, true), xb::Error);
  EXPECT_TRUE(fs::exists(data / "QMC.NSX"));
  EXPECT_EQ(fs::last_write_time(data / "QMC.NSX"), before);
  other.close();
  OpenPartnerTable(data, t, true, true);  // alone now: rebuilt
  EXPECT_EQ(t.tagCount(), 11);
}

TEST_F(OpenersTest, RebuildRequestIgnoredByOpenersThatDoNotHonourIt) {
  xb::Table t;
  OpenCallLogTable(data, t, false);
  t.close();
  const auto before = fs::last_write_time(data / "QMCIDT.NSX");
  OpenCallLogTable(data, t, false, true);
  EXPECT_EQ(fs::last_write_time(data / "QMCIDT.NSX"), before);
}

}  // namespace
