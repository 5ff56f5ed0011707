// Walking a register's spreadsheet import from the keyboard in a window test: the import window opens its
// file dialog by itself, the policy window and the closing message follow, each a modal window of its own.
// Each step waits for its window to come up and acts on it as the operator would.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

// Runs `act` on the first modal window of class `T` active from now on, however many other modal windows
// come and go before it; a failure when none comes within ten seconds.
template <class T>
void whenModal(std::function<void(T*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  const QDeadlineTimer deadline(10000);
  QObject::connect(poll, &QTimer::timeout, [poll, deadline, act = std::move(act)] {
    T* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!window && !deadline.hasExpired()) return;
    poll->stop();
    poll->deleteLater();
    if (!window) {
      ADD_FAILURE() << "no " << T::staticMetaObject.className() << " came up";
      return;
    }
    act(window);
  });
  poll->start();
}

// Picks the file in the file dialog and accepts it, as a double click on it does.
inline void pickFile(QFileDialog* dialog, const std::filesystem::path& file) {
  dialog->selectFile(QString::fromStdString(file.string()));
  static_cast<QDialog*>(dialog)->accept();
}

// The policy window: a click on choice `index` (0 for the first), then F12.
template <class Policy>
void choosePolicy(Policy* window, int index) {
  auto* choice = window->template findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(index + 1));
  ASSERT_TRUE(choice);
  QTest::mouseClick(choice, Qt::LeftButton);
  QTest::keyClick(window, Qt::Key_F12);
}
