// The driver register's spreadsheet exchange without windows: the export's columns read back by THBNimport's
// row handler, the policies, and the table's order during and after the import.
#include "base/handover.h"
#include "dispatch/DriverSheets.h"

#include <gtest/gtest.h>

#include "base/openers.h"
#include "sheets/sheetentry.h"
#include "base/text.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRules.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

using namespace dispatch;
using sheet::Row;

namespace {

// Holds three stored drivers and a replacement import window. The importer built by walk() writes
// orderDuring, title and counts into the fixture while THBNimport runs, so a test reads them after
// that call returns.
class DriverSheets : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenHBDriverTable(dir.path(), kwn, true);
    // Cells are matched by position, in the order of DriverExportColumns: cell 9 is KWN06 and cell
    // 13 the memo KWN88. Driver 10 has nothing beyond number, date and name, so blank cells make
    // the round trip too.
    const std::vector<std::string> stored[] = {
        {"1", "2024.01.02", "홍길동", "800101-1", "서울12가3456", "수원", "카고", "2.5", "02-123-4567",
         "010-1111-2222", "123-456", "경기 수원시", "1-2", "첫줄\r\n둘째줄"},
        {"2", "2024.02.03", "김철수", "", "", "", "윙바디", "5", "", "010-3333-4444", "", "", "", ""},
        {"10", "2024.03.04", "이영희", "", "", "", "", "", "", "", "", "", "", ""},
    };
    // "N" means the row was written; "D" would mean that the number was already stored.
    for (const auto& cells : stored) EXPECT_EQ(ImportDriverRow(kwn, cells, DriverImportPolicy::Skip), "N");
  }
  // The export's rows of the whole table, the title row first, as a file would give them back.
  std::vector<Row> exported() {
    const auto columns = DriverExportColumns();
    std::vector<int> all(columns.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    std::vector<Row> rows;
    sheet::tableRows(kwn, columns, all, {}, sheet::kMaxDataRows, [&](const Row& r) {
      rows.push_back(r);
      return true;
    });
    // Going through a real file gives the rows back as the reader delivers them, not as tableRows
    // handed them over.
    const auto file = dir.path() / "drivers.xlsx";
    sheet::writeXlsx(file, rows);
    return sheet::readSheet(file);
  }
  // An import window stand-in: hands `rows` to the handler under `policy`, noting the target's order.
  sheet::SheetImporter walk(const std::vector<Row>& rows, std::string policy) {
    // The rows and the policy are captured by value because the importer runs after walk() has
    // returned.
    return [this, rows, policy](const sheet::SheetImport& r) {
      orderDuring = r.target->indexOrder();
      title = r.title;
      counts = sheet::importRows(rows, policy, r.handler);
      return true;
    };
  }
  // Leaves kwn on the driver it found. Tests rely on that: a getMemo or getString right after
  // field() reads the same row.
  std::string field(const char* number, const char* name) {
    EXPECT_TRUE(SeekExact(kwn, "KWN01", "KWN01", RightAlignNumber(number)));
    return kwn.getString(name);
  }

  xb::Table kwn;
  int orderDuring = -1;
  std::string title;
  sheet::ImportCounts counts;
};

}  // namespace

TEST_F(DriverSheets, ExportOffersTheFourteenColumnsInTheImportsOrder) {
  const auto columns = DriverExportColumns();
  ASSERT_EQ(columns.size(), 14u);
  const char* fields[] = {"KWN01", "KWN02", "KWN03", "KWN09", "KWN07", "KWN04", "KWN05",
                          "KWN08", "KWN34", "KWN06", "KWN31", "KWN32", "KWN33", "KWN88"};
  // The size assertion has to stop the test first, or a fifteenth column would read past the end
  // of fields.
  for (std::size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(columns[i].field, fields[i]);
  EXPECT_EQ(columns[2].caption, "기사님");
  EXPECT_EQ(columns[13].caption, "참고사항");
  EXPECT_EQ(kDriverExportKey, "HBDriver6");
}

TEST_F(DriverSheets, AnExportImportedUnderOverGivesTheDriversBackAndSkipLeavesThem) {
  const std::vector<Row> rows = exported();
  ASSERT_EQ(rows.size(), 4u);
  // Changed since the export: the import under "skip" leaves it, under "over" writes the sheet's values.
  ASSERT_TRUE(SeekExact(kwn, "KWN01", "KWN01", RightAlignNumber("2")));
  kwn.edit();
  kwn.setString("KWN03", "바뀐이름");
  kwn.post();
  // Starting from record order (0) lets the test tell a restored order from the driver-number
  // order used during the import.
  kwn.setIndexOrder(0);

  {
    Installed<sheet::SheetImporter> importer(handover::install<sheet::SheetImporter>, walk(rows, "skip"));
    EXPECT_TRUE(THBNimport(kwn));
  }
  EXPECT_EQ(title, "표준 엑셀포맷을 지원합니다.");
  // Drivers 1, 2 and 10 are all stored already, so "skip" counts three duplicates and the changed
  // name survives.
  EXPECT_EQ(counts.duplicate, 3u);
  EXPECT_EQ(TrimBlanks(field("2", "KWN03")), "바뀐이름");

  // The lookup in field() may have left another order, so 0 is set again before the second import.
  kwn.setIndexOrder(0);
  {
    Installed<sheet::SheetImporter> importer(handover::install<sheet::SheetImporter>, walk(rows, "over"));
    EXPECT_TRUE(THBNimport(kwn));
  }
  EXPECT_EQ(counts.processed(), 3u);
  EXPECT_NE(orderDuring, 0);  // by driver number while the rows go in
  EXPECT_EQ(kwn.indexOrder(), 0);  // and back to record order afterwards
  EXPECT_EQ(kwn.count(), 3u);
  EXPECT_EQ(TrimBlanks(field("2", "KWN03")), "김철수");
  EXPECT_EQ(kwn.getMemo("KWN88"), "");
  // Called for its seek alone: the checks below read driver 1 from the row it lands on.
  field("1", "KWN03");
  EXPECT_EQ(kwn.getMemo("KWN88"), "첫줄\r\n둘째줄");
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN06")), "010-1111-2222");
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN07")), "서울12가3456");
  // KWN65 is put together from five other fields, so a row whose name is overwritten needs it
  // rebuilt. The expected value comes from the stored fields, not from the sheet.
  EXPECT_EQ(kwn.getString("KWN65"), BuildKWN65({kwn.getString("KWN01"), kwn.getString("KWN03"), kwn.getString("KWN34"),
                                                kwn.getString("KWN06"), kwn.getString("KWN07")}));
}

TEST_F(DriverSheets, HandlerCountsBlankNumbersAndAppendsNewOnesUnderEveryPolicy) {
  const std::vector<Row> rows = {{"관리번호", "등록일자", "기사님"},
                                 {"", "2024.05.01", "번호없음"},
                                 {"1", "2024.05.01", "있는기사"},
                                 {"77", "2024.05.01", "새기사"}};
  // The cases build on each other. "skip" appends 77 and passes over 1; "init" then finds both
  // stored, giving two duplicates; "over" rewrites both. Each case adds up to three because the
  // title row is not counted.
  struct Case {
    const char* policy;
    std::size_t blank, duplicate, processed;
  } cases[] = {{"skip", 1, 1, 1}, {"init", 1, 2, 0}, {"over", 1, 0, 2}};
  for (const Case& c : cases) {
    const auto got = sheet::importRows(rows, c.policy, DriverRowHandler(kwn));
    EXPECT_EQ(got.blank, c.blank) << c.policy;
    EXPECT_EQ(got.duplicate, c.duplicate) << c.policy;
    EXPECT_EQ(got.processed(), c.processed) << c.policy;
  }
  EXPECT_EQ(kwn.count(), 4u);
  EXPECT_EQ(TrimBlanks(field("77", "KWN03")), "새기사");
  EXPECT_EQ(TrimBlanks(field("1", "KWN03")), "있는기사");
}

TEST_F(DriverSheets, WithoutAnImportWindowNothingHappens) {
  // With a null importer installed, THBNimport must return false and leave the order and the rows
  // as they were.
  Installed<sheet::SheetImporter> none(handover::install<sheet::SheetImporter>, nullptr);
  kwn.setIndexOrder(0);
  EXPECT_FALSE(THBNimport(kwn));
  EXPECT_EQ(kwn.indexOrder(), 0);
  EXPECT_EQ(kwn.count(), 3u);
}
