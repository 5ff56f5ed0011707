// Small pieces the dialogs share: a button that leaves the keyboard to the dialog's own keys, and the test
// for a key pressed without Shift, Ctrl or Alt.
#pragma once

#include <QKeyEvent>
#include <QPushButton>

// A named button that never takes the focus and is never the default: Enter and the function keys stay
// with the dialog.
inline QPushButton* NoFocusButton(const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption));
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// A key pressed alone (the keypad's own flag aside).
inline bool IsPlainKey(const QKeyEvent* e) { return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }
