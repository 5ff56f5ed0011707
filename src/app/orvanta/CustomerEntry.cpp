// The customer register's place in Orvanta: see CustomerEntry.h.
#include "app/orvanta/CustomerEntry.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>

#include <memory>

#include "app/orvanta/uMainHB.h"
#include "base/gotocustomer.h"
#include "base/ui/FormLayout.h"
#include "customers/ui/uHBGuest.h"
#include "customers/ui/uHBGuestDialogs.h"
#include "dispatch/ui/uHBDay.h"
#include "dispatch/ui/uHBDayMenu.h"

namespace {

// Called from a modal list (the best- and dormant-customer lists), the register would come up behind that
// list and take no keys, since the modal window blocks every window it does not own. It is owned by the
// list while the list is open, and given back to its former owner when the list goes.
void ownByModalCaller(QWidget* guest) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == guest || !modal->windowHandle()) return;
  guest->winId();
  QWindow* window = guest->windowHandle();
  QWindow* modalWindow = modal->windowHandle();
  if (window->transientParent() == modalWindow) return;
  auto link = std::make_shared<QMetaObject::Connection>();
  *link = QObject::connect(modalWindow, &QWindow::visibleChanged, guest,
                           [guest, former = QPointer<QWindow>(window->transientParent()), link](bool visible) {
                             if (visible) return;
                             QObject::disconnect(*link);
                             if (QWindow* w = guest->windowHandle()) w->setTransientParent(former);
                           });
  window->setTransientParent(modalWindow);
}

}  // namespace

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
                         ownByModalCaller(guest);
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
