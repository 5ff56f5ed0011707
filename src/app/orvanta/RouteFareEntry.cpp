// The route-fare table's place in Orvanta: see RouteFareEntry.h.
#include "app/orvanta/RouteFareEntry.h"

#include "app/orvanta/uMainHB.h"
#include "base/ui/FormLayout.h"
#include "dispatch/ui/uHBCostAuto.h"

TFormHBCostAuto* InstallRouteFareTable(TFormMainHB& mainWindow) {
  auto* fares = new TFormHBCostAuto(&mainWindow);
  mainWindow.setHandler(QStringLiteral("MenuKWCostAuto"), [fares] { ShowForward(fares); });
  return fares;
}
