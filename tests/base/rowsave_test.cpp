// The save rule of forms on a shared table: two data sets on one file stand for two workstations. Both read a
// row, one saves, then the other; the row read back holds both operators' changes, a field both changed is
// asked about, figures other work adds to are never written from a form, a removed row is refused.
#include "base/rowsave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "base/memofiles.h"
#include "support/ChildProcess.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "xbase/Lock.h"
#include "xbase/Table.h"

namespace {

// A small card: a name, a note, a memo, and a run count and total that arrivals add to.
class RowSave : public ::testing::Test {
protected:
  void SetUp() override {
    path = (dir.path() / "CARD.DBF").string();
    xb::Table::create(path, {{"NAME", 'C', 20}, {"NOTE", 'C', 30}, {"MEMO", 'M', 10}, {"RUNS", 'N', 5},
                             {"TOTAL", 'N', 10}, {"KEY", 'C', 50}});
    a.open(path);
    b.open(path);
    a.setLockWait(std::chrono::milliseconds(200));
    b.setLockWait(std::chrono::milliseconds(200));
    a.append();
    a.setString("NAME", "가나상사");
    a.setString("NOTE", "첫 메모");
    a.setMemo("MEMO", "처음 글");
    a.setInt("RUNS", 12);
    a.setInt("TOTAL", 1995000);
    a.setString("KEY", "가나상사첫메모");
    a.post();
    a.commit();
    b.refresh();
    b.go(1);
  }

  // What a form writes: every box it shows, the run figures among them, the key rebuilt from its boxes.
  struct Card {
    std::string name, note, memo;
    std::int64_t runs = 0, total = 0;
  };
  static Card read(const xb::Table& t) {
    return {t.getString("NAME"), t.getString("NOTE"), t.getMemo("MEMO"), t.getInt("RUNS"), t.getInt("TOTAL")};
  }
  static void write(xb::Table& t, const Card& c) {
    t.setString("NAME", c.name);
    t.setString("NOTE", c.note);
    t.setMemo("MEMO", c.memo);
    t.setInt("RUNS", c.runs);
    t.setInt("TOTAL", c.total);
    t.setString("KEY", c.name + c.note);
  }
  RowSaveOutcome save(xb::Table& t, const RowAsRead& asRead, const Card& c) {
    return SaveOverStored(t, asRead, rule, "가나상사", [&](xb::Table& row) { write(row, c); });
  }
  // The arrival of an order, as the work that adds to the figures does it: under the row's lock.
  void arrival(xb::Table& t, std::int64_t amount) {
    t.go(1);
    t.edit();
    t.setInt("RUNS", t.getInt("RUNS") + 1);
    t.setInt("TOTAL", t.getInt("TOTAL") + amount);
    t.post();
    t.commit();
  }
  xb::Table& stored() {
    xb::Table& t = fresh;
    if (!t.isOpen()) t.open(path);
    t.refresh();
    t.go(1);
    return t;
  }

  TempDir dir;
  std::string path;
  xb::Table a, b, fresh;
  MessageBoxRecorder boxes;
  RowSaveRule rule{"거래처",
                   {{"NAME", "상호"}, {"NOTE", "기타사항"}, {"MEMO", "메모"}},
                   {"RUNS", "TOTAL"},
                   {},
                   {"KEY"},
                   [](xb::Table& t) { t.setString("KEY", TrimKey(t.getString("NAME") + t.getString("NOTE"))); }};
  static std::string TrimKey(std::string s) {
    std::erase(s, ' ');
    return s;
  }
};

TEST_F(RowSave, EachDeskKeepsTheOthersFieldAndTheFiguresOfWork) {
  a.go(1);
  const RowAsRead readA = RowAsRead::of(a);
  Card cardA = read(a);
  const RowAsRead readB = RowAsRead::of(b);
  Card cardB = read(b);

  // Desk B changes the note and saves; meanwhile an arrival adds a run; then desk A saves its name.
  cardB.note = "B측 메모";
  save(b, readB, cardB);
  b.commit();
  arrival(b, 100000);
  cardA.name = "가나물류";
  const RowSaveOutcome out = save(a, readA, cardA);
  a.commit();

  xb::Table& t = stored();
  EXPECT_EQ(t.getString("NAME"), "가나물류");
  EXPECT_EQ(t.getString("NOTE"), "B측 메모");
  EXPECT_EQ(t.getMemo("MEMO"), "처음 글");
  EXPECT_EQ(t.getInt("RUNS"), 13);
  EXPECT_EQ(t.getInt("TOTAL"), 2095000);
  EXPECT_EQ(t.getString("KEY"), "가나물류B측메모") << "the key follows the merged row";
  EXPECT_TRUE(out.clashes.empty());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(out.written, (std::vector<std::string>{"NAME", "KEY"}));
}

// Yes keeps this desk's value in the clashing field, no the other desk's; this desk's other change is saved
// either way, and a field only the other desk changed is not asked about.
class RowSaveAnswer : public RowSave, public ::testing::WithParamInterface<bool> {};

TEST_P(RowSaveAnswer, AFieldChangedOnBothDesksIsAskedAboutNamingIt) {
  const bool yes = GetParam();
  a.go(1);
  const RowAsRead readA = RowAsRead::of(a);
  Card cardA = read(a), cardB = read(b);
  const RowAsRead readB = RowAsRead::of(b);
  cardB.note = "B측";
  cardB.memo = "B가 쓴 글";
  save(b, readB, cardB);
  b.commit();
  cardA.note = "A측";
  cardA.name = "가나물류";
  boxes.answerYes = yes;
  const RowSaveOutcome out = save(a, readA, cardA);
  a.commit();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("거래처(가나상사)"), std::string::npos) << boxes.shown[0];
  EXPECT_NE(boxes.shown[0].find("기타사항 : B측 → A측"), std::string::npos) << boxes.shown[0];
  EXPECT_EQ(boxes.shown[0].find("메모 :"), std::string::npos) << boxes.shown[0];
  ASSERT_EQ(out.clashes.size(), 1u);
  EXPECT_EQ(out.keptMine, yes);
  xb::Table& t = stored();
  EXPECT_EQ(t.getString("NOTE"), yes ? "A측" : "B측");
  EXPECT_EQ(t.getString("NAME"), "가나물류");
  EXPECT_EQ(t.getMemo("MEMO"), "B가 쓴 글");
}

INSTANTIATE_TEST_SUITE_P(Answers, RowSaveAnswer, ::testing::Bool());

TEST_F(RowSave, ARowRemovedMeanwhileIsRefusedNamingItAndNothingIsWritten) {
  a.go(1);
  const RowAsRead readA = RowAsRead::of(a);
  Card cardA = read(a);
  b.go(1);
  b.remove();
  b.commit();
  cardA.note = "A측";
  try {
    save(a, readA, cardA);
    FAIL() << "saved into a removed row";
  } catch (const RowGoneError& e) {
    EXPECT_NE(std::string(e.what()).find("다른 컴퓨터에서 이 거래처(가나상사)을(를) 삭제하여"), std::string::npos) << e.what();
  }
  EXPECT_EQ(a.state(), xb::Table::State::Browse);
  xb::Table& t = fresh;
  t.open(path);
  t.setShowDeleted(true);
  t.go(1);
  EXPECT_TRUE(t.isDeleted());
  EXPECT_EQ(t.getString("NOTE"), "첫 메모");
}

TEST_F(RowSave, ARowWhoseIdentityChangedIsTakenAsRemoved) {
  rule.identity = {"NAME"};
  a.go(1);
  const RowAsRead readA = RowAsRead::of(a);
  Card cardA = read(a);
  b.go(1);
  b.edit();
  b.setString("NAME", "다른상사");
  b.post();
  b.commit();
  cardA.note = "A측";
  EXPECT_THROW(save(a, readA, cardA), RowGoneError);
  EXPECT_EQ(stored().getString("NOTE"), "첫 메모");
}

// A window whose grid walked past the last row on opening shows that row: the row as read is that row, and
// desk B's change of another field survives desk A's save made from it.
TEST_F(RowSave, TheRowAWalkLeftPastTheEndIsTheRowRead) {
  a.first();
  a.next();
  ASSERT_TRUE(a.eof());
  ASSERT_EQ(a.recNo(), 1u);
  const RowAsRead readA = RowAsRead::of(a);
  ASSERT_FALSE(readA.empty());
  Card cardA = read(a);
  b.go(1);
  b.edit();
  b.setString("NOTE", "B측");
  b.post();
  b.commit();
  cardA.name = "가나물류";
  save(a, readA, cardA);
  a.commit();
  EXPECT_EQ(stored().getString("NOTE"), "B측");
  EXPECT_EQ(stored().getString("NAME"), "가나물류");
  // A row being appended is not a row read.
  a.append();
  EXPECT_TRUE(RowAsRead::of(a).empty());
  a.cancel();
}

// A save that has no row as its form read it writes nothing, naming the row, rather than every box.
TEST_F(RowSave, ASaveWithoutTheRowAsReadIsRefusedAndWritesNothing) {
  Card cardA = read(b);
  cardA.note = "A측";
  const RowAsRead readB = RowAsRead::of(b);
  // None taken, none handed over, or one of another record than the one saved.
  for (const RowAsRead& none : {RowAsRead{}, RowReadFor(nullptr, 1), RowReadFor(&readB, 2)}) {
    try {
      save(a, none, cardA);
      FAIL() << "saved without the row as read";
    } catch (const RowNotReadError& e) {
      EXPECT_NE(std::string(e.what()).find("거래처(가나상사)"), std::string::npos) << e.what();
    }
    EXPECT_EQ(a.state(), xb::Table::State::Browse);
  }
  EXPECT_EQ(stored().getString("NOTE"), "첫 메모");
}

// A telephone box lays the number out ("031 -234-5678"); the stored "031-234-5678" it shows is no change.
// Desk 1 stores another number; desk 2, whose box still shows the old one laid out, changes only the note:
// nothing is asked and desk 1's number stays. Changed on both, the question shows the numbers laid out.
TEST(RowSavePhones, ABoxsLayoutOfATelephoneIsNoChange) {
  TempDir dir;
  MessageBoxRecorder boxes;
  const std::string path = (dir.path() / "TEL.DBF").string();
  xb::Table::create(path, {{"TEL", 'C', 14}, {"NOTE", 'C', 20}});
  xb::Table one, two, check;
  one.open(path);
  two.open(path);
  one.append();
  one.setString("TEL", "031-234-5678");
  one.post();
  one.commit();
  const RowSaveRule rule{"고객", {{"TEL", "전화번호"}, {"NOTE", "화물내용"}}, {}, {}, {}, {}, {"TEL"}};
  auto saveOn = [&](xb::Table& t, const RowAsRead& asRead, const std::string& tel, const std::string& note) {
    SaveOverStored(t, asRead, rule, "10", [&](xb::Table& row) {
      row.setString("TEL", tel);
      row.setString("NOTE", note);
    });
    t.commit();
  };
  one.go(1);
  two.refresh();
  two.go(1);
  const RowAsRead readOne = RowAsRead::of(one), readTwo = RowAsRead::of(two);
  saveOn(one, readOne, "032-555-1200", "");
  saveOn(two, readTwo, "031 -234-5678", "냉장고");
  check.open(path);
  check.go(1);
  EXPECT_EQ(check.getString("TEL"), "032-555-1200");
  EXPECT_EQ(check.getString("NOTE"), "냉장고");
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();

  two.go(1);
  const RowAsRead readAgain = RowAsRead::of(two);
  one.go(1);
  saveOn(one, RowAsRead::of(one), "0312223333", "냉장고");
  saveOn(two, readAgain, "02  -777-8888", "냉장고");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("전화번호 : 031 -222-3333 → 02  -777-8888"), std::string::npos) << boxes.shown[0];
}

// Setting a memo field to the text it holds stores nothing: a form that writes all its boxes does not grow
// the memo file with each save of a memo nobody changed.
TEST_F(RowSave, AnUnchangedMemoAddsNothingToTheMemoFile) {
  const auto memoFile = std::filesystem::path(path).replace_extension(".ZOZ");
  const auto before = std::filesystem::file_size(memoFile);
  for (int i = 0; i < 3; ++i) {
    a.go(1);
    const RowAsRead readA = RowAsRead::of(a);
    Card cardA = read(a);
    cardA.note = "고침 " + std::to_string(i);
    save(a, readA, cardA);
    a.commit();
  }
  EXPECT_EQ(std::filesystem::file_size(memoFile), before);
  a.go(1);
  const RowAsRead readA = RowAsRead::of(a);
  Card cardA = read(a);
  cardA.memo = "새 글";
  save(a, readA, cardA);
  a.commit();
  EXPECT_GT(std::filesystem::file_size(memoFile), before);
  EXPECT_EQ(stored().getMemo("MEMO"), "새 글");
}

// Desk B holds the memo lock while it writes its memo; desk A's save, begun meanwhile from the empty memo it
// read, waits for it, then finds B's memo and asks (no keeps B's): it never writes over a memo it did not read
// without a question. A lock held beyond the wait is refused in Korean, the file untouched.
TEST(MemoOverStored, ComparedAndWrittenUnderOneLock) {
  TempDir dir;
  MessageBoxRecorder boxes;
  const auto file = dir.path() / "MEMO" / "QMC-29.TXT";
  std::filesystem::create_directories(file.parent_path());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t deskB = spawn([&] {
    const int fd = ::open((file.parent_path() / "MEMO.LCK").c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || !xb::lockRange(fd, 0, 1, xb::LockKind::Write, std::chrono::milliseconds(1000))) return false;
    char c = 1;
    if (::write(ready[1], &c, 1) != 1) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SaveMemoToFile({"B측메모"}, file);
    return true;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_FALSE(SaveMemoOverStored({"A측메모"}, {}, file, "업체", "가나상사"));
  EXPECT_EQ(exitCode(deskB), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("업체(가나상사)의 메모를 먼저 고쳐"), std::string::npos) << boxes.shown[0];
  EXPECT_EQ(LoadMemoFromFile(file), (std::vector<std::string>{"B측메모"}));

  const int fd = ::open((file.parent_path() / "MEMO.LCK").c_str(), O_RDWR);
  ASSERT_TRUE(xb::lockRange(fd, 0, 1, xb::LockKind::Write, std::chrono::milliseconds(100)));
  try {
    SaveMemoOverStored({"A측메모"}, {"B측메모"}, file, "업체", "가나상사", std::chrono::milliseconds(100));
    FAIL() << "saved under another desk's lock";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("다른 컴퓨터에서 이 업체(가나상사)의 메모를 저장하고 있어"), std::string::npos) << e.what();
  }
  ::close(fd);
  EXPECT_EQ(LoadMemoFromFile(file), (std::vector<std::string>{"B측메모"}));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(MemoOverStored, WrittenOnlyWhenChangedHereAndAskedWhenChangedOnBoth) {
  TempDir dir;
  MessageBoxRecorder boxes;
  const auto file = dir.path() / "MEMO" / "HBM-10.TXT";
  std::filesystem::create_directories(file.parent_path());
  // Desk A read an empty memo; desk B wrote one since: A's save of an untouched memo leaves it.
  SaveMemoToFile({"B측메모"}, file);
  EXPECT_FALSE(SaveMemoOverStored({}, {}, file, "고객", "10"));
  EXPECT_FALSE(SaveMemoOverStored({""}, {}, file, "고객", "10")) << "an empty line is no change";
  EXPECT_EQ(LoadMemoFromFile(file), (std::vector<std::string>{"B측메모"}));
  EXPECT_TRUE(boxes.shown.empty());
  // Changed on both: asked; no keeps the file, yes writes this desk's memo.
  EXPECT_FALSE(SaveMemoOverStored({"A측메모"}, {}, file, "고객", "10"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("고객(10)의 메모"), std::string::npos) << boxes.shown[0];
  EXPECT_EQ(LoadMemoFromFile(file), (std::vector<std::string>{"B측메모"}));
  boxes.answerYes = true;
  EXPECT_TRUE(SaveMemoOverStored({"A측메모"}, {}, file, "고객", "10"));
  EXPECT_EQ(LoadMemoFromFile(file), (std::vector<std::string>{"A측메모"}));
  // Changed here only: written without a question; emptied here: removed.
  boxes.shown.clear();
  EXPECT_TRUE(SaveMemoOverStored({"A측메모", "둘째 줄"}, {"A측메모"}, file, "고객", "10"));
  EXPECT_TRUE(SaveMemoOverStored({}, {"A측메모", "둘째 줄"}, file, "고객", "10"));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
