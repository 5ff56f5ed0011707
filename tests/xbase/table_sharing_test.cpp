// Sharing a table between data sets and processes: concurrent appends, record locks with a wait, shared and
// exclusive opens, and processes killed in the middle of appends and of a pack.
#include "support/ChildProcess.h"
#include "support/FileKindParam.h"
#include "support/TempDir.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace xb;
using namespace std::chrono_literals;

namespace {

FieldList rowFields() { return {{"WHO", 'N', 2}, {"SEQ", 'N', 8}, {"TEXT", 'C', 40}}; }

// The text of row `seq` of writer `who`, so that a torn or mixed row shows.
std::string rowText(int who, int seq) { return "행" + std::to_string(who) + "-" + std::to_string(seq) + "/끝"; }

void appendRow(Table& t, int who, int seq) {
  t.append();
  t.setInt("WHO", who);
  t.setInt("SEQ", seq);
  t.setString("TEXT", rowText(who, seq));
  t.post();
}

// Runs `body` in a child process that leaves with _exit (status 0 when body returned, 1 when it threw).
template <class F>
pid_t spawn(F body) {
  pid_t pid = fork();
  if (pid == 0) {
    int rc = 0;
    try {
      body();
    } catch (...) {
      rc = 1;
    }
    _exit(rc);
  }
  return pid;
}

int waitExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Processes sharing the files, on local disks and on a network share.
class TableSharingProcesses : public OnLocalAndNetworkFiles {};
INSTANTIATE_FILE_KINDS(TableSharingProcesses);

namespace {
// Files of `dir` whose names begin with `start`.
int filesNamed(const TempDir& dir, const std::string& start) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind(start, 0) == 0) ++n;
  return n;
}
}  // namespace

// At both commit levels: the full one stores the count its own way, and syncs every row (so fewer rows).
TEST_P(TableSharingProcesses, FourProcessesAppendingAtOnceLoseAndDuplicateNothing) {
  struct Case {
    CommitLevel level;
    int rows;
  };
  for (const Case& c : {Case{CommitLevel::Normal, 5000}, Case{CommitLevel::Full, 150}}) {
    SCOPED_TRACE(c.level == CommitLevel::Full ? "full" : "normal");
    TempDir dir;
    std::string path = (dir / "RUNS.DBF").string();
    Table::create(path, rowFields());
    constexpr int kWriters = 4;
    std::vector<pid_t> pids;
    for (int w = 1; w <= kWriters; ++w)
      pids.push_back(spawn([&, w] {
        Table t;
        t.setCommitLevel(c.level);
        t.open(path);
        for (int i = 1; i <= c.rows; ++i) appendRow(t, w, i);
        t.close();
      }));
    for (pid_t p : pids) EXPECT_EQ(waitExit(p), 0);

    Table t;
    t.open(path);
    ASSERT_EQ(t.recordCount(), std::uint32_t(kWriters * c.rows));
    std::vector<int> nextSeq(kWriters + 1, 1);
    for (t.first(); !t.eof(); t.next()) {
      int who = static_cast<int>(t.getInt("WHO"));
      ASSERT_TRUE(who >= 1 && who <= kWriters) << "row " << t.recNo();
      int seq = static_cast<int>(t.getInt("SEQ"));
      ASSERT_EQ(seq, nextSeq[who]) << "row " << t.recNo();  // each writer's rows in order, none missing
      ASSERT_EQ(t.getString("TEXT"), rowText(who, seq));
      ++nextSeq[who];
    }
    for (int w = 1; w <= kWriters; ++w) EXPECT_EQ(nextSeq[w], c.rows + 1);
  }
}

TEST(TableSharing, SecondDataSetWaitsForARecordLockThenFails) {
  TempDir dir;
  std::string path = (dir / "L.DBF").string();
  Table::create(path, rowFields());
  Table a, b;
  a.open(path);
  b.open(path);
  appendRow(a, 1, 1);
  appendRow(a, 1, 2);
  b.refresh();
  a.go(1);
  a.edit();
  b.setLockWait(200ms);
  b.go(1);
  auto start = std::chrono::steady_clock::now();
  try {
    b.edit();
    FAIL() << "the locked record was edited";
  } catch (const Error& e) {
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_NE(std::string(e.what()).find("레코드 1"), std::string::npos) << e.what();
  }
  b.go(2);
  b.edit();  // another record is free
  b.cancel();
  a.setInt("SEQ", 10);
  a.post();  // posting unlocks
  b.go(1);
  b.edit();
  EXPECT_EQ(b.getInt("SEQ"), 10);
  b.post();
}

TEST(TableSharing, RecordLockWaitEndsWhenTheHolderLetsGo) {
  TempDir dir;
  std::string path = (dir / "L.DBF").string();
  Table::create(path, rowFields());
  Table a, b;
  a.open(path);
  appendRow(a, 1, 1);
  b.open(path);
  a.go(1);
  a.edit();
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    a.cancel();
  });
  b.setLockWait(10s);
  b.go(1);
  EXPECT_NO_THROW(b.edit());
  releaser.join();
  b.cancel();
}

TEST(TableSharing, ExclusiveAndSharedOpensExcludeEachOther) {
  TempDir dir;
  std::string path = (dir / "X.DBF").string();
  Table::create(path, rowFields());
  {
    Table shared, excl;
    shared.open(path);
    EXPECT_THROW(excl.open(path, OpenMode::Exclusive, 0ms), Error);
    shared.close();
    excl.open(path, OpenMode::Exclusive, 0ms);
    Table other;
    EXPECT_THROW(other.open(path, OpenMode::Shared, 0ms), Error);
    EXPECT_THROW(other.open(path, OpenMode::Exclusive, 0ms), Error);
  }
  // The same between processes: a child keeps the table open until told to close it.
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  pid_t child = spawn([&] {
    Table t;
    t.open(path);
    char c = 'o';
    if (write(fromChild[1], &c, 1) != 1) _exit(2);
    if (read(toChild[0], &c, 1) != 1) _exit(2);
  });
  char c;
  ASSERT_EQ(read(fromChild[0], &c, 1), 1);
  Table t;
  EXPECT_THROW(t.open(path, OpenMode::Exclusive, 0ms), Error);
  t.open(path, OpenMode::Shared, 0ms);
  t.close();
  ASSERT_EQ(write(toChild[1], "x", 1), 1);
  EXPECT_EQ(waitExit(child), 0);
  t.open(path, OpenMode::Exclusive, 0ms);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
}

TEST_P(TableSharingProcesses, AKillDuringAppendsKeepsEveryCommittedRow) {
  for (CommitLevel level : {CommitLevel::Normal, CommitLevel::Full}) {
    TempDir dir;
    std::string path = (dir / "K.DBF").string();
    Table::create(path, rowFields());
    int fromChild[2];
    ASSERT_EQ(pipe(fromChild), 0);
    pid_t child = spawn([&] {
      Table t;
      t.setCommitLevel(level);
      t.open(path);
      for (int i = 1;; ++i) {
        appendRow(t, 1, i);
        if (i % 50 == 0 && write(fromChild[1], &i, sizeof i) != sizeof i) _exit(2);
      }
    });
    int committed = 0;
    while (committed < 400) ASSERT_EQ(read(fromChild[0], &committed, sizeof committed), ssize_t(sizeof committed));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fromChild[0]);
    close(fromChild[1]);

    Table t;
    t.open(path);
    ASSERT_GE(t.recordCount(), std::uint32_t(committed));
    int seq = 0;
    for (t.first(); !t.eof(); t.next()) {
      ++seq;
      ASSERT_EQ(t.getInt("SEQ"), seq);
      ASSERT_EQ(t.getString("TEXT"), rowText(1, seq));
    }
    EXPECT_EQ(std::uint32_t(seq), t.recordCount());
    appendRow(t, 2, 1);  // and the repaired table takes new rows
    EXPECT_EQ(t.recordCount(), std::uint32_t(seq + 1));
  }
}

TEST_P(TableSharingProcesses, AKillDuringPackLeavesTheOldTableOrTheNew) {
  constexpr int kRows = 20000;
  for (int delayUs : {0, 300, 1000, 3000, 8000, 20000}) {
    TempDir dir;
    std::string path = (dir / "P.DBF").string();
    Table::create(path, rowFields());
    {
      Table t;
      t.open(path, OpenMode::Exclusive);
      for (int i = 1; i <= kRows; ++i) appendRow(t, 1, i);
      t.setShowDeleted(true);
      for (std::uint32_t r = 2; r <= kRows; r += 2) {
        t.go(r);
        t.edit();
        t.remove();
      }
      t.close();
    }
    int fromChild[2];
    ASSERT_EQ(pipe(fromChild), 0);
    pid_t child = spawn([&] {
      Table t;
      t.open(path, OpenMode::Exclusive);
      if (write(fromChild[1], "p", 1) != 1) _exit(2);
      t.pack();
    });
    char c;
    ASSERT_EQ(read(fromChild[0], &c, 1), 1);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fromChild[0]);
    close(fromChild[1]);

    Table t;
    t.open(path, OpenMode::Exclusive);
    EXPECT_EQ(filesNamed(dir, "P.DBF.pack"), 0) << "delay " << delayUs << ": the killed pack's file stays";
    std::uint32_t n = t.recordCount();
    ASSERT_TRUE(n == kRows || n == kRows / 2) << "delay " << delayUs << ": " << n << " records";
    int seq = -1;
    std::uint32_t visible = 0;
    for (t.first(); !t.eof(); t.next(), ++visible) {
      seq += 2;
      ASSERT_EQ(t.getInt("SEQ"), seq);
      ASSERT_EQ(t.getString("TEXT"), rowText(1, seq));
    }
    EXPECT_EQ(visible, std::uint32_t(kRows / 2));
    t.pack();  // a temporary file left by the killed pack is no obstacle
    EXPECT_EQ(t.recordCount(), std::uint32_t(kRows / 2));
  }
}

// A pack or an index build killed half-way leaves its temporary file beside the table, named with its host
// and process: the next open removes those of this host's dead processes, and keeps a live process's and
// another host's (which only that host can judge), and another table's.
TEST(TableSharing, LeftoversOfDeadPackersAndBuildersGoAtTheNextOpen) {
  TempDir dir;
  const std::string path = (dir / "L.DBF").string();
  Table::create(path, rowFields());
  Table::ensureIndex(path, {{"SEQ", "SEQ", ""}});
  const pid_t dead = spawn([] { return true; });
  ASSERT_EQ(exitCode(dead), 0);  // reaped: the id names no process now
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  const pid_t live = spawn([&] {
    close(gate[1]);
    char c;
    return read(gate[0], &c, 1) >= 0;
  });
  close(gate[0]);
  char host[64] = {};
  gethostname(host, sizeof host - 1);
  auto named = [&](const std::string& base, const std::string& who, pid_t pid) {
    return base + ".~" + who + "-" + std::to_string(pid);
  };
  struct Leftover {
    std::string name;
    bool stays;
  };
  const std::vector<Leftover> leftovers = {
      {named("L.DBF.pack", host, dead), false},
      {named("L.NSX.new", host, dead), false},
      {named("L.DBF.pack", host, live), true},
      {named("L.NSX.new", host, live), true},
      {named("L.DBF.pack", std::string(host) + "x", dead), true},
      {named("M.DBF.pack", host, dead), true},
  };
  for (const auto& l : leftovers) std::ofstream(dir / l.name) << "half";
  {
    Table t;
    t.open(path);
  }
  for (const auto& l : leftovers) EXPECT_EQ(std::filesystem::exists(dir / l.name), l.stays) << l.name;
  close(gate[1]);
  EXPECT_EQ(exitCode(live), 0);
}

namespace {
// The SEQ of every row a filtered walk in record order stands on.
std::vector<int> walkedSeqs(Table& t) {
  std::vector<int> seqs;
  for (t.first(); !t.eof(); t.next()) seqs.push_back(static_cast<int>(t.getInt("SEQ")));
  return seqs;
}
}  // namespace

// Filtered counts and walks over a table of several megabytes read its rows where they lie in the mapping
// once the first look has filled it: a row another data set changes, deletes or appends shows in the next
// look, and the data set's own pack and zap leave it reading the new file, not the old rows.
TEST_P(TableSharingProcesses, LooksOverManyRowsSeeWhatOthersWrote) {
  TempDir dir;
  const std::string path = (dir / "BIG.DBF").string();
  Table::create(path, {{"SEQ", 'N', 8}, {"TEXT", 'C', 240}});
  const auto textOf = [](int seq) {
    return (seq % 1000 == 0 ? "가나다 바늘 " : "짚더미 ") + std::to_string(seq);
  };
  {
    Table w;
    w.open(path, OpenMode::Exclusive);
    w.beginAppends();
    for (int i = 1; i <= 30000; ++i) {
      w.append();
      w.setInt("SEQ", i);
      w.setString("TEXT", textOf(i));
      w.post();
    }
    w.commit();
  }
  Table reader, writer;
  reader.open(path);
  writer.open(path);
  reader.setFilter("\"바늘\" $ TEXT");
  std::vector<int> want;
  for (int i = 1000; i <= 30000; i += 1000) want.push_back(i);
  EXPECT_EQ(reader.count(), 30u);
  EXPECT_EQ(walkedSeqs(reader), want);

  writer.go(12345);  // a row gains the text, one loses it, one is deleted
  writer.edit();
  writer.setString("TEXT", "이제 바늘");
  writer.post();
  writer.go(20000);
  writer.edit();
  writer.setString("TEXT", "없음");
  writer.post();
  writer.go(3000);
  writer.remove();
  for (int i = 30001; i <= 30500; ++i) {  // and rows are added past the end of the file the reader saw
    writer.append();
    writer.setInt("SEQ", i);
    writer.setString("TEXT", textOf(i) + (i == 30499 ? " 바늘" : ""));
    writer.post();
  }
  want.clear();  // row numbers are the SEQs
  for (int i = 1; i <= 30500; ++i) {
    const bool has = i == 12345 || i == 30499 || (i <= 30000 && i % 1000 == 0 && i != 20000 && i != 3000);
    if (has) want.push_back(i);
  }
  reader.refresh();
  EXPECT_EQ(reader.count(), want.size());
  EXPECT_EQ(walkedSeqs(reader), want);
  writer.close();
  reader.close();

  Table own;
  own.open(path, OpenMode::Exclusive);
  own.setFilter("\"바늘\" $ TEXT");
  EXPECT_EQ(own.count(), want.size());
  for (int seq : {1000, 2000}) {
    own.go(static_cast<std::uint32_t>(seq));
    own.remove();
  }
  own.pack();  // rows move down under every number the mapping held
  own.setFilter("\"바늘\" $ TEXT");
  EXPECT_EQ(own.count(), want.size() - 2);
  EXPECT_EQ(walkedSeqs(own), std::vector<int>(want.begin() + 2, want.end()));
  own.zap();
  EXPECT_EQ(own.count(), 0u);
  own.append();
  own.setInt("SEQ", 7);
  own.setString("TEXT", "바늘");
  own.post();
  own.commit();
  EXPECT_EQ(own.count(), 1u);
  EXPECT_EQ(walkedSeqs(own), std::vector<int>{7});
}

// A tag walk that dwells among the rows it jumps to (one group of rows of every seven, over megabytes) reads
// them where they lie in the mapping once it has been filled: a row another data set changes shows in the
// next walk, and the walk meets every row of its group once, in the tag's order.
TEST_P(TableSharingProcesses, DwellingTagWalksSeeWhatOthersWrote) {
  TempDir dir;
  const std::string path = (dir / "DWELL.DBF").string();
  Table::create(path, {{"GRP", 'N', 2}, {"SEQ", 'N', 8}, {"TEXT", 'C', 240}});
  Table::ensureIndex(path, {{"GRPSEQ", "str(GRP,2)+str(SEQ,8)", ""}});
  const int rows = 20000;
  {
    Table w;
    w.open(path, OpenMode::Exclusive);
    w.beginAppends();
    for (int i = 1; i <= rows; ++i) {
      w.append();
      w.setInt("GRP", i % 7);
      w.setInt("SEQ", i);
      w.setString("TEXT", "행 " + std::to_string(i));
      w.post();
    }
    w.commit();
  }
  Table reader, writer;
  reader.open(path);
  writer.open(path);
  reader.setIndexOrder("GRPSEQ");
  reader.setRange(" 3", " 3");
  const auto walk = [&reader] {
    std::vector<std::string> seen;
    for (reader.first(); !reader.eof(); reader.next())
      seen.push_back(std::to_string(reader.getInt("SEQ")) + ":" + reader.getString("TEXT"));
    return seen;
  };
  std::vector<std::string> want;
  for (int i = 3; i <= rows; i += 7) want.push_back(std::to_string(i) + ":행 " + std::to_string(i));
  EXPECT_EQ(walk(), want);
  for (int i : {3, 7003, 19995}) {
    writer.go(static_cast<std::uint32_t>(i));
    writer.edit();
    writer.setString("TEXT", "고침 " + std::to_string(i));
    writer.post();
    want[std::size_t((i - 3) / 7)] = std::to_string(i) + ":고침 " + std::to_string(i);
  }
  EXPECT_EQ(walk(), want);
}

// A customer's runs lie a hundred rows apart over a dozen megabytes: once walks came back to every megabyte,
// a walk reads them through the mapping and asks for the rows its order reaches next ahead of its jumps.
// It still reads every row as it stands, in order, within its range: rows another data set changed, and
// runs another appended meanwhile, the last of them beyond the rows the file held at the walk's start.
TEST(TableSharing, AWalkOverFarApartRowsReadsEachAsItStands) {
  TempDir dir;
  const std::string path = (dir / "RUNS.DBF").string();
  Table::create(path, {{"CUST", 'N', 4}, {"SEQ", 'N', 8}, {"A", 'C', 250}, {"B", 'C', 250}, {"C", 'C', 240},
                       {"TEXT", 'C', 240}});
  Table::ensureIndex(path, {{"CUSTSEQ", "str(CUST,4)+str(SEQ,8)", ""}});
  const int rows = 12000, customers = 100;
  const auto put = [](Table& w, int seq) {
    w.append();
    w.setInt("CUST", seq % customers);
    w.setInt("SEQ", seq);
    w.setString("TEXT", "운행 " + std::to_string(seq));
    w.post();
  };
  {
    Table w;
    w.open(path, OpenMode::Exclusive);
    w.beginAppends();
    for (int i = 1; i <= rows; ++i) put(w, i);
    w.commit();
  }
  Table reader, writer;
  reader.open(path);
  writer.open(path);
  reader.setIndexOrder("CUSTSEQ");
  const auto runsOf = [&reader](int customer) {
    const std::string n = std::to_string(customer), key = std::string(4 - n.size(), ' ') + n;
    reader.setRange(key, key);
    std::vector<std::string> seen;
    for (reader.first(); !reader.eof(); reader.next())
      seen.push_back(std::to_string(reader.getInt("SEQ")) + ":" + reader.getString("TEXT"));
    return seen;
  };
  std::vector<std::string> want;
  for (int i = 37; i <= rows; i += customers) want.push_back(std::to_string(i) + ":운행 " + std::to_string(i));
  for (int customer : {36, 38, 39, 37}) ASSERT_EQ(runsOf(customer).size(), want.size());
  EXPECT_EQ(runsOf(37), want);
  EXPECT_EQ(runsOf(37), want);

  for (int i : {37, 6037, 11937}) {
    writer.go(static_cast<std::uint32_t>(i));
    writer.edit();
    writer.setString("TEXT", "고침 " + std::to_string(i));
    writer.post();
    want[std::size_t((i - 37) / customers)] = std::to_string(i) + ":고침 " + std::to_string(i);
  }
  for (int i = rows + 1; i <= rows + 3 * customers; ++i) {
    put(writer, i);
    if (i % customers == 37) want.push_back(std::to_string(i) + ":운행 " + std::to_string(i));
  }
  EXPECT_EQ(runsOf(37), want);
  EXPECT_EQ(runsOf(38).size(), want.size());
}

namespace {

// The read calls this process made so far (reads of every kind), from what the kernel counts of it.
std::uint64_t readCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "syscr:") return value;
  return 0;
}

}  // namespace

// A data set opened after another has made the stretches of a large table present in the process's mapping
// (an order board's seeks all day) reads the rows it seeks there from its first seek, with no read call; a
// row a third data set changes meanwhile shows as changed.
TEST(TableSharing, ASeekOfAFreshDataSetReadsWhatTheProcessMadePresent) {
  ASSERT_TRUE(std::ifstream("/proc/self/io")) << "the kernel's count of the process's read calls";
  TempDir dir;
  const std::string path = (dir / "WIDE.DBF").string();
  Table::create(path, {{"SEQ", 'N', 8}, {"A", 'C', 250}, {"B", 'C', 250}, {"C", 'C', 250}, {"TEXT", 'C', 240}});
  Table::ensureIndex(path, {{"SEQ", "str(SEQ,8)", ""}});
  const int rows = 12000;  // a thousand bytes a row: a dozen megabytes
  {
    Table w;
    w.open(path, OpenMode::Exclusive);
    w.beginAppends();
    for (int i = 1; i <= rows; ++i) {
      w.append();
      w.setInt("SEQ", i);
      w.setString("TEXT", "행 " + std::to_string(i));
      w.post();
    }
    w.commit();
  }
  const auto keyOf = [](int seq) {
    const std::string n = std::to_string(seq);
    return std::string(8 - n.size(), ' ') + n;
  };
  std::vector<int> far;  // one row of each megabyte, and a second one in it
  for (int i = 500; i <= rows; i += 1000) far.insert(far.end(), {i, i + 7});
  Table board, writer;
  board.open(path);
  board.setIndexOrder("SEQ");
  for (int pass = 0; pass < 4; ++pass)
    for (int seq : far) ASSERT_TRUE(board.seek(keyOf(seq)));
  writer.open(path);
  writer.go(5500);
  writer.edit();
  writer.setString("TEXT", "고침");
  writer.post();

  Table lookup;
  lookup.open(path);
  lookup.setIndexOrder("SEQ");
  for (int walk = 0; walk < 3; ++walk) ASSERT_TRUE(lookup.seek(keyOf(1)));  // the tag's pages and the mapping taken
  const std::uint64_t before = readCalls(), counting = readCalls() - before;  // the count's own reads
  std::vector<std::string> got, want;
  for (int seq : far) {
    ASSERT_TRUE(lookup.seek(keyOf(seq)));
    got.push_back(lookup.getString("TEXT"));
    want.push_back(seq == 5500 ? "고침" : "행 " + std::to_string(seq));
  }
  EXPECT_EQ(readCalls() - before, 2 * counting);
  EXPECT_EQ(got, want);
}
