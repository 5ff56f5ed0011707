// The customers by region "KWPRT#04": the customers in postal-code order, grouped by province (first
// character of the code) and district (second and third), with district, province and grand totals.
#pragma once

#include "print/TxDBReport.h"
#include "print/printtemplates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

// The province and district names of a postal code, looked up in POSTCODE (opened in postal-code order);
// empty names when the code is blank or not in the table.
struct RegionNames {
  std::string province, district;
};
RegionNames LookUpRegion(xb::Table* postCodes, const std::string& postCode);

class TKWPrt04 {
public:
  static constexpr const char* kReportKey = "KWPRT#04";
  static constexpr int kLastLine = 21;
  static constexpr int kReservedLines = 10;

  xb::Table* Customers = nullptr;  // KWM in postal-code order (tag QMM21)
  xb::Table* PostCodes = nullptr;  // POSTCODE in postal-code order; none: every name is empty
  bool RangeSelectable = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  std::vector<std::string> Lines;
  std::string Title;
  int PageNo = 1;

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title);

private:
  std::vector<TemplateEntry> headerEntries() const;
  // The markers of a customer or subtotal line: the current customer's fields, the counters, and the names
  // given (empty when none is pending).
  std::vector<TemplateEntry> lineEntries(const RegionNames& names) const;
  // The names of `postCode` for the groups whose name is still to be printed, clearing those flags.
  RegionNames takePendingNames(const std::string& postCode);
  void printLines(std::initializer_list<int> templateLines, const std::vector<TemplateEntry>& entries);
  void detail();
  void footer();

  TxDBReport* report_ = nullptr;
  int provinceCount_ = 0, districtCount_ = 0, totalCount_ = 0;
  std::string previousCode_;
  bool first_ = true;
  bool provinceNamePending_ = true, districtNamePending_ = true;
};
