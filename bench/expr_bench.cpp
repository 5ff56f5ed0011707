// Cost per row of the filters the registers run over whole tables: a customer search
// ("<text>" $ search key .and. !deleted()), a begins-with test, a month test and an index key.
// Usage: expr_bench [--quick] [Google Benchmark options]   (--quick: a tenth of the rows)
// After Google Benchmark's table comes one line "BENCH <figure> ours_ns=<ns per row> ours_cpu_ns=<ns per row>"
// per figure; the CPU time is the process's over the same timed iterations.
#include "codec/codec.h"
#include "xbase/Expr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int kRows = 1'000'000;  // a tenth with --quick

xb::FieldList customerFields() {
  xb::FieldList fields = {{"QMM01", 'C', 30, 0, 0}, {"QMM07", 'C', 10, 0, 0}, {"QMM55", 'C', 100, 0, 0},
                          {"KWS08", 'N', 12, 0, 0}};
  int offset = 1;
  for (auto& f : fields) {
    f.offset = offset;
    offset += f.width;
  }
  return fields;
}

// A million records in one block, names and search keys varied so that few rows match.
struct Table {
  xb::FieldList fields = customerFields();
  int recordSize = fields.back().offset + fields.back().width;
  std::vector<char> bytes;

  Table() {
    bytes.assign(static_cast<std::size_t>(recordSize) * kRows, ' ');
    std::mt19937 rng(7);
    const std::vector<std::string> syllables = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임",
                                                "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
    for (int r = 0; r < kRows; ++r) {
      char* rec = bytes.data() + static_cast<std::size_t>(r) * recordSize;
      std::string name;
      for (int k = 0; k < 3; ++k) name += syllables[rng() % syllables.size()];
      std::string key = name + "(주)물류010" + std::to_string(10000000 + rng() % 90000000) + "서울강남구";
      put(rec, fields[0], codec::toCp949(name));
      put(rec, fields[1], "2024.0" + std::to_string(1 + r % 9) + ".15");
      put(rec, fields[2], codec::toCp949(key));
      put(rec, fields[3], std::to_string(rng() % 1000000));
    }
  }
  static void put(char* rec, const xb::FieldDef& f, const std::string& v) {
    v.copy(rec + f.offset, std::min<std::size_t>(v.size(), static_cast<std::size_t>(f.width)));
  }
};

const Table& table() {
  static const Table t;
  return t;
}

void runFilter(benchmark::State& state, const std::string& text) {
  const Table& t = table();
  auto filter = xb::Expr::compileFilter(text, t.fields);
  for (auto _ : state) {
    int hits = 0;
    for (int r = 0; r < kRows; ++r) hits += filter.test(t.bytes.data() + static_cast<std::size_t>(r) * t.recordSize);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ContainsSearchKey(benchmark::State& state) { runFilter(state, "\"010555\" $ QMM55 .and. !deleted()"); }
void BM_ContainsKoreanName(benchmark::State& state) { runFilter(state, "\"홍길\" $ QMM55 .and. !deleted()"); }
void BM_BeginsWith(benchmark::State& state) { runFilter(state, "QMM01 = \"홍길동\""); }
void BM_BeginsDate(benchmark::State& state) { runFilter(state, "QMM07 = \"2024.05\""); }
void BM_MonthOfDate(benchmark::State& state) { runFilter(state, "substr(QMM07,1,7) = \"2024.05\""); }
void BM_NumberCompare(benchmark::State& state) { runFilter(state, "KWS08 >= 500000"); }

void BM_StringKey(benchmark::State& state) {
  const Table& t = table();
  auto e = xb::Expr::compile("QMM07+QMM01", t.fields);
  std::string key;
  for (auto _ : state) {
    for (int r = 0; r < kRows; ++r) e.key(t.bytes.data() + static_cast<std::size_t>(r) * t.recordSize, key);
    benchmark::DoNotOptimize(key);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_ContainsSearchKey)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ContainsKoreanName)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BeginsWith)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BeginsDate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MonthOfDate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_NumberCompare)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_StringKey)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

namespace {

// Google Benchmark's table as usual, keeping each figure's wall and CPU time per row for the BENCH lines.
class PerRowReporter : public benchmark::ConsoleReporter {
public:
  struct Figure {
    std::string name;
    double nsPerRow, cpuNsPerRow;
  };
  std::vector<Figure> figures;

  PerRowReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations == 0) continue;
      // The figures keep the names they had before the process's CPU time was measured.
      std::string name = r.benchmark_name();
      if (const auto at = name.find("/process_time"); at != std::string::npos) name.erase(at, 13);
      const double iterations = double(r.iterations);
      figures.push_back({name, r.real_accumulated_time * 1e9 / iterations / kRows,
                         r.cpu_accumulated_time * 1e9 / iterations / kRows});
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) kRows = 100'000;
    else args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  PerRowReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto& f : reporter.figures) {
    std::string name = f.name.substr(f.name.rfind("BM_") == 0 ? 3 : 0);
    std::printf("BENCH %s ours_ns=%.2f ours_cpu_ns=%.2f\n", name.c_str(), f.nsPerRow, f.cpuNsPerRow);
  }
  return 0;
}
