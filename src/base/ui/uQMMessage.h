// The program's information box: one button, pale yellow, sized to its message, closed with Esc.
#pragma once

#include "base/MessageBox.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

class QLabel;
class QPushButton;

class TFormQMMessage : public QDialog {
  Q_OBJECT
public:
  // Without an owner: the caller creates it, shows it modally and frees it.
  TFormQMMessage();

  // Sets the message ("\r" breaks lines) and sizes the window to it.
  void setMessage(const std::string& text);
  const std::string& message() const { return message_; }
  const message_box::Layout& layout() const { return layout_; }

  QLabel* labelMessage() const { return labelMessage_; }
  QPushButton* buttonOK() const { return buttonOK_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  std::string message_;
  message_box::Layout layout_;
  QLabel* labelMessage_;
  QPushButton* buttonOK_;
};
