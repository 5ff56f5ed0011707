// The address registers' place in Orvanta: see AddressEntry.h.
#include "app/orvanta/AddressEntry.h"

#include "app/orvanta/uMainHB.h"
#include "base/MessageBox.h"
#include "address/ui/uPostMain.h"
#include "address/ui/uZipMain.h"
#include "address/zipcode.h"

// Registers two click handlers that each build a fresh form on the stack and block in exec(), so
// mainWindow, captured by reference, must outlive them.
void InstallAddressRegisters(TFormMainHB& mainWindow) {
  mainWindow.setHandler(QStringLiteral("MenuPostMain"), [&mainWindow] {
    TFormPostMain form(&mainWindow);
    form.exec();
  });
  mainWindow.setHandler(QStringLiteral("N2ZipCode1"), [&mainWindow] {
    // Asked on every click, before the form is constructed, not once at installation.
    if (!zipcode::RoadTableExists()) {
      ShowMessageBox(zipcode::kNoRoadTable);
      return;
    }
    TFormZipMain form(&mainWindow);
    form.exec();
  });
}
