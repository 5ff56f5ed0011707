// The customers by region "KWPRT#04": the customers grouped by province (the province the address names,
// see ProvinceOf) in the order each province first comes in postal-code order, within one province in
// postal-code order and by district (second and third character of the code), with district, province and
// grand totals.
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

// The province a customer belongs to, in its short form ("경기", "충북"): the first word of the address;
// without an address the postal-code table's province of the code, or of a code beside it in the same
// district (its first three characters); empty when nothing names one.
std::string ProvinceOf(const std::string& address, xb::Table* postCodes, const std::string& postCode);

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
  // The customer's province group: its name, or for a customer nothing names "#" and the code's first
  // character, as codes were grouped before addresses named their province.
  std::string provinceKey() const;
  // Puts the customers in the print's order (see above); the walk starts where it stood.
  void orderByProvince();
  void printLines(std::initializer_list<int> templateLines, const std::vector<TemplateEntry>& entries);
  void detail();
  void footer();

  TxDBReport* report_ = nullptr;
  int provinceCount_ = 0, districtCount_ = 0, totalCount_ = 0;
  std::string previousCode_, previousProvince_;
  bool first_ = true;
  bool provinceNamePending_ = true, districtNamePending_ = true;
};
