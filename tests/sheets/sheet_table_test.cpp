// The spreadsheet exchange over dBase tables: a register's table as export rows, read back from the file,
// and the "init" emptying of an import's table while it is or is not in use elsewhere.
#include <gtest/gtest.h>

#include "sheets/sheetexport.h"
#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

using sheet::Row;
using sheet::TableColumn;

namespace {

// Each test gets a fresh three-record table. The names cover a text that looks like a formula and
// one with blanks on both sides.
class SheetTable : public ::testing::Test {
protected:
  void SetUp() override {
    path = (dir / "KWN.DBF").string();
    xb::Table::create(path, {{"CODE", 'C', 5}, {"NAME", 'C', 20}, {"TEL", 'C', 14}});
    xb::Table t;
    t.open(path);
    for (const auto& [code, name, tel] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"00001", "홍길동", "010-1234-5678"}, {"00002", "=1+1", ""}, {"00003", " 김철수 ", "02-555-1234"}}) {
      t.append();
      t.setString("CODE", code);
      t.setString("NAME", name);
      t.setString("TEL", tel);
      t.post();
    }
  }

  std::vector<Row> export_(xb::Table& t, const std::vector<std::string>& picks, std::size_t cap,
                           std::size_t stopAfter = 1000) {
    // These are the steps an export takes: cut the list to the offered columns, match the picks
    // against their captions, then walk the table.
    const auto columns = sheet::offeredColumns(list);
    std::vector<std::string> captions;
    for (const auto& c : columns) captions.push_back(c.caption);
    std::vector<Row> rows;
    sheet::tableRows(t, columns, sheet::chosenColumns(picks, captions),
                     [](int n, xb::Table& table, std::string& value) {
                       // Called for calculated columns. The value arrives holding "UDF" and n is
                       // the number from the field name, so UDF-07 at code 00001 becomes
                       // "UDF7:00001".
                       value += std::to_string(n) + ":" + table.getString("CODE");
                     },
                     cap, [&](const Row& r) {
                       rows.push_back(r);
                       // Returning false ends the walk after the row just stored. The title row
                       // counts as well: stopAfter 2 leaves the title and two records.
                       return rows.size() <= stopAfter;
                     });
    return rows;
  }

  TempDir dir;
  std::string path;
  // The blank field name ends the list, so the second NAME is not offered. Captions are used
  // without their outer blanks.
  std::vector<TableColumn> list{{"CODE", "번호"}, {"NAME", " 성명 "}, {"UDF-07", "계산"}, {"TEL", "전화"},
                                {"", "끝"}, {"NAME", "뒤"}};
};

}  // namespace

TEST_F(SheetTable, OfferedColumnsEndAtTheFirstBlankFieldName) {
  EXPECT_EQ(sheet::offeredColumns(list).size(), 4u);
  // 95 usable entries are cut to the limit of 90.
  EXPECT_EQ(sheet::offeredColumns(std::vector<TableColumn>(95, {"F", "f"})).size(), 90u);
}

TEST_F(SheetTable, RecordsBecomeRowsOfTheChosenColumnsAndTheRecordStays) {
  xb::Table t;
  t.open(path);
  // The walk moves through the table, so it starts from a record other than the first or last to
  // show that the position is restored.
  t.go(2);
  struct Case {
    std::vector<std::string> picks;
    std::size_t cap, stopAfter;
    std::vector<Row> rows;
  };
  // The pick "_" matches no caption and is dropped, no picks at all mean every offered column, and
  // the cap counts records without the title row.
  const std::vector<Case> cases{
      {{"_", "성명", "계산"}, 1000, 1000,
       {{"성명", "계산"}, {"홍길동", "UDF7:00001"}, {"=1+1", "UDF7:00002"}, {"김철수", "UDF7:00003"}}},
      {{}, 2, 1000, {{"번호", "성명", "계산", "전화"}, {"00001", "홍길동", "UDF7:00001", "010-1234-5678"},
                     {"00002", "=1+1", "UDF7:00002", ""}}},
      {{"전화"}, 1000, 2, {{"전화"}, {"010-1234-5678"}, {""}}},  // the progress window was cancelled
  };
  for (const auto& c : cases) {
    EXPECT_EQ(export_(t, c.picks, c.cap, c.stopAfter), c.rows);
    EXPECT_EQ(t.recNo(), 2u);
  }
}

TEST_F(SheetTable, AnEqualsSignReadsBackFromTheFileAsTyped) {
  xb::Table t;
  t.open(path);
  sheet::writeXlsx(dir / "KWN.xlsx", export_(t, {"성명"}, sheet::kMaxDataRows));
  EXPECT_EQ(sheet::readSheet(dir / "KWN.xlsx"), (std::vector<Row>{{"성명"}, {"홍길동"}, {"=1+1"}, {"김철수"}}));
}

TEST_F(SheetTable, InitEmptiesTheTableOnlyWhenNobodyElseHasItOpen) {
  xb::Table target, linked;
  target.open(path);
  linked.open(path);
  {
    xb::Table elsewhere;
    elsewhere.open(path);
    // linked is named and may stay open; elsewhere is what prevents the emptying. After the
    // refusal the table must be usable as before: shared, with its records, on the first one.
    EXPECT_FALSE(sheet::emptyTarget(target, &linked));
    EXPECT_EQ(target.count(), 3u);
    EXPECT_EQ(target.mode(), xb::OpenMode::Shared);
    EXPECT_EQ(target.recNo(), 1u);
    EXPECT_TRUE(linked.isOpen());
  }
  EXPECT_TRUE(sheet::emptyTarget(target, &linked));
  EXPECT_EQ(target.count(), 0u);
  EXPECT_EQ(target.mode(), xb::OpenMode::Shared);
  EXPECT_TRUE(linked.isOpen());
  // An open data set not named as linked counts as another user.
  EXPECT_FALSE(sheet::emptyTarget(target, nullptr));
  // With linked closed, target is the only one left on the table, so no linked data set has to be
  // named.
  linked.close();
  EXPECT_TRUE(sheet::emptyTarget(target, nullptr));
}
