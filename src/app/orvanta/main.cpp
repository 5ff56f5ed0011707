// Orvanta, the operator's program: program start.
#include "app/orvanta/AddressEntry.h"
#include "app/orvanta/BoardEntry.h"
#include "app/orvanta/CustomerEntry.h"
#include "app/orvanta/DriverEntry.h"
#include "app/orvanta/FigureListEntries.h"
#include "app/orvanta/GuestLedgerEntry.h"
#include "app/orvanta/GuestListEntry.h"
#include "app/orvanta/MessagingEntry.h"
#include "messaging/ui/SmsGateways.h"
#include "app/orvanta/MaintenanceEntries.h"
#include "app/orvanta/RouteFareEntry.h"
#include "app/orvanta/ReportEntries.h"
#include "base/ui/Application.h"
#include "print/ui/PrintWindows.h"
#include "sheets/ui/SheetWindows.h"
#include "app/orvanta/uMainHB.h"

int main(int argc, char** argv) {
  Application app(argc, argv, QStringLiteral("누리반센터관리"));
  InstallPrintWindows();
  InstallSheetWindows();
  TFormMainHB mainWindow;
  TFormHBDay* board = InstallBoard(mainWindow);
  InstallDriverRegister(mainWindow);
  InstallCustomerRegister(mainWindow, board);
  InstallCustomerLedger(mainWindow);
  InstallFigureLists(mainWindow);
  InstallCustomerList(mainWindow);
  const auto sms = InstallMessaging(mainWindow);
  InstallAddressRegisters(mainWindow);
  InstallMaintenanceEntries(mainWindow);
  InstallRouteFareTable(mainWindow);
  InstallPeriodReports(mainWindow);
  mainWindow.show();
  return app.exec();
}
