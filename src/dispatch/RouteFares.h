// The route-fare table's rules apart from its windows: the lookup window's result line and fare write, the
// pick lists' filters, the deletes under exclusive use, the ledger range, the spreadsheet row handler and
// the checks of what is typed into the grid.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheetimport.h"
#include "sheets/sheettable.h"
#include "dispatch/OrderFormRules.h"

namespace xb {
class Table;
}

namespace dispatch {

inline constexpr const char* kRouteNotFound = "운행구간을 찾을수가 없습니다.";
inline constexpr const char* kAutoMark = "자동";  // KWA06 of a generated route

// The lookup window's result line: the route as entered (origin first) whichever direction was found.
std::string ScanResultLine(const RouteFareLookup& found, std::string_view origin, std::string_view destination);

// Writes `fare` to the route in each direction that exists (live rows only) and commits; never appends.
// Answers how many rows were written (0, 1 or 2). The data set keeps its order and row.
int WriteRouteFare(xb::Table& fares, std::string_view origin, std::string_view destination, std::int64_t fare);

// What a pick list selects: the tag and the filter (empty: none), every typed text quoted.
struct PickQuery {
  std::string tag;
  std::string filter;
};
PickQuery OriginPickQuery(std::string_view startText);
PickQuery DestinationPickQuery(std::string_view origin, std::string_view startText);

// The F4 question for the current route.
std::string DeleteRouteQuestion(const xb::Table& fares);

inline constexpr const char* kDeleteGeneratedQuestion =
    "구간자동생성한 자료만 모두 삭제합니다.\r구분이 \"자동\"으로 되어있는것은 구간자동생성한 자료입니다.\r\r"
    "확실히 삭제하시겠습니까 ?";
inline constexpr const char* kDeleteAllQuestion = "화면에 보이는 모든 구간정보를 삭제합니다.\r확실히 삭제하시겠습니까 ?";
// The messages of a delete that could not have the table to itself.
std::string DeleteGeneratedStopped();
std::string DeleteAllStopped();

// F6 and F7: closes the shared data set, takes the table exclusively and marks every row marked "자동"
// deleted (`generatedOnly`) or empties it; then the data set is opened shared again through its opener,
// whatever happened, in record order. False when the table could not be had alone or a delete failed.
// `pump` lets window messages through during the walk.
bool DeleteRoutesExclusively(xb::Table& fares, bool generatedOnly, const std::function<void()>& pump = {});

// The ledger's origin range: "전체범위" gives the smallest and greatest origin (tag KWA12), whatever order
// the data set shows; its row and order are kept. Empty texts for an empty table.
struct OriginRange {
  std::string from, to;
};
OriginRange WholeOriginRange(xb::Table& fares);
// "설정": both trimmed, swapped when the first is greater (as the table engine compares).
OriginRange SettledRange(std::string_view from, std::string_view to);
std::string LedgerFilter(const OriginRange& range);
std::string LedgerTitle(const OriginRange& range);

// The spreadsheet import's row handler over the open data set (set to tag KWA12 by the caller): cells 0-4
// are origin, destination, fare, distance and time.
sheet::RowHandler RouteFareRowHandler(xb::Table& fares);
// The export's settings key and its five columns, in the order the import reads them back.
inline constexpr std::string_view kRouteFareExportKey = "HBCostAuto";
std::vector<sheet::TableColumn> RouteFareExportColumns();
// The import through the spreadsheet window, on tag KWA12; the table's order is put back afterwards.
bool THBAimport(xb::Table& fares);

// A typed grid cell of KWA03 (distance), KWA04 (minutes) or KWA05 (fare): the message that refuses it, or
// nothing when it may be stored. Blank is 0. Any other column (the names) is never refused here.
std::optional<std::string> CheckRouteFareNumber(std::string_view field, std::string_view typed);

}  // namespace dispatch
