// The Qt application frame shared by Orvanta and Pellinor: Korean fonts, window events let through during
// marking work, and a last-resort handler that shows any exception escaping an event handler in the
// program's message box and goes on.
#pragma once

#include <QApplication>
#include <functional>

class Application : public QApplication {
public:
  Application(int& argc, char** argv, const QString& programName);

  bool notify(QObject* receiver, QEvent* event) override;

  // Makes ShowMessageBox and AskYesNo show the program's own boxes (done by the constructor).
  static void installMessageBoxes();

  // Shows an error text to the user in the program's message box.
  // Tests replace it to see what would have been shown.
  static void setErrorReporter(std::function<void(const QString&)> reporter);
  static void reportError(const QString& text);

  // Qt's Korean translation of its own dialogs (qtbase_ko); without it they stay in English.
  static void installQtTranslation();

  // The font substitutions every window relies on ("굴림체" is the fixed-pitch Korean face of the forms).
  static void installKoreanFonts();
};
