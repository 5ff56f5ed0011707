// The per-company issue list "QMPRT#48": the issued company-document lines of the range company by
// company, each company's documents numbered, with a subtotal and a document count per company and the
// grand total with the count of all documents.
#pragma once

#include "tax/CompanyDocLists.h"

class TQMPrt48 : public tax::CompanyListPrint {
public:
  static constexpr const char* kReportKey = "QMPRT#48";
  TQMPrt48() : CompanyListPrint(kReportKey, 22, 5, 0) {}

  // No company condition narrowed the lines: the last company closes with its subtotal as the others do.
  bool AllCompanies = true;

  // Prints the lines as handed over (tag LST01, filtered, on the first line).
  void Run(const std::string& title);
};
