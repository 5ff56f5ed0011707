// A call from its number to its row on disk and the lookup result, on an office with 200,000 customers,
// 5,000 drivers and 20,000 partners: a customer, a driver, a partner and an unknown number (the last runs
// all five queries), each registered at the normal commit level. Prints "BENCH <figure> ours_ns=<ns>";
// --quick runs on a tenth of the rows.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchClock.h"
#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "callerid/CallRegistration.h"
#include "callerid/CallerService.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerRecord.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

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

std::string plain(std::string s) {
  std::erase(s, '-');
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int customers = quick ? 20000 : 200000, drivers = quick ? 500 : 5000, partners = quick ? 2000 : 20000;

  const fs::path dir = fs::temp_directory_path() / ("callerid-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  fill(dir, customers, drivers, partners);

  callerid::CallerService service;
  if (!service.start(dir)) {
    std::fprintf(stderr, "the caller service did not start\n");
    return 1;
  }
  const callerid::CallerOptions options = callerid::LoadCallerOptions();
  callerid::CallRegistrar registrar(service.callLog, service.lookupTables(), service.settings(), options);

  struct Figure {
    const char* name;
    std::string number;
    const char* kind;
  };
  // Numbers from the middle of each table, so that a first match is not found at once.
  const Figure figures[] = {{"call_customer", plain("010-" + digits8(customers / 2)), "P"},
                            {"call_driver", plain("011-" + digits8(drivers / 2)), "D"},
                            {"call_partner", "0510000" + std::to_string(1000 + (partners / 2) % 9000), "C"},
                            {"call_unknown", "0709876543210", ""}};
  const int rounds = 10;
  std::printf("%-16s %12s %8s\n", "figure", "ms per call", "found");
  long long results[4] = {};
  int at = 0;
  for (const Figure& f : figures) {
    long long total = 0;
    std::string found;
    for (int r = 0; r < rounds; ++r) {
      const auto t = Clock::now();
      const callerid::CallRegistration reg = registrar.registerCall({1, 1, "", "", f.number, "2024.05.15 09:41", ""});
      total += since(t);
      found = reg.row.seri.empty() ? "-" : reg.row.mode;
    }
    results[at] = total / rounds;
    std::printf("%-16s %12.2f %8s\n", f.name, static_cast<double>(results[at]) / 1e6, found.c_str());
    ++at;
  }
  at = 0;
  for (const Figure& f : figures) std::printf("BENCH %s ours_ns=%lld\n", f.name, results[at++]);
  service.close();
  fs::remove_all(dir);
  return 0;
}
