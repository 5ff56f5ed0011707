// Pellinor, the caller-ID companion: program start, one instance per user.
#include <QSessionManager>

#include "app/pellinor/SingleInstance.h"
#include "app/pellinor/uMainPellinor.h"
#include "base/ui/Application.h"
#include "print/ui/PrintWindows.h"
#include "messaging/ui/SmsGateways.h"
#include "messaging/ui/uQMMailSend.h"
#include "messaging/ui/uQMDM.h"
#include "dispatch/ui/uHBDriverTable.h"

int main(int argc, char** argv) {
  Application app(argc, argv, QStringLiteral("발신자표시(CID)"));
  const QString name = SingleInstance::serverName();
  // A later start only brings the running one forward: no window, tray icon or table of its own.
  if (SingleInstance::handOver(name)) return 0;
  SingleInstance instance;
  instance.listen(name);

  // The main window ends the program; the call-log window closing (hiding) or the main window going into
  // the tray does not.
  app.setQuitOnLastWindowClosed(false);
  // Logging off is never refused: nothing here cancels the session's end.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager&) {});

  InstallPrintWindows();
  InstallDriverPicker();
  InstallMailLabels();
  TFormMainPellinor mainWindow;
  // The call log's SMS button and the notifier messages go to the workstation's SMS gateway.
  const auto sms = InstallSmsGateways(&mainWindow);
  new TFormQMMailSend(&mainWindow);  // the bulk e-mail form lives as long as the main window
  instance.setOnRequest([&mainWindow] { mainWindow.showCallLog(); });
  mainWindow.show();
  return app.exec();
}
