// Tab into a radio group lands on its chosen button: see RadioGroupKeys.h.
#include "base/ui/RadioGroupKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

namespace {

// The chosen button of the group `radio` belongs to (its button group, or the auto-exclusive radio buttons
// beside it), when it is another one that can take the focus.
QAbstractButton* chosenBeside(QRadioButton* radio) {
  QList<QAbstractButton*> group;
  if (QButtonGroup* g = radio->group()) {
    if (!g->exclusive()) return nullptr;
    group = g->buttons();
  } else if (radio->autoExclusive() && radio->parentWidget()) {
    for (QRadioButton* r : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
      if (r->autoExclusive() && !r->group()) group.append(r);
  }
  for (QAbstractButton* b : group)
    if (b != radio && b->isChecked() && b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus))
      return b;
  return nullptr;
}

class RadioGroupKeys : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn) return false;
    auto* radio = qobject_cast<QRadioButton*>(watched);
    if (!radio || radio->isChecked()) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    if (QAbstractButton* chosen = chosenBeside(radio)) {
      // Not inside the focus change Qt is still making.
      QTimer::singleShot(0, chosen, [chosen = QPointer<QAbstractButton>(chosen)] {
        if (chosen) chosen->setFocus(Qt::TabFocusReason);
      });
    }
    return false;
  }
};

}  // namespace

void InstallRadioGroupKeys(QCoreApplication* app) {
  static QPointer<RadioGroupKeys> installed;
  if (installed || !app) return;
  installed = new RadioGroupKeys(app);
  app->installEventFilter(installed);
}
