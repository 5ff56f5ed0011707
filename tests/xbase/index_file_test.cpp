// Tests of the .NSX index file on its own: random changes against an in-memory model, bulk build,
// damaged files, and several processes reading and writing one file at once.
#include "xbase/Error.h"
#include "xbase/Index.h"
#include "xbase/IndexFormat.h"

#include "support/FileKindParam.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace xb;

namespace {

using Entry = std::pair<std::string, uint32_t>;

// What a tag should show: all entries, in the tag's order, unique tags keeping each key's lowest record.
std::vector<Entry> visible(const std::set<Entry>& all, const TagSpec& spec) {
  std::vector<Entry> v(all.begin(), all.end());
  if (spec.unique) {
    std::vector<Entry> u;
    for (const auto& e : v)
      if (u.empty() || u.back().first != e.first) u.push_back(e);
    v.swap(u);
  }
  if (spec.descending)
    std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) { return a.first > b.first; });
  return v;
}

// Index of the first visible entry a soft seek for `k` stops on.
size_t expectedSeek(const std::vector<Entry>& v, const std::string& k, bool descending) {
  for (size_t i = 0; i < v.size(); ++i) {
    std::string p = v[i].first.substr(0, k.size());
    if (descending ? p <= k : p >= k) return i;
  }
  return v.size();
}

std::vector<Entry> walk(IndexFile& f, int tag) {
  std::vector<Entry> out;
  IndexCursor c(f, tag);
  for (bool ok = c.first(); ok; ok = c.next()) out.emplace_back(c.key(), c.recno());
  return out;
}

std::vector<Entry> walkBack(IndexFile& f, int tag) {
  std::vector<Entry> out;
  IndexCursor c(f, tag);
  for (bool ok = c.last(); ok; ok = c.prior()) out.emplace_back(c.key(), c.recno());
  std::reverse(out.begin(), out.end());
  return out;
}

std::string wide(const std::string& k, size_t w) {
  std::string s = k;
  s.resize(w, ' ');
  return s;
}

// Wide keys make pages hold few entries, so a few thousand entries already build deep trees.
const std::vector<TagSpec> kTags = {
    {"PLAIN", "A", "", 200, false, false},
    {"DOWN", "B", "", 120, false, true},
    {"ONCE", "C", "", 150, true, false},
    {"ONCEDOWN", "C", "", 150, true, true},
};

}  // namespace

TEST(IndexFile, RandomChangesMatchModel) {
  TempDir dir;
  std::string path = (dir / "T.NSX").string();
  auto f = IndexFile::create(path, kTags);
  std::mt19937 rng(12345);
  std::vector<std::set<Entry>> model(kTags.size());
  auto randomKey = [&](size_t w) {
    // Few distinct leading letters so that equal keys and shared prefixes are common.
    std::string k;
    int len = 1 + int(rng() % 4);
    for (int i = 0; i < len; ++i) k += char('a' + rng() % 5);
    return wide(k, w);
  };
  uint32_t nextRec = 1;
  for (int step = 0; step < 6000; ++step) {
    int t = int(rng() % kTags.size());
    size_t w = size_t(kTags[size_t(t)].keyWidth);
    auto& m = model[size_t(t)];
    if (m.empty() || rng() % 3 != 0) {
      std::string k = randomKey(w);
      uint32_t r = (rng() % 4 == 0 && nextRec > 1) ? 1 + rng() % (nextRec - 1) : nextRec++;
      f->insert(t + 1, k, r);
      m.insert({k, r});
    } else {
      auto it = m.begin();
      std::advance(it, rng() % m.size());
      Entry e = *it;
      EXPECT_TRUE(f->remove(t + 1, e.first, e.second));
      m.erase(it);
      EXPECT_FALSE(f->remove(t + 1, e.first, e.second));
    }
    const TagSpec& spec = kTags[size_t(t)];
    auto v = visible(m, spec);
    ASSERT_EQ(f->count(t + 1), v.size()) << "step " << step;
    // Seeks: exact keys, partial keys, keys between entries and keys past every entry.
    for (std::string k : {randomKey(w).substr(0, 1 + rng() % 3), randomKey(w), std::string("zz"), std::string("a")}) {
      IndexCursor c(*f, t + 1);
      bool found = c.seek(k);
      size_t i = expectedSeek(v, k, spec.descending);
      if (i == v.size()) {
        ASSERT_TRUE(c.atEnd()) << "step " << step << " key " << k;
        ASSERT_FALSE(found);
      } else {
        ASSERT_EQ(Entry(c.key(), c.recno()), v[i]) << "step " << step << " key " << k;
        ASSERT_EQ(found, v[i].first.compare(0, k.size(), k) == 0);
        ASSERT_EQ(c.position(), i + 1);
      }
      ASSERT_EQ(f->countBefore(t + 1, k), i);
    }
    if (step % 500 == 0 || step == 5999) {
      for (size_t u = 0; u < kTags.size(); ++u) {
        auto vu = visible(model[u], kTags[u]);
        ASSERT_EQ(walk(*f, int(u) + 1), vu) << "step " << step << " tag " << u;
        ASSERT_EQ(walkBack(*f, int(u) + 1), vu) << "step " << step << " tag " << u;
      }
      f->verify();
    }
  }
  // What was written is what another opener of the file reads.
  IndexOpenStatus st;
  auto g = IndexFile::open(path, &st);
  ASSERT_TRUE(g) << int(st);
  g->verify();
  for (size_t u = 0; u < kTags.size(); ++u) EXPECT_EQ(walk(*g, int(u) + 1), visible(model[u], kTags[u]));
}

// A page's check updated from its sums after a few bytes changed is the check of the whole page: changes
// in the first block, the middle, the last whole block, the zero-padded tail and across lanes, for used
// lengths on and off the 32-byte blocks; entries added at the end or taken from it, the used length
// crossing a block or not, with the header's links changed too; bytes past the used ones never count.
TEST(IndexPageCheck, AFewChangedBytesGiveTheCheckOfTheWholePage) {
  using namespace xb::nsx;
  std::mt19937 rng(11);
  struct Case {
    int entries, esz, from, len;  // from: offset past the header of the bytes changed
    int added = 0;                // entries added at the end (from, len then ignored); below 0: taken away
    bool links = false;           // the page's neighbours in the header changed too
  };
  const Case cases[] = {{40, 24, 0, 4}, {40, 24, 500, 4}, {40, 24, 954, 6}, {41, 27, 1100, 4},
                        {41, 27, 1093, 14}, {3, 13, 30, 8}, {100, 32, 3160, 40}, {7, 9, 61, 2}, {7, 9, 62, 10},
                        {40, 24, 0, 0, 1}, {41, 27, 0, 0, 1}, {0, 29, 0, 0, 1}, {4, 8, 0, 0, 1}, {3, 13, 0, 0, 2},
                        {40, 24, 0, 0, -1}, {41, 27, 0, 0, -1}, {1, 29, 0, 0, -1}, {4, 8, 0, 0, -1},
                        {139, 29, 0, 0, 1, true}, {140, 29, 0, 0, -1, true}};
  for (const Case& c : cases) {
    uint8_t page[4096], was[4096];
    for (auto& b : page) b = uint8_t(rng());
    page[0] = kLeaf;
    put16(page + 2, uint16_t(c.entries));
    sealPage(page, uint32_t(c.esz));
    CheckLanes sums;
    ASSERT_TRUE(pageSealed(page, uint32_t(c.esz), &sums));
    std::memcpy(was, page, sizeof page);
    size_t from = kPageHeader + size_t(c.from), to = from + size_t(c.len);
    if (c.added != 0) {
      const int now = c.entries + c.added;
      from = kPageHeader + size_t(std::min(c.entries, now)) * size_t(c.esz);
      to = kPageHeader + size_t(std::max(c.entries, now)) * size_t(c.esz);
      put16(page + 2, uint16_t(now));
    }
    if (c.links) page[9] = uint8_t(page[9] + 1), page[14] = uint8_t(page[14] + 3);
    for (size_t i = from; i < to; ++i) page[i] = uint8_t(page[i] + 1 + rng() % 250);
    putCheck(page, recheckPage(page, was, from, to, uint32_t(c.esz), sums));
    EXPECT_TRUE(pageSealed(page, uint32_t(c.esz)))
        << c.entries << " entries of " << c.esz << ", bytes " << c.from << ", added " << c.added;
    const uint16_t stored = uint16_t(page[kCheckAt] | page[kCheckAt + 1] << 8);
    EXPECT_EQ(stored, pageCheck(page, uint32_t(c.esz)));
  }
}

// The sums of a page's check taken four lanes at once (where the processor has them) are those of one word
// at a time, for runs of blocks even and odd in number, and start from the sums they are given.
TEST(IndexPageCheck, LanesTakenAtOnceSumAsOneWordAtATime) {
  using namespace xb::nsx;
  std::mt19937_64 rng(5);
  uint8_t bytes[4096 + 8];
  for (auto& b : bytes) b = uint8_t(rng());
  for (size_t blocks : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(64), size_t(127), size_t(128)}) {
    for (size_t at : {size_t(0), size_t(3)}) {  // unaligned too: a page's bytes follow its header
      if (at + 32 * blocks > sizeof bytes) continue;
      uint64_t a[4], b[4], a2[4], b2[4];
      for (int l = 0; l < 4; ++l) a[l] = a2[l] = rng(), b[l] = b2[l] = rng();
      addBlocks(bytes + at, blocks, a, b);
      addBlocksPlain(bytes + at, blocks, a2, b2);
      for (int l = 0; l < 4; ++l) {
        EXPECT_EQ(a[l], a2[l]) << blocks << " blocks at " << at << ", lane " << l;
        EXPECT_EQ(b[l], b2[l]) << blocks << " blocks at " << at << ", lane " << l;
      }
    }
  }
}

// Keys are compared eight bytes at a time: the order is memcmp's for every width, whichever byte first
// differs (in a whole word, in the last word that overlaps the one before it, in a key shorter than a
// word), with bytes of the upper half ordered above the lower.
TEST(IndexKeyOrder, ComparingInWordsGivesTheOrderOfTheBytes) {
  using namespace xb::nsx;
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (size_t n : {size_t(1), size_t(7), size_t(8), size_t(9), size_t(15), size_t(16), size_t(17), size_t(29), size_t(33)}) {
    for (size_t at = 0; at < n; ++at) {
      for (auto [x, y] : {std::pair<int, int>{0x41, 0x42}, {0x7f, 0x80}, {0x20, 0xb0}, {0xff, 0x00}}) {
        std::vector<uint8_t> a(n, 0x33), b(n, 0x33);
        for (size_t i = at + 1; i < n; ++i) a[i] = 0xff, b[i] = 0x00;  // bytes after the first difference say nothing
        a[at] = uint8_t(x);
        b[at] = uint8_t(y);
        SCOPED_TRACE(::testing::Message() << n << " bytes, differing at " << at << ": " << x << " " << y);
        EXPECT_EQ(sign(compareBytes(a.data(), b.data(), n)), sign(std::memcmp(a.data(), b.data(), n)));
        EXPECT_EQ(sign(compareBytes(b.data(), a.data(), n)), sign(std::memcmp(b.data(), a.data(), n)));
      }
    }
    const std::vector<uint8_t> a(n, 0x9c), b(n, 0x9c);
    EXPECT_EQ(compareBytes(a.data(), b.data(), n), 0) << n;
  }
}

TEST(IndexFile, CursorContinuesAcrossChangesAndNthEntry) {
  TempDir dir;
  auto f = IndexFile::create((dir / "C.NSX").string(), {{"K", "K", "", 200, false, false}});
  for (uint32_t r = 1; r <= 300; ++r) f->insert(1, wide(std::to_string(1000 + r), 200), r);
  IndexCursor c(*f, 1);
  ASSERT_TRUE(c.seek("1100"));
  ASSERT_EQ(c.recno(), 100u);
  // Deleting the current entry and stepping on neither skips nor repeats a row.
  f->remove(1, wide("1100", 200), 100);
  ASSERT_TRUE(c.next());
  EXPECT_EQ(c.recno(), 101u);
  f->remove(1, wide("1101", 200), 101);
  ASSERT_TRUE(c.prior());
  EXPECT_EQ(c.recno(), 99u);
  EXPECT_EQ(c.position(), 99u);
  ASSERT_TRUE(c.gotoPosition(250));
  EXPECT_EQ(c.recno(), 252u);
  EXPECT_FALSE(c.gotoPosition(299));
  EXPECT_TRUE(c.atEnd());
  EXPECT_TRUE(c.seekLast("1150"));
  EXPECT_EQ(c.recno(), 150u);
  EXPECT_EQ(f->countThrough(1, "115") - f->countBefore(1, "114"), 20u);
}

// The bulk sort orders by bytes in steps of eight: keys whose width is no multiple of eight, long runs
// of keys alike in their first bytes, records given out of order and entries given twice.
TEST(IndexFile, BulkBuildOrdersKeysOfAnyWidthAndRecordsGivenInAnyOrder) {
  struct Case { int width; unsigned distinct; };
  // The wide cases hold more entries than a sort in the cache takes at once: they are split by their
  // bytes where they lie first, down to the record numbers where only two keys are found.
  for (const Case c : {Case{1, 3}, Case{5, 40}, Case{13, 900}, Case{20, 7}, Case{120, 2}, Case{200, 4000}}) {
    SCOPED_TRACE(c.width);
    TempDir dir;
    std::vector<TagSpec> tags = {{"A", "A", "", c.width, false, false}, {"D", "D", "", c.width, false, true}};
    auto f = IndexFile::create((dir / "S.NSX").string(), tags);
    std::mt19937 rng(uint32_t(c.width));
    std::set<Entry> model;
    std::vector<uint32_t> recnos;
    std::string keys;
    for (uint32_t i = 0; i < 6000; ++i) {
      // Keys share their leading bytes and differ at the end, past the first eight.
      std::string k(size_t(c.width), 'x');
      const std::string tail = std::to_string(rng() % c.distinct);
      k.replace(k.size() - std::min(k.size(), tail.size()), std::min(k.size(), tail.size()),
                tail.substr(tail.size() - std::min(k.size(), tail.size())));
      const uint32_t r = 1 + rng() % 50000;
      for (int twice = 0; twice < (i % 500 == 0 ? 2 : 1); ++twice) {
        recnos.push_back(r);
        keys += k;
      }
      model.insert({k, r});
    }
    f->build(1, recnos, keys);
    f->build(2, recnos, keys);
    f->verify();
    for (int t = 1; t <= 2; ++t) EXPECT_EQ(walk(*f, t), visible(model, tags[size_t(t - 1)]));
  }
}

// Rows read in record order often bring their keys in order already (order numbers): such a run is taken
// as it stands, and one entry out of place or given twice still sends the lot through the sort.
TEST(IndexFile, BulkBuildOfEntriesThatArriveInOrderOrNearly) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint32_t>&, std::string&)> spoil;
  };
  const Case cases[] = {
      {"in order", [](std::vector<uint32_t>&, std::string&) {}},
      {"last out of place", [](std::vector<uint32_t>& recnos, std::string& keys) {
         recnos.push_back(7);
         keys += wide("000000", 12);
       }},
      {"one given twice", [](std::vector<uint32_t>& recnos, std::string& keys) {
         recnos.insert(recnos.begin() + 500, recnos[500]);
         keys.insert(500 * 12, keys.substr(500 * 12, 12));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::vector<TagSpec> tags = {{"A", "A", "", 12, false, false}, {"D", "D", "", 12, false, true}};
    auto f = IndexFile::create((dir / "O.NSX").string(), tags);
    std::vector<uint32_t> recnos;
    std::string keys;
    for (uint32_t r = 1; r <= 5000; ++r) {
      recnos.push_back(r);
      keys += wide(std::to_string(100000 + r), 12);
    }
    c.spoil(recnos, keys);
    std::set<Entry> model;
    for (size_t i = 0; i < recnos.size(); ++i) model.insert({keys.substr(i * 12, 12), recnos[i]});
    f->build(1, recnos, keys);
    f->build(2, recnos, keys);
    f->verify();
    for (int t = 1; t <= 2; ++t) EXPECT_EQ(walk(*f, t), visible(model, tags[size_t(t - 1)]));
  }
}

TEST(IndexFile, BulkBuildMatchesInsertsAndAcceptsLaterChanges) {
  TempDir dir;
  std::vector<TagSpec> tags = {{"A", "A", "", 20, false, false}, {"U", "U", "", 20, true, true}};
  auto f = IndexFile::create((dir / "B.NSX").string(), tags);
  std::mt19937 rng(7);
  std::set<Entry> model;
  std::vector<uint32_t> recnos;
  std::string keys;
  for (uint32_t r = 1; r <= 20000; ++r) {
    std::string k = wide(std::to_string(rng() % 5000), 20);
    recnos.push_back(r);
    keys += k;
    model.insert({k, r});
  }
  f->build(1, recnos, keys);
  f->build(2, recnos, keys);
  EXPECT_THROW(f->build(1, recnos, keys), Error);
  f->verify();
  for (int t = 1; t <= 2; ++t) EXPECT_EQ(walk(*f, t), visible(model, tags[size_t(t - 1)]));
  for (uint32_t r = 1; r <= 20000; r += 3) {
    std::string k = keys.substr(size_t(r - 1) * 20, 20);
    f->remove(1, k, r);
    f->remove(2, k, r);
    model.erase({k, r});
  }
  f->verify();
  for (int t = 1; t <= 2; ++t) EXPECT_EQ(walk(*f, t), visible(model, tags[size_t(t - 1)]));
}

// A bulk build leaves room in its pages: the first inserts after it, spread over the whole order, land in
// leaves that take them without splitting, so the file keeps its size.
TEST(IndexFile, BulkBuiltPagesTakeInsertsWithoutSplitting) {
  TempDir dir;
  const std::string path = (dir / "R.NSX").string();
  std::vector<TagSpec> tags = {{"A", "A", "", 20, false, false}};
  auto f = IndexFile::create(path, tags);
  std::vector<uint32_t> recnos;
  std::string keys;
  for (uint32_t r = 1; r <= 20000; ++r) {
    recnos.push_back(r);
    keys += wide(std::to_string(100000 + 2 * r), 20);  // even numbers: the odd ones fall between them
  }
  f->build(1, recnos, keys);
  f->sync();
  const auto built = std::filesystem::file_size(path);
  std::mt19937 rng(11);
  for (int i = 0; i < 40; ++i) f->insert(1, wide(std::to_string(100001 + 2 * (rng() % 20000)), 20), 30000 + i);
  f->sync();
  EXPECT_EQ(std::filesystem::file_size(path), built);
  f->verify();
  EXPECT_EQ(f->count(1), 20040u);
}

TEST(IndexFile, RefusesBadSpecsAndKeys) {
  TempDir dir;
  std::string p = (dir / "S.NSX").string();
  EXPECT_THROW(IndexFile::create(p, {{"TOOLONGNAME1", "A", "", 4}}), Error);
  EXPECT_THROW(IndexFile::create(p, {{"A", "A", "", 0}}), Error);
  EXPECT_THROW(IndexFile::create(p, {{"A", "A", "", 4}, {"a", "B", "", 4}}), Error);
  auto f = IndexFile::create(p, {{"Qmc41", "QMM64", "QMM01 = '가'", 4}});
  EXPECT_THROW(f->insert(1, "abc", 1), Error);
  EXPECT_THROW(f->insert(2, "abcd", 1), Error);
  auto g = IndexFile::open(p);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->tagNumber("QMC41"), 1);
  EXPECT_EQ(g->tag(1).expression, "QMM64");
  EXPECT_EQ(g->tag(1).condition, "QMM01 = '가'");
  EXPECT_EQ(g->tagNumber("QMM64"), 0);
}

// ---- damaged files --------------------------------------------------------------------------------

namespace {
std::string makeIndex(const TempDir& dir, int entries) {
  std::string p = (dir / "D.NSX").string();
  auto f = IndexFile::create(p, {{"K", "K", "", 100, false, false}});
  for (int r = 1; r <= entries; ++r) f->insert(1, wide(std::to_string(100000 + r), 100), uint32_t(r));
  return p;
}
}  // namespace

TEST(IndexFile, OpenTellsWhyAFileCannotBeUsed) {
  TempDir dir;
  IndexOpenStatus st;
  EXPECT_FALSE(IndexFile::open((dir / "none.NSX").string(), &st));
  EXPECT_EQ(st, IndexOpenStatus::Missing);

  std::string p = makeIndex(dir, 500);
  {
    std::string foreign = (dir / "F.NSX").string();
    FILE* fp = fopen(foreign.c_str(), "wb");
    std::string junk(9000, 'x');
    fwrite(junk.data(), 1, junk.size(), fp);
    fclose(fp);
    EXPECT_FALSE(IndexFile::open(foreign, &st));
    EXPECT_EQ(st, IndexOpenStatus::Foreign);
  }
  ASSERT_EQ(truncate(p.c_str(), 3 * 4096), 0);
  EXPECT_FALSE(IndexFile::open(p, &st));
  EXPECT_EQ(st, IndexOpenStatus::Damaged);

  p = makeIndex(dir, 50);
  {
    auto f = IndexFile::open(p);
    f->beginUpdate();
    f->insert(1, wide("x", 100), 9);
    f->abandonUpdate();  // as a writer that died half-way leaves it
  }
  EXPECT_FALSE(IndexFile::open(p, &st));
  EXPECT_EQ(st, IndexOpenStatus::Interrupted);
}

TEST(IndexFile, CyclicPageLinksAreReportedNotWalkedForever) {
  TempDir dir;
  // A leaf pointed back at the first leaf: as the bytes were left (the page's check no longer fits), with
  // the check made to fit again (a writer's own fault), at the last leaf and at one in the middle.
  for (const bool middle : {false, true})
    for (const bool resealed : {false, true}) {
      SCOPED_TRACE(std::string(middle ? "a middle leaf" : "the last leaf") + (resealed ? ", check fitted" : ""));
      std::string p = makeIndex(dir, 400);
      int fd = ::open(p.c_str(), O_RDWR);
      off_t size = lseek(fd, 0, SEEK_END);
      uint32_t firstLeaf = 0, lastLeaf = 0, middleLeaf = 0;
      for (uint32_t no = 1; no < uint32_t(size / 4096); ++no) {
        uint8_t h[16];
        ASSERT_EQ(pread(fd, h, 16, off_t(no) * 4096), 16);
        if (h[0] != 'L' || h[4] != 0 || h[5] != 0) continue;  // the first tag's leaves
        uint32_t prev, next;
        std::memcpy(&next, h + 8, 4);
        std::memcpy(&prev, h + 12, 4);
        if (prev == 0) firstLeaf = no;
        else if (next == 0) lastLeaf = no;
        else if (middleLeaf == 0) middleLeaf = no;
      }
      ASSERT_NE(firstLeaf, lastLeaf);
      ASSERT_NE(middleLeaf, 0u);
      const uint32_t bent = middle ? middleLeaf : lastLeaf;
      uint8_t d[4096];
      ASSERT_EQ(pread(fd, d, 4096, off_t(bent) * 4096), 4096);
      std::memcpy(d + 8, &firstLeaf, 4);
      if (resealed) nsx::sealPage(d, 100 + 4);  // makeIndex: keys of 100 bytes
      ASSERT_EQ(pwrite(fd, d, 4096, off_t(bent) * 4096), 4096);
      ::close(fd);
      IndexOpenStatus st = IndexOpenStatus::Ok;
      auto f = IndexFile::open(p, &st);
      if (!f) {
        // Found as the file opens: only where the open reads the bent page or reaches the last leaf.
        EXPECT_EQ(st, IndexOpenStatus::Damaged);
        EXPECT_TRUE(!middle || !resealed);
        continue;
      }
      EXPECT_THROW(walk(*f, 1), Error);
      EXPECT_THROW(f->verify(), Error);
    }

  // A child pointer of the root aimed beyond the file is found as the file opens.
  std::string p = makeIndex(dir, 400);
  int fd = ::open(p.c_str(), O_RDWR);
  uint32_t root;
  ASSERT_EQ(pread(fd, &root, 4, 64), 4);
  uint32_t bogus = 999999;
  ASSERT_EQ(pwrite(fd, &bogus, 4, off_t(root) * 4096 + 16 + 104), 4);
  ::close(fd);
  IndexOpenStatus st = IndexOpenStatus::Ok;
  EXPECT_FALSE(IndexFile::open(p, &st));
  EXPECT_EQ(st, IndexOpenStatus::Damaged);
}

// ---- several processes ----------------------------------------------------------------------------

namespace {
std::string numKey(int n) {
  char b[16];
  snprintf(b, sizeof b, "%08d", n);
  return b;
}
}  // namespace

// Processes sharing the files, on local disks and on a network share.
class IndexFileProcesses : public OnLocalAndNetworkFiles {};
INSTANTIATE_FILE_KINDS(IndexFileProcesses);

TEST_P(IndexFileProcesses, TwoWritersAndAWalkingReader) {
  TempDir dir;
  std::string p = (dir / "M.NSX").string();
  IndexFile::create(p, {{"K", "K", "", 8, false, false}});
  auto writer = [&](int base) {
    return [p, base] {
      auto f = IndexFile::open(p);
      for (int i = 0; i < 10000; ++i) f->insert(1, numKey(i * 2 + base), uint32_t(i * 2 + base + 1));
      return true;
    };
  };
  auto reader = [p] {
    auto f = IndexFile::open(p);
    for (int round = 0; round < 200; ++round) {
      IndexCursor c(*f, 1);
      std::string prev;
      uint64_t n = 0;
      for (bool ok = c.first(); ok; ok = c.next()) {
        if (!prev.empty() && c.key() <= prev) return false;  // out of order or repeated
        if (c.recno() != uint32_t(std::stoi(c.key()) + 1)) return false;
        prev = c.key();
        ++n;
      }
      if (n == 20000) return true;
    }
    return true;
  };
  pid_t a = spawn(writer(0)), b = spawn(writer(1)), r = spawn(reader);
  EXPECT_EQ(exitCode(a), 0);
  EXPECT_EQ(exitCode(b), 0);
  EXPECT_EQ(exitCode(r), 0);
  auto f = IndexFile::open(p);
  ASSERT_TRUE(f);
  f->verify();
  EXPECT_EQ(f->count(1), 20000u);
  auto all = walk(*f, 1);
  ASSERT_EQ(all.size(), 20000u);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(all[size_t(i)].first, numKey(i));
}

// Two handles of one file taking turns on the same pages: each update writes out only what it changed of a
// page, by pwrite the first time and into the mapping after that, over the file as the other handle left
// it. A handle that wrote a page from a copy the other had since changed would leave it mixed, which the
// other's count, a seek and the final walk and check all see.
TEST_P(IndexFileProcesses, TwoHandlesTakingTurnsOnThePagesTheyShareKeepEveryKey) {
  TempDir dir;
  const std::string p = (dir / "T.NSX").string();
  // Narrow keys fill a leaf with hundreds of entries, so most turns land on a page the other just changed;
  // the wide tag splits often, changing page headers and links.
  IndexFile::create(p, {{"K", "K", "", 8, false, false}, {"W", "W", "", 300, false, false}});
  auto a = IndexFile::open(p), b = IndexFile::open(p);
  ASSERT_TRUE(a && b);
  const int n = 3000;
  std::set<std::string> keys;
  for (int i = 0; i < n; ++i) {
    // Turns in runs of one to three, so a handle also writes again a page it wrote itself last.
    IndexFile& writer = (i / (1 + i % 3)) % 2 == 0 ? *a : *b;
    IndexFile& other = &writer == a.get() ? *b : *a;
    const std::string k = numKey((i * 7919) % n);
    writer.insert(1, k, uint32_t(i + 1));
    writer.insert(2, wide(k, 300), uint32_t(i + 1));
    keys.insert(k);
    if (i % 50 != 49) continue;
    other.lookAfresh();  // as a data set's count begins
    ASSERT_EQ(other.count(1), keys.size()) << "after " << i + 1 << " inserts";
    ASSERT_EQ(other.count(2), keys.size()) << "after " << i + 1 << " inserts";
    IndexCursor c(other, 2);
    ASSERT_TRUE(c.seek(wide(k, 300))) << k;
    EXPECT_EQ(c.recno(), uint32_t(i + 1));
  }
  a.reset();
  b.reset();
  auto f = IndexFile::open(p);
  ASSERT_TRUE(f);
  f->verify();
  const auto narrow = walk(*f, 1), broad = walk(*f, 2);
  ASSERT_EQ(narrow.size(), keys.size());
  ASSERT_EQ(broad.size(), keys.size());
  auto k = keys.begin();
  for (size_t i = 0; i < narrow.size(); ++i, ++k) {
    EXPECT_EQ(narrow[i].first, *k);
    EXPECT_EQ(broad[i].first, wide(*k, 300));
  }
}

TEST_P(IndexFileProcesses, WriterKilledInTheMiddleLeavesTheFileMarked) {
  TempDir dir;
  std::string p = (dir / "K.NSX").string();
  IndexFile::create(p, {{"K", "K", "", 8, false, false}});
  const int killed = killWhenReady([&](const auto& ready) {
    auto f = IndexFile::open(p);
    f->beginUpdate();
    for (int i = 0; i < 5000; ++i) f->insert(1, numKey(i), uint32_t(i + 1));
    ready();
    standStill();
  });
  EXPECT_EQ(killed, 100 + SIGKILL);
  IndexOpenStatus st;
  EXPECT_FALSE(IndexFile::open(p, &st));
  EXPECT_EQ(st, IndexOpenStatus::Interrupted);
}

// An index larger than the page cache: pages are let go while cursors stand on them and are read again,
// so walks, seeks and changes still see every entry in order.
TEST(IndexFile, IndexLargerThanThePageCacheStaysWhole) {
  TempDir dir;
  const std::string p = (dir / "BIG.NSX").string();
  // Wide keys put few entries on a page: 12,000 pages, more than one open file keeps.
  const int width = 400, n = 96000;
  auto f = IndexFile::create(p, {{"BIG", "K", "", width}});
  std::vector<uint32_t> recnos(n);
  std::string keys;
  keys.reserve(size_t(n) * width);
  std::mt19937 rng(5);
  std::vector<uint32_t> order(n);
  for (int i = 0; i < n; ++i) order[size_t(i)] = uint32_t(i);
  std::shuffle(order.begin(), order.end(), rng);
  auto keyOf = [&](uint32_t v) {
    std::string k = std::to_string(1000000 + v);
    k.resize(width, ' ');
    return k;
  };
  for (int i = 0; i < n; ++i) {
    recnos[size_t(i)] = order[size_t(i)] + 1;
    keys += keyOf(order[size_t(i)]);
  }
  f->build(1, recnos, keys);
  f.reset();

  auto g = IndexFile::open(p);
  ASSERT_TRUE(g);
  IndexCursor walker(*g, 1), jumper(*g, 1);
  uint32_t expect = 0, added = 0;
  for (bool ok = walker.first(); ok; ok = walker.next(), ++expect) {
    ASSERT_EQ(walker.recno(), expect + 1);
    if (expect % 97 == 0) {
      // Another cursor far away pulls pages in and pushes others out.
      uint32_t v = uint32_t(rng() % n);
      ASSERT_TRUE(jumper.seek(keyOf(v)));
      ASSERT_EQ(jumper.recno(), v + 1);
    }
    if (expect % 20011 == 0) {  // past every key so far: the walk meets it at the end
      g->insert(1, keyOf(uint32_t(n) + added), uint32_t(n) + added + 1);
      ++added;
    }
  }
  EXPECT_EQ(expect, uint32_t(n + 5));
  EXPECT_EQ(g->count(1), uint64_t(n + 5));
  g->verify();
}

// A walk looks at the file's change counter once; a page it misses later is read without the lock where
// nothing changed. Another handle that took every key away and put others in their place between two
// steps sends the walk back to the file as it is now: the keys it meets after the old ones are the new
// ones, every one of them in order, never a page of the new state read under the tree of the old.
TEST_P(IndexFileProcesses, AWalkMissingAPageAfterAnotherHandleWroteGoesOnInTheFileAsItIsNow) {
  TempDir dir;
  const std::string p = (dir / "S.NSX").string();
  IndexFile::create(p, {{"K", "K", "", 8, false, false}});
  auto a = IndexFile::open(p), b = IndexFile::open(p);
  ASSERT_TRUE(a && b);
  const int n = 3000;
  for (int i = 0; i < n; ++i) b->insert(1, numKey(i), uint32_t(i + 1));
  a->lookAfresh();
  IndexCursor c(*a, 1);
  ASSERT_TRUE(c.first());
  for (int i = 0; i < n; ++i) ASSERT_TRUE(b->remove(1, numKey(i), uint32_t(i + 1)));
  for (int i = 0; i < n; ++i) b->insert(1, numKey(n + i), uint32_t(n + i + 1));
  std::vector<std::string> after;  // the keys met after the old ones
  std::string prev = c.key();
  while (c.next()) {
    ASSERT_GT(c.key(), prev);
    prev = c.key();
    if (c.key() >= numKey(n)) after.push_back(c.key());
  }
  ASSERT_EQ(after.size(), size_t(n));
  for (int i = 0; i < n; ++i) ASSERT_EQ(after[size_t(i)], numKey(n + i));
}
