// The machine's own yardstick: the memory and file work an engine figure is made of, with no engine code, on a
// file the size of workload W's run history (600 MB; --quick: 60 MB). Run beside other work and quiet, it tells
// how much of an engine figure's slowdown beside that work is the machine's: what a figure of the engine
// cannot do better than the plain loops below doing the same kind of work.
//
//   stream_rows        the file read in 256 KB pieces with pread, 80 bytes of every 600-byte row copied into
//                      a tag's worth of fresh memory made present beforehand (a tag build's fill); one call
//                      is the whole file
//   first_page_touch   one byte read from every page of a fresh mapping of the file, which the page cache
//                      holds (the first read of a page through a mapping); one call is one page
//   random_reads       eight bytes read at random places of a mapping whose pages were all read before (an
//                      index's or a table's jumps); one call is a thousand reads
//   compute            arithmetic in registers, no memory; one call is a million steps
//
// Usage: machine_bench [--quick] [parent folder]
//
// Each figure prints the mean CPU time of a call (the process's, user and system) in the lines
// scripts/bench-against reads, and checks the bytes it read against the file's known contents: a loop the
// compiler dropped, or a read that came short, ends the program non-zero naming the figure.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

double processCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

bool failed = false;

void check(bool done, const char* name, const std::string& what) {
  if (done) return;
  std::fprintf(stderr, "%s: the work was not done: %s\n", name, what.c_str());
  failed = true;
}

void print(const char* name, std::uint64_t calls, double cpuNs) {
  const double per = cpuNs / double(calls);
  std::printf("%-18s %10llu calls  CPU mean %14.1f ns\n", name, static_cast<unsigned long long>(calls), per);
  std::printf("BENCH %s ours_ns=%.1f ours_cpu_ns=%.1f calls=%llu aim_cpu_ns=- verdict=no-aim\n", name, per, per,
              static_cast<unsigned long long>(calls));
}

// The file's byte at `at`: known without reading it, for the checks.
std::uint8_t byteAt(std::uint64_t at) { return std::uint8_t((at * 2654435761u) >> 13); }

constexpr std::size_t kRow = 600, kKey = 80, kPiece = 256 * 1024, kPage = 4096;

void run(const std::string& path, std::uint64_t bytes) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  {
    std::vector<std::uint8_t> piece(kPiece);
    for (std::uint64_t at = 0; at < bytes; at += kPiece) {
      for (std::size_t i = 0; i < kPiece; ++i) piece[i] = byteAt(at + i);
      if (::pwrite(fd, piece.data(), kPiece, off_t(at)) != ssize_t(kPiece)) throw std::runtime_error("write");
    }
  }
  const std::uint64_t rows = bytes / kRow;

  {  // stream_rows: three passes
    constexpr int kPasses = 3;
    std::vector<std::uint8_t> piece(kPiece / kRow * kRow);
    const std::size_t len = rows * kKey;
    double cpu = 0;
    std::uint64_t sum = 0, want = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
      void* m = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (m == MAP_FAILED) throw std::runtime_error("mmap");
      auto* keys = static_cast<std::uint8_t*>(m);
#ifdef MADV_POPULATE_WRITE
      (void)::madvise(keys, len, MADV_POPULATE_WRITE);
#endif
      const double c0 = processCpuNs();
      std::uint64_t r = 0;
      for (std::uint64_t at = 0; r < rows; at += piece.size()) {
        const ssize_t got = ::pread(fd, piece.data(), piece.size(), off_t(at));
        if (got <= 0) break;
        for (std::size_t i = 0; i + kRow <= std::size_t(got) && r < rows; i += kRow, ++r)
          std::memcpy(keys + r * kKey, piece.data() + i, kKey);
      }
      cpu += processCpuNs() - c0;
      const std::uint64_t last = rows - 1;
      sum += keys[last * kKey + 7];
      want += byteAt(last * kRow + 7);
      check(r == rows, "stream_rows", std::to_string(r) + " rows of " + std::to_string(rows));
      ::munmap(m, len);
    }
    check(sum == want, "stream_rows", "the keys copied are not the file's");
    print("stream_rows", kPasses, cpu);
  }

  {  // first_page_touch and random_reads, on one mapping
    void* m = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap");
    const auto* file = static_cast<const std::uint8_t*>(m);
    const std::uint64_t pages = bytes / kPage;
    std::uint64_t sum = 0, want = 0;
    double c0 = processCpuNs();
    for (std::uint64_t p = 0; p < pages; ++p) sum += *static_cast<const volatile std::uint8_t*>(file + p * kPage);
    print("first_page_touch", pages, processCpuNs() - c0);
    for (std::uint64_t p = 0; p < pages; ++p) want += byteAt(p * kPage);
    check(sum == want, "first_page_touch", "the bytes read are not the file's");

    constexpr std::uint64_t kCalls = 2000, kReads = 1000;
    std::mt19937_64 rng(7);
    std::vector<std::uint64_t> places(kCalls * kReads);
    for (auto& at : places) at = rng() % (bytes - 8);
    sum = want = 0;
    c0 = processCpuNs();
    for (std::uint64_t at : places) {
      std::uint64_t v;
      std::memcpy(&v, file + at, 8);
      sum += v & 0xff;
    }
    print("random_reads", kCalls, processCpuNs() - c0);
    for (std::uint64_t at : places) want += byteAt(at);  // the first of the eight bytes, little-endian
    check(sum == want, "random_reads", "the bytes read are not the file's");
    ::munmap(m, bytes);
  }
  ::close(fd);

  {  // compute
    constexpr std::uint64_t kCalls = 300, kSteps = 1000000;
    std::uint64_t h = 1;
    const double c0 = processCpuNs();
    for (std::uint64_t k = 0; k < kCalls * kSteps; ++k) h = h * 6364136223846793005ull + k;
    print("compute", kCalls, processCpuNs() - c0);
    std::uint64_t again = 1;
    for (std::uint64_t k = 0; k < kCalls * kSteps; ++k) again = again * 6364136223846793005ull + k;
    check(h == again && h != 1, "compute", "the steps were not taken");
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
  const std::uint64_t bytes = (quick ? 60ull : 600ull) << 20;
  const std::filesystem::path folder = parent / ("machine_bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::printf("the machine's yardstick on a file of %llu MB%s\n", static_cast<unsigned long long>(bytes >> 20),
              quick ? " (quick)" : "");
  try {
    run((folder / "rows.bin").string(), bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "machine_bench failed: %s\n", e.what());
    failed = true;
  }
  std::printf("process CPU time %.3f s (user and system, all threads)\n", processCpuNs() / 1e9);
  std::printf("BENCH-RESULT size=%s figures=4 over=0 not_done=%d\n", quick ? "quick" : "full", failed ? 1 : 0);
  std::filesystem::remove_all(folder);
  return failed ? 1 : 0;
}
