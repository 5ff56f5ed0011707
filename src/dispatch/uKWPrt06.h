// The route-fare ledger "KWPRT#06": one line per route (origin, destination, distance, time, fare) of the
// filtered route-fare data set, printed through the record report runner.
#pragma once

#include "print/TemplateListPrint.h"
#include "print/printtemplates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class TKWPrt06 {
public:
  static constexpr const char* kReportKey = "KWPRT#06";
  static constexpr int kLastLine = 12;

  xb::Table* Fares = nullptr;  // KWA, already filtered to the range
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  std::vector<std::string> Lines;
  std::string Title;
  int PageNo = 1;
  int Sequence = 0;

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title);
  std::vector<TemplateEntry> HeaderEntries() const;
  std::vector<TemplateEntry> DetailEntries() const;

private:
  TxDBReport* report_ = nullptr;
};
