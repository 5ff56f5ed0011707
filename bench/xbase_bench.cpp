// Speed of the table engine against SQLite on a run-history-like table (40 character and number fields,
// 600-byte records), SQLite holding the same rows with equivalent indexes:
// - appends, both sides in WAL-like terms with no sync per row (SQLite journal_mode=WAL, synchronous=NORMAL):
//   "append" puts every row in one piece of work that others see at its end (ours a run of appends on a
//   data set opened shared, SQLite one BEGIN ... COMMIT); "append_each" makes each row visible to every
//   other reader as it is added (ours a post a row on a shared data set, SQLite one autocommit insert a
//   row), a tenth of the rows; "append_exclusive" is ours on a data set opened exclusively against the
//   one-transaction SQLite figure;
// - storage: a full scan, a contains filter count and walk, random go-to by record number, plus
//   reading the file's bytes with read() as the physical limit of a scan;
// - index tags: building three tags, exact seeks by order number, partial-key seeks by customer number, a
//   walk over one day's 1,000 runs in departure order, one customer's runs, appends with five tags kept; the
//   same day walks as the first reads of the table after it is made ("first_range_walk_1000");
// - a data set kept open all day: one customer's runs, one day's runs and exact seeks on a fresh data set
//   ("fresh_...", the mean of one opened before the day and one after it) and on one that has done a day's
//   100,000 seeks and walks of other keys ("day_...", with "fresh_cpu_ns=.. fresh_ratio=.."), no SQLite;
// - durable appends: each row on the disk before the append returns (our full commit level, three tags
//   kept, on a data set opened shared; SQLite in WAL mode with synchronous=FULL, one autocommit insert a row
//   with the three equivalent indexes), on a table already holding a tenth of the rows; beside them their
//   physical limit, a row written past the end of a synced file of that size by a synced write of its own
//   bytes, then the count in its first page (a table grows by every row, so each sync writes the file's new
//   size as well: two writes to the disk, where SQLite's log, rewriting a file that keeps its size, makes
//   one).
// Usage: xbase_bench [--quick] [parent folder] [Google Benchmark options]   (--quick: a tenth of the rows)
// (Workload W, on the run history's own layout, is workload_bench.)
// After Google Benchmark's table come the lines "BENCH <figure> ours_ns=.. sqlite_ns=.. speedup=.." (and
// "limit_ns=.." for the scan), ns per operation: per row, seek, walk or append; each with the process's CPU
// time of the same work ("ours_cpu_ns=.. sqlite_cpu_ns=.. cpu_speedup=.."), which holds on a busy machine.
// Each side's timed work is checked (rows appended, counted and walked, keys found, every tag's keys, both
// sides' counts alike); a figure whose work was not done is named and the program ends non-zero.
#include "BenchClock.h"
#include "xbase/FileIo.h"
#include "xbase/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <time.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kTextFields = 36, kNumberFields = 4;

// The fields the tags use, as in the run history (0-based field numbers).
enum : int {
  kOrderNo = 0,    // F01 "YYMMDD-NNNN": departure date and the run's number that day
  kCustomer = 1,   // F02 customer number right-aligned in 10 characters
  kDriver = 2,     // F03 driver's name
  kNote = 4,       // F05 a note in no tag: the contains filter's field, and what the index walks fetch
  kDeparture = 5,  // F06 "YYYY.MM.DD"
  kTime = 6,       // F07 "HH:MM"
  kSettled = 7,    // F08 "YYYY.MM.DD" settlement date
};

xb::FieldList benchFields() {
  // F01..F09 as wide as in the run history, F10 taking up the rest of the 600 bytes.
  static const int kWidths[] = {11, 10, 10, 30, 15, 10, 5, 10, 30, 22};
  xb::FieldList f;
  for (int i = 1; i <= kTextFields; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "F%02d", i);
    f.push_back({name, 'C', i <= 10 ? kWidths[i - 1] : 15});
  }
  for (int i = 1; i <= kNumberFields; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "N%02d", i);
    f.push_back({name, 'N', 14});
  }
  return f;  // 1 + 153 + 26*15 + 4*14 = 600 bytes a record
}

// The history is appended day by day, kRunsPerDay runs a day, each for one of rows/50 customers (about 50
// runs a customer) with one of 1,000 drivers, at a random time of the day.
constexpr std::uint32_t kRunsPerDay = 1000;
std::uint32_t customers = 20000;

std::uint64_t mix(std::uint64_t x) {  // splitmix64: the row's "random" choices, the same on every call
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

std::chrono::year_month_day dayOf(std::uint32_t day) {
  using namespace std::chrono;
  return year_month_day{sys_days{year{2021} / January / 1} + days{day}};
}

std::string dotted(std::chrono::year_month_day d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02u.%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
  return buf;
}

// The values of row i (from 1): codes, dates and times, Korean names and places as in the run history.
struct RowValues {
  std::vector<std::string> text;
  std::int64_t num[kNumberFields];
};

const char* kFamily[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
const char* kGiven1[] = {"철", "영", "민", "지", "대", "성", "현", "준", "상", "동"};
const char* kGiven2[] = {"수", "희", "호", "은", "한", "진", "우", "석", "훈", "혁"};
const char* kPlaces[] = {"서울 강남구", "부산 해운대", "대구 수성구", "인천 남동구", "광주 서구"};

void makeRow(std::uint32_t i, RowValues& v) {
  v.text.resize(kTextFields);
  const std::uint64_t h = mix(i);
  const std::uint32_t day = (i - 1) / kRunsPerDay;
  const auto departs = dayOf(day);
  char buf[32];
  for (int f = 0; f < kTextFields; ++f) {
    switch (f) {
      case kOrderNo:
        std::snprintf(buf, sizeof buf, "%02d%02u%02u-%04u", int(departs.year()) % 100, unsigned(departs.month()),
                      unsigned(departs.day()), (i - 1) % kRunsPerDay + 1);
        v.text[f] = buf;
        break;
      case kCustomer:
        std::snprintf(buf, sizeof buf, "%10u", unsigned(1 + h % customers));
        v.text[f] = buf;
        break;
      case kDriver: {
        const std::uint32_t d = std::uint32_t(h >> 32) % 1000;
        v.text[f] = std::string(kFamily[d % 10]) + kGiven1[d / 10 % 10] + kGiven2[d / 100];
        break;
      }
      case 3: v.text[f] = kPlaces[(i / 7) % 5]; break;
      case kNote: v.text[f] = (i % 1000 == 0) ? "XYZ-SPECIAL" : "ORDINARY"; break;
      case kDeparture: v.text[f] = dotted(departs); break;
      case kTime: {
        const unsigned minute = unsigned(h >> 16) % 1440;
        std::snprintf(buf, sizeof buf, "%02u:%02u", minute / 60, minute % 60);
        v.text[f] = buf;
        break;
      }
      case kSettled: v.text[f] = dotted(dayOf(day + std::uint32_t(h >> 48) % 31)); break;
      case 8: v.text[f] = kPlaces[(i / 3) % 5]; break;
      default:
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

// Nanoseconds per operation, by the wall clock and in the process's CPU time.
struct PerOp {
  double ns = 0, cpuNs = 0;
};

// The work a side's timed pass did (rows counted, keys found), checked at the end: a figure whose work was
// not done is named and the program ends non-zero. `want`: what it must be (0: more than none); `same`: the
// two sides must agree.
struct Work {
  bool seen = false;
  std::uint64_t done = 0;
};

struct Figure {
  std::string name;
  PerOp ours, peer, limit;
  PerOp fresh;  // a day's handle figure: the same reads on a fresh data set
  Work oursWork, peerWork;
  std::uint64_t want = 0;
  bool same = false;
};

struct Run {
  std::uint32_t rows = 1000000;
  std::filesystem::path folder;
  std::string dbf, sql;
  bool oursFilled = false;
  sqlite3* db = nullptr;
  int oursTags = 0, peerTags = 0;  // tags of the table's index, indexes of SQLite's table
  std::vector<Figure> figures;

  Figure& figure(const std::string& name) {
    for (Figure& f : figures)
      if (f.name == name) return f;
    figures.push_back(Figure{name, {}, {}, {}, {}, {}, {}, 0, false});
    return figures.back();
  }
};

Run run;

void worked(const char* figure, bool ours, std::uint64_t done, std::uint64_t want = 0, bool same = false) {
  Figure& f = run.figure(figure);
  (ours ? f.oursWork : f.peerWork) = Work{true, done};
  f.want = want;
  f.same = same;
}

// What a figure's work lacks; empty when it was done.
std::string lack(const Figure& f) {
  std::string why;
  auto side = [&](const char* who, const PerOp& p, const Work& w) {
    if (p.ns <= 0) return;
    if (!w.seen) why += std::string(who) + ": no check of its work; ";
    else if (f.want ? w.done != f.want : w.done == 0 && !f.same)
      why += std::string(who) + " did " + std::to_string(w.done) + (f.want ? " of " + std::to_string(f.want) : "") + "; ";
  };
  side("ours", f.ours, f.oursWork);
  side("sqlite", f.peer, f.peerWork);
  if (f.same && f.ours.ns > 0 && f.peer.ns > 0 && f.oursWork.done != f.peerWork.done)
    why += "ours " + std::to_string(f.oursWork.done) + " against sqlite " + std::to_string(f.peerWork.done) + "; ";
  return why;
}

// Rows the table at `path` counts, as another data set opening it sees them.
std::uint64_t rowsOf(const std::string& path) {
  xb::Table t;
  t.open(path);
  return t.recordCount();
}

std::uint64_t peerRows() {
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(run.db, "SELECT count(*) FROM runs", -1, &st, nullptr), run.db, "prepare");
  check(sqlite3_step(st), run.db, "count");
  const std::uint64_t n = std::uint64_t(sqlite3_column_int64(st, 0));
  sqlite3_finalize(st);
  return n;
}

// Records one timed pass of `ops` operations as the benchmark's time and as the figure's ns per operation.
PerOp finish(benchmark::State& state, Timed took, std::uint64_t ops) {
  const double seconds = std::chrono::duration<double>(took.wall).count();
  state.SetIterationTime(seconds);
  state.SetItemsProcessed(std::int64_t(ops));
  const double per = double(ops ? ops : 1);
  const PerOp p{seconds * 1e9 / per, double(took.cpuNs) / per};
  state.counters["ns_per_op"] = p.ns;
  state.counters["cpu_ns_per_op"] = p.cpuNs;
  return p;
}

// While alive, perf records (scripts/bench-profile: ORV_BENCH_PROFILE names the figure, ORV_BENCH_PERF_CTL is
// perf's control fifo), so that a profile of one figure leaves out the fill and the other figures.
class Profiled {
 public:
  explicit Profiled(const char* figure) : figure_(figure) {
    const char* wanted = std::getenv("ORV_BENCH_PROFILE");
    if (wanted && std::strcmp(wanted, figure) == 0) fifo_ = std::getenv("ORV_BENCH_PERF_CTL");
    mark("begin/");
    tell("enable\n");
  }
  ~Profiled() {
    tell("disable\n");
    mark("end/");
  }
  Profiled(const Profiled&) = delete;
  Profiled& operator=(const Profiled&) = delete;

 private:
  void tell(const char* what) const {
    if (!fifo_) return;
    if (std::FILE* ctl = std::fopen(fifo_, "w")) {
      std::fputs(what, ctl);
      std::fclose(ctl);
    }
  }
  // With ORV_BENCH_MARKS set, the figure's calls are fenced by a look for a file named after it, which
  // strace shows among the calls it logs.
  void mark(const char* which) const {
    static const bool marks = std::getenv("ORV_BENCH_MARKS") != nullptr;
    if (marks) (void)::access((std::string("/orv-bench-mark/") + which + figure_).c_str(), F_OK);
  }
  const char* figure_;
  const char* fifo_ = nullptr;
};

// Appends rows first..last of the history and commits them; `oneRun`: as one run of appends.
Timed appendRows(xb::Table& t, std::uint32_t first, std::uint32_t last, bool oneRun = false) {
  RowValues v;
  Stopwatch start;
  if (oneRun) t.beginAppends();
  for (std::uint32_t i = first; i <= last; ++i) {
    makeRow(i, v);
    t.append();
    for (int f = 0; f < kTextFields; ++f) t.setString(f, v.text[f]);
    for (int n = 0; n < kNumberFields; ++n) t.setInt(kTextFields + n, v.num[n]);
    t.post();
  }
  t.commit();
  return start.elapsed();
}

// Rows 1..rows into a new table.
Timed appendOurs(const std::string& path, xb::OpenMode mode, bool oneRun, std::uint32_t rows) {
  std::filesystem::remove(path);
  std::filesystem::remove(std::filesystem::path(path).replace_extension(".NSX"));
  xb::Table::create(path, benchFields());
  xb::Table t;
  t.open(path, mode);
  return appendRows(t, 1, rows, oneRun);
}

// The table the reading figures use, filled (untimed) when the append figure did not run.
void needOurs() {
  if (run.oursFilled) return;
  appendOurs(run.dbf, xb::OpenMode::Shared, true, run.rows);
  run.oursFilled = true;
  run.oursTags = 0;
}

// Inserts rows first..last of the history in one transaction (`oneTransaction`), or each in its own.
Timed insertRows(std::uint32_t first, std::uint32_t last, bool oneTransaction = true) {
  sqlite3* db = run.db;
  std::string insert = "INSERT INTO runs VALUES(?";
  for (int f = 1; f < kTextFields + kNumberFields; ++f) insert += ",?";
  insert += ")";
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), db, "prepare");
  RowValues v;
  Stopwatch start;
  if (oneTransaction) check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  for (std::uint32_t i = first; i <= last; ++i) {
    makeRow(i, v);
    for (int f = 0; f < kTextFields; ++f)
      sqlite3_bind_text(st, f + 1, v.text[f].data(), int(v.text[f].size()), SQLITE_STATIC);
    for (int n = 0; n < kNumberFields; ++n) sqlite3_bind_int64(st, kTextFields + n + 1, v.num[n]);
    check(sqlite3_step(st), db, "insert");
    sqlite3_reset(st);
  }
  if (oneTransaction) check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  auto took = start.elapsed();
  sqlite3_finalize(st);
  return took;
}

// A new database at `path` with the table and no index, WAL with synchronous=NORMAL, made run.db.
void newPeer(const std::string& path) {
  if (run.db) sqlite3_close(run.db);
  for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path + end);
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db), db, "open");
  run.db = db;
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr), db,
        "pragma");
  std::string create = "CREATE TABLE runs(";
  for (int f = 1; f <= kTextFields; ++f) {
    char c[16];
    std::snprintf(c, sizeof c, "F%02d TEXT,", f);
    create += c;
  }
  for (int n = 1; n <= kNumberFields; ++n) {
    char c[24];
    std::snprintf(c, sizeof c, "N%02d INTEGER%s", n, n == kNumberFields ? ")" : ",");
    create += c;
  }
  check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db, "create");
}

Timed appendPeer() {
  newPeer(run.sql);
  run.peerTags = 0;
  return insertRows(1, run.rows);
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
    run.figure("append").ours = finish(state, appendOurs(run.dbf, xb::OpenMode::Shared, true, run.rows), run.rows);
    worked("append", true, rowsOf(run.dbf), run.rows);
    run.oursFilled = true;
    run.oursTags = 0;
  }
}

void BM_AppendExclusiveOurs(benchmark::State& state) {
  const std::string other = (run.folder / "RUNS2.DBF").string();
  for (auto _ : state)
  {
    run.figure("append_exclusive").ours = finish(state, appendOurs(other, xb::OpenMode::Exclusive, false, run.rows), run.rows);
    worked("append_exclusive", true, rowsOf(other), run.rows);
  }
  std::filesystem::remove(other);
}

std::uint32_t eachCount() { return run.rows / 10; }

void BM_AppendEachOurs(benchmark::State& state) {
  const std::string other = (run.folder / "EACH.DBF").string();
  for (auto _ : state)
  {
    run.figure("append_each").ours = finish(state, appendOurs(other, xb::OpenMode::Shared, false, eachCount()), eachCount());
    worked("append_each", true, rowsOf(other), eachCount());
  }
  std::filesystem::remove(other);
}

// On a database of its own, beside the one the other figures use.
void BM_AppendEachSqlite(benchmark::State& state) {
  const std::string path = (run.folder / "each.sqlite").string();
  sqlite3* keep = std::exchange(run.db, nullptr);  // newPeer and insertRows work on run.db
  for (auto _ : state) {
    newPeer(path);
    run.figure("append_each").peer = finish(state, insertRows(1, eachCount(), false), eachCount());
    worked("append_each", false, peerRows(), eachCount());
  }
  sqlite3_close(run.db);
  run.db = keep;
  for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path + end);
}

void BM_AppendSqlite(benchmark::State& state) {
  for (auto _ : state) {
    const PerOp ns = finish(state, appendPeer(), run.rows);
    run.figure("append").peer = ns;
    run.figure("append_exclusive").peer = ns;
    worked("append", false, peerRows(), run.rows);
    worked("append_exclusive", false, peerRows(), run.rows);
  }
}

void BM_ScanOurs(benchmark::State& state) {
  needOurs();
  for (auto _ : state) {
    xb::Table t;
    t.open(run.dbf);
    std::uint64_t n = 0;
    Stopwatch start;
    for (t.first(); !t.eof(); t.next(), ++n) touched += t.getBytes(4).size();
    run.figure("scan").ours = finish(state, start.elapsed(), run.rows);
    worked("scan", true, n, run.rows);
  }
}

void BM_ScanSqlite(benchmark::State& state) {
  sqlite3* db = needPeer();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT F05 FROM runs", -1, &st, nullptr), db, "prepare");
    std::uint64_t n = 0;
    Stopwatch start;
    for (; sqlite3_step(st) == SQLITE_ROW; ++n) touched += std::size_t(sqlite3_column_bytes(st, 0));
    run.figure("scan").peer = finish(state, start.elapsed(), run.rows);
    worked("scan", false, n, run.rows);
    sqlite3_finalize(st);
  }
}

// The physical limit of a scan: the table file's bytes read with read() in large blocks.
void BM_ScanReadLimit(benchmark::State& state) {
  needOurs();
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    int fd = ::open(run.dbf.c_str(), O_RDONLY);
    Stopwatch start;
    ssize_t r;
    while ((r = ::read(fd, buf.data(), buf.size())) > 0) touched += std::size_t(buf[0] == 'x');
    run.figure("scan").limit = finish(state, start.elapsed(), run.rows);
    ::close(fd);
  }
}

// The contains filter over every row of a data set just opened: counted, and walked in record order with
// the row read at every stop (the file's pages met for the first time); ns per row of the table.
void containsOurs(benchmark::State& state, const char* figure, bool walk) {
  needOurs();
  for (auto _ : state) {
    xb::Table t;
    t.open(run.dbf);
    Stopwatch start;
    t.setFilter("\"XYZ\" $ F05");
    std::uint32_t n = 0;
    if (walk)
      for (t.first(); !t.eof(); t.next(), ++n) touched += t.getBytes(0).size();
    else
      n = t.count();
    run.figure(figure).ours = finish(state, start.elapsed(), run.rows);
    state.counters["matches"] = n;
    worked(figure, true, n, 0, true);
  }
}

// The same query stepped through: the count's one row, or the rows themselves.
void containsPeer(benchmark::State& state, const char* figure, const char* sql, bool walk) {
  sqlite3* db = needPeer();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, "prepare");
    Stopwatch start;
    std::int64_t n = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      touched += std::size_t(sqlite3_column_bytes(st, 0));
      n = walk ? n + 1 : sqlite3_column_int64(st, 0);
    }
    check(rc, db, figure);
    run.figure(figure).peer = finish(state, start.elapsed(), run.rows);
    state.counters["matches"] = double(n);
    worked(figure, false, std::uint64_t(n), 0, true);
    sqlite3_finalize(st);
  }
}

void BM_ContainsCountOurs(benchmark::State& state) { containsOurs(state, "contains_count", false); }
void BM_ContainsCountSqlite(benchmark::State& state) {
  containsPeer(state, "contains_count", "SELECT count(*) FROM runs WHERE instr(F05, 'XYZ') > 0", false);
}
void BM_FilteredWalkOurs(benchmark::State& state) { containsOurs(state, "filtered_walk", true); }
void BM_FilteredWalkSqlite(benchmark::State& state) {
  containsPeer(state, "filtered_walk", "SELECT F01 FROM runs WHERE instr(F05, 'XYZ') > 0", true);
}

void BM_GotoRandomOurs(benchmark::State& state) {
  needOurs();
  const auto targets = randomRecords();
  for (auto _ : state) {
    xb::Table t;
    t.open(run.dbf);
    std::uint64_t n = 0;
    Stopwatch start;
    for (std::uint32_t r : targets) {
      n += t.go(r);
      touched += t.getBytes(0).size();
    }
    run.figure("goto_random").ours = finish(state, start.elapsed(), targets.size());
    worked("goto_random", true, n, targets.size());
  }
}

void BM_GotoRandomSqlite(benchmark::State& state) {
  sqlite3* db = needPeer();
  const auto targets = randomRecords();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT F01 FROM runs WHERE rowid = ?", -1, &st, nullptr), db, "prepare");
    std::uint64_t n = 0;
    Stopwatch start;
    for (std::uint32_t r : targets) {
      sqlite3_bind_int64(st, 1, r);
      if (sqlite3_step(st) == SQLITE_ROW) touched += std::size_t(sqlite3_column_bytes(st, 0)), ++n;
      sqlite3_reset(st);
    }
    run.figure("goto_random").peer = finish(state, start.elapsed(), targets.size());
    worked("goto_random", false, n, targets.size());
    sqlite3_finalize(st);
  }
}

// ---- the index figures: the tags the registers walk by, and SQLite's equivalent indexes

// Customer + departure + time, departure + time, order number; the appends keep two more: driver + departure
// + time and customer + settlement date.
xb::TagSpec tag(const char* name, const char* expression) {
  xb::TagSpec t;
  t.name = name;
  t.expression = expression;
  return t;
}
const std::vector<xb::TagSpec> kThreeTags = {tag("CUSTOMER", "F02+F06+F07"), tag("DEPARTURE", "F06+F07"),
                                             tag("ORDERNO", "F01")};
const std::vector<xb::TagSpec> kFiveTags = {tag("CUSTOMER", "F02+F06+F07"), tag("DEPARTURE", "F06+F07"),
                                            tag("ORDERNO", "F01"), tag("DRIVER", "F03+F06+F07"),
                                            tag("SETTLED", "F02+F08")};
const char* kThreeIndexes =
    "CREATE INDEX runs_customer ON runs(F02, F06, F07); CREATE INDEX runs_departure ON runs(F06, F07);"
    "CREATE INDEX runs_orderno ON runs(F01);";
const char* kTwoMoreIndexes =
    "CREATE INDEX runs_driver ON runs(F03, F06, F07); CREATE INDEX runs_settled ON runs(F02, F08);";

void exec(const char* sql) { check(sqlite3_exec(run.db, sql, nullptr, nullptr, nullptr), run.db, sql); }

void buildOurs(const std::vector<xb::TagSpec>& tags) {
  xb::Table t;
  t.open(run.dbf, xb::OpenMode::Exclusive);  // building needs the table to itself
  t.createIndex(tags);
  t.close();
  run.oursTags = int(tags.size());
}

// The tags and indexes the seeks, walks and appends use, built (untimed) when the build figure did not run.
void needOursTags(int n) {
  needOurs();
  if (run.oursTags < n) buildOurs(n > 3 ? kFiveTags : kThreeTags);
}

void needPeerIndexes(int n) {
  needPeer();
  if (run.peerTags < 3) exec(kThreeIndexes);
  if (n > 3 && run.peerTags < 5) exec(kTwoMoreIndexes);
  run.peerTags = std::max(run.peerTags, n);
}

// The values of one field in random rows of the history, from a generator of its own seed (the day's keys
// are not the measured ones, which the day would otherwise have read into the caches).
std::vector<std::string> keysFrom(unsigned seed, std::size_t n, int field) {
  std::mt19937 rng(seed);
  std::vector<std::string> keys(n);
  RowValues v;
  for (auto& k : keys) {
    makeRow(1 + rng() % run.rows, v);
    k = v.text[std::size_t(field)];
  }
  return keys;
}

// The keys the seeks and walks look for.
std::vector<std::string> randomKeys(std::size_t n, int field) { return keysFrom(7, n, field); }

std::size_t seekCount() { return run.rows / 10; }
std::size_t customerWalks() { return run.rows / 500; }
std::size_t dayWalks() { return std::max<std::size_t>(run.rows / 5000, 10); }
std::uint32_t appendCount() { return run.rows / 50; }

// Our seeks and walks run on a data set opened shared, as the program works, and deliver whole rows: the
// cursor reads the record at every stop. So the SQLite queries fetch F05, a field in no index: SQLite must
// then read the table's row too, not answer from a covering index, and both sides do the same work.

// Soft seeks of each key in the tag, reading the row each lands on; `found` counts the keys found.
Timed seekOurs(const char* tag, const std::vector<std::string>& keys, std::uint64_t& found) {
  xb::Table t;
  t.open(run.dbf);
  t.setIndexOrder(tag);
  found = 0;
  Stopwatch start;
  for (const std::string& k : keys) {
    found += t.seek(k);
    touched += t.getBytes(kNote).size();
  }
  return start.elapsed();
}

// For each key, bounds the tag to the keys beginning with it and walks every row of that range; `figure`
// names the walks for a profile of them alone.
Timed walkOurs(const char* tag, const std::vector<std::string>& keys, std::uint64_t& rows,
               const char* figure = nullptr) {
  xb::Table t;
  t.open(run.dbf);
  t.setIndexOrder(tag);
  rows = 0;
  std::optional<Profiled> profiled;
  if (figure) profiled.emplace(figure);
  Stopwatch start;
  for (const std::string& k : keys) {
    t.setRange(k, k);
    for (; !t.eof(); t.next(), ++rows) touched += t.getBytes(kNote).size();
  }
  return start.elapsed();
}

// Runs one prepared query for each key, fetching every row it gives; `rows` counts them.
Timed queryPeer(const char* sql, const std::vector<std::string>& keys, std::uint64_t& rows) {
  sqlite3* db = run.db;
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, "prepare");
  rows = 0;
  Stopwatch start;
  for (const std::string& k : keys) {
    sqlite3_bind_text(st, 1, k.data(), int(k.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      touched += std::size_t(sqlite3_column_bytes(st, 0));
      ++rows;
    }
    check(rc, db, "query");
    sqlite3_reset(st);
  }
  auto took = start.elapsed();
  sqlite3_finalize(st);
  return took;
}

void BM_BuildTagsOurs(benchmark::State& state) {
  needOurs();
  for (auto _ : state) {
    Stopwatch start;
    buildOurs(kThreeTags);
    run.figure("build_three_tags").ours = finish(state, start.elapsed(), 1);
    // Every tag holds a key for every row.
    xb::Table t;
    t.open(run.dbf);
    std::uint64_t keys = t.tagCount() == 3 ? run.rows : 0;
    for (int n = 1; n <= t.tagCount(); ++n) {
      t.setIndexOrder(n);
      if (t.count() != run.rows) keys = 0;
    }
    worked("build_three_tags", true, keys, run.rows);
  }
}

void BM_BuildTagsSqlite(benchmark::State& state) {
  needPeer();
  for (auto _ : state) {
    exec("DROP INDEX IF EXISTS runs_customer; DROP INDEX IF EXISTS runs_departure; DROP INDEX IF EXISTS "
         "runs_orderno; DROP INDEX IF EXISTS runs_driver; DROP INDEX IF EXISTS runs_settled;");
    Stopwatch start;
    exec(kThreeIndexes);
    run.figure("build_three_tags").peer = finish(state, start.elapsed(), 1);
    worked("build_three_tags", false, run.rows, run.rows);  // an index SQLite could not build stops at check()
    run.peerTags = 3;
  }
}

// Exact seeks: an order number in the order number tag.
void BM_ExactSeekOurs(benchmark::State& state) {
  needOursTags(3);
  const auto keys = randomKeys(seekCount(), kOrderNo);
  for (auto _ : state) {
    std::uint64_t found;
    run.figure("exact_seek").ours = finish(state, seekOurs("ORDERNO", keys, found), keys.size());
    worked("exact_seek", true, found, keys.size());
    state.counters["found"] = double(found);
  }
}

void BM_ExactSeekSqlite(benchmark::State& state) {
  needPeerIndexes(3);
  const auto keys = randomKeys(seekCount(), kOrderNo);
  for (auto _ : state) {
    std::uint64_t rows;
    auto took = queryPeer("SELECT F05 FROM runs WHERE F01 >= ? ORDER BY F01 LIMIT 1", keys, rows);
    run.figure("exact_seek").peer = finish(state, took, keys.size());
    worked("exact_seek", false, rows, keys.size());
    state.counters["found"] = double(rows);
  }
}

// Partial-key seeks: a customer number in the customer + departure + time tag.
void BM_PartialSeekOurs(benchmark::State& state) {
  needOursTags(3);
  const auto keys = randomKeys(seekCount(), kCustomer);
  for (auto _ : state) {
    std::uint64_t found;
    run.figure("partial_seek").ours = finish(state, seekOurs("CUSTOMER", keys, found), keys.size());
    worked("partial_seek", true, found, keys.size());
    state.counters["found"] = double(found);
  }
}

void BM_PartialSeekSqlite(benchmark::State& state) {
  needPeerIndexes(3);
  const auto keys = randomKeys(seekCount(), kCustomer);
  for (auto _ : state) {
    std::uint64_t rows;
    auto took = queryPeer("SELECT F05 FROM runs WHERE F02 >= ? ORDER BY F02, F06, F07 LIMIT 1", keys, rows);
    run.figure("partial_seek").peer = finish(state, took, keys.size());
    worked("partial_seek", false, rows, keys.size());
    state.counters["found"] = double(rows);
  }
}

// The first ordered walks of a table: other days' runs in departure order, straight after the table is made
// and its tags built, before any other read of its rows (an operator's first report or history of the day),
// which range_walk_1000 later meets after the scans and seeks have been through the table.
void BM_FirstRangeWalkOurs(benchmark::State& state) {
  needOursTags(3);
  const auto keys = keysFrom(23, dayWalks(), kDeparture);
  for (auto _ : state) {
    std::uint64_t rows;
    run.figure("first_range_walk_1000").ours = finish(state, walkOurs("DEPARTURE", keys, rows, "first_range_walk_1000"), keys.size());
    worked("first_range_walk_1000", true, rows, 0, true);
    state.counters["rows"] = double(rows);
  }
}

void BM_FirstRangeWalkSqlite(benchmark::State& state) {
  needPeerIndexes(3);
  const auto keys = keysFrom(23, dayWalks(), kDeparture);
  for (auto _ : state) {
    std::uint64_t rows;
    auto took = queryPeer("SELECT F05 FROM runs WHERE F06 = ? ORDER BY F06, F07", keys, rows);
    run.figure("first_range_walk_1000").peer = finish(state, took, keys.size());
    worked("first_range_walk_1000", false, rows, 0, true);
    state.counters["rows"] = double(rows);
  }
}

// An ordered walk over a key range of 1,000 rows: one day's runs in departure order (ns per walk).
void BM_RangeWalkOurs(benchmark::State& state) {
  needOursTags(3);
  const auto keys = randomKeys(dayWalks(), kDeparture);
  for (auto _ : state) {
    std::uint64_t rows;
    run.figure("range_walk_1000").ours = finish(state, walkOurs("DEPARTURE", keys, rows, "range_walk_1000"), keys.size());
    worked("range_walk_1000", true, rows, 0, true);
    state.counters["rows"] = double(rows);
  }
}

void BM_RangeWalkSqlite(benchmark::State& state) {
  needPeerIndexes(3);
  const auto keys = randomKeys(dayWalks(), kDeparture);
  for (auto _ : state) {
    std::uint64_t rows;
    auto took = queryPeer("SELECT F05 FROM runs WHERE F06 = ? ORDER BY F06, F07", keys, rows);
    run.figure("range_walk_1000").peer = finish(state, took, keys.size());
    worked("range_walk_1000", false, rows, 0, true);
    state.counters["rows"] = double(rows);
  }
}

// A seek plus a walk over one customer's runs, about 50 (ns per customer).
void BM_CustomerRunsOurs(benchmark::State& state) {
  needOursTags(3);
  const auto keys = randomKeys(customerWalks(), kCustomer);
  for (auto _ : state) {
    std::uint64_t rows;
    Timed took;
    {
      const Profiled profiled("customer_runs");
      took = walkOurs("CUSTOMER", keys, rows);
    }
    run.figure("customer_runs").ours = finish(state, took, keys.size());
    worked("customer_runs", true, rows, 0, true);
    state.counters["rows"] = double(rows);
  }
}

void BM_CustomerRunsSqlite(benchmark::State& state) {
  needPeerIndexes(3);
  const auto keys = randomKeys(customerWalks(), kCustomer);
  for (auto _ : state) {
    std::uint64_t rows;
    auto took = queryPeer("SELECT F05 FROM runs WHERE F02 = ? ORDER BY F02, F06, F07", keys, rows);
    run.figure("customer_runs").peer = finish(state, took, keys.size());
    worked("customer_runs", false, rows, 0, true);
    state.counters["rows"] = double(rows);
  }
}

// ---- a data set kept open all day: an operator's program opens its tables in the morning and looks up
// customers, days and orders on them until night. The same reads on a fresh data set and on one that has
// done a day's seeks and walks (other keys), side by side: the second must cost no more than the first.

std::size_t dayOps() { return run.rows / 10; }  // seeks and walks of the day: 100,000 at full size

// One customer's runs, one day's runs and exact seeks, each a figure, on the data set `t` as it is.
struct DayReads {
  std::vector<std::string> customers, days, orders;
};

struct DayTimes {
  Timed customer, range, exact;
  std::uint64_t customerRows = 0, rangeRows = 0, found = 0;
};

DayTimes readsOn(xb::Table& t, const DayReads& r) {
  DayTimes d;
  auto walk = [&](const char* tag, const std::vector<std::string>& keys, std::uint64_t& rows) {
    t.setIndexOrder(tag);
    Stopwatch start;
    for (const std::string& k : keys) {
      t.setRange(k, k);
      for (; !t.eof(); t.next(), ++rows) touched += t.getBytes(kNote).size();
    }
    return start.elapsed();
  };
  d.customer = walk("CUSTOMER", r.customers, d.customerRows);
  d.range = walk("DEPARTURE", r.days, d.rangeRows);
  t.clearRange();
  t.setIndexOrder("ORDERNO");
  Stopwatch start;
  for (const std::string& k : r.orders) {
    d.found += t.seek(k);
    touched += t.getBytes(kNote).size();
  }
  d.exact = start.elapsed();
  return d;
}

// The day's work on `t`: exact seeks, partial seeks, customers' runs and days walked, interleaved as an
// operator's lookups come, dayOps() of them in all.
void dayOfWork(xb::Table& t) {
  const std::size_t n = dayOps();
  const auto orders = keysFrom(11, n / 2, kOrderNo);
  const auto customerKeys = keysFrom(12, n / 2, kCustomer);
  const auto days = keysFrom(13, n / 100, kDeparture);
  std::size_t o = 0, c = 0, d = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i % 100 == 99 && d < days.size()) {  // a day's runs
      t.setIndexOrder("DEPARTURE");
      t.setRange(days[d], days[d]);
      for (++d; !t.eof(); t.next()) touched += t.getBytes(kNote).size();
      t.clearRange();
    } else if (i % 10 == 3 && c < customerKeys.size()) {  // a customer's card history
      t.setIndexOrder("CUSTOMER");
      t.setRange(customerKeys[c], customerKeys[c]);
      for (++c; !t.eof(); t.next()) touched += t.getBytes(kNote).size();
      t.clearRange();
    } else if (i % 2 == 0 && c < customerKeys.size()) {  // a customer looked up
      t.setIndexOrder("CUSTOMER");
      t.seek(customerKeys[c++]);
      touched += t.getBytes(kNote).size();
    } else if (o < orders.size()) {  // an order looked up
      t.setIndexOrder("ORDERNO");
      t.seek(orders[o++]);
      touched += t.getBytes(kNote).size();
    }
  }
}

void BM_DayHandleOurs(benchmark::State& state) {
  needOursTags(3);
  DayReads r{keysFrom(21, customerWalks(), kCustomer), keysFrom(22, dayWalks(), kDeparture),
             keysFrom(23, seekCount() / 10, kOrderNo)};
  for (auto _ : state) {
    // Fresh data sets before and after the day, so that neither side has the files' pages warmer.
    auto fresh = [&] {
      xb::Table t;
      t.open(run.dbf);
      return readsOn(t, r);
    };
    const DayTimes before = fresh();
    xb::Table day;
    day.open(run.dbf);
    dayOfWork(day);
    const DayTimes after = readsOn(day, r);
    const DayTimes again = fresh();
    auto mean = [](Timed a, Timed b) { return Timed{(a.wall + b.wall) / 2, (a.cpuNs + b.cpuNs) / 2}; };
    // The day's figure carries the fresh one beside it, and its aim: no more CPU time than the fresh.
    auto figures = [&](const char* freshName, const char* dayName, Timed f, Timed d, std::size_t ops,
                       std::uint64_t doneFresh, std::uint64_t doneDay, std::uint64_t want) {
      run.figure(freshName).ours = finish(state, f, ops);
      run.figure(dayName).ours = finish(state, d, ops);
      run.figure(dayName).fresh = run.figure(freshName).ours;
      worked(freshName, true, doneFresh, want);
      worked(dayName, true, doneDay, want);
    };
    figures("fresh_customer_runs", "day_customer_runs", mean(before.customer, again.customer), after.customer,
            r.customers.size(), before.customerRows, after.customerRows, 0);
    figures("fresh_range_walk_1000", "day_range_walk_1000", mean(before.range, again.range), after.range,
            r.days.size(), before.rangeRows, after.rangeRows, 0);
    figures("fresh_exact_seek", "day_exact_seek", mean(before.exact, again.exact), after.exact, r.orders.size(),
            before.found, after.found, r.orders.size());
    if (before.customerRows != after.customerRows || before.rangeRows != after.rangeRows ||
        again.customerRows != after.customerRows || again.rangeRows != after.rangeRows) {
      worked("day_customer_runs", true, 0, 1);  // the day's handle walked other rows: its work was not done
    }
  }
}

// Appends continuing the history with five tags kept, on a data set opened shared (another process could
// write at any moment); SQLite in one transaction.
void BM_AppendFiveTagsOurs(benchmark::State& state) {
  needOursTags(5);
  for (auto _ : state) {
    xb::Table t;
    t.open(run.dbf);
    const std::uint32_t first = t.recordCount() + 1, n = appendCount();
    const Profiled profiled("append_five_tags");
    run.figure("append_five_tags").ours = finish(state, appendRows(t, first, first + n - 1), n);
    worked("append_five_tags", true, rowsOf(run.dbf) - (first - 1), n);
  }
}

// The file system of the folder synced before each timed durable section, the three alike. On ext4 (data
// ordered) a sync commits the journal and may first write out other files' pending data: whichever section
// came first after the figures before them (hundreds of megabytes written and not yet on the disk) paid for
// their writeback, and the same appends measured from under one to over three times their floor.
void settleDisk() {
  const int fd = ::open(run.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

std::uint32_t durableBase() { return run.rows / 10; }
std::uint32_t durableCount() { return std::max<std::uint32_t>(run.rows / 1000, 20); }

void BM_DurableAppendOurs(benchmark::State& state) {
  const std::string path = (run.folder / "DURABLE.DBF").string();
  for (auto _ : state) {
    std::filesystem::remove(path);
    std::filesystem::remove(std::filesystem::path(path).replace_extension(".NSX"));
    xb::Table::create(path, benchFields());
    {
      xb::Table t;
      t.open(path, xb::OpenMode::Exclusive);
      t.createIndex(kThreeTags);
      appendRows(t, 1, durableBase());
      // The base on the disk before the timed appends, as SQLite's checkpoint leaves its own: otherwise
      // the first timed sync writes the whole base out.
      t.setCommitLevel(xb::CommitLevel::Full);
      t.commit();
    }
    xb::Table t;
    t.setCommitLevel(xb::CommitLevel::Full);
    t.open(path);
    const std::uint32_t first = durableBase() + 1, n = durableCount();
    settleDisk();
    const Profiled profiled("durable_append_three_tags");
    run.figure("durable_append_three_tags").ours = finish(state, appendRows(t, first, first + n - 1), n);
    worked("durable_append_three_tags", true, rowsOf(path) - durableBase(), n);
  }
  std::filesystem::remove(path);
  std::filesystem::remove(std::filesystem::path(path).replace_extension(".NSX"));
}

void BM_DurableAppendSqlite(benchmark::State& state) {
  const std::string path = (run.folder / "durable.sqlite").string();
  for (auto _ : state) {
    sqlite3* keep = std::exchange(run.db, nullptr);  // newPeer, exec and insertRows work on run.db
    newPeer(path);
    exec(kThreeIndexes);
    insertRows(1, durableBase());
    exec("PRAGMA synchronous=FULL;");
    const std::uint32_t first = durableBase() + 1, n = durableCount();
    settleDisk();
    run.figure("durable_append_three_tags").peer = finish(state, insertRows(first, first + n - 1, false), n);
    worked("durable_append_three_tags", false, peerRows() - durableBase(), n);
    sqlite3_close(run.db);
    run.db = keep;
  }
  for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path + end);
}

void BM_DurableAppendLimit(benchmark::State& state) {
  const std::string path = (run.folder / "GROWING.DAT").string();
  const std::size_t len = 600;
  const std::string base(std::size_t(durableBase()) * len, ' ');
  std::string row(len, 'x');
  row.push_back('\x1a');  // the end mark after the last row, written with it as the table does
  auto fail = [](const char* what) {
    std::perror(what);
    std::exit(1);
  };
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::pwrite(fd, base.data(), base.size(), 0) != ssize_t(base.size()) || ::fsync(fd) != 0) fail(path.c_str());
    const std::uint32_t n = durableCount();
    settleDisk();
    Stopwatch start;
    for (std::uint32_t i = 0; i < n; ++i)
      if (!xb::writeFullSynced(fd, row.data(), row.size(), off_t(base.size() + i * len)) ||
          ::pwrite(fd, &i, sizeof i, 4) != ssize_t(sizeof i))
        fail(path.c_str());
    run.figure("durable_append_three_tags").limit = finish(state, start.elapsed(), n);
    ::close(fd);
    std::filesystem::remove(path);
  }
}

void BM_AppendFiveTagsSqlite(benchmark::State& state) {
  needPeerIndexes(5);
  for (auto _ : state)
  {
    const std::uint64_t before = peerRows();
    run.figure("append_five_tags").peer =
        finish(state, insertRows(run.rows + 1, run.rows + appendCount()), appendCount());
    worked("append_five_tags", false, peerRows() - before, appendCount());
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
  customers = run.rows / 50;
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
           {"append_each/ours", BM_AppendEachOurs},
           {"append_each/sqlite", BM_AppendEachSqlite},
           {"first_range_walk_1000/ours", BM_FirstRangeWalkOurs},
           {"first_range_walk_1000/sqlite", BM_FirstRangeWalkSqlite},
           {"scan/ours", BM_ScanOurs},
           {"scan/sqlite", BM_ScanSqlite},
           {"scan/read_limit", BM_ScanReadLimit},
           {"contains_count/ours", BM_ContainsCountOurs},
           {"contains_count/sqlite", BM_ContainsCountSqlite},
           {"filtered_walk/ours", BM_FilteredWalkOurs},
           {"filtered_walk/sqlite", BM_FilteredWalkSqlite},
           {"goto_random/ours", BM_GotoRandomOurs},
           {"goto_random/sqlite", BM_GotoRandomSqlite},
           {"build_three_tags/ours", BM_BuildTagsOurs},
           {"build_three_tags/sqlite", BM_BuildTagsSqlite},
           {"exact_seek/ours", BM_ExactSeekOurs},
           {"exact_seek/sqlite", BM_ExactSeekSqlite},
           {"partial_seek/ours", BM_PartialSeekOurs},
           {"partial_seek/sqlite", BM_PartialSeekSqlite},
           {"range_walk_1000/ours", BM_RangeWalkOurs},
           {"range_walk_1000/sqlite", BM_RangeWalkSqlite},
           {"customer_runs/ours", BM_CustomerRunsOurs},
           {"customer_runs/sqlite", BM_CustomerRunsSqlite},
           {"day_handle/ours", BM_DayHandleOurs},
           {"durable_append_three_tags/ours", BM_DurableAppendOurs},
           {"durable_append_three_tags/sqlite", BM_DurableAppendSqlite},
           {"durable_append_three_tags/grow_limit", BM_DurableAppendLimit},
           {"append_five_tags/ours", BM_AppendFiveTagsOurs},
           {"append_five_tags/sqlite", BM_AppendFiveTagsSqlite},
       })
    benchmark::RegisterBenchmark(name, fn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("%u rows of %u bytes%s\n", run.rows, 600u, quick ? " (quick)" : "");
  int figuresOver = 0, figuresShown = 0;
  for (const Figure& f : run.figures) {
    if (f.ours.ns <= 0) continue;
    std::printf("BENCH %s ours_ns=%.1f", f.name.c_str(), f.ours.ns);
    if (f.peer.ns > 0) std::printf(" sqlite_ns=%.1f speedup=%.2f", f.peer.ns, f.peer.ns / f.ours.ns);
    if (f.limit.ns > 0) std::printf(" limit_ns=%.1f", f.limit.ns);
    std::printf(" ours_cpu_ns=%.1f", f.ours.cpuNs);
    if (f.peer.ns > 0)
      std::printf(" sqlite_cpu_ns=%.1f cpu_speedup=%.2f", f.peer.cpuNs, f.ours.cpuNs > 0 ? f.peer.cpuNs / f.ours.cpuNs : 0.0);
    if (f.limit.ns > 0) std::printf(" limit_cpu_ns=%.1f", f.limit.cpuNs);
    if (f.fresh.cpuNs > 0)
      std::printf(" fresh_cpu_ns=%.1f fresh_ratio=%.2f", f.fresh.cpuNs, f.ours.cpuNs > 0 ? f.fresh.cpuNs / f.ours.cpuNs : 0.0);
    // The aim and the verdict close the line, as scripts/bench-figures reads them: ahead of SQLite on CPU
    // time (the append with five tags by a fifth), the durable append (a wait for the disk) on wall time
    // within a tenth of it and within a tenth of its physical limit, and at --quick the three tags built
    // in 50 ms of CPU.
    const bool durable = f.name == "durable_append_three_tags";
    const bool quickBuild = quick && f.name == "build_three_tags";
    const double ratio = durable ? f.peer.ns / f.ours.ns : f.ours.cpuNs > 0 ? f.peer.cpuNs / f.ours.cpuNs : 0.0;
    const double least = durable ? 0.9 : f.name == "append_five_tags" ? 1.2 : 1.0;
    bool over = f.peer.ns > 0 && ratio < least;
    if (durable && f.limit.ns > 0) over = over || f.ours.ns > 1.1 * f.limit.ns;
    // A data set after a day's work reads as a fresh one does: within a twentieth, the noise of one run.
    const bool day = f.fresh.cpuNs > 0;
    if (day) over = over || f.ours.cpuNs > 1.05 * f.fresh.cpuNs;
    if (quickBuild) over = over || f.ours.cpuNs > 50e6;
    if (f.peer.ns > 0) std::printf(" aim=%s>=%.1f", durable ? "speedup" : "cpu_speedup", least);
    if (day) std::printf(" aim=fresh_ratio>=0.95");
    if (durable && f.limit.ns > 0) std::printf(",limit_ratio<=1.1 limit_ratio=%.2f", f.ours.ns / f.limit.ns);
    if (quickBuild) std::printf(" aim_cpu_ns=50000000");
    else std::printf(" aim_cpu_ns=-");
    std::printf(" verdict=%s\n", over ? "over" : f.peer.ns > 0 || quickBuild || day ? "ok" : "no-aim");
    figuresOver += over;
    ++figuresShown;
  }
  if (touched == 0) std::puts("");
  if (run.db) sqlite3_close(run.db);
  std::filesystem::remove_all(run.folder);
  bool undone = false;
  for (const Figure& f : run.figures)
    if (const std::string why = lack(f); !why.empty()) {
      std::fprintf(stderr, "%s: the work was not done: %s\n", f.name.c_str(), why.c_str());
      undone = true;
    }
  if (run.figures.empty()) std::fprintf(stderr, "no figure was taken\n");
  std::printf("BENCH-RESULT size=%s figures=%d over=%d not_done=%d\n", quick ? "quick" : "full", figuresShown,
              figuresOver, undone || run.figures.empty() ? 1 : 0);
  return undone || run.figures.empty() ? 1 : 0;
}
