// Backup and restore: what the archive holds, its password, the log row, and a restore that puts every file
// back or none — a round trip, damaged and foreign archives, escaping names and tables in use.
#include "maintenance/backup.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/schema.h"
#include "maintenance/restore.h"
#include "maintenance/systemcheck.h"
#include "maintenance/tablehold.h"
#include "support/ChildProcess.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "support/SkipReason.h"
#include "support/SmallDisk.h"
#include "support/TableBytes.h"
#include "xbase/Memo.h"
#include "xbase/Table.h"

#include <signal.h>
#include <sys/prctl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <iostream>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Every regular file under `root` with its bytes, by "/" relative path.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = readFile(e.path());
  return out;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// An archive written directly, for what the backup never writes: other passwords, raw (CP949) names,
// escaping names, files that are no tables. `otherPassword` names entries ciphered with another password.
void writeZip(const fs::path& target, const Entries& entries, const char* password,
              zip_flags_t nameFlags = ZIP_FL_ENC_UTF_8, const std::map<std::string, const char*>& otherPassword = {}) {
  int err = 0;
  zip_t* za = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, content] : entries) {
    zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
    const zip_int64_t idx = zip_file_add(za, name.c_str(), src, nameFlags);
    ASSERT_GE(idx, 0) << zip_strerror(za);
    const auto other = otherPassword.find(name);
    const char* pw = other != otherPassword.end() ? other->second : password;
    if (pw) zip_file_set_encryption(za, static_cast<zip_uint64_t>(idx), ZIP_EM_TRAD_PKWARE, pw);
  }
  ASSERT_EQ(zip_close(za), 0);
}

std::vector<std::string> stagingFolders(const fs::path& dataFolder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dataFolder))
    if (e.path().filename().string().rfind(".restore-", 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

int indexFiles(const fs::path& root) {
  int n = 0;
  for (const auto& e : fs::recursive_directory_iterator(root))
    n += e.is_regular_file() && paths::sameName(e.path().extension().string(), ".NSX");
  return n;
}

class BackupTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    // The tables every backup of this system holds, as true tables.
    WriteTable(dir / "KWD.DBF", "orders");
    WriteTable(dir / "KWM.DBF", "customers");
    WriteTable(dir / "KWN.DBF", "drivers");
    xb::MemoFile::create((dir / "KWN.ZOZ").string());
    xb::MemoFile((dir / "KWN.ZOZ").string(), false).write("driver memos", false, std::chrono::milliseconds(100));
    writeText(dir / "KWN.NSX", "index");
    writeText(dir / "POSTCODE.DBF", "postcodes");
    writeText(dir / "QMSONG1.DBF", "songs");
    writeText(dir / "MEMO/00001.TXT", "a memo");
    writeText(dir / "MEMO/skip.BAK", "not a memo");
    writeText(dir / "MONTH/whatever.xyz", "month file");
    WriteTable(dir / "COIN/CB202405.DBF", "cash book");
    writeText(dir / "sys/KWPRT31.TXT", "template");
    writeText(dir / "LOG/QMSHARED.INI", "[A]\r\nB=1\r\n");
    writeText(dir / "LOG/trace.log", "not a setting");
  }

  backup::Outcome runLocal() {
    backup::Request r;
    r.dataFolder = dir.path();
    r.useLastLocation = true;
    return backup::RunBackup(r);
  }

  // The entries of an archive as the backup writes it: the data folder's own required tables, then `extra`
  // (an entry of the same name takes a table's place).
  Entries backupWith(const Entries& extra) {
    Entries out;
    for (const std::string& table : restore::RequiredTables()) out.emplace_back(table, readFile(dir / table));
    for (const auto& e : extra) {
      const auto same = std::find_if(out.begin(), out.end(), [&](const auto& o) { return o.first == e.first; });
      if (same != out.end())
        same->second = e.second;
      else
        out.push_back(e);
    }
    return out;
  }
};

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST_F(BackupTest, CollectsTablesWithTheirMemosAndLeavesIndexesAndSharedTablesOut) {
  const auto files = backup::CollectFiles(dir.path());
  const auto table = std::find(files.begin(), files.end(), "KWN.DBF");
  ASSERT_NE(table, files.end());
  ASSERT_NE(table + 1, files.end());
  EXPECT_EQ(*(table + 1), "KWN.ZOZ");
  for (const char* in :
       {"MEMO/00001.TXT", "MONTH/whatever.xyz", "COIN/CB202405.DBF", "sys/KWPRT31.TXT", "LOG/QMSHARED.INI"})
    EXPECT_TRUE(contains(files, in)) << in;
  for (const char* out : {"KWN.NSX", "POSTCODE.DBF", "QMSONG1.DBF", "MEMO/skip.BAK", "LOG/trace.log"})
    EXPECT_FALSE(contains(files, out)) << out;
}

TEST_F(BackupTest, LastLocationWritesTheDatedArchiveUnderBackUpAndLogsOneRow) {
  const auto outcome = runLocal();
  ASSERT_EQ(outcome.kind, backup::Outcome::Done) << outcome.message;
  const fs::path expected = dir / "BackUp/veldor-2024-05-15-0941.zip";
  EXPECT_EQ(outcome.archive, expected);
  ASSERT_TRUE(fs::exists(expected));
  EXPECT_EQ(outcome.message, "저장위치 [ " + expected.string() + " ] 파일을 보관하였습니다.\r");

  xb::Table log;
  OpenBackupLogTable(dir.path(), log, false);
  ASSERT_EQ(log.count(), 1u);
  log.first();
  EXPECT_EQ(log.getString("QMBACK01"), "2024.05.15");
  EXPECT_EQ(log.getString("QMBACK02"), "09:41");
  // The log keeps the path's first 50 bytes.
  EXPECT_EQ(trimmed(log.getString("QMBACK04")), expected.string().substr(0, 50));
  EXPECT_EQ(trimmed(log.getString("QMBACK05")), "0");

  ASSERT_EQ(std::system("command -v unzip >/dev/null 2>&1"), 0) << "unzip is not installed";
  EXPECT_EQ(std::system(("unzip -qq -P 90815063 -t '" + expected.string() + "' >/dev/null 2>&1").c_str()), 0);
  // Without the password the entries cannot be read.
  EXPECT_NE(std::system(("unzip -qq -P wrong -t '" + expected.string() + "' >/dev/null 2>&1").c_str()), 0);
}

TEST_F(BackupTest, TheLoggedSizeStandsRightAlignedInItsColumn) {
  backup::AppendLogRow(dir.path(), {"2024.05.15", "09:41", "PC", "/b.zip", "1.5", 3});
  xb::Table log;
  OpenBackupLogTable(dir.path(), log, false);
  log.first();
  EXPECT_EQ(log.getString("QMBACK05"), "     1.5");
}

TEST_F(BackupTest, SizesAndWebNames) {
  EXPECT_EQ(backup::SizeInMegabytes(1572864), "1.5");
  EXPECT_EQ(backup::SizeInMegabytes(1048576), "1");
  EXPECT_EQ(backup::SizeInMegabytes(1048575), "0.9");
  EXPECT_EQ(backup::MasterRecordCount(dir.path()), 1);
  fs::remove(dir / "KWM.DBF");
  EXPECT_EQ(backup::MasterRecordCount(dir.path()), 0);
  // The installation's name is a setting: no name it gives starts with "-" or leaves the BackUp folder.
  const struct {
    const char* installation;
    const char* name;
  } names[] = {{"ABC", "ABC-24-05-15-0941-000000.zip"},
               {"", "veldor-24-05-15-0941-000000.zip"},
               {"  ", "veldor-24-05-15-0941-000000.zip"},
               {"-rf", "rf-24-05-15-0941-000000.zip"},
               {"../x", "x-24-05-15-0941-000000.zip"},
               {"a/b\\c", "abc-24-05-15-0941-000000.zip"}};
  for (const auto& n : names)
    EXPECT_EQ(backup::WebArchiveName(n.installation, clock_::now(), 0), n.name) << n.installation;
}

TEST_F(BackupTest, AWebBackupWithoutAServerSaysWhereOneIsSetAndWritesNothing) {
  for (const char* host : {"", "   "}) {
    SCOPED_TRACE(std::string("host \"") + host + "\"");
    ini::writeString(paths::logFile("QMBACK.INI"), "WEB", "Host", host);
    backup::Request r;
    r.dataFolder = dir.path();
    r.web = true;
    const auto outcome = backup::RunBackup(r);
    EXPECT_EQ(outcome.kind, backup::Outcome::Failed);
    EXPECT_NE(outcome.message.find("웹 백업 서버가 지정되지 않았습니다"), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("[WEB]"), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find(paths::logFile("QMBACK.INI").string()), std::string::npos) << outcome.message;
    EXPECT_TRUE(outcome.archive.empty());
    EXPECT_TRUE(fs::is_empty(dir / "BackUp"));
    xb::Table log;
    OpenBackupLogTable(dir.path(), log, false);
    EXPECT_EQ(log.count(), 0u);
  }
}

// A folder that cannot hold the archive: the message says why and names the file, nothing is logged, the
// earlier archive folder is still the one offered, and a dialog never starts in a folder of special files.
TEST_F(BackupTest, AFolderOfSpecialFilesFailsNamedAndIsNeverRemembered) {
  const fs::path standard = dir / "BackUp";
  TempDir elsewhere;
  auto backupTo = [&](const fs::path& target) {
    backup::Request r;
    r.dataFolder = dir.path();
    r.askPath = [&](const fs::path&, const std::string&) { return std::optional<fs::path>(target); };
    return backup::RunBackup(r);
  };
  for (const char* target : {"/proc/x.zip", "/sys/x.zip", "/dev/x.zip", "/proc/self/x.zip"}) {
    SCOPED_TRACE(target);
    const auto outcome = backupTo(target);
    EXPECT_EQ(outcome.kind, backup::Outcome::Failed);
    EXPECT_EQ(outcome.message, std::string("파일압축에 실패하였습니다.\r이 폴더에는 백업파일을 만들 수 없습니다.\r") + target);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(backup::ArchiveFolder(dir.path()), standard);
  }
  // A good backup is remembered; a later failure elsewhere does not undo that.
  ASSERT_EQ(backupTo(elsewhere / "y.zip").kind, backup::Outcome::Done);
  EXPECT_EQ(backup::ArchiveFolder(dir.path()), elsewhere.path());
  EXPECT_EQ(backupTo("/proc/x.zip").kind, backup::Outcome::Failed);
  EXPECT_EQ(backup::ArchiveFolder(dir.path()), elsewhere.path());
  // A folder of special files kept by an earlier version is not offered.
  ini::writeString(paths::logFile("QMBACK.INI"), "BACKUP", "DIRECTORY", "/proc/");
  EXPECT_EQ(backup::ArchiveFolder(dir.path()), standard);
  xb::Table log;
  OpenBackupLogTable(dir.path(), log, false);
  EXPECT_EQ(log.count(), 1u);
}

// Every archive name the folder takes is saved, however little room that leaves the temporary's name (Hangul
// is three bytes a syllable); one byte more is refused by its reason, and the folder is left as it was.
TEST_F(BackupTest, EveryArchiveNameTheFolderTakesIsSaved) {
  std::string hangul;
  for (int i = 0; i < 81; ++i) hangul += "가";  // 243 bytes
  const struct {
    std::string name;
    bool fits;
  } cases[] = {
      {std::string(235, 'b') + ".zip", true},           // 239
      {hangul.substr(0, 79 * 3) + "ab.zip", true},      // 243
      {hangul.substr(0, 80 * 3) + "abc.zip", true},     // 250
      {hangul + "abcdefgh.zip", true},                  // 255
      {std::string(251, 'b') + ".zip", true},           // 255
      {std::string(252, 'b') + ".zip", false},          // 256
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    TempDir folder;
    std::ofstream(folder / "mine.txt") << "the user's";
    backup::Request r;
    r.dataFolder = dir.path();
    r.askPath = [&](const fs::path&, const std::string&) { return std::optional<fs::path>(folder / c.name); };
    const std::size_t files = backup::CollectFiles(dir.path()).size();
    const auto outcome = backup::RunBackup(r);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(readFile(folder / "mine.txt"), "the user's");
    if (c.fits) {
      ASSERT_EQ(outcome.kind, backup::Outcome::Done) << outcome.message;
      EXPECT_EQ(names, (std::set<std::string>{"mine.txt", c.name}));
      const auto listing = restore::ReadArchive(folder / c.name);
      ASSERT_TRUE(listing.ok) << listing.error;
      EXPECT_EQ(listing.entries.size(), files);
    } else {
      EXPECT_EQ(outcome.kind, backup::Outcome::Failed);
      EXPECT_EQ(names, (std::set<std::string>{"mine.txt"}));
    }
  }
}

// A full or read-only disk: the reason and the file, and the earlier archive there stays whole.
TEST_F(BackupTest, AFullOrReadOnlyDiskIsSaidAsSuchAndKeepsTheEarlierArchive) {
  SmallDisk disk(1 << 20);
  if (!disk.mounted()) SKIP_FOR_ENVIRONMENT(disk.why());
  // Data that do not compress, more than the disk holds.
  std::string noise(3 << 20, '\0');
  unsigned state = 11;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  writeText(dir / "MEMO/big.TXT", noise);
  const fs::path target = disk / "veldor.zip";
  writeText(target, "an earlier archive");
  backup::Request r;
  r.dataFolder = dir.path();
  r.askPath = [&](const fs::path&, const std::string&) { return std::optional<fs::path>(target); };
  auto outcome = backup::RunBackup(r);
  EXPECT_EQ(outcome.kind, backup::Outcome::Failed);
  EXPECT_EQ(outcome.message, "파일압축에 실패하였습니다.\r디스크에 남은 공간이 없습니다.\r" + target.string());
  EXPECT_EQ(readFile(target), "an earlier archive");
  ASSERT_TRUE(disk.makeReadOnly());
  outcome = backup::RunBackup(r);
  EXPECT_EQ(outcome.kind, backup::Outcome::Failed);
  EXPECT_EQ(outcome.message, "파일압축에 실패하였습니다.\r읽기 전용 디스크라서 쓸 수 없습니다.\r" + target.string());
  EXPECT_EQ(readFile(target), "an earlier archive");
  EXPECT_EQ(backup::ArchiveFolder(dir.path()), dir / "BackUp");
  xb::Table log;
  OpenBackupLogTable(dir.path(), log, false);
  EXPECT_EQ(log.count(), 0u);
}

TEST_F(BackupTest, AStoppedBackupSaysSoAndLeavesTheEarlierArchive) {
  writeText(dir / "BackUp/veldor-2024-05-15-0941.zip", "an earlier archive");
  // Enough data that the compression reports its way.
  std::string noise(3 << 20, '\0');
  unsigned state = 5;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  writeText(dir / "MEMO/big.TXT", noise);
  for (const double at : {0.0, 0.5}) {
    SCOPED_TRACE(at);
    backup::Request r;
    r.dataFolder = dir.path();
    r.useLastLocation = true;
    r.progress = [at](double done) { return done < at; };
    const auto outcome = backup::RunBackup(r);
    EXPECT_EQ(outcome.kind, backup::Outcome::Stopped);
    EXPECT_EQ(outcome.message, "작업이 취소되었습니다.");
    EXPECT_EQ(readFile(dir / "BackUp/veldor-2024-05-15-0941.zip"), "an earlier archive");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "BackUp"), fs::directory_iterator()), 1);
  }
  xb::Table log;
  OpenBackupLogTable(dir.path(), log, false);
  EXPECT_EQ(log.count(), 0u);
}

TEST_F(BackupTest, ACancelledSaveDialogWritesNothing) {
  backup::Request r;
  r.dataFolder = dir.path();
  r.askPath = [](const fs::path&, const std::string&) { return std::optional<fs::path>(); };
  EXPECT_EQ(backup::RunBackup(r).kind, backup::Outcome::Cancelled);
  EXPECT_TRUE(fs::is_empty(dir / "BackUp"));
}

TEST_F(BackupTest, ARestoreAfterChangesPutsEveryArchivedFileBackByteForByte) {
  const auto before = snapshot(dir.path());
  const auto outcome = runLocal();
  ASSERT_EQ(outcome.kind, backup::Outcome::Done);
  writeText(dir / "KWN.DBF", "changed");
  fs::remove(dir / "MEMO/00001.TXT");
  const auto listing = restore::ReadArchive(outcome.archive);
  ASSERT_TRUE(listing.ok) << listing.error;
  const auto result = restore::RestoreArchive(outcome.archive, dir.path());
  ASSERT_TRUE(result.restored) << result.error;
  EXPECT_EQ(result.files, static_cast<int>(listing.entries.size()));
  for (const auto& entry : listing.entries) {
    SCOPED_TRACE(entry.path);
    ASSERT_EQ(before.count(entry.path), 1u);
    EXPECT_EQ(readFile(dir / entry.path), before.at(entry.path));
  }
  // No staging folder is left behind.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind(".restore", 0), 0u) << e.path();
}

class RestoreTest : public BackupTest {
protected:
  void SetUp() override {
    BackupTest::SetUp();
    archive = outside.path() / "b.zip";
  }
  // Runs the restore and checks that it refused with a message naming `cause`, changing no file.
  void expectRefused(const std::string& cause) {
    const auto before = snapshot(dir.path());
    const int indexes = indexFiles(dir.path());
    ASSERT_GT(indexes, 0);
    const auto result = restore::RestoreArchive(archive, dir.path());
    EXPECT_FALSE(result.restored);
    EXPECT_NE(result.error.find(cause), std::string::npos) << result.error;
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_EQ(indexFiles(dir.path()), indexes);
  }
  TempDir outside;
  fs::path archive;
};

TEST_F(RestoreTest, RefusesArchivesItCannotRestoreWhole) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* password;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"wrong password", backupWith({{"KWN.DBF", TableBytes("other")}}), "12345678", "암호가 맞지 않"},
      {"parent folder", backupWith({{"../x.txt", "out"}}), backup::kArchivePassword, "../x.txt"},
      {"absolute", {{"/tmp/x.txt", "out"}}, backup::kArchivePassword, "/tmp/x.txt"},
      {"drive", {{"C:/x.txt", "out"}}, backup::kArchivePassword, "C:/x.txt"},
      {"deep escape", {{"MEMO/../../x.txt", "out"}}, backup::kArchivePassword, "MEMO/../../x.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeZip(archive, c.entries, c.password);
    expectRefused(c.cause);
    EXPECT_FALSE(fs::exists(outside.path() / "x.txt"));
    EXPECT_FALSE(fs::exists(dir / "../x.txt"));
  }
}

TEST_F(RestoreTest, AWrongPasswordThatPassesTheCipherCheckIsNotCalledMereDamage) {
  // The old cipher checks a password by one byte: find an archive whose check a wrong password passes.
  bool found = false;
  for (int tries = 0; tries < 4000 && !found; ++tries) {
    writeZip(archive, backupWith({{"KWN.DBF", TableBytes("other drivers")}}), backup::kArchivePassword,
             ZIP_FL_ENC_UTF_8, {{"KWN.DBF", "12345678"}});
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(za, nullptr);
    const zip_int64_t kwn = zip_name_locate(za, "KWN.DBF", 0);
    ASSERT_GE(kwn, 0);
    zip_file_t* zf = zip_fopen_index_encrypted(za, static_cast<zip_uint64_t>(kwn), 0, backup::kArchivePassword);
    found = zf != nullptr;
    if (zf) zip_fclose(zf);
    zip_discard(za);
  }
  ASSERT_TRUE(found);
  expectRefused("암호가 맞지 않");
}

TEST_F(RestoreTest, ADamagedLastEntryLeavesEveryFileAsItWas) {
  // Data that do not compress, so that the last entry's data fill the 4000 bytes before the central directory.
  std::string noise(4000, '\0');
  unsigned state = 12345;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  writeZip(archive, backupWith({{"KWN.DBF", TableBytes("new drivers")}, {"MEMO/00001.TXT", noise}}),
           backup::kArchivePassword);
  std::string bytes = readFile(archive);
  const auto firstCentral = bytes.find("PK\x01\x02");
  ASSERT_NE(firstCentral, std::string::npos);
  bytes[firstCentral - 100] = static_cast<char>(bytes[firstCentral - 100] ^ 0x5a);
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
  expectRefused("손상");
}

// The descriptors this process has of `file`, whatever keeps them.
int descriptorsOf(const fs::path& file) {
  struct stat target {};
  if (::stat(file.c_str(), &target) != 0) return 0;
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    struct stat st {};
    n += ::stat(e.path().c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino;
  }
  return n;
}

// A table held by another process is refused naming who holds it and what to close: the caller-ID companion
// of this workstation, another program here, or (held through the file server) another workstation. This
// program opened and closed the table before: what the engine keeps of a closed table does not make it this
// program's.
TEST_F(RestoreTest, ATableInUseElsewhereIsRefusedNamingWhoHoldsIt) {
  writeZip(archive, backupWith({{"MEMO/00001.TXT", "restored memo"}, {"QMEVENT.DBF", readFile(dir / "QMEVENT.DBF")}}),
           backup::kArchivePassword);
  {
    xb::Table once;
    OpenEventLogTable(dir.path(), once, false);
  }
  // What the engine keeps of a closed table for its next open (its shared mapping's descriptor) holds no lock.
  const int keptOfClosed = ::open((dir / "QMEVENT.DBF").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(keptOfClosed, 0);
  ASSERT_GT(descriptorsOf(dir / "QMEVENT.DBF"), 0);
  EXPECT_FALSE(TableHolds::OpenHere(dir / "QMEVENT.DBF"));
  using Kind = TableHolds::Holder::Kind;
  const struct {
    const char* program;  // the name the holding process goes by
    Kind kind;
    std::string said;
  } cases[] = {
      {"pellinor", Kind::CallerIdProgram,
       "이 컴퓨터의 발신자표시 프로그램(Pellinor)에서 QMEVENT.DBF 자료를 사용하고 있어 복구하지 않습니다.\r"
       "발신자표시 프로그램을 종료한 후 다시 복구하십시오."},
      {"Pellinor.EXE", Kind::CallerIdProgram, "이 컴퓨터의 발신자표시 프로그램(Pellinor)에서 QMEVENT.DBF 자료를"},
      {"orvanta", Kind::OtherProgram, "이 컴퓨터의 다른 프로그램(orvanta, 프로세스 번호 "},
      {"smbd", Kind::OtherWorkstation,
       "네트워크상의 다른 컴퓨터에서 QMEVENT.DBF 자료를 사용하고 있어 복구하지 않습니다.\r다른 컴퓨터의 관리프로그램과 "
       "발신자표시 프로그램을 모두 종료한 후 다시 복구하십시오."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    if (other == 0) {
      prctl(PR_SET_NAME, c.program);
      xb::Table user;
      OpenEventLogTable(dir.path(), user, false);
      (void)!write(ready[1], "r", 1);
      standStill();
    }
    char got;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    expectRefused(c.said);
    const auto result = restore::RestoreArchive(archive, dir.path());
    EXPECT_EQ(result.tableInUse, "QMEVENT.DBF");
    EXPECT_FALSE(result.inUseHere);
    EXPECT_EQ(result.holder.kind, c.kind);
    if (c.kind == Kind::OtherProgram) {
      EXPECT_EQ(result.holder.pid, other);
      EXPECT_NE(result.error.find(std::to_string(other) + ")에서 QMEVENT.DBF 자료를 사용하고 있어"), std::string::npos)
          << result.error;
    }
    kill(other, SIGKILL);
    exitCode(other);
    close(ready[0]);
    close(ready[1]);
  }
  EXPECT_TRUE(restore::RestoreArchive(archive, dir.path()).restored);
  ::close(keptOfClosed);
}

// A disk without room for every file of the archive is said to be full, with what the restore needs and what
// is left, before anything is written; with room again the same archive goes through. The room is asked of
// the disk itself where a small one can be mounted, and given by the test otherwise.
TEST_F(RestoreTest, ADiskWithoutRoomForTheArchiveIsSaidAsFullWithWhatItNeeds) {
  std::string noise(3 << 20, '\0');
  unsigned state = 7;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  writeZip(archive, backupWith({{"MEMO/big.TXT", noise}}), backup::kArchivePassword);
  struct Reset {
    ~Reset() { restore::SetFreeSpaceProbe({}); }
  } reset;
  restore::SetFreeSpaceProbe([](const fs::path&) -> std::uint64_t { return 1 << 20; });
  expectRefused("자료폴더의 디스크에 남은 공간이 모자라 복구하지 않습니다.\r\r복구에 필요한 공간: 3.1 MB\r남은 공간: 1.0 MB"
                "\r\r디스크에서 2.1 MB 이상을 비운 후 다시 복구하십시오.\r" +
                dir.path().string());
  EXPECT_TRUE(stagingFolders(dir.path()).empty());
  restore::SetFreeSpaceProbe({});
  EXPECT_TRUE(restore::RestoreArchive(archive, dir.path()).restored);
  EXPECT_EQ(readFile(dir / "MEMO/big.TXT"), noise);

  SmallDisk disk(6 << 20);
  if (!disk.mounted()) SKIP_FOR_ENVIRONMENT(disk.why());
  const fs::path data = disk / "data";
  fs::create_directories(data);
  for (const std::string& table : restore::RequiredTables()) fs::copy_file(dir / table, data / table);
  disk.leaveFree(1 << 20);
  const auto result = restore::RestoreArchive(archive, data);
  EXPECT_FALSE(result.restored);
  EXPECT_EQ(result.error.rfind("자료폴더의 디스크에 남은 공간이 모자라 복구하지 않습니다.\r\r복구에 필요한 공간: 3.1 MB", 0), 0u)
      << result.error;
  EXPECT_FALSE(fs::exists(data / "MEMO"));
  disk.release();
  EXPECT_TRUE(restore::RestoreArchive(archive, data).restored);
}

// A table this program itself has open (its own board): the refusal says so, in Korean alone, so that the
// window holding it can be named.
TEST_F(RestoreTest, ATableThisProgramHoldsIsRefusedAsHeldHere) {
  writeZip(archive, backupWith({{"KWD.DBF", TableBytes("older orders")}}), backup::kArchivePassword);
  xb::Table board;
  board.open((dir / "KWD.DBF").string());
  expectRefused("KWD.DBF");
  const auto result = restore::RestoreArchive(archive, dir.path());
  EXPECT_TRUE(result.inUseHere);
  EXPECT_EQ(result.tableInUse, "KWD.DBF");
  EXPECT_EQ(result.error.find("다른 곳"), std::string::npos) << result.error;
  EXPECT_EQ(restore::InUseHereMessage("KWD.DBF", {"운행일보"}),
            "이 프로그램의 [운행일보] 창에서 KWD.DBF 자료를 사용하고 있어 복구하지 않습니다.\r창을 닫은 후 다시 "
            "복구하십시오.");
  board.close();
  EXPECT_TRUE(restore::RestoreArchive(archive, dir.path()).restored);
}

// What is no backup of this system is refused naming the file before anything in the data folder changes:
// a zip of any text, a table that is only text, a file that is no zip at all.
TEST_F(RestoreTest, AnArchiveThatIsNoBackupOfThisSystemIsRefusedNamingTheFile) {
  struct Case {
    const char* what;
    Entries entries;
    const char* password;
    std::string cause;
  };
  const std::string notOurs = "이 프로그램의 백업파일이 아니어서 복구하지 않습니다.\r" + archive.string();
  const std::vector<Case> cases = {
      {"only a text named like the board", {{"KWD.DBF", "not a table"}}, nullptr, notOurs},
      {"only a readme", {{"readme.txt", "hello"}}, backup::kArchivePassword, notOurs + "\r(KWD.DBF, KWM.DBF, KWN.DBF"},
      {"tables in a sub-folder only", {{"COIN/KWD.DBF", TableBytes("a")}, {"COIN/KWM.DBF", TableBytes("b")},
                                       {"COIN/KWN.DBF", TableBytes("c")}}, backup::kArchivePassword, notOurs},
      {"the board is text", backupWith({{"KWD.DBF", "not a table"}}), nullptr,
       "백업파일의 KWD.DBF은(는) 읽을 수 있는 테이블이 아니어서 복구하지 않습니다.\r" + archive.string()},
      {"an empty table file", backupWith({{"KWM.DBF", ""}}), backup::kArchivePassword, "KWM.DBF은(는) 읽을 수 있는"},
      {"another table is text", backupWith({{"COIN/CB202405.DBF", "cash book as text"}}), backup::kArchivePassword,
       "COIN/CB202405.DBF은(는) 읽을 수 있는"},
      {"a table cut in its header", backupWith({{"KWN.DBF", TableBytes("drivers").substr(0, 40)}}),
       backup::kArchivePassword, "KWN.DBF은(는) 읽을 수 있는"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeZip(archive, c.entries, c.password);
    expectRefused(c.cause);
    EXPECT_TRUE(stagingFolders(dir.path()).empty());
  }
  // The backup's own archive of the same folder restores.
  const auto made = runLocal();
  ASSERT_EQ(made.kind, backup::Outcome::Done) << made.message;
  const auto result = restore::RestoreArchive(made.archive, dir.path());
  EXPECT_TRUE(result.restored) << result.error;
}

TEST_F(RestoreTest, OldArchivesWithCp949NamesAndBackslashesRestoreIntoTheirFolders) {
  const std::string cp949Name = "MEMO\\\xB8\xDE\xB8\xF0.TXT";  // MEMO\메모.TXT
  writeZip(archive, backupWith({{cp949Name, "memo text"}}), backup::kArchivePassword, ZIP_FL_ENC_RAW);
  const auto listing = restore::ReadArchive(archive);
  ASSERT_EQ(listing.entries.size(), restore::RequiredTables().size() + 1);
  EXPECT_EQ(listing.entries.back().name, "메모.TXT");
  EXPECT_EQ(listing.entries.back().folder, "MEMO");
  const auto result = restore::RestoreArchive(archive, dir.path());
  ASSERT_TRUE(result.restored) << result.error;
  EXPECT_EQ(readFile(dir / "MEMO/메모.TXT"), "memo text");
}

TEST_F(RestoreTest, AnArchiveSpannedOverDisksIsNamedAsSuch) {
  writeZip(archive, {{"KWN.DBF", "drivers"}}, backup::kArchivePassword);
  std::string bytes = readFile(archive);
  const auto end = bytes.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  bytes[end + 4] = 1;  // the number of this disk: the second of a set
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
  expectRefused("디스켓");
}

TEST_F(RestoreTest, NotAZipFileIsNamedAsSuchInKoreanAlone) {
  writeText(archive, "this is no zip");
  expectRefused("백업파일이 ZIP 파일이 아닙니다.\r" + archive.string());
  const auto result = restore::RestoreArchive(archive, dir.path());
  EXPECT_EQ(result.error, "백업파일이 ZIP 파일이 아닙니다.\r" + archive.string());
  EXPECT_EQ(restore::ReadArchive(archive).error, result.error);
}

TEST(RestorePaths, NetworkFormsAndServerMessage) {
  EXPECT_TRUE(restore::IsNetworkPathForm("\\\\server\\data"));
  EXPECT_TRUE(restore::IsNetworkPathForm("//server/data"));
  EXPECT_FALSE(restore::IsNetworkPathForm("/srv/data"));
  EXPECT_EQ(restore::ServerOnlyMessage("//s/d"),
            "이 작업은 서버(Server)에서만 가능합니다.  클라이언트(Client)에서\r관리프로그램을 완전히 종료하고 서버 "
            "컴퓨터위치에서 복구작업을\r다시 시도하십시오\r\r//s/d");
}

TEST_F(BackupTest, IndexFilesGoOnlyWhileTheirTablesAreHeldAndNoneAfterTheFirstInUse) {
  // QMBACK sorts before QMEVENT, which sorts before QMWITH: hold the middle one.
  xb::Table user;
  OpenEventLogTable(dir.path(), user, false);
  for (const char* t : {"QMBACK", "QMWITH"}) writeText(dir / (std::string(t) + ".NSX"), "index");
  const std::string eventIndex = readFile(dir / "QMEVENT.NSX");
  const auto kept = systemcheck::DeleteIndexFiles(dir.path());
  EXPECT_TRUE(contains(kept, "QMEVENT.DBF"));
  EXPECT_TRUE(contains(kept, "QMWITH.DBF"));
  EXPECT_FALSE(fs::exists(dir / "QMBACK.NSX"));
  EXPECT_EQ(readFile(dir / "QMEVENT.NSX"), eventIndex);
  EXPECT_TRUE(fs::exists(dir / "QMWITH.NSX"));
  EXPECT_FALSE(fs::exists(dir / "KWN.NSX"));
}

// What a killed process leaves must never cost the data folder or the earlier archive: a file entry never
// replaces a folder, a restore killed while moving is put back whole, a backup killed while writing leaves
// the earlier archive as it was.

TEST_F(RestoreTest, AFileEntryNamedAsAFolderIsRefusedAndBothFoldersStayWhole) {
  writeText(dir / "BackUp/veldor-2024-05-01-0900.zip", "an earlier archive");
  struct Case {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string named;  // the entry the message names
  };
  const std::string drivers = TableBytes("new drivers");
  const std::vector<Case> cases = {
      {{{"KWN.DBF", drivers}, {"backup", "a file"}}, "backup"},
      {{{"KWN.DBF", drivers}, {"BACKUP", "a file"}}, "BACKUP"},
      {{{"MEMO", "a file"}, {"KWN.DBF", drivers}}, "MEMO"},
      {{{"memo/", ""}, {"memo", "a file"}}, "memo"},
      {{{"KWN.DBF", drivers}, {"Sys", "a file"}}, "Sys"},
      // A file where another entry needs a folder that the data folder does not have yet.
      {{{"NEWDIR", "a file"}, {"newdir/x.txt", "inside"}}, "NEWDIR"},
      // The restore's own staging folder.
      {{{"KWN.DBF", drivers}, {".restore-1/new/0", "a file"}}, ".restore-1/new/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    writeZip(archive, backupWith(c.entries), backup::kArchivePassword);
    expectRefused("폴더와 이름이 같은 파일이 있어 복구하지 않습니다.\r" + c.named);
    EXPECT_TRUE(fs::is_directory(dir / "BackUp"));
    EXPECT_TRUE(fs::is_directory(dir / "MEMO"));
    EXPECT_EQ(readFile(dir / "BackUp/veldor-2024-05-01-0900.zip"), "an earlier archive");
    EXPECT_EQ(readFile(dir / "MEMO/00001.TXT"), "a memo");
    EXPECT_FALSE(fs::exists(dir / "NEWDIR"));
    EXPECT_TRUE(stagingFolders(dir.path()).empty());
  }
}

// A table of the data folder the program knows (the partners' transactions, with its memo file) holding 15
// rows, and archives that are the program's own backup of the folder but for one file.
class RestoreCheckTest : public RestoreTest {
protected:
  void SetUp() override {
    RestoreTest::SetUp();
    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    for (int i = 1; i <= 15; ++i) {
      t.append();
      t.setString("QMLST01", "C" + std::to_string(1000 + i));
      if (i <= 3) t.setMemo("QMLST88", memoOfRow(i));
      t.post();
    }
    t.close();
    table = readFile(dir / "QMLST.DBF");
    headerLength = static_cast<std::size_t>(static_cast<unsigned char>(table[8]) | static_cast<unsigned char>(table[9]) << 8);
    recordLength = static_cast<std::size_t>(static_cast<unsigned char>(table[10]) | static_cast<unsigned char>(table[11]) << 8);
    ASSERT_EQ(table.size(), headerLength + 15 * recordLength + 1);
  }
  static std::string memoOfRow(int row) { return std::to_string(row) + "번째 거래의 메모"; }
  // Every file a backup of the folder holds, `name` with `bytes` in place of its own (stored as `storedAs`
  // when given).
  void writeOwnBackupWith(const std::string& name, const std::string& bytes, const std::string& storedAs = {}) {
    Entries entries;
    for (const std::string& file : backup::CollectFiles(dir.path()))
      entries.emplace_back(file == name && !storedAs.empty() ? storedAs : file,
                           file == name ? bytes : readFile(dir / file));
    writeZip(archive, entries, backup::kArchivePassword);
  }
  std::string rows(std::size_t from, std::size_t n) const {
    return table.substr(headerLength + from * recordLength, n * recordLength);
  }
  std::string head() const { return table.substr(0, headerLength); }
  std::string table;
  std::size_t headerLength = 0, recordLength = 0;
};

// A table with fewer rows than its header counts, or bytes past them that are no rows, another table's or
// another program's layout, and a memo file that is none: refused naming the table and the figures, and
// every byte of the data folder stays as it was.
TEST_F(RestoreCheckTest, ATableCutShortPaddedOrOfAnotherLayoutIsRefusedBeforeAnythingIsTouched) {
  const std::string events = readFile(dir / "QMEVENT.DBF");
  const std::string foreign = [] {
    TempDir scratch;
    xb::Table::create((scratch / "T.DBF").string(), {{"NAME", 'C', 20}, {"AMOUNT", 'N', 10}});
    return readFile(scratch / "T.DBF");
  }();
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {"cut after the 7th row", "QMLST.DBF", head() + rows(0, 7),
       {"백업파일의 QMLST.DBF은(는) 머리부에 적힌 레코드 수보다 레코드가 적어 복구하지 않습니다.\r" + archive.string(),
        "머리부의 레코드 수 15개, 들어 있는 레코드 7개"}},
      {"cut right after the header", "QMLST.DBF", head(), {"레코드가 적어", "들어 있는 레코드 0개"}},
      {"cut inside the 11th row", "QMLST.DBF", head() + rows(0, 10) + rows(10, 1).substr(0, recordLength / 2),
       {"레코드 수 15개, 들어 있는 레코드 10개"}},
      // One row short is what a killed append leaves only with that row's beginning there, torn, or nothing.
      {"one row short, bytes after that are no row's beginning", "QMLST.DBF",
       head() + rows(0, 14) + std::string(recordLength / 2, '\0'), {"머리부의 레코드 수 15개, 들어 있는 레코드 14개"}},
      {"two rows short, the last torn", "QMLST.DBF", head() + rows(0, 13) + rows(13, 1).substr(0, recordLength / 2),
       {"머리부의 레코드 수 15개, 들어 있는 레코드 13개"}},
      {"followed by 8 MB of zeros", "QMLST.DBF", table + std::string(8 << 20, '\0'),
       {"QMLST.DBF은(는) 레코드가 아닌 자료가 덧붙어 있어 복구하지 않습니다.", "머리부의 레코드 수 15개, 16번째"}},
      {"zeros in place of the end mark", "QMLST.DBF", head() + rows(0, 15) + std::string(recordLength, '\0'),
       {"레코드가 아닌 자료가 덧붙어"}},
      {"the event log in its place", "QMLST.DBF", events, {"QMLST.DBF은(는) 이 프로그램의 테이블과 필드 구성이 달라", "QMLST01 필드가 없습니다."}},
      {"a table of another program", "QMLST.DBF", foreign, {"필드 구성이 달라"}},
      {"a field of another width", "QMEVENT.DBF",
       [] {
         xb::FieldList fields = schema::find("QMEVENT.DBF")->fields;
         fields.front().width += 1;
         TempDir scratch;
         xb::Table::create((scratch / "T.DBF").string(), fields);
         return readFile(scratch / "T.DBF");
       }(),
       {"QMEVENT.DBF은(는) 이 프로그램의 테이블과 필드 구성이 달라"}},
      {"a memo file that is text", "QMLST.ZOZ", "not a memo",
       {"백업파일의 QMLST.ZOZ은(는) 이 프로그램의 메모 파일이 아니어서 복구하지 않습니다.\r" + archive.string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeOwnBackupWith(c.name, c.bytes);
    for (const std::string& said : c.said) expectRefused(said);
    EXPECT_TRUE(stagingFolders(dir.path()).empty());
  }
}

// What a killed writer leaves is restored as it is, and the engine mends it as it opens the table: whole
// rows past the count, a torn last row, no end mark.
TEST_F(RestoreCheckTest, WhatAKilledWriterLeavesIsRestoredAndOpensWithEveryWholeRow) {
  std::string counting13 = head();
  counting13[4] = 13;  // the count's low byte: two whole rows past it
  std::string counting14 = head();
  counting14[4] = 14;
  struct Case {
    const char* what;
    std::string bytes;
    std::uint32_t rowsAfter;
    std::vector<std::string> notes;
  };
  const std::vector<Case> cases = {
      {"two whole rows past the count", counting13 + rows(0, 15) + "\x1a", 15, {}},
      {"a torn row past the count", head() + rows(0, 15) + rows(0, 1).substr(0, recordLength - 3), 15, {}},
      {"15 whole rows and half a 16th, counting 14", counting14 + rows(0, 15) + rows(0, 1).substr(0, recordLength / 2), 15, {}},
      {"no end mark", head() + rows(0, 15), 15, {}},
      {"deleted rows past the count", counting13 + rows(0, 13) + "*" + rows(13, 1).substr(1) + "*" + rows(14, 1).substr(1), 15, {}},
      // The count written before its row reached the disk whole.
      {"14 whole rows and half a 15th, counting 15", head() + rows(0, 14) + rows(14, 1).substr(0, recordLength / 2), 14,
       {"백업파일의 QMLST.DBF은(는) 마지막 레코드가 다 기록되기 전에 백업되어, 그 레코드를 뺀 14개의 레코드를 "
        "복구하였습니다."}},
      {"the same, torn after its first byte", head() + rows(0, 14) + rows(14, 1).substr(0, 1), 14,
       {"그 레코드를 뺀 14개의 레코드를 복구하였습니다."}},
      // None of its bytes reached the disk: the engine's open counts the 14 whole rows as it does for a torn one.
      {"14 whole rows and nothing of the 15th, counting 15", head() + rows(0, 14), 14,
       {"그 레코드를 뺀 14개의 레코드를 복구하였습니다."}},
      {"the same with the end mark after them", head() + rows(0, 14) + "\x1a", 14,
       {"그 레코드를 뺀 14개의 레코드를 복구하였습니다."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeOwnBackupWith("QMLST.DBF", c.bytes);
    const auto result = restore::RestoreArchive(archive, dir.path());
    ASSERT_TRUE(result.restored) << result.error;
    ASSERT_EQ(result.notes.size(), c.notes.size());
    for (std::size_t i = 0; i < c.notes.size(); ++i)
      EXPECT_NE(result.notes[i].find(c.notes[i]), std::string::npos) << result.notes[i];
    EXPECT_EQ(readFile(dir / "QMLST.DBF"), c.bytes);
    xb::Table t;
    t.setShowDeleted(true);
    t.open((dir / "QMLST.DBF").string());
    EXPECT_EQ(t.recordCount(), c.rowsAfter);
    // Row by row as they were written, their memos with them.
    std::uint32_t row = 0;
    for (t.first(); !t.eof(); t.next()) {
      ++row;
      EXPECT_EQ(t.getString("QMLST01"), "C" + std::to_string(1000 + (row - 1) % 15 + 1)) << row;
      if (row <= 3) {
        EXPECT_EQ(t.getMemo("QMLST88"), memoOfRow(static_cast<int>(row)));
      }
    }
    EXPECT_EQ(row, c.rowsAfter);
    t.close();
    std::ofstream(dir / "QMLST.DBF", std::ios::binary | std::ios::trunc) << table;
  }
}

// The month's, year's and document tables of the period folders are held against the layouts their openers
// make them with, as the data folder's own tables are: another layout is refused naming the table, whatever
// the case of its stored name. Tables no opener reads (DATA's, a name of another form) are restored as
// they come.
TEST_F(RestoreCheckTest, APeriodFoldersTableOfAnotherLayoutIsRefusedNamingIt) {
  fs::create_directories(dir / "DocPay");
  fs::create_directories(dir / "DocMem");
  {
    xb::Table t;
    OpenCashBookYear(dir.path(), t, false, "202612");
    OpenPlannerYear(dir.path(), t, false, 2026);
    OpenBillTable(dir.path(), t, false, "202612");
    OpenDocPayTable(dir.path(), t, false, "20261201");
    OpenDocMemTable(dir.path(), t, false, "20261201");
  }
  const std::string foreign = [] {
    TempDir scratch;
    xb::Table::create((scratch / "T.DBF").string(), {{"NAME", 'C', 20}, {"AMOUNT", 'N', 10}});
    return readFile(scratch / "T.DBF");
  }();
  struct Case {
    std::string name;
    std::string storedAs;
    std::string missing;
  };
  const std::vector<Case> cases = {
      {"COIN/DB202612.DBF", "", "QMB01"},      {"COIN/DB202612.DBF", "coin/db202612.dbf", "QMB01"},
      {"TIME/QM2026.DBF", "", "DATE"},         {"BILL/M202612.DBF", "", "BCMS01"},
      {"DocPay/p20261201.DBF", "", "DPAY01"},  {"DocMem/m20261201.DBF", "DOCMEM/M20261201.DBF", "DMEM01"},
  };
  for (const Case& c : cases) {
    const std::string stored = c.storedAs.empty() ? c.name : c.storedAs;
    SCOPED_TRACE(stored);
    const auto files = backup::CollectFiles(dir.path());
    ASSERT_TRUE(contains(files, c.name));
    writeOwnBackupWith(c.name, foreign, c.storedAs);
    expectRefused("백업파일의 " + stored + "은(는) 이 프로그램의 테이블과 필드 구성이 달라 복구하지 않습니다.\r" +
                  archive.string() + "\r(" + c.missing + " 필드가 없습니다.)");
    EXPECT_TRUE(stagingFolders(dir.path()).empty());
  }
  // The program opens no table of DATA, nor a cash book of a name that is no month.
  for (const std::string name : {"DATA/X.DBF", "COIN/NOTES.DBF"}) {
    SCOPED_TRACE(name);
    writeText(dir / name, foreign);
    writeOwnBackupWith(name, foreign);
    const auto result = restore::RestoreArchive(archive, dir.path());
    EXPECT_TRUE(result.restored) << result.error;
    fs::remove(dir / name);
  }
}

// A memo file whose next free block lies far past its end, or back before the blocks its table's rows use,
// is refused naming it: the table's rows from the archive, or, when the archive holds the memo file alone,
// the table it would stand beside.
TEST_F(RestoreCheckTest, AMemoFileWhoseFreeBlockIsFarOutOrOverItsRowsMemosIsRefused) {
  const std::string memo = readFile(dir / "QMLST.ZOZ");
  const auto pointingAt = [&](std::uint32_t block) {
    std::string bytes = memo;
    for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<char>((block >> (8 * i)) & 0xFF);
    return bytes;
  };
  const std::uint64_t endBlock = memo.size() / xb::MemoFile::kBlockSize;
  const std::string pastTheEnd = "QMLST.ZOZ은(는) 메모 파일의 다음 빈 블록이 파일 끝을 지나 있어 복구하지 않습니다.";
  const std::string overRows = "QMLST.ZOZ은(는) 메모 파일의 다음 빈 블록이 레코드의 메모가 쓰는 블록 앞에 있어 복구하지 않습니다.";
  struct Case {
    const char* what;
    std::uint32_t pointer;
    bool alone;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {"at block 2,147,483,632", 2147483632u, false, {pastTheEnd, "다음 빈 블록 2,147,483,632번"}},
      {"at block 4,294,967,280", 4294967280u, false, {pastTheEnd, "다음 빈 블록 4,294,967,280번"}},
      {"a megabyte and a block past the end", static_cast<std::uint32_t>(endBlock + xb::MemoFile::kLostEntryBlocks + 1),
       false, {pastTheEnd}},
      {"back at the first block", 8, false,
       {overRows, "다음 빈 블록 8번, 레코드의 메모가 " + std::to_string(endBlock) + "번 블록 앞까지 씀"}},
      {"back one block", static_cast<std::uint32_t>(endBlock - 1), false, {overRows}},
      {"back at the first block, the memo file alone", 8, true, {overRows}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.alone)
      writeZip(archive, backupWith({{"QMLST.ZOZ", pointingAt(c.pointer)}}), backup::kArchivePassword);
    else
      writeOwnBackupWith("QMLST.ZOZ", pointingAt(c.pointer));
    for (const std::string& said : c.said) expectRefused(said);
  }
  // The engine's own file, and one read while a memo was saved (its header past the entry the copy missed):
  // restored, and a memo saved then on a 4th row keeps the first three.
  for (const std::uint32_t pointer : {static_cast<std::uint32_t>(endBlock), static_cast<std::uint32_t>(endBlock + 2)}) {
    SCOPED_TRACE(pointer);
    writeOwnBackupWith("QMLST.ZOZ", pointingAt(pointer));
    const auto result = restore::RestoreArchive(archive, dir.path());
    ASSERT_TRUE(result.restored) << result.error;
    EXPECT_EQ(readFile(dir / "QMLST.ZOZ"), pointingAt(pointer));
    xb::Table t;
    OpenTransactionTable(dir.path(), t, false);
    t.go(4);
    t.edit();
    t.setMemo("QMLST88", memoOfRow(4));
    t.post();
    for (int row = 1; row <= 4; ++row) {
      t.go(static_cast<std::uint32_t>(row));
      EXPECT_EQ(t.getMemo("QMLST88"), memoOfRow(row));
    }
    t.close();
    std::ofstream(dir / "QMLST.DBF", std::ios::binary | std::ios::trunc) << table;
    std::ofstream(dir / "QMLST.ZOZ", std::ios::binary | std::ios::trunc) << memo;
  }
}

// Two entries whose names differ only in case would both go to one file: the archive is refused as holding the
// table twice, naming both, before anything is touched.
TEST_F(RestoreTest, AnArchiveHoldingATableTwiceInNamesOfOtherCaseIsRefusedNamingBoth) {
  const std::string orders = readFile(dir / "KWD.DBF");
  struct Case {
    Entries extra;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{{"kwd.dbf", orders}},
       "백업파일에 KWD.DBF과(와) kwd.dbf이(가) 대소문자만 다른 이름으로 함께 들어 있어 복구하지 않습니다."},
      {{{"COIN/CB202405.DBF", TableBytes("a")}, {"Coin/cb202405.DBF", TableBytes("b")}},
       "백업파일에 COIN/CB202405.DBF과(와) Coin/cb202405.DBF이(가) 대소문자만 다른 이름으로"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    writeZip(archive, backupWith(c.extra), backup::kArchivePassword);
    expectRefused(c.said);
    EXPECT_TRUE(stagingFolders(dir.path()).empty());
  }
}

class InterruptedRestoreTest : public RestoreTest {
protected:
  void SetUp() override {
    RestoreTest::SetUp();
    // Replaced files, a new file in an existing folder and one in a new folder: every kind of move.
    entries = backupWith({{"KWN.DBF", TableBytes("new drivers")},
                          {"MEMO/00001.TXT", "new memo"},
                          {"MEMO/00002.TXT", "added memo"},
                          {"NEWDIR/n.txt", "in a new folder"},
                          {"MONTH/whatever.xyz", "new month file"}});
    writeZip(archive, entries, backup::kArchivePassword);
    before = snapshot(dir.path());
    after = before;
    // Two renames for each replaced file, one for each new one.
    for (const auto& [name, content] : entries) {
      renames += before.count(name) ? 2 : 1;
      after[name] = content;
    }
  }
  // Runs the restore in a child killed at point `stop` of its move phase; -1 when the restore never got
  // there.
  int restoreKilledAt(int stop) {
    return killWhenReady([&](const std::function<void()>& ready) {
      restore::SetMoveHook([&, stop](int point) {
        if (point != stop) return;
        ready();
        standStill();
      });
      restore::RestoreArchive(archive, dir.path());
    });
  }
  Entries entries;
  std::map<std::string, std::string> before, after;
  int renames = 0;
};

TEST_F(InterruptedRestoreTest, AKillAtAnyPointOfTheMovesLeavesAllOldOrAllNewAfterTheNextStart) {
  // The renames, then the commit: points 0..renames-1 come before a rename, `renames` before the commit,
  // the last after it.
  for (int stop = 0; stop <= renames + 1; ++stop) {
    SCOPED_TRACE("killed at point " + std::to_string(stop));
    ASSERT_EQ(restoreKilledAt(stop), 100 + SIGKILL);
    ASSERT_EQ(stagingFolders(dir.path()).size(), 1u);
    const auto recovery = restore::FinishInterruptedRestores(dir.path());
    EXPECT_EQ(recovery.rolledBack, stop <= renames ? 1 : 0);
    EXPECT_EQ(recovery.finished, stop <= renames ? 0 : 1);
    EXPECT_EQ(recovery.removed, 1);
    EXPECT_EQ(snapshot(dir.path()), stop <= renames ? before : after);
    EXPECT_TRUE(stagingFolders(dir.path()).empty());
    // Put the old files back for the next point.
    for (const auto& [name, content] : before) writeText(dir / name, content);
    for (const auto& [name, content] : after)
      if (!before.count(name)) fs::remove(dir / name);
  }
  // Those are all the points there are.
  int points = 0;
  restore::SetMoveHook([&](int) { ++points; });
  EXPECT_TRUE(restore::RestoreArchive(archive, dir.path()).restored);
  restore::SetMoveHook({});
  EXPECT_EQ(points, renames + 2);
  EXPECT_EQ(snapshot(dir.path()), after);
}

TEST_F(InterruptedRestoreTest, TheNextRestoreRollsBackAKilledOneFirst) {
  ASSERT_EQ(restoreKilledAt(4), 100 + SIGKILL);
  const std::string drivers = TableBytes("other drivers");
  writeZip(archive, backupWith({{"KWN.DBF", drivers}}), backup::kArchivePassword);
  const auto result = restore::RestoreArchive(archive, dir.path());
  ASSERT_TRUE(result.restored) << result.error;
  auto expected = before;
  expected["KWN.DBF"] = drivers;
  EXPECT_EQ(snapshot(dir.path()), expected);
  EXPECT_TRUE(stagingFolders(dir.path()).empty());
}

TEST_F(InterruptedRestoreTest, ALiveRestoreAndAnotherWorkstationsAreLeftAlone) {
  int toParent[2];
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t child = fork();
  if (child == 0) {
    restore::SetMoveHook([&](int point) {
      if (point != 3) return;
      (void)!write(toParent[1], "r", 1);
      standStill();
    });
    restore::RestoreArchive(archive, dir.path());
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  // Another workstation's journal: only that workstation can tell whether its restore still runs.
  const fs::path foreign = dir / ".restore-1";
  writeText(foreign / "journal", "ORVANTA-RESTORE 1\nhost some-other-host\npid 1\nphase move\nitem 1 KWN.DBF\n");
  writeText(foreign / "old/0", "whatever");
  const auto whileRunning = restore::FinishInterruptedRestores(dir.path());
  EXPECT_EQ(whileRunning.rolledBack + whileRunning.finished + whileRunning.removed, 0);
  EXPECT_EQ(stagingFolders(dir.path()).size(), 2u);
  kill(child, SIGKILL);
  EXPECT_EQ(exitCode(child), 100 + SIGKILL);
  close(toParent[0]);
  close(toParent[1]);
  const auto afterKill = restore::FinishInterruptedRestores(dir.path());
  EXPECT_EQ(afterKill.rolledBack, 1);
  EXPECT_EQ(stagingFolders(dir.path()), std::vector<std::string>{".restore-1"});
  fs::remove_all(foreign);
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(BackupTest, ABackupKilledWhileWritingLeavesTheEarlierArchiveAndTheNextRemovesItsTemporaries) {
  // Enough data that the archive is written in several steps.
  std::string noise(3 << 20, '\0');
  unsigned state = 7;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  writeText(dir / "MEMO/big.TXT", noise);
  const auto first = runLocal();
  ASSERT_EQ(first.kind, backup::Outcome::Done) << first.message;
  const std::string earlier = readFile(first.archive);
  writeText(dir / "MEMO/00001.TXT", "changed after the first backup");
  for (const double at : {0.0, 0.5}) {
    SCOPED_TRACE(at);
    const int code = killWhenReady([&](const std::function<void()>& ready) {
      backup::Request r;
      r.dataFolder = dir.path();
      r.useLastLocation = true;
      r.progress = [&](double done) {
        if (done >= at) {
          ready();
          standStill();
        }
        return true;
      };
      backup::RunBackup(r);
    });
    ASSERT_EQ(code, 100 + SIGKILL);
    // Compared whole, without printing megabytes of archive on a difference.
    EXPECT_TRUE(readFile(first.archive) == earlier) << "the earlier archive changed";
  }
  const auto leftovers = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir / "BackUp")) n += e.path() != first.archive;
    return n;
  };
  EXPECT_GT(leftovers(), 0);
  const auto next = runLocal();
  ASSERT_EQ(next.kind, backup::Outcome::Done) << next.message;
  EXPECT_EQ(next.archive, first.archive);
  EXPECT_EQ(leftovers(), 0);
  const auto listing = restore::ReadArchive(next.archive);
  ASSERT_TRUE(listing.ok) << listing.error;
}
