// Workload W: the office's own work on the run history (KWH, its 24 fields as the program lays them out),
// 1,000,000 rows (--quick: 100,000). W1 appends every row, one post at a time on a shared data set (the
// append lock taken and given back for each); W2 builds three tags; W3 seeks order numbers at random; W4
// counts the rows whose origin contains a name, with no index; W5 seeks customers and walks their runs; W6
// appends with the three tags kept.
//
// Usage: workload_bench [--quick] [parent folder]
//
// Every step checks the work it timed (rows appended, keys in each tag, seeks found, the count against one
// computed apart from the engine, each customer's runs) and the program ends non-zero naming the figure
// whose work was not done. Each figure prints the mean CPU time of a call (the process's whole CPU time
// over the step, every thread, user and system, divided by the calls) and the mean, median, 95th percentile
// and first (cold) call of the calls' wall time; an aim is judged on the mean CPU time. A last line gives
// the CPU time of the whole process.
#include "base/schema.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Error.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double processCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// The 64 places the origins and destinations are drawn from.
const char* const kPlaces[64] = {
    "서울 강남구", "서울 서초구", "서울 송파구", "서울 마포구", "서울 영등포", "서울 구로구", "서울 성동구", "서울 중구",
    "부산 해운대", "부산 사하구", "부산 강서구", "부산 동래구", "부산 북구",   "부산 진구",   "부산 남구",   "부산 중구",
    "대구 수성구", "대구 달서구", "대구 북구",   "대구 동구",   "인천 남동구", "인천 서구",   "인천 부평구", "인천 연수구",
    "광주 서구",   "광주 북구",   "광주 광산구", "대전 유성구", "대전 서구",   "대전 대덕구", "울산 남구",   "울산 북구",
    "수원 영통구", "수원 권선구", "성남 분당구", "고양 일산",   "용인 수지구", "부천 원미구", "안산 단원구", "안양 동안구",
    "평택 포승읍", "화성 향남읍", "시흥 정왕동", "김포 양촌읍", "파주 문산읍", "이천 마장면", "광주 곤지암", "평택 청북읍",
    "청주 흥덕구", "천안 서북구", "아산 둔포면", "당진 송악읍", "전주 덕진구", "군산 소룡동", "익산 왕궁면", "목포 대양동",
    "여수 화치동", "순천 해룡면", "포항 남구",   "구미 공단동", "경주 외동읍", "창원 성산구", "김해 진례면", "진주 상대동"};

std::chrono::year_month_day dayOf(std::uint64_t day) {
  using namespace std::chrono;
  return year_month_day{sys_days{year{2020} / January / 1} + days{static_cast<int>(day)}};
}

// Row i's order number: day i/200, serial (i % 200) + 1, "YYMMDD-NNNN" (the field's eleven characters).
std::string orderNoOf(std::uint64_t i) {
  const auto d = dayOf(i / 200);
  char b[16];
  std::snprintf(b, sizeof b, "%02d%02u%02u-%04u", int(d.year()) % 100, unsigned(d.month()), unsigned(d.day()),
                unsigned(i % 200 + 1));
  return b;
}

std::uint64_t customerNumberOf(std::uint64_t i) { return i * 7919 % 200000 + 1; }

std::string customerOf(std::uint64_t i) {
  char b[16];
  std::snprintf(b, sizeof b, "%10u", unsigned(customerNumberOf(i)));
  return b;
}

// The departure date in the table's own form "YYYY.MM.DD": 2020.01.01 + i/500 days.
std::string departDateOf(std::uint64_t i) {
  const auto d = dayOf(i / 500);
  char b[16];
  std::snprintf(b, sizeof b, "%04d.%02u.%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
  return b;
}

std::string departTimeOf(std::uint64_t i) {
  char b[8];
  std::snprintf(b, sizeof b, "%02u:%02u", unsigned(i / 60 % 24), unsigned(i % 60));
  return b;
}

// The fields row i sets, by their place in the table; the others get a fixed text.
struct Row {
  int orderNo, customer, depart, time, origin, destination, fare;
  std::vector<int> fixed;
};

Row rowFields(const xb::Table& t) {
  Row r{t.fieldIndex("KWH00"), t.fieldIndex("KWH01"), t.fieldIndex("KWH04"), t.fieldIndex("KWH05"),
        t.fieldIndex("KWH06"), t.fieldIndex("KWH08"), t.fieldIndex("KWH11"), {}};
  for (int f = 0; f < t.fieldCount(); ++f)
    if (f != r.orderNo && f != r.customer && f != r.depart && f != r.time && f != r.origin && f != r.destination &&
        f != r.fare)
      r.fixed.push_back(f);
  return r;
}

void putRow(xb::Table& t, const Row& r, std::uint64_t i) {
  t.setString(r.orderNo, orderNoOf(i));
  t.setString(r.customer, customerOf(i));
  t.setString(r.depart, departDateOf(i));
  t.setString(r.time, departTimeOf(i));
  t.setString(r.origin, kPlaces[i % 64]);
  t.setString(r.destination, kPlaces[i / 64 % 64]);
  t.setInt(r.fare, std::int64_t(10000 + i % 90000));
  for (int f : r.fixed) {
    if (t.field(f).type == 'N') t.setInt(f, 0);
    else t.setString(f, "A");
  }
}

// One figure: the calls' wall times as they came, and the process's CPU time over them all.
struct Figure {
  const char* name;
  std::vector<double> wallNs;
  double cpuNs = 0;
  double aimNs = 0;  // 0: none
};

std::vector<Figure> figures;
bool failed = false;

// Profiling one figure alone (scripts/bench-profile): with ORV_BENCH_PROFILE=<figure> and
// ORV_BENCH_PERF_CTL=<fifo>, the fifo of `perf record --control fifo:<fifo> -D -1`, perf records only while
// that figure's calls run.
// Counting one figure's system calls (scripts/bench-syscalls): with ORV_BENCH_MARKS set, each figure's calls
// are fenced by a look for a file named after it, which strace shows among the calls it logs.
void profile(const char* name, bool on) {
  static const bool marks = std::getenv("ORV_BENCH_MARKS") != nullptr;
  if (marks) {
    const std::string mark = std::string("/orv-bench-mark/") + (on ? "begin/" : "end/") + name;
    (void)::access(mark.c_str(), F_OK);
  }
  const char* wanted = std::getenv("ORV_BENCH_PROFILE");
  const char* fifo = std::getenv("ORV_BENCH_PERF_CTL");
  if (!wanted || !fifo || std::strcmp(name, wanted) != 0) return;
  if (std::FILE* ctl = std::fopen(fifo, "w")) {
    std::fputs(on ? "enable\n" : "disable\n", ctl);
    std::fclose(ctl);
  }
}

// Times `calls` calls of `call(k)`, each on the wall clock and all together on the process's CPU clock.
Figure& timeCalls(const char* name, std::uint64_t calls, const std::function<void(std::uint64_t)>& call,
                  double aimNs = 0) {
  Figure f{name, {}, 0, aimNs};
  f.wallNs.reserve(calls);
  profile(name, true);
  const double cpu0 = processCpuNs();
  for (std::uint64_t k = 0; k < calls; ++k) {
    const Clock::time_point t0 = Clock::now();
    call(k);
    f.wallNs.push_back(double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count()));
  }
  f.cpuNs = (processCpuNs() - cpu0) / double(calls);
  profile(name, false);
  figures.push_back(std::move(f));
  return figures.back();
}

void print(const Figure& f) {
  std::vector<double> s = f.wallNs;
  double sum = 0;
  for (double v : s) sum += v;
  const double mean = sum / double(s.size()), first = s.front();
  std::sort(s.begin(), s.end());
  const double median = s[s.size() / 2], p95 = s[std::min(s.size() - 1, s.size() * 95 / 100)];
  std::printf("%-22s %8zu calls  CPU mean %12.1f ns   wall mean %12.1f  median %12.1f  p95 %12.1f  first %12.1f ns",
              f.name, s.size(), f.cpuNs, mean, median, p95, first);
  if (f.aimNs > 0)
    std::printf("   aim <= %.0f ns: %s", f.aimNs, f.cpuNs <= f.aimNs ? "met" : "MISSED");
  std::printf("\n");
  // The aim and the verdict on the CPU mean close the line, as scripts/bench-figures reads them.
  std::printf("BENCH %s ours_ns=%.1f ours_cpu_ns=%.1f median_ns=%.1f p95_ns=%.1f first_ns=%.1f calls=%zu", f.name,
              mean, f.cpuNs, median, p95, first, s.size());
  if (f.aimNs > 0) std::printf(" aim_cpu_ns=%.0f verdict=%s\n", f.aimNs, f.cpuNs <= f.aimNs ? "ok" : "over");
  else std::printf(" aim_cpu_ns=- verdict=no-aim\n");
}

// The work of figure `name` was not done as it should have been: said, and the program ends non-zero.
void check(bool done, const char* name, const std::string& what) {
  if (done) return;
  std::fprintf(stderr, "%s: the work was not done: %s\n", name, what.c_str());
  failed = true;
}

std::uint32_t tagCount(xb::Table& t, const char* tag) {
  t.setIndexOrder(tag);
  return t.count();
}

void run(const std::string& dbf, std::uint64_t rows, bool quick) {
  const std::uint64_t seeks = quick ? 10000 : 100000, walks = 10000, appends = quick ? 10000 : 100000;
  xb::Table::create(dbf, schema::find("KWH.DBF")->fields);

  {  // W1: every row appended by a post of its own on a shared data set, with no index
    xb::Table t;
    t.open(dbf, xb::OpenMode::Shared);
    const Row r = rowFields(t);
    timeCalls("W1_append", rows, [&](std::uint64_t i) {
      t.append();
      putRow(t, r, i);
      t.post();
    });
    t.close();
    xb::Table check1;
    check1.open(dbf, xb::OpenMode::Shared);
    check(check1.count() == rows, "W1_append", std::to_string(check1.count()) + " rows counted");
    check1.go(std::uint32_t(rows));
    check(check1.getString("KWH00") == orderNoOf(rows - 1), "W1_append", "the last row is not row " + std::to_string(rows - 1));
  }

  const std::vector<xb::TagSpec> tags = {
      {"KWH00", "KWH00", ""}, {"KWH01", "KWH01+KWH04+KWH05", ""}, {"KWH04", "KWH04+KWH05+KWH01", ""}};
  {  // W2: the three tags built
    xb::Table t;
    t.open(dbf, xb::OpenMode::Exclusive);
    timeCalls("W2_build_three_tags", 1, [&](std::uint64_t) { t.createIndex(tags); }, 0.5e9);
    check(t.tagCount() == 3, "W2_build_three_tags", std::to_string(t.tagCount()) + " tags");
    for (const auto& tag : tags) {
      const std::uint32_t n = tagCount(t, tag.name.c_str());
      check(n == rows, "W2_build_three_tags", "tag " + tag.name + " holds " + std::to_string(n) + " keys");
    }
  }

  {  // W3: exact seeks of random order numbers
    xb::Table t;
    t.open(dbf, xb::OpenMode::Shared);
    t.setIndexOrder("KWH00");
    std::mt19937_64 rng(3);
    std::vector<std::string> keys;
    for (std::uint64_t k = 0; k < seeks; ++k) keys.push_back(orderNoOf(rng() % rows));
    std::uint64_t found = 0;
    timeCalls("W3_exact_seek", seeks, [&](std::uint64_t k) {
      if (t.seek(keys[k]) && t.getString("KWH00") == keys[k]) ++found;
    });
    check(found == seeks, "W3_exact_seek", std::to_string(found) + " of " + std::to_string(seeks) + " found");
  }

  {  // W4: the rows whose origin contains one name, counted with no index
    const char* name = "부산 중구";
    std::uint64_t expected = 0;  // from the rows' own rule, apart from the engine
    for (int k = 0; k < 64; ++k)
      if (std::strstr(kPlaces[k], name)) expected += rows / 64 + (std::uint64_t(k) < rows % 64 ? 1 : 0);
    xb::Table t;
    t.open(dbf, xb::OpenMode::Shared);
    t.setFilter(xb::quote(name) + " $ KWH06");
    std::uint64_t wrong = 0;
    timeCalls("W4_contains_count", 10, [&](std::uint64_t) {
      if (t.count() != expected) ++wrong;
    });
    check(expected > 0 && wrong == 0, "W4_contains_count",
          std::to_string(wrong) + " counts differ from " + std::to_string(expected));
  }

  {  // W5: a customer sought on the customer tag, its runs walked while they are that customer's
    xb::Table t;
    t.open(dbf, xb::OpenMode::Shared);
    t.setIndexOrder("KWH01");
    std::mt19937_64 rng(5);
    std::vector<std::uint64_t> from;
    for (std::uint64_t k = 0; k < walks; ++k) from.push_back(rng() % rows);
    const int customer = t.fieldIndex("KWH01");
    std::uint64_t walked = 0, expected = 0;
    for (std::uint64_t i : from) expected += (rows - 1 - i % 200000) / 200000 + 1;  // rows i' = i (mod 200000)
    timeCalls("W5_customer_runs", walks, [&](std::uint64_t k) {
      const std::string key = customerOf(from[k]);
      if (!t.seek(key)) return;
      for (; !t.eof() && t.getBytes(customer) == key; t.next()) ++walked;
    }, 20e3);
    check(walked == expected, "W5_customer_runs",
          std::to_string(walked) + " runs walked of " + std::to_string(expected));
  }

  {  // W6: appends with the three tags kept, each a post on a shared data set
    xb::Table t;
    t.open(dbf, xb::OpenMode::Shared);
    const Row r = rowFields(t);
    timeCalls("W6_append_three_tags", appends, [&](std::uint64_t k) {
      t.append();
      putRow(t, r, rows + k);
      t.post();
    }, 25e3);
    t.close();
    xb::Table check6;
    check6.open(dbf, xb::OpenMode::Shared);
    for (const auto& tag : tags) {
      const std::uint32_t n = tagCount(check6, tag.name.c_str());
      check(n == rows + appends, "W6_append_three_tags", "tag " + tag.name + " holds " + std::to_string(n) + " keys");
    }
    check6.setIndexOrder("KWH00");
    check(check6.seek(orderNoOf(rows + appends - 1)), "W6_append_three_tags", "the last row appended is not found");
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::filesystem::path parent = std::filesystem::temp_directory_path();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    else parent = argv[i];
  }
  const std::uint64_t rows = quick ? 100000 : 1000000;
  const std::filesystem::path folder = parent / ("workload_bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  dispatch::registerTables();
  std::printf("workload W on %llu rows%s\n", static_cast<unsigned long long>(rows), quick ? " (quick)" : "");
  try {
    run((folder / "KWH.DBF").string(), rows, quick);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "workload W failed: %s\n", e.what());
    failed = true;
  }
  int over = 0;
  for (const Figure& f : figures) {
    print(f);
    over += f.aimNs > 0 && f.cpuNs > f.aimNs;
  }
  std::printf("process CPU time %.3f s (user and system, all threads)\n", processCpuNs() / 1e9);
  std::printf("BENCH-RESULT size=%s figures=%zu over=%d not_done=%d\n", quick ? "quick" : "full", figures.size(), over,
              failed ? 1 : 0);
  std::filesystem::remove_all(folder);
  return failed ? 1 : 0;
}
