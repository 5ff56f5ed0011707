// Runs of appends (Table::beginAppends): rows other data sets see all at once at commit, the append lock
// held meanwhile, every way a run ends without a commit leaving the table and its tags as they were, and
// a writer killed in the middle of runs.
#include "support/ChildProcess.h"
#include "support/FileKindParam.h"
#include "support/TempDir.h"
#include "xbase/Error.h"
#include "xbase/FileIoTesting.h"
#include "xbase/Index.h"
#include "xbase/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace xb;
using namespace std::chrono_literals;

namespace {

const std::vector<TagSpec> kTags = {{"CODE", "CODE", "", 0, false, false}, {"DOWN", "CODE", "", 0, false, true}};

// Row `seq`'s key: distinct for every seq below 100000, and out of record order.
std::string codeOf(int seq) {
  char b[16];
  std::snprintf(b, sizeof b, "%08d", (seq * 7919) % 100000);
  return b;
}
std::string textOf(int seq) { return "행 " + std::to_string(seq) + " 끝"; }

void appendRows(Table& t, int from, int to) {
  for (int seq = from; seq <= to; ++seq) {
    t.append();
    t.setInt("SEQ", seq);
    t.setString("CODE", codeOf(seq));
    t.setString("TEXT", textOf(seq));
    t.post();
  }
}

// A table of `rows` rows, with both tags when `tags`.
std::string makeTable(const TempDir& dir, int rows, bool tags) {
  const std::string path = (dir / "R.DBF").string();
  Table::create(path, {{"SEQ", 'N', 8}, {"CODE", 'C', 8}, {"TEXT", 'C', 30}});
  if (tags) Table::ensureIndex(path, kTags);
  Table t;
  t.open(path);
  appendRows(t, 1, rows);
  return path;
}

// Empty when the data set's rows in record order are rows 1..n whole and every tag walks, counts and seeks
// exactly them in key order; else what differs.
std::string notRows1To(Table& t, int n) {
  t.refresh();
  t.setIndexOrder(0);
  std::vector<std::pair<std::string, std::uint32_t>> keys;
  int seq = 0;
  for (t.first(); !t.eof(); t.next()) {
    ++seq;
    if (t.getInt("SEQ") != seq || t.getString("CODE") != codeOf(seq) || t.getString("TEXT") != textOf(seq))
      return "row " + std::to_string(t.recNo()) + " is not row " + std::to_string(seq);
    keys.emplace_back(codeOf(seq), t.recNo());
  }
  if (seq != n) return std::to_string(seq) + " rows, not " + std::to_string(n);
  if (!t.hasIndex()) return "";
  std::sort(keys.begin(), keys.end());
  for (const char* tag : {"CODE", "DOWN"}) {
    t.setIndexOrder(tag);
    std::vector<std::uint32_t> walked, expected;
    for (t.first(); !t.eof(); t.next()) walked.push_back(t.recNo());
    for (const auto& k : keys) expected.push_back(k.second);
    if (std::string(tag) == "DOWN") std::reverse(expected.begin(), expected.end());
    if (walked != expected) return std::string(tag) + " walks " + std::to_string(walked.size()) + " rows or out of order";
    if (t.count() != keys.size()) return std::string(tag) + " counts " + std::to_string(t.count());
    for (const auto& k : keys)
      if (!t.seek(k.first) || t.recNo() != k.second) return std::string(tag) + ": seek of " + k.first + " misses";
  }
  t.setIndexOrder(0);
  return "";
}

// Makes every sync of the engine fail with EIO while it lives.
struct FailingSyncs {
  FailingSyncs() { xb::testing::failSyncs(EIO); }
  ~FailingSyncs() { xb::testing::failSyncs(0); }
};

}  // namespace

class AppendRuns : public OnLocalAndNetworkFiles {};
INSTANTIATE_FILE_KINDS(AppendRuns);

TEST_P(AppendRuns, RowsReachOtherDataSetsAtCommitAndTheirAppendsFailMeanwhile) {
  for (CommitLevel level : {CommitLevel::Normal, CommitLevel::Full}) {
    SCOPED_TRACE(level == CommitLevel::Full ? "full" : "normal");
    TempDir dir;
    const std::string path = makeTable(dir, 5, false);
    Table other;
    other.setLockWait(50ms);
    other.open(path);
    Table run;
    run.setCommitLevel(level);
    run.open(path);
    run.beginAppends();
    appendRows(run, 6, 7);
    run.refresh();  // writes the rows so far to the file, beyond its count
    appendRows(run, 8, 8);
    EXPECT_EQ(run.recordCount(), 8u);
    run.go(7);
    EXPECT_EQ(run.getString("TEXT"), textOf(7));

    other.refresh();
    EXPECT_EQ(notRows1To(other, 5), "");
    Table opener;  // waits for the run's append lock, then takes the count for the table
    opener.setLockWait(50ms);
    opener.open(path);
    EXPECT_EQ(notRows1To(opener, 5), "");
    other.append();
    other.setInt("SEQ", 99);
    try {
      other.post();
      ADD_FAILURE() << "another data set appended during the run";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("다른 사용자가 추가하고 있습니다"), std::string::npos) << e.what();
    }
    EXPECT_THROW(other.beginAppends(), Error);

    run.commit();
    EXPECT_FALSE(run.inAppendRun());
    EXPECT_EQ(notRows1To(other, 8), "");
    other.setLockWait(0ms);
    appendRows(other, 9, 9);  // the append lock is free again
    EXPECT_EQ(notRows1To(run, 9), "");
  }
}

// The writer's own seeks find the rows of its run; after the commit every data set finds them in both tags.
TEST_P(AppendRuns, SeeksFindTheRunsRowsAndTheTagsHoldThemAfterCommit) {
  for (CommitLevel level : {CommitLevel::Normal, CommitLevel::Full}) {
    SCOPED_TRACE(level == CommitLevel::Full ? "full" : "normal");
    TempDir dir;
    const std::string path = makeTable(dir, 20, true);
    Table run;
    run.setCommitLevel(level);
    run.open(path);
    run.setIndexOrder("CODE");
    run.beginAppends();
    for (int seq = 21; seq <= 300; ++seq) {
      ASSERT_FALSE(run.seek(codeOf(seq))) << seq;
      appendRows(run, seq, seq);
      ASSERT_TRUE(run.seek(codeOf(seq))) << seq;
      ASSERT_EQ(run.recNo(), std::uint32_t(seq));
    }
    run.commit();
    Table other;
    other.open(path);
    EXPECT_EQ(notRows1To(other, 300), "");
    EXPECT_EQ(notRows1To(run, 300), "");
  }
}

// However a run ends without its commit, the table and its tags are as before the run, the append lock is
// free, and the writer goes on appending.
TEST_P(AppendRuns, EveryEndWithoutCommitLeavesTheTableAsItWas) {
  struct Case {
    const char* how;
    std::function<void(Table&)> end;
  };
  const std::vector<Case> cases = {
      {"cancelled", [](Table& t) { t.cancelAppends(); }},
      {"closed", [](Table& t) { t.close(); }},
      {"left by an exception",
       [](Table& t) {
         try {
           t.cancelAppends();  // the test's own run; the guard's is the one that ends unfinished
           xb::AppendRun guarded(t);
           appendRows(t, 21, 23);
           throw std::runtime_error("work failed");
         } catch (const std::runtime_error&) {
         }
       }},
      {"its commit failing", [](Table& t) {
         FailingSyncs failing;
         EXPECT_THROW(t.commit(), Error);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    const std::string path = makeTable(dir, 20, true);
    Table run;
    run.setCommitLevel(CommitLevel::Full);  // a refused sync fails the commit
    run.open(path);
    run.setIndexOrder("DOWN");
    run.beginAppends();
    appendRows(run, 21, 24);
    run.refresh();  // those on the file, beyond its count
    appendRows(run, 25, 27);
    run.edit();  // a run's row changed before the end: its keys move and go too
    run.setString("CODE", "99999999");
    run.post();
    c.end(run);
    if (run.isOpen()) {
      EXPECT_FALSE(run.inAppendRun());
      EXPECT_EQ(notRows1To(run, 20), "");
      appendRows(run, 21, 22);
      EXPECT_EQ(notRows1To(run, 22), "");
    }
    Table other;
    other.setLockWait(0ms);
    other.open(path);
    appendRows(other, run.isOpen() ? 23 : 21, 30);
    EXPECT_EQ(notRows1To(other, 30), "");
    std::vector<std::uint64_t> entries = IndexFile::open(path.substr(0, path.size() - 4) + ".NSX")->entryCounts();
    EXPECT_EQ(entries, std::vector<std::uint64_t>(2, 30));
  }
}

// A writer killed anywhere among its runs leaves whole rows, counted, that both tags hold.
TEST_P(AppendRuns, AWriterKilledAmongItsRunsLeavesWholeCountedRows) {
  for (int delayUs : {0, 300, 1500, 6000}) {
    SCOPED_TRACE("kill after " + std::to_string(delayUs) + " us");
    TempDir dir;
    const std::string path = makeTable(dir, 10, true);
    killWhenReady(
        [&](const auto& ready) {
          Table t;
          t.open(path);
          for (int seq = 11;; seq += 40) {
            t.beginAppends();
            appendRows(t, seq, seq + 19);
            t.refresh();  // half the run on the file, beyond its count
            appendRows(t, seq + 20, seq + 39);
            t.commit();
            if (seq == 11) ready();
          }
        },
        std::chrono::microseconds(delayUs));
    Table t;
    t.open(path);
    ASSERT_GE(t.recordCount(), 50u);
    EXPECT_EQ(notRows1To(t, int(t.recordCount())), "");
    appendRows(t, int(t.recordCount()) + 1, int(t.recordCount()) + 1);
    EXPECT_EQ(notRows1To(t, int(t.recordCount())), "");
  }
}
