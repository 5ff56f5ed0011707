// The best- and dormant-customer lists' place in Orvanta: each menu entry makes its list, shows it
// modally and frees it.
#pragma once

class TFormMainHB;

void InstallFigureLists(TFormMainHB& mainWindow);
