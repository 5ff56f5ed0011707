// The route generation from postal codes: see RouteGeneration.h.
#include "dispatch/RouteGeneration.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "base/openers.h"
#include "base/textwidth.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RouteFareRecord.h"
#include "dispatch/RouteFares.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

namespace dispatch {

namespace {

// The work table belongs to one run on one workstation at a time; another run holding it will not let go
// while the operator waits.
constexpr std::chrono::milliseconds kWorkTableWait{1000};

// Ends a progress step however the step is left.
class ProgressStep {
public:
  ProgressStep(const GenerationProgress& p, const char* title, int maximum) : p_(p) {
    if (p_.begin) p_.begin(title, maximum);
  }
  ~ProgressStep() {
    if (p_.end) p_.end();
  }
  ProgressStep(const ProgressStep&) = delete;
  ProgressStep& operator=(const ProgressStep&) = delete;
  void move(int position) const {
    if (p_.move) p_.move(position);
  }
  bool cancelled() const { return p_.cancelled && p_.cancelled(); }

private:
  const GenerationProgress& p_;
};

void openWorkTable(const std::filesystem::path& folder, xb::Table& work) {
  work.setLockWait(kWorkTableWait);
  try {
    OpenJZRouteWorkTable(folder, work, false);
  } catch (const xb::Error& e) {
    throw xb::Error("구간자료를 만드는 작업테이블(KWT)을 다른 사용자가 사용중입니다. 잠시 후 다시 시도하십시오.\r(" +
                    std::string(e.what()) + ")");
  }
}

// A name as the destination field holds it: cut at a character boundary, without trailing blanks, so the
// seek and the stored row agree.
std::string fitted(std::string_view name, int width) { return TrimBlanksRight(CutText(name, width)); }

// Exactly this name among the work table's destinations (tag KWT02): the whole field width is sought, so a
// name that merely begins another is no match.
bool holds(xb::Table& work, const std::string& name, int width) { return work.seek(PadRight(name, width)); }

int buildDestinations(xb::Table& postcodes, xb::Table& work, int width, const GenerationChoice& choice,
                      const GenerationProgress& progress, bool& cancelled) {
  postcodes.setIndexOrder(1);
  postcodes.first();
  work.zap();
  work.setIndexOrder("KWT02");
  ProgressStep step(progress, kBuildingTitle, static_cast<int>(postcodes.recordCount()));
  int rows = 0, added = 0;
  for (; !postcodes.eof(); postcodes.next()) {
    if (++rows % 100 == 0) step.move(rows);
    if (step.cancelled()) {
      cancelled = true;
      break;
    }
    const std::string sido = postcodes.getString("SIDO"), gugun = postcodes.getString("GUGUN");
    // The region test needs no seek, so it goes first; every test only skips, so the order changes nothing.
    if (!RegionQualifies(choice, sido, gugun)) continue;
    const std::string dong = postcodes.getString("DONG");
    if (dong.find("우체국사서함") != std::string::npos) continue;
    const std::string whole = DestinationOf(sido, gugun, dong, choice.mergeNumbered);
    const std::string name = fitted(whole, width);
    if (name.empty() || holds(work, name, width)) continue;
    // 인현동1가 merged is 인현동가: the same place as 인현동 when that is already a destination.
    if (choice.mergeNumbered && holds(work, fitted(ReplaceTextAll(whole + "  ", "동가  ", "동"), width), width))
      continue;
    work.append();
    work.setString("KWT01", postcodes.getString("ZIPCODE"));
    work.setString("KWT02", name);
    work.post();
    ++added;
  }
  work.commit();
  return added;
}

int generate(xb::Table& fares, xb::Table& work, const std::string& origin, const GenerationProgress& progress,
             bool& cancelled) {
  fares.refresh();
  fares.setIndexOrder(RouteFareRecord::kOrigin);
  work.setIndexOrder(0);
  work.first();
  const int rows = static_cast<int>(work.recordCount());
  ProgressStep step(progress, kGeneratingTitle, rows);
  int added = 0;
  // The routes between two progress steps go in as one run of appends. It ends before the step lets
  // events through: another data set of this program on the table (the window's grid) waits on a run's
  // index lock, which it would never get while its own thread stands in the run.
  std::optional<xb::AppendRun> batch;
  for (int recno = 1; recno <= rows; ++recno) {
    if (!work.go(static_cast<std::uint32_t>(recno))) continue;
    const std::string destination = TrimBlanksRight(work.getString("KWT02"));
    if (!fares.seek(RouteFareKey(origin, destination))) {
      RouteFareRecord route;
      route.origin = origin;
      route.destination = destination;
      route.kind = kAutoMark;
      if (!batch) batch.emplace(fares);
      fares.append();
      route.write(fares);
      fares.post();
      ++added;
    }
    if (recno % 10 == 0) {
      if (batch) batch->commit();
      batch.reset();
      step.move(recno);
    }
    if (step.cancelled()) {
      cancelled = true;
      break;
    }
  }
  if (batch) batch->commit();
  return added;
}

}  // namespace

const std::vector<std::string>& GenerationProvinces() {
  // 세종특별자치시 (since 2012) follows the provinces of the older map.
  static const std::vector<std::string> provinces = {"서울", "강원", "충남", "충북", "전남", "전북",
                                                     "경남", "경북", "대전", "인천", "광주", "부산",
                                                     "울산", "대구", "제주", "세종"};
  return provinces;
}

const std::vector<GyeonggiCity>& GyeonggiCities() {
  // 여주 has been a city since 2013; older postal-code tables still say 여주군, so the box takes either.
  static const std::vector<GyeonggiCity> cities = [] {
    std::vector<GyeonggiCity> v;
    for (const char* c : {"고양시", "김포시", "광명시", "과천시", "군포시", "광주시", "구리시", "남양주시",
                          "동두천시", "부천시", "시흥시", "수원시", "성남시", "안산시", "안양시", "의왕시",
                          "오산시", "용인시", "안성시", "이천시", "여주시", "양평군", "의정부시", "양주시",
                          "연천군", "파주시", "평택시", "포천시", "화성시", "하남시"})
      v.push_back({c, c});
    for (auto& c : v)
      if (c.caption == "여주시") c.prefix = "여주";
    return v;
  }();
  return cities;
}

std::optional<std::string> CheckGeneration(const GenerationChoice& choice) {
  if (TrimBlanks(choice.origin).empty()) return std::string(kOriginRequired);
  if (choice.provinces.empty() && choice.cityPrefixes.empty()) return std::string(kRegionRequired);
  return std::nullopt;
}

bool RegionQualifies(const GenerationChoice& choice, std::string_view sido, std::string_view gugun) {
  const std::string province = TrimBlanks(sido);
  if (std::find(choice.provinces.begin(), choice.provinces.end(), province) != choice.provinces.end()) return true;
  if (province != kGyeonggi) return false;
  const std::string district = TrimBlanks(gugun);
  return std::any_of(choice.cityPrefixes.begin(), choice.cityPrefixes.end(), [&](const std::string& city) {
    const std::string prefix = TrimBlanks(city);
    return !prefix.empty() && district.starts_with(prefix);
  });
}

std::string DestinationOf(std::string_view sido, std::string_view gugun, std::string_view dong, bool merge) {
  std::string word = TrimBlanks(dong);
  if (const auto blank = word.find(' '); blank != std::string::npos) word.erase(blank + 1);
  if (merge)
    std::erase_if(word, [](char c) { return (c >= '0' && c <= '9') || c == '~'; });
  std::string district = TrimBlanks(gugun);
  // A province without districts (세종) names itself, so the destination never starts with a blank.
  if (district.empty()) district = TrimBlanks(sido);
  return TrimBlanks(district + " " + word);
}

GenerationResult GenerateRoutes(xb::Table& postcodes, xb::Table& fares, const std::filesystem::path& folder,
                                const GenerationChoice& choice, const GenerationProgress& progress) {
  GenerationResult result;
  if ((result.refused = CheckGeneration(choice))) return result;
  const std::string origin = fitted(TrimBlanks(choice.origin), fares.field(RouteFareRecord::kOrigin).width);
  {
    xb::Table work;
    openWorkTable(folder, work);
    // A destination is sought in the work table and stored in the route-fare table: it must fit both.
    const int width = std::min(work.field("KWT02").width, fares.field(RouteFareRecord::kDestination).width);
    result.destinations = buildDestinations(postcodes, work, width, choice, progress, result.cancelled);
  }
  if (result.cancelled) return result;
  xb::Table work;
  openWorkTable(folder, work);
  result.added = generate(fares, work, origin, progress, result.cancelled);
  return result;
}

}  // namespace dispatch
