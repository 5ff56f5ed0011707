// The line printer without a window: markup, page geometry and breaks drawn on a recording surface, and the
// preview file, text file and spreadsheet buffer as their bytes on disk.
#include "print/TxPrtOn.h"
#include "codec/codec.h"
#include "print/previewfile.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Equality takes in the font, so a draw at the right place with the right text still fails a
// comparison when its size or style is off.
struct Drawn {
  int x, y;
  std::string text;
  PrintFont font;
  bool operator==(const Drawn&) const = default;
};

// Stands in for a printer: each draw is kept with the font set at that moment, and a page change
// goes into the same list as "<page>", so its order among the draws can be checked. The members
// are public so that a test can set a starting font and read the list afterwards.
class RecordingSurface : public PrintSurface {
public:
  bool beginJob(const std::string&) override { return canBegin; }
  void newPage() override { drawn.push_back({0, 0, "<page>", font_}); }
  void endJob() override {}
  PrintFont font() const override { return font_; }
  void setFont(const PrintFont& f) override { font_ = f; }
  void drawText(int x, int y, const std::string& text) override { drawn.push_back({x, y, text, font_}); }
  bool canBegin = true;
  std::vector<Drawn> drawn;
  PrintFont font_{"굴림체", 7};
};

// Reads in binary mode, so CR LF and control bytes arrive as stored on each platform. A file that
// cannot be opened gives an empty string.
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A printer of 100 lines and 100 columns on a 1000 x 1000 pixel page, margins 0.
void squarePage(TxPrtOn& p) {
  p.PageHeightPx = p.PageWidthPx = 1000;
  p.LinesPerPage = p.CharsPerLine = 100;
  p.BodyEndLine = 100;
}

}  // namespace

// Stripping puts blanks in place of the markers, four for "#F09" and two for "#L", so "#F09abc#L"
// stays nine columns wide and the text after it keeps its place. Text that does not qualify, kind
// 0, must come back unchanged.
TEST(Markup, KindsQualifyByTheirOwnMarkerSizeAndClose) {
  const struct {
    const char* text;
    char kind;
    const char* stripped;
  } cases[] = {
      {"#F09abc#L", 'F', "    abc  "},
      {"x #B12굵게#L y", 'B', "x     굵게   y"},  // no "#F" needed
      {"#U10u#L", 'U', "    u  "},
      {"#J09j#L #W12w#L", 'W', "    j       w  "},  // W wins; both stretches stripped
      {"#FOCocr#L", 'F', "    ocr  "},
      {"HBPRT#B1.TXT #L", 0, "HBPRT#B1.TXT #L"},  // a template's file name
      {"#Bxyz#L", 0, "#Bxyz#L"},                  // size neither digits nor "OC": plain text
      {"#F09 without close", 0, "#F09 without close"},
      {"plain", 0, "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(markup::MarkupKind(c.text), c.kind) << c.text;
    EXPECT_EQ(markup::HasMarkup(c.text), c.kind != 0) << c.text;
    EXPECT_EQ(markup::StripMarkup(c.text), c.stripped) << c.text;
  }
}

// On the drawn page the markers take no room, unlike in stripped text: "ab" fills two columns, so
// the next stretch starts at x = 20; its two Hangul syllables fill four, so "cd" starts at 60 and
// "u" at 80.
TEST(LinePrinter, MarkupDrawsStretchesInTheirSizeAndStyleThenPlain) {
  TxPrtOn p;
  squarePage(p);
  auto surface = std::make_shared<RecordingSurface>();
  surface->font_.bold = true;  // bold chosen in the dialog
  p.Surface = surface;
  p.Target = "PRT";
  p.PrintText(3, 1, "ab#B12굵게#Lcd#U09u#L");
  const PrintFont plain{"굴림체", 7}, bold12{"굴림체", 12, true}, plain9{"굴림체", 9};
  const std::vector<Drawn> want{
      {0, 20, "ab", {"굴림체", 7, true}},
      {20, 20, "굵게", bold12},
      {60, 20, "cd", plain},   // after a "#B" stretch the style is plain
      {80, 20, "u", plain9},   // "#U" changes the size only
  };
  EXPECT_EQ(surface->drawn, want);
  // The size 9 of the last stretch must not leak into the next line: the font is back at the plain
  // one once the line is drawn.
  EXPECT_EQ(surface->font(), plain);
}

TEST(LinePrinter, LinesAndColumnsMapToPixelsWithMarginsAndFineAdjustment) {
  TxPrtOn p;
  p.PageHeightPx = 6744;
  p.PageWidthPx = 4676;
  // 6744 pixels at 600 dpi and 8 lines an inch come to 89.92 lines, expected as 90, while 4676
  // pixels at 12 characters an inch come to 93.52 columns, expected as 93.
  p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
  EXPECT_EQ(p.LinesPerPage, 90);  // the set-up dialog's "  90 Line" without a printer
  EXPECT_EQ(p.CharsPerLine, 93);  // "  93 Char"
  // Margins count whole lines and columns, the fine adjustments count pixels and may be negative.
  p.TopMargin = 2;
  p.LeftMargin = 2;
  p.TopFine = 5;
  p.LeftFine = -3;
  auto surface = std::make_shared<RecordingSurface>();
  p.Surface = surface;
  p.Target = "PRT";
  p.PrintText(1, 1, "x");
  ASSERT_EQ(surface->drawn.size(), 1u);
  EXPECT_EQ(surface->drawn[0].y, 2 * 6744 / 90 + 5);
  EXPECT_EQ(surface->drawn[0].x, 2 * 4676 / 93 - 3);
}

TEST(LinePrinter, ALineBelowTheBodyStartsANewPageUnlessBreaksAreOff) {
  for (bool noBreak : {false, true}) {
    TxPrtOn p;
    squarePage(p);
    p.BodyEndLine = 60;
    p.NoPageBreak = noBreak;
    auto surface = std::make_shared<RecordingSurface>();
    p.Surface = surface;
    p.Target = "PRT";
    p.PrintText(61, 1, "x");
    if (noBreak) {
      EXPECT_EQ(surface->drawn, (std::vector<Drawn>{{0, 600, "x", surface->font_}}));
      EXPECT_EQ(p.GetLine(), 61);
      EXPECT_EQ(p.PageNo, 1);
    } else {
      ASSERT_EQ(surface->drawn.size(), 2u);
      EXPECT_EQ(surface->drawn[0].text, "<page>");
      EXPECT_EQ(surface->drawn[1].y, -10);  // line 0 of the new page
      EXPECT_EQ(p.GetLine(), 0);
      EXPECT_EQ(p.PageNo, 2);
    }
  }
}

// Page markers are records like the text lines, and BeginOutput, NewPage and EndOutput write them.
// Markup is stripped before a line is stored, and the line of 300 is cut to 250 bytes, which still
// fits the single length byte.
TEST(LinePrinter, PreviewFileHoldsRecordsOfStrippedLinesBetweenPageMarkers) {
  TempDir dir;
  const fs::path file = dir / "VELDOR.TXT";
  TxPrtOn p;
  squarePage(p);
  p.Target = "SCR";
  ASSERT_TRUE(p.BeginOutput("t", file));
  p.PrintText(1, 1, "#F09abc#L");
  p.PrintText(2, 1, std::string(300, 'x'));
  p.NewPage();
  p.PrintText(1, 1, "고객 홍길동");
  p.EndOutput();

  // Each record only as long as its line: the signature, then count, length and bytes.
  const std::string bytes = bytesOf(file);
  std::string want(preview::kSignature);
  for (const std::string& line : {std::string(".TopPage"), std::string("    abc  "), std::string(250, 'x'),
                                  std::string(".NewPage"), codec::toCp949("고객 홍길동"), std::string(".EndPage")})
    want += '\1' + std::string(1, static_cast<char>(line.size())) + line;
  EXPECT_EQ(bytes, want);

  // The reader gives back UTF-8 without the markers, though the file holds CP949, so page 2
  // compares with the plain literal.
  preview::Reader r;
  ASSERT_TRUE(r.open(file));
  EXPECT_EQ(r.pages(), 2);
  EXPECT_EQ(r.pageLines(1), (std::vector<std::string>{"    abc  ", std::string(250, 'x')}));
  EXPECT_EQ(r.pageLines(2), (std::vector<std::string>{"고객 홍길동"}));
}

TEST(LinePrinter, TextFileIsCp949LinesEndingCrLf) {
  TempDir dir;
  TxPrtOn p;
  squarePage(p);
  p.Target = "TXT";
  // The text goes to TextFileName, not to the path handed to BeginOutput.
  p.TextFileName = (dir / "out.txt").string();
  ASSERT_TRUE(p.BeginOutput("t", dir / "VELDOR.TXT"));
  p.PrintText(1, 1, "합계 #B12굵게#L");
  p.PrintText(2, 1, "");
  p.EndOutput();
  EXPECT_EQ(bytesOf(dir / "out.txt"), codec::toCp949("합계     굵게  \r\n\r\n"));
}

// The headings, each entry's third string, are written once, ahead of the first row, which makes
// three records for two rows. An entry without a name is left out even though it has a value and a
// heading, while ".KWH11" keeps its value although its heading is empty.
TEST(LinePrinter, SpreadsheetRowsLeaveOutSequenceAndSecondLineMarkers) {
  TempDir dir;
  const fs::path file = dir / "VELDOR.TXT";
  TxPrtOn p;
  p.Target = "EXC";
  ASSERT_TRUE(p.BeginOutput("t", file));
  const std::vector<TemplateEntry> row1{{".SEQ", "   1", "순번"}, {".KWH02", "홍길동", "고 객 명"},
                                        {".KWH13_10", "x", "둘째줄"}, {".KWH11", "1,000", ""}, {"", "y", "z"}};
  const std::vector<TemplateEntry> row2{{".SEQ", "   2", "순번"}, {".KWH02", "김철수", "고 객 명"},
                                        {".KWH13_10", "x", "둘째줄"}, {".KWH11", "2,000", ""}, {"", "y", "z"}};
  p.WriteExcelRow(row1);
  p.WriteExcelRow(row2);
  p.EndOutput();
  preview::Reader r;
  ASSERT_TRUE(r.open(file));
  EXPECT_EQ(r.records(), 3u);
  EXPECT_EQ(r.rows(), (std::vector<std::vector<std::string>>{{"고 객 명"}, {"홍길동", "1,000"}, {"김철수", "2,000"}}));
}

// The reader joins a continuation record to the row before it, so three records come back as two
// rows. Neighbouring cells differ in their letter, so a lost or swapped cell shows.
TEST(LinePrinter, ARowLongerThanNineStringsCarriesOnInTheNextRecord) {
  TempDir dir;
  const fs::path file = dir / "VELDOR.TXT";
  std::vector<std::string> cells;
  for (int i = 0; i < 30; ++i) cells.push_back(std::string(100, static_cast<char>('a' + i % 26)));  // 2 a chunk
  cells.push_back(std::string(400, 'L'));  // longer than any chunk: kept, cut
  preview::Writer w;
  w.open(file);
  w.writeRow(cells);
  w.writeRow({"끝"});
  w.close();
  preview::Reader r;
  ASSERT_TRUE(r.open(file));
  EXPECT_EQ(r.records(), 3u);  // 16 chunks: nine, then ".RowMore" and seven; then the second row
  std::vector<std::string> want = cells;
  want.back() = std::string(247, 'L');
  EXPECT_EQ(r.rows(), (std::vector<std::vector<std::string>>{want, {"끝"}}));
}

TEST(PreviewFile, PagesAreTheSameFromTheIndexAMissingOneOrAStaleOne) {
  TempDir dir;
  const fs::path file = dir / "VELDOR.TXT";
  auto write = [&](int pages) {
    preview::Writer w;
    w.open(file);
    w.writeMarker(preview::kTopPage);
    for (int p = 1; p <= pages; ++p) {
      if (p > 1) w.writeMarker(preview::kNewPage);
      // Page p holds p lines that name it, so a wrong page start shows both in the text and in the
      // line count.
      for (int l = 0; l < p; ++l) w.writeLine("쪽 " + std::to_string(p));
    }
    w.writeMarker(preview::kEndPage);
    w.close();
  };
  // The index of a two-page file is set aside before the four-page file is written. A reader that
  // believed it would report two pages.
  const std::string stale = (dir / "stale.PGX").string();
  write(2);
  fs::copy_file(preview::PageIndexPath(file), stale);
  // Each entry spoils the index in its own way, the first leaving it intact as the control. The
  // file is written anew before each, so no damage carries over to the next.
  const std::function<void()> spoil[] = {
      [] {},
      [&] { fs::remove(preview::PageIndexPath(file)); },
      [&] { fs::copy_file(stale, preview::PageIndexPath(file), fs::copy_options::overwrite_existing); },
      [&] { std::ofstream(preview::PageIndexPath(file), std::ios::binary) << "PGIDX001garbage"; },
  };
  for (std::size_t i = 0; i < std::size(spoil); ++i) {
    write(4);
    spoil[i]();
    preview::Reader r;
    ASSERT_TRUE(r.open(file));
    ASSERT_EQ(r.pages(), 4) << i;
    EXPECT_EQ(r.pageLines(3), (std::vector<std::string>{"쪽 3", "쪽 3", "쪽 3"})) << i;
    EXPECT_EQ(r.pageLines(4).size(), 4u) << i;
  }
}

TEST(PreviewFile, LinesComeBackAsWrittenWithTheIndexOrWithout) {
  struct Case {
    std::string written, read;
  };
  const std::string hangul130 = [] {
    std::string s;
    for (int i = 0; i < 130; ++i) s += "한";
    return s;
  }();
  // substr counts UTF-8 bytes, three a syllable, but the limit counts CP949 bytes, two a syllable:
  // 130 syllables need 260 bytes, and the 250 that fit hold 125.
  const std::string hangul125 = hangul130.substr(0, 125 * 3);  // 250 CP949 bytes, never half a character
  // The empty lines at both ends of the page and the one of blanks must survive as lines, since
  // dropping one would shift the text below it or shorten the page.
  const std::vector<Case> cases = {
      {"", ""},
      {"a", "a"},
      {"   ", "   "},
      {"고객 홍길동 서울 강남구 150,000", "고객 홍길동 서울 강남구 150,000"},
      {std::string(250, 'x'), std::string(250, 'x')},
      {std::string(260, 'y'), std::string(250, 'y')},
      {hangul130, hangul125},
      {"", ""},
  };
  TempDir dir;
  const fs::path file = dir / "VELDOR.TXT";
  for (const bool keepIndex : {true, false}) {
    preview::Writer w;
    w.open(file);
    w.writeMarker(preview::kTopPage);
    for (const Case& c : cases) w.writeLine(c.written);
    w.writeMarker(preview::kNewPage);
    w.writeLine("");
    w.writeMarker(preview::kEndPage);
    w.close();
    if (!keepIndex) fs::remove(preview::PageIndexPath(file));

    preview::Reader r;
    ASSERT_TRUE(r.open(file)) << keepIndex;
    // The four extra records are the three markers and the empty line on page 2.
    EXPECT_EQ(r.records(), cases.size() + 4) << keepIndex;
    ASSERT_EQ(r.pages(), 2) << keepIndex;
    const std::vector<std::string> page = r.pageLines(1);
    ASSERT_EQ(page.size(), cases.size()) << keepIndex;
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(page[i], cases[i].read) << i << " " << keepIndex;
    EXPECT_EQ(r.pageLines(2), std::vector<std::string>{""}) << keepIndex;
  }
}

TEST(PreviewFile, RecordsOfEveryShapeRoundTrip) {
  preview::Record full;
  for (std::size_t i = 0; i < preview::kStrings; ++i) full[i] = std::string(i * 30, static_cast<char>('a' + i));
  // Empty strings lie before and between the filled ones, so each string must come back at its own
  // index, not moved up.
  preview::Record gaps;
  gaps[1] = codec::toCp949("가운데");
  gaps[4] = std::string(250, 'z');
  for (const preview::Record& record : {preview::Record{}, full, gaps}) {
    // The four bytes after the record show that decode stops at its end and reports the length
    // used, which a reader needs to find the next record.
    const std::string bytes = preview::encode(record) + "next";
    std::size_t used = 0;
    EXPECT_EQ(preview::decode(bytes, &used), record);
    EXPECT_EQ(used, bytes.size() - 4);
    preview::decode(std::string_view(bytes).substr(0, used - 1), &used);
    EXPECT_EQ(used, 0u);  // one byte short is no record
  }
}

TEST(PreviewFile, ATailCutShortIsLeftOutAndAFileOfAnotherLayoutRefused) {
  TempDir dir;
  const fs::path file = dir / "VELDOR.TXT";
  {
    preview::Writer w;
    w.open(file);
    w.writeMarker(preview::kTopPage);
    w.writeLine("가");
    w.writeMarker(preview::kNewPage);
    w.writeLine("나");
    w.writeMarker(preview::kEndPage);
    w.close();
  }
  // Five records were written and the last is now incomplete, so four are read. The second page
  // has lost the marker that closes it and is not counted, although its line is among the four.
  fs::resize_file(file, fs::file_size(file) - 2);  // the writer died inside ".EndPage"
  preview::Reader r;
  ASSERT_TRUE(r.open(file));
  EXPECT_EQ(r.records(), 4u);
  ASSERT_EQ(r.pages(), 1);
  EXPECT_EQ(r.pageLines(1), std::vector<std::string>{"가"});

  // A record of nine 250-byte strings, the layout before this one, starts without the signature.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(2259, '\0');
  // The temporary stream above is closed at the end of its statement, so the bytes are on disk
  // before this open. Refusal is a false return, not a document without pages.
  EXPECT_FALSE(preview::Reader().open(file));
}
