// The setup library and program: a new data folder holds every registered table with its index and the
// folders the programs expect, each table a plain dBase file a spreadsheet program can read; a folder that
// already holds tables is refused untouched, and a setup that fails takes back what it made.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/setup/DataFolderSetup.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "dispatch/DispatchTables.h"
#include "support/DataFolder.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "xbase/Error.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> entries(const fs::path& dir) {
  std::vector<fs::path> v;
  for (const auto& e : fs::recursive_directory_iterator(dir)) v.push_back(e.path());
  std::sort(v.begin(), v.end());
  return v;
}

TEST(DataFolderSetup, CreatesEveryTableAndRefusesAFolderWithTables) {
  TempDir dir;
  CreateDataFolder(dir.path());
  for (const char* table : {"KWM.DBF", "KWN.DBF", "KWD.DBF", "KWH.DBF", "KWA.DBF", "KWC.DBF", "KWT.DBF",
                            "QMC.DBF", "QMCIDT.DBF", "QMCID.DBF", "QMEVENT.DBF", "QMWITH.DBF", "QMPASS21.DBF"})
    EXPECT_TRUE(fs::exists(dir.path() / table)) << table;
  for (const auto& layout : schema::all()) {
    const fs::path path = dir.path() / layout.file;
    EXPECT_EQ(fs::exists(fs::path(path).replace_extension(".NSX")), !layout.opener.empty()) << layout.file;
    EXPECT_EQ(fs::exists(fs::path(path).replace_extension(".ZOZ")), layout.hasMemo()) << layout.file;
  }
  for (const char* folder : {"LOG", "MEMO", "IMAGE", "sys", "COIN", "TIME", "DOCRUN", "BackUp", "zipcode", "DATA",
                             "MONTH", "BILL", "DocPay", "DocMem", "DocAut"})
    EXPECT_TRUE(fs::is_directory(dir.path() / folder)) << folder;

  // The users table opens only with its password.
  xb::Table users;
  OpenUserTableIn(dir.path(), users, schema::kUsersTablePassword);
  EXPECT_EQ(users.fieldCount(), 11);
  users.close();
  xb::Table wrong;
  EXPECT_THROW(OpenUserTableIn(dir.path(), wrong, "00000000"), xb::Error);

  const auto before = entries(dir.path());
  const auto stamp = fs::last_write_time(dir.path() / "KWD.DBF");
  EXPECT_THROW(CreateDataFolder(dir.path()), std::runtime_error);
  EXPECT_EQ(fs::last_write_time(dir.path() / "KWD.DBF"), stamp);
  EXPECT_EQ(entries(dir.path()), before);
}

std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Read byte by byte as any dBase reader would, without our engine: version, header and record lengths,
// the field descriptors (name, type, width, decimals) in file order, the terminator and the end mark.
TEST(DataFolderSetup, EachTableIsAPlainDbaseFileWithTheFieldsOfItsLayout) {
  TempDir dir;
  CreateDataFolder(dir.path());
  struct Count { const char* file; std::size_t fields; } counts[] = {
      {"KWD.DBF", 26},   {"KWH.DBF", 24},   {"KWM.DBF", 34},     {"KWN.DBF", 22},      {"KWA.DBF", 7},
      {"KWC.DBF", 2},    {"KWT.DBF", 2},    {"QMC.DBF", 61},     {"QMCIDT.DBF", 13},   {"QMCID.DBF", 13},
      {"QMEVENT.DBF", 7}, {"QMWITH.DBF", 54}, {"QMPASS21.DBF", 11},
  };
  for (const auto& c : counts) {
    const auto* layout = schema::find(c.file);
    ASSERT_NE(layout, nullptr) << c.file;
    EXPECT_EQ(layout->fields.size(), c.fields) << c.file;
  }
  for (const auto& layout : schema::all()) {
    SCOPED_TRACE(layout.file);
    std::ifstream in(dir.path() / layout.file, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(b.size(), 33u);
    const auto version = static_cast<unsigned char>(b[0]);
    EXPECT_EQ(version & 0x07, 0x03);                      // dBase III
    EXPECT_EQ((version & 0x80) != 0, layout.hasMemo());    // memo file flag
    EXPECT_EQ(b[4] | b[5] | b[6] | b[7], 0);             // no rows
    std::size_t at = 32, recordLength = 1;
    std::size_t n = 0;
    for (; at < b.size() && b[at] != '\x0D'; at += 32, ++n) {
      ASSERT_LT(n, layout.fields.size());
      const auto& want = layout.fields[n];
      const std::string name(b.c_str() + at, strnlen(b.c_str() + at, 11));
      EXPECT_TRUE(paths::sameName(name, want.name)) << name << " / " << want.name;  // stored in capitals
      EXPECT_EQ(b[at + 11], want.type) << name;
      EXPECT_EQ(static_cast<unsigned char>(b[at + 16]), want.width) << name;
      EXPECT_EQ(static_cast<unsigned char>(b[at + 17]), want.decimals) << name;
      recordLength += static_cast<unsigned char>(b[at + 16]);
    }
    EXPECT_EQ(n, layout.fields.size());
    EXPECT_EQ(le16(b, 10), recordLength);
    if (layout.encrypted)
      EXPECT_GT(le16(b, 8), at + 1);  // the cipher block follows the terminator
    else
      EXPECT_EQ(le16(b, 8), at + 1);
    EXPECT_EQ(b.back(), '\x1A');
  }
}

// Tests below the setup program make their data folders without it: a folder made so must be the one the
// setup program makes, file for file, except for the shipped print templates (tests bring their own).
TEST(DataFolderSetup, TestsMakeTheSameFolder) {
  TempDir bySetup, forTests;
  CreateDataFolder(bySetup.path());
  MakeDataFolder(forTests.path());
  auto listing = [](const fs::path& dir) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.path().parent_path().filename() != "sys")
        files.push_back(fs::relative(e.path(), dir).string() +
                      (e.is_regular_file() ? " " + std::to_string(e.file_size()) : std::string("/")));
    std::sort(files.begin(), files.end());
    return files;
  };
  EXPECT_EQ(listing(bySetup.path()), listing(forTests.path()));
}

TEST(DataFolderSetup, CustomerNumberStoredRightAligned) {
  TempDir dir;
  const ProgramFolder programFolder(dir.path());
  CreateDataFolder(dir.path());
  xb::Table t;
  OpenHBCustomerTable(dir.path(), t, false);
  t.append();
  t.setString("QMM05", dispatch::RightAlignNumber("7"));
  t.post();
  t.setIndexOrder("QMM05");
  EXPECT_TRUE(t.seek(dispatch::RightAlignNumber("7")));
  EXPECT_EQ(t.getString("QMM05"), "         7");
}

// A setup that cannot finish leaves the folder as it found it: otherwise the tables it did make would
// make every later attempt refuse the folder.
TEST(DataFolderSetup, FailedSetupTakesBackWhatItMade) {
  TempDir dir;
  std::ofstream(dir.path() / "plain-file") << "x";
  fs::create_directories(dir.path() / "used" / "KWT.NSX");  // the last table's index cannot be written
  struct Case { const char* what; fs::path target; } cases[] = {
      {"index in the way", dir.path() / "used"},
      {"folder under a file", dir.path() / "plain-file" / "data"},
  };
  const auto before = entries(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      CreateDataFolder(c.target);
      FAIL() << "setup succeeded";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("자료폴더를 만들지 못했습니다: " + c.target.string() + "\r", 0), 0u) << message;
      EXPECT_NE(message.find("\r만들던 파일과 폴더는 모두 지웠습니다."), std::string::npos) << message;
    }
    EXPECT_EQ(entries(dir.path()), before);
  }
}

TEST(DataFolderSetup, SetupProgramReportsInPlainLines) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{}, 2, "", "사용법: orvanta-setup [--demo] <자료폴더>\n"},
      {{"a", "b"}, 2, "", "사용법: orvanta-setup [--demo] <자료폴더>\n"},
      {{(dir.path() / "data").string()}, 0, "자료폴더를 만들었습니다: ", ""},
      {{(dir.path() / "data").string()}, 1, "", "이미 자료가 들어있는 폴더입니다: "},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunSetup(c.args, out, err), c.status);
    EXPECT_EQ(out.str().rfind(c.out, 0), 0u) << out.str();
    EXPECT_EQ(err.str().rfind(c.err, 0), 0u) << err.str();
    EXPECT_EQ(err.str().find('\r'), std::string::npos);  // a terminal would print one line over another
  }
  std::ostringstream out, err;
  RunSetup({(dir.path() / "data").string()}, out, err);
  EXPECT_EQ(err.str(), "이미 자료가 들어있는 폴더입니다: " + (dir.path() / "data").string() +
                           "\n기존 자료를 보호하기 위해 아무것도 만들지 않았습니다.\n");
}

}  // namespace
