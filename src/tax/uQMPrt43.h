// The company-document tax invoice on another maker's single A4 sheet that holds two copies: digit cells
// placed in printer pixels, names cut without halving a character, four item rows.
#pragma once

#include "tax/CompanyDocPrint.h"

#include <string>
#include <vector>

namespace tax {

class TQMPrt43 : public CompanyDocPrint {
public:
  std::vector<PlacedText> Placed() const override;

protected:
  FormShape Shape() const override;
};

}  // namespace tax
