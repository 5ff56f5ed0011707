// Shared look and sizing of the two message boxes: see MessageBoxForm.h.
#include "base/ui/MessageBoxForm.h"

#include "base/ui/WindowsColor.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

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

Frame buildFrame(QDialog* dialog, int leftPanelWidth) {
  auto* leftPanel = new QWidget(dialog);
  leftPanel->setFixedWidth(leftPanelWidth);
  auto* label = new QLabel(dialog);
  label->setObjectName(QStringLiteral("LabelMessage"));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* strip = new QWidget(dialog);
  strip->setFixedHeight(42);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  top->addWidget(leftPanel);
  top->addWidget(label, 1);
  auto* main = new QVBoxLayout(dialog);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addLayout(top, 1);
  main->addWidget(strip);
  return {label, strip};
}

void applySize(QDialog* dialog, const message_box::Layout& layout) {
  dialog->setFixedSize(layout.width, layout.height);
  QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  dialog->move(area.x() + (area.width() - layout.width) / 2, area.y() + (area.height() - layout.height) / 2);
}

}  // namespace message_box_form
