// The progress window of long operations that cannot be stopped: title, bar and, for long runs only
// (a maximum above 100), the position as a number.
#pragma once

#include <QWidget>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

class QGroupBox;
class QLabel;
class QProgressBar;

class TFormProgress : public QWidget {
  Q_OBJECT
public:
  TFormProgress();

  void SetTitle(const QString& title);
  void SetMax(int n);
  // Lets pending window events through, then moves the bar.
  void SetPosition(int n);

  QGroupBox* groupBox() const { return groupBox_; }
  QProgressBar* bar() const { return bar_; }
  QLabel* labelCount() const { return labelCount_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  QGroupBox* groupBox_;
  QProgressBar* bar_;
  QLabel* labelCount_;
};
