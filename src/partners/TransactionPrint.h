// The partner's transaction statement "QMPRT#R0".."QMPRT#R4": the layout and closing-line settings of
// LOG/QMLST.INI and the print class TQMPrtR0 that fills the chosen template through the record report,
// one line per transaction with running totals in whole won.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "print/TxDBReport.h"
#include "print/printtemplates.h"

namespace xb {
class Table;
}

namespace partners {

// [QMLST] of the workstation's LOG/QMLST.INI.
struct StatementSettings {
  int form = 0;            // FORM: layout 0..4
  std::string line = "_";  // GLINE: the closing line
  bool lineOn = false;     // GLINEOK "Y"
};
StatementSettings ReadStatementSettings();
void WriteStatementSettings(const StatementSettings& s);
// "QMPRT#R0".."QMPRT#R4"; blank for any other layout number.
std::string StatementReportKey(int form);
// The settings dialog's list of the five layouts.
const std::vector<std::string>& StatementLayoutItems();

}  // namespace partners

class TQMPrtR0 {
public:
  static constexpr int kLastLine = 11;     // twelve template lines
  static constexpr int kReservedLines = 8;

  xb::Table* Rows = nullptr;               // the statement's rows, already filtered, in date order
  bool RangeSelectable = true;
  std::filesystem::path DataFolder;        // empty: the workstation's data folder

  // Loads the layout of QMLST.INI (a missing one is reported and nothing is printed) and runs the report.
  void Execute(const std::string& title);

  // The state of one copy; public so that a test can read what the events made of it.
  std::vector<std::string> Lines;
  partners::StatementSettings Settings;
  std::string Title;
  int PageNo = 1;
  int Count = 0;
  std::int64_t Sum04 = 0, Sum05 = 0, Sum06 = 0, Sum10 = 0, Sum11 = 0, Sum12 = 0;
  std::string LastBalance;
  bool PageStart = false;

  void StartCopy();
  std::vector<TemplateEntry> HeaderEntries() const;
  // The 17 markers of the current row, longer markers before those they begin with.
  std::vector<TemplateEntry> DetailEntries() const;
  std::vector<TemplateEntry> TotalEntries(bool last) const;

private:
  void PrintHeader();
  void PrintDetail();
  void PrintFooter();
  TxDBReport* report_ = nullptr;
};
