// Settings files: reading hand-written CP949 files, one-line edits that keep every other byte, creation
// of missing folders and files, and writes that fail without harming the old file.
#include "codec/codec.h"
#include "base/ini.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <csignal>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF and CP949 bytes exactly as they lie on disk, so comparisons are byte for
// byte. A file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole file. The folder must exist already, since an ofstream creates no folders,
// and a failed write is not reported here.
void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A file as a person or an older program leaves it: CP949, CR LF, comments, blank lines, keys in
// several cases, blanks around '='.
std::string handWritten() {
  // The literal is UTF-8 in this source and becomes CP949 here, as the settings code expects on
  // disk. Tests build their expected bytes from this same text, so a change to it shifts both
  // sides together. The blank after the path, the mixed-case names and the section without keys
  // each serve a test below.
  return codec::toCp949(
      "; 작업장 설정\r\n"
      "[Server]\r\n"
      "ServerName = /data/본사 \r\n"
      "title=오르반타 배차\r\n"
      "\r\n"
      "; 비밀번호 설정\r\n"
      "[PASS]\r\n"
      "  NAME=홍길동\r\n"
      "Count=42\r\n"
      "Bad=12abc\r\n"
      "\r\n"
      "[빈구역]\r\n");
}

// Each test starts from a fresh copy of the hand-written file in its own folder, so no test sees
// another's edits. The folder member must stay declared before the path, whose initializer uses
// it.
class IniFile : public ::testing::Test {
protected:
  TempDir dir;
  fs::path file = dir / "QMUSER.INI";
  void SetUp() override { spit(file, handWritten()); }
};

TEST_F(IniFile, ReadsHandWrittenFileWithoutRegardToCase) {
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // Names match in any case, and blanks around a value are dropped: the file holds "ServerName =
  // /data/본사 " and the value comes back with no blank at either end. Every kind of miss gives the
  // caller's default.
  const Case cases[] = {
      {"SERVER", "SERVERNAME", "/data/본사"},
      {"server", "Title", "오르반타 배차"},
      {"pass", "name", "홍길동"},
      {"Pass", "COUNT", "42"},
      {"PASS", "ID", "기본값"},          // missing key
      {"SMS", "NAME", "기본값"},         // missing section
      {"빈구역", "X", "기본값"},          // empty section
      {"PASS", "; 비밀번호 설정", "기본값"},  // a comment is no key
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini::readString(file, c.section, c.key, "기본값"), c.expected) << c.section << "/" << c.key;
  // A missing file, and even a missing folder, counts as a missing key: the default comes back and
  // nothing is thrown.
  EXPECT_EQ(ini::readString(dir / "NONE.INI", "PASS", "NAME", "사용자"), "사용자");
  EXPECT_EQ(ini::readString(dir / "no" / "such" / "X.INI", "PASS", "NAME", ""), "");
  // The file name itself is found in another case too.
  EXPECT_EQ(ini::readString(dir / "qmuser.ini", "PASS", "NAME", ""), "홍길동");
}

TEST_F(IniFile, ReadsNumbersAndGivesDefaultForOthers) {
  EXPECT_EQ(ini::readInt(file, "PASS", "Count", -1), 42);
  // "12abc" is not read as 12: a value that is not a number from end to end gives the default.
  EXPECT_EQ(ini::readInt(file, "PASS", "Bad", -1), -1);
  EXPECT_EQ(ini::readInt(file, "PASS", "NAME", 7), 7);
  EXPECT_EQ(ini::readInt(file, "PASS", "Missing", 7), 7);
  // The value lies far below -2147483648, so reading or writing through a 32-bit integer would
  // change it.
  ini::writeInt(file, "N", "Neg", -123456789012);
  EXPECT_EQ(ini::readInt(file, "N", "NEG", 0), -123456789012);
  // Twenty digits exceed the largest 64-bit value, 9223372036854775807. The default 5 comes back
  // instead of a clamped or wrapped number.
  ini::writeString(file, "N", "Huge", "99999999999999999999");
  EXPECT_EQ(ini::readInt(file, "N", "Huge", 5), 5);
}

TEST_F(IniFile, WritingOneKeyKeepsEveryOtherByte) {
  // The expected text is the original with one line patched, so a lost comment, blank line or odd
  // spacing anywhere else fails the comparison.
  std::string before = handWritten();
  // Section and key are given in lower case on purpose: the line found keeps its own spelling
  // "Count", and no second key is added.
  ini::writeString(file, "pass", "count", "43");
  std::string expected = before;
  std::string oldLine = "Count=42\r\n";
  expected.replace(expected.find(oldLine), oldLine.size(), "Count=43\r\n");
  EXPECT_EQ(slurp(file), expected);

  ini::writeString(file, "SERVER", "servername", "/자료");
  // The replaced stretch runs from the key to the blank before CR LF. The blanks around '='
  // survive, while the blank after the old value goes with it. The length is taken from the CP949
  // form, where "본사 " is 5 bytes and not the 7 of UTF-8. The first edit stays in the expected
  // text, so both writes are checked together.
  expected.replace(expected.find("ServerName = "), std::string("ServerName = /data/") .size() +
                                                       codec::toCp949("본사 ").size(),
                   "ServerName = " + codec::toCp949("/자료"));
  EXPECT_EQ(slurp(file), expected);
  EXPECT_EQ(ini::readString(file, "Server", "ServerName", ""), "/자료");
}

TEST_F(IniFile, NewKeysAndSectionsGoWhereTheyBelong) {
  // Three places are tried in turn: a section in the middle of the file, the empty section at its
  // end, and a section that does not exist yet.
  ini::writeString(file, "Server", "NewKey", "값");
  ini::writeString(file, "빈구역", "A", "1");
  ini::writeString(file, "SMS", "Port", "COM1");
  std::string expected = handWritten();
  std::string title = "title=" + codec::toCp949("오르반타 배차") + "\r\n";
  // The new key follows the section's last key and stands before the blank line that separates it
  // from the next comment, so it does not drift towards [PASS].
  expected.insert(expected.find(title) + title.size(), "NewKey=" + codec::toCp949("값") + "\r\n");
  // The empty section is the last one, so its first key lands at the end of the file. The unknown
  // section is then appended after it, without a blank line between.
  expected += "A=1\r\n[SMS]\r\nPort=COM1\r\n";
  EXPECT_EQ(slurp(file), expected);
  // Keys are listed in file order and in the file's own spelling, whatever case the section was
  // asked for in.
  EXPECT_EQ(ini::readKeys(file, "server"), (std::vector<std::string>{"ServerName", "title", "NewKey"}));
}

TEST(Ini, WriteCreatesFolderAndFileWithCrLf) {
  TempDir dir;
  // Neither folder exists, so the first write has to make two levels, the file and the section.
  // The second write only adds a line to that section.
  fs::path file = dir / "LOG" / "sub" / "KWTYPE.INI";
  ini::writeString(file, "SET", "KWS_ISKNOW", "예");
  ini::writeInt(file, "SET", "Count", 3);
  EXPECT_EQ(slurp(file), "[SET]\r\nKWS_ISKNOW=" + codec::toCp949("예") + "\r\nCount=3\r\n");
  EXPECT_EQ(ini::readString(file, "set", "kws_isknow", ""), "예");
}

TEST(Ini, KeepsTheLineEndsOfAnLfFileAndEndsAnUnterminatedLastLine) {
  TempDir dir;
  fs::path file = dir / "A.INI";
  // The last line has no line end. Unless the writer ends it first, the new text would run on as
  // "x=1y=2", or the new section header would become part of the value.
  spit(file, "[A]\nx=1");
  ini::writeString(file, "A", "y", "2");
  EXPECT_EQ(slurp(file), "[A]\nx=1\ny=2\n");
  spit(file, "[A]\nx=1");
  ini::writeString(file, "B", "z", "3");
  EXPECT_EQ(slurp(file), "[A]\nx=1\n[B]\nz=3\n");
}

TEST(Ini, CrLfAndABareCrEndLinesAlike) {
  // Line ends already in the file are never rewritten. The added line takes CR LF where the file
  // has one, and a bare CR where the file knows nothing else: "[A]\r\nx=1\r" gains "y=2\r\n",
  // while "[A]\rx=1\r" gains "y=2\r".
  struct Case {
    const char* before;
    const char* section;
    const char* after;
  } cases[] = {
      {"[A]\r\nx=1\r", "A", "[A]\r\nx=1\ry=2\r\n"},  // a CR LF file cut short after its CR
      {"[A]\rx=1\r", "A", "[A]\rx=1\ry=2\r"},
      {"[A]\rx=1", "A", "[A]\rx=1\ry=2\r"},
      {"[A]\r\nx=1\r", "B", "[A]\r\nx=1\r[B]\r\ny=2\r\n"},
  };
  TempDir dir;
  fs::path file = dir / "A.INI";
  for (const Case& c : cases) {
    spit(file, c.before);
    EXPECT_EQ(ini::readString(file, "A", "x", ""), "1") << testing::PrintToString(c.before);
    ini::writeString(file, c.section, "y", "2");
    EXPECT_EQ(slurp(file), c.after) << testing::PrintToString(c.before);
    EXPECT_EQ(ini::readString(file, c.section, "y", ""), "2") << testing::PrintToString(c.before);
    // The old key is read once more because an unrecognised bare CR would glue the new line onto
    // its value.
    EXPECT_EQ(ini::readString(file, "A", "x", ""), "1") << testing::PrintToString(c.before);
  }
}

TEST(Ini, RefusesTextThatCannotBeStoredFaithfully) {
  TempDir dir;
  fs::path file = dir / "A.INI";
  spit(file, "[A]\r\nx=1\r\n");
  EXPECT_THROW(ini::writeString(file, "A", "x", "emoji 😀"), codec::EncodingError);
  // A line break inside a value would make the rest of it a line of its own when the file is read
  // again.
  EXPECT_THROW(ini::writeString(file, "A", "x", "two\r\nlines"), std::runtime_error);
  // The first '=' splits a line, so this would come back as key "k" with the value "v=1".
  EXPECT_THROW(ini::writeString(file, "A", "k=v", "1"), std::runtime_error);
  EXPECT_THROW(ini::writeString(file, "A", "", "1"), std::runtime_error);
  // The ']' in the name would close the section header too early.
  EXPECT_THROW(ini::writeString(file, "A]", "x", "1"), std::runtime_error);
  // One check after all five refusals shows that none of them touched the file.
  EXPECT_EQ(slurp(file), "[A]\r\nx=1\r\n");
  // A key that has no CP949 form cannot be in any file: the default comes back.
  EXPECT_EQ(ini::readString(file, "A", "😀", "d"), "d");
}

TEST(Ini, KoreanNamesMatchExactlyEvenWhenTrailBytesLookLikeLetters) {
  // The trail bytes of these two syllables are ASCII letters of different case ('A' 0x41 and 'a' 0x61).
  TempDir dir;
  fs::path file = dir / "A.INI";
  // Folding case byte by byte would make these two equal, since only the second byte differs, and
  // by just the gap between 'A' and 'a'. Case may be folded for single-byte letters only.
  std::string upperTrail = "\x81\x41", lowerTrail = "\x81\x61";
  spit(file, "[S]\r\n" + upperTrail + "=1\r\n");
  // Names are passed as UTF-8, so the raw CP949 bytes are converted before the lookup. The next
  // check shows that the stored syllable itself is found.
  EXPECT_EQ(ini::readString(file, "S", codec::toUtf8(lowerTrail), "none"), "none");
  EXPECT_EQ(ini::readString(file, "S", codec::toUtf8(upperTrail), "none"), "1");
}

TEST(Ini, EraseKeyAndSection) {
  TempDir dir;
  fs::path file = dir / "A.INI";
  // The section occurs twice, as [A] and as [a], with another between them, which separates what
  // the two erase calls do.
  spit(file, "[A]\r\nx=1\r\ny=2\r\n; note\r\n[B]\r\nz=3\r\n[a]\r\nx=9\r\n");
  // Only the key in the first matching section goes; x=9 under the later [a] stays.
  ini::eraseKey(file, "a", "X");
  EXPECT_EQ(slurp(file), "[A]\r\ny=2\r\n; note\r\n[B]\r\nz=3\r\n[a]\r\n");
  // Here both [A] and [a] go, together with the comment that stood inside [A].
  ini::eraseSection(file, "A");
  EXPECT_EQ(slurp(file), "[B]\r\nz=3\r\n");
  ini::eraseKey(file, "B", "missing");
  ini::eraseSection(file, "missing");
  EXPECT_EQ(slurp(file), "[B]\r\nz=3\r\n");
  // Erasing from a file that does not exist must not create it.
  ini::eraseKey(dir / "NONE.INI", "B", "z");
  EXPECT_FALSE(fs::exists(dir / "NONE.INI"));
}

TEST(Ini, FirstOfDuplicateKeysIsTheOneReadAndWritten) {
  TempDir dir;
  fs::path file = dir / "A.INI";
  spit(file, "[A]\r\nx=1\r\nX=2\r\n");
  EXPECT_EQ(ini::readString(file, "A", "x", ""), "1");
  // The later X=2 is out of reach for reading and writing but keeps its line. The key list below
  // names the key once, as first spelled.
  ini::writeString(file, "A", "x", "5");
  EXPECT_EQ(slurp(file), "[A]\r\nx=5\r\nX=2\r\n");
  EXPECT_EQ(ini::readKeys(file, "A"), std::vector<std::string>{"x"});
}

// The order of a directory listing is unspecified, so callers compare only with a list of one
// name.
std::vector<std::string> folderEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// Run as another user, so that the folder's permissions hold even when the tests run as root.
// Root passes every permission check. Without these capabilities it is held to the folder's mode bits as
// its owner, and the folder stays reachable even when the temporary folder is private to root.
bool withoutPermissionOverrides() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of this interface spreads the capability bits over two 32-bit words, hence two
  // entries; one would let the kernel write past the end.
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  // The index picks the word and the remainder the bit: capability 3 is bit 3 of word 0. The
  // current sets were fetched first, so all other capabilities stay as they are.
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) data[cap / 32].effective &= ~(1u << (cap % 32));
  return ::syscall(SYS_capset, &header, data) == 0;
}

TEST(IniDeathTest, WriteInReadOnlyFolderThrowsAndKeepsOldFile) {
  TempDir dir;
  fs::path folder = dir / "LOG";
  fs::create_directories(folder);
  fs::path file = folder / "QMUSER.INI";
  spit(file, "[A]\r\nx=1\r\n");
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  // No one may write in the folder, so neither a temporary file nor a replacement can be made
  // there, although the file itself stays writable.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  ::chmod(file.c_str(), 0644);
  // The statement runs in a child process, so the dropped capabilities do not affect later tests.
  // Exit codes tell the outcomes apart: 0 threw and the old value is still read, 1 did not throw,
  // 2 threw but the value is gone, 3 the capabilities could not be dropped.
  EXPECT_EXIT(
      {
        if (!withoutPermissionOverrides()) std::_Exit(3);
        try {
          ini::writeString(file, "A", "x", "2");
        } catch (const std::runtime_error&) {
          std::_Exit(ini::readString(file, "A", "x", "") == "1" ? 0 : 2);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "");
  // Deleting an entry needs write permission on its folder, so this comes back before the
  // temporary folder is cleared.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(slurp(file), "[A]\r\nx=1\r\n");
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"QMUSER.INI"});
}

// A write that fails half-way (here the file-size limit stops it) leaves the old file and no stray
// temporary file.
TEST(Ini, WriteFailingHalfWayKeepsOldFile) {
  TempDir dir;
  fs::path file = dir / "A.INI";
  spit(file, "[A]\r\nx=1\r\n");
  // Four times the limit set below, so the write gets under way and is stopped before its end.
  std::string big(4096, 'v');
  // The signal's default action ends the process. Ignored, it lets the write fail with an error
  // that the code can turn into an exception.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit drops. The hard limit stays, so the old value can be restored without
  // privileges.
  small.rlim_cur = 1024;
  ::setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(ini::writeString(file, "A", "x", big), std::runtime_error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Both settings belong to the whole process and must be back before other tests write files.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(slurp(file), "[A]\r\nx=1\r\n");
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"A.INI"});
}

TEST(Ini, KeepsTheFileModeOnReplace) {
  TempDir dir;
  fs::path file = dir / "A.INI";
  spit(file, "[A]\r\nx=1\r\n");
  ::chmod(file.c_str(), 0640);
  // Replacing a file makes a new one, which under the common umask 022 would get 0644. The old
  // mode has to be carried over.
  ini::writeString(file, "A", "x", "2");
  struct stat st {};
  ::stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Writers of different keys at the same time (Orvanta and Pellinor) never lose one another's change.
TEST(Ini, ConcurrentWritersLoseNoKey) {
  TempDir dir;
  // The LOG folder does not exist, so the four threads also race to create it.
  fs::path file = dir / "LOG" / "QMSTRING.INI";
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&, w] {
      // Each thread has its own section, but every write reads and replaces the whole file.
      // Without a lock around both steps, a writer would put back a copy that lacks a key just
      // added by another.
      for (int i = 0; i < 25; ++i) ini::writeInt(file, "S" + std::to_string(w), "K" + std::to_string(i), i);
    });
  // The threads use the path by reference, so all must end before it goes out of scope and before
  // the 25 keys of each section are counted.
  for (auto& t : writers) t.join();
  for (int w = 0; w < 4; ++w) EXPECT_EQ(ini::readKeys(file, "S" + std::to_string(w)).size(), 25u);
}

}  // namespace
