// The route generation without its window: destinations built from the postal-code table as district and
// neighbourhood, collected once each in the work table KWT, and paired with one origin as new routes
// marked "자동" wherever the pair is not in the route-fare table yet.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xb {
class Table;
}

namespace dispatch {

inline constexpr const char* kOriginRequired = "출발지는 반드시 입력하셔야만 합니다.";
inline constexpr const char* kRegionRequired =
    "선택된 지역이 없습니다.\r\r도착지로 만들 시/도나 경기도의 시/군을 하나 이상 선택하세요.";
inline constexpr const char* kGyeonggi = "경기";

// The province boxes in the order the dialog shows them and the province list takes them: the short
// province names of POSTCODE's SIDO.
const std::vector<std::string>& GenerationProvinces();

// A city or county box of 경기: its caption and the text a district must begin with.
struct GyeonggiCity {
  std::string caption;
  std::string prefix;
};
const std::vector<GyeonggiCity>& GyeonggiCities();

// What the dialog hands to a run.
struct GenerationChoice {
  std::vector<std::string> provinces;     // SIDO names; "경기" takes the whole province
  std::vector<std::string> cityPrefixes;  // districts of 경기 beginning with one of these qualify
  bool mergeNumbered = true;              // 신당1동 and 신당2동 become one 신당동
  std::string origin;
};

// The refusal of a run before it starts (a blank origin, no region ticked), or nothing.
std::optional<std::string> CheckGeneration(const GenerationChoice& choice);

// Whether a postal-code row of this province and district is among the chosen regions.
bool RegionQualifies(const GenerationChoice& choice, std::string_view sido, std::string_view gugun);

// The destination of a postal-code row before it is cut to the destination field: the district (the
// province where the row has none, as in 세종), one blank and the neighbourhood word - DONG up to and
// including its first blank, without digits and "~" when merging.
std::string DestinationOf(std::string_view sido, std::string_view gugun, std::string_view dong, bool merge);

// How a run shows itself: a step begins with its title and number of rows, the bar moves every so many rows,
// the cancel flag is asked after every row, and the step ends (also when an error leaves it).
struct GenerationProgress {
  std::function<void(const std::string& title, int maximum)> begin;
  std::function<void(int position)> move;
  std::function<bool()> cancelled;
  std::function<void()> end;
};

inline constexpr const char* kBuildingTitle = "기초자료 생성중입니다.";
inline constexpr const char* kGeneratingTitle = "구간자료 생성중입니다.";

struct GenerationResult {
  std::optional<std::string> refused;  // the run did not start: the message to show
  bool cancelled = false;
  int destinations = 0;  // rows the work table holds afterwards
  int added = 0;         // routes appended to the route-fare table
};

// Builds the destinations of `postcodes` (POSTCODE, open) into KWT of `folder`, taken exclusively and
// emptied first; then, unless cancelled, appends a route from the origin to every destination the
// route-fare table `fares` (KWA, open shared) does not hold yet. Routes made before a cancel stay.
GenerationResult GenerateRoutes(xb::Table& postcodes, xb::Table& fares, const std::filesystem::path& folder,
                                const GenerationChoice& choice, const GenerationProgress& progress = {});

}  // namespace dispatch
