// The company-document transaction statement on the system's A4 form: two copies a page, 15 item rows a
// page, as many pages as the document has lines, each page marked "p / n" and carrying the totals.
#pragma once

#include "tax/CompanyDocPrint.h"

#include <string>
#include <vector>

namespace tax {

inline constexpr int kStatementRowsPerPage = 15;

class TQMPrt46 : public CompanyDocPrint {
public:
  void PrintDocument(TxPrtOn& printer) override;
  // Every page, one after another.
  std::vector<PlacedText> Placed() const override;
  // The pages of the current document (none without lines), each with both copies from line 0.
  std::vector<std::vector<PlacedText>> Pages() const;
  CopyLayout PlacePage(int page, int pages) const;

protected:
  FormShape Shape() const override;
};

}  // namespace tax
