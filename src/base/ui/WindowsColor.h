// Colour numbers as the settings files and window designs store them (0x00BBGGRR, blue in the high
// byte), turned into Qt colours, and a window background set from one.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

inline QColor fromWindowsColor(quint32 bbggrr) {
  return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

inline quint32 toWindowsColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

inline void setWindowBackground(QWidget* window, quint32 bbggrr) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, fromWindowsColor(bbggrr));
  window->setPalette(palette);
  window->setAutoFillBackground(true);
}
