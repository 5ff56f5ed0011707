// Application frame: see Application.h.
#include "base/ui/Application.h"

#include <QFont>
#include <QMessageBox>
#include <exception>

namespace {
std::function<void(const QString&)>& errorReporter() {
  static std::function<void(const QString&)> reporter;
  return reporter;
}
}  // namespace

Application::Application(int& argc, char** argv, const QString& programName) : QApplication(argc, argv) {
  setApplicationName(programName);
  setApplicationDisplayName(programName);
  installKoreanFonts();
}

void Application::installKoreanFonts() {
  QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
  QFont::insertSubstitution(QStringLiteral("굴림"), QStringLiteral("NanumGothic"));
  QFont::insertSubstitution(QStringLiteral("돋움"), QStringLiteral("NanumGothic"));
  QFont::insertSubstitution(QStringLiteral("돋움체"), QStringLiteral("NanumGothicCoding"));
  QFont::insertSubstitution(QStringLiteral("바탕체"), QStringLiteral("NanumMyeongjo"));
}

void Application::setErrorReporter(std::function<void(const QString&)> reporter) {
  errorReporter() = std::move(reporter);
}

void Application::reportError(const QString& text) {
  if (errorReporter()) {
    errorReporter()(text);
    return;
  }
  QMessageBox box(QMessageBox::Warning, QStringLiteral(" 확인"), text, QMessageBox::Ok);
  box.exec();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    reportError(QString::fromUtf8(e.what()));
  } catch (...) {
    reportError(QStringLiteral("알 수 없는 오류가 발생하였습니다."));
  }
  return false;
}
