// Memo file reading and appending: see Memo.h.
#include "xbase/Memo.h"

#include "xbase/Bytes.h"
#include "xbase/Error.h"
#include "xbase/FileIo.h"
#include "xbase/Lock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace xb {
namespace {

constexpr char kSignature[8] = {'O', 'R', 'V', 'Z', 'O', 'Z', '0', '1'};
constexpr std::uint32_t kFirstBlock = MemoFile::kHeaderSize / MemoFile::kBlockSize;

std::string header(std::uint32_t nextFree) {
  std::string h(MemoFile::kHeaderSize, '\0');
  std::memcpy(h.data(), kSignature, 8);
  putLe32(h.data() + 8, 1);
  putLe32(h.data() + 12, MemoFile::kBlockSize);
  putLe32(h.data() + 16, nextFree);
  return h;
}

void writeAll(int fd, const char* p, std::size_t n, off_t at, const std::string& path) {
  if (!writeFull(fd, p, n, at)) throw Error("메모 파일 '" + path + "'에 쓸 수 없습니다: " + std::strerror(errno));
}

[[noreturn]] void damaged(const std::string& path, const std::string& what) {
  throw Error("메모 파일 '" + path + "'이(가) 손상되었습니다: " + what);
}

// Where the next entry goes. The header's pointer is where the last save ended, and under the lock the file
// ends there too. A pointer back inside the file (a file put together by hand, a copy of an older header)
// would write over entries rows still name: the file's end is taken instead. A pointer a little past the
// end is what a power cut leaves when the header reached the disk and its entry did not; a row saved with
// that entry names its first block, so the next entry starts past it rather than over it. A pointer far out
// would make the file enormous: the end again.
std::uint32_t nextBlock(std::uint32_t pointer, std::uint64_t fileSize) {
  const std::uint64_t end =
      std::max<std::uint64_t>((fileSize + MemoFile::kBlockSize - 1) / MemoFile::kBlockSize, kFirstBlock);
  if (pointer >= end && pointer - end <= MemoFile::kLostEntryBlocks) return pointer;
  if (end > 0xFFFFFFFFull) return 0xFFFFFFFFu;  // refused as full below
  return static_cast<std::uint32_t>(end);
}

}  // namespace

void MemoFile::create(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw Error("메모 파일 '" + path + "'을(를) 만들 수 없습니다: " + std::strerror(errno));
  std::string h = header(kFirstBlock);
  try {
    writeAll(fd, h.data(), h.size(), 0, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

MemoFile::MemoFile(std::string path, bool readOnly) : path_(std::move(path)) {
  if (!readOnly && !std::filesystem::exists(path_)) {
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {  // another process may be creating it at the same moment: only the winner writes
      std::string h = header(kFirstBlock);
      writeAll(fd, h.data(), h.size(), 0, path_);
      ::close(fd);
    }
  }
  fd_ = ::open(path_.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd_ < 0) throw Error("메모 파일 '" + path_ + "'을(를) 열 수 없습니다: " + std::strerror(errno));
  char h[20];
  if (!readFull(fd_, h, sizeof h, 0) || std::memcmp(h, kSignature, 8) != 0 || le32(h + 12) != kBlockSize) {
    ::close(fd_);
    fd_ = -1;
    throw Error("'" + path_ + "'은(는) 이 프로그램의 메모 파일이 아닙니다. 파일을 그대로 두었습니다.");
  }
}

MemoFile::~MemoFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string MemoFile::read(std::uint32_t block) const {
  if (block == 0) return {};
  std::uint64_t size = 0;
  if (!fileSize(fd_, size)) damaged(path_, std::strerror(errno));
  std::uint64_t at = std::uint64_t(block) * kBlockSize;
  char e[8];
  if (block < kFirstBlock || at + 8 > size || !readFull(fd_, e, 8, static_cast<off_t>(at)) ||
      e[0] != 'Z' || e[1] != 'M')
    damaged(path_, "메모 " + std::to_string(block) + "번 블록을 찾을 수 없습니다.");
  std::uint32_t len = le32(e + 4);
  if (at + 8 + len > size) damaged(path_, "메모 " + std::to_string(block) + "번이 잘렸습니다.");
  std::string text(len, '\0');
  if (!readFull(fd_, text.data(), len, static_cast<off_t>(at + 8))) damaged(path_, "메모를 읽을 수 없습니다.");
  return text;
}

std::uint64_t MemoFile::endBlock() const {
  std::uint64_t size = 0;
  if (!fileSize(fd_, size)) damaged(path_, std::strerror(errno));
  return (size + kBlockSize - 1) / kBlockSize;
}

std::uint64_t MemoFile::pastEntry(std::uint32_t block) const {
  std::uint64_t size = 0;
  if (!fileSize(fd_, size)) damaged(path_, std::strerror(errno));
  const std::uint64_t at = std::uint64_t(block) * kBlockSize;
  char e[8];
  if (at + 8 > size || !readFull(fd_, e, 8, static_cast<off_t>(at)) || e[0] != 'Z' || e[1] != 'M')
    return std::uint64_t(block) + 1;
  return std::uint64_t(block) + (8 + std::uint64_t(le32(e + 4)) + kBlockSize - 1) / kBlockSize;
}

std::uint32_t MemoFile::write(const std::string& text, bool sync, std::chrono::milliseconds wait, std::uint32_t floor) {
  if (text.empty()) return 0;
  if (!lockRange(fd_, kHeaderLock, 1, LockKind::Write, wait))
    throw Error("메모 파일 '" + path_ + "'이(가) 다른 곳에서 잠겨 있습니다. 잠시 후 다시 하십시오.");
  struct Unlock {
    int fd;
    ~Unlock() { unlockRange(fd, kHeaderLock, 1); }
  } unlock{fd_};
  char h[20];
  if (!readFull(fd_, h, sizeof h, 0)) damaged(path_, "머리부를 읽을 수 없습니다.");
  std::uint64_t size = 0;
  if (!fileSize(fd_, size)) damaged(path_, std::strerror(errno));
  const std::uint32_t block = std::max(nextBlock(le32(h + 16), size), floor);
  std::uint64_t blocks = (8 + std::uint64_t(text.size()) + kBlockSize - 1) / kBlockSize;
  if (std::uint64_t(block) + blocks > 0xFFFFFFFFull) throw Error("메모 파일 '" + path_ + "'이(가) 가득 찼습니다.");
  std::string entry(blocks * kBlockSize, '\0');
  entry[0] = 'Z';
  entry[1] = 'M';
  putLe32(entry.data() + 4, static_cast<std::uint32_t>(text.size()));
  std::memcpy(entry.data() + 8, text.data(), text.size());
  // The entry is written before the header points past it. One sync covers both: until the record that
  // names the entry is written (after this returns), a header that reached the disk without its entry
  // only leaves unused blocks behind.
  const off_t at = static_cast<off_t>(std::uint64_t(block) * kBlockSize);
  try {
    writeAll(fd_, entry.data(), entry.size(), at, path_);
  } catch (...) {
    // A full disk: give back what part of the entry was written, the header still points before it.
    struct stat st {};
    if (fstat(fd_, &st) == 0 && st.st_size > at && ftruncate(fd_, at) != 0) {
      // The blocks stay unused; the next text is written over them.
    }
    throw;
  }
  char next[4];
  putLe32(next, static_cast<std::uint32_t>(block + blocks));
  writeAll(fd_, next, 4, 16, path_);
  if (sync && !syncData(fd_))
    throw Error("메모 파일 '" + path_ + "'을(를) 디스크에 기록할 수 없습니다: " + std::strerror(errno));
  return block;
}

void MemoFile::clear(bool sync) {
  std::string h = header(kFirstBlock);
  writeAll(fd_, h.data(), h.size(), 0, path_);
  if (ftruncate(fd_, kHeaderSize) != 0) throw Error("메모 파일 '" + path_ + "'을(를) 비울 수 없습니다.");
  if (sync && !syncData(fd_))
    throw Error("메모 파일 '" + path_ + "'을(를) 디스크에 기록할 수 없습니다: " + std::strerror(errno));
}

}  // namespace xb
