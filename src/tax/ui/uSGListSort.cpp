// The issued-document list's order dialog: see uSGListSort.h.
#include "tax/ui/uSGListSort.h"

#include "tax/CompanyDocTables.h"
#include "tax/ui/uSGSort.h"

namespace {

SortOrderDialog::Config sortConfig() {
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = "SGListSort";
  c.defaultTop = 300;
  c.defaultLeft = 450;
  c.items = {{QStringLiteral("1.관리번호순"), tax::fxdoclst::company},
             {QStringLiteral("2.문서번호순"), tax::fxdoclst::document}};
  // The keys choose as in the company register's order dialog, which has as many entries.
  c.keyRule = &TFormSGSort::keyRule;
  return c;
}

}  // namespace

TFormSGListSort::TFormSGListSort(xb::Table& lines, QWidget* parent) : SortOrderDialog(lines, sortConfig(), parent) {
  setObjectName(QStringLiteral("FormSGListSort"));
}
