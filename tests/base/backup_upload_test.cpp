// The web backup against a local FTP server (pyftpdlib, started here): the archive lands in the day's folder
// and is logged as "웹" + its name; with the server gone, nothing is logged and the archive stays.
#include "base/backup.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "support/DataFolderFixture.h"
#include "support/FileText.h"
#include "xbase/Table.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <thread>

// Runs the web backup from end to end against an FTP server in a child process and checks the
// delivered file, the outcome and the backup log. SetUp picks a port and writes it with the
// account to QMBACK.INI but starts no server; each test starts its own on that port, so one of
// them can stop it before the backup runs. The account in the INI file must match the one on the
// server's command line.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The zeroed address leaves the port at 0, which lets the system choose a free one; getsockname
// then tells which. The socket is closed so that the server can bind the port itself.
int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// Only connects and hangs up, which is enough to tell that something listens on the port.
bool accepting(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// A pyftpdlib server on 127.0.0.1 with one writable account, stopped when the guard goes.
class FtpServer {
public:
  // Returns when the server answers, when the child has ended, or after 600 waits of 50 ms, about
  // thirty seconds. It does not throw on failure, so callers have to ask ready().
  FtpServer(const fs::path& root, int port) {
    const std::string p = std::to_string(port);
    const std::string r = root.string();
    // The array keeps pointers into p and r, so both strings must live until posix_spawn has
    // returned. The closing nullptr marks the end of the arguments.
    const char* argv[] = {"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", p.c_str(), "-w",
                          "-d", r.c_str(), "-u", "backup", "-P", "secret", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // Readiness, not speed: wait until it answers (or has plainly failed to start).
    for (int i = 0; pid_ > 0 && i < 600 && !accepting(port); ++i) {
      int status = 0;
      // WNOHANG asks without waiting. A child found ended is already reaped by this call, so pid_
      // is reset and stop() will not signal a process number that is no longer ours.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ready_ = pid_ > 0 && accepting(port);
  }
  ~FtpServer() { stop(); }
  void stop() {
    // Makes a second call harmless: after an explicit stop() the destructor finds -1 and returns.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Waits for the child to end, so the port no longer answers once stop() returns and no zombie
    // process remains.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool ready() const { return ready_; }

private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

class UploadTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    // A failed import gives a nonzero status; the skip leaves SetUp at once and the test body is
    // not run.
    if (std::system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "python3-pyftpdlib is not installed";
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
  TempDir serverRoot;
  int port = 0;
};

}  // namespace

TEST_F(UploadTest, TheArchiveLandsInTheDaysFolderAndIsLoggedAsAWebBackup) {
  FtpServer server(serverRoot.path(), port);
  ASSERT_TRUE(server.ready());
  const auto outcome = runWeb();
  ASSERT_EQ(outcome.kind, backup::Outcome::Done) << outcome.message;
  // The name joins the Installation setting with the fixed clock's date and time: TEST, 24-05-15
  // and 0941.
  const std::string name = "TEST-24-05-15-0941-000000.zip";
  const fs::path landed = serverRoot.path() / "WEB-BACK/2024-05-15" / name;
  ASSERT_TRUE(fs::exists(landed));
  EXPECT_GT(fs::file_size(landed), 0u);
  // After a successful upload the local archive is gone; the failure test below expects the
  // opposite.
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
  EXPECT_EQ(runWeb().kind, backup::Outcome::Done);
}

TEST_F(UploadTest, WithTheServerStoppedNothingIsLoggedAndTheArchiveStays) {
  {
    // The server is started and checked before the block's end stops it, so the port is known to
    // have worked and the failure comes from the missing server.
    FtpServer server(serverRoot.path(), port);
    ASSERT_TRUE(server.ready());
  }
  const auto outcome = runWeb();
  EXPECT_EQ(outcome.kind, backup::Outcome::Failed);
  EXPECT_EQ(outcome.message, "웹서버에 연결이 되지 않습니다. 고객지원실로 문의하세요");
  EXPECT_TRUE(fs::exists(dir / "BackUp" / "TEST-24-05-15-0941-000000.zip"));
  EXPECT_EQ(logRows(), 0u);
}
