// The company-document transaction statement on the continuous two-part form: the buyer's head, eighteen
// item rows with their net amounts, the column totals of the whole document.
#pragma once

#include "tax/CompanyDocPrint.h"

#include <string>
#include <vector>

namespace tax {

class TQMPrt42 : public CompanyDocPrint {
public:
  std::vector<PlacedText> Placed() const override;

protected:
  FormShape Shape() const override;
};

}  // namespace tax
