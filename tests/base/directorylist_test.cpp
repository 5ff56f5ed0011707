// Folder listings by mask: folders always, empty files never, names padded to 32 columns.
#include "base/directorylist.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Listings are compared as sorted "name:kind" strings, so no test depends on the order
// ListDirectory returns.
std::vector<std::string> Names(const aDirectory& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) {
    std::string n = e.name;
    // Strips the blank padding: "a.txt" padded to 32 columns becomes "a.txt" again. For a name of
    // blanks only, npos + 1 wraps to 0 and the whole name is erased.
    out.push_back(n.erase(n.find_last_not_of(' ') + 1) + ":" + e.kind);
  }
  // Byte order decides the expected lists: '.' sorts before ':', so "..:D" precedes ".:D", and
  // capitals precede small letters.
  std::sort(out.begin(), out.end());
  return out;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// test lists or resizes it.
void Write(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

}  // namespace

TEST(ListDirectory, AFolderOfEmptyFilesListsOnlyItsDotEntries) {
  TempDir dir;
  Write(dir / "a.txt", "");
  Write(dir / "b.txt", "");
  aDirectory entries;
  ListDirectory((dir.path() / "*.*").string(), entries);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"..:D", ".:D"}));
}

TEST(ListDirectory, MasksMatchWithoutRegardToCase) {
  TempDir dir;
  std::filesystem::create_directory(dir / "QMC-SUB");
  Write(dir / "QMC-1.TXT", "x");
  Write(dir / "qmc-2.txt", "yy");
  Write(dir / "HBM-1.TXT", "z");
  aDirectory entries;
  ListDirectory((dir.path() / "QMC-*.TXT").string(), entries);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"QMC-1.TXT:F", "qmc-2.txt:F"}));
  // The same list is passed again without clearing; exactly three names afterwards show that a
  // call replaces the earlier result.
  ListDirectory((dir.path() / "QMC-*").string(), entries);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"QMC-1.TXT:F", "QMC-SUB:D", "qmc-2.txt:F"}));
}

TEST(ListDirectory, EntriesCarrySizeDateAndPaddedName) {
  TempDir dir;
  // 44 characters, so the cut at 32 loses the extension, yet the mask still matches on the full
  // name.
  const std::string longName = std::string(40, 'n') + ".TXT";
  Write(dir / longName, "12345");
  aDirectory entries;
  ListDirectory((dir.path() / "*.TXT").string(), entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, std::string(32, 'n'));
  EXPECT_EQ(entries[0].size, 5);
  EXPECT_EQ(entries[0].date.size(), 10u);
  EXPECT_EQ(entries[0].date[4], '.');
  EXPECT_EQ(entries[0].time.size(), 5u);
  EXPECT_EQ(entries[0].kind, "F");
}

TEST(ListDirectory, AMissingFolderGivesNothing) {
  TempDir dir;
  // Starts with one blank entry, so an empty result proves that the call cleared the list.
  aDirectory entries{{}};
  ListDirectory((dir.path() / "none" / "*.*").string(), entries);
  EXPECT_TRUE(entries.empty());
}

TEST(ListDirectory, SizesBeyondFourGigabytesAreKept) {
  TempDir dir;
  // Sparse files: the sizes are real, the disk holds next to nothing.
  const struct {
    const char* name;
    // 1ull << 31 is 2147483648, one more than a signed 32-bit number holds; 5ull << 30 is
    // 5368709120, which would wrap to 1073741824 in 32 bits.
    std::uintmax_t size;
  } cases[] = {{"2G.BIN", 1ull << 31}, {"5G.BIN", 5ull << 30}};
  for (const auto& c : cases) {
    Write(dir / c.name, "x");
    // resize_file needs an existing file, hence the one-byte write first.
    std::filesystem::resize_file(dir / c.name, c.size);
  }
  for (const auto& c : cases) {
    aDirectory entries;
    ListDirectory((dir.path() / c.name).string(), entries);
    ASSERT_EQ(entries.size(), 1u) << c.name;
    EXPECT_EQ(entries[0].size, static_cast<std::int64_t>(c.size)) << c.name;
  }
}
