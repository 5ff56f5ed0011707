// Data sets walking by index tag: random changes checked against a model, the shapes of the shared
// tables' tags, walks that change what they walk, other data sets and processes, and killed writers.
#include "support/FileKindParam.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "codec/codec.h"
#include "xbase/Error.h"
#include "xbase/Index.h"
#include "xbase/IndexFormat.h"
#include "xbase/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace xb;
using namespace std::chrono_literals;

namespace {

std::string pad(std::string s, size_t w) {
  s.resize(w, ' ');
  return s;
}

std::vector<uint32_t> walkRecnos(Table& t) {
  std::vector<uint32_t> out;
  for (t.first(); !t.eof(); t.next()) out.push_back(t.recNo());
  return out;
}

// ---- the model ------------------------------------------------------------------------------------

struct Row {
  std::string code, name;  // padded to the field widths
  int num = 0;
  bool deleted = false;
};

const std::vector<TagSpec> kModelTags = {
    {"DNUM", "NUM", "", 0, false, true},      // descending numeric
    {"UCODE", "CODE", "", 0, true, false},    // unique
    {"CNAME", "CODE+NAME", "", 0, false, false},  // compound
};

// The record numbers of a tag in order, as the model says.
std::vector<uint32_t> modelOrder(const std::map<uint32_t, Row>& rows, int tag) {
  std::vector<uint32_t> v;
  for (const auto& [r, row] : rows)
    if (!row.deleted) v.push_back(r);
  auto key = [&](uint32_t r) { return rows.at(r).code + rows.at(r).name; };
  switch (tag) {
    case 1:
      std::stable_sort(v.begin(), v.end(), [&](uint32_t a, uint32_t b) { return rows.at(a).num > rows.at(b).num; });
      break;
    case 2: {
      std::stable_sort(v.begin(), v.end(), [&](uint32_t a, uint32_t b) { return rows.at(a).code < rows.at(b).code; });
      std::vector<uint32_t> u;
      for (uint32_t r : v)
        if (u.empty() || rows.at(u.back()).code != rows.at(r).code) u.push_back(r);
      v.swap(u);
      break;
    }
    default:
      std::stable_sort(v.begin(), v.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
  }
  return v;
}

std::string modelKey(const Row& row, int tag) {
  return tag == 2 ? row.code : row.code + row.name;
}

}  // namespace

TEST(TableIndex, RandomChangesMatchModel) {
  TempDir dir;
  std::string path = (dir / "M.DBF").string();
  Table::create(path, {{"CODE", 'C', 3}, {"NAME", 'C', 8}, {"NUM", 'N', 6}});
  EXPECT_TRUE(Table::ensureIndex(path, kModelTags));
  EXPECT_FALSE(Table::ensureIndex(path, kModelTags));
  Table t;
  t.setLockWait(2s);
  t.open(path);
  ASSERT_EQ(t.tagCount(), 3);
  std::map<uint32_t, Row> rows;
  std::mt19937 rng(2024);
  auto pick = [&](const std::string& from, int maxLen) {
    std::string s;
    int len = 1 + int(rng() % unsigned(maxLen));
    for (int i = 0; i < len; ++i) s += from[rng() % from.size()];
    return s;
  };
  auto randomRow = [&] {
    Row r;
    r.code = pad(pick("abc", 2), 3);
    r.name = pad(pick("xyz", 3), 8);
    r.num = int(rng() % 61) - 30;
    return r;
  };
  auto write = [&](const Row& r) {
    t.setString("CODE", r.code);
    t.setString("NAME", r.name);
    t.setInt("NUM", r.num);
  };
  auto liveRecno = [&](bool deleted) -> uint32_t {
    std::vector<uint32_t> c;
    for (const auto& [r, row] : rows)
      if (row.deleted == deleted) c.push_back(r);
    return c.empty() ? 0 : c[rng() % c.size()];
  };

  for (int step = 0; step < 1000; ++step) {
    unsigned op = rng() % 100;
    if (op < 40 || rows.empty()) {
      Row r = randomRow();
      t.append();
      write(r);
      t.post();
      rows[t.recNo()] = r;
    } else if (op < 65) {
      uint32_t r = liveRecno(false);
      if (r == 0) continue;
      ASSERT_TRUE(t.go(r));
      t.edit();
      Row nr = randomRow();
      if (rng() % 2) nr.name = rows[r].name;
      write(nr);
      t.post();
      rows[r] = nr;
    } else if (op < 82) {
      uint32_t r = liveRecno(false);
      if (r == 0) continue;
      ASSERT_TRUE(t.go(r));
      t.remove();
      rows[r].deleted = true;
    } else if (op < 97) {
      uint32_t r = liveRecno(true);
      if (r == 0) continue;
      t.setShowDeleted(true);
      ASSERT_TRUE(t.go(r));
      t.recall();
      t.setShowDeleted(false);
      rows[r].deleted = false;
    } else {
      t.close();
      t.open(path, OpenMode::Exclusive);
      t.pack();
      t.close();
      t.open(path);
      std::map<uint32_t, Row> packed;
      uint32_t n = 0;
      for (const auto& [r, row] : rows)
        if (!row.deleted) packed[++n] = row;
      rows.swap(packed);
    }

    // Every tag walks in the model's order and counts the same.
    for (int tag = 1; tag <= 3; ++tag) {
      t.setIndexOrder(tag);
      auto expect = modelOrder(rows, tag);
      ASSERT_EQ(walkRecnos(t), expect) << "step " << step << " tag " << tag;
      ASSERT_EQ(t.count(), expect.size()) << "step " << step << " tag " << tag;
    }
    // Seeks: exact, partial, between keys and past every key, on the compound and unique tags.
    for (int tag : {2, 3}) {
      t.setIndexOrder(tag);
      auto expect = modelOrder(rows, tag);
      Row probe = randomRow();
      for (std::string k : {modelKey(probe, tag), probe.code.substr(0, 1), probe.code + probe.name.substr(0, 1),
                            std::string("zz")}) {
        if (tag == 2) k = k.substr(0, 3);
        bool found = t.seek(k);
        size_t i = 0;
        while (i < expect.size() && modelKey(rows[expect[i]], tag).compare(0, k.size(), k) < 0) ++i;
        if (i == expect.size()) {
          ASSERT_TRUE(t.eof()) << "step " << step << " key " << k;
          ASSERT_FALSE(found);
          continue;
        }
        ASSERT_EQ(t.recNo(), expect[i]) << "step " << step << " tag " << tag << " key '" << k << "'";
        ASSERT_EQ(found, modelKey(rows[expect[i]], tag).compare(0, k.size(), k) == 0);
        ASSERT_EQ(t.position(), i + 1);
      }
    }
    // The descending numeric tag: a seek stops on the first number at or below the one sought.
    {
      t.setIndexOrder("dnum");
      auto expect = modelOrder(rows, 1);
      int v = int(rng() % 71) - 35;
      bool found = t.seekNumber(v);
      size_t i = 0;
      while (i < expect.size() && rows[expect[i]].num > v) ++i;
      if (i == expect.size()) {
        ASSERT_TRUE(t.eof());
      } else {
        ASSERT_EQ(t.recNo(), expect[i]) << "step " << step << " num " << v;
        ASSERT_EQ(found, rows[expect[i]].num == v);
      }
    }
    // A key range bounds walks and counts.
    if (step % 25 == 0) {
      t.setIndexOrder("CNAME");
      t.setRange(std::string("b"), std::string("bb"));
      std::vector<uint32_t> expect;
      for (uint32_t r : modelOrder(rows, 3)) {
        std::string k = modelKey(rows[r], 3);
        if (k >= "b" && k.compare(0, 2, "bb") <= 0) expect.push_back(r);
      }
      ASSERT_EQ(walkRecnos(t), expect) << "step " << step;
      ASSERT_EQ(t.count(), expect.size());
      if (!expect.empty()) {
        t.last();
        ASSERT_EQ(t.recNo(), expect.back());
        ASSERT_EQ(t.position(), expect.size());
      }
      EXPECT_FALSE(t.seek("a"));  // before the range: the range's first row
      if (!expect.empty()) {
        EXPECT_EQ(t.recNo(), expect.front());
      }
      // A filter counts within the range only.
      t.setFilter("NUM > 0");
      ASSERT_EQ(t.count(), std::count_if(expect.begin(), expect.end(), [&](uint32_t r) { return rows[r].num > 0; }));
      t.clearFilter();
      t.clearRange();
    }
    // A filter is respected by seeks and counts.
    if (step % 40 == 0) {
      t.setIndexOrder(3);
      t.setFilter("NUM > 0");
      std::vector<uint32_t> expect;
      for (uint32_t r : modelOrder(rows, 3))
        if (rows[r].num > 0) expect.push_back(r);
      ASSERT_EQ(t.count(), expect.size());
      t.seek("b");
      size_t i = 0;
      while (i < expect.size() && modelKey(rows[expect[i]], 3) < "b") ++i;
      if (i < expect.size()) {
        ASSERT_EQ(t.recNo(), expect[i]);
        ASSERT_EQ(t.position(), i + 1);
      } else {
        ASSERT_TRUE(t.eof());
      }
      t.clearFilter();
    }
  }
}

TEST(TableIndex, CatalogueShapes) {
  TempDir dir;
  // Route fares: a compound tag, a tag named apart from its key, unique tags.
  std::string kwa = (dir / "KWA.DBF").string();
  Table::create(kwa, {{"KWA12", 'C', 32}, {"KWA22", 'C', 32}, {"KWA05", 'N', 10}});
  {
    Table t;
    t.open(kwa);
    for (auto [from, to, fare] : std::vector<std::tuple<const char*, const char*, int>>{
             {"서울", "부산", 500000}, {"서울", "대전", 250000}, {"인천", "부산", 520000}, {"서울", "부산", 510000},
             {"대전", "서울", 240000}}) {
      t.append();
      t.setString("KWA12", from);
      t.setString("KWA22", to);
      t.setInt("KWA05", fare);
      t.post();
    }
  }
  std::vector<TagSpec> tags = {{"KWA12", "KWA12+KWA22", ""}, {"KWA1U", "KWA12", "", 0, true},
                               {"KWA22", "KWA22", ""}, {"KWA2U", "KWA22", "", 0, true}};
  ASSERT_TRUE(Table::ensureIndex(kwa, tags));
  Table t;
  t.open(kwa);
  ASSERT_EQ(t.tagCount(), 4);
  EXPECT_EQ(t.tag(2).name, "KWA1U");
  t.setIndexOrder("KWA12");
  EXPECT_EQ(t.indexOrder(), 1);
  EXPECT_EQ(t.indexOrderName(), "KWA12");
  // Route key: both names padded to the width of KWA12 and joined.
  std::string route = codec::toUtf8(pad(codec::toCp949("서울"), 32) + codec::toCp949("부산"));
  ASSERT_TRUE(t.seek(route));
  EXPECT_EQ(t.recNo(), 1u);
  t.next();
  EXPECT_EQ(t.recNo(), 4u);  // equal keys in record order
  // Unique tags: one row per origin, the first one having it; keys compare as CP949 bytes.
  t.setIndexOrder("KWA1U");
  std::vector<std::string> origins;
  for (t.first(); !t.eof(); t.next()) origins.push_back(t.getString("KWA12"));
  std::vector<std::string> expect = {"서울", "인천", "대전"};
  std::sort(expect.begin(), expect.end(),
            [](const std::string& a, const std::string& b) { return codec::toCp949(a) < codec::toCp949(b); });
  EXPECT_EQ(origins, expect);
  EXPECT_EQ(t.count(), 3u);
  // Deleting the row that stands for a key hands the key to the next row that has it.
  t.setIndexOrder("KWA2U");
  ASSERT_TRUE(t.seek("부산"));
  EXPECT_EQ(t.recNo(), 1u);
  t.remove();
  ASSERT_TRUE(t.seek("부산"));
  EXPECT_EQ(t.recNo(), 3u);
  EXPECT_THROW(t.setIndexOrder("QMM64"), Error);
  EXPECT_THROW(t.setIndexOrder(5), Error);

  // Customers: descending numeric tags and a tag whose name differs from its key.
  std::string kwm = (dir / "KWM.DBF").string();
  Table::create(kwm, {{"QMM05", 'C', 10}, {"KWS09", 'N', 4}, {"KWS10", 'N', 10}, {"QMM64", 'C', 8}});
  {
    Table c;
    c.open(kwm);
    int n = 0;
    for (int fare : {300, -20, 70000, 300, 0}) {
      c.append();
      c.setString("QMM05", std::string(9, ' ') + std::to_string(++n));
      c.setInt("KWS09", n);
      c.setInt("KWS10", fare);
      c.setString("QMM64", "K" + std::to_string(6 - n));
      c.post();
    }
  }
  Table::ensureIndex(kwm, {{"QMM05", "QMM05", ""}, {"KWS10", "KWS10", "", 0, false, true}, {"QMC41", "QMM64", ""}});
  Table c;
  c.open(kwm);
  c.setIndexOrder("KWS10");
  EXPECT_EQ(walkRecnos(c), (std::vector<uint32_t>{3, 1, 4, 5, 2}));
  c.setIndexOrder("QMC41");
  EXPECT_EQ(walkRecnos(c), (std::vector<uint32_t>{5, 4, 3, 2, 1}));
  c.setIndexOrder(1);
  ASSERT_TRUE(c.seek(std::string(9, ' ') + "4"));
  EXPECT_EQ(c.recNo(), 4u);
  EXPECT_EQ(c.position(), 4u);
  auto mark = c.bookmark();
  c.setIndexOrder(0);
  c.first();
  ASSERT_TRUE(c.gotoBookmark(mark));
  EXPECT_EQ(c.indexOrder(), 1);
  EXPECT_EQ(c.recNo(), 4u);
  c.next();
  EXPECT_EQ(c.recNo(), 5u);
}

TEST(TableIndex, WalksThatChangeWhatTheyWalk) {
  TempDir dir;
  std::string path = (dir / "W.DBF").string();
  Table::create(path, {{"CODE", 'C', 6}, {"NUM", 'N', 6}});
  Table::ensureIndex(path, {{"CODE", "CODE", ""}});
  Table t;
  t.open(path);
  for (int i = 0; i < 300; ++i) {
    t.append();
    t.setString("CODE", "m" + std::to_string(1000 + i));
    t.setInt("NUM", i);
    t.post();
  }
  t.setIndexOrder("CODE");
  // Deleting the current row and going on never skips a row.
  std::vector<int64_t> seen;
  for (t.first(); !t.eof();) {
    seen.push_back(t.getInt("NUM"));
    if (seen.back() % 3 == 0) t.remove();
    else t.next();
  }
  ASSERT_EQ(seen.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(seen[size_t(i)], i);
  EXPECT_EQ(t.count(), 200u);
  // Moving each row to the end of the order: the walk goes on from the row that came next.
  seen.clear();
  for (t.first(); !t.eof() && t.getString("CODE")[0] == 'm'; t.next()) {
    seen.push_back(t.getInt("NUM"));
    t.edit();
    t.setString("CODE", "z" + t.getString("CODE").substr(1));
    t.post();
    EXPECT_EQ(t.position(), 200u);  // the row moved at once
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Moving each row to the front: the same.
  seen.clear();
  for (t.last(); !t.bof() && t.getString("CODE")[0] == 'z'; t.prior()) {
    seen.push_back(t.getInt("NUM"));
    t.edit();
    t.setString("CODE", "a" + t.getString("CODE").substr(1));
    t.post();
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
}

TEST(TableIndex, OtherDataSetsSeeChangesAtTheirNextMove) {
  TempDir dir;
  std::string path = (dir / "O.DBF").string();
  Table::create(path, {{"CODE", 'C', 6}});
  Table::ensureIndex(path, {{"CODE", "CODE", ""}});
  Table a, b;
  a.open(path);
  b.open(path);
  b.setIndexOrder(1);
  EXPECT_EQ(b.count(), 0u);
  for (const char* c : {"k2", "k1", "k3"}) {
    a.append();
    a.setString("CODE", c);
    a.post();
  }
  EXPECT_TRUE(b.seek("k1"));
  EXPECT_EQ(b.recNo(), 2u);
  EXPECT_EQ(b.count(), 3u);
  a.setIndexOrder(1);
  ASSERT_TRUE(a.seek("k3"));
  a.edit();
  a.setString("CODE", "k0");
  a.post();
  b.first();
  EXPECT_EQ(b.recNo(), 3u);
  EXPECT_EQ(b.getString("CODE"), "k0");
}

TEST(TableIndex, ReindexZapAndBadIndexFiles) {
  TempDir dir;
  std::string path = (dir / "R.DBF").string();
  std::string nsx = (dir / "R.NSX").string();
  Table::create(path, {{"CODE", 'C', 6}});
  std::vector<TagSpec> tags = {{"CODE", "CODE", ""}, {"DOWN", "CODE", "", 0, false, true}};
  {
    Table t;
    t.open(path);
    for (int i = 0; i < 500; ++i) {
      t.append();
      t.setString("CODE", std::to_string(100000 + (i * 7919) % 500));
      t.post();
    }
  }
  auto check = [&] {
    Table t;
    t.open(path);
    if (!t.hasIndex()) return false;
    t.setIndexOrder(1);
    auto up = walkRecnos(t);
    t.setIndexOrder(2);
    auto down = walkRecnos(t);
    std::reverse(down.begin(), down.end());
    return up.size() == 500 && t.count() == 500 && up.size() == down.size();
  };
  // A foreign file, a truncated one and one with looping page links are rebuilt or reported.
  {
    FILE* f = fopen(nsx.c_str(), "wb");
    fputs("not an index at all", f);
    fclose(f);
  }
  EXPECT_FALSE(Table::indexUsable(path));
  EXPECT_TRUE(Table::ensureIndex(path, tags));
  EXPECT_TRUE(check());
  ASSERT_EQ(truncate(nsx.c_str(), 4096 * 2), 0);
  EXPECT_TRUE(Table::ensureIndex(path, tags));
  EXPECT_TRUE(check());
  {
    Table t;
    t.open(path, OpenMode::Exclusive);
    t.setIndexOrder("DOWN");
    t.reindex();
    EXPECT_EQ(t.indexOrderName(), "DOWN");
    EXPECT_EQ(t.count(), 500u);
    t.zap();
    EXPECT_EQ(t.count(), 0u);
    t.append();
    t.setString("CODE", "x");
    t.post();
    EXPECT_TRUE(t.seek("x"));
  }
  EXPECT_TRUE(Table::indexUsable(path));
}

// A build copies the fields of a plain key straight from each row, fields side by side in one piece: every
// width a copy can take (short, a word, two words, longer) and neighbouring and far-apart fields each give the
// key the expression gives, in the order of those keys.
TEST(TableIndex, BuiltKeysOfFieldsOfEveryWidthAreTheFieldsBytes) {
  TempDir dir;
  const std::vector<int> widths = {1, 3, 4, 7, 8, 9, 12, 16, 17, 24, 32, 33, 50};
  FieldList fields;
  for (int w : widths) fields.push_back({"F" + std::to_string(w), 'C', w});
  const std::string path = (dir / "WIDE.DBF").string();
  Table::create(path, fields);
  std::mt19937 rng(7);
  std::vector<std::vector<std::string>> rows;  // each field padded to its width
  {
    Table t;
    t.open(path);
    for (int r = 0; r < 3000; ++r) {
      std::vector<std::string> row;
      t.append();
      for (int w : widths) {
        std::string v(size_t(w), ' ');
        const int used = int(rng() % unsigned(w + 1));
        for (int i = 0; i < used; ++i) v[size_t(i)] = char('0' + rng() % 4);  // few letters: many equal prefixes
        t.setString("F" + std::to_string(w), v);
        row.push_back(v);
      }
      t.post();
      rows.push_back(row);
    }
  }
  auto at = [&](int w) { return size_t(std::find(widths.begin(), widths.end(), w) - widths.begin()); };
  std::vector<std::pair<TagSpec, std::vector<size_t>>> tags;
  for (int w : widths) tags.push_back({{"T" + std::to_string(w), "F" + std::to_string(w), ""}, {at(w)}});
  tags.push_back({{"NEAR", "F3+F4+F7", ""}, {at(3), at(4), at(7)}});
  tags.push_back({{"PAIR", "F16+F17", ""}, {at(16), at(17)}});
  tags.push_back({{"FAR", "F50+F1+F9", ""}, {at(50), at(1), at(9)}});
  std::vector<TagSpec> made;
  for (const auto& [tag, parts] : tags) made.push_back(tag);
  {
    Table t;
    t.open(path, OpenMode::Exclusive);
    t.createIndex(made);
  }
  Table t;
  t.open(path);
  for (const auto& [tag, parts] : tags) {
    SCOPED_TRACE(tag.name);
    auto keyOf = [&](uint32_t r) {
      std::string k;
      for (size_t p : parts) k += rows[r - 1][p];
      return k;
    };
    std::vector<uint32_t> expect(rows.size());
    for (uint32_t r = 1; r <= rows.size(); ++r) expect[r - 1] = r;
    std::stable_sort(expect.begin(), expect.end(), [&](uint32_t a, uint32_t b) { return keyOf(a) < keyOf(b); });
    t.setIndexOrder(tag.name);
    EXPECT_EQ(walkRecnos(t), expect);
    for (uint32_t r : {1u, 1500u, 3000u}) {
      ASSERT_TRUE(t.seek(keyOf(r)));
      EXPECT_EQ(keyOf(t.recNo()), keyOf(r));
    }
  }
}

// Tags built in one pass over a filled table, then appended to through a shared data set, read back whole
// after reopening: walks in each tag's order, counts and the trees' own check. The appends land at the end
// of the order, at its start, all over it, or all on one key, so the room the build left runs out and
// leaves and branches split.
TEST(TableIndex, BuiltTagsTakeAppendsAndReopenWhole) {
  struct Case {
    const char* name;
    uint32_t built, appended;
    std::function<int(uint32_t)> number;  // NUM of the row with this record number
  };
  const std::vector<Case> cases = {
      {"at the end", 3000, 1500, [](uint32_t r) { return int(r); }},
      {"at the start", 3000, 1500, [](uint32_t r) { return r <= 3000 ? int(r) : -int(r); }},
      {"all over", 3000, 2000, [](uint32_t r) { return int(r * 7919 % 10007); }},
      {"one key", 3000, 1500, [](uint32_t r) { return r <= 3000 ? int(r % 50) : 25; }},
      {"into a small build", 3, 2000, [](uint32_t r) { return int(r * 31 % 97); }},
  };
  const std::vector<TagSpec> tags = {{"NUM", "NUM", "", 0, false, false},
                                     {"DOWN", "NAME+STR(NUM,9)", "", 0, false, true},
                                     {"ONCE", "NAME", "", 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = (dir / "B.DBF").string();
    Table::create(path, {{"NAME", 'C', 30}, {"NUM", 'N', 9}});
    std::map<uint32_t, Row> rows;
    auto add = [&](Table& t, uint32_t r) {
      Row row;
      row.num = c.number(r);
      row.name = pad("n" + std::to_string(row.num % 97), 30);
      t.append();
      t.setString("NAME", row.name);
      t.setInt("NUM", row.num);
      t.post();
      ASSERT_EQ(t.recNo(), r);
      rows[r] = row;
    };
    {
      Table t;
      t.open(path, OpenMode::Exclusive);
      for (uint32_t r = 1; r <= c.built; ++r) add(t, r);
    }
    ASSERT_TRUE(Table::ensureIndex(path, tags));
    {
      Table t;
      t.open(path);
      for (uint32_t r = c.built + 1; r <= c.built + c.appended; ++r) add(t, r);
    }
    IndexOpenStatus st;
    auto file = IndexFile::open((dir / "B.NSX").string(), &st);
    ASSERT_TRUE(file);
    file->verify();
    EXPECT_TRUE(Table::indexUsable(path));
    Table t;
    t.open(path);
    std::vector<uint32_t> expect[3];
    for (const auto& [r, row] : rows) expect[0].push_back(r);
    expect[1] = expect[0];
    std::stable_sort(expect[0].begin(), expect[0].end(), [&](uint32_t a, uint32_t b) { return rows[a].num < rows[b].num; });
    auto down = [&](uint32_t r) {
      char num[16];
      std::snprintf(num, sizeof num, "%9d", rows[r].num);
      return rows[r].name + num;
    };
    std::stable_sort(expect[1].begin(), expect[1].end(), [&](uint32_t a, uint32_t b) { return down(a) > down(b); });
    std::map<std::string, uint32_t> firstOfName;
    for (const auto& [r, row] : rows) firstOfName.emplace(row.name, r);
    for (const auto& [name, r] : firstOfName) expect[2].push_back(r);
    for (int tag = 1; tag <= 3; ++tag) {
      t.setIndexOrder(tag);
      EXPECT_EQ(walkRecnos(t), expect[tag - 1]) << "tag " << tag;
      EXPECT_EQ(t.count(), expect[tag - 1].size()) << "tag " << tag;
    }
  }
}

// Text without a CP949 form, typed or read from a damaged index's tag directory, fails as the engine's
// own error, which every window reports; the codec's exception would pass for an unknown fault.
TEST(TableIndex, TextWithoutCp949FormFailsAsAnEngineError) {
  TempDir dir;
  std::string path = (dir / "E.DBF").string();
  std::string nsx = (dir / "E.NSX").string();
  Table::create(path, {{"CODE", 'C', 6}});
  ASSERT_TRUE(Table::ensureIndex(path, {{"CODE", "CODE", ""}, {"DOWN", "CODE", "", 0, false, true}}));
  {
    Table t;
    t.open(path);
    t.setIndexOrder("CODE");
    EXPECT_THROW(t.seek("\xF0\x9F\x98\x80"), Error);
  }
  // The tag name "DOWN" damaged into "D\xFFWN", which reads as a replacement character.
  {
    std::fstream f(nsx, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    std::size_t at = bytes.find("DOWN");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 1] = '\xFF';
    // With the directory's check fitted to it, as a faulty writer would leave it.
    auto u32 = [&](std::size_t i) { uint32_t v; std::memcpy(&v, bytes.data() + i, 4); return v; };
    const uint32_t tags = u32(40), dirBytes = u32(44);
    const std::size_t dirAt = 64 + 8 * std::size_t(tags) + 8;  // past the trees' tops and their check
    const uint64_t check = nsx::checkBytes(reinterpret_cast<const uint8_t*>(bytes.data()) + dirAt, dirBytes, tags);
    std::memcpy(bytes.data() + dirAt + dirBytes, &check, 8);
    f.seekp(0);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Table t;
  t.open(path, OpenMode::Exclusive);
  ASSERT_TRUE(t.hasIndex());
  try {
    t.reindex();
  } catch (const Error&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not an engine error: " << e.what();
  }
}

// Tags are built only with the table to oneself: while another data set has it open nothing is built,
// and the table keeps working in record order.
TEST(TableIndex, BuildingTagsNeedsTheTableToItself) {
  TempDir dir;
  std::string path = (dir / "E.DBF").string();
  Table::create(path, {{"CODE", 'C', 6}});
  const std::vector<TagSpec> tags = {{"CODE", "CODE", ""}};
  Table other;
  other.open(path);
  EXPECT_THROW(Table::ensureIndex(path, tags, 0ms), Error);
  EXPECT_FALSE(std::filesystem::exists(dir / "E.NSX"));
  EXPECT_THROW(other.createIndex(tags), Error);
  EXPECT_FALSE(std::filesystem::exists(dir / "E.NSX"));
  EXPECT_FALSE(other.hasIndex());
  other.append();
  other.setString("CODE", "b");
  other.post();
  other.close();
  EXPECT_TRUE(Table::ensureIndex(path, tags, 0ms));
  Table t;
  t.open(path);
  t.setIndexOrder("CODE");
  EXPECT_TRUE(t.seek("b"));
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
class TableIndexProcesses : public OnLocalAndNetworkFiles {};
INSTANTIATE_FILE_KINDS(TableIndexProcesses);

TEST_P(TableIndexProcesses, TwoWritingProcessesAndAWalkingReader) {
  TempDir dir;
  std::string path = (dir / "P.DBF").string();
  Table::create(path, {{"CODE", 'C', 8}});
  Table::ensureIndex(path, {{"CODE", "CODE", ""}});
  auto writer = [path](int base) {
    return [path, base] {
      Table t;
      t.open(path);
      for (int i = 0; i < 10000; ++i) {
        t.append();
        t.setString("CODE", numKey(i * 2 + base));
        t.post();
      }
      return true;
    };
  };
  auto reader = [path] {
    Table t;
    t.open(path);
    t.setIndexOrder(1);
    for (int round = 0; round < 100; ++round) {
      std::string prev;
      uint32_t n = 0;
      for (t.first(); !t.eof(); t.next()) {
        std::string code = t.getString("CODE");
        if (code <= prev) return false;  // repeated or out of order
        prev = code;
        ++n;
      }
      if (n == 20000) break;
    }
    return true;
  };
  pid_t a = spawn(writer(0)), b = spawn(writer(1)), r = spawn(reader);
  EXPECT_EQ(exitCode(a), 0);
  EXPECT_EQ(exitCode(b), 0);
  EXPECT_EQ(exitCode(r), 0);
  Table t;
  t.open(path);
  t.setIndexOrder(1);
  EXPECT_EQ(t.count(), 20000u);
  int i = 0;
  for (t.first(); !t.eof(); t.next(), ++i) ASSERT_EQ(t.getString("CODE"), numKey(i));
  EXPECT_EQ(i, 20000);
}

TEST_P(TableIndexProcesses, KilledWriterLeavesAnIndexThatIsRebuilt) {
  TempDir dir;
  std::string path = (dir / "K.DBF").string();
  Table::create(path, {{"CODE", 'C', 8}});
  std::vector<TagSpec> tags = {{"CODE", "CODE", ""}, {"DOWN", "CODE", "", 0, false, true}};
  Table::ensureIndex(path, tags);
  const int killed = killWhenReady([&](const auto& ready) {
    Table t;
    t.open(path);
    for (int i = 0; i < 300; ++i) {
      t.append();
      t.setString("CODE", numKey(1000 - i));
      t.post();
    }
    // Half-way through an update of the index, as a writer is at any moment of its work.
    auto f = IndexFile::open(path.substr(0, path.size() - 4) + ".NSX");
    f->beginUpdate();
    f->insert(1, numKey(5), 77);
    f->remove(1, numKey(1000), 1);
    ready();
    standStill();
  });
  EXPECT_EQ(killed, 100 + SIGKILL);
  EXPECT_FALSE(Table::indexUsable(path));
  EXPECT_TRUE(Table::ensureIndex(path, tags));
  Table t;
  t.open(path);
  t.setIndexOrder("CODE");
  ASSERT_EQ(t.count(), 300u);
  int i = 0;
  for (t.first(); !t.eof(); t.next(), ++i) ASSERT_EQ(t.getString("CODE"), numKey(701 + i));
  EXPECT_EQ(i, 300);
  t.setIndexOrder("DOWN");
  t.first();
  EXPECT_EQ(t.getString("CODE"), numKey(1000));
}

// A shared writer killed at a random moment of its appends and key edits: whatever the moment, once the
// opener has made sure of the index, every tag holds exactly the table's rows in key order.
TEST(TableIndex, WriterKilledAtAnyMomentLeavesAnIndexThatAgrees) {
  const std::vector<TagSpec> tags = {{"CODE", "CODE", ""}, {"DOWN", "CODE", "", 0, false, true}};
  for (int delayUs : {0, 200, 700, 2000, 5000, 12000}) {
    TempDir dir;
    std::string path = (dir / "KW.DBF").string();
    Table::create(path, {{"CODE", 'C', 8}});
    Table::ensureIndex(path, tags);
    killWhenReady(
        [&](const auto& ready) {
          Table t;
          t.open(path);
          ready();
          for (int i = 0;; ++i) {
            t.append();
            t.setString("CODE", numKey((i * 7919) % 100000));
            t.post();
            if (i % 3 == 0) {  // and a key edit, which moves the row within both tags
              t.edit();
              t.setString("CODE", numKey((i * 104729) % 100000));
              t.post();
            }
          }
        },
        std::chrono::microseconds(delayUs));
    Table::ensureIndex(path, tags);
    Table t;
    t.open(path);
    std::vector<std::pair<std::string, uint32_t>> rows;
    for (t.first(); !t.eof(); t.next()) rows.emplace_back(t.getString("CODE"), t.recNo());
    std::sort(rows.begin(), rows.end());
    std::vector<uint32_t> expect;
    for (const auto& r : rows) expect.push_back(r.second);
    t.setIndexOrder("CODE");
    ASSERT_EQ(walkRecnos(t), expect) << "killed after " << delayUs << " us";
    ASSERT_EQ(t.count(), expect.size());
    // Equal keys stay in record order in the descending tag too.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    expect.clear();
    for (const auto& r : rows) expect.push_back(r.second);
    t.setIndexOrder("DOWN");
    ASSERT_EQ(walkRecnos(t), expect) << "killed after " << delayUs << " us";
  }
}

// An exclusive data set keeps its appends in memory while the index already holds them: killed before
// they reach the table, it leaves an index that is rebuilt, never one naming rows the table lacks.
TEST_P(TableIndexProcesses, KilledExclusiveWriterWithBufferedAppends) {
  TempDir dir;
  std::string path = (dir / "B.DBF").string();
  Table::create(path, {{"CODE", 'C', 8}});
  std::vector<TagSpec> tags = {{"CODE", "CODE", ""}};
  Table::ensureIndex(path, tags);
  {
    Table t;
    t.open(path);
    t.append();
    t.setString("CODE", numKey(1));
    t.post();
  }
  const int killed = killWhenReady([&](const auto& ready) {
    Table t;
    t.open(path, OpenMode::Exclusive);
    for (int i = 0; i < 50; ++i) {
      t.append();
      t.setString("CODE", numKey(500 + i));
      t.post();
    }
    ready();
    standStill();
  });
  EXPECT_EQ(killed, 100 + SIGKILL);
  EXPECT_FALSE(Table::indexUsable(path));
  EXPECT_TRUE(Table::ensureIndex(path, tags));
  Table t;
  t.open(path);
  t.setIndexOrder(1);
  for (int i : {3, 2}) {
    t.append();
    t.setString("CODE", numKey(i));
    t.post();
  }
  EXPECT_EQ(t.recordCount(), 3u);
  EXPECT_EQ(t.count(), 3u);
  EXPECT_EQ(walkRecnos(t), (std::vector<uint32_t>{1, 3, 2}));
}

// The full commit level syncs every post of the table but the index only at commit. An index file as a
// power cut leaves it (older than the table, still carrying the mark of the boot that wrote it) is rebuilt;
// a durable writer killed without a power cut leaves an index whose changes are all there, used as it is;
// a live durable writer's mark does not send other openers to a rebuild; the last to close clears it.
TEST_P(TableIndexProcesses, DurableWritersIndexAfterPowerCutsAndKills) {
  TempDir dir;
  const std::string path = (dir / "D.DBF").string(), nsx = (dir / "D.NSX").string();
  Table::create(path, {{"CODE", 'C', 8}});
  const std::vector<TagSpec> tags = {{"CODE", "CODE", ""}};
  Table::ensureIndex(path, tags);
  auto append = [](Table& t, int from, int to) {
    for (int i = from; i <= to; ++i) {
      t.append();
      t.setString("CODE", numKey(i));
      t.post();
    }
  };
  auto codes = [&] {
    Table t;
    t.open(path);
    t.setIndexOrder("CODE");
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getString("CODE"));
    return out;
  };
  auto expected = [](int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back(numKey(i));
    return v;
  };
  auto markBytes = [&] {
    std::ifstream in(nsx, std::ios::binary);
    std::string b(16, '\0');
    in.seekg(48);
    in.read(b.data(), 16);
    return b;
  };

  // Power cut: the index on the disk is the one of an earlier commit, marked in the boot before.
  std::string older;
  {
    Table t;
    t.setCommitLevel(CommitLevel::Full);
    t.open(path);
    append(t, 1, 5);
    t.commit();
    std::ifstream in(nsx, std::ios::binary);
    older.assign(std::istreambuf_iterator<char>(in), {});
    append(t, 6, 9);
    t.commit();
  }
  ASSERT_GT(older.size(), 64u);
  ASSERT_NE(older.substr(48, 16), std::string(16, '\0'));
  older[48] = char(older[48] ^ 0x5A);  // another boot's identity
  std::ofstream(nsx, std::ios::binary | std::ios::trunc) << older;
  EXPECT_FALSE(Table::indexUsable(path));
  EXPECT_TRUE(Table::ensureIndex(path, tags));
  EXPECT_EQ(codes(), expected(9));

  // Killed in this boot, changes never synced: the opener syncs them and the index is used as it is.
  const int killed = killWhenReady([&](const auto& ready) {
    Table t;
    t.setCommitLevel(CommitLevel::Full);
    t.open(path);
    append(t, 10, 30);
    ready();
    standStill();
  });
  EXPECT_EQ(killed, 100 + SIGKILL);
  EXPECT_TRUE(Table::indexUsable(path));
  EXPECT_FALSE(Table::ensureIndex(path, tags));
  EXPECT_EQ(markBytes(), std::string(16, '\0'));
  EXPECT_EQ(codes(), expected(30));

  // A live durable writer: others open and use the index; the mark goes when the last durable writer closes.
  {
    Table a, b;
    a.setCommitLevel(CommitLevel::Full);
    b.setCommitLevel(CommitLevel::Full);
    a.open(path);
    append(a, 31, 31);
    EXPECT_TRUE(Table::indexUsable(path));
    b.open(path);
    ASSERT_TRUE(b.hasIndex());
    append(b, 32, 32);
    a.close();
    EXPECT_NE(markBytes(), std::string(16, '\0'));
    EXPECT_EQ(codes(), expected(32));
  }
  EXPECT_EQ(markBytes(), std::string(16, '\0'));
  EXPECT_TRUE(Table::indexUsable(path));
}

// Random bytes in an index file: every walk, seek, count and change either works or raises xb::Error,
// never crashes or loops for ever.
TEST(TableIndex, RandomBytesInTheIndexNeverCrash) {
  TempDir dir;
  std::string path = (dir / "Z.DBF").string();
  std::string nsx = (dir / "Z.NSX").string();
  Table::create(path, {{"CODE", 'C', 40}, {"NUM", 'N', 6}});
  {
    Table t;
    t.open(path);
    for (int i = 0; i < 400; ++i) {
      t.append();
      t.setString("CODE", std::to_string((i * 7919) % 400));
      t.setInt("NUM", i % 37);
      t.post();
    }
  }
  const std::vector<TagSpec> tags = {{"CODE", "CODE", ""}, {"DNUM", "NUM", "", 0, false, true}};
  Table::ensureIndex(path, tags);
  std::string good;
  {
    std::ifstream in(nsx, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(good.size(), 4096u * 4);
  std::mt19937 rng(77);
  for (int round = 0; round < 150; ++round) {
    std::string b = good;
    int flips = 1 + int(rng() % 6);
    for (int i = 0; i < flips; ++i) {
      // Mostly inside the pages, now and then in the header.
      size_t at = rng() % 8 == 0 ? rng() % 4096 : 4096 + rng() % (b.size() - 4096);
      b[at] = static_cast<char>(rng());
    }
    if (rng() % 10 == 0) b.resize(rng() % b.size());
    std::ofstream(nsx, std::ios::binary | std::ios::trunc) << b;
    try {
      Table t;
      t.setLockWait(0ms);
      t.open(path);
      for (int tag = 1; tag <= t.tagCount(); ++tag) {
        t.setIndexOrder(tag);
        for (t.first(); !t.eof(); t.next()) {}
        for (t.last(); !t.bof(); t.prior()) {}
        (void)t.count();
        t.seek(tag == 1 ? "2" : "5");
        (void)t.position();
      }
      if (t.tagCount() > 0) {
        t.setIndexOrder(1);
        t.append();
        t.setString("CODE", "new");
        t.post();
        t.edit();
        t.setString("CODE", "0");
        t.post();
        t.remove();
      }
    } catch (const Error&) {
    }
  }
}

// A tag with a for-condition holds exactly the rows that pass it, as rows are added, changed so that they
// enter or leave it, deleted, recalled and packed.
TEST(TableIndex, ConditionalTagHoldsTheRowsThatPass) {
  TempDir dir;
  std::string path = (dir / "C.DBF").string();
  Table::create(path, {{"CODE", 'C', 4}, {"NUM", 'N', 4}});
  Table::ensureIndex(path, {{"CODE", "CODE", ""}, {"POS", "CODE", "NUM > 0 .and. CODE <> 'x'"}});
  Table t;
  t.open(path);
  for (auto [code, num] : std::vector<std::pair<const char*, int>>{{"d", 1}, {"a", 0}, {"c", 5}, {"b", -1}, {"x", 9}}) {
    t.append();
    t.setString("CODE", code);
    t.setInt("NUM", num);
    t.post();
  }
  t.setIndexOrder("POS");
  EXPECT_EQ(walkRecnos(t), (std::vector<uint32_t>{3, 1}));
  EXPECT_FALSE(t.seek("a"));  // not in the tag: the next key that is
  EXPECT_EQ(t.recNo(), 3u);
  t.setIndexOrder("CODE");
  ASSERT_TRUE(t.seek("a"));
  t.edit();
  t.setInt("NUM", 2);  // enters the tag
  t.post();
  ASSERT_TRUE(t.seek("c"));
  t.edit();
  t.setInt("NUM", 0);  // leaves it
  t.post();
  t.setIndexOrder("POS");
  EXPECT_EQ(walkRecnos(t), (std::vector<uint32_t>{2, 1}));
  ASSERT_TRUE(t.seek("d"));
  t.remove();
  EXPECT_EQ(t.count(), 1u);
  t.setShowDeleted(true);
  ASSERT_TRUE(t.go(1));
  t.recall();
  t.setShowDeleted(false);
  EXPECT_EQ(walkRecnos(t), (std::vector<uint32_t>{2, 1}));
  t.close();
  t.open(path, OpenMode::Exclusive);
  t.go(4);
  t.remove();
  t.pack();
  t.setIndexOrder("POS");
  EXPECT_EQ(walkRecnos(t), (std::vector<uint32_t>{2, 1}));
  EXPECT_EQ(t.count(), 2u);
}

// A filter declared to keep one key range of a tag is counted off that range whenever it is the filter,
// while the walk still tests each row; a bounded order, shown deleted rows or another filter count by row.
TEST(TableIndex, DeclaredFilterRangeCountsOffTheTag) {
  TempDir dir;
  std::string path = (dir / "R.DBF").string();
  Table::create(path, {{"CODE", 'C', 4}, {"DAY", 'C', 4}});
  Table::ensureIndex(path, {{"DAY", "DAY", ""}, {"CD", "CODE+DAY", ""}});
  Table t, other;
  t.open(path);
  other.open(path);
  for (auto [code, day] : std::vector<std::pair<const char*, const char*>>{
           {"b", "0105"}, {"a", "0101"}, {"bb", "0102"}, {"b", "0103"}, {"c", "0104"}, {"b", "0101"}}) {
    t.append();
    t.setString("CODE", code);
    t.setString("DAY", day);
    t.post();
  }
  t.setIndexOrder("DAY");
  auto walked = [&t] { return static_cast<std::uint32_t>(walkRecnos(t).size()); };
  // "=" begins with: "bb" passes "CODE = 'b '" no more than it lies in the range of "b ".
  t.setFilter("CODE = 'b '");
  t.declareFilterRange("CODE = 'b '", "CD", "b ", "b ");
  EXPECT_EQ(walkRecnos(t), (std::vector<uint32_t>{6, 4, 1}));
  EXPECT_EQ(t.count(), 3u);
  // Another data set's append and a deletion are in the count at once.
  other.append();
  other.setString("CODE", "b");
  other.setString("DAY", "0109");
  other.post();
  ASSERT_TRUE(t.go(4));
  t.remove();
  EXPECT_EQ(t.count(), walked());
  EXPECT_EQ(t.count(), 3u);

  // The count comes from the declared range: a range wider than the filter shows in it.
  t.declareFilterRange("CODE = 'b '", "CD", "a", "b ");
  EXPECT_EQ(t.count(), 4u);
  t.setFilter("CODE = 'c'");
  EXPECT_EQ(t.count(), 1u);
  t.setFilter("CODE = 'b '");
  EXPECT_EQ(t.count(), 4u);
  t.setRange(std::string("0102"), std::nullopt);
  EXPECT_EQ(t.count(), walked());
  t.clearRange();
  t.setShowDeleted(true);
  t.setIndexOrder(0);
  EXPECT_EQ(t.count(), 4u);  // the deleted row passes the filter
  t.setShowDeleted(false);
  t.clearFilter();
  t.setFilter("CODE = 'b '");
  EXPECT_EQ(t.count(), 4u);  // the declaration outlives a cleared filter
  t.close();
  t.open(path);
  t.setFilter("CODE = 'b '");
  EXPECT_EQ(t.count(), 3u);  // but not the data set's closing
  EXPECT_THROW(t.declareFilterRange("CODE = 'b '", "NONE", "b", "b"), Error);
}

// A filtered count in an index order agrees with the walk: in whole tags, a unique tag (one row per key), a
// conditional tag, with deleted rows, another data set's appends and an exclusive data set's buffered ones.
TEST(TableIndex, FilteredCountAgreesWithTheWalkInEveryKindOfTag) {
  TempDir dir;
  std::string path = (dir / "F.DBF").string();
  Table::create(path, {{"CODE", 'C', 4}, {"NUM", 'N', 4}});
  const std::vector<TagSpec> tags = {
      {"CODE", "CODE", ""}, {"UCODE", "CODE", "", 0, true}, {"POS", "CODE", "NUM > 2"}, {"DNUM", "NUM", "", 0, false, true}};
  Table::ensureIndex(path, tags);
  auto fill = [](Table& t, int from, int to) {
    for (int i = from; i < to; ++i) {
      t.append();
      t.setString("CODE", std::string(1, char('a' + i % 4)));
      t.setInt("NUM", i);
      t.post();
    }
  };
  auto check = [](Table& t, const char* step) {
    for (int order = 1; order <= 4; ++order) {
      t.setIndexOrder(order);
      for (const char* filter : {"CODE = 'b' .or. CODE = 'c'", "'d' $ CODE"}) {
        t.setFilter(filter);
        EXPECT_EQ(t.count(), walkRecnos(t).size()) << step << " tag " << order << " " << filter;
      }
    }
  };
  Table t, other;
  t.open(path);
  other.open(path);
  fill(t, 0, 40);
  check(t, "filled");
  t.setIndexOrder(0);
  t.clearFilter();
  for (std::uint32_t r : {2u, 3u, 7u, 11u}) {
    ASSERT_TRUE(t.go(r));
    t.remove();
  }
  fill(other, 40, 45);
  check(t, "deleted and appended elsewhere");
  t.close();
  other.close();
  t.open(path, OpenMode::Exclusive);
  fill(t, 45, 52);  // kept in memory until commit
  check(t, "buffered");
}

// A pack killed at any moment, before, while or after the table file is replaced and its index is built
// afresh, leaves an index that agrees with the table once the opener has made sure of it.
TEST(TableIndex, PackKilledAtAnyMomentLeavesAnIndexThatAgrees) {
  TempDir dir;
  std::string path = (dir / "PK.DBF").string();
  const std::vector<TagSpec> tags = {{"CODE", "CODE", ""}, {"DOWN", "CODE", "", 0, false, true}};
  auto fill = [&](const std::string& p) {
    Table::create(p, {{"CODE", 'C', 8}, {"PAD", 'C', 60}});
    Table::ensureIndex(p, tags);
    Table t;
    t.open(p, OpenMode::Exclusive);
    for (int i = 0; i < 6000; ++i) {
      t.append();
      t.setString("CODE", numKey((i * 7919) % 6000));
      t.post();
    }
    t.setShowDeleted(true);
    for (uint32_t r = 1; r <= 6000; r += 3) {
      t.go(r);
      t.remove();
    }
  };
  // How long a whole pack takes here, so that the kills below fall all over it.
  std::string trial = (dir / "TRIAL.DBF").string();
  fill(trial);
  auto t0 = std::chrono::steady_clock::now();
  {
    Table t;
    t.open(trial, OpenMode::Exclusive);
    t.pack();
  }
  auto whole = std::chrono::steady_clock::now() - t0;
  for (int tenth = 0; tenth <= 10; ++tenth) {
    std::filesystem::remove(path);
    std::filesystem::remove(dir / "PK.NSX");
    fill(path);
    killWhenReady(
        [&](const auto& ready) {
          Table t;
          t.open(path, OpenMode::Exclusive);
          ready();
          t.pack();
        },
        whole * tenth / 10);

    Table::ensureIndex(path, tags);
    Table t;
    t.open(path);
    std::vector<std::pair<std::string, uint32_t>> rows;
    for (t.first(); !t.eof(); t.next()) rows.emplace_back(t.getString("CODE"), t.recNo());
    ASSERT_EQ(rows.size(), 4000u) << "kill at " << tenth << "/10";
    std::sort(rows.begin(), rows.end());
    std::vector<uint32_t> expect;
    for (const auto& r : rows) expect.push_back(r.second);
    t.setIndexOrder("CODE");
    ASSERT_EQ(walkRecnos(t), expect) << "kill at " << tenth << "/10";
    t.setIndexOrder("DOWN");
    std::reverse(expect.begin(), expect.end());
    ASSERT_EQ(walkRecnos(t), expect) << "kill at " << tenth << "/10";
  }
}
