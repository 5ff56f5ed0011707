// The spreadsheet import without windows: the .xlsx and .xls readers over files the tests make (or the
// committed xlwt fixture), damaged input, and the row walk with a register-like handler.
#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "sheets/sheetexport.h"
#include "sheets/sheetimport.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using sheet::Row;

namespace {

// ORV_FIXTURES replaces the folder above "sheets", not the sheets folder itself. Without it the
// path comes from this source file: tests/sheets/ goes up to tests/, then down to
// tests/fixtures/sheets.
fs::path fixtures() {
  const char* env = std::getenv("ORV_FIXTURES");
  return (env ? fs::path(env) : fs::path(__FILE__).parent_path().parent_path() / "fixtures") / "sheets";
}

// Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty string
// rather than an error, so callers that need content must check for it.
std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so a reader
  // started on the next line sees the whole file. An existing file is truncated first.
  std::ofstream(p, std::ios::binary) << bytes;
}

// A package of the given parts, zipped with libzip.
void makePackage(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& parts) {
  int err = 0;
  // ZIP_TRUNCATE drops what an older archive of this name held, so the package has exactly the
  // given parts. A failed ASSERT below leaves this helper only; the calling test goes on and fails
  // at its own checks.
  zip_t* z = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, text] : parts) {
    // The last argument 0 means libzip neither copies nor frees the text. It reads the buffer when
    // the archive is closed, so the strings in parts must live until zip_close returns, which the
    // reference parameter ensures.
    zip_source_t* s = zip_source_buffer(z, text.data(), text.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0);
  }
  // The archive is written to disk here, so a bad source or path may show up only in this result.
  ASSERT_EQ(zip_close(z), 0);
}

// The order of the sheet elements decides which sheet is first. The first one carries r:id rId2,
// which has to be looked up in kRels.
const char* kWorkbook =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="첫째" sheetId="5" r:id="rId2"/><sheet name="둘째" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// The two worksheet targets are written in both permitted forms: rId1 relative to the xl folder,
// rId2 absolute from the package root. Both must lead to a part under xl/worksheets.
const char* kRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(</Relationships>)";
// String 1 is split into two runs that must be joined, with the trailing blank kept because of
// xml:space="preserve". The rPh text is a reading aid and must not be added, so the result is "홍길동
// ".
const char* kShared =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>성명</t></si>)"
    R"(<si><r><t>홍</t></r><r><rPr><b/></rPr><t xml:space="preserve">길동 </t></r><rPh><t>ホン</t></rPh></si></sst>)";
// A cell's s attribute is an index into cellXfs, not a format number: s="1" means format 14, a
// built-in date; s="2" means 164, a custom date. s="3" means 165, whose d stands inside quotes, so
// it is literal text and the cell remains a number.
const char* kStyles =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts><numFmt numFmtId="164" formatCode="yyyy&quot;년&quot;"/><numFmt numFmtId="165" formatCode="0.0&quot;d&quot;"/></numFmts>)"
    R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs></styleSheet>)";
// The first sheet in workbook order is sheet2.xml although its part and sheetId come second.
const char* kSheet2 =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
    R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>메모</t></is></c></row>)"
    R"(<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>1550000</v></c><c r="C2"><v>12.5</v></c>)"
    R"(<c r="D2" s="1"><v>45413</v></c><c r="E2"><f>B2*2</f><v>3100000</v></c><c r="F2" t="str"><f>"가"&amp;"나"</f><v>가나</v></c>)"
    R"(<c r="G2" t="b"><v>1</v></c><c r="H2" s="3"><v>2.5</v></c></row>)"
    R"(<row r="4"><c r="B4" t="inlineStr"><is><r><t>=1</t></r><r><t>+1</t></r></is></c><c r="D4" s="2"><v>1</v></c></row>)"
    R"(</sheetData></worksheet>)";
// This is the second sheet in workbook order, so its text turning up in a result would show that
// the reader chose by part name or sheetId.
const char* kSheet1 =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
    R"(<row r="1"><c r="A1" t="inlineStr"><is><t>둘째 시트</t></is></c></row></sheetData></worksheet>)";

// The package has every part the constants refer to. Tests that need a missing or altered part
// build their own list instead.
void makeHandMade(const fs::path& file) {
  makePackage(file, {{"xl/workbook.xml", kWorkbook},
                     {"xl/_rels/workbook.xml.rels", kRels},
                     {"xl/sharedStrings.xml", kShared},
                     {"xl/styles.xml", kStyles},
                     {"xl/worksheets/sheet1.xml", kSheet1},
                     {"xl/worksheets/sheet2.xml", kSheet2}});
}

}  // namespace

TEST(SheetRead, HandMadeXlsxGivesTheFirstSheetsCellsInTheirColumns) {
  TempDir dir;
  makeHandMade(dir / "hand.xlsx");
  const auto rows = sheet::readSheet(dir / "hand.xlsx");
  ASSERT_EQ(rows.size(), 4u);
  // B1 is absent from the XML, so an empty string has to hold its place and keep C1 in the third
  // column.
  EXPECT_EQ(rows[0], (Row{"성명", "", "메모"}));
  // Serial 45413 counts days from 1900 and is 2024.05.01. The formula cells give their stored
  // results, a boolean 1 becomes TRUE, and H2 stays 2.5 because its format is no date.
  EXPECT_EQ(rows[1], (Row{"홍길동 ", "1550000", "12.5", "2024.05.01", "3100000", "가나", "TRUE", "2.5"}));
  // Row 3 does not occur in the XML at all, yet it takes a place, so that index plus one remains
  // the sheet's row number.
  EXPECT_EQ(rows[2], Row{});
  // B4 joins its runs "=1" and "+1" into plain text that is not evaluated. D4 is serial 1 under
  // the custom date format, the first day of the 1900 count.
  EXPECT_EQ(rows[3], (Row{"", "=1+1", "", "1900.01.01"}));
}

TEST(SheetRead, PrefixedElementsAndEmptyRowsReadTheSame) {
  TempDir dir;
  // The elements carry the prefix x:, so names have to be matched without it. Row 2 is a
  // self-closing element, and rowBreaks after the data begins with the same letters as row but
  // must not add one.
  const char* sheet =
      R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)"
      R"(<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>가 &amp; &lt;나&gt;</x:t></x:is></x:c></x:row>)"
      R"(<x:row r="2"/><x:row r="3" spans="1:2"><x:c r="B3"><x:v>5</x:v></x:c></x:row></x:sheetData>)"
      R"(<x:rowBreaks count="1"><x:brk id="3"/></x:rowBreaks></x:worksheet>)";
  // There is no styles or shared strings part here, although kRels names the latter. A sheet that
  // uses neither must still be read.
  makePackage(dir / "p.xlsx", {{"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kRels},
                               {"xl/worksheets/sheet2.xml", sheet}});
  EXPECT_EQ(sheet::readSheet(dir / "p.xlsx"), (std::vector<Row>{{"가 & <나>"}, {}, {"", "5"}}));
}

TEST(SheetRead, AWorkbookCountingFrom1904GivesTheSameDates) {
  TempDir dir;
  std::string workbook = kWorkbook;
  // The flag goes in just before the sheets element; everything else in the workbook stays as in
  // the other tests.
  workbook.insert(workbook.find("<sheets>"), R"(<workbookPr date1904="1"/>)");
  // The 1904 count starts 1462 days after the 1900 one, so 43951 + 1462 = 45413, the same day as
  // D2 of the handmade sheet.
  const char* sheet = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                      R"(<row r="1"><c r="A1" s="1"><v>43951</v></c></row></sheetData></worksheet>)";
  makePackage(dir / "d.xlsx", {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", kRels},
                               {"xl/styles.xml", kStyles}, {"xl/worksheets/sheet2.xml", sheet}});
  EXPECT_EQ(sheet::readSheet(dir / "d.xlsx"), (std::vector<Row>{{"2024.05.01"}}));
}

TEST(SheetRead, XlwtFixtureReadsTextNumbersAndDates) {
  const auto rows = sheet::readSheet(fixtures() / "basic.xls");
  // This has to be an ASSERT, since the lines below index up to rows[2].
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Row{"성명", "금액", "비율", "일자", "메모"}));
  // The .xls reader must give the same texts as the .xlsx one: whole numbers without a decimal
  // point, dates as yyyy.mm.dd, and a typed "=1+1" as text.
  EXPECT_EQ(rows[1], (Row{"홍길동", "1550000", "12.5", "2024.05.01", "=1+1"}));
  // FreeXL gives no formula results: the formula cell comes back empty.
  EXPECT_EQ(rows[2], (Row{"", "007"}));
}

// A cell at the sheet's last column (XFD) in every row: only the columns a register takes are kept, and a
// row holds no more cells than it keeps.
TEST(SheetRead, CellsBeyondTheRegistersColumnsAreLeftOut) {
  TempDir dir;
  const std::size_t rowCount = 3000;
  std::string sheet = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
  // The title row has a cell in the last column kept (CV) and in the first one left out (CW).
  sheet += R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="CV1" t="inlineStr"><is><t>끝</t></is></c>)"
           R"(<c r="CW1" t="inlineStr"><is><t>넘침</t></is></c><c r="XFD1"><v>1</v></c></row>)";
  // Each of these rows has two cells to keep and one in XFD, column 16384. Filling the gap between
  // them would cost thousands of empty strings per row.
  for (std::size_t r = 2; r <= rowCount; ++r) {
    const std::string n = std::to_string(r);
    sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n + "\" t=\"s\"><v>1</v></c>" +
             "<c r=\"XFD" + n + "\" t=\"inlineStr\"><is><t>멀리</t></is></c></row>";
  }
  sheet += "</sheetData></worksheet>";
  makePackage(dir / "far.xlsx", {{"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kRels},
                                 {"xl/sharedStrings.xml", kShared}, {"xl/worksheets/sheet2.xml", sheet}});

  const auto rows = sheet::readSheet(dir / "far.xlsx");
  ASSERT_EQ(rows.size(), rowCount);
  // CV is column 3 * 26 + 22 = 100, so the title row is exactly as long as the columns kept and
  // its last entry is CV. A row of any other length would mean that CW slipped in or CV was lost.
  ASSERT_EQ(rows[0].size(), sheet::kSheetColumns);
  EXPECT_EQ(rows[0].front(), "성명");
  EXPECT_EQ(rows[0].back(), "끝");
  std::size_t slots = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // Index r is sheet row r + 1, and column A holds that number. The row must end after B, with
    // no empty cells standing for the way to XFD.
    ASSERT_EQ(rows[r], (Row{std::to_string(r + 1), "홍길동 "})) << "row " << r + 1;
    slots += rows[r].capacity();
  }
  // Capacity is summed, not size, so memory reserved for dropped cells counts too: two slots in
  // each of 2999 rows make 5998.
  EXPECT_EQ(slots, 2 * (rowCount - 1));

  // The .xls reader keeps no more columns than asked for either.
  EXPECT_EQ(sheet::readSheet(fixtures() / "basic.xls", 2)[1], (Row{"홍길동", "1550000"}));
}

TEST(SheetRead, TheContentNotTheNameDecidesTheReader) {
  TempDir dir;
  // An .xlsx body under an .XLS name, then the reverse below. Going by the extension would send
  // both files to the wrong reader.
  sheet::writeXlsx(dir / "named.XLS", {{"가", "나"}});
  EXPECT_EQ(sheet::readSheet(dir / "named.XLS"), (std::vector<Row>{{"가", "나"}}));
  fs::copy_file(fixtures() / "basic.xls", dir / "named.xlsx");
  EXPECT_EQ(sheet::readSheet(dir / "named.xlsx")[1][0], "홍길동");
}

TEST(SheetRead, BadFilesAreRefusedWithTheOpenMessage) {
  TempDir dir;
  sheet::writeXlsx(dir / "good.xlsx", {{"가"}, {"1"}});
  const auto good = fileBytes(dir / "good.xlsx");
  const auto xls = fileBytes(fixtures() / "basic.xls");
  // Half of an .xlsx lacks the zip directory, which stands at the end of the file. The last case
  // has no bytes here because its file is a real archive, built separately below, that merely
  // lacks xl/workbook.xml.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"empty", ""},
      {"text", "성명,금액\n"},
      {"truncated xlsx", good.substr(0, good.size() / 2)},
      {"truncated xls", xls.substr(0, 1024)},
      {"zip without workbook", std::string()},
  };
  makePackage(dir / "nowb.xlsx", {{"xl/worksheets/sheet1.xml", kSheet1}});
  for (const auto& [what, bytes] : cases) {
    const auto file = what == "zip without workbook" ? dir / "nowb.xlsx" : dir / "bad.bin";
    // The other cases take turns in one bad.bin, each replacing the bytes of the one before.
    if (what != "zip without workbook") writeBytes(file, bytes);
    try {
      sheet::readSheet(file);
      // Reached only if the reader returned rows. An exception of another type is not caught below
      // and fails the test as well.
      ADD_FAILURE() << what << " was read";
    } catch (const sheet::OpenError& e) {
      EXPECT_STREQ(e.what(), "엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.");
    }
  }
  // A name that does not exist is refused with the same exception type as a damaged file.
  EXPECT_THROW(sheet::readSheet(dir / "none.xlsx"), sheet::OpenError);
}

// Both readers over damaged files. FreeXL reads past its buffers on some of them (in its child process);
// the reading process must only see a refused file.
TEST(SheetRead, APartThatUnpacksBeyondTheBoundIsRefused) {
  TempDir dir;
  std::string big = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
  // 2 << 20 is 2,097,152 blanks between the tags: valid XML without a row, which compresses to
  // very little.
  big += std::string(2 << 20, ' ') + "</sheetData></worksheet>";
  makePackage(dir / "big.xlsx", {{"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kRels},
                                 {"xl/worksheets/sheet2.xml", big}});
  const auto bytes = fileBytes(dir / "big.xlsx");
  ASSERT_LT(bytes.size(), 100000u);  // a small file that unpacks to 2 MB
  // The bound applies to the unpacked size. 1 << 20 (1,048,576) lies below the part's size and
  // refuses it; 4 << 20 lies above it, and the same bytes then read as a sheet without rows.
  EXPECT_THROW(sheet::readXlsx(bytes, 1 << 20), sheet::OpenError);
  EXPECT_TRUE(sheet::readXlsx(bytes, 4 << 20).empty());
}

TEST(SheetRead, MutatedFilesNeverCrash) {
  TempDir dir;
  makeHandMade(dir / "hand.xlsx");
  sheet::writeXlsx(dir / "ours.xlsx", {{"성명", "금액"}, {"홍길동", "1550000"}});
  const std::vector<std::string> seeds{fileBytes(dir / "hand.xlsx"), fileBytes(dir / "ours.xlsx"),
                                       fileBytes(fixtures() / "basic.xls")};
  // A fixed start value gives the same mutations in every run, so a failing round can be repeated.
  // The arithmetic is unsigned and wraps at 32 bits by definition.
  std::uint32_t state = 12345;
  auto next = [&] { return state = state * 1664525u + 1013904223u; };
  int read = 0;
  for (std::size_t s = 0; s < seeds.size(); ++s) {
    const auto& seed = seeds[s];
    // An unreadable fixture would come back as an empty string, and the modulo by bytes.size()
    // below would then divide by zero.
    ASSERT_FALSE(seed.empty()) << "seed " << s << " was not found";
    // Fewer rounds for the .xls: each one starts a child process.
    for (int round = 0; round < (s < 2 ? 300 : 80); ++round) {
      std::string bytes = seed;
      // Between 1 and 8 bytes are overwritten, for example 1 + 10 % 8 = 3 in round 10. A place may
      // be hit twice or get the value it had, so a round can leave the file readable.
      for (int k = 0; k < 1 + round % 8; ++k) bytes[next() % bytes.size()] = static_cast<char>(next());
      writeBytes(dir / "m.bin", bytes);
      try {
        // Two outcomes are accepted: rows, or OpenError. Any other exception leaves the loop and
        // fails the test, and a crash ends the test program.
        sheet::readSheet(dir / "m.bin");
        ++read;
      } catch (const sheet::OpenError&) {
      }
    }
  }
  SUCCEED() << read << " mutated files were still readable";
}

TEST(SheetRead, NumbersTakeTheirShortestText) {
  // The text is the shortest that reads back as the same double: 0.1 without its binary tail, but
  // sixteen digits for 1.0 / 3. Whole numbers get neither a point nor an exponent.
  const std::vector<std::pair<double, std::string>> cases{
      {1550000, "1550000"}, {12.5, "12.5"}, {0.1, "0.1"}, {-3, "-3"}, {1.0 / 3, "0.3333333333333333"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(sheet::numberText(v), text);
}

namespace {

// A register's import class in small: column A is the key; keys already present are answered by policy.
struct FakeRegister {
  // Keys stored before the import. Keys written during it are not added, so a key repeated within
  // one sheet would not be answered as stored.
  std::set<std::string> present;
  std::vector<std::string> written;
  // The answers drive the counting in importRows: "E" for blank, "D" for already stored, "N" for
  // written. The blank check comes first, so a row without a key is not looked up, whatever the
  // policy.
  std::string operator()(std::string_view policy, const sheet::RowCells& cells) {
    if (cells[0].empty()) return "E";
    if (present.count(cells[0]) && policy != "over") return "D";
    written.push_back(cells[0]);
    return "N";
  }
};

// One title row and ten data rows, two of them without a key, which leaves the keys 1 to 8.
std::vector<Row> tenRows() {
  std::vector<Row> rows{{"번호", "성명"}};
  for (const char* key : {"1", "2", "", "3", "4", "", "5", "6", "7", "8"}) rows.push_back({key, "고객"});
  return rows;
}

}  // namespace

TEST(SheetImport, SkipAndOverCountAndReportAsTheRegisterAnswers) {
  struct Case {
    std::string policy;
    std::size_t written;
    std::string message;
  };
  // Of ten rows two are blank and the keys 2, 4 and 7 are stored. Under skip 10 - 2 - 3 = 5 rows
  // are written; under over the stored ones go through as well, which gives 8 and no duplicates.
  const std::vector<Case> cases{
      {"skip", 5,
       "전체 자료갯수 10중에 \r자료가 공백이라서 제외된 자료가 2개 이고\r기존에 존재하는 자료라서 제외된 자료가 3개 입니다."
       "\r\r정상적으로 5개의 자료가 처리되었습니다."},
      {"over", 8,
       "전체 자료갯수 10중에 \r자료가 공백이라서 제외된 자료가 2개 이고\r기존에 존재하는 자료라서 제외된 자료가 0개 입니다."
       "\r\r정상적으로 8개의 자료가 처리되었습니다."},
  };
  for (const auto& c : cases) {
    FakeRegister reg{{"2", "4", "7"}, {}};
    std::vector<std::size_t> seen;
    // std::ref lets the import fill this reg; a copied handler would leave reg.written empty here.
    const auto counts = sheet::importRows(tenRows(), c.policy, std::ref(reg), [&](std::size_t r) { seen.push_back(r); });
    EXPECT_EQ(reg.written.size(), c.written) << c.policy;
    EXPECT_EQ(sheet::closingMessage(counts), c.message) << c.policy;
    // Progress counts data rows from 1: the title row is not reported, and the last call carries
    // the total.
    EXPECT_EQ(seen.front(), 1u);
    EXPECT_EQ(seen.back(), 10u);
  }
}

TEST(SheetImport, CellsAreSheetColumnsAndTheLastEntryIsAlwaysEmpty) {
  Row wide;
  // 120 cells are more than the register's columns: entries 0 to 99 are filled and c100 to c119
  // are dropped, so entry 100 remains empty for handlers that read it.
  for (int i = 0; i < 120; ++i) wide.push_back("c" + std::to_string(i));
  std::vector<sheet::RowCells> got;
  sheet::importRows({{"title"}, wide, {"", "B"}}, "skip", [&](std::string_view, const sheet::RowCells& cells) {
    got.push_back(cells);
    return std::string("N");
  });
  // The title row is not passed to the handler, so three rows make two calls.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0][0], "c0");
  EXPECT_EQ(got[0][99], "c99");
  EXPECT_EQ(got[0][100], "");
  EXPECT_EQ(got[1][1], "B");  // not carried over from the row before
  EXPECT_EQ(got[1][2], "");
}

TEST(SheetImport, ARowWithACharacterOutsideTheCodePageIsNotWrittenAndIsNamed) {
  FakeRegister reg;
  // The emoji has no place in the code page. The fake register accepts any key, so "2" missing
  // from reg.written shows that the row was held back before the handler was called.
  const auto counts = sheet::importRows({{"번호"}, {"1"}, {"2", "😀"}, {"3"}}, "skip", std::ref(reg));
  EXPECT_EQ(reg.written, (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(counts.processed(), 2u);
  const auto message = sheet::closingMessage(counts);
  // rfind with position 0 tests for a prefix. The total of 3 includes the row left out.
  EXPECT_EQ(message.rfind("전체 자료갯수 3중에 ", 0), 0u);
  // The row is named as the spreadsheet shows it, with the title as row 1, so the second data row
  // is row 3.
  EXPECT_NE(message.find("정상적으로 2개의 자료가 처리되었습니다.\r\r저장할 수 없는 글자가 있어서 제외된 엑셀 행 : 3"),
            std::string::npos)
      << message;
}

// A row the register leaves out for a reason is not counted blank: the closing message names it with the reason.
TEST(SheetImport, ARowRejectedForAReasonIsNamedWithItNotCountedBlank) {
  const auto counts = sheet::importRows({{"일자"}, {"01"}, {"32"}, {""}, {"02"}}, "skip",
                                        [](std::string_view, const sheet::RowCells& cells) -> std::string {
                                          if (cells[0].empty()) return "E";
                                          // rejectRow wraps the reason into the answer string, so
                                          // a handler can pass it back through the same return
                                          // value as the letters.
                                          if (cells[0] == "32") return sheet::rejectRow("일자가 해당월에 없습니다 (32)");
                                          return "N";
                                        });
  // Four data rows split into one blank, two written and one rejected. The rejected row counts in
  // the total of 4 but in neither of the two left-out figures.
  EXPECT_EQ(counts.blank, 1u);
  EXPECT_EQ(counts.processed(), 2u);
  EXPECT_EQ(sheet::closingMessage(counts),
            "전체 자료갯수 4중에 \r자료가 공백이라서 제외된 자료가 1개 이고\r기존에 존재하는 자료라서 제외된 자료가 0개 "
            "입니다.\r\r정상적으로 2개의 자료가 처리되었습니다.\r\r다음 엑셀 행은 저장하지 않았습니다 :\r 3행: 일자가 "
            "해당월에 없습니다 (32)");
}

// Number cells as a sheet gives them: what is no number, or more than the field holds, is refused with a reason.
TEST(SheetImport, WholeNumberCellsAreReadOrRefusedWithAReason) {
  struct Case {
    const char* cell;
    // The width of the field that is to take the number, in characters, with the sign included: at
    // width 9, 999999999 and -99999999 fit, while -999999999 needs ten and is refused.
    int width;
    // Blanks around the cell and thousands commas are ignored, an empty cell reads as 0, and
    // decimals are cut off, not rounded: 12345.99 gives 12345. An exponent too large for a double
    // must be reported as too big, not as text.
    bool read;
    std::int64_t value;
    const char* reason;
  } cases[] = {
      {"", 9, true, 0, ""},
      {"  1,234,500 ", 9, true, 1'234'500, ""},
      {"12345.99", 9, true, 12'345, ""},
      {"-99999999", 9, true, -99'999'999, ""},
      {"1.5E+3", 9, true, 1'500, ""},
      {"999999999", 9, true, 999'999'999, ""},
      {"1000000000", 9, false, 0, "지출 칸의 숫자가 너무 큽니다 (1000000000)"},
      {"-999999999", 9, false, 0, "지출 칸의 숫자가 너무 큽니다 (-999999999)"},
      {"1E+15", 9, false, 0, "지출 칸의 숫자가 너무 큽니다 (1E+15)"},
      {"2.5E+16", 12, false, 0, "지출 칸의 숫자가 너무 큽니다 (2.5E+16)"},
      {"1e+400", 12, false, 0, "지출 칸의 숫자가 너무 큽니다 (1e+400)"},
      {"TRUE", 9, false, 0, "지출 칸이 숫자가 아닙니다 (TRUE)"},
      {"#DIV/0!", 9, false, 0, "지출 칸이 숫자가 아닙니다 (#DIV/0!)"},
      {"1E", 9, false, 0, "지출 칸이 숫자가 아닙니다 (1E)"},
      {"-", 9, false, 0, "지출 칸이 숫자가 아닙니다 (-)"},
  };
  for (const Case& c : cases) {
    // -1 is none of the expected values, so a successful call that forgets to set the result is
    // noticed, even for the empty cell that must give 0.
    std::int64_t value = -1;
    std::string reason;
    EXPECT_EQ(sheet::readWholeNumberCell(c.cell, c.width, "지출", value, reason), c.read) << c.cell;
    if (c.read) {
      EXPECT_EQ(value, c.value) << c.cell;
    }
    // Checked in both outcomes: a cell that was read must leave the reason empty.
    EXPECT_EQ(reason, c.reason) << c.cell;
  }
}

TEST(SheetImport, PoliciesFollowTheChoicesAndAnythingElseStops) {
  EXPECT_EQ(sheet::policyOf(0), "skip");
  EXPECT_EQ(sheet::policyOf(1), "over");
  EXPECT_EQ(sheet::policyOf(2), "init");
  // -1 and 3 lie just outside the choices 0 to 2. Both must map to "stop" and not fall back on a
  // policy that writes.
  EXPECT_EQ(sheet::policyOf(-1), "stop");
  EXPECT_EQ(sheet::policyOf(3), "stop");
  EXPECT_EQ(sheet::kPolicyChoices[0].caption, "1. 중복된 자료가 있으면 건너 뜁니다");
}

// A register takes only a sheet with its own export's title row: another register's export picked by mistake
// is refused, naming the file and the first column whose title differs.
TEST(SheetImport, OnlyASheetWithTheRegistersOwnTitleRowIsTaken) {
  // The titles are compared with their blanks removed, so "업 체 명" matches "업체명" and "고객 분류"
  // matches "고객분류".
  const std::vector<std::string> titles{"업체번호", "구분일자", "고객분류", "업 체 명"};
  const std::string file = "/data/DOC/VELDOR-QMB.xlsx";
  // A sheet may stop short of the titles or go on beyond them, but every column up to its last
  // title must match. A blank between two titles is therefore a difference, as in the case that
  // names column B, and a sheet without rows already fails at A.
  struct Case {
    const char* what;
    std::vector<Row> rows;
    const char* column;  // the column named in the refusal; nullptr when the sheet is taken
  } cases[] = {
      {"the own export", {{"업체번호", "구분일자", "고객분류", "업 체 명"}, {"11", "2026.01.02"}}, nullptr},
      {"blanks inside and around a title", {{" 업체번호", "구분일자 ", "고객 분류", "업체명"}}, nullptr},
      {"an export made before the last columns were added", {{"업체번호", "구분일자"}, {"11"}}, nullptr},
      {"columns right of the titles", {{"업체번호", "구분일자", "고객분류", "업 체 명", "메모"}}, nullptr},
      {"the cash book's export", {{"일자", "적요", "비고", "지출", "수입"}, {"01", "운송수입"}}, "A"},
      {"one title in the middle differs", {{"업체번호", "구분일자", "분류", "업 체 명"}}, "C"},
      {"a blank title in the middle", {{"업체번호", "", "고객분류"}}, "B"},
      {"no title row: the data start at once", {{"11", "2026.01.02", "기타", "한빛물류"}}, "A"},
      {"an empty sheet", {}, "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The result is empty when the sheet is accepted and otherwise holds the refusal text. The
    // streamed *refusal below is evaluated only when its check fails.
    const auto refusal = sheet::foreignSheet(file, c.rows, titles);
    if (!c.column) {
      EXPECT_FALSE(refusal) << *refusal;
      continue;
    }
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("불러올 수 없습니다"), std::string::npos) << *refusal;
    EXPECT_NE(refusal->find(file), std::string::npos) << *refusal;
    EXPECT_NE(refusal->find(std::string(c.column) + "열의 제목"), std::string::npos) << *refusal;
  }
  // With no titles to compare there is nothing to refuse.
  EXPECT_FALSE(sheet::foreignSheet(file, {{"아무 제목"}}, {})) << "a register without an export takes any sheet";
}
