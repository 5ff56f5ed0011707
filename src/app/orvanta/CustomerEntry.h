// The customer register's place in Orvanta: created once at start, shown by the menu entry and tool button
// "MenuKWGuest", the board's (and every later caller's) way to a customer through GotoCustomer, and the
// duplicate list of the order form.
#pragma once

class TFormMainHB;
class TFormHBDay;
class TFormHBGuest;

// `board` gets the focus back when the register closes while the board is shown.
TFormHBGuest* InstallCustomerRegister(TFormMainHB& mainWindow, TFormHBDay* board);
