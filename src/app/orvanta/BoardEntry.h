// The order board as Orvanta runs it: created once at start as a window of its own owned by the main
// window, reached from the menu entry and tool button "MenuKWDay", and closed before the main window packs
// the board table at exit.
#pragma once

class TFormMainHB;
class TFormHBDay;

// Creates the board, hands it the main window's range removal and installs the menu entry's action.
TFormHBDay* InstallBoard(TFormMainHB& mainWindow);
