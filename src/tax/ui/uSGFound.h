// The company register's " 자료찾기": the registers' find-next dialog over number, date and name.
#pragma once

#include "base/ui/FindNextDialog.h"

namespace xb {
class Table;
}

class TFormSGFound : public FindNextDialog {
public:
  TFormSGFound(xb::Table& companies, QWidget* parent = nullptr);
};
