// Speed of the table engine's storage against SQLite on a run-history-like table (40 character and number
// fields, 600-byte records): appends, a full scan, a contains filter count and random go-to by record
// number, plus reading the file's bytes with read() as the physical limit of a scan.
// Usage: xbase_bench [--quick] [folder]   (--quick: a tenth of the rows)
#include "xbase/Table.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sqlite3.h>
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

double nsPer(Clock::duration d, std::uint64_t ops) {
  return std::chrono::duration<double, std::nano>(d).count() / double(ops ? ops : 1);
}

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

struct Figure {
  const char* name;
  double ours, peer, limit;
};

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "xbase_bench";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    else folder = argv[i];
  }
  const std::uint32_t rows = quick ? 100000 : 1000000;
  const std::uint32_t probes = rows / 5;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string dbf = (folder / "RUNS.DBF").string();
  const std::string sql = (folder / "runs.sqlite").string();
  std::vector<Figure> figures;
  RowValues v;

  // ---- appends
  xb::Table::create(dbf, benchFields());
  double oursAppend, oursAppendExcl;
  {
    xb::Table t;
    t.open(dbf);
    auto start = Clock::now();
    for (std::uint32_t i = 1; i <= rows; ++i) {
      makeRow(i, v);
      t.append();
      for (int f = 0; f < kTextFields; ++f) t.setString(f, v.text[f]);
      for (int n = 0; n < kNumberFields; ++n) t.setInt(kTextFields + n, v.num[n]);
      t.post();
    }
    t.commit();
    oursAppend = nsPer(Clock::now() - start, rows);
  }
  {
    std::string other = (folder / "RUNS2.DBF").string();
    xb::Table::create(other, benchFields());
    xb::Table t;
    t.open(other, xb::OpenMode::Exclusive);
    auto start = Clock::now();
    for (std::uint32_t i = 1; i <= rows; ++i) {
      makeRow(i, v);
      t.append();
      for (int f = 0; f < kTextFields; ++f) t.setString(f, v.text[f]);
      for (int n = 0; n < kNumberFields; ++n) t.setInt(kTextFields + n, v.num[n]);
      t.post();
    }
    t.commit();
    oursAppendExcl = nsPer(Clock::now() - start, rows);
    t.close();
    std::filesystem::remove(other);
  }

  sqlite3* db = nullptr;
  check(sqlite3_open(sql.c_str(), &db), db, "open");
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr), db, "pragma");
  {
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
    auto start = Clock::now();
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    for (std::uint32_t i = 1; i <= rows; ++i) {
      makeRow(i, v);
      for (int f = 0; f < kTextFields; ++f)
        sqlite3_bind_text(st, f + 1, v.text[f].data(), int(v.text[f].size()), SQLITE_STATIC);
      for (int n = 0; n < kNumberFields; ++n) sqlite3_bind_int64(st, kTextFields + n + 1, v.num[n]);
      check(sqlite3_step(st), db, "insert");
      sqlite3_reset(st);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    double peer = nsPer(Clock::now() - start, rows);
    sqlite3_finalize(st);
    figures.push_back({"append", oursAppend, peer, 0});
    figures.push_back({"append_exclusive", oursAppendExcl, peer, 0});
  }

  // ---- full scan: every row, touching one field
  {
    xb::Table t;
    t.open(dbf);
    std::size_t touched = 0;
    auto start = Clock::now();
    for (t.first(); !t.eof(); t.next()) touched += t.getBytes(4).size();
    double ours = nsPer(Clock::now() - start, rows);

    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT F05 FROM runs", -1, &st, nullptr), db, "prepare");
    start = Clock::now();
    while (sqlite3_step(st) == SQLITE_ROW) touched += std::size_t(sqlite3_column_bytes(st, 0));
    double peer = nsPer(Clock::now() - start, rows);
    sqlite3_finalize(st);

    int fd = ::open(dbf.c_str(), O_RDONLY);
    std::vector<char> buf(1 << 20);
    start = Clock::now();
    ssize_t r;
    while ((r = ::read(fd, buf.data(), buf.size())) > 0) touched += std::size_t(buf[0] == 'x');
    double limit = nsPer(Clock::now() - start, rows);
    ::close(fd);
    figures.push_back({"scan", ours, peer, limit});
    if (touched == 0) std::puts("");
  }

  // ---- contains filter count
  {
    xb::Table t;
    t.open(dbf);
    auto start = Clock::now();
    t.setFilter("\"XYZ\" $ F05");
    std::uint32_t n = t.count();
    double ours = nsPer(Clock::now() - start, rows);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT count(*) FROM runs WHERE instr(F05, 'XYZ') > 0", -1, &st, nullptr), db,
          "prepare");
    start = Clock::now();
    check(sqlite3_step(st), db, "count");
    std::int64_t peerN = sqlite3_column_int64(st, 0);
    double peer = nsPer(Clock::now() - start, rows);
    sqlite3_finalize(st);
    if (std::int64_t(n) != peerN) std::printf("(counts differ: ours %u, sqlite %lld)\n", n, (long long)peerN);
    figures.push_back({"contains_count", ours, peer, 0});
  }

  // ---- random go-to by record number
  {
    std::mt19937 rng(42);
    std::vector<std::uint32_t> targets(probes);
    for (auto& x : targets) x = 1 + rng() % rows;
    xb::Table t;
    t.open(dbf);
    std::size_t touched = 0;
    auto start = Clock::now();
    for (std::uint32_t r : targets) {
      t.go(r);
      touched += t.getBytes(0).size();
    }
    double ours = nsPer(Clock::now() - start, probes);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT F01 FROM runs WHERE rowid = ?", -1, &st, nullptr), db, "prepare");
    start = Clock::now();
    for (std::uint32_t r : targets) {
      sqlite3_bind_int64(st, 1, r);
      if (sqlite3_step(st) == SQLITE_ROW) touched += std::size_t(sqlite3_column_bytes(st, 0));
      sqlite3_reset(st);
    }
    double peer = nsPer(Clock::now() - start, probes);
    sqlite3_finalize(st);
    figures.push_back({"goto_random", ours, peer, 0});
    if (touched == 0) std::puts("");
  }
  sqlite3_close(db);

  std::printf("%u rows of %u bytes%s\n", rows, 600u, quick ? " (quick)" : "");
  std::printf("%-18s %12s %12s %9s %12s\n", "figure", "ours ns/op", "sqlite ns/op", "speedup", "read() ns");
  for (const Figure& f : figures) {
    std::printf("%-18s %12.1f %12.1f %9.2f", f.name, f.ours, f.peer, f.peer / f.ours);
    if (f.limit > 0) std::printf(" %12.1f", f.limit);
    std::printf("\n");
  }
  for (const Figure& f : figures) {
    std::printf("BENCH %s ours_ns=%.1f sqlite_ns=%.1f speedup=%.2f", f.name, f.ours, f.peer, f.peer / f.ours);
    if (f.limit > 0) std::printf(" limit_ns=%.1f", f.limit);
    std::printf("\n");
  }
  std::filesystem::remove_all(folder);
  return 0;
}
