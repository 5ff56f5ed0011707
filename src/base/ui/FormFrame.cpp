// The frame of the program's windows and dialogs, and the keys of a window: see FormFrame.h.
#include "base/ui/FormFrame.h"

#include <QShortcut>

QFont FormFont() {
  QFont font(QStringLiteral("굴림체"));
  font.setPixelSize(12);
  return font;
}

Qt::WindowFlags FrameWindowFlags(const FrameSpec& spec, bool dialog) {
  Qt::WindowFlags flags = spec.border == FrameBorder::Dialog ? Qt::Tool : dialog ? Qt::Dialog : Qt::Window;
  flags |= spec.hints;
  if (spec.stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

FormLayout* SetUpFrame(QWidget* window, const FrameSpec& spec) {
  window->setObjectName(QString::fromLatin1(spec.name));
  window->setWindowTitle(spec.caption);
  if (spec.formFont) window->setFont(FormFont());
  if (spec.onClose == OnClose::Delete) window->setAttribute(Qt::WA_DeleteOnClose);
  const Border border = spec.border == FrameBorder::Sizeable ? Border::Sizeable : Border::Fixed;
  if (spec.key.empty()) {
    SetBorder(window, border);
    return nullptr;
  }
  return FormLayout::install(window, spec.key, spec.top, spec.left, border);
}

void WindowKey(QWidget* window, int key, std::function<void()> act) {
  auto* shortcut = new QShortcut(QKeySequence(key), window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, std::move(act));
}

void WindowKey(QWidget* window, int key, QAbstractButton* button) {
  WindowKey(window, key, [button] {
    if (button->isEnabled()) button->click();
  });
}
