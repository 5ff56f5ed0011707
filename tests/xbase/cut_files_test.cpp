// Files cut short by another program under an open data set (a foreign dBase program, an older copy
// written over one, a cut index): the table, its memo file or its index shrunk to half, to its header or
// to nothing while the data set counts, walks and seeks. The data set goes on with the rows it had, or
// fails with an error naming the file; it never dies of a signal and never writes the file back.
#include "support/ChildProcess.h"
#include "support/FileKindParam.h"
#include "support/TempDir.h"
#include "xbase/Error.h"
#include "xbase/Memo.h"
#include "xbase/Table.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace xb;

namespace {

constexpr int kRows = 3000;

std::string codeOf(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "K%06d", i);
  return b;
}

std::string noteOf(int i) { return "메모 " + std::to_string(i) + std::string(90, '.'); }

// RUNS.DBF with a memo file and an index of one tag, kRows rows.
std::string makeTable(const TempDir& dir) {
  const std::string path = (dir / "RUNS.DBF").string();
  Table::create(path, {{"CODE", 'C', 10}, {"NAME", 'C', 30}, {"NOTE", 'M', 10}, {"N", 'N', 8}});
  Table t;
  t.open(path, OpenMode::Exclusive);
  t.createIndex({{"CODE", "CODE", "", 10}});
  {
    AppendRun run(t);
    for (int i = 1; i <= kRows; ++i) {
      t.append();
      // Written out of key order, so that a walk in the tag jumps about the file.
      const int k = (i * 7919) % kRows + 1;
      t.setString("CODE", codeOf(k));
      t.setString("NAME", "이름 " + std::to_string(k));
      t.setMemo("NOTE", noteOf(k));
      t.setInt("N", k);
      t.post();
    }
    run.commit();
  }
  t.close();
  return path;
}

enum class CutTo { Half, Header, Nothing };

struct CutCase {
  const char* file;  // the file cut
  std::uintmax_t headerBytes;
  CutTo to;
  const char* name;
};

}  // namespace

class CutFiles : public OnLocalAndNetworkFiles {};
INSTANTIATE_FILE_KINDS(CutFiles);

TEST_P(CutFiles, ADataSetOverAFileCutByAnotherProgramFailsNamingItOrReadsStaleRowsAndWritesNothingBack) {
  const CutCase cases[] = {
      {"RUNS.DBF", 0, CutTo::Half, "table to half"},
      {"RUNS.DBF", 0, CutTo::Header, "table to its header"},
      {"RUNS.DBF", 0, CutTo::Nothing, "table to nothing"},
      {"RUNS.ZOZ", MemoFile::kHeaderSize, CutTo::Half, "memo to half"},
      {"RUNS.ZOZ", MemoFile::kHeaderSize, CutTo::Header, "memo to its header"},
      {"RUNS.ZOZ", MemoFile::kHeaderSize, CutTo::Nothing, "memo to nothing"},
      {"RUNS.NSX", IndexFile::kPageSize, CutTo::Half, "index to half"},
      {"RUNS.NSX", IndexFile::kPageSize, CutTo::Header, "index to its header"},
      {"RUNS.NSX", IndexFile::kPageSize, CutTo::Nothing, "index to nothing"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = makeTable(dir);
    const std::string cutPath = (dir / c.file).string();
    Table t;
    t.open(path);
    const std::uintmax_t header = c.headerBytes ? c.headerBytes : t.headerLength();
    // A first look fills what the data set keeps: rows, memo texts and index pages.
    // Looks in record order, each twice: the second reads the rows through the file's mapping, where a
    // page past the cut would be a signal; t's filter tests the rows where they lie, u's copies of the
    // bytes it reads.
    t.setIndexOrder(0);
    t.setFilter("\"이름\" $ NAME");
    for (int pass = 0; pass < 2; ++pass) ASSERT_EQ(t.count(), std::uint32_t(kRows));
    t.clearFilter();
    t.setIndexOrder("CODE");
    Table u;
    u.open(path);
    u.setFilter("N > 10");
    for (int pass = 0; pass < 2; ++pass) ASSERT_EQ(u.count(), std::uint32_t(kRows - 10));
    ASSERT_EQ(t.count(), std::uint32_t(kRows));
    for (int i = 0; i < 200 && !t.eof(); ++i, t.next()) ASSERT_EQ(t.getMemo("NOTE"), noteOf(int(t.getInt("N"))));

    const std::uintmax_t size = std::filesystem::file_size(cutPath);
    const std::uintmax_t cut = c.to == CutTo::Half ? size / 2 : c.to == CutTo::Header ? header : 0;
    ASSERT_EQ(exitCode(spawn([&] { return ::truncate(cutPath.c_str(), off_t(cut)) == 0; })), 0);

    // Each look either works on the rows as the data set reads them, or fails naming the file cut.
    int failed = 0;
    auto look = [&](const char* what, const std::function<void()>& body) {
      SCOPED_TRACE(what);
      try {
        body();
      } catch (const Error& e) {
        ++failed;
        EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
      }
    };
    look("contains count and walk in record order", [&] {
      t.setIndexOrder(0);
      t.setFilter("\"이름\" $ NAME");
      t.count();
      for (t.first(); !t.eof(); t.next()) EXPECT_EQ(t.getString("CODE"), codeOf(int(t.getInt("N"))));
      t.clearFilter();
      t.setIndexOrder("CODE");
    });
    look("filtered count and walk in record order of another data set", [&] {
      u.count();
      for (u.first(); !u.eof(); u.next()) EXPECT_GT(u.getInt("N"), 10);
    });
    look("count in the tag", [&] { t.count(); });
    look("walk in the tag", [&] {
      for (t.first(); !t.eof(); t.next()) {
        const int k = int(t.getInt("N"));
        EXPECT_EQ(t.getString("CODE"), codeOf(k));
        EXPECT_EQ(t.getMemo("NOTE"), noteOf(k));
      }
    });
    look("seek", [&] {
      for (int k : {1, kRows / 2, kRows}) {
        if (t.seek(codeOf(k))) {
          EXPECT_EQ(t.getMemo("NOTE"), noteOf(k));
        }
      }
    });
    look("filtered count in record order", [&] {
      t.setIndexOrder(0);
      t.setFilter("N > 10");
      t.count();
    });
    look("filtered walk in record order", [&] {
      for (t.first(); !t.eof(); t.next()) EXPECT_GT(t.getInt("N"), 10);
    });

    look("refresh and walk back", [&] {
      t.clearFilter();
      t.refresh();
      for (t.last(); !t.bof(); t.prior()) t.getString("NAME");
    });
    // What was cut away is read by some look; a memo file cut is met only where texts are read.
    EXPECT_GT(failed, 0);
    EXPECT_EQ(std::filesystem::file_size(cutPath), cut);
    for (Table* each : {&t, &u}) {
      try {
        each->close();
      } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(std::filesystem::file_size(cutPath), cut);
  }
}

// The same cuts under a data set that writes: its appends and edits store the table's count and the index's
// header and pages into a mapping of the file where it can, and a store into a page a cut took away would be
// a signal. Each post after the cut either goes through or fails naming the file cut; the writer, a child
// process here so that a signal shows as its end, never dies of one.
TEST_P(CutFiles, AWriterOverAFileCutByAnotherProgramFailsNamingItNeverDiesOfASignal) {
  const CutCase cases[] = {
      {"RUNS.DBF", 0, CutTo::Half, "table to half"},
      {"RUNS.DBF", 0, CutTo::Header, "table to its header"},
      {"RUNS.DBF", 0, CutTo::Nothing, "table to nothing"},
      {"RUNS.NSX", IndexFile::kPageSize, CutTo::Half, "index to half"},
      {"RUNS.NSX", IndexFile::kPageSize, CutTo::Header, "index to its header"},
      {"RUNS.NSX", IndexFile::kPageSize, CutTo::Nothing, "index to nothing"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = makeTable(dir);
    const std::string cutPath = (dir / c.file).string();
    const int status = exitCode(spawn([&] {
      Table t;
      t.open(path);
      t.setIndexOrder("CODE");
      auto post = [&](int k, bool append) {
        if (append) t.append();
        else if (!t.seek(codeOf(k))) return;
        else t.edit();
        t.setString("CODE", codeOf(append ? k : k + 100000));
        t.setInt("N", append ? k : k + 100000);
        t.post();
      };
      // Before the cut: the count, the index's header and the pages of both posts go through the mappings.
      post(kRows + 1, true);
      post(1, false);
      const std::uintmax_t header = c.headerBytes ? c.headerBytes : t.headerLength();
      const std::uintmax_t size = std::filesystem::file_size(cutPath);
      const std::uintmax_t cut = c.to == CutTo::Half ? size / 2 : c.to == CutTo::Header ? header : 0;
      if (::truncate(cutPath.c_str(), off_t(cut)) != 0) return false;
      bool named = true;
      for (int i = 0; i < 3; ++i) {
        for (bool append : {true, false}) {
          try {
            post(append ? kRows + 2 + i : 2 + i, append);
          } catch (const Error& e) {
            t.cancel();
            if (std::string(e.what()).find(c.file) == std::string::npos) {
              std::fprintf(stderr, "%s\n", e.what());
              named = false;
            }
          }
        }
      }
      try {
        t.close();
      } catch (const Error&) {
      }
      return named;
    }));
    EXPECT_EQ(status, 0) << "100 + n: the writer died of signal n";
  }
}

// A seek reads its row out of the table's mapping where the data set's seeks have come to that stretch of
// the file a few times before. A cut within a page leaves the bytes past it reading as zeros there, not as a signal: the
// rows it took away, whole or in part, still read as the cut they are (or as they were), never as a row
// half of zeros.
TEST_P(CutFiles, ASeekOverATableCutWithinAPageNeverReadsTheZerosPastTheCut) {
  TempDir dir;
  const std::string path = makeTable(dir);
  Table t;
  t.open(path);
  t.setIndexOrder("CODE");
  for (int k = 1; k <= kRows; ++k) ASSERT_TRUE(t.seek(codeOf(k)));
  const int cutRow = kRows / 3;  // rows are 1-based; the row cut in half, the next ones taken away
  const std::uint64_t len = t.recordLength();
  std::uint64_t cut = t.headerLength() + std::uint64_t(cutRow - 1) * len + len / 2;
  if (cut % 4096 == 0) ++cut;
  ASSERT_EQ(exitCode(spawn([&] { return ::truncate(path.c_str(), off_t(cut)) == 0; })), 0);
  int failed = 0;
  for (int row = cutRow; row < cutRow + 3; ++row) {
    const int k = (row * 7919) % kRows + 1;  // makeTable's key of row `row`
    SCOPED_TRACE(row);
    try {
      if (!t.seek(codeOf(k))) continue;
      EXPECT_EQ(t.getString("NAME"), "이름 " + std::to_string(k));
      EXPECT_EQ(t.getInt("N"), k);
    } catch (const Error& e) {
      ++failed;
      EXPECT_NE(std::string(e.what()).find("RUNS.DBF"), std::string::npos) << e.what();
    }
  }
  EXPECT_GT(failed, 0);
}
