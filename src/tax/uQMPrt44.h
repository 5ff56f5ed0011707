// The period issue list "QMPRT#44": every issued company-document line of the range in document-number
// order with its company, optionally a subtotal after every document, and the grand total.
#pragma once

#include "tax/CompanyDocLists.h"

class TQMPrt44 : public tax::CompanyListPrint {
public:
  static constexpr const char* kReportKey = "QMPRT#44";
  TQMPrt44() : CompanyListPrint(kReportKey, 15, 6, 4) {}

  std::string Subtotals = "2";  // "1": a subtotal after every document number

  // Prints the lines as handed over (tag LST02, filtered, on the first line).
  void Run(const std::string& title);
};
