// Application frame: see Application.h.
#include "base/ui/Application.h"

#include "base/MessageBox.h"
#include "base/recordmarking.h"
#include "base/ui/FormLayout.h"
#include "base/ui/RadioGroupKeys.h"
#include "base/ui/uQMMessage.h"
#include "base/ui/uQMMessageYN.h"
#include "xbase/Holders.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>
#include <exception>

namespace {
std::function<void(const QString&)>& errorReporter() {
  static std::function<void(const QString&)> reporter;
  return reporter;
}
}  // namespace

Application::Application(int& argc, char** argv, const QString& programName) : QApplication(argc, argv) {
  setApplicationName(programName);
  // Captions are shown as they are: a display name would make the window system add " — <name>" to
  // every window's title.
  setApplicationDisplayName(QString());
  installKoreanFonts();
  installQtTranslation();
  installMessageBoxes();
  InstallStayOnTopOwnership(this);
  InstallRadioGroupKeys(this);
  // A marking started from a register lets the screen catch up before the register repaints its list.
  SetMarkingEventPump([] { QCoreApplication::processEvents(); });
}

void Application::installQtTranslation() {
  // Qt's own dialogs (file choosers, their questions, standard buttons) speak Korean like the program's.
  QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
  auto* translator = new QTranslator(qApp);
  if (translator->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

void Application::installMessageBoxes() {
  message_box::Handlers handlers;
  handlers.inform = [](const std::string& text) {
    TFormQMMessage box;
    box.setMessage(text);
    box.exec();
  };
  handlers.askYesNo = [](const std::string& question) {
    TFormQMMessageYN box;
    box.setMessage(question);
    return box.exec() == QDialog::Accepted;
  };
  message_box::install(std::move(handlers));
}

void Application::installKoreanFonts() {
  QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
  QFont::insertSubstitution(QStringLiteral("굴림"), QStringLiteral("NanumGothic"));
  QFont::insertSubstitution(QStringLiteral("돋움"), QStringLiteral("NanumGothic"));
  QFont::insertSubstitution(QStringLiteral("돋움체"), QStringLiteral("NanumGothicCoding"));
  QFont::insertSubstitution(QStringLiteral("바탕체"), QStringLiteral("NanumMyeongjo"));
  // The drawn forms fill their narrow cells in a condensed Latin face of the same widths.
  QFont::insertSubstitution(QStringLiteral("Arial Narrow"), QStringLiteral("Nimbus Sans Narrow"));
}

void Application::setErrorReporter(std::function<void(const QString&)> reporter) {
  errorReporter() = std::move(reporter);
}

void Application::reportError(const QString& text) {
  if (errorReporter()) {
    errorReporter()(text);
    return;
  }
  ShowMessageBox(text.toStdString());
}

namespace {

// The window an event is for: the receiver's own, or that of the nearest widget it belongs to (a timer or a
// model of the window); none for an object of no window.
const QWidget* windowOf(const QObject* receiver) {
  for (const QObject* o = receiver; o; o = o->parent())
    if (o->isWidgetType()) return static_cast<const QWidget*>(o)->window();
  return nullptr;
}

}  // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
  // A data set opened while a window handles an event (its showing, a key, its timer) is that window's, so
  // that a restore can name the windows that hold a table it must replace.
  const xb::HolderScope holder(windowOf(receiver));
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    reportError(QString::fromUtf8(e.what()));
  } catch (...) {
    reportError(QStringLiteral("알 수 없는 오류가 발생하였습니다."));
  }
  return false;
}
