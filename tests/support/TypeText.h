// Typing into a window test: QTest::keyClicks cannot type Hangul, so each character goes as a key event
// that carries it, as an input method would deliver it.
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// One key event carrying the whole text (a character outside the BMP stays one character).
inline void keyText(QWidget* w, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
}

// An input method's commit of the text.
inline void commitText(QWidget* w, const QString& text) {
  QInputMethodEvent ev;
  ev.setCommitString(text);
  QApplication::sendEvent(w, &ev);
}
