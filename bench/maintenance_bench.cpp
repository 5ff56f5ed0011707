// The maintenance work on a busy office's data folder: 200,000 customers, 5,000 drivers and 1,000,000 runs.
// Measures the general system check (pack and reindex of every table), a local backup, the restore of that
// archive, and its upload to a local FTP server (pyftpdlib) when one can be started; each also in MB/s of
// table data. Prints a table, then one "BENCH <figure> ours_ns=<ns> ours_cpu_ns=<ns>" line per figure (one run
// each: the work is long enough to need no repetition; the CPU time is this process's, not the FTP server's);
// --quick runs on a tenth of the rows.
#include "BenchClock.h"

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

struct Figure {
  std::string name;
  Timed took;
  double mb;
};

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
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

  std::vector<Figure> figures;
  auto list = systemcheck::BaseTableList();
  const auto mainList = systemcheck::MainWindowTableList();
  list.insert(list.end(), mainList.begin(), mainList.end());
  Stopwatch t;
  const auto check = systemcheck::CheckIndexes(dir, list);
  figures.push_back({"system_check", t.elapsed(), dataMb});
  if (!check.ok) std::printf("check failed: %s\n", check.errors.front().c_str());

  backup::Request request;
  request.dataFolder = dir;
  request.useLastLocation = true;
  t = Stopwatch();
  const auto made = backup::RunBackup(request);
  figures.push_back({"backup", t.elapsed(), dataMb});
  const double archiveMb = double(fs::file_size(made.archive)) / (1024.0 * 1024.0);

  const fs::path archive = dir.parent_path() / (dir.filename().string() + ".zip");
  fs::rename(made.archive, archive);
  t = Stopwatch();
  const auto restored = restore::RestoreArchive(archive, dir);
  figures.push_back({"restore", t.elapsed(), dataMb});
  if (!restored.restored) std::printf("restore failed: %s\n", restored.error.c_str());

  if (HasFtpServer()) {
    char rootTempl[] = "/tmp/orv-maint-ftp-XXXXXX";
    const fs::path root = mkdtemp(rootTempl);
    const int port = freePort();
    FtpServer server(root, port);
    backup::WebServer web{"127.0.0.1", port, "backup", "secret", "BENCH"};
    t = Stopwatch();
    const std::string answer = backup::UploadArchive(web, "bench.zip", archive, clock_::now());
    figures.push_back({"upload_local_ftp", t.elapsed(), archiveMb});
    if (answer.rfind("1", 0) != 0) std::printf("upload failed\n");
    server.stop();
    fs::remove_all(root);
  } else {
    std::printf("upload: python3-pyftpdlib is not installed, not measured\n");
  }

  std::printf("\n%-18s %12s %12s %10s\n", "figure", "seconds", "cpu seconds", "MB/s");
  for (const Figure& f : figures)
    std::printf("%-18s %12.2f %12.2f %10.1f\n", f.name.c_str(), wallNs(f.took) / 1e9, f.took.cpuNs / 1e9,
                f.mb / (wallNs(f.took) / 1e9));
  std::printf("table data %.1f MB, archive %.1f MB\n\n", dataMb, archiveMb);
  for (const Figure& f : figures) printBench(f.name.c_str(), f.took);
  fs::remove(archive);
  fs::remove_all(dir);
  return 0;
}
