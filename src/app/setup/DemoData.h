// The demo data set of a new data folder: customers, drivers, partners, route fares, six months of runs, today's open
// orders and the caller-ID call log of the last days, generated from a fixed seed and dated from the program
// clock's today.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// What the demo data set holds, and a customer's telephone number to try in the customer lookup.
struct DemoSummary {
  int customers = 0;
  int drivers = 0;
  int partners = 0;
  int driversOnLeave = 0;
  int routeFares = 0;
  int pastRuns = 0;    // arrived runs before today, in the run history only
  int openOrders = 0;  // on the board (and in the run history)
  int loggedCalls = 0;  // in the caller-ID call log, of the last days
  std::string exampleMobile;  // the first customer's mobile number, as stored ("010-1234-5678")
};

// The day the demo's latest rows belong to (the board's open orders, the day's runs, consultations and
// calls) and the minute of that day they all lie before. A day's work begins in the morning: a folder made
// in its first hours (before kDemoDayStartHour) has them on the day before, whole, rather than all pressed
// into the minutes since midnight; `minute` is then the day's end.
inline constexpr int kDemoDayStartHour = 6;
struct DemoMoment {
  int year = 0, month = 0, day = 0;
  int minute = 0;  // of the day: the clock's, or 24 * 60 for the day before
};
DemoMoment DemoNow();

// The seed of `orvanta-setup --demo`: the same seed and the same today give the same tables.
inline constexpr std::uint32_t kDemoSeed = 20240515;

// Fills the empty tables of the data folder `dir` (as CreateDataFolder leaves them) through their openers.
// Names, telephone numbers, addresses and routes depend on `seed` alone; every date counts back from the
// demo's day (DemoNow), so the board always shows the orders of the day the folder was made (of the day
// before, made in the small hours). Table
// failures are raised as the engine's errors.
DemoSummary FillDemoData(const std::filesystem::path& dir, std::uint32_t seed = kDemoSeed);

// CreateDataFolder, then FillDemoData. When the filling fails, everything this call made in `dir` is removed
// again (so `./run` tries afresh next time) and std::runtime_error is raised with a Korean message.
DemoSummary CreateDemoDataFolder(const std::filesystem::path& dir, std::uint32_t seed = kDemoSeed);

// The demo's tax documents (DemoTax.cpp), written into the empty QMTAX and QMTAXB tables.
void WriteDemoTaxDocuments(const std::filesystem::path& dir, std::uint32_t seed);
// The demo's SMS templates (DemoSmsTemplates.cpp), appended to QMSMS.DBF.
void WriteDemoSmsTemplates(const std::filesystem::path& dir);
// The demo's e-mail templates (DemoMail.cpp), appended to QMMAIL.DBF.
void WriteDemoMailTemplates(const std::filesystem::path& dir);
// The first demo partners' staff, equipment and shipments (DemoPartnerStaff.cpp).
void WriteDemoPartnerSideRegisters(const std::filesystem::path& dir, std::uint32_t seed);
