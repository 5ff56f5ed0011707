// The order search: see uKWDayFound.h. The walk itself is dispatch::FindOrder.
#include "dispatch/ui/uKWDayFound.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/FormLayout.h"
#include "base/ui/TxEdit.h"
#include "dispatch/CustomerLookup.h"

// Searches the board's own data set and leaves it standing on the order found, announcing each hit
// through orderFound. Enter in the search box starts from the first record; F12 and the next
// button continue, unless fromFirst_ is set, as it is at the start and after F8. All of them go
// through find(), which keeps the last hit in lastFound_.
TFormKWDayFound::TFormKWDayFound(xb::Table& board, QWidget* parent) : QDialog(parent), board_(board) {
  setObjectName(QStringLiteral("FormKWDayFound"));
  setWindowTitle(QStringLiteral(" 접수고객찾기"));
  setModal(true);
  layout_ = FormLayout::install(this, "KWDayFound", 120, 20);

  searchBox_ = new TxEdit(this);
  searchBox_->setObjectName(QStringLiteral("EditSearch"));
  searchBox_->setKeyEnter(false);
  searchBox_->setMinimumWidth(260);
  searchBox_->installEventFilter(this);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LabelMessage"));
  auto* next = new QPushButton(QStringLiteral("계속찾기[F12]"), this);
  next->setObjectName(QStringLiteral("ButtonNext"));
  auto* close = new QPushButton(QStringLiteral("찾기종료[Esc]"), this);
  close->setObjectName(QStringLiteral("ButtonClose"));
  for (QPushButton* b : {next, close}) {
    // An auto-default button would be pressed by Enter anywhere in the dialog; Enter belongs to
    // the search box here.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(next, &QPushButton::clicked, this, [this] { find(fromFirst_); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(next);
  buttons->addWidget(close);
  auto* main = new QVBoxLayout(this);
  main->addWidget(searchBox_);
  main->addWidget(message_);
  main->addLayout(buttons);
}

void TFormKWDayFound::find(bool fromFirst) {
  // Continuing first returns to the last hit. If that record can no longer be reached, the search
  // begins again at the first record.
  if (!fromFirst && lastFound_ != 0 && !board_.go(lastFound_)) fromFirst = true;
  const dispatch::OrderSearch r = dispatch::FindOrder(board_, searchBox_->text().toStdString(), fromFirst);
  // Cleared whatever the outcome, so the next F12 continues. A miss leaves lastFound_ alone, and
  // continuing then starts from the last hit once more.
  fromFirst_ = false;
  message_->setText(QString::fromStdString(r.message));
  if (r.outcome == dispatch::OrderSearch::Outcome::Found) {
    lastFound_ = board_.recNo();
    QApplication::beep();
    emit orderFound(lastFound_);
    return;
  }
  // Only a real miss beeps; an outcome that is neither Found nor NotFound just shows its message.
  if (r.outcome == dispatch::OrderSearch::Outcome::NotFound) QApplication::beep();
  searchBox_->selectAll();
  searchBox_->setFocus();
}

void TFormKWDayFound::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (event->key() == Qt::Key_F12) {
      find(fromFirst_);
      return;
    }
    if (event->key() == Qt::Key_F8) {
      // F8 searches nothing itself: it makes the next F12 start from the first record and selects
      // the text for retyping.
      fromFirst_ = true;
      searchBox_->selectAll();
      searchBox_->setFocus();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

bool TFormKWDayFound::eventFilter(QObject* watched, QEvent* event) {
  if (watched == searchBox_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      find(true);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
