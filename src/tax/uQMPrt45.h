// The company-document tax invoices on the system's own A4 form (45) and on another maker's sheet with digit
// cells and the receipt/claim circle (47), two copies a page: the paper invoice's forms with the company
// document's buyer, number, date and receipt kind.
#pragma once

#include "tax/CompanyDocPrint.h"

#include <string>
#include <vector>

namespace tax {

class TQMPrt45 : public CompanyDocPrint {
public:
  void Run(const std::string& title);
  void StartDocument();
  // Gathers the current document; false (with a message naming it) when its totals overflow the cells.
  bool ReadDocument();
  void PrintDocument(TxPrtOn& printer);
  // Both copies of the current document, resolved from line 0.
  std::vector<PlacedText> Placed() const;
};

class TQMPrt47 : public CompanyDocPrint {
public:
  void Run(const std::string& title);
  void StartDocument();
  bool ReadDocument();
  void PrintDocument(TxPrtOn& printer);
  std::vector<PlacedText> Placed() const;
};

}  // namespace tax
