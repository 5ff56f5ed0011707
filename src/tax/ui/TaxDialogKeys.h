// The confirm and cancel keys the tax documents' small dialogs end with, as one row of buttons.
#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QVBoxLayout>
#include <functional>

#include "base/ui/FunctionKeys.h"

// F12 runs `confirm` (closing with OK unless given), Esc closes with Cancel; the buttons go under `root`.
inline FunctionKeys* AddConfirmKeys(QDialog* dialog, QVBoxLayout* root, const char* confirmCaption,
                                    std::function<void()> confirm = {}) {
  auto* keys = new FunctionKeys(dialog, {{Qt::Key_F12, confirmCaption, "ButtonOK"},
                                         {Qt::Key_Escape, "취소[Esc]", "ButtonCancel"}});
  auto* buttons = new QGridLayout;
  keys->placeButtons(buttons, 2);
  root->addLayout(buttons);
  keys->setAction("ButtonOK", confirm ? std::move(confirm) : std::function<void()>([dialog] { dialog->accept(); }));
  keys->setAction("ButtonCancel", [dialog] { dialog->reject(); });
  keys->update(true, {});
  keys->watch();
  return keys;
}
