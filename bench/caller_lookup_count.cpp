// Counts, on a generated data folder of customers whose telephones are typed as operators type them (text
// after the number, remarks in brackets, blanks, the number only in the information text), how many of
// their numbers the caller lookup finds a customer for and how many the walk of every customer finds one
// for. Both must find every customer: the program says so and exits 1 when either misses one.
// Usage: caller_lookup_count [--customers N]  (10,000 by default).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/setup/DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/openers.h"
#include "base/paths.h"
#include "callerid/CallerLookup.h"
#include "callerid/CallerService.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace {

// One customer's telephone as typed, where it was typed, and the number the caller-ID reports for it.
struct Typed {
  const char* field;
  std::string stored;
  std::string called;
};

// The ways operators type a number, taken in turn: about one in three leaves text after the number.
Typed typedTelephone(int i) {
  char mobile[16], local[16];
  std::snprintf(mobile, sizeof mobile, "010%04d%04d", 1000 + i % 9000, (i * 7919 + 13) % 10000);
  std::snprintf(local, sizeof local, "%03d%04d", 200 + i % 700, (i * 3571 + 7) % 10000);
  const std::string m = mobile, l = local;
  const std::string dashed = m.substr(0, 3) + "-" + m.substr(3, 4) + "-" + m.substr(7);
  const std::string seoul = "02-" + l.substr(0, 3) + "-" + l.substr(3);
  switch (i % 12) {
    case 0: return {"QMM12", dashed, m};
    case 1: return {"QMM12", m + "-12", m};                      // an extension behind the mobile
    case 2: return {"QMM12", m + "(집)", m};                      // a remark in brackets
    case 3: return {"QMM27", seoul, "02" + l};
    case 4: return {"QMM27", seoul + " 내선 3", "02" + l};
    case 5: return {"QMM28", m.substr(0, 3) + " " + m.substr(3, 4) + " " + m.substr(7), m};
    case 6: return {"QMM34", seoul + "~5", "02" + l};
    case 7: return {"QMM35", dashed + " / 팩스", m};
    case 8: return {"QMM02", "야간연락 " + dashed, m};           // only in the information text
    case 9: return {"QMM27", "031)" + l.substr(0, 3) + "-" + l.substr(3), "031" + l};
    case 10: return {"QMM12", dashed + "번", m};
    default: return {"QMM27", seoul + "(사무실)", "02" + l};
  }
}

void fill(const fs::path& dir, int customers) {
  xb::Table kwm;
  OpenHBCustomerTable(dir, kwm, false);
  for (int i = 0; i < customers; ++i) {
    const Typed t = typedTelephone(i);
    dispatch::CustomerKeyFields k;
    k.date = "2024.01.02";
    k.name = "고객";
    const std::string field = t.field;
    (field == "QMM02"   ? k.info
     : field == "QMM12" ? k.mobile
     : field == "QMM27" ? k.phone
     : field == "QMM28" ? k.phone1
     : field == "QMM34" ? k.phone2
                        : k.phone3) = t.stored;
    kwm.append();
    kwm.setString("QMM05", dispatch::RightAlignNumber(std::to_string(i + 1)));
    kwm.setString("QMM07", k.date);
    kwm.setString("QMM01", k.name);
    kwm.setString(t.field, t.stored);
    kwm.setString("QMM55", dispatch::BuildQMM55(k));
    kwm.post();
  }
  kwm.commit();
}

}  // namespace

int main(int argc, char** argv) {
  int customers = 10000;
  for (int a = 1; a + 1 < argc; ++a)
    if (std::strcmp(argv[a], "--customers") == 0) customers = std::atoi(argv[a + 1]);
  const fs::path dir = fs::temp_directory_path() / ("caller-lookup-count-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  message_box::install({});
  fill(dir, customers);

  int status = 1;
  {
    callerid::CallerService service;
    if (!service.start(dir)) {
      std::fprintf(stderr, "the caller service did not start\n");
    } else {
      const callerid::LookupSettings settings;  // as a fresh workstation has it
      int byLookup = 0, byWalk = 0, differing = 0;
      for (int i = 0; i < customers; ++i) {
        const std::string number = typedTelephone(i).called;
        const TCallerData d = callerid::LookupCaller(service.lookupTables(), number, settings);
        const bool lookedUp = d.kind == "P" && !d.recordNo.empty();
        const bool walked = callerid::FindCustomerByWalk(service.lookupTables().customers, number, settings);
        byLookup += lookedUp;
        byWalk += walked;
        if (lookedUp != walked && differing++ < 10)
          std::printf("differs: %s (%s)\n", number.c_str(), typedTelephone(i).stored.c_str());
      }
      std::printf("customers %d  found by the lookup %d  found by the walk %d\n", customers, byLookup, byWalk);
      status = byLookup == byWalk && byLookup == customers ? 0 : 1;
      // No timed figure: the work check alone, in the result line the figure script reads.
      std::printf("BENCH-RESULT size=full figures=0 over=0 not_done=%d\n", status);
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return status;
}
