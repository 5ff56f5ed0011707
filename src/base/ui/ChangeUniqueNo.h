// The registers' number change: `ChangeUniqueNo` asks for a record's new number and changes it,
// `ChangeUniqueNoAuto` asks for a first number and renumbers from the current record on with a progress
// window. Both write the change log (see base/renumbering.h).
#pragma once

#include "base/renumbering.h"

class QWidget;

// True when the number was changed; cancelling leaves the same record current and changes nothing.
bool ChangeUniqueNo(TLibProcChange& change, QWidget* owner = nullptr);

// True when a run took place (whatever stopped it); false when the dialog was cancelled.
bool ChangeUniqueNoAuto(TLibProcChange& change, QWidget* owner = nullptr);
