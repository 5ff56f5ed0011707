// The renumbering " 문서번호정리" of the issued company documents: the register's renumbering dialog, whose
// run pads every document number of FXDOCLST.DBF to the chosen width (tax/CompanyDocLists).
#pragma once

#include "tax/ui/uQMTaxSeek.h"

class TFormSGListChange : public TFormQMTaxChange {
public:
  TFormSGListChange(xb::Table& lines, QWidget* parent = nullptr);

protected:
  Outcome renumber(int width, RenumberProgress& progress) override;

private:
  xb::Table& lines_;
};
