// The look of a box the operator may not change (a setting that needs a right they lack, a value fixed by
// another choice): alike in every window.
#pragma once

#include <QColor>
#include <QLabel>

#include "base/ui/TxEdit.h"

// A locked box is grey, read-only and out of the tab order; an open one white and editable.
inline void LockBox(TxEdit* box, bool locked) {
  box->setReadOnly(locked);
  box->setColor(locked ? QColor(0xEB, 0xEB, 0xEB) : QColor(Qt::white));
  box->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

// What a box only the supervisor changes says to everyone else.
inline constexpr const char* kSupervisorOnlyBox = "※ 관리자 권한이 있는 사용자만 변경할 수 있습니다";

// A box only the supervisor changes: locked for anyone else, and then its note (a label the window places
// beside it; hidden for the supervisor) and its tip say why, so that a grey box never stands unexplained.
inline void LockForSupervisor(TxEdit* box, QLabel* note, bool supervisor) {
  LockBox(box, !supervisor);
  const QString why = supervisor ? QString() : QString::fromUtf8(kSupervisorOnlyBox);
  box->setToolTip(why);
  if (note) {
    note->setText(why);
    note->setVisible(!supervisor);
  }
}
