// The period run list "KWPRT#31" (reports 31 and 34): one line per run of the run history with the fare and
// the customer's card fields, the fare total at the end, printed through the record report runner.
#pragma once

#include "print/TemplateListPrint.h"
#include "print/printtemplates.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xb {
class Table;
}

class THBPrt31 {
public:
  static constexpr const char* kReportKey = "KWPRT#31";
  static constexpr int kLastLine = 11;

  TxDBReport* Report = nullptr;
  std::int64_t FareSum = 0;  // 64 bits: a year of runs passes what 32 bits hold
  int PageNo = 1;
  int RowCount = 0;
  std::string Title;
  std::vector<std::string> Lines;
  std::string UserName;           // the signed-in operator's name
  xb::Table* Customers = nullptr;  // KWM, order tag QMM05
  xb::Table* Runs = nullptr;       // KWH, filtered or ranged by the dialog
  bool RangeSelectable = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title);

  // The marker lists of the moment: the page header's, the current run's (with its customer's fields),
  // and the footer's.
  std::vector<TemplateEntry> HeaderEntries() const;
  std::vector<TemplateEntry> DetailEntries();
  std::vector<TemplateEntry> FooterEntries() const;

private:
  std::pair<const xb::Table*, const xb::Table*> fieldsOf_{nullptr, nullptr};
  std::vector<int> fields_;
  // The card fields of each customer met in this pass (none: not in the customer table). A customer has
  // many runs in a period: its card is sought once, not once per run.
  std::unordered_map<std::string, std::optional<std::vector<std::string>>> cards_;
};

// A whole number in the reports' amount format "999,999,999".
std::string FormatAmount(std::int64_t amount);
