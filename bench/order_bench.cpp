// Taking an order on a busy office's data: 200,000 customers and 1,000,000 runs in the history. Measures the
// customer lookup ("<text>" $ QMM55 over every customer) and a whole order save (customer, memo, board row,
// history row, learned fare and call-log mark) at normal commit, and the same save at full commit.
// Each lookup figure is several texts of its kind, each looked up a few times, the first call cold; the aim
// is judged on the mean. --quick runs on a tenth of the rows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "dispatch/BoardSettings.h"
#include "dispatch/CustomerLookup.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/OrderSave.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

std::string format(const char* fmt, int i) {
  char b[48];
  std::snprintf(b, sizeof b, fmt, i);
  return b;
}

// Names of two or three syllables, many customers sharing a family name.
std::string koreanName(int i) {
  static const char* family[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
  static const char* given[] = {"민", "서", "지", "현", "우", "준", "영", "수", "하", "은", "도", "연"};
  return std::string(family[i % 10]) + given[(i / 10) % 12] + given[(i / 120) % 12];
}

std::string mobile(int i) { return format("010-%04d-", 1000 + i % 9000) + format("%04d", (i * 7919) % 10000); }

void fillCustomers(const fs::path& dir, int customers) {
  // Filled without its index, which the opener then builds in one pass.
  fs::remove(dir / "KWM.NSX");
  xb::Table kwm;
  kwm.open((dir / "KWM.DBF").string(), xb::OpenMode::Exclusive);
  for (int i = 0; i < customers; ++i) {
    dispatch::CustomerKeyFields k;
    k.date = "2020.01.01";
    k.name = koreanName(i);
    k.info = format("상사%d", i % 997);
    k.mobile = mobile(i);
    k.phone = format("02-%04d-", 2000 + i % 7000) + format("%04d", i % 10000);
    kwm.append();
    kwm.setString("QMM05", dispatch::RightAlignNumber(std::to_string(i + 1)));
    kwm.setString("QMM01", k.name);
    kwm.setString("QMM02", k.info);
    kwm.setString("QMM07", k.date);
    kwm.setString("QMM12", k.mobile);
    kwm.setString("QMM27", k.phone);
    kwm.setString("QMM22", "서울 중구 태평로");
    kwm.setString("QMM55", dispatch::BuildQMM55(k));
    kwm.post();
  }
  kwm.close();
  xb::Table built;
  OpenHBCustomerTable(dir, built, true);
}

void fillHistory(const fs::path& dir, int runs, int customers) {
  fs::remove(dir / "KWH.NSX");
  xb::Table kwh;
  kwh.open((dir / "KWH.DBF").string(), xb::OpenMode::Exclusive);
  for (int i = 0; i < runs; ++i) {
    kwh.append();
    kwh.setString("KWH00", format("2%05d-", 10101 + (i / 3000) % 1128) + format("%04d", 1 + i % 3000));
    kwh.setString("KWH01", dispatch::RightAlignNumber(std::to_string(1 + i % customers)));
    kwh.setString("KWH02", koreanName(i % customers));
    kwh.setString("KWH04", format("20%02d.", 10 + (i / 336) % 14) + format("%02d.", 1 + (i / 28) % 12) +
                               format("%02d", 1 + i % 28));
    kwh.setString("KWH05", format("%02d:00", i % 24));
    kwh.setString("KWH06", "서울 강남구");
    kwh.setString("KWH08", "부산 해운대구");
    kwh.setInt("KWH11", 350000);
    kwh.post();
  }
  kwh.close();
  xb::Table built;
  OpenHBRunHistoryTable(dir, built, true, false, "KWH.DBF");
}

void fillBoardFaresAndCalls(const fs::path& dir, int orders, int routes, int calls) {
  xb::Table kwd, kwa, cid;
  OpenHBOrderBoardTable(dir, kwd, false, false, "KWD.DBF");
  for (int i = 0; i < orders; ++i) {
    kwd.append();
    kwd.setString("KWD00", format("240305-%04d", i + 1));
    kwd.setString("KWD01", dispatch::RightAlignNumber(std::to_string(1 + i)));
    kwd.setString("KWD04", "2024.03.05");
    kwd.setString("KWD05", format("%02d:00", i % 24));
    kwd.post();
  }
  kwd.commit();
  OpenHBRouteFareTable(dir, kwa, false, false, "KWA.DBF");
  for (int i = 0; i < routes; ++i) {
    kwa.append();
    kwa.setString("KWA12", format("출발지%d", i));
    kwa.setString("KWA22", format("도착지%d", i));
    kwa.setInt("KWA05", 0);
    kwa.post();
  }
  kwa.commit();
  OpenCallLogTable(dir, cid, false);
  for (int i = 0; i < calls; ++i) {
    cid.append();
    cid.setString("CIDDATE", "2024.03.05");
    cid.setString("CIDTIME", format("%02d:00", i % 24));
    cid.setString("CIDTELE", mobile(i));
    cid.setString("CIDSNUM", format("20240305-%06d", i));
    cid.post();
  }
  cid.commit();
}

// Saves `count` orders, each for another known customer, over the form's four data sets opened as a form
// opens them (KWM and KWD with automatic saving asked, so the commit level follows AutoSaveMode).
void saveOrders(Figures& figures, const fs::path& dir, const char* name, int count, int first, int customers,
                int routes) {
  xb::Table kwm, kwd, kwa, kwh;
  OpenHBCustomerTable(dir, kwm, true);
  OpenHBOrderBoardTable(dir, kwd, true, false, "KWD.DBF");
  OpenHBRouteFareTable(dir, kwa, false, false, "KWA.DBF");
  OpenHBRunHistoryTable(dir, kwh, false, false, "KWH.DBF");
  kwm.setIndexOrder("QMM05");
  kwa.setIndexOrder("KWA12");
  kwh.setIndexOrder("KWH04");
  dispatch::OrderTables tables{dir, kwm, kwd, kwa, kwh};
  TKWSet settings = LoadBoardSettings();
  settings.ISCOST = "AUTO";
  settings.ISKNOW = "3";
  settings.BaseOk = "N";

  for (int i = first; i < first + count; ++i) {
    const int customer = (i * 7919) % customers;
    dispatch::OrderFormMode mode;
    mode.NewOrder = true;
    mode.NewCustomer = false;
    mode.CustomerNo = dispatch::RightAlignNumber(std::to_string(customer + 1));
    mode.CallSerial = format("20240305-%06d", i);
    dispatch::OrderFormValues v;
    v.name = koreanName(customer);
    v.info = format("상사%d", customer % 997);
    v.customerNo = mode.CustomerNo;
    v.registered = "2020.01.01";
    v.district = "서울 중구 태평로";
    v.addressDetail = "1가 31";
    v.mobile = mobile(customer);
    v.memo = "현금 결제\n상차 전 전화";
    v.departDate = "2025.03.15";
    v.departTime = "09:00";
    v.origin = format("출발지%d", i % routes);
    v.destination = format("도착지%d", i % routes);
    v.baseFare = "150000";
    v.extraFare = "20000";
    v.fare = "170000";
    v.cargo = "냉장고";
    v.receivedTime = "10:30:00";
    v.receivedDate = "2025.03.14";
    const std::uint32_t runsBefore = kwh.recordCount();
    const Stopwatch t;
    const dispatch::OrderSaveResult r = dispatch::SaveOrder(tables, mode, v, settings);
    const Timed took = t.elapsed();
    figures.add(name, 20, took);
    if (!figures.check(name, r.outcome == dispatch::OrderSaveResult::Outcome::Saved,
                        "save " + std::to_string(i) + " stopped") ||
        !figures.expect(name, kwh.recordCount() - runsBefore, 1, "history rows added by a save"))
      return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  const int customers = quick ? 20000 : 200000;
  const int runs = quick ? 100000 : 1000000;
  const int calls = quick ? 5000 : 50000;
  const int routes = 2000;
  const int saves = 200;

  const fs::path dir = fs::temp_directory_path() / ("order-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  // The program's messages would wait for an operator; a stopped save ends the run instead.
  message_box::install({[](const std::string& text) { std::fprintf(stderr, "message: %s\n", text.c_str()); },
                        [](const std::string&) { return false; }});

  auto t = Clock::now();
  fillCustomers(dir, customers);
  fillHistory(dir, runs, customers);
  fillBoardFaresAndCalls(dir, 2000, routes, calls);
  std::fprintf(stderr, "data made in %.1f s\n", static_cast<double>(since(t)) / 1e9);
  // An office's data is on disk already: the write-back of the rows just made must not be charged to the
  // saves measured next.
  ::sync();

  // The lookup on the board's customer data set, as the lookup dialog runs it on Enter.
  {
    xb::Table kwm;
    OpenHBCustomerTable(dir, kwm, true);
    kwm.setIndexOrder("QMM05");
    // Several texts of each kind, each looked up three times: one text's repeats alone would time one
    // path through the table.
    struct Lookup {
      const char* name;
      std::vector<std::string> texts;
      bool match;
    };
    const Lookup lookups[] = {
        {"lookup_mobile_one_match",
         {mobile(123457 % customers), mobile(7 % customers), mobile(54321 % customers), mobile(199999 % customers),
          mobile(99 % customers)},
         true},
        {"lookup_name_many_matches",
         {koreanName(4321), koreanName(17), koreanName(1203), koreanName(860), koreanName(555)},
         true},
        {"lookup_no_match", {"없는고객", "가나다라", "없는상사", "하하하하", "무명씨"}, false},
    };
    for (const Lookup& l : lookups) {
      const int each = 3;
      int found = 0;
      figures.time(l.name, 10, static_cast<int>(l.texts.size()) * each, [&](int i) {
        found += dispatch::SearchCustomers(kwm, l.texts[i / each]).matches > 0;
        kwm.clearFilter();
      });
      figures.expect(l.name, found, l.match ? static_cast<long long>(l.texts.size()) * each : 0, "texts matched");
    }
  }

  // Saves at normal commit (automatic saving off), then at full commit.
  ini::writeString(paths::logFile("QMUSER.INI"), "SERVER", "AutoSaveMode", "0");
  saveOrders(figures, dir, "order_save", saves, 0, customers, routes);
  ini::writeString(paths::logFile("QMUSER.INI"), "SERVER", "AutoSaveMode", "1");
  saveOrders(figures, dir, "order_save_full_commit", saves / 4, saves, customers, routes);

  fs::remove_all(dir);
  return figures.finish();
}
