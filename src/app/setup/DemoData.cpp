// The demo data set: see DemoData.h. Every row is written through the table's opener, so the index tags
// are those of a folder the programs filled themselves, and every value follows its field's convention.
#include "app/setup/DemoData.h"
#include "app/setup/DemoAnniversaries.h"
#include "app/setup/DemoCallArchive.h"
#include "app/setup/DemoCompanyDocs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include "app/setup/DataFolderSetup.h"
#include "app/setup/DemoConsult.h"
#include "app/setup/DemoLedgers.h"
#include "app/setup/DemoPlanner.h"
#include "base/clock.h"
#include "base/openers.h"
#include "phrases/phrases.h"
#include "address/addressregisters.h"
#include "base/text.h"
#include "address/zipcode.h"
#include "callerid/CallRegistration.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/DriverRecord.h"
#include "dispatch/RouteFareRecord.h"
#include "partners/PartnerCard.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
namespace chr = std::chrono;

namespace {

// ---- Chance --------------------------------------------------------------------------------------------

// The engine's sequence is fixed by the standard; the distributions are not, so they are done here.
class Dice {
public:
  explicit Dice(std::uint32_t seed) : engine_(seed) {}
  // 0 .. n-1
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[below(static_cast<int>(items.size()))];
  }
  template <class T>
  void shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[below(static_cast<int>(i))]);
  }

private:
  std::mt19937 engine_;
};

// ---- Dates and times -----------------------------------------------------------------------------------

using Day = chr::sys_days;

std::string dateText(Day d) {
  const chr::year_month_day ymd{d};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02u.%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

// "YYMMDD", the date part of an order number.
std::string orderDatePart(Day d) {
  const std::string t = dateText(d);
  return t.substr(2, 2) + t.substr(5, 2) + t.substr(8, 2);
}

std::string hhmm(int minutes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60 % 24, minutes % 60);
  return buf;
}

std::string hhmmss(int seconds) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
  return buf;
}

bool isSunday(Day d) { return chr::weekday{d} == chr::Sunday; }

// ---- Places, names and things --------------------------------------------------------------------------

// A place that routes start or end at: its name as origins and destinations are typed (at most 20 CP949
// bytes, the width of KWD06), and where it lies, for distances.
struct Place {
  const char* name;
  double lat, lon;
  bool capitalArea;  // the call centre's own region: most routes start here
};

const Place kPlaces[] = {
    {"서울 강남구", 37.50, 127.05, true},     {"서울 구로구", 37.49, 126.88, true},
    {"서울 성동구", 37.56, 127.04, true},     {"서울 송파구", 37.51, 127.11, true},
    {"서울 영등포구", 37.52, 126.91, true},   {"서울 마포구", 37.56, 126.90, true},
    {"인천 남동공단", 37.40, 126.70, true},   {"인천항", 37.46, 126.60, true},
    {"부천 오정구", 37.52, 126.79, true},     {"김포 양촌산단", 37.64, 126.61, true},
    {"안산 반월공단", 37.31, 126.79, true},   {"시흥 시화공단", 37.34, 126.73, true},
    {"수원 권선구", 37.26, 127.03, true},     {"화성 향남읍", 37.13, 126.92, true},
    {"평택 포승읍", 36.99, 126.85, true},     {"용인 처인구", 37.23, 127.20, true},
    {"이천 부발읍", 37.28, 127.50, true},     {"파주 문산읍", 37.86, 126.79, true},
    {"남양주 진접읍", 37.72, 127.19, true},   {"의정부", 37.74, 127.05, true},
    {"천안 서북구", 36.82, 127.13, false},    {"아산 둔포면", 36.93, 127.05, false},
    {"청주 흥덕구", 36.64, 127.43, false},    {"대전 대덕구", 36.35, 127.42, false},
    {"세종 조치원읍", 36.60, 127.30, false},  {"원주", 37.34, 127.92, false},
    {"춘천", 37.88, 127.73, false},           {"강릉", 37.75, 128.88, false},
    {"충주", 36.99, 127.93, false},           {"전주 덕진구", 35.85, 127.12, false},
    {"군산 국가산단", 35.96, 126.65, false},  {"광주 광산구", 35.14, 126.79, false},
    {"목포", 34.81, 126.39, false},           {"여수 국가산단", 34.83, 127.68, false},
    {"순천", 34.95, 127.49, false},           {"대구 달서구", 35.83, 128.53, false},
    {"구미 국가산단", 36.11, 128.38, false},  {"포항 남구", 36.01, 129.36, false},
    {"경주", 35.86, 129.22, false},           {"울산 남구", 35.54, 129.33, false},
    {"창원 성산구", 35.20, 128.68, false},    {"김해 한림면", 35.31, 128.86, false},
    {"부산 사상구", 35.15, 128.99, false},    {"부산 신항", 35.08, 128.81, false},
    {"진주", 35.18, 128.11, false},           {"양산 산막공단", 35.36, 129.04, false},
};
constexpr int kPlaceCount = static_cast<int>(std::size(kPlaces));

// A customer's or driver's address: the district part of a parcel-number address, its postal code, the
// telephone area code, and the place its runs start from.
struct District {
  const char* district;
  const char* postCode;
  const char* areaCode;
  int place;  // index into kPlaces
};

const District kDistricts[] = {
    {"서울특별시 강남구 역삼동", "135-080", "02", 0},      {"서울특별시 구로구 구로동", "152-050", "02", 1},
    {"서울특별시 성동구 성수동2가", "133-120", "02", 2},   {"서울특별시 송파구 문정동", "138-200", "02", 3},
    {"서울특별시 영등포구 문래동3가", "150-093", "02", 4}, {"서울특별시 마포구 상암동", "121-270", "02", 5},
    {"인천광역시 남동구 고잔동", "405-310", "032", 6},     {"인천광역시 중구 항동7가", "400-037", "032", 7},
    {"경기도 부천시 오정구 내동", "421-170", "032", 8},    {"경기도 김포시 양촌읍 학운리", "415-843", "031", 9},
    {"경기도 안산시 단원구 성곡동", "425-110", "031", 10}, {"경기도 시흥시 정왕동", "429-450", "031", 11},
    {"경기도 수원시 권선구 고색동", "441-250", "031", 12}, {"경기도 화성시 향남읍 상신리", "445-924", "031", 13},
    {"경기도 평택시 포승읍 도곡리", "451-821", "031", 14}, {"경기도 용인시 처인구 포곡읍", "449-810", "031", 15},
    {"경기도 이천시 부발읍 아미리", "467-860", "031", 16}, {"경기도 파주시 문산읍 당동리", "413-800", "031", 17},
    {"경기도 남양주시 진접읍 장현리", "472-860", "031", 18}, {"경기도 의정부시 용현동", "480-060", "031", 19},
    {"충청남도 천안시 서북구 성거읍", "331-831", "041", 20}, {"충청북도 청주시 흥덕구 송정동", "361-290", "043", 22},
    {"대전광역시 대덕구 대화동", "306-020", "042", 23},    {"대구광역시 달서구 호산동", "704-230", "053", 35},
    {"광주광역시 광산구 하남동", "506-253", "062", 31},    {"울산광역시 남구 여천동", "680-090", "052", 39},
    {"경상남도 창원시 성산구 성주동", "642-370", "055", 40}, {"부산광역시 사상구 학장동", "617-020", "051", 42},
};

const char* const kSurnames[] = {"김", "김", "김", "이", "이", "이", "박", "박", "최", "정", "강", "조", "윤",
                                 "장", "임", "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍", "전"};
const char* const kGivenNames[] = {"민수", "영호", "성진", "정훈", "동현", "상철", "재웅", "준호", "광수", "태식",
                                   "경호", "병철", "현우", "진우", "승민", "용수", "명수", "종민", "기석", "대현",
                                   "지훈", "성호", "윤희", "미경", "은정", "수진", "혜진", "영숙", "정희", "미영",
                                   "지영", "서연", "민지", "하은", "수빈", "상욱", "재훈", "형준", "도윤", "만수"};
const char* const kFirmHeads[] = {"한빛", "대성", "동해", "삼진", "우성", "세진", "금강", "태양", "신흥", "제일",
                                  "미래", "한솔", "대한", "청운", "성원", "동아", "신성", "영진", "광명", "서해"};
const char* const kFirmTails[] = {"상사", "물산", "산업", "정밀", "유통", "식품", "기계", "물류",
                                  "철강", "포장", "전자", "화학", "농산", "가구", "인쇄", "금속"};
const char* const kBuildings[] = {"", "", "", " 1층", " 2층", " A동 101호", " 물류센터 3동", " 지하1층 창고",
                                  " 공장동", " 상가 105호"};
const char* const kClasses[] = {"일반", "일반", "거래처", "거래처", "법인", "단골"};
const char* const kNotes[] = {"", "", "", "", "상하차 지게차 있음", "오전 배차 선호", "현금 결제",
                              "월말 정산", "도착 전 전화 요망", "정문 경비실에 인계", "주말 휴무"};
const char* const kGarages[] = {"평택", "인천 남동", "시흥", "안산", "김포", "서울 구로", "화성", "수원"};
const char* const kPlateRegions[] = {"서울", "경기", "인천"};
const char* const kPlateLetters[] = {"아", "바", "사", "자"};

struct Vehicle {
  const char* type;     // KWN05, KWD42
  const char* tonnage;  // KWN08, KWD43
  int farePercent;      // of the route fare, which is that of a one-ton truck
};
const Vehicle kVehicles[] = {
    {"다마스", "0.5", 80},  {"라보", "0.5", 80},    {"카고", "1", 100},   {"탑차", "1", 100},
    {"카고", "1.4", 115},   {"윙바디", "2.5", 140}, {"카고", "2.5", 140}, {"냉동탑차", "2.5", 150},
    {"윙바디", "3.5", 160}, {"카고", "5", 200},     {"윙바디", "5", 200}, {"카고", "11", 280},
};

std::string cargo(Dice& dice) {
  switch (dice.below(12)) {
    case 0: return "파렛트 " + std::to_string(dice.between(2, 12)) + "개";
    case 1: return "박스 " + std::to_string(dice.between(10, 80)) + "개";
    case 2: return "기계부품";
    case 3: return "철제 선반";
    case 4: return "냉장식품";
    case 5: return "농산물 " + std::to_string(dice.between(20, 60)) + "망";
    case 6: return "원단 " + std::to_string(dice.between(5, 30)) + "롤";
    case 7: return "전자부품 박스";
    case 8: return "가구 (소파, 침대)";
    case 9: return "포장재";
    case 10: return "건축자재";
    default: return "이삿짐 소량";
  }
}

std::string digits(Dice& dice, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + dice.below(10));
  return s;
}

// Telephone numbers are stored as the order form shows them (FormatPhoneNo); each is used once, so a
// lookup by telephone finds one customer.
class PhoneBook {
public:
  explicit PhoneBook(Dice& dice) : dice_(dice) {}
  std::string mobile() { return take([&] { return "010" + std::to_string(dice_.between(2, 9)) + digits(dice_, 7); }); }
  std::string landline(const std::string& area) {
    return take([&] {
      const int local = area == "02" ? 4 : dice_.chance(70) ? 3 : 4;
      return area + std::to_string(dice_.between(2, 9)) + digits(dice_, local - 1) + digits(dice_, 4);
    });
  }

private:
  template <class Make>
  std::string take(Make make) {
    for (;;) {
      std::string d = make();
      if (used_.insert(d).second) return FormatPhoneNo(d);
    }
  }
  Dice& dice_;
  std::set<std::string> used_;
};

std::string personName(Dice& dice) { return std::string(dice.pick(kSurnames)) + dice.pick(kGivenNames); }

// Road distance in kilometres: the great-circle distance with a fifth more for the roads.
int roadKm(const Place& a, const Place& b) {
  constexpr double kRad = 3.14159265358979 / 180.0;
  const double dlat = (b.lat - a.lat) * kRad, dlon = (b.lon - a.lon) * kRad;
  const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(a.lat * kRad) * std::cos(b.lat * kRad) * std::sin(dlon / 2) * std::sin(dlon / 2);
  const double km = 2 * 6371.0 * std::asin(std::sqrt(h));
  return std::max(5, static_cast<int>(std::lround(km * 1.25)));
}

std::int64_t roundTo(std::int64_t amount, std::int64_t step) { return (amount + step / 2) / step * step; }

// ---- The data set in memory ----------------------------------------------------------------------------

struct Customer {
  std::string number, registered, name, info, category, mobile, phone, phone1, postCode, district, detail;
  std::string note1, note2;
  int place = 0;
  Day since{};
  // running totals of the arrived runs
  std::string lastRun;
  std::int64_t runs = 0, paid = 0;
};

struct Driver {
  std::string number, registered, name, garage, mobile, plate, resident, phone, postCode, district, detail;
  const Vehicle* vehicle = nullptr;
  bool onLeave = false;
};

struct Route {
  int from, to;
  int km, minutes;
  std::int64_t fare;
};

struct Run {
  int customer = 0;
  int driver = -1;  // -1: no driver yet
  int route = 0;
  bool reversed = false;
  Day departs{}, received{};
  int departMinute = 0, receivedSecond = 0;
  int arriveMinute = -1;  // -1: not arrived
  std::int64_t base = 0, extra = 0, planned = 0, paid = 0;
  bool reservation = false;
  bool onBoard = false;
  std::string cargo, orderNo;
};

struct DemoSet {
  std::vector<partners::PartnerCard> partners;
  std::vector<Customer> customers;
  std::vector<Driver> drivers;
  std::vector<Route> routes;
  std::vector<Run> runs;  // past runs and today's board
};

constexpr int kPartners = 100;
constexpr int kCustomers = 200, kDrivers = 30, kDriversOnLeave = 2, kRoutes = 300, kPastRuns = 3000;
constexpr int kHistoryDays = 182;

void makeCustomers(DemoSet& set, Dice& dice, PhoneBook& phones, Day today) {
  std::set<std::string> infos;
  for (int i = 0; i < kCustomers; ++i) {
    Customer c;
    c.number = dispatch::RightAlignNumber(std::to_string(i + 1));
    c.name = personName(dice);
    // Most shippers are firms; a few are people moving house or sending a single load.
    if (dice.chance(85)) {
      for (;;) {
        std::string firm = std::string(dice.chance(25) ? "(주)" : "") + dice.pick(kFirmHeads) + dice.pick(kFirmTails);
        if (infos.insert(firm).second || infos.size() >= 600) {
          c.info = firm;
          break;
        }
      }
    }
    c.category = c.info.empty() ? "일반" : dice.pick(kClasses);
    // Four customers in five registered before the six months of runs, the rest during them.
    const int daysAgo = dice.chance(80) ? dice.between(kHistoryDays + 10, 3 * 365) : dice.between(20, kHistoryDays);
    c.since = today - chr::days(daysAgo);
    c.registered = dateText(c.since);
    const District& d = dice.chance(85) ? kDistricts[dice.below(20)] : dice.pick(kDistricts);
    c.place = d.place;
    c.postCode = d.postCode;
    c.district = d.district;
    c.detail = std::to_string(dice.between(1, 999)) + "-" + std::to_string(dice.between(1, 60)) + dice.pick(kBuildings);
    c.mobile = phones.mobile();
    if (!c.info.empty() || dice.chance(30)) c.phone = phones.landline(d.areaCode);
    if (!c.info.empty() && dice.chance(20)) c.phone1 = phones.landline(d.areaCode);
    c.note1 = dice.pick(kNotes);
    set.customers.push_back(std::move(c));
  }
}

const char* const kPartnerClasses[] = {"매입처", "매출처", "협력업체", "운송사", "거래처"};
const char* const kPositions[] = {"대리", "과장", "차장", "부장", "실장", "팀장"};
const char* const kPartnerGroups[] = {"AA", "AB", "BA", "CC"};

// Partners: firms with a representative and a contact, the business site in one of the districts and, for
// one in three, a head office as well. They come after the customers and drivers from the same stream, so
// those stay as they were.
void makePartners(DemoSet& set, Dice& dice, PhoneBook& phones, Day today) {
  namespace qmc = partners::qmc;
  std::set<std::string> names;
  for (int i = 0; i < kPartners; ++i) {
    partners::PartnerCard c = partners::NewPartnerCard(1);
    c[qmc::number] = partners::AlignPartnerNumber(std::to_string(i + 1));
    std::string name;
    do name = std::string(dice.chance(30) ? "(주)" : "") + dice.pick(kFirmHeads) + dice.pick(kFirmTails) +
              (dice.chance(40) ? "" : std::string(" ") + dice.pick(kGarages));
    while (!names.insert(name).second);
    c[qmc::name] = name;
    c[qmc::date] = dateText(today - chr::days(dice.between(30, 5 * 365)));
    c[qmc::category] = dice.pick(kPartnerClasses);
    c[qmc::groupCode] = dice.pick(kPartnerGroups);
    c[qmc::representative] = personName(dice);
    c[qmc::representativeMobile] = phones.mobile();
    c[qmc::contact] = personName(dice);
    c[qmc::contactMobile] = phones.mobile();
    c[qmc::position] = dice.pick(kPositions);
    c[qmc::email] = "partner" + std::to_string(i + 1) + "@example.co.kr";
    const District& site = dice.pick(kDistricts);
    c[qmc::sitePostCode] = site.postCode;
    c[qmc::siteAddress] = site.district;
    c[qmc::siteDetail] = std::to_string(dice.between(1, 999)) + "-" + std::to_string(dice.between(1, 60)) +
                         dice.pick(kBuildings);
    c[qmc::sitePhone] = phones.landline(site.areaCode);
    c[qmc::siteFax] = phones.landline(site.areaCode);
    if (dice.chance(33)) {
      const District& head = dice.pick(kDistricts);
      c[qmc::headPostCode] = head.postCode;
      c[qmc::headAddress] = head.district;
      c[qmc::headDetail] = std::to_string(dice.between(1, 999)) + dice.pick(kBuildings);
      c[qmc::headPhone] = phones.landline(head.areaCode);
    }
    c[qmc::remark1] = dice.pick(kNotes);
    set.partners.push_back(std::move(c));
  }
}

void makeDrivers(DemoSet& set, Dice& dice, PhoneBook& phones, Day today) {
  std::set<std::string> names;  // runs are matched to their driver by name
  std::set<std::string> plates;
  for (int i = 0; i < kDrivers; ++i) {
    Driver r;
    r.number = dispatch::RightAlignNumber(std::to_string(i + 1));
    r.registered = dateText(today - chr::days(dice.between(kHistoryDays + 30, 6 * 365)));
    do r.name = personName(dice);
    while (!names.insert(r.name).second);
    r.garage = dice.pick(kGarages);
    r.vehicle = &dice.pick(kVehicles);
    r.mobile = phones.mobile();
    do r.plate = std::string(dice.pick(kPlateRegions)) + " " + std::to_string(dice.between(80, 98)) +
                 dice.pick(kPlateLetters) + " " + digits(dice, 4);
    while (!plates.insert(r.plate).second);
    // Birth date and the sex digit only: the rest stays masked, as on a printed copy.
    char born[32];
    std::snprintf(born, sizeof born, "%02d%02d%02d-%d******", dice.between(60, 95), dice.between(1, 12),
                  dice.between(1, 28), dice.between(1, 2));
    r.resident = born;
    const District& d = kDistricts[dice.below(20)];
    r.postCode = d.postCode;
    r.district = d.district;
    r.detail = std::to_string(dice.between(1, 999)) + "-" + std::to_string(dice.between(1, 60));
    if (dice.chance(30)) r.phone = phones.landline(d.areaCode);
    r.onLeave = i >= kDrivers - kDriversOnLeave;
    set.drivers.push_back(std::move(r));
  }
}

void makeRoutes(DemoSet& set, Dice& dice) {
  std::vector<std::pair<int, int>> pairs;
  for (int a = 0; a < kPlaceCount; ++a)
    for (int b = 0; b < kPlaceCount; ++b)
      if (a != b && kPlaces[a].capitalArea && (b > a || !kPlaces[b].capitalArea)) pairs.emplace_back(a, b);
  dice.shuffle(pairs);
  pairs.resize(std::min<std::size_t>(pairs.size(), kRoutes));
  std::sort(pairs.begin(), pairs.end());
  for (auto [a, b] : pairs) {
    Route r{a, b, roadKm(kPlaces[a], kPlaces[b]), 0, 0};
    r.minutes = r.km * 60 / 70 + 20;
    r.fare = roundTo(30000 + 700 * static_cast<std::int64_t>(r.km), 5000);
    set.routes.push_back(r);
  }
}

// A route of the customer's own place when there is one, either way round, so that a customer's runs look
// like the work of one shipper.
void chooseRoute(const DemoSet& set, Dice& dice, const Customer& c, Run& run) {
  if (dice.chance(75)) {
    std::vector<int> own;
    for (int i = 0; i < static_cast<int>(set.routes.size()); ++i)
      if (set.routes[i].from == c.place || set.routes[i].to == c.place) own.push_back(i);
    if (!own.empty()) {
      run.route = dice.pick(own);
      run.reversed = set.routes[run.route].to == c.place;
      return;
    }
  }
  run.route = dice.below(static_cast<int>(set.routes.size()));
  run.reversed = dice.chance(30);
}

void price(const DemoSet& set, Dice& dice, Run& run) {
  const Route& route = set.routes[run.route];
  const Vehicle& v = run.driver >= 0 ? *set.drivers[run.driver].vehicle : kVehicles[2];
  run.base = route.fare;
  run.extra = roundTo(route.fare * (v.farePercent - 100) / 100, 5000) + (dice.chance(15) ? 10000 : 0);
  if (run.extra < 0) run.extra = 0;
  run.cargo = cargo(dice);
}

// Frequent shippers are few: the lower a customer's number, the more often it calls.
int frequentCustomer(Dice& dice) {
  const double u = dice.below(10000) / 10000.0;
  return std::min(kCustomers - 1, static_cast<int>(u * u * kCustomers));
}

void makePastRuns(DemoSet& set, Dice& dice, Day today) {
  for (int n = 0; n < kPastRuns; ++n) {
    Run run;
    do run.departs = today - chr::days(dice.between(1, kHistoryDays));
    while (isSunday(run.departs) && dice.chance(85));
    do run.customer = frequentCustomer(dice);
    while (set.customers[run.customer].since > run.departs);
    // The drivers on leave have been away for the last ten days.
    do run.driver = dice.below(kDrivers);
    while (set.drivers[run.driver].onLeave && run.departs > today - chr::days(10));
    chooseRoute(set, dice, set.customers[run.customer], run);
    price(set, dice, run);
    const int minutes = set.routes[run.route].minutes;
    run.departMinute = dice.between(6 * 60, std::max(6 * 60, std::min(16 * 60, 22 * 60 - minutes)));
    run.arriveMinute = std::min(23 * 60 + 50, run.departMinute + minutes + dice.between(-10, 40));
    run.reservation = dice.chance(15);
    run.received = run.reservation ? run.departs - chr::days(1) : run.departs;
    run.receivedSecond = run.reservation ? dice.between(13 * 3600, 19 * 3600)
                                         : std::max(5 * 3600, run.departMinute * 60 - dice.between(20 * 60, 100 * 60));
    // Payment on delivery for a third of the runs; the amount paid is the fare.
    run.planned = dice.chance(35) ? run.base + run.extra : 0;
    run.paid = run.base + run.extra;
    set.runs.push_back(std::move(run));
  }
}

// What has happened today happened before the folder was made: when the morning's receptions, departures
// and arrivals reach past the clock, all of them are drawn together towards midnight in proportion, which
// keeps their order and so each order's state. A reservation's departure is a plan and stays where it is.
void fitBoardBeforeNow(DemoSet& set, Day today) {
  const int nowSecond = DemoNow().minute * 60;
  int latest = 0;
  for (const Run& r : set.runs) {
    if (!r.onBoard || r.received != today) continue;
    latest = std::max(latest, r.receivedSecond);
    if (!r.reservation && r.driver >= 0) latest = std::max(latest, r.departMinute * 60);
    if (r.arriveMinute >= 0) latest = std::max(latest, r.arriveMinute * 60);
  }
  // A whole minute before the clock, so that an "HH:MM" time never shows the clock's own minute.
  const int room = std::max(0, nowSecond - 60);
  if (latest < room) return;
  const auto fit = [&](int second) { return static_cast<int>(std::int64_t(second) * room / (latest + 1)); };
  for (Run& r : set.runs) {
    if (!r.onBoard || r.received != today) continue;
    r.receivedSecond = fit(r.receivedSecond);
    if (r.reservation) continue;
    r.departMinute = fit(r.departMinute * 60) / 60;
    if (r.arriveMinute >= 0) r.arriveMinute = std::max(r.departMinute, fit(r.arriveMinute * 60) / 60);
  }
}

// Today's board: orders in each state of their day, received this morning in number order.
void makeBoard(DemoSet& set, Dice& dice, Day today) {
  enum class State { Arrived, OnTheWay, Waiting, ReservedToday, ReservedTomorrow };
  const State plan[] = {State::Arrived,  State::Arrived,       State::Arrived,       State::Arrived,
                        State::OnTheWay, State::OnTheWay,      State::OnTheWay,      State::OnTheWay,
                        State::OnTheWay, State::Waiting,       State::Waiting,       State::Waiting,
                        State::ReservedToday, State::ReservedToday, State::ReservedTomorrow};
  std::vector<int> drivers;  // one run each, so no driver is on two roads at once
  for (int i = 0; i < kDrivers - kDriversOnLeave; ++i) drivers.push_back(i);
  dice.shuffle(drivers);
  std::set<int> customers;
  int nextDriver = 0;
  int received = 6 * 3600 + 40 * 60;
  int departs = 7 * 60;
  for (State state : plan) {
    Run run;
    do run.customer = frequentCustomer(dice);
    while (!customers.insert(run.customer).second);
    const bool withDriver = state == State::Arrived || state == State::OnTheWay || state == State::ReservedTomorrow;
    if (withDriver) run.driver = drivers[nextDriver++];
    chooseRoute(set, dice, set.customers[run.customer], run);
    price(set, dice, run);
    run.onBoard = true;
    run.received = today;
    received += dice.between(8 * 60, 25 * 60);
    run.receivedSecond = received;
    run.reservation = state == State::ReservedToday || state == State::ReservedTomorrow;
    run.departs = state == State::ReservedTomorrow ? today + chr::days(1) : today;
    if (state == State::ReservedToday) departs = std::max(departs, 16 * 60);
    run.departMinute = state == State::ReservedTomorrow ? 8 * 60 : departs;
    departs += dice.between(20, 50);
    departs -= departs % 10;
    if (withDriver) run.planned = dice.chance(40) ? run.base + run.extra : 0;
    if (state == State::Arrived) {
      run.arriveMinute = run.departMinute + set.routes[run.route].minutes + dice.between(0, 20);
      run.paid = run.base + run.extra;
    }
    set.runs.push_back(std::move(run));
  }
  fitBoardBeforeNow(set, today);
}

// The runs in the order they were taken, as the order form appends them, and numbered as it numbers them:
// "YYMMDD-NNNN" of the reception day, the serial counting from 0001 each day.
void numberOrders(DemoSet& set) {
  std::stable_sort(set.runs.begin(), set.runs.end(), [](const Run& a, const Run& b) {
    return a.received != b.received ? a.received < b.received : a.receivedSecond < b.receivedSecond;
  });
  std::map<Day, int> serial;
  for (Run& r : set.runs) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", ++serial[r.received]);
    r.orderNo = orderDatePart(r.received) + "-" + buf;
  }
}

// What the arrivals have added up: the customers' totals (and, for the drivers, see writeDrivers).
void addUpCustomers(DemoSet& set) {
  for (const Run& r : set.runs) {
    if (r.arriveMinute < 0) continue;
    Customer& c = set.customers[r.customer];
    ++c.runs;
    c.paid += r.paid;
    c.lastRun = std::max(c.lastRun, dateText(r.departs));
  }
}

// ---- Writing -------------------------------------------------------------------------------------------

void writeCustomers(const fs::path& dir, const DemoSet& set) {
  xb::Table t;
  OpenHBCustomerTable(dir, t, false);
  for (const Customer& c : set.customers) {
    dispatch::CustomerRecord r;
    r.name = c.name;
    r.info = c.info;
    r.category = c.category;
    r.number = c.number;
    r.registered = c.registered;
    r.mobile = c.mobile;
    r.postCode = c.postCode;
    r.address = c.district;
    r.detail = c.detail;
    r.phone = c.phone;
    r.phone1 = c.phone1;
    r.setMailing(true);
    r.setSms(true);
    r.roadNameFlag = "N";
    r.note1 = c.note1;
    r.note2 = c.note2;
    r.lastRun = c.lastRun;
    r.runCount = c.runs;
    r.runAmount = c.paid;
    t.append();
    r.write(t);
    t.post();
  }
  t.commit();
}

void writePartners(const fs::path& dir, const DemoSet& set) {
  xb::Table t;
  OpenPartnerTable(dir, t, false);
  for (const partners::PartnerCard& c : set.partners) {
    t.append();
    partners::WritePartnerCard(t, c, true);
    t.post();
  }
  t.commit();
}

// A driver's last run, state and day counts are what assignment and arrival leave behind: the latest run
// by departure, "대기" once it has arrived, empty while on the road; today's arrived runs and their payments.
void writeDrivers(const fs::path& dir, const DemoSet& set, Day today) {
  struct Last {
    const Run* run = nullptr;
    std::int64_t todayRuns = 0, todayPaid = 0;
  };
  std::vector<Last> last(set.drivers.size());
  auto key = [](const Run* r) { return dateText(r->departs) + hhmm(r->departMinute); };
  for (const Run& r : set.runs) {
    if (r.driver < 0) continue;
    Last& l = last[r.driver];
    if (!l.run || key(&r) > key(l.run)) l.run = &r;
    if (r.departs == today && r.arriveMinute >= 0) {
      ++l.todayRuns;
      l.todayPaid += r.paid;
    }
  }
  xb::Table t;
  OpenHBDriverTable(dir, t, false);
  for (std::size_t i = 0; i < set.drivers.size(); ++i) {
    const Driver& d = set.drivers[i];
    const Last& l = last[i];
    dispatch::DriverRecord r;
    r.number = d.number;
    r.registered = d.registered;
    r.name = d.name;
    r.garage = d.garage;
    r.vehicle = d.vehicle->type;
    r.mobile = d.mobile;
    r.plate = d.plate;
    r.tonnage = d.vehicle->tonnage;
    r.residentNo = d.resident;
    const bool arrived = l.run && l.run->arriveMinute >= 0;
    r.status = d.onLeave ? "휴가" : arrived ? "대기" : "";
    r.todayRuns = l.todayRuns;
    r.todayPaid = l.todayPaid;
    if (l.run) {
      r.lastDate = dateText(l.run->departs);
      r.lastTime = hhmm(l.run->departMinute);
      r.lastArrival = arrived ? hhmm(l.run->arriveMinute) : "";
    }
    r.postalCode = d.postCode;
    r.address1 = d.district;
    r.address2 = d.detail;
    r.phone = d.phone;
    t.append();
    r.write(t);
    t.post();
  }
  t.commit();
}

void writeRoutes(const fs::path& dir, const DemoSet& set) {
  xb::Table t;
  OpenHBRouteFareTable(dir, t, false, false, "KWA.DBF");
  for (const Route& r : set.routes) {
    dispatch::RouteFareRecord fare;
    fare.origin = kPlaces[r.from].name;
    fare.destination = kPlaces[r.to].name;
    fare.distance = r.km;
    fare.minutes = r.minutes;
    fare.fare = r.fare;
    t.append();
    fare.write(t);
    t.post();
  }
  t.commit();
}

// The run as the order save, assignment and arrival leave it in the history.
dispatch::RunRecord historyRecord(const DemoSet& set, const Run& r) {
  const Customer& c = set.customers[r.customer];
  const Route& route = set.routes[r.route];
  const Driver* d = r.driver >= 0 ? &set.drivers[r.driver] : nullptr;
  dispatch::RunRecord h;
  h.orderNo = r.orderNo;
  h.customerNo = c.number;
  h.name = c.name;
  h.info = c.info;
  h.departDate = dateText(r.departs);
  h.departTime = hhmm(r.departMinute);
  h.origin = kPlaces[r.reversed ? route.to : route.from].name;
  h.destination = kPlaces[r.reversed ? route.from : route.to].name;
  if (r.arriveMinute >= 0) {
    h.arrivalTime = hhmm(r.arriveMinute);
    h.elapsed = hhmm(r.arriveMinute - r.departMinute);
    h.paid = r.paid;
  }
  if (d) {
    h.driver = d->name;
    h.due = r.planned;
  }
  h.fare = r.base + r.extra;
  h.mobile = c.mobile;
  h.cargo = r.cargo;
  h.receivedTime = hhmmss(r.receivedSecond);
  h.receivedDate = dateText(r.received);
  h.arrivalDate = dateText(r.departs);
  h.vehicleType = (d ? *d->vehicle : kVehicles[2]).type;
  h.tonnage = (d ? *d->vehicle : kVehicles[2]).tonnage;
  return h;
}

// The board row of a run on the board: the fields it shares with the run history, and its own.
dispatch::BoardRecord boardRowOf(const DemoSet& set, const Run& r) {
  dispatch::BoardRecord b = dispatch::BoardRecord::ofRun(historyRecord(set, r));
  if (r.driver >= 0) b.driverMobile = set.drivers[r.driver].mobile;
  b.remark = r.reservation ? dispatch::BoardRecord::kReservedMark : "";
  b.baseFare = r.base;
  b.extraFare = r.extra;
  return b;
}

void writeHistory(const fs::path& dir, const DemoSet& set) {
  xb::Table t;
  OpenHBRunHistoryTable(dir, t, false, false, "KWH.DBF");
  for (const Run& r : set.runs) {
    t.append();
    historyRecord(set, r).write(t);
    t.post();
  }
  t.commit();
}

void writeBoard(const fs::path& dir, const DemoSet& set) {
  xb::Table t;
  OpenHBOrderBoardTable(dir, t, false, false, "KWD.DBF");
  for (const Run& r : set.runs) {
    if (!r.onBoard) continue;
    t.append();
    boardRowOf(set, r).write(t);
    t.post();
  }
  t.commit();
}

// The phrase lists the demo's forms pick from: the vehicle types the drivers and runs use, and the customer
// classes, one phrase a row of their column.
// The postal codes of the demo's districts, so that the address lookup finds the addresses the customers
// have: the province in its short form, the city (with its district), and the rest as the 동.
void writePostCodes(const fs::path& dir) {
  static const std::pair<const char*, const char*> kShort[] = {
      {"서울특별시", "서울"}, {"인천광역시", "인천"}, {"경기도", "경기"},     {"충청남도", "충남"},
      {"충청북도", "충북"},   {"대전광역시", "대전"}, {"대구광역시", "대구"}, {"광주광역시", "광주"},
      {"울산광역시", "울산"}, {"경상남도", "경남"},   {"부산광역시", "부산"}};
  xb::Table t;
  OpenPostCodeTable(dir, t, false);
  for (const District& d : kDistricts) {
    std::vector<std::string> words;
    for (std::string rest = d.district; !rest.empty();) {
      const std::size_t blank = rest.find(' ');
      words.push_back(rest.substr(0, blank));
      rest = blank == std::string::npos ? "" : rest.substr(blank + 1);
    }
    zipcode::PostCodeCard c;
    c.zipCode = d.postCode;
    for (const auto& [full, shortName] : kShort)
      if (words[0] == full) c.sido = shortName;
    std::size_t at = 1;
    c.gugun = words[at++];
    if (words.size() > 3 && words[at].size() >= 3 && words[at].compare(words[at].size() - 3, 3, "구") == 0)
      c.gugun += " " + words[at++];
    for (; at < words.size(); ++at) c.dong += (c.dong.empty() ? "" : " ") + words[at];
    c.ddd = zipcode::PostAreaCode(c.sido, c.gugun);
    zipcode::SavePostCodeCard(t, c, true);
  }
}

void writePhrases(const fs::path& dir) {
  std::vector<std::string> vehicles, classes;
  for (const Vehicle& v : kVehicles)
    if (std::find(vehicles.begin(), vehicles.end(), v.type) == vehicles.end()) vehicles.push_back(v.type);
  for (const char* c : kClasses)
    if (std::find(classes.begin(), classes.end(), c) == classes.end()) classes.push_back(c);
  // The cash book's descriptions with their kind, and the bank ledger's, as the demo's entries use them; as
  // many as the vehicles, so that no list shows blank choices of another's rows.
  const std::pair<const char*, const char*> cashDescriptions[] = {{"운송수입", "수입"}, {"유류대", "지출"},
                                                                  {"식대", "지출"},     {"통신비", "지출"},
                                                                  {"사무용품", "지출"}, {"차량수리", "지출"}};
  const char* const bankDescriptions[] = {"운송료입금", "기사급여", "급여이체", "유류대", "대출상환", "공과금"};
  const PhraseList cashList = PhraseListFor("QMB021"), bankList = PhraseListFor("QMB022");
  xb::Table t;
  OpenPhraseTable(dir, t);
  for (std::size_t i = 0; i < std::max(vehicles.size(), classes.size()); ++i) {
    t.append();
    if (i < vehicles.size()) t.setString("GVM23", vehicles[i]);
    if (i < classes.size()) t.setString("QMM04", classes[i]);
    if (i < std::size(cashDescriptions)) {
      t.setString(cashList.field, cashDescriptions[i].first);
      t.setString(cashList.second, cashDescriptions[i].second);
    }
    if (i < std::size(bankDescriptions)) t.setString(bankList.field, bankDescriptions[i]);
    t.post();
  }
}

// ---- The caller-ID call log ----------------------------------------------------------------------------

constexpr int kCallDays = 5;  // today and the four days before

// Digits only, as a caller-ID box hands the number over.
std::string dialled(const std::string& formatted) {
  std::string d;
  for (char ch : formatted)
    if (ch >= '0' && ch <= '9') d += ch;
  return d;
}

// Calls of the last days on the two lines of COM1, registered as Pellinor registers a received call, so
// the callers are looked up in the customers, drivers and partners the folder holds. Today's calls stop at
// the demo's minute. Returns the number of logged calls.
int writeCallLog(const fs::path& dir, const DemoSet& set, Dice& dice, Day today) {
  xb::Table log, customers, drivers, partners;
  OpenCallLogTable(dir, log, false);
  OpenHBCustomerTable(dir, customers, true);
  customers.setIndexOrder("QMM55");
  OpenHBDriverTable(dir, drivers, false);
  drivers.setIndexOrder(dispatch::DriverRecord::kSearchKey);
  OpenPartnerTable(dir, partners, false);
  partners.setIndexOrder("QMM65");
  callerid::CallerOptions options;
  options.values = callerid::CallerOptionDefaults();
  callerid::CallRegistrar registrar(log, {customers, drivers, partners}, {}, options);

  std::set<std::string> known;
  for (const Customer& c : set.customers)
    for (const std::string* n : {&c.mobile, &c.phone, &c.phone1})
      if (!n->empty()) known.insert(dialled(*n));
  for (const Driver& r : set.drivers) known.insert(dialled(r.mobile));
  for (const partners::PartnerCard& p : set.partners)
    for (const char* field : {partners::qmc::representativeMobile, partners::qmc::contactMobile,
                              partners::qmc::sitePhone, partners::qmc::siteFax, partners::qmc::headPhone})
      if (!p[field].empty()) known.insert(dialled(p[field]));

  const int nowMinute = DemoNow().minute;
  std::mt19937 serials(dice.below(1 << 30));
  int logged = 0;
  for (int back = kCallDays - 1; back >= 0; --back) {
    const Day day = today - chr::days(back);
    if (isSunday(day)) continue;
    const chr::year_month_day ymd{day};
    std::vector<int> minutes(static_cast<std::size_t>(dice.between(18, 30)));
    for (int& m : minutes) m = dice.between(7 * 60 + 30, 19 * 60);
    std::sort(minutes.begin(), minutes.end());
    for (int minute : minutes) {
      std::string number;
      const int who = dice.below(100);
      if (who < 60) {
        const Customer& c = set.customers[frequentCustomer(dice)];
        number = dialled(!c.phone.empty() && dice.chance(50) ? c.phone : c.mobile);
      } else if (who < 80) {
        number = dialled(dice.pick(set.drivers).mobile);
      } else if (who < 96) {
        do number = dice.chance(60) ? "010" + std::to_string(dice.between(2, 9)) + digits(dice, 7)
                                    : "031" + std::to_string(dice.between(2, 9)) + digits(dice, 6);
        while (known.count(number));
      }  // else a caller who hides the number
      if (back == 0 && minute > nowMinute) continue;
      callerid::IncomingCall call;
      call.port = 1;
      call.line = dice.between(1, 2);
      call.number = number;
      const int second = dice.below(60);
      call.dateTime = dateText(day) + " " + hhmm(minute);
      call.deviceSerial = callerid::NewCallSerial(
          clock_::fromCivil(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                            static_cast<int>(static_cast<unsigned>(ymd.day())), minute / 60, minute % 60, second),
          serials);
      const callerid::CallRegistration r = registrar.registerCall(call);
      if (!r.error.empty()) throw std::runtime_error(r.error);
      logged += r.outcome == callerid::CallRegistration::Outcome::Logged;
    }
  }
  return logged;
}

Day demoToday() {
  const DemoMoment c = DemoNow();
  return Day{chr::year_month_day{chr::year{c.year}, chr::month{static_cast<unsigned>(c.month)},
                                 chr::day{static_cast<unsigned>(c.day)}}};
}

std::vector<fs::path> entriesOf(const fs::path& dir) {
  std::vector<fs::path> v;
  std::error_code ec;
  if (fs::is_directory(dir, ec))
    for (const auto& e : fs::directory_iterator(dir, ec)) v.push_back(e.path());
  return v;
}

}  // namespace

void WriteDemoTransactions(const fs::path& dir, std::uint32_t seed, int partnerCount);  // DemoTransactions.cpp
void WriteDemoPartnerRelations(const fs::path& dir);  // DemoPartnerRelations.cpp
void WriteDemoCashBook(const fs::path& dir);  // DemoCashBook.cpp

DemoMoment DemoNow() {
  const clock_::Civil now = clock_::toCivil(clock_::now());
  if (now.hour >= kDemoDayStartHour) return {now.year, now.month, now.day, now.hour * 60 + now.minute};
  const clock_::Civil before = clock_::toCivil(clock_::fromCivil(now.year, now.month, now.day - 1, 12));
  return {before.year, before.month, before.day, 24 * 60};
}

DemoSummary FillDemoData(const fs::path& dir, std::uint32_t seed) {
  const Day today = demoToday();
  DemoSet set;
  // One stream per kind of thing, so that names and numbers do not move when the day changes.
  Dice people(seed), routes(seed + 1), runs(seed + 2), calls(seed + 3);
  PhoneBook phones(people);
  makeCustomers(set, people, phones, today);
  makeDrivers(set, people, phones, today);
  makePartners(set, people, phones, today);
  makeRoutes(set, routes);
  makePastRuns(set, runs, today);
  makeBoard(set, runs, today);
  numberOrders(set);
  addUpCustomers(set);

  writeCustomers(dir, set);
  writeDrivers(dir, set, today);
  writePartners(dir, set);
  WriteDemoTransactions(dir, seed + 4, static_cast<int>(set.partners.size()));
  writeRoutes(dir, set);
  writeHistory(dir, set);
  writeBoard(dir, set);
  writePhrases(dir);
  writePostCodes(dir);
  WriteDemoPlanner(dir);
  WriteDemoCashBook(dir);
  WriteDemoAnniversaries(dir);
  const int loggedCalls = writeCallLog(dir, set, calls, today);
  WriteDemoTaxDocuments(dir, seed);
  WriteDemoCompanyDocs(dir, seed);
  WriteDemoConsultations(dir, seed + 4);
  WriteDemoPartnerSideRegisters(dir, seed + 5);
  WriteDemoCallArchive(dir);
  WriteDemoPartnerRelations(dir);
  WriteDemoLedgers(dir);
  WriteDemoSmsTemplates(dir);
  WriteDemoMailTemplates(dir);

  DemoSummary s;
  s.loggedCalls = loggedCalls;
  s.customers = static_cast<int>(set.customers.size());
  s.drivers = static_cast<int>(set.drivers.size());
  s.partners = static_cast<int>(set.partners.size());
  s.driversOnLeave = kDriversOnLeave;
  s.routeFares = static_cast<int>(set.routes.size());
  for (const Run& r : set.runs) (r.onBoard ? s.openOrders : s.pastRuns)++;
  s.exampleMobile = set.customers.front().mobile;
  return s;
}

DemoSummary CreateDemoDataFolder(const fs::path& dir, std::uint32_t seed) {
  std::error_code ec;
  const bool existed = fs::exists(dir, ec);
  const std::vector<fs::path> before = entriesOf(dir);
  CreateDataFolder(dir);
  try {
    return FillDemoData(dir, seed);
  } catch (const std::exception& e) {
    // Only what the setup made goes: the folder held no tables, but it may hold other files.
    for (const fs::path& p : entriesOf(dir))
      if (std::find(before.begin(), before.end(), p) == before.end()) fs::remove_all(p, ec);
    if (!existed) fs::remove(dir, ec);
    throw std::runtime_error("예제 자료를 만들지 못했습니다: " + dir.string() + "\r" + e.what() +
                             "\r만들던 자료폴더는 지웠습니다.");
  }
}
