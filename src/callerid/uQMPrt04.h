// The anniversary list's reports: "QMPRT#04" (customer, class, age, dates, telephones, mobile and the
// mailing address, two lines a row) and "QMPRT#05" (customer, dates and telephones, one line a row), each a
// template list print over the list's selection under a page header with the title, also to the spreadsheet.
#pragma once

#include "print/TxDBReport.h"
#include "print/printtemplates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

// Where the parts of a template stand (0-based line numbers).
struct AnniversaryPrintLayout {
  const char* key;
  int lastLine;    // the template's last line
  int headerLines;  // lines 0 .. headerLines-1
  int separator;
  int recordFirst, recordLast;
  bool withAddress;  // the mobile, class and address markers
};

class AnniversaryListPrint {
public:
  xb::Table* DataSet = nullptr;      // QMMS, its filter and order as the list chose them
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  bool RangeSelectable = true;       // the user chooses the print range
  bool NoLine = false;               // no separator between rows
  std::vector<std::string> Lines;
  std::string Title;
  int PageNo = 1;
  int Sequence = 0;

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Execute(const std::string& title);
  std::vector<TemplateEntry> HeaderEntries() const;
  // The current row's markers with their spreadsheet captions, numbered Sequence.
  std::vector<TemplateEntry> DetailEntries() const;
  const AnniversaryPrintLayout& layout() const { return layout_; }

protected:
  explicit AnniversaryListPrint(const AnniversaryPrintLayout& layout) : layout_(layout) {}

private:
  AnniversaryPrintLayout layout_;
};

class TQMPrt04 : public AnniversaryListPrint {
public:
  static constexpr const char* kReportKey = "QMPRT#04";
  TQMPrt04();
};

class TQMPrt05 : public AnniversaryListPrint {
public:
  static constexpr const char* kReportKey = "QMPRT#05";
  TQMPrt05();
};
