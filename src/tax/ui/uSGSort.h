// The company register's sort-order dialog " 정렬순서": by management number or by company name.
#pragma once

#include "base/ui/SortOrderDialog.h"

class TFormSGSort : public SortOrderDialog {
public:
  TFormSGSort(xb::Table& companies, QWidget* parent = nullptr);

  // "1" to "9" choose that entry and "A" to "E" the entries 10 to 14, the last one where the list is
  // shorter; the dialog then closes.
  static KeyAnswer keyRule(QChar typed);
};
