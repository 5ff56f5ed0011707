// The customer ledger's place in Orvanta: see GuestLedgerEntry.h.
#include "app/orvanta/GuestLedgerEntry.h"

#include "app/orvanta/uMainHB.h"
#include "base/ui/FormLayout.h"
#include "customers/ui/uHBGuestRep.h"

TFormHBGuestRep* InstallCustomerLedger(TFormMainHB& mainWindow) {
  auto* ledger = new TFormHBGuestRep(&mainWindow);
  mainWindow.setHandler(QStringLiteral("MenuKWGuestRep"), [ledger] { ShowForward(ledger); });
  return ledger;
}
