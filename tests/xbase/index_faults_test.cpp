// The index under faults others cause: a writer killed half-way while other workstations hold the table,
// counts racing another process's commits, workstations starting together after a kill, damaged index
// files, and a data folder on a read-only file system.
#include "support/ChildProcess.h"
#include "support/FileKindParam.h"
#include "support/SkipReason.h"
#include "support/TempDir.h"
#include "xbase/Error.h"
#include "xbase/Index.h"
#include "xbase/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace xb;
using namespace std::chrono_literals;

namespace {

const std::vector<TagSpec> kTags = {{"CODE", "CODE", "", 0, false, false}, {"DOWN", "CODE", "", 0, false, true}};

std::string numKey(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%08d", n);
  return b;
}

std::string nsxOf(const std::string& dbf) { return dbf.substr(0, dbf.size() - 4) + ".NSX"; }

void appendCodes(Table& t, int from, int to) {
  for (int i = from; i <= to; ++i) {
    t.append();
    t.setString("CODE", numKey((i * 7919) % 100000));
    t.post();
  }
}

// A table of `rows` rows with both tags.
std::string makeTable(const TempDir& dir, const char* name, int rows) {
  std::string path = (dir / name).string();
  Table::create(path, {{"CODE", 'C', 8}});
  Table::ensureIndex(path, kTags);
  Table t;
  t.open(path);
  appendCodes(t, 1, rows);
  return path;
}

// Empty when every tag walks and counts exactly the table's live rows in key order; else what differs.
std::string tagsDisagree(Table& t) {
  const int keep = t.indexOrder();
  t.refresh();  // rows other processes appended since
  t.setIndexOrder(0);
  std::vector<std::pair<std::string, uint32_t>> rows;
  for (t.first(); !t.eof(); t.next()) rows.emplace_back(t.getString("CODE"), t.recNo());
  std::sort(rows.begin(), rows.end());
  std::vector<uint32_t> up, down;
  for (const auto& r : rows) up.push_back(r.second);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& r : rows) down.push_back(r.second);
  std::string out;
  for (const auto& [tag, expect] : {std::pair{"CODE", up}, std::pair{"DOWN", down}}) {
    t.setIndexOrder(tag);
    std::vector<uint32_t> got;
    for (t.first(); !t.eof(); t.next()) got.push_back(t.recNo());
    if (got != expect) out += std::string(tag) + ": walks " + std::to_string(got.size()) + " of " +
                              std::to_string(expect.size()) + " rows or out of order; ";
    if (t.count() != expect.size()) out += std::string(tag) + ": counts " + std::to_string(t.count()) + "; ";
  }
  t.setIndexOrder(keep);
  return out;
}

// Empty when a seek in each tag for every live row's key stops on a row holding that key; else the first miss.
std::string seeksMiss(Table& t) {
  const int keep = t.indexOrder();
  t.setIndexOrder(0);
  std::vector<std::string> codes;
  for (t.first(); !t.eof(); t.next()) codes.push_back(t.getString("CODE"));
  std::string out;
  for (const char* tag : {"CODE", "DOWN"}) {
    t.setIndexOrder(tag);
    for (const auto& code : codes)
      if (!t.seek(code) || t.getString("CODE") != code) {
        out = std::string(tag) + ": seek of " + code + " misses";
        break;
      }
  }
  t.setIndexOrder(keep);
  return out;
}

// The file as bytes, and written back.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
uint32_t u32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
  return v;
}

// A writer of the table stopped by SIGKILL in the middle of an update of the index, as a workstation
// switched off mid-save leaves it: the update flag set, nobody holding the lock.
void killWriterMidUpdate(const std::string& path) {
  const int killed = killWhenReady([&](const auto& ready) {
    Table t;
    t.open(path);
    appendCodes(t, 5000, 5009);
    auto f = IndexFile::open(nsxOf(path));
    f->beginUpdate();
    f->insert(1, numKey(5), 77777);
    f->remove(2, numKey(0), 1);
    ready();
    standStill();
  });
  ASSERT_EQ(killed, 100 + SIGKILL);
  ASSERT_FALSE(Table::indexUsable(path));
}

// A pipe on which children say they are ready and wait to be let go.
struct Gate {
  int up[2], down[2];
  Gate() {
    if (pipe(up) != 0 || pipe(down) != 0) std::abort();
  }
  ~Gate() {
    for (int fd : {up[0], up[1], down[0], down[1]})
      if (fd >= 0) ::close(fd);
  }
  // In a child: says it is ready, then waits until the parent opens the gate.
  void readyAndWait() {
    ::close(down[1]);
    (void)!::write(up[1], "r", 1);
    ::close(up[1]);
    char c;
    while (::read(down[0], &c, 1) > 0) {
    }
  }
  // In the parent: waits for n children, false when one died before saying so.
  bool awaitReady(int n) {
    ::close(up[1]);
    up[1] = -1;
    char c;
    for (int i = 0; i < n; ++i)
      if (::read(up[0], &c, 1) != 1) return false;
    return true;
  }
  void open() {
    ::close(down[1]);
    down[1] = -1;
  }
};

// From here on in this process the system call `nr` fails with EIO, as a sync fails on a disk that is
// going or a share that went away. False when the system will not have it.
bool failSystemCall(long nr) {
#if defined(__x86_64__)
  constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(nr), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog prog{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

}  // namespace

// A sync that fails while an index is built (the file's own, or the folder's after the new file is renamed
// into place) is an error the caller sees, never a build reported as done.
TEST(IndexFaults, FailedSyncsWhileBuildingAreReported) {
  for (long nr : {long(SYS_fdatasync), long(SYS_fsync)}) {
    SCOPED_TRACE(nr == SYS_fsync ? "fsync of the folder" : "fdatasync of the index");
    TempDir dir;
    const std::string path = (dir / "SY.DBF").string();
    Table::create(path, {{"CODE", 'C', 8}});
    // 0: reported as an xb::Error, 1: reported as done, 2: the failure could not be arranged.
    const pid_t child = spawn([&] {
      if (!failSystemCall(nr)) _exit(2);
      try {
        Table::ensureIndex(path, kTags);
      } catch (const Error& e) {
        return std::string(e.what()).find("디스크에 기록할 수 없습니다") != std::string::npos;
      }
      return false;
    });
    const int code = exitCode(child);
    if (code == 2) SKIP_FOR_ENVIRONMENT("the kernel refuses a seccomp filter, so system calls cannot be made to fail");
    EXPECT_EQ(code, 0);
  }
}

// Processes sharing the files, on local disks and on a network share.
class IndexFaultsProcesses : public OnLocalAndNetworkFiles {};
INSTANTIATE_FILE_KINDS(IndexFaultsProcesses);

// A writer dies half-way through an index update while another workstation (this process) has the table
// open in an index order, and a third opens it afterwards: the first to use the index builds its trees
// afresh while the other waits, and both go on reading and writing with tags that agree with the table.
// The writer is killed at a fixed point of its update and at moments all over its posts.
TEST_P(IndexFaultsProcesses, KilledWriterLocksNobodyOut) {
  // -1 and -2: killed at a fixed point of an update; the bystander then writes first (-1) or reads first.
  for (int delayUs : {-1, -2, 0, 300, 1500, 6000}) {
    SCOPED_TRACE("kill after " + std::to_string(delayUs) + " us");
    TempDir dir;
    const std::string path = makeTable(dir, "KO.DBF", 600);
    Table bystander;
    bystander.open(path);
    bystander.setIndexOrder("CODE");
    bystander.first();
    bystander.next();
    if (delayUs < 0) {
      killWriterMidUpdate(path);
    } else {
      killWhenReady(
          [&](const auto& ready) {
            Table t;
            t.open(path);
            ready();
            for (int i = 0;; ++i) {
              appendCodes(t, 700 + i, 700 + i);
              t.edit();
              t.setString("CODE", numKey((i * 104729) % 100000));
              t.post();
            }
          },
          std::chrono::microseconds(delayUs));
    }
    // The bystander goes on where it stood, and writes.
    ASSERT_NO_THROW({
      if (delayUs == -1) appendCodes(bystander, 890, 891);
      while (!bystander.eof()) bystander.next();
      bystander.count();
      appendCodes(bystander, 900, 905);
    });
    // A third workstation opens the table as the openers do, and writes too.
    const pid_t third = spawn([&] {
      Table::ensureIndex(path, kTags, 5s);
      Table t;
      t.open(path, OpenMode::Shared, 5s);
      if (!t.hasIndex()) return false;
      appendCodes(t, 950, 955);
      const std::string differs = tagsDisagree(t);
      if (!differs.empty()) std::fprintf(stderr, "third: %s\n", differs.c_str());
      return differs.empty();
    });
    EXPECT_EQ(exitCode(third), 0);
    EXPECT_EQ(tagsDisagree(bystander), "");
    EXPECT_NO_THROW(IndexFile::open(nsxOf(path))->verify());
  }
}

// Counting while another process commits: a count or position that meets the commit half-way is counted
// again, and never lets an internal signal out (which is no std::exception, and which a grid's reload or a
// walker would not survive). The reader counts for as long as the writer commits.
TEST_P(IndexFaultsProcesses, CountsWhileAnotherProcessCommits) {
  TempDir dir;
  const std::string path = makeTable(dir, "CC.DBF", 3000);
  const pid_t writer = spawn([&] {
    Table t;
    t.open(path);
    for (int i = 10000; i < 18000; ++i) {
      appendCodes(t, i, i);
      if (i % 4 == 0) {  // and a key edit, which moves a row: pages change all over the tree
        t.edit();
        t.setString("CODE", numKey(i * 31 % 100000));
        t.post();
      }
    }
    return true;
  });
  Table t;
  t.open(path);
  t.setIndexOrder("CODE");
  auto f = IndexFile::open(nsxOf(path));
  uint64_t rounds = 0, unknown = 0, errors = 0;
  std::string lastError;
  int status = 0;
  bool writing = true;
  for (; writing || rounds < 200; ++rounds) {
    writing = writing && waitpid(writer, &status, WNOHANG) == 0;
    try {
      const uint32_t n = t.count();
      t.go(1 + uint32_t(rounds * 37 % 3000));
      const uint32_t at = t.position();
      if (at == 0 || at > t.count() || n < 3000) ++errors;
      // Keys all over the tag, so that most counts read pages the last commit took out of the cache.
      for (int k = 0; k < 40; ++k) {
        const std::string key = numKey(int((rounds * 40 + uint64_t(k)) * 7919 % 100000));
        f->countBefore(1, key);
        f->countThrough(1, key);
        f->countBeforeEntry(2, key, 5);
        if (f->count(1) < 3000 || f->count(2) < 3000) ++errors;
      }
    } catch (const std::exception& e) {
      ++errors;
      lastError = e.what();
    } catch (...) {
      ++unknown;
    }
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(unknown, 0u) << "exceptions that are no std::exception in " << rounds << " rounds";
  EXPECT_EQ(errors, 0u) << lastError;
  EXPECT_EQ(t.count(), 3000u + 8000u);
}

// Four workstations starting together after a crash, each keeping the table open once it has it: every
// one opens, whether the index was left half-way by a killed writer or is missing altogether.
TEST_P(IndexFaultsProcesses, FourWorkstationsStartingTogetherAfterAKillAllOpen) {
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "index missing" : "writer killed mid-update");
    TempDir dir;
    const std::string path = makeTable(dir, "FS.DBF", 1500);
    killWriterMidUpdate(path);
    if (missing) std::filesystem::remove(nsxOf(path));
    Gate gate;
    std::vector<pid_t> starters;
    for (int i = 0; i < 4; ++i)
      starters.push_back(spawn([&, i] {
        Table::ensureIndex(path, kTags, 10s);
        Table t;
        t.open(path, OpenMode::Shared, 10s);
        bool ok = t.hasIndex();
        if (ok) appendCodes(t, 20000 + i, 20000 + i);
        gate.readyAndWait();  // the table stays open until all four have it
        const std::string differs = ok ? tagsDisagree(t) : "no index";
        if (!differs.empty()) std::fprintf(stderr, "starter: %s\n", differs.c_str());
        return differs.empty();
      }));
    const bool allReady = gate.awaitReady(4);
    gate.open();
    for (pid_t p : starters) EXPECT_EQ(exitCode(p), 0);
    EXPECT_TRUE(allReady);
    Table t;
    t.open(path);
    EXPECT_EQ(t.recordCount(), 1500u + 10u + 4u);
    EXPECT_EQ(tagsDisagree(t), "");
  }
}

// Damaged index files the opener used to accept: each mutation is found by the checks at open and the
// index is built afresh, so the tags agree with the table again.
TEST(IndexFaults, DamagedIndexFilesAreFoundAtOpenAndBuiltAfresh) {
  TempDir dir;
  // Enough rows that each tag's root is an inner page over several leaves.
  const std::string path = makeTable(dir, "DM.DBF", 2000);
  std::string good;
  {
    std::ifstream in(nsxOf(path), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(good[at])) | uint32_t(uint8_t(good[at + 1])) << 8 | uint32_t(uint8_t(good[at + 2])) << 16 |
           uint32_t(uint8_t(good[at + 3])) << 24;
  };
  auto put32 = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (8 * i));
  };
  const size_t kRoot1 = 64, kRoot2 = 72;  // each tag's root page number in the header
  const uint32_t root1 = u32(kRoot1), root2 = u32(kRoot2), pages = u32(20);
  ASSERT_NE(good[size_t(root1) * 4096 + 1], 0) << "the root should be an inner page";
  const size_t esz = 12, firstCount = size_t(root1) * 4096 + 16 + esz + 4;
  const uint32_t firstChild = u32(size_t(root1) * 4096 + 16 + esz);
  struct Case {
    const char* what;
    std::function<void(std::string&)> mutate;
  };
  const std::vector<Case> cases = {
      {"first tag's root set to 0", [&](std::string& s) { put32(s, kRoot1, 0); }},
      {"second tag's root set to 0", [&](std::string& s) { put32(s, kRoot2, 0); }},
      {"root past the pages", [&](std::string& s) { put32(s, kRoot1, pages + 3); }},
      {"root set to one of its own leaves", [&](std::string& s) { put32(s, kRoot1, firstChild); }},
      {"root names the other tag's tree", [&](std::string& s) { put32(s, kRoot1, root2); }},
      {"root page of a free kind", [&](std::string& s) { s[size_t(root1) * 4096] = 'F'; }},
      {"root page claims to be a leaf", [&](std::string& s) { s[size_t(root1) * 4096 + 1] = 0; }},
      {"root page without entries", [&](std::string& s) { s[size_t(root2) * 4096 + 2] = s[size_t(root2) * 4096 + 3] = 0; }},
      {"root page with more entries than fit", [&](std::string& s) { s[size_t(root1) * 4096 + 3] = char(0x7f); }},
      {"a stored count one too many", [&](std::string& s) { put32(s, firstCount, u32(firstCount) + 1); }},
      {"page count beyond the file", [&](std::string& s) { put32(s, 20, pages + 50); }},
      {"free list past the pages", [&](std::string& s) { put32(s, 36, pages + 9); }},
      // Inside the pages below the root: what only the page's own bytes tell.
      {"a leaf entry's record number changed", [&](std::string& s) { put32(s, size_t(firstChild) * 4096 + 16 + 5 * esz + 8, 0x01000000); }},
      {"a key byte of a leaf changed, order kept", [&](std::string& s) { s[size_t(firstChild) * 4096 + 16 + 5 * esz + 7] ^= 1; }},
      {"two leaf entries swapped", [&](std::string& s) {
         const size_t a = size_t(firstChild) * 4096 + 16 + 3 * esz;
         for (size_t i = 0; i < esz; ++i) std::swap(s[a + i], s[a + esz + i]);
       }},
      {"a leaf's next link cut", [&](std::string& s) { put32(s, size_t(firstChild) * 4096 + 8, 0); }},
      {"a leaf's entry count one short", [&](std::string& s) { s[size_t(firstChild) * 4096 + 2] = char(s[size_t(firstChild) * 4096 + 2] - 1); }},
      {"the second tag's direction flag flipped", [&](std::string& s) { s[good.find("DOWN") - 4] ^= 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    c.mutate(bad);
    std::ofstream(nsxOf(path), std::ios::binary | std::ios::trunc) << bad;
    EXPECT_FALSE(Table::indexUsable(path));
    EXPECT_TRUE(Table::ensureIndex(path, kTags));
    Table t;
    t.open(path);
    ASSERT_TRUE(t.hasIndex());
    EXPECT_EQ(tagsDisagree(t), "");
  }
  // The sound file passes the same checks and is used as it is.
  std::ofstream(nsxOf(path), std::ios::binary | std::ios::trunc) << good;
  EXPECT_TRUE(Table::indexUsable(path));
  EXPECT_FALSE(Table::ensureIndex(path, kTags));
}

// Damage inside a page below the root, met by the table's users rather than by the open: on a share the
// open reads only the top pages. Walks, counts and seeks that meet the page build the index afresh and go
// on with tags that agree with the table, never stopping early or answering from the damaged page.
TEST_P(IndexFaultsProcesses, DamageAWalkMeetsIsBuiltAfreshNotWalkedPast) {
  struct Case {
    const char* what;
    size_t at;  // within the first leaf below the first tag's root
    uint32_t value;
  };
  const std::vector<Case> cases = {
      {"next link cut", 8, 0},
      {"record number changed", 16 + 7 * 12 + 8, 0x02000000},
      {"entry count one short", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = makeTable(dir, "WK.DBF", 2000);
    std::string bytes = readAll(nsxOf(path));
    const uint32_t root = u32At(bytes, 64), firstLeaf = u32At(bytes, size_t(root) * 4096 + 16 + 12);  // entry 0: key 8, record 4, then its child
    const size_t at = size_t(firstLeaf) * 4096 + c.at;
    if (c.at == 2) bytes[at] = char(bytes[at] - 1);
    else for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(c.value >> (8 * i));
    writeAll(nsxOf(path), bytes);
    Table t;
    t.open(path);
    ASSERT_TRUE(t.hasIndex());
    EXPECT_EQ(tagsDisagree(t), "");
    EXPECT_EQ(seeksMiss(t), "");
  }
}

// Bytes damaged at random all over a small table's index: every damaged file either opens with tags that
// agree with the table - each walks exactly the live rows in order, counts them, and finds every key - or
// is found damaged and built afresh.
TEST(IndexFaults, RandomlyDamagedIndexesAgreeWithTheTableOrAreBuiltAfresh) {
  TempDir dir;
  const std::string path = makeTable(dir, "RD.DBF", 48);
  {
    Table t;
    t.open(path);
    t.go(7);
    t.remove();  // a deleted row the tags leave out
  }
  const std::string good = readAll(nsxOf(path));
  std::mt19937 rng(20261213);
  int rebuilt = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bad = good;
    // Mostly where the file holds something: the header's first bytes and each page's entries.
    const int hits = 1 + int(rng() % 3);
    for (int h = 0; h < hits; ++h) {
      const size_t page = rng() % (good.size() / 4096);
      const size_t at = page * 4096 + rng() % (rng() % 4 == 0 ? 4096 : 16 + 48 * 12 + 24);
      bad[at] = char(bad[at] ^ char(1 + rng() % 255));
    }
    SCOPED_TRACE("round " + std::to_string(round));
    writeAll(nsxOf(path), bad);
    bool opened = false;
    {
      Table t;
      t.open(path);
      opened = t.hasIndex();
      if (opened) {
        ASSERT_EQ(tagsDisagree(t), "");
        ASSERT_EQ(seeksMiss(t), "");
      }
    }
    if (!opened) {
      ++rebuilt;
      ASSERT_TRUE(Table::ensureIndex(path, kTags));
      Table t;
      t.open(path);
      ASSERT_TRUE(t.hasIndex());
      ASSERT_EQ(tagsDisagree(t), "");
    }
  }
  EXPECT_GT(rebuilt, 0);
}

// Every byte of the header's fields, damaged in turn (set to zero, a bit flipped), and bytes of a conditional
// tag's top page (its page header, first and last entry): each file either opens with both tags agreeing with the table - the
// conditional one walking exactly its rows in order - or is found damaged and built afresh. A tag that only
// holds some rows has no other tag to count against, so a top page number set to 0 reads as an empty tag.
TEST(IndexFaults, DamagedConditionalTagsAgreeWithTheTableOrAreBuiltAfresh) {
  TempDir dir;
  const std::string path = (dir / "CT.DBF").string();
  Table::create(path, {{"CODE", 'C', 8}, {"FLAG", 'C', 1}});
  const std::vector<TagSpec> tags = {{"CODE", "CODE", "", 0, false, false}, {"MARKED", "CODE", "FLAG = 'Y'", 0, false, false}};
  Table::ensureIndex(path, tags);
  std::vector<std::pair<std::string, uint32_t>> all, marked;
  {
    Table t;
    t.open(path);
    for (int i = 1; i <= 48; ++i) {
      t.append();
      t.setString("CODE", numKey((i * 7919) % 100000));
      t.setString("FLAG", i % 9 == 0 || (i % 2 == 0 && i <= 38) ? "Y" : "N");
      t.post();
    }
    t.go(8);
    t.remove();  // a marked row the tags leave out
    t.setIndexOrder(0);
    for (t.first(); !t.eof(); t.next()) {
      all.emplace_back(t.getString("CODE"), t.recNo());
      if (t.getString("FLAG") == "Y") marked.emplace_back(t.getString("CODE"), t.recNo());
    }
  }
  std::sort(all.begin(), all.end());
  std::sort(marked.begin(), marked.end());
  ASSERT_EQ(marked.size(), 21u);
  auto disagree = [&](Table& t) {
    std::string out;
    for (const auto& [tag, expect] : {std::pair{"CODE", &all}, std::pair{"MARKED", &marked}}) {
      t.setIndexOrder(tag);
      std::vector<std::pair<std::string, uint32_t>> got;
      for (t.first(); !t.eof(); t.next()) got.emplace_back(t.getString("CODE"), t.recNo());
      if (got != *expect) out += std::string(tag) + " walks " + std::to_string(got.size()) + " of " +
                                 std::to_string(expect->size()) + " rows or out of order; ";
      if (t.count() != expect->size()) out += std::string(tag) + " counts " + std::to_string(t.count()) + "; ";
      for (const auto& [code, recno] : *expect)
        if (!t.seek(code) || t.recNo() != recno) {
          out += std::string(tag) + " misses " + code + "; ";
          break;
        }
    }
    return out;
  };
  const std::string good = readAll(nsxOf(path));
  const size_t rootAt = 64 + 8;  // the second tag's first tree
  const uint32_t root = u32At(good, rootAt);
  ASSERT_NE(root, 0u);
  const size_t top = size_t(root) * 4096, topUsed = 16 + marked.size() * 12;
  ASSERT_EQ(good[top + 1], 0) << "the conditional tag's rows should fit its top page";
  struct Damage {
    size_t at;
    int flip;  // -1: set to 0
  };
  std::vector<Damage> damages;
  for (size_t at = 0; at < 64 + 8 * tags.size() + 8; ++at) damages.insert(damages.end(), {{at, -1}, {at, 0x01}});
  for (size_t at = top; at < top + 16 + 12; ++at) damages.push_back({at, 0x01});
  for (size_t at = top + topUsed - 12; at < top + topUsed; ++at) damages.push_back({at, 0x01});
  int rebuilt = 0;
  for (const auto& [at, flip] : damages) {
    std::string bad = good;
    bad[at] = char(flip < 0 ? 0 : bad[at] ^ flip);
    if (bad == good) continue;
    SCOPED_TRACE("byte " + std::to_string(at) + (flip < 0 ? " set to 0" : " xor " + std::to_string(flip)));
    writeAll(nsxOf(path), bad);
    bool opened = false;
    {
      Table t;
      t.open(path);
      opened = t.hasIndex();
      if (opened) {
        ASSERT_EQ(disagree(t), "");
      }
    }
    if (!opened) {
      ++rebuilt;
      ASSERT_TRUE(Table::ensureIndex(path, tags));
      Table t;
      t.open(path);
      ASSERT_TRUE(t.hasIndex());
      ASSERT_EQ(disagree(t), "");
    }
  }
  EXPECT_GT(rebuilt, 0);
}

// A data folder on a file system mounted read-only (a share mounted so): indexed tables open for reading
// with their index, walk and seek by tag, and every attempt to save says, in words, that nothing can be.
TEST(IndexFaults, ReadOnlyDataFolderOpensAndRefusesToSave) {
  if (geteuid() != 0) SKIP_FOR_ENVIRONMENT("needs root to mount the data folder read-only");
  TempDir dir;
  std::filesystem::create_directory(dir / "rw");
  std::filesystem::create_directory(dir / "ro");
  const std::string path = makeTable(dir, "rw/RO.DBF", 300);
  const std::string ro = (dir / "ro").string();
  if (::mount((dir / "rw").c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0)
    SKIP_FOR_ENVIRONMENT("cannot bind-mount here: ") << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{ro};
  if (::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    SKIP_FOR_ENVIRONMENT("cannot remount read-only here: ") << std::strerror(errno);
  const std::string roPath = ro + "/RO.DBF";
  EXPECT_TRUE(Table::indexUsable(roPath));
  EXPECT_FALSE(Table::ensureIndex(roPath, kTags));
  Table t;
  ASSERT_NO_THROW(t.open(roPath));
  EXPECT_TRUE(t.readOnly());
  ASSERT_TRUE(t.hasIndex());
  EXPECT_EQ(tagsDisagree(t), "");
  t.setIndexOrder("CODE");
  EXPECT_TRUE(t.seek(numKey((7 * 7919) % 100000)));
  EXPECT_EQ(t.recNo(), 7u);
  auto refused = [](const std::function<void()>& attempt) {
    try {
      attempt();
    } catch (const Error& e) {
      return std::string(e.what()).find("읽기 전용") != std::string::npos;
    }
    return false;
  };
  EXPECT_TRUE(refused([&] { t.append(); }));
  EXPECT_TRUE(refused([&] { t.edit(); }));
  EXPECT_TRUE(refused([&] { t.remove(); }));
  EXPECT_NO_THROW(t.commit());
  EXPECT_TRUE(refused([&] { t.open(roPath, OpenMode::Exclusive, 0ms); }));
  t.close();

  // A writer killed half-way before the share went read-only: the table is read in record order,
  // as nobody can mend the index there.
  ::umount2(ro.c_str(), MNT_DETACH);
  killWriterMidUpdate(path);
  ASSERT_EQ(::mount((dir / "rw").c_str(), ro.c_str(), nullptr, MS_BIND, nullptr), 0);
  ASSERT_EQ(::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
  Table again;
  ASSERT_NO_THROW(again.open(roPath));
  EXPECT_FALSE(again.hasIndex());
  EXPECT_EQ(again.recordCount(), 310u);
  // An opener that needs the index is told in words why it cannot have it.
  try {
    Table::ensureIndex(roPath, kTags, 0ms);
    ADD_FAILURE() << "an index was made on a read-only folder";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("저장할 수 없습니다"), std::string::npos) << e.what();
  }
}

// A data set with the table to itself whose index write fails half-way (a full disk): the post fails, and
// the next use of the index builds its trees afresh instead of going on from what the failed update left
// in memory and in the file. Writes of new index pages are made to fail in a child.
TEST(IndexFaults, ExclusiveWriterWhoseIndexWriteFailedBuildsItAfresh) {
  TempDir dir;
  const std::string path = (dir / "EX.DBF").string();
  Table::create(path, {{"CODE", 'C', 8}});
  Table::ensureIndex(path, kTags);
  // 0: the index agrees with the table after the failure, 1: it does not, 2: the kernel refuses the filter,
  // 3: no index write went through the failing call (the test would prove nothing).
  const pid_t child = spawn([&] {
    Table t;
    t.open(path, OpenMode::Exclusive);
    t.setIndexOrder("CODE");
    if (!failSystemCall(SYS_pwritev)) _exit(2);
    bool failed = false;
    for (int i = 1; i <= 3000 && !failed; ++i) {
      try {
        appendCodes(t, i, i);
      } catch (const Error&) {
        failed = true;  // the row is not stored: the index could not take it
        if (t.state() == Table::State::Append) t.cancel();
      }
    }
    if (!failed) _exit(3);
    const std::string differs = tagsDisagree(t);
    if (!differs.empty()) std::fprintf(stderr, "after the failure: %s\n", differs.c_str());
    return differs.empty();
  });
  const int code = exitCode(child);
  if (code == 2) SKIP_FOR_ENVIRONMENT("the kernel refuses a seccomp filter, so index writes cannot be made to fail");
  EXPECT_NE(code, 3) << "no index write failed: the writes no longer go through pwritev";
  EXPECT_EQ(code, 0);
}

// At the full commit level a row goes to the disk by a synced write of its own bytes. When the disk refuses
// it, the post fails with the reason, and the table and its tags stay as they were: an appended row is cut
// off and its keys never land, an edited row is put back. The synced writes are made to fail in a child.
TEST(IndexFaults, RefusedSyncedRowWriteLeavesTableAndTagsAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(Table&)> change;
  };
  const std::vector<Case> cases = {
      {"append", [](Table& t) { appendCodes(t, 99, 99); }},
      {"edit",
       [](Table& t) {
         t.go(3);
         t.edit();
         t.setString("CODE", "ZZZZZZZZ");
         t.post();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = makeTable(dir, "SW.DBF", 20);
    std::string before;
    {
      Table t;
      t.open(path);
      t.go(3);
      before = t.getString("CODE");
    }
    // 0: refused and left as it was, 1: reported as done, 2: the kernel refuses the filter, 3: refused
    // without the reason, 4: the table or its tags changed.
    const pid_t child = spawn([&] {
      Table t;
      t.setCommitLevel(CommitLevel::Full);
      t.open(path);
      t.setIndexOrder("CODE");
      if (!failSystemCall(SYS_pwritev2)) _exit(2);
      try {
        c.change(t);
        return false;
      } catch (const Error& e) {
        if (std::string(e.what()).find("디스크에 기록할 수 없습니다") == std::string::npos) _exit(3);
        if (t.state() != Table::State::Browse) t.cancel();
      }
      t.go(3);
      if (t.recordCount() != 20 || t.getString("CODE") != before) _exit(4);
      const std::string differs = tagsDisagree(t);
      if (!differs.empty()) {
        std::fprintf(stderr, "in the writer: %s\n", differs.c_str());
        _exit(4);
      }
      return true;
    });
    const int code = exitCode(child);
    if (code == 2) SKIP_FOR_ENVIRONMENT("the kernel refuses a seccomp filter, so synced writes cannot be made to fail");
    ASSERT_EQ(code, 0);
    Table t;
    t.open(path);
    EXPECT_EQ(t.recordCount(), 20u);
    t.go(3);
    EXPECT_EQ(t.getString("CODE"), before);
    EXPECT_EQ(tagsDisagree(t), "");
  }
}
