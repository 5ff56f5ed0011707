// The machine's own yardstick: the memory and file work an engine figure is made of, with no engine code, on a
// file the size of workload W's run history (600 MB; --quick: 60 MB). Run beside other work and quiet, it tells
// how much of an engine figure's slowdown beside that work is the machine's: what a figure of the engine
// cannot do better than the plain loops below doing the same kind of work.
//
//   stream_rows        the file read in 256 KB pieces with pread, 80 bytes of every 600-byte row copied into
//                      a tag's worth of fresh memory made present beforehand (a tag build's fill); one call
//                      is the whole file
//   pread_row          a 600-byte row read with pread at a random place of the file, which the page cache
//                      holds (a jump that does not go through a mapping); one call is one row
//   first_page_touch   one byte read from every page of a fresh mapping of the file, which the page cache
//                      holds (the first read of a page through a mapping); one call is one page
//   random_reads       eight bytes read at random places of a mapping whose pages were all read before (an
//                      index's or a table's jumps); one call is a thousand reads
//   compute            arithmetic in registers, no memory; one call is a million steps
//
// Usage: machine_bench [--quick]
//
// Each figure checks the bytes it read against the file's known contents: a loop the compiler dropped, or a
// read that came short, ends the program non-zero naming the figure.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "BenchFigures.h"
#include "xbase/BulkMemory.h"

namespace {

// The file's byte at `at`: known without reading it, for the checks.
std::uint8_t byteAt(std::uint64_t at) { return std::uint8_t((at * 2654435761u) >> 13); }

constexpr std::size_t kRow = 600, kKey = 80, kPiece = 256 * 1024, kPage = 4096;

void run(Figures& figures, const std::string& path, std::uint64_t bytes) {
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

  {  // stream_rows: three passes, the keys' memory made present outside the timing as a build makes it
    std::vector<std::uint8_t> piece(kPiece / kRow * kRow);
    const std::size_t len = rows * kKey;
    std::uint64_t sum = 0, want = 0;
    for (int pass = 0; pass < 3; ++pass) {
      xb::BulkMemory memory(len);  // fresh memory each pass, as each build takes
      memory.prefault(len);
      std::uint8_t* const keys = memory.data();
      const Stopwatch s;
      std::uint64_t r = 0;
      for (std::uint64_t at = 0; r < rows; at += piece.size()) {
        const ssize_t got = ::pread(fd, piece.data(), piece.size(), off_t(at));
        if (got <= 0) break;
        for (std::size_t i = 0; i + kRow <= std::size_t(got) && r < rows; i += kRow, ++r)
          std::memcpy(keys + r * kKey, piece.data() + i, kKey);
      }
      figures.add("stream_rows", 0, s.elapsed());
      figures.expect("stream_rows", static_cast<long long>(r), static_cast<long long>(rows), "rows copied");
      sum += keys[(rows - 1) * kKey + 7];
      want += byteAt((rows - 1) * kRow + 7);
    }
    figures.check("stream_rows", sum == want, "the keys copied are not the file's");
  }

  {  // pread_row: rows at random places, each read alone
    constexpr int kBatches = 1000, kRowsABatch = 100;
    std::mt19937_64 rng(11);
    std::vector<std::uint64_t> at(std::size_t(kBatches) * kRowsABatch);
    for (auto& r : at) r = rng() % rows;
    char row[kRow];
    std::uint64_t sum = 0, want = 0, short_ = 0;
    figures.timeBatches("pread_row", 0, kBatches, kRowsABatch, [&](int i) {
      if (::pread(fd, row, kRow, off_t(at[std::size_t(i)] * kRow)) != ssize_t(kRow)) ++short_;
      sum += std::uint8_t(row[0]);
    });
    for (std::uint64_t r : at) want += byteAt(r * kRow);
    figures.expect("pread_row", static_cast<long long>(short_), 0, "rows read short");
    figures.check("pread_row", sum == want, "the rows read are not the file's");
  }

  {  // first_page_touch and random_reads, on one mapping
    void* m = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap");
    const auto* file = static_cast<const std::uint8_t*>(m);
    constexpr int kPagesAStretch = 64;
    const int stretches = int(bytes / kPage / kPagesAStretch);
    std::uint64_t sum = 0, want = 0;
    figures.timeBatches("first_page_touch", 0, stretches, kPagesAStretch, [&](int p) {
      sum += *static_cast<const volatile std::uint8_t*>(file + std::uint64_t(p) * kPage);
    });
    for (std::uint64_t p = 0; p < std::uint64_t(stretches) * kPagesAStretch; ++p) want += byteAt(p * kPage);
    figures.check("first_page_touch", sum == want, "the bytes read are not the file's");

    constexpr int kCalls = 2000, kReads = 1000;
    std::mt19937_64 rng(7);
    std::vector<std::uint64_t> places(std::size_t(kCalls) * kReads);
    for (auto& at : places) at = rng() % (bytes - 8);
    sum = want = 0;
    figures.time("random_reads", 0, kCalls, [&](int c) {
      for (int k = 0; k < kReads; ++k) {
        std::uint64_t v;
        std::memcpy(&v, file + places[std::size_t(c) * kReads + std::size_t(k)], 8);
        sum += v & 0xff;
      }
    });
    for (std::uint64_t at : places) want += byteAt(at);  // the first of the eight bytes, little-endian
    figures.check("random_reads", sum == want, "the bytes read are not the file's");
    ::munmap(m, bytes);
  }
  ::close(fd);

  {  // compute: a million steps a call
    constexpr int kCalls = 300, kSteps = 1000000;
    std::uint64_t h = 1, k = 0;
    figures.time("compute", 0, kCalls, [&](int) {
      for (int i = 0; i < kSteps; ++i) h = h * 6364136223846793005ull + k++;
    });
    std::uint64_t again = 1;
    for (std::uint64_t i = 0; i < std::uint64_t(kCalls) * kSteps; ++i) again = again * 6364136223846793005ull + i;
    figures.check("compute", h == again && h != 1, "the steps were not taken");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const std::uint64_t bytes = (quick ? 60ull : 600ull) << 20;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("machine_bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  try {
    run(figures, (folder / "rows.bin").string(), bytes);
  } catch (const std::exception& e) {
    figures.check("machine_bench", false, e.what());
  }
  std::filesystem::remove_all(folder);
  return figures.finish();
}
