// The progress window without a stop button: see TFormProgress.h.
#include "base/ui/TFormProgress.h"

#include "base/ui/ProgressWindowFrame.h"

#include <QCoreApplication>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

// Shows a titled progress bar in a window that has no control for stopping the work. SetMax sets
// the range first, then SetPosition handles waiting events and moves the bar within that range.
TFormProgress::TFormProgress() : QWidget(nullptr) {
  setObjectName(QStringLiteral("FormProgress"));
  progress_window::setUpWindow(this);

  groupBox_ = new QGroupBox(this);
  bar_ = new QProgressBar(groupBox_);
  bar_->setTextVisible(false);
  labelCount_ = new QLabel(groupBox_);
  labelCount_->setObjectName(QStringLiteral("LabelCount"));
  labelCount_->setAlignment(Qt::AlignCenter);

  auto* inner = new QVBoxLayout(groupBox_);
  inner->addWidget(bar_);
  inner->addWidget(labelCount_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(groupBox_);
  resize(420, 110);
}

void TFormProgress::showEvent(QShowEvent* event) {
  progress_window::placeOnShow(this);
  bar_->setVisible(true);
  QWidget::showEvent(event);
}

void TFormProgress::SetTitle(const QString& title) { groupBox_->setTitle(progress_window::titleText(title)); }

void TFormProgress::SetMax(int n) {
  bar_->setMinimum(0);
  bar_->setMaximum(n);
  // SetPosition writes no number at a maximum of 100 or less, so one left by a longer run has to
  // go here.
  if (n <= 100) labelCount_->clear();
}

void TFormProgress::SetPosition(int n) {
  QCoreApplication::processEvents();
  // QProgressBar ignores values outside its range. Clamping makes 120 of 100 show a full bar
  // instead of leaving the old position.
  bar_->setValue(std::clamp(n, bar_->minimum(), bar_->maximum()));
  if (bar_->maximum() > 100) labelCount_->setText(QString::number(n));
}
