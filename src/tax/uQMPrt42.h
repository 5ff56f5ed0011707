// The company-document transaction statement on the continuous two-part form: the buyer's head, eighteen
// item rows with their net amounts, the column totals of the whole document.
#pragma once

#include "tax/CompanyDocPrint.h"

#include <string>
#include <vector>

namespace tax {

class TQMPrt42 : public CompanyDocPrint {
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
