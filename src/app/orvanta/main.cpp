// Orvanta, the operator's program: program start.
#include "app/orvanta/WindowDirectory.h"
#include "app/orvanta/uMainHB.h"
#include "base/schema.h"
#include "base/ui/Application.h"
#include "print/ui/PrintWindows.h"
#include "sheets/ui/SheetWindows.h"
#include "books/AnnualEventRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/uHBDriverTable.h"
#include "partners/ui/SideWindows.h"
#include "messaging/ui/uQMDM.h"
#include "partners/PartnerSideTables.h"

int main(int argc, char** argv) {
  Application app(argc, argv, QStringLiteral("누리반센터관리"));
  InstallPrintWindows();
  InstallSheetWindows();
  InstallDriverPicker();
  InstallPartnerSideWindows();
  InstallMailLabels();
  // The system check reports a missing table only when a part of the program registers it.
  schema::registerBaseTables();
  dispatch::registerTables();
  books::registerTables();
  partners::registerTables();
  TFormMainHB mainWindow;
  mainWindow.installWindows(orvanta::windowDirectory());
  mainWindow.show();
  return app.exec();
}
