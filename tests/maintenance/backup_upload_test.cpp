// The web backup against a local FTP server (pyftpdlib, started here): the archive lands in the day's folder
// and is logged as "웹" + its name; with the server gone, nothing is logged and the archive stays.
#include "maintenance/backup.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "xbase/Table.h"

#include "support/CuttingFtpServer.h"
#include "support/FtpServer.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// Fixture that points the web backup at a local FTP port through QMBACK.INI, so a test only has to
// start a server, or leave it stopped, and call runWeb(). The outcome is then judged from three
// places: the server's folder, the local archive and the rows of the backup log.
class UploadTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    ASSERT_TRUE(HasFtpServer()) << "python3-pyftpdlib is not installed";
    // The port is picked before any server runs because the INI must name it first; a test then
    // starts its server on this same number.
    port = freePort();
    const fs::path ini = paths::logFile("QMBACK.INI");
    ini::writeString(ini, "WEB", "Host", "127.0.0.1");
    ini::writeInt(ini, "WEB", "Port", port);
    ini::writeString(ini, "WEB", "User", "backup");
    ini::writeString(ini, "WEB", "Password", "secret");
    ini::writeString(ini, "WEB", "Installation", "TEST");
  }
  backup::Outcome runWeb() {
    backup::Request r;
    r.dataFolder = dir.path();
    r.web = true;
    return backup::RunBackup(r);
  }
  std::uint32_t logRows() {
    xb::Table log;
    OpenBackupLogTable(dir.path(), log, false);
    return log.recordCount();
  }
  // A fixture member, so the folder outlives the server a test body starts on it.
  TempDir serverRoot;
  int port = 0;
};

}  // namespace

TEST_F(UploadTest, TheArchiveLandsInTheDaysFolderAndIsLoggedAsAWebBackup) {
  FtpServer server(serverRoot.path(), port);
  ASSERT_TRUE(server.ready());
  const auto outcome = runWeb();
  ASSERT_EQ(outcome.kind, backup::Outcome::Done) << outcome.message;
  // The Installation value from SetUp, then the fixture clock's date and time: 15 May 2024, 09:41
  // gives 24-05-15-0941.
  const std::string name = "TEST-24-05-15-0941-000000.zip";
  const fs::path landed = serverRoot.path() / "WEB-BACK/2024-05-15" / name;
  ASSERT_TRUE(fs::exists(landed));
  EXPECT_GT(fs::file_size(landed), 0u);
  // After a successful upload the local archive is gone; the failure tests below expect it to
  // remain.
  EXPECT_FALSE(fs::exists(outcome.archive));
  EXPECT_EQ(outcome.message, "웹서버에 [" + name + "] 보관하였습니다.\r");
  xb::Table log;
  OpenBackupLogTable(dir.path(), log, false);
  ASSERT_EQ(log.recordCount(), 1u);
  log.first();
  EXPECT_EQ(trimmed(log.getString("QMBACK04")), "웹" + name);
  EXPECT_EQ(log.getString("QMBACK01"), "2024.05.15");
  // A second backup the same day finds the folder there and still succeeds.
  clock.set(clock_::fromCivil(2024, 5, 15, 9, 42));
  // The clock moved on one minute, so this archive is named with 0942 and does not meet the first
  // one in the shared day folder.
  EXPECT_EQ(runWeb().kind, backup::Outcome::Done);
}

TEST_F(UploadTest, WithTheServerStoppedNothingIsLoggedAndTheArchiveStays) {
  {
    // The server lives only in this block. Its ready() check shows the port could be served, so
    // the failure below comes from the server being gone.
    FtpServer server(serverRoot.path(), port);
    ASSERT_TRUE(server.ready());
  }
  const auto outcome = runWeb();
  EXPECT_EQ(outcome.kind, backup::Outcome::Failed);
  EXPECT_EQ(outcome.message, "웹서버에 연결이 되지 않습니다. 고객지원실로 문의하세요");
  EXPECT_TRUE(fs::exists(dir / "BackUp" / "TEST-24-05-15-0941-000000.zip"));
  EXPECT_EQ(logRows(), 0u);
}

TEST_F(UploadTest, AnArchiveTheServerDidNotKeepWholeIsNoBackup) {
  CuttingFtpServer server(serverRoot.path() / "cutting", "backup", "secret");
  ASSERT_FALSE(server.port().empty()) << "the cutting FTP server did not start";
  // Replaces the port written by SetUp, since this server picks its own. The check above keeps
  // std::stoi from throwing on an empty string.
  ini::writeInt(paths::logFile("QMBACK.INI"), "WEB", "Port", std::stoi(server.port()));
  struct Case {
    const char* keep;
    const char* said;
  } cases[] = {{"half", "바이트"}, {"none", "저장하지 않았습니다"}};
  // The clock stands still between the cases, so both runs produce the same archive name, the
  // second while the first run's archive is still in place.
  for (const Case& c : cases) {
    server.keep(c.keep);
    const auto outcome = runWeb();
    EXPECT_EQ(outcome.kind, backup::Outcome::Failed) << c.keep;
    EXPECT_EQ(outcome.message.rfind("웹서버에 [TEST-24-05-15-0941-000000.zip] 보관하지 못했습니다.", 0), 0u) << outcome.message;
    EXPECT_NE(outcome.message.find(c.said), std::string::npos) << outcome.message;
    EXPECT_TRUE(fs::exists(outcome.archive)) << c.keep;
    EXPECT_EQ(logRows(), 0u) << c.keep;
    // Calls the upload directly with the archive just kept, under another remote name: the failure
    // comes back as the string "0".
    EXPECT_EQ(backup::UploadArchive(backup::ReadWebServer(), "x.zip", outcome.archive, clock_::now()), "0") << c.keep;
  }
}
