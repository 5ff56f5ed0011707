// The driver register's place in Orvanta: see DriverEntry.h.
#include "app/orvanta/DriverEntry.h"

#include "app/orvanta/uMainHB.h"
#include "base/ui/FormLayout.h"
#include "dispatch/ui/uHBDriver.h"

// Hands one long-lived form to two callbacks, which copy its pointer and so depend on mainWindow
// keeping it alive.
TFormHBDriver* InstallDriverRegister(TFormMainHB& mainWindow) {
  auto* drivers = new TFormHBDriver(&mainWindow);
  mainWindow.setHandler(QStringLiteral("MenuKWDriver"), [drivers] { ShowForward(drivers); });
  mainWindow.setDriverRegister([drivers](const std::string& callingNumber, const std::string& driverNo) {
    // Brings the window up first, so GotoDriver works on a form already shown.
    ShowForward(drivers);
    drivers->GotoDriver(callingNumber, driverNo);
  });
  return drivers;
}
