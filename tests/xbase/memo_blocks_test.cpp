// Which memo entries a data set writes: a text the field already holds, a text set then put back by the
// stored reference, or a cancelled edit add no block to the memo file; and a row naming a block past the memo
// file's end (a file cut short) is never given another row's new memo.
#include "support/TempDir.h"
#include "xbase/Error.h"
#include "xbase/Memo.h"
#include "xbase/Table.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

using namespace xb;

namespace {

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class MemoBlocks : public ::testing::Test {
protected:
  void SetUp() override {
    path = (dir / "KWN.DBF").string();
    memoPath = dir / "KWN.ZOZ";
    Table::create(path, {{"NAME", 'C', 20}, {"NOTE", 'M', 10}});
    t.open(path);
    for (const std::string& memo : memos) {
      t.append();
      t.setString("NAME", "기사");
      t.setMemo("NOTE", memo);
      t.post();
    }
  }
  std::uint32_t blockOf(std::uint32_t row) {
    t.go(row);
    return static_cast<std::uint32_t>(std::stoul(std::string(t.getRaw(t.fieldIndex("NOTE")))));
  }
  // A reference written into the row as another program would leave it.
  void pointAt(std::uint32_t row, std::uint32_t block) {
    t.go(row);
    t.edit();
    std::string raw = std::to_string(block);
    t.setRaw(t.fieldIndex("NOTE"), std::string(10 - raw.size(), ' ') + raw);
    t.post();
  }
  // The memo file cut where row `row`'s entry begins, its next free block set there: the file a copy taken
  // before that entry was written holds.
  void cutAtEntryOf(std::uint32_t row) {
    const std::uint32_t block = blockOf(row);
    std::string bytes = bytesOf(memoPath).substr(0, std::size_t(block) * MemoFile::kBlockSize);
    for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<char>((block >> (8 * i)) & 0xFF);
    std::ofstream(memoPath, std::ios::binary | std::ios::trunc) << bytes;
  }

  TempDir dir;
  std::string path;
  std::filesystem::path memoPath;
  Table t;
  const std::vector<std::string> memos = {"첫째 기사의 메모", std::string(200, 'b'), "셋째 기사의 메모", "넷째 기사"};
};

TEST_F(MemoBlocks, AnEditThatEndsWithTheStoredTextAddsNoBlock) {
  struct Case {
    const char* what;
    std::function<void(Table&)> act;
    std::string after;  // row 1's memo read back
  };
  const std::vector<Case> cases = {
      {"the text the field holds", [](Table& r) { r.setMemo("NOTE", "첫째 기사의 메모"); r.post(); }, "첫째 기사의 메모"},
      {"a new text put back by the stored reference, as a merge keeping the stored memo does",
       [](Table& r) {
         const std::string stored(r.getRaw(r.fieldIndex("NOTE")));
         r.setMemo("NOTE", "버릴 글");
         EXPECT_EQ(r.getMemo("NOTE"), "버릴 글");
         r.setRaw(r.fieldIndex("NOTE"), stored);
         EXPECT_EQ(r.getMemo("NOTE"), "첫째 기사의 메모");
         r.post();
       },
       "첫째 기사의 메모"},
      {"a new text cancelled", [](Table& r) { r.setMemo("NOTE", "버릴 글"); r.cancel(); }, "첫째 기사의 메모"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = std::filesystem::file_size(memoPath);
    t.go(1);
    t.edit();
    c.act(t);
    EXPECT_EQ(std::filesystem::file_size(memoPath), before);
    Table fresh;
    fresh.open(path);
    fresh.go(1);
    EXPECT_EQ(fresh.getMemo("NOTE"), c.after);
  }
  // A changed text is stored at the post, and read before it from the data set.
  const auto before = std::filesystem::file_size(memoPath);
  t.go(1);
  t.edit();
  t.setMemo("NOTE", "고친 글");
  EXPECT_EQ(t.getMemo("NOTE"), "고친 글");
  EXPECT_EQ(std::filesystem::file_size(memoPath), before);
  t.post();
  EXPECT_GT(std::filesystem::file_size(memoPath), before);
  Table fresh;
  fresh.open(path);
  fresh.go(1);
  EXPECT_EQ(fresh.getMemo("NOTE"), "고친 글");
}

// Row 3 names the block where the cut file ends, or two blocks past it (within the reach kept for a lost
// entry): the memo saved on row 4 goes past it, row 3 reads an error, never row 4's text, and the rest read
// as they were, in this data set and in a fresh one.
TEST_F(MemoBlocks, ARowNamingABlockPastTheCutEndIsNeverGivenAnotherRowsMemo) {
  for (const std::uint32_t past : {0u, 2u}) {
    SCOPED_TRACE(past);
    t.close();
    std::filesystem::remove(path);
    std::filesystem::remove(memoPath);
    SetUp();
    cutAtEntryOf(3);
    const std::uint32_t end = static_cast<std::uint32_t>(std::filesystem::file_size(memoPath) / MemoFile::kBlockSize);
    if (past != 0) pointAt(3, end + past);
    for (Table* desk : {&t, static_cast<Table*>(nullptr)}) {
      Table fresh;
      if (!desk) {
        fresh.open(path);
        desk = &fresh;
      }
      desk->go(4);
      desk->edit();
      desk->setMemo("NOTE", "넷째 기사의 새 메모" + std::string(desk == &t ? "" : " 다시"));
      desk->post();
    }
    Table fresh;
    fresh.open(path);
    fresh.go(3);
    EXPECT_THROW(fresh.getMemo("NOTE"), Error) << "row 3 reads: " << fresh.getMemo("NOTE");
    fresh.go(4);
    EXPECT_EQ(fresh.getMemo("NOTE"), "넷째 기사의 새 메모 다시");
    for (std::uint32_t row : {1u, 2u}) {
      fresh.go(row);
      EXPECT_EQ(fresh.getMemo("NOTE"), memos[row - 1]);
    }
  }
}

// A reference far past the end (more than the reach kept for a lost entry) is refused with an error naming
// the row, and nothing is written; once that row's memo is cleared, memos are saved again.
TEST_F(MemoBlocks, AReferenceFarPastTheEndIsRefusedNamingItsRow) {
  const std::uint32_t end = static_cast<std::uint32_t>(std::filesystem::file_size(memoPath) / MemoFile::kBlockSize);
  pointAt(2, end + MemoFile::kLostEntryBlocks + 10);
  const std::string before = bytesOf(memoPath);
  Table desk;
  desk.open(path);
  desk.go(4);
  desk.edit();
  desk.setMemo("NOTE", "넷째 기사의 새 메모");
  try {
    desk.post();
    FAIL() << "a memo saved beside a row naming a block far past the end";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("레코드 2이(가) 메모 파일에 없는 메모"), std::string::npos) << e.what();
  }
  desk.cancel();
  EXPECT_EQ(bytesOf(memoPath), before);
  desk.go(2);
  desk.edit();
  desk.setMemo("NOTE", "");
  desk.post();
  desk.go(4);
  desk.edit();
  desk.setMemo("NOTE", "넷째 기사의 새 메모");
  desk.post();
  desk.go(4);
  EXPECT_EQ(desk.getMemo("NOTE"), "넷째 기사의 새 메모");
}

}  // namespace
