// The memo file of a table saved by two desks through the save rule: a save that leaves the memo as it read it
// adds no block to the memo file, whatever the other desk did to the memo meanwhile, and a question answered
// to keep the other desk's memo adds none either; the row read back holds the memo the rule kept.
#include "base/rowsave.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

namespace {

class MemoBlocksOverStored : public ::testing::Test {
protected:
  void SetUp() override {
    path = (dir.path() / "QMSMS.DBF").string();
    xb::Table::create(path, {{"GROUP", 'C', 20}, {"SIGN", 'C', 10}, {"TEXT", 'M', 10}});
    for (xb::Table* t : {&a, &b}) {
      t->open(path);
      t->setLockWait(std::chrono::milliseconds(200));
    }
    a.append();
    a.setString("GROUP", "인사");
    a.setMemo("TEXT", "처음 글");
    a.post();
    a.commit();
    b.refresh();
  }
  void save(xb::Table& t, const RowAsRead& asRead, const std::string& group, const std::string& text,
            const std::string& sign = "") {
    SaveOverStored(t, asRead, rule, "인사", [&](xb::Table& row) {
      row.setString("GROUP", group);
      row.setString("SIGN", sign);
      row.setMemo("TEXT", text);
    });
    t.commit();
  }
  std::uintmax_t memoBytes() const { return std::filesystem::file_size(std::filesystem::path(path).replace_extension(".ZOZ")); }

  TempDir dir;
  std::string path;
  xb::Table a, b;
  MessageBoxRecorder boxes;
  RowSaveRule rule{"문자메시지", {{"GROUP", "메시지 그룹"}, {"TEXT", "메시지 내용"}}, {}, {}, {}, {}};
};

TEST_F(MemoBlocksOverStored, ASaveLeavingTheMemoAsReadAddsNoBlockWhateverTheOtherDeskDid) {
  struct Case {
    const char* what;
    std::string textB;  // desk B's memo, saved first ("" : B signs the row instead)
    std::string textA;  // desk A's memo
    bool yes;
    std::string group, text;  // the row read back
    bool aGrows;
  };
  const std::vector<Case> cases = {
      {"B signed the row, A left the memo", "", "처음 글", false, "A그룹", "처음 글", false},
      {"B changed the memo, A left it", "B의 글", "처음 글", false, "A그룹", "B의 글", false},
      {"both changed the memo, A keeps B's", "B의 글", "A의 글", false, "A그룹", "B의 글", false},
      {"both changed the memo, A keeps its own", "B의 글", "A의 글", true, "A그룹", "A의 글", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.answerYes = c.yes;
    a.go(1);
    b.go(1);
    const RowAsRead readA = RowAsRead::of(a), readB = RowAsRead::of(b);
    save(b, readB, "인사", c.textB.empty() ? "처음 글" : c.textB, c.textB.empty() ? "B" : "");
    const auto afterB = memoBytes();
    save(a, readA, "A그룹", c.textA);
    EXPECT_EQ(memoBytes() > afterB, c.aGrows);
    xb::Table fresh;
    fresh.open(path);
    fresh.go(1);
    EXPECT_EQ(fresh.getString("GROUP"), c.group);
    EXPECT_EQ(fresh.getMemo("TEXT"), c.text);
    // The next case starts from the first text.
    a.go(1);
    save(a, RowAsRead::of(a), "인사", "처음 글");
  }
}

}  // namespace
