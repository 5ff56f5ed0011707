// The program's yes/no box: Y answers yes, N or the close box answers no; sized to its question.
#pragma once

#include "base/MessageBox.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

class QLabel;
class QPushButton;

class TFormQMMessageYN : public QDialog {
  Q_OBJECT
public:
  // Without an owner: the caller creates it, shows it modally and frees it. exec() returns Accepted for yes.
  TFormQMMessageYN();

  void setMessage(const std::string& text);
  const std::string& message() const { return message_; }
  const message_box::Layout& layout() const { return layout_; }

  QLabel* labelMessage() const { return labelMessage_; }
  QPushButton* buttonYes() const { return buttonYes_; }
  QPushButton* buttonNo() const { return buttonNo_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  std::string message_;
  message_box::Layout layout_;
  QLabel* labelMessage_;
  QPushButton* buttonYes_;
  QPushButton* buttonNo_;
};
