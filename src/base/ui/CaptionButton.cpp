// Clickable form captions.
#include "base/ui/CaptionButton.h"

// Qt::NoFocus keeps a click or Tab from taking the focus off the box being edited.
QPushButton* CaptionButton(QWidget* parent, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setFlat(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px 2px; text-align: left; }"));
  return b;
}
