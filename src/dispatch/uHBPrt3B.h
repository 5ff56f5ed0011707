// The print of one driver's runs "HBPRT#B1/B2/B3" (layout BFORM): one line per run with the fare, the amount
// due or paid, and their sums at the end, printed through the record report runner. `RunPrint` is what it
// shares with the print of one customer's runs.
#pragma once

#include "print/TemplateListPrint.h"
#include "print/printtemplates.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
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

// A list of runs with their sums: page head, one line per run, the totals after the last run and a foot on
// every page.
class RunPrint {
public:
  virtual ~RunPrint() = default;
  struct Marker {
    const char* field;  // ".<field>" in the template
    const char* caption;  // the spreadsheet's heading
  };
  TxDBReport* Report = nullptr;
  std::int64_t FareSum = 0, DueSum = 0, PaidSum = 0;
  int PageNo = 1;
  int RunCount = 0;
  std::string Title;
  std::vector<std::string> Lines;
  xb::Table* Runs = nullptr;  // KWH, filtered by the caller
  bool RangeSelectable = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder

  std::vector<TemplateEntry> FooterEntries() const;

protected:
  // Counts the current run into the counter and the sums and makes ".SEQ" and `markers`: the amounts
  // ".KWH11", ".KWH14" and ".KWH17", what `special` gives for a field, otherwise the field as stored.
  std::vector<TemplateEntry> CountRunEntries(std::span<const Marker> markers,
                                             const std::function<std::optional<std::string>(std::string_view)>& special);
  std::filesystem::path Folder() const;
  // Loads the layout's template (a missing one or an unknown layout is reported and nothing printed) and runs
  // the report; `prefix` names the template of an unknown layout in the message.
  void RunLayout(const std::string& title, const std::string& form, const std::string& file, const std::string& prefix,
                 const RunPrintLinePlan& plan, int reservedLines);
  virtual std::vector<TemplateEntry> PageEntries() const = 0;
  virtual std::vector<TemplateEntry> RunEntries() = 0;

private:
  RunPrintLinePlan plan_;
};

std::string RunAmountText(std::int64_t v);  // "999,999,999"

class THBPrt3B : public RunPrint {
public:
  std::string DriverName;  // as the caller gave it

  // Reads BFORM, loads its template (a missing one or an unknown layout is reported and nothing printed) and
  // runs the report.
  void Run(const std::string& title);

  // The marker lists of the moment; DetailEntries also counts the run into the sums.
  std::vector<TemplateEntry> HeaderEntries(const std::string& vehicle) const;
  std::vector<TemplateEntry> DetailEntries();
  // The driver's "tonnage plate name" of the page head: the first driver stored under the whole name.
  std::string VehicleLine() const;

protected:
  std::vector<TemplateEntry> PageEntries() const override { return HeaderEntries(VehicleLine()); }
  std::vector<TemplateEntry> RunEntries() override { return DetailEntries(); }
};
