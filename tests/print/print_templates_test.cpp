// Print templates: the sys folder's layout files load as CP949 lines with their cut markers moved, and
// markers fill to their width in CP949 bytes without touching the Korean text around them.
#include "codec/codec.h"
#include "print/printtemplates.h"
#include "base/textwidth.h"
#include "support/DataFolderFixture.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

class PrintTemplates : public DataFolderFixture {
protected:
  void writeTemplate(const std::string& name, const std::string& bytes) {
    fs::create_directories(dir / "sys");
    std::ofstream(dir / "sys" / name, std::ios::binary) << bytes;
  }
  // A template of `count` lines "Ln" (CP949, CR LF) with `extra` appended to line `at`.
  void writeNumbered(const std::string& name, int count, int at, const std::string& extra) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += "L" + std::to_string(i) + (i == at ? extra : "") + "\r\n";
    writeTemplate(name, bytes);
  }
};

}  // namespace

TEST_F(PrintTemplates, FixtureLoadsAsKoreanLinesFoundWithoutRegardToCase) {
  const char* env = std::getenv("ORV_FIXTURES");
  const fs::path fixtures = env ? fs::path(env) : fs::path(__FILE__).parent_path().parent_path() / "fixtures";
  fs::create_directories(dir / "sys");
  fs::copy_file(fixtures / "print" / "CUTS.TXT", dir / "sys" / "cuts.txt");
  Lines lines;
  ASSERT_TRUE(LoadPrintForm(dir.path(), "CUTS", lines, 9));  // ".TXT" added, the file is "cuts.txt"
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[2], "순번 고객명     금액");
  EXPECT_EQ(lines[4], "똠방각하 .kwm02      끝");
  EXPECT_EQ(lines[1], "  출력일자: .DATE       ");  // ".FCUT" taken out ...
  EXPECT_EQ(lines[6], "#FCUT");                    // ... and set five lines further down
  EXPECT_EQ(lines[9], "");
  EXPECT_TRUE(messages.empty());
}

TEST_F(PrintTemplates, MissingTemplateNamesItsPathAndLeavesTheLines) {
  Lines lines{"kept"};
  EXPECT_FALSE(LoadPrintForm(dir.path(), "KWPRT#31", lines, 11));
  EXPECT_EQ(lines, Lines{"kept"});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "출력양식이 존재하지않습니다: " + (dir / "sys" / "KWPRT#31.TXT").string() +
                             "\r\r홈페이지를 방문해서 출력양식을 다운받으십시오.\r출력양식을 설치해야만 인쇄작업이 가능합니다.\r");
}

TEST_F(PrintTemplates, LongLinesKeepTheirFirst254BytesAndNeverHalfACharacter) {
  const struct {
    std::string line;
    std::string loaded;
  } cases[] = {
      {std::string(300, 'x'), std::string(254, 'x')},
      {std::string(254, 'y'), std::string(254, 'y')},
      {std::string(253, 'z') + "가나", std::string(253, 'z') + " "},  // the syllable on 254/255 becomes a blank
  };
  for (const auto& c : cases) {
    writeTemplate("LONG.TXT", codec::toCp949(c.line) + "\r\n");
    Lines lines;
    ASSERT_TRUE(LoadPrintForm(dir.path(), "LONG", lines, 0));
    EXPECT_EQ(lines[0], c.loaded);
  }
}

TEST_F(PrintTemplates, CutMarkersMoveDownAndOnesBeyondTheLastLineAreDropped) {
  const struct {
    int at;
    std::string marker;
    int last;
    int target;  // -1: nowhere
  } cases[] = {
      {3, ".FCUT", 19, 8},
      {3, ".WCUT", 19, 7},
      {3, ".FCUT.WCUT", 19, 8},  // both: treated for ".FCUT" only, ".WCUT" stays
      {15, ".FCUT", 19, -1},     // index 20 lies beyond the loaded lines
      {15, ".WCUT", 19, 19},
  };
  for (const auto& c : cases) {
    writeNumbered("CUT.TXT", 20, c.at, c.marker);
    Lines lines;
    ASSERT_TRUE(LoadPrintForm(dir.path(), "CUT.TXT", lines, c.last));
    const bool fcut = c.marker.starts_with(".FCUT");
    EXPECT_EQ(lines[c.at], "L" + std::to_string(c.at) + (c.marker == ".FCUT.WCUT" ? ".WCUT" : "")) << c.marker;
    for (int i = 0; i <= c.last; ++i) {
      if (i == c.at) continue;
      const std::string plain = "L" + std::to_string(i);
      EXPECT_EQ(lines[i], i == c.target ? plain + (fcut ? "#FCUT" : "#WCUT") : plain) << c.marker << " line " << i;
    }
  }
}

TEST(FillTemplate, EveryValueStandsInItsColumn) {
  // A column is the marker and the blanks after it, up to the next text of the line less one blank.
  const struct {
    std::string line;
    TemplateEntry entry;
    std::string filled;
  } cases[] = {
      {"Page: .PG|", {".PG", "  3", ""}, "Page:   3|"},
      {"[.KWM02]", {".KWM02", "ab", ""}, "[ab    ]"},
      {"[.KWM02    ]", {".KWM02", "", ""}, "[          ]"},                                 // blank: the column's blanks
      {"[.KWM02          ]", {".KWM02", "123456789012", ""}, "[123456789012    ]"},   // covers 6 blanks
      {"[.KWM02  ]", {".KWM02", "abcdefghijkl", ""}, "[abcdefg ]"},                   // too long: cut at the column
      {"[.KWM02  ]", {".KWM02", "123,456,789", ""}, "[####### ]"},                    // a figure is never cut
      {"[.KWM02  ]", {".KWM02", "     123,456", ""}, "[123,456 ]"},                   // ... its padding gives way
      {"[.KWM02  ]", {".KWM02", "02-555-0199", ""}, "[####### ]"},                    // nor a telephone number
      {"[.KWM02   ]", {".KWM02", "홍길동전", ""}, "[홍길동전 ]"},                        // 8 CP949 bytes over 6 + 2
      {"[.KWM02    ]", {".KWM02", "홍길동전", ""}, "[홍길동전  ]"},                      // Hangul is two wide
      {"[.KWM02  ]", {".KWM02", "홍길동전", ""}, "[홍길동  ]"},                           // never half a syllable
      {"[.KWM02.KWM03]", {".KWM02", "abcdefg", ""}, "[abcdef.KWM03]"},              // no blank after: the marker's width
      {"[.kwm02][.KWM02]", {".KWM02", "x", ""}, "[x     ][x     ]"},               // without regard to case
      {"[.SEQ", {".SEQ", ".SEQ.SEQ", ""}, "[.SEQ.SEQ"},                            // the last column may run on, once
      {".HEAD  ", {".HEAD", "  기간: 2024.01.01  ", ""}, "  기간: 2024.01.01  "},      // ... over its blanks
      {"[.PG]", {"", "zz", ""}, "[.PG]"},                                           // empty marker skipped
  };
  for (const auto& c : cases) EXPECT_EQ(FillTemplate(c.line, std::span(&c.entry, 1)), c.filled) << c.line;
}

TEST(FillTemplate, NoValueMovesAnotherColumn) {
  // One template line, filled with blank, long and Hangul values in turn: every column starts where its
  // marker starts, and the text after the last column stays in place.
  const std::string line = " .SEQ .NAME     .TEL          .MOB          |끝";
  const int nameAt = 6, telAt = 16, mobAt = 30, endAt = 44;
  const std::vector<std::vector<TemplateEntry>> rows = {
      {{".SEQ", "   1", ""}, {".NAME", "", ""}, {".TEL", "", ""}, {".MOB", "", ""}},
      {{".SEQ", "   2", ""}, {".NAME", "아주아주긴고객이름입니다", ""}, {".TEL", "031 -4563-50981234", ""},
       {".MOB", "010-6124-2847-99", ""}},
      {{".SEQ", "   3", ""}, {".NAME", "홍길동", ""}, {".TEL", "02  -555-0199", ""}, {".MOB", "010-1234-5678", ""}},
      {{".SEQ", "   4", ""}, {".NAME", "a홍길동전", ""}, {".TEL", "전화없음전화없음", ""}, {".MOB", "없음", ""}},
  };
  for (const auto& row : rows) {
    const std::string filled = FillTemplate(line, row);
    SCOPED_TRACE(filled);
    EXPECT_EQ(TextWidth(filled), TextWidth(line));
    const std::string bytes = codec::toCp949(filled);
    EXPECT_EQ(bytes.substr(endAt), codec::toCp949("|끝"));
    for (const auto& [at, entry] : {std::pair{nameAt, row[1]}, {telAt, row[2]}, {mobAt, row[3]}}) {
      EXPECT_EQ(bytes[at - 1], ' ') << entry.name << ": the column before runs into it";
      // A telephone number too long for its column never prints cut (another number): its column fills
      // with '#'.
      const bool tooWide = TextWidth(entry.value) > 13 && entry.value[0] >= '0' && entry.value[0] <= '9';
      const std::string head = tooWide ? std::string("####") : codec::toCp949(TrimBlanksRight(CutText(entry.value, 4)));
      EXPECT_EQ(bytes.substr(at, head.size()), head) << entry.name;
    }
  }
}

TEST(FillTemplate, AFigureWiderThanItsColumnPrintsWholeWhereTheLineHasRoomAfterIt) {
  // The date of a consultation receipt's line "상담일시: .F01      .F02" is one wider than its column.
  const std::vector<TemplateEntry> receipt{{".F01", "2026.12.14", ""}, {".F02", "10:52", ""}};
  const std::vector<TemplateEntry> amounts{{".AMT", "1,234,567", ""}, {".NAME", "홍길동", ""}};
  const struct {
    std::string line;
    const std::vector<TemplateEntry>* entries;
    std::string filled;
  } cases[] = {
      // the last column runs on, so the line has room for the one it is pushed
      {"상담일시: .F01      .F02", &receipt, "상담일시: 2026.12.14 10:52"},
      // the next stretch of blanks takes the move back: what follows it stands in its place
      {".AMT  .NAME        |끝", &amounts, "1,234,567 홍길동   |끝"},
      // the line's own trailing blanks take it
      {"[.AMT  ]     ", &amounts, "[1,234,567 ] "},
      // one blank apart and the line closed: no room, the column fills with '#'
      {"[.AMT  ] |", &amounts, "[##### ] |"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FillTemplate(c.line, *c.entries), c.filled) << c.line;
    EXPECT_EQ(FillTemplate(c.line, *c.entries, true).find('#'), std::string::npos) << c.line;
  }
}

TEST(FillTemplate, EachLineAndOrderOfMarkersFillsByItsOwnPlaces) {
  // A list fills a few lines over and over; which marker takes an overlapping place follows the order of the
  // entries, and the same names on another line stand elsewhere. Taken in turn, twice, none borrows another's.
  const std::vector<TemplateEntry> shortFirst{{".A", "1", ""}, {".AB", "2", ""}};
  const std::vector<TemplateEntry> longFirst{{".AB", "2", ""}, {".A", "1", ""}};
  const struct {
    std::string line;
    const std::vector<TemplateEntry>* entries;
    std::string filled;
  } cases[] = {
      {".AB  x", &shortFirst, "1 B  x"},
      {".AB  x", &longFirst, "2    x"},
      {"x .A .AB", &shortFirst, "x 1  1 B"},
      {"x .A .AB", &longFirst, "x 1  2  "},
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) EXPECT_EQ(FillTemplate(c.line, *c.entries), c.filled) << c.line << " round " << round;
}

TEST(FillTemplate, KoreanTextAroundMarkersStaysWhole) {
  // In CP949 the trail byte of "똠" (8C 63) is the letter "c"; a byte-wise match or upper-casing would find
  // or change it. The text must come through unchanged.
  const std::vector<TemplateEntry> entries{{".C", "X", ""}, {".kwh02", "홍길동", "고 객 명"}};
  EXPECT_EQ(FillTemplate("똠c 똠.c .KWH02 똠", entries), "똠c 똠X  홍길동 똠");
  EXPECT_EQ(codec::toUtf8(codec::toCp949(FillTemplate("똠똠 .KWH02", entries))), "똠똠 홍길동");
}

TEST(FillTemplate, BlankOutLeavesBlanksOfTheReplacedWidth) {
  const std::vector<TemplateEntry> entries{{".SUM11", "1,234,567,890", ""}, {".PG", "1", ""}};
  EXPECT_EQ(FillTemplate("합계 .SUM11        | .PG|", entries, true), "합계 " + std::string(14, ' ') + "| " + "   |");
}
