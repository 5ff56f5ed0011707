// The annual-event list "QMPRT#31": one line per event the register shows, in its order, under a page
// header with the title, printed through the record report runner (also to the spreadsheet).
#pragma once

#include "print/TemplateListPrint.h"
#include "print/printtemplates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class TQMPrt31 {
public:
  static constexpr const char* kReportKey = "QMPRT#31";
  static constexpr int kLastLine = 9;
  static constexpr const char* kTitle = "연중행사내역 ";

  xb::Table* Events = nullptr;       // QMMS, in the register's order and query
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  std::vector<std::string> Lines;
  std::string Title;
  int PageNo = 1;
  int Sequence = 0;

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title = kTitle);
  std::vector<TemplateEntry> HeaderEntries() const;
  // The current event's markers with their spreadsheet captions, numbered Sequence.
  std::vector<TemplateEntry> EventEntries() const;

private:
  TxDBReport* report_ = nullptr;
};
