// Index figures on run-history-like rows, ours beside SQLite with equivalent indexes: building three
// tags, exact seeks, partial-key seeks, a walk over a key range, one customer's runs, appends with five
// tags. Prints a table of the figures, then "BENCH <figure> ours_ns=.. sqlite_ns=.. speedup=.." lines;
// --quick uses a tenth of the rows.
#include "xbase/Table.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Returns a double so that dividing by the number of operations keeps the fraction. The clock is
// steady, so a change of the system time cannot distort a figure.
double nsSince(Clock::time_point t0) {
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

// Nanoseconds for each engine. The speedup printed from them is sqlite / ours, so 500 against 1500
// gives 3.00 and a value above 1 means ours was faster.
struct Figure {
  const char* name;
  double ours, sqlite;
};
std::vector<Figure> figures;

// Keeps the figure until printFigures. Progress goes to stderr, so stdout carries just the
// results.
void report(const char* figure, double ours, double sqlite) {
  figures.push_back({figure, ours, sqlite});
  std::fprintf(stderr, "%s done\n", figure);  // progress: a full run takes minutes
}

// The table of figures, then one BENCH line per figure.
void printFigures(int rows, bool quick) {
  std::printf("%d rows%s\n", rows, quick ? " (quick)" : "");
  std::printf("%-18s %14s %14s %9s\n", "figure", "ours ns/op", "sqlite ns/op", "speedup");
  for (const Figure& f : figures)
    std::printf("%-18s %14.0f %14.0f %9.2f\n", f.name, f.ours, f.sqlite, f.sqlite / f.ours);
  for (const Figure& f : figures)
    std::printf("BENCH %s ours_ns=%.0f sqlite_ns=%.0f speedup=%.2f\n", f.name, f.ours, f.sqlite, f.sqlite / f.ours);
}

struct Run {
  std::string k00, k01, k04, k05, k10, k16;
};

// Pads on the left, so 7 at width 2 with '0' gives "07". A number already wider than the field
// comes back whole: max() keeps the fill count from going negative and turning into a huge size_t.
std::string num(int v, int width, char fill) {
  std::string s = std::to_string(v);
  return std::string(size_t(std::max(0, width - int(s.size()))), fill) + s;
}

// Draws from the caller's generator, so adding or removing a draw here changes the rows that
// follow and the picks made after them.
Run makeRun(int i, std::mt19937& rng, int customers) {
  Run r;
  int day = int(rng() % 1095);
  // day is 0 to 1094, which gives years 2021 to 2023. Days stop at 28, so the date exists in every
  // month. For day 400: 2022, month 1 + 35 / 31 = 2, day 1 + 400 % 28 = 9, written "2022.02.09".
  int y = 2021 + day / 365, m = 1 + (day % 365) / 31 % 12, d = 1 + day % 28;
  r.k04 = num(y, 4, '0') + "." + num(m, 2, '0') + "." + num(d, 2, '0');
  r.k05 = num(int(rng() % 24), 2, '0') + ":" + num(int(rng() % 60), 2, '0');
  r.k16 = r.k04;
  // Right-aligned in ten characters, so text order is also numeric order and one customer's number
  // is never the beginning of another's.
  r.k01 = num(1 + int(rng() % unsigned(customers)), 10, ' ');
  r.k10 = "driver" + std::to_string(rng() % 500);
  r.k00 = r.k04.substr(2, 2) + r.k04.substr(5, 2) + r.k04.substr(8, 2) + "-" + num(i % 10000, 4, '0') +
          std::to_string(i / 10000 % 10);
  return r;
}

// Runs one or more statements separated by semicolons. An error ends the program, so callers have
// nothing to check.
void exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  for (int i = 1; i < argc; ++i) quick = quick || std::strcmp(argv[i], "--quick") == 0;
  const int rows = quick ? 100000 : 1000000;
  // About 50 runs per customer at either size: 20000 customers for the full run, 2000 for the
  // quick one.
  const int customers = rows / 50;
  const int seeks = 100000, walks = 2000, appends = quick ? 2000 : 10000;
  auto dir = std::filesystem::temp_directory_path() / ("xindex-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "KWH.DBF").string();
  std::mt19937 rng(42);
  std::vector<Run> runs;
  runs.reserve(size_t(rows));
  // The rows stay in memory to the end: both engines are loaded from them, and the search keys are
  // taken from them.
  for (int i = 0; i < rows; ++i) runs.push_back(makeRun(i, rng, customers));

  xb::Table::create(path, {{"KWH00", 'C', 11}, {"KWH01", 'C', 10}, {"KWH04", 'C', 10}, {"KWH05", 'C', 5},
                           {"KWH10", 'C', 20}, {"KWH16", 'C', 10}, {"KWH15", 'C', 8}});
  {
    // Loaded before any tag is created, so that the index build can be timed by itself below.
    xb::Table t;
    t.open(path, xb::OpenMode::Exclusive);
    for (const Run& r : runs) {
      t.append();
      t.setString("KWH00", r.k00);
      t.setString("KWH01", r.k01);
      t.setString("KWH04", r.k04);
      t.setString("KWH05", r.k05);
      t.setString("KWH10", r.k10);
      t.setString("KWH16", r.k16);
      t.post();
    }
    t.close();
  }
  sqlite3* db = nullptr;
  sqlite3_open((dir / "bench.sqlite").string().c_str(), &db);
  exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  exec(db, "CREATE TABLE kwh(k00 TEXT, k01 TEXT, k04 TEXT, k05 TEXT, k10 TEXT, k16 TEXT, k15 TEXT)");
  {
    // One transaction for the whole load; otherwise each insert would be committed separately,
    // which is far slower.
    exec(db, "BEGIN");
    sqlite3_stmt* ins;
    sqlite3_prepare_v2(db, "INSERT INTO kwh VALUES(?,?,?,?,?,?,'')", -1, &ins, nullptr);
    for (const Run& r : runs) {
      // SQLITE_STATIC makes SQLite use the string in place, without a copy. That holds because
      // runs is not changed while the statement uses it.
      sqlite3_bind_text(ins, 1, r.k00.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(ins, 2, r.k01.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(ins, 3, r.k04.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(ins, 4, r.k05.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(ins, 5, r.k10.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(ins, 6, r.k16.c_str(), -1, SQLITE_STATIC);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec(db, "COMMIT");
  }

  // Building three tags.
  std::vector<xb::TagSpec> three = {{"KWH01", "KWH01+KWH04+KWH05"}, {"KWH04", "KWH04+KWH05"}, {"KWH00", "KWH00"}};
  auto t0 = Clock::now();
  {
    xb::Table t;
    t.open(path, xb::OpenMode::Exclusive);
    t.createIndex(three);
  }
  double ours = nsSince(t0);
  t0 = Clock::now();
  exec(db, "CREATE INDEX i01 ON kwh(k01,k04,k05); CREATE INDEX i04 ON kwh(k04,k05); CREATE INDEX i00 ON kwh(k00)");
  // Not divided by anything: this figure is the time of the whole build, in nanoseconds, for all
  // three indexes together.
  report("build_three_tags", ours, nsSince(t0));

  xb::Table t;
  t.open(path);  // shared, as the program runs

  // Random exact seeks by order number.
  std::vector<int> picks(static_cast<size_t>(seeks));
  // The same picks, in the same order, serve both engines and all the searches below, and may
  // repeat.
  for (int& p : picks) p = int(rng() % unsigned(rows));
  t.setIndexOrder("KWH00");
  t0 = Clock::now();
  // Adds up the hits of both engines over both seek figures. Printing it at the end keeps the
  // results in use.
  int hits = 0;
  for (int p : picks) hits += t.seek(runs[size_t(p)].k00);
  ours = nsSince(t0) / seeks;
  sqlite3_stmt* q;
  // Prepared before the clock starts, so parsing is not counted. The query takes the first key not
  // below the one sought, and k01 makes SQLite fetch a column that its k00 index does not hold.
  sqlite3_prepare_v2(db, "SELECT rowid, k01 FROM kwh WHERE k00 >= ? ORDER BY k00 LIMIT 1", -1, &q, nullptr);
  t0 = Clock::now();
  for (int p : picks) {
    sqlite3_bind_text(q, 1, runs[size_t(p)].k00.c_str(), -1, SQLITE_STATIC);
    hits += sqlite3_step(q) == SQLITE_ROW;
    // A statement must be reset before it can be bound again.
    sqlite3_reset(q);
  }
  report("exact_seek", ours, nsSince(t0) / seeks);
  sqlite3_finalize(q);

  // Partial-key seeks: a customer number in the customer+date+time tag.
  t.setIndexOrder("KWH01");
  t0 = Clock::now();
  for (int p : picks) hits += t.seek(runs[size_t(p)].k01);
  ours = nsSince(t0) / seeks;
  sqlite3_prepare_v2(db, "SELECT rowid, k04 FROM kwh WHERE k01 >= ? ORDER BY k01, k04, k05 LIMIT 1", -1, &q, nullptr);
  t0 = Clock::now();
  for (int p : picks) {
    sqlite3_bind_text(q, 1, runs[size_t(p)].k01.c_str(), -1, SQLITE_STATIC);
    hits += sqlite3_step(q) == SQLITE_ROW;
    sqlite3_reset(q);
  }
  report("partial_seek", ours, nsSince(t0) / seeks);
  sqlite3_finalize(q);

  // One customer's runs: seek and walk while the key begins with the customer number.
  t0 = Clock::now();
  long walked = 0;
  for (int i = 0; i < walks; ++i) {
    const std::string& c = runs[size_t(picks[size_t(i)])].k01;
    // Both bounds are the bare customer number, the first ten characters of the key. The loop
    // below has no first(), so it relies on setRange to place the table on the first row of the
    // range.
    t.setRange(c, c);
    for (; !t.eof(); t.next()) ++walked;
  }
  // Lifts the last customer's range before the table is used for the date walk.
  t.clearRange();
  ours = nsSince(t0) / walks;
  sqlite3_prepare_v2(db, "SELECT rowid, k04, k05 FROM kwh WHERE k01 = ? ORDER BY k01, k04, k05", -1, &q, nullptr);
  t0 = Clock::now();
  for (int i = 0; i < walks; ++i) {
    sqlite3_bind_text(q, 1, runs[size_t(picks[size_t(i)])].k01.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(q) == SQLITE_ROW) ++walked;
    sqlite3_reset(q);
  }
  // Per customer, not per row: each operation covers about 50 rows.
  report("customer_runs", ours, nsSince(t0) / walks);
  sqlite3_finalize(q);

  // An ordered walk over 1,000 rows of the date tag from a random date.
  t.setIndexOrder("KWH04");
  t0 = Clock::now();
  for (int i = 0; i < walks / 10; ++i) {
    t.seek(runs[size_t(picks[size_t(i)])].k04);
    // A walk that starts near the last dates can reach the end before 1,000 rows, as the LIMIT
    // query can, so the figure is per walk.
    for (int n = 0; n < 1000 && !t.eof(); ++n, t.next()) ++walked;
  }
  ours = nsSince(t0) / (walks / 10);
  sqlite3_prepare_v2(db, "SELECT rowid, k01 FROM kwh WHERE k04 >= ? ORDER BY k04, k05 LIMIT 1000", -1, &q, nullptr);
  t0 = Clock::now();
  for (int i = 0; i < walks / 10; ++i) {
    sqlite3_bind_text(q, 1, runs[size_t(picks[size_t(i)])].k04.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(q) == SQLITE_ROW) ++walked;
    sqlite3_reset(q);
  }
  report("range_walk_1000", ours, nsSince(t0) / (walks / 10));
  sqlite3_finalize(q);
  // Closed because the next step opens the same table exclusively.
  t.close();

  // Appends with five tags, shared.
  {
    xb::Table x;
    x.open(path, xb::OpenMode::Exclusive);
    x.createIndex({{"KWH01", "KWH01+KWH04+KWH05"}, {"KWH04", "KWH04+KWH05"}, {"KWH10", "KWH10+KWH04+KWH05"},
                   {"KWH15", "KWH01+KWH16+KWH15"}, {"KWH00", "KWH00"}});
  }
  // SQLite still has its three indexes from before, so two more bring it to the same five.
  exec(db, "CREATE INDEX i10 ON kwh(k10,k04,k05); CREATE INDEX i15 ON kwh(k01,k16,k15)");
  std::vector<Run> extra;
  for (int i = 0; i < appends; ++i) extra.push_back(makeRun(rows + i, rng, customers));
  t.open(path);
  t0 = Clock::now();
  for (const Run& r : extra) {
    t.append();
    t.setString("KWH00", r.k00);
    t.setString("KWH01", r.k01);
    t.setString("KWH04", r.k04);
    t.setString("KWH05", r.k05);
    t.setString("KWH10", r.k10);
    t.setString("KWH16", r.k16);
    t.post();
  }
  ours = nsSince(t0) / appends;
  t.close();
  t0 = Clock::now();
  // BEGIN, the prepare and COMMIT all fall within the timed span, so their cost is spread over the
  // rows. Our side posts row by row, with the open and close left out.
  exec(db, "BEGIN");
  sqlite3_prepare_v2(db, "INSERT INTO kwh VALUES(?,?,?,?,?,?,'')", -1, &q, nullptr);
  for (const Run& r : extra) {
    sqlite3_bind_text(q, 1, r.k00.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 2, r.k01.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 3, r.k04.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 4, r.k05.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 5, r.k10.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 6, r.k16.c_str(), -1, SQLITE_STATIC);
    sqlite3_step(q);
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
  exec(db, "COMMIT");
  report("append_five_tags", ours, nsSince(t0) / appends);

  // Every statement has been finalized by now; sqlite3_close would refuse with SQLITE_BUSY
  // otherwise. The database is closed before its folder is removed.
  sqlite3_close(db);
  std::filesystem::remove_all(dir);
  printFigures(rows, quick);
  std::fprintf(stderr, "(checks: %d hits, %ld rows walked)\n", hits, walked);
  return 0;
}
