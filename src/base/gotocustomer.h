// The hand-over of a customer to the customer register: the board, the all-runs register, the ledger and
// the lists show "their" customer there without knowing the register's window. The register installs its
// entry at program start; callers show their button disabled while no entry is installed.
#pragma once

#include <functional>
#include <string>

struct CustomerRegisterEntry {
  // True while the register is visible and was opened from the menu: the user is working on a card there,
  // which must not be taken over.
  std::function<bool()> busy;
  // Shows the register (for the caller) on the customer with this number (ten characters, right-aligned);
  // false when the card being typed there could not be saved first, and so was not left.
  std::function<bool(const std::string& customerNo)> gotoCustomer;
};

// Installs the register's entry (an entry without gotoCustomer removes it); returns the previous one.
CustomerRegisterEntry SetCustomerRegister(CustomerRegisterEntry entry);
bool HasCustomerRegister();

// The message shown while the register is busy: the board's, and the ledger's and lists' wording.
extern const char* const kCustomerRegisterBusy;
extern const char* const kCustomerRegisterBusyForLedger;

// Shows the customer in the register when it is free, else shows the caller's busy text. False when the
// customer was not shown (busy, no register installed, or a typed card there that could not be saved).
bool GotoCustomer(const std::string& customerNo, const char* busyText = kCustomerRegisterBusy);
