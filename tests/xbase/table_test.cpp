// Data sets over one table in one process: values of every field type, walks, changes, deleted rows,
// pack and zap, refresh, memo texts and encrypted tables.
#include "support/SmallDisk.h"
#include "support/SkipReason.h"
#include "support/TempDir.h"
#include "codec/codec.h"
#include "xbase/Error.h"
#include "xbase/Expr.h"
#include "xbase/FileIoTesting.h"
#include "xbase/RecordListOrder.h"
#include "xbase/Memo.h"
#include "xbase/Table.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <functional>
#include <map>
#include <thread>
#include <gtest/gtest.h>

using namespace xb;
using namespace std::chrono_literals;

namespace {

FieldList sampleFields() {
  return {{"CODE", 'C', 10}, {"NAME", 'C', 6}, {"AMOUNT", 'N', 9}, {"RATE", 'N', 7, 2},
          {"DAY", 'D', 8},   {"OK", 'L', 1},   {"NOTE", 'M', 10}};
}

std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A table of `n` rows whose CODE is the right-aligned row number.
void fill(Table& t, int n) {
  for (int i = 1; i <= n; ++i) {
    t.append();
    std::string code = std::to_string(i);
    t.setString("CODE", std::string(10 - code.size(), ' ') + code);
    t.setInt("AMOUNT", i * 100);
    t.post();
  }
}

std::vector<std::string> walk(Table& t) {
  std::vector<std::string> out;
  for (t.first(); !t.eof(); t.next()) out.push_back(t.getString("CODE"));
  return out;
}

class TableTest : public ::testing::Test {
protected:
  TempDir dir;
  std::string path = (dir / "T.DBF").string();
  void SetUp() override { Table::create(path, sampleFields()); }
};

}  // namespace

TEST_F(TableTest, EveryFieldTypeRoundTrips) {
  {
    Table t;
    t.open(path);
    t.append();
    t.setString("CODE", "         1");
    t.setString("NAME", "홍길동");
    t.setInt("AMOUNT", -12345678);
    t.setDecimal("RATE", "12.345");
    t.setDate("DAY", "20240229");
    t.setBool("OK", true);
    t.setMemo("NOTE", "첫 줄\r\n둘째 줄");
    t.post();
    t.close();
  }
  Table t;
  t.open(path);
  ASSERT_FALSE(t.eof());
  EXPECT_EQ(t.getString("CODE"), "         1");  // leading blanks kept
  EXPECT_EQ(t.getString("NAME"), "홍길동");
  EXPECT_EQ(t.getInt("AMOUNT"), -12345678);
  EXPECT_EQ(t.getString("RATE"), "12.35");
  EXPECT_EQ(t.getDate("DAY"), "20240229");
  EXPECT_TRUE(t.getBool("OK"));
  EXPECT_EQ(t.getMemo("NOTE"), "첫 줄\r\n둘째 줄");
  EXPECT_EQ(t.getString("note"), "첫 줄\r\n둘째 줄");  // names compare without regard to case
}

TEST_F(TableTest, TextIsCutAtCharacterBoundaries) {
  struct Case {
    const char* in;
    const char* stored;  // what reads back from the 6-byte NAME
  } cases[] = {
      {"가나다", "가나다"},      // exactly 6 bytes
      {"가나다라", "가나다"},    // cut after a whole syllable
      {"A가나다", "A가나"},      // the third syllable would be split: a blank takes its byte
      {"ABCDEFGH", "ABCDEF"},
      {"  가", "  가"},
  };
  Table t;
  t.open(path);
  for (const auto& c : cases) {
    t.append();
    t.setString("NAME", c.in);
    t.post();
    EXPECT_EQ(t.getString("NAME"), c.stored) << c.in;
    const FieldDef& f = t.field("NAME");
    std::string raw(t.record() + f.offset, f.width);
    EXPECT_EQ(raw.size(), 6u);
    EXPECT_EQ(codec::toUtf8(raw).find("\xEF\xBF\xBD"), std::string::npos) << "half a syllable stored for " << c.in;
  }
}

TEST_F(TableTest, TextWithoutCp949FormIsRefused) {
  Table t;
  t.open(path);
  t.append();
  t.setString("NAME", "old");
  EXPECT_THROW(t.setString("NAME", "\xF0\x9F\x98\x80"), Error);  // an emoji
  EXPECT_EQ(t.getString("NAME"), "old");
}

// Bytes another program (or a damaged file) left in a field: what is read always writes back.
TEST_F(TableTest, DamagedTextReadsAsTextThatWritesBack) {
  struct Case {
    std::string stored;  // CP949 bytes
    std::string read;    // UTF-8
  } cases[] = {
      {codec::toCp949("홍길") + "\xC8", "홍길"},  // the last character cut in half
      {"\xC8", ""},
      {codec::toCp949("홍길") + "   \xC8", "홍길"},  // ... after blanks, which then trail
      {"\xFF" + codec::toCp949("홍") + "a", "?홍a"},  // a byte that starts no character
      {"a\xC8 b", "a? b"},                           // a lead byte without its trail byte
  };
  Table t;
  t.open(path);
  for (const Case& c : cases) {
    t.append();
    t.setBytes(t.fieldIndex("NAME"), c.stored);
    t.post();
    const std::string text = t.getString("NAME");
    EXPECT_EQ(text, c.read) << ::testing::PrintToString(c.stored);
    t.edit();
    EXPECT_NO_THROW(t.setString("NAME", text)) << ::testing::PrintToString(c.stored);
    t.post();
    EXPECT_EQ(t.getString("NAME"), c.read);
  }
}

TEST_F(TableTest, NumbersThatDoNotFitAreRefused) {
  struct Case {
    const char* field;
    std::int64_t value;
    bool fits;
  } cases[] = {{"AMOUNT", 999999999, true},  {"AMOUNT", 1000000000, false}, {"AMOUNT", -99999999, true},
               {"AMOUNT", -100000000, false}, {"RATE", 9999, true},          {"RATE", 10000, false}};
  Table t;
  t.open(path);
  t.append();
  for (const auto& c : cases) {
    if (c.fits) {
      t.setInt(c.field, c.value);
      EXPECT_EQ(t.getInt(c.field), c.value);
    } else {
      EXPECT_THROW(t.setInt(c.field, c.value), Error) << c.field << " " << c.value;
    }
  }
  EXPECT_THROW(t.setDecimal("RATE", "12a"), Error);
  EXPECT_THROW(t.setDecimal("RATE", "9999.995"), Error);  // rounds up to 10000.00
  EXPECT_THROW(t.setDate("DAY", "20230229"), Error);
}

// Whole numbers keep every digit up to the limits of int64_t, in the widest numeric field.
TEST(TableNumbers, WholeNumbersRoundTripToTheLimitsOfInt64) {
  TempDir dir;
  std::string path = (dir / "BIG.DBF").string();
  Table::create(path, {{"WIDE", 'N', 20}, {"NARROW", 'N', 19}});
  const std::int64_t values[] = {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                                 -999999999999999999, 1000000000000000000, -1, 0};
  Table t;
  t.open(path);
  for (std::int64_t v : values) {
    t.append();
    t.setInt("WIDE", v);
    t.post();
    EXPECT_EQ(t.getInt("WIDE"), v);
  }
  t.append();
  EXPECT_THROW(t.setInt("NARROW", std::numeric_limits<std::int64_t>::min()), Error);  // 20 characters
  t.cancel();
  t.close();
  t.open(path);
  for (std::int64_t v : values) {
    EXPECT_EQ(t.getInt("WIDE"), v);
    t.next();
  }
}

TEST_F(TableTest, WalksSkipDeletedRowsAndCountsAgree) {
  Table t;
  t.open(path);
  fill(t, 5);
  ASSERT_TRUE(t.go(2));
  t.remove();
  EXPECT_EQ(t.recNo(), 3u);  // moved on to the next visible row
  ASSERT_TRUE(t.go(5));
  t.remove();
  EXPECT_EQ(t.recNo(), 4u);  // the last row went: back to the prior one
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(walk(t), (std::vector<std::string>{"         1", "         3", "         4"}));
  EXPECT_EQ(t.count(), 3u);
  EXPECT_EQ(t.recordCount(), 5u);
  EXPECT_FALSE(t.go(2));
  std::vector<std::string> backwards;
  for (t.last(); !t.bof(); t.prior()) backwards.push_back(t.getString("CODE"));
  EXPECT_EQ(backwards, (std::vector<std::string>{"         4", "         3", "         1"}));

  t.setShowDeleted(true);
  EXPECT_EQ(t.count(), 5u);
  ASSERT_TRUE(t.go(2));
  EXPECT_TRUE(t.isDeleted());
  t.recall();
  t.setShowDeleted(false);
  EXPECT_EQ(t.count(), 4u);
}

TEST_F(TableTest, EmptyTableIsBothEofAndBof) {
  Table t;
  t.open(path);
  EXPECT_TRUE(t.eof());
  EXPECT_TRUE(t.bof());
  EXPECT_EQ(t.recNo(), 0u);
  t.next();
  t.prior();
  EXPECT_EQ(t.count(), 0u);
  EXPECT_THROW(t.edit(), Error);
}

TEST_F(TableTest, CancelRestoresTheRow) {
  Table t;
  t.open(path);
  fill(t, 2);
  t.go(1);
  t.edit();
  t.setInt("AMOUNT", 5);
  t.cancel();
  EXPECT_EQ(t.getInt("AMOUNT"), 100);
  t.append();
  t.cancel();
  EXPECT_EQ(t.recNo(), 1u);
  EXPECT_EQ(t.recordCount(), 2u);
  EXPECT_THROW(t.setInt("AMOUNT", 1), Error);  // not editing
}

TEST_F(TableTest, PackAndZapNeedExclusiveUse) {
  Table t;
  t.open(path);
  fill(t, 6);
  for (std::uint32_t r : {2u, 4u, 6u}) {
    t.go(r);
    t.remove();
  }
  EXPECT_THROW(t.pack(), Error);
  EXPECT_THROW(t.zap(), Error);
  t.close();
  t.open(path, OpenMode::Exclusive);
  t.pack();
  EXPECT_EQ(t.recordCount(), 3u);
  EXPECT_EQ(walk(t), (std::vector<std::string>{"         1", "         3", "         5"}));
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".pack"), std::string::npos) << e.path();
  t.zap();
  EXPECT_EQ(t.recordCount(), 0u);
  t.close();
  t.open(path);
  EXPECT_EQ(t.recordCount(), 0u);
  EXPECT_TRUE(t.eof());
}

TEST_F(TableTest, RefreshShowsOtherDataSetsChanges) {
  Table a, b;
  a.open(path);
  b.open(path);
  fill(a, 2);
  EXPECT_EQ(b.recordCount(), 0u);
  b.refresh();
  EXPECT_EQ(b.recordCount(), 2u);
  b.first();
  a.go(1);
  a.edit();
  a.setInt("AMOUNT", 7);
  a.post();
  b.refresh();
  EXPECT_EQ(b.getInt("AMOUNT"), 7);  // the current row is read again
  b.edit();                          // and edit always starts from the file's bytes
  EXPECT_EQ(b.getInt("AMOUNT"), 7);
  b.cancel();
}

TEST_F(TableTest, RefreshReopensATableReplacedByPack) {
  Table t;
  t.open(path, OpenMode::Exclusive);
  fill(t, 3);
  t.go(1);
  t.remove();
  t.pack();
  t.close();
  // A data set opened before the file was replaced under its name sees the new file at refresh.
  std::filesystem::copy_file(path, path + ".copy");
  Table r;
  r.open(path);
  std::filesystem::rename(path + ".copy", path);
  {
    Table w;
    w.open(path);
    fill(w, 1);
  }
  r.refresh();
  EXPECT_EQ(r.recordCount(), 3u);
}

TEST_F(TableTest, ExclusiveAppendsAreBufferedUntilCommit) {
  Table t, other;
  t.open(path, OpenMode::Exclusive);
  fill(t, 3);
  EXPECT_EQ(t.recordCount(), 3u);
  EXPECT_EQ(walk(t).size(), 3u);  // buffered rows are visible to their own data set
  t.go(2);
  t.edit();
  t.setInt("AMOUNT", 9);
  t.post();
  t.commit();
  t.close();
  other.open(path);
  EXPECT_EQ(other.recordCount(), 3u);
  other.go(2);
  EXPECT_EQ(other.getInt("AMOUNT"), 9);
}

TEST_F(TableTest, WriteHookSeesEveryChange) {
  struct Log : WriteHook {
    std::vector<std::string> events;
    void appended(std::uint32_t r, const char*) override { events.push_back("A" + std::to_string(r)); }
    void changed(std::uint32_t r, const char* b, const char* a) override {
      events.push_back((a[0] != b[0] ? "D" : "C") + std::to_string(r));
    }
    void zapped() override { events.push_back("Z"); }
    void packed() override { events.push_back("P"); }
  } log;
  Table t;
  t.open(path, OpenMode::Exclusive);
  t.setWriteHook(&log);
  fill(t, 2);
  t.go(1);
  t.edit();
  t.setInt("AMOUNT", 1);
  t.post();
  t.go(2);
  t.remove();
  t.pack();
  t.zap();
  EXPECT_EQ(log.events, (std::vector<std::string>{"A1", "A2", "C1", "D2", "P", "Z"}));
}

TEST_F(TableTest, MemoFileNotOursIsReportedAndKept) {
  TempDir d;
  std::string p = (d / "M.DBF").string();
  std::string memo = (d / "M.ZOZ").string();
  { std::ofstream(memo, std::ios::binary) << "someone else's memo file"; }
  EXPECT_THROW(Table::create(p, sampleFields()), Error);
  EXPECT_EQ(fileBytes(memo), "someone else's memo file");
  // The same when a table of ours finds a foreign memo file beside it at open.
  std::filesystem::copy_file(memo, (dir / "T.ZOZ"), std::filesystem::copy_options::overwrite_existing);
  Table t;
  EXPECT_THROW(t.open(path), Error);
  EXPECT_FALSE(t.isOpen());
  EXPECT_EQ(fileBytes(dir / "T.ZOZ"), "someone else's memo file");
}

TEST_F(TableTest, EditedMemoReadsBackTheNewText) {
  Table t;
  t.open(path);
  t.append();
  t.setMemo("NOTE", std::string(1000, 'x'));
  t.post();
  t.edit();
  t.setMemo("NOTE", "짧게");
  t.post();
  t.close();
  t.open(path);
  EXPECT_EQ(t.getMemo("NOTE"), "짧게");
}

// A memo file whose next-free pointer was set by hand (a copy of an older header, a crafted file): a new memo
// goes where it overwrites no other and leaves no gap of gigabytes, and every memo reads back. A pointer a
// few blocks past the end (a header that reached the disk before its entry) is kept to, so that a row
// naming the lost entry is never given the new text.
TEST_F(TableTest, ANewMemoNeverGoesOverMemosInUseNorFarPastTheEnd) {
  const std::vector<std::string> memos = {"첫째 기사의 메모", std::string(300, 'b'), "셋째 기사"};
  {
    Table t;
    t.open(path);
    for (const std::string& m : memos) {
      t.append();
      t.setMemo("NOTE", m);
      t.post();
    }
  }
  const std::string memoPath = (dir / "T.ZOZ").string();
  const std::string original = fileBytes(memoPath);
  const std::string table = fileBytes(path);
  const std::uint64_t blocks = original.size() / MemoFile::kBlockSize;
  ASSERT_EQ(original.size() % MemoFile::kBlockSize, 0u);
  struct Case {
    const char* what;
    std::uint32_t pointer;
    std::uint64_t newAt;  // the block the fourth memo takes
  };
  const std::vector<Case> cases = {
      {"far out", 2147483632u, blocks},
      {"at the top of the range", 4294967280u, blocks},
      {"back at the first block", 8, blocks},
      {"zero", 0, blocks},
      {"three blocks past the end", static_cast<std::uint32_t>(blocks + 3), blocks + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = original;
    for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<char>((c.pointer >> (8 * i)) & 0xFF);
    { std::ofstream(memoPath, std::ios::binary | std::ios::trunc) << bytes; }
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << table; }
    {
      Table t;
      t.open(path);
      t.append();
      t.setMemo("NOTE", "넷째 기사의 메모");
      t.post();
    }
    const std::uint64_t size = std::filesystem::file_size(memoPath);
    EXPECT_EQ(size, (c.newAt + 1) * MemoFile::kBlockSize);
    Table t;
    t.open(path);
    std::vector<std::string> read;
    for (t.first(); !t.eof(); t.next()) read.push_back(t.getMemo("NOTE"));
    EXPECT_EQ(read, (std::vector<std::string>{memos[0], memos[1], memos[2], "넷째 기사의 메모"}));
  }
}

TEST(TableEncryption, RightPasswordReadsWrongPasswordFails) {
  TempDir dir;
  std::string path = (dir / "QMPASS21.DBF").string();
  FieldList f = {{"ID", 'C', 10}, {"NAME", 'C', 20}};
  Table::create(path, f, "12345678");
  {
    Table t;
    t.setPassword("12345678");
    t.open(path);
    for (const char* n : {"관리자", "직원"}) {
      t.append();
      t.setString("NAME", n);
      t.post();
    }
  }
  std::string bytes = fileBytes(path);
  EXPECT_EQ(bytes.find(codec::toCp949("관리자")), std::string::npos);  // nothing readable on disk
  EXPECT_NE(bytes.find("NAME"), std::string::npos);                     // the header stays readable

  for (const char* wrong : {"", "87654321"}) {
    Table t;
    t.setPassword(wrong);
    EXPECT_THROW(t.open(path), Error) << wrong;
  }
  Table t;
  t.setPassword("12345678");
  t.open(path, OpenMode::Exclusive);
  EXPECT_EQ(t.getString("NAME"), "관리자");
  t.remove();
  t.pack();  // rows move to new numbers and are enciphered for them
  EXPECT_EQ(t.getString("NAME"), "직원");
  t.close();
  t.open(path);
  EXPECT_EQ(t.getString("NAME"), "직원");
}

TEST_F(TableTest, FilterHidesRowsFromWalksAndCounts) {
  Table t;
  t.open(path);
  fill(t, 6);
  t.go(4);
  t.remove();
  t.setFilter("AMOUNT >= 300");
  EXPECT_EQ(walk(t), (std::vector<std::string>{"         3", "         5", "         6"}));
  EXPECT_EQ(t.count(), 3u);
  EXPECT_FALSE(t.go(2));
  t.setFilter("\"5\" $ CODE .or. \"1\" $ CODE");
  EXPECT_EQ(t.count(), 2u);
  // A deleted row stays hidden whatever the filter says of it, until deleted rows are shown.
  t.setFilter("\"4\" $ CODE .or. deleted()");
  EXPECT_EQ(t.count(), 0u);
  EXPECT_FALSE(t.go(4));
  t.setShowDeleted(true);
  EXPECT_EQ(t.count(), 1u);
  EXPECT_TRUE(t.go(4));
  t.setFilter("AMOUNT >= 300 .and. !deleted()");
  EXPECT_EQ(walk(t), (std::vector<std::string>{"         3", "         5", "         6"}));
  t.setShowDeleted(false);
  t.clearFilter();
  EXPECT_EQ(t.count(), 5u);
  EXPECT_THROW(t.setFilter("NOSUCH = 1"), Error);
  EXPECT_THROW(t.setFilter("AMOUNT + 1"), Error);  // no yes or no: refused at once, not at every row
  EXPECT_EQ(t.count(), 5u);
}

// A filtered count reads the file a chunk at a time: rows on either side of the chunks' seams, deleted rows
// among them, rows another data set changed between counts, and rows still held in memory all count as
// they now are; a row changed after the count is read afresh, not from the count's last chunk.
TEST_F(TableTest, FilteredCountOverManyChunksSeesEveryRowAsItIs) {
  constexpr int kRows = 12000;  // a few chunks of this narrow table
  {
    Table w;
    w.open(path, OpenMode::Exclusive);
    fill(w, kRows);
  }
  const auto hasSeven = [](int i) { return std::to_string(i).find('7') != std::string::npos; };
  Table reader;
  reader.open(path);
  reader.setFilter("\"7\" $ CODE");
  int expected = 0;
  for (int i = 1; i <= kRows; ++i) expected += hasSeven(i);
  EXPECT_EQ(reader.count(), std::uint32_t(expected));

  Table w;
  w.open(path);
  for (int i = 1; i <= kRows; i += 3) {  // every third row gone, seams or not
    ASSERT_TRUE(w.go(std::uint32_t(i)));
    w.remove();
    expected -= hasSeven(i);
  }
  ASSERT_TRUE(w.go(kRows - 1));  // "11999" had no seven; now it has
  w.edit();
  w.setString("CODE", "      7777");
  w.post();
  ++expected;
  EXPECT_EQ(reader.count(), std::uint32_t(expected));

  w.edit();
  w.setString("CODE", "      8888");
  w.post();
  reader.clearFilter();
  ASSERT_TRUE(reader.go(kRows - 1));
  EXPECT_EQ(reader.getString("CODE"), "      8888");
  reader.close();
  w.close();

  Table t;
  t.open(path, OpenMode::Exclusive);
  fill(t, 17);  // rows 12001-12017, not yet in the file: "7" and "17" of them pass
  t.setFilter("\"7\" $ CODE");
  EXPECT_EQ(t.count(), std::uint32_t(expected - 1 + 2));
}

// A filtered count over a file of several read chunks: every passing row counts once, wherever it lies
// against a chunk's edge, deleted rows only while shown, and the rows not yet written after the file's.
TEST_F(TableTest, FilteredCountOverManyChunksMatchesTheWalk) {
  constexpr int kRows = 12000;  // some 600 KB of rows
  Table t;
  t.open(path, OpenMode::Exclusive);
  fill(t, kRows);
  t.commit();
  for (int r : {1, 4999, 5000, 5001, 5002, 10080, kRows}) {
    t.go(static_cast<std::uint32_t>(r));
    t.remove();
  }
  fill(t, 5);  // rows past the file's, AMOUNT 100-500
  struct Case {
    const char* filter;
    bool showDeleted;
  };
  for (const Case& c : {Case{"\"0\" $ CODE", false}, Case{"\"0\" $ CODE", true}, Case{"AMOUNT < 1000", false},
                        Case{"AMOUNT > 99999999", false}, Case{"AMOUNT >= 0", true}}) {
    t.setShowDeleted(c.showDeleted);
    t.setFilter(c.filter);
    EXPECT_EQ(t.count(), walk(t).size()) << c.filter << (c.showDeleted ? " with deleted rows" : "");
  }
  t.setShowDeleted(false);
  t.setFilter("AMOUNT >= 0");
  EXPECT_EQ(t.count(), std::uint32_t(kRows + 5 - 7));
}

// A filtered walk in record order reads the rows in the file where they lie and goes on into the rows
// still held in memory; a row another data set changed is tested and shown as it now is.
TEST_F(TableTest, FilteredWalkCoversWrittenAndBufferedRowsAndSeesOtherWriters) {
  {
    Table w;
    w.open(path);
    fill(w, 40);
  }
  Table reader;
  reader.open(path);
  EXPECT_EQ(walk(reader).size(), 40u);  // the rows are now in this data set's caches
  {
    Table w;
    w.open(path);
    w.go(7);
    w.edit();
    w.setInt("AMOUNT", 5);
    w.post();
    w.go(9);
    w.remove();
  }
  reader.setFilter("AMOUNT < 1000 .or. \"3\" $ CODE");
  EXPECT_EQ(walk(reader), (std::vector<std::string>{"         1", "         2", "         3", "         4",
                                                     "         5", "         6", "         7", "         8",
                                                     "        13", "        23", "        30", "        31",
                                                     "        32", "        33", "        34", "        35",
                                                     "        36", "        37", "        38", "        39"}));
  reader.go(7);
  EXPECT_EQ(reader.getInt("AMOUNT"), 5);
  reader.close();

  Table t;
  t.open(path, OpenMode::Exclusive);
  fill(t, 3);  // rows 41-43, not yet in the file
  t.setFilter("AMOUNT < 300");
  EXPECT_EQ(walk(t), (std::vector<std::string>{"         1", "         2", "         7", "         1",
                                                "         2"}));
  t.last();
  EXPECT_EQ(t.recNo(), 42u);
  t.prior();
  EXPECT_EQ(t.recNo(), 41u);
  t.setFilter("AMOUNT > 10000");
  t.first();
  EXPECT_TRUE(t.eof());
}

namespace {

// What a fresh opener finds: the rows by record order and through every tag, as (CODE, NAME) pairs.
struct Seen {
  std::map<std::string, std::string> rows;
  std::vector<std::map<std::string, std::string>> tags;
};

Seen seenBy(const std::string& path) {
  Seen s;
  Table t;
  t.open(path);
  for (t.first(); !t.eof(); t.next()) s.rows[t.getString("CODE")] = t.getString("NAME");
  for (int n = 1; n <= t.tagCount(); ++n) {
    t.setIndexOrder(n);
    std::map<std::string, std::string> m;
    for (t.first(); !t.eof(); t.next()) m[t.getString("CODE")] = t.getString("NAME");
    EXPECT_EQ(t.count(), m.size()) << t.tag(n).name;
    s.tags.push_back(std::move(m));
  }
  return s;
}

}  // namespace

// A durable data set on a disk that fills up under it: every post either stores the row with its keys
// and returns, or stores nothing and throws, whatever step the disk fills at; the index needs no rebuilding,
// and once space returns the failed row posts exactly once.
TEST(TableFullDisk, APostStoresTheRowAndItsKeysOrNothing) {
  SmallDisk disk(2u << 20);
  if (!disk.mounted()) SKIP_FOR_ENVIRONMENT(disk.why());
  const std::string path = (disk / "T.DBF").string();
  Table::create(path, {{"CODE", 'C', 10}, {"NAME", 'C', 80}, {"AMOUNT", 'N', 9}});
  ASSERT_TRUE(Table::ensureIndex(path, {{"CODE", "CODE", "", 0, false, false},
                                         {"NAMECODE", "NAME+CODE", "", 0, false, false},
                                         {"UCODE", "CODE", "", 0, true, false}}));

  std::map<std::string, std::string> want;  // CODE -> NAME of every row that was posted
  int next = 0;
  auto code = [](int i) { std::string c = std::to_string(i); return std::string(10 - c.size(), ' ') + c; };
  auto name = [](int i, int round) { return std::string(40 + (i * 7 + round) % 40, char('A' + (i + round) % 26)); };
  for (std::uint64_t free : {0u, 4096u, 3 * 4096u, 9 * 4096u, 40 * 4096u, 120 * 4096u}) {
    SCOPED_TRACE("free bytes " + std::to_string(free));
    Table t;
    t.setCommitLevel(CommitLevel::Full);
    t.open(path);
    t.setIndexOrder("CODE");
    disk.leaveFree(free);
    bool full = false;
    for (int step = 0; step < 20000 && !full; ++step) {
      // An append, then an edit of an earlier row's key.
      const int i = ++next;
      t.append();
      t.setString("CODE", code(i));
      t.setString("NAME", name(i, 0));
      t.setInt("AMOUNT", i);
      try {
        t.post();
        want[code(i)] = name(i, 0);
      } catch (const Error&) {
        t.cancel();
        --next;
        full = true;
        break;
      }
      const int j = 1 + int((std::uint64_t(i) * 2654435761u) % std::uint64_t(i));
      ASSERT_TRUE(t.seek(code(j)));
      t.edit();
      t.setString("NAME", name(j, i));
      try {
        t.post();
        want[code(j)] = name(j, i);
      } catch (const Error&) {
        t.cancel();
        full = true;
      }
    }
    ASSERT_TRUE(full) << "the disk never filled";
    {
      Seen s = seenBy(path);
      EXPECT_EQ(s.rows, want);
      for (const auto& tag : s.tags) EXPECT_EQ(tag, want);
      EXPECT_TRUE(Table::indexUsable(path));
    }
    disk.release();
    const int i = ++next;
    t.append();
    t.setString("CODE", code(i));
    t.setString("NAME", name(i, 0));
    ASSERT_NO_THROW(t.post());
    want[code(i)] = name(i, 0);
    t.close();
    Seen s = seenBy(path);
    EXPECT_EQ(s.rows, want);
    for (const auto& tag : s.tags) EXPECT_EQ(tag, want);
  }
}

namespace {
// Makes every sync of the engine fail with EIO while it lives.
struct FailingSyncs {
  FailingSyncs() { xb::testing::failSyncs(EIO); }
  ~FailingSyncs() { xb::testing::failSyncs(0); }
};
}  // namespace

// At the full commit level a sync the disk refused is a failure the caller hears of, wherever it happens;
// at the normal level nothing is synced, so nothing fails.
TEST_F(TableTest, AFailedSyncIsReportedAtTheFullCommitLevel) {
  struct Case {
    const char* what;
    OpenMode mode;
    std::function<void(Table&)> act;
    std::function<void(Table&)> prepare = [](Table&) {};
    bool syncedAtEveryLevel = false;  // a new file renamed over the table is synced first, always
  };
  const std::vector<Case> cases = {
      {"append", OpenMode::Shared, [](Table& t) { fill(t, 1); }},
      {"edit", OpenMode::Shared, [](Table& t) { t.edit(); t.setInt("AMOUNT", 7); t.post(); }},
      {"memo", OpenMode::Shared, [](Table& t) { t.edit(); t.setMemo("NOTE", "메모"); t.post(); }},
      {"commit", OpenMode::Shared, [](Table& t) { t.commit(); }},
      {"close", OpenMode::Shared, [](Table& t) { t.close(); }},
      {"pack", OpenMode::Exclusive, [](Table& t) { t.pack(); }, [](Table& t) { t.remove(); }, true},
      {"zap", OpenMode::Exclusive, [](Table& t) { t.zap(); }},
  };
  {
    Table t;
    t.open(path);
    fill(t, 6);
  }
  for (const auto& c : cases)
    for (CommitLevel level : {CommitLevel::Full, CommitLevel::Normal}) {
      SCOPED_TRACE(std::string(c.what) + (level == CommitLevel::Full ? " full" : " normal"));
      Table t;
      t.setCommitLevel(level);
      t.open(path, c.mode);
      c.prepare(t);
      {
        FailingSyncs failing;
        if (level == CommitLevel::Full || c.syncedAtEveryLevel)
          EXPECT_THROW(c.act(t), Error);
        else
          EXPECT_NO_THROW(c.act(t));
      }
      if (t.isOpen() && (t.state() == Table::State::Edit || t.state() == Table::State::Append)) t.cancel();
    }
}

// The one-field walk sees every row as stored — deleted ones, rows buffered by an exclusive data set,
// another data set's later writes, enciphered rows — and leaves the current row where it was.
TEST_F(TableTest, OneFieldWalkSeesEveryStoredRowWithoutMoving) {
  const auto codes = [](Table& t) {
    std::vector<std::string> out;
    t.forEachRowField(t.fieldIndex("CODE"), [&out](std::string_view b) { out.emplace_back(b); });
    return out;
  };
  {
    Table t, other;
    t.open(path);
    fill(t, 3);
    t.go(2);
    t.remove();
    t.commit();
    t.go(1);
    other.open(path);
    other.go(3);
    other.edit();
    other.setString("CODE", "changed");
    other.post();
    other.commit();
    EXPECT_EQ(codes(t), (std::vector<std::string>{"         1", "         2", "changed   "}));
    EXPECT_EQ(t.recNo(), 1u);
    EXPECT_EQ(t.getString("CODE"), "         1");
  }
  {
    Table t;
    t.open(path, OpenMode::Exclusive);
    fill(t, 2);  // rows 4 and 5 still in the data set's buffer
    EXPECT_EQ(codes(t).size(), 5u);
    EXPECT_EQ(codes(t).back(), "         2");
  }
  const std::string secret = (dir / "S.DBF").string();
  Table::create(secret, {{"ID", 'C', 4}}, "12345678");
  Table s;
  s.setPassword("12345678");
  s.open(secret);
  for (const char* id : {"0012", "0345"}) {
    s.append();
    s.setString("ID", id);
    s.post();
  }
  std::vector<std::string> ids;
  s.forEachRowField(0, [&ids](std::string_view b) { ids.emplace_back(b); });
  EXPECT_EQ(ids, (std::vector<std::string>{"0012", "0345"}));
}

namespace {

// A table of 494-byte rows (eight to a 4 KiB block of the file, 530 to a chunk of 256 KiB read at once):
// `first`, then AMOUNT and two fillers PAD and MORE; enciphered when a password is given.
std::string wideTable(const TempDir& dir, const FieldDef& first, const std::string& password) {
  const std::string path = (dir / "W.DBF").string();
  Table::create(path, {first, {"AMOUNT", 'N', 9}, {"PAD", 'C', 240}, {"MORE", 'C', 240}}, password);
  return path;
}

}  // namespace

// A tag walk whose order jumps about a stretch of the file reads neighbouring rows in groups: every row
// still comes out whole and as it now is, in plain and enciphered tables, up to the last row of the file.
TEST(TableTagWalk, JumpsAboutAStretchReadEveryRowWholeAndCurrent) {
  for (const std::string password : {"", "12345678"}) {
    SCOPED_TRACE(password.empty() ? "plain" : "enciphered");
    TempDir dir;
    // KEY orders the rows with a stride of 37 through the file.
    const std::string path = wideTable(dir, {"KEY", 'C', 4}, password);
    constexpr int kRows = 600;
    const auto key = [](int recno) {
      char k[8];
      std::snprintf(k, sizeof k, "%04d", recno * 37 % kRows);
      return std::string(k);
    };
    {
      Table t;
      t.setPassword(password);
      t.open(path, OpenMode::Exclusive);
      for (int i = 1; i <= kRows; ++i) {
        t.append();
        t.setString("KEY", key(i));
        t.setInt("AMOUNT", i);
        t.setString("PAD", "row " + std::to_string(i));
        t.post();
      }
      t.createIndex({{"KEY", "KEY", ""}});
    }
    Table a, b;
    a.setPassword(password);
    b.setPassword(password);
    a.open(path);
    b.open(path);
    b.setIndexOrder("KEY");
    // Each row as the walk shows it, checked against its record number: what the row says of itself.
    const auto walkChecked = [&b, &key](int expectedRows, const std::map<int, int>& amounts) {
      int n = 0;
      std::string prior;
      for (b.first(); !b.eof(); b.next(), ++n) {
        const int r = int(b.recNo());
        EXPECT_EQ(b.getString("KEY"), key(r));
        EXPECT_GT(b.getString("KEY"), prior);
        prior = b.getString("KEY");
        const auto changed = amounts.find(r);
        EXPECT_EQ(b.getInt("AMOUNT"), changed == amounts.end() ? r : changed->second) << "row " << r;
        EXPECT_EQ(b.getString("PAD"), "row " + std::to_string(r));
      }
      EXPECT_EQ(n, expectedRows);
    };
    walkChecked(kRows, {});
    // Another data set changes a row in the middle of a group and the last row; a walk already made read
    // both, the next one shows them as they now are.
    for (const auto& [r, amount] : std::map<int, int>{{300, 3000}, {kRows, 6000}}) {
      ASSERT_TRUE(a.go(std::uint32_t(r)));
      a.edit();
      a.setInt("AMOUNT", amount);
      a.post();
    }
    walkChecked(kRows, {{300, 3000}, {kRows, 6000}});
  }
}

// A filtered walk in record order and the one-field walk read the file a chunk at a time: the rows on either
// side of a chunk's edge, the last row, deleted rows and enciphered rows all come out as stored.
TEST(TableChunkWalk, FilteredAndOneFieldWalksCrossChunkEdges) {
  for (const std::string password : {"", "12345678"}) {
    SCOPED_TRACE(password.empty() ? "plain" : "enciphered");
    TempDir dir;
    const std::string path = wideTable(dir, {"FLAG", 'C', 1}, password);
    // 1,200 rows span three chunks, whose edges a walk from row 1 meets after rows 530 and 1060.
    constexpr int kRows = 1200;
    const std::vector<int> flagged = {1, 2, 529, 530, 531, 532, 700, 1059, 1060, 1061, 1199, 1200};
    Table t;
    t.setPassword(password);
    t.open(path);
    for (int i = 1; i <= kRows; ++i) {
      t.append();
      t.setString("FLAG", std::find(flagged.begin(), flagged.end(), i) != flagged.end() ? "Y" : "N");
      t.setInt("AMOUNT", i);
      t.setString("PAD", "row " + std::to_string(i));
      t.post();
    }
    ASSERT_TRUE(t.go(700));
    t.remove();
    t.setFilter("FLAG = \"Y\"");
    const auto amounts = [&t] {
      std::vector<int> out;
      for (t.first(); !t.eof(); t.next()) {
        EXPECT_EQ(t.getString("PAD"), "row " + std::to_string(t.recNo()));
        out.push_back(int(t.getInt("AMOUNT")));
      }
      return out;
    };
    std::vector<int> live = flagged;
    live.erase(std::find(live.begin(), live.end(), 700));
    EXPECT_EQ(amounts(), live);
    t.setShowDeleted(true);
    EXPECT_EQ(amounts(), flagged);
    t.setShowDeleted(false);
    t.clearFilter();

    std::vector<int> seen;
    t.go(5);
    t.forEachRowField(t.fieldIndex("AMOUNT"), [&seen](std::string_view b) { seen.push_back(std::stoi(std::string(b))); });
    ASSERT_EQ(seen.size(), std::size_t(kRows));
    for (int i = 1; i <= kRows; ++i) EXPECT_EQ(seen[std::size_t(i - 1)], i);
    EXPECT_EQ(t.recNo(), 5u);
  }
}

// Looks over rows a data set has read once take them from the file's mapping: a filter that tests in place
// over the rows where they lie (and, the file at rest, over the pieces it reads kept side by side), any other
// over the bytes it reads copied out, one field for the one-field walk. Every look must find what a fresh
// data set, reading with pread, finds: after another data set's edits, deletes and appends (an edit in place
// too, which leaves the file's size as it was), after the looking data set's own edit in the middle of a
// walk, and after a pack under it.
TEST(TableMappedLooks, LooksOverRowsReadBeforeFindWhatAFreshDataSetFinds) {
  TempDir dir;
  const std::string path = wideTable(dir, {"FLAG", 'C', 1}, "");
  constexpr int kRows = 2000;  // four chunks of these rows
  {
    Table w;
    w.open(path, OpenMode::Exclusive);
    AppendRun run(w);
    for (int i = 1; i <= kRows; ++i) {
      w.append();
      w.setString("FLAG", i % 7 == 0 ? "Y" : "N");
      w.setInt("AMOUNT", i);
      w.setString("PAD", "row " + std::to_string(i));
      w.post();
    }
    run.commit();
  }
  struct Look {
    const char* filter;
    bool inPlace;
  };
  const Look looks[] = {{"\"Y\" $ FLAG .and. !deleted()", true}, {"FLAG = \"Y\" .or. AMOUNT < 20", false}};
  const auto seen = [](Table& t) {
    std::vector<int> out;
    for (t.first(); !t.eof(); t.next()) {
      EXPECT_EQ(t.getString("PAD"), "row " + std::to_string(t.getInt("AMOUNT")));
      out.push_back(int(t.getInt("AMOUNT")));
    }
    return out;
  };
  const auto fresh = [&](const char* filter) {
    Table t;
    t.open(path);
    t.setFilter(filter);
    std::vector<int> rows = seen(t);
    EXPECT_EQ(t.count(), rows.size()) << filter;
    return rows;
  };
  // Pieces are kept only of a file at rest: one whose next write is sure to change its stamp.
  const auto atRest = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
  const auto flip = [&path](std::initializer_list<int> rows, const char* flag) {
    Table w;
    w.open(path);
    for (int r : rows) {
      ASSERT_TRUE(w.go(std::uint32_t(r)));
      w.edit();
      w.setString("FLAG", flag);
      w.post();
    }
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.filter);
    Table reader;
    reader.open(path);
    EXPECT_EQ(Expr::compileFilter(look.filter, reader.fields()).testsInPlace(), look.inPlace);
    reader.setFilter(look.filter);
    atRest();
    // The first reads with pread, the second through the mapping (keeping the pieces), the third from them.
    for (int pass = 0; pass < 3; ++pass) {
      EXPECT_EQ(seen(reader), fresh(look.filter));
      EXPECT_EQ(reader.count(), fresh(look.filter).size());
    }
    // Edits in place, the size as it was, right after the pieces were taken: the next walk and count see them.
    flip({21, 1001}, "N");
    flip({22, 1002}, "Y");
    EXPECT_EQ(seen(reader), fresh(look.filter));
    EXPECT_EQ(reader.count(), fresh(look.filter).size());
    flip({22}, "N");
    EXPECT_EQ(reader.count(), fresh(look.filter).size());
    EXPECT_EQ(seen(reader), fresh(look.filter));
    atRest();
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(reader.count(), fresh(look.filter).size());
    flip({1002}, "N");
    EXPECT_EQ(seen(reader), fresh(look.filter));
    flip({1001}, "Y");
    EXPECT_EQ(reader.count(), fresh(look.filter).size());
    {
      Table w;
      w.open(path);
      for (int r : {7, 700, 1400, 1995}) {  // passing rows on either side of the chunk edges turned away
        ASSERT_TRUE(w.go(std::uint32_t(r)));
        w.edit();
        w.setString("FLAG", "N");
        w.post();
      }
      for (int r : {3, 533, 1066}) {  // and others let through
        ASSERT_TRUE(w.go(std::uint32_t(r)));
        w.edit();
        w.setString("FLAG", "Y");
        w.post();
      }
      ASSERT_TRUE(w.go(14));
      w.remove();
      w.append();
      w.setString("FLAG", "Y");
      w.setInt("AMOUNT", int(w.recordCount()) + 1);
      w.setString("PAD", "row " + std::to_string(w.recordCount() + 1));
      w.post();
    }
    reader.refresh();  // as the windows do on their timer: the row appended is counted from here on
    EXPECT_EQ(seen(reader), fresh(look.filter));
    EXPECT_EQ(reader.count(), fresh(look.filter).size());

    // The looking data set's own edit in the middle of its walk: the walk goes on as a fresh one finds.
    reader.first();
    for (int i = 0; i < 50; ++i) reader.next();
    const int at = int(reader.getInt("AMOUNT"));
    reader.edit();
    reader.setString("FLAG", "N");
    reader.post();
    std::vector<int> rest;
    for (reader.next(); !reader.eof(); reader.next()) rest.push_back(int(reader.getInt("AMOUNT")));
    const std::vector<int> all = fresh(look.filter);
    EXPECT_EQ(rest, std::vector<int>(std::upper_bound(all.begin(), all.end(), at), all.end()));
    EXPECT_EQ(seen(reader), all);

    std::vector<std::string> flags;
    reader.forEachRowField(reader.fieldIndex("FLAG"), [&flags](std::string_view b) { flags.emplace_back(b); });
    reader.forEachRowField(reader.fieldIndex("FLAG"), [&flags](std::string_view b) { flags.emplace_back(b); });
    ASSERT_EQ(flags.size(), 2 * std::size_t(reader.recordCount()));
    EXPECT_TRUE(std::equal(flags.begin(), flags.begin() + std::ptrdiff_t(flags.size() / 2),
                           flags.begin() + std::ptrdiff_t(flags.size() / 2)));
    EXPECT_EQ(flags[std::size_t(at - 1)], "N");
    reader.close();

    Table packer;
    packer.open(path, OpenMode::Exclusive);
    packer.setFilter(look.filter);
    const std::vector<int> before = seen(packer);
    EXPECT_EQ(seen(packer), before);
    packer.pack();
    EXPECT_EQ(seen(packer), before);
    EXPECT_EQ(packer.count(), before.size());
  }
}

// A walk in a tag whose order jumps about the file reads the rows as they are: another data set's change
// shows at the next walk, and a change of the walking data set's own shows on the way back.
TEST_F(TableTest, JumpsInATagWalkReadTheRowsAsTheyAreNow) {
  {
    Table t;
    t.open(path, OpenMode::Exclusive);
    // NAME orders the rows 1, 7, 2, 8, 3, 9, ... so that every move but a few is a jump.
    for (int i = 1; i <= 12; ++i) {
      t.append();
      t.setString("CODE", std::to_string(i));
      t.setString("NAME", std::string(1, char('A' + (i <= 6 ? 2 * i - 2 : 2 * (i - 6) - 1))));
      t.setInt("AMOUNT", i);
      t.post();
    }
    t.createIndex({{"NAME", "NAME", ""}});
  }
  Table a, b;
  a.open(path);
  b.open(path);
  b.setIndexOrder("NAME");
  const auto amounts = [&] {
    std::vector<std::int64_t> out;
    for (b.first(); !b.eof(); b.next()) out.push_back(b.getInt("AMOUNT"));
    return out;
  };
  ASSERT_EQ(amounts().size(), 12u);

  a.go(9);
  a.edit();
  a.setInt("AMOUNT", 900);
  a.post();
  const auto seen = amounts();
  EXPECT_NE(std::find(seen.begin(), seen.end(), 900), seen.end()) << "the other data set's change";

  b.first();
  b.next();  // row 7
  ASSERT_EQ(b.getString("CODE"), "7");
  b.edit();
  b.setInt("AMOUNT", 700);
  b.post();
  while (!b.eof()) b.next();
  for (b.last(); !b.bof(); b.prior()) {
    if (b.getString("CODE") == "7") {
      EXPECT_EQ(b.getInt("AMOUNT"), 700);
    }
  }
}

// A tag walk's jumps read rows the file gained after the walking data set first looked, well past the room
// its first look made for them, and read every row whole: another data set's appends and changes show.
TEST(TableTagWalk, JumpsReadRowsTheFileGainedSinceAndChangesOfOthers) {
  TempDir dir;
  const std::string path = (dir / "W.DBF").string();
  Table::create(path, {{"KEY", 'C', 8}, {"SEQ", 'N', 8}, {"WIDE", 'C', 250}});
  Table::ensureIndex(path, {{"KEY", "KEY", ""}});
  Table a, b;
  a.open(path);
  // Keys out of record order: nearly every step of the walk is a jump.
  const auto add = [&](int from, int to) {
    for (int i = from; i <= to; ++i) {
      a.append();
      char key[16];
      std::snprintf(key, sizeof key, "%08d", (i * 7919) % 100000);
      a.setString("KEY", key);
      a.setInt("SEQ", i);
      a.setString("WIDE", "줄 " + std::to_string(i));
      a.post();
    }
  };
  add(1, 40);
  b.open(path);
  b.setIndexOrder("KEY");
  const auto sum = [&] {
    std::int64_t total = 0;
    int rows = 0;
    for (b.first(); !b.eof(); b.next(), ++rows) {
      const std::int64_t seq = b.getInt("SEQ");
      EXPECT_EQ(b.getString("WIDE"), "줄 " + std::to_string(seq)) << "row " << b.recNo();
      total += seq;
    }
    return std::pair{rows, total};
  };
  EXPECT_EQ(sum(), std::pair(40, std::int64_t(40 * 41 / 2)));
  // About 1.6 MB more: past the room the walking data set's first look made.
  a.beginAppends();
  add(41, 6000);
  a.commit();
  a.go(17);
  a.edit();
  a.setInt("SEQ", 6001);
  a.setString("WIDE", "줄 6001");
  a.post();
  b.refresh();
  EXPECT_EQ(sum(), std::pair(6000, std::int64_t(6000) * 6001 / 2 - 17 + 6001));
}

// A long walk in a tag's range, rows scattered over the file, reads the rows it reaches next ahead of it:
// every row still comes out whole, in the range and in key order, forward and back, in plain and
// enciphered tables; a row the walking data set changes shows changed when the walk comes back to it,
// and another data set's change shows at the next walk.
TEST(TableTagWalk, LongRangeWalksReadEveryRowWholeBothWaysAndAsChanged) {
  for (const std::string password : {"", "12345678"}) {
    SCOPED_TRACE(password.empty() ? "plain" : "enciphered");
    TempDir dir;
    const std::string path = (dir / "W.DBF").string();
    Table::create(path, {{"KEY", 'C', 8}, {"SEQ", 'N', 8}, {"WIDE", 'C', 250}}, password);
    constexpr int kRows = 9000;
    const auto keyOf = [](int i) {
      char key[16];
      std::snprintf(key, sizeof key, "%08d", (i * 7919) % 100000);
      return std::string(key);
    };
    {
      Table t;
      t.setPassword(password);
      t.open(path, OpenMode::Exclusive);
      for (int i = 1; i <= kRows; ++i) {
        t.append();
        t.setString("KEY", keyOf(i));
        t.setInt("SEQ", i);
        t.setString("WIDE", "줄 " + std::to_string(i));
        t.post();
      }
      t.createIndex({{"KEY", "KEY", ""}});
    }
    std::vector<int> inRange;
    for (int i = 1; i <= kRows; ++i)
      if (keyOf(i) >= "00020000" && keyOf(i) <= "00069999") inRange.push_back(i);
    std::sort(inRange.begin(), inRange.end(), [&](int x, int y) { return keyOf(x) < keyOf(y); });

    Table a, b;
    a.setPassword(password);
    b.setPassword(password);
    a.open(path);
    b.open(path);
    b.setIndexOrder("KEY");
    b.setRange(std::string("00020000"), std::string("00069999"));
    // The rows of a walk, each checked against what it says of itself.
    const auto row = [&b](std::map<int, std::string> changed = {}) {
      const int seq = int(b.getInt("SEQ"));
      const auto c = changed.find(seq);
      EXPECT_EQ(b.getString("WIDE"), c == changed.end() ? "줄 " + std::to_string(seq) : c->second) << "row " << seq;
      EXPECT_EQ(int(b.recNo()), seq);
      return seq;
    };
    std::vector<int> seen;
    for (b.first(); !b.eof(); b.next()) seen.push_back(row());
    EXPECT_EQ(seen, inRange);
    seen.clear();
    for (b.last(); !b.bof(); b.prior()) seen.push_back(row());
    std::reverse(seen.begin(), seen.end());
    EXPECT_EQ(seen, inRange);

    // Deep in a walk, the walking data set changes its row, walks on and comes back to it.
    b.first();
    for (int i = 0; i < 1500; ++i) b.next();
    const int mine = int(b.getInt("SEQ"));
    b.edit();
    b.setString("WIDE", "바뀜");
    b.post();
    for (int i = 0; i < 300; ++i) b.next();
    for (int i = 0; i < 300; ++i) b.prior();
    EXPECT_EQ(row({{mine, "바뀜"}}), mine);

    // Another data set changes a row far ahead of a walk already made; the next walk shows it.
    const int theirs = inRange[inRange.size() - 10];
    ASSERT_TRUE(a.go(std::uint32_t(theirs)));
    a.edit();
    a.setString("WIDE", "남이 바꿈");
    a.post();
    seen.clear();
    for (b.first(); !b.eof(); b.next()) seen.push_back(row({{mine, "바뀜"}, {theirs, "남이 바꿈"}}));
    EXPECT_EQ(seen, inRange);
  }
}

// A list walk steps on from wherever the data set was put: a go-to, the row it stood on when the list
// was taken, or its own change; a row outside the list leaves the walk where it was, and the first and
// last rows start afresh whatever was asked before.
TEST(TableListOrder, StepsOnFromTheRowTheDataSetWasPutOn) {
  TempDir dir;
  const std::string path = (dir / "L.DBF").string();
  Table::create(path, {{"CODE", 'C', 4}});
  Table t;
  t.open(path);
  for (int i = 1; i <= 8; ++i) {
    t.append();
    t.setString("CODE", std::to_string(i));
    t.post();
  }
  const auto code = [&] { return t.eof() || t.bof() ? std::string("end") : t.getString("CODE"); };
  t.go(7);
  t.setOrder(std::make_unique<RecordListOrder>(std::vector<std::uint32_t>{5, 1, 7, 3, 8}));
  t.next();
  EXPECT_EQ(code(), "3") << "from the row it stood on when the list was taken";
  t.go(1);
  t.next();
  EXPECT_EQ(code(), "7");
  t.go(1);
  t.prior();
  EXPECT_EQ(code(), "5");
  t.go(3);
  t.edit();
  t.setString("CODE", "3x");
  t.post();
  t.next();
  EXPECT_EQ(code(), "8") << "after its own change";
  t.go(3);
  t.first();
  t.next();
  EXPECT_EQ(code(), "1") << "the first row, not the row gone to";
  t.go(1);
  t.last();
  t.prior();
  EXPECT_EQ(code(), "3x");
  t.go(2);  // not in the list
  t.next();
  EXPECT_EQ(code(), "8") << "a row outside the list leaves the walk where it was";
}

// A walk over a list of rows in an order of its own, with the rows' span read in one piece, reads the rows
// as they are: another data set's change shows at the next walk, the walking data set's own change on the
// way back, a row added later is read once the data set sees it, and an enciphered table's rows read
// plain. Ending the span changes nothing the walk reads.
TEST(TableJumpSpan, AListWalkOverTheSpanReadsTheRowsAsTheyAreNow) {
  for (const std::string password : {"", "span"}) {
    SCOPED_TRACE("password '" + password + "'");
    TempDir dir;
    const std::string path = (dir / "S.DBF").string();
    Table::create(path, {{"CODE", 'C', 4}, {"AMOUNT", 'N', 9}}, password);
    Table a, b;
    a.setPassword(password);
    b.setPassword(password);
    a.open(path);
    for (int i = 1; i <= 12; ++i) {
      a.append();
      a.setString("CODE", std::to_string(i));
      a.setInt("AMOUNT", i);
      a.post();
    }
    b.open(path);
    // No two neighbours follow each other: every move is a jump. The span reaches past the last row.
    const std::vector<std::uint32_t> list = {5, 1, 9, 3, 12, 7, 10, 2, 11, 6, 4, 8};
    b.setOrder(std::make_unique<RecordListOrder>(list));
    b.setJumpSpan(1, 20);
    const auto amounts = [&] {
      std::vector<std::int64_t> out;
      for (b.first(); !b.eof(); b.next()) out.push_back(b.getInt("AMOUNT"));
      return out;
    };
    EXPECT_EQ(amounts(), (std::vector<std::int64_t>{5, 1, 9, 3, 12, 7, 10, 2, 11, 6, 4, 8}));

    a.go(9);
    a.edit();
    a.setInt("AMOUNT", 900);
    a.post();
    EXPECT_EQ(amounts()[2], 900) << "the other data set's change";

    b.first();
    b.next();  // row 1
    ASSERT_EQ(b.getString("CODE"), "1");
    b.edit();
    b.setInt("AMOUNT", 100);
    b.post();
    b.next();
    b.next();
    b.prior();
    b.prior();
    EXPECT_EQ(b.getInt("AMOUNT"), 100) << "the walking data set's own change";

    a.append();
    a.setString("CODE", "13");
    a.setInt("AMOUNT", 13);
    a.post();
    b.refresh();
    b.setOrder(std::make_unique<RecordListOrder>(std::vector<std::uint32_t>{13, 4, 12}));
    EXPECT_EQ(amounts(), (std::vector<std::int64_t>{13, 4, 12}));
    b.setJumpSpan(0, 0);
    EXPECT_EQ(amounts(), (std::vector<std::int64_t>{13, 4, 12}));
  }
}

// A header mended as the table opens (rows past its count, as an append killed before its count leaves) gets
// today's date, as every other write does, not a date of zeros.
TEST_F(TableTest, AHeaderMendedAtOpenGetsTodaysDate) {
  {
    Table t;
    t.open(path);
    fill(t, 3);
  }
  std::string bytes = fileBytes(path);
  bytes[1] = 99, bytes[2] = 1, bytes[3] = 1;  // written in 1999
  bytes[4] = 1;                               // counting one of the three rows
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  Table t;
  t.open(path);
  EXPECT_EQ(t.recordCount(), 3u);
  t.close();
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const std::string mended = fileBytes(path);
  EXPECT_EQ(mended[4], 3);
  EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(mended[1])), tm.tm_year);
  EXPECT_EQ(static_cast<int>(mended[2]), tm.tm_mon + 1);
  EXPECT_EQ(static_cast<int>(mended[3]), tm.tm_mday);
}
