// Shared look and sizing of the two message boxes: see MessageBoxForm.h.
#include "base/ui/MessageBoxForm.h"

#include "base/ui/WindowsColor.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace message_box_form {

namespace {
constexpr quint32 kPaleYellow = 8454143;
}

QFont boxFont() {
  QFont font(QStringLiteral("굴림체"));
  font.setPixelSize(12);
  return font;
}

void setUpWindow(QDialog* dialog) {
  dialog->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint);
  dialog->setWindowTitle(QStringLiteral(" 확인"));
  dialog->setModal(true);
  setWindowBackground(dialog, kPaleYellow);
}

QString labelText(const std::string& message) {
  QString text = QStringLiteral("\n\n");
  std::vector<std::string> lines = message_box::splitLines(message);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += QString::fromStdString(lines[i]);
  }
  return text;
}

void applySize(QDialog* dialog, const message_box::Layout& layout) {
  dialog->setFixedSize(layout.width, layout.height);
  QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  dialog->move(area.x() + (area.width() - layout.width) / 2, area.y() + (area.height() - layout.height) / 2);
}

}  // namespace message_box_form
