// The frame of the program's windows and dialogs, and the keys of a window: see FormFrame.h.
#include "base/ui/FormFrame.h"

#include "base/ui/BoxRules.h"

#include <QShortcut>

// Turns a FrameLook into a real window. FormFrame passes FrameWindowFlags() to its base, then
// calls SetUpFrame() on the built widget, and its destructor calls DisconnectFromControls().
QFont FormFont() {
  QFont font(QStringLiteral("굴림체"));
  font.setPixelSize(12);
  return font;
}

Qt::WindowFlags FrameWindowFlags(const FrameLook& look, bool dialog) {
  // The Dialog border is tested first, so it gives a tool window even when `dialog` is true.
  Qt::WindowFlags flags = look.border == FrameBorder::Dialog ? Qt::Tool : dialog ? Qt::Dialog : Qt::Window;
  flags |= look.hints;
  if (look.stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void DisconnectFromControls(QWidget* window) {
  for (QObject* control : window->findChildren<QObject*>()) QObject::disconnect(control, nullptr, window, nullptr);
}

FormLayout* SetUpFrame(QWidget* window, const FrameLook& look) {
  window->setObjectName(QString::fromLatin1(look.name));
  window->setWindowTitle(look.caption);
  if (look.formFont) window->setFont(FormFont());
  if (look.onClose == OnClose::Delete) window->setAttribute(Qt::WA_DeleteOnClose);
  // Only Sizeable can be resized; a Dialog border counts as Fixed here.
  const Border border = look.border == FrameBorder::Sizeable ? Border::Sizeable : Border::Fixed;
  if (look.key.empty()) {
    SetBorder(window, border);
    return nullptr;
  }
  return FormLayout::install(window, look.key, look.top, look.left, border);
}

void WindowKey(QWidget* window, int key, std::function<void()> act) {
  auto* shortcut = new QShortcut(QKeySequence(key), window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, std::move(act));
}

// The shortcut leaves the focus where it is, so the focused box is settled before the click.
// click() does nothing if settling disabled the button. The pointer is kept bare: `button` must
// live as long as the shortcut.
void WindowKey(QWidget* window, int key, QAbstractButton* button) {
  WindowKey(window, key, [button] {
    if (!button->isEnabled()) return;
    SettleFocusedBox();
    button->click();
  });
}
