// The customer list "HBPRT#02": one line per customer with its card fields and mileage figures, under a
// page header with the title, printed through the record report runner (also to the spreadsheet).
#pragma once

#include "print/TemplateListPrint.h"
#include "print/printtemplates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class THBPrt02 {
public:
  static constexpr const char* kReportKey = "HBPRT#02";
  static constexpr int kLastLine = 12;

  TxDBReport* Report = nullptr;
  std::string Title;
  std::vector<std::string> Lines;
  xb::Table* Customers = nullptr;
  bool RangeSelectable = false;
  bool FromStartOnly = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  int PageNo = 1;
  int RowCount = 0;

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title);

  std::vector<TemplateEntry> HeaderEntries() const;
  // The current customer's markers with their spreadsheet captions, numbered RowCount.
  std::vector<TemplateEntry> CustomerEntries() const;
};

