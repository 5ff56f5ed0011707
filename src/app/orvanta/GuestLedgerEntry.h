// The customer ledger's place in Orvanta: created once at start and shown by "MenuKWGuestRep".
#pragma once

class TFormMainHB;
class TFormHBGuestRep;

TFormHBGuestRep* InstallCustomerLedger(TFormMainHB& mainWindow);
