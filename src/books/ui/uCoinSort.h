// The cash book's " 정렬순서": by day, by description or by remark.
#pragma once

#include "base/ui/SortOrderDialog.h"

class TFormCoinSort : public SortOrderDialog {
public:
  TFormCoinSort(xb::Table& month, QWidget* parent = nullptr);

  // A key marks the entry at its place among 1-9 then A-Z and confirms it; other keys do nothing.
  static KeyAnswer keyRule(QChar typed);
};
