// Shared frame of the progress windows: see ProgressWindowFrame.h.
#include "base/ui/ProgressWindowFrame.h"

#include "base/layout.h"
#include "base/ui/WindowsColor.h"

#include <QWidget>

namespace progress_window {

// Prepares a progress window in two steps: flags and caption here, colour and position in
// placeOnShow. CustomizeWindowHint drops the default title bar buttons, and none is asked for
// again.
void setUpWindow(QWidget* window) {
  window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  window->setWindowTitle(QStringLiteral(" 진행상태"));
}

QString titleText(const QString& title) {
  return QLatin1Char(' ') + title.trimmed() + QLatin1Char(' ');
}

void placeOnShow(QWidget* window) {
  setWindowBackground(window, GetScreenColor());
  window->move(100, 100);
}

}  // namespace progress_window
