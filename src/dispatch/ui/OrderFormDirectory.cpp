// The open order forms by name: see OrderFormDirectory.h.
#include "dispatch/ui/OrderFormDirectory.h"

#include <algorithm>

#include "dispatch/ui/uHBDayMenu.h"

namespace order_forms {
namespace {

// Keeps the open order forms, the board and the board's save handler in function-local statics,
// and finds a form by its object name. Each access to the list first drops forms that were
// destroyed meanwhile, whose QPointer has become null by itself. open() searches by name before it
// creates a form, and openForCall() prepares the inputs and goes through open(). A closing form
// reports to closed(), which passes the focus on.
std::vector<QPointer<TFormHBDayMenu>>& forms() {
  static std::vector<QPointer<TFormHBDayMenu>> list;
  std::erase_if(list, [](const QPointer<TFormHBDayMenu>& f) { return f.isNull(); });
  return list;
}

QPointer<QWidget>& board() {
  static QPointer<QWidget> w;
  return w;
}

OrderSavedFn& boardSaved() {
  static OrderSavedFn fn;
  return fn;
}

}  // namespace

TFormHBDayMenu* find(const QString& name) {
  for (const auto& f : forms())
    if (f->objectName() == name) return f;
  return nullptr;
}

std::vector<TFormHBDayMenu*> all() {
  std::vector<TFormHBDayMenu*> out;
  for (const auto& f : forms()) out.push_back(f);
  return out;
}

TFormHBDayMenu* open(const QString& name, const dispatch::OrderFormInputs& inputs) {
  if (TFormHBDayMenu* open = find(name)) {
    open->showNormal();
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* form = new TFormHBDayMenu;
  form->setObjectName(name);
  form->setInputs(inputs);
  if (board() && boardSaved()) {
    // The board stays on top of other windows; its forms share that layer so that none opens behind it.
    form->setWindowFlag(Qt::WindowStaysOnTopHint);
    // The board is the connection's context, so the connection ends with the board. The handler is
    // copied here: a later setBoard() affects only forms opened after it.
    QObject::connect(form, &TFormHBDayMenu::orderSaved, board(), boardSaved());
  }
  forms().push_back(form);
  form->show();
  return form;
}

void setBoard(QWidget* w) { setBoard(w, {}); }

void setBoard(QWidget* w, OrderSavedFn onSaved) {
  board() = w;
  boardSaved() = std::move(onSaved);
}

void closed(TFormHBDayMenu* form) {
  // The closing form may still be visible, so it leaves the list before the search below could
  // choose it again.
  std::erase_if(forms(), [form](const QPointer<TFormHBDayMenu>& f) { return f == form; });
  for (const auto& f : forms()) {
    if (f->objectName().startsWith(QStringLiteral("DayForm")) && f->isVisible()) {
      f->activateWindow();
      f->raise();
      return;
    }
  }
  if (board() && board()->isVisible()) board()->activateWindow();
}

}  // namespace order_forms

namespace order_forms {

TFormHBDayMenu* openForCall(std::string_view callSerial, const std::string& customerNo, const std::string& callingNumber) {
  dispatch::OrderFormInputs inputs;
  inputs.NewOrder = true;
  // A number of blanks alone counts as none: "   " opens the form for a new customer, with
  // CustomerNo empty and the calling number as search text.
  inputs.NewCustomer = customerNo.empty() || customerNo.find_first_not_of(' ') == std::string::npos;
  inputs.CustomerNo = inputs.NewCustomer ? std::string() : customerNo;
  inputs.CallerNumber = callingNumber;
  if (inputs.NewCustomer) inputs.SearchText = callingNumber;
  inputs.CallSerial = std::string(callSerial);
  return open(QString::fromStdString(dispatch::CallOrderFormName(callSerial)), inputs);
}

}  // namespace order_forms
