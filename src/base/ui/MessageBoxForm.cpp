// Shared look and sizing of the two message boxes: see MessageBoxForm.h.
#include "base/ui/MessageBoxForm.h"
#include "base/ui/FormFrame.h"

#include "base/ui/WindowsColor.h"

#include <QDialog>
#include <algorithm>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace message_box_form {

namespace {
constexpr quint32 kPaleYellow = 8454143;

// The Korean faces fill their whole 12-pixel cell, so lines set at the font's own pitch touch each other.
// The message is drawn a third of a line apart; the text stays plain, as the label holds it.
class SpacedLabel : public QLabel {
public:
  using QLabel::QLabel;

  int linePitch() const { return fontMetrics().height() * 4 / 3; }

  QSize sizeHint() const override {
    const QStringList lines = text().split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines) width = std::max(width, fontMetrics().horizontalAdvance(line));
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), static_cast<int>(lines.size()) * linePitch() + m.top() + m.bottom()};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int pitch = linePitch();
    // Each line sits in the middle of its pitch.
    int baseline = area.top() + (pitch - fontMetrics().height()) / 2 + fontMetrics().ascent();
    for (const QString& line : text().split(QLatin1Char('\n'))) {
      painter.drawText(area.left(), baseline, line);
      baseline += pitch;
    }
  }
};

}  // namespace

QFont boxFont() { return FormFont(); }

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
  auto* label = new SpacedLabel(dialog);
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
  // The computed height leaves room for about a dozen spaced lines; a longer message makes the box taller
  // rather than losing its last lines.
  int height = layout.height;
  if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("LabelMessage")))
    height = std::max(height, label->sizeHint().height() + 42);
  dialog->setFixedSize(layout.width, height);
  QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  dialog->move(area.x() + (area.width() - layout.width) / 2, area.y() + (area.height() - height) / 2);
}

}  // namespace message_box_form
