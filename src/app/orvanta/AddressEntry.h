// The address registers' place in Orvanta: the menu entries "MenuPostMain" (postal codes) and "N2ZipCode1"
// (road-name addresses, only once ZIPCODE.DBF is installed) open them modally.
#pragma once

class TFormMainHB;

void InstallAddressRegisters(TFormMainHB& mainWindow);
