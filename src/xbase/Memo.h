// The memo file <name>.ZOZ of a table: texts of any length, kept in our own block format.
//
// Layout (all numbers little-endian): a 512-byte header "ORVZOZ01", version (u32 = 1), block size
// (u32 = 64), next free block (u32); then entries, each starting on a block boundary: "ZM", two zero bytes,
// the text length (u32), the CP949 text. A record's memo field holds the entry's block number (0 = no memo).
// A changed memo is written as a new entry; the old one is left unused, so a record never points at a
// half-written text. A new entry goes at the next free block, but never inside the file (over entries in use)
// nor far past its end, whatever the header says, and never at a block a row names past the end (a file cut
// short): the table hands the block past those as the floor.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace xb {

class MemoFile {
public:
  // Opens the memo file, creating an empty one when it is missing. xb::Error when the file exists but is
  // not one of ours (it is never overwritten) or cannot be opened.
  MemoFile(std::string path, bool readOnly);
  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  // Creates an empty memo file, replacing any file of that name.
  static void create(const std::string& path);

  // The CP949 text of the entry at `block` ("" for 0). xb::Error when the reference is out of the file
  // or does not lead to an entry.
  std::string read(std::uint32_t block) const;
  // Stores a CP949 text and returns its block (0 for an empty text). Appends are serialised between
  // processes with a lock on the header; `sync` forces the text to disk before returning. No entry starts
  // before block `floor`: the caller's rows name blocks up to there.
  std::uint32_t write(const std::string& cp949, bool sync, std::chrono::milliseconds wait, std::uint32_t floor = 0);
  // The file's length in blocks (a last part block counting whole).
  std::uint64_t endBlock() const;
  // The block past what a row naming `block` may read: past the entry there as its length says, or past the
  // block itself where no entry begins (beyond the file's end, or a damaged reference).
  std::uint64_t pastEntry(std::uint32_t block) const;
  // Empties the file (the table was zapped); `sync`: and syncs it to the disk.
  void clear(bool sync);

  const std::string& path() const { return path_; }

  static constexpr std::uint32_t kBlockSize = 64;
  static constexpr std::uint32_t kHeaderSize = 512;
  // How far past the file's end its next free block may lie and still be kept to: a header that reached the
  // disk before its entry (a power cut), or was read after it in a copy taken while a memo was saved.
  static constexpr std::uint32_t kLostEntryBlocks = (1u << 20) / kBlockSize;

private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace xb
