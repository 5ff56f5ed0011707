// Reading and writing memo files whole, in CP949 with CR LF line ends.
#include "base/memofiles.h"

#include "codec/codec.h"
#include "base/paths.h"
#include "base/textwidth.h"
#include "xbase/Leftovers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The error number arrives as an argument, so the caller has fixed it before building the text or
// cleaning up can overwrite errno.
[[noreturn]] void WriteFailed(const fs::path& file, int err) {
  throw std::runtime_error("메모파일을 저장할 수 없습니다: " + file.string() + " (" + std::strerror(err) + ")");
}

// One write may take only part of the bytes, so `done` moves on by what was taken: of 10000 bytes
// with 4096 taken first, the next call starts at offset 4096 with 5904 left.
void WriteAll(int fd, const std::string& bytes, const fs::path& file) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // An interrupted call wrote nothing, so the same range is tried again.
      if (errno == EINTR) continue;
      WriteFailed(file, errno);
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

bool IsFileNameKey(std::string_view number) {
  const std::string key = TrimBlanks(number);
  if (key.empty()) return false;
  // Unsigned on purpose: as a signed char a Hangul byte would be negative, miss the 0x80 test and
  // be refused.
  for (unsigned char c : key) {
    if (c >= 0x80) continue;  // a byte of a Hangul character
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_') continue;
    return false;
  }
  return true;
}

std::string FileNameKeyMessage(std::string_view caption) {
  const std::string name(caption);
  return name + "에는 문자, 숫자와 \"-\", \"_\"만 쓸 수 있습니다.\r\r" + name + "를 고친 후 다시 저장하십시오.";
}

fs::path MemoFilePath(const fs::path& dataFolder, std::string_view prefix, std::string_view number) {
  if (!IsFileNameKey(number)) return {};
  const fs::path memo = paths::join(dataFolder, "MEMO/" + std::string(prefix) + TrimBlanks(number) + ".TXT");
  // The key is checked above; the folder is checked again so that no prefix a caller passes leads out of it.
  if (memo.parent_path() != paths::join(dataFolder, "MEMO")) return {};
  return memo;
}

MemoOwner MemoOwnerOf(const fs::path& file) {
  const std::string name = file.stem().string();
  struct Kind {
    std::string_view prefix, what;
  };
  // The name must be longer than the prefix: "HBM-12.TXT" yields the number "12", while "HBM-.TXT"
  // has none and falls through to the general answer.
  for (const Kind& k : {Kind{kCustomerMemoPrefix, "고객"}, Kind{kPartnerMemoPrefix, "업체"}, Kind{kDriverMemoPrefix, "기사님"}})
    if (name.size() > k.prefix.size() && paths::sameName(name.substr(0, k.prefix.size()), k.prefix))
      return {std::string(k.what), name.substr(k.prefix.size())};
  return {"자료", name};
}

// "A\r\n\r\nB" gives "A", "" and "B": each line end closes a line, even an empty one, and the text
// left after the last end is added below.
std::vector<std::string> MemoLinesFromBytes(std::string_view cp949) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < cp949.size(); ++i) {
    const char c = cp949[i];
    // Raw bytes can be searched before conversion because the second byte of a CP949 character is
    // never CR or LF.
    if (c != '\r' && c != '\n') continue;
    lines.push_back(codec::toUtf8(cp949.substr(start, i - start)));
    if (c == '\r' && i + 1 < cp949.size() && cp949[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < cp949.size()) lines.push_back(codec::toUtf8(cp949.substr(start)));
  return lines;
}

std::string MemoBytesFromLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += codec::toCp949(line);
    out += "\r\n";
  }
  return out;
}

// A single line of spaces does not count as empty here; SaveEditedMemo is the one that treats it
// as blank.
bool IsEmptyMemo(const std::vector<std::string>& lines) {
  return lines.empty() || (lines.size() == 1 && lines.front().empty());
}

namespace {

void refuseNoName(const fs::path& fileName) {
  if (fileName.empty()) throw std::runtime_error("메모파일의 이름이 될 수 없는 번호입니다. 메모를 저장하지 않았습니다.");
}

}  // namespace

bool SaveMemoToFile(const std::vector<std::string>& lines, const fs::path& fileName) {
  refuseNoName(fileName);
  if (IsEmptyMemo(lines)) return false;
  // Converted before the disk is touched, so a character without a CP949 form leaves folder and
  // files as they were.
  const std::string bytes = MemoBytesFromLines(lines);
  const fs::path folder = fileName.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder)) {
    // If another workstation makes the folder in between, this reports no error and the save goes
    // on.
    fs::create_directory(folder, ec);
    if (ec) WriteFailed(fileName, ec.value());
  }
  // A memo is shared by every workstation: the new text reaches the file whole or not at all.
  // A save killed between creating its temporary file and renaming it leaves "<memo>.~<host>-<pid>"
  // behind: the next save in the folder removes those of dead processes.
  xb::removeDeadLeftovers(folder.string());
  // The temporary file lies beside the memo because a rename cannot cross file systems.
  fs::path temp = fileName;
  temp += xb::leftoverMark();
  ::unlink(temp.c_str());  // a leftover of this host's crashed process of the same id
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) WriteFailed(fileName, errno);
  try {
    WriteAll(fd, bytes, fileName);
    // Forced to disk before the rename, or a power cut could leave the memo's name on a file whose
    // text never arrived.
    if (::fsync(fd) != 0) WriteFailed(fileName, errno);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(temp.c_str(), fileName.c_str()) != 0) {
    // Kept first, since the unlink may change errno.
    const int err = errno;
    ::unlink(temp.c_str());
    WriteFailed(fileName, err);
  }
  return true;
}

bool SaveEditedMemo(const std::vector<std::string>& lines, const fs::path& fileName) {
  refuseNoName(fileName);
  // True for no lines at all as well, so an emptied list also removes the file.
  const bool blank = std::all_of(lines.begin(), lines.end(),
                                 [](const std::string& line) { return TrimBlanks(line).empty(); });
  if (!blank) return SaveMemoToFile(lines, fileName);
  std::error_code ec;
  // Removing a file that does not exist is no error, so clearing a memo that was never saved
  // succeeds.
  fs::remove(fileName, ec);
  if (ec) throw std::runtime_error("메모파일을 지울 수 없습니다: " + fileName.string() + " (" + ec.message() + ")");
  return false;
}

std::vector<std::string> LoadMemoFromFile(const fs::path& fileName) {
  if (fileName.empty()) return {};
  std::error_code ec;
  if (!fs::exists(fileName, ec)) return {};
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  // Only the input stream is tested: copying an empty file sets the fail state of `bytes`, and
  // such a file must load as no lines.
  if (!in || in.bad()) throw std::runtime_error("메모파일을 읽을 수 없습니다: " + fileName.string());
  return MemoLinesFromBytes(bytes.str());
}

bool LoadListFromFile(std::vector<std::string>& lines, const fs::path& fileName) {
  // When loading throws, the assignment never happens and the caller's list keeps its old lines.
  lines = LoadMemoFromFile(fileName);
  return !lines.empty();
}
