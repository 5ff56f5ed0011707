// The range dialog of the change-log export: see uQMScope92.h.
#include "base/ui/uQMScope92.h"

#include "base/MessageBox.h"
#include "base/ui/FormLayout.h"
#include "base/ui/BoxRules.h"
#include "base/ui/PeriodChoiceBox.h"
#include "base/ui/TxEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QRadioButton>

// Asks for a day, a month or a period and keeps the answer for the caller to read after exec().
// Entry and texts belong to the PeriodChoiceBox; confirm() validates the dates, copies kind and
// texts into the result fields, and lets an optional check refuse them before the dialog accepts.
// Dialogs built on this one add their own group above the buttons.
TFormQMScope92::TFormQMScope92(QWidget* owner) : TFormQMScope92(owner, "QMScope92", 330, 360, {}) {}

TFormQMScope92::TFormQMScope92(QWidget* owner, const char* positionKey, int defaultTop, int defaultLeft,
                               const QString& kindsTitle)
    : QDialog(owner) {
  setWindowTitle(QStringLiteral(" 범위설정"));
  setObjectName(QStringLiteral("FormQMScope92"));

  PeriodChoiceBox::Options options;
  options.arrangement = PeriodChoiceBox::Options::Arrangement::Columns;
  options.framed = true;
  options.kindsTitle = kindsTitle;
  choice_ = new PeriodChoiceBox(options, this);

  buttonOK_ = new QPushButton(QStringLiteral("설정[F12]"), this);
  buttonOK_->setObjectName(QStringLiteral("ButtonOK"));
  // Enter presses this button when the focus is on no other auto-default button and the key is not
  // used up by an edit.
  buttonOK_->setAutoDefault(true);
  // A way out that prints nothing, on every dialog built on this one.
  buttonCancel_ = new QPushButton(QStringLiteral("취소[Esc]"), this);
  buttonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
  buttonCancel_->setAutoDefault(false);

  auto* top = new QHBoxLayout(this);
  top->addWidget(choice_);
  // Kept because addGroupAboveButton() inserts into this layout later.
  right_ = choice_->besideBoxes();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(buttonOK_);
  buttons->addWidget(buttonCancel_);
  // The button row must stay the last item here: addGroupAboveButton() finds its place by counting
  // back one from the end.
  right_->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border: the stored size does not apply

  // Enter in an edit moves on past the hidden edits to the button.
  setTabOrder(editTo(), buttonOK_);

  connect(buttonOK_, &QPushButton::clicked, this, &TFormQMScope92::confirm);
  connect(buttonCancel_, &QPushButton::clicked, this, [this] {
    // A mode of 0 tells the caller that no range was chosen.
    mode_ = 0;
    reject();
  });

  FormLayout::install(this, positionKey, defaultTop, defaultLeft);
}

QRadioButton* TFormQMScope92::radioDay() const { return choice_->radio(PeriodChoiceBox::Day); }
QRadioButton* TFormQMScope92::radioMonth() const { return choice_->radio(PeriodChoiceBox::Month); }
QRadioButton* TFormQMScope92::radioPeriod() const { return choice_->radio(PeriodChoiceBox::Period); }
TxEdit* TFormQMScope92::editDay() const { return choice_->editDay(); }
TxEdit* TFormQMScope92::editMonth() const { return choice_->editMonth(); }
TxEdit* TFormQMScope92::editFrom() const { return choice_->editFrom(); }
TxEdit* TFormQMScope92::editTo() const { return choice_->editTo(); }

void TFormQMScope92::addGroupAboveButton(QWidget* group, QWidget* lastEdit) {
  // With 3 items in the layout the group goes in at index 2, pushing the button row to index 3.
  right_->insertWidget(right_->count() - 1, group);
  // Puts lastEdit between the "to" edit and the OK button, replacing the direct step set in the
  // constructor.
  setTabOrder(editTo(), lastEdit);
  setTabOrder(lastEdit, buttonOK_);
}

void TFormQMScope92::confirm() {
  // A day typed and confirmed with F12 inside its box was never left, so it is checked here.
  const PeriodChoiceBox::Kind kind = choice_->kind();
  // A refused date returns with the dialog open and the result fields untouched. A month gets no
  // such test here.
  if (kind == PeriodChoiceBox::Day && !ConfirmDateTime(editDay(), "일자")) return;
  if (kind == PeriodChoiceBox::Period &&
      (!ConfirmDateTime(editFrom(), "시작일자") || !ConfirmDateTime(editTo(), "종료일자")))
    return;
  mode_ = kind;
  first_ = choice_->firstText();
  // Left empty for a day or a month, so text in the unused "to" edit never reaches the caller.
  to_ = kind == PeriodChoiceBox::Period ? choice_->toText() : std::string();
  if (check_) {
    if (const auto refused = check_(mode_, first_, to_)) {
      // Taken back, since the dialog stays open and nothing has been chosen yet.
      mode_ = 0;
      ShowMessageBox(refused->second);
      // The field number matters only for a period: 1 leads to the "to" date, any other number to
      // the start date. A day or month has a single edit, which gets the focus whatever the
      // number.
      TxEdit* back = kind == PeriodChoiceBox::Day     ? editDay()
                     : kind == PeriodChoiceBox::Month ? editMonth()
                     : refused->first == 1         ? editTo()
                                                   : editFrom();
      back->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  accept();
}

void TFormQMScope92::keyPressEvent(QKeyEvent* e) {
  // Only the plain key confirms; F12 with a modifier goes on to QDialog.
  if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier) {
    buttonOK_->click();
    return;
  }
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    buttonCancel_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}
