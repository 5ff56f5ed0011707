// The order dialog " 정렬순서" of the issued-document list: by management number or by document number.
#pragma once

#include "base/ui/SortOrderDialog.h"

class TFormSGListSort : public SortOrderDialog {
public:
  TFormSGListSort(xb::Table& lines, QWidget* parent = nullptr);
};
