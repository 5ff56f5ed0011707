// The status window of a running print: the page being printed and a cancel button that stops the run at
// the next record.
#pragma once

#include "print/TxDBReport.h"

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>

class QGroupBox;
class QLineEdit;
class QPushButton;

class TFormPrtStat : public QDialog, public PrintStatus {
  Q_OBJECT
public:
  // `parent`: the window that asked for the print; the status stands above it.
  explicit TFormPrtStat(const QString& jobTitle, QWidget* parent = nullptr);

  void ShowStatus(const std::string& text) override;
  bool Cancelled() const override { return cancelled_; }

  QLineEdit* statusLine() const { return status_; }
  QPushButton* buttonCancel() const { return buttonCancel_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void cancel();
  QGroupBox* group_;
  QLineEdit* status_;
  QPushButton* buttonCancel_;
  bool cancelled_ = false;
};
