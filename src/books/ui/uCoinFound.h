// The cash book's " 자료찾기": the registers' find-next dialog over the month's descriptions and remarks.
#pragma once

#include "base/ui/FindNextDialog.h"

namespace xb {
class Table;
}

class TFormCoinFound : public FindNextDialog {
public:
  TFormCoinFound(xb::Table& month, QWidget* parent = nullptr);
};
