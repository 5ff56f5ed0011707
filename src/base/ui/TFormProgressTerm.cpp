// The stoppable progress window: see TFormProgressTerm.h.
#include "base/ui/TFormProgressTerm.h"

#include "base/ui/ProgressWindowFrame.h"

#include <QCoreApplication>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

// Shows a titled progress bar for a loop that the user can break off. SetPosition and StepIt
// handle waiting events, which lets the stop button or key reach cancel; that sets a flag and
// hides the window. The loop has to test cancelled() itself, and nothing here resets the flag.
TFormProgressTerm::TFormProgressTerm() : QWidget(nullptr) {
  setObjectName(QStringLiteral("FormProgressTerm"));
  progress_window::setUpWindow(this);

  groupBox_ = new QGroupBox(this);
  bar_ = new QProgressBar(groupBox_);
  bar_->setTextVisible(false);
  labelPosition_ = new QLabel(groupBox_);
  labelPosition_->setObjectName(QStringLiteral("LabelPosition"));
  labelPosition_->setAlignment(Qt::AlignCenter);
  buttonStop_ = new QPushButton(QStringLiteral("작업중단[F12]"), this);
  buttonStop_->setObjectName(QStringLiteral("ButtonStop"));
  buttonStop_->setToolTip(QStringLiteral("작업시간이 오래걸리는 경우 중단하였다가 나중에 다시 시도하셔도 됩니다."));
  connect(buttonStop_, &QPushButton::clicked, this, &TFormProgressTerm::cancel);

  auto* inner = new QVBoxLayout(groupBox_);
  inner->addWidget(bar_);
  inner->addWidget(labelPosition_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(buttonStop_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(groupBox_);
  main->addLayout(buttons);
  resize(420, 150);
}

void TFormProgressTerm::showEvent(QShowEvent* event) {
  progress_window::placeOnShow(this);
  bar_->setVisible(true);
  QWidget::showEvent(event);
}

void TFormProgressTerm::keyPressEvent(QKeyEvent* event) {
  // Esc stops as well: the key every window closes with is what an operator presses to get out.
  if (event->key() == Qt::Key_F12 || event->key() == Qt::Key_Escape) {
    // Going through the button keeps key and mouse on one path, and a disabled button ignores
    // both.
    buttonStop_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFormProgressTerm::SetTitle(const QString& title) { groupBox_->setTitle(progress_window::titleText(title)); }

// The running count is left alone, so reusing the window for a second run with StepIt also needs
// SetCount(0).
void TFormProgressTerm::SetMax(int n) {
  bar_->setMinimum(0);
  bar_->setMaximum(n);
}

void TFormProgressTerm::SetPosition(int n) {
  bar_->setValue(std::clamp(n, bar_->minimum(), bar_->maximum()));
  // Only the bar is clamped: position 12 of 10 reads "12 / 10" over a full bar.
  labelPosition_->setText(QString::number(n) + QStringLiteral(" / ") + QString::number(bar_->maximum()));
  // cancel may run inside this call, so cancelled() can have changed when it returns.
  QCoreApplication::processEvents();
}

void TFormProgressTerm::StepIt() {
  ++count_;
  SetPosition(count_);
}

void TFormProgressTerm::SetCount(int n) { count_ = n; }

void TFormProgressTerm::cancel() {
  cancelled_ = true;
  hide();
}
