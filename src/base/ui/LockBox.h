// The look of a box the operator may not change (a setting that needs a right they lack, a value fixed by
// another choice): alike in every window.
#pragma once

#include <QColor>

#include "base/ui/TxEdit.h"

// A locked box is grey, read-only and out of the tab order; an open one white and editable.
inline void LockBox(TxEdit* box, bool locked) {
  box->setReadOnly(locked);
  box->setColor(locked ? QColor(0xEB, 0xEB, 0xEB) : QColor(Qt::white));
  box->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}
