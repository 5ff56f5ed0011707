// A call from its number to its row on disk and the lookup result, on an office with 200,000 customers,
// 5,000 drivers and 20,000 partners: a customer, a driver, a partner and an unknown number (the last runs
// all five queries), each registered at the normal commit level. Then the call-log window on a log of
// 200,000 calls: its full load, a poll with nothing changed, and a poll after another workstation
// appended one call (shown silently, CIDSH "N", so that no announcement is timed). Every figure times its
// first call too: the first registration of a number is the one an operator waits for after a start.
// --quick runs on a tenth of the rows.
// Last, the lookup alone on a second office of 2,000,000 customers (a known and an unknown number), with
// the peak memory the process reached before and after those lookups: a lookup must not grow with the table.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchFigures.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "callerid/CallLogRows.h"
#include "callerid/CallRegistration.h"
#include "callerid/CallerLookup.h"
#include "callerid/CallerService.h"
#include "callerid/ui/CallLogModel.h"
#include "callerid/ui/uQMCallerMain.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerRecord.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

std::string plainDigits(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "010%04d%04d", 1000 + i % 9000, (i * 7919) % 10000);
  return b;
}

std::string digits8(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%04d", 1000 + i % 9000, (i * 7919) % 10000);
  return b;
}

// A name without digits, so that the number searches meet only the telephone numbers of the keys.
std::string letters(int i) {
  std::string s;
  do {
    s += static_cast<char>('a' + i % 26);
    i /= 26;
  } while (i > 0);
  return s;
}

void fill(const fs::path& dir, int customers, int drivers, int partners) {
  xb::Table kwm, kwn, qmc;
  OpenHBCustomerTable(dir, kwm, false);
  for (int i = 0; i < customers; ++i) {
    dispatch::CustomerKeyFields k;
    k.date = "2024.01.02";
    k.name = "고객" + letters(i);
    k.mobile = "010-" + digits8(i);
    k.phone = "02-" + std::to_string(200 + i % 700) + "-" + std::to_string(1000 + i % 9000);
    kwm.append();
    kwm.setString("QMM05", dispatch::RightAlignNumber(std::to_string(i + 1)));
    kwm.setString("QMM01", k.name);
    kwm.setString("QMM12", k.mobile);
    kwm.setString("QMM27", k.phone);
    kwm.setString("QMM55", dispatch::BuildQMM55(k));
    kwm.post();
  }
  kwm.commit();
  OpenHBDriverTable(dir, kwn, false);
  for (int i = 0; i < drivers; ++i) {
    const std::string number = dispatch::RightAlignNumber(std::to_string(i + 1));
    kwn.append();
    kwn.setString("KWN01", number);
    kwn.setString("KWN03", "기사" + letters(i));
    kwn.setString("KWN06", "011-" + digits8(i));
    kwn.setString("KWN65", dispatch::BuildKWN65({number, "기사" + letters(i), "", "011-" + digits8(i), ""}));
    kwn.post();
  }
  kwn.commit();
  OpenPartnerTable(dir, qmc, false);
  for (int i = 0; i < partners; ++i) {
    partners::PartnerKeyFields k;
    k.date = "2024.01.02";
    k.name = "업체" + letters(i);
    // "0000" and four digits: a run that no customer's or driver's number holds, so the partner is found
    // as a partner after both other tables were searched in vain.
    k.sitePhone = "051-0000-" + std::to_string(1000 + i % 9000);
    qmc.append();
    qmc.setString("QMM05", dispatch::RightAlignNumber(std::to_string(i + 1)));
    qmc.setString("QMM01", k.name);
    qmc.setString("QMM27", k.sitePhone);
    qmc.setString("QMM65", partners::BuildQMM65(k));
    qmc.post();
  }
  qmc.commit();
}

// Calls as registration writes them, a minute apart, each with a customer's description.
void fillCallLog(xb::Table& log, int calls) {
  for (int i = 0; i < calls; ++i) {
    const int day = i / 1440, minute = i % 1440;
    char date[16], time[8];
    std::snprintf(date, sizeof date, "%04d.%02d.%02d", 2020 + day / 360, 1 + day / 30 % 12, 1 + day % 30);
    std::snprintf(time, sizeof time, "%02d:%02d", minute / 60, minute % 60);
    log.append();
    log.setString("CIDDATE", date);
    log.setString("CIDTIME", time);
    log.setString("CIDTELE", "010-" + digits8(i));
    log.setString("CIDSERI", std::to_string(i % 1000 + 1));
    log.setString("CIDNAME", "고객" + letters(i) + "/정보");
    log.setString("CIDADDR", "서울 강남구 역삼동 " + std::to_string(i % 500));
    log.setString("CIDMODE", "P");
    log.setString("CIDLINE", "회선1x1");
    log.setString("CIDDATA", plainDigits(i));
    log.setMemo("CIDMEMO", " 고객번호 : " + std::to_string(i % 1000 + 1) + "\r\n 고객성명 : 고객" + letters(i) +
                               "\r\n 전화번호 : 02-555-1234\r\n 휴.대.폰 : 010-" + digits8(i));
    log.setString("CIDSTAT", "T");
    log.setString("CIDSNUM", "c200101-000000000-" + std::to_string(10000 + i % 90000));
    log.post();
  }
  log.commit();
}

// The tables were just written a row at a time, and the page cache holds them in the small pieces those
// writes made, which a whole-table scan walks about 2.5 times slower than pages read back from disk. An
// office's workstation reads its tables from disk after a start: the files are dropped from the cache and
// read once before anything is timed.
void readAsAfterAStart(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".DBF" && ext != ".NSX" && ext != ".ZOZ") continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

std::string plain(std::string s) {
  std::erase(s, '-');
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = quickRun(argc, argv);
  Figures figures(quick);
  // The call-log window is measured on the offscreen platform: no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int customers = quick ? 20000 : 200000, drivers = quick ? 500 : 5000, partners = quick ? 2000 : 20000;

  const fs::path dir = fs::temp_directory_path() / ("callerid-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  fill(dir, customers, drivers, partners);
  readAsAfterAStart(dir);

  callerid::CallerService service;
  if (!service.start(dir)) {
    std::fprintf(stderr, "the caller service did not start\n");
    return 1;
  }
  const callerid::CallerOptions options = callerid::LoadCallerOptions();
  callerid::CallRegistrar registrar(service.callLog, service.lookupTables(), service.settings(), options);

  struct Call {
    const char* name;
    std::string number;
    const char* kind;
  };
  // Numbers from the middle of each table, so that a first match is not found at once.
  const Call calls[] = {{"call_customer", plain("010-" + digits8(customers / 2)), "P"},
                            {"call_driver", plain("011-" + digits8(drivers / 2)), "D"},
                            {"call_partner", "0510000" + std::to_string(1000 + (partners / 2) % 9000), "C"},
                            {"call_unknown", "0709876543210", ""}};
  const int rounds = 11;
  for (const Call& c : calls) {
    int logged = 0, found = 0;
    figures.time(c.name, 0, rounds, [&](int) {
      const callerid::CallRegistration reg = registrar.registerCall({1, 1, "", "", c.number, "2024.05.15 09:41", ""});
      logged += reg.outcome == callerid::CallRegistration::Outcome::Logged;
      found += !reg.row.seri.empty() && reg.row.mode == c.kind;
    });
    figures.expect(c.name, logged, rounds, "calls written to the log");
    if (*c.kind) figures.expect(c.name, found, rounds, "calls matched to their kind");
  }

  // The call-log window over a log of 200,000 calls; the registrations above are among them.
  const int logCalls = quick ? 20000 : 200000;
  fillCallLog(service.callLog, logCalls - rounds * 4);
  ini::writeString(paths::logFile("QMCALLER.INI"), "SET", "CIDSH", "N");
  ini::writeString(paths::logFile("QMCALLER.INI"), "SET", "CIDP1", "N");
  TFormQMCallerMain window;
  window.setService(&service, {}, nullptr);
  window.LoadCallerOptions();
  figures.time("load_call_grid", 0, 5, [&](int) { window.LoadCallGrid(); });
  // The grid holds the newest calls up to its own limit.
  const int loaded = window.model()->rowCount();
  figures.expect("load_call_grid", loaded, std::min<int>(logCalls, callerid::kCallGridRows), "rows in the grid");
  figures.timeBatches("poll_unchanged", 0, 10, 100, [&](int) { window.TimerNetworkTimer(); });
  figures.expect("poll_unchanged", window.model()->rowCount(), loaded, "rows in the grid");
  // Another workstation: its own data sets on the folder, registering between the polls.
  callerid::CallerService other;
  other.start(dir);
  callerid::CallRegistrar elsewhere(other.callLog, other.lookupTables(), other.settings(), options);
  const int newPolls = 100;
  for (int r = 0; r < newPolls; ++r) {
    elsewhere.registerCall({1, 1, "", "", "0709876543210", "2030.01.01 09:41", ""});
    const Stopwatch t;
    window.TimerNetworkTimer();
    figures.add("poll_one_new", 0, t.elapsed());
  }
  figures.expect("poll_one_new", window.model()->rowCount(), loaded + newPolls, "rows in the grid");
  other.close();
  service.close();
  fs::remove_all(dir);

  // The large office: the lookup only, so that its growth with the customer table shows by itself.
  const int large = quick ? 200000 : 2000000;
  const fs::path bigDir = fs::temp_directory_path() / ("callerid-bench-large-" + std::to_string(::getpid()));
  fs::create_directories(bigDir);
  paths::setProgramDir(bigDir);
  CreateDataFolder(bigDir);
  fill(bigDir, large, 500, 2000);
  readAsAfterAStart(bigDir);
  callerid::CallerService big;
  if (!big.start(bigDir)) {
    std::fprintf(stderr, "the caller service did not start on the large office\n");
    return 1;
  }
  auto peakKb = [] {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
  };
  const Call bigCalls[] = {{"lookup_customer_large", plain("010-" + digits8(large / 2)), "P"},
                               {"lookup_unknown_large", "0709876543210", "P"}};
  const long before = peakKb();
  for (const Call& c : bigCalls) {
    int found = 0;
    figures.time(c.name, 0, rounds, [&](int) {
      const TCallerData d = callerid::LookupCaller(big.lookupTables(), c.number, big.settings());
      found += !d.recordNo.empty();
    });
    figures.expect(c.name, found, std::strcmp(c.name, "lookup_customer_large") == 0 ? rounds : 0, "numbers found");
    figures.note(c.name, std::to_string(large) + " customers");
  }
  const long after = peakKb();
  std::printf("peak memory %ld KB before the large lookups, %ld KB after\n", before, after);
  big.close();
  fs::remove_all(bigDir);
  return figures.finish();
}
