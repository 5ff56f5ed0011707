// Stress run of backup and restore under kills: restores of one archive over a data folder and backups over
// an earlier archive run in child processes that are SIGKILLed at random moments (a random time, or a
// random point of the restore's move phase). After each kill the recovery runs (sometimes killed itself
// first) and the data folder must hold all its old files or all the archive's, with no staging folder left;
// the earlier archive must be byte for byte what it was, and the next backup must clear the temporaries.
// Usage: maintenance_stress [--seconds N] [--seed N] [--keep]   (default 60 s; --keep leaves the folder)
// Exit code 0 when nothing failed; the summary gives runs, kills, recoveries and failures.
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "xbase/Table.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Files = std::map<std::string, std::string>;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

Files snapshot(const fs::path& root) {
  Files out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = readFile(e.path());
  return out;
}

std::string noise(std::mt19937& rng, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>('a' + rng() % 26);
  return s;
}

// A table's header (one character field, no rows), made once: the archive's tables must read as tables,
// and their rows are what rowsOf gives after it.
const std::string& tableHead(const fs::path& root) {
  static const std::string head = [&] {
    const fs::path file = root / "head.DBF";
    xb::Table::create(file.string(), {{"TEXT", 'C', 50}});
    std::string bytes = readFile(file);
    fs::remove(file);
    if (!bytes.empty() && bytes.back() == 0x1A) bytes.pop_back();
    return bytes;
  }();
  return head;
}

// About `bytes` of whole rows of that table (a live mark and 50 letters each), past a count of none: what a
// killed writer leaves, which a restore takes.
std::string rowsOf(std::mt19937& rng, std::size_t bytes) {
  std::string s;
  for (std::size_t n = 0; n < bytes / 51; ++n) s += ' ' + noise(rng, 50);
  return s;
}

// Puts the folder back to exactly `files` (files the archive added go).
void resetTo(const fs::path& root, const Files& files) {
  fs::create_directories(root);
  for (const auto& [name, _] : snapshot(root))
    if (!files.count(name)) fs::remove(root / name);
  for (const auto& [name, content] : files) writeFile(root / name, content);
}

struct Counts {
  long runs = 0, kills = 0, finishedUnkilled = 0, recoveries = 0, rolledBack = 0, rolledForward = 0,
       recoveriesKilled = 0, backupRuns = 0, backupKills = 0, backupsReplaced = 0, temporariesCleared = 0, failures = 0;
};

void failure(Counts& c, const std::string& what) {
  ++c.failures;
  if (c.failures <= 20) std::fprintf(stderr, "FAILURE: %s\n", what.c_str());
}

// Starts `work` in a child; kills it after `delay` (or once it reports reaching its stop point through the
// pipe when `byPoint`). True when the kill landed before the child ended by itself.
bool runKilled(const std::function<void(int reportFd)>& work, std::chrono::microseconds delay, bool byPoint) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    work(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  if (byPoint) {
    char c;
    (void)!read(fds[0], &c, 1);  // a point reached, or the child ended without reaching it
  } else {
    std::this_thread::sleep_for(delay);
  }
  close(fds[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// An archive made by the backup's own writer from a folder holding `files`.
void makeArchiveOf(const fs::path& scratch, const Files& files, const fs::path& target) {
  fs::remove_all(scratch);
  for (const auto& [name, content] : files) writeFile(scratch / name, content);
  std::string error;
  if (!backup::MakeArchive(scratch, backup::CollectFiles(scratch), target, {}, &error)) {
    std::fprintf(stderr, "cannot make the archive: %s\n", error.c_str());
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  unsigned seed = static_cast<unsigned>(std::random_device{}());
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = static_cast<unsigned>(std::atoll(argv[++i]));
    else if (!std::strcmp(argv[i], "--keep")) keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--seed N] [--keep]\n", argv[0]);
      return 2;
    }
  }
  std::printf("maintenance_stress: %d s, seed %u\n", seconds, seed);
  std::mt19937 rng(seed);
  char templ[] = "/tmp/maintenance-stress-XXXXXX";
  const fs::path root = mkdtemp(templ);
  const fs::path data = root / "data", scratch = root / "scratch", backups = root / "backups";
  const fs::path newArchive = root / "new.zip", target = backups / "veldor.zip";

  // The old folder: tables with memo files, memos, month files; the archive replaces most of them, adds
  // some (also in a folder the data folder lacks) and leaves some out.
  Files oldFiles, archived;
  fs::create_directories(root);
  const std::string& head = tableHead(root);
  for (int t = 0; t < 12; ++t) {
    // The tables a backup of this system must hold come first.
    const std::string name = t < 3 ? restore::RequiredTables()[t].substr(0, 3) : "T" + std::to_string(t);
    oldFiles[name + ".DBF"] = head + rowsOf(rng, 2000 + rng() % 6000);
    oldFiles[name + ".ZOZ"] = "old " + noise(rng, 2000);
    if (t % 4 != 3) archived[name + ".DBF"] = head + rowsOf(rng, 2000 + rng() % 6000);
  }
  for (int m = 0; m < 150; ++m) {
    char name[32];
    std::snprintf(name, sizeof name, "MEMO/%05d.TXT", m);
    if (m < 120) oldFiles[name] = "old memo " + noise(rng, 100 + rng() % 600);
    if (m >= 30) archived[name] = "new memo " + noise(rng, 100 + rng() % 600);
  }
  archived["MONTH/202405.DAT"] = "new month " + noise(rng, 4000);
  archived["DATA/EXTRA.DBF"] = head + rowsOf(rng, 8000);
  oldFiles["MONTH/202404.DAT"] = "old month " + noise(rng, 4000);
  makeArchiveOf(scratch, archived, newArchive);
  Files newFiles = oldFiles;
  for (const auto& [name, content] : archived) newFiles[name] = content;

  resetTo(data, oldFiles);
  fs::create_directories(backups);
  makeArchiveOf(data, oldFiles, target);

  // How long a whole restore and a whole backup take here, for the range of kill times, and the number of
  // points of the move phase.
  int points = 0;
  restore::SetMoveHook([&](int) { ++points; });
  auto t0 = Clock::now();
  if (!restore::RestoreArchive(newArchive, data).restored) {
    std::fprintf(stderr, "a plain restore failed\n");
    return 2;
  }
  const auto restoreTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0);
  restore::SetMoveHook({});
  if (snapshot(data) != newFiles) {
    std::fprintf(stderr, "a plain restore did not give the archive's files\n");
    return 2;
  }
  resetTo(data, oldFiles);
  // The shortest of three, so that most kills land before the end rather than after it.
  auto backupTime = std::chrono::microseconds::max();
  for (int k = 0; k < 3; ++k) {
    t0 = Clock::now();
    makeArchiveOf(data, oldFiles, target);
    backupTime = std::min(backupTime, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0));
  }
  std::string earlier = readFile(target);
  std::printf("a restore takes %.1f ms (%d points in its move phase), a backup %.1f ms\n",
              restoreTime.count() / 1000.0, points, backupTime.count() / 1000.0);

  Counts c;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    // A restore killed at a random time or at a random point of its move phase.
    ++c.runs;
    const bool byPoint = rng() % 2 == 0;
    // The point after the commit is one of hundreds: given its own share, so that finishing is tried too.
    const int point = rng() % 8 == 0 ? points - 1 : static_cast<int>(rng() % points);
    const auto delay = std::chrono::microseconds(rng() % (restoreTime.count() + 1));
    const bool killed = runKilled(
        [&](int reportFd) {
          if (byPoint)
            restore::SetMoveHook([&](int at) {
              if (at != point) return;
              (void)!write(reportFd, "p", 1);
              for (;;) pause();
            });
          restore::RestoreArchive(newArchive, data);
        },
        delay, byPoint);
    killed ? ++c.kills : ++c.finishedUnkilled;
    // The recovery, now and then killed itself part-way, as a start cut short by a second crash.
    if (rng() % 4 == 0) {
      const auto recoveryDelay = std::chrono::microseconds(rng() % (restoreTime.count() / 4 + 1));
      if (runKilled([&](int) { restore::FinishInterruptedRestores(data); }, recoveryDelay, false))
        ++c.recoveriesKilled;
    }
    const auto recovery = restore::FinishInterruptedRestores(data);
    if (recovery.rolledBack + recovery.finished + recovery.removed > 0) ++c.recoveries;
    c.rolledBack += recovery.rolledBack;
    c.rolledForward += recovery.finished;
    const Files now = snapshot(data);
    const bool stagingLeft = std::any_of(now.begin(), now.end(), [](const auto& f) {
      return f.first.rfind(".restore-", 0) == 0;
    });
    if (stagingLeft)
      failure(c, "run " + std::to_string(c.runs) + ": a staging folder is left");
    else if (now != oldFiles && now != newFiles) {
      int oldCount = 0, newCount = 0, missing = 0;
      for (const auto& [name, content] : newFiles) {
        auto it = now.find(name);
        if (it == now.end()) ++missing;
        else if (it->second == content && oldFiles.count(name) && oldFiles.at(name) != content) ++newCount;
        else if (oldFiles.count(name) && it->second == oldFiles.at(name)) ++oldCount;
      }
      failure(c, "run " + std::to_string(c.runs) + ": a mixture (" + std::to_string(oldCount) + " old, " +
                     std::to_string(newCount) + " new, " + std::to_string(missing) + " missing)");
    }
    resetTo(data, oldFiles);

    // A backup over the earlier archive, killed at a random time.
    ++c.backupRuns;
    const auto backupDelay = std::chrono::microseconds(rng() % (backupTime.count() * 3 / 4 + 1));
    const bool backupKilled = runKilled(
        [&](int) {
          std::string error;
          backup::MakeArchive(data, backup::CollectFiles(data), target, {}, &error);
        },
        backupDelay, false);
    if (backupKilled) ++c.backupKills;
    // The target holds the earlier archive byte for byte, or (a backup that got as far as its rename before
    // the kill or the end) a whole new archive of the same files; libzip's bytes may differ from run to run.
    const std::string nowThere = readFile(target);
    if (nowThere != earlier) {
      const auto listing = restore::ReadArchive(target);
      if (!listing.ok || listing.entries.size() != oldFiles.size())
        failure(c, "backup " + std::to_string(c.backupRuns) + ": neither the earlier archive nor a whole new one");
      earlier = nowThere;
      ++c.backupsReplaced;
    }
    // Every tenth round a backup runs through: it must clear the temporaries of the killed ones.
    if (c.backupRuns % 10 == 0) {
      makeArchiveOf(data, oldFiles, target);
      earlier = readFile(target);
      long left = 0;
      for (const auto& e : fs::directory_iterator(backups)) left += e.path() != target;
      if (left != 0) failure(c, "backup " + std::to_string(c.backupRuns) + ": temporaries left after a backup");
      else ++c.temporariesCleared;
    }
  }

  std::printf("restores: %ld runs, %ld kills (%ld finished before the kill), %ld recoveries (%ld rolled back, "
              "%ld finished), %ld recoveries killed\n",
              c.runs, c.kills, c.finishedUnkilled, c.recoveries, c.rolledBack, c.rolledForward, c.recoveriesKilled);
  std::printf("backups: %ld runs, %ld kills, %ld replaced the earlier archive whole, %ld clean-ups checked\n",
              c.backupRuns, c.backupKills, c.backupsReplaced, c.temporariesCleared);
  std::printf("failures: %ld\n", c.failures);
  if (!keep) fs::remove_all(root);
  else std::printf("folder kept: %s\n", root.c_str());
  return c.failures == 0 ? 0 : 1;
}
