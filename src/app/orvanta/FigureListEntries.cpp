// The best- and dormant-customer lists' place in Orvanta: see FigureListEntries.h.
#include "app/orvanta/FigureListEntries.h"

#include "app/orvanta/uMainHB.h"
#include "customers/ui/uHBHuman.h"
#include "customers/ui/uHBWoosu.h"

void InstallFigureLists(TFormMainHB& mainWindow) {
  mainWindow.setHandler(QStringLiteral("MenuKWWooSu"), [&mainWindow] {
    TFormHBWooSu list(&mainWindow);
    list.exec();
  });
  mainWindow.setHandler(QStringLiteral("MenuKWHuman"), [&mainWindow] {
    TFormKWHuman list(&mainWindow);
    list.exec();
  });
}
