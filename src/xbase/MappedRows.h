// A read-only shared mapping of a table file, and copies out of it that survive another program cutting
// the file meanwhile.
//
// A look over many rows reads them with pread, which copies every byte of every row. Where a data set looks
// over the same rows again (the order form's customer lookup, call after call), it takes from the mapping only
// the bytes its filter reads: a fraction of each row, and no call. The page cache is one, so the mapping shows
// other workstations' writes at once. A file cut by another program (a foreign dBase program, an older copy
// written over it) turns a read of a page past its new end into SIGBUS; the copies below catch it and answer
// false, and the caller reads with pread, which names the cut file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "xbase/JumpRoads.h"

namespace xb {

struct MappedRegion;

// One mapping of a file is shared by every data set of the process that maps it (MappedRows.cpp), and kept a
// while after the last of them closes; one made Alone is this object's own, and goes with it.
class MappedFile {
public:
  enum class Sharing { Shared, Alone };
  MappedFile() = default;
  explicit MappedFile(Sharing sharing) : alone_(sharing == Sharing::Alone) {}
  ~MappedFile() { drop(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps at least the file's first `bytes` bytes of `fd`; false when the system refuses (the caller reads
  // with pread). Mapping past the file's end is allowed; only bytes within it may be read. `writable`: for
  // storing too (the file open for writing), through the guarded copies below.
  bool cover(int fd, std::uint64_t bytes, bool writable = false) {
    // Asked on every look and every update: the mapping is mostly there already.
    if (base_ && fd == fd_ && size_ >= bytes && writable_ == writable) return true;
    return remap(fd, bytes, writable);
  }
  void drop();
  char* data() const { return base_; }
  // True for the first look of the process at the stretch of kPresentStretchBytes holding `offset` in this
  // mapping: the one that asks is to make the stretch's pages present (presentMapped), once for every data
  // set of the file, where a fault at each first touch costs several calls' worth on a virtual machine.
  static constexpr std::uint64_t kPresentStretchBytes = 256 * 1024;
  bool firstLookAt(std::uint64_t offset);
  // Whether every such stretch lying whole in [from, from + bytes) has its pages made present by someone of
  // the process already (firstLookAt, markPresent), and telling so of those stretches.
  bool presentIn(std::uint64_t from, std::uint64_t bytes) const;
  void markPresent(std::uint64_t from, std::uint64_t bytes);
  std::uint64_t size() const { return size_; }
  // Whether someone of the process read the pages of [offset, offset + bytes) through this mapping before
  // (the machine then no longer pays for their address translation first), and telling so of them.
  bool touchedBefore(std::uint64_t offset, std::uint64_t bytes) const;
  void touch(std::uint64_t offset, std::uint64_t bytes);
  // Where the data sets of the mapping tell each other which road a jump's row takes (Table::JumpRoads),
  // for each kind of jump apart: a walk's first (a seek, a go-to) and its later steps.
  enum JumpKind : std::uint8_t { FirstJump = 0, LaterStep = 1 };
  JumpRoads::Shared* jumpRoad(JumpKind kind) const;

private:
  bool remap(int fd, std::uint64_t bytes, bool writable);
  std::shared_ptr<MappedRegion> region_;
  char* base_ = nullptr;
  std::uint64_t size_ = 0;
  int fd_ = -1;
  bool writable_ = false;
  bool alone_ = false;
};

// Copies, for n rows `stride` bytes apart from `from`, each row's first byte (the deleted mark) and its
// bytes [pieceAt, pieceAt + pieceLen) to the same places at `to`; the rest of `to` is left as it was.
// False when the file was cut under the mapping: `to` is then partly written.
bool gatherRowPieces(char* to, const char* from, std::size_t stride, std::uint32_t n, std::size_t pieceAt,
                     std::size_t pieceLen);

// Copies, for n rows `stride` bytes apart from `from`, each row's deleted mark and its bytes
// [pieceAt, pieceAt + pieceLen) side by side to `to`: n pieces of 1 + pieceLen bytes, the mark first.
// False when the file was cut under the mapping: `to` is then partly written.
bool packRowPieces(char* to, const char* from, std::size_t stride, std::uint32_t n, std::size_t pieceAt,
                   std::size_t pieceLen);

// What says a file's bytes may have changed: every write, cut, extension and replacement of the file
// changes its status-change time, its size or its identity.
struct FileStamp {
  std::uint64_t dev = 0, ino = 0, size = 0;
  std::int64_t ctimeSec = 0, mtimeSec = 0;
  std::uint32_t ctimeNsec = 0, mtimeNsec = 0;
  bool operator==(const FileStamp&) const = default;
};

// Whether the file system of `fd` keeps times to the nanosecond (ext4, xfs, btrfs, tmpfs): elsewhere (a
// FAT stick keeps two seconds) a write may leave the stamp as it was.
bool stampsEveryWrite(int fd);

// The stamp of the file open as `fd`, and whether a write after this moment is sure to change it: the
// system stamps a write with its clock's coarse tick, so a write within the tick of the last change could
// leave the stamp as it is. `settled` is false then (and when the stamp is ahead of the clock).
bool stampOf(int fd, FileStamp& stamp, bool& settled);

// Copies n bytes from or into a mapping; false when the file was cut under it.
bool copyMapped(char* to, const char* from, std::size_t n);

// Makes the pages of a mapping's bytes [from, from + n) present in one call (reading those the system does
// not hold), instead of a fault at the first touch of each group of them. Only a hint: pages past the file's
// end, or a system without the call, are left to faults.
void presentMapped(const char* from, std::size_t n);

// One aligned number of a mapping, read with acquire or stored with release order, as a number of the
// machine's byte order; false when the file was cut under it. A number other processes read or write at
// the same moment is read or written whole.
bool loadMapped(const std::uint32_t* at, std::uint32_t& value);
bool loadMapped(const std::uint64_t* at, std::uint64_t& value);
bool storeMapped(std::uint32_t* at, std::uint32_t value);
bool storeMapped(std::uint64_t* at, std::uint64_t value);
// Two numbers, `first` read before `second`, under one guard.
bool loadMappedPair(const std::uint32_t* first, std::uint32_t& a, const std::uint64_t* second, std::uint64_t& b);

// Runs read(context), which reads a mapping and takes no memory, no lock and nothing else it would have to
// give back; false when the file was cut under it. An exception out of `read` passes through.
bool readMapped(void (*read)(void* context), void* context);

}  // namespace xb
