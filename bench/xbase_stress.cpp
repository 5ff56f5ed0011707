// Stress run of the table engine under kills: 4 writers, a key editor, a deleter and 2 walkers share one
// table with three tags while the supervisor SIGKILLs one of them at random moments and starts it again.
// Every engine error a process meets while it is alive is a failure; at the end, once the index has been
// made sure of as the openers do, every tag must hold exactly the table's live rows in key order.
// Usage: xbase_stress [--seconds N] [--seed N] [--keep]   (default 60 s; --keep leaves the folder)
// Exit code 0 when nothing failed; the summary names each kind of failure with its count.
#include "xbase/Error.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::vector<xb::TagSpec> kTags = {
    {"CODE", "CODE", "", 0, false, false},
    {"NUMD", "NUM", "", 0, false, true},  // numeric, descending
    {"CNAME", "CODE+NAME", "", 0, false, false},
};

enum class Role { Writer, Editor, Deleter, Walker };

struct Worker {
  Role role;
  int number;  // among the workers of its role
  pid_t pid = 0;
  int starts = 0;
  int kills = 0;
};

const char* roleName(Role r) {
  switch (r) {
    case Role::Writer: return "writer";
    case Role::Editor: return "key editor";
    case Role::Deleter: return "deleter";
    case Role::Walker: return "walker";
  }
  return "?";
}

// Operations done, per worker slot, in memory shared with the children.
struct Counters {
  std::atomic<long> ops[16];
};

std::string code(std::mt19937& rng) {
  char b[16];
  std::snprintf(b, sizeof b, "%08u", static_cast<unsigned>(rng() % 100000));
  return b;
}

// One line per failure, appended by whichever process meets it (a short write with O_APPEND is whole).
void reportFailure(const std::string& failureLog, const Worker& w, const std::string& what) {
  std::string line = std::string(roleName(w.role)) + " " + std::to_string(w.number) + "\t" + what + "\n";
  int fd = ::open(failureLog.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
  ::close(fd);
}

void openAsTheProgramDoes(xb::Table& t, const std::string& path, bool durable) {
  t.setLockWait(10s);
  xb::Table::ensureIndex(path, kTags, 10s);
  t.setCommitLevel(durable ? xb::CommitLevel::Full : xb::CommitLevel::Normal);
  t.open(path, xb::OpenMode::Shared, 10s);
}

[[noreturn]] void runWorker(const Worker& w, int slot, const std::string& path, const std::string& failureLog,
                            Counters* counters, unsigned seed) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::mt19937 rng(seed);
  std::atomic<long>& ops = counters->ops[slot];
  for (;;) {
    try {
      xb::Table t;
      openAsTheProgramDoes(t, path, w.role == Role::Writer ? w.number % 2 == 1 : w.number == 0);
      for (;;) {
        switch (w.role) {
          case Role::Writer: {
            t.append();
            t.setString("CODE", code(rng));
            t.setString("NAME", "W" + std::to_string(w.number) + "-" + std::to_string(ops.load()));
            t.setInt("NUM", static_cast<std::int64_t>(rng() % 2000) - 1000);
            t.post();
            break;
          }
          case Role::Editor:
          case Role::Deleter: {
            const std::uint32_t r = 1 + static_cast<std::uint32_t>(rng() % (t.recordCount() + 5));
            if (!t.go(r)) break;
            if (w.role == Role::Deleter) {
              t.remove();
              break;
            }
            t.edit();
            if (t.isDeleted()) {
              t.cancel();
              break;
            }
            t.setString("CODE", code(rng));
            t.setInt("NUM", static_cast<std::int64_t>(rng() % 2000) - 1000);
            t.post();
            break;
          }
          case Role::Walker: {
            t.setIndexOrder(1 + static_cast<int>(rng() % kTags.size()));
            int steps = 0;
            for (t.first(); !t.eof() && steps < 300; t.next(), ++steps) (void)t.getString("CODE");
            if (t.recNo() != 0) (void)t.position();
            (void)t.count();
            t.setIndexOrder("CODE");
            (void)t.seek(code(rng).substr(0, 3));
            break;
          }
        }
        ops.fetch_add(1, std::memory_order_relaxed);
      }
    } catch (const std::exception& e) {
      reportFailure(failureLog, w, e.what());
    } catch (...) {
      reportFailure(failureLog, w, "an exception that is no std::exception");
    }
    // Carry on, as a user would try again; a burst of the same failure is still one line per attempt.
    std::this_thread::sleep_for(20ms);
  }
}

// The tags against the table, read in record order: each tag must walk exactly the live rows, ordered
// by key, equal keys in record order.
std::vector<std::string> checkTags(const std::string& path) {
  std::vector<std::string> faults;
  xb::Table::ensureIndex(path, kTags);
  xb::Table t;
  t.open(path, xb::OpenMode::Exclusive);
  std::vector<std::pair<std::uint32_t, std::string>> rows;  // live rows: recno, record bytes
  for (t.first(); !t.eof(); t.next()) rows.emplace_back(t.recNo(), std::string(t.record(), t.recordLength()));
  for (std::size_t k = 0; k < kTags.size(); ++k) {
    const xb::TagSpec& tag = kTags[k];
    xb::Expr key = xb::Expr::compile(tag.expression, t.fields());
    std::vector<std::pair<std::string, std::uint32_t>> keyed;
    for (const auto& [recno, bytes] : rows) keyed.emplace_back(key.key(bytes.data()), recno);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return tag.descending ? a.first > b.first : a.first < b.first;
      return a.second < b.second;
    });
    std::vector<std::uint32_t> expected, walked;
    for (const auto& e : keyed) expected.push_back(e.second);
    t.setIndexOrder(static_cast<int>(k) + 1);
    for (t.first(); !t.eof(); t.next()) walked.push_back(t.recNo());
    const std::uint32_t counted = t.count();
    if (walked != expected || counted != expected.size())
      faults.push_back("tag " + tag.name + " disagrees with the table: " + std::to_string(walked.size()) +
                       " rows walked, " + std::to_string(counted) + " counted, " + std::to_string(expected.size()) +
                       " live rows");
  }
  std::printf("rows: %u records, %zu live\n", t.recordCount(), rows.size());
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  unsigned seed = static_cast<unsigned>(std::random_device{}());
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::atoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--keep") keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--seed N] [--keep]\n", argv[0]);
      return 2;
    }
  }
  std::printf("seed %u, %d s\n", seed, seconds);

  const fs::path dir = fs::temp_directory_path() / ("xbase-stress-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "STRESS.DBF").string();
  const std::string failureLog = (dir / "failures.log").string();
  xb::Table::create(path, {{"CODE", 'C', 8}, {"NAME", 'C', 12}, {"NUM", 'N', 6}});
  xb::Table::ensureIndex(path, kTags);

  auto* counters = static_cast<Counters*>(
      ::mmap(nullptr, sizeof(Counters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (counters == MAP_FAILED) return 2;
  new (counters) Counters{};

  std::vector<Worker> workers;
  for (int i = 0; i < 4; ++i) workers.push_back({Role::Writer, i});
  workers.push_back({Role::Editor, 0});
  workers.push_back({Role::Deleter, 0});
  for (int i = 0; i < 2; ++i) workers.push_back({Role::Walker, i});

  std::mt19937 rng(seed);
  auto start = [&](std::size_t slot) {
    Worker& w = workers[slot];
    const unsigned childSeed = static_cast<unsigned>(rng());
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) runWorker(w, static_cast<int>(slot), path, failureLog, counters, childSeed);
    w.pid = pid;
    ++w.starts;
  };
  for (std::size_t s = 0; s < workers.size(); ++s) start(s);

  // Kill one worker at a random moment, wait for it to be gone, start it again.
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  long kills = 0;
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 150000));
    const std::size_t slot = rng() % workers.size();
    ::kill(workers[slot].pid, SIGKILL);
    ::waitpid(workers[slot].pid, nullptr, 0);
    ++workers[slot].kills;
    ++kills;
    start(slot);
  }
  for (Worker& w : workers) ::kill(w.pid, SIGKILL);
  for (Worker& w : workers) ::waitpid(w.pid, nullptr, 0);

  std::printf("%ld kills\n%-12s %3s %8s %8s\n", kills, "worker", "#", "starts", "ops");
  for (std::size_t s = 0; s < workers.size(); ++s)
    std::printf("%-12s %3d %8d %8ld\n", roleName(workers[s].role), workers[s].number, workers[s].starts,
                counters->ops[s].load());

  // Failures met by live processes, one line per message with its count and the workers that met it.
  struct Kind {
    int count = 0;
    std::map<std::string, int> workers;
  };
  std::map<std::string, Kind> kinds;
  {
    std::ifstream in(failureLog);
    for (std::string line; std::getline(in, line);) {
      const std::size_t tab = line.find('\t');
      Kind& k = kinds[line.substr(tab + 1)];
      ++k.count;
      ++k.workers[line.substr(0, tab)];
    }
  }
  std::vector<std::string> tagFaults;
  try {
    tagFaults = checkTags(path);
  } catch (const std::exception& e) {
    tagFaults.push_back(std::string("the final check failed: ") + e.what());
  }
  int failures = 0;
  for (const auto& [what, kind] : kinds) {
    std::string who;
    for (const auto& [worker, n] : kind.workers) who += (who.empty() ? "" : ", ") + worker + " x" + std::to_string(n);
    std::printf("FAILURE x%d: %s\n    met by %s\n", kind.count, what.c_str(), who.c_str());
    failures += kind.count;
  }
  for (const auto& f : tagFaults) std::printf("FAILURE: %s\n", f.c_str());
  failures += static_cast<int>(tagFaults.size());
  std::printf("%s: %d failures\n", failures == 0 ? "PASSED" : "FAILED", failures);
  if (keep) std::printf("folder kept: %s\n", dir.c_str());
  else fs::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
