// Backup and restore: what the archive holds, its password, the log row, and a restore that puts every file
// back or none — a round trip, damaged and foreign archives, escaping names and tables in use.
#include "maintenance/backup.h"
#include "base/openers.h"
#include "maintenance/restore.h"
#include "maintenance/systemcheck.h"
#include "support/ChildProcess.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "xbase/Table.h"

#include <signal.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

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

// An archive written directly, for what the backup never writes: other passwords, raw (CP949) names,
// escaping names.
void writeZip(const fs::path& target, const std::vector<std::pair<std::string, std::string>>& entries,
              const char* password, zip_flags_t nameFlags = ZIP_FL_ENC_UTF_8) {
  int err = 0;
  zip_t* za = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, content] : entries) {
    zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
    const zip_int64_t idx = zip_file_add(za, name.c_str(), src, nameFlags);
    ASSERT_GE(idx, 0) << zip_strerror(za);
    if (password) zip_file_set_encryption(za, static_cast<zip_uint64_t>(idx), ZIP_EM_TRAD_PKWARE, password);
  }
  ASSERT_EQ(zip_close(za), 0);
}

class BackupTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    writeText(dir / "KWN.DBF", std::string("drivers\0table", 13));
    writeText(dir / "KWN.ZOZ", "driver memos");
    writeText(dir / "KWN.NSX", "index");
    writeText(dir / "POSTCODE.DBF", "postcodes");
    writeText(dir / "QMSONG1.DBF", "songs");
    writeText(dir / "MEMO/00001.TXT", "a memo");
    writeText(dir / "MEMO/skip.BAK", "not a memo");
    writeText(dir / "MONTH/whatever.xyz", "month file");
    writeText(dir / "COIN/CB202405.DBF", "cash book");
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
  EXPECT_EQ(backup::MasterRecordCount(dir.path()), 0);
  EXPECT_EQ(backup::WebArchiveName("ABC", clock_::now(), 0), "ABC-24-05-15-0941-000000.zip");
}

TEST_F(BackupTest, AWebBackupWithoutAServerKeepsTheArchiveAndLogsNothing) {
  backup::Request r;
  r.dataFolder = dir.path();
  r.web = true;
  const auto outcome = backup::RunBackup(r);
  EXPECT_EQ(outcome.kind, backup::Outcome::Failed);
  EXPECT_EQ(outcome.message, "웹서버에 연결이 되지 않습니다. 고객지원실로 문의하세요");
  EXPECT_EQ(outcome.archive.parent_path(), dir / "BackUp");
  EXPECT_TRUE(fs::exists(outcome.archive));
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
    const auto result = restore::RestoreArchive(archive, dir.path());
    EXPECT_FALSE(result.restored);
    EXPECT_NE(result.error.find(cause), std::string::npos) << result.error;
    EXPECT_EQ(snapshot(dir.path()), before);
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
      {"wrong password", {{"KWN.DBF", "other"}}, "12345678", "암호가 맞지 않"},
      {"parent folder", {{"KWN.DBF", "ok"}, {"../x.txt", "out"}}, backup::kArchivePassword, "../x.txt"},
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
    writeZip(archive, {{"KWN.DBF", "other drivers"}}, "12345678");
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(za, nullptr);
    zip_file_t* zf = zip_fopen_index_encrypted(za, 0, 0, backup::kArchivePassword);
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
  writeZip(archive, {{"KWN.DBF", "new drivers"}, {"MEMO/00001.TXT", noise}}, backup::kArchivePassword);
  std::string bytes = readFile(archive);
  const auto firstCentral = bytes.find("PK\x01\x02");
  ASSERT_NE(firstCentral, std::string::npos);
  bytes[firstCentral - 100] = static_cast<char>(bytes[firstCentral - 100] ^ 0x5a);
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
  expectRefused("손상");
}

TEST_F(RestoreTest, ATableInUseElsewhereIsNamedAndNothingIsRestored) {
  writeZip(archive, {{"MEMO/00001.TXT", "restored memo"}, {"QMEVENT.DBF", "x"}}, backup::kArchivePassword);
  xb::Table user;
  OpenEventLogTable(dir.path(), user, false);
  expectRefused("QMEVENT.DBF");
}

TEST_F(RestoreTest, OldArchivesWithCp949NamesAndBackslashesRestoreIntoTheirFolders) {
  const std::string cp949Name = "MEMO\\\xB8\xDE\xB8\xF0.TXT";  // MEMO\메모.TXT
  writeZip(archive, {{cp949Name, "memo text"}}, backup::kArchivePassword, ZIP_FL_ENC_RAW);
  const auto listing = restore::ReadArchive(archive);
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].name, "메모.TXT");
  EXPECT_EQ(listing.entries[0].folder, "MEMO");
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

TEST_F(RestoreTest, NotAZipFileIsNamedAsSuch) {
  writeText(archive, "this is no zip");
  expectRefused("ZIP");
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
namespace {

std::vector<std::string> stagingFolders(const fs::path& dataFolder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dataFolder))
    if (e.path().filename().string().rfind(".restore-", 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

}  // namespace

TEST_F(RestoreTest, AFileEntryNamedAsAFolderIsRefusedAndBothFoldersStayWhole) {
  writeText(dir / "BackUp/veldor-2024-05-01-0900.zip", "an earlier archive");
  struct Case {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string named;  // the entry the message names
  };
  const std::vector<Case> cases = {
      {{{"KWN.DBF", "new drivers"}, {"backup", "a file"}}, "backup"},
      {{{"KWN.DBF", "new drivers"}, {"BACKUP", "a file"}}, "BACKUP"},
      {{{"MEMO", "a file"}, {"KWN.DBF", "new drivers"}}, "MEMO"},
      {{{"memo/", ""}, {"memo", "a file"}}, "memo"},
      {{{"KWN.DBF", "new drivers"}, {"Sys", "a file"}}, "Sys"},
      // A file where another entry needs a folder that the data folder does not have yet.
      {{{"NEWDIR", "a file"}, {"newdir/x.txt", "inside"}}, "NEWDIR"},
      // The restore's own staging folder.
      {{{"KWN.DBF", "new drivers"}, {".restore-1/new/0", "a file"}}, ".restore-1/new/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    writeZip(archive, c.entries, backup::kArchivePassword);
    expectRefused("폴더와 이름이 같은 파일이 있어 복구하지 않습니다.\r" + c.named);
    EXPECT_TRUE(fs::is_directory(dir / "BackUp"));
    EXPECT_TRUE(fs::is_directory(dir / "MEMO"));
    EXPECT_EQ(readFile(dir / "BackUp/veldor-2024-05-01-0900.zip"), "an earlier archive");
    EXPECT_EQ(readFile(dir / "MEMO/00001.TXT"), "a memo");
    EXPECT_FALSE(fs::exists(dir / "NEWDIR"));
    EXPECT_TRUE(stagingFolders(dir.path()).empty());
  }
}

class InterruptedRestoreTest : public RestoreTest {
protected:
  void SetUp() override {
    RestoreTest::SetUp();
    // Replaced files, a new file in an existing folder and one in a new folder: every kind of move.
    entries = {{"KWN.DBF", "new drivers"},
               {"MEMO/00001.TXT", "new memo"},
               {"MEMO/00002.TXT", "added memo"},
               {"NEWDIR/n.txt", "in a new folder"},
               {"MONTH/whatever.xyz", "new month file"}};
    writeZip(archive, entries, backup::kArchivePassword);
    before = snapshot(dir.path());
    after = before;
    for (const auto& [name, content] : entries) after[name] = content;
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
  std::vector<std::pair<std::string, std::string>> entries;
  std::map<std::string, std::string> before, after;
};

TEST_F(InterruptedRestoreTest, AKillAtAnyPointOfTheMovesLeavesAllOldOrAllNewAfterTheNextStart) {
  // Seven renames (two for each replaced file, one for each new one), then the commit: points 0..7 come
  // before a rename, 8 before the commit, 9 after it.
  for (int stop = 0; stop <= 9; ++stop) {
    SCOPED_TRACE("killed at point " + std::to_string(stop));
    ASSERT_EQ(restoreKilledAt(stop), 100 + SIGKILL);
    ASSERT_EQ(stagingFolders(dir.path()).size(), 1u);
    const auto recovery = restore::FinishInterruptedRestores(dir.path());
    EXPECT_EQ(recovery.rolledBack, stop <= 8 ? 1 : 0);
    EXPECT_EQ(recovery.finished, stop <= 8 ? 0 : 1);
    EXPECT_EQ(recovery.removed, 1);
    EXPECT_EQ(snapshot(dir.path()), stop <= 8 ? before : after);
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
  EXPECT_EQ(points, 10);
  EXPECT_EQ(snapshot(dir.path()), after);
}

TEST_F(InterruptedRestoreTest, TheNextRestoreRollsBackAKilledOneFirst) {
  ASSERT_EQ(restoreKilledAt(4), 100 + SIGKILL);
  writeZip(archive, {{"KWN.DBF", "other drivers"}}, backup::kArchivePassword);
  const auto result = restore::RestoreArchive(archive, dir.path());
  ASSERT_TRUE(result.restored) << result.error;
  auto expected = before;
  expected["KWN.DBF"] = "other drivers";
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
