// Cost per row of the filters the registers run over whole tables: a customer search
// ("<text>" $ search key .and. !deleted()), a begins-with test, a month test and an index key.
// Usage: expr_bench [--quick]   (--quick: a tenth of the rows). A call is one pass over every row; the time
// per row is noted under the table. Each pass counts the rows it tested and the rows that passed.
#include "BenchFigures.h"
#include "codec/codec.h"
#include "xbase/Expr.h"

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

constexpr int kPasses = 5;

long long cpuNsPerRow(const Timed& pass) { return pass.cpuNs / kRows; }

// Five passes of a filter over every row; `expected` the rows that must pass (below 0: any number).
void runFilter(Figures& figures, const char* name, const std::string& text, long long expected) {
  const Table& t = table();
  auto filter = xb::Expr::compileFilter(text, t.fields);
  long long tested = 0, hits = 0;
  const Timed pass = figures.time(name, 0, kPasses, [&](int) {
    hits = 0;
    for (int r = 0; r < kRows; ++r, ++tested)
      hits += filter.test(t.bytes.data() + static_cast<std::size_t>(r) * t.recordSize);
  });
  figures.expect(name, tested, 1LL * kPasses * kRows, "rows tested");
  if (expected >= 0) figures.expect(name, hits, expected, "rows passed");
  figures.note(name, std::to_string(cpuNsPerRow(pass)) + " ns CPU a row, " + std::to_string(hits) + " rows passed");
}

void stringKey(Figures& figures) {
  const Table& t = table();
  auto e = xb::Expr::compile("QMM07+QMM01", t.fields);
  std::string key;
  long long built = 0;
  const Timed pass = figures.time("StringKey", 0, kPasses, [&](int) {
    for (int r = 0; r < kRows; ++r) {
      e.key(t.bytes.data() + static_cast<std::size_t>(r) * t.recordSize, key);
      built += key.size() == 40;
    }
  });
  figures.expect("StringKey", built, 1LL * kPasses * kRows, "keys of 40 bytes built");
  figures.note("StringKey", std::to_string(cpuNsPerRow(pass)) + " ns CPU a row");
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  if (quick) kRows = 100'000;
  Figures figures(quick);
  (void)table();  // made before anything is timed
  // Every ninth row is dated in May.
  const long long may = kRows / 9 + (kRows % 9 > 4);
  runFilter(figures, "ContainsSearchKey", "\"010555\" $ QMM55 .and. !deleted()", -1);
  runFilter(figures, "ContainsKoreanName", "\"홍길\" $ QMM55 .and. !deleted()", -1);
  runFilter(figures, "BeginsWith", "QMM01 = \"홍길동\"", -1);
  runFilter(figures, "BeginsDate", "QMM07 = \"2024.05\"", may);
  runFilter(figures, "MonthOfDate", "substr(QMM07,1,7) = \"2024.05\"", may);
  runFilter(figures, "NumberCompare", "KWS08 >= 500000", -1);
  stringKey(figures);
  return figures.finish();
}
