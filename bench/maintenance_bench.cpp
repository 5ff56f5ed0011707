// The maintenance work on a busy office's data folder: 200,000 customers, 5,000 drivers and 1,000,000 runs.
// Measures the general system check (pack and reindex of every table), a local backup, the restore of that
// archive, and its upload to a local FTP server (pyftpdlib) when one can be started; each also in MB/s of
// table data. One run each: the work is long enough to need no repetition; the CPU time is this process's,
// not the FTP server's. --quick runs on a tenth of the rows.
#include "BenchFigures.h"

#include "app/setup/DataFolderSetup.h"
#include "maintenance/backup.h"
#include "base/clock.h"
#include "base/ini.h"
#include "base/paths.h"
#include "maintenance/restore.h"
#include "maintenance/systemcheck.h"
#include "support/FtpServer.h"
#include "xbase/Table.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rows of distinct, plausible texts, appended without the index (the check builds it).
void fill(const fs::path& table, int rows, const std::vector<std::pair<const char*, const char*>>& fields) {
  fs::remove(fs::path(table).replace_extension(".NSX"));
  xb::Table t;
  t.open(table.string(), xb::OpenMode::Exclusive);
  char buf[64];
  for (int i = 0; i < rows; ++i) {
    t.append();
    for (const auto& [field, pattern] : fields) {
      std::snprintf(buf, sizeof buf, pattern, i % 100000, i % 97);
      t.setString(field, buf);
    }
    t.post();
  }
  t.close();
}

std::uint64_t tableBytes(const fs::path& dir) {
  std::uint64_t total = 0;
  for (const std::string& f : backup::CollectFiles(dir)) total += fs::file_size(dir / f);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int scale = quick ? 10 : 1;
  char templ[] = "/tmp/orv-maint-bench-XXXXXX";
  const fs::path dir = mkdtemp(templ);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  std::printf("filling %s ...\n", dir.c_str());
  fill(dir / "KWM.DBF", 200000 / scale,
       {{"QMM01", "고객%05d"}, {"QMM02", "상사%02d"}, {"QMM12", "010-%04d-1234"}, {"QMM22", "서울 중구 태평로 %d"}});
  fill(dir / "KWN.DBF", 5000 / scale, {{"KWN03", "기사%05d"}});
  fill(dir / "KWH.DBF", 1000000 / scale,
       {{"KWH00", "240101-%05d"}, {"KWH02", "고객%05d"}, {"KWH04", "2024.01.%02d"}, {"KWH06", "서울 강남구 %d"},
        {"KWH08", "부산 해운대구 %d"}});
  const double dataMb = double(tableBytes(dir)) / (1024.0 * 1024.0);

  auto list = systemcheck::BaseTableList();
  const auto mainList = systemcheck::MainWindowTableList();
  list.insert(list.end(), mainList.begin(), mainList.end());
  const auto speed = [&](const char* name, const Timed& took, double mb) {
    figures.note(name, std::to_string(static_cast<int>(mb / (wallNs(took) / 1e9))) + " MB/s");
  };
  systemcheck::CheckResult check;
  speed("system_check", figures.time("system_check", 0, 1, [&](int) { check = systemcheck::CheckIndexes(dir, list); }),
        dataMb);
  figures.check("system_check", check.ok, check.ok ? "" : check.errors.front());

  backup::Request request;
  request.dataFolder = dir;
  request.useLastLocation = true;
  backup::Outcome made;
  speed("backup", figures.time("backup", 0, 1, [&](int) { made = backup::RunBackup(request); }), dataMb);
  const double archiveMb = double(fileBytes(made.archive)) / (1024.0 * 1024.0);
  figures.check("backup", archiveMb > dataMb / 100, "an archive written");

  const fs::path archive = dir.parent_path() / (dir.filename().string() + ".zip");
  fs::rename(made.archive, archive);
  restore::Result restored;
  speed("restore", figures.time("restore", 0, 1, [&](int) { restored = restore::RestoreArchive(archive, dir); }),
        dataMb);
  figures.check("restore", restored.restored, "restore failed: " + restored.error);

  if (figures.check("upload_local_ftp", HasFtpServer(),
                    "python3-pyftpdlib is not installed (scripts/install-deps installs it)")) {
    char rootTempl[] = "/tmp/orv-maint-ftp-XXXXXX";
    const fs::path root = mkdtemp(rootTempl);
    const int port = freePort();
    FtpServer server(root, port);
    backup::WebServer web{"127.0.0.1", port, "backup", "secret", "BENCH"};
    std::string answer;
    speed("upload_local_ftp", figures.time("upload_local_ftp", 0, 1, [&](int) {
            answer = backup::UploadArchive(web, "bench.zip", archive, clock_::now());
          }), archiveMb);
    figures.check("upload_local_ftp", answer.rfind("1", 0) == 0, "the upload's answer: " + answer);
    server.stop();
    fs::remove_all(root);
  }
  std::printf("table data %.1f MB, archive %.1f MB\n", dataMb, archiveMb);
  fs::remove(archive);
  fs::remove_all(dir);
  return figures.finish();
}
