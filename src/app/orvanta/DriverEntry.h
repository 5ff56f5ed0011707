// The driver register's place in Orvanta: created once at start as a window owned by the main window,
// shown by the menu entry and tool button "MenuKWDriver", and the target of the record opener's kind "D".
#pragma once

class TFormMainHB;
class TFormHBDriver;

TFormHBDriver* InstallDriverRegister(TFormMainHB& mainWindow);
