// The progress window of long operations that the user may stop: title, bar, "position / maximum", a
// running count, and "작업중단[F12]" (or Esc), which sets the cancel flag the caller's loop tests after each record.
#pragma once

#include <QWidget>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TFormProgressTerm : public QWidget {
  Q_OBJECT
public:
  TFormProgressTerm();

  void SetTitle(const QString& title);
  void SetMax(int n);
  // Moves the bar and lets pending window events through (so F12 reaches the window during a loop).
  void SetPosition(int n);
  // Adds one to the running count and shows it as the position.
  void StepIt();
  void SetCount(int n);

  bool cancelled() const { return cancelled_; }
  int count() const { return count_; }

  QGroupBox* groupBox() const { return groupBox_; }
  QProgressBar* bar() const { return bar_; }
  QLabel* labelPosition() const { return labelPosition_; }
  QPushButton* buttonStop() const { return buttonStop_; }

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void cancel();

  QGroupBox* groupBox_;
  QProgressBar* bar_;
  QLabel* labelPosition_;
  QPushButton* buttonStop_;
  int count_ = 0;
  bool cancelled_ = false;
};
