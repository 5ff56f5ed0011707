// The customer registration list's place in Orvanta: see GuestListEntry.h.
#include "app/orvanta/GuestListEntry.h"

#include "app/orvanta/uMainHB.h"
#include "base/ui/FormLayout.h"
#include "customers/ui/uHBGuestList.h"

TFormHBGuestList* InstallCustomerList(TFormMainHB& mainWindow) {
  auto* list = new TFormHBGuestList(&mainWindow);
  mainWindow.setHandler(QStringLiteral("MenuKWGuestList"), [list] { ShowForward(list); });
  return list;
}
