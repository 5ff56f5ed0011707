// The driver list "HBPRT#01": one line per driver of the register's data set, in its order and filter,
// under a page header with the title, printed through the record report runner (also to the spreadsheet).
#pragma once

#include "print/TemplateListPrint.h"
#include "print/printtemplates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class THBPrt01 {
public:
  static constexpr const char* kReportKey = "HBPRT#01";
  static constexpr int kLastLine = 11;
  static constexpr const char* kTitle = "기사님 관리대장";

  xb::Table* Drivers = nullptr;  // KWN, in the register's order and filter
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  std::vector<std::string> Lines;
  std::string Title;
  int PageNo = 1;
  int Sequence = 0;

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title);
  std::vector<TemplateEntry> HeaderEntries() const;
  // The current driver's markers with their spreadsheet captions, numbered Sequence.
  std::vector<TemplateEntry> DriverEntries() const;

private:
  TxDBReport* report_ = nullptr;
};
