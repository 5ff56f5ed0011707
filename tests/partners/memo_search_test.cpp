// The memo search: the words of a search text, a memo's match with its found words in red and its own
// text escaped, the record a memo file belongs to, the row height, and a run over a data folder's memo
// files with records missing, results kept when stopped, and the sheet's name.
#include "partners/MemoSearch.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/memofiles.h"
#include "base/openers.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace partners;
namespace fs = std::filesystem;

namespace {

// The text is trimmed as a whole before it is split, so the outer blanks go but the one after a
// comma stays in its word. A trailing comma adds no word; two commas in a row add an empty one.
TEST(MemoSearchWords, CommasSeparateWordsThatKeepTheirBlanks) {
  const struct {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"배차, 문의", {"배차", " 문의"}},
      {"  배차  ", {"배차"}},
      {"배차,", {"배차"}},
      {"배차,,문의", {"배차", "", "문의"}},
  };
  for (const auto& c : cases) EXPECT_EQ(MemoSearchWords(c.text), c.words) << c.text;
  std::string many;
  for (int i = 0; i < 150; ++i) many += "w,";
  // The 150 words typed are cut to the limit without an error.
  EXPECT_EQ(MemoSearchWords(many).size(), kMaxMemoWords);
}

TEST(MemoSearchRules, FileNamesAndRowHeights) {
  // The number is right-aligned to ten characters to match the key field; one that already fills
  // ten keeps its zeros.
  EXPECT_EQ(RecordNoFromMemoFile("QMC-123.TXT"), "       123");
  EXPECT_EQ(RecordNoFromMemoFile("HBM-0000012345.TXT"), "0000012345");
  EXPECT_EQ(MemoRowHeight(5), 94);
  EXPECT_EQ(MemoRowHeight(2), 40);
  // Two lines and none give the same height, so a short memo still gets a row of 40.
  EXPECT_EQ(MemoRowHeight(0), 40);
}

TEST(MemoSearchRules, EveryWordMustBeThereAndIsMarkedInRed) {
  // The two words stand together in the last line alone, and the first line is shown for the one
  // word it has.
  const std::vector<std::string> memo = {"오늘 배차", "", "   ", "내일 문의 <급> & 배차"};
  const MemoMatch both = MatchMemo(memo, MemoSearchWords("배차, 문의"));
  ASSERT_TRUE(both.matches);
  EXPECT_EQ(both.lines.size(), 2u);  // blank lines are left out
  // The blank belongs to the searched word, so it lies inside the red mark. The memo's own <, >
  // and & are escaped while the marks stay real markup.
  EXPECT_EQ(MemoRichText(both),
            "오늘 <font color=\"#ff0000\">배차</font><br>내일<font color=\"#ff0000\"> 문의</font> &lt;급&gt; &amp; 배차");
  EXPECT_FALSE(MatchMemo(memo, MemoSearchWords("배차,문의없음")).matches);
  // An empty word matches nothing, so two commas in a row make the whole search fail.
  EXPECT_FALSE(MatchMemo(memo, MemoSearchWords("배차,,문의")).matches);
  // Upper and lower case count as different.
  EXPECT_FALSE(MatchMemo({"Abc"}, {"abc"}).matches);
}

class MemoSearchRunTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenPartnerTable(dir.path(), partners, false);
    for (const char* number : {"       123", "       124", "       125"}) {
      partners.append();
      partners.setString("QMM05", number);
      partners.setString("QMM01", std::string("상호") + number);
      partners.setString("QMM22", " 서울 ");
      partners.setString("QMM23", "1-2");
      partners.post();
    }
    partners.commit();
    source.dataFolder = dir.path();
    // The search knows the table through this opener and the field names below.
    source.openTable = [](const fs::path& folder, xb::Table& t) { OpenPartnerTable(folder, t, false); };
    source.tableCode = "QMC";
    source.keyField = "QMM05";
    source.name1 = "QMM01";
    source.name2 = "QMC08";
    source.phone1 = "QMM27";
    source.phone2 = "QMM13";
    source.address1 = "QMM22";
    source.address2 = "QMM23";
  }
  // The number is passed without padding, as it stands in the file name.
  void memo(const std::string& number, std::vector<std::string> lines) {
    SaveMemoToFile(lines, MemoFilePath(dir.path(), kPartnerMemoPrefix, number));
  }
  xb::Table partners;
  MemoSearchSource source;
};

TEST_F(MemoSearchRunTest, FindsTheRecordsOfMatchingMemos) {
  memo("123", {"배차 문의", "둘", "셋", "넷", "다섯"});
  memo("124", {"배차만"});
  memo("999", {"배차 문의"});  // no such partner
  std::ofstream(dir.path() / "MEMO" / "HBM-123.TXT") << "배차 문의\r\n";  // a customer's memo
  std::size_t steps = 0;
  const MemoSearchRun run = RunMemoSearch(source, MemoSearchWords("배차, 문의"), [&](std::size_t, std::size_t total) {
    // Three files are counted: the customer's file is left out by its prefix, but 999 is included
    // although its partner does not exist.
    EXPECT_EQ(total, 3u);
    ++steps;
    return true;
  });
  EXPECT_EQ(steps, 3u);
  EXPECT_FALSE(run.cancelled);
  // 124 lacks the second word and 999 has no record, which leaves one row.
  ASSERT_EQ(run.rows.size(), 1u);
  const MemoSearchResult& r = run.rows[0];
  EXPECT_EQ(r.key, "123");
  EXPECT_EQ(r.lines, 5);
  // The second name is empty, yet its line break stays.
  EXPECT_EQ(r.names, "상호       123\n");
  // The stored blanks around the first address part are trimmed before the parts are joined.
  EXPECT_EQ(r.addresses, "서울\n1-2");
  EXPECT_EQ(r.recNo, 1u);
}

TEST_F(MemoSearchRunTest, StoppingKeepsWhatWasFound) {
  memo("123", {"배차"});
  memo("124", {"배차"});
  memo("125", {"배차"});
  // The callback returns false once two memos are done. The second memo's match is already stored
  // by then, so it is kept, while 125 is not reached.
  const MemoSearchRun run =
      RunMemoSearch(source, {"배차"}, [](std::size_t done, std::size_t) { return done < 2; });
  EXPECT_TRUE(run.cancelled);
  ASSERT_EQ(run.rows.size(), 2u);
  EXPECT_EQ(run.rows[1].key, "124");
}

TEST_F(MemoSearchRunTest, TheSheetIsNamedByToday) {
  // The expected date is a fixed one, so the test relies on the fixture's day and not on the
  // machine's.
  EXPECT_EQ(MemoSearchSheetPath(), dir.path() / "DOC" / "VELDOR-메모장-24-05-15.xlsx");
}

}  // namespace
