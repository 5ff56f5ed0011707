// The route-fare rules without windows: the lookup both ways, the fare written to every existing direction,
// the pick lists' filters over real rows, the deletes that need the table alone, the ledger range and the
// spreadsheet row handler, and the grid's number checks.
#include "base/handover.h"
#include "dispatch/RouteFares.h"

#include <gtest/gtest.h>

#include <map>

#include "base/openers.h"
#include "sheets/sheetentry.h"
#include "sheets/sheetexport.h"
#include "base/text.h"
#include "dispatch/DispatchTables.h"
#include "support/ChildRace.h"
#include "support/DataFolderFixture.h"
#include "support/RouteFareBuilder.h"
#include "support/SourceTree.h"
#include "xbase/Table.h"

using namespace dispatch;

namespace {

// Fixture whose tests share one open fare table, kwa, in the order of tag KWA12. In its rows KWA12
// holds the origin, KWA22 the destination, KWA05 the fare, KWA03 the distance, KWA04 the minutes
// and KWA06 the mark. Rows go in through add(), whose record number lets a test come back to a row
// after the order, filter or position has changed.
class RouteFares : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenHBRouteFareTable(dir.path(), kwa, false, false, "KWA.DBF");
    kwa.setIndexOrder("KWA12");
  }
  std::uint32_t add(const std::string& from, const std::string& to, std::int64_t fare, std::int64_t km = 0,
                    std::int64_t min = 0, const std::string& mark = "") {
    return RouteFareBuilder(from, to).fare(fare).km(km).minutes(min).mark(mark).addTo(kwa);
  }
  // Moves kwa to the row, so a check on where the function under test left the table has to run
  // before this is called.
  std::int64_t fareAt(std::uint32_t recno) {
    kwa.go(recno);
    return kwa.getInt("KWA05");
  }
  // The rows a pick list shows, each as "origin>destination".
  std::vector<std::string> picked(const PickQuery& q) {
    // A second handle on the same file, so the order and filter set for the list leave those of
    // kwa alone.
    xb::Table list;
    OpenJZRouteFareTable(dir.path(), list, false, false, "KWA.DBF");
    list.setIndexOrder(q.tag);
    // An empty filter text means the query relies on its tag alone to choose the rows.
    if (!q.filter.empty()) list.setFilter(q.filter);
    std::vector<std::string> rows;
    for (list.first(); !list.eof(); list.next())
      rows.push_back(TrimBlanks(list.getString("KWA12")) + ">" + TrimBlanks(list.getString("KWA22")));
    return rows;
  }
  xb::Table kwa;
};

TEST_F(RouteFares, LookUpFindsEitherDirectionAndShowsTheRouteAsEntered) {
  // The stored row runs 부산 to 서울 and the question is put the other way round, so a hit has to come
  // from the swapped pair.
  add("부산", "서울", 450000, 400, 300);
  const RouteFareLookup reverse = LookUpRouteFare(kwa, "서울", "부산");
  EXPECT_TRUE(reverse.found);
  EXPECT_EQ(reverse.fare, 450000);
  EXPECT_EQ(reverse.distance, 400);
  EXPECT_EQ(reverse.minutes, 300);
  // The line follows the typed direction, not the stored one, and the blanks around " 서울 " are
  // dropped.
  EXPECT_EQ(ScanResultLine(reverse, " 서울 ", "부산"), "서울 → 부산");

  // With both directions stored, the row that matches as asked wins: 470000 one way, 450000 the
  // other.
  add("서울", "부산", 470000, 401, 290);
  const RouteFareLookup both = LookUpRouteFare(kwa, "서울", "부산");
  EXPECT_FALSE(both.reversed);
  EXPECT_EQ(both.fare, 470000);
  EXPECT_EQ(LookUpRouteFare(kwa, "부산", "서울").fare, 450000);

  // 부산진 begins with the stored name 부산, so this fails if names are compared by their beginning
  // alone.
  const RouteFareLookup none = LookUpRouteFare(kwa, "서울", "부산진");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.fare + none.distance + none.minutes, 0);
  EXPECT_EQ(ScanResultLine(none, "서울", "부산진"), "운행구간을 찾을수가 없습니다.");
}

TEST_F(RouteFares, WriteRouteFareUpdatesEveryExistingDirectionAndNeverAppends) {
  const auto ab = add("서울", "부산", 470000);
  const auto ba = add("부산", "서울", 450000);
  // Same origin, and a destination that begins with 부산: its fare of 1 must survive the write to 서울
  // and 부산.
  const auto other = add("서울", "부산진", 1);
  kwa.go(other);
  // The result is the number of rows written: 2 when both directions exist, 1 for a one-way route,
  // 0 when there is none.
  EXPECT_EQ(WriteRouteFare(kwa, "서울", "부산", 1200000), 2);
  EXPECT_EQ(kwa.recNo(), other) << "the data set stays on its row";
  EXPECT_EQ(fareAt(ab), 1200000);
  EXPECT_EQ(fareAt(ba), 1200000);
  EXPECT_EQ(fareAt(other), 1);

  const auto oneWay = add("대전", "대구", 10);
  // Asked as 대구 to 대전 while the row is stored as 대전 to 대구; the fare still reaches it.
  EXPECT_EQ(WriteRouteFare(kwa, "대구", "대전", 20), 1);
  EXPECT_EQ(fareAt(oneWay), 20);

  const auto before = kwa.recordCount();
  EXPECT_EQ(WriteRouteFare(kwa, "광주", "목포", 30), 0);
  EXPECT_EQ(kwa.recordCount(), before);
}

TEST_F(RouteFares, PickListsFilterByTheTypedTextsQuoted) {
  add("서울 강남", "부산", 1);
  add("서울 강남", "대전", 1);
  add("서울 종로", "부산", 1);
  add("인천", "부산", 1);
  // The quote inside this destination tests how typed text is put into a filter expression.
  add("인천", "광주\"남구", 1);

  // With nothing typed each origin comes once: 서울 강남 has two routes but shows a single row, so
  // five rows give three.
  EXPECT_EQ(picked(OriginPickQuery("")), (std::vector<std::string>{"서울 강남>부산", "서울 종로>부산", "인천>부산"}));
  EXPECT_EQ(picked(OriginPickQuery(" 서울 ")), (std::vector<std::string>{"서울 강남>부산", "서울 종로>부산"}));
  // Every route from an origin holding the text: one destination may come once per origin.
  EXPECT_EQ(picked(DestinationPickQuery("서울", "")),
            (std::vector<std::string>{"서울 강남>대전", "서울 강남>부산", "서울 종로>부산"}));
  EXPECT_EQ(picked(DestinationPickQuery("서울", "부")), (std::vector<std::string>{"서울 강남>부산", "서울 종로>부산"}));
  // Without an origin each destination once.
  EXPECT_EQ(picked(DestinationPickQuery("", "")).size(), 3u);
  // The typed quote has to be matched as a character; taken as the end of the literal it would
  // spoil the filter.
  EXPECT_EQ(picked(DestinationPickQuery("", "광주\"")), (std::vector<std::string>{"인천>광주\"남구"}));
}

TEST_F(RouteFares, DeletesTakeTheTableAloneOrDeleteNothing) {
  // Two of the three rows carry the mark 자동, which tells the two kinds of delete apart.
  add("서울", "부산", 1, 0, 0, "자동");
  add("서울", "대전", 2);
  add("서울", "대구", 3, 0, 0, "자동");

  // While this second handle is open the table can't be had alone, so both deletes must return
  // false and leave kwa open, shared and with its three rows.
  xb::Table other;
  OpenJZRouteFareTable(dir.path(), other, false, false, "KWA.DBF");
  EXPECT_FALSE(DeleteRoutesExclusively(kwa, true));
  EXPECT_FALSE(DeleteRoutesExclusively(kwa, false));
  EXPECT_TRUE(kwa.isOpen());
  EXPECT_EQ(kwa.mode(), xb::OpenMode::Shared);
  EXPECT_EQ(kwa.count(), 3u);
  other.close();

  // True removes the marked rows and leaves 대전; false, further down, removes what remains.
  EXPECT_TRUE(DeleteRoutesExclusively(kwa, true));
  ASSERT_EQ(kwa.count(), 1u);
  kwa.first();
  EXPECT_EQ(TrimBlanks(kwa.getString("KWA22")), "대전");

  EXPECT_TRUE(DeleteRoutesExclusively(kwa, false));
  EXPECT_EQ(kwa.count(), 0u);
}

TEST_F(RouteFares, WholeRangeTakesTheSmallestAndGreatestOriginWhateverTheOrder) {
  EXPECT_EQ(WholeOriginRange(kwa).from, "");
  add("인천", "부산", 1);
  const auto middle = add("강릉", "부산", 1);
  add("서울", "부산", 1);
  // Order 0 and a row in the middle: the range must come from the values, and both order and
  // position must be as before afterwards.
  kwa.setIndexOrder(0);
  kwa.go(middle);
  const OriginRange r = WholeOriginRange(kwa);
  EXPECT_EQ(r.from, "강릉");
  EXPECT_EQ(r.to, "인천");
  EXPECT_EQ(kwa.recNo(), middle);
  EXPECT_EQ(kwa.indexOrder(), 0);

  // The ends were typed the wrong way round and with blanks; they come back trimmed and in
  // ascending order.
  const OriginRange settled = SettledRange(" 서울 ", "강릉");
  EXPECT_EQ(settled.from, "강릉");
  EXPECT_EQ(settled.to, "서울");
  EXPECT_EQ(LedgerTitle(settled), "구간요금 관리대장 ( 자동: 강릉 ~ 서울 )");
  kwa.setFilter(LedgerFilter(settled));
  // Both ends belong to the range: 강릉 and 서울 pass, 인천 sorts after 서울 and drops out.
  EXPECT_EQ(kwa.count(), 2u);
  // A typed quote cannot break out of the literal.
  kwa.setFilter(LedgerFilter({"\"", "\") .or. (.t."}));
  EXPECT_EQ(kwa.count(), 0u);
}

TEST_F(RouteFares, ImportRowsFollowTheDuplicatePolicy) {
  const auto existing = add("서울", "부산", 100, 1, 2, "자동");
  const sheet::RowHandler handle = RouteFareRowHandler(kwa);
  // Fills the leading cells and leaves the rest empty, as in a sheet row with missing columns.
  auto row = [](std::vector<std::string> v) {
    sheet::RowCells cells{};
    for (std::size_t i = 0; i < v.size(); ++i) cells[i] = v[i];
    return cells;
  };
  // An origin of blanks counts as empty and gives "E".
  EXPECT_EQ(handle("skip", row({" ", ""})), "E");
  // A route already in the table gives "D" under both "skip" and "init", and its fare stays 100.
  EXPECT_EQ(handle("skip", row({"서울", "부산", "999"})), "D");
  EXPECT_EQ(handle("init", row({"서울", "부산", "999"})), "D");
  EXPECT_EQ(fareAt(existing), 100);

  // Under "over" the cells are trimmed before the route is looked up, so the existing row is
  // rewritten instead of a second one being added.
  EXPECT_EQ(handle("over", row({" 서울", "부산 ", "200", "30", "40"})), "N");
  kwa.go(existing);
  EXPECT_EQ(kwa.getInt("KWA05"), 200);
  EXPECT_EQ(kwa.getInt("KWA03"), 30);
  EXPECT_EQ(kwa.getInt("KWA04"), 40);
  EXPECT_EQ(TrimBlanks(kwa.getString("KWA06")), "자동") << "an overwritten row keeps its mark";

  EXPECT_EQ(handle("skip", row({"대전", "", "5"})), "N");
  EXPECT_TRUE(LookUpRouteFare(kwa, "대전", "").found) << "an origin without a destination is stored";
  EXPECT_EQ(kwa.count(), 2u);
}

// Four imports of one sheet under "skip" at once, and one more killed wherever it stands: each route is
// stored once.
TEST_F(RouteFares, SimultaneousImportsStoreEachRouteOnce) {
  constexpr int kImports = 4, kKilled = 1, kRoutes = 60;
  const auto codes = raceChildren(kImports, kKilled, [&](int, bool endless) {
    // Each child opens its own handle, since the race is between separate users of the file.
    xb::Table t;
    OpenHBRouteFareTable(dir.path(), t, false, false, "KWA.DBF");
    t.setIndexOrder("KWA12");
    const sheet::RowHandler handle = RouteFareRowHandler(t);
    do {
      for (int i = 0; i < kRoutes; ++i) {
        sheet::RowCells cells{};
        // Seven origins are shared among 60 distinct destinations: i = 8 gives 출발1 and 도착8, so all
        // 60 routes differ.
        cells[0] = "출발" + std::to_string(i % 7);
        cells[1] = "도착" + std::to_string(i);
        cells[2] = "1000";
        // "D" is expected here, because another child may have stored the route first; just "E"
        // makes the child fail.
        if (handle("skip", cells) == "E") return false;
      }
    } while (endless);
    return true;
  });
  EXPECT_EQ(codes, raceFinished(kImports, kKilled));

  kwa.refresh();
  std::map<std::string, int> rows;
  kwa.setIndexOrder(0);
  for (kwa.first(); !kwa.eof(); kwa.next())
    ++rows[TrimBlanks(kwa.getString("KWA12")) + ">" + TrimBlanks(kwa.getString("KWA22"))];
  // The size shows that no route was lost, the counts below that none was stored twice.
  EXPECT_EQ(rows.size(), std::size_t(kRoutes));
  for (const auto& [route, n] : rows) EXPECT_EQ(n, 1) << route;
}

// The export's five columns come back through THBAimport into a table that changed meanwhile; the walk runs
// by origin and destination and the grid's own order comes back afterwards.
TEST_F(RouteFares, AnExportImportedUnderOverRestoresTheFares) {
  const auto seoul = add("서울", "부산", 100, 400, 300);
  add("대전", "광주", 50, 170, 120);
  const auto columns = RouteFareExportColumns();
  std::vector<int> all(columns.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  std::vector<sheet::Row> rows;
  sheet::tableRows(kwa, columns, all, {}, sheet::kMaxDataRows, [&](const sheet::Row& r) {
    rows.push_back(r);
    return true;
  });
  // One heading row plus the two routes.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][2], "요금(원)");

  // Changes the fare after the export, so that the import has something to put back.
  kwa.go(seoul);
  kwa.edit();
  kwa.setInt("KWA05", 999);
  kwa.post();
  kwa.setIndexOrder(0);
  int orderDuring = -1;
  std::string title;
  sheet::ImportCounts counts;
  {
    // Stands in for the importer: it notes the order and title it is given, then feeds the
    // exported rows straight to the handler.
    Installed<sheet::SheetImporter> importer(handover::install<sheet::SheetImporter>, [&](const sheet::SheetImport& r) {
      orderDuring = r.target->indexOrder();
      title = r.title;
      counts = sheet::importRows(rows, "over", r.handler);
      return true;
    });
    EXPECT_TRUE(THBAimport(kwa));
  }
  EXPECT_EQ(title, " 엑셀포맷을 지원합니다.");
  // Three rows went in, but the heading is not counted as processed.
  EXPECT_EQ(counts.processed(), 2u);
  EXPECT_NE(orderDuring, 0);
  EXPECT_EQ(kwa.indexOrder(), 0);
  EXPECT_EQ(kwa.count(), 2u);
  EXPECT_EQ(fareAt(seoul), 100);
  kwa.go(seoul);
  EXPECT_EQ(kwa.getInt("KWA03"), 400);
  EXPECT_EQ(kwa.getInt("KWA04"), 300);
}

TEST_F(RouteFares, GridNumbersOutsideTheirFieldsAreRefused) {
  // ok means the check returns no message. Distance takes up to 9999 and the fare up to 9,999,999;
  // commas and leading zeros do not count towards the width, a minus sign is refused, and the text
  // fields KWA12 and KWA22 are not checked as numbers.
  struct Case {
    const char* field;
    const char* typed;
    bool ok;
  } cases[] = {
      {"KWA03", "", true},          {"KWA03", "9999", true},  {"KWA03", "10000", false},
      {"KWA04", "00001234", true},  {"KWA04", "12a", false},  {"KWA05", "9,999,999", true},
      {"KWA05", "10000000", false}, {"KWA05", "-5", false},  {"KWA12", "서울 강남구", true},
      {"KWA22", "AAA", true},
  };
  for (const Case& c : cases) EXPECT_EQ(!CheckRouteFareNumber(c.field, c.typed).has_value(), c.ok) << c.field << " " << c.typed;
  EXPECT_EQ(*CheckRouteFareNumber("KWA05", "x"), "요금(원)에는 숫자만 입력할 수 있습니다.");
}

}  // namespace

#include "print/TxPrtOn.h"
#include "print/previewfile.h"
#include "dispatch/uKWPrt06.h"

namespace {

TEST_F(RouteFares, LedgerPrintsTheRangeWithTheShippedLayout) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "sys");
  // The run uses the layout from the source tree, so a change to that file which breaks the ledger
  // shows up here.
  fs::copy_file(SourceTree() / "data/sys/KWPRT#06.TXT",
                dir / "sys" / "KWPRT#06.TXT");
  // Answers the print setup in code, with output to "SCR" and a fixed page geometry; the earlier
  // dialog is put back after the run.
  const PrintSetupDialog previous = SetPrintSetupDialog([](TxPrtOn& p, const std::string&) {
    p.Target = "SCR";
    p.RangeChoice = "처음부터";
    p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
  });
  add("서울", "부산", 1250000, 400, 300);
  add("인천", "부산", 5);
  // Both ends are 서울, so the 인천 row must not reach the page.
  kwa.setFilter(LedgerFilter(SettledRange("서울", "서울")));
  kwa.first();
  TKWPrt06 ledger;
  ledger.Fares = &kwa;
  ledger.DataFolder = dir.path();
  ledger.Run(LedgerTitle({"서울", "서울"}));
  SetPrintSetupDialog(previous);
  std::string all;
  preview::Reader reader;
  ASSERT_TRUE(reader.open(preview::OutputFilePath()));
  for (int n = 1; n <= reader.pages(); ++n)
    for (auto& line : reader.pageLines(n)) all += line + "\n";
  EXPECT_NE(all.find("구간요금 관리대장 ( 자동: 서울 ~ 서울 )"), std::string::npos);
  EXPECT_NE(all.find("1,250,000"), std::string::npos);
  EXPECT_EQ(all.find("인천"), std::string::npos);
  // A ".KWA" in the output would be field text from the layout printed as it stands; the whole
  // output is shown if that happens.
  EXPECT_EQ(all.find(".KWA"), std::string::npos) << all;
}

}  // namespace
