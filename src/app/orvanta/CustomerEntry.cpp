// The customer register's place in Orvanta: see CustomerEntry.h.
#include "app/orvanta/CustomerEntry.h"

#include <QPointer>

#include "app/orvanta/uMainHB.h"
#include "base/gotocustomer.h"
#include "base/ui/FormLayout.h"
#include "customers/ui/uHBGuest.h"
#include "customers/ui/uHBGuestDialogs.h"
#include "dispatch/ui/uHBDay.h"
#include "dispatch/ui/uHBDayMenu.h"

TFormHBGuest* InstallCustomerRegister(TFormMainHB& mainWindow, TFormHBDay* board) {
  auto* guest = new TFormHBGuest(&mainWindow);
  mainWindow.setHandler(QStringLiteral("MenuKWGuest"), [guest] { ShowForward(guest); });
  QPointer<TFormHBDay> boardWindow(board);
  guest->onClosed([boardWindow] {
    if (boardWindow && boardWindow->isVisible()) {
      boardWindow->raise();
      boardWindow->activateWindow();
    }
  });
  SetCustomerRegister({[guest] { return guest->busy(); },
                       [guest](const std::string& customerNo) {
                         ShowForward(guest);
                         return guest->GotoCustomer(customerNo);
                       }});
  TFormHBDayMenu::setDuplicatePicker([](QWidget* form, const std::string& text) -> std::optional<std::string> {
    TFormHBGuestDupe list(text, form);
    if (list.exec() != QDialog::Accepted || list.chosenRecno() == 0) return std::nullopt;
    return list.chosenNumber();
  });
  return guest;
}
