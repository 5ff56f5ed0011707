// The annual events' " 자료찾기": the registers' find-next dialog over the active events.
#pragma once

#include "base/ui/FindNextDialog.h"

#include <functional>

namespace xb {
class Table;
}

class TFormYearFound : public FindNextDialog {
public:
  // `followed` runs after each hit (the table stands on it): the window's grid shows the row found while the
  // dialog stays open for the next find.
  TFormYearFound(xb::Table& events, QWidget* parent = nullptr, std::function<void()> followed = {});
};
