// The road-name register's sort-order dialog " 정렬순서": by postal code or by address.
#pragma once

#include "base/ui/SortOrderDialog.h"

class TFormZipSort : public SortOrderDialog {
public:
  TFormZipSort(xb::Table& addresses, QWidget* parent = nullptr);

  // "1" and "2" choose that entry and close.
  static KeyAnswer keyRule(QChar typed);
};
