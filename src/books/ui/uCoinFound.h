// The cash book's " 자료찾기": the registers' find-next dialog over the month's descriptions and remarks.
#pragma once

#include "base/ui/FindNextDialog.h"

#include <functional>

namespace xb {
class Table;
}

class TFormCoinFound : public FindNextDialog {
public:
  // `followed` runs after each hit (the table stands on it): the window's grid shows the row found while the
  // dialog stays open for the next find.
  TFormCoinFound(xb::Table& month, QWidget* parent = nullptr, std::function<void()> followed = {});
};
