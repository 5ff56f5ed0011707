// Driving a modal window from a window test: the window's own event loop runs the test's steps, and the
// window is closed afterwards whatever they did, so a failed step never leaves it waiting until the test
// run's time limit.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

// Runs `act` on the modal window that the next call opens, once that window's event loop is running. A
// window that `act` leaves open (it only looked, or an assertion stopped it) is closed when `act` returns.
inline void onNextModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act = std::move(act)] {
    QPointer<QWidget> window = QApplication::activeModalWidget();
    if (!window) {
      ADD_FAILURE() << "no modal window was open";
      return;
    }
    act(window);
    if (!window || !window->isVisible()) return;
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
      dialog->reject();
    else
      window->close();
  });
}
