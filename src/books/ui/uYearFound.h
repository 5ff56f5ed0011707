// The annual events' " 자료찾기": the registers' find-next dialog over the active events.
#pragma once

#include "base/ui/FindNextDialog.h"

namespace xb {
class Table;
}

class TFormYearFound : public FindNextDialog {
public:
  TFormYearFound(xb::Table& events, QWidget* parent = nullptr);
};
