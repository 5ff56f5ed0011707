// The road-name sort dialog: see uZipSort.h.
#include "address/ui/uZipSort.h"

namespace {

// Offers two index orders for the address table, by ZIPCODE or ETC; SortOrderDialog does the work
// from this configuration and the key rule.
SortOrderDialog::Config zipSortConfig() {
  SortOrderDialog::Config c;
  c.title = QStringLiteral(" 정렬순서");
  c.layoutKey = "ZIPSort";
  c.defaultTop = 350;
  c.defaultLeft = 420;
  c.items = {{QStringLiteral("1.우편번호순"), "ZIPCODE"}, {QStringLiteral("2.주소순"), "ETC"}};
  c.keyRule = &TFormZipSort::keyRule;
  return c;
}

}  // namespace

TFormZipSort::TFormZipSort(xb::Table& addresses, QWidget* parent)
    : SortOrderDialog(addresses, zipSortConfig(), parent) {
  setObjectName(QStringLiteral("FormZipSort"));
}

SortOrderDialog::KeyAnswer TFormZipSort::keyRule(QChar typed) {
  // The index follows the items list: "2" gives 1, the address order.
  if (typed == u'1' || typed == u'2') return {KeyAnswer::Act::Choose, typed.unicode() - u'1'};
  return {};
}
