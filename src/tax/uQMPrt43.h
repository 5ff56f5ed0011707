// The company-document tax invoice on another maker's single A4 sheet that holds two copies: digit cells
// placed in printer pixels, names cut without halving a character, four item rows.
#pragma once

#include "tax/CompanyDocPrint.h"

#include <string>
#include <vector>

namespace tax {

class TQMPrt43 : public CompanyDocPrint {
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
