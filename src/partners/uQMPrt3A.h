// The shipment report "QMPRT#A0" of one partner: one line per shipment of the register's filtered data
// set, in its order, under a page header with the title; through the record report runner (printer,
// preview, text file or spreadsheet), landscape, the print range left to the user.
#pragma once

#include "print/TxDBReport.h"
#include "print/printtemplates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class TQMPrt3A {
public:
  static constexpr const char* kReportKey = "QMPRT#A0";
  static constexpr int kLastLine = 11;

  xb::Table* DataSet = nullptr;      // QMMODEL, filtered by the caller
  bool RangeFlag = true;             // the user chooses the print range
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  std::vector<std::string> Lines;
  std::string Title;
  int PageNo = 1;
  int Sequence = 0;

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Print(const std::string& title);
  std::vector<TemplateEntry> HeaderEntries() const;
  // The current shipment's markers with their spreadsheet captions, numbered Sequence.
  std::vector<TemplateEntry> ShipmentEntries() const;
};
