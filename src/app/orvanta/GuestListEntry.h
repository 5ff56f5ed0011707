// The customer registration list's place in Orvanta: created once at start and shown by "MenuKWGuestList".
#pragma once

class TFormMainHB;
class TFormHBGuestList;

TFormHBGuestList* InstallCustomerList(TFormMainHB& mainWindow);
