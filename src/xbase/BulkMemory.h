// Scratch memory for large arrays (an index build's entries, a walk's span of rows), taken from the system
// in one mapping and kept while it is large enough: every page touched for the first time costs the system
// a clearing. An index build asks for small pages: where the system makes a fault that asks for a huge page
// wait while it compacts memory (the usual setting, and a workstation's memory is mostly its file cache),
// that wait was most of a million-row build, several times the faults of its small pages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace xb {

class BulkMemory {
 public:
  enum class Pages { Small, Huge };
  BulkMemory() = default;
  explicit BulkMemory(Pages pages) : pages_(pages) {}
  explicit BulkMemory(std::size_t bytes) { allocate(bytes); }
  ~BulkMemory() { release(); }
  BulkMemory(const BulkMemory&) = delete;
  BulkMemory& operator=(const BulkMemory&) = delete;

  // Fresh memory of at least `bytes`, its contents undefined; what was held before is given back.
  void allocate(std::size_t bytes) {
    release();
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    len_ = (bytes + kHuge - 1) / kHuge * kHuge + kHuge;  // room to start on a huge-page boundary
    void* m = ::mmap(nullptr, len_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) {
      len_ = 0;
      throw std::bad_alloc();
    }
    map_ = static_cast<std::uint8_t*>(m);
    data_ = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(map_) + kHuge - 1) & ~(kHuge - 1));
    if (pages_ == Pages::Huge) ::madvise(data_, len_ - std::size_t(data_ - map_), MADV_HUGEPAGE);  // a hint
  }

  // At least `bytes`, keeping what is held when it is large enough (its contents then as left).
  void reserve(std::size_t bytes) {
    if (!map_ || bytes > len_ - std::size_t(data_ - map_)) allocate(bytes);
  }

  std::uint8_t* data() const { return data_; }

  // Makes the first `bytes` present and writable in one call, for memory about to be written through. Every
  // page touched first by a write costs the system a fault of its own, and in a virtual machine a fault
  // costs several microseconds: a million-row build wrote tens of thousands of them, a quarter of its time.
  // A system without the call faults them in as they are written, as before.
  void prefault(std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (!map_ || bytes == 0) return;
    constexpr std::size_t kPage = 4096;
    bytes = std::min(len_ - std::size_t(data_ - map_), (bytes + kPage - 1) / kPage * kPage);
    (void)::madvise(data_, bytes, MADV_POPULATE_WRITE);
#else
    (void)bytes;
#endif
  }

  void release() {
    if (map_) ::munmap(map_, len_);
    map_ = data_ = nullptr;
    len_ = 0;
  }

 private:
  std::uint8_t* map_ = nullptr;
  std::uint8_t* data_ = nullptr;
  std::size_t len_ = 0;
  Pages pages_ = Pages::Small;
};

// A row buffer that grows without clearing what it gains (a vector clears every byte, touching every page of
// a fresh megabyte where a data set that jumps to a few rows uses a few of them). Its users write bytes before
// they read them; what it held is kept when it grows.
class RowBytes {
 public:
  RowBytes() = default;
  RowBytes(RowBytes&& o) noexcept : p_(std::move(o.p_)), n_(std::exchange(o.n_, 0)) {}
  RowBytes& operator=(RowBytes&& o) noexcept {
    p_ = std::move(o.p_);
    n_ = std::exchange(o.n_, 0);
    return *this;
  }

  char* data() const { return p_.get(); }
  std::size_t size() const { return n_; }
  void resize(std::size_t n) {
    if (n <= n_) return;
    auto fresh = std::make_unique_for_overwrite<char[]>(n);
    if (n_) std::memcpy(fresh.get(), p_.get(), n_);
    p_ = std::move(fresh);
    n_ = n;
  }

 private:
  std::unique_ptr<char[]> p_;
  std::size_t n_ = 0;
};

}  // namespace xb
