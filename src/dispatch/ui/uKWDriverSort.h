// The driver register's sort-order dialog " 정렬순서": number, registration date or name.
#pragma once

#include "base/ui/SortOrderDialog.h"

class TFormKWDriverSort : public SortOrderDialog {
public:
  TFormKWDriverSort(xb::Table& drivers, QWidget* parent = nullptr);

  // A typed character: "1" to "3" choose that entry, "4" to "9" and "A" to "E" the last one, the characters
  // between "9" and "A" close with nothing chosen.
  static KeyAnswer keyRule(QChar typed);
};
