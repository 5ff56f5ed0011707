// The company-document tax invoice on the continuous two-part form: each value written at a fixed line and
// column, four item rows whose totals state the whole document, the receipt/claim mark.
#pragma once

#include "tax/CompanyDocPrint.h"

#include <string>
#include <vector>

namespace tax {

class TQMPrt41 : public CompanyDocPrint {
public:
  std::vector<PlacedText> Placed() const override;

protected:
  FormShape Shape() const override;
};

}  // namespace tax
