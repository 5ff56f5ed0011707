// Memo files: CP949 with CR LF on disk, read and written whole; an empty memo never overwrites a file,
// and a memo the user has emptied removes it.
#include "codec/codec.h"
#include "base/memofiles.h"
#include "base/RecordPicture.h"
#include "support/TempDir.h"

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Binary, so that the CR LF ends and CP949 bytes of a memo are compared as stored. A missing file
// reads as empty, which is why tests check separately whether a file exists.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Puts exact bytes on disk without the memo code, so that a fault in saving cannot hide one in
// loading.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(MemoFiles, KoreanMemoRoundTripsByteForByte) {
  TempDir dir;
  const fs::path file = dir / "HBM-17.TXT";
  // An empty line, leading blanks and a non-Korean sign are included because trimming or dropping
  // any of them would break the round trip.
  const std::string bytes = codec::toCp949("배차 문의: 오전 9시\r\n\r\n  서울 → 부산 5톤\r\n끝\r\n");
  WriteBytes(file, bytes);
  const Lines lines = LoadMemoFromFile(file);
  EXPECT_EQ(lines, (Lines{"배차 문의: 오전 9시", "", "  서울 → 부산 5톤", "끝"}));
  // Without the removal, a save that did nothing would still leave the right bytes.
  fs::remove(file);
  EXPECT_TRUE(SaveMemoToFile(lines, file));
  EXPECT_EQ(ReadBytes(file), bytes);
}

TEST(MemoFiles, LineEndsOfEveryKindSplitLines) {
  // A line end closes a line and does not open another: "a\r\n" is one line, and "\r\n\r\n" is two
  // empty ones. CR LF counts once, while a lone CR or LF also ends a line.
  const struct {
    const char* bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\n", {"a", "b", "c"}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(MemoLinesFromBytes(c.bytes), c.lines) << c.bytes;
}

TEST(MemoFiles, AnEmptyMemoLeavesTheOlderFile) {
  TempDir dir;
  const fs::path file = dir / "QMC-5.TXT";
  WriteBytes(file, "old\r\n");
  // No lines at all and a single empty line both count as an empty memo: the result is false and
  // the old bytes stay.
  for (const Lines& empty : {Lines{}, Lines{""}}) {
    EXPECT_FALSE(SaveMemoToFile(empty, file));
    EXPECT_EQ(ReadBytes(file), "old\r\n");
  }
  // A memo of blank lines is not empty: it replaces the file.
  EXPECT_TRUE(SaveMemoToFile({"", ""}, file));
  EXPECT_EQ(ReadBytes(file), "\r\n\r\n");
}

TEST(MemoFiles, AnEditedMemoEmptiedRemovesTheFileAndOtherwiseReplacesIt) {
  // After an edit, blanks count as nothing: lines holding only spaces remove the file, though
  // SaveMemoToFile would store two empty lines. A leading empty line is kept when any text
  // follows.
  const struct {
    const char* name;
    Lines lines;
    bool stored;
    const char* bytes;  // the file afterwards; nullptr: no file
  } cases[] = {
      {"no lines", {}, false, nullptr},
      {"one empty line", {""}, false, nullptr},
      {"blank lines only", {"", "   ", ""}, false, nullptr},
      {"text", {"", "new"}, true, "\r\nnew\r\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path file = dir / "HBM-9.TXT";
    WriteBytes(file, "old\r\n");
    EXPECT_EQ(SaveEditedMemo(c.lines, file), c.stored) << c.name;
    if (c.bytes) {
      EXPECT_EQ(ReadBytes(file), c.bytes) << c.name;
    }
    else
      EXPECT_FALSE(fs::exists(file)) << c.name;
    // A stored memo must load back as the same lines; for the removed ones there is nothing to
    // compare.
    EXPECT_TRUE(LoadMemoFromFile(file) == c.lines || !c.stored) << c.name;
  }
  TempDir dir;
  EXPECT_FALSE(SaveEditedMemo({}, dir / "none.TXT")) << "emptying a memo that has no file is no failure";
}

TEST(MemoFiles, SavingCreatesTheMemoFolderOneLevelDeep) {
  TempDir dir;
  EXPECT_TRUE(SaveMemoToFile({"메모"}, dir / "MEMO" / "HBM-1.TXT"));
  EXPECT_EQ(ReadBytes(dir / "MEMO" / "HBM-1.TXT"), codec::toCp949("메모") + "\r\n");
  // Both A and B are missing here. Only the last folder is made, so the save throws, unlike
  // settings files, whose whole path is created.
  EXPECT_THROW(SaveMemoToFile({"x"}, dir / "A" / "B" / "HBM-1.TXT"), std::runtime_error);
}

TEST(MemoFiles, ATextWithoutACp949FormIsRefusedAndTheOldFileKept) {
  TempDir dir;
  const fs::path file = dir / "HBM-2.TXT";
  WriteBytes(file, "old\r\n");
  // The first line converts and the second does not, so a save that wrote line by line would
  // already have spoiled the old file.
  EXPECT_THROW(SaveMemoToFile({"ok", "emoji 😀"}, file), codec::EncodingError);
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST(MemoFiles, TemporaryFilesOfThisHostsDeadProcessesGoAtTheNextSave) {
  TempDir dir;
  const fs::path memo = dir / "MEMO";
  fs::create_directory(memo);
  // Zero-filled and passed one byte short, so the name is terminated even if it is cut off.
  char hostBuf[64] = {};
  ::gethostname(hostBuf, sizeof hostBuf - 1);
  const std::string host = hostBuf;
  // A child that has ended and been waited for supplies a process id that belonged to a real
  // process and is now free.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // reaped: its id names no process now
  // Temporary names are the memo's name, ".~", the host, "-" and the process id. A file goes only
  // when the host is this one and the process is gone; the parent of this test still runs, so its
  // file stays.
  struct Case {
    std::string name;
    bool kept;
  } cases[] = {
      {"HBM-7.TXT.~" + host + "-" + std::to_string(child), false},  // a killed save of this host
      {"QMC-3.TXT.~" + host + "-" + std::to_string(::getppid()), true},  // a save still running
      {"HBM-7.TXT.~other-host-" + std::to_string(child), true},  // another workstation's: it alone knows
      {"HBM-8.TXT", true},
  };
  for (const Case& c : cases) WriteBytes(memo / c.name, "x\r\n");
  // The leftover belongs to HBM-7 but the save is for HBM-9: cleaning covers the whole folder, not
  // just the memo being saved.
  EXPECT_TRUE(SaveMemoToFile({"새 메모"}, memo / "HBM-9.TXT"));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(memo / c.name), c.kept) << c.name;
}

TEST(MemoFiles, AMissingFileIsAnEmptyMemo) {
  TempDir dir;
  EXPECT_TRUE(LoadMemoFromFile(dir / "none.TXT").empty());
  // Filled beforehand to show that a failed load clears the list and does not leave old lines in
  // it.
  Lines list{"stale"};
  EXPECT_FALSE(LoadListFromFile(list, dir / "none.TXT"));
  EXPECT_TRUE(list.empty());
  WriteBytes(dir / "one.TXT", "x\r\n");
  EXPECT_TRUE(LoadListFromFile(list, dir / "one.TXT"));
  EXPECT_EQ(list, Lines{"x"});
}

TEST(MemoFiles, PathsUseTheTrimmedNumber) {
  // The blanks that pad the number on the left are dropped before the name is built.
  EXPECT_EQ(MemoFilePath("/data", kPartnerMemoPrefix, "       123").filename(), "QMC-123.TXT");
  EXPECT_EQ(MemoFilePath("/data", kCustomerMemoPrefix, "         1").parent_path().filename(), "MEMO");
}

// A record number names its memo and picture files only when it is made of what a number holds: every
// number below would leave MEMO or IMAGE (or make a folder of its own), and names no file; loading finds
// nothing and saving is refused, so nothing is ever written outside the folders.
TEST(MemoFiles, HostileNumbersNameNoFile) {
  TempDir dir;
  const char* hostile[] = {"/../..", "\\..\\..\\..\\", "/a", "..", ".", "../x", "a/b", "a\\b", "1.2", "a b",
                           "*", "?", "1:2", "a|b", "<1>", "\"1\"", "\t7", "", "   "};
  for (const char* number : hostile) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(IsFileNameKey(number));
    const fs::path memo = MemoFilePath(dir.path(), kPartnerMemoPrefix, number);
    EXPECT_TRUE(memo.empty()) << memo;
    // Blank numbers are left out here, because the "C" in front would turn an empty one into a
    // plain key of its own.
    if (*number && std::string_view(number).find_first_not_of(' ') != std::string_view::npos) {
      EXPECT_TRUE(record_picture::pictureFile(dir.path(), std::string("C") + number).empty());
    }
    // An empty path loads as an empty memo, as a missing file does, but both ways of saving throw.
    EXPECT_TRUE(LoadMemoFromFile(memo).empty());
    EXPECT_THROW(SaveMemoToFile({"메모"}, memo), std::runtime_error);
    EXPECT_THROW(SaveEditedMemo({"메모"}, memo), std::runtime_error);
  }
  // Nothing at all was created, not even the MEMO folder.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // Leading blanks go but leading zeros stay, since they are part of the number. Letters, '-', '_'
  // and Korean syllables are allowed.
  const struct {
    const char* number;
    const char* file;
  } good[] = {{"         7", "MEMO/QMC-7.TXT"}, {"0000000123", "MEMO/QMC-0000000123.TXT"}, {"A-12", "MEMO/QMC-A-12.TXT"},
              {"가나_3", "MEMO/QMC-가나_3.TXT"}};
  for (const auto& c : good) {
    SCOPED_TRACE(c.number);
    EXPECT_TRUE(IsFileNameKey(c.number));
    EXPECT_EQ(MemoFilePath(dir.path(), kPartnerMemoPrefix, c.number), dir.path() / c.file);
  }
}
