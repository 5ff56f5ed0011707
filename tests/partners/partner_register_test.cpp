// The partner register list's rules on a real data folder: the computed columns, marking by conditions,
// the renumbering's cascade into the side tables and files (never over an existing file), and the
// spreadsheet import with its round trip through the export's columns.
#include "partners/PartnerRegister.h"

#include "PartnerFixture.h"
#include "base/RecordPicture.h"
#include "base/memofiles.h"
#include "base/recordmarking.h"
#include "base/schema.h"
#include "base/textwidth.h"
#include "sheets/sheetexport.h"
#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"
#include "partners/PartnerScope.h"
#include "partners/PartnerSearch.h"

#include <fstream>

using namespace partners;

namespace {

TEST(PartnerColumns, ComputedColumnsNameTheirValues) {
  // A row shows as marked when its code equals the current one. An empty code is no mark, and
  // neither is a code from another marking, such as "0041" against "0042".
  EXPECT_EQ(MarkColumnText("0042", "0042"), "선택");
  EXPECT_EQ(MarkColumnText("0041", "0042"), "");
  EXPECT_EQ(MarkColumnText("", "0042"), "");
  // Any value outside "0" to "3", the empty one included, reads as an error and is not taken for a
  // default.
  const std::pair<const char*, const char*> mail[] = {{"0", "제외"}, {"1", "사업"}, {"2", "본사"},
                                                      {"3", "모두"}, {"", "오류"},  {"9", "오류"}};
  for (const auto& [value, text] : mail) EXPECT_EQ(DirectMailColumnText(value), text) << value;
  // Here just "0" has a text. Unlike the mail column, an empty value stays blank and is no error.
  EXPECT_EQ(SmsColumnText("0"), "제외");
  EXPECT_EQ(SmsColumnText("1"), "");
  EXPECT_EQ(SmsColumnText(""), "");
}

// Works on real tables and files in the fixture's data folder. The helpers build side tables, fill
// them and read them back, so the tests can compare whole columns before and after an operation.
class PartnerRegisterTest : public PartnerFixture {
protected:
  // Side tables the data folder may not have yet, made with the fields their tags need.
  void makeTable(const char* file, const char* layout) {
    // A table the fixture already made keeps its own layout.
    if (!std::filesystem::exists(dir / file)) xb::Table::create((dir / file).string(), schema::parseFields(layout));
  }
  void addRow(xb::Table& t, const char* field, const std::string& value) {
    t.append();
    t.setString(field, value);
    t.post();
    t.commit();
  }
  // Reads in record order, with no range and no index, so rows come back in the order they were
  // added even after their keys changed. In key order "        17C" would come before "
  // 70C", and the expected lists below would not hold.
  std::vector<std::string> column(xb::Table& t, const char* field) {
    std::vector<std::string> out;
    t.clearRange();
    t.setIndexOrder(0);
    for (t.first(); !t.eof(); t.next()) out.push_back(t.getString(field));
    return out;
  }
  void touch(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // A missing file reads as an empty string, so comparing with the expected text also proves that
  // the file exists.
  static std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PartnerRegisterTest, MarkingByConditionsCountsAndReports) {
  // Numbers 101 to 140, both ends included, give the 40 partners expected out of 500.
  for (int i = 1; i <= 500; ++i) add(std::to_string(i), "업체");
  PartnerScope s;
  s.useNumber = true;
  s.numberFrom = "101";
  s.numberTo = "140";
  int count = 0, markCount = 0;
  std::string filterText, markCode;
  ASSERT_TRUE(MarkAll(partners, "QMM99", BuildScopeFilter(s), count, filterText, markCount, markCode));
  EXPECT_EQ(count, 40);
  EXPECT_EQ(markCount, 40);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "전체 500개중에\r\r40개의 자료가 선택되었습니다.\r");
  // Filtering by the returned code shows that the marks were really written to the records and not
  // just counted.
  partners.setFilter(MarkFilterText("QMM99", markCode, ""));
  EXPECT_EQ(partners.count(), 40u);
}

// The side tables hold the partner's number in three forms: followed by "C", bare, and with "C" in
// front. The number itself is right-aligned to ten places. CascadeNumber gets the plain number and
// has to find each form.
TEST_F(PartnerRegisterTest, RenumberingMovesEverySideRowAndBothFiles) {
  makeTable("QMLST.DBF", "QMLST01 C11, QMLST02 C10, QMLST03 C10, QMLST08 C5, QMLST09 C5");
  makeTable("QMCOM.DBF", "QMCOM01 C11");
  makeTable("QMCMEM.DBF", "QMCMEM01 C20, QMCMEM05 C10, QMCMEM06 C10");
  makeTable("QMMODEL.DBF", "QMMODEL01 C20, QMMODEL03 C10, QMMODEL04 C10, QMMODEL05 C10, QMMODEL06 C10, "
                           "QMMODEL07 C10, QMMODEL09 C10, QMMODEL66 C50");
  makeTable("QMREL.DBF", "QMREL01 C11");
  CascadeTables tables;
  // Opened after the tables are made, since a table missing at this point stays closed and is
  // passed over.
  tables.open(dir.path());
  // The key stands twice because changing the first row moves it in the index, and the second must
  // still be found. The row for 17 ends in the same digit and must stay, so the whole key has to
  // match.
  for (const char* key : {"         7C", "         7C", "        17C"}) {
    addRow(tables.transactions, "QMLST01", key);
    addRow(tables.equipment, "QMCOM01", key);
    addRow(tables.relations, "QMREL01", key);
  }
  for (const char* key : {"         7", "         7", "        17"}) {
    addRow(tables.staff, "QMCMEM06", key);
    addRow(tables.shipments, "QMMODEL07", key);
  }
  addRow(tables.documents, "QMDOC01", "C         7");
  addRow(tables.documents, "QMDOC01", "C         7");
  // The call log is opened on its own and is not one of the cascade's tables. Its row keeps the
  // old number, as checked below.
  xb::Table calls;
  OpenCallLogTable(dir.path(), calls, false);
  addRow(calls, "CIDSERI", "         7");
  // File names use the number without padding: "C7" for the picture, "7" for the memo.
  touch(record_picture::pictureFile(dir.path(), "C7"), "picture");
  touch(MemoFilePath(dir.path(), kPartnerMemoPrefix, "7"), "memo");

  CascadeNumber(tables, "         7", "        70");

  const std::vector<std::string> movedC = {"        70C", "        70C", "        17C"};
  EXPECT_EQ(column(tables.transactions, "QMLST01"), movedC);
  EXPECT_EQ(column(tables.equipment, "QMCOM01"), movedC);
  EXPECT_EQ(column(tables.relations, "QMREL01"), movedC);
  const std::vector<std::string> moved = {"        70", "        70", "        17"};
  EXPECT_EQ(column(tables.staff, "QMCMEM06"), moved);
  EXPECT_EQ(column(tables.shipments, "QMMODEL07"), moved);
  // One document row a partner: only the first moves.
  EXPECT_EQ(column(tables.documents, "QMDOC01"), (std::vector<std::string>{"C        70", "C         7"}));
  EXPECT_EQ(column(calls, "CIDSERI"), std::vector<std::string>{"         7"});
  EXPECT_EQ(slurp(record_picture::pictureFile(dir.path(), "C70")), "picture");
  EXPECT_EQ(slurp(MemoFilePath(dir.path(), kPartnerMemoPrefix, "70")), "memo");
  // The picture is moved, not copied, so nothing is left under the old number.
  EXPECT_FALSE(std::filesystem::exists(record_picture::pictureFile(dir.path(), "C7")));
  // A renumbering with no file in the way reports nothing.
  EXPECT_TRUE(messages.empty());
  tables.close();
}

TEST_F(PartnerRegisterTest, RenumberingNeverOverwritesAFileAndPassesMissingTablesOver) {
  // With the table gone, open() leaves relations closed and does not create it, and the cascade
  // must run through without an exception.
  std::filesystem::remove(dir / "QMREL.DBF");
  std::filesystem::remove(dir / "QMREL.NSX");
  touch(record_picture::pictureFile(dir.path(), "C7"), "old picture");
  // Files of partner 70 already stand where those of partner 7 would go. Both sides have to keep
  // their content, so the old files stay under the old number.
  touch(record_picture::pictureFile(dir.path(), "C70"), "other picture");
  touch(MemoFilePath(dir.path(), kPartnerMemoPrefix, "7"), "old memo");
  touch(MemoFilePath(dir.path(), kPartnerMemoPrefix, "70"), "other memo");
  CascadeTables tables;
  tables.open(dir.path());
  EXPECT_FALSE(tables.relations.isOpen());
  EXPECT_NO_THROW(CascadeNumber(tables, "         7", "        70"));
  EXPECT_EQ(slurp(record_picture::pictureFile(dir.path(), "C7")), "old picture");
  EXPECT_EQ(slurp(record_picture::pictureFile(dir.path(), "C70")), "other picture");
  EXPECT_EQ(slurp(MemoFilePath(dir.path(), kPartnerMemoPrefix, "7")), "old memo");
  EXPECT_EQ(slurp(MemoFilePath(dir.path(), kPartnerMemoPrefix, "70")), "other memo");
  // One message for each file that could not be moved, the picture and the memo.
  EXPECT_EQ(messages.size(), 2u);
  tables.close();
}

// ---- import -----------------------------------------------------------------------------------------------

sheet::RowCells row(std::initializer_list<std::pair<int, std::string>> cells) {
  sheet::RowCells r;
  // The tests number columns from 1, as a sheet does, while RowCells counts from 0: {4, name}
  // lands in r[3].
  for (const auto& [column, text] : cells) r[column - 1] = text;
  return r;
}

TEST_F(PartnerRegisterTest, ImportConvertsEachColumnAsTheCardWould) {
  // The values are typed as a user's sheet might hold them: an unpadded number, a date with
  // dashes, telephones without dashes and an address spread over two columns.
  const auto cells = row({{1, "12"},
                          {2, "2024-03-05"},
                          {4, "가나물류"},
                          {6, "01012345678"},
                          {14, "1,200"},
                          {15, "9876543210123.7"},
                          {21, "서울시 강남구"},
                          {22, "역삼동 123-4"},
                          {23, "0255501010"},
                          {24, "0255502020"},
                          {26, "612-020"},
                          {33, "2"},
                          {34, "0"}});
  EXPECT_EQ(ImportPartnerRow(partners, "skip", cells), "N");
  // The number is stored right-aligned to ten places, so "12" has to be sought with eight blanks
  // in front.
  ASSERT_TRUE(dispatch::SeekExact(partners, "QMM05", "QMM05", "        12"));
  auto f = [this](const char* field) { return TrimBlanks(partners.getString(field)); };
  EXPECT_EQ(partners.getString("QMM05"), "        12");
  EXPECT_EQ(f("QMM07"), "2024.03.05");
  EXPECT_EQ(f("QMC12"), "1,200");  // free text, as the card holds it
  EXPECT_EQ(f("QMC13"), "9876543210123.7");
  // The two address columns are joined and divided again at the lot number: "역삼동" moves up to the
  // first line and "123-4" alone becomes the detail.
  EXPECT_EQ(f("QMM22"), "서울시 강남구 역삼동");
  EXPECT_EQ(f("QMM23"), "123-4");
  EXPECT_EQ(f("QMM13"), "010-1234-5678");
  EXPECT_EQ(f("QMM39"), "2");
  EXPECT_EQ(f("QMM49"), "0");
  EXPECT_EQ(f("QMM17"), "612-020");  // the head office's, for choice "2"
  // The address key is the address and its detail without blanks. The dash of the lot number
  // stays, unlike in the telephone part of QMM65.
  EXPECT_EQ(f("QMM66"), "서울시강남구역삼동123-4");
  // The second telephone is in the key, so the quick search finds it.
  EXPECT_EQ(RunPartnerSearch(partners, {0, "02-555-02020", false, 0, ""}).outcome, PartnerSearchResult::Outcome::One);
}

TEST_F(PartnerRegisterTest, ImportCountsEmptyExistingAndNumberlessRows) {
  // A row with neither number nor date counts as empty, even if it has a name.
  EXPECT_EQ(ImportPartnerRow(partners, "skip", row({{4, "이름만"}})), "E");
  EXPECT_EQ(ImportPartnerRow(partners, "skip", row({{1, "12"}, {4, "처음"}})), "N");
  EXPECT_EQ(ImportPartnerRow(partners, "skip", row({{1, "12"}, {4, "둘째"}})), "D");
  // Blanks around the number are ignored, so " 12 " meets the existing partner 12. With "init", as
  // with "skip", that counts as a duplicate.
  EXPECT_EQ(ImportPartnerRow(partners, "init", row({{1, " 12 "}, {4, "셋째"}})), "D");
  // "over" writes to the existing record and reports "N", the same as for a new one. The count of
  // 1 below shows that no second record was added.
  EXPECT_EQ(ImportPartnerRow(partners, "over", row({{1, "12"}, {4, "넷째"}})), "N");
  EXPECT_EQ(partners.count(), 1u);
  ASSERT_TRUE(dispatch::SeekExact(partners, "QMM05", "QMM05", "        12"));
  EXPECT_EQ(TrimBlanks(partners.getString("QMM01")), "넷째");
  // Rows with a date and no number get the next numbers, one each, in every policy.
  EXPECT_EQ(ImportPartnerRow(partners, "over", row({{2, "2024.01.01"}, {4, "번호없음1"}})), "N");
  EXPECT_EQ(ImportPartnerRow(partners, "over", row({{2, "2024.01.01"}, {4, "번호없음2"}})), "N");
  EXPECT_EQ(partners.count(), 3u);
  std::vector<std::string> numbers;
  partners.setIndexOrder("QMM05");
  for (partners.first(); !partners.eof(); partners.next()) numbers.push_back(partners.getString("QMM05"));
  // Numbering goes on from the highest in the table: 12 is followed by 13 and then 14, so the
  // second row already sees the first one's number.
  EXPECT_EQ(numbers, (std::vector<std::string>{"        12", "        13", "        14"}));
}

TEST_F(PartnerRegisterTest, ExportedListImportsBackWithChoiceAndConsent) {
  const auto columns = PartnerExportColumns();
  // The import goes by position, so the order of these columns is part of the format. Index 32
  // here is column 33 of the import test above, the mail choice. Moving a column would put values
  // into the wrong fields on the way back.
  ASSERT_EQ(columns.size(), 37u);
  EXPECT_EQ(columns[31].field, "QMM17");
  EXPECT_EQ(columns[32].field, "QMM39");
  EXPECT_EQ(columns[33].field, "QMM49");
  EXPECT_EQ(columns[34].field, "QMC20");  // the card's remarks 1 to 3
  EXPECT_EQ(columns[35].field, "QMC14");
  EXPECT_EQ(columns[36].field, "QMC15");
  // Choice "2" takes the head office's postal code, so the import has to arrive at the same QMM17
  // as the record already holds.
  add("5", "수출업체", {{"QMM39", "2"}, {"QMM49", "0"}, {qmc::headPostCode, "612-020"}, {qmc::sitePhone2, "02-111-2222"}});
  add("6", "다른업체", {{"QMM39", "3"}, {"QMM49", "1"}});
  // The rows are all collected before the first import, because ImportPartnerRow works on the same
  // table and may move its position.
  std::vector<sheet::RowCells> rows;
  for (partners.first(); !partners.eof(); partners.next()) {
    sheet::RowCells r;
    for (std::size_t i = 0; i < columns.size(); ++i) r[i] = TrimBlanks(partners.getString(columns[i].field));
    rows.push_back(r);
  }
  // QMM39 and QMM49 are the choice and the consent. QMM17 and QMM65 depend on other fields, so
  // they show whether the import builds them the same way again.
  std::vector<std::array<std::string, 4>> before;
  for (partners.first(); !partners.eof(); partners.next())
    before.push_back({partners.getString("QMM39"), partners.getString("QMM49"), partners.getString("QMM17"),
                      partners.getString("QMM65")});
  for (const auto& r : rows) EXPECT_EQ(ImportPartnerRow(partners, "over", r), "N");
  std::vector<std::array<std::string, 4>> after;
  for (partners.first(); !partners.eof(); partners.next())
    after.push_back({partners.getString("QMM39"), partners.getString("QMM49"), partners.getString("QMM17"),
                     partners.getString("QMM65")});
  EXPECT_EQ(after, before);
}

}  // namespace

// An unchanged round trip changes nothing: the partners exported with the list's columns, written to a sheet
// file, read back and imported over themselves ("2. 덮어씁니다") keep every field byte for byte: an address
// line ending in a village stays on line 1, an empty yearly sales or staff count stays empty, one typed as
// words ("15억", "약20명") comes back as typed, and the remarks come back.
TEST_F(PartnerRegisterTest, ExportAndReimportOverItselfChangesNoField) {
  // The area code in QMM27 is padded to four places, "033 -", and has to come back with its blank.
  add("1", "가나상사", {{"QMM22", "강원도 홍천군 내면 율전리"}, {"QMM21", "250-871"}, {"QMC08", "김대표"},
                       {"QMM13", "010-1234-5678"}, {"QMM27", "033 -432-1234"}, {"QMC20", "월말 정산"},
                       {"QMC14", "담당 교체 예정"}, {"QMC15", "세금계산서 메일"}});
  // The detail line has a blank of its own, "123-4 2층", and must not be divided there.
  add("2", "다라물류", {{"QMM22", "서울 강남구 역삼동"}, {"QMM23", "123-4 2층"}, {"QMC12", "1200000000"},
                       {"QMC13", "35"}, {"QMM27", "02  -555-1234"}, {"QMM32", "경기도 양평군 양서면 목왕리"},
                       {"QMM39", "2"}});
  // "007", like "01" in the next record, would lose its zeros if the sheet treated it as a number.
  add("5", "자차운수", {{"QMC12", "15억"}, {"QMC13", "약20명"}, {"QMC09", "007"}});
  add("3", "마바상회", {{"QMM22", "충청남도 예산군 덕산면 사동리"}, {"QMM23", ""}, {"QMM12", "01"},
                       {"QMM49", "0"}});
  // With nothing but a number and a name, this partner shows that empty fields stay empty.
  add("4", "사아기계", {});
  // Takes each field untrimmed, so a change in padding counts as a difference. The order is set by
  // number on each call, because rows are compared by position and the import may leave another
  // order active.
  const auto snapshot = [this] {
    std::vector<std::vector<std::string>> rows;
    partners.setIndexOrder("QMM05");
    for (partners.first(); !partners.eof(); partners.next()) {
      std::vector<std::string> fields;
      for (int f = 0; f < partners.fieldCount(); ++f) fields.push_back(partners.getString(f));
      rows.push_back(fields);
    }
    return rows;
  };
  const auto before = snapshot();

  const auto columns = sheet::offeredColumns(PartnerExportColumns());
  // Chooses each offered column, as a full export would.
  std::vector<int> all;
  for (std::size_t i = 0; i < columns.size(); ++i) all.push_back(static_cast<int>(i));
  std::vector<sheet::Row> sheetRows;
  // Returning true asks for the next row.
  sheet::tableRows(partners, columns, all, {}, sheet::kMaxDataRows, [&](const sheet::Row& r) {
    sheetRows.push_back(r);
    return true;
  });
  // One heading row and five partners.
  ASSERT_EQ(sheetRows.size(), 6u);
  const auto file = dir / "partners.xlsx";
  sheet::writeXlsx(file, sheetRows);
  // Goes through a real file, so whatever the xlsx format does to the text is part of the test.
  // The policy is handed on to ImportPartnerRow for each row.
  const auto counts = sheet::importRows(sheet::readSheet(file), "over", [this](std::string_view policy, const sheet::RowCells& cells) {
    return ImportPartnerRow(partners, policy, cells);
  });
  // The heading is not counted as a partner.
  EXPECT_EQ(counts.processed(), 5u);

  const auto after = snapshot();
  // Has to stop the test on a mismatch, since the loops below index both lists by the same row.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t r = 0; r < before.size(); ++r)
    for (int f = 0; f < partners.fieldCount(); ++f)
      EXPECT_EQ(after[r][f], before[r][f]) << "row " << r + 1 << " " << partners.field(f).name;
}
