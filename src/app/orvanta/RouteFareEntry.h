// The route-fare table's place in Orvanta: created once at start as a window owned by the main window and
// shown by the menu entry "MenuKWCostAuto".
#pragma once

class TFormMainHB;
class TFormHBCostAuto;

TFormHBCostAuto* InstallRouteFareTable(TFormMainHB& mainWindow);
