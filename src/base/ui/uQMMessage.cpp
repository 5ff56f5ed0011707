// The information box: see uQMMessage.h.
#include "base/ui/uQMMessage.h"

#include "base/ui/MessageBoxForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Builds a fixed frame once and refits it whenever the text changes: setMessage() computes the
// layout from the text, then places the button and sizes the window by it. The constructor calls
// it with an empty text, so the layout is filled before any caller reads it.
TFormQMMessage::TFormQMMessage() : QDialog(nullptr) {
  setObjectName(QStringLiteral("FormQMMessage"));
  message_box_form::setUpWindow(this);
  setFont(message_box_form::boxFont());

  const message_box_form::Frame frame = message_box_form::buildFrame(this, 45);
  labelMessage_ = frame.message;
  QWidget* bottomPanel = frame.buttonStrip;
  buttonOK_ = new QPushButton(QStringLiteral("     확인[Esc]"), bottomPanel);
  buttonOK_->setObjectName(QStringLiteral("ButtonOK"));
  buttonOK_->resize(139, 24);
  connect(buttonOK_, &QPushButton::clicked, this, &QDialog::accept);

  setMessage({});
}

void TFormQMMessage::setMessage(const std::string& text) {
  message_ = text;
  layout_ = message_box::informationLayout(text);
  labelMessage_->setText(message_box_form::labelText(text));
  buttonOK_->move(layout_.firstButtonLeft, (42 - 24) / 2);
  message_box_form::applySize(this, layout_);
}

void TFormQMMessage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Goes through the button, so Esc ends in accept(), where QDialog's own handling would reject.
    buttonOK_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
