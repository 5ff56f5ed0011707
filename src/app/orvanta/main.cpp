// Orvanta, the operator's program: program start.
#include "app/orvanta/BoardEntry.h"
#include "app/orvanta/DriverEntry.h"
#include "app/orvanta/RouteFareEntry.h"
#include "base/ui/Application.h"
#include "base/ui/PrintWindows.h"
#include "app/orvanta/uMainHB.h"

int main(int argc, char** argv) {
  Application app(argc, argv, QStringLiteral("누리반센터관리"));
  InstallPrintWindows();
  TFormMainHB mainWindow;
  InstallBoard(mainWindow);
  InstallDriverRegister(mainWindow);
  InstallRouteFareTable(mainWindow);
  mainWindow.show();
  return app.exec();
}
