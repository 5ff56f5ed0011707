// Phrase lists over QMWITH.DBF in a fresh data folder: list codes, the picker's search, multiple choice,
// and inserting and deleting a phrase so that the rest of the column moves and other columns stay put.
#include "phrases/phrases.h"
#include "base/openers.h"
#include "base/text.h"

#include "support/DataFolderFixture.h"
#include "support/WhileAsked.h"
#include "xbase/Table.h"

namespace {

class Phrases : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    // Without the program's write-through commit: thousands of rows are written, and syncing each to the
    // disk would only make the tests slow.
    OpenTableInFolder(dir.path(), table, false, kPhraseTableName);
  }
  void TearDown() override {
    table.close();
    DataFolderFixture::TearDown();
  }
  // Record n gets `values[n-1]` in `field`, and "other n" in GVM23, a list that must never move.
  void fill(const std::string& field, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      table.append();
      table.setString(field, values[i]);
      table.setString("GVM23", "other" + std::to_string(i + 1));
      table.post();
    }
    table.commit();
  }
  std::vector<std::string> column(const std::string& field) {
    std::vector<std::string> out;
    for (table.first(); !table.eof(); table.next()) out.push_back(TrimBlanks(table.getString(field)));
    return out;
  }
  xb::Table table;
};

TEST_F(Phrases, ListCodes) {
  EXPECT_EQ(PhraseListFor("QMM04").caption, " 분류");
  EXPECT_EQ(PhraseListFor("QMM04").field, "QMM04");
  EXPECT_FALSE(PhraseListFor("QMM04").twoColumns());
  const PhraseList cash = PhraseListFor("QMB021");
  EXPECT_EQ(cash.caption, " 금전적요");
  EXPECT_EQ(cash.field, "QMB0211");
  EXPECT_EQ(cash.second, "QMB0212");
  EXPECT_EQ(PhraseListFor("APTETC").caption, " 테이블");
  EXPECT_EQ(PhraseListFor("APTETC").field, "APTETC");
}

TEST_F(Phrases, Search) {
  std::vector<std::string> values(30, "");
  values[1] = "5톤트럭";
  values[4] = "트럭";
  values[9] = "트럭킹";
  values[19] = "/";
  fill("QMM04", values);
  struct Case {
    const char* text;
    std::uint32_t start;
    bool beginsOnly;
    std::optional<std::uint32_t> found;
  };
  const Case cases[] = {
      {"/25", 1, true, 25u},
      {" /3 ", 1, false, 3u},
      {"/99", 1, true, std::nullopt},
      {"/", 1, true, 20u},        // "/" alone is text
      {"/x", 1, false, std::nullopt},  // "/" before a non-number is text, not an error
      {"트럭", 1, true, 5u},
      {"트럭", 1, false, 2u},
      {"트럭", 6, true, 10u},       // "▷": from the next record on
      {"트럭", 11, false, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FindPhrase(table, "QMM04", c.text, c.start, c.beginsOnly), c.found) << c.text;
}

TEST_F(Phrases, MultipleChoiceTogglesSorted) {
  std::vector<std::string> chosen;
  EXPECT_EQ(TogglePhraseChoice(chosen, "윙바디 "), "윙바디");
  EXPECT_EQ(TogglePhraseChoice(chosen, "냉동"), "냉동,윙바디");
  EXPECT_EQ(TogglePhraseChoice(chosen, "   "), "냉동,윙바디");
  EXPECT_EQ(TogglePhraseChoice(chosen, "윙바디"), "냉동");
}

TEST_F(Phrases, InsertMovesTheColumnDown) {
  fill("QMM04", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"});
  EXPECT_EQ(InsertBlankPhrase(table, PhraseListFor("QMM04"), 3), 4u);
  EXPECT_EQ(table.recNo(), 4u);
  EXPECT_EQ(column("QMM04"),
            (std::vector<std::string>{"a1", "a2", "a3", "", "a4", "a5", "a6", "a7", "a8", "a9", "a10"}));
  const auto others = column("GVM23");
  EXPECT_EQ(others.size(), 11u);
  EXPECT_EQ(others[3], "other4");
  EXPECT_EQ(others[10], "");
}

TEST_F(Phrases, DeleteMovesTheColumnUpAndKeepsEveryRecord) {
  fill("QMM04", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"});
  DeletePhrase(table, PhraseListFor("QMM04"), 4);
  EXPECT_EQ(table.recNo(), 4u);
  EXPECT_EQ(column("QMM04"), (std::vector<std::string>{"a1", "a2", "a3", "a5", "a6", "a7", "a8", "a9", "a10", ""}));
  EXPECT_EQ(column("GVM23")[3], "other4");
  DeletePhrase(table, PhraseListFor("QMM04"), 10);
  EXPECT_EQ(column("QMM04").back(), "");
  EXPECT_EQ(column("QMM04").size(), 10u);
}

TEST_F(Phrases, TwoColumnListMovesBothColumnsOnLongLists) {
  // Longer than the 1,999 values the list once had room for.
  std::vector<std::string> values;
  for (int i = 1; i <= 2100; ++i) values.push_back("d" + std::to_string(i));
  fill("QMB0211", values);
  table.go(2);
  table.edit();
  table.setString("QMB0212", "A2");
  table.post();
  const PhraseList cash = PhraseListFor("QMB021");
  InsertBlankPhrase(table, cash, 1);
  EXPECT_EQ(column("QMB0212")[2], "A2");
  EXPECT_EQ(column("QMB0211")[2100], "d2100");
  DeletePhrase(table, cash, 2);
  EXPECT_EQ(column("QMB0212")[1], "A2");
  EXPECT_EQ(column("QMB0211")[1], "d2");
  EXPECT_EQ(column("QMB0211").size(), 2101u);
}

}  // namespace

namespace {

TEST_F(Phrases, ImportOverwritesFromTheFirstRecordAndLeavesTheRest) {
  fill("QMM04", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"});
  const std::vector<std::vector<std::string>> sheet = {{"b1"}, {"b2"}, {" b3 "}, {}, {"b5", "ignored"}};
  EXPECT_EQ(ImportPhrases(table, PhraseListFor("QMM04"), sheet), 5u);
  EXPECT_EQ(column("QMM04"), (std::vector<std::string>{"b1", "b2", "b3", "", "b5", "a6", "a7", "a8", "a9", "a10"}));
  EXPECT_EQ(column("GVM23")[0], "other1");
}

TEST_F(Phrases, ImportAppendsRecordsAndSkipsTheExportCaptionRow) {
  fill("QMB0211", {"d1", "d2"});
  const PhraseList cash = PhraseListFor("QMB021");
  // The caption row of an exported list is not a phrase; a sheet without it starts at its first row.
  const std::vector<std::vector<std::string>> exported = {{"QMB0211", "QMB0212"}, {"e1", "A1"}, {"e2", "A2"}, {"e3", "A3"}};
  EXPECT_EQ(ImportPhrases(table, cash, exported), 3u);
  EXPECT_EQ(column("QMB0211"), (std::vector<std::string>{"e1", "e2", "e3"}));
  EXPECT_EQ(column("QMB0212"), (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(ImportPhrases(table, cash, {{"QMB0211", "other"}}), 1u);
  EXPECT_EQ(column("QMB0211")[0], "QMB0211");
}

TEST_F(Phrases, ImportStopsAtItsRowLimit) {
  std::vector<std::vector<std::string>> sheet(kMaxPhraseImportRows + 5, std::vector<std::string>{"x"});
  std::size_t last = 0;
  EXPECT_EQ(ImportPhrases(table, PhraseListFor("QMM04"), sheet, [&](std::size_t r) { last = r; }), kMaxPhraseImportRows);
  EXPECT_EQ(last, kMaxPhraseImportRows);
  EXPECT_EQ(table.count(), kMaxPhraseImportRows);
}

// Two desks change one phrase where it stands: A is asked, and while the question is open B moves the list or
// the phrase again. A's answer goes to the phrase A read wherever it moved, asked again only when its words
// changed once more; a phrase B removed while asked is refused naming it.
TEST_F(Phrases, APhraseBothChangedIsFoundAgainAfterTheQuestion) {
  enum class WhileOpen { InsertsAbove, ChangesItAgain, RemovesIt };
  struct Case {
    WhileOpen b;
    bool yes;  // every answer
    std::size_t questions;
    std::vector<std::string> column;  // the list afterwards; empty: refused
  } cases[] = {
      {WhileOpen::InsertsAbove, true, 1, {"개인", "", "거래처", "A법인", "단체", "기타"}},
      {WhileOpen::InsertsAbove, false, 1, {"개인", "", "거래처", "B법인", "단체", "기타"}},
      {WhileOpen::ChangesItAgain, true, 2, {"개인", "거래처", "A법인", "단체", "기타"}},
      {WhileOpen::RemovesIt, true, 1, {}},
  };
  const PhraseList list = PhraseListFor("QMM04");
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    table.close();
    OpenTableInFolder(dir.path(), table, false, kPhraseTableName, xb::OpenMode::Exclusive);
    table.zap();
    table.close();
    OpenTableInFolder(dir.path(), table, false, kPhraseTableName);
    fill("QMM04", {"개인", "거래처", "법인", "단체", "기타"});
    xb::Table a;
    OpenTableInFolder(dir.path(), a, false, kPhraseTableName);
    a.go(3);
    const PhraseAsRead readA = ReadPhraseAsRead(a, list);
    table.go(3);
    SavePhrase(table, list, ReadPhraseAsRead(table, list), "B법인", "");

    WhileAsked asked(
        [&](int n) {
          if (n != 0) return;
          table.go(3);
          if (c.b == WhileOpen::InsertsAbove) InsertBlankPhrase(table, list, 1);
          else if (c.b == WhileOpen::ChangesItAgain) SavePhrase(table, list, ReadPhraseAsRead(table, list), "B법인2", "");
          else DeletePhrase(table, list, 3);
          table.commit();
        },
        [&](int) { return c.yes; });
    std::string refused;
    try {
      SavePhrase(a, list, readA, "A법인", "");
    } catch (const RowGoneError& e) {
      refused = e.what();
    }
    ASSERT_EQ(asked.questions.size(), c.questions);
    EXPECT_NE(asked.questions[0].find("이 문구(법인)"), std::string::npos) << asked.questions[0];
    EXPECT_NE(asked.questions[0].find("분류 : B법인 → A법인"), std::string::npos) << asked.questions[0];
    if (c.questions > 1) {
      EXPECT_NE(asked.questions[1].find("분류 : B법인2 → A법인"), std::string::npos) << asked.questions[1];
    }
    table.refresh();
    const std::vector<std::string> stored = column("QMM04");
    if (c.column.empty()) {
      EXPECT_NE(refused.find("다른 컴퓨터에서 이 문구(법인)을(를) 삭제하여"), std::string::npos) << refused;
      EXPECT_EQ(stored, (std::vector<std::string>{"개인", "거래처", "단체", "기타", ""}));
    } else {
      EXPECT_EQ(refused, "");
      EXPECT_EQ(stored, c.column);
    }
    EXPECT_EQ(column("GVM23").front(), "other1") << "another list moved";
  }
}

}  // namespace
