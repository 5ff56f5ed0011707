// The table-to-spreadsheet export without windows: column choice and its settings, names, buffer rows, the
// row cap, and the .xlsx writer read back both through the import reader and as raw sheet XML.
#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/ini.h"
#include "sheets/sheetexport.h"
#include "sheets/sheetimport.h"
#include "support/ChildProcess.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using sheet::Row;

namespace {

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One part of the package, unpacked with libzip, independent of our reader.
std::string packagePart(const fs::path& file, const char* name) {
  // Failures come back as marker texts instead of an exception, so a failing check prints what
  // went wrong.
  int err = 0;
  zip_t* z = zip_open(file.string().c_str(), ZIP_RDONLY, &err);
  if (!z) return "<no zip>";
  std::string out;
  if (zip_file_t* f = zip_fopen(z, name, 0)) {
    char buf[4096];
    // The signed type matters: zip_fread returns 0 at the end and -1 on an error, and either must
    // stop the loop.
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    zip_fclose(f);
  } else {
    out = "<no part>";
  }
  // Closes the archive without writing anything back to it.
  zip_discard(z);
  return out;
}

// Gives bare names in the order the directory yields them, which is unspecified, so a caller
// expecting several files has to sort first.
std::vector<fs::path> filesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  return out;
}

}  // namespace

TEST(SheetExport, ColumnNamesRunFromAToAN) {
  // The cases sit where the naming changes: 25 is the last single letter and 26 the first pair. 39
  // is 26 + 13, hence "AN", the last of the 40 columns a user can choose.
  const std::vector<std::pair<int, std::string>> cases{{0, "A"}, {1, "B"}, {25, "Z"}, {26, "AA"}, {39, "AN"}};
  for (const auto& [i, name] : cases) EXPECT_EQ(sheet::columnName(i), name) << i;
}

TEST(SheetExport, PicksAreStoredUnderTheKeyCutAtItsFirstDotAndComeBack) {
  TempDir dir;
  // The settings file lies in LOG under the program folder, so pointing that at a temporary folder
  // starts the test with no stored picks.
  ProgramFolder program(dir.path());
  auto picks = sheet::loadPicks("KWN.DBF");
  ASSERT_EQ(picks.size(), 40u);
  // An underscore means that nothing is chosen for that place.
  for (const auto& p : picks) EXPECT_EQ(p, "_");

  // Index 1 is stored as F02, as the keys count from 1, and the blanks around the caption are cut
  // off on the way.
  picks[1] = " 성명 ";
  sheet::savePicks("KWN.DBF", picks);
  const auto file = dir.path() / "LOG" / "DBF2XLS.INI";
  EXPECT_EQ(ini::readString(file, "KWN", "F02", "?"), "성명");
  EXPECT_EQ(ini::readKeys(file, "KWN").size(), 40u);  // every key is written, unused ones too
  EXPECT_EQ(sheet::loadPicks("KWN.anything")[1], "성명");
  EXPECT_EQ(sheet::loadPicks("KWN")[0], "_");
}

TEST(SheetExport, ChosenColumnsFollowThePicksOrElseTakeEverySourceColumn) {
  const std::vector<std::string> captions{"번호", "성명", "전화", "주소"};
  struct Case {
    std::vector<std::string> picks;
    std::vector<int> chosen;
  };
  // The picks set the order as well as the choice: "주소" before "번호" gives {3, 0}. Blanks,
  // underscores and captions the table lacks are passed over, and when nothing is left all columns
  // are taken.
  const std::vector<Case> cases{
      {std::vector<std::string>(40, "_"), {0, 1, 2, 3}},
      {{"", " ", "_"}, {0, 1, 2, 3}},
      {{"_", "성명"}, {1}},
      {{"주소", "_", "번호", "없는칸"}, {3, 0}},
      {{"없는칸"}, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(sheet::chosenColumns(c.picks, captions), c.chosen);
  // Cells are trimmed, and column 5, which this row does not have, gives an empty cell so that
  // later cells keep their places.
  EXPECT_EQ(sheet::pickCells({" 1 ", "홍길동  "}, {1, 0, 5}), (Row{"홍길동", "1", ""}));
}

TEST(SheetExport, UserCellFieldsAreUdfAndTwoDigits) {
  EXPECT_EQ(sheet::userCellNumber("UDF-07"), 7);
  EXPECT_EQ(sheet::userCellNumber("UDF-42"), 42);
  // One digit, three digits, letters or a lower-case prefix all give -1, as does the name of an
  // ordinary field.
  for (const char* name : {"UDF-7", "UDF-123", "UDF-AB", "udf-01", "KWN01"}) EXPECT_EQ(sheet::userCellNumber(name), -1) << name;
}

TEST(SheetExport, ProposedNamesCarryTheSourceAndTheDate) {
  TempDir dir;
  ProgramFolder program(dir.path());
  // The source loses its extension, the year keeps two digits, and month and day are padded with
  // zeros. An empty source leaves out its part together with the dash.
  EXPECT_EQ(sheet::proposedPath("DBF", "KWN.DBF", 2024, 5, 1), dir.path() / "DOC" / "VELDOR-KWN-24-05-01.xlsx");
  EXPECT_EQ(sheet::proposedName("SDF", "", 2024, 5, 1), "VELDOR-SDF-24-05-01.xlsx");
  EXPECT_EQ(sheet::proposedName("ADV", "", 2031, 12, 9), "VELDOR-ADV-31-12-09.xlsx");
}

TEST(SheetExport, BufferRowsQuoteTimesBelowTheCaptionsAndKeepNinetyCells) {
  Row wide(95, "x");
  // Only two digits, a colon and two digits count as a time, so "1:30" and "12:300" stay bare, and
  // so does the same time in the caption row. The row of 95 cells is cut to 90.
  const auto rows = sheet::bufferRows({{"12:30", "시각"}, {"12:30", "1:30", "12:300", "가나:다"}, wide});
  EXPECT_EQ(rows[0], (Row{"12:30", "시각"}));
  EXPECT_EQ(rows[1], (Row{"\"12:30\"", "1:30", "12:300", "가나:다"}));
  EXPECT_EQ(rows[2].size(), 90u);
}

TEST(SheetExport, TheCapIsAnXlsxSheetAndItsWarningNamesIt) {
  EXPECT_EQ(sheet::cappedRows(70000), 70000u);
  // An .xlsx sheet holds 1,048,576 rows and the title takes one of them, which leaves 1,048,575
  // for data.
  EXPECT_EQ(sheet::cappedRows(2000000), 1048575u);
  EXPECT_EQ(sheet::cappedRows(7, 5), 5u);
  EXPECT_EQ(sheet::capWarning(), "엑셀로 저장가능한 자료갯수는 1,048,575개 입니다.\r\n나머지 자료는 엑셀로 저장되지 않으니 주의 바랍니다.");
  EXPECT_EQ(sheet::capWarning(5), "엑셀로 저장가능한 자료갯수는 5개 입니다.\r\n나머지 자료는 엑셀로 저장되지 않으니 주의 바랍니다.");
  EXPECT_EQ(sheet::countMessage(12), "해당자료가 12개 존재합니다");
}

TEST(SheetExport, CellsAreWrittenAsTextAndReadBackAsTyped) {
  TempDir dir;
  const auto file = dir / "out.xlsx";
  // A memo's line breaks and a text that looks like the file's own escape of them come back as typed.
  const std::vector<Row> rows{{"성명", "값", "코드"}, {"홍길동", "=1+1", "007"}, {"", "12.50", "\"12:30\""}, {},
                              {"끝", "첫줄\r\n둘째줄\t", "_x000D_"}};
  // The rows hold what a spreadsheet would change by itself: a formula, leading zeros, a trailing
  // zero, an empty first cell and an empty row between filled ones.
  sheet::writeXlsx(file, rows);
  EXPECT_EQ(sheet::readSheet(file), rows);
  const auto xml = packagePart(file, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(xml.find("<f>"), std::string::npos) << xml;
  // Also guards the check before it, which would pass on a part that could not be read at all.
  EXPECT_NE(xml.find("=1+1"), std::string::npos) << xml;
  EXPECT_EQ(filesIn(dir.path()), std::vector<fs::path>{"out.xlsx"});
}

// 70,000 rows exceed the 65,536 that an old .xls sheet can hold.
TEST(SheetExport, SeventyThousandRowsAllGoBelowTheTitleRow) {
  TempDir dir;
  const auto file = dir / "many.xlsx";
  sheet::XlsxWriter writer(file);
  writer.addRow({"번호", "성명"});
  for (int i = 1; i <= 70000; ++i) writer.addRow({std::to_string(i), "고객"});
  // The target appears only on close(), so reading must wait for it.
  writer.close();
  const auto back = sheet::readSheet(file);
  ASSERT_EQ(back.size(), 70001u);
  EXPECT_EQ(back.back(), (Row{"70000", "고객"}));
}

TEST(SheetExport, AFailedOrAbandonedSaveLeavesTheExistingFileAsItWas) {
  TempDir dir;
  const auto file = dir / "keep.xlsx";
  { std::ofstream(file) << "old"; }
  {
    sheet::XlsxWriter writer(file);
    writer.addRow({"new"});
    // destroyed without close(): the save was cancelled
  }
  EXPECT_EQ(fileBytes(file), "old");
  EXPECT_EQ(filesIn(dir.path()), std::vector<fs::path>{"keep.xlsx"});

  // A missing folder is an error for the caller to see; the writer does not create it.
  EXPECT_ANY_THROW(sheet::writeXlsx(dir / "missing" / "x.xlsx", {{"a"}}));
  EXPECT_FALSE(fs::exists(dir / "missing"));

  sheet::writeXlsx(file, {{"new"}});
  EXPECT_EQ(sheet::readSheet(file), (std::vector<Row>{{"new"}}));
}

// An export killed half-way leaves its book in the temporary folder and its temporary beside the target; the
// next export into that folder removes both, and the file the killed one was writing keeps its content.
TEST(SheetExport, AKilledExportsTemporariesGoAtTheNextExport) {
  TempDir out, temp;
  const char* const old = std::getenv("TMPDIR");
  // The text is copied because setenv may invalidate the pointer from getenv; afterwards the
  // pointer only tells whether the variable was set.
  const std::string kept = old ? old : "";
  ::setenv("TMPDIR", temp.path().c_str(), 1);
  // A destructor puts TMPDIR back even when an ASSERT leaves the test early, and it tells an unset
  // variable from an empty one.
  struct Restore {
    bool had;
    std::string value;
    ~Restore() { had ? ::setenv("TMPDIR", value.c_str(), 1) : ::unsetenv("TMPDIR"); }
  } restore{old != nullptr, kept};
  const auto file = out / "고객.xlsx";
  { std::ofstream(file) << "old"; }
  // The child reports ready with 5,000 rows added and the writer still open, then waits to be
  // killed. SIGKILL lets no destructor run, so both temporaries stay behind.
  const int code = killWhenReady([&](const std::function<void()>& ready) {
    sheet::XlsxWriter writer(file);
    for (int i = 1; i <= 5000; ++i) writer.addRow({std::to_string(i), "고객"});
    ready();
    standStill();
  });
  ASSERT_EQ(code, 100 + SIGKILL);
  ASSERT_EQ(filesIn(temp.path()).size(), 1u) << "the killed export's book";
  ASSERT_EQ(filesIn(out.path()).size(), 2u) << "the target and the temporary beside it";

  // The new export has another name than the killed one: the clean-up covers the folder's
  // leftovers, not just those of its own target.
  sheet::writeXlsx(out / "다른.xlsx", {{"new"}});
  EXPECT_TRUE(filesIn(temp.path()).empty());
  auto names = filesIn(out.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<fs::path>{"고객.xlsx", "다른.xlsx"}));
  EXPECT_EQ(fileBytes(file), "old");
  EXPECT_EQ(sheet::readSheet(out / "다른.xlsx"), (std::vector<Row>{{"new"}}));
}

// Columns marked as numbers are written as number cells below the title row, so that a spreadsheet totals
// them; a text that is not a whole number, and every other column, stays text as shown.
TEST(SheetExport, MarkedColumnsAreWrittenAsNumbers) {
  TempDir dir;
  const auto file = dir / "numbers.xlsx";
  const std::vector<Row> rows{{"순번", "미수잔액", "고객번호", "비고"},
                              {"   1", "  1,234,500", "0000000012", "1,000"},
                              {"   2", "-30,000", "        13", ""},
                              {"   3", "없음", "        14", "x"}};
  // One flag per column. The customer number is left unmarked because as a number it would lose
  // its leading zeros.
  sheet::writeXlsx(file, rows, std::vector<bool>{true, true, false, false});
  const auto back = sheet::readSheet(file, 4);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0], (Row{"순번", "미수잔액", "고객번호", "비고"}));
  // The marked amount loses its blanks and commas on becoming a number, while "1,000" in the
  // unmarked last column keeps its comma.
  EXPECT_EQ(back[1], (Row{"1", "1234500", "0000000012", "1,000"}));
  // The empty last cell is not read back, so this row has three cells.
  EXPECT_EQ(back[2], (Row{"2", "-30000", "        13"}));
  EXPECT_EQ(back[3], (Row{"3", "없음", "        14", "x"}));
  // A comma must have digits before it and groups of three after it. Sixteen digits are refused
  // too, as a spreadsheet keeps only 15 significant ones.
  EXPECT_EQ(sheet::wholeNumberCell(" 1,2"), std::nullopt);
  EXPECT_EQ(sheet::wholeNumberCell(",12"), std::nullopt);
  EXPECT_EQ(sheet::wholeNumberCell("1234567890123456"), std::nullopt);
  EXPECT_EQ(sheet::wholeNumberCell("-7"), -7.0);
}
