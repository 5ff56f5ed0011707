// The print of one driver's runs "HBPRT#B1/B2/B3" (layout BFORM): one line per run with the fare, the amount
// due or paid, and their sums at the end, printed through the record report runner.
#pragma once

#include "base/TxDBReport.h"
#include "base/printtemplates.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

// Which template lines a layout uses.
struct RunPrintLinePlan {
  int headLast = 9;   // page head: lines 0..headLast
  int separator = 9;  // between two runs on one page
  int run = 10;
  int closing = 11;   // this and the next: at the end of the report only
  int footFirst = 13, footLast = 13;
  int lastIndex = 13;
};
RunPrintLinePlan LinePlanOf(const std::string& form);

class THBPrt3B {
public:
  TxDBReport* Report = nullptr;
  bool FirstOnPage = false;
  std::int64_t FareSum = 0, DueSum = 0, PaidSum = 0;
  int PageNo = 1;
  int RunCount = 0;
  std::string Title;
  std::string DriverName;  // as the caller gave it
  std::vector<std::string> Lines;
  xb::Table* Runs = nullptr;  // KWH, filtered to the driver and range
  bool RangeSelectable = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder

  // Reads BFORM, loads its template (a missing one or an unknown layout is reported and nothing printed) and
  // runs the report.
  void Run(const std::string& title);

  // The marker lists of the moment; DetailEntries also counts the run into the sums.
  std::vector<TemplateEntry> HeaderEntries(const std::string& vehicle) const;
  std::vector<TemplateEntry> DetailEntries();
  std::vector<TemplateEntry> FooterEntries() const;
  // The driver's "tonnage plate name" of the page head: the first driver stored under the whole name.
  std::string VehicleLine() const;

private:
  RunPrintLinePlan plan_;
  void onHeader();
  void onDetail();
  void onFooter();
};
