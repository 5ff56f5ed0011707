// The company-document tax invoice on the continuous two-part form: each value written at a fixed line and
// column, four item rows whose totals state the whole document, the receipt/claim mark.
#pragma once

#include "tax/CompanyDocPrint.h"

#include <string>
#include <vector>

namespace tax {

class TQMPrt41 : public CompanyDocPrint {
public:
  void Run(const std::string& title);
  void StartDocument();
  // Gathers the current document; false (with a message naming it) when its totals overflow the form.
  bool ReadDocument();
  void PrintDocument(TxPrtOn& printer);
  // The document's placements, resolved from line 0.
  std::vector<PlacedText> Placed() const;
};

}  // namespace tax
