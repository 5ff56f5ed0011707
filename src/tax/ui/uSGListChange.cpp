// The renumbering of the issued company documents: see uSGListChange.h.
#include "tax/ui/uSGListChange.h"

#include "tax/CompanyDocLists.h"

TFormSGListChange::TFormSGListChange(xb::Table& lines, QWidget* parent)
    : TFormQMTaxChange("SGListChange", parent), lines_(lines) {}

TFormQMTaxChange::Outcome TFormSGListChange::renumber(int width, RenumberProgress& progress) {
  const tax::DocRenumberResult r = tax::RenumberCompanyDocuments(lines_, width, progress, lines_.lockWait());
  using O = tax::DocRenumberResult::Outcome;
  // The flag is true for a completed and for a stopped run; any other outcome gives false, and the
  // message goes back unchanged with either.
  return {r.message, r.outcome == O::Completed || r.outcome == O::Stopped};
}
