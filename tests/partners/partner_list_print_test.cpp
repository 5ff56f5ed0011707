// The partner prints: the list layouts' line plan across pages (no separator over a page's first record,
// the running number going on), the layout choice, the card page with and without a memo, the shipped
// templates, and a card print of the marked partners only.
#include "print/printtemplates.h"
#include "partners/PartnerListPrint.h"

#include "PartnerFixture.h"
#include "base/memofiles.h"
#include "base/recordmarking.h"
#include "base/textwidth.h"
#include "codec/codec.h"
#include "partners/PartnerScope.h"
#include "support/SourceTree.h"

#include <fstream>

using namespace partners;

namespace {

// Templates go into the data folder's "sys" directory, and the print's output is read back from
// "out.txt" in the same folder. A test therefore has to put its template in place before it
// prints.
class PartnerPrint : public PartnerFixture {
protected:
  // Uses the real template from the source tree, so a change to it shows up here. copy_file
  // without options throws when the target exists, so a file can be installed just once in a test.
  void installTemplate(const std::string& file) {
    std::filesystem::create_directories(dir / "sys");
    std::filesystem::copy_file(SourceTree() / "data/sys" / file, dir / "sys" / file);
  }
  // A template whose every line names its own number, written where the print looks for it.
  void numberedTemplate(const std::string& file, int lines, const std::map<int, std::string>& special = {}) {
    std::filesystem::create_directories(dir / "sys");
    std::ofstream out(dir / "sys" / file, std::ios::binary);
    // An entry in special replaces the whole line of that number. Binary mode keeps the CRLF
    // endings as written on any platform.
    for (int i = 1; i <= lines; ++i) out << (special.count(i) ? special.at(i) : "L" + std::to_string(i)) << "\r\n";
  }
  // Undoes the file form of the output, dropping the carriage return and converting the text to
  // UTF-8, so lines compare directly with the literals in the tests. If nothing was printed, the
  // result is empty.
  std::vector<std::string> printedLines() {
    std::ifstream in(dir / "out.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(codec::toUtf8(line));
    }
    return lines;
  }
};

TEST_F(PartnerPrint, ListPagesStartWithoutSeparatorAndKeepCounting) {
  numberedTemplate("QMprt#C0.txt", 12, {{8, "L8 .SEQ"}});
  for (int i = 1; i <= 60; ++i) add(std::to_string(i), "업체");
  partners.first();
  WritePartnerListForm("0");
  PrintPartnerList(true, true, partners, dir.path());
  const auto lines = printedLines();
  ASSERT_FALSE(lines.empty());
  int pages = 0, records = 0;
  std::string previous;
  for (const std::string& l : lines) {
    // L6 belongs to the page head, so counting it counts the pages.
    if (l == "L6") ++pages;
    if (l.starts_with("L8 ")) {
      ++records;
      EXPECT_EQ(TrimBlanks(l.substr(3)), std::to_string(records));  // the number runs on across pages
      // Both sides must agree: a separator comes before a record exactly when it is neither the
      // first record nor the first on its page. Record 1 follows L6, record 2 follows L7, and the
      // first record after a page break follows L6 again.
      EXPECT_EQ(previous == "L7", records > 1 && previous != "L6") << previous;
      EXPECT_TRUE(previous == "L7" || previous == "L6") << previous;
    }
    // Blank lines are passed over, so previous is the last line with text.
    if (!l.empty()) previous = l;
  }
  EXPECT_EQ(records, 60);
  // Without a second page the checks on the page break would prove nothing.
  EXPECT_GT(pages, 1);
  // Stricter than the loop above: here L6 has to stand directly over the record, with no blank
  // line between, once for each page.
  int firstOnPage = 0;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i].starts_with("L8 ") && lines[i - 1] == "L6") ++firstOnPage;
  EXPECT_EQ(firstOnPage, pages);
}

TEST_F(PartnerPrint, UnknownLayoutPrintsNothing) {
  numberedTemplate("QMprt#C0.txt", 12);
  add("1", "업체");
  partners.first();
  // There is no layout "3". The call still returns true, shows no dialog and leaves no output
  // file.
  WritePartnerListForm("3");
  EXPECT_TRUE(PrintPartnerList(true, true, partners, dir.path()));
  EXPECT_EQ(dialogShown, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

TEST_F(PartnerPrint, ShippedListTemplatesFillEveryMarker) {
  for (const char* f : {"QMprt#C0.txt", "QMprt#C1.txt", "QMprt#C2.txt"}) installTemplate(f);
  add("7", "가나물류",
      {{qmc::representative, "홍길동"}, {qmc::siteAddress, "서울시 강남구 역삼동"}, {qmc::siteDetail, "123-4"},
       {qmc::email, "a@b.kr"}});
  for (const char* form : {"0", "1", "2"}) {
    SCOPED_TRACE(form);
    // Without this, a layout that prints nothing would pass on the output of the layout before it.
    std::filesystem::remove(dir / "out.txt");
    partners.first();
    WritePartnerListForm(form);
    PrintPartnerList(true, true, partners, dir.path());
    const auto lines = printedLines();
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_NE(all.find("업체명부"), std::string::npos);
    EXPECT_NE(all.find("가나물류"), std::string::npos);
    EXPECT_NE(all.find("홍길동"), std::string::npos);
    // The markers begin with ".Q" or are ".SEQ", so either text left in the output is a marker
    // that was not filled.
    EXPECT_EQ(all.find(".Q"), std::string::npos) << all;
    EXPECT_EQ(all.find(".SEQ"), std::string::npos);
    // The e-mail address is required of layout "2" alone.
    if (std::string(form) == "2") {
      EXPECT_NE(all.find("a@b.kr"), std::string::npos);
    }
    EXPECT_NE(all.find("역삼동 123-4"), std::string::npos) << "the lot number runs into the district";
  }
}

TEST_F(PartnerPrint, CardPageWithAndWithoutMemo) {
  add("7", "가나물류");
  partners.first();
  TQMPrt21 print;
  print.Partners = &partners;
  print.DataFolder = dir.path();
  for (int i = 1; i <= 38; ++i) print.Lines.push_back("L" + std::to_string(i));
  print.Lines[35] = "L36 .MEMO";
  std::vector<std::string> expected;
  for (int i = 1; i <= 33; ++i) expected.push_back("L" + std::to_string(i));
  expected.push_back("L37");
  expected.push_back("L38");
  EXPECT_EQ(print.CardPage(), expected);

  std::string longLine = "a";
  // One letter and 40 syllables of width two make 81 columns, more than a memo line holds. The
  // leading letter puts the syllables at odd offsets, so a cut at an even width falls inside one.
  for (int i = 0; i < 40; ++i) longLine += "가";
  SaveMemoToFile({"첫 줄", longLine}, MemoFilePath(dir.path(), kPartnerMemoPrefix, "7"));
  const auto page = print.CardPage();
  ASSERT_EQ(page.size(), 33u + 3u + 2u);
  EXPECT_EQ(page[33], "L35");
  EXPECT_EQ(page[34], "L36 첫 줄");
  // substr(4) takes off "L36 " and leaves the memo text, which must fill the width exactly even
  // where a syllable was cut.
  EXPECT_EQ(TextWidth(page[35].substr(4)), TQMPrt21::kMemoWidth);
  EXPECT_EQ(page[36], "L37");
}

// The shipped card prints the card's remarks 1 to 3 and no marker is left on the page.
TEST_F(PartnerPrint, ShippedCardPrintsTheRemarks) {
  installTemplate("QMPRT#21.txt");
  add("7", "가나물류", {{"QMC20", "월말 정산"}, {"QMC14", "담당 교체 예정"}, {"QMC15", "세금계산서 메일"}});
  partners.first();
  TQMPrt21 print;
  print.Partners = &partners;
  print.DataFolder = dir.path();
  // CardPage works from Lines, so the template is loaded by hand here, without going through Run.
  ASSERT_TRUE(LoadPrintForm(dir.path(), TQMPrt21::kReportKey, print.Lines, TQMPrt21::kLastLine));
  std::string all;
  for (const auto& l : print.CardPage()) all += l + "\n";
  for (const char* remark : {"월말 정산", "담당 교체 예정", "세금계산서 메일"}) EXPECT_NE(all.find(remark), std::string::npos) << remark;
  EXPECT_EQ(all.find(".Q"), std::string::npos) << all;
}

TEST_F(PartnerPrint, CardsOfMarkedPartnersOnlyThenTheListIsWhole) {
  installTemplate("QMPRT#21.txt");
  for (int i = 1; i <= 10; ++i) add(std::to_string(i), "업체" + std::to_string(i));
  std::string code;
  int markCount = 0;
  bool filterActive = false;
  StartMarking(partners, "QMM99", code, markCount, filterActive);
  // Marking starts at partner 2. There is no next() between the toggles, so ToggleMark itself has
  // to move on to the following record.
  partners.first();
  partners.next();
  for (int i = 0; i < 3; ++i) ToggleMark(partners, "QMM99", code, markCount);  // partners 2, 3, 4
  EXPECT_EQ(markCount, 3);
  // Taken before the filter is set, to show at the end that RestoreFilter returns to this record.
  const std::uint32_t current = partners.recNo();
  std::uint32_t remembered = 0;
  ASSERT_TRUE(FilterByValue(partners, "QMM99", code, markCount, "", filterActive, remembered));
  TQMPrt21 print;
  print.Partners = &partners;
  print.DataFolder = dir.path();
  print.RangeSelectable = true;
  print.FromStartOnly = markCount > 0;
  print.Run("업체카드 인쇄");
  RestoreFilter(partners, "", filterActive, remembered);
  std::string all;
  for (const auto& l : printedLines()) all += l + "\n";
  int cards = 0;
  // The card's title stands once on each card, so its occurrences count the cards.
  for (std::size_t at = all.find("업 체 카 드"); at != std::string::npos; at = all.find("업 체 카 드", at + 1)) ++cards;
  EXPECT_EQ(cards, 3);
  // The blank after the name makes it match as a whole and not as the start of a longer one.
  for (const char* name : {"업체2 ", "업체3 ", "업체4 "}) EXPECT_NE(all.find(name), std::string::npos) << name;
  EXPECT_EQ(all.find("업체5 "), std::string::npos);
  // All ten partners are visible again and the position is the one from before the filter.
  EXPECT_EQ(partners.count(), 10u);
  EXPECT_EQ(partners.recNo(), current);
}

}  // namespace
