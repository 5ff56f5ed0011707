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
  std::vector<PlacedText> Placed() const override;

protected:
  FormShape Shape() const override;
};

class TQMPrt47 : public CompanyDocPrint {
public:
  std::vector<PlacedText> Placed() const override;

protected:
  FormShape Shape() const override;
};

}  // namespace tax
