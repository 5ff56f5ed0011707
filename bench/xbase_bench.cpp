// Speed of the table engine's storage against SQLite on a run-history-like table (40 character and number
// fields, 600-byte records): appends, a full scan, a contains filter count and random go-to by record
// number, plus reading the file's bytes with read() as the physical limit of a scan.
// Usage: xbase_bench [--quick] [parent folder] [Google Benchmark options]   (--quick: a tenth of the rows)
// Each figure is one timed pass over every row; after Google Benchmark's table come the lines
// "BENCH <figure> ours_ns=.. sqlite_ns=.. speedup=.." (and "limit_ns=.." for the scan).
#include "xbase/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTextFields = 36, kNumberFields = 4;

xb::FieldList benchFields() {
  xb::FieldList f;
  for (int i = 1; i <= kTextFields; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "F%02d", i);
    f.push_back({name, 'C', i == 1 ? 18 : 15});
  }
  for (int i = 1; i <= kNumberFields; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "N%02d", i);
    f.push_back({name, 'N', 14});
  }
  return f;  // 1 + 18 + 35*15 + 4*14 = 600 bytes a record
}

// The values of row i: mostly ASCII codes and times, a few Korean names and places as in the run history.
struct RowValues {
  std::vector<std::string> text;
  std::int64_t num[kNumberFields];
};

const char* kNames[] = {"김철수", "이영희", "박민수", "최지은", "정대한"};
const char* kPlaces[] = {"서울 강남구", "부산 해운대", "대구 수성구", "인천 남동구", "광주 서구"};

void makeRow(std::uint32_t i, RowValues& v) {
  v.text.resize(kTextFields);
  char buf[32];
  for (int f = 0; f < kTextFields; ++f) {
    if (f == 2) v.text[f] = kNames[i % 5];
    else if (f == 3) v.text[f] = kPlaces[(i / 7) % 5];
    else if (f == 4) v.text[f] = (i % 1000 == 0) ? "XYZ-SPECIAL" : "ORDINARY";
    else {
      std::snprintf(buf, sizeof buf, "%c%08u-%02d", 'A' + f % 26, i, f);
      v.text[f] = buf;
    }
  }
  for (int n = 0; n < kNumberFields; ++n) v.num[n] = std::int64_t(i) * (n + 3);
}

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// ---- the run's settings, files and figures

struct Figure {
  std::string name;
  double ours = 0, peer = 0, limit = 0;
};

struct Run {
  std::uint32_t rows = 1000000;
  std::filesystem::path folder;
  std::string dbf, sql;
  bool oursFilled = false;
  sqlite3* db = nullptr;
  std::vector<Figure> figures;

  Figure& figure(const std::string& name) {
    for (Figure& f : figures)
      if (f.name == name) return f;
    figures.push_back({name});
    return figures.back();
  }
};

Run run;

// Records one timed pass of `ops` operations as the benchmark's time and as the figure's ns per operation.
double finish(benchmark::State& state, Clock::duration took, std::uint64_t ops) {
  const double seconds = std::chrono::duration<double>(took).count();
  state.SetIterationTime(seconds);
  state.SetItemsProcessed(std::int64_t(ops));
  const double ns = seconds * 1e9 / double(ops ? ops : 1);
  state.counters["ns_per_op"] = ns;
  return ns;
}

Clock::duration appendOurs(const std::string& path, xb::OpenMode mode) {
  std::filesystem::remove(path);
  xb::Table::create(path, benchFields());
  xb::Table t;
  t.open(path, mode);
  RowValues v;
  auto start = Clock::now();
  for (std::uint32_t i = 1; i <= run.rows; ++i) {
    makeRow(i, v);
    t.append();
    for (int f = 0; f < kTextFields; ++f) t.setString(f, v.text[f]);
    for (int n = 0; n < kNumberFields; ++n) t.setInt(kTextFields + n, v.num[n]);
    t.post();
  }
  t.commit();
  return Clock::now() - start;
}

// The table the reading figures use, filled (untimed) when the append figure did not run.
void needOurs() {
  if (!run.oursFilled) appendOurs(run.dbf, xb::OpenMode::Shared);
  run.oursFilled = true;
}

Clock::duration appendPeer() {
  if (run.db) sqlite3_close(run.db);
  std::filesystem::remove(run.sql);
  std::filesystem::remove(run.sql + "-wal");
  std::filesystem::remove(run.sql + "-shm");
  sqlite3* db = nullptr;
  check(sqlite3_open(run.sql.c_str(), &db), db, "open");
  run.db = db;
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr), db,
        "pragma");
  std::string create = "CREATE TABLE runs(", insert = "INSERT INTO runs VALUES(";
  for (int f = 1; f <= kTextFields; ++f) {
    char c[16];
    std::snprintf(c, sizeof c, "F%02d TEXT,", f);
    create += c;
    insert += "?,";
  }
  for (int n = 1; n <= kNumberFields; ++n) {
    char c[24];
    std::snprintf(c, sizeof c, "N%02d INTEGER%s", n, n == kNumberFields ? ")" : ",");
    create += c;
    insert += n == kNumberFields ? "?)" : "?,";
  }
  check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db, "create");
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), db, "prepare");
  RowValues v;
  auto start = Clock::now();
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  for (std::uint32_t i = 1; i <= run.rows; ++i) {
    makeRow(i, v);
    for (int f = 0; f < kTextFields; ++f)
      sqlite3_bind_text(st, f + 1, v.text[f].data(), int(v.text[f].size()), SQLITE_STATIC);
    for (int n = 0; n < kNumberFields; ++n) sqlite3_bind_int64(st, kTextFields + n + 1, v.num[n]);
    check(sqlite3_step(st), db, "insert");
    sqlite3_reset(st);
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  auto took = Clock::now() - start;
  sqlite3_finalize(st);
  return took;
}

sqlite3* needPeer() {
  if (!run.db) appendPeer();
  return run.db;
}

std::vector<std::uint32_t> randomRecords() {
  std::mt19937 rng(42);
  std::vector<std::uint32_t> targets(run.rows / 5);
  for (auto& x : targets) x = 1 + rng() % run.rows;
  return targets;
}

std::size_t touched = 0;  // keeps the reads from being optimised away

// ---- the figures

void BM_AppendOurs(benchmark::State& state) {
  for (auto _ : state) {
    run.figure("append").ours = finish(state, appendOurs(run.dbf, xb::OpenMode::Shared), run.rows);
    run.oursFilled = true;
  }
}

void BM_AppendExclusiveOurs(benchmark::State& state) {
  const std::string other = (run.folder / "RUNS2.DBF").string();
  for (auto _ : state) run.figure("append_exclusive").ours = finish(state, appendOurs(other, xb::OpenMode::Exclusive), run.rows);
  std::filesystem::remove(other);
}

void BM_AppendSqlite(benchmark::State& state) {
  for (auto _ : state) {
    double ns = finish(state, appendPeer(), run.rows);
    run.figure("append").peer = ns;
    run.figure("append_exclusive").peer = ns;
  }
}

void BM_ScanOurs(benchmark::State& state) {
  needOurs();
  for (auto _ : state) {
    xb::Table t;
    t.open(run.dbf);
    auto start = Clock::now();
    for (t.first(); !t.eof(); t.next()) touched += t.getBytes(4).size();
    run.figure("scan").ours = finish(state, Clock::now() - start, run.rows);
  }
}

void BM_ScanSqlite(benchmark::State& state) {
  sqlite3* db = needPeer();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT F05 FROM runs", -1, &st, nullptr), db, "prepare");
    auto start = Clock::now();
    while (sqlite3_step(st) == SQLITE_ROW) touched += std::size_t(sqlite3_column_bytes(st, 0));
    run.figure("scan").peer = finish(state, Clock::now() - start, run.rows);
    sqlite3_finalize(st);
  }
}

// The physical limit of a scan: the table file's bytes read with read() in large blocks.
void BM_ScanReadLimit(benchmark::State& state) {
  needOurs();
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    int fd = ::open(run.dbf.c_str(), O_RDONLY);
    auto start = Clock::now();
    ssize_t r;
    while ((r = ::read(fd, buf.data(), buf.size())) > 0) touched += std::size_t(buf[0] == 'x');
    run.figure("scan").limit = finish(state, Clock::now() - start, run.rows);
    ::close(fd);
  }
}

void BM_ContainsCountOurs(benchmark::State& state) {
  needOurs();
  for (auto _ : state) {
    xb::Table t;
    t.open(run.dbf);
    auto start = Clock::now();
    t.setFilter("\"XYZ\" $ F05");
    std::uint32_t n = t.count();
    run.figure("contains_count").ours = finish(state, Clock::now() - start, run.rows);
    state.counters["matches"] = n;
  }
}

void BM_ContainsCountSqlite(benchmark::State& state) {
  sqlite3* db = needPeer();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT count(*) FROM runs WHERE instr(F05, 'XYZ') > 0", -1, &st, nullptr), db,
          "prepare");
    auto start = Clock::now();
    check(sqlite3_step(st), db, "count");
    std::int64_t n = sqlite3_column_int64(st, 0);
    run.figure("contains_count").peer = finish(state, Clock::now() - start, run.rows);
    state.counters["matches"] = double(n);
    sqlite3_finalize(st);
  }
}

void BM_GotoRandomOurs(benchmark::State& state) {
  needOurs();
  const auto targets = randomRecords();
  for (auto _ : state) {
    xb::Table t;
    t.open(run.dbf);
    auto start = Clock::now();
    for (std::uint32_t r : targets) {
      t.go(r);
      touched += t.getBytes(0).size();
    }
    run.figure("goto_random").ours = finish(state, Clock::now() - start, targets.size());
  }
}

void BM_GotoRandomSqlite(benchmark::State& state) {
  sqlite3* db = needPeer();
  const auto targets = randomRecords();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT F01 FROM runs WHERE rowid = ?", -1, &st, nullptr), db, "prepare");
    auto start = Clock::now();
    for (std::uint32_t r : targets) {
      sqlite3_bind_int64(st, 1, r);
      if (sqlite3_step(st) == SQLITE_ROW) touched += std::size_t(sqlite3_column_bytes(st, 0));
      sqlite3_reset(st);
    }
    run.figure("goto_random").peer = finish(state, Clock::now() - start, targets.size());
    sqlite3_finalize(st);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // --quick and the folder are ours; every other argument goes to Google Benchmark.
  bool quick = false;
  std::filesystem::path parent = std::filesystem::temp_directory_path();
  std::vector<char*> args = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    else if (argv[i][0] != '-') parent = argv[i];
    else args.push_back(argv[i]);
  }
  // A folder of our own inside the one given, removed at the end.
  run.folder = parent / ("xbase_bench-" + std::to_string(::getpid()));
  run.rows = quick ? 100000 : 1000000;
  std::filesystem::remove_all(run.folder);
  std::filesystem::create_directories(run.folder);
  run.dbf = (run.folder / "RUNS.DBF").string();
  run.sql = (run.folder / "runs.sqlite").string();

  int n = int(args.size());
  benchmark::Initialize(&n, args.data());
  for (auto [name, fn] : std::vector<std::pair<const char*, void (*)(benchmark::State&)>>{
           {"append/ours", BM_AppendOurs},
           {"append_exclusive/ours", BM_AppendExclusiveOurs},
           {"append/sqlite", BM_AppendSqlite},
           {"scan/ours", BM_ScanOurs},
           {"scan/sqlite", BM_ScanSqlite},
           {"scan/read_limit", BM_ScanReadLimit},
           {"contains_count/ours", BM_ContainsCountOurs},
           {"contains_count/sqlite", BM_ContainsCountSqlite},
           {"goto_random/ours", BM_GotoRandomOurs},
           {"goto_random/sqlite", BM_GotoRandomSqlite},
       })
    benchmark::RegisterBenchmark(name, fn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("%u rows of %u bytes%s\n", run.rows, 600u, quick ? " (quick)" : "");
  for (const Figure& f : run.figures) {
    if (f.ours <= 0) continue;
    std::printf("BENCH %s ours_ns=%.1f", f.name.c_str(), f.ours);
    if (f.peer > 0) std::printf(" sqlite_ns=%.1f speedup=%.2f", f.peer, f.peer / f.ours);
    if (f.limit > 0) std::printf(" limit_ns=%.1f", f.limit);
    std::printf("\n");
  }
  if (touched == 0) std::puts("");
  if (run.db) sqlite3_close(run.db);
  std::filesystem::remove_all(run.folder);
  return 0;
}
