// The open order forms, known by their names ("DayFormNew", "DayForm" + order number, "Form" + call serial):
// a request for a name that is open brings that form forward instead of opening a second one.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "dispatch/OrderFormRules.h"

class QWidget;
class TFormHBDayMenu;

namespace order_forms {

// The open form of that name, or null.
TFormHBDayMenu* find(const QString& name);

// Every open form, in the order they were opened.
std::vector<TFormHBDayMenu*> all();

// Shows the form named `name`: an open one is brought forward as it is (its inputs untouched); otherwise a
// new form is made with `inputs` and shown. Returns the form.
TFormHBDayMenu* open(const QString& name, const dispatch::OrderFormInputs& inputs);

// The order board, focused when the last order form closes while it is visible.
void setBoard(QWidget* board);
// The same, with what the board does when a form opened from now on saves an order (whoever opened it).
using OrderSavedFn = std::function<void(const QString& orderNo, bool newOrder)>;
void setBoard(QWidget* board, OrderSavedFn onSaved);

// Called by a closing form: forgets it and focuses another open "DayForm..." form, else the visible board.
void closed(TFormHBDayMenu* form);

}  // namespace order_forms

namespace order_forms {

// The order form of a call, named "Form" + the trimmed call serial without "-": an open one comes forward;
// otherwise a new form opens for the customer `customerNo` (the calling number marks the matching
// telephone), or, with no customer number, for a new customer whose search text is the calling number.
TFormHBDayMenu* openForCall(std::string_view callSerial, const std::string& customerNo, const std::string& callingNumber);

}  // namespace order_forms
