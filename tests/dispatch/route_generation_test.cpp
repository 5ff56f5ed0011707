// The route generation over real postal-code rows: which destinations a run makes (merging, post-office
// boxes, regions, names cut to the field), what it leaves alone (existing pairs, typed routes), the rows it
// adds, the refusal of a blank origin, cancelling either step and the work table held elsewhere.
#include "dispatch/RouteGeneration.h"

#include <gtest/gtest.h>

#include <chrono>

#include "base/openers.h"
#include "base/text.h"
#include "dispatch/DispatchTables.h"
#include "support/AddressRows.h"
#include "support/DataFolderFixture.h"
#include "support/RouteFareBuilder.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

using namespace dispatch;

namespace {

// The members point at string literals, so copying rows into a case copies only pointers and
// nothing needs freeing.
struct PostRow {
  const char *zip, *sido, *gugun, *dong;
};

// Each helper opens its own data sets on the test's folder and lets them go out of scope on
// return. That matters because a run cannot start while the work table is open elsewhere, and
// because a fresh data set shows what the run left in the files.
class RouteGeneration : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
  }
  void addRows(const std::vector<PostRow>& rows) {
    for (const PostRow& r : rows) AddPostCodeRow(dir.path(), r.zip, r.sido, r.gugun, r.dong);
  }
  // One run as the dialog starts it, on data sets opened as the dialog opens them.
  GenerationResult run(GenerationChoice choice, const GenerationProgress& progress = {}) {
    xb::Table postcodes, fares;
    OpenPostCodeTable(dir.path(), postcodes, false);
    OpenJZRouteFareTable(dir.path(), fares, false, false, "KWA.DBF");
    fares.setIndexOrder("KWA12");
    return GenerateRoutes(postcodes, fares, dir.path(), choice, progress);
  }
  // The city prefixes start empty, so a choice made here takes districts by province alone. Tests
  // that need another region copy it and replace the provinces.
  static GenerationChoice seoulFrom(const std::string& origin, bool merge = true) {
    GenerationChoice c;
    c.provinces = {"서울"};
    c.mergeNumbered = merge;
    c.origin = origin;
    return c;
  }
  // Every route in origin + destination order, as "origin>destination".
  std::vector<std::string> routes() {
    xb::Table t;
    OpenJZRouteFareTable(dir.path(), t, false, false, "KWA.DBF");
    t.setIndexOrder("KWA12");
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
      out.push_back(TrimBlanks(t.getString("KWA12")) + ">" + TrimBlanks(t.getString("KWA22")));
    return out;
  }
  // No index order is chosen, so the rows do not come sorted by postal code: one test expects
  // 100-391 before 100-030.
  std::vector<std::string> workTable() {
    xb::Table t;
    OpenJZRouteWorkTable(dir.path(), t, false);
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
      out.push_back(TrimBlanks(t.getString("KWT01")) + " " + TrimBlanks(t.getString("KWT02")));
    return out;
  }
};

// All cases share one folder, and each pass empties the postal-code and route tables before it
// runs.
TEST_F(RouteGeneration, DestinationsFollowMergingBoxesRegionsAndTheFieldWidth) {
  struct Case {
    const char* name;
    std::vector<PostRow> rows;
    GenerationChoice choice;
    std::vector<std::string> destinations;  // of origin "사무실", in key order
  };
  GenerationChoice merged = seoulFrom("사무실"), unmerged = seoulFrom("사무실", false);
  // The chosen province 강원 has no row in the data, so whatever this choice yields comes from the
  // city prefixes. "여주" takes both 여주군 and 여주시, "수원시" takes "수원시 장안구", and 가평군 matches neither.
  GenerationChoice yeoju = seoulFrom("사무실");
  yeoju.provinces = {"강원"};
  yeoju.cityPrefixes = {"여주", "수원시"};
  // Copied from the prefix choice, so the prefixes have to be cleared. With the province itself
  // chosen, all four 경기 rows give a destination.
  GenerationChoice wholeGyeonggi = yeoju;
  wholeGyeonggi.provinces = {kGyeonggi};
  wholeGyeonggi.cityPrefixes.clear();
  // The rows for this choice have an empty district, so the destination starts with the province
  // instead: 세종 and 한솔동 give "세종 한솔동".
  GenerationChoice sejong = seoulFrom("사무실");
  sejong.provinces = {"세종"};
  // Two cases share these rows. The last one lies in 서울, which neither choice names, so it must
  // not turn up in either result.
  const std::vector<PostRow> gyeonggi = {{"469-800", "경기", "여주군", "가남면"},
                                         {"12600", "경기", "여주시", "세종대왕면"},
                                         {"440-300", "경기", "수원시 장안구", "파장동"},
                                         {"477-800", "경기", "가평군", "가평읍"},
                                         {"200-010", "서울", "중구", "명동"}};
  // Expected lists are in key order, not row order: 성동구 stands before 중구 although its row was
  // added second. In the long-name case both rows are equal once cut after "A가나다라마바", so they give
  // one route; comparing the full names would have given two.
  const Case cases[] = {
      {"numbered neighbourhoods merged",
       {{"100-391", "서울", "중구", "신당1동"}, {"100-392", "서울", "중구", "신당2동"}, {"100-393", "서울", "중구", "신당3~4동"}},
       merged,
       {"사무실>중구 신당동"}},
      {"numbered neighbourhoods kept apart",
       {{"100-391", "서울", "중구", "신당1동"}, {"100-392", "서울", "중구", "신당2동"}},
       unmerged,
       {"사무실>중구 신당1동", "사무실>중구 신당2동"}},
      {"one district's neighbourhood is not another's",
       {{"100-391", "서울", "중구", "신당1동"}, {"133-100", "서울", "성동구", "신당동"}},
       merged,
       {"사무실>성동구 신당동", "사무실>중구 신당동"}},
      {"a numbered 가 after the plain name",
       {{"100-030", "서울", "중구", "인현동"}, {"100-031", "서울", "중구", "인현동1가"}},
       merged,
       {"사무실>중구 인현동"}},
      {"post-office boxes give nothing",
       {{"100-600", "서울", "중구", "중앙우체국사서함"}, {"100-601", "서울", "중구", "우체국사서함 1~100"}},
       merged,
       {}},
      {"the word ends at the first blank",
       {{"135-080", "서울", "강남구", "역삼동 강남파이낸스센터"}, {"135-081", "서울", "강남구", "역삼동 대우빌딩"}},
       merged,
       {"사무실>강남구 역삼동"}},
      {"a long name is cut at a character boundary before it is compared",
       {{"630-800", "서울", "창원시 마산회원구", "A가나다라마바사아자"},
        {"630-801", "서울", "창원시 마산회원구", "A가나다라마바차카타"}},
       merged,
       {"사무실>창원시 마산회원구 A가나다라마바"}},
      {"여주 under either name, a chosen city by its districts, no other region",
       gyeonggi,
       yeoju,
       {"사무실>수원시 장안구 파장동", "사무실>여주군 가남면", "사무실>여주시 세종대왕면"}},
      {"the whole province takes every district",
       gyeonggi,
       wholeGyeonggi,
       {"사무실>가평군 가평읍", "사무실>수원시 장안구 파장동", "사무실>여주군 가남면", "사무실>여주시 세종대왕면"}},
      {"세종 has no districts: the province names the place",
       {{"339-010", "세종", "", "조치원읍"}, {"30100", "세종", "", "한솔동"}},
       sejong,
       {"사무실>세종 조치원읍", "사무실>세종 한솔동"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The route table must be emptied too, since a pair left from an earlier case would be skipped
    // and lower the added count. The work table needs no emptying here because the run replaces
    // its contents itself.
    for (const char* table : {"POSTCODE.DBF", "KWA.DBF"}) {
      xb::Table t;
      // Exclusive use ends with each pass of this inner loop, which leaves both tables free for
      // the rows and the run that follow.
      t.open((dir.path() / table).string(), xb::OpenMode::Exclusive);
      t.zap();
    }
    addRows(c.rows);
    const GenerationResult r = run(c.choice);
    EXPECT_FALSE(r.refused);
    EXPECT_EQ(routes(), c.destinations);
    // Added equals the number of destinations only because the route table was empty before the
    // run.
    EXPECT_EQ(r.added, static_cast<int>(c.destinations.size()));
    EXPECT_EQ(r.destinations, static_cast<int>(c.destinations.size()));
  }
}

TEST_F(RouteGeneration, NewRowsAreMarkedAndEmptyAndExistingPairsAreLeftAlone) {
  addRows({{"100-391", "서울", "중구", "신당1동"}, {"100-030", "서울", "중구", "인현동"}});
  RouteFareBuilder("사무실", "중구 인현동").fare(55000).km(12).minutes(30).addTo(dir.path());  // typed by hand before any run

  // The blanks around the origin must be trimmed before pairs are compared. Otherwise the typed
  // route would not be recognised and two routes would be added instead of one.
  GenerationResult first = run(seoulFrom(" 사무실 "));
  EXPECT_EQ(first.added, 1);
  EXPECT_EQ(routes(), (std::vector<std::string>{"사무실>중구 신당동", "사무실>중구 인현동"}));
  xb::Table t;
  OpenJZRouteFareTable(dir.path(), t, false, false, "KWA.DBF");
  for (t.first(); !t.eof(); t.next()) {
    const bool typed = TrimBlanks(t.getString("KWA22")) == "중구 인현동";
    SCOPED_TRACE(t.getString("KWA22"));
    EXPECT_EQ(TrimBlanks(t.getString("KWA06")), typed ? "" : "자동");
    EXPECT_EQ(t.getInt("KWA05"), typed ? 55000 : 0);
    EXPECT_EQ(t.getInt("KWA03"), typed ? 12 : 0);
    EXPECT_EQ(t.getInt("KWA04"), typed ? 30 : 0);
    // getInt gives 0 for an empty field as well as for a stored zero, so the text is checked too:
    // a generated route has blank distance, time and fare fields.
    if (!typed) {
      for (const char* f : {"KWA03", "KWA04", "KWA05"}) EXPECT_EQ(TrimBlanks(t.getString(f)), "") << f;
    }
  }
  t.close();

  EXPECT_EQ(run(seoulFrom("사무실")).added, 0);  // the second run with the same origin
  EXPECT_EQ(routes().size(), 2u);
  // A pair is origin plus destination, so the routes from 사무실 do not block the same two
  // destinations from 창고: 2 + 2 = 4.
  EXPECT_EQ(run(seoulFrom("창고")).added, 2);  // a second origin beside the first
  EXPECT_EQ(routes().size(), 4u);

  // The work table holds the last run's destinations only, each with the code of its first row.
  GenerationChoice none = seoulFrom("창고");
  none.provinces = {"부산"};
  // This run adds no route, as both pairs exist by now, yet it still fills the work table with
  // both destinations.
  run(seoulFrom("창고"));
  EXPECT_EQ(workTable(), (std::vector<std::string>{"100-391 중구 신당동", "100-030 중구 인현동"}));
  // No postal-code row lies in 부산, so the run finds no destination and leaves the work table empty
  // instead of keeping the previous two rows.
  run(none);
  EXPECT_TRUE(workTable().empty());
}

TEST_F(RouteGeneration, ABlankOriginIsRefusedBeforeAnythingIsTouched) {
  addRows({{"100-391", "서울", "중구", "신당1동"}});
  // Leaves one route and one work row behind, so that the refused run has something it could have
  // damaged.
  run(seoulFrom("창고"));
  const GenerationResult r = run(seoulFrom("   "));
  // Must be an ASSERT, because the next line dereferences the optional message.
  ASSERT_TRUE(r.refused);
  EXPECT_EQ(*r.refused, "출발지는 반드시 입력하셔야만 합니다.");
  EXPECT_EQ(routes(), (std::vector<std::string>{"창고>중구 신당동"}));
  EXPECT_EQ(workTable().size(), 1u);  // not emptied either
}

TEST_F(RouteGeneration, ProgressShowsBothStepsAndACancelStopsWhereItWas) {
  // The numbers are all four digits long and merging is off in the runs below, so the 250 rows
  // give 250 separate destinations.
  for (int i = 0; i < 250; ++i)
    AddPostCodeRow(dir.path(), std::to_string(10000 + i).c_str(), "서울", "중구", ("동" + std::to_string(1000 + i)).c_str());

  struct Seen {
    std::vector<std::string> titles;
    std::vector<int> maxima, moves;
    std::size_t stepMoves = 0;  // moves before the current step
    int ended = 0;
  };
  // The callbacks keep a reference to seen, so it has to outlive the run. A null stopIn never
  // cancels.
  auto watching = [](Seen& seen, const char* stopIn, int stopAfter) {
    GenerationProgress p;
    p.begin = [&seen](const std::string& title, int maximum) {
      seen.titles.push_back(title);
      seen.maxima.push_back(maximum);
      seen.stepMoves = seen.moves.size();
    };
    p.move = [&seen](int at) { seen.moves.push_back(at); };
    // A cancel needs a move within the current step. Without that condition the 200 left over from
    // building would already satisfy "at least 30" and stop the generating step before its first
    // route.
    p.cancelled = [&seen, stopIn, stopAfter] {
      return stopIn && seen.titles.back() == stopIn && seen.moves.size() > seen.stepMoves &&
             seen.moves.back() >= stopAfter;
    };
    p.end = [&seen] { ++seen.ended; };
    return p;
  };

  Seen building;
  GenerationResult r = run(seoulFrom("사무실", false), watching(building, kBuildingTitle, 100));
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(building.titles, (std::vector<std::string>{"기초자료 생성중입니다."}));
  EXPECT_EQ(building.maxima, (std::vector<int>{250}));
  // The end callback comes after a cancelled step as well, so a dialog opened by begin can be
  // closed.
  EXPECT_EQ(building.ended, 1);
  EXPECT_TRUE(routes().empty());  // nothing generated after a cancel while building

  Seen generating;
  r = run(seoulFrom("사무실", false), watching(generating, kGeneratingTitle, 30));
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(generating.titles, (std::vector<std::string>{"기초자료 생성중입니다.", "구간자료 생성중입니다."}));
  EXPECT_EQ(generating.maxima, (std::vector<int>{250, 250}));
  // Building reports every 100 rows and generating every 10 destinations. The cancel is seen at
  // 30, so no 40 follows.
  EXPECT_EQ(generating.moves, (std::vector<int>{100, 200, 10, 20, 30}));
  EXPECT_EQ(generating.ended, 2);
  EXPECT_EQ(r.added, 30);  // the routes made before the cancel stay
  EXPECT_EQ(routes().size(), 30u);

  Seen whole;
  r = run(seoulFrom("사무실", false), watching(whole, nullptr, 0));
  EXPECT_FALSE(r.cancelled);
  // The 30 routes kept from the cancelled run are skipped as existing pairs: 250 - 30 = 220.
  EXPECT_EQ(r.added, 220);
  EXPECT_EQ(routes().size(), 250u);
}

// Whenever a step lets events through, the routes made so far are in the table and its tag for every other
// data set, and no lock of the run stands in the way of the program's own (the window's grid reads then).
TEST_F(RouteGeneration, EachProgressStepLeavesTheRoutesSoFarToOtherDataSets) {
  // 45 rows stay below the 100 at which building first reports, so every move recorded here
  // belongs to generating.
  for (int i = 0; i < 45; ++i)
    AddPostCodeRow(dir.path(), std::to_string(10000 + i).c_str(), "서울", "중구", ("동" + std::to_string(1000 + i)).c_str());
  // Opened here instead of through run(), because the callback has to ask this very data set
  // whether it is still in an append run.
  xb::Table postcodes, fares;
  OpenPostCodeTable(dir.path(), postcodes, false);
  OpenJZRouteFareTable(dir.path(), fares, false, false, "KWA.DBF");
  fares.setIndexOrder("KWA12");
  std::vector<int> moves, seen;
  GenerationProgress p;
  p.move = [&](int at) {
    moves.push_back(at);
    if (fares.inAppendRun()) {
      ADD_FAILURE() << "the run still holds the table's locks at " << at;
      return;
    }
    xb::Table other;
    // With no lock wait, a lock still held by the run shows up at once instead of being waited
    // out.
    other.setLockWait(std::chrono::milliseconds(0));
    OpenJZRouteFareTable(dir.path(), other, false, false, "KWA.DBF");
    // Walking by the tag counts only routes that have reached the index, not merely the table.
    other.setIndexOrder("KWA12");
    int n = 0;
    for (other.first(); !other.eof(); other.next()) ++n;
    seen.push_back(n);
  };
  const GenerationResult r = GenerateRoutes(postcodes, fares, dir.path(), seoulFrom("사무실", false), p);
  EXPECT_EQ(r.added, 45);
  EXPECT_EQ(moves, (std::vector<int>{10, 20, 30, 40}));
  // At move 10 the other data set counts 10 routes, at 20 it counts 20, and so on. The last five
  // routes come after the final move and are covered by the count below.
  EXPECT_EQ(seen, moves);
  EXPECT_EQ(routes().size(), 45u);
}

TEST_F(RouteGeneration, AWorkTableHeldElsewhereStopsTheRunWithAMessage) {
  addRows({{"100-391", "서울", "중구", "신당1동"}});
  xb::Table held;
  // This data set stays open until the test ends, which is what keeps the run from getting the
  // work table.
  OpenJZRouteWorkTable(dir.path(), held, false);
  try {
    run(seoulFrom("사무실"));
    ADD_FAILURE() << "the run went on without the work table";
  } catch (const xb::Error& e) {
    EXPECT_NE(std::string(e.what()).find("다른 사용자가 사용중입니다"), std::string::npos) << e.what();
  }
  // The run fails before its first route, so the stop leaves no partial result.
  EXPECT_TRUE(routes().empty());
}

}  // namespace
