// The summary table of the aggregate period reports (runs and fare total per driver, origin, destination or
// route) and the print that reports 38, 40, 41 and 42 share over it: two entries a line, the grand totals
// at the end.
#pragma once

#include "customers/PeriodPrint.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xb {
class Table;
}

struct TSumTable {
  std::string Name;  // the driver, origin, destination or route
  int Count = 0;     // completed runs with this name
  std::int64_t Cost = 0;  // their fares; 64 bits, a year of one busy route passes what 32 hold
  std::string Key;   // Name as stored in the table (CP949): what the name order compares, byte by byte
};

// The orders of the list: 0 by name ("지명 가나다순"), 1 by run count, highest first ("운행횟수순"), 2 by
// fare total, highest first ("운임총액순").
enum SumOrder { kSumByName = 0, kSumByCount = 1, kSumByCost = 2 };

// Every key of a print's runs, in the order first met, found again through a hash map however many there
// are.
class SumTableList {
public:
  void Clear();
  void Add(std::string_view key, std::int64_t fare);  // key: CP949 bytes
  // Orders the entries; entries that compare equal keep the order in which they were first met.
  void Sort(int order);
  const std::vector<TSumTable>& Entries() const { return entries_; }

private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<TSumTable> entries_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

// The print the four aggregate reports share; each report names its template, its key and its order.
class SumReportPrint {
public:
  TxDBReport* Report = nullptr;
  int PageNo = 1;
  int RowCount = 0;  // completed runs seen
  SumTableList Summary;
  std::string Title;
  std::vector<std::string> Lines;
  std::string UserName;      // the operator; no marker of these layouts prints it
  xb::Table* Runs = nullptr;  // KWH, filtered by the caller to the period
  bool RangeSelectable = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder

  static constexpr int kLastLine = 13;

protected:
  enum class KeyOf { Driver, Origin, Destination, Route };
  struct Kind {
    const char* ReportKey;
    KeyOf Key;
    const char* NameCaption;  // the spreadsheet column of ".NAME"
    bool Landscape;
  };
  explicit SumReportPrint(const Kind& kind) : kind_(kind) {}
  // Loads the template (a missing one is reported and nothing is printed) and runs the report, the list
  // in `order`.
  void run(const std::string& title, int order);

private:
  Kind kind_;
  int order_ = kSumByName;
  const RunFields* fields_ = nullptr;
  std::string key_;  // reused for every run
  void onDetail();
  void onLastFooter();
};
