// The best-customer list print "HBPRT#52": two lines per customer with its card fields, its all-time run
// figures and those of the last computed period (KWS09, KWS10), under a page header with the title.
#pragma once

#include "print/TemplateListPrint.h"
#include "print/printtemplates.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class THBPrt52 {
public:
  static constexpr int kLastLine = 12;

  THBPrt52();
  virtual ~THBPrt52() = default;

  TxDBReport* Report = nullptr;
  int PageNo = 1;
  int RowCount = 0;
  std::string Title;
  std::vector<std::string> Lines;
  xb::Table* Customers = nullptr;
  bool RangeSelectable = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title);

  std::vector<TemplateEntry> HeaderEntries() const;
  // The current customer's markers with their spreadsheet captions, numbered RowCount.
  std::vector<TemplateEntry> CustomerEntries() const;

protected:
  // What tells the twin prints apart: the template and the four blank markers of its unused columns.
  struct Form {
    const char* key;
    std::array<const char*, 4> blanks;
  };
  explicit THBPrt52(const Form& form) : form_(form) {}

private:
  Form form_;
};
